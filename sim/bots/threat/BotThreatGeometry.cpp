// The shape tests of a bot threat: depth at a tick, touch over a span, and
// the shelter spots behind the grave pillars.
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bots/threat/BotThreat.h"
#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/ShieldWaveSystem.h"

namespace sim {
namespace {

// The smallest positive depth, so that a touch on a fuzzy edge still counts.
constexpr SimScalar kTouch = SimScalar::FromRaw(1);
constexpr SimScalar kBoxSlack = BotThreat::BoxSlack;
constexpr int kPillars = 6;

Vec2 SegmentOffset(Vec2 a, Vec2 b, Vec2 point) {
  return point - Geometry::ClosestPointOnSegment(a, b, point);
}

SimScalar CapsuleDepth(Capsule capsule, Vec2 point, SimScalar bodyRadius) {
  return BotThreat::DepthWithin(SegmentOffset(capsule.A, capsule.B, point),
                                capsule.Radius + bodyRadius);
}

// The crescent's widest reach from its centre, side and forward, over every
// arc point.
Vec2 ArcExtent() {
  static const Vec2 extent = [] {
    Vec2 most{};
    for (const Vec2& a : ShieldWaveSystem::Arc())
      most = Vec2(SimMath::Max(most.X, SimMath::Abs(a.X)), SimMath::Max(most.Y, SimMath::Abs(a.Y)));
    return most;
  }();
  return extent;
}

// Whether the point may come within reach of a crescent centred there. An
// arc point is centre + forward * a.Y + (forward.Y, -forward.X) * a.X, so on
// each axis it lies within |forward.X| * |a.Y| + |forward.Y| * |a.X| (or the
// same crossed) of the centre; a segment and its nearest point lie within
// its end points' box, widened by kBoxSlack for the products' rounding.
// Outside the box grown by the reach, every segment's depth is zero.
bool NearCrescent(Vec2 centre, Vec2 forward, Vec2 point, SimScalar reach) {
  const Vec2 extent = ArcExtent();
  const SimScalar fx = SimMath::Abs(forward.X);
  const SimScalar fy = SimMath::Abs(forward.Y);
  const SimScalar grow = reach + kBoxSlack;
  return SimMath::Abs(point.X - centre.X) <= fx * extent.Y + fy * extent.X + grow &&
         SimMath::Abs(point.Y - centre.Y) <= fy * extent.Y + fx * extent.X + grow;
}

// Whether the point lies within 2^28 m of the origin on each axis.
bool Plain(Vec2 p) {
  constexpr std::int64_t kPlain = std::int64_t{1} << 60;
  const auto plain = [](std::int64_t v) { return v < kPlain && v > -kPlain; };
  return plain(p.X.Raw) && plain(p.Y.Raw);
}

}  // namespace

const Vec2* BotThreat::Trail::ArcAbout(Vec2 forward) {
  static_assert(kArcPoints == ShieldWaveSystem::ArcPoints);
  static_assert(std::is_trivially_copyable_v<Vec2> && std::is_trivially_destructible_v<Vec2>);
  if (!_arced || forward != _arcForward) {
    // A forward past four in length on an axis is left to ArcPoint: within
    // it each product lies within some metres of zero, far from overflowing
    // a sum with any plain centre.
    constexpr std::int64_t kLong = std::int64_t{4} << 32;
    if (forward.X.Raw > kLong || forward.X.Raw < -kLong || forward.Y.Raw > kLong ||
        forward.Y.Raw < -kLong)
      return nullptr;
    for (int i = 0; i < kArcPoints; ++i) {
      const Vec2 at = ShieldWaveSystem::ArcPoint(Vec2::Zero, forward, i);
      ::new (static_cast<void*>(_arc + sizeof(Vec2) * static_cast<std::size_t>(i))) Vec2(at);
    }
    _arced = true;
    _arcForward = forward;
  }
  return std::launder(reinterpret_cast<const Vec2*>(_arc));
}

SimScalar BotThreat::Penetration(Vec2 point, SimScalar bodyRadius, int tick) const {
  return Penetration(point, bodyRadius, tick, Flight());
}

SimScalar BotThreat::Penetration(Vec2 point, SimScalar bodyRadius, int tick,
                                 SimScalar flight) const {
  Trail trail;
  return Penetration(point, bodyRadius, tick, flight, trail);
}

SimScalar BotThreat::Penetration(Vec2 point, SimScalar bodyRadius, int tick, SimScalar flight,
                                 Trail& trail) const {
  switch (_kind) {
    case BotThreatShape::Capsule: {
      const SimScalar r = Shape.Radius + bodyRadius;
      if (BeyondSegmentBox(Shape.A, Shape.B, point, r)) return SimScalar::Zero;
      return DepthWithin(SegmentOffset(Shape.A, Shape.B, point), r);
    }
    case BotThreatShape::Sector: {
      const SimScalar b = bodyRadius + _halfWidth;
      const SimScalar d = Vec2::Distance(point, Shape.A);
      if (d + b <= _inner ||
          !BossGeometry::InSector(Shape.A, _direction, point, b, Shape.Radius, _degrees))
        return SimScalar::Zero;
      SimScalar radial = Shape.Radius + b - d;
      if (_inner > SimScalar::Zero) radial = SimMath::Min(radial, d + b - _inner);
      const SimScalar half = _degrees / 2;
      const Vec2 offset = point - Shape.A;
      const SimScalar side =
          SimMath::Min(BossGeometry::EdgeDistance(offset, BossGeometry::Rotate(_direction, half),
                                                  Shape.Radius),
                       BossGeometry::EdgeDistance(offset, BossGeometry::Rotate(_direction, -half),
                                                  Shape.Radius)) +
          b;
      return SimMath::Max(kTouch, SimMath::Min(radial, side));
    }
    case BotThreatShape::Ring:
      return SimMath::Max(SimScalar::Zero,
                          _halfWidth + bodyRadius -
                              SimMath::Abs(Vec2::Distance(point, Shape.A) - RingRadius(tick)));
    case BotThreatShape::Winter: {
      if (!HasShelter()) return Tuning::BossArenaRadius;
      if (CatacombAttacks::InWinterShadow(Shape.A, _direction, true, point, bodyRadius))
        return SimScalar::Zero;
      SimScalar nearest = SimScalar::MaxValue;
      for (int pillar = 0; pillar < kPillars; ++pillar)
        nearest = SimMath::Min(
            nearest, Vec2::Distance(point, ShelterPoint(point, bodyRadius, pillar, false, 0)));
      return SimMath::Max(kTouch, nearest);
    }
    case BotThreatShape::Flame: {
      const Vec2 offset = point - Shape.A;
      if (!WardenAttacks::InFlameSweep(_direction, offset, bodyRadius, _degrees))
        return SimScalar::Zero;
      const SimScalar d = offset.Length();
      SimScalar inner{};
      SimScalar outer{};
      WardenAttacks::FlameBandAt(d, d, bodyRadius, _degrees, inner, outer);
      return SimMath::Max(kTouch, SimMath::Min(d + bodyRadius - inner, outer + bodyRadius - d));
    }
    case BotThreatShape::Projectile: {
      const Vec2 from = trail.At(*this, tick - 1, flight);
      const Vec2 to = trail.At(*this, tick, flight);
      const SimScalar r = Shape.Radius + bodyRadius;
      if (BeyondSegmentBox(from, to, point, r)) return SimScalar::Zero;
      return DepthWithin(SegmentOffset(from, to, point), r);
    }
    case BotThreatShape::ShieldWave: {
      const Vec2 p0 = trail.At(*this, tick - 1, flight);
      const Vec2 p1 = trail.At(*this, tick, flight);
      const Vec2 centre = (p0 + p1) / SimScalar(2);
      const SimScalar depth = Vec2::Distance(p0, p1) / 2;
      const SimScalar thickness = ShieldWaveSystem::Thickness + depth;
      if (!NearCrescent(centre, _direction, point, thickness + bodyRadius)) return SimScalar::Zero;
      // The segments of ArcSegment, each shared end point placed once.
      // ArcPoint adds the centre to its two products, and integers add in
      // any order alike: where no sum can overflow, each point is the
      // centre plus its point about zero.
      SimScalar deepest = SimScalar::Zero;
      const Vec2* arc = Plain(centre) ? trail.ArcAbout(_direction) : nullptr;
      const auto arcPoint = [&](int i) {
        return arc != nullptr ? centre + arc[i] : ShieldWaveSystem::ArcPoint(centre, _direction, i);
      };
      Vec2 start = arcPoint(0);
      for (int i = 0; i < ShieldWaveSystem::ArcSegments; ++i) {
        const Vec2 end = arcPoint(i + 1);
        if (!BeyondSegmentBox(start, end, point, thickness + bodyRadius))
          deepest = SimMath::Max(deepest,
                                 CapsuleDepth(Capsule(start, end, thickness), point, bodyRadius));
        start = end;
      }
      return deepest;
    }
  }
  return SimScalar::Zero;
}

bool BotThreat::ThreatensDuring(Vec2 point, SimScalar bodyRadius, int fromTick, int toTick) const {
  const int from = SimMath::Max(fromTick, LiveTick);
  const int to = SimMath::Min(toTick, EndTick - 1);
  if (to < from) return false;
  switch (_kind) {
    case BotThreatShape::Ring: {
      const SimScalar r0 = RingRadius(from);
      const SimScalar r1 = RingRadius(to);
      const SimScalar d = Vec2::Distance(point, Shape.A);
      return d + bodyRadius + _halfWidth >= SimMath::Min(r0, r1) &&
             d - bodyRadius - _halfWidth <= SimMath::Max(r0, r1);
    }
    case BotThreatShape::Projectile: {
      const SimScalar flight = Vec2::Distance(Shape.A, Shape.B);
      return SegmentOffset(ProjectilePoint(from - 1, flight), ProjectilePoint(to, flight), point)
          .LengthBelow(Shape.Radius + bodyRadius);
    }
    case BotThreatShape::ShieldWave: {
      // One flight and one trail for the span: each tick's segment starts
      // where the last one's ended, and its crescent is placed alike.
      const SimScalar flight = Flight();
      Trail trail;
      for (int t = from; t <= to; ++t)
        if (Penetration(point, bodyRadius, t, flight, trail) > SimScalar::Zero) return true;
      return false;
    }
    case BotThreatShape::Capsule:
    case BotThreatShape::Sector:
    case BotThreatShape::Winter:
    case BotThreatShape::Flame:
      break;
  }
  return Penetration(point, bodyRadius, from) > SimScalar::Zero;
}

Vec2 BotThreat::ShelterPoint(Vec2 point, SimScalar radius, int pillar, bool clearPillar,
                             int slot) const {
  const Vec2 c = CatacombAttacks::PillarCentre(Shape.A, pillar);
  const Vec2 d = (c - _direction).Normalized();
  const Vec2 s(-d.Y, d.X);
  SimScalar near = radius;
  if (clearPillar)
    near = SimMath::Max(radius, Tuning::GravePillarHalf * SimMath::Sqrt(SimScalar(2)) + radius);
  const SimScalar far = Tuning::WinterShadowLength - radius;
  const SimScalar spacing = SimScalar(2) * Tuning::PlayerRadius + SimScalar(1) / 5;
  const SimScalar first = SimMath::Min(far, near + spacing * slot);
  const SimScalar half = SimMath::Max(SimScalar::Zero, Tuning::WinterShadowWidth / 2 - radius);
  const Vec2 offset = point - c;
  return c + d * SimMath::Clamp(Vec2::Dot(offset, d), first, far) +
         s * SimMath::Clamp(Vec2::Dot(offset, s), -half, half);
}

bool BotThreat::InShelter(Vec2 point, SimScalar radius, int pillar) const {
  return Vec2::Distance(ShelterPoint(point, radius, pillar, false, 0), point) <=
         SimScalar(1) / 1000;
}

bool BotThreat::MayIntersectTrajectory(Vec2 min, Vec2 max, SimScalar bodyRadius) const {
  // A shot's every segment runs between A and the end of its flight: along
  // is clamped to [0, flight] and each truncated product grows with it, so
  // every ProjectilePoint lies in the box of those two. A tracking one is
  // measured from its chaser instead, which that box does not bound.
  if (!Boxed()) return true;
  const bool shot = _kind == BotThreatShape::Projectile;
  SimScalar flight{};
  try {
    if (shot) flight = Flight();
  } catch (const OverflowException&) {
    return true;
  }
  return MayIntersectTrajectory(min, max, bodyRadius, flight);
}

}  // namespace sim

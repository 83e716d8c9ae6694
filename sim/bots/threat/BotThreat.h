#pragma once
// One danger as the bots see it: a shape on the plane, the ticks in which it
// can hurt, and the flags that tell a bot how to answer it. Factories give
// each source its reading of the shape fields; the queries are the geometry
// that every bot safety rule shares, exact to the raw on every peer.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "sim/bots/threat/BotNovaCover.h"
#include "sim/core/Errors.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

struct EnemyDeliveryState;

enum class BotThreatShape : std::int32_t {
  Capsule = 0,
  Sector = 1,
  Ring = 2,
  Winter = 3,
  Flame = 4,
  Projectile = 5,
  ShieldWave = 6,
};

class BotThreat {
 public:
  // Every value of the full constructor, by name: fifteen positional
  // arguments would hide which is which.
  struct Form {
    std::int64_t Id = 0;
    sim::Capsule Shape{};
    int Live = 0;
    int End = 0;
    BotThreatShape Kind = BotThreatShape::Capsule;
    Vec2 Direction{};
    SimScalar Degrees{};
    SimScalar Inner{};
    SimScalar Speed{};
    SimScalar HalfWidth{};
    int ReferenceTick = 0;
    BotNovaCover Nova{};
    bool Advisory = false;
    bool Tracks = false;
    bool GlacialRing = false;
  };

  // Every Careful zone carries this id, and nothing else does: the zone is
  // the one current order, wherever it is placed.
  static constexpr std::int64_t CarefulId = std::numeric_limits<std::int64_t>::min() + 1;

  std::int64_t Id = 0;
  int LiveTick = 0;  // inclusive
  int EndTick = 0;   // exclusive
  sim::Capsule Shape{};
  BotNovaCover Nova{};
  bool WorthDash = false;
  bool Advisory = false;
  bool Tracks = false;
  bool IsGlacialRing = false;
  std::optional<HazardKind> Hazard{};

  constexpr BotThreat() noexcept = default;
  // WorthDash = not advisory; no hazard.
  explicit BotThreat(const Form& form);
  // A capsule with every shape field zero.
  BotThreat(std::int64_t id, sim::Capsule shape, int live, int end, bool worthDash,
            std::optional<HazardKind> hazard, bool advisory = false);

  static BotThreat Careful(Vec2 spot, int live, int end);
  static BotThreat Keepaway(std::int64_t id, Vec2 at, SimScalar radius, int live, int end);
  static BotThreat Sector(std::int64_t id, Vec2 at, Vec2 direction, SimScalar reach,
                          SimScalar degrees, int live, int end, SimScalar inner);
  static BotThreat ThickSector(std::int64_t id, Vec2 at, Vec2 direction, SimScalar reach,
                               SimScalar degrees, SimScalar halfWidth, int live, int end);
  static BotThreat Ring(std::int64_t id, Vec2 at, SimScalar radius, SimScalar speed,
                        SimScalar halfWidth, int referenceTick, int live, int end);
  static BotThreat GlacialRing(std::int64_t id, Vec2 at, SimScalar radius, SimScalar speed,
                               SimScalar halfWidth, int referenceTick, int live, int end);
  static BotThreat Winter(std::int64_t id, Vec2 seat, Vec2 light, bool pillars, int live, int end);
  // Live on its one tick only.
  static BotThreat Flame(std::int64_t id, Vec2 at, Vec2 facing, SimScalar gap, int live);
  static BotThreat MovingKeepaway(std::int64_t id, Vec2 from, Vec2 to, SimScalar radius,
                                  SimScalar speed, int live, int deadline);
  static BotThreat Chaser(std::int64_t id, Vec2 from, Vec2 to, SimScalar radius, SimScalar speed,
                          int live, int deadline);
  static BotThreat NovaShelter(std::int64_t id, Vec2 seat, BotNovaCover cover);
  // A shot: a circle lasting up to 18 ticks when it does not move.
  static BotThreat Projectile(std::int64_t id, Vec2 from, Vec2 to, SimScalar radius,
                              SimScalar speed, int live, int deadline);
  // A shielder's wave announced before its release.
  static BotThreat ShieldWaveTell(std::int64_t id, Vec2 from, Vec2 to, int release, int flight);
  // A shield wave in flight, seen at the tick.
  static BotThreat ShieldWave(const EnemyDeliveryState& wave, int tick);

  constexpr BotThreatShape Kind() const noexcept { return _kind; }
  constexpr Vec2 Direction() const noexcept { return _direction; }
  constexpr SimScalar Degrees() const noexcept { return _degrees; }
  constexpr SimScalar Inner() const noexcept { return _inner; }
  constexpr SimScalar Speed() const noexcept { return _speed; }
  constexpr SimScalar HalfWidth() const noexcept { return _halfWidth; }
  constexpr int ReferenceTick() const noexcept { return _referenceTick; }

  // How deep a body of the radius at the point stands in the threat at the
  // tick; 0 = clear. Kinds whose edges are fuzzy answer at least raw 1 on a
  // touch, so any touch counts.
  SimScalar Penetration(Vec2 point, SimScalar bodyRadius, int tick) const;
  // What a projectile's or a wave's penetration reads at every tick: the
  // length of its flight, Vec2::Distance(Shape.A, Shape.B); zero for the
  // kinds that do not fly, which need none, asked without a call.
  SimScalar Flight() const {
    return _kind == BotThreatShape::Projectile || _kind == BotThreatShape::ShieldWave
               ? Vec2::Distance(Shape.A, Shape.B)
               : SimScalar::Zero;
  }
  // Penetration given Flight(), so a walk asking many ticks takes its root once.
  SimScalar Penetration(Vec2 point, SimScalar bodyRadius, int tick, SimScalar flight) const;
  // ProjectilePoint(tick, flight) of one threat, the last two ticks kept: a
  // walk asks a shot's or a wave's segment of tick after tick, each starting
  // where the one before ended, and a box test ahead of the depth asks the
  // same segment again.
  class Trail {
   public:
    Vec2 At(const BotThreat& threat, int tick, SimScalar flight) {
      if (_kept > 0 && tick == _tick) return _point;
      if (_kept > 1 && tick == _tick - 1) return _before;
      const Vec2 point = threat.ProjectilePoint(tick, flight);
      if (_kept > 0 && tick == _tick + 1) {
        _before = _point;
        _kept = 2;
      } else {
        _kept = 1;
      }
      _point = point;
      _tick = tick;
      return point;
    }

    // A wave's crescent points about a centre of zero for the forward
    // direction, made at the first asking: a wave places the same points
    // about each tick's centre, so a walk asking tick after tick makes them
    // once.
    const Vec2* ArcAbout(Vec2 forward);

   private:
    static constexpr int kArcPoints = 33;
    int _kept = 0;  // 1: the tick's point; 2: the tick before's too
    int _tick = 0;
    Vec2 _point{};
    Vec2 _before{};
    // Left as it was until made: most trails are never a wave's.
    bool _arced = false;
    Vec2 _arcForward{};
    alignas(Vec2) std::byte _arc[sizeof(Vec2) * kArcPoints];
  };
  // Penetration given Flight(), with the threat's own trail.
  SimScalar Penetration(Vec2 point, SimScalar bodyRadius, int tick, SimScalar flight,
                        Trail& trail) const;
  // Whether Penetration is zero at the tick by its box test alone: a capsule
  // or a shot's segment of the tick the point lies beyond by more than the
  // reach. Inline, as a walk asks it at every step and most points miss.
  bool MissesBox(Vec2 point, SimScalar bodyRadius, int tick, SimScalar flight, Trail& trail) const {
    if (_kind == BotThreatShape::Capsule)
      return BeyondSegmentBox(Shape.A, Shape.B, point, Shape.Radius + bodyRadius);
    if (_kind != BotThreatShape::Projectile) return false;
    const Vec2 from = trail.At(*this, tick - 1, flight);
    return BeyondSegmentBox(from, trail.At(*this, tick, flight), point, Shape.Radius + bodyRadius);
  }
  // Bounding boxes are widened by this much (2^-16 m) so that rounding in
  // the exact distance never lets the box reject a touch.
  static constexpr SimScalar BoxSlack = SimScalar::FromRaw(65536);
  // Whether the point is farther than reach from the segment's box on some
  // axis: the segment's nearest point lies in that box (up to the rounding
  // BoxSlack covers), so no depth within reach is possible there.
  static bool BeyondSegmentBox(Vec2 a, Vec2 b, Vec2 point, SimScalar reach) {
    const SimScalar grow = reach + BoxSlack;
    return point.X < SimMath::Min(a.X, b.X) - grow || point.X > SimMath::Max(a.X, b.X) + grow ||
           point.Y < SimMath::Min(a.Y, b.Y) - grow || point.Y > SimMath::Max(a.Y, b.Y) + grow;
  }
  // Whether the threat touches the body at any tick of the span clipped to
  // its window.
  bool ThreatensDuring(Vec2 point, SimScalar bodyRadius, int fromTick, int toTick) const;
  // The spot in the shade behind a grave pillar (0-5) nearest the point;
  // clearPillar also keeps the body off the pillar's corners, and each later
  // slot lies one body width and 0.2 m further out.
  Vec2 ShelterPoint(Vec2 point, SimScalar radius, int pillar, bool clearPillar, int slot) const;
  bool InShelter(Vec2 point, SimScalar radius, int pillar) const;

  constexpr bool IsWinter() const noexcept { return _kind == BotThreatShape::Winter; }
  constexpr bool HasShelter() const noexcept { return IsWinter() && _degrees > SimScalar::Zero; }
  bool IsSustainedGround() const noexcept;
  constexpr bool IsTravellingRing() const noexcept {
    return _kind == BotThreatShape::Ring && _speed > SimScalar::Zero;
  }
  bool IsOneShot() const noexcept;
  bool RingStillComing(Vec2 point, int tick) const;

  // Never behind A nor past B.
  Vec2 ProjectilePoint(int tick) const;
  // ProjectilePoint(tick) given the flight's length, Vec2::Distance(Shape.A, Shape.B),
  // so a test of two ticks takes its root once.
  Vec2 ProjectilePoint(int tick, SimScalar flight) const;
  // Never negative.
  SimScalar RingRadius(int tick) const;
  SimScalar ChasePenetration(Vec2 point, SimScalar bodyRadius, Vec2 chaser) const;
  // max(0, reach - offset.Length()), taking the root only for an offset inside.
  // Inline, as a walk asks it at every step it comes near a shape.
  static SimScalar DepthWithin(Vec2 offset, SimScalar reach) {
    // The depth is positive exactly when the length is below the reach,
    // which the squared length tells without a root; most points a plan
    // tries are outside.
    if (!offset.LengthBelow(reach)) return SimScalar::Zero;
    return reach - offset.Length();
  }
  // Whether MayIntersectTrajectory can rule the threat out at all: only
  // plain capsules and shots that do not track.
  constexpr bool Boxed() const noexcept {
    return (_kind == BotThreatShape::Capsule || (_kind == BotThreatShape::Projectile && !Tracks)) &&
           !Nova.Present();
  }
  // A cheap pre-test against the box that bounds a planned path: only
  // Boxed() threats can be ruled out; an overflow answers true.
  bool MayIntersectTrajectory(Vec2 min, Vec2 max, SimScalar bodyRadius) const;
  // The same given Flight(), for a walk that tests the threat more than once.
  // Inline, as a walk's every question asks it of every threat: the box's
  // sums are taken on the raw values, each checked as the scalar sum checks
  // it, so that one that overflows answers true as a box too large to build.
  [[gnu::always_inline]] bool MayIntersectTrajectory(Vec2 min, Vec2 max, SimScalar bodyRadius,
                                                     SimScalar flight) const {
    if (!Boxed()) return true;
    Vec2 b = Shape.B;
    if (_kind == BotThreatShape::Projectile) {
      try {
        b = Shape.A + _direction * flight;
      } catch (const OverflowException&) {
        return true;  // a box too large to build may touch anything
      }
    }
    const Vec2 a = Shape.A;
    std::int64_t r = 0;
    std::int64_t lowX = 0;
    std::int64_t highX = 0;
    std::int64_t lowY = 0;
    std::int64_t highY = 0;
    if (__builtin_add_overflow(Shape.Radius.Raw, bodyRadius.Raw, &r) ||
        __builtin_add_overflow(r, BoxSlack.Raw, &r) ||
        __builtin_sub_overflow(std::min(a.X.Raw, b.X.Raw), r, &lowX) ||
        __builtin_add_overflow(std::max(a.X.Raw, b.X.Raw), r, &highX) ||
        __builtin_sub_overflow(std::min(a.Y.Raw, b.Y.Raw), r, &lowY) ||
        __builtin_add_overflow(std::max(a.Y.Raw, b.Y.Raw), r, &highY))
      return true;
    return max.X.Raw >= lowX && min.X.Raw <= highX && max.Y.Raw >= lowY && min.Y.Raw <= highY;
  }

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("LiveTick", self.LiveTick...);
    v("EndTick", self.EndTick...);
    v("Shape", self.Shape...);
    v("Nova", self.Nova...);
    v("WorthDash", self.WorthDash...);
    v("Advisory", self.Advisory...);
    v("Tracks", self.Tracks...);
    v("IsGlacialRing", self.IsGlacialRing...);
    v("Hazard", self.Hazard...);
    v("_kind", self._kind...);
    v("_direction", self._direction...);
    v("_degrees", self._degrees...);
    v("_inner", self._inner...);
    v("_speed", self._speed...);
    v("_halfWidth", self._halfWidth...);
    v("_referenceTick", self._referenceTick...);
  }

 private:
  BotThreatShape _kind = BotThreatShape::Capsule;
  // Sector and flame: unit facing; projectile and shield wave: unit path
  // direction; winter: the light point.
  Vec2 _direction{};
  // Sector: full opening; winter: 1 with pillars; flame: the band gap.
  SimScalar _degrees{};
  SimScalar _inner{};      // sector: safe core radius
  SimScalar _speed{};      // metres per second
  SimScalar _halfWidth{};  // ring and wave: half the band; sector: extra width
  int _referenceTick = 0;  // ring: radius = Shape.Radius; moving: body at A
};
static_assert(sizeof(BotThreat) == 176,
              "a field was added: list it in BotThreat::Fields, then update this size");

}  // namespace sim

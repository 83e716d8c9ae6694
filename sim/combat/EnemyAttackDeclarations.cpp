// The ways an enemy attack is declared for a tick, and how a declaration
// covers a body.
#include "sim/core/records/EnemyAttackDecl.h"

#include "sim/core/BossHooks.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

// A slope this small runs along the slab.
constexpr SimScalar kParallelSlope = SimScalar::FromRaw(4);

// Sets what all declarations share. The makers below fill in only the fields their own cover
// reads, and the others keep the defaults of the record.
EnemyAttackDecl Base(int sourceKey, sim::Element element, const Capsule& shape, CoverKind cover,
                     SimScalar value) {
  EnemyAttackDecl decl;
  decl.SourceKey = sourceKey;
  decl.Element = element;
  decl.Shape = shape;
  decl.Cover = cover;
  decl.Value = value;
  return decl;
}

// One slab of a parametric segment clip, start + slope * t for t in
// [t0, t1]. The ratios are limited to [-1, 2], which decides exactly as the
// plain quotient would (the range only ever narrows within [0, 1]) but
// cannot overflow for a slope just above the parallel limit.
bool ClipAxis(SimScalar start, SimScalar slope, SimScalar min, SimScalar max, SimScalar& t0,
              SimScalar& t1) {
  // Along a parallel slab the position hardly changes, so the start alone decides, and t0 and t1
  // are left as they are.
  if (SimMath::Abs(slope) < kParallelSlope) return min <= start && start <= max;
  SimScalar ta = SimMath::SegmentRatio(min - start, slope);
  SimScalar tb = SimMath::SegmentRatio(max - start, slope);
  // A negative slope meets the far side first, so the two ratios are swapped to put entry before
  // exit. For start -1, slope 4 and the slab 0 to 2, they are 0.25 and 0.75.
  if (ta > tb) {
    const SimScalar swap = ta;
    ta = tb;
    tb = swap;
  }
  // The range carries over from one slab to the next and only shrinks; once t0 passes t1, no point
  // of the segment lies in all slabs.
  if (ta > t0) t0 = ta;
  if (tb < t1) t1 = tb;
  return t0 <= t1;
}

// The body touches the band if its nearest point is not beyond the outer edge and its farthest not
// short of the inner one. The farthest point of a segment is always an end, so two lengths are
// enough. With radius 10, half width 1 and body radius 0.5, nearest must be at most 11.5 and
// farthest at least 8.5.
bool CoversAnnulus(const EnemyAttackDecl& decl, const Capsule& body, Vec2& contact) {
  const Vec2 c = Geometry::ClosestPointOnSegment(body.A, body.B, decl.Origin);
  const SimScalar reach = decl.HalfWidth + body.Radius;
  const SimScalar nearest = (c - decl.Origin).Length();
  const SimScalar farthest =
      SimMath::Max((body.A - decl.Origin).Length(), (body.B - decl.Origin).Length());
  contact = c;
  return nearest <= decl.Radius + reach && farthest >= decl.Radius - reach;
}

// Both clips work on the same t range, so one and the same point of the body must lie within the
// lane's length and its width. Facing has to be a unit vector for these products to be distances.
// Contact is not set here and stays at the body's first end.
bool CoversLane(const EnemyAttackDecl& decl, const Capsule& body) {
  const Vec2 a = body.A - decl.Origin;
  const Vec2 d = body.B - body.A;
  const Vec2 f = decl.Facing;
  SimScalar t0 = SimScalar::Zero;
  SimScalar t1 = SimScalar::One;
  // The length starts at zero without the body's radius, so a body whose middle line lies wholly
  // behind the origin is not covered. Only the front and the sides are widened.
  if (!ClipAxis(Vec2::Dot(a, f), Vec2::Dot(d, f), SimScalar::Zero, decl.Radius + body.Radius, t0,
                t1))
    return false;
  // The cross products give the signed distance to the side of the aim line, at the body's start
  // and as the change along it.
  const SimScalar p = a.X * f.Y - a.Y * f.X;
  const SimScalar q = d.X * f.Y - d.Y * f.X;
  const SimScalar across = decl.HalfWidth + body.Radius;
  return ClipAxis(p, q, -across, across, t0, t1);
}

}  // namespace

EnemyAttackDecl EnemyAttackDecl::Circle(int sourceKey, sim::Element element, Vec2 centre,
                                        SimScalar radius, SimScalar value, bool burst,
                                        SimScalar rate) {
  EnemyAttackDecl decl =
      Base(sourceKey, element, Capsule::Circle(centre, radius), CoverKind::Capsule, value);
  decl.Burst = burst;
  decl.Rate = rate;
  return decl;
}

EnemyAttackDecl EnemyAttackDecl::Segment(int sourceKey, sim::Element element, Vec2 from, Vec2 to,
                                         SimScalar radius, SimScalar value, bool burst,
                                         SimScalar rate) {
  EnemyAttackDecl decl =
      Base(sourceKey, element, Capsule(from, to, radius), CoverKind::Capsule, value);
  decl.Burst = burst;
  decl.Rate = rate;
  return decl;
}

// Shape is the full outer disc, while Covers tests the band from Origin, Radius and HalfWidth, so
// a body inside the hole is not covered.
EnemyAttackDecl EnemyAttackDecl::Ring(int sourceKey, sim::Element element, Vec2 centre,
                                      SimScalar radius, SimScalar halfWidth, SimScalar value) {
  EnemyAttackDecl decl = Base(sourceKey, element, Capsule::Circle(centre, radius + halfWidth),
                              CoverKind::Annulus, value);
  decl.Origin = centre;
  decl.Radius = radius;
  decl.HalfWidth = halfWidth;
  return decl;
}

EnemyAttackDecl EnemyAttackDecl::FlameSweep(int sourceKey, sim::Element element, Vec2 origin,
                                            Vec2 facing, SimScalar gap, SimScalar value) {
  EnemyAttackDecl decl = Base(sourceKey, element, Capsule::Circle(origin, Tuning::FlameSweepReach),
                              CoverKind::FlameSweep, value);
  decl.Origin = origin;
  decl.Facing = facing;
  decl.Gap = gap;
  decl.Burst = true;
  return decl;
}

// Radius holds how far the front has come along the aim, which lets WithPrior give an earlier
// front the same way it gives an earlier ring radius.
EnemyAttackDecl EnemyAttackDecl::Lane(int sourceKey, sim::Element element, Vec2 origin, Vec2 aim,
                                      SimScalar front, SimScalar halfWidth, SimScalar value) {
  EnemyAttackDecl decl = Base(sourceKey, element, Capsule(origin, origin + aim * front, halfWidth),
                              CoverKind::Lane, value);
  decl.Origin = origin;
  decl.Facing = aim;
  decl.Radius = front;
  decl.HalfWidth = halfWidth;
  return decl;
}

// The value passed is for the whole attack, with the rate beside it. Flag carries pillars, and the
// cover itself is decided by the boss hook, not by the arena-wide circle in Shape.
EnemyAttackDecl EnemyAttackDecl::Winter(int sourceKey, sim::Element element, Vec2 seat, Vec2 light,
                                        bool pillars, SimScalar wholeValue, SimScalar rate) {
  EnemyAttackDecl decl = Base(sourceKey, element, Capsule::Circle(seat, Tuning::BossArenaRadius),
                              CoverKind::ArenaMinusShadows, wholeValue);
  decl.Origin = seat;
  decl.Light = light;
  decl.Flag = pillars;
  decl.Rate = rate;
  return decl;
}

EnemyAttackDecl EnemyAttackDecl::WithPrior(SimScalar priorRadius) const {
  EnemyAttackDecl copy = *this;
  copy.HasPrior = true;
  copy.PriorRadius = priorRadius;
  return copy;
}

// The prior radius is set to zero here, and CoversPrior still applies it to rings and lanes, so a
// prior shape suits the capsule cover, which reads only Shape.
EnemyAttackDecl EnemyAttackDecl::WithPriorShape(const Capsule& prior) const {
  EnemyAttackDecl copy = *this;
  copy.HasPrior = true;
  copy.PriorRadius = SimScalar::Zero;
  copy.HasPriorShape = true;
  copy.PriorShape = prior;
  return copy;
}

bool EnemyAttackDecl::Covers(const Capsule& body, Vec2& contact) const {
  // Contact gets a defined value first, since the lane test and a missing boss hook leave it
  // untouched.
  contact = body.A;
  switch (Cover) {
    case CoverKind::Capsule:
      return Geometry::Overlaps(body, Shape, contact);
    case CoverKind::Annulus:
      return CoversAnnulus(*this, body, contact);
    case CoverKind::Lane:
      return CoversLane(*this, body);
    case CoverKind::FlameSweep:
    case CoverKind::ArenaMinusShadows: {
      // The bosses' own covers come from their fights.
      const BossHooks::CoverTest covers = BossHooks::Cover(Cover);
      // Without a registered test the attack covers nobody.
      return covers != nullptr && covers(*this, body, contact);
    }
  }
  return false;
}

// Puts the earlier shape or radius into a copy and asks Covers again, so past and present follow
// the same rules. For a ring now at 5 with a prior radius of 4, the copy is tested at 4. The
// contact point of this test is thrown away.
bool EnemyAttackDecl::CoversPrior(const Capsule& body) const {
  if (!HasPrior) return false;
  EnemyAttackDecl prior = *this;
  if (HasPriorShape) prior.Shape = PriorShape;
  if (Cover == CoverKind::Annulus || Cover == CoverKind::Lane) prior.Radius = PriorRadius;
  Vec2 contact;
  return prior.Covers(body, contact);
}

}  // namespace sim

/*
 * Works out, from an effect's stored fields, how hard it hits and what ground it covers at a tick,
 * without changing the effect. DamagePerSecond is the base for HitValue and for ReactionBFrom, and
 * the ramp methods scale by age. Overlap takes one of three routes: an Icebreak wave is a chain of
 * capsules, a scattering beam is a closed outline, and everything else is the single capsule from
 * Shape.
 */
#include "sim/core/records/EffectState.h"

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/Turning.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

// A Whiteout wave.
bool IsIcebreak(const EffectState& effect) {
  return effect.Source == AbilityId::Whiteout && effect.Body == sim::Body::Burst;
}

bool IsBeamZoneOrAura(sim::Body body) {
  return body == sim::Body::Beam || body == sim::Body::Zone || body == sim::Body::Aura;
}

// The effect's age, held between 0 and the cap. With StartTick 100 and a cap of 60, tick 130 gives
// 30, tick 200 gives 60 and tick 90 gives 0.
int RampTicks(const EffectState& effect, int tick) {
  return SimMath::Clamp(tick - effect.StartTick, 0, effect.RampCapTicks);
}

}  // namespace

// An Icebreak wave has a Burst body, so it needs its own case, and it counts only once it has
// fired.
bool EffectState::ReactsAsArea() const {
  return IsBeamZoneOrAura(Body) || (Fired && IsIcebreak(*this));
}

SimScalar EffectState::DamagePerSecond() const {
  // A single hit has no rate, so it is spread over HitValueSeconds. HitValue multiplies by the
  // same constant, which brings a hit-once zone back to its Damage, rounding aside.
  if (HitsOnce && (IsArea() || IsIcebreak(*this))) return Damage / Tuning::HitValueSeconds;
  // Also keeps the division below from dividing by zero.
  if (TickIntervalTicks < 1) return SimScalar::Zero;
  // Damage 10 at an interval of 15 gives 20.
  return Damage * 30 / TickIntervalTicks;
}

SimScalar EffectState::HitValue() const {
  // Other bodies strike as one hit, so Damage already is the hit value; the lasting ones are
  // converted from their rate.
  if (!IsBeamZoneOrAura(Body)) return Damage;
  return DamagePerSecond() * Tuning::HitValueSeconds;
}

SimScalar EffectState::RampAt(int tick) const {
  if (!Ramps) return SimScalar::One;
  // Grows in a straight line with age: a RampRate of 0.5 gives 1.5 after one second, and growth
  // stops at RampCapTicks.
  return SimScalar::One + RampRate * (SimScalar(RampTicks(*this, tick)) * Tuning::TickSeconds);
}

SimScalar EffectState::Ramp01(int tick) const {
  if (!Ramps || RampCapTicks <= 0) return SimScalar::Zero;
  // The age becomes a SimScalar before dividing; in whole numbers 30 / 60 would be 0 instead of a
  // half.
  return SimScalar(RampTicks(*this, tick)) / RampCapTicks;
}

SimScalar EffectState::ReactionBFrom(const EffectState& other, int tick) const {
  // A hit-once effect takes the other's whole hit. A ticking one takes only what the other deals
  // during one of this effect's intervals, so repeated ticks do not count it again: 20 a second
  // over half a second gives 10.
  if (HitsOnce) return other.HitValueAt(tick);
  return other.DamagePerSecond() * other.RampAt(tick) * TickIntervalTicks * Tuning::TickSeconds;
}

SimScalar EffectState::BeamTipRadius() const {
  // Dividing by 360 both halves the spread and turns degrees into radians. A spread of 60 uses sin
  // 30, so the tip is Radius plus half of Length.
  return Radius + Length * SimMath::Sin(BeamSpread * SimMath::Pi / 360);
}

Capsule EffectState::Shape() const {
  if (Body == sim::Body::Beam) return Capsule(Position, Position + Direction * Length, Radius);
  // Covers the whole step since the previous position, so a fast shot cannot jump over a thin body
  // between ticks.
  if (Body == sim::Body::Projectile) return Capsule(PreviousPosition, Position, Radius);
  if (IsIcebreak(*this)) return Capsule::Circle(PreviousPosition, Radius + Length / 24);
  // A zero LineHalf makes both ends meet, which leaves a plain circle.
  return Capsule(Position - LineHalf, Position + LineHalf, Radius);
}

// side runs from -1 to 1 across the front. Taking depth off the width keeps the rounded ends
// within Radius, and the Max stops a depth above Radius from swapping the sides. The setback grows
// with side squared: at Radius 10 it is 2.15 at the ends and 0 in the middle.
Vec2 EffectState::IcebreakPoint(SimScalar side, SimScalar depth) const {
  const Vec2 perp = Direction.Perpendicular();
  const SimScalar across = side * SimMath::Max(SimScalar::Zero, Radius - depth);
  const SimScalar back = side * side * Radius * 215 / 1000;
  return PreviousPosition + perp * across - Direction * back;
}

// Must stay the exact opposite of the two special branches in OverlapsShape; change them together.
bool EffectState::OverlapsByShape() const {
  return !IsIcebreak(*this) &&
         !(Body == sim::Body::Beam && BeamSpread > SimScalar::Zero && Length > SimScalar::Zero);
}

bool EffectState::OverlapsShape(const Capsule& body, Vec2& contact) const {
  if (IsIcebreak(*this)) {
    const SimScalar depth = Length / 24;
    Vec2 previous = IcebreakPoint(SimScalar(-1), depth);
    for (int k = 1; k <= 6; ++k) {
      // Steps side through -2/3, -1/3, 0, 1/3, 2/3 and 1, so six capsules join end to end. The
      // first one touched supplies the contact, which need not be the nearest.
      const Vec2 next = IcebreakPoint(SimScalar(2 * k) / 6 - 1, depth);
      if (Geometry::Overlaps(body, Capsule(previous, next, depth), contact)) return true;
      previous = next;
    }
    contact = Vec2::Zero;
    return false;
  }
  if (Body == sim::Body::Beam && BeamSpread > SimScalar::Zero && Length > SimScalar::Zero) {
    Vec2 outline[ScatteringOutlinePoints];
    ScatteringOutline(outline);
    return OverlapsScatteringOutline(body, outline, contact);
  }
  return Geometry::Overlaps(body, Shape(), contact);
}

void EffectState::ScatteringOutline(std::span<Vec2> outline) const {
  const Vec2 perp = Direction.Perpendicular();
  outline[0] = Position + perp * Radius;
  int at = 1;
  for (int i = 0; i <= 2 * ScatteringCapSegments; i += 2) {
    // b falls from 1 to -1 in steps of 1/6, giving 13 far points. Each is shifted across the base
    // and turned by its share of half the spread, so the edges fan out evenly.
    const SimScalar b = SimScalar::One - SimScalar(i) / ScatteringCapSegments;
    outline[at++] =
        Position + perp * (Radius * b) + Turning::Rotate(Direction, BeamSpread * b / 2) * Length;
  }
  outline[at] = Position - perp * Radius;
}

// Tests the point against each edge in turn, so the outline must be convex and keep the winding
// ScatteringOutline gives it. A point exactly on an edge counts as inside.
bool EffectState::InsideScatteringOutline(Vec2 point, std::span<const Vec2> outline) {
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    // The closing edge (last to first) comes first.
    const Vec2 start = i == 0 ? outline[n - 1] : outline[i - 1];
    const Vec2 end = outline[i];
    if (Geometry::Cross(end - start, point - start) > SimScalar::Zero) return false;
  }
  return true;
}

bool EffectState::OverlapsScatteringOutline(const Capsule& body, std::span<const Vec2> outline,
                                            Vec2& contact) {
  // The ends are tested first because a body lying wholly inside may touch no edge.
  if (InsideScatteringOutline(body.A, outline)) {
    contact = body.A;
    return true;
  }
  // For a circle both ends are one point, already tested above.
  if (body.B != body.A && InsideScatteringOutline(body.B, outline)) {
    contact = body.B;
    return true;
  }
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 start = i == 0 ? outline[n - 1] : outline[i - 1];
    // Edges have no thickness, so here it is the body's own radius that decides how near counts as
    // a touch.
    if (Geometry::Overlaps(body, Capsule(start, outline[i], SimScalar::Zero), contact)) return true;
  }
  contact = Vec2::Zero;
  return false;
}

}  // namespace sim

/*
 * Decides whom an enemy pursues and which way it walks each tick. ChaseTarget picks a target and
 * remembers it, Approach turns the attack kind and the distance into a walk direction, or zero to
 * stand, and Bent combines the walk kept in the crowd with the pressure of neighbours. Directions
 * are roughly unit length, and shorter ones mean a slower step. Sides are chosen from the enemy's
 * id, so the same enemy keeps the same side and groups split up without random numbers.
 */
#include "sim/combat/Collision.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemySystem.h"
#include "sim/enemies/EnemyTargets.h"

namespace sim::EnemySystem {

namespace {

// A previous target at 5.4 is kept over a nearest one at 5.0, but not at 5.6. This stops the enemy
// from flipping between two at nearly equal distance.
constexpr SimScalar kStickiness = SimScalar::Decimal("0.5");
constexpr SimScalar kBombardNear = 7;
// Equal to EnemyAttacks::BombardRange; if it were larger, the enemy would stand still at a
// distance from which it starts no bombard.
constexpr SimScalar kBombardFar = 14;
constexpr SimScalar kMendKeep = 6;
constexpr SimScalar kMendBehind = 3;
constexpr SimScalar kMendArrived = SimScalar::Decimal("0.5");
// The flank is at full weight up to 8 units away, fades over the next 4 and is gone at 12.
constexpr SimScalar kFlankFar = 12;
constexpr SimScalar kFlankFade = 4;
constexpr SimScalar kFlankRamp = 2;
constexpr SimScalar kFlankSide = SimScalar::Decimal("0.5");
constexpr SimScalar kSidestep = SimScalar::One / 3;
constexpr SimScalar kStandCap = SimScalar::Decimal("0.5");
constexpr SimScalar kShuffle = SimScalar::Decimal("0.5");
// 0.01 rounded to the nearest raw value.
constexpr SimScalar kShuffleMin = SimScalar::FromRaw(42949673);
// Compared with a squared length, so it stands for a distance of about 0.0001.
constexpr SimScalar kBentMin = SimScalar::FromRaw(42);

// Two ids in every six, and only for Runners. Approach sends slot 1 to one side and slot 4 to the
// other.
bool Flanks(const EnemyState& e) {
  const int slot = e.Id % 6;
  return e.Kind == EnemyKind::Runner && (slot == 1 || slot == 4);
}

}  // namespace

// Closest living player or effigy strictly inside range, or None. On a tie the earlier one wins,
// and a player wins over an effigy, because players are scanned first and the comparison is
// strict.
EnemyTarget NearestTarget(const SimWorld& world, Vec2 from, SimScalar range) {
  SimScalar best = range * range;
  const PlayerState* player = nullptr;
  const EffigyState* effigy = nullptr;
  for (const auto& p : world.Players) {
    if (!p->Alive()) continue;
    const SimScalar d2 = (p->Position - from).LengthSquared();
    if (d2 < best) {
      best = d2;
      player = p.get();
    }
  }
  for (const auto& f : world.Effigies) {
    if (!f->Alive()) continue;
    const SimScalar d2 = (f->Position - from).LengthSquared();
    if (d2 < best) {
      best = d2;
      effigy = f.get();
      // Only one of the two pointers may survive, since the effigy is checked first below.
      player = nullptr;
    }
  }
  if (effigy != nullptr) return EnemyTarget::Of(*effigy);
  if (player != nullptr) return EnemyTarget::Of(*player);
  return EnemyTarget::None;
}

// Nearest target with some loyalty to the last one, whose id is stored on the enemy. Finding
// nobody in range clears that memory.
EnemyTarget ChaseTarget(const SimWorld& world, EnemyState& e, SimScalar range) {
  const EnemyTarget nearest = NearestTarget(world, e.Position, range);
  // Keeping the nearest when it is the previous one needs no distances; with
  // its id the previous one is that very target, or one it cannot replace.
  if (nearest.IsNone() || e.ChaseTargetId == nearest.Id) {
    e.ChaseTargetId = nearest.Id;
    return nearest;
  }
  const EnemyTarget previous = EnemyTargets::Find(world, e.ChaseTargetId);
  EnemyTarget result = nearest;
  // The previous target must still exist, be in range and be of the same sort: a nearest effigy
  // replaces a player at once, and the reverse.
  if (!previous.IsNone() && !(previous == nearest) &&
      (previous.Position - e.Position).LengthSquared() < range * range &&
      previous.IsEffigy == nearest.IsEffigy &&
      Vec2::Distance(previous.Position, e.Position) <=
          Vec2::Distance(nearest.Position, e.Position) + kStickiness)
    result = previous;
  e.ChaseTargetId = result.Id;
  return result;
}

// Every kind but Leap gets the Charger's band, so Approach reads the Spitter's own values instead
// of calling this.
void RangeOf(const EnemyState& e, SimScalar& near, SimScalar& far) {
  if (e.Attack == AttackKind::Leap) {
    near = Tuning::LeaperNearRange;
    far = Tuning::LeaperFarRange;
  } else {
    near = Tuning::ChargerNearRange;
    far = Tuning::ChargerFarRange;
  }
}

bool Ranged(const EnemyState& e) {
  return e.Attack == AttackKind::Leap || e.Attack == AttackKind::Charge;
}

Vec2 Steer(SimWorld& world, EnemyState& e, const EnemyTarget& target, bool laneBlocked) {
  return world.Navigation().Toward(e.Position, target.Position, e.Radius, laneBlocked);
}

Vec2 Approach(SimWorld& world, EnemyState& e, const EnemyTarget& target, bool& retreat) {
  return Approach(world, e, target, (target.Position - e.Position).Length(), retreat);
}

// The walk for this tick. length must be the distance to the target, as the flank divides by it.
// retreat is set when the enemy backs away from a target that is too near, and the crowd code then
// does not turn it around blockers.
Vec2 Approach(SimWorld& world, EnemyState& e, const EnemyTarget& target, SimScalar length,
              bool& retreat) {
  retreat = false;
  EnemyNavigation& nav = world.Navigation();
  const Vec2 d = target.Position - e.Position;
  switch (e.Attack) {
    case AttackKind::Bombard:
      // Backs off below 7, closes in above 14 and holds its ground in between.
      if (length < kBombardNear) {
        retreat = true;
        return nav.Retreat(e.Position, target.Position, e.Radius, kBombardNear);
      }
      if (length > kBombardFar) return Steer(world, e, target, false);
      return Vec2::Zero;
    case AttackKind::Mend: {
      // A player as target is one to keep away from; any other target is followed and sheltered
      // behind.
      if (world.FindPlayer(target.Id) != nullptr) {
        retreat = true;
        return nav.Retreat(e.Position, target.Position, e.Radius, kMendKeep);
      }
      if (length > kMendKeep) return Steer(world, e, target, false);
      const EnemyTarget threat = NearestTarget(world, e.Position, Tuning::EnemyVisionRange);
      if (threat.IsNone() || threat.IsEffigy) return Vec2::Zero;
      // Three units past the target on the side away from the threat: target at (0, 0) and threat
      // at (5, 0) give (-3, 0).
      const Vec2 spot =
          target.Position + (target.Position - threat.Position).Normalized() * kMendBehind;
      const Vec2 h = spot - e.Position;
      // Small offsets are ignored to avoid jitter. With the threat 2 from the target the spot is
      // only 5 from it, under the 6 to keep, so the enemy stays put.
      if (h.Length() > kMendArrived && Vec2::Distance(spot, threat.Position) >= kMendKeep &&
          nav.ClearStep(e.Position, h, e.Radius))
        return h.ClampLength(SimScalar::One);
      return Vec2::Zero;
    }
    case AttackKind::Leap:
    case AttackKind::Charge:
    case AttackKind::Spit: {
      SimScalar near, far;
      if (e.Attack == AttackKind::Spit) {
        near = Tuning::SpitterNearRange;
        far = Tuning::SpitterFarRange;
      } else {
        RangeOf(e, near, far);
      }
      if (length < near) {
        retreat = true;
        return nav.Reposition(e.Position, target.Position, e.Radius, near);
      }
      if (length > far) return Steer(world, e, target, false);
      // A Spitter skips this sight test and depends on LaneClear alone.
      const bool sight = e.Attack == AttackKind::Spit ||
                         Collision::LineOfSight(*world.Room(), e.Position, target.Position);
      if (sight && EnemyAi::LaneClear(world, e, target, length)) return Vec2::Zero;
      // In the right band but without a clear shot: it looks for another place, and this is not
      // flagged as a retreat.
      return nav.Reposition(e.Position, target.Position, e.Radius, near);
    }
    case AttackKind::Lunge:
    case AttackKind::Slam:
    case AttackKind::Swing:
      break;
  }
  // Edge to edge, so large and small bodies trigger at the same visible distance.
  const SimScalar gap = length - e.Radius - target.Radius;
  if (gap <= e.TriggerGap)
    return EnemyAi::LaneClear(world, e, target, length) ? Vec2::Zero
                                                        : Steer(world, e, target, true);
  if (Flanks(e) && !target.IsEffigy) {
    // Rises over 2 units beyond trigger distance and fades towards 12. If radii and trigger gap
    // add up to 2, length 3 gives 0.5 and length 10 also gives 0.5.
    const SimScalar w =
        SimMath::Clamp((length - (e.Radius + target.Radius + e.TriggerGap)) / kFlankRamp,
                       SimScalar::Zero, SimScalar::One) *
        SimMath::Clamp((kFlankFar - length) / kFlankFade, SimScalar::Zero, SimScalar::One);
    // Needs a clear straight way to the target; otherwise path finding takes over. A positive
    // weight also means that length is not zero.
    if (w > SimScalar::Zero && nav.ClearStep(e.Position, d, e.Radius)) {
      const Vec2 u = d / length;
      Vec2 side(-u.Y, u.X);
      if (e.Id % 6 == 1) side = -side;
      // At full weight the sideways part is half the forward part, about 27 degrees off the
      // straight line.
      const Vec2 o = (u + side * w * kFlankSide).Normalized();
      if (nav.ClearStep(e.Position, o, e.Radius)) return o;
    }
  }
  return Steer(world, e, target, false);
}

// A short sidestep after an attack, for shooters and flanking Runners. It does not apply to a
// taunted enemy or against an effigy.
Vec2 CooldownStep(SimWorld& world, EnemyState& e, const EnemyTarget& target) {
  if (target.IsEffigy || e.TauntTargetId != 0) return Vec2::Zero;
  if (e.Attack != AttackKind::Spit && e.Attack != AttackKind::Bombard && !Flanks(e))
    return Vec2::Zero;
  const int a = detail::AttackIntervalTicks(world, e);
  if (a <= 0) return Vec2::Zero;
  const int remaining = e.NextAttackTick - world.Tick;
  // The first third of the cooldown: with an interval of 30 it steps while 21 to 30 ticks remain.
  if (!((2 * a) / 3 < remaining && remaining <= a)) return Vec2::Zero;
  const Vec2 u = (target.Position - e.Position).Normalized();
  Vec2 step(-u.Y, u.X);
  if (e.Id % 2 != 0) step = -step;
  step = step * kSidestep;
  return world.Navigation().ClearStep(e.Position, step, e.Radius) ? step : Vec2::Zero;
}

// Final movement for enemy i. directedWalk reports whether the enemy has a purpose of its own,
// such as a walk, a shuffle or a sidestep, rather than only being spaced by its neighbours.
Vec2 Bent(SimWorld& world, EnemyState& e, const EnemyTarget& target, const Crowd& c, int i,
          bool& directedWalk) {
  const auto ui = static_cast<std::size_t>(i);
  const Vec2 walk = c.Walk[ui];
  Vec2 space = c.Space[ui];
  directedWalk = walk != Vec2::Zero;
  if (walk == Vec2::Zero) {
    const Vec2 apart = target.Position - e.Position;
    // Reuses the stored length when the offset is unchanged, which saves computing it again.
    const Vec2 u =
        apart == c.Apart[ui] ? apart.NormalizedBy(c.ApartLength[ui]) : apart.Normalized();
    const SimScalar away = Vec2::Dot(space, u);
    // Neighbours may shift a standing enemy sideways or forward, but not away from its target.
    if (away < SimScalar::Zero) space = space - u * away;
    Vec2 s = space.ClampLength(SimScalar::One) * Tuning::EnemySpaceStandFraction;
    const Vec2 f = c.FiringSpace[ui];
    if ((e.Attack == AttackKind::Spit || e.Attack == AttackKind::Bombard) && !e.WindingUp() &&
        f != Vec2::Zero) {
      const Vec2 side(-u.Y, u.X);
      SimScalar v = Vec2::Dot(f, side);
      // A neighbour straight ahead or behind gives no sideways hint. The sign then depends on who
      // is in front, so two shooters in line part to opposite sides.
      if (SimMath::Abs(v) < kShuffleMin)
        v = f.Length() * (Vec2::Dot(f, u) >= SimScalar::Zero ? SimScalar::One : -SimScalar::One);
      const Vec2 m = side * SimMath::Clamp(v, -SimScalar::One, SimScalar::One) * kShuffle;
      if (world.Navigation().ClearStep(e.Position, m, e.Radius)) {
        s = s + m;
        directedWalk = s != Vec2::Zero;
      }
    }
    const Vec2 cd = CooldownStep(world, e, target);
    directedWalk = directedWalk || cd != Vec2::Zero;
    // Spacing, shuffle and sidestep together stay at or below half a step.
    return (s + cd).ClampLength(kStandCap);
  }
  if (c.Retreat[ui] != 0) return Spaced(walk, space);
  Vec2 a = walk;
  if (c.BlockStrength[ui] > SimScalar::Zero) {
    SimScalar turn = Tuning::EnemyBlockTurnDegrees * c.BlockStrength[ui];
    // Odd and even ids turn opposite ways, so a queue behind one blocker splits around both sides.
    if (e.Id % 2 != 0) turn = -turn;
    a = Turning::Rotate(world.Query.Turns, a, turn);
  }
  Vec2 d = a + space;
  const SimScalar ahead = Vec2::Dot(d, walk);
  // The crowd can bring a walker to a halt but not drive it backwards.
  if (ahead < SimScalar::Zero) d = d - walk * ahead;
  if (d.LengthSquared() <= kBentMin) return Vec2::Zero;
  // Twice ahead is its quotient by the headway, bit for bit.
  static_assert(Tuning::EnemyCrowdHeadway == SimScalar::Decimal("0.5"));
  // The turn away from the wanted walk is capped, and the pace falls with the progress left: ahead
  // of 0.3 walks at 0.6, and 0.5 or more at full pace.
  return Turning::TurnToward(world.Query.Turns, walk, d.Normalized(), Tuning::EnemyBendMaxDegrees) *
         SimMath::Clamp(ahead * 2, SimScalar::Zero, SimScalar::One);
}

}  // namespace sim::EnemySystem

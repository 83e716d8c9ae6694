/*
 * Works out how far a projectile may fly in a tick, moves it until a wall stops it, and picks and
 * follows a homing bolt's target. Remaining range is not stored but recomputed from the tick and
 * the speed, so StartTick, Speed and, for forked bolts, Length must be set first. MoveProjectile
 * leaves the flown segment in PreviousPosition and Position. LockBoltTarget writes the
 * HomingTargetId that SteerBolt reads to turn Direction, so steering has to come before the move
 * it should affect.
 */
#include "sim/combat/ProjectileFlight.h"

#include "sim/combat/CastingSystem.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EffectSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Turning.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EffectSystem {

namespace {

// 1/65536: slack of the square pre-test.
constexpr SimScalar kSquareSlack = SimScalar::FromRaw(0x10000);

}  // namespace

bool UsesBoltFacets(const EffectState& effect) {
  return effect.Body == sim::Body::Projectile &&
         (effect.Source == AbilityId::Bolt || effect.Source == AbilityId::IceEffigy);
}

// Forked and effigy bolts wait one tick: created on tick 100, they first move on 101, while other
// projectiles move on 100.
int ProjectileFirstFlightTick(const EffectState& effect) {
  if (!UsesBoltFacets(effect)) return effect.StartTick;
  return effect.Source == AbilityId::IceEffigy || effect.Forked ? effect.StartTick + 1
                                                                : effect.StartTick;
}

SimScalar ProjectileTravelLeft(const SimWorld& world, const EffectState& effect,
                               const AbilityDef& ability) {
  const SimScalar budget =
      UsesBoltFacets(effect) && effect.Forked ? effect.Length : ability.TravelBudget(effect.Radius);
  // Counts whole ticks flown before this one, so the first flight tick still has the full budget.
  // With a budget of 10 and 4 per tick, the third flight tick has 2 left.
  const int flown = SimMath::Max(0, world.Tick - ProjectileFirstFlightTick(effect));
  return SimMath::Max(SimScalar::Zero,
                      budget - SimScalar(flown) * (effect.Speed * Tuning::TickSeconds));
}

SimScalar ProjectileStep(const SimWorld& world, const EffectState& effect) {
  const SimScalar step = effect.Speed * Tuning::TickSeconds;
  // The last step is cut to the range left, so a step of 4 with 2 left moves only 2.
  if (UsesBoltFacets(effect))
    return SimMath::Min(step, ProjectileTravelLeft(world, effect, AbilityCatalog::Bolt()));
  const AbilityDef* def = nullptr;
  if (AbilityCatalog::TryGet(effect.Source, def) && def->Reach > SimScalar::Zero)
    return SimMath::Min(step, ProjectileTravelLeft(world, effect, *def));
  return step;
}

void MoveProjectile(const SimWorld& world, EffectState& effect, SimScalar step) {
  effect.PreviousPosition = effect.Position;
  const Vec2 to = effect.Position + effect.Direction * step;
  Vec2 stop;
  effect.EndsThisTick =
      Collision::SweepHitsWall(*world.Room(), effect.Position, to, effect.Radius, stop, true,
                               RoomSolids::Live(world, RoomSolids::Empty));
  effect.Position = stop;
}

void SteerBolt(const SimWorld& world, EffectState& bolt, SimScalar time) {
  if (bolt.HomingTargetId == 0) return;
  const EnemyState* target = world.FindEnemy(bolt.HomingTargetId);
  // A lost target is only forgotten here; the bolt flies straight on until LockBoltTarget runs
  // again.
  if (target == nullptr || !target->Targetable()) {
    bolt.HomingTargetId = 0;
    return;
  }
  bolt.Direction = Turning::TurnToward(world.Query.Turns, bolt.Direction,
                                       (target->Position - bolt.Position).Normalized(),
                                       SimScalar(HomingDegreesPerSecond) * time);
}

bool HomingCandidate(const EffectState& bolt, const EnemyState& enemy, SimScalar reach,
                     SimScalar cosine, SimScalar& alignment, SimScalar& distance) {
  alignment = SimScalar::Zero;
  distance = SimScalar::Zero;
  if (!enemy.Targetable() || bolt.HitEnemies.Contains(enemy.Id)) return false;
  const Vec2 d = enemy.Position - bolt.Position;
  const SimScalar r = reach + enemy.Radius + bolt.Radius;
  const SimScalar square = r + kSquareSlack;
  // Drops far enemies before the length is taken; the slack keeps rounding from refusing one right
  // at the edge.
  if (SimMath::Abs(d.X) > square || SimMath::Abs(d.Y) > square) return false;
  // Ahead is judged by the current Direction, but the cone below by HomingHeading.
  if (Vec2::Dot(bolt.Direction, d) <= SimScalar::Zero) return false;
  distance = d.Length();
  // Refusing a zero distance also protects the division below.
  if (distance <= SimScalar::Zero || distance > r) return false;
  alignment = Vec2::Dot(bolt.HomingHeading, d / distance);
  return alignment >= cosine;
}

void LockBoltTarget(const SimWorld& world, EffectState& bolt, SimScalar spentThisTick) {
  const SimScalar left =
      ProjectileTravelLeft(world, bolt, AbilityCatalog::Get(AbilityId::Bolt)) - spentThisTick;
  // Cleared first, so a bolt with no range left drops its old target too.
  bolt.HomingTargetId = 0;
  if (left <= SimScalar::Zero) return;
  // The facet is the cone's half angle in degrees: 60 gives a cosine of 0.5, and smaller angles
  // give larger cosines.
  const SimScalar cosine = SimMath::Cos(
      (CastingSystem::Facet(world, bolt.OwnerId, FacetId::Homing) * SimMath::Pi) / 180);
  SimScalar bestAlignment = cosine;
  SimScalar bestDistance = SimScalar::MaxValue;
  int bestId = 0;
  for (const auto& enemy : world.Enemies) {
    SimScalar alignment;
    SimScalar distance;
    if (!HomingCandidate(bolt, *enemy, left, cosine, alignment, distance)) continue;
    // Best aligned wins, then nearest, then lowest Id, so the choice does not depend on the order
    // of Enemies.
    const bool better = alignment > bestAlignment ||
                        (alignment == bestAlignment &&
                         (distance < bestDistance ||
                          (distance == bestDistance && (bestId == 0 || enemy->Id < bestId))));
    if (!better) continue;
    bestAlignment = alignment;
    bestDistance = distance;
    bestId = enemy->Id;
  }
  bolt.HomingTargetId = bestId;
}

}  // namespace sim::EffectSystem

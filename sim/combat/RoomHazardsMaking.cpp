/*
 * Creates hazards in the world, clears the statuses players carry, and works out the radius,
 * damage scale and lava distance that hazards need. New hazards pass through AddHazard, which
 * stores the record and announces it with HazardWarned. Clearing a player resets its status fields
 * and emits PlayerStatusChanged for a status that was still set.
 */
#include "sim/combat/RoomHazardsMaking.h"

#include <cstddef>
#include <memory>
#include <utility>

#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RoomHazards {

namespace {

// cos 45 degrees.
constexpr SimScalar Diagonal = SimScalar::FromRaw(0xB504F300);  // 0.70710677

// An end tick of zero means the status is not set, so a second clear emits nothing. endTick refers
// to the player's own field, which is already zero when the event goes out.
void EndStatus(SimWorld& world, const PlayerState& player, int& endTick, StatusKind status) {
  if (endTick == 0) return;
  endTick = 0;
  world.Emit(SimEvent{.Type = SimEventType::PlayerStatusChanged,
                      .Subject = player.Id,
                      .Other = static_cast<int>(status),
                      .Position = player.Position});
}

}  // namespace

void ClearStatuses(SimWorld& world) {
  for (std::size_t i = 0; i < world.Players.size(); ++i) ClearStatuses(world, *world.Players[i]);
}

void ClearStatuses(SimWorld& world, PlayerState& player) {
  EndStatus(world, player, player.ChillEndTick, StatusKind::Chill);
  EndStatus(world, player, player.ShockedEndTick, StatusKind::Shocked);
  EndStatus(world, player, player.BlindEndTick, StatusKind::Blind);
  EndStatus(world, player, player.BrittleEndTick, StatusKind::Brittle);
  EndStatus(world, player, player.VolatileEndTick, StatusKind::Volatile);
  player.VolatileDamage = SimScalar::Zero;
  // Burn is tracked by payments left instead of an end tick, so it cannot go through EndStatus.
  // The count has to be tested before it is zeroed below.
  if (player.BurnTicksLeft > 0)
    world.Emit(SimEvent{.Type = SimEventType::PlayerStatusChanged,
                        .Subject = player.Id,
                        .Other = static_cast<int>(StatusKind::Burn),
                        .Position = player.Position});
  player.BurnStored = SimScalar::Zero;
  player.BurnTicksLeft = 0;
  player.BurnNextTick = 0;
}

// Negative inside the bevelled square, zero on its edge, positive outside. Just outside a bevel's
// end it can read slightly less than the true distance.
SimScalar LavaDistance(Vec2 centre, SimScalar half, Vec2 point) {
  const SimScalar a = SimMath::Abs(point.X - centre.X);
  const SimScalar b = SimMath::Abs(point.Y - centre.Y);
  const SimScalar square = SimMath::Max(a - half, b - half);
  // The bevel is capped at half, where the shape has become a diamond. With half 2 and a bevel of
  // 0.5 the cut runs along a + b = 3.5, so the square's corner (2, 2) lies about 0.35 outside.
  const SimScalar bevel =
      (a + b - (SimScalar(2) * half - SimMath::Min(Tuning::GrateBevel, half))) * Diagonal;
  return SimMath::Max(square, bevel);
}

// Live tick and end tick are the same: a blast made at tick 100 with a fuse of 30 ticks has 130
// for both. The floor scale is fixed into the damage here, not when it goes off.
void DeathBlast(SimWorld& world, Vec2 at, int tier, EnemyKind kind) {
  const int fuse = Tuning::Ticks(Tuning::Tier(Tuning::Table(Tuning::VolatileDeadFuse), tier));
  const int t = world.Tick;
  Add(world, HazardKind::DeathBlast, at, DeathBlastRadius(kind), t + fuse, t + fuse,
      Tuning::VolatileDeadBaseDamage * FloorScale(world));
}

// The runner test comes first, so its radius wins over the elite one.
SimScalar DeathBlastRadius(EnemyKind kind) noexcept {
  if (kind == EnemyKind::SmallRunner) return Tuning::VolatileDeadRadiusRunner;
  if (EnemyCatalog::IsElite(kind)) return Tuning::VolatileDeadRadiusElite;
  return Tuning::VolatileDeadRadiusNormal;
}

// Without a run the factor is one and damage stays at its base value.
SimScalar FloorScale(const SimWorld& world) {
  return world.Run != nullptr ? RunState::FloorMultiplier(world.Run->ScalingFloor())
                              : SimScalar::One;
}

HazardState& Add(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int liveTick,
                 int endTick, SimScalar damage) {
  return AddHazard(world, kind, at, radius, liveTick, endTick, damage, EnemyKind{});
}

HazardState& AddHazard(SimWorld& world, HazardKind kind, Vec2 at, SimScalar radius, int liveTick,
                       int endTick, SimScalar damage, EnemyKind dropEnemy) {
  auto hazard = std::make_shared<HazardState>();
  hazard->Id = world.NextId();
  hazard->Kind = kind;
  hazard->Position = at;
  hazard->Radius = radius;
  hazard->LiveTick = liveTick;
  hazard->EndTick = endTick;
  // The first damage falls due on the tick the hazard goes live.
  hazard->NextDamageTick = liveTick;
  hazard->Damage = damage;
  hazard->DropEnemy = dropEnemy;
  // Taken before the move below, which leaves the pointer empty. The record lives on the heap, so
  // the returned reference survives growth of the hazard list.
  HazardState& added = *hazard;
  world.Hazards.push_back(std::move(hazard));
  world.Emit(SimEvent{.Type = SimEventType::HazardWarned,
                      .Subject = added.Id,
                      .Other = static_cast<int>(kind),
                      .Position = at,
                      .Amount = radius});
  return added;
}

}  // namespace sim::RoomHazards

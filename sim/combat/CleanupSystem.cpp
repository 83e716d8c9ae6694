/*
 * Turns what combat left dead into events, rewards, hazards and new enemies, then frees the list
 * slots. Run fixes the order: RetireEnded clears shots and effects, Deaths handles the enemies if
 * one has died, and Burst releases splits that have come due. Within Deaths, explosions come first
 * because they can add to the dead that the later steps walk. A brood death spans ticks: Deaths
 * queues a PendingSplit, and Burst later hands it to Split, which spawns the children. The stages
 * share the world's lists and its pools of spare records.
 */
#include "sim/combat/CleanupSystem.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "sim/combat/Collision.h"
#include "sim/combat/HazardMaking.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/KillRewards.h"
#include "sim/combat/StatusSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::CleanupSystem {

namespace {

// How many children a dying enemy splits into; 0 for none. Draws from the
// world's generator only in a Brood room, for a body that may split there.
int SplitChildren(SimWorld& world, const EnemyState& enemy, int broodTier, SimScalar broodChance) {
  // Split spawns this kind, so without this test a brood room could split the children again and
  // again.
  if (enemy.Kind == EnemyKind::SmallRunner) return 0;
  const auto table = Tuning::Table(Tuning::BroodChildren);
  // The enemy's own modifier splits it for certain, at the tier equal to the table's size,
  // whatever the room's tier and without a draw.
  if (enemy.Modifier == EnemyModifier::Brood)
    return Tuning::Tier(table, static_cast<int>(table.size()));
  if (broodTier < 1) return 0;
  // One draw per eligible body, in list order: an added, dropped or reordered draw changes what
  // later users of the generator get.
  if (world.Random.NextFloat() < broodChance) return Tuning::Tier(table, broodTier);
  return 0;
}

// What the step's dead set off: explosions, spreads, rewards and splits.
void Deaths(SimWorld& world) {
  Explode(world);
  StatusSystem::LingeringFlames(world);
  StatusSystem::SpreadOnDeath(world);

  const RoomSpec* spec = world.Run ? &world.Run->Current : nullptr;
  const int broodTier = ModifierEffects::TierOf(spec, RoomModifier::Brood);
  const SimScalar broodChance =
      broodTier >= 1 ? ModifierEffects::BroodChance(
                           broodTier, ModifierEffects::TierOf(spec, RoomModifier::Horde))
                     : SimScalar::Zero;
  // With no run, or one that is over, the dead are still announced, but with killer 0, no rewards
  // and no death blast. The brood tier is not tied to this flag.
  const bool runGoing = world.Run && !world.Run->Over;
  const int volatileDeadTier =
      runGoing ? ModifierEffects::TierOf(spec, RoomModifier::VolatileDead) : 0;

  // The world's list, emptied again below: brood rooms split all fight.
  auto& splits = world.Query.DueSplits;
  splits.clear();
  auto& enemies = world.Enemies;
  // The dead leave the list only after every death is told, so an observer
  // hearing an EnemyDied walks a whole list.
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    if (enemies[i]->Alive()) continue;
    const EnemyState& dead = *enemies[i];
    // A fixture's death is only announced: it skips the rewards, the blast and the split below.
    if (EnemyKinds::IsFixture(dead.Kind)) {
      world.Emit(SimEvent{.Type = SimEventType::EnemyDied,
                          .Subject = dead.Id,
                          .Other = 0,
                          .Position = dead.Position});
      continue;
    }
    const int killer = runGoing ? KillRewards::Killer(*world.Run, dead) : 0;
    world.Emit(SimEvent{.Type = SimEventType::EnemyDied,
                        .Subject = dead.Id,
                        .Other = killer,
                        .Position = dead.Position});
    if (runGoing) KillRewards::EnemyDied(world, dead);
    if (volatileDeadTier > 0)
      HazardMaking::DeathBlast(world, dead.Position, volatileDeadTier, dead.Kind);
    // Bosses have had their rewards and blast by now but do not split; leaving before
    // SplitChildren also spares the draw.
    if (dead.IsBoss()) continue;
    const int children = SplitChildren(world, dead, broodTier, broodChance);
    // Copies the shared pointer, so the parent can still be read after the compaction below has
    // moved the list's own pointer away.
    if (children > 0) splits.emplace_back(enemies[i], children);
  }
  // Survivors slide down in order, with kept the next free slot and never above i. For alive,
  // dead, alive, dead, the third entry moves to slot 1, kept ends at 2, and the erase cuts from
  // there.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    if (!enemies[i]->Alive()) {
      world.Spares.Enemies.Give(std::move(enemies[i]));
      continue;
    }
    if (kept != i) enemies[kept] = std::move(enemies[i]);
    ++kept;
  }
  enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(kept), enemies.end());

  // Converted to ticks on the first call and kept from then on. At tick 100 with a delay of 30 the
  // burst tick is 130: Burst holds the split through 129 and releases it on 130.
  static const int delay = Tuning::Ticks(Tuning::SplitDelay);
  const int burstTick = world.Tick + delay;
  for (const auto& [dead, children] : splits) {
    const EnemyState& parent = *dead;
    auto split = world.Spares.Splits.Take();
    // Copied by value, since the parent has left the enemy list and its record may be reused
    // before the burst.
    split->ParentId = parent.Id;
    split->Position = parent.Position;
    split->Facing = parent.Facing;
    split->Wave = parent.Wave;
    split->Children = children;
    split->BurstTick = burstTick;
    world.PendingSplits.push_back(std::move(split));
    world.Emit(SimEvent{.Type = SimEventType::SplitPending,
                        .Subject = parent.Id,
                        .Other = children,
                        .Position = parent.Position,
                        .Amount = Tuning::SplitDelay});
  }
  // Lets go of the dead here, so the list does not hold their records until the next death.
  splits.clear();
}

}  // namespace

void Run(SimWorld& world) {
  RetireEnded(world);
  // All but the burst act on the dead alone, and only an explosion kills:
  // with no one dead yet, each would walk the list for nothing.
  if (std::any_of(world.Enemies.begin(), world.Enemies.end(),
                  [](const std::shared_ptr<EnemyState>& e) { return !e->Alive(); }))
    Deaths(world);
  // Outside the test above, because a split queued on an earlier tick must burst even when nobody
  // died on this one.
  Burst(world);
}

void RetireEnded(SimWorld& world) {
  auto& hostiles = world.Hostiles;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < hostiles.size(); ++i) {
    const HostileState& shot = *hostiles[i];
    if (shot.Dead) {
      // Emitted before the record is given back, as shot refers to the record itself and not to
      // the list slot.
      world.Emit(SimEvent{
          .Type = SimEventType::HostileEnded, .Subject = shot.Id, .Position = shot.Position});
      world.Spares.Hostiles.Give(std::move(hostiles[i]));
      continue;
    }
    if (kept != i) hostiles[kept] = std::move(hostiles[i]);
    ++kept;
  }
  hostiles.erase(hostiles.begin() + static_cast<std::ptrdiff_t>(kept), hostiles.end());

  auto& effects = world.Effects;
  kept = 0;
  for (std::size_t i = 0; i < effects.size(); ++i) {
    const EffectState& effect = *effects[i];
    if (effect.Dead) {
      world.Emit(SimEvent{.Type = SimEventType::EffectEnded,
                          .Subject = effect.Id,
                          .Other = static_cast<int>(effect.EndReason),
                          .Position = effect.Position,
                          .Element = effect.Element,
                          .Reaction = effect.Reacted,
                          .Ability = effect.Source});
      world.Ended.push_back(std::move(effects[i]));
      continue;
    }
    if (kept != i) effects[kept] = std::move(effects[i]);
    ++kept;
  }
  effects.erase(effects.begin() + static_cast<std::ptrdiff_t>(kept), effects.end());
}

void Explode(SimWorld& world) {
  const int now = world.Tick;
  ListPool<EnemyState*>::Lease rented(world.Query.Enemies);
  std::vector<EnemyState*>& due = *rented;
  // Each pass gathers its corpses before any goes off, so those made during a pass wait for the
  // next. If A's blast kills a chained B, B explodes in the second pass and the third finds
  // nothing. The loop ends because each explosion marks its corpse.
  for (;;) {
    due.clear();
    for (const auto& entry : world.Enemies) {
      EnemyState& enemy = *entry;
      if (!enemy.Alive() && !enemy.Exploded && enemy.IsVolatile(now)) due.push_back(&enemy);
    }
    if (due.empty()) return;
    for (EnemyState* enemy : due) Explode(world, *enemy);
  }
}

void Explode(SimWorld& world, EnemyState& enemy) {
  const int owner = enemy.VolatileOwnerId;
  enemy.Exploded = true;
  const StatSheet& sheet = Builds::SheetFor(world, owner);
  // The base radius is scaled by the owner's area stat, looked up for the element that made the
  // enemy volatile.
  const SimScalar radius = Tuning::VolatileExplosionRadius *
                           sheet.Value(StatId::Area, SimScalar::One,
                                       StatContext(enemy.VolatileElement, AbilityId::None, -1,
                                                   ReactedState::None, StatusKind::None));
  world.Emit(SimEvent{.Type = SimEventType::EnemyExploded,
                      .Subject = enemy.Id,
                      .Other = 0,
                      .Position = enemy.Position,
                      .Amount = enemy.VolatileDamage,
                      .Reaction = ReactedState::Plasma,
                      .ReactionAmount = radius});
  const bool chain = sheet.Has(RuleId::ChainReaction);

  ListPool<EnemyState*>::Lease rented(world.Query.Enemies);
  std::vector<EnemyState*>& victims = *rented;
  HitSystem::Within(world, enemy.Position, radius, victims);
  for (EnemyState* victim : victims) {
    bool chained = false;
    // The chain is applied before the damage, so a victim killed by this very blast is already
    // volatile for the next pass. Bosses and fixtures take the damage but are not chained.
    if (chain && !victim->IsBoss() && !EnemyKinds::IsFixture(victim->Kind)) {
      // Read before the call below, which may itself make the victim volatile.
      const bool wasVolatile = victim->IsVolatile(world.Tick);
      StatusSystem::Volatile(
          world, *victim, Tuning::ChainReactionStoreShare * enemy.VolatileDamage,
          StatusSystem::StatusSeconds(world, owner, StatusKind::Volatile, Tuning::StatusDuration),
          owner, wasVolatile, enemy.VolatileElement);
      chained = true;
    }
    // Every victim takes the full stored damage, with no falloff by distance.
    HitSystem::DealDamage(world, *victim,
                          {.Amount = enemy.VolatileDamage,
                           .Reaction = ReactedState::Plasma,
                           .OwnerId = owner,
                           .Group = DamageGroup::Status});
    // Only a chained victim left volatile goes off, and only in the next pass.
    if (!victim->Alive()) victim->Exploded = chained ? !victim->IsVolatile(world.Tick) : true;
  }
}

void Burst(SimWorld& world) {
  auto& pending = world.PendingSplits;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (pending[i]->BurstTick > world.Tick) {
      if (kept != i) pending[kept] = std::move(pending[i]);
      ++kept;
      continue;
    }
    // Held here, so the spawns below never see a moved-from slot.
    std::shared_ptr<PendingSplit> split = std::move(pending[i]);
    world.Emit(SimEvent{.Type = SimEventType::SplitBurst,
                        .Subject = split->ParentId,
                        .Other = split->Children,
                        .Position = split->Position});
    Split(world, *split);
    // Given back only after Split has read it.
    world.Spares.Splits.Give(std::move(split));
  }
  pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(kept), pending.end());
}

void Split(SimWorld& world, const PendingSplit& split) {
  const SimScalar radius = EnemyCatalog::Get(EnemyKind::SmallRunner).Radius;
  const Vec2 offset = split.Facing.Perpendicular() * Tuning::BroodChildOffset;
  const RoomShape& room = *world.Room();
  for (int i = 0; i < split.Children; ++i) {
    Vec2 turned;
    // Two children take exact opposite sides of the parent's facing, without sine or cosine. Other
    // counts share a full circle: three stand at 0, 120 and 240 degrees from the offset, and a
    // single child stands at the offset itself.
    if (split.Children == 2)
      turned = i == 0 ? offset : -offset;
    else
      turned = Rotate(offset, ((SimScalar(2) * SimMath::Pi) * i) / split.Children);
    Vec2 spot = Collision::PushOutOfWalls(room, split.Position + turned, radius);
    // The parent's own spot is used only if the pushed one does not fit and the parent's does. If
    // neither fits, the pushed spot stands.
    if (!FitsSplit(room, spot, radius) && FitsSplit(room, split.Position, radius))
      spot = split.Position;
    EnemyState& child = world.SpawnEnemy(EnemyKind::SmallRunner, spot, EnemyModifier::None);
    // The child counts towards its parent's wave, not one of its own.
    child.Wave = split.Wave;
  }
}

// Tests only the bound and the walls, so a child may still land on another body. The push is
// needed by the overlap call and then dropped.
bool FitsSplit(const RoomShape& room, Vec2 point, SimScalar radius) {
  if (room.BodyBeyondBound(point, radius)) return false;
  for (const Box& wall : room.Walls) {
    Vec2 push;
    if (Geometry::CircleOverlapsBox(point, radius, wall, push)) return false;
  }
  return true;
}

// A quarter turn takes (1, 0) to (0, 1), up to rounding.
Vec2 Rotate(Vec2 v, SimScalar a) {
  const SimScalar c = SimMath::Cos(a);
  const SimScalar s = SimMath::Sin(a);
  return Vec2(v.X * c - v.Y * s, v.X * s + v.Y * c);
}

}  // namespace sim::CleanupSystem

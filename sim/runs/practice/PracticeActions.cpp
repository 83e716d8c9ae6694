/*
 * Decides whether a practice-room edit is allowed and carries it out. The refusal functions only
 * read state and return the first reason that applies; the effects change the member, the world or
 * the run's PracticeState without repeating those tests. Unlearn, for one, dereferences the node
 * its check looked up. Spawning takes two stages: Spawn announces enemies and queues them in
 * PracticeState::Pending, and the practice tick creates them when they fall due. Clear therefore
 * empties that queue as well as the world.
 */
#include "sim/runs/practice/PracticeActions.h"

#include <algorithm>
#include <cstddef>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/RelicRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/BossHooks.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/practice/PracticeArena.h"
#include "sim/runs/progression/KitText.h"
#include "sim/runs/progression/Kits.h"

namespace sim::PracticeActions {

namespace {

constexpr int kSpellbookSize = 3;
constexpr int kWardenEncounters = 6;

bool Knows(const RunPlayer& member, AbilityId ability) {
  return std::find(member.Spellbook.begin(), member.Spellbook.end(), ability) !=
         member.Spellbook.end();
}

bool Learned(const RunPlayer& member, std::int32_t node) {
  return std::find(member.Learned.begin(), member.Learned.end(), node) != member.Learned.end();
}

std::shared_ptr<const RoomLayout> LayoutOf(const RunState& run) {
  return run.Layout != nullptr ? run.Layout : PracticeArena::Build();
}

}  // namespace

bool PracticeOnly(ActionKind kind) noexcept {
  switch (kind) {
    case ActionKind::Unlearn:
    case ActionKind::SwapClass:
    case ActionKind::ToggleCooldowns:
    case ActionKind::SpawnEnemies:
    case ActionKind::ClearEnemies:
    case ActionKind::SetItem:
    case ActionKind::SpawnWarden:
    case ActionKind::SetPracticeFloor:
    case ActionKind::SetKit:
      return true;
    default:
      return false;
  }
}

// Value packs facet * 4 + tier: 1 is facet 0 at tier 1, and 14 is facet 3 at tier 2. Facet 0 means
// the action concerns the ability itself, with tier 1 to add it and tier 0 to remove it. For other
// facets, tier 0 removes the facet and 1 to 3 set its tier.
std::optional<RefuseReason> SetKitRefusal(const RunPlayer& member, const PlayerAction& action) {
  const std::int32_t v = action.Value;
  // Division truncates toward zero, so -1 would read as facet 0 with tier -1 and slip past the
  // tier > 1 test.
  if (v < 0) return RefuseReason::BadAction;
  const std::int32_t tier = v % 4;
  const std::int32_t facetValue = v / 4;
  const AbilityId ability = action.Ability;

  if (facetValue == 0) {
    if (!KitString::IsDraftable(ability) || tier > 1) return RefuseReason::BadAction;
    if (tier == 0)
      return Knows(member, ability) ? std::nullopt : std::optional(RefuseReason::NotLearned);
    if (Knows(member, ability)) return RefuseReason::AlreadyLearned;
    if (member.Spellbook.size() >= kSpellbookSize) return RefuseReason::SlotOccupied;
    return std::nullopt;
  }

  // Tested before the cast and the catalog lookup. A facet numbered above EyeOfTheStorm is refused
  // until this bound moves.
  if (facetValue > static_cast<std::int32_t>(FacetId::EyeOfTheStorm))
    return RefuseReason::BadAction;
  const FacetId facet = static_cast<FacetId>(facetValue);
  if (FacetCatalog::Get(facet).Ability != ability) return RefuseReason::BadAction;
  const std::int32_t position = KitsQueries::Position(member, ability);
  if (position < 0) return RefuseReason::NotLearned;
  const bool held = KitsQueries::Tier(member, ability, facet) > 0;
  if (tier == 0) return held ? std::nullopt : std::optional(RefuseReason::NotLearned);
  // A held facet already has its slot, so changing its tier needs no room.
  if (held) return std::nullopt;
  if (position >= RunPlayer::KitPositions) return RefuseReason::SlotOccupied;
  // Each kit position owns two neighbouring facet slots, so position 1 uses slots 2 and 3, and a
  // new facet needs one of them empty.
  const auto first = static_cast<std::size_t>(2 * position);
  if (member.Facets[first] != FacetId::None && member.Facets[first + 1] != FacetId::None)
    return RefuseReason::SlotOccupied;
  return std::nullopt;
}

std::optional<RefuseReason> SetItemRefusal(std::int32_t value) {
  const RelicDef* def = nullptr;
  // The tier, value % 4, is 0 to 3 for any non-negative value, so only the relic id needs looking
  // up.
  if (value < 0 || !RelicCatalog::TryGet(static_cast<RelicId>(value / 4), def))
    return RefuseReason::BadAction;
  return std::nullopt;
}

// Needs a non-null run.Tree. The start node can't go, and another node can go only while the
// remaining ones stay connected to the start. With a learned chain of start, A and B, B can be
// unlearned, but A has to wait until B is gone.
std::optional<RefuseReason> UnlearnRefusal(const SimWorld&, const RunState& run,
                                           const RunPlayer& member, const PlayerState&,
                                           std::int32_t node) {
  const SkillTree& tree = *run.Tree;
  if (tree.Get(node) == nullptr) return RefuseReason::UnknownNode;
  if (!Learned(member, node)) return RefuseReason::NotLearned;
  const std::int32_t start = tree.StartFor(member.Class);
  if (node == start) return RefuseReason::StartNode;
  if (!PracticeRules::StaysConnected(tree, member.Learned, node, start))
    return RefuseReason::WouldDisconnect;
  return std::nullopt;
}

// Floors 1 to 6 are accepted, and a second Warden is refused as long as world.Warden is set.
std::optional<RefuseReason> SpawnWardenRefusal(const SimWorld& world, std::int32_t floor) {
  if (floor < 1 || floor > kWardenEncounters) return RefuseReason::BadAction;
  if (world.Warden != nullptr) return RefuseReason::EnemyCap;
  return std::nullopt;
}

std::optional<RefuseReason> SpawnRefusal(const SimWorld&, std::int32_t value) {
  EnemyKind kind{};
  EnemyModifier modifier{};
  int count = 0;
  PlayerAction::UnpackSpawn(value, kind, modifier, count);
  if (!PracticeRules::Spawnable(kind) || NameOf(modifier).empty()) return RefuseReason::BadAction;
  if (count != 1 && count != 3 && count != 5) return RefuseReason::BadAction;
  return std::nullopt;
}

// Value packs relic * 4 + tier, so 9 sets relic 2 to tier 1.
void SetItem(SimWorld& world, RunPlayer& member, PlayerState& player, std::int32_t value) {
  const RelicId relic = static_cast<RelicId>(value / 4);
  const std::int32_t tier = value % 4;
  RelicRules::Set(world, member, relic, tier, true);
  world.Emit(SimEvent{.Type = SimEventType::ItemSet,
                      .Subject = player.Id,
                      .Other = tier,
                      .Position = player.Position,
                      .Amount = SimScalar(static_cast<std::int32_t>(relic))});
}

void Unlearn(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player,
             std::int32_t node) {
  const SkillNode& removed = *run.Tree->Get(node);
  member.Learned.erase(std::remove(member.Learned.begin(), member.Learned.end(), node),
                       member.Learned.end());
  // Points are set to the practice amount rather than increased, so repeated unlearning can't pile
  // them up.
  member.Points = Tuning::PracticePoints;
  Builds::Refresh(world, member);
  world.Emit(SimEvent{.Type = SimEventType::NodeUnlearned,
                      .Subject = player.Id,
                      .Other = node,
                      .Position = player.Position,
                      .Ability = removed.Ability});
}

void SwapClass(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player,
               ClassId cls) {
  // Read before member.Class is overwritten, because the event at the end reports the old class.
  const ClassId previous = member.Class;
  CastingSystem::EndChannel(world, player, false);
  const ClassDef& def = ClassCatalog::Get(cls);
  UltimateRules::Stage(world, member, def.Ultimate, 0, 1);
  member.Class = cls;
  member.Learned = {run.Tree->StartFor(cls)};
  member.Spellbook.clear();
  // Starts at 2 so that the two facets of kit position 0 survive the swap; later positions lose
  // theirs along with the spellbook.
  for (std::size_t i = 2; i < member.Facets.size(); ++i) {
    member.Facets[i] = FacetId::None;
    member.FacetTiers[i] = 0;
  }
  member.FireballsCast = 0;
  member.Points = Tuning::PracticePoints;
  Builds::Refresh(world, member);
  RunActions::Put(world, player, 0, def.Basic);
  for (int slot = 1; slot < PlayerState::SlotCount; ++slot)
    RunActions::Put(world, player, slot, AbilityId::None);
  world.Emit(SimEvent{.Type = SimEventType::ClassSwapped,
                      .Subject = player.Id,
                      .Other = static_cast<std::int32_t>(previous),
                      .Position = player.Position,
                      .Amount = SimScalar(static_cast<std::int32_t>(cls))});
}

void SpawnWarden(SimWorld& world, RunState& run, std::int32_t floor) {
  BossHooks::BeginFight(world, EnemyKind::Warden, floor, PracticeArena::RingCentre(*LayoutOf(run)),
                        floor);
}

void Spawn(SimWorld& world, RunState& run, std::int32_t value) {
  PracticeState& practice = *run.Practice;
  EnemyKind kind{};
  EnemyModifier modifier{};
  int count = 0;
  PlayerAction::UnpackSpawn(value, kind, modifier, count);
  const std::int32_t appear = world.Tick + Tuning::Ticks(Tuning::SpawnWarningSeconds);
  for (int i = 0; i < count; ++i) {
    // Each call advances the rotation, so a group spreads over different points when enough of
    // them qualify.
    const Vec2 point = NextPoint(world, run, practice);
    // Subject is 0 because the enemy doesn't exist yet and has no id to report.
    world.Emit(SimEvent{.Type = SimEventType::SpawnWarning,
                        .Subject = 0,
                        .Other = static_cast<std::int32_t>(kind),
                        .Position = point,
                        .Amount = SimScalar(static_cast<std::int32_t>(modifier))});
    practice.Pending.push_back(PracticeSpawn{kind, modifier, point, appear});
  }
}

// Scans the points once from the stored index and takes the first that is far enough from living
// players. If none is, it falls back to the point whose nearest player is farthest away. The index
// then moves one past the chosen point: with 8 and 9 too close and 0 free, 0 is used and the next
// search starts at 1.
Vec2 NextPoint(SimWorld& world, RunState& run, PracticeState& practice) {
  const std::array<Vec2, PracticeArena::SpawnCount> points =
      PracticeArena::EnemySpawns(*LayoutOf(run));
  const std::int32_t n = static_cast<std::int32_t>(points.size());
  // A stored index from a restored state may lie outside the rotation.
  const std::int32_t start = ((practice.NextPoint % n) + n) % n;
  // Lower than any real distance, so the first rejected point becomes the fallback.
  SimScalar bestDistance = -1;
  std::int32_t best = start;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t k = (start + i) % n;
    const Vec2 point = points[static_cast<std::size_t>(k)];
    // Stays at the maximum when nobody is alive, which makes the first point qualify.
    SimScalar nearest = SimScalar::MaxValue;
    for (const auto& player : world.Players)
      if (player->Alive()) nearest = std::min(nearest, Vec2::Distance(point, player->Position));
    if (nearest >= Tuning::SpawnMinPlayerDistance) {
      practice.NextPoint = (k + 1) % n;
      return point;
    }
    if (nearest > bestDistance) {
      bestDistance = nearest;
      best = k;
    }
  }
  practice.NextPoint = (best + 1) % n;
  return points[static_cast<std::size_t>(best)];
}

void SetFloor(SimWorld& world, RunState& run, std::int32_t floor) {
  run.Practice->Floor = floor;
  world.EnemyScale = RunState::FloorMultiplier(floor);
}

// Keeps the dummies and drops the other enemies, the shots, the Warden and whatever is still
// queued to arrive. Enemies and shots each get an ending event first, while queued spawns vanish
// without one.
void Clear(SimWorld& world, RunState& run, PlayerState& player) {
  world.RecentBursts.clear();

  // Compacts in place and keeps the dummies' order: from dummy, enemy, dummy, the third moves to
  // index 1 and the list shrinks to 2.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    std::shared_ptr<EnemyState>& enemy = world.Enemies[i];
    if (enemy->Kind == EnemyKind::Dummy) {
      if (kept != i) world.Enemies[kept] = std::move(enemy);
      ++kept;
      continue;
    }
    world.Emit(SimEvent{
        .Type = SimEventType::EnemyDied, .Subject = enemy->Id, .Position = enemy->Position});
  }
  world.Enemies.resize(kept);

  for (const auto& shot : world.Hostiles)
    world.Emit(SimEvent{
        .Type = SimEventType::HostileEnded, .Subject = shot->Id, .Position = shot->Position});
  world.Hostiles.clear();
  world.EnemyDeliveries.clear();

  if (world.Warden != nullptr) BossHooks::EndFight(world, EnemyKind::Warden);

  // Without this, enemies announced before the clear would still appear afterwards.
  run.Practice->Pending.clear();
  world.PendingSplits.clear();
  world.Emit(SimEvent{
      .Type = SimEventType::EnemiesCleared, .Subject = player.Id, .Position = player.Position});
}

// The flag is shared, so turning it on refills the dashes and readies slots 1 and up for all
// players in the world, not just the one who acted. Turning it off changes only the flag.
void ToggleCooldowns(SimWorld& world, RunPlayer&, PlayerState& player) {
  PracticeState* practice = PracticeRules::Of(world);
  if (practice == nullptr) return;
  practice->NoCooldowns = !practice->NoCooldowns;
  if (practice->NoCooldowns)
    for (const auto& entry : world.Players) {
      PlayerState& each = *entry;
      each.DashCharges = Builds::MaxDashCharges(Builds::SheetFor(world, each.Id));
      each.DashRechargeTicks = 0;
      for (int slot = 1; slot < PlayerState::SlotCount; ++slot)
        each.CooldownReadyTick[static_cast<std::size_t>(slot)] = world.Tick;
    }
  world.Emit(SimEvent{.Type = SimEventType::CooldownsToggled,
                      .Subject = player.Id,
                      .Other = practice->NoCooldowns ? 1 : 0,
                      .Position = player.Position});
}

}  // namespace sim::PracticeActions

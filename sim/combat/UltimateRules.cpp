/*
 * Answers what ultimate and facet a run member holds, is owed or may use, at which tier, and
 * whether an effect belongs to an ultimate. Tiers and ranks follow from the floor and from whether
 * its finale is cleared, while practice runs take their own path. Stage is the one writer: it
 * checks its arguments, ends what the old ultimate left running, then stores the new pick and its
 * charge. A running ultimate shows as a Tempest end tick on the player or as an aura that LiveAura
 * finds.
 */
#include "sim/combat/UltimateRules.h"

#include <algorithm>
#include <string>

#include "sim/combat/HitSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::UltimateRules {

namespace {

int ClampTier(std::int32_t value) noexcept { return std::clamp<std::int32_t>(value, 1, 3); }

}  // namespace

// The division drops the remainder: floors 1 to 8 give tier 1, floor 9 gives 8 / 4 = 2, and floor
// 13 gives 12 / 4 = 3.
int FacetTierAtFloor(std::int32_t floor) noexcept { return ClampTier((floor - 1) / 4); }

int FacetTier(const RunState* run, const RunPlayer* member) noexcept {
  if (run == nullptr) return 1;
  if (run->Practice != nullptr) {
    // A staged tier above 0 wins over the floor and is returned unclamped; 0 means no override.
    if (member != nullptr && member->PracticeUltimateFacetTier > 0)
      return member->PracticeUltimateFacetTier;
    return FacetTierAtFloor(run->ScalingFloor());
  }
  // A floor counts one higher once its finale is cleared.
  const int d = run->Finale() && run->Phase == RoomPhase::Cleared ? 0 : 1;
  // Floor 12 gives 11 / 4 = 2, but 12 / 4 = 3 once it is a cleared finale.
  return ClampTier((run->Floor - d) / 4);
}

int RankEarned(const RunState& run) noexcept {
  if (run.Practice != nullptr) return 0;
  const int floor = run.Finale() && run.Phase == RoomPhase::Cleared ? run.Floor : run.Floor - 1;
  return floor > 3 ? 2 : 1;
}

bool Held(const RunPlayer& member) noexcept { return member.Ultimate != AbilityId::None; }
bool UltimateOwed(const RunPlayer& member) noexcept {
  return member.UltimateRewards >= 1 && !Held(member);
}
// Needs an ultimate already held, so this and UltimateOwed cannot both be true: the ultimate is
// picked before its facet.
bool FacetOwed(const RunPlayer& member) noexcept {
  return member.UltimateRewards >= 2 && Held(member) && member.UltimateFacet == 0;
}

void Stage(SimWorld& world, RunPlayer& member, AbilityId ultimate, int facet, int rewards) {
  if (ultimate != AbilityId::None && !UltimateCatalog::IsUltimate(ultimate))
    throw ArgumentOutOfRangeException("ultimate", std::to_string(static_cast<int>(ultimate)),
                                      "not an ultimate");
  if (facet < 0 || facet > 2)
    throw ArgumentOutOfRangeException("facet", std::to_string(facet), "facet is 0-2");
  if (ultimate == AbilityId::None && facet != 0)
    throw ArgumentOutOfRangeException("facet", std::to_string(facet), "a facet needs an ultimate");
  if (rewards < 0 || rewards > 2)
    throw ArgumentOutOfRangeException("rewards", std::to_string(rewards), "rewards are 0-2");

  PlayerState* player = world.FindPlayer(member.PlayerId);
  // Compared before member.Ultimate is overwritten below. Staging the same ultimate again leaves a
  // running Tempest or aura alone.
  if (player != nullptr && ultimate != member.Ultimate) {
    player->TempestEndTick = 0;
    player->TempestTargetId = 0;
    player->TempestStreak = 0;
    if (EffectState* aura = LiveAura(world, player->Id)) aura->End(EndReason::OwnerGone);
  }
  member.Ultimate = ultimate;
  member.UltimateFacet = facet;
  member.UltimateRewards = rewards;
  member.PracticeUltimateFacetTier = 0;

  // A staged ultimate is ready at once; with none, the full charge is still to be earned. The
  // value goes to the live player, or waits on the member when the world has no such player.
  const SimScalar charge =
      ultimate != AbilityId::None ? SimScalar::Zero : Tuning::UltimateChargeNeeded;
  if (player != nullptr)
    player->UltimateCooldown = charge;
  else
    member.HeldCharge = charge;
}

EffectState* LiveAura(const SimWorld& world, int ownerId) {
  for (const auto& effect : world.Effects)
    if (!effect->Dead && effect->OwnerId == ownerId && effect->HoldsUltimateCooldown)
      return effect.get();
  return nullptr;
}

bool IsAbilityCast(int slot, AbilityId ability) noexcept {
  return (slot >= 1 && slot <= 3) || ability == AbilityId::Inferno ||
         ability == AbilityId::Whiteout || ability == AbilityId::Tempest;
}

bool IsIcebreak(const EffectState& effect) noexcept {
  return effect.Source == AbilityId::Whiteout && effect.Body == Body::Burst;
}

// Tempest's ordinary strike is a burst too; a non-zero LineHalf tells the line apart.
bool IsStormline(const EffectState& effect) noexcept {
  return effect.Source == AbilityId::Tempest && effect.Body == Body::Burst &&
         effect.LineHalf != Vec2::Zero;
}

bool Ready(const PlayerState& player) noexcept {
  return player.UltimateCooldown <= SimScalar::Zero;
}

// Tempest is cast without an aura, so both forms of a running ultimate must be asked.
bool Active(const SimWorld& world, const PlayerState& player) {
  return world.Tick < player.TempestEndTick || LiveAura(world, player.Id) != nullptr;
}

SimScalar CooldownFraction(const PlayerState& player) {
  return player.UltimateCooldown / Tuning::UltimateChargeNeeded;
}

SimScalar TempestRange(const SimWorld& world, const PlayerState& player) {
  return TempestRange(Builds::SheetFor(world, player.Id), AbilityCatalog::Get(AbilityId::Tempest));
}

SimScalar TempestRange(const StatSheet& sheet, const AbilityDef& tempest) {
  const StatContext context(tempest.Element, AbilityId::Tempest, -1, ReactedState::None,
                            StatusKind::None);
  return sheet.Value(StatId::Area, Tuning::TempestRange, context);
}

bool IsWhiteoutHolding(const EffectState& effect, const EnemyState& enemy) {
  if (effect.Dead || effect.Source != AbilityId::Whiteout || effect.Body != Body::Aura)
    return false;
  // InPaddedRadius fills this in, but the answer alone is used. Adding the enemy's radius lets a
  // body that reaches into the aura count, not just its centre.
  SimScalar squared;
  return HitSystem::InPaddedRadius(enemy.Position - effect.Position, effect.Radius + enemy.Radius,
                                   squared);
}

}  // namespace sim::UltimateRules

/*
 * Decides which buttons a bot presses in one tick. ButtonsFor takes one of two paths: either a
 * single unrestricted UnpacedButtons look, or paced openings, where OfferOpenings tries slots one
 * at a time and the final look is limited to the buttons that pacing lets through. The small
 * predicates on kind, readiness, threat and ultimate reach feed that choice. What carries over
 * between ticks sits in the player's opening record in BotAimMemory, while the area cache and the
 * SharedLook live for one call.
 */
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"

#include <array>

#include "sim/bots/memory/BotAimMemory.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;
using detail::BodyOf;
using detail::EdgeGap;
using detail::IsSpecial;
using detail::UltimateRadius;

namespace {

// What pacing a candidate gets when the target moves fast: instant casts
// first, then travelling zones, then delayed ones.
int MovingTargetPriority(const AbilityDef& def) {
  if (def.Delay > SimScalar::Zero) return 2;
  if (def.Body == Body::Zone && def.Speed > SimScalar::Zero) return 1;
  return 0;
}

}  // namespace

// The two id checks come first because they override whatever the body type would give. A
// travelling zone and everything unmatched both end as Area.
SkillKind Classify(const AbilityDef& def, const StatSheet& /*sheet*/) {
  if (def.Id == AbilityId::IceEffigy) return SkillKind::Effigy;
  if (def.Id == AbilityId::CinderOrbit) return SkillKind::Single;
  if (def.Body == Body::Projectile || def.Body == Body::Beam) return SkillKind::Single;
  if (def.Body == Body::Zone && def.Speed > SimScalar::Zero) return SkillKind::Area;
  if (def.Body == Body::Burst && def.Origin == BurstOrigin::Caster) return SkillKind::Caster;
  return SkillKind::Area;
}

// An area that lands at a point can be cast without a clear line. What flies or travels cannot,
// and a flame wall joins that group only while the sheet has Firesweep.
bool NeedsSight(const AbilityDef& def, SkillKind kind, const StatSheet& sheet) {
  if (kind == SkillKind::Single) return true;
  if (def.Body == Body::Zone && def.Speed > SimScalar::Zero) return true;
  return def.Id == AbilityId::FlameWall && sheet.Has(RuleId::Firesweep);
}

bool Hittable(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  return enemy.Targetable() && !EnemyKinds::IsObstacle(enemy.Kind) &&
         !BossRules::Invulnerable(world, enemy) && !BossRules::Nullified(world, enemy, ownerId);
}

// Three gates must all pass: the cooldown tick has been reached (equality counts), the slot is not
// held, and the button is not one that waits for a fresh press. The last gate stays shut while
// PreviousHeld still contains the button, so it must be released first.
bool SlotReady(const SimWorld& world, const PlayerState& player, int slot) {
  const Buttons button = PlayerState::ButtonFor(slot);
  return world.Tick >= player.CooldownReadyTick[static_cast<std::size_t>(slot)] &&
         !HoldRules::SlotHeld(world, player.Id, slot) &&
         !HasAny(player.PreviousHeld & player.ResetWaitsForPress & button);
}

// Unlike Hittable, this ignores invulnerability: an enemy that cannot be hurt still crowds the
// player. Overlapping bodies give a negative gap and count; a gap exactly equal to CloseThreatGap
// does not.
bool CloseThreat(const SimWorld& world, const PlayerState& player) {
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Targetable() || EnemyKinds::IsObstacle(enemy->Kind)) continue;
    if (EdgeGap(player, *enemy) < CloseThreatGap) return true;
  }
  return false;
}

bool UltimateHitsSpecial(const SimWorld& world, const PlayerState& player,
                         const StatSheet& /*sheet*/) {
  const RunPlayer* member = RunState::For(world.Run.get(), player.Id);
  const AbilityDef* ultimate = nullptr;
  // Without a run record or a known ultimate there is no radius to test, so the answer is no.
  if (member == nullptr || !AbilityCatalog::TryGet(member->Ultimate, ultimate)) return false;
  const Capsule around = Capsule::Circle(player.Position, UltimateRadius(world, player, *ultimate));
  Vec2 contact;
  for (const auto& enemy : world.Enemies)
    if (IsSpecial(*enemy) && Hittable(world, *enemy, player.Id) &&
        Geometry::Overlaps(BodyOf(*enemy), around, contact))
      return true;
  return false;
}

bool IsBot(std::int32_t bots, int id) {
  // Ids 1 to 4 map to bits 0 to 3, so id 3 with bots = 4 reads bit 2 and is a bot. The range
  // checks must stay ahead of the shift, since shifting by a negative count is undefined.
  return id - 1 >= 0 && id - 1 <= 3 && ((bots >> (id - 1)) & 1) != 0;
}

bool RetreatAllows(const AbilityDef& def) {
  return (def.Body == Body::Burst && def.Origin == BurstOrigin::Caster) ||
         def.Id == AbilityId::IceEffigy;
}

Buttons RetreatButtons(const PlayerState& player, Buttons pressed, RecastIntents recasts) {
  Buttons kept = pressed & ~Buttons::Ultimate;
  for (int slot = 0; slot < PlayerState::SlotCount; ++slot) {
    const Buttons button = PlayerState::ButtonFor(slot);
    const AbilityDef* def = AbilityIn(player, slot);
    // A button with a recast intent is kept whatever its ability, as it acts on something already
    // cast. An empty slot has no ability to judge and is left alone too.
    if (!HasAny(kept & button) || recasts.Item(slot) != 0 || def == nullptr) continue;
    if (!RetreatAllows(*def)) kept = kept & ~button;
  }
  return kept;
}

namespace {

// The slots an opening may cast this tick: the buttons whose unpaced look
// would press them, their aims and priorities, and those that cannot wait.
struct OpeningCandidates {
  std::array<Vec2, 5> Aims{};
  std::array<std::int32_t, 5> Priority{};
  Buttons Candidates = Buttons::None;
  Buttons Urgent = Buttons::None;
};

void OfferOpenings(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                   const EnemyState* hittable, BotAimMemory& aim, Vec2 aimPoint,
                   Buttons alwaysAllowed, std::span<AreaCandidate> cache, SharedLook& sight,
                   OpeningCandidates& out) {
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  for (int index = 0; index < 4; ++index) {
    const bool ultimate = index == 3;
    // Indices 0, 1, 2 stand for slots 1, 2, 3, and index 3 for the ultimate, stored at entry 4 of
    // the five-entry arrays.
    const int slot = ultimate ? 4 : index + 1;
    const Buttons button = ultimate ? Buttons::Ultimate : PlayerState::ButtonFor(slot);
    if (HasAny(alwaysAllowed & button)) continue;
    // The trial works on copies of the aim and recasts, so a slot that is only being considered
    // cannot move the real ones.
    Vec2 trial = aimPoint;
    RecastIntents scratch;
    if (!HasAny(UnpacedButtons(world, player, target, aim, trial, scratch, alwaysAllowed | button,
                               cache, &sight) &
                button))
      continue;
    out.Candidates = out.Candidates | button;
    out.Aims[static_cast<std::size_t>(slot)] = trial;
    if (ultimate) {
      // Below the 0 to 2 that MovingTargetPriority hands out.
      out.Priority[4] = -1;
      if (UltimateHitsSpecial(world, player, sheet)) out.Urgent = out.Urgent | button;
      break;
    }
    const AbilityDef* held = AbilityIn(player, slot);
    if (held == nullptr) continue;
    const AbilityDef& def = *held;
    const SkillKind kind = Classify(def, sheet);
    // The squared speed is compared, so a velocity of (1, 0) gives 1 and leaves the priority at 0,
    // while (1, 1) gives 2 and ranks the slot by its delay and travel.
    if (hittable != nullptr && aim.VelocityOf(hittable->Id).LengthSquared() > SimScalar::One)
      out.Priority[static_cast<std::size_t>(slot)] = MovingTargetPriority(def);
    bool special = false;
    // Called for the special flag alone; the hit count is dropped.
    CountHits(world, player, sheet, def, slot, trial, special);
    const bool guards =
        (kind == SkillKind::Caster || kind == SkillKind::Effigy) && CloseThreat(world, player);
    if (special || guards || ImmediateCombination(world, player, sheet, def, slot, trial))
      out.Urgent = out.Urgent | button;
  }
}

}  // namespace

Buttons ButtonsFor(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                   BotAimMemory& aim, Vec2& aimPoint, RecastIntents& recasts, SharedLook look) {
  BotOpeningState& opening = aim.OpeningFor(player.Id);
  const EnemyState* hittable =
      target != nullptr && Hittable(world, *target, player.Id) ? target : nullptr;
  opening.OfferedTarget = hittable != nullptr ? hittable->Id : 0;

  bool mayCast = false;
  int escapeSlot;
  Vec2 away;
  // OpeningPaced stands first so that it always runs and can fill mayCast. The escape's slot and
  // direction are not used here, only whether there is one.
  const bool unpaced = !aim.OpeningPaced(world, player, hittable, mayCast) ||
                       (hittable != nullptr && IsSpecial(*hittable)) ||
                       FrostStepEscape(world, player, escapeSlot, away);
  if (unpaced) {
    // Minus one clears the pending reaction setup, which each path that overrides pacing does.
    opening.ReactionSetup = -1;
    return UnpacedButtons(world, player, target, aim, aimPoint, recasts, ~Buttons::None, {}, &look);
  }

  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  std::array<AreaCandidate, PlayerState::SlotCount> cache{};
  Buttons alwaysAllowed = Buttons::Primary;
  for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
    const bool channel = player.ChannelEffectId != 0 && player.ChannelSlot == slot;
    // Recasts and a running channel continue an earlier cast, so like the primary they bypass
    // pacing and are not offered as openings.
    if (look.RecastTarget(world, player, slot) != 0 || channel)
      alwaysAllowed = alwaysAllowed | PlayerState::ButtonFor(slot);
  }
  OpeningCandidates offered;
  OfferOpenings(world, player, target, hittable, aim, aimPoint, alwaysAllowed, cache, look,
                offered);
  const Buttons urgent = offered.Urgent;

  const bool closeThreat = CloseThreat(world, player);
  bool cleanup = false;
  if (closeThreat) {
    // With the last cast at tick 100, tick 105 is still refused and 106 is allowed. This replaces
    // the answer OpeningPaced gave.
    mayCast = opening.LastCast == BotAimMemory::Never || world.Tick - opening.LastCast > 5;
    opening.ReactionSetup = -1;
  } else if (BasicCleanup(world, player, hittable, aim)) {
    cleanup = true;
    // Holds back only the paced choice; urgent slots still pass through the mask below.
    mayCast = false;
    opening.ReactionSetup = -1;
  } else if (urgent != Buttons::None) {
    opening.ReactionSetup = -1;
  }

  // Urgent buttons are left out of the choice because they are allowed anyway.
  Buttons chosen = aim.ChooseOpening(world, player, offered.Candidates & ~urgent, offered.Priority);
  if (!closeThreat && !cleanup && urgent == Buttons::None && mayCast)
    chosen = ReactionOpening(world, player, target, aim, sheet, chosen, offered.Candidates,
                             offered.Aims);

  const Buttons allowed = alwaysAllowed | urgent | (mayCast ? chosen : Buttons::None);
  // The trials' area points are reused through the cache. This look alone writes the caller's
  // aimPoint and recasts, and the closing mask guarantees that no button outside allowed gets out.
  return UnpacedButtons(world, player, target, aim, aimPoint, recasts, allowed, cache, &look) &
         allowed;
}

}  // namespace sim::BotCombatPolicy

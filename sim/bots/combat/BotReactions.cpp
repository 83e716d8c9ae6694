// Elemental reactions the policy plans (an area that meets something of
// another element at once, a lingering zone laid before a burst) and the
// basic-attack clean-up of the last enemy of a wave.
#include <optional>

#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffectReactions.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim::BotCombatPolicy {

using detail::AbilityIn;
using detail::BodyOf;
using detail::CastContext;
using detail::Sight;

namespace {

// Reads only capsules that were added, since the unused ones hold default values that could
// overlap by accident.
bool AnyCapsulesOverlap(const AreaShape& a, const AreaShape& b) {
  const Capsule* as[] = {&a.A, &a.B, &a.C};
  const Capsule* bs[] = {&b.A, &b.B, &b.C};
  Vec2 contact;
  for (int i = 0; i < a.N && i < 3; ++i)
    for (int j = 0; j < b.N && j < 3; ++j)
      if (Geometry::Overlaps(*as[i], *bs[j], contact)) return true;
  return false;
}

// Ticks a basic shot needs to reach the target, with two to spare.
int BasicFlightTicks(const PlayerState& player, const EnemyState& target, const AbilityDef& basic) {
  // Divides by the shot's speed, so the caller must have ruled out zero; BasicFinishDamage does
  // that for both callers.
  return Tuning::Ticks(Vec2::Distance(player.Position, target.Position) / basic.Speed) + 2;
}

// Whether the pair is a burst on a lingering zone of another element at all.
bool PairKinds(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
               const AbilityDef& payload, const AbilityDef& setup, int setupSlot) {
  // The payload has to strike at the moment and place it is cast, or the zone could not be timed
  // against it.
  if (payload.Body != Body::Burst || payload.Delay != SimScalar::Zero ||
      payload.Speed != SimScalar::Zero)
    return false;
  // The zone must stay where it is laid and deal damage in ticks. ReactionPair later divides by
  // this interval, so zero must be turned away here.
  if (setup.Body != Body::Zone || setup.Speed != SimScalar::Zero ||
      setup.TickInterval <= SimScalar::Zero)
    return false;
  if (setup.Id == AbilityId::FlameWall && sheet.Has(RuleId::Firesweep)) return false;
  const Element payloadElement = KitsQueries::ElementOf(world, player, payload);
  const Element setupElement = KitsQueries::ElementOf(world, player, setup);
  // Two equal elements, or a spell with none, are no pair.
  if (payloadElement == Element::None || setupElement == Element::None ||
      payloadElement == setupElement)
    return false;
  // Uses the duration after the player's stats; a zone that lasts a fifth of a second or less is
  // too brief to plan on.
  return sheet.Value(StatId::Duration, setup.Duration,
                     CastContext(world, player, setup, setupSlot)) > SimScalar::One / 5;
}

}  // namespace

// Builds the area this cast would cover and, for each hittable enemy it touches, looks for a
// reaction partner under each capsule. The first partner found settles it. Spells that are
// delayed, travel or sweep are left out, because what lies there now may not be there when they
// land.
bool ImmediateCombination(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                          const AbilityDef& def, int slot, Vec2 aim) {
  if (def.Delay > SimScalar::Zero || def.Speed > SimScalar::Zero || def.Id == AbilityId::IceEffigy)
    return false;
  AreaShape shape;
  if (!TryAreaShape(world, player, sheet, def, slot, aim, false, shape) || shape.Swept)
    return false;
  const Element element = KitsQueries::ElementOf(world, player, def);
  if (element == Element::None) return false;
  const Capsule* capsules[] = {&shape.A, &shape.B, &shape.C};
  for (const auto& enemy : world.Enemies) {
    if (!Hittable(world, *enemy, player.Id) || !detail::Touches(shape, *enemy)) continue;
    const Capsule body = BodyOf(*enemy);
    for (int i = 0; i < shape.N && i < 3; ++i)
      if (!Partners::First(world, PartnerSide::Player, element, *capsules[i], std::nullopt, true, 0,
                           &body)
               .IsNone())
        return true;
  }
  return false;
}

// Judges a plan in two halves: first whether the extra reaction damage repays the wait, then
// whether the setup can be placed so that both areas meet on the target. The setupPoint is
// overwritten even when the answer is false, so use it only after true.
bool ReactionPair(const SimWorld& world, const PlayerState& player, const EnemyState& target,
                  const BotAimMemory& memory, const StatSheet& sheet, const ReactionPlan& plan,
                  Vec2& setupPoint) {
  const int payloadSlot = plan.PayloadSlot;
  const int setupSlot = plan.SetupSlot;
  const Vec2 payloadPoint = plan.PayloadPoint;
  const int waitTicks = plan.WaitTicks;
  setupPoint = payloadPoint;
  const AbilityDef* payload = AbilityIn(player, payloadSlot);
  const AbilityDef* setup = AbilityIn(player, setupSlot);
  if (payload == nullptr || setup == nullptr ||
      !PairKinds(world, player, sheet, *payload, *setup, setupSlot))
    return false;
  const Element payloadElement = KitsQueries::ElementOf(world, player, *payload);
  const Element setupElement = KitsQueries::ElementOf(world, player, *setup);
  const SimScalar payloadValue = sheet.Value(StatId::Damage, payload->Damage,
                                             CastContext(world, player, *payload, payloadSlot));
  // Turns damage per tick into damage per second, then into the value of a hit: 6 damage every
  // half second is 12 per second, times HitValueSeconds.
  const SimScalar setupValue =
      sheet.Value(StatId::Damage, setup->Damage, CastContext(world, player, *setup, setupSlot)) /
      setup->TickInterval * Tuning::HitValueSeconds;
  const SimScalar direct =
      payloadValue * HitSystem::GroupMultiplier(sheet, DamageGroup::Direct, ReactedState::None);
  // Only the part above the plain hit counts as bonus, scaled by the multiplier for this reaction
  // instead of the direct one.
  const SimScalar bonus =
      (EffectReactions::Reacted(payloadValue, setupValue) - payloadValue) *
      HitSystem::GroupMultiplier(sheet, DamageGroup::Reaction,
                                 ReactionRules::For(payloadElement, setupElement));
  // Damage beyond the target's remaining health is worth nothing. With 100 health, 70 direct and a
  // bonus of 50, the extra is 30.
  const SimScalar extra =
      SimMath::Min(bonus, SimMath::Max(SimScalar::Zero, target.Health - direct));
  // A floor of one tick keeps the division below away from zero.
  const SimScalar cooldown = SimMath::Max(
      Tuning::TickSeconds, CastingSystem::CooldownOf(world, player, *payload, payloadSlot));
  // The price of waiting is the share of the payload's cooldown it uses up, and at least an
  // eighth. Waiting 1 second on a 4 second cooldown costs 0.25.
  const SimScalar waitShare =
      SimMath::Max(SimScalar::One / 8, SimScalar(waitTicks) * Tuning::TickSeconds / cooldown);
  // Carrying on the numbers above, 70 * 0.25 = 17.5 and the extra of 30 covers it. A target the
  // direct hit would kill anyway needs no setup.
  if (direct <= SimScalar::Zero || extra < direct * waitShare || target.Health <= direct)
    return false;

  const AreaPick pick = BestAreaPoint(world, player, sheet, *setup, setupSlot, target, memory);
  setupPoint = pick.Point;
  const int hits = pick.Hits;
  const bool special = pick.Special;
  // The setup must also be worth casting by the ordinary firing rules at the point picked for it.
  if (!Fires(world, player, Classify(*setup, sheet), hits, special, RemainingEnemies(world), false))
    return false;
  if (RisksBarrel(world, player, sheet, *setup, setupSlot, setupPoint)) return false;
  AreaShape setupArea;
  AreaShape payloadArea;
  if (!TryAreaShape(world, player, sheet, *setup, setupSlot, setupPoint, false, setupArea) ||
      !TryAreaShape(world, player, sheet, *payload, payloadSlot, payloadPoint, false, payloadArea))
    return false;
  if (setupArea.Swept || payloadArea.Swept || !setupArea.Touches(target) ||
      !payloadArea.Touches(target))
    return false;
  // Both areas touching the target is not enough, since they could meet its body on opposite
  // sides; they must overlap each other too.
  return AnyCapsulesOverlap(setupArea, payloadArea);
}

// Holds back a chosen burst until a zone about to come off cooldown can be laid first. It returns
// None to wait, the setup's button when it is time, or next unchanged. The plan lives in the
// player's opening state between ticks, and ReactionSetup below 0 means there is none.
Buttons ReactionOpening(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                        BotAimMemory& memory, const StatSheet& sheet, Buttons next,
                        Buttons candidates, std::span<const Vec2> aims) {
  BotOpeningState& opening = memory.OpeningFor(player.Id);
  if (target == nullptr || !Hittable(world, *target, player.Id)) {
    // Drops the plan but leaves ReactionUsed as it is, so losing the target does not allow a
    // second one.
    opening.ReactionSetup = -1;
    return next;
  }
  // A channel leaves a running plan as it stands; its deadline still applies afterwards.
  if (player.ChannelEffectId != 0) return next;
  const int tick = world.Tick;
  Vec2 setupPoint;
  if (opening.ReactionSetup < 0) {
    if (opening.ReactionUsed) return next;
    int payload = -1;
    // Slot 0, the basic attack, is never a payload, and next must be exactly one slot's button.
    for (int slot = 1; slot < PlayerState::SlotCount; ++slot)
      if (next == PlayerState::ButtonFor(slot)) payload = slot;
    if (payload < 0) return next;
    for (int setup = 1; setup < PlayerState::SlotCount; ++setup) {
      if (setup == payload) continue;
      const int ready = player.CooldownReadyTick[static_cast<std::size_t>(setup)];
      const int wait = ready - tick;
      // A setup that is ready now gives a wait of 0 or less and is not planned here. The lowest
      // slot that passes every test is taken.
      if (wait < 1 || wait > ReactionMaxTicks || HoldRules::SlotHeld(world, player.Id, setup) ||
          !ReactionPair(world, player, *target, memory, sheet,
                        {.PayloadSlot = payload,
                         .SetupSlot = setup,
                         .PayloadPoint = aims[static_cast<std::size_t>(payload)],
                         .WaitTicks = wait},
                        setupPoint) ||
          BasicFinishesFirst(world, player, target, wait))
        continue;
      opening.ReactionSetup = setup;
      opening.ReactionPayload = payload;
      opening.ReactionUsed = true;
      opening.ReactionTarget = target->Id;
      // Leaves two ticks to press the setup: ready at tick 100, the plan runs through tick 102.
      opening.ReactionUntil = ready + 2;
      return Buttons::None;
    }
    return next;
  }
  const int setup = opening.ReactionSetup;
  const int payload = opening.ReactionPayload;
  const int ready = player.CooldownReadyTick[static_cast<std::size_t>(setup)];
  // The ready tick may already have passed, and a negative wait has no meaning for the checks
  // below.
  const int wait = SimMath::Max(0, ready - tick);
  // The whole plan is tested again on each call. A ready tick that has moved past the deadline, as
  // when the setup goes on a new cooldown, ends the plan and lets the payload through. The slot
  // range is checked before payload is used as an index into aims.
  const bool goesOn = target->Id == opening.ReactionTarget && tick <= opening.ReactionUntil &&
                      ready <= opening.ReactionUntil && payload >= 1 &&
                      payload < PlayerState::SlotCount &&
                      HasAny(candidates & PlayerState::ButtonFor(payload)) &&
                      ReactionPair(world, player, *target, memory, sheet,
                                   {.PayloadSlot = payload,
                                    .SetupSlot = setup,
                                    .PayloadPoint = aims[static_cast<std::size_t>(payload)],
                                    .WaitTicks = wait},
                                   setupPoint) &&
                      !BasicFinishesFirst(world, player, target, wait) &&
                      !HoldRules::SlotHeld(world, player.Id, setup);
  if (goesOn) {
    if (tick < ready) return Buttons::None;
    const Buttons setupButton = PlayerState::ButtonFor(setup);
    return HasAny(candidates & setupButton) ? setupButton : next;
  }
  opening.ReactionSetup = -1;
  return next;
}

// True while the room still has something to send: a later wave, pending spawns or splits. With
// Wave() at 2 and WaveCount() at 3 no wave is left, so the other two decide. Boss rooms answer
// false.
bool FutureRoomWork(const SimWorld& world) {
  const WaveDirector* director = world.Director();
  if (director == nullptr || director->IsBoss()) return false;
  return director->Wave() + 1 < director->WaveCount() || director->PendingCount() > 0 ||
         !world.PendingSplits.empty();
}

// Estimates one basic hit on the target and refuses any case the simple formula does not cover.
// Both outputs can be partly filled on a false return, so callers read them only after true.
bool BasicFinishDamage(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                       const AbilityDef*& basic, SimScalar& damage) {
  basic = nullptr;
  damage = SimScalar::Zero;
  const int tick = world.Tick;
  if (target == nullptr || target->Kind == EnemyKind::Dummy || target->Ward > SimScalar::Zero ||
      tick < target->GuardedEndTick || target->Kind == EnemyKind::Shielder ||
      player.ChannelEffectId != 0)
    return false;
  const AbilityDef* def = AbilityIn(player, 0);
  if (def == nullptr || !Sight(world, player.Position, target->Position)) return false;
  basic = def;
  if (def->Body != Body::Projectile || def->Speed <= SimScalar::Zero) return false;
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  if (sheet.Has(RuleId::FarLens) || sheet.Has(RuleId::NearLens)) return false;
  // Any penalty against a listed status refuses the estimate, while bonuses are left out of it, so
  // it errs on the low side.
  for (const StatusKind status : CleanupStatuses) {
    const StatContext context = StatContext::ForStatus(status);
    if (sheet.Increased(StatId::HitDamageVsStatus, context) < SimScalar::Zero ||
        sheet.More(StatId::HitDamageVsStatus, context) < SimScalar::One)
      return false;
  }
  if (target->BrittleEffect < SimScalar::Zero || target->MarkEffect < SimScalar::Zero ||
      target->BrandEffect < SimScalar::Zero)
    return false;
  damage = sheet.Value(StatId::Damage, def->Damage, CastContext(world, player, *def, 0)) *
           HitSystem::GroupMultiplier(sheet, DamageGroup::Direct, ReactedState::None);
  if (tick < player.RallyEndTick)
    damage = damage * SimMath::Min(SimScalar::One, player.RallyDamage);
  return Useful(world, player, sheet, *def, 0, target->Position, false, target);
}

// Applies only to the last enemy while the room has more to come, so that stronger spells can be
// kept for what follows.
bool BasicCleanup(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                  BotAimMemory& memory) {
  if (target == nullptr || RemainingEnemies(world) != 1 || !FutureRoomWork(world)) return false;
  const AbilityDef* basic = nullptr;
  SimScalar damage;
  // Asks for twice the damage needed: an enemy with 20 health takes an estimate of at least 40.
  if (!BasicFinishDamage(world, player, target, basic, damage) || target->Health * 2 > damage)
    return false;
  // Readiness matters only for starting. Once this enemy is the stored clean-up target, the bot
  // stays on it while the basic attack recovers.
  if (memory.OpeningFor(player.Id).CleanupTarget != target->Id && !SlotReady(world, player, 0))
    return false;
  return memory.CleanupOpportunity(world, player, *target,
                                   BasicFlightTicks(player, *target, *basic));
}

// Tells whether the basic attack would kill the target within the wait, which would make the
// planned reaction pointless. It uses the same double margin as BasicCleanup.
bool BasicFinishesFirst(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                        int waitTicks) {
  const AbilityDef* basic = nullptr;
  SimScalar damage;
  if (!BasicFinishDamage(world, player, target, basic, damage) || target->Health * 2 > damage)
    return false;
  if (BotAimMemory::BasicHeadsAt(world, player, *target, -1, waitTicks)) return true;
  // A new shot counts only if it can be fired now and its flight fits into the wait.
  return SlotReady(world, player, 0) && waitTicks >= BasicFlightTicks(player, *target, *basic);
}

}  // namespace sim::BotCombatPolicy

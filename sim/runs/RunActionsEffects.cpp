/*
 * Carries out actions that have already passed their check, changing the member's run record, the
 * avatar or both, and emits events that report the result. Only Equip and Put test their
 * arguments; the others index offers, hands and slots directly and must not be called with an
 * unchecked action. Some build on others: Equip writes through Put, and BuyRelic sells the
 * replaced relic through SellItem. Prices, refunds and cards are read before the state they come
 * from changes, because the event still needs them.
 */
#include <cstddef>
#include <cstdint>

#include "sim/combat/RelicRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Errors.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/ItemShop.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/progression/Kits.h"

namespace sim {

namespace {

// The shop events carry the relic as a number in Amount, since Other already holds the gold.
SimScalar Id(RelicId relic) { return SimScalar(static_cast<std::int32_t>(relic)); }

}  // namespace

namespace RunActions {

void Learn(SimWorld& world, RunState& run, RunPlayer& member, const PlayerState& player,
           std::int32_t node) {
  // CheckLearn has shown that the tree and the node exist; neither is tested again.
  const SkillNode& learned = *run.Tree->Get(node);
  // Learning in the practice room is free: the one point stays.
  member.Points = run.Practice != nullptr ? Tuning::PracticePoints : member.Points - 1;
  member.Learned.push_back(node);
  // Comes after the point and the node are recorded, because the sheet is composed from the
  // member's run state.
  Builds::Refresh(world, member);
  world.Emit(SimEvent{.Type = SimEventType::NodeLearned,
                      .Subject = player.Id,
                      .Other = node,
                      .Position = player.Position,
                      .Ability = learned.Ability});
}

// With A, B and C in slots 1 to 3, equipping C in slot 1 puts A in slot 3 and then C in slot 1,
// leaving C, B, A. Such a swap emits two AbilityEquipped events, and both slots end up ready.
void Equip(SimWorld& world, PlayerState& player, std::int32_t slot, AbilityId ability) {
  if (slot < 1 || slot > 3) throw ArgumentOutOfRangeException("slot", "equipped slots are 1-3");
  if (ability != AbilityId::None) {
    int other = -1;
    for (int s = 1; s <= 3; ++s)
      if (s != slot && player.Slots[static_cast<std::size_t>(s)] == ability) other = s;
    // The displaced ability moves first, while the target slot still holds it; in the other order
    // both slots would end with the new ability. If the target was empty, the other slot becomes
    // empty.
    if (other >= 0) Put(world, player, other, player.Slots[static_cast<std::size_t>(slot)]);
  }
  Put(world, player, slot, ability);
}

void Put(SimWorld& world, PlayerState& player, std::int32_t slot, AbilityId ability) {
  if (slot < 0 || slot >= PlayerState::SlotCount)
    throw ArgumentOutOfRangeException("slot", "ability slots are 0-3");
  const auto s = static_cast<std::size_t>(slot);
  player.Slots[s] = ability;
  // The world tick is not below 0, so the slot counts as ready whatever it held before.
  player.CooldownReadyTick[s] = 0;
  world.Emit(SimEvent{.Type = SimEventType::AbilityEquipped,
                      .Subject = player.Id,
                      .Other = slot,
                      .Position = player.Position,
                      .Ability = ability});
}

void Rest(SimWorld& world, RunPlayer& member, PlayerState& player, RestChoice choice) {
  member.Rested = true;
  member.RestedWith = choice;
  // The heal does not look at the choice; Check lets only Heal through.
  RunSystem::Heal(player, Tuning::RestHealFraction);
  RelicRules::FullHealed(world, player);
  world.Emit(SimEvent{.Type = SimEventType::RestTaken,
                      .Subject = player.Id,
                      .Other = static_cast<std::int32_t>(choice),
                      .Position = player.Position});
}

void BuyRelic(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t offer) {
  const auto o = static_cast<std::size_t>(offer);
  const RelicId relic = member.RelicOffers[o];
  const auto slot = static_cast<std::int32_t>(RelicCatalog::Get(relic).Slot);
  // The relic already in that slot is sold into the purchase.
  if (member.Equipped[static_cast<std::size_t>(slot)] != RelicId::None)
    SellItem(world, member, player, slot);
  member.RelicOffers[o] = RelicId::None;
  // The refund is already in the purse by now. With 20 gold, a refund of 50 and a price of 60, the
  // sale lifts the purse to 70 and the purchase leaves 10; paying first would take it below zero.
  member.Gold -= ItemShop::BuyPrice;
  RelicRules::Set(world, member, relic, 1, true);
  // When a relic was replaced, ItemSold has gone out before this event, and Other is the full
  // price, not the price less the refund.
  world.Emit(SimEvent{.Type = SimEventType::RelicBought,
                      .Subject = player.Id,
                      .Other = ItemShop::BuyPrice,
                      .Position = player.Position,
                      .Amount = Id(relic)});
}

void UpgradeItem(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t slot) {
  const auto s = static_cast<std::size_t>(slot);
  const RelicId relic = member.Equipped[s];
  // The price belongs to the tier being left: a tier 2 relic pays UpgradePrice(2) and becomes tier
  // 3.
  const std::int32_t price = ItemShop::UpgradePrice(member.Tiers[s]);
  member.Gold -= price;
  const std::int32_t tier = member.Tiers[s] + 1;
  // The top tier's ward does not refill on the upgrade.
  RelicRules::Set(world, member, relic, tier, tier < 3);
  world.Emit(SimEvent{.Type = SimEventType::ItemUpgraded,
                      .Subject = player.Id,
                      .Other = price,
                      .Position = player.Position,
                      .Amount = Id(relic)});
}

void SellItem(SimWorld& world, RunPlayer& member, const PlayerState& player, std::int32_t slot) {
  const auto s = static_cast<std::size_t>(slot);
  const RelicId relic = member.Equipped[s];
  // Relic and refund are taken before Set changes what the member wears.
  const std::int32_t refund = ItemShop::SellBack(member.Tiers[s]);
  member.Gold += refund;
  RelicRules::Set(world, member, relic, 0, false);
  world.Emit(SimEvent{.Type = SimEventType::ItemSold,
                      .Subject = player.Id,
                      .Other = refund,
                      .Position = player.Position,
                      .Amount = Id(relic)});
}

void Reroll(SimWorld& world, RunPlayer& member, const PlayerState& player) {
  // Read before the count goes up, so the first reroll in a room costs RerollPrice(0).
  const std::int32_t price = ItemShop::RerollPrice(member.Rerolls);
  member.Gold -= price;
  ++member.Rerolls;
  world.Emit(SimEvent{.Type = SimEventType::OffersRerolled,
                      .Subject = player.Id,
                      .Other = price,
                      .Position = player.Position});
  // The new offers come last, after the payment, the raised count and the event.
  RunSystem::OfferRelicsTo(world, member);
}

void PickCard(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player,
              std::int32_t index) {
  // A copy, because DealHand may replace the hand before the event below reads the card.
  const Card card = member.Hand[static_cast<std::size_t>(index)];
  Kits::Apply(world, member, player, card);
  // Level 0 marks the hand as spent. This and the lowered count come before DealHand, so it sees
  // only the cards still owed.
  member.HandLevel = 0;
  --member.PendingCards;
  Kits::DealHand(world, run, member);
  // Other packs two numbers, the facet in the low byte and the kind above it: facet 2 of kind 3
  // gives 2 + 256 * 3 = 770.
  world.Emit(SimEvent{
      .Type = SimEventType::CardPicked,
      .Subject = player.Id,
      .Other = static_cast<std::int32_t>(card.Facet) + 256 * static_cast<std::int32_t>(card.Kind),
      .Position = player.Position,
      .Amount = SimScalar(card.Tier),
      .Ability = card.Ability});
}

void ChooseUltimate(SimWorld& world, RunPlayer& member, PlayerState& player, AbilityId ultimate) {
  // Choosing the ultimate already held leaves its running Tempest state and aura alone.
  if (ultimate != member.Ultimate) {
    player.TempestEndTick = 0;
    player.TempestTargetId = 0;
    player.TempestStreak = 0;
    if (EffectState* aura = UltimateRules::LiveAura(world, player.Id))
      aura->End(EndReason::OwnerGone);
  }
  member.Ultimate = ultimate;
  // Reset even when the same ultimate is chosen again, so an earlier facet does not carry over.
  member.UltimateFacet = 0;
  // A real ultimate starts with no cooldown left, while None gets the full charge.
  player.UltimateCooldown =
      ultimate != AbilityId::None ? SimScalar::Zero : Tuning::UltimateChargeNeeded;
  world.Emit(SimEvent{.Type = SimEventType::UltimateChosen,
                      .Subject = player.Id,
                      .Other = 0,
                      .Position = player.Position,
                      .Ability = ultimate});
}

}  // namespace RunActions

}  // namespace sim

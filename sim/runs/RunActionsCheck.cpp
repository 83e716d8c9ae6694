/*
 * Decides whether a player's action may be carried out, and changes nothing itself: each path ends
 * in a refusal reason or in an empty result that means yes. Check runs the tests that many kinds
 * share, such as run over, death and phase, then passes the action to a helper for that kind's own
 * tests. The order of the tests matters, since the first rule broken is the one reported. Most
 * effects in RunActions index and dereference without testing again, so they lean on the ranges
 * proven here. EquipRules::Blocked adds the timing rules for changing an ability slot.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "sim/combat/RecastRules.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/CardOffers.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/ItemShop.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/practice/PracticeActions.h"
#include "sim/runs/progression/Kits.h"

namespace sim {

namespace {

using Refusal = std::optional<RefuseReason>;

// A kind numbered above this one is refused as BadAction before anything else is looked at, so a
// kind added past it needs this constant moved.
constexpr std::int32_t LastKind = static_cast<std::int32_t>(ActionKind::RerollCard);

// An enum class can hold a number that names no enumerator, so the range is tested on the integer.
bool DefinedKind(ActionKind kind) noexcept {
  const auto k = static_cast<std::int32_t>(kind);
  return k >= 0 && k <= LastKind;
}

bool InPractice(const RunState& run) noexcept { return run.Practice != nullptr; }

bool Holds(const std::vector<std::int32_t>& list, std::int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// Worn items use slots 0 to 3, unlike the Equip action, whose ability slots start at 1.
bool EquipSlotInRange(std::int32_t slot) noexcept { return slot >= 0 && slot < 4; }

// Without a tree no pick is ever next, so a card or ultimate choice that gets this far is refused
// with PickOrder.
PickKind NextPick(const RunState& run, const RunPlayer& member) {
  return run.Tree != nullptr ? Kits::NextPick(member, *run.Tree) : PickKind::None;
}

// The ultimate and its facet, which have their own order of tests.
Refusal CheckUltimate(const RunState& run, const RunPlayer& member, const PlayerState& player,
                      const PlayerAction& action) {
  const bool choosing = action.Kind == ActionKind::ChooseUltimate;
  // Practice skips the owed, order and phase tests that a run applies below, and it tests death
  // first instead of last.
  if (InPractice(run)) {
    if (!player.Alive()) return RefuseReason::Dead;
    // The kit bench picks facets only; the ultimate comes with the class.
    if (!choosing && PlayerAction::ValidUltimateFacetChoice(action.Value) &&
        (action.Value == 0 || member.Ultimate != AbilityId::None))
      return std::nullopt;
    // Reached by an ultimate choice in practice, by an invalid facet number, and by a nonzero
    // facet while the member has no ultimate.
    return RefuseReason::BadAction;
  }
  if (choosing) {
    if (!UltimateCatalog::IsUltimate(action.Ability)) return RefuseReason::BadAction;
    if (!UltimateRules::UltimateOwed(member)) return RefuseReason::NothingPending;
    if (NextPick(run, member) != PickKind::Ultimate) return RefuseReason::PickOrder;
  } else {
    // In a run the facet must be 1 or 2; the 0 that ChooseUltimate resets it to is no choice here.
    if (action.Value != 1 && action.Value != 2) return RefuseReason::BadAction;
    if (!UltimateRules::FacetOwed(member)) return RefuseReason::NothingPending;
    if (NextPick(run, member) != PickKind::UltimateFacet) return RefuseReason::PickOrder;
  }
  // Check returns straight from this helper, ahead of its own phase and death tests, so both are
  // made here.
  if (run.Phase != RoomPhase::Cleared) return RefuseReason::WrongPhase;
  if (!player.Alive()) return RefuseReason::Dead;
  return std::nullopt;
}

Refusal CheckLearn(const RunState& run, const RunPlayer& member, std::int32_t id) {
  // A missing tree and an unknown id end alike, and past the next line run.Tree is known to be
  // non-null.
  const SkillNode* node = run.Tree != nullptr ? run.Tree->Get(id) : nullptr;
  if (node == nullptr) return RefuseReason::UnknownNode;
  if (Holds(member.Learned, id)) return RefuseReason::AlreadyLearned;
  if (member.Points < 1) return RefuseReason::NoPoint;
  // Having a point is not enough in a run: while NextPick names a card or an ultimate, the learn
  // is refused until that pick is made. Practice has no such order.
  if (!InPractice(run) && NextPick(run, member) != PickKind::Point) return RefuseReason::PickOrder;
  if (!run.Tree->Reachable(id, member.Learned)) return RefuseReason::NotReachable;
  if (node->ClassOnly.has_value() && *node->ClassOnly != member.Class)
    return RefuseReason::ClassOnly;
  // Only the new node's own list is read, so two nodes shut each other out in either order only
  // when each lists the other.
  for (const std::int32_t other : node->ExclusiveWith)
    if (Holds(member.Learned, other)) return RefuseReason::KeystoneLocked;
  return std::nullopt;
}

Refusal CheckEquip(const SimWorld& world, const RunPlayer& member, const PlayerState& player,
                   const PlayerAction& action) {
  const std::int32_t slot = action.Value;
  if (slot < 1 || slot > 3) return RefuseReason::BadSlot;
  // AbilityId::None asks for the slot to be emptied, so it is not looked up in the spellbook.
  if (action.Ability != AbilityId::None) {
    if (std::find(member.Spellbook.begin(), member.Spellbook.end(), action.Ability) ==
        member.Spellbook.end())
      return RefuseReason::NotLearned;
  } else if (player.Slots[static_cast<std::size_t>(slot)] == AbilityId::None) {
    // Emptying an empty slot would change nothing and still emit AbilityEquipped.
    return RefuseReason::BadAction;
  }
  return EquipRules::Blocked(world, player, slot, action.Ability);
}

Refusal CheckBuyRelic(const RunPlayer& member, std::int32_t offer) {
  if (offer < 0 || static_cast<std::size_t>(offer) >= member.RelicOffers.size())
    return RefuseReason::NoSuchOffer;
  // BuyRelic blanks a bought offer to None instead of erasing it, so the other indexes stay put
  // and buying the same one twice is refused below.
  const RelicId relic = member.RelicOffers[static_cast<std::size_t>(offer)];
  const RelicDef* def = nullptr;
  // An offer the catalog does not know can only come from a damaged record.
  if (relic == RelicId::None || !RelicCatalog::TryGet(relic, def)) return RefuseReason::NoSuchOffer;
  const auto slot = static_cast<std::size_t>(def->Slot);
  // The relic worn in the target slot is sold as part of the purchase, so its refund counts
  // towards the price: with a refund of 30 the member needs only BuyPrice minus 30 in gold.
  const std::int32_t refund =
      member.Equipped[slot] == RelicId::None ? 0 : ItemShop::SellBack(member.Tiers[slot]);
  // The sum is made in 64 bits, so a large purse cannot overflow it.
  if (std::int64_t{member.Gold} + refund < ItemShop::BuyPrice) return RefuseReason::NotEnoughGold;
  return std::nullopt;
}

Refusal CheckUpgrade(const RunPlayer& member, std::int32_t slot) {
  if (!EquipSlotInRange(slot)) return RefuseReason::BadSlot;
  const auto s = static_cast<std::size_t>(slot);
  if (member.Equipped[s] == RelicId::None) return RefuseReason::SlotEmpty;
  // Tier 3 is the top, and testing it first keeps UpgradePrice from being asked for a step beyond
  // it.
  if (member.Tiers[s] >= 3) return RefuseReason::ItemMaxed;
  if (member.Gold < ItemShop::UpgradePrice(member.Tiers[s])) return RefuseReason::NotEnoughGold;
  return std::nullopt;
}

Refusal CheckSell(const RunPlayer& member, std::int32_t slot) {
  if (!EquipSlotInRange(slot)) return RefuseReason::BadSlot;
  // SellItem reads the slot without testing for None, so it depends on this test.
  if (member.Equipped[static_cast<std::size_t>(slot)] == RelicId::None)
    return RefuseReason::SlotEmpty;
  return std::nullopt;
}

// The value packs two numbers: the low two bits are the place in the hand, the rest is the key of
// the hand it was picked from. A value of 29 is 7 * 4 + 1, so key 7 and place 1. A pick that
// carries another hand's key is refused as StaleCard and cannot take a card from the current one.
Refusal CheckPickCard(const RunState& run, const RunPlayer& member, std::int32_t value) {
  if (member.PendingCards < 1) return RefuseReason::NothingPending;
  if (NextPick(run, member) != PickKind::Card) return RefuseReason::PickOrder;
  if (value < 0) return RefuseReason::BadAction;
  if ((value >> 2) != member.HandKey()) return RefuseReason::StaleCard;
  const std::int32_t index = value & 3;
  // Two bits can spell 0 to 3, so the place is still tested against the hand size, and a place in
  // the hand may hold no card.
  if (index >= CardOffers::HandSize ||
      member.Hand[static_cast<std::size_t>(index)].Kind == CardKind::None)
    return RefuseReason::BadAction;
  return std::nullopt;
}

Refusal CheckRerollCard(const RunState& run, const RunPlayer& member, std::int32_t value) {
  if (member.PendingCards < 1) return RefuseReason::NothingPending;
  if (NextPick(run, member) != PickKind::Card) return RefuseReason::PickOrder;
  // The value here is the bare hand level, not the packed form that CheckPickCard takes apart.
  if (value != member.HandLevel) return RefuseReason::StaleCard;
  if (!CardOffers::CanReroll(member)) return RefuseReason::BadAction;
  return std::nullopt;
}

}  // namespace

namespace RunActions {

std::optional<RefuseReason> Check(const SimWorld& world, const RunState& run,
                                  const RunPlayer& member, const PlayerState& player,
                                  const PlayerAction& action) {
  const ActionKind kind = action.Kind;
  const std::int32_t value = action.Value;
  if (!DefinedKind(kind)) return RefuseReason::BadAction;
  // Once the run is over nothing is accepted, abandoning included.
  if (run.Over) return RefuseReason::RunOver;
  // Answered ahead of the death and phase tests, so a dead host can still abandon in the middle of
  // a fight.
  if (kind == ActionKind::Abandon) {
    // The host is the first member in run order; a run without members has none.
    const bool host = !run.Players.empty() && run.Players.front()->PlayerId == member.PlayerId;
    return host ? std::nullopt : Refusal(RefuseReason::NotHost);
  }
  const bool practice = InPractice(run);
  if (!practice && PracticeActions::PracticeOnly(kind)) return RefuseReason::NotPractice;
  if (kind == ActionKind::ChooseUltimate || kind == ActionKind::ChooseUltimateFacet)
    return CheckUltimate(run, member, player, action);
  // GiveXp adds no pending cards in practice, so card actions are turned away before a hand is
  // looked at.
  if (practice && (kind == ActionKind::PickCard || kind == ActionKind::RerollCard))
    return RefuseReason::WrongPhase;

  // Each kind still undecided here needs a living avatar, even Ready and Ping.
  if (!player.Alive()) return RefuseReason::Dead;
  // In a run only learning and equipping are open during a fight; the remaining kinds wait until
  // the room is cleared.
  if (!practice && kind != ActionKind::LearnNode && kind != ActionKind::Equip &&
      run.Phase != RoomPhase::Cleared)
    return RefuseReason::WrongPhase;
  const bool shop = run.Type() == RoomType::Shop;
  switch (kind) {
    case ActionKind::LearnNode:
      return CheckLearn(run, member, value);
    case ActionKind::Equip:
      return CheckEquip(world, member, player, action);
    case ActionKind::Buy:
      return RefuseReason::BadAction;
    case ActionKind::Rest:
      if (value < 0 || value > static_cast<std::int32_t>(RestChoice::Fortify))
        return RefuseReason::BadAction;
      if (run.Type() != RoomType::Rest) return RefuseReason::WrongRoom;
      // Only Heal is accepted. Another choice within the range answers WrongRoom outside a rest
      // room and BadAction inside one, which is why the value is tested twice.
      if (value != static_cast<std::int32_t>(RestChoice::Heal)) return RefuseReason::BadAction;
      // ResetMembers clears the flag on room entry, so each member rests at most once per room
      // visit.
      if (member.Rested) return RefuseReason::AlreadyRested;
      return std::nullopt;
    case ActionKind::BuyRelic:
      if (!shop) return RefuseReason::WrongRoom;
      return CheckBuyRelic(member, value);
    case ActionKind::UpgradeItem:
      if (!shop) return RefuseReason::WrongRoom;
      return CheckUpgrade(member, value);
    case ActionKind::RerollOffers:
      if (!shop) return RefuseReason::WrongRoom;
      // The price follows the rerolls already made in this room, a count that ResetMembers zeroes
      // on entry.
      if (member.Gold < ItemShop::RerollPrice(member.Rerolls)) return RefuseReason::NotEnoughGold;
      return std::nullopt;
    case ActionKind::SellItem:
      if (!shop) return RefuseReason::WrongRoom;
      return CheckSell(member, value);
    case ActionKind::VisitShop:
      if (!shop) return RefuseReason::WrongRoom;
      // The one shop action that tests where the avatar stands; the others only need the room to
      // be a shop.
      if (!run.InServiceReach(player.Position)) return RefuseReason::OutOfReach;
      return std::nullopt;
    case ActionKind::SetPracticeFloor:
      if (value < 1 || value > Tuning::PracticeMaxFloor) return RefuseReason::BadAction;
      return std::nullopt;
    case ActionKind::SwapClass:
      // Tested as a range, so it relies on the class ids between these two having no gaps.
      if (value < static_cast<std::int32_t>(ClassId::Pyromancer) ||
          value > static_cast<std::int32_t>(ClassId::Stormcaller))
        return RefuseReason::BadAction;
      return std::nullopt;
    case ActionKind::Unlearn:
      return PracticeActions::UnlearnRefusal(world, run, member, player, value);
    case ActionKind::SpawnEnemies:
      return PracticeActions::SpawnRefusal(world, value);
    case ActionKind::SetItem:
      return PracticeActions::SetItemRefusal(value);
    case ActionKind::SpawnWarden:
      return PracticeActions::SpawnWardenRefusal(world, value);
    case ActionKind::SetKit:
      return PracticeActions::SetKitRefusal(member, action);
    case ActionKind::PickCard:
      return CheckPickCard(run, member, value);
    case ActionKind::RerollCard:
      return CheckRerollCard(run, member, value);
    // Accepted as they are; pings reach this only when applied one by one.
    case ActionKind::ClaimClass:
    case ActionKind::Ready:
    case ActionKind::Unready:
    case ActionKind::ToggleCooldowns:
    case ActionKind::ClearEnemies:
    case ActionKind::Ping:
      return std::nullopt;
    // Answered above.
    case ActionKind::Abandon:
    case ActionKind::ChooseUltimate:
    case ActionKind::ChooseUltimateFacet:
      break;
  }
  // A defined kind without a case of its own falls out of the switch and is accepted, so a new
  // kind needs its rule written above.
  return std::nullopt;
}

}  // namespace RunActions

namespace EquipRules {

std::optional<RefuseReason> Blocked(const SimWorld& world, const PlayerState& player,
                                    std::int32_t slot, AbilityId ability) {
  if (slot < 1 || slot > 3) return RefuseReason::BadSlot;
  // The ability's present slot is involved because Equip swaps the two: moving an ability from
  // slot 3 to slot 1 tests slots 1 and 3 and skips 2. None is left out, or emptying one slot would
  // draw in each other empty slot.
  const auto involved = [&](int s) {
    return s == slot ||
           (ability != AbilityId::None && player.Slots[static_cast<std::size_t>(s)] == ability);
  };
  for (int s = 1; s <= 3; ++s) {
    if (!involved(s)) continue;
    // ChannelSlot counts only while an effect id is set.
    if (player.ChannelEffectId != 0 && player.ChannelSlot == s) return RefuseReason::Channelling;
    if (HoldRules::SlotHeld(world, player.Id, s)) return RefuseReason::SlotActive;
  }
  // Cooldowns get a second pass, so a channel or an active ability in either slot is reported
  // ahead of a cooldown in the other.
  for (int s = 1; s <= 3; ++s) {
    if (!involved(s)) continue;
    const auto i = static_cast<std::size_t>(s);
    // Put makes a changed slot ready at once, so without this test a swap would wipe a running
    // cooldown. A ready tick of 500 blocks at tick 499 and no longer at 500; an empty slot does
    // not block, whatever its tick.
    if (player.Slots[i] != AbilityId::None && world.Tick < player.CooldownReadyTick[i])
      return RefuseReason::Cooldown;
  }
  return std::nullopt;
}

}  // namespace EquipRules

}  // namespace sim

/*
 * Carries out the run actions in the tick's commands and names the reasons for refusing them. The
 * first Apply goes through the run's members in order, finds each one's avatar and first command,
 * and hands its actions one by one to the second. That one asks Check, then either emits
 * ActionRefused and changes nothing, or passes the action to its handler. An action is therefore
 * checked against the state that the earlier ones left behind.
 */
#include "sim/runs/RunActions.h"

#include <cstddef>

#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/CardOffers.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/practice/PracticeActions.h"
#include "sim/runs/progression/Kits.h"

namespace sim {

std::string_view NameOf(RefuseReason value) noexcept {
  // There is no default case, so a compiler can point out a reason added without a name. The views
  // refer to string literals and stay valid for good.
  switch (value) {
    case RefuseReason::RunOver:
      return "RunOver";
    case RefuseReason::Dead:
      return "Dead";
    case RefuseReason::WrongPhase:
      return "WrongPhase";
    case RefuseReason::WrongRoom:
      return "WrongRoom";
    case RefuseReason::UnknownNode:
      return "UnknownNode";
    case RefuseReason::AlreadyLearned:
      return "AlreadyLearned";
    case RefuseReason::NoPoint:
      return "NoPoint";
    case RefuseReason::NotReachable:
      return "NotReachable";
    case RefuseReason::NotLearned:
      return "NotLearned";
    case RefuseReason::BadSlot:
      return "BadSlot";
    case RefuseReason::Channelling:
      return "Channelling";
    case RefuseReason::NotEnoughGold:
      return "NotEnoughGold";
    case RefuseReason::AlreadyRested:
      return "AlreadyRested";
    case RefuseReason::NotLearnable:
      return "NotLearnable";
    case RefuseReason::KeystoneLocked:
      return "KeystoneLocked";
    case RefuseReason::BadAction:
      return "BadAction";
    case RefuseReason::NoSuchOffer:
      return "NoSuchOffer";
    case RefuseReason::ClassOnly:
      return "ClassOnly";
    case RefuseReason::SlotActive:
      return "SlotActive";
    case RefuseReason::NoClass:
      return "NoClass";
    case RefuseReason::NotHost:
      return "NotHost";
    case RefuseReason::NotPractice:
      return "NotPractice";
    case RefuseReason::StartNode:
      return "StartNode";
    case RefuseReason::WouldDisconnect:
      return "WouldDisconnect";
    case RefuseReason::EnemyCap:
      return "EnemyCap";
    case RefuseReason::SlotEmpty:
      return "SlotEmpty";
    case RefuseReason::ItemMaxed:
      return "ItemMaxed";
    case RefuseReason::SlotOccupied:
      return "SlotOccupied";
    case RefuseReason::OutOfReach:
      return "OutOfReach";
    case RefuseReason::Cooldown:
      return "Cooldown";
    case RefuseReason::StaleCard:
      return "StaleCard";
    case RefuseReason::NothingPending:
      return "NothingPending";
    case RefuseReason::PickOrder:
      return "PickOrder";
  }
  // Reached by a number cast to the enum that matches no reason; ToString relies on the empty
  // name.
  return {};
}

std::string ToString(RefuseReason value) {
  const std::string_view name = NameOf(value);
  if (!name.empty()) return std::string(name);
  // A value without a name prints as its number, so 99 becomes "99".
  return std::to_string(static_cast<std::int32_t>(value));
}

namespace RunActions {

void Apply(SimWorld& world, std::span<const PlayerCommand> commands) {
  if (world.Run == nullptr) return;
  RunState& run = *world.Run;
  for (std::size_t i = 0; i < run.Players.size(); ++i) {
    RunPlayer& member = *run.Players[i];
    PlayerState* player = world.FindPlayer(member.PlayerId);
    // A member without an avatar in the world is passed over, and the actions in that command are
    // not applied.
    if (player == nullptr) continue;
    // The first command with the avatar's id, read in place; an empty
    // command has no actions.
    const PlayerCommand* command = nullptr;
    for (const PlayerCommand& c : commands) {
      if (c.PlayerId == player->Id) {
        command = &c;
        break;
      }
    }
    if (command == nullptr || !command->Actions.has_value()) continue;
    // Order matters within a command: a refused action does not stop the ones after it, and an
    // accepted one can change whether the next passes.
    for (const PlayerAction& action : *command->Actions) {
      // PingSystem::Apply reports these. Without the skip a ping would go through Check here as
      // well and could be answered twice.
      if (action.Kind == ActionKind::Ping) continue;
      Apply(world, run, member, *player, action);
    }
  }
}

void Apply(SimWorld& world, RunState& run, RunPlayer& member, PlayerState& player,
           const PlayerAction& action) {
  // The switch below casts and unpacks the value without testing it, so a range rule for an action
  // belongs in Check or in the handler it calls.
  if (const std::optional<RefuseReason> refused = Check(world, run, member, player, action)) {
    // The reason travels in Other and the kind of the refused action in Amount.
    world.Emit(SimEvent{.Type = SimEventType::ActionRefused,
                        .Subject = player.Id,
                        .Other = static_cast<std::int32_t>(*refused),
                        .Position = player.Position,
                        .Amount = SimScalar(static_cast<std::int32_t>(action.Kind))});
    return;
  }
  const std::int32_t value = action.Value;
  switch (action.Kind) {
    case ActionKind::LearnNode:
      Learn(world, run, member, player, value);
      break;
    case ActionKind::Equip:
      Equip(world, player, value, action.Ability);
      break;
    case ActionKind::Rest:
      Rest(world, member, player, static_cast<RestChoice>(value));
      break;
    case ActionKind::BuyRelic:
      BuyRelic(world, member, player, value);
      break;
    case ActionKind::Abandon:
      // Ends the run for the whole party, not just the sender. The loops above do not stop, so
      // later actions of the tick still go through Check, now against the ended run.
      RunSystem::End(world, run);
      break;
    case ActionKind::UpgradeItem:
      UpgradeItem(world, member, player, value);
      break;
    case ActionKind::RerollOffers:
      Reroll(world, member, player);
      break;
    case ActionKind::SellItem:
      SellItem(world, member, player, value);
      break;
    case ActionKind::VisitShop:
      // Only the flag is set; no event tells of the visit.
      member.ShopVisited = true;
      break;
    case ActionKind::ChooseUltimateFacet:
      // Two numbers share the value: the facet in the low two bits and the tier above them. A
      // value of 9 gives facet 1 and tier 2.
      member.UltimateFacet = value & 3;
      member.PracticeUltimateFacetTier = value >> 2;
      // The event carries the facet alone; the tier has to be read from the member.
      world.Emit(SimEvent{.Type = SimEventType::UltimateFacetChosen,
                          .Subject = player.Id,
                          .Other = value & 3,
                          .Position = player.Position,
                          .Ability = member.Ultimate});
      break;
    case ActionKind::PickCard:
      // Only the low two bits reach PickCard, so it gets 0 to 3 and higher bits are dropped.
      PickCard(world, run, member, player, value & 3);
      break;
    case ActionKind::SetKit:
      // The packing differs from the ultimate facet: here the facet id sits above the low two
      // bits. A value of 14 gives facet id 3 and a last argument of 2.
      Kits::Set(world, member, player, action.Ability, static_cast<FacetId>(value >> 2), value & 3);
      break;
    case ActionKind::ChooseUltimate:
      ChooseUltimate(world, member, player, action.Ability);
      break;
    case ActionKind::RerollCard:
      // Works from the run seed and the member without the world, so this call is not given
      // anything to emit an event through.
      CardOffers::Reroll(run.RunSeed, member);
      break;
    case ActionKind::Unlearn:
      PracticeActions::Unlearn(world, run, member, player, value);
      break;
    case ActionKind::SwapClass:
      PracticeActions::SwapClass(world, run, member, player, static_cast<ClassId>(value));
      break;
    case ActionKind::ToggleCooldowns:
      PracticeActions::ToggleCooldowns(world, member, player);
      break;
    case ActionKind::SpawnEnemies:
      // Neither member nor player is passed, so the handler is not told who asked; the same holds
      // for SpawnWarden and SetPracticeFloor.
      PracticeActions::Spawn(world, run, value);
      break;
    case ActionKind::ClearEnemies:
      PracticeActions::Clear(world, run, player);
      break;
    case ActionKind::SetItem:
      PracticeActions::SetItem(world, member, player, value);
      break;
    case ActionKind::SpawnWarden:
      PracticeActions::SpawnWarden(world, run, value);
      break;
    case ActionKind::SetPracticeFloor:
      PracticeActions::SetFloor(world, run, value);
      break;
    // Hub actions and pings act elsewhere.
    case ActionKind::Buy:
    // Named one by one instead of under a default, so that a new action kind without a case can
    // still draw a compiler warning.
    case ActionKind::ClaimClass:
    case ActionKind::Ready:
    case ActionKind::Unready:
    case ActionKind::Ping:
      break;
  }
}

}  // namespace RunActions

}  // namespace sim

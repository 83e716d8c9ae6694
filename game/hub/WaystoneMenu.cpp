/*
 * Maps a party role to the waystone panel's actions and texts, with no state of its own. For picks
 * the list, and ShowsCode, Label, IsDanger and IsMain can then be asked about its actions.
 */
#include "game/hub/WaystoneMenu.h"

#include <algorithm>

namespace game::WaystoneMenu {

std::span<const WaystoneAction> For(HubRole role, int) noexcept {
  switch (role) {
    case HubRole::Host:
      return HostMenu;
    case HubRole::Guest:
      return GuestMenu;
    // An unknown role falls back to the solo list. The spans point at constants with static
    // lifetime, so they can be kept.
    default:
      return Solo;
  }
}

bool ShowsCode(std::span<const WaystoneAction> actions) noexcept {
  // Of the three lists only Solo holds one of these joining actions, so hosts and guests get
  // false; JoinAnother does not count.
  return std::ranges::any_of(actions, [](WaystoneAction a) {
    return a == WaystoneAction::Join || a == WaystoneAction::CloseAndJoin;
  });
}

std::string_view Label(WaystoneAction action) noexcept {
  switch (action) {
    case WaystoneAction::HostParty:
      return "Host a party";
    case WaystoneAction::Join:
      return "Join";
    case WaystoneAction::CloseParty:
      return "Disband party";
    case WaystoneAction::JoinAnother:
      return "Join another party";
    case WaystoneAction::CloseAndJoin:
      return "Close my party and join";
    case WaystoneAction::LeaveParty:
      return "Leave party";
    case WaystoneAction::ConfirmLeave:
      return "Leave";
    case WaystoneAction::ConfirmClose:
      return "Close the party";
    default:
      return "Cancel";
  }
}

bool IsDanger(WaystoneAction action) noexcept {
  return action == WaystoneAction::CloseParty || action == WaystoneAction::LeaveParty;
}

bool IsMain(WaystoneAction action) noexcept { return action == WaystoneAction::Join; }

std::string_view Title(HubRole role) noexcept {
  return role == HubRole::Solo ? "Waystone" : "Your party";
}

std::string_view Note(HubRole role, int) noexcept {
  return role == HubRole::Solo ? "Host a party, or enter the code a host shows over their Waystone."
                               : "";
}

}  // namespace game::WaystoneMenu

#pragma once
// The action lists, labels and texts of the hub's party waystone panel for
// each party role.
#include <cstdint>
#include <span>
#include <string_view>

#include "game/hub/HubRole.h"

namespace game {

enum class WaystoneAction : std::int32_t {
  HostParty = 0,
  Join = 1,
  CloseParty = 2,
  JoinAnother = 3,
  CloseAndJoin = 4,
  LeaveParty = 5,
  ConfirmLeave = 6,
  Cancel = 7,
  ConfirmClose = 8,
};

namespace WaystoneMenu {

inline constexpr WaystoneAction Solo[] = {WaystoneAction::HostParty, WaystoneAction::Join};
inline constexpr WaystoneAction HostMenu[] = {WaystoneAction::CloseParty};
inline constexpr WaystoneAction GuestMenu[] = {WaystoneAction::LeaveParty};

// The panel's step does not change the list.
std::span<const WaystoneAction> For(HubRole role, int step) noexcept;
bool ShowsCode(std::span<const WaystoneAction> actions) noexcept;
// Any value outside the table reads "Cancel".
std::string_view Label(WaystoneAction action) noexcept;
inline std::string_view Label(int action) noexcept {
  return Label(static_cast<WaystoneAction>(action));
}
bool IsDanger(WaystoneAction action) noexcept;
bool IsMain(WaystoneAction action) noexcept;
std::string_view Title(HubRole role) noexcept;
std::string_view Note(HubRole role, int step) noexcept;

}  // namespace WaystoneMenu

}  // namespace game

#pragma once
#include <cstdint>

namespace game {

// The local player's role in the hub.
enum class HubRole : std::int32_t { Solo = 0, Host = 1, Guest = 2 };

}  // namespace game

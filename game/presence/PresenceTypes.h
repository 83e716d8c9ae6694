#pragma once
// Where the player is, as the rich presence samples it, and the two lines
// it shows for that.
#include <cstdint>
#include <optional>
#include <string>

namespace game {

enum class PresenceScene : std::int32_t { Hub = 0, Run = 1, Practice = 2 };

struct PresenceState {
  PresenceScene Scene = PresenceScene::Hub;
  // Empty when the local player has no run member; none outside a run.
  std::optional<std::string> ClassName = std::nullopt;
  std::int32_t Floor = 0;
  std::int32_t Room = 0;
  std::int32_t PartySize = 1;
  bool operator==(const PresenceState&) const = default;
};

struct PresenceLines {
  std::string Details;
  std::string State;
  bool operator==(const PresenceLines&) const = default;
};

}  // namespace game

#pragma once
// The local player of a test that lets the bots or the room do the playing: it never moves,
// aims where it already aims and presses nothing, so the loop still has a seat to read.
#include <optional>

#include "game/session/LocalInput.h"

namespace game_testing {

class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

}  // namespace game_testing

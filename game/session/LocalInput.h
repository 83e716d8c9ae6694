#pragma once
// The local player's input as the runner reads it: once per tick, one
// command for the local player.
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace game {

class LocalInput {
 public:
  virtual ~LocalInput() = default;

  // currentAim is the player's aim of the last command (zero without a
  // player); an input that points nowhere new keeps it.
  virtual sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) = 0;
};

}  // namespace game

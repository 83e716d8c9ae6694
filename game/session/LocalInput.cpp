/*
 * Supplies the default behaviour of a local input: a concrete input implements Read, and
 * ReadCommand wraps it with the neutral and combat-blocking rules.
 */
#include "game/session/LocalInput.h"

#include <optional>

#include "game/input/LocalPlayerInput.h"

namespace game {

sim::PlayerCommand LocalInput::ReadCommand(int playerId, const platform::Camera*,
                                           sim::Vec2 currentAim, bool blockCombat, bool neutral) {
  if (neutral) return Neutral(playerId, currentAim);
  sim::PlayerCommand command = Read(playerId, currentAim);
  command.Held = LocalPlayerInput::Mask(command.Held, blockCombat);
  // Recasts travel apart from the held buttons, so the mask above leaves them in place and they
  // are cleared separately.
  if (blockCombat) command.Recasts = {};
  return command;
}

bool LocalInput::TryPointOnGround(const platform::Camera*, sim::Vec2& aim) {
  aim = sim::Vec2::Zero;
  return false;
}

sim::PlayerCommand LocalInput::Neutral(int playerId, sim::Vec2 currentAim) {
  return sim::PlayerCommand(playerId, sim::Vec2::Zero, currentAim, sim::Buttons::None, std::nullopt,
                            {});
}

}  // namespace game

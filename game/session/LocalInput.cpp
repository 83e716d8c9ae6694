#include "game/session/LocalInput.h"

#include <optional>

namespace game {

sim::PlayerCommand LocalInput::ReadCommand(int playerId, const platform::Camera*,
                                           sim::Vec2 currentAim, bool blockCombat, bool neutral) {
  if (neutral) return Neutral(playerId, currentAim);
  sim::PlayerCommand command = Read(playerId, currentAim);
  command.Held = Mask(command.Held, blockCombat);
  if (blockCombat) command.Recasts = {};
  return command;
}

bool LocalInput::TryPointOnGround(const platform::Camera*, sim::Vec2& aim) {
  aim = sim::Vec2::Zero;
  return false;
}

sim::PlayerCommand LocalInput::Neutral(int playerId, sim::Vec2 currentAim) {
  return sim::PlayerCommand(playerId, sim::Vec2::Zero, currentAim, sim::Buttons::None,
                            std::nullopt, {});
}

sim::Buttons LocalInput::Mask(sim::Buttons buttons, bool blockCombat) noexcept {
  return blockCombat ? buttons & sim::Buttons::Dash : buttons;
}

}  // namespace game

#pragma once
// The game's default "Player" action map: what the scene hands the local
// input. Keyboard and mouse: WASD or the arrows move, the pointer aims, the
// left and right buttons are the first two slots, Q and E the other two,
// Space dashes, R is the ultimate, F interacts, Tab opens the skill tree,
// Escape cancels and Alt inspects.
#include <memory>

#include "platform/input/ActionAsset.h"

namespace game::PlayerControls {

std::shared_ptr<const platform::ActionAsset> Default();

}  // namespace game::PlayerControls

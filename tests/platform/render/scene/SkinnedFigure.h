#pragma once
// A walking, waving figure for the render test scene: a rig of transforms,
// one skinned mesh of capsules over it, and an animator with a walk on the
// base layer and a wave on a second layer.
#include "platform/core/GameObject.h"

namespace velmora::testing {

// Builds it into the active scene with its feet at `feet`, facing -z.
platform::GameObject& BuildSkinnedFigure(platform::Vector3 feet);

}  // namespace velmora::testing

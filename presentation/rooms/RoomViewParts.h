#pragma once
// Helpers the room view's files share.
#include <vector>

#include "platform/core/MathTypes.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2.h"

namespace platform {
class GameObject;
class Renderer;
}  // namespace platform

namespace presentation {

// Every renderer on the object and below it, inactive ones included.
void CollectRenderers(platform::GameObject& object, std::vector<platform::Renderer*>& into);

inline platform::Vector2 ToV2(sim::Vec2 point) {
  return {sim::ToSingle(point.X), sim::ToSingle(point.Y)};
}

}  // namespace presentation

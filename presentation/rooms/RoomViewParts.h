#pragma once
// Helpers the room view's files share.
#include <vector>

#include "platform/core/MathTypes.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/Vec2.h"

#include "presentation/kit/RendererWalk.h"

namespace presentation {

inline platform::Vector2 ToV2(sim::Vec2 point) {
  return {sim::ToSingle(point.X), sim::ToSingle(point.Y)};
}

}  // namespace presentation

#pragma once
// Where a new particle starts and which way it leaves: a point and a unit
// direction from the emission shape, in the system's own space (the shape's
// scale, rotation and position applied). A shape that is switched off
// emits from the origin along +z.
#include "platform/core/Random.h"
#include "platform/particles/ParticleSettings.h"

namespace platform {

struct ShapePoint {
  Vector3 Position{0.0f};
  Vector3 Direction{0.0f, 0.0f, 1.0f};
};

ShapePoint SampleShape(const ShapeModule& shape, Random& random);

}  // namespace platform

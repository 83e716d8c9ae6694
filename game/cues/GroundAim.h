#pragma once
// Where a view ray (a pointer or a touch through the camera) meets the
// ground plane.
#include "platform/render/Camera.h"

namespace game::GroundAim {

// False, with point zero, when the ray runs parallel to the ground or the
// ground lies behind its origin.
bool TryProject(const platform::Ray& ray, float groundY, platform::Vector3& point);

}  // namespace game::GroundAim

#pragma once
// The one bridge between the simulation's fixed-point plane and the drawn
// world: simulation x is world x, simulation y is world z, world y is height,
// and one unit is one metre on both sides.
#include "platform/core/MathTypes.h"
#include "sim/core/Vec2.h"

namespace game::SimSpace {

platform::Vector3 ToWorld(sim::Vec2 point, float height);

// Throws what FromSingle throws for a non-finite coordinate or one beyond the
// Q31.32 range; only points of the drawn world belong here.
sim::Vec2 ToSim(platform::Vector3 point);

// A stick or key direction as a command's movement: never longer than 1,
// zero for non-finite input.
sim::Vec2 Move(float x, float y);

// A pointer's ground point as an aim, kept within +-8192 on both axes so a
// far or grazing ray never leaves the range FromSingle accepts.
sim::Vec2 ToAim(platform::Vector3 point);

}  // namespace game::SimSpace

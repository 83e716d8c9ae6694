#pragma once
// Flat ring meshes of the practice room's floor; the ground pings share the
// annulus builder.
#include "platform/render/Mesh.h"

namespace sim {
class RunState;
}

namespace presentation::PracticeRings {

// A flat band of width `band` around the mean radius `radius` on the floor
// plane, `segments` steps over `degrees` of arc. The second texture
// coordinate runs across the band, 0 outside and 1 inside; the first along it.
// A practice run with a layout.
bool Showing(const sim::RunState* run) noexcept;

void Annulus(platform::Mesh& mesh, float radius, float band, int segments, float degrees = 360.0f);

}  // namespace presentation::PracticeRings

#pragma once
// Flat ring meshes on the ground: the partial circle of a vote countdown,
// the rounded rectangle of an interactable's rim, and the object that draws
// one. Builds share scratch lists: main thread only.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {
class MeshRenderer;
class Transform;
}  // namespace platform

namespace presentation::VoteRing {

inline constexpr float Radius = 1.3f;
inline constexpr float Width = 0.1f;
inline constexpr float Lift = 0.02f;
inline constexpr int Segments = 72;
inline constexpr float Track = 0.22f;

// The part of the countdown ring that fill (0 to 1) gives, from local -z
// clockwise seen from above.
void Arc(platform::Mesh& mesh, float fill);
// A closed rectangular ring with circular corners: always 104 vertices.
void Loop(platform::Mesh& mesh, float halfX, float halfZ, float corner, float width);
// A child that draws the mesh, casting and receiving no shadows; disabled.
platform::MeshRenderer& Flat(platform::Transform& parent, std::string name, platform::MeshPtr mesh,
                             platform::MaterialPtr material, platform::Vector3 at);

}  // namespace presentation::VoteRing

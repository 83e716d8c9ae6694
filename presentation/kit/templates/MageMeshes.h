#pragma once
// The mage's meshes, built in code: turned profiles for the robe, torso,
// hats and staffs, a draped sheet for capes, and merging of parts into one
// mesh with a submesh per material.
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"

namespace presentation::MageMeshes {

// A surface of revolution about y through the (radius, height) points, from
// the first to the last; `segments` around.
platform::MeshPtr Lathe(const std::string& name, const std::vector<platform::Vector2>& profile,
                        int segments = 24);

struct Piece {
  platform::MeshPtr Mesh;
  platform::Matrix4 Place{1.0f};
  int Submesh = 0;
  platform::Color Tint{1.0f};
};

// One mesh of the pieces, each placed, tinted by vertex colour and put in
// its submesh.
platform::MeshPtr Merge(const std::string& name, const std::vector<Piece>& pieces);

platform::Matrix4 Place(platform::Vector3 at,
                        platform::Quaternion rotation = platform::IdentityRotation,
                        platform::Vector3 scale = platform::Vector3(1.0f));

// Bends a mesh's points above `from` backward (-z) by `depth` at `to`,
// growing with the square of the height: the droop of a tall hat's tip.
void Bend(platform::Mesh& mesh, float from, float to, float depth);

// A cape hanging from the shoulders: width at the top and the hem, length
// and how far it billows back; hem rows take the hem colour.
platform::MeshPtr Cape(const std::string& name, float topWidth, float hemWidth, float length,
                       float billow, platform::Color cloth, platform::Color hem, int points);

}  // namespace presentation::MageMeshes

#pragma once
// Breaks a dead boss's mesh into loose pieces along its own construction:
// triangles that share vertex indices stay together, and the connected
// clumps whose centres fall into one cube of a grid make one piece. The
// Forge, Hound and Lich break-ups all cut with it.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Mesh.h"

namespace presentation {

class ForgeBreak {
 public:
  struct Part {
    // "ForgePiece": world-oriented vertices as offsets from Centre.
    platform::MeshPtr Mesh;
    // World position: the mean of the piece's distinct vertices.
    platform::Vector3 Centre{0.0f};
  };

  // `toWorld` is the source renderer's local-to-world matrix; `cell` the
  // edge of the grid cube in metres. A mesh without triangles gives none.
  static std::vector<Part> Cut(const platform::Mesh& source, const platform::Matrix4& toWorld,
                               float cell);
};

}  // namespace presentation

#pragma once
// Breaks a dead boss's mesh into loose pieces along its own construction:
// triangles that share vertex indices stay together, and the connected
// clumps whose centres fall into one cube of a grid make one piece. The
// Forge, Hound and Lich break-ups all cut with it.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {
class MeshRenderer;
class Transform;
}  // namespace platform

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
  // A new object under parent at the part's centre drawing its mesh in the
  // source's materials, casting shadows.
  static platform::MeshRenderer& Place(const Part& part, const char* name,
                                       platform::Transform* parent,
                                       const std::vector<platform::MaterialPtr>& materials);
};

}  // namespace presentation

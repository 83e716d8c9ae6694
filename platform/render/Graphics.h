#pragma once
// Draws for one frame only: a mesh, a matrix and a material, drawn by every
// camera that sees the layer, then forgotten when the frame has been drawn.
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

struct FrameDraw {
  MeshPtr Mesh;
  Matrix4 Matrix{1.0f};
  MaterialPtr Material;
  int Layer = 0;
  int Submesh = 0;
  PropertyBlock Block;
};

namespace Graphics {
// Ignored without a mesh or a material.
void DrawMesh(MeshPtr mesh, const Matrix4& matrix, MaterialPtr material, int layer = 0,
              PropertyBlock block = {}, int submesh = 0);
const std::vector<FrameDraw>& FrameDraws() noexcept;
// The backend calls it once every camera has drawn.
void EndFrame() noexcept;
}  // namespace Graphics

}  // namespace platform

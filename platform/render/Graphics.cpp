/*
 * Queues one-off draws in a single list that DrawMesh appends to and EndFrame empties, keeping its
 * room for the next frame.
 */
#include "platform/render/Graphics.h"

#include <utility>

namespace platform::Graphics {

namespace {
std::vector<FrameDraw>& Draws() {
  static std::vector<FrameDraw> draws;
  return draws;
}
}  // namespace

void DrawMesh(MeshPtr mesh, const Matrix4& matrix, MaterialPtr material, int layer,
              PropertyBlock block, int submesh) {
  if (!mesh || !material) return;
  Draws().push_back(
      {std::move(mesh), matrix, std::move(material), layer, submesh, std::move(block)});
}

// The list itself, not a copy: a DrawMesh during a walk over it may move its items.
const std::vector<FrameDraw>& FrameDraws() noexcept { return Draws(); }
void EndFrame() noexcept { Draws().clear(); }

}  // namespace platform::Graphics

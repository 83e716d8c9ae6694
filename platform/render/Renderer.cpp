#include "platform/render/Renderer.h"

#include "platform/core/Errors.h"
#include "platform/core/Transform.h"

namespace platform {

Material& Renderer::OwnMaterial() {
  if (_materials.empty()) throw ArgumentError("Renderer on '" + Name() + "' has no material.");
  if (!_ownMaterial) {
    _materials[0] = _materials[0]->Clone();
    _ownMaterial = true;
  }
  return *_materials[0];
}

Matrix4 Renderer::FrameMatrix() const { return Transform().LocalToWorld(); }

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material) : _mesh(std::move(mesh)) {
  SetMaterial(std::move(material));
}

const Mesh* MeshRenderer::FrameMesh(Vector3 /*eye*/) { return _mesh.get(); }

}  // namespace platform

/*
 * Manages a renderer's material list and takes the default frame matrix from its transform;
 * MeshRenderer returns its held mesh whatever the eye.
 */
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

void Renderer::SetMaterials(std::span<const MaterialPtr> materials) {
  // A vector can't be assigned from its own range, so entries shift forward in place: from [A, B,
  // C], the part [B, C] puts B in slot 0 and C in slot 1.
  const MaterialPtr* own = _materials.data();
  if (materials.data() >= own && materials.data() < own + _materials.size()) {
    // Part of the kept list: each source lies at or after its target.
    for (std::size_t i = 0; i < materials.size(); ++i)
      if (&materials[i] != &_materials[i]) _materials[i] = materials[i];
    // Only shrinks or keeps the size, as a part is no longer than the whole.
    _materials.resize(materials.size());
    return;
  }
  _materials.assign(materials.begin(), materials.end());
}

Matrix4 Renderer::FrameMatrix() const { return Transform().LocalToWorld(); }

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material) : _mesh(std::move(mesh)) {
  SetMaterial(std::move(material));
}

const Mesh* MeshRenderer::FrameMesh(Vector3 /*eye*/) { return _mesh.get(); }

}  // namespace platform

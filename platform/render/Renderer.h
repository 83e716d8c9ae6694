#pragma once
// Components that draw. A renderer has one material per submesh (the last
// one repeats for further submeshes), one property block whose values win
// over its materials', and a mesh in object space (MeshRenderer) or built
// each frame (lines, trails, text). Disabled renderers, and those on objects
// inactive in the hierarchy, draw nothing.
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {

class Renderer : public Component {
 public:
  const std::vector<MaterialPtr>& Materials() const noexcept { return _materials; }
  // Copied into the kept list, so a list no longer than before allocates
  // nothing; the list may be this renderer's own, or part of it.
  void SetMaterials(std::span<const MaterialPtr> materials);
  void SetMaterials(std::initializer_list<MaterialPtr> materials) {
    SetMaterials(std::span<const MaterialPtr>(materials.begin(), materials.size()));
  }
  // The first material, or nullptr.
  MaterialPtr SharedMaterial() const { return _materials.empty() ? nullptr : _materials[0]; }
  void SetMaterial(MaterialPtr material) { _materials = {std::move(material)}; }
  // Makes the first material this renderer's own copy (once) and returns it.
  Material& OwnMaterial();

  const PropertyBlock& GetPropertyBlock() const noexcept { return _block; }
  // Copied into this renderer's block, whose storage a block of as many
  // values reuses.
  void SetPropertyBlock(const PropertyBlock& block) { _block = block; }
  void SetPropertyBlock(PropertyBlock&& block) noexcept { _block = std::move(block); }
  void ClearPropertyBlock() noexcept { _block.Clear(); }
  // Trades blocks with `other`: a caller that edits a renderer's block in its
  // own storage and trades back allocates nothing once both hold the names.
  void SwapPropertyBlock(PropertyBlock& other) noexcept { std::swap(_block, other); }

  bool CastShadows() const noexcept { return _castShadows; }
  void SetCastShadows(bool cast) noexcept { _castShadows = cast; }
  bool ReceiveShadows() const noexcept { return _receiveShadows; }
  void SetReceiveShadows(bool receive) noexcept { _receiveShadows = receive; }
  // Added to each material's queue sort distance ties; lower draws first.
  int SortingOrder() const noexcept { return _sortingOrder; }
  void SetSortingOrder(int order) noexcept { _sortingOrder = order; }
  // A renderer merged into a batch (a renderer of a MeshMerge mesh) draws
  // only inside it while both stay live. When more point lights reach a batch
  // than a draw takes, the draw list draws its parts on their own instead,
  // so each is lit as it was; the shadow casters always take the batch.
  bool Merged() const noexcept { return _mergedInto.Get() != nullptr; }
  // Most renderers were never merged: they skip looking the handle up.
  Renderer* MergedInto() const noexcept {
    return _mergedInto.Assigned() ? static_cast<Renderer*>(_mergedInto.Get()) : nullptr;
  }
  void SetMergedInto(Renderer* batch) noexcept { _mergedInto = batch; }
  // On a batch: the renderers it draws for.
  const std::vector<Ref<Component>>& MergedParts() const noexcept { return _mergedParts; }
  std::vector<Ref<Component>>& EditMergedParts() noexcept { return _mergedParts; }

  // The mesh to draw this frame seen from `eye`, and where it sits; nullptr
  // draws nothing.
  virtual const Mesh* FrameMesh(Vector3 eye) = 0;
  virtual Matrix4 FrameMatrix() const;

 private:
  std::vector<MaterialPtr> _materials;
  PropertyBlock _block;
  bool _ownMaterial = false;
  bool _castShadows = true;
  bool _receiveShadows = true;
  // Components, as a class holds no handle of its own incomplete type.
  Ref<Component> _mergedInto;
  std::vector<Ref<Component>> _mergedParts;
  int _sortingOrder = 0;
};

class MeshRenderer final : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material);
  const MeshPtr& SharedMesh() const noexcept { return _mesh; }
  void SetMesh(MeshPtr mesh) { _mesh = std::move(mesh); }
  const Mesh* FrameMesh(Vector3 eye) override;

 private:
  MeshPtr _mesh;
};

}  // namespace platform

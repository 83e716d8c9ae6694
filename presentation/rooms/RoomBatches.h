#pragma once
// The room's still pieces drawn as few, large batches: once a room is
// built, the mesh renderers of pieces that never move or change are baked
// into one mesh per material, block and shadow setting in each cell of a
// square grid, and draw only there; the pieces stay live, so everything
// that reads them still finds them. A cell that more of the room's lights
// reach than a draw takes (eight) is split, so a batch is lit by every light
// that lit one of its pieces; when a fight's lights crowd a batch past that,
// the draw list draws its pieces instead. The cells also let the camera
// cull the batches out of view. Pieces that move or
// change after the build stay separate: the caller names them, and any
// piece that holds a component other than mesh renderers, lights and
// particles is kept whole; so are renderers of other kinds, dynamic meshes,
// transparent queues, sorting orders and shaders other than the plain lit,
// ceremonial and unlit ones. Merging runs once per build; the batches and
// their meshes are reused by the next build.
#include <span>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshMerge.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

class RoomPieces;

class RoomBatches {
 public:
  static constexpr float CellSize = 8.0f;
  // A cell whose batch more of the room's lights would reach than a draw
  // takes is split in four, down to cells of this size.
  static constexpr float SmallestCell = 2.0f;

  // Batches are made under `root`, in its space.
  explicit RoomBatches(platform::Transform& root) : _root(&root) {}
  RoomBatches(const RoomBatches&) = delete;
  RoomBatches& operator=(const RoomBatches&) = delete;

  // Gives every merged renderer its own draw back and hides the batches.
  void Undo();
  // Undoes the last merge, then merges the pieces in use except `apart`.
  void Merge(const RoomPieces& pieces, std::span<platform::GameObject* const> apart);

  // Whether nothing under the holder moves or changes by itself.
  static bool Still(const platform::GameObject& holder);
  // Whether the renderer may draw inside a batch.
  static bool Mergeable(const platform::Renderer& renderer);

  // The batches of the last merge.
  const std::vector<platform::MeshRenderer*>& Batches() const noexcept { return _shown; }
  // The renderers they draw for.
  const std::vector<platform::Ref<platform::Renderer>>& MergedRenderers() const noexcept {
    return _merged;
  }

 private:
  struct Part {
    platform::Renderer* Renderer;
    const platform::Mesh* Mesh;
    int Submesh;
    platform::Matrix4 Matrix;
    platform::Bounds Bounds;
    const platform::MaterialPtr* Material;
    int Group;
  };
  struct Group {
    const platform::Material* Material;
    const platform::MaterialPtr* Shared;
    const platform::PropertyBlock* Block;
    int Layer;
    int CellX;
    int CellZ;
    bool Cast;
    bool Receive;
    platform::Vector3 Low;
    platform::Vector3 High;
  };
  struct Batch {
    platform::Ref<platform::GameObject> Object;
    platform::MeshPtr Mesh;
  };

  void Collect(platform::GameObject& holder, const platform::Matrix4& toRoot);
  int GroupOf(const Part& part, float cell);
  int LightsReaching(const Group& group) const;
  void Emit(std::span<const Part> parts, const Group& group);
  platform::MeshRenderer& NextBatch(const Group& group);

  platform::Transform* _root;
  platform::Ref<platform::GameObject> _holder;
  std::vector<Batch> _batches;
  std::vector<platform::MeshRenderer*> _shown;
  std::vector<platform::Ref<platform::Renderer>> _merged;
  std::vector<Part> _parts;
  std::vector<Part> _split;
  std::vector<Group> _groups;
  // The live point lights at the build, in the root's space.
  std::vector<std::pair<platform::Vector3, float>> _lights;
  std::vector<platform::Lights::PointLightAt> _found;
  std::vector<platform::Renderer*> _scratch;
  platform::MeshMerge _merge;
};

}  // namespace presentation

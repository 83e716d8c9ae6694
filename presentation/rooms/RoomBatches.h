#pragma once
// The room's still pieces drawn as few, large batches: once a room is
// built, the mesh renderers of pieces that never move or change are baked
// into one mesh per material, block and shadow setting in each cell of a
// square grid, and draw only there; the pieces stay live, so everything
// that reads them still finds them. The software renderer pays for every
// light a draw carries at every pixel it shades, so a batch holds only
// pieces the same lights reach, and a cell whose batch would meet a light
// none of its pieces met is split; pieces more lights reach than a draw
// takes keep their own draws, each lit by its nearest. When a fight's lights
// crowd a batch past what a draw takes, the draw list draws its pieces
// instead. Inside a batch the pieces keep the order their own draws had
// from the camera at the build (front to back, ties in the draw list's
// order), so the same pixel wins where two pieces meet. The cells also let
// the camera cull the batches out of view. Pieces that move or
// change after the build stay separate: the caller names them, and any
// piece that holds a component other than mesh renderers, lights and
// particles is kept whole; so are renderers of other kinds, dynamic meshes,
// transparent queues, sorting orders and shaders other than the plain lit,
// ceremonial and unlit ones. Merging runs once per build; the batches and
// their meshes are reused by the next build.
#include <cstddef>
#include <cstdint>
#include <optional>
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
  // A cell whose batch would meet a light none of its pieces met is split
  // in four, down to cells of this size.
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
    // Where the lights reaching the part start in _reach.
    std::size_t Reach;
    // The part's own draw's place in the draw list's order at the build.
    float Distance;
    std::size_t Rank;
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
    std::size_t Reach;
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
  bool SameReach(std::size_t a, std::size_t b) const;
  int ReachCount(std::size_t at) const;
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
  // Per part, a bit per light of _lights that reaches it.
  std::vector<std::uint64_t> _reach;
  std::size_t _words = 1;
  // The draw list's renderers in its order, by address for look-up.
  std::vector<std::pair<const platform::Renderer*, std::size_t>> _ranks;
  std::optional<platform::Vector3> _eye;
  std::vector<platform::Renderer*> _scratch;
  platform::MeshMerge _merge;
};

}  // namespace presentation

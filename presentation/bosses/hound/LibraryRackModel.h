/*
 * Declares a component whose geometry is made once and afterwards only shown, hidden and moved.
 * Batch gathers boxes into a mesh with a submesh per material, Build turns batches into child
 * objects and records a FallingPart for each loose one, and Show reads those records on each call
 * while the rack is down. The child pointers are null until Build has run, and Show does nothing
 * before then.
 */
#pragma once
// One archive bookcase of the Library Hound's arena, built from boxes in
// code: the standing case with shelves, brass trim and eighteen books, a heap
// of broken timbers and lying volumes for a rack first seen down, and 28 loose
// timbers and books that fly off when it topples and fly back behind a glowing
// outline whose corner posts rise as the return warning runs.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"

namespace presentation {

struct EffectLibrary;

class LibraryRackModel final : public platform::Component {
 public:
  // Sizes the colour table, the index lists in Batch and the material list alike, so a new
  // material needs a new entry in Colours too.
  static constexpr int MaterialCount = 9;
  static constexpr int PieceCount = 28;
  // Six points for each of four corners and one to close the loop; it must match the filling loop
  // in Show.
  static constexpr int WarningPoints = 25;
  // Length of the toppling phase in seconds, counted from the recorded fall.
  static constexpr float TopplingSeconds = 1.3f;
  // Seconds for which the whole case is still drawn after the fall starts, before the loose pieces
  // replace it.
  static constexpr float StandingHold = 0.035f;
  // Least height of a loose piece's lowest corner above the rack's origin plane.
  static constexpr float LowestLift = 0.035f;
  static constexpr platform::Color WarningColour{0.78f, 0.58f, 1.0f, 0.65f};

  // Collects boxes on the CPU. Finish is const and copies nothing back, so a batch can be filled
  // in any order before it is turned into a mesh.
  class Batch {
   public:
    void Box(int material, platform::Vector3 centre, platform::Vector3 size,
             platform::Quaternion rotation = platform::IdentityRotation);
    platform::MeshPtr Finish(const std::string& name) const;
    int VertexCount() const noexcept { return static_cast<int>(_vertices.size()); }

    static const std::array<platform::Vector3, 6> Normals;
    static const std::array<platform::Vector3, 6> Across;
    static const std::array<platform::Vector3, 6> Up;

   private:
    std::vector<platform::Vector3> _vertices;
    std::vector<platform::Vector3> _normals;
    std::vector<platform::Vector2> _uv;
    std::array<std::vector<std::uint32_t>, MaterialCount> _indices;
  };

  // Path of one loose piece in the rack's local space, computed once in Build. Part points to a
  // child transform that this struct does not own.
  struct FallingPart {
    platform::Transform* Part = nullptr;
    platform::Vector3 From{0.0f};
    // Landing place before the shift along the direction of the fall, which Show adds.
    platform::Vector3 To{0.0f};
    // Rotation when lying down; the piece stands unrotated at From.
    platform::Quaternion Turn = platform::IdentityRotation;
    // Seconds after the fall begins. On the return, twice this number serves as a share of the
    // warning progress, so it must stay below 0.5.
    float Delay = 0.0f;
    // Seconds in flight; Show divides by it, so it must be above zero.
    float Duration = 0.0f;
    float Hop = 0.0f;
  };

  static const std::array<platform::Vector3, 4> Corners;
  static const std::array<platform::Color, MaterialCount> Colours;

  static LibraryRackModel& Create(platform::Transform* parent, const EffectLibrary* effects,
                                  const platform::MaterialPtr& surface);
  void Build(const platform::MaterialPtr& surface, const platform::MaterialPtr& arc);
  void Show(bool standing, float warningProgress, float time);
  void ContactDirection(platform::Vector3 worldDirection);

  static void AddBook(Batch& batch, int colour, platform::Vector3 foot, float width, float height,
                      float depth, float lean);
  static float BookHeight(int c, int j) noexcept;

  platform::Transform* Standing() const noexcept { return _standing; }
  platform::Transform* Rubble() const noexcept { return _rubble; }
  platform::Transform* Falling() const noexcept { return _falling; }
  platform::LineRenderer* Warning() const noexcept { return _warning; }
  const std::vector<FallingPart>& Parts() const noexcept { return _fallingParts; }
  const std::vector<platform::MaterialPtr>& Materials() const noexcept { return _materials; }
  const std::vector<platform::MeshPtr>& Meshes() const noexcept { return _meshes; }
  platform::Vector3 ImpactDirection() const noexcept { return _impactDirection; }
  float BreakAt() const noexcept { return _breakAt; }

 protected:
  void OnDestroy() override { Release(); }

 private:
  platform::Transform& Finish(const Batch& batch, const std::string& name,
                              platform::Transform& parent);
  void Release();

  platform::Transform* _standing = nullptr;
  platform::Transform* _rubble = nullptr;
  platform::Transform* _falling = nullptr;
  platform::LineRenderer* _warning = nullptr;
  std::vector<platform::MaterialPtr> _materials;
  std::vector<platform::MeshPtr> _meshes;
  platform::PropertyBlock _warningBlock;
  std::vector<platform::Vector3> _warningPoints;
  bool _built = false;
  bool _shown = false;
  bool _wasStanding = false;
  // Time of the last fall on the caller's clock. The starting value lies below the -1 limit that
  // Show reads as no fall yet.
  float _breakAt = -10.0f;
  std::vector<FallingPart> _fallingParts;
  // Horizontal unit vector in local axes; it steers both the tipping of the case and the shift of
  // the landing places.
  platform::Vector3 _impactDirection{0.0f, 0.0f, 1.0f};
};

}  // namespace presentation

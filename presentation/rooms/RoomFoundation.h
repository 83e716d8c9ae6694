#pragma once
// The masonry shell under the edge of a room's floor: along every wall run
// (or round the circular bound) a ledge, a bright lip, a chamfer and a skirt
// dropping 80 m with buttress ribs, and the lining of every door recess.
// One mesh built in code, owned by the room backdrop.
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/space/DoorSlots.h"
#include "sim/core/space/RoomLayout.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

class RoomFoundation {
 public:
  static constexpr int RoundFaces = 64;
  static constexpr float Overhang = 0.75f;
  static constexpr float SkirtDrop = 80.0f;
  static constexpr float RibSpacing = 7.0f;

  explicit RoomFoundation(platform::Transform& parent);
  RoomFoundation(const RoomFoundation&) = delete;
  RoomFoundation& operator=(const RoomFoundation&) = delete;

  bool Owns(const platform::Renderer* renderer) const noexcept;
  bool IsAlive() const noexcept;
  void SetVisible(bool visible);
  void Apply(const sim::RoomLayout& room);
  void ApplyCourtyard(platform::Vector2 halfSize);
  void Dispose();

  platform::MeshRenderer* Renderer() const noexcept { return _renderer.Get(); }
  const platform::MeshPtr& Mesh() const noexcept { return _mesh; }
  const platform::MaterialPtr& Material() const noexcept { return _material; }
  platform::GameObject* Body() const noexcept { return _body.Get(); }
  // Faces laid by the last build, and how many of them carried ribs.
  int Faces() const noexcept { return _faces; }
  int RibbedFaces() const noexcept { return _ribbedFaces; }
  int Ribs() const noexcept { return _ribs; }
  float RibWidth() const noexcept;

  // Stone and trim colours of a theme; the hub courtyard has its own.
  static platform::Color StoneOf(sim::RoomTheme theme) noexcept;
  static platform::Color TrimOf(sim::RoomTheme theme) noexcept;

 private:
  void Begin(sim::RoomTheme theme, platform::Color stone, platform::Color trim, float metal);
  void Bay(const sim::DoorSlot& door);
  void Face(platform::Vector3 start, platform::Vector3 end, platform::Vector3 outward, bool ribs);
  void Box(platform::Vector3 at, platform::Vector3 along, platform::Vector3 outward, float width,
           float depth, float top, float bottom, platform::Color color);
  void Quad(platform::Vector3 a, platform::Vector3 b, platform::Vector3 c, platform::Vector3 d,
            platform::Color color, platform::Vector3 facing);
  void Fill();

  platform::Ref<platform::GameObject> _body;
  platform::MeshPtr _mesh;
  platform::MaterialPtr _material;
  platform::Ref<platform::MeshRenderer> _renderer;
  std::vector<platform::Vector3> _vertices;
  std::vector<platform::Vector3> _normals;
  std::vector<platform::Color> _colors;
  std::vector<std::uint32_t> _triangles;
  sim::RoomTheme _theme = sim::RoomTheme::Sanctum;
  platform::Color _stone{1.0f};
  platform::Color _trim{1.0f};
  int _faces = 0;
  int _ribbedFaces = 0;
  int _ribs = 0;
};

}  // namespace presentation

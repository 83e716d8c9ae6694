#pragma once
// Up to two flat rectangles of a special floor fitted against straight
// stretches of wall, each holding a small contained point light.
#include <array>
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "sim/core/space/RoomLayout.h"

namespace presentation {

class RoomFloorTreatments final : public platform::Component {
 public:
  static constexpr int MaxRectangles = 2;
  static constexpr float MinSpan = 5.5f;
  static constexpr float MaxSpan = 9.0f;
  static constexpr float Spacing = 10.0f;
  static constexpr float DoorClear = 4.0f;
  static constexpr float Lift = 0.012f;
  static constexpr float LightHeight = 0.75f;
  static constexpr float LightRange = 4.5f;

  // anchors: (x, y) the middle of a wall piece, (z, w) the unit direction
  // into the room, on the simulation plane, in laying order.
  void Apply(const sim::RoomLayout& room, std::span<const platform::Vector4> anchors);
  platform::Vector2 Focus() const noexcept {
    return _centres.empty() ? platform::Vector2(0.0f) : _centres.front();
  }
  int Count() const noexcept { return static_cast<int>(_centres.size()); }
  float FocusYaw() const noexcept { return _focusYaw; }
  platform::MeshRenderer* Renderer() const noexcept { return _renderer.Get(); }
  platform::Light* ContainedLight(int k) const noexcept;
  const platform::MaterialPtr& FittedMaterial(int k) const noexcept {
    return _materials[static_cast<std::size_t>(k)];
  }
  const platform::MeshPtr& Mesh() const noexcept { return _mesh; }

  bool ClearFootprint(const sim::RoomLayout& room, platform::Vector2 origin,
                      platform::Vector2 along, platform::Vector2 into, float length,
                      float depth) const;
  static bool Near(platform::Vector2 p, platform::Vector2 q) noexcept;
  // No rectangle: the renderer and both lights off.
  void Clear();

 protected:
  void OnEnable() override { Show(); }
  void OnDisable() override { Show(); }
  void OnDestroy() override;

 private:
  void Ensure();
  void Show();
  void Add(platform::Vector2 p, platform::Vector2 uv);

  platform::Ref<platform::GameObject> _node;
  platform::MeshPtr _mesh;
  platform::Ref<platform::MeshRenderer> _renderer;
  std::array<platform::MaterialPtr, 2> _materials;
  std::array<platform::Ref<platform::Light>, 2> _lights;
  std::vector<platform::Vector3> _vertices;
  std::vector<platform::Vector2> _uv;
  std::vector<platform::Vector2> _centres;
  float _focusYaw = 0.0f;
};

}  // namespace presentation

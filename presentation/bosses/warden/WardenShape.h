#pragma once
// The Warden's ground shapes: what one shape tells the footprint shader and
// the pooled quad it is drawn on. Shared by the Warden view and the parts it
// owns that draw on the floor.
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Renderer.h"
#include "sim/core/Vec2.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

// One ground shape: where its quad lies and what the footprint shader is
// told about it. Offsets in Radii, the holes and Wall are metres from
// Centre.
struct WardenShape {
  sim::Vec2 Centre{};
  sim::Vec2 Size{};
  float Yaw = 0.0f;
  float Shape = 0.0f;
  float ArcCos = 0.0f;
  float Corner = 0.0f;
  float FillMode = 0.0f;
  platform::Vector4 Radii{0.0f};
  platform::Vector4 HoleA{0.0f};
  platform::Vector4 HoleB{0.0f};
  platform::Vector4 HoleC{0.0f};
  platform::Vector4 Wall{0.0f};
  float BubbleFill = 0.0f;
  bool Lead = false;
};

// One pooled ground quad: a "WardenShape" root with a "Fill" and a "Rim".
struct WardenQuad {
  platform::Ref<platform::GameObject> Root;
  platform::Ref<platform::MeshRenderer> Fill;
  platform::Ref<platform::MeshRenderer> Rim;

  WardenQuad() = default;
  WardenQuad(const platform::MeshRenderer& prototype, platform::Transform& parent);
  static platform::MeshRenderer* Make(const platform::MeshRenderer& prototype,
                                      platform::Transform& root, const char* name,
                                      platform::MaterialPtr material);
  bool Exists() const noexcept { return Root.Get() != nullptr; }
  void SetActive(bool active) const;
};

}  // namespace presentation

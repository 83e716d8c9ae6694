#pragma once
// The live pings drawn in the world under one object "Callout grounds": a
// ring on the floor around the target, a stem up to the badge's height and,
// for a ping that follows nothing, a foot disc. Three parts per player, made
// on that player's first ping and then only shown and hidden; one property
// block paints them all.
#include <map>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"
#include "presentation/kit/pings/PingBoard.h"

namespace platform {
class Camera;
class GameObject;
class Transform;
}  // namespace platform

namespace presentation {

class PingGrounds {
 public:
  static constexpr float RingBand = 0.5f;
  static constexpr float RingLine = 0.09f;
  static constexpr float Raise = 0.02f;
  static constexpr float StemBand = 0.2f;
  static constexpr float StemLine = 0.05f;
  static constexpr float StemGap = 0.25f;
  static constexpr float FootRadius = 0.05f;
  static constexpr float FootBand = 0.3f;
  static constexpr float FootLine = 0.12f;
  static constexpr float LandSeconds = 0.3f;
  static constexpr float LandGrowth = 0.6f;

  struct Look {
    Colour Core{};
    Colour Color{};
    Colour Crust{};
    Colour Glow{};
  };

  PingGrounds(platform::Transform& parent, platform::MaterialPtr material);
  ~PingGrounds();
  PingGrounds(const PingGrounds&) = delete;
  PingGrounds& operator=(const PingGrounds&) = delete;

  // `live` may be null: every shown part is hidden.
  void Show(const std::vector<LivePing>* live, float now, const platform::Camera* camera);
  void Dispose();

  platform::MeshRenderer* RingOf(int playerId) const;
  platform::MeshRenderer* StemOf(int playerId) const;
  platform::MeshRenderer* FootOf(int playerId) const;
  platform::GameObject* Root() const noexcept { return _root.Get(); }

  // Ring × 60 rounded half to even, within 32..160.
  static int Segments(float ring) noexcept;
  static Look LookOf(Colour colour, float alpha) noexcept;
  // 1 + 0.6 × (1 − t)² over the first 0.3 s.
  static float LandScale(float age) noexcept;
  static float StemLength(float height, float age) noexcept;

 private:
  struct Props {
    platform::Ref<platform::MeshRenderer> Ring;
    platform::Ref<platform::MeshRenderer> Stem;
    platform::Ref<platform::MeshRenderer> Foot;
    platform::MeshPtr RingMesh;
    float Radius = -1.0f;
    int Shown = 0;
  };

  void Draw(const LivePing& ping, float now, const platform::Camera* camera);
  Props& PropsFor(int playerId);
  platform::MeshRenderer* Part(const char* suffix, int playerId, platform::MeshPtr mesh);
  void Paint(platform::MeshRenderer& renderer, const Look& look, float band, float line);
  const Props* Shown(int playerId) const;

  platform::Ref<platform::GameObject> _root;
  platform::MaterialPtr _material;
  std::map<int, Props> _props;
  platform::PropertyBlock _block;
  platform::MeshPtr _stemMesh;
  platform::MeshPtr _footMesh;
  int _frame = 0;
};

}  // namespace presentation

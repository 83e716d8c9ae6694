#pragma once
// The courtyard's centrepiece: a floating crystal that charges, rises and
// spins faster while the party's departure countdown runs, the countdown
// arc on the ground with its moving head, glowing rift runes, flickering
// lanterns, and the waystone inlay, light and motes in this peer's party
// role. Reads the simulation only.
#include <array>
#include <optional>
#include <vector>

#include "game/hub/HubRole.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace game {
class SimRunner;
}

namespace presentation {

class SanctuaryHubView final : public platform::Component {
 public:
  static constexpr int ArcSegments = 96;
  static constexpr float ArcOuter = 2.43f;
  static constexpr float ArcInner = 2.07f;
  static constexpr float ArcMiddle = 2.25f;

  // Banner cloth: 17 rows of 13 rest vertices, top row first.
  static constexpr int ClothRows = 17;
  static constexpr int ClothColumns = 13;

  // One banner.
  struct Cloth {
    platform::Ref<platform::MeshRenderer> Filter;
    std::vector<platform::Vector3> Rest;
    platform::Vector3 Origin{0.0f};
    std::array<platform::Ref<platform::LineRenderer>, 2> Trim{};
    platform::Ref<platform::LineRenderer> Emblem;
    std::vector<platform::Vector3> Glyph;
    float Phase = 0.0f;
    platform::MeshPtr Mesh;
    std::vector<platform::Vector3> Drawn;
  };

  struct Parts {
    platform::Transform* Crystal = nullptr;
    std::vector<Cloth> Banners;
    std::vector<platform::Light*> Lanterns;
    platform::Renderer* Inlay = nullptr;
    platform::Light* WaystoneLight = nullptr;
    platform::ParticleSystem* Motes = nullptr;
    platform::MeshRenderer* Countdown = nullptr;
    platform::Transform* CountdownHead = nullptr;
    std::vector<platform::Renderer*> RiftRunes;
  };

  void Configure(const Parts& parts);
  void Bind(game::SimRunner* runner) { _runner = runner; }
  void SetRole(game::HubRole role);
  void SetCountdown(float fill);
  // For previews: set up, take the role and fill, and animate at that time.
  void Sample(float seconds, game::HubRole role, float fill, float deltaSeconds);
  void Animate(float seconds, float deltaSeconds);
  // Where the wind moves a banner's point at a time.
  static platform::Vector3 Wind(const Cloth& banner, platform::Vector3 p, float seconds);
  const std::vector<Cloth>& Banners() const noexcept { return _cloth; }
  // The fill of the party's departure countdown to a run, 0 without one.
  float CountdownFill() const;

  std::optional<game::HubRole> Role() const noexcept { return _role; }
  const platform::MeshPtr& Arc() const noexcept { return _arc; }
  float VisualCharge() const noexcept { return _visualCharge; }
  float SpinAngle() const noexcept { return _spinAngle; }

 protected:
  void OnCreate() override { Initialise(); }
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Initialise();

  game::SimRunner* _runner = nullptr;
  platform::Ref<platform::Transform> _crystal;
  std::vector<Cloth> _cloth;
  // Per banner: its rest normals and the bounds the wind stays within.
  std::vector<std::vector<platform::Vector3>> _clothNormals;
  std::vector<platform::Bounds> _clothBounds;
  std::vector<platform::Ref<platform::Light>> _lanterns;
  platform::Ref<platform::Renderer> _inlay;
  platform::Ref<platform::Light> _waystoneLight;
  platform::Ref<platform::ParticleSystem> _motes;
  platform::Ref<platform::MeshRenderer> _countdown;
  platform::Ref<platform::Transform> _countdownHead;
  std::vector<platform::Ref<platform::Renderer>> _riftRunes;

  platform::Vector3 _crystalRest{0.0f};
  platform::Quaternion _crystalRestRotation{1.0f, 0.0f, 0.0f, 0.0f};
  platform::Vector3 _crystalRestScale{1.0f};
  platform::Ref<platform::Renderer> _crystalSurface;
  float _crystalGlow = 0.0f;
  platform::Color _crystalHoney{1.0f};
  platform::PropertyBlock _crystalBlock;
  platform::Ref<platform::Light> _crystalLight;
  float _crystalLightIntensity = 0.0f;
  float _countdownFill = 0.0f;
  std::vector<platform::Color> _runeColors;
  platform::PropertyBlock _runeBlock;
  float _visualCharge = 0.0f;
  float _chargeVelocity = 0.0f;
  float _spinAngle = 0.0f;
  float _spinSpeed = 0.0f;
  float _spinAcceleration = 0.0f;
  platform::MeshPtr _arc;
  platform::MaterialPtr _inlayMaterial;
  std::optional<game::HubRole> _role;
  float _drawnFill = -1.0f;
  std::vector<platform::Vector3> _vertices;
  std::vector<platform::Vector2> _uv;
  std::vector<std::uint32_t> _triangles;
  bool _initialized = false;
};

}  // namespace presentation

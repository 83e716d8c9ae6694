#pragma once
// One lava grate between eruptions: smouldering lava deep in its tray
// (molten layer, cracked crust, glow) and a point light, stirring toward the
// eruption while its lava warns, hidden while the lava is live, back once
// it has ended.
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}  // namespace game

namespace presentation {

struct EffectLibrary;

class GrateView final : public platform::Component {
 public:
  static constexpr float IdleCrust = 1.15f;
  static constexpr float IdleGlow = 0.3f;
  static constexpr float StirGlow = 0.6f;
  static constexpr float LightRange = 3.2f;
  static constexpr float IdleLight = 0.8f;
  static constexpr float StirLight = 2.5f;
  static constexpr float LiveLight = 5.0f;
  static constexpr float LightAboveBed = 0.25f;
  static constexpr float IdleDriftSpeed = 0.12f;
  static constexpr float HideSeconds = 0.12f;
  static const Colour IdleMolten;
  static const Colour StirMolten;
  static constexpr Colour LightColour{1.0f, 0.45f, 0.12f, 1.0f};
  static constexpr platform::Vector4 IdleBreath{4.0f, 0.25f, 1.5f, 0.0f};

  sim::Vec2 At{};
  platform::Light* TrayLight() const { return _light.Get(); }

  void Show(const EffectLibrary& effects, const game::GameLoop& loop, sim::Vec2 at);
  void End();

  // What the grate shows; for the world view's checks and the tests.
  platform::MeshRenderer* Molten() const { return _molten.Get(); }
  platform::MeshRenderer* Crust() const { return _crust.Get(); }
  platform::MeshRenderer* Glow() const { return _glow.Get(); }
  float Shown() const noexcept { return _shown; }
  float LightNow() const noexcept { return _lightNow; }
  const platform::MeshPtr& CrackMesh() const noexcept { return _crackMesh; }
  platform::Vector4 Drift() const noexcept { return _drift; }

 protected:
  void OnAfterFrame() override;

 private:
  void Build(const EffectLibrary& effects);
  void Stir(float& warning, bool& live) const;
  void Draw(float warning, bool live);
  void PaintPart(platform::MeshRenderer* part, Colour colour, float alpha, float age);

  platform::PropertyBlock _block;
  platform::Ref<platform::MeshRenderer> _molten, _crust, _glow;
  platform::Ref<platform::Light> _light;
  platform::MeshPtr _crackMesh;
  platform::Vector4 _drift{0.0f};
  bool _built = false;
  const game::GameLoop* _loop = nullptr;
  float _shown = 1.0f;
  float _lightNow = IdleLight;
  bool _wasLive = false;
};

}  // namespace presentation

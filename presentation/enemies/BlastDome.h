#pragma once
// A short dome-shaped blast: the shell swells to its radius in 0.15 s,
// flashes, fades by 0.4 s, and the object goes at 0.7 s (a kept one
// switches off then, to be renewed and played again). Its particle systems
// are authored for one radius and rescaled to the blast's.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class BlastDome final : public platform::Component {
 public:
  static constexpr float SwellSeconds = 0.15f;
  static constexpr float Seconds = 0.4f;
  static constexpr float StartShare = 0.15f;
  static constexpr float FlashSeconds = 0.12f;
  static constexpr float MeshRadius = 0.5f;
  static constexpr float ShellGain = 1.8f;
  static constexpr float FlashGain = 1.2f;
  static constexpr float LifeSeconds = 0.7f;

  // Authored on the template.
  platform::Ref<platform::MeshRenderer> Dome;
  platform::Ref<platform::Light> Light;
  float LightIntensity = 4.0f;
  float AuthoredRadius = 2.5f;
  std::vector<platform::Ref<platform::ParticleSystem>> Spread;
  std::vector<platform::Ref<platform::ParticleSystem>> Sized;

  static float Reach(float radius, float age);
  static float Opacity(float age);
  static float Flash(float age);

  void Play(float radius, Colour colour);
  // Switched off rather than destroyed at its end. Called on a copy not yet
  // played: its systems' settings are read then as its template made them.
  void KeepForReuse();
  bool KeptForReuse() const noexcept { return _kept; }
  void EachReference(platform::ReferenceWalk& walk) override;
  // Each particle system put back to its copy's settings, emptied and given
  // a new seed from the presentation stream in the order a fresh copy's
  // systems draw theirs: the next Play shows what a new copy's would.
  void Renew();
  bool Playing() const noexcept { return _playing; }
  float Age() const noexcept { return _age; }
  float Radius() const noexcept { return _radius; }
  // The flash setting the shell reads; the player's by default.
  static float FlashScale();

  static void RegisterCopyHook();

 protected:
  void OnFrame() override;

 private:
  void DrawShell();

  platform::PropertyBlock _block;
  bool _kept = false;
  // In tree order, beside the settings the copy had.
  std::vector<platform::Ref<platform::ParticleSystem>> _systems;
  std::vector<platform::ParticleSettings> _authored;
  float _radius = 0.0f;
  Colour _colour{1.0f};
  float _age = 0.0f;
  bool _playing = false;
};

}  // namespace presentation

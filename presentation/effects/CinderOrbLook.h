#pragma once
// A cinder orb's tint: its particle systems take the colours of the
// reaction it is part of, and one of three extra rigs runs for steam,
// plasma and the triple reaction. The orbit view shows each changed sample
// and the empty one when it lets the orb go.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleCurves.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/effects/BeamSpans.h"

namespace presentation {

class CinderOrbLook final : public platform::Component {
 public:
  // How far the second colour leans to fire, and steam toward fire.
  static constexpr float FireWarmth = 0.3f;
  static constexpr float SteamTint = 0.5f;

  using Rig = std::vector<platform::Ref<platform::ParticleSystem>>;

  // Authored on the template.
  Rig Tinted;
  Rig SteamRig;
  Rig PlasmaRig;
  Rig VelmoraRig;

  // Records the authored colours and the owner alpha (clamped to 0..1).
  void Init(float alpha);
  void Show(const BeamSample& sample);
  const BeamSample& Shown() const noexcept { return _shown; }

  // The larger alpha of a two-colour form, a single colour's alpha, else 1.
  static float MaxAlpha(const platform::MinMaxGradient& gradient);
  static platform::MinMaxGradient Colour(const BeamSample& sample, float dim, float opacity);
  // The same, written into a kept gradient.
  static void Colour(const BeamSample& sample, float dim, float opacity,
                     platform::MinMaxGradient& into);
  static platform::Color Scaled(platform::Color colour, float dim, float opacity);
  // Starts a rig that is not emitting, or lets a playing one run out.
  static void SetRig(const Rig& rig, bool on);

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 private:
  std::vector<platform::MinMaxGradient> _authored;
  float _alpha = 1.0f;
  bool _initialised = false;
  BeamSample _shown{};
};

}  // namespace presentation

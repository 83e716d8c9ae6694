#pragma once
// A storm-coloured ring on the floor for a moment where a Tempest strike
// lands, with the strike's pulse particles sized to the splash.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"

namespace presentation {

class StrikeSplash final : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 30;
  static constexpr float RingWidth = 0.1f;
  static constexpr float Hold = 0.1f;
  static constexpr float Seconds = 0.3f;

  // 1 while it holds, then easing out to 0 by Seconds; 0 outside.
  static float Strength(float age) noexcept;

  // Authored on the template.
  platform::Ref<EffectView> View;
  platform::Ref<platform::Renderer> Ring;
  platform::Ref<platform::ParticleSystem> Pulse;
  float AuthoredRadius = 1.0f;

  void SizePulse(const sim::EffectState& state);
  void SizePulse(float radius);
  float Age() const noexcept { return _age; }
  float Radius() const noexcept { return _radius; }

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  // The pulse's authored start size, which the splash scales.
  platform::MinMaxCurve _pulseSize{0.0f};
  platform::PropertyBlock _block;
  float _age = -1.0f;
  float _radius = 0.0f;
};

}  // namespace presentation

#pragma once
// A bolt striking from the sky where a storm burst lands: a thick jagged
// bolt and a thinner glow from high above down to the ground, re-jagged
// every 0.08 s, flickering once just after the strike and fading, with a
// flash of the ground ring particles beneath it. A lightning rod's stage
// ramps it wider, more jagged and longer lived. It sits beside the burst's
// effect view and strikes once the burst has ended by firing, again for
// each burst a pooled view is bound to.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Properties.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/BoltLines.h"

namespace presentation {

class SkyBolt final : public platform::Component {
 public:
  // After the effect views have placed their objects.
  static constexpr int ExecutionOrder = 30;
  static constexpr float FlashSeconds = 0.36f;
  static constexpr float MaxRamp = 2.65f;
  static constexpr float RingHoldSeconds = 0.1f;
  static constexpr float FlickerFrom = 0.05f;
  static constexpr float FlickerUntil = 0.085f;
  static constexpr float FlickerLevel = 0.3f;
  static constexpr float JagEverySeconds = 0.08f;

  // 1 up to stage 1, 2.65 from stage 4.
  static float Ramp(int stage) noexcept;
  static float FlashLifetime(float seconds, float ramp) noexcept;
  // flicker(age) × (1 - a²), a the share of the time after the hold.
  static float FlashStrength(float age, float seconds, float fullSeconds) noexcept;
  // How long the flash holds full strength.
  static float Hold(bool groundRings, float flashLifetime) noexcept {
    return groundRings ? RingHoldSeconds : 0.35f * flashLifetime;
  }

  // Authored on the template.
  platform::Ref<EffectView> View;
  platform::MaterialPtr Core;
  platform::MaterialPtr Halo;
  float Width = 0.34f;
  float Height = 12.0f;
  float Seconds = FlashSeconds;
  std::vector<platform::Ref<platform::ParticleSystem>> GroundRings;

  void SetRamp(int stage) noexcept { _ramp = Ramp(stage); }
  float CurrentRamp() const noexcept { return _ramp; }
  float FlashLifetime() const noexcept { return FlashLifetime(Seconds, _ramp); }
  // Readies the ground rings for a flash of this bolt's lifetime.
  void PrepareGroundFlash();
  void GroundStrength(float strength);
  // -1 until the strike.
  float Age() const noexcept { return _age; }
  // Struck and faded, or ended without firing.
  bool Done() const noexcept { return _done; }
  const BoltLines* Bolt() const noexcept { return _bolt.get(); }
  const BoltLines* Glow() const noexcept { return _glow.get(); }

  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  std::unique_ptr<BoltLines> _bolt;
  std::unique_ptr<BoltLines> _glow;
  platform::Vector3 _top{0.0f};
  platform::Vector3 _foot{0.0f};
  float _age = -1.0f;
  float _nextJag = 0.0f;
  float _ramp = 1.0f;
  const sim::EffectState* _struck = nullptr;
  int _struckId = 0;
  bool _done = false;
  std::vector<platform::Ref<platform::ParticleSystem>> _groundRenderers;
  std::vector<platform::MinMaxCurve> _groundGrowth;
  platform::PropertyBlock _groundBlock;
};

}  // namespace presentation

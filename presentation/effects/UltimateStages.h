#pragma once
// An area ultimate's authored parts: grown with the effect's radius as it
// swells in, tightened with its light brightened in the tell before the
// end, spun, and an end burst played once when the effect dies.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/ReuseReset.h"

namespace presentation {

class UltimateStages final : public platform::Component, public ReuseReset {
 public:
  // 1 at once without a swell time, else the share of it gone by.
  static float Swell(float age, float seconds);
  // 0 to 1 over the last `tell` seconds of an effect of `duration`.
  static float Tell(float age, float duration, float tell);
  static float Scale(float radius, float swell, float tell, float tighten);

  // Authored on the template.
  platform::Ref<EffectView> View;
  std::vector<platform::Ref<platform::Transform>> Scaled;
  float SwellSeconds = 0.3f;
  float SpinDegreesPerSecond = 0.0f;
  platform::Ref<platform::Light> Glow;
  float LightIntensity = 2.0f;
  float Flicker = 0.0f;
  platform::Ref<platform::ParticleSystem> EndBurst;
  float TellSeconds = 0.0f;
  float TellBrightness = 2.0f;
  float TellTighten = 0.12f;

  float Age() const noexcept { return _run.Age; }
  bool EndPlayed() const noexcept { return _run.Ended; }

  void ResetForReuse() override { _run = Run{}; }
  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnCreate() override;
  void OnAfterFrame() override;

 private:
  void Record();

  std::vector<platform::Vector3> _authored;
  bool _recorded = false;
  // Everything the stages learn while they show an effect.
  struct Run {
    float Age = 0.0f;
    bool Ended = false;
  };
  Run _run;
};

}  // namespace presentation

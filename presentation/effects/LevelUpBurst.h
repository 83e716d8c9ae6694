#pragma once
// The burst around a player who levels up: two ground rings, sparks, a
// column, motes, a bloom, a flare, a pillar and a light; stronger for
// several levels at once.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/UiPalette.h"

namespace presentation {

class LevelUpBurst final : public platform::Component {
 public:
  static constexpr float RimGain = 2.0f / 3.0f;

  struct Parts {
    platform::Ref<platform::Renderer> Ring;
    platform::Ref<platform::Renderer> RingCore;
    platform::Ref<platform::ParticleSystem> Sparks;
    platform::Ref<platform::ParticleSystem> Column;
    platform::Ref<platform::ParticleSystem> Motes;
    platform::Ref<platform::ParticleSystem> Bloom;
    platform::Ref<platform::ParticleSystem> Flare;
    platform::Ref<platform::ParticleSystem> Pillar;
    platform::Ref<platform::Light> Light;
    int SparkCount = 70;
    int ColumnCount = 30;
    int MoteCount = 26;
    float LightIntensity = 7.0f;
  };

  LevelUpBurst() = default;
  explicit LevelUpBurst(Parts parts) : _parts(parts) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) noexcept { _parts = parts; }
  void EachReference(platform::ReferenceWalk& walk) override;

  void Play(int levels, float alpha, const Colour* tint = nullptr);
  void Step(float delta);
  bool Playing() const noexcept;
  float Age() const noexcept { return _age; }
  float Intensity() const noexcept { return _intensity; }
  float Alpha() const noexcept { return _alpha; }
  Colour Tint() const noexcept { return _colour; }
  // The outer ring's radius as last painted.
  float RingRadius() const noexcept { return _radius; }

 protected:
  void OnAfterFrame() override;

 private:
  void Emit(platform::ParticleSystem* system, int count);

  Parts _parts;
  float _age = 1e30f;
  float _intensity = 1.0f;
  float _alpha = 1.0f;
  Colour _colour = UiPalette::Ember;
  float _radius = 0.0f;
  platform::PropertyBlock _block;
};

}  // namespace presentation

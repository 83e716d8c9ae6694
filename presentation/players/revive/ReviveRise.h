#pragma once
// A mage coming back to life: a column of light falls onto the body, peaks,
// then lifts off while a ring of light spreads on the ground, particles fall,
// bloom and drift, and a point light swells and fades. One second long, on
// the clock it is given (the loop's presentation time), so it stands still
// while the simulation is paused. A component on a copy of the revive rise
// template under a player's view.
#include <array>
#include <functional>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"

namespace presentation {

class ReviveRise final : public platform::Component {
 public:
  static constexpr int ShaftPoints = 8;

  struct Parts {
    platform::Ref<platform::LineRenderer> Shaft;
    platform::Ref<platform::ParticleSystem> Fall;
    platform::Ref<platform::ParticleSystem> Bloom;
    platform::Ref<platform::ParticleSystem> Flare;
    platform::Ref<platform::ParticleSystem> Motes;
    platform::Ref<platform::ParticleSystem> Wisps;
    platform::Ref<platform::Renderer> Pool;
    platform::Ref<platform::Light> Light;
    int FallCount = 22;
    int MoteCount = 40;
    int WispCount = 12;
  };

  ReviveRise() = default;
  explicit ReviveRise(Parts parts) : _parts(parts) {}
  const Parts& TemplateParts() const noexcept { return _parts; }
  void SetParts(Parts parts) noexcept { _parts = parts; }
  void EachReference(platform::ReferenceWalk& walk) override;

  void Play(float strength, std::function<float()> clock);
  void Step(float dt);
  bool Playing() const noexcept;
  float Age() const noexcept { return _age; }
  float Strength() const noexcept { return _alpha; }
  bool Peaked() const noexcept { return _peaked; }
  // What was last drawn: the column's lower end above the object, its width
  // and opacity, the pool's radius and opacity, the light's intensity.
  float ShaftBottom() const noexcept { return _bottom; }
  float ShaftWidth() const noexcept { return _width; }
  float ShaftOpacity() const noexcept { return _opacity; }
  float PoolRadius() const noexcept { return _poolRadius; }
  float PoolOpacity() const noexcept { return _poolOpacity; }
  float LightIntensity() const noexcept { return _lightIntensity; }
  // Times the peak burst was emitted since construction.
  int PeakBursts() const noexcept { return _peakBursts; }

  // The column's shape at an age: lower end, width and opacity.
  static void Column(float age, float& bottom, float& width, float& opacity) noexcept;
  // The light's share (0..1) at an age.
  static float LightShare(float age) noexcept;

 protected:
  void OnAfterFrame() override;

 private:
  void Emit(platform::ParticleSystem* system, int count);
  void DrawShaft(bool playing);
  void DrawPool(bool playing);

  Parts _parts;
  platform::PropertyBlock _block;
  platform::PropertyBlock _poolBlock;
  bool _gradientSet = false;
  float _age = std::numeric_limits<float>::infinity();
  float _alpha = 1.0f;
  std::function<float()> _clock;
  float _clockAt = 0.0f;
  bool _peaked = false;
  int _peakBursts = 0;
  float _bottom = 0.0f, _width = 0.0f, _opacity = 0.0f;
  float _poolRadius = 0.0f, _poolOpacity = 0.0f, _lightIntensity = 0.0f;
};

}  // namespace presentation

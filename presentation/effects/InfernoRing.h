#pragma once
// The Inferno's look beside its effect view: flame sectors turning slowly
// round the ring, a flame curtain standing on it, embers, one heat pulse for
// every damage tick, and the molten floor disc under it that swells with the
// ring.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/ReuseReset.h"
#include "presentation/looks/RingCurtain.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

// The molten disc under the ring: a crust and a glow layer on one shared
// quad, turned by a hash of the effect's id so neighbours differ.
class LavaFloor final : public platform::Component, public ReuseReset {
 public:
  static constexpr int ExecutionOrder = 30;

  platform::Ref<EffectView> View;
  platform::Ref<platform::MeshRenderer> Crust;
  platform::Ref<platform::MeshRenderer> Glow;
  platform::Color CrustColour{0.17f, 0.105f, 0.07f, 1.0f};
  platform::Color GlowColour{1.0f, 1.0f, 1.0f, 1.0f};
  float Reach = 0.94f;
  float TextureReach = 0.92f;
  float FadeInSeconds = 0.3f;
  float FadeOutSeconds = 0.4f;
  // Horizontal spread, 1 at full size; the ring sets it every frame.
  float Spread = 1.0f;

  float DiameterFor(float radius) const noexcept;
  float Fade() const noexcept { return _run.Fade; }
  float Yaw() const noexcept { return _run.Yaw; }
  // A number in [0, 1) from a 32-bit integer (lowbias32, low 24 bits).
  static float Hash(std::uint32_t x) noexcept;
  // Made once and shared by every floor.
  static const platform::MeshPtr& Quad();

  void ResetForReuse() override;
  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnAfterFrame() override;

 private:
  void Paint(platform::MeshRenderer* layer, platform::Color colour, float size);

  // Everything the floor learns while it shows an effect.
  struct Run {
    platform::PropertyBlock Block;
    float Age = 0.0f;
    float Fade = 0.0f;
    float Yaw = 0.0f;
    bool Placed = false;
  };
  Run _run;
};

class InfernoRing final : public platform::Component, public ReuseReset {
 public:
  static constexpr int ExecutionOrder = 30;
  static constexpr float Lean = 0.45f;
  static constexpr float CurtainHeight = 1.5f;
  static constexpr float TongueWidth = 0.9f;
  static constexpr int Segments = 96;
  static constexpr int Rows = 3;
  // The share of the radius the flame sectors stand on.
  static constexpr float SectorReach = 0.9f;

  using Systems = std::vector<platform::Ref<platform::ParticleSystem>>;

  // Authored on the template; every part is optional.
  platform::Ref<EffectView> View;
  // Shows the "InfernoCurtain"; its material reads "_Color" and "_Turn".
  platform::Ref<platform::MeshRenderer> Curtain;
  Systems Sectors;
  float SectorRate = 12.0f;
  float TurnDegreesPerSecond = 8.0f;
  float Flicker = 0.5f;
  float LeanDegrees = 14.0f;
  float SwellSeconds = 0.35f;
  Systems Sized;
  platform::Ref<LavaFloor> Floor;
  platform::Ref<platform::ParticleSystem> Embers;
  float EmberReach = 0.6f;
  platform::Ref<platform::Renderer> Haze;
  platform::Ref<platform::ParticleSystem> Pulse;
  float PulseDiameter = 2.0f;
  float PulseSeconds = 0.3f;

  // Damage ticks dealt by `tick`, counting the one at the start tick.
  static int DamageTicksBy(const sim::EffectState* effect, int tick) noexcept {
    if (effect == nullptr || effect->TickIntervalTicks <= 0 || tick < effect->StartTick) return 0;
    return (tick - effect->StartTick) / effect->TickIntervalTicks + 1;
  }
  // Sector `index` of `count` round centre (x cos, y sin on the ground).
  static platform::Vector2 SectorAt(platform::Vector2 centre, float radius, int index, int count,
                                    float turnDegrees) noexcept;
  // Flame tongues round a curtain of that radius, never fewer than 8.
  static int Tongues(float radius) noexcept;
  // From 15 % to full size over the swell time.
  static float SwellAt(float age, float seconds) noexcept;

  // Swells the curtain across.
  void CurtainSwell(float swell);
  // The curtain while built, else none.
  const RingCurtain* Band() const noexcept { return _run.Band.get(); }

  float Age() const noexcept { return _run.Age; }
  float Turn() const noexcept { return _run.Turn; }
  float Fade() const noexcept { return _run.Fade; }
  float Swell() const noexcept { return _run.Swell; }
  // The damage ticks already pulsed (-1 before opening).
  int Pulses() const noexcept { return _run.Pulses; }

  // Gives back the curtain and starts again as a fresh copy.
  void ResetForReuse() override;
  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnEnable() override;
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Open(const sim::EffectState& state, int tick);
  void PulseFor(const sim::EffectState& state, int tick, bool live);
  void DrawSectors(const sim::EffectState& state, platform::Vector2 centre, bool live);

  void PaintCurtain();

  // The sized systems' start sizes as the template made them, read once.
  std::vector<platform::MinMaxCurve> _sizedAuthored;
  // Everything the ring learns while it shows an effect.
  struct Run {
    std::unique_ptr<RingCurtain> Band;
    platform::PropertyBlock Block;
    std::vector<float> Leans;
    float Turn = 0.0f;
    float Age = 0.0f;
    float Fade = 1.0f;
    float Swell = 0.15f;
    int Pulses = -1;
    bool Opened = false;
  };
  Run _run;
};

}  // namespace presentation

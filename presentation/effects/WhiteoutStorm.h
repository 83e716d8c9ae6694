#pragma once
// The Whiteout's look beside its effect view: a wall of blizzard standing on
// the area's edge, waves of snow bursting out every few damage ticks with a
// ring on the ground, and a snow floor that settles a layer a wave while the
// newest wave's fresh front sweeps out.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/ReuseReset.h"
#include "presentation/looks/RingCurtain.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

class WhiteoutStorm final : public platform::Component, public ReuseReset {
 public:
  static constexpr int ExecutionOrder = 30;
  // A wave counts as fresh for this many wave durations.
  static constexpr float SettleRuns = 1.6f;
  static constexpr int Segments = 128;
  static constexpr int Rows = 4;
  static constexpr int DefaultBurstCount = 20;

  using Systems = std::vector<platform::Ref<platform::ParticleSystem>>;

  struct Floor {
    float Settled = 0.0f;
    // Seconds since the newest wave began while it is fresh, else -1.
    float WaveAge = -1.0f;
  };

  // Authored on the template; every part is optional.
  platform::Ref<EffectView> View;
  // Shows the "WhiteoutCurtain"; its material reads "_Color" and "_Around".
  platform::Ref<platform::MeshRenderer> Curtain;
  float CurtainHeight = 2.8f;
  float CurtainLean = 0.9f;
  float SwellSeconds = 0.4f;
  platform::Ref<platform::Renderer> FloorRenderer;
  int WaveEveryTicks = 3;
  float WaveSeconds = 0.6f;
  float LayerDensity = 0.09f;
  float MaxDensity = 0.55f;
  platform::Ref<platform::ParticleSystem> WaveRing;
  float WaveRingDiameter = 2.0f;
  float WaveRingSeconds = 1.0f;
  Systems WaveBursts;
  std::vector<int> WaveBurstCounts;

  static int WavesBy(const sim::EffectState* effect, int tick, int everyTicks) noexcept;
  static Floor FloorAt(const sim::EffectState* effect, int tick, int everyTicks, float alpha,
                       float waveSeconds, float layer, float max) noexcept;
  static float FrontAt(float age01) noexcept;
  // Particles a wave burst emits for an owner drawn at that opacity.
  static int BurstCount(float ownerAlpha, int count) noexcept;
  // From 15 % to full size, eased, over the swell time.
  static float SwellAt(float age, float seconds) noexcept;

  float Age() const noexcept { return _run.Age; }
  float Fade() const noexcept { return _run.Fade; }
  float Swell() const noexcept { return _run.Swell; }
  int WavesSeen() const noexcept { return _run.WavesSeen; }
  // The floor as last drawn.
  Floor Drawn() const noexcept { return _run.Drawn; }
  int EndTick() const noexcept { return _run.EndTick; }
  // The curtain while built, else none.
  const RingCurtain* Band() const noexcept { return _run.Band.get(); }

  // Gives back the curtain and starts again as a fresh copy.
  void ResetForReuse() override;
  void EachReference(platform::ReferenceWalk& walk) override;
  static void RegisterCopyHook();

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  void Open(const sim::EffectState& state, int tick);
  void Burst(const sim::EffectState& state, bool ring);
  void DrawFloor(const sim::EffectState& state, const game::GameLoop& loop, bool live);
  void DrawCurtain();

  // Everything the storm learns while it shows an effect.
  struct Run {
    std::unique_ptr<RingCurtain> Band;
    platform::PropertyBlock CurtainBlock;
    platform::PropertyBlock Block;
    float Age = 0.0f;
    float Fade = 1.0f;
    float Swell = 0.15f;
    float Owner = 1.0f;
    int WavesSeen = 0;
    int EndTick = -1;
    bool Opened = false;
    Floor Drawn{};
  };
  Run _run;
};

}  // namespace presentation

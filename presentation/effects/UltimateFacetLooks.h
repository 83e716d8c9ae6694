#pragma once
// The short-lived looks of the ultimates' facets, built in code from lines
// and pooled ribbons: the Heat Shock eruption, the Lightning Rod's impact
// ring, the Stormline discharge, the ring where a firestorm meteor lands,
// the Glacial Draw gusts and the Fire Dance and Icebreak waves. A plain
// object: the world view and the card preview each make one when they first
// need it and dispose it with themselves.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/SimEvent.h"

namespace platform {
class GameObject;
class LineRenderer;
}  // namespace platform

namespace sim {
struct EffectState;
}

namespace presentation {

class AttackOneShotPool;
class EffectRibbon;
class EffectView;

class UltimateFacetLooks {
 public:
  static constexpr platform::Color RodColour{0.76f, 0.62f, 1.0f, 1.0f};
  static constexpr platform::Color FirestormColour{1.0f, 0.58f, 0.19f, 1.0f};
  static constexpr int RingPoints = 64;
  static constexpr float RingHeight = 0.1f;
  static constexpr float RodSeconds = 0.32f;
  static constexpr float RodWidth = 0.13f;
  static constexpr float FirestormSeconds = 0.34f;
  static constexpr float FirestormWidth = 0.16f;

  static constexpr int EruptionRows = 3;
  static constexpr int EruptionColumns = 281;
  static constexpr int DiscColumns = 65;
  static constexpr int Tongues = 24;
  static constexpr int TongueColumns = 9;
  static constexpr int EruptionQueue = 2982;
  static constexpr float EruptionHeight = 0.09f;
  static constexpr float EruptionSeconds = 0.8f;
  static constexpr float EruptionBurstSeconds = 1.7f;
  static constexpr float StormlineSeconds = 0.27f;
  static constexpr float StormlineHeight = 0.85f;
  static constexpr float StormlineWidth = 4.0f;
  static constexpr int HazeWidth = 96;
  static constexpr int HazeHeight = 48;
  static constexpr int Gusts = 6;
  static constexpr int GustPoints = 20;
  static constexpr int WaveRows = 13;
  static constexpr int WaveColumns = 41;
  static constexpr int IcebreakTravelTicks = 12;
  static constexpr float WaveHeight = 0.2f;

  struct WaveLook {
    platform::Color Body;
    platform::Color Crest;
    float Trail;
    float Dissipate;
  };
  static constexpr WaveLook FireDanceLook{
      {1.0f, 0.31f, 0.062f, 1.0f}, {1.0f, 0.82f, 0.4f, 1.0f}, 1.24f, 0.14f};
  static constexpr WaveLook IcebreakLook{
      {0.22f, 0.65f, 0.94f, 1.0f}, {0.74f, 0.94f, 1.0f, 1.0f}, 1.75f, 0.2f};

  // Per row of a wave column: depth back from the front, crest and envelope.
  struct WaveRow {
    float Depth;
    float Peak;
    float Envelope;
  };
  static const std::array<WaveRow, WaveRows> WaveProfile;
  static std::array<WaveRow, WaveRows> BuildWaveProfile() noexcept;

  // The wave's clock: its travel and how far in it was when first shown.
  struct WaveTiming {
    float Travel;
    float Elapsed;
    float Dissipate;
  };
  static WaveTiming TimingOf(const sim::EffectState& state, int eventTick, bool fire) noexcept;

  using Drawn = std::function<bool()>;

  UltimateFacetLooks(std::shared_ptr<const EffectLibrary> effects, platform::Transform* parent);
  ~UltimateFacetLooks();
  UltimateFacetLooks(const UltimateFacetLooks&) = delete;
  UltimateFacetLooks& operator=(const UltimateFacetLooks&) = delete;

  // The look of a facet event at the owner's opacity: its root, or none.
  platform::GameObject* ForEvent(const sim::SimEvent& e, float alpha);
  // The landing ring of a firestorm meteor that fired; none otherwise.
  platform::GameObject* FirestormLanded(const sim::EffectState& state, float alpha);
  // The first gust's object, or none without a state.
  platform::GameObject* GlacialDraw(const EffectView& view, float ownerAlpha);
  platform::GameObject* FireDance(const sim::EffectState& state, int eventTick, float alpha);
  platform::GameObject* IcebreakWave(const sim::EffectState& state, int eventTick, float alpha,
                                     Drawn drawn);

  platform::GameObject* Eruption(sim::Vec2 centre, float radius, float alpha);
  platform::GameObject* Stormline(sim::Vec2 from, sim::Vec2 to, float alpha);

  // One column of a rolling wave front, also drawn by the shield wave.
  static void DrawWaveColumn(EffectRibbon& ribbon, int column, float u, platform::Vector3 point,
                             platform::Vector3 outward, float trail, float lead, float age,
                             float fade, platform::Color body, platform::Color crest);

  // The impact ring's radius of a rod stage; 0 (no ring) at stage 1 and below.
  static float RodRadius(int stage) noexcept;
  // Particles in each flame burst of an eruption of that radius.
  static int FlameBurstCount(float radius) noexcept;
  static platform::Color Dim(platform::Color colour, float alpha) noexcept;
  static void SetRing(platform::LineRenderer& line, platform::Vector3 centre, float radius);

  const platform::MaterialPtr& StormlineGlowMaterial() const noexcept { return _stormlineGlow; }
  AttackOneShotPool* EruptionParticles() const noexcept { return _eruptionParticles.get(); }

  // Stops the bursts, forgets the library and frees the glow; looks already
  // running go on.
  void Dispose();

 private:
  // The rows naming the look of each facet event type.
  struct EventRows;
  platform::GameObject* StormlineFor(const sim::SimEvent& e, float alpha);
  // A rod's ring from its second stage on.
  platform::GameObject* RodRingFor(const sim::SimEvent& e, float alpha);
  platform::GameObject* EruptionFor(const sim::SimEvent& e, float alpha);
  struct BurstParts {
    platform::Ref<OneShotEffect> Owner;
    std::vector<platform::Ref<platform::ParticleSystem>> Systems;
    // The template's maximum start colour of each system.
    std::vector<platform::Color> Authored;
  };

  platform::GameObject& Stroke(const char* label, platform::Color colour);
  platform::GameObject* Ring(platform::Vector3 point, float radius, platform::Color colour,
                             float seconds, float width);
  platform::GameObject* ElementalWave(const sim::EffectState& state, int eventTick, float alpha,
                                      bool fire, Drawn drawn);
  void SpreadEruption(OneShotEffect& burst, float radius);
  const platform::MaterialPtr& StormlineGlow();

  std::shared_ptr<const EffectLibrary> _effects;
  platform::Ref<platform::Transform> _parent;
  platform::MaterialPtr _stormlineGlow;
  std::shared_ptr<platform::Texture2D> _stormlineCloud;
  std::unique_ptr<AttackOneShotPool> _eruptionParticles;
  // Shared with running eruption steps, which end their burst's wait when
  // the pool is gone.
  std::shared_ptr<bool> _poolAlive;
  std::map<const OneShotEffect*, BurstParts> _eruptionParts;
};

}  // namespace presentation

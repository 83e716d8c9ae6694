#pragma once
// The Warden's strike effects beside its body and ground warnings: the ember
// rain's meteors, one per mark, falling over the wind-up and landing on the
// strike; the thunder call's strikes fired as each bolt lands; the arc lines'
// lanes from the body's rim, cut at the arena wall; the glacial ring's ice
// spikes through a part of their own. Everything it spawns is owned by one
// attack-effect list so a fight's effects clear at once, but the flame
// sweep's flares: kept one-shots, switched off then and renewed by the next
// sweep. Plain object, driven by the Warden view every frame and at every
// wind-up's end.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Gradient.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/bosses/staging/WardenIceSpikes.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/OneShotEffect.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/WardenState.h"

namespace sim {
struct EnemyState;
}

namespace presentation {

struct EffectLibrary;

class WardenStrikes {
 public:
  static constexpr float FallSeconds = 0.62f;
  static constexpr float RockScale = 0.72f;
  static constexpr float BlastScale = 0.8f;
  static constexpr float CraterScale = 0.62f;
  // Applied to the crater parts after the blast's own scale: 0.8 × 0.775
  // leaves them at `CraterScale`.
  static constexpr float CraterPartScale = 0.775f;

  // What a meteor looks up in the fire meteor template, paths from its root.
  static constexpr const char* MeteorRock = "Rock";
  static constexpr const char* MeteorStone = "Rock/Stone";
  static constexpr const char* MeteorShadow = "Shadow";
  static constexpr const char* MeteorBlast = "Explosion/Blast";
  static constexpr const char* MeteorFootprint = "Footprint";
  static constexpr std::array<const char*, 5> MeteorPaths{MeteorRock, MeteorStone, MeteorShadow,
                                                          MeteorBlast, MeteorFootprint};
  // What a lane looks up in the storm lance template: the floor crack it
  // plays, and the children of the lance's own cast it switches off.
  static constexpr std::array<const char*, 2> LaneCrackParts{"CrackScorch", "CrackGlow"};
  static constexpr std::array<const char*, 3> LaneHiddenParts{"Hand", "Release", "Footprint"};
  // Under the blast, each scaled once more to leave them at `CraterScale`.
  static constexpr std::array<const char*, 4> CraterParts{"Shockwave", "Crater", "Soot",
                                                          "Smoulder"};
  static constexpr float BoltSeconds = 0.42f;
  static constexpr float LanceSeconds = 0.42f;
  static constexpr float BoltHeight = 13.0f;
  static constexpr float BoltWidth = 0.8f;
  static constexpr float LanceWidth = 0.75f;
  static constexpr float LanceHeight = 1.05f;
  static constexpr float EmberLife = 1.1f;
  // Where a meteor's rock falls from, over its root.
  static constexpr platform::Vector3 FallFrom{-2.8f, 10.0f, 1.4f};
  static constexpr float RockLift = 0.576f;

  // Frost puffs and flashes, embers and the slam sweep.
  static constexpr float ChargePuffStart = 0.16f;
  static constexpr float ChargePuffEnd = 0.05f;
  static constexpr float SweepSeconds = 0.2f;
  static constexpr int SweepColumns = 9;
  static constexpr std::array<float, 6> SweepRings{2.8f, 5.0f, 7.2f, 9.6f, 12.0f, 14.2f};

  using Spike = WardenIceSpikes::Spike;

  struct Meteor {
    platform::Ref<platform::GameObject> Root;
    platform::Ref<platform::Transform> Rock;
    platform::Ref<platform::Transform> Stone;
    platform::Ref<platform::MeshRenderer> Shadow;
    platform::Ref<platform::ParticleSystem> Blast;
    platform::Ref<platform::Light> Light;
    float Fall = FallSeconds;
    bool Shown = false;
    platform::PropertyBlock Block;
  };

  // One arc lane a strike discharges along, simulation points.
  struct LaneSpan {
    sim::Vec2 From{};
    sim::Vec2 To{};
  };

  explicit WardenStrikes(const EffectLibrary* fx);
  ~WardenStrikes();
  WardenStrikes(const WardenStrikes&) = delete;
  WardenStrikes& operator=(const WardenStrikes&) = delete;

  // A meteor's fall for the mark of that index: 0.62, 0.67, 0.80, 0.58,
  // 0.71, 0.76 s, then again.
  static float FallFor(int index) noexcept;
  // The flame sweep's bands (inner and outer radii) for a gap between them.
  static const std::vector<WardenLook::FlameBand>& LitBands(float gap);
  // Flame-sweep flares laid since start-up, for the tests.
  static inline int FlaresLaid = 0;
  // The flares one flame sweep of that encounter lays where the wall cuts none of its bands.
  static int SweepFlares(int encounter);
  // Flares for one sweep of that encounter copied ahead and kept switched off.
  void PrepareFlares(int encounter);
  // A copy of a template's object with its scripts and lights switched off;
  // the caller owns it. None for a missing object.
  static platform::GameObject* Inert(const platform::GameObject& original, platform::Vector3 at,
                                     platform::Quaternion rotation);
  static sim::Vec2 Rotate(sim::Vec2 direction, float degrees);

  void Wall(sim::Vec2 centre, float radius);
  void Winding(const sim::WardenState& s, const sim::EnemyState& body, int tick, float alpha,
               sim::Vec2 wallCentre, float wallRadius);
  void Resolved(sim::Vec2 facing, sim::Vec2 aim);
  void Cancelled();
  void Thunder(const sim::WardenState& s, int tick);
  void Clear();

  void Ring(bool running, sim::Vec2 centre, float radius, float speed, float thickness, float to) {
    _ice.Ring(running, centre, radius, speed, thickness, to);
  }
  void DrawSpikes(float speed, float thickness) { _ice.Draw(speed, thickness); }
  void FrostCharge(sim::Vec2 at, float bodyRadius, float progress);
  void RingBurst(sim::Vec2 at, float bodyRadius, float scale);
  void NovaBurst(sim::Vec2 at, sim::Vec2 centre, float reach, std::span<const sim::Vec2> marks,
                 platform::MaterialPtr glow, platform::Transform* parent);
  void LashEmbers(sim::Vec2 centre, platform::MaterialPtr glow, platform::Color hot,
                  platform::Transform* parent);
  void SlamSweep(sim::Vec2 at, sim::Vec2 facing, int encounter);
  // The embers' colour over their life: the nova's white fade, or the lash's
  // cooling from near white through `hot` to a dull red.
  static platform::Gradient EmberFade(bool nova, platform::Color hot);
  // Start sizes and shape radii of every particle system under root, scaled.
  static void ScaleParticles(platform::GameObject& root, float scale);
  // A storm lance discharging along a lane; its root ends itself after
  // 1.3 s and is handed to `owner` when there is one. Null without the
  // library's arc material.
  static platform::GameObject* LanceLane(const EffectLibrary* effects, sim::Vec2 from, sim::Vec2 to,
                                         float footprintWidth, float boltWidth,
                                         BossAttackVfx* owner);
  // Spikes in a row of that radius: one a half metre, at least 8.
  static int RowSpikes(float rho) noexcept { return WardenIceSpikes::RowSpikes(rho); }
  // Whether a point lies inside the arena wall last set.
  bool InsideWall(sim::Vec2 point) const;
  // A one-shot copy of a template at a world point, scaled, owned here.
  platform::GameObject* Flash(const std::string& name, platform::Vector3 at, float scale,
                              const platform::Color* tint);

  const std::vector<Spike>& Spikes() const noexcept { return _ice.Spikes(); }
  // One-shots spawned so far (frost flashes, impacts and dust).
  int Flashes() const noexcept { return _flashes; }
  // Embers emitted into the last ember system.
  int EmbersEmitted() const noexcept { return _embers; }
  const platform::ParticleSystem* LastEmbers() const { return _lastEmbers.Get(); }
  float NextRow() const noexcept { return _ice.NextRow(); }

  std::function<void(sim::Vec2, FeedbackRules::ShakeTier)> Shake;

  const std::vector<std::unique_ptr<Meteor>>& Meteors() const noexcept { return _meteors; }
  // The lanes of the last arc-line strike.
  const std::vector<LaneSpan>& Lanes() const noexcept { return _lanes; }
  // Strikes of the tracked thunder call fired so far (bit k: strike k).
  int ThunderFired() const noexcept { return _thunderFired; }
  int ThunderStart() const noexcept { return _thunderStart; }
  int Owned() const noexcept { return _visuals.Count(); }
  // Sky bolts struck so far.
  int Bolts() const noexcept { return _bolts; }

 private:
  void MakeMeteor(sim::Vec2 mark, int index);
  static void ShowRock(Meteor& meteor, bool shown);
  void FallMeteor(Meteor& meteor, float secondsLeft);
  static void LandMeteor(Meteor& meteor);
  static void ReleaseMeteor(platform::GameObject* root);
  void FireThunder(int tick, bool ended);
  void FlameSweep(sim::Vec2 at, sim::Vec2 facing);
  void LightBand(sim::Vec2 at, sim::Vec2 facing, WardenLook::FlameBand band);
  void KeepFlare(OneShotEffect& flare);
  void HideFlares();

  const EffectLibrary* _fx = nullptr;
  BossAttackVfx _visuals;
  sim::WardenAttack _attack = sim::WardenAttack::None;
  int _windEnd = 0;
  std::vector<sim::Vec2> _marks;
  sim::Vec2 _at{};
  float _radius = 0.0f;
  sim::Vec2 _wallCentre{};
  float _wallRadius = 0.0f;
  std::vector<std::unique_ptr<Meteor>> _meteors;
  int _encounter = 1;
  int _thunderStart = -1;
  int _thunderFired = 0;
  int _thunderEnd = 0;
  std::vector<sim::Vec2> _thunderMarks;
  std::vector<int> _thunderLand;
  std::vector<LaneSpan> _lanes;
  // The flares shown this fight: kept copies, switched off when it clears
  // rather than destroyed, so the next sweep renews them.
  std::vector<platform::Ref<OneShotEffect>> _flares;

  void SkyBolt(platform::Vector3 foot);
  platform::ParticleSystem* Embers(const char* name, bool nova, platform::MaterialPtr glow,
                                   platform::Transform* parent, platform::Color hot);
  void Ember(platform::ParticleSystem& system, platform::Vector3 at, platform::Vector3 velocity,
             platform::Color colour, float size, float life);

  WardenIceSpikes _ice;
  float _puffAt = 0.0f;
  int _flashes = 0;
  int _bolts = 0;
  int _embers = 0;
  platform::Ref<platform::ParticleSystem> _lastEmbers;
  std::vector<sim::Vec2> _novaMarks;
};

}  // namespace presentation

#pragma once
// The Warden's strike effects beside its body and ground warnings: the ember
// rain's meteors, one per mark, falling over the wind-up and landing on the
// strike; the thunder call's strikes fired as each bolt lands; the arc lines'
// lanes from the body's rim, cut at the arena wall. Everything it spawns is
// owned by one attack-effect list so a fight's effects clear at once. Plain
// object, driven by the Warden view every frame and at every wind-up's end.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Light.h"
#include "platform/render/Properties.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/BossLook.h"
#include "presentation/core/FeedbackRules.h"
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
  static constexpr float BoltSeconds = 0.42f;
  static constexpr float LanceSeconds = 0.42f;
  static constexpr float EmberLife = 1.1f;
  // Where a meteor's rock falls from, over its root.
  static constexpr platform::Vector3 FallFrom{-2.8f, 10.0f, 1.4f};
  static constexpr float RockLift = 0.576f;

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

  std::function<void(sim::Vec2, FeedbackRules::ShakeTier)> Shake;

  const std::vector<std::unique_ptr<Meteor>>& Meteors() const noexcept { return _meteors; }
  // The lanes of the last arc-line strike.
  const std::vector<LaneSpan>& Lanes() const noexcept { return _lanes; }
  // Strikes of the tracked thunder call fired so far (bit k: strike k).
  int ThunderFired() const noexcept { return _thunderFired; }
  int ThunderStart() const noexcept { return _thunderStart; }
  int Owned() const noexcept { return _visuals.Count(); }

 private:
  bool InsideWall(sim::Vec2 point) const;
  void MakeMeteor(sim::Vec2 mark, int index);
  static void ShowRock(Meteor& meteor, bool shown);
  void FallMeteor(Meteor& meteor, float secondsLeft);
  static void LandMeteor(Meteor& meteor);
  static void ReleaseMeteor(platform::GameObject* root);
  void FireThunder(int tick, bool ended);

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
};

}  // namespace presentation

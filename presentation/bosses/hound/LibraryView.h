#pragma once
// The Library Hound's view: rides the boss body beside its enemy view and
// redraws after every frame's updates from the loop's event world and its
// warning clock. It poses the rig, sinks and raises the body, turns it, paints
// the attack warnings under "HoundTell", shakes on strikes, holds a toppled
// rack standing until the drawn body reaches it, and times the death.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/hound/HoundAttackEffects.h"
#include "presentation/bosses/hound/HoundDeathShatter.h"
#include "presentation/bosses/hound/HoundRig.h"
#include "presentation/bosses/hound/HoundTomeView.h"
#include "presentation/bosses/hound/LibraryRackModel.h"
#include "presentation/bosses/staging/BossView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/SimEvent.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/BossEnums.h"

namespace game {
class GameLoop;
}  // namespace game

namespace sim {
struct BossState;
struct EnemyState;
class SimWorld;
}  // namespace sim

namespace presentation {

struct EffectLibrary;

class LibraryView final : public BossView {
 public:
  using ImpactCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier, float)>;
  using ShakeCallback = std::function<void(sim::Vec2, FeedbackRules::ShakeTier)>;

  static constexpr float DeathSeconds = 5.3f;
  static constexpr float DeathImpactSeconds = 1.1f;
  static constexpr float DeathDustHeight = 0.08f;
  static constexpr float DeathDustScale = 1.5f;
  static constexpr float DeathCrackSeconds = 2.05f;
  static constexpr float DeathBreakSeconds = 2.6f;
  static constexpr const char* TellName = "HoundTell";

  // The shared emitters, when given, carry the death's storm sparks and marks.
  void Bind(const game::GameLoop* loop, int enemyId, const EffectLibrary* effects,
            ImpactCallback onImpact, ShakeCallback onShake, CastBursts* sharedCasts = nullptr,
            GroundMarks* sharedMarks = nullptr);
  float Presence() const noexcept override { return _presence; }
  void Die() override;
  void Discard() override;
  void OnEvent(const sim::SimEvent& e);
  // Its telegraph ends, attacks, charges, toppled stacks, window ticks,
  // zaps, wall impacts and zone moments, and the hits its tome shield takes.
  void OnBossEvent(const game::GameLoop& loop, const sim::SimEvent& e,
                   const BossEventSeen& seen) override;
  bool SeesEventsFirst() const noexcept override { return true; }
  // A hit the tome shield absorbed.
  void ShieldStruck() {
    if (_tomes != nullptr) _tomes->Struck();
  }
  // The hostile ground union the charged ground joins; kept by the attack
  // effects, ignored before they exist.
  void SetGroundUnion(HostileGroundUnion* group) {
    if (_attacks != nullptr) _attacks->SetGroundUnion(group);
  }
  // Redraws as the enemy view would at engine time now; Draw calls it at
  // the engine's clock.
  void Redraw(float now, float deltaTime);
  void Draw() override;

  static bool Moving(sim::BossAttack attack) noexcept;
  static FeedbackRules::ShakeTier StrikeShake(const sim::SimEvent& e,
                                              sim::BossAttack movingAttack) noexcept;

  bool Bound() const noexcept { return _loop != nullptr; }
  bool Dying() const noexcept { return _dying; }
  // Whether rack i is drawn down this frame.
  bool RackShownDown(int i) const noexcept { return i >= 0 && i < 4 && _rackDown[i]; }
  // The rack's return tell, -1 for none.
  float RackWarning(int i) const noexcept { return i >= 0 && i < 4 ? _rackWarning[i] : -1.0f; }
  const BossTelegraphs* Telegraphs() const noexcept { return _telegraphs.get(); }
  const HoundAttackEffects* Attacks() const noexcept { return _attacks.get(); }
  const HoundDeathShatter* Shatter() const noexcept { return _shatter.get(); }
  const HoundTomeView* Tomes() const noexcept { return _tomes.get(); }
  LibraryRackModel* Rack(int i) const noexcept {
    return i >= 0 && i < 4 ? _rackModels[i].Get() : nullptr;
  }
  HoundRig* Rig() const noexcept { return _rig.Get(); }
  int StrikeTick() const noexcept { return _strikeTick; }
  sim::BossAttack MovingAttack() const noexcept { return _movingAttack; }
  // The death thresholds passed: impact, cracks begun, broken.
  int DeathSteps() const noexcept {
    return (_deathImpacted ? 1 : 0) + (_deathCracked ? 1 : 0) + (_deathBroken ? 1 : 0);
  }
  // The slam dust the body raised where it landed, while it lasts.
  const platform::GameObject* DeathDust() const { return _deathDust.Get(); }

 protected:
  void OnAfterFrame() override;
  void OnDestroy() override;

 private:
  // The rows naming the handler of each event type the view takes.
  struct EventRows;
  // A hit on its body; one the tome shield absorbed strikes the shield.
  void OnHit(const sim::SimEvent& e);
  // Redraw's steps. The stage's progress: the sweep's own on a storm step.
  static float StageProgress(const sim::BossState& state, float tick);
  // Whether the frenzy dashes now, and how far through its leg (-1 outside it).
  struct Frenzy {
    bool Dashing = false;
    float Phase = -1.0f;
  };
  static Frenzy FrenzyOf(const sim::BossState& state, float tick);
  void FollowPresence(const sim::BossState& state, float tick, float p);
  void Face(const sim::BossState& state, platform::Vector3 at, bool dashing, float deltaTime);
  void PoseRig(const sim::BossState& state, float tick, float p, float step, float deltaTime,
               float burstPhase);
  void DrawShapes(const sim::SimWorld& world, const sim::BossState& state,
                  const sim::EnemyState& body, float tick, float p, float now, float deltaTime,
                  platform::Vector3 at, bool dashing);
  void ShowRacks(const sim::BossState& state, const sim::EnemyState& body, float tick,
                 platform::Vector3 at);
  void ClearEncounter();
  void DrawDeath(float age);
  void LandingDust();
  void Strike(sim::BossAttack attack);
  // The loop's event world, else its world.
  const sim::SimWorld* EventWorld() const;
  int EventTick() const;

  float _presence = 1.0f;
  const game::GameLoop* _loop = nullptr;
  const EffectLibrary* _effects = nullptr;
  platform::Ref<CastBursts> _sharedCasts;
  platform::Ref<GroundMarks> _sharedMarks;
  int _id = 0;
  ImpactCallback _onImpact;
  ShakeCallback _onShake;
  platform::Ref<HoundRig> _rig;
  platform::Ref<EnemyView> _enemy;
  platform::Ref<platform::Transform> _model;
  platform::Ref<platform::Transform> _head;
  platform::Ref<platform::Transform> _stunStars;
  std::unique_ptr<BossTelegraphs> _telegraphs;
  std::unique_ptr<HoundAttackEffects> _attacks;
  std::unique_ptr<HoundDeathShatter> _shatter;
  std::unique_ptr<HoundTomeView> _tomes;
  std::vector<BossTelegraphs::Shape> _shapes;
  platform::Vector3 _last{0.0f};
  float _distance = 0.0f;
  int _strikeTick = -1000000;
  sim::BossAttack _struck = sim::BossAttack::None;
  sim::BossAttack _movingAttack = sim::BossAttack::None;
  sim::BossAttack _lastAttack = sim::BossAttack::None;
  std::array<platform::Ref<LibraryRackModel>, 4> _rackModels{};
  std::array<bool, 4> _rackAwaitContact{};
  std::array<int, 4> _rackContactDeadline{};
  std::array<bool, 4> _rackDown{};
  std::array<float, 4> _rackWarning{-1.0f, -1.0f, -1.0f, -1.0f};
  platform::Vector3 _movementFacing{0.0f};
  bool _dying = false;
  bool _deathImpacted = false;
  platform::Ref<platform::GameObject> _deathDust;
  bool _deathCracked = false;
  bool _deathBroken = false;
  float _deathAt = 0.0f;
};

}  // namespace presentation

#pragma once
// The dust and streaks dragged along the floor behind a charging enemy: it
// follows the enemy's drawn position while the enemy rushes, ends when the
// rush is over or the enemy dies, lets its particles settle for a second and
// then switches itself off (pooled) or destroys itself (a plain copy).
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/particles/ParticleSystem.h"
#include "sim/core/Vec2.h"

namespace sim {
struct EnemyState;
}

namespace presentation {

class RushTrail final : public platform::Component {
 public:
  static constexpr float SettleSeconds = 1.0f;
  static constexpr float GraceSeconds = 0.15f;

  using Find = std::function<const sim::EnemyState*(int)>;
  using DrawnAt = std::function<sim::Vec2(int, sim::Vec2)>;

  // The trail's systems; the template sets them.
  std::vector<platform::Ref<platform::ParticleSystem>> systems;
  void EachReference(platform::ReferenceWalk& walk) override;

  void Follow(const sim::EnemyState& enemy, Find find, DrawnAt drawnAt, bool reusable);

  bool Ended() const noexcept { return _ended; }
  bool Following() const noexcept { return !_ended && _enemyId != 0; }
  int EnemyId() const noexcept { return _enemyId; }
  float SettleEndAt() const noexcept { return _settleEndAt; }

 protected:
  void OnAfterFrame() override;

 private:
  void Place();
  void Finish();

  Find _find;
  DrawnAt _drawnAt;
  int _enemyId = 0;
  const sim::EnemyState* _enemy = nullptr;
  // What the trail last read of its enemy.
  bool _alive = false;
  bool _rushing = false;
  sim::Vec2 _position{};
  float _age = 0.0f;
  bool _ended = true;
  bool _reusable = false;
  float _settleEndAt = -1.0f;
  float _destroyAt = -1.0f;
};

void RegisterRushTrailCopyHook();

}  // namespace presentation

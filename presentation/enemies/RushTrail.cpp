/*
 * Keeps a floor trail under a charging enemy and winds it down afterwards. Follow starts or
 * restarts it, then OnAfterFrame re-reads the enemy and moves the trail until Finish stops
 * emission and sets one of two deadlines, which the same per-frame call later acts on. The follow
 * phase adds up delta time, while the deadlines are read against scaled time.
 */
#include "presentation/enemies/RushTrail.h"

#include <utility>

#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

void RushTrail::Follow(const sim::EnemyState& enemy, Find find, DrawnAt drawnAt, bool reusable) {
  _enemy = &enemy;
  _enemyId = enemy.Id;
  _alive = enemy.Alive();
  _rushing = enemy.Rushing();
  _position = enemy.Position;
  _find = std::move(find);
  _drawnAt = std::move(drawnAt);
  _reusable = reusable;
  _age = 0.0f;
  _ended = false;
  _settleEndAt = -1.0f;
  _destroyAt = -1.0f;
  if (reusable)
    for (const auto& ref : systems)
      if (platform::ParticleSystem* system = ref.Get()) {
        system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
        system->Clear(true);
      }
  // Placing runs between the clear and the replay, so that a pooled trail's first new particles
  // come out at the new enemy and not where the last rush ended.
  Place();
  if (reusable)
    for (const auto& ref : systems)
      if (platform::ParticleSystem* system = ref.Get())
        if (system->GameObject().ActiveInHierarchy() && system->Main().PlayOnAwake)
          system->Play(true);
}

void RushTrail::Place() {
  const sim::Vec2 p = _drawnAt ? _drawnAt(_enemyId, _position) : _position;
  Transform().SetPosition(game::SimSpace::ToWorld(p, 0.04f));
}

void RushTrail::Finish() {
  _ended = true;
  for (const auto& ref : systems)
    if (platform::ParticleSystem* system = ref.Get()) system->Stop(true);
  _find = nullptr;
  _drawnAt = nullptr;
  _enemy = nullptr;
  const float now = platform::Time::ScaledTime();
  if (_reusable)
    _settleEndAt = now + SettleSeconds;
  else
    _destroyAt = now + SettleSeconds;
}

void RushTrail::OnAfterFrame() {
  if (!_ended) {
    _age += platform::Time::DeltaTime();
    // With no lookup, the record given to Follow is read on, so it must then outlive the follow
    // phase.
    if (_find) _enemy = _find(_enemyId);
    {
      if (_enemy != nullptr) {
        _alive = _enemy->Alive();
        _rushing = _enemy->Rushing();
        _position = _enemy->Position;
      }
    }
    const bool missing = _find && _enemy == nullptr;
    // A false rush flag is tolerated for 0.15 s: at age 0.10 it keeps the trail, at 0.20 it ends
    // it. A missing or dead enemy ends it at once.
    if (missing || !_alive || (_age > GraceSeconds && !_rushing)) {
      Finish();
      return;
    }
    Place();
    return;
  }
  const float now = platform::Time::ScaledTime();
  if (_destroyAt >= 0.0f && now >= _destroyAt) {
    _destroyAt = -1.0f;
    platform::Destroy(GameObject());
    return;
  }
  if (_settleEndAt >= 0.0f && now >= _settleEndAt) {
    _settleEndAt = -1.0f;
    _enemyId = 0;
    GameObject().SetActive(false);
  }
}

void RegisterRushTrailCopyHook() {
  platform::CopyHooks::Register<RushTrail>(
      [](const RushTrail& from, platform::GameObject& to, const platform::CopyMap&) -> RushTrail& {
        auto& made = to.AddComponent<RushTrail>();
        made.systems = from.systems;
        return made;
      });
}

void RushTrail::EachReference(platform::ReferenceWalk& walk) { walk(systems); }

}  // namespace presentation

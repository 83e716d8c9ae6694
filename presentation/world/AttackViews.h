#pragma once
// The enemies' attack views in the world: the pools of telegraphs, shots,
// puffs, streaks, slashes, sparks, rings, dust, rush trails and skids (the
// one-shots made with their pools), the warm-up that builds the rest in the
// quiet gaps between the spawn reserve's bodies, and the telegraphs and
// shots bound to enemy and shot ids.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "presentation/enemies/EnemyAttackEffects.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/enemies/RushTrail.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/KeptNodeMap.h"
#include "presentation/kit/ViewPool.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/ids/EnemyKind.h"

namespace game {
class GameLoop;
}  // namespace game

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

namespace sim {
class SimWorld;
}  // namespace sim

namespace presentation {

struct EffectLibrary;
class EnemySpawnReserve;

class AttackViews {
 public:
  using Bodies = KeptNodeMap<int, platform::Ref<EnemyView>>;
  using Telegraphs = KeptNodeMap<int, platform::Ref<TelegraphView>>;
  using Shots = KeptNodeMap<int, platform::Ref<HostileView>>;

  static constexpr int MaxWarmTarget = 64;
  // Instances of each strike one-shot made with the pools: the most a
  // crowded fight shows at once (six muzzle puffs in the stress room).
  static constexpr int MostAttackOneShots = 8;
  // A spitter's shot flies and lingers about 1.5 s, longer than its attack
  // interval; a rush trail settles for a second after the rush.
  static constexpr int ShotsPerShooter = 2;
  static constexpr int TrailsPerCharger = 2;
  struct WarmTargets {
    int Telegraph = 0;
    int Shooter = 0;
    int Runner = 0;
    int Shielder = 0;
    int Bruiser = 0;
    int Charger = 0;
    int Ring = 0;
    // Shot and rush trail views kept for the shooters and chargers.
    int Shots = 0;
    int Trails = 0;
  };

  // The enemy bodies whose attacks these are: the warm-up counts them and
  // keeps a node for each.
  explicit AttackViews(Bodies& bodies) : _bodies(bodies) {}

  // The pools under `owner`; the hub copies no crash's skid or dust ahead.
  void Make(const EffectLibrary& effects, platform::Transform& owner, bool hub);
  // The targets for `ready` bodies out of the reserve beside those alive.
  void PrepareEnemyEffects(int ready, const EnemySpawnReserve* reserve);
  // What the room's enemies can have alive (those alive and those its waves
  // still bring) sizes the telegraphs, shots and rush trails, made at once.
  void PrepareRoom(const sim::SimWorld& world, EnemySpawnReserve* reserve);
  // Adds to `kinds` the small runners a brood room's dead split into.
  static void CountBroodChildren(const sim::SimWorld& world,
                                 std::array<int, sim::EnemyKinds::StorageCount>& kinds);
  // The telegraph, shot and rush trail pools filled to their targets.
  void Fill();
  int Pending() const;
  // One pooled one-shot made in a quiet moment, spaced to be done before
  // the reserve's next body.
  void Warm(const sim::SimWorld* world, double now, EnemySpawnReserve* reserve);
  template <class V>
  static int PreparedViews(const std::vector<platform::Ref<V>>& views) {
    int count = 0;
    for (const auto& view : views)
      if (view) ++count;
    return count;
  }

  const WarmTargets& Targets() const noexcept { return _targets; }
  bool EnemyEffectsPending() const noexcept { return _enemyEffectsPending; }
  double NextEnemyEffectAt() const noexcept { return _nextEnemyEffectAt; }
  ViewPool<TelegraphView>* TelegraphPool() const noexcept { return _telegraphPool.get(); }
  ViewPool<HostileView>* ShotPool() const noexcept { return _shotPool.get(); }
  AttackPuffPool* PuffPool() const noexcept { return _puffPool.get(); }
  AttackOneShotPool* StreakPool() const noexcept { return _streakPool.get(); }
  AttackOneShotPool* HeavySlashPool() const noexcept { return _heavySlashPool.get(); }
  AttackOneShotPool* ShieldSparkPool() const noexcept { return _shieldSparkPool.get(); }
  AttackOneShotPool* SlamRingPool() const noexcept { return _slamRingPool.get(); }
  AttackOneShotPool* SlamDustPool() const noexcept { return _slamDustPool.get(); }
  ViewPool<RushTrail>* RushTrailPool() const noexcept { return _rushTrailPool.get(); }
  AttackOneShotPool* SkidPool() const noexcept { return _skidPool.get(); }
  // The pools a strike's effects come from.
  EnemyAttackEffects::Pools StrikePools() const;

  TelegraphView* TelegraphOf(int enemyId) const;
  HostileView* ShotOf(int shotId) const;
  Telegraphs& TelegraphViews() noexcept { return _telegraphs; }
  Shots& ShotViews() noexcept { return _shots; }
  int TelegraphCount() const noexcept { return static_cast<int>(_telegraphs.size()); }
  int ShotCount() const noexcept { return static_cast<int>(_shots.size()); }
  void ShowTelegraph(const game::GameLoop& loop, int enemyId);
  void EndTelegraph(int enemyId);
  // Telegraphs of dead enemies ended, ended shots dropped.
  void Retire(const game::GameLoop& loop);
  // Shots cancelled; telegraphs cancelled (a new room) or ended (a new world).
  void Reset(bool endTelegraphs);
  // A new room: the pool's shots still showing cancelled too.
  void CancelPooledShots();
  // The objects the last strike started.
  std::vector<platform::GameObject*>& Made() noexcept { return _made; }
  const std::vector<platform::GameObject*>& Made() const noexcept { return _made; }

 private:
  Bodies& _bodies;
  std::unique_ptr<ViewPool<TelegraphView>> _telegraphPool;
  std::unique_ptr<ViewPool<HostileView>> _shotPool;
  std::unique_ptr<AttackPuffPool> _puffPool;
  std::unique_ptr<AttackOneShotPool> _streakPool;
  std::unique_ptr<AttackOneShotPool> _heavySlashPool;
  std::unique_ptr<AttackOneShotPool> _shieldSparkPool;
  std::unique_ptr<AttackOneShotPool> _slamRingPool;
  std::unique_ptr<AttackOneShotPool> _slamDustPool;
  std::unique_ptr<ViewPool<RushTrail>> _rushTrailPool;
  std::unique_ptr<AttackOneShotPool> _skidPool;
  WarmTargets _targets;
  // By kind: the most the room being fought can have alive.
  std::array<int, sim::EnemyKinds::StorageCount> _roomKinds{};
  double _nextEnemyEffectAt = 0.0;
  bool _enemyEffectsPending = false;
  Telegraphs _telegraphs;
  Shots _shots;
  std::vector<int> _stale;
  std::vector<platform::GameObject*> _made;
};

}  // namespace presentation

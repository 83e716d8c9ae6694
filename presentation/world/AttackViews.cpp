/*
 * Keeps the views of enemy attacks ready ahead of need and binds telegraphs and shots to enemy and
 * shot ids. Make builds the pools, and PrepareRoom or PrepareEnemyEffects turns counts of
 * reserved, living and planned enemies into targets. Fill then makes telegraphs, shots and trails
 * in one go, while Warm makes the one-shots singly in the gaps between the reserve's bodies. Make
 * has to run first, because a pool that is still null is skipped. Showing, retiring and resetting
 * work on the id maps, whose references may have lost their view.
 */
#include "presentation/world/AttackViews.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/enemies/EnemyAttackEffects.h"
#include "presentation/enemies/EnemySpawnReserve.h"
#include "presentation/enemies/KeptNodes.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/ModifierEffects.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/waves/WaveDirector.h"

namespace presentation {

namespace {

using sim::EnemyKind;
using sim::SimEvent;
using sim::SimEventType;

// An empty or unregistered template name gives a null pool, so the effect is left out and users of
// the pool have to test for null.
template <class P>
std::unique_ptr<P> PoolOf(const std::string& name, platform::Transform& owner) {
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  return std::make_unique<P>(name, owner);
}

template <class V>
std::unique_ptr<ViewPool<V>> ViewPoolOf(const std::string& name, platform::Transform& owner) {
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return nullptr;
  return std::make_unique<ViewPool<V>>(name, &owner);
}

// Held at zero so that a pool above its target does not hide what another lacks: five views for a
// target of three count as 0, not -2.
int Shortfall(int existing, int target) { return std::max(0, target - existing); }

}  // namespace

void AttackViews::Make(const EffectLibrary& fx, platform::Transform& owner, bool hub) {
  _telegraphPool = ViewPoolOf<TelegraphView>(fx.Telegraph, owner);
  _shotPool = ViewPoolOf<HostileView>(fx.Shot, owner);
  _puffPool = PoolOf<AttackPuffPool>(fx.AttackMuzzlePuff, owner);
  _streakPool = PoolOf<AttackOneShotPool>(fx.AttackStreak, owner);
  _heavySlashPool = PoolOf<AttackOneShotPool>(fx.AttackSlashHeavy, owner);
  _shieldSparkPool = PoolOf<AttackOneShotPool>(fx.AttackShieldSpark, owner);
  _slamRingPool = PoolOf<AttackOneShotPool>(fx.AttackRing, owner);
  _slamDustPool = PoolOf<AttackOneShotPool>(fx.AttackKickUp, owner);
  _rushTrailPool = ViewPoolOf<RushTrail>(fx.AttackRushTrail, owner);
  _skidPool = PoolOf<AttackOneShotPool>(fx.AttackSkid, owner);
  // Made with the pools, so a fight's strikes copy no template.
  for (AttackOneShotPool* pool :
       {static_cast<AttackOneShotPool*>(_puffPool.get()), _streakPool.get(), _heavySlashPool.get(),
        _shieldSparkPool.get(), _slamRingPool.get(), _slamDustPool.get()})
    if (pool != nullptr) pool->Prefill(MostAttackOneShots);
  // The template is fetched only after HasTemplate has confirmed its name, as the effect library
  // may leave either of these out.
  for (const std::string* bashed : {&fx.AttackSlashHeavy, &fx.AttackShieldSpark})
    if (!bashed->empty() && platform::Assets::Detail::HasTemplate(*bashed))
      EnemyAttackEffects::PrepareBash(platform::Assets::Template(*bashed));
  // A ring and its dust, or a slash and its sparks: the most one strike starts.
  _made.reserve(2);
  // A crash's skid and dust only come in a fight: the hub copies none ahead.
  if (hub) return;
  // In the hub the skid pool exists but stays unfilled, so only the copying ahead is skipped
  // there.
  if (_skidPool != nullptr) _skidPool->Prefill(MostAttackOneShots);
  EffectMoments::PrepareOneShot(fx.SlamDust, MostAttackOneShots);
}

// Sets targets only; the views come from a later Fill or Warm, and the pending flag is what lets
// Warm go on to them. The room's counts are read as the last PrepareRoom left them.
void AttackViews::PrepareEnemyEffects(int ready, const EnemySpawnReserve* reserve) {
  const auto reserved = [reserve](EnemyKind kind) {
    return reserve != nullptr ? reserve->PreparedCount(kind) : 0;
  };
  // Counted in place: a body made mid-fight must not reach the heap here.
  std::array<int, sim::EnemyKinds::StorageCount> live{};
  int liveViews = 0;
  for (const auto& [id, view] : _bodies)
    if (EnemyView* body = view.Get()) {
      // The cast turns a negative kind into a huge index, so this one comparison keeps the count
      // inside the array at both ends.
      if (const auto at = static_cast<std::size_t>(body->Kind()); at < live.size()) ++live[at];
      ++liveViews;
    }
  int room = 0;
  for (const int n : _roomKinds) room += n;
  // Of each kind, what is out and ready, or what the room can have alive.
  const auto count = [&](EnemyKind kind) {
    const auto at = static_cast<std::size_t>(kind);
    return at < live.size() ? live[at] : 0;
  };
  // Takes the larger of the two counts, not their sum. With one spitter reserved, one alive and
  // five in the room's plan, the shooter target is max(2, 5) = 5 and the shot target 2 * 5 = 10.
  const auto bound = [&](EnemyKind kind, int known) {
    const auto at = static_cast<std::size_t>(kind);
    return std::max(known, at < _roomKinds.size() ? _roomKinds[at] : 0);
  };
  // Applied again after the multiplications below: 40 shooters pass the cap, but their 80 shots
  // are cut to 64.
  const auto cap = [](int n) { return std::min(n, MaxWarmTarget); };
  _targets.Telegraph = cap(std::max(ready + liveViews, room));
  _targets.Shooter =
      cap(bound(EnemyKind::Spitter, reserved(EnemyKind::Spitter) + count(EnemyKind::Spitter)));
  // The runner, shielder, bruiser and ring targets leave out the room's plan and count only
  // reserved and living enemies. Living small runners share the runners' streaks.
  _targets.Runner =
      cap(reserved(EnemyKind::Runner) + count(EnemyKind::Runner) + count(EnemyKind::SmallRunner));
  _targets.Shielder = cap(reserved(EnemyKind::Shielder) + count(EnemyKind::Shielder));
  _targets.Bruiser = cap(reserved(EnemyKind::Bruiser) + count(EnemyKind::Bruiser));
  _targets.Charger =
      cap(bound(EnemyKind::Charger, reserved(EnemyKind::Charger) + count(EnemyKind::Charger)));
  // Bruisers and leapers both use rings, but only bruisers count towards the dust: two bruisers
  // and three leapers ask for five rings and two dusts.
  _targets.Ring = cap(reserved(EnemyKind::Bruiser) + count(EnemyKind::Bruiser) +
                      reserved(EnemyKind::Leaper) + count(EnemyKind::Leaper));
  _targets.Shots = cap(ShotsPerShooter * _targets.Shooter);
  _targets.Trails = cap(TrailsPerCharger * _targets.Charger);
  _enemyEffectsPending = true;
}

void AttackViews::CountBroodChildren(const sim::SimWorld& world,
                                     std::array<int, sim::EnemyKinds::StorageCount>& kinds) {
  // A brood room splits its dead into small runners, which no wave orders:
  // each of the room's other enemies may leave its tier's children behind.
  const sim::RoomSpec* spec = world.Run ? &world.Run->Current : nullptr;
  const int tier = sim::ModifierEffects::TierOf(spec, sim::RoomModifier::Brood);
  if (tier < 1) return;
  const int children = sim::Tuning::Tier(sim::Tuning::Table(sim::Tuning::BroodChildren), tier);
  int parents = 0;
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    const auto each = static_cast<EnemyKind>(kind);
    // Small runners are not parents themselves, so the children are not multiplied a second time.
    if (each != EnemyKind::SmallRunner && !sim::EnemyKinds::IsFixture(each)) parents += kinds[kind];
  }
  auto& small = kinds[static_cast<std::size_t>(EnemyKind::SmallRunner)];
  // The larger count wins, not the sum: six parents with two children each raise three small
  // runners to twelve, while fifteen would stay fifteen.
  small = std::max(small, parents * children);
}

// The order matters: the kinds must be complete, brood children included, before the reserve plans
// from them, and the reserve must have planned before its ready count sizes the targets.
void AttackViews::PrepareRoom(const sim::SimWorld& world, EnemySpawnReserve* reserve) {
  _roomKinds.fill(0);
  // The biggest of the waves still to come, kind by kind, beside those alive.
  if (const sim::WaveDirector* director = world.Director()) {
    sim::WaveDirector::KindCounts before{};
    sim::WaveDirector::KindCounts through{};
    for (int wave = std::max(0, director->Wave()); wave < director->WaveCount(); ++wave) {
      director->PreparationCounts(through, wave);
      // The counts are used as running totals, so taking away the previous ones leaves one wave's
      // share: 5 runners and then 12 means waves of 5 and 7, and the room keeps 7. The first wave
      // looked at has nothing taken away.
      for (std::size_t kind = 0; kind < through.size(); ++kind)
        _roomKinds[kind] = std::max(_roomKinds[kind], through[kind] - before[kind]);
      before = through;
    }
  }
  for (const auto& enemy : world.Enemies)
    if (enemy != nullptr && enemy->Alive())
      sim::WaveDirector::CountPreparation(_roomKinds, enemy->Kind);
  CountBroodChildren(world, _roomKinds);
  if (reserve != nullptr) {
    reserve->PlanRoom(_roomKinds);
    reserve->MakePhaseAddsAhead(world);
  }
  bool any = false;
  for (const int n : _roomKinds) any = any || n > 0;
  // With no enemies to come, the earlier targets and the pending flag stay as they were.
  if (!any) return;
  PrepareEnemyEffects(reserve != nullptr ? reserve->ReadyCount() : 0, reserve);
  Fill();
}

void AttackViews::Fill() {
  // Made here, not in a fight: each pooled view's first showing then copies
  // nothing, and the stream is left for it to draw its seeds from.
  if (_telegraphPool != nullptr) {
    _telegraphPool->Fill(_targets.Telegraph);
    // Telegraphs on show are in use and left alone. Pending tests the same condition, so each one
    // prepared here lowers its count.
    for (const auto& ref : _telegraphPool->Views())
      if (TelegraphView* view = ref.Get())
        if (!view->GameObject().ActiveSelf() && !view->Prepared()) view->Prepare();
  }
  if (_shotPool != nullptr)
    _shotPool->Fill(_targets.Shots, [](HostileView& shot) { shot.Prepare(); });
  if (_rushTrailPool != nullptr) _rushTrailPool->Fill(_targets.Trails);
  // A body and a telegraph for each enemy the targets count.
  KeepNodes(_bodies, _targets.Telegraph);
  KeepNodes(_telegraphs, _targets.Telegraph);
  KeepNodes(_shots, _targets.Shots);
}

int AttackViews::Pending() const {
  // Null pools add nothing, so an effect without a template cannot keep the warm-up pending.
  int pending = 0;
  if (_telegraphPool != nullptr) {
    // A missing telegraph counts twice, once to be made and once to be prepared, and a hidden
    // unprepared one counts once: two missing and one unprepared give 2 * 2 + 1 = 5.
    pending += 2 * Shortfall(PreparedViews(_telegraphPool->Views()), _targets.Telegraph);
    for (const auto& ref : _telegraphPool->Views())
      if (TelegraphView* view = ref.Get())
        if (!view->GameObject().ActiveSelf() && !view->Prepared()) ++pending;
  }
  if (_shotPool != nullptr) pending += Shortfall(PreparedViews(_shotPool->Views()), _targets.Shots);
  const std::pair<AttackOneShotPool*, int> oneShots[] = {
      {_puffPool.get(), _targets.Shooter},        {_streakPool.get(), _targets.Runner},
      {_heavySlashPool.get(), _targets.Shielder}, {_shieldSparkPool.get(), _targets.Shielder},
      {_slamRingPool.get(), _targets.Ring},       {_slamDustPool.get(), _targets.Bruiser}};
  for (const auto& [pool, target] : oneShots)
    if (pool != nullptr) pending += Shortfall(PreparedViews(pool->Views()), target);
  if (_rushTrailPool != nullptr)
    pending += Shortfall(PreparedViews(_rushTrailPool->Views()), _targets.Trails);
  return pending;
}

void AttackViews::Warm(const sim::SimWorld* world, double now, EnemySpawnReserve* reserve) {
  if (reserve == nullptr) return;
  // Compared again after WarmForWorld: a changed version means the reserve has used this frame for
  // its own work.
  const int version = reserve->PreparationVersion();
  reserve->WarmForWorld(world, now);
  if (!_enemyEffectsPending) return;
  // Never an attack view in the frame that built a body; the telegraphs,
  // shots and trails the targets ask for are made together in the next, busy
  // field or not, so a fight's first wind-ups find them.
  if (reserve->PreparationVersion() == version) Fill();
  const int pending = Pending();
  if (pending == 0) {
    _enemyEffectsPending = false;
    return;
  }
  // Spreads the pending work evenly over the time to the reserve's next body: three pieces with
  // 0.6 s left are 0.2 s apart. An overdue body gives a spacing of zero. Pending is above zero
  // here, so the division holds.
  const double until = std::max(0.0, reserve->NextPreparationAt() - now);
  const double spacing = until / pending;
  if (reserve->PreparationVersion() != version) {
    // Never an attack view in the frame that built a body.
    _nextEnemyEffectAt = now + spacing;
    return;
  }
  // The due time can only move earlier here, so calls in each frame do not keep pushing it ahead
  // of the clock.
  _nextEnemyEffectAt = std::min(_nextEnemyEffectAt, now + spacing);
  // The tiny margin keeps rounding in the sums from delaying a piece that is due right now.
  if (now + 0.000001 < _nextEnemyEffectAt) return;
  // Live effects, hazards or a living enemy's wind-up mean the field is busy. The due time is left
  // alone, so the next call tries again.
  if (world != nullptr) {
    for (const auto& effect : world->Effects)
      if (effect != nullptr && !effect->Dead) return;
    if (!world->Hazards.empty()) return;
    for (const auto& enemy : world->Enemies)
      if (enemy->Alive() && enemy->WindingUp()) return;
  }
  {
    const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::EnemyPreparation);
    bool done = false;
    const std::pair<AttackOneShotPool*, int> oneShots[] = {
        {_puffPool.get(), _targets.Shooter},        {_streakPool.get(), _targets.Runner},
        {_heavySlashPool.get(), _targets.Shielder}, {_shieldSparkPool.get(), _targets.Shielder},
        {_slamRingPool.get(), _targets.Ring},       {_slamDustPool.get(), _targets.Bruiser}};
    // The first pool below its target gets one instance and the rest wait, which limits the cost
    // of a single frame. The skid pool is not listed, as Make fills it outside the hub.
    for (const auto& [pool, target] : oneShots) {
      if (done || pool == nullptr || PreparedViews(pool->Views()) >= target) continue;
      pool->PrepareOne(target);
      done = true;
    }
  }
  // Pending was counted before this piece was made, so one is taken off: three pending with 0.6 s
  // left puts the next 0.3 s away. When none remain it is due at once, and the next call can clear
  // the flag.
  _nextEnemyEffectAt = pending - 1 >= 1
                           ? now + std::max(0.0, reserve->NextPreparationAt() - now) / (pending - 1)
                           : now;
}

// The pointers are borrowed: this object keeps ownership, some may be null, and another Make would
// destroy the pools behind them.
EnemyAttackEffects::Pools AttackViews::StrikePools() const {
  EnemyAttackEffects::Pools pools;
  pools.Puffs = _puffPool.get();
  pools.Streaks = _streakPool.get();
  pools.HeavySlashes = _heavySlashPool.get();
  pools.ShieldSparks = _shieldSparkPool.get();
  pools.SlamRings = _slamRingPool.get();
  pools.SlamDust = _slamDustPool.get();
  pools.RushTrails = _rushTrailPool.get();
  return pools;
}

// Null means either that the id has no telegraph or that its view no longer exists.
TelegraphView* AttackViews::TelegraphOf(int enemyId) const {
  const auto found = _telegraphs.find(enemyId);
  return found != _telegraphs.end() ? found->second.Get() : nullptr;
}

HostileView* AttackViews::ShotOf(int shotId) const {
  const auto found = _shots.find(shotId);
  return found != _shots.end() ? found->second.Get() : nullptr;
}

void AttackViews::ShowTelegraph(const game::GameLoop& loop, int enemyId) {
  const sim::EnemyState* enemy = loop.FindEventEnemy(enemyId);
  if (enemy == nullptr || _telegraphPool == nullptr || enemy->Attack == sim::AttackKind::Mend)
    return;
  // Where the loop does not own the simulation, a telegraph already showing this wind-up is kept,
  // so a repeated call does not restart it.
  if (!loop.OwnsSimulation())
    if (TelegraphView* shown = TelegraphOf(enemyId); shown != nullptr && shown->ShowsWindUp(*enemy))
      return;
  // Ending the old view first keeps an enemy to one telegraph. If the pool then has none to give,
  // the id is left unbound.
  EndTelegraph(enemyId);
  TelegraphView* view = _telegraphPool->Take();
  if (view == nullptr) return;
  view->Show(loop, *enemy);
  _telegraphs.Put(enemyId, view);
}

void AttackViews::EndTelegraph(int enemyId) {
  const auto found = _telegraphs.find(enemyId);
  if (found == _telegraphs.end()) return;
  if (TelegraphView* view = found->second.Get()) view->End();
  _telegraphs.erase(found);
}

void AttackViews::Retire(const game::GameLoop& loop) {
  // Ids are gathered first and dropped after the walk, so the map does not change under its own
  // loop. The list is a member, so clearing it keeps its storage for the next call.
  _stale.clear();
  for (const auto& [id, view] : _telegraphs) {
    const sim::EnemyState* enemy = loop.FindEventEnemy(id);
    if (view.Get() == nullptr || enemy == nullptr || !enemy->Alive()) _stale.push_back(id);
  }
  for (const int id : _stale) EndTelegraph(id);
  _stale.clear();
  for (const auto& [id, view] : _shots)
    if (view.Get() == nullptr || view->Ended()) _stale.push_back(id);
  // Only the binding goes: these views have ended by themselves or no longer exist.
  for (const int id : _stale) _shots.erase(id);
}

void AttackViews::Reset(bool endTelegraphs) {
  for (auto& [id, view] : _shots)
    if (HostileView* shot = view.Get()) shot->Cancel();
  _shots.clear();
  for (auto& [id, view] : _telegraphs)
    if (TelegraphView* telegraph = view.Get()) {
      if (endTelegraphs)
        telegraph->End();
      else
        telegraph->Cancel();
    }
  _telegraphs.clear();
}

void AttackViews::CancelPooledShots() {
  if (_shotPool == nullptr) return;
  // Walks the pool and not the id map, so it also reaches shots whose id is no longer bound.
  for (const auto& ref : _shotPool->Views())
    if (HostileView* shot = ref.Get(); shot != nullptr && shot->GameObject().ActiveSelf())
      shot->Cancel();
}

}  // namespace presentation

// The world view's attack views: the pools of telegraphs, shots, puffs,
// streaks, slashes, sparks, rings, dust and rush trails (the one-shots made
// with their pools), the warm-up that builds the rest in the quiet gaps
// between the reserve's bodies, and the telegraphs and shots bound to enemy
// and shot ids.
#include <algorithm>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/enemies/EnemyAttackEffects.h"
#include "presentation/enemies/KeptNodes.h"
#include "presentation/world/WorldView.h"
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

int Shortfall(int existing, int target) { return std::max(0, target - existing); }

}  // namespace

void WorldView::MakeAttackPools() {
  const EffectLibrary& fx = *_setup.Effects;
  platform::Transform& owner = Transform();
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
  for (const std::string* bashed : {&fx.AttackSlashHeavy, &fx.AttackShieldSpark})
    if (!bashed->empty() && platform::Assets::Detail::HasTemplate(*bashed))
      EnemyAttackEffects::PrepareBash(platform::Assets::Template(*bashed));
  // A ring and its dust, or a slash and its sparks: the most one strike starts.
  _attackMade.reserve(2);
  // A crash's skid and dust only come in a fight: the hub copies none ahead.
  if (_setup.Runner->Mode() == game::SceneMode::Hub) return;
  if (_skidPool != nullptr) _skidPool->Prefill(MostAttackOneShots);
  EffectMoments::PrepareOneShot(fx.SlamDust, MostAttackOneShots);
}

void WorldView::PrepareEnemyEffects(int ready) {
  const auto reserved = [this](EnemyKind kind) {
    return _reserve != nullptr ? _reserve->PreparedCount(kind) : 0;
  };
  std::map<EnemyKind, int> live;
  int liveViews = 0;
  for (const auto& [id, view] : _enemies)
    if (EnemyView* body = view.Get()) {
      ++live[body->Kind()];
      ++liveViews;
    }
  int room = 0;
  for (const int n : _roomKinds) room += n;
  // Of each kind, what is out and ready, or what the room can have alive.
  const auto count = [&](EnemyKind kind) {
    const auto found = live.find(kind);
    return found != live.end() ? found->second : 0;
  };
  const auto bound = [&](EnemyKind kind, int known) {
    const auto at = static_cast<std::size_t>(kind);
    return std::max(known, at < _roomKinds.size() ? _roomKinds[at] : 0);
  };
  const auto cap = [](int n) { return std::min(n, MaxWarmTarget); };
  _targets.Telegraph = cap(std::max(ready + liveViews, room));
  _targets.Shooter =
      cap(bound(EnemyKind::Spitter, reserved(EnemyKind::Spitter) + count(EnemyKind::Spitter)));
  _targets.Runner =
      cap(reserved(EnemyKind::Runner) + count(EnemyKind::Runner) + count(EnemyKind::SmallRunner));
  _targets.Shielder = cap(reserved(EnemyKind::Shielder) + count(EnemyKind::Shielder));
  _targets.Bruiser = cap(reserved(EnemyKind::Bruiser) + count(EnemyKind::Bruiser));
  _targets.Charger =
      cap(bound(EnemyKind::Charger, reserved(EnemyKind::Charger) + count(EnemyKind::Charger)));
  _targets.Ring = cap(reserved(EnemyKind::Bruiser) + count(EnemyKind::Bruiser) +
                      reserved(EnemyKind::Leaper) + count(EnemyKind::Leaper));
  _targets.Shots = cap(ShotsPerShooter * _targets.Shooter);
  _targets.Trails = cap(TrailsPerCharger * _targets.Charger);
  _enemyEffectsPending = true;
}

void WorldView::CountBroodChildren(const sim::SimWorld& world,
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
    if (each != EnemyKind::SmallRunner && !sim::EnemyKinds::IsFixture(each)) parents += kinds[kind];
  }
  auto& small = kinds[static_cast<std::size_t>(EnemyKind::SmallRunner)];
  small = std::max(small, parents * children);
}

void WorldView::PrepareRoomAttackViews(const sim::SimWorld& world) {
  _roomKinds.fill(0);
  // The biggest of the waves still to come, kind by kind, beside those alive.
  if (const sim::WaveDirector* director = world.Director()) {
    sim::WaveDirector::KindCounts before{};
    sim::WaveDirector::KindCounts through{};
    for (int wave = std::max(0, director->Wave()); wave < director->WaveCount(); ++wave) {
      director->PreparationCounts(through, wave);
      for (std::size_t kind = 0; kind < through.size(); ++kind)
        _roomKinds[kind] = std::max(_roomKinds[kind], through[kind] - before[kind]);
      before = through;
    }
  }
  for (const auto& enemy : world.Enemies)
    if (enemy != nullptr && enemy->Alive())
      sim::WaveDirector::CountPreparation(_roomKinds, enemy->Kind);
  CountBroodChildren(world, _roomKinds);
  if (_reserve != nullptr) _reserve->PlanRoom(_roomKinds);
  bool any = false;
  for (const int n : _roomKinds) any = any || n > 0;
  if (!any) return;
  PrepareEnemyEffects(_reserve != nullptr ? _reserve->ReadyCount() : 0);
  FillAttackViews();
}

void WorldView::FillAttackViews() {
  // Made here, not in a fight: each pooled view's first showing then copies
  // nothing, and the stream is left for it to draw its seeds from.
  if (_telegraphPool != nullptr) {
    _telegraphPool->Fill(_targets.Telegraph);
    for (const auto& ref : _telegraphPool->Views())
      if (TelegraphView* view = ref.Get())
        if (!view->GameObject().ActiveSelf() && !view->Prepared()) view->Prepare();
  }
  if (_shotPool != nullptr)
    _shotPool->Fill(_targets.Shots, [](HostileView& shot) { shot.Prepare(); });
  if (_rushTrailPool != nullptr) _rushTrailPool->Fill(_targets.Trails);
  // A body and a telegraph for each enemy the targets count.
  KeepNodes(_enemies, _targets.Telegraph);
  KeepNodes(_telegraphs, _targets.Telegraph);
  KeepNodes(_shots, _targets.Shots);
}

int WorldView::PendingEnemyEffects() const {
  int pending = 0;
  if (_telegraphPool != nullptr) {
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

void WorldView::WarmEnemyPreparation(const sim::SimWorld* world, double now) {
  if (_reserve == nullptr) return;
  const int version = _reserve->PreparationVersion();
  _reserve->WarmForWorld(world, now);
  if (!_enemyEffectsPending) return;
  // Never an attack view in the frame that built a body; the telegraphs,
  // shots and trails the targets ask for are made together in the next, busy
  // field or not, so a fight's first wind-ups find them.
  if (_reserve->PreparationVersion() == version) FillAttackViews();
  const int pending = PendingEnemyEffects();
  if (pending == 0) {
    _enemyEffectsPending = false;
    return;
  }
  const double until = std::max(0.0, _reserve->NextPreparationAt() - now);
  const double spacing = until / pending;
  if (_reserve->PreparationVersion() != version) {
    // Never an attack view in the frame that built a body.
    _nextEnemyEffectAt = now + spacing;
    return;
  }
  _nextEnemyEffectAt = std::min(_nextEnemyEffectAt, now + spacing);
  if (now + 0.000001 < _nextEnemyEffectAt) return;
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
    for (const auto& [pool, target] : oneShots) {
      if (done || pool == nullptr || PreparedViews(pool->Views()) >= target) continue;
      pool->PrepareOne(target);
      done = true;
    }
  }
  _nextEnemyEffectAt =
      pending - 1 >= 1 ? now + std::max(0.0, _reserve->NextPreparationAt() - now) / (pending - 1)
                       : now;
}

TelegraphView* WorldView::TelegraphOf(int enemyId) const {
  const auto found = _telegraphs.find(enemyId);
  return found != _telegraphs.end() ? found->second.Get() : nullptr;
}

HostileView* WorldView::ShotOf(int shotId) const {
  const auto found = _shots.find(shotId);
  return found != _shots.end() ? found->second.Get() : nullptr;
}

void WorldView::ShowTelegraph(const game::GameLoop& loop, int enemyId) {
  const sim::EnemyState* enemy = loop.FindEventEnemy(enemyId);
  if (enemy == nullptr || _telegraphPool == nullptr || enemy->Attack == sim::AttackKind::Mend)
    return;
  if (!loop.OwnsSimulation())
    if (TelegraphView* shown = TelegraphOf(enemyId); shown != nullptr && shown->ShowsWindUp(*enemy))
      return;
  EndTelegraph(enemyId);
  TelegraphView* view = _telegraphPool->Take();
  if (view == nullptr) return;
  view->Show(loop, *enemy);
  _telegraphs.Put(enemyId, view);
}

void WorldView::EndTelegraph(int enemyId) {
  const auto found = _telegraphs.find(enemyId);
  if (found == _telegraphs.end()) return;
  if (TelegraphView* view = found->second.Get()) view->End();
  _telegraphs.erase(found);
}

void WorldView::ShowShot(const game::GameLoop& loop, int shotId) {
  if (_shots.contains(shotId) || _setup.Effects->Shot.empty()) return;
  const sim::HostileState* state = EventWorld(loop).FindHostile(shotId);
  if (state == nullptr) return;
  HostileView* view = nullptr;
  const bool pooled = !HostileView::UsesIce(*state) && _shotPool != nullptr;
  if (pooled) {
    view = _shotPool->Take();
  } else if (platform::GameObject* copy =
                 platform::Assets::Instantiate(_setup.Effects->Shot, &Transform())) {
    view = copy->GetComponent<HostileView>();
  }
  if (view == nullptr) return;
  view->Show(loop, *state, _setup.Effects.get(), pooled);
  _shots.Put(shotId, view);
}

void WorldView::EndShot(const sim::SimWorld& world, const SimEvent& e, bool animate,
                        bool confirmed) {
  _confirmed.ForgetShot(e.Subject);
  const auto found = _shots.find(e.Subject);
  if (found == _shots.end()) return;
  HostileView* view = found->second.Get();
  _shots.erase(found);
  if (view == nullptr) return;
  const bool bossOwned = view->BossOwned();
  if (!animate || (bossOwned && !HazardBindings::LivingBoss(world)))
    view->Cancel();
  else if (!confirmed)
    view->End();
  else
    // A confirmed outcome lands where the host saw the shot end.
    view->End(e.Position, bossOwned ? &_confirmed.ImpactRoot() : nullptr);
}

void WorldView::HandleAttackEvent(const game::GameLoop& loop, const SimEvent& e,
                                  const sim::EnemyStrike* confirmedStrike,
                                  std::optional<int> outcomeTick) {
  switch (e.Type) {
    case SimEventType::TelegraphStarted: {
      const sim::EnemyState* enemy = loop.FindEventEnemy(e.Subject);
      if (enemy != nullptr && enemy->Kind != EnemyKind::LibraryBoss) ShowTelegraph(loop, e.Subject);
      break;
    }
    case SimEventType::TelegraphCancelled: {
      _confirmed.ForgetTelegraph(e.Subject);
      const auto found = _telegraphs.find(e.Subject);
      if (found == _telegraphs.end()) break;
      if (TelegraphView* view = found->second.Get()) view->Cancel();
      _telegraphs.erase(found);
      break;
    }
    case SimEventType::EnemyAttacked: {
      const sim::EnemyState* enemy = loop.FindEventEnemy(e.Subject);
      // A late outcome leaves the next wind-up's telegraph and pose alone.
      const bool stale = outcomeTick.has_value() && enemy != nullptr && enemy->WindingUp() &&
                         enemy->Ai.StateStartTick > *outcomeTick;
      EnemyView* body = EnemyViewOf(e.Subject);
      if (!stale) {
        _confirmed.ForgetTelegraph(e.Subject);
        if (const auto found = _telegraphs.find(e.Subject); found != _telegraphs.end()) {
          if (TelegraphView* view = found->second.Get()) {
            if (enemy != nullptr && enemy->Attack == sim::AttackKind::Bombard)
              view->End();
            else
              view->Strike();
          }
          _telegraphs.erase(found);
        }
        if (body != nullptr) body->Attack();
      }
      if (e.Amount > sim::SimScalar::Zero) break;
      EnemyAttackEffects::Pools pools;
      pools.Puffs = _puffPool.get();
      pools.Streaks = _streakPool.get();
      pools.HeavySlashes = _heavySlashPool.get();
      pools.ShieldSparks = _shieldSparkPool.get();
      pools.SlamRings = _slamRingPool.get();
      pools.SlamDust = _slamDustPool.get();
      pools.RushTrails = _rushTrailPool.get();
      const game::GameLoop* bound = &loop;
      EnemyAttackEffects::Play(
          _setup.Effects.get(), enemy, outcomeTick.value_or(EventWorld(loop).Tick),
          [bound](int id) { return bound->FindEventEnemy(id); },
          [bound](int id, sim::Vec2 at) { return bound->Interpolated(id, at); },
          body != nullptr ? std::optional<platform::Vector3>(body->CastOrigin()) : std::nullopt,
          pools, confirmedStrike, _attackMade);
      break;
    }
    case SimEventType::EnemyStunned: {
      EnemyView* body = EnemyViewOf(e.Subject);
      const bool crash = body != nullptr && body->Kind() == EnemyKind::Charger &&
                         body->WasRushing() && e.Ability != sim::AbilityId::Inferno &&
                         !_wardBrokeThisFrame;
      if (!crash && body != nullptr) break;
      const platform::Vector3 at = game::SimSpace::ToWorld(e.Position, 0.04f);
      if (OneShotEffect* dust = EffectMoments::PlayOneShot(_setup.Effects->SlamDust, at, nullptr))
        dust->GameObject().SetActive(true);
      EnemyAttackEffects::PlaySkid(_setup.Effects.get(), loop.FindEventEnemy(e.Subject), at,
                                   _skidPool.get());
      break;
    }
    case SimEventType::EnemyDied:
      EndTelegraph(e.Subject);
      break;
    case SimEventType::HostileSpawned:
      ShowShot(loop, e.Subject);
      break;
    case SimEventType::HostileEnded:
      EndShot(EventWorld(loop), e, true, false);
      break;
    default:
      break;
  }
}

void WorldView::RetireAttackViews(const game::GameLoop& loop) {
  _staleAttackViews.clear();
  for (const auto& [id, view] : _telegraphs) {
    const sim::EnemyState* enemy = loop.FindEventEnemy(id);
    if (view.Get() == nullptr || enemy == nullptr || !enemy->Alive())
      _staleAttackViews.push_back(id);
  }
  for (const int id : _staleAttackViews) EndTelegraph(id);
  _staleAttackViews.clear();
  for (const auto& [id, view] : _shots)
    if (view.Get() == nullptr || view->Ended()) _staleAttackViews.push_back(id);
  for (const int id : _staleAttackViews) _shots.erase(id);
}

void WorldView::ShowDeliveries(const game::GameLoop& loop) {
  if (!_deliveries) {
    platform::GameObject& object = platform::GameObject::Create("Enemy deliveries", &Transform());
    _deliveries = object.AddComponent<EnemyDeliveryView>();
  }
  const TelegraphView* prototype = nullptr;
  if (platform::Assets::Detail::HasTemplate(_setup.Effects->Telegraph))
    if (platform::GameObject* root = platform::Assets::Template(_setup.Effects->Telegraph))
      prototype = root->GetComponent<TelegraphView>();
  _deliveries->Show(loop, &_enemies.Items(),
                    _setup.Effects != nullptr ? ReviveRing::Material() : nullptr, prototype);
}

void WorldView::ResetAttackViews(bool endTelegraphs) {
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

}  // namespace presentation

#include "presentation/enemies/EnemySpawnReserve.h"

#include <algorithm>

#include "game/diagnostics/FrameSpikeProbe.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/waves/WaveDirector.h"

namespace presentation {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

bool Excluded(sim::EnemyKind kind) {
  return kind == sim::EnemyKind::Warden || kind == sim::EnemyKind::ForgeBoss ||
         kind == sim::EnemyKind::CatacombBoss || kind == sim::EnemyKind::LibraryBoss ||
         kind == sim::EnemyKind::Dummy || kind == sim::EnemyKind::Anvil;
}

double Seconds(sim::SimScalar value) { return static_cast<double>(sim::ToSingle(value)); }

}  // namespace

EnemySpawnReserve::EnemySpawnReserve(const EnemyTemplates& table, platform::Transform& root,
                                     std::function<void(int)> prepared)
    : _root(&root), _prepared(std::move(prepared)) {
  root.GameObject().SetActive(false);
  for (const auto& [kind, prefab] : table.ByKind) {
    if (prefab.empty() || Excluded(kind)) continue;
    auto found = _byPrefab.find(prefab);
    if (found == _byPrefab.end()) {
      Bucket bucket;
      bucket.Prefab = prefab;
      _buckets.push_back(std::move(bucket));
      found = _byPrefab.emplace(prefab, static_cast<int>(_buckets.size()) - 1).first;
    }
    _byKind[kind] = found->second;
  }
}

EnemySpawnReserve::~EnemySpawnReserve() = default;

EnemySpawnReserve::Bucket* EnemySpawnReserve::Find(sim::EnemyKind kind) {
  const auto found = _byKind.find(kind);
  return found == _byKind.end() ? nullptr : &_buckets[static_cast<std::size_t>(found->second)];
}

const EnemySpawnReserve::Bucket* EnemySpawnReserve::BucketOf(sim::EnemyKind kind) const {
  const auto found = _byKind.find(kind);
  return found == _byKind.end() ? nullptr : &_buckets[static_cast<std::size_t>(found->second)];
}

int EnemySpawnReserve::PreparedCount(sim::EnemyKind kind) const {
  const Bucket* bucket = BucketOf(kind);
  return bucket == nullptr ? 0 : static_cast<int>(bucket->Ready.size());
}

void EnemySpawnReserve::Prepare(sim::EnemyKind kind) {
  PrepareAt(kind, platform::Time::RealTime());
}

void EnemySpawnReserve::PrepareAt(sim::EnemyKind kind, double now) {
  Bucket* bucket = Find(kind);
  if (bucket == nullptr) return;
  bucket->Target = std::min(bucket->Target + 1, MaxTarget);
  if (static_cast<int>(bucket->Ready.size()) < bucket->Target)
    bucket->DueAt = std::min(bucket->DueAt, now + Seconds(sim::Tuning::SpawnWarningSeconds) - 0.2);
}

void EnemySpawnReserve::BeginRoom() {
  for (Bucket& bucket : _buckets) {
    bucket.Target = 0;
    bucket.Planned = 0;
    bucket.Candidate = 0;
    bucket.DueAt = kInfinity;
  }
  _planWorld = nullptr;
  _planDirector = nullptr;
  _planTick = -1;
  _clearedRun = nullptr;
  _paceWorld = nullptr;
  _paceDirector = nullptr;
  _nextEarlyAt = 0.0;
  _nextConfirmedAt = 0.0;
  _nextPreparationAt = 0.0;
}

void EnemySpawnReserve::Clear() {
  BeginRoom();
  for (Bucket& bucket : _buckets) {
    bucket.Target = 0;
    for (auto& copy : bucket.Ready) Destroy(copy.Get());
    bucket.Ready.clear();
  }
  _readyCount = 0;
}

void EnemySpawnReserve::Destroy(platform::GameObject* copy) {
  // Deferred while the scene plays, at once otherwise: the platform decides.
  if (copy != nullptr) platform::Destroy(*copy);
}

void EnemySpawnReserve::WarmOne() { WarmForWorld(nullptr, platform::Time::RealTime()); }

void EnemySpawnReserve::WarmForWorld(const sim::SimWorld* world) {
  WarmForWorld(world, platform::Time::RealTime());
}

void EnemySpawnReserve::ApplyCounts(bool asMaximum) {
  for (Bucket& bucket : _buckets) bucket.Candidate = 0;
  for (std::size_t kind = 0; kind < _counts.size(); ++kind)
    if (_counts[kind] > 0)
      if (Bucket* bucket = Find(static_cast<sim::EnemyKind>(kind)))
        bucket->Candidate += _counts[kind];
  for (Bucket& bucket : _buckets)
    bucket.Planned = asMaximum ? std::max(bucket.Planned, bucket.Candidate) : bucket.Candidate;
}

void EnemySpawnReserve::UpdatePlan(const sim::SimWorld& world) {
  const sim::WaveDirector* director = world.Director();
  if (&world == _planWorld && director == _planDirector && world.Tick == _planTick) return;
  _planWorld = &world;
  _planDirector = director;
  _planTick = world.Tick;
  const sim::RunState* run = world.Run.get();
  if (run != nullptr && run->Phase == sim::RoomPhase::Cleared && run->Generated &&
      run->Practice == nullptr && !run->Over) {
    if (_clearedRun == run && _clearedRoom == run->Room && _clearedFloor == run->Floor) return;
    _clearedRun = run;
    _clearedRoom = run->Room;
    _clearedFloor = run->Floor;
    for (Bucket& bucket : _buckets) bucket.Planned = 0;
    for (const sim::RoomSpec& spec : run->Offer) {
      if (spec.Reward == sim::RoomReward::Boss) continue;
      int room = run->Room + 1;
      int floor = run->Floor;
      if (room > 6) {
        room = 1;
        ++floor;
      }
      sim::SimRandom random = sim::WaveDirector::RosterRandom(run->RunSeed, floor, room);
      const sim::WaveDirector next(room, {}, random, floor, spec, false, 0);
      next.PreparationCounts(_counts, 0);
      ApplyCounts(true);
    }
    return;
  }
  _clearedRun = nullptr;
  for (Bucket& bucket : _buckets) bucket.Planned = 0;
  if (director == nullptr || director->IsBoss() ||
      (run != nullptr && run->Phase == sim::RoomPhase::Cleared))
    return;
  director->PreparationCounts(_counts, std::min(director->Wave() + 1, director->WaveCount() - 1));
  ApplyCounts(false);
  const double elapsed = (world.Tick - director->WaveStartTick()) / 30.0;
  if (director->Wave() < 0) {
    _waveWindow = Seconds(sim::Tuning::RoomSpawnDelaySeconds) +
                  Seconds(sim::Tuning::SpawnWarningSeconds) - elapsed - 0.2;
    return;
  }
  double window = Seconds(sim::Tuning::WaveTimeout) - elapsed;
  int total = 0;
  int remaining = 0;
  director->PreparationValue(world, total, remaining);
  if (total - remaining >= 1)
    window = std::min(
        window, elapsed *
                    std::max(0.0, remaining - Seconds(sim::Tuning::NextWaveFraction) * total) /
                    (total - remaining));
  _waveWindow = window - 1.0;
}

void EnemySpawnReserve::WarmForWorld(const sim::SimWorld* world, double now) {
  if (world != nullptr) UpdatePlan(*world);
  int missing = 0;
  double earliest = kInfinity;
  for (const Bucket& bucket : _buckets) {
    const int ready = static_cast<int>(bucket.Ready.size());
    if (ready >= bucket.Target) continue;
    missing += bucket.Target - ready;
    earliest = std::min(earliest, bucket.DueAt);
  }
  double interval = 0.0;
  if (missing >= 1) {
    interval = std::max(0.0, earliest - now) / missing;
  } else {
    _nextConfirmedAt = now;
  }
  if (missing >= 1 && world != nullptr) {
    _nextConfirmedAt = std::min(_nextConfirmedAt, now + interval);
    if (now + 1e-6 < _nextConfirmedAt) return;
  }
  const int chosen = Scan(false);
  if (chosen < 0) {
    EarlyWarm(world, now);
    return;
  }
  if (!MakeSpace(false)) return;
  Bucket& bucket = _buckets[static_cast<std::size_t>(chosen)];
  Construct(bucket);
  _nextConfirmedAt = now + interval;
  _nextPreparationAt = now + interval;
  if (static_cast<int>(bucket.Ready.size()) >= bucket.Target) bucket.DueAt = kInfinity;
}

void EnemySpawnReserve::EarlyWarm(const sim::SimWorld* world, double now) {
  if (world == nullptr || (world->Run != nullptr && world->Run->Over)) return;
  const sim::RunState* run = world->Run.get();
  const bool between = run != nullptr && run->Phase == sim::RoomPhase::Cleared;
  const sim::WaveDirector* director = world->Director();
  if (!between) {
    if (director == nullptr || director->IsBoss()) return;
    if (!world->Effects.empty() || !world->Hazards.empty()) return;
    for (const auto& enemy : world->Enemies)
      if (enemy != nullptr && enemy->Alive() && enemy->WindingUp()) return;
  }
  const int wave = director == nullptr ? -1 : director->Wave();
  if (world != _paceWorld || director != _paceDirector || wave != _paceWave ||
      between != _paceCleared) {
    _paceWorld = world;
    _paceDirector = director;
    _paceWave = wave;
    _paceCleared = between;
    _nextEarlyAt = now;
    _clearedReadyAt = now + Seconds(sim::Tuning::VoteCountdownSeconds) - 0.5;
  }
  int wanted = 0;
  for (const Bucket& bucket : _buckets)
    wanted += std::max(0, bucket.Planned - static_cast<int>(bucket.Ready.size()));
  if (wanted == 0) return;
  double window = _waveWindow;
  if (between) {
    window = _clearedReadyAt - now;
    if (run->DoorCountdownEndTick > 0)
      window = std::min(window, (run->DoorCountdownEndTick - world->Tick) / 30.0 - 0.5);
  }
  const double at = now + std::max(0.0, window) / std::min(wanted, MaxReady);
  _nextEarlyAt = std::min(_nextEarlyAt, at);
  if (now + 1e-6 < _nextEarlyAt) return;
  const int chosen = Scan(true);
  if (chosen < 0 || !MakeSpace(true)) return;
  Construct(_buckets[static_cast<std::size_t>(chosen)]);
  _nextEarlyAt = at;
  _nextPreparationAt = at;
}

int EnemySpawnReserve::Scan(bool planned) {
  for (std::size_t visit = 0; visit < _buckets.size(); ++visit) {
    const std::size_t index = _cursor;
    _cursor = (_cursor + 1) % _buckets.size();
    const Bucket& bucket = _buckets[index];
    const int want = planned ? bucket.Planned : bucket.Target;
    if (static_cast<int>(bucket.Ready.size()) < want && !bucket.Prefab.empty())
      return static_cast<int>(index);
  }
  return -1;
}

bool EnemySpawnReserve::MakeSpace(bool planned) {
  if (_readyCount < MaxReady) return true;
  for (Bucket& bucket : _buckets) {
    const int keeps = planned ? std::max(bucket.Target, bucket.Planned) : bucket.Target;
    if (static_cast<int>(bucket.Ready.size()) <= keeps) continue;
    platform::GameObject* copy = bucket.Ready.back().Get();
    bucket.Ready.pop_back();
    --_readyCount;
    Destroy(copy);
    return true;
  }
  return false;
}

void EnemySpawnReserve::Construct(Bucket& bucket) {
  const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::EnemyPreparation);
  platform::Transform* root = _root.Get();
  platform::GameObject* copy = platform::Assets::Instantiate(bucket.Prefab, root);
  if (copy == nullptr) return;
  copy->SetActive(false);
  bucket.Ready.emplace_back(copy);
  ++_readyCount;
  ++_preparationVersion;
  if (_prepared) _prepared(_readyCount);
}

platform::GameObject* EnemySpawnReserve::Take(const std::string& prefab, platform::Vector3 at) {
  platform::GameObject* copy = nullptr;
  if (const auto found = _byPrefab.find(prefab); found != _byPrefab.end()) {
    Bucket& bucket = _buckets[static_cast<std::size_t>(found->second)];
    bucket.Target = std::max(0, bucket.Target - 1);
    while (copy == nullptr && !bucket.Ready.empty()) {
      copy = bucket.Ready.back().Get();
      bucket.Ready.pop_back();
      --_readyCount;
    }
    if (static_cast<int>(bucket.Ready.size()) >= bucket.Target) bucket.DueAt = kInfinity;
  }
  if (copy != nullptr) {
    copy->Transform().SetParent(nullptr);
    copy->Transform().SetPosition(at);
    copy->Transform().SetRotation(platform::IdentityRotation);
    copy->SetActive(true);
    return copy;
  }
  const auto timing = game::FrameSpikeProbe::Measure(game::FrameKind::EnemyColdSpawn);
  ++_coldSpawns;
  copy = platform::Assets::Instantiate(prefab);
  if (copy == nullptr) return nullptr;
  copy->Transform().SetPosition(at);
  copy->Transform().SetRotation(platform::IdentityRotation);
  return copy;
}

}  // namespace presentation

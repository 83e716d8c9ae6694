#pragma once
// Enemy bodies built ahead of their spawns: inactive copies of each
// template, made at most one a frame, confirmed ones (for announced spawns)
// spread evenly up to shortly before they are due, planned ones (for what
// the waves will likely ask for next) only in quiet moments. At most 64 wait
// ready. Paced on real time in seconds.
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "sim/core/catalogs/EnemyKind.h"

namespace sim {
class SimWorld;
class WaveDirector;
class RunState;
}  // namespace sim

namespace presentation {

class EnemyView;

class EnemySpawnReserve {
 public:
  static constexpr int MaxReady = 64;
  static constexpr int MaxTarget = 32;

  struct Bucket {
    std::string Prefab;
    std::vector<platform::Ref<platform::GameObject>> Ready;
    int Target = 0;
    int Planned = 0;
    int Candidate = 0;
    double DueAt = std::numeric_limits<double>::infinity();
  };

  EnemySpawnReserve(const EnemyTemplates& table, platform::Transform& root,
                    std::function<void(int)> prepared = {});
  ~EnemySpawnReserve();
  EnemySpawnReserve(const EnemySpawnReserve&) = delete;
  EnemySpawnReserve& operator=(const EnemySpawnReserve&) = delete;

  int PreparedCount(sim::EnemyKind kind) const;
  int ReadyCount() const noexcept { return _readyCount; }
  void Prepare(sim::EnemyKind kind);
  void PrepareAt(sim::EnemyKind kind, double now);
  void Clear();
  void BeginRoom();
  void WarmOne();
  void WarmForWorld(const sim::SimWorld* world);
  void WarmForWorld(const sim::SimWorld* world, double now);
  // An active body at `at`: a ready copy, else one copied now.
  platform::GameObject* Take(const std::string& prefab, platform::Vector3 at);

  int PreparationVersion() const noexcept { return _preparationVersion; }
  double NextPreparationAt() const noexcept { return _nextPreparationAt; }
  // Bodies that had to be copied at their spawn.
  int ColdSpawns() const noexcept { return _coldSpawns; }
  const Bucket* BucketOf(sim::EnemyKind kind) const;
  const std::vector<Bucket>& Buckets() const noexcept { return _buckets; }

 private:
  void UpdatePlan(const sim::SimWorld& world);
  void ApplyCounts(bool asMaximum);
  void EarlyWarm(const sim::SimWorld* world, double now);
  int Scan(bool planned);
  bool MakeSpace(bool planned);
  void Construct(Bucket& bucket);
  void Destroy(platform::GameObject* copy);
  Bucket* Find(sim::EnemyKind kind);

  std::vector<Bucket> _buckets;
  std::map<std::string, int> _byPrefab;
  std::map<sim::EnemyKind, int> _byKind;
  platform::Ref<platform::Transform> _root;
  std::function<void(int)> _prepared;
  std::size_t _cursor = 0;
  int _readyCount = 0;
  // What the plan may still bring, by kind (the director's `KindCounts`).
  std::array<int, sim::EnemyKinds::StorageCount> _counts{};
  const sim::SimWorld* _planWorld = nullptr;
  const sim::WaveDirector* _planDirector = nullptr;
  int _planTick = -1;
  const sim::RunState* _clearedRun = nullptr;
  int _clearedRoom = 0;
  int _clearedFloor = 0;
  const sim::SimWorld* _paceWorld = nullptr;
  const sim::WaveDirector* _paceDirector = nullptr;
  int _paceWave = -2;
  bool _paceCleared = false;
  double _nextEarlyAt = 0.0;
  double _clearedReadyAt = 0.0;
  double _waveWindow = 0.0;
  double _nextConfirmedAt = 0.0;
  int _preparationVersion = 0;
  double _nextPreparationAt = 0.0;
  int _coldSpawns = 0;
};

}  // namespace presentation

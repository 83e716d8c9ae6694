#pragma once
// Enemy bodies built ahead of their spawns: inactive copies of each
// template, made at most one a frame, confirmed ones (for announced spawns)
// spread evenly up to shortly before they are due, planned ones (for what
// the waves will likely ask for next) only in quiet moments. At most 64 wait
// ready. Paced on real time in seconds. A body whose view is done with it
// comes back to its template's bucket, put back as its copy was made, so a
// fight that kills and spawns all the time copies nothing; a returned body
// counts toward the same bound and is destroyed past it. A crowd that keeps
// dying and refilling needs a body for each corpse still crumbling beside
// each living enemy, so in the first seconds of a room's enemies each
// template is given twice the most of its kind alive at once in bodies (out
// or ready, at most 48), or twice the most of its kinds one of the room's
// waves brings, when the world view says so, built one a frame when no
// announced spawn is waiting, and those are kept past the bound of 64 ready
// that holds for the rest; after that the fight copies only what it outgrows. A boss that adds
// enemies of its own (the forge's anvils) has twice the most it brings at
// once built within a few seconds of being seen. A crowd whose waves come
// before the last ones die can outgrow that: the same seconds also make
// spares up to what the room can reach (those alive and all its waves still
// bring, at most 48 a template), kept apart and switched off; a copy the
// reserve would make later, ahead or at a spawn that finds none ready, is a
// spare renewed then (its places and its systems' seeds as a copy made
// then), so nothing drawn tells the two apart. A boss room's build makes
// spares, at once, for the adds its phase changes may draw from its roster,
// so a phase change seldom copies a body in the fight.
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
class RoomSpec;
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
  static constexpr int CrowdShare = 2;
  static constexpr int MaxCrowd = 48;
  static constexpr double CrowdSeconds = 4.0;
  static constexpr double BossAddSeconds = 3.0;

  struct Bucket {
    std::string Prefab;
    std::vector<platform::Ref<platform::GameObject>> Ready;
    int Target = 0;
    int Planned = 0;
    int Candidate = 0;
    double DueAt = std::numeric_limits<double>::infinity();
    // Bodies of this template out with a view or ready.
    int Made = 0;
    // The most of its kinds alive at once in this room.
    int PeakLive = 0;
    // The most of its kinds the room's waves still to come bring in one.
    int RoomMost = 0;
    // How many bodies the room's crowd keeps, out or ready.
    int Crowd = 0;
    // The most of its kinds alive and still to come in this room.
    int Reach = 0;
    // Copies made ahead of the room's reach, neither out nor ready.
    std::vector<platform::Ref<platform::GameObject>> Spares;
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
  // What the room declares: the most of each kind one of its waves brings,
  // beside those alive. Each template's crowd is sized from it as well as
  // from what is seen alive, so a later, bigger wave copies no body.
  void PlanRoom(const std::array<int, sim::EnemyKinds::StorageCount>& most);
  void WarmOne();
  void WarmForWorld(const sim::SimWorld* world);
  void WarmForWorld(const sim::SimWorld* world, double now);
  // An active body at `at`: a ready copy, else a spare or one copied now.
  platform::GameObject* Take(const std::string& prefab, platform::Vector3 at);
  // A body taken from `bucket` whose view is done with it: switched off and
  // kept ready as a new copy would be, or destroyed when the reserve is full
  // or the body no longer has its copy's shape.
  void Return(platform::GameObject& body, int bucket);
  // A body taken from `bucket` destroyed while out, never coming back.
  void Forget(int bucket) noexcept;
  // One spare of `kind`'s template made now, as the crowd's seconds make
  // them; false when the kind has no template here.
  bool MakeSpare(sim::EnemyKind kind);
  int SpareCount(sim::EnemyKind kind) const;
  // In a boss room, spares up to what each phase change's draw may bring of
  // each kind (`PhaseAdds`), less the bodies already made; made now, as the
  // room is built. Nothing in any other room, and nothing more when called
  // again for the same room.
  void MakePhaseAddsAhead(const sim::SimWorld& world);
  // How many of each kind a phase change drawing over `budget` may bring in
  // this room: the draw's mean and twice its spread, the room's Horde and
  // Escort extras shared alike; a phase of the run's boss rooms brings more
  // of some kind than that about once in seventeen draws.
  static std::array<int, sim::EnemyKinds::StorageCount> PhaseAdds(int room, int floor, int budget,
                                                                  const sim::RoomSpec& spec);

  int PreparationVersion() const noexcept { return _preparationVersion; }
  double NextPreparationAt() const noexcept { return _nextPreparationAt; }
  // Bodies that had to be copied at their spawn.
  int ColdSpawns() const noexcept { return _coldSpawns; }
  // Bodies kept again after a life.
  int Returned() const noexcept { return _returned; }
  const Bucket* BucketOf(sim::EnemyKind kind) const;
  const std::vector<Bucket>& Buckets() const noexcept { return _buckets; }

 private:
  void UpdatePlan(const sim::SimWorld& world);
  void PlanBossAdds(const sim::SimWorld& world, double now);
  void CountCrowd(const sim::SimWorld& world, double now);
  int ScanCrowd(double now);
  void ApplyCounts(bool asMaximum);
  void WarmReady(const sim::SimWorld* world, double now);
  void EarlyWarm(const sim::SimWorld* world, double now);
  void CountReach(const sim::SimWorld& world);
  void WarmSpare(double now);
  void MakeSpare(Bucket& bucket);
  // A spare renewed as the copy the reserve makes now (ahead, the stream
  // put back after it; at a spawn, the stream drawn), or null.
  platform::GameObject* RenewSpare(Bucket& bucket, bool ahead);
  int Scan(bool planned);
  bool MakeSpace(bool planned);
  struct Kept;
  void Construct(Bucket& bucket);
  void KeepReadyRoom(Bucket& bucket);
  void Remember(const Bucket& bucket, const platform::GameObject& copy);
  void Send(platform::GameObject& copy, int bucket);
  void Destroy(platform::GameObject* copy);
  Bucket* Find(sim::EnemyKind kind);

  std::vector<Bucket> _buckets;
  std::map<std::string, int> _byPrefab;
  std::map<sim::EnemyKind, int> _byKind;
  // Alive this frame, by bucket; sized with the buckets.
  std::vector<int> _live;
  // Still to come this frame, by kind and by bucket.
  std::array<int, sim::EnemyKinds::StorageCount> _coming{};
  std::vector<int> _comingByBucket;
  std::size_t _spareCursor = 0;
  platform::Ref<platform::Transform> _root;
  std::function<void(int)> _prepared;
  std::size_t _cursor = 0;
  int _readyCount = 0;
  // What the plan may still bring, by kind (the director's `KindCounts`).
  std::array<int, sim::EnemyKinds::StorageCount> _counts{};
  const sim::SimWorld* _planWorld = nullptr;
  const sim::WaveDirector* _planDirector = nullptr;
  int _planTick = -1;
  // Crowd bodies are built until then: the room's first seconds of enemies.
  double _crowdUntil = std::numeric_limits<double>::infinity();
  // The room's boss adds are planned once, when a boss that brings them is seen.
  bool _bossAddsSeen = false;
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
  int _returned = 0;
  // How each bucket's copies are made, by bucket.
  std::vector<std::unique_ptr<Kept>> _kept;
  // Cleared when the reserve goes, so bodies still out destroy themselves.
  std::shared_ptr<EnemySpawnReserve*> _self;
};

}  // namespace presentation

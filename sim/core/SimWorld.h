#pragma once
// The whole state of one simulation: a hub, a run's current room or a
// practice room. Systems are free functions that take the world and change
// it; the world itself only hands out ids, creates the records whose creation
// always looks the same, finds records by id and emits events.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/core/QueryScratch.h"
#include "sim/core/RecordPool.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/CollisionBody.h"

namespace sim {

// The records are held through pointers and the tick's lists are only named
// here; a file that reads one includes its header.
class EnemyNavigation;
class FlowField;
class HubState;
class ISimPresentationObserver;
class ISimTransientPresentationObserver;
class RoomShape;
class RoomSpec;
class RunState;
class WaveDirector;
class WaveDirectorRecord;
class WaveDirectorState;
struct BarrelSpot;
struct BossState;
struct BurstLabel;
struct EffectState;
struct EffigyState;
struct EnemyAttackDecl;
struct EnemyDeliveryState;
struct EnemyState;
struct HazardState;
struct HostileState;
struct OrbitState;
struct PendingHit;
struct PendingSplit;
struct PickupState;
struct PlayerState;
struct RecentBurst;
struct StrikeLabel;
struct TrailSource;
struct WardenState;

template <class T>
using EntityList = std::vector<std::shared_ptr<T>>;

// Keys of area hits per cast group within one tick, kept sorted so the
// storage survives Clear.
class CastGroupHitSet {
 public:
  static constexpr std::uint64_t Key(int castGroup, int targetId) noexcept {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(castGroup)) << 32) |
           static_cast<std::uint32_t>(targetId);
  }

  // False when the key was already present.
  bool Add(std::uint64_t key);
  bool Contains(std::uint64_t key) const;
  void Clear() noexcept { _keys.clear(); }
  void Reserve(std::size_t keys) { _keys.reserve(keys); }
  std::size_t Count() const noexcept { return _keys.size(); }

 private:
  std::vector<std::uint64_t> _keys;
};

class SimWorld {
 public:
  static constexpr int HubEntityIdStart = 0x40000000;

  // A null room stands for RoomShape::Empty().
  SimWorld(std::shared_ptr<const RoomShape> room, int seed);
  ~SimWorld();

  SimWorld(const SimWorld&) = delete;
  SimWorld& operator=(const SimWorld&) = delete;

  EntityList<PlayerState> Players;  // order of arrival
  std::vector<CollisionBody> BodyScratch;
  std::vector<CollisionBody> StepBodyScratch;
  QueryScratch Query;
  // Records let go of, for the next of their kind; outside the hash, snapshot and save.
  struct SpareRecords {
    RecordPool<EffectState> Effects;
    RecordPool<EnemyState> Enemies;
    RecordPool<HostileState> Hostiles;
    RecordPool<HazardState> Hazards;
    RecordPool<EnemyDeliveryState> Deliveries;
    RecordPool<EffigyState> Effigies;
    RecordPool<OrbitState> Orbits;
    RecordPool<PendingSplit> Splits;
    // Keeps what views let go of since the last tick, once each tick.
    void Reclaim();
  } Spares;
  EntityList<EnemyState> Enemies;   // id order
  EntityList<EffectState> Effects;  // id order
  std::vector<RecentBurst> RecentBursts;
  EntityList<HostileState> Hostiles;  // id order
  EntityList<EnemyDeliveryState> EnemyDeliveries;
  EntityList<PickupState> Pickups;
  EntityList<HazardState> Hazards;
  std::vector<Vec2> Grates;
  // In placement order; a spot's index is its identity.
  std::vector<BarrelSpot> BarrelSpots;
  EntityList<PendingSplit> PendingSplits;
  int NextBarrelRefillTick = 0;
  EntityList<EffigyState> Effigies;
  // Enemy hits on players and effigies queued this tick, in order; emptied once they resolve.
  std::vector<PendingHit> PendingHits;
  // Elemental footprints enemies declared this tick; emptied once enemy hits resolve.
  std::vector<EnemyAttackDecl> EnemyAttackDecls;
  // Emptied when enemy hits start resolving, so an early-returning tick keeps the last ones.
  std::vector<BurstLabel> BurstLabels;
  // Emptied at the start of every step.
  std::vector<StrikeLabel> StrikeLabels;
  // Trail segments laid by shots this tick; emptied once enemy hits resolve.
  std::vector<TrailSource> TrailSources;
  EntityList<OrbitState> Orbits;
  std::unique_ptr<WardenState> Warden;
  // The element-boss fight, or none.
  std::unique_ptr<BossState> Boss;
  int NextLavaTick = 0;
  int NextStrikeTick = 0;
  // Everything emitted since the last step returned.
  std::vector<SimEvent> Events;
  // Effects retired this tick; they stay alive here for the frame.
  EntityList<EffectState> Ended;
  std::vector<RoomOutcome> RoomOutcomes;
  // None in a hub or before a run starts; stays once the run is over.
  std::unique_ptr<RunState> Run;
  SimScalar EnemyScale = 1;
  SimRandom Random;
  CastGroupHitSet CastGroupHits;
  int Tick = 0;

  const std::shared_ptr<const RoomShape>& Room() const noexcept { return _room; }
  // The flow field of the current room toward the players.
  FlowField& Flow() noexcept { return *_flow; }
  const FlowField& Flow() const noexcept { return *_flow; }
  // The wave director of the current room, or nullptr.
  WaveDirector* Director() const noexcept { return _directorView; }
  // The current room has a wave director and it has cleared the room.
  bool WavesCleared() const noexcept;
  // Set once the world is a hub; never removed.
  HubState* Hub() const noexcept { return _hub.get(); }
  EnemyNavigation& Navigation() noexcept { return *_navigation; }
  const EnemyNavigation& Navigation() const noexcept { return *_navigation; }

  ISimPresentationObserver* PresentationObserver() const noexcept { return _presentationObserver; }
  void SetPresentationObserver(ISimPresentationObserver* observer) noexcept;

  SimScalar Time() const;
  std::uint32_t RandomState() const noexcept { return Random.State(); }
  std::span<const std::shared_ptr<EffectState>> EndedEffects() const noexcept { return Ended; }
  int NextIdPeek() const noexcept { return _nextId; }
  // The current room is the very sealed shape of the run's layout.
  bool DoorsSealed() const noexcept;

  // Ids: one counter for every kind, never reused.
  int NextId();
  void ReservePlayerIds() noexcept;
  void RestoreNextId(int nextId);

  PlayerState& AddPlayer(Vec2 position, AbilityId primary, AbilityId secondary);
  PlayerState& AddPlayer(int id, Vec2 position, AbilityId primary, AbilityId secondary);
  bool RemovePlayer(int playerId);
  // A hub player keeps the session id the host assigned.
  PlayerState& AddHubPlayer(int sessionId, Vec2 position);

  EnemyState& SpawnEnemy(EnemyKind kind, Vec2 position, EnemyModifier modifier);
  HostileState& FireShot(int ownerId, Vec2 from, Vec2 direction, SimScalar damage, int targetId);
  HostileState& FireShard(int ownerId, Vec2 from, Vec2 direction, SimScalar damage);
  EffectState& AddEffect(std::shared_ptr<EffectState> effect);

  // The first record with the id, or nullptr.
  PlayerState* FindPlayer(int id) const;
  HazardState* FindHazard(int id) const;
  EffigyState* FindEffigy(int id) const;
  EnemyState* FindEnemy(int id) const;
  EffectState* FindEffect(int id) const;
  HostileState* FindHostile(int id) const;

  // A null room stands for RoomShape::Empty() here as well.
  void SwapRoom(std::shared_ptr<const RoomShape> room);
  // Replaces a sealed shape by the open one, keeping the flow.
  void OpenSeals(std::shared_ptr<const RoomShape> room);
  // Throws ArgumentNullException ("flow") for no flow, before anything changes.
  void RestoreRoom(std::shared_ptr<const RoomShape> room, std::unique_ptr<FlowField> flow);
  // The cached flow toward the effigy, built on first use.
  FlowField& EffigyFlow(const EffigyState& effigy);
  void ForgetEffigyFlow(int effigyId);

  // Makes the records and list room a crowded fight keeps alive at once, so
  // its ticks take them instead of allocating; starting a room does this, and
  // a fight staged without one (a sandbox) may ask for it.
  void KeepFightRecords();
  // The enemy bodies and deliveries it keeps: the stress tool's worst room,
  // the busiest crowd, holds up to 151 bodies and 107 deliveries at once
  // over ten minutes, counting those its views still show
  // (`velmora_bench_frame --long worst` prints what its fight made).
  static constexpr std::size_t CrowdRecords = 160;
  static constexpr std::size_t DeliveryRecords = 128;
  // Starts the fight of a room and installs its director. StartRoom and
  // RestoreDirector are defined with the waves layer, which builds directors.
  WaveDirector& StartRoom(int room, std::span<const Vec2> spawnPoints, int floor,
                          const RoomSpec& spec, bool boss);
  void StopRoom() noexcept;

  HubState& StartHub(Vec2 portal, std::optional<Vec2> practicePortal, Vec2 practiceFacing,
                     SimScalar runGateRadius);
  void RestoreHub(std::unique_ptr<HubState> hub);

  void RestoreRandomState(std::uint32_t state);
  // No state means no director.
  void RestoreDirector(const WaveDirectorState* state);
  // Each grows the restored fight's lists as its start does (BossHooks::Restored).
  void RestoreWarden(std::unique_ptr<WardenState> state);
  void RestoreBoss(std::unique_ptr<BossState> state);

  // Appended for presentation; a transient observer hears each one at once.
  void AddBurstLabel(const BurstLabel& label);
  void AddStrikeLabel(const StrikeLabel& label);

  void Emit(const SimEvent& event,
            const std::shared_ptr<const PlayerState>& retiredPlayer = nullptr,
            const std::shared_ptr<const EffigyState>& retiredEffigy = nullptr);
  // An enemy's EnemyAttacked: its outcome carries the strike the caller made,
  // since the attack shapes belong to the enemies' code. None for a boss,
  // which draws its own.
  void Emit(const SimEvent& event, const std::optional<EnemyStrike>& strike);

 private:
  void Emit(const SimEvent& event, const std::shared_ptr<const PlayerState>& retiredPlayer,
            const std::shared_ptr<const EffigyState>& retiredEffigy,
            const std::optional<EnemyStrike>& strike);
  void Fault(ISimPresentationObserver* observer) noexcept;

  int _nextId = 1;
  std::shared_ptr<const RoomShape> _room;
  std::unique_ptr<FlowField> _flow;
  std::unique_ptr<EnemyNavigation> _navigation;
  // Lookup by effigy id; kept in the .cpp, so the map stays out of this header.
  struct EffigyFlows;
  std::unique_ptr<EffigyFlows> _effigyFlows;
  std::unique_ptr<WaveDirectorRecord> _director;
  WaveDirector* _directorView = nullptr;  // the same object as _director, or nullptr
  std::unique_ptr<HubState> _hub;
  ISimPresentationObserver* _presentationObserver = nullptr;
  // The same observer when it also hears labels; found once, when attached.
  ISimTransientPresentationObserver* _transientObserver = nullptr;
};

}  // namespace sim

/*
 * Takes frames one at a time through two halves, contexts and entities, and both must accept a
 * frame before either commits it. TryApply is the main entry; staging and scratch members take the
 * decoded data first, and the commit methods then carry it to what the accessors return. Entity
 * checking and committing are also public, with the destination world passed in. Scratch, staging
 * and caches are shared by successive calls and no member is a lock, so one call has to finish
 * before the next starts.
 */
#pragma once
// The guest's copy of the host's world. Each decoded state frame is checked
// whole (contexts into staging records and a private validation world, then
// every entity record) and only then written into the presented world, so
// a refused frame leaves it exactly as it was. Each entity keeps one state
// object from frame to frame; lists are emptied and refilled in place.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "net/authority/AuthorityGameFrame.h"
#include "net/wire/GameRecords.h"
#include "net/wire/RoomContext.h"
#include "net/wire/WorldRecords.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"

namespace net {

class AuthorityGameReadModel {
 public:
  // Distinct single bits, so that the allowed argument of EntityReference can name several kinds
  // of target at once.
  static constexpr std::int32_t PlayerRefs = 4;
  static constexpr std::int32_t EnemyRefs = 8;
  static constexpr std::int32_t EffectRefs = 16;
  static constexpr std::int32_t EffigyRefs = 1024;
  // PlayerRefs and EffigyRefs together: 4 + 1024 = 1028. Masking with EffectRefs gives 16 & 1028 =
  // 0, so an effect is no player target. Change it along with either part.
  static constexpr std::int32_t PlayerTargets = 1028;

  AuthorityGameReadModel();
  // Raw pointers to live objects and to the bound world would still refer to the source after a
  // copy. Declaring these also suppresses the implicit moves, so the model has to stay where it
  // was constructed.
  AuthorityGameReadModel(const AuthorityGameReadModel&) = delete;
  AuthorityGameReadModel& operator=(const AuthorityGameReadModel&) = delete;

  // True with None when applied; false with InvalidArgument or
  // InvalidMetadata, everything as it was.
  bool TryApply(const AuthorityGameFrame* frame, AuthorityGameFailure& failure);

  sim::SimWorld& World() noexcept { return _world; }
  const sim::SimWorld& World() const noexcept { return _world; }
  // Returned by reference: a later frame can refill the list, so copy whatever has to outlast the
  // next TryApply.
  const std::vector<ConfirmedEffectEnd>& EffectEnds() const noexcept { return _effectEnds; }
  const std::vector<ConfirmedRoomOutcome>& RoomOutcomes() const noexcept { return _roomOutcomes; }
  std::int32_t Epoch() const noexcept { return _epoch; }
  std::int32_t MetadataRevision() const noexcept { return _metadataRevision; }
  std::int32_t Sequence() const noexcept { return _sequence; }
  bool Ready() const noexcept { return _ready; }
  // Dereferences without a check, so _confirmedRoot must never be left null.
  const GameWorldRecord& ConfirmedWorldRecord() const noexcept { return *_confirmedRoot; }
  std::int64_t EntityObjectsCreated() const noexcept { return _entityObjectsCreated; }

  // Both ends count: 2 and 14 pass, 1 and 15 do not.
  static bool IsEntityKind(int kind) noexcept { return kind >= 2 && kind <= 14; }
  bool TryValidateEntities(const AuthorityGameFrame* frame, AuthorityGameFailure& failure);
  // Has no way to report a refusal, so the same frame must already have passed
  // TryValidateEntities.
  void CommitEntities(const AuthorityGameFrame& frame, sim::SimWorld& destination,
                      bool resetIdentities);
  void ClearEntityBindings();

 private:
  template <class T>
  using Bindings = std::unordered_map<std::int32_t, std::shared_ptr<T>>;
  // The key alone does not identify a cached value; the encoded bytes are kept beside it so that a
  // lookup can tell a repeated record from a changed one under the same key.
  template <class V>
  struct CacheEntry {
    std::int32_t Key = 0;
    V Value{};
    std::vector<std::uint8_t> Bytes;
  };
  template <class V>
  struct Cache {
    std::vector<CacheEntry<V>> Entries;
    // Held apart from Entries.size(), so do not assume that the two are equal when walking the
    // entries.
    int Count = 0;
    // The result is a pointer, not a copy; growing Entries in Add can move the storage and leave
    // an earlier result dangling.
    const CacheEntry<V>* Find(std::int32_t key, std::span<const std::uint8_t> bytes) const;
    void Add(std::int32_t key, const V& value, std::span<const std::uint8_t> bytes);
  };

  bool InspectContextEnvelope(const AuthorityGameFrame& frame);
  // Reports through directorChanged, which CommitContexts later takes as an argument.
  bool StageContexts(const AuthorityGameFrame& frame, bool& directorChanged);
  // Takes no frame and works from members alone, so the hub record must be staged first.
  bool SameHubIdentity() const;
  bool SameDirectorPayload(const AuthorityGameFrame& frame) const;
  bool StageEffectEnds(const AuthorityGameFrame& frame);
  bool StageRoomOutcomes(const AuthorityGameFrame& frame);
  void CommitContexts(const AuthorityGameFrame& frame, bool reset, bool directorChanged);
  void RememberDirector(const AuthorityGameFrame& frame);
  void RememberRoom(const AuthorityGameFrame& frame);
  void InvalidateStaging();
  // A span owns nothing; bytes needed after the frame is gone must be copied, as _directorBytes
  // and _roomBytes allow.
  std::span<const std::uint8_t> ContextBytes(const AuthorityGameFrame& frame,
                                             GameRecordKind kind) const;
  bool Has(GameRecordKind kind) const noexcept;

  bool EntityReference(const AuthorityGameFrame& frame, std::int32_t id,
                       std::int32_t allowed) const;
  bool EntityIdentity(const AuthorityGameFrame& frame, int kind, std::int32_t id) const;
  bool EntityBossBody(const AuthorityGameFrame& frame, std::int32_t bodyId, sim::EnemyKind kind);
  bool EntityBossReferences(const AuthorityGameFrame& frame, const sim::BossState& boss);
  bool EntityTargetList(const AuthorityGameFrame& frame, const std::vector<int>& ids);
  static bool EntitySortedPartners(const std::vector<int>& ids) noexcept;
  bool CheckEntity(const AuthorityGameFrame& frame, int index);
  // An id seen again gets the object already bound to it: id 7 in three successive frames is one
  // object, created once.
  template <class T>
  std::shared_ptr<T> EntityObject(Bindings<T>& map, std::int32_t id);
  template <class T>
  void PruneEntityBindings(Bindings<T>& map, const AuthorityGameFrame& frame, GameRecordKind kind);

  // Entity half.
  sim::PlayerState _entityPlayerScratch;
  sim::EnemyState _entityEnemyScratch;
  sim::EffectState _entityEffectScratch;
  sim::HostileState _entityHostileScratch;
  sim::EnemyDeliveryState _entityEnemyDeliveryScratch;
  sim::PickupState _entityPickupScratch;
  sim::HazardState _entityHazardScratch;
  sim::PendingSplit _entityPendingSplitScratch;
  sim::EffigyState _entityEffigyScratch;
  sim::OrbitState _entityOrbitScratch;
  sim::WardenState _entityWardenScratch;
  sim::BossState _entityBossScratch;
  // A second EnemyState beside _entityEnemyScratch, so a boss body can be decoded without
  // overwriting the enemy held there.
  sim::EnemyState _entityBodyScratch;
  Bindings<sim::PlayerState> _entityPlayerLive;
  Bindings<sim::EnemyState> _entityEnemyLive;
  Bindings<sim::EffectState> _entityEffectLive;
  Bindings<sim::HostileState> _entityHostileLive;
  Bindings<sim::EnemyDeliveryState> _entityEnemyDeliveryLive;
  Bindings<sim::PickupState> _entityPickupLive;
  Bindings<sim::HazardState> _entityHazardLive;
  Bindings<sim::PendingSplit> _entityPendingSplitLive;
  Bindings<sim::EffigyState> _entityEffigyLive;
  Bindings<sim::OrbitState> _entityOrbitLive;
  // Non-owning, unlike the shared pointers in the maps above: these two keep nothing alive and
  // must be reset before their object goes away.
  sim::WardenState* _entityWardenLive = nullptr;
  sim::BossState* _entityBossLive = nullptr;
  // 256 slots cover every value of a one-byte index, 0 to 255.
  std::array<std::int32_t, 256> _entityCounts{};
  std::vector<std::int32_t> _entityRetired;
  std::vector<std::int32_t> _entityReferenceIds;
  // CommitEntities accepts any destination, so the bindings need a note of which world they belong
  // to.
  const sim::SimWorld* _entityBoundWorld = nullptr;
  std::int64_t _entityObjectsCreated = 0;

  sim::SimWorld _world;
  sim::SimWorld _validationWorld;
  GameRoomContextCache _validationRoom;
  GameRoomContextCache _publishedRoom;
  std::unique_ptr<GameWorldRecord> _rootStaging;
  std::unique_ptr<GameWorldRecord> _confirmedRoot;
  GameRoomContextRecord _roomStaging;
  GameHubRecord _hubStaging;
  GameDirectorRecord _directorStaging;
  // The run's player list owns its members, so the staging members and the
  // presented ones are parked here between frames.
  std::array<std::unique_ptr<sim::RunPlayer>, 4> _memberStaging;
  std::array<std::unique_ptr<sim::RunPlayer>, 4> _memberLive;
  sim::EnemyState _contextEnemyScratch;
  std::array<std::int32_t, 256> _contextCounts{};
  // Zero is both the starting value and a valid index, so consult the count before trusting a
  // slot.
  std::array<std::int32_t, 256> _contextIndex{};
  std::array<std::int32_t, 4> _memberIndices{};
  std::vector<std::uint8_t> _directorBytes;
  // Kept beside the buffer, whose size may exceed the payload; compare only this many bytes.
  int _directorLength = 0;
  bool _directorPresent = false;
  bool _directorStageValid = false;
  std::vector<std::uint8_t> _roomBytes;
  int _roomLength = 0;
  bool _roomStageValid = false;
  std::vector<ConfirmedEffectEnd> _effectEndStaging;
  std::vector<ConfirmedEffectEnd> _effectEnds;
  Cache<ConfirmedEffectEnd> _effectEndCache;
  Cache<ConfirmedEffectEnd> _stagedEffectEndCache;
  std::vector<ConfirmedRoomOutcome> _stagedRoomOutcomes;
  std::vector<ConfirmedRoomOutcome> _roomOutcomes;
  Cache<ConfirmedRoomOutcome> _roomOutcomeCache;
  Cache<ConfirmedRoomOutcome> _stagedRoomOutcomeCache;

  std::int32_t _epoch = 0;
  std::int32_t _metadataRevision = 0;
  std::int32_t _sequence = 0;
  bool _ready = false;
};

}  // namespace net

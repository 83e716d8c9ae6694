/*
 * Applies state frames to a live simulation world in two passes. The first decodes the records
 * into staging objects and a separate validation world and checks them against one another; the
 * second reads the same payloads into the live world once all checks have passed. Entities and run
 * members that persist between frames keep their objects, matched by id. Director bytes, room
 * bytes and decoded outcomes are remembered from the last applied frame so that unchanged ones
 * need not be decoded again. TryApply drives the whole order, and its helpers rely on the record
 * indices and counts gathered at its start.
 */
#include "net/authority/AuthorityGameReadModel.h"

#include <algorithm>

#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/MinorRecords.h"
#include "sim/core/Errors.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/runs/waves/WaveDirector.h"

namespace net {

namespace {

constexpr int K(GameRecordKind kind) noexcept { return static_cast<int>(kind); }
constexpr auto U8(GameRecordKind kind) noexcept { return static_cast<std::uint8_t>(kind); }

// Lowest byte first: 10 27 00 00 in hex gives 0x2710, which is 10000. The caller makes sure that
// four bytes are there.
std::int32_t LittleInt(std::span<const std::uint8_t> bytes) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(i)]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// The buffer may be longer than its valid part, so the length is compared first; that also keeps
// the byte comparison inside the buffer.
bool SameBytes(std::span<const std::uint8_t> a, const std::vector<std::uint8_t>& b, int length) {
  return static_cast<int>(a.size()) == length && std::equal(a.begin(), a.end(), b.begin());
}

// The buffer grows but does not shrink, so `length` and not its size tells how much of it is
// valid.
void CopyBytes(std::span<const std::uint8_t> from, std::vector<std::uint8_t>& into, int& length) {
  if (into.size() < from.size()) into.resize(from.size());
  std::copy(from.begin(), from.end(), into.begin());
  length = static_cast<int>(from.size());
}

template <class T>
int Read(T* into, std::span<const std::uint8_t> payload) {
  return WorldSnapshot::ReadGameRecordInto(into, payload, 0, static_cast<int>(payload.size()));
}

}  // namespace

template <class V>
const AuthorityGameReadModel::CacheEntry<V>* AuthorityGameReadModel::Cache<V>::Find(
    std::int32_t key, std::span<const std::uint8_t> bytes) const {
  // Entries past Count are left over from earlier frames, kept for their storage, and must not
  // match. Key and bytes both have to agree, so a changed record under an old id is decoded again.
  for (int i = 0; i < Count; ++i) {
    const CacheEntry<V>& e = Entries[static_cast<std::size_t>(i)];
    if (e.Key == key && e.Bytes.size() == bytes.size() &&
        std::equal(bytes.begin(), bytes.end(), e.Bytes.begin()))
      return &e;
  }
  return nullptr;
}

template <class V>
void AuthorityGameReadModel::Cache<V>::Add(std::int32_t key, const V& value,
                                           std::span<const std::uint8_t> bytes) {
  // Setting Count to 0 empties the cache while its entries stay allocated; this takes the next old
  // entry and grows the list only when none is left.
  if (Count == static_cast<int>(Entries.size())) Entries.emplace_back();
  CacheEntry<V>& e = Entries[static_cast<std::size_t>(Count++)];
  e.Key = key;
  e.Value = value;
  e.Bytes.assign(bytes.begin(), bytes.end());
}

AuthorityGameReadModel::AuthorityGameReadModel()
    : _world(nullptr, 1),
      _validationWorld(nullptr, 1),
      _rootStaging(std::make_unique<GameWorldRecord>()),
      _confirmedRoot(std::make_unique<GameWorldRecord>()) {
  for (auto& member : _memberStaging) member = std::make_unique<sim::RunPlayer>();
  // Staged and confirmed caches both get their room up front, because they trade places after each
  // applied frame.
  _effectEndStaging.reserve(ConfirmedEffectEnd::Capacity);
  _effectEnds.reserve(ConfirmedEffectEnd::Capacity);
  _stagedRoomOutcomes.reserve(ConfirmedRoomOutcome::Capacity);
  _roomOutcomes.reserve(ConfirmedRoomOutcome::Capacity);
  _effectEndCache.Entries.reserve(ConfirmedEffectEnd::Capacity);
  _stagedEffectEndCache.Entries.reserve(ConfirmedEffectEnd::Capacity);
  _roomOutcomeCache.Entries.reserve(ConfirmedRoomOutcome::Capacity);
  _stagedRoomOutcomeCache.Entries.reserve(ConfirmedRoomOutcome::Capacity);
  _entityRetired.reserve(256);
  _entityReferenceIds.reserve(64);
}

// True for exactly one record of the kind, counted by the last InspectContextEnvelope.
bool AuthorityGameReadModel::Has(GameRecordKind kind) const noexcept {
  return _contextCounts[static_cast<std::size_t>(K(kind))] == 1;
}

// The index belongs to the frame inspected last, and stays -1 for a kind that frame lacks. Callers
// check Has or the matching root flag first.
std::span<const std::uint8_t> AuthorityGameReadModel::ContextBytes(const AuthorityGameFrame& frame,
                                                                   GameRecordKind kind) const {
  return frame.Payload(_contextIndex[static_cast<std::size_t>(K(kind))]);
}

// After a refused frame the staging objects may hold that frame's values. Dropping the flags makes
// the next frame decode room and director again even when their bytes equal the confirmed ones.
void AuthorityGameReadModel::InvalidateStaging() {
  _validationRoom.Clear();
  _directorStageValid = false;
  _roomStageValid = false;
}

bool AuthorityGameReadModel::TryApply(const AuthorityGameFrame* frame,
                                      AuthorityGameFailure& failure) {
  failure = AuthorityGameFailure::InvalidArgument;
  if (frame == nullptr) return false;
  if (!frame->MetadataValid()) {
    failure = AuthorityGameFailure::InvalidMetadata;
    return false;
  }
  // The first frame and any frame of a higher epoch replace the live state outright. Within an
  // epoch the sequence must rise, while the revision and tick may stand still but not fall.
  bool reset = !_ready;
  if (_ready) {
    if (frame->Epoch < _epoch) {
      failure = AuthorityGameFailure::InvalidMetadata;
      return false;
    }
    if (frame->Epoch > _epoch) {
      reset = true;
    } else if (frame->Sequence <= _sequence || frame->MetadataRevision < _metadataRevision ||
               frame->Tick < _world.Tick) {
      failure = AuthorityGameFailure::InvalidMetadata;
      return false;
    }
  }
  try {
    bool directorChanged = false;
    if (!InspectContextEnvelope(*frame) || !StageContexts(*frame, directorChanged)) {
      InvalidateStaging();
      return false;
    }
    // Room identity and hub layout may change only along with the revision. This runs before the
    // commit, while _publishedRoom and _world still hold the previous frame's state.
    if (!reset && frame->MetadataRevision == _metadataRevision &&
        (!WorldSnapshot::SameGameRoomIdentity(_publishedRoom.Identity, _roomStaging) ||
         !SameHubIdentity())) {
      InvalidateStaging();
      failure = AuthorityGameFailure::InvalidMetadata;
      return false;
    }
    AuthorityGameFailure entities{};
    // The entity check reports into its own variable, so the InvalidArgument set at the start
    // remains the result of any failure here.
    if (!TryValidateEntities(frame, entities) || !StageEffectEnds(*frame) ||
        !StageRoomOutcomes(*frame)) {
      InvalidateStaging();
      return false;
    }
    // Up to here only staging state and scratch have been written; from here on the live world
    // changes.
    CommitContexts(*frame, reset, directorChanged);
    CommitEntities(*frame, _world, reset);
    _effectEnds.clear();
    _effectEnds.insert(_effectEnds.end(), _effectEndStaging.begin(), _effectEndStaging.end());
    _roomOutcomes.clear();
    _roomOutcomes.insert(_roomOutcomes.end(), _stagedRoomOutcomes.begin(),
                         _stagedRoomOutcomes.end());
    std::swap(_roomOutcomeCache, _stagedRoomOutcomeCache);
    std::swap(_effectEndCache, _stagedEffectEndCache);
    // CommitContexts reads _rootStaging, while RememberDirector reads _confirmedRoot and expects
    // this frame's root there. The swap therefore has to stand between them.
    std::swap(_confirmedRoot, _rootStaging);
    RememberDirector(*frame);
    RememberRoom(*frame);
  } catch (const sim::ArgumentException&) {
    InvalidateStaging();
    failure = AuthorityGameFailure::InvalidArgument;
    return false;
  } catch (const sim::ArithmeticException&) {
    InvalidateStaging();
    failure = AuthorityGameFailure::InvalidArgument;
    return false;
  }
  _ready = true;
  _epoch = frame->Epoch;
  _metadataRevision = frame->MetadataRevision;
  _sequence = frame->Sequence;
  failure = AuthorityGameFailure::None;
  return true;
}

// Gathers the counts and indices that the later steps use, and checks the shape of the context
// records without decoding any payload.
bool AuthorityGameReadModel::InspectContextEnvelope(const AuthorityGameFrame& frame) {
  _contextCounts.fill(0);
  _contextIndex.fill(-1);
  _memberIndices.fill(-1);
  for (int i = 0; i < frame.RecordCount(); ++i) {
    const AuthorityGameRecord& r = frame.Record(i);
    const int kind = r.Kind;
    // `n` is the number of records of this kind seen before this one, so the first has n = 0.
    const int n = _contextCounts[r.Kind]++;
    if (kind == 0 || kind > 23) return false;
    // These are the entity kinds; their order and ids are checked in TryValidateEntities.
    if (kind >= 2 && kind <= 12) continue;
    if (kind == K(GameRecordKind::RunPlayer)) {
      // Up to four members, numbered in record order: the third one has n = 2 and must carry Order
      // 2.
      if (n > 3 || r.Order != n || r.Id < 1 || r.Id > 4) return false;
      _memberIndices[static_cast<std::size_t>(n)] = i;
    } else if (kind == K(GameRecordKind::ConfirmedEffectEnd)) {
      // The limit on `n` allows 96 effect ends; the one for room outcomes below allows 128.
      if (n > 95 || r.Id < 1) return false;
    } else if (kind == K(GameRecordKind::ConfirmedRoomOutcome)) {
      if (n > 127 || r.Order != r.Id || r.Id < 1) return false;
    } else {
      // Any other context kind may appear once, with id and order 0.
      if (n != 0 || r.Id != 0 || r.Order != 0) return false;
      _contextIndex[r.Kind] = i;
    }
  }
  return Has(GameRecordKind::World) && Has(GameRecordKind::RoomContext);
}

bool AuthorityGameReadModel::StageContexts(const AuthorityGameFrame& frame, bool& directorChanged) {
  GameWorldRecord& root = *_rootStaging;
  Read(&root, ContextBytes(frame, GameRecordKind::World));
  if (root.Tick != frame.Tick) return false;
  const int members = _contextCounts[K(GameRecordKind::RunPlayer)];
  // The root's flags and the records present must agree both ways, so a flag without its record
  // and a record without its flag are both refused. A run needs at least one member, and without a
  // run there may be none.
  if (Has(GameRecordKind::Run) != root.HasRun || Has(GameRecordKind::RunStats) != root.HasRun ||
      Has(GameRecordKind::Hub) != root.HasHub ||
      Has(GameRecordKind::Director) != root.HasDirector ||
      Has(GameRecordKind::Practice) != root.HasPractice ||
      (root.HasRun ? members < 1 : members != 0))
    return false;

  const auto room = ContextBytes(frame, GameRecordKind::RoomContext);
  // When the bytes equal the confirmed ones and no refused frame came between, _roomStaging still
  // holds their decoded form.
  if (!(_roomStageValid && SameBytes(room, _roomBytes, _roomLength))) Read(&_roomStaging, room);
  WorldSnapshot::ApplyGameRoomContext(&_validationWorld, _roomStaging, root, _validationRoom);
  WorldSnapshot::ApplyGameWorld(&_validationWorld, root);

  if (root.HasRun) {
    sim::RunState* run = _validationWorld.Run.get();
    if (run == nullptr) return false;
    Read(run, ContextBytes(frame, GameRecordKind::Run));
    // Takes back the member objects lent to the validation run by the previous frame. A refusal
    // midway can leave some in the run and some in staging, so only empty slots are filled.
    for (std::size_t i = 0; i < run->Players.size() && i < _memberStaging.size(); ++i)
      if (!_memberStaging[i]) _memberStaging[i] = std::move(run->Players[i]);
    run->Players.clear();
    for (int order = 0; order < members; ++order) {
      const int index = _memberIndices[static_cast<std::size_t>(order)];
      auto& member = _memberStaging[static_cast<std::size_t>(order)];
      if (!member) member = std::make_unique<sim::RunPlayer>();
      WorldSnapshot::ReadGameRecordInto(member.get(), frame.Payload(index), 0,
                                        frame.Record(index).Length, run->Tree.get(), false);
      const std::int32_t id = frame.Record(index).Id;
      // The id in the payload must match the one on the record, which the envelope check has
      // already limited to 1 to 4.
      if (member->PlayerId != id || member->Vote < -1 || member->Vote > 2 ||
          member->ReviverId > 4 || member->ImmuneEndTick < 0)
        return false;
      // Zero means no reviver; any other value has to name a member of this same frame.
      if (member->ReviverId != 0 &&
          (member->ReviverId < 0 ||
           frame.Find(U8(GameRecordKind::RunPlayer), member->ReviverId) < 0))
        return false;
      // A member's id may be shared with its Player record but with none of the other entity
      // kinds.
      for (int k = 3; k <= 12; ++k)
        if (frame.Find(static_cast<std::uint8_t>(k), id) >= 0) return false;
      run->Players.push_back(std::move(member));
    }
    Read(&run->Stats, ContextBytes(frame, GameRecordKind::RunStats));
    if (root.HasPractice) {
      if (!run->Practice) run->Practice = std::make_unique<sim::PracticeState>();
      Read(run->Practice.get(), ContextBytes(frame, GameRecordKind::Practice));
      for (const auto& dummy : run->Practice->Dummies) {
        if (!dummy) continue;
        // A dummy's enemy may be missing from the frame. If the id is present, it must be an
        // enemy, and that enemy's kind must be Dummy.
        if (!EntityReference(frame, dummy->EnemyId, EnemyRefs)) return false;
        const int enemy = frame.Find(U8(GameRecordKind::Enemy), dummy->EnemyId);
        if (enemy >= 0) {
          Read(&_contextEnemyScratch, frame.Payload(enemy));
          if (_contextEnemyScratch.Kind != sim::EnemyKind::Dummy) return false;
        }
      }
    }
    // During a run, a Player record needs a run member with the same id. Members without a Player
    // record are allowed.
    for (int i = 0; i < frame.RecordCount(); ++i) {
      const AuthorityGameRecord& r = frame.Record(i);
      if (r.Kind == U8(GameRecordKind::Player) &&
          frame.Find(U8(GameRecordKind::RunPlayer), r.Id) < 0)
        return false;
    }
  }

  if (root.HasHub) Read(&_hubStaging, ContextBytes(frame, GameRecordKind::Hub));
  WorldSnapshot::ApplyGameHub(&_validationWorld, root.HasHub ? &_hubStaging : nullptr);

  // The comparison is with the last applied frame, so the result also tells CommitContexts whether
  // the live director is out of date.
  directorChanged = !SameDirectorPayload(frame);
  // The validation world needs the director again after a refused frame even if the bytes are
  // unchanged, since that frame may have put another one there.
  if (directorChanged || !_directorStageValid) {
    if (root.HasDirector) Read(&_directorStaging, ContextBytes(frame, GameRecordKind::Director));
    WorldSnapshot::ApplyGameDirector(&_validationWorld,
                                     root.HasDirector ? &_directorStaging : nullptr);
  }
  // The director and the run each carry room and floor; they come from separate records and must
  // name the same place.
  if (root.HasDirector && root.HasRun) {
    const sim::WaveDirector* director = _validationWorld.Director();
    const sim::RunState* run = _validationWorld.Run.get();
    if (director == nullptr || run == nullptr || director->Room() != run->Room ||
        director->Floor() != run->Floor)
      return false;
  }
  return true;
}

bool AuthorityGameReadModel::SameDirectorPayload(const AuthorityGameFrame& frame) const {
  const bool has = _rootStaging->HasDirector;
  if (has != _directorPresent) return false;
  if (!has) return true;
  return SameBytes(ContextBytes(frame, GameRecordKind::Director), _directorBytes, _directorLength);
}

// Compares the staged hub with the live one by fields, so both have to be absent or both present.
// An absent practice portal counts as a zero vector and must be zero in the record too.
bool AuthorityGameReadModel::SameHubIdentity() const {
  const sim::HubState* hub = _world.Hub();
  if (!_rootStaging->HasHub) return hub == nullptr;
  if (hub == nullptr) return false;
  const GameHubRecord& h = _hubStaging;
  const auto& practice = hub->PracticePortal();
  return hub->Portal() == h.Portal && hub->RunGateRadius() == h.RunGateRadius &&
         practice.has_value() == h.HasPractice &&
         practice.value_or(sim::Vec2{}) == h.PracticePortal &&
         hub->PracticeFacing() == h.PracticeFacing;
}

bool AuthorityGameReadModel::StageEffectEnds(const AuthorityGameFrame& frame) {
  _effectEndStaging.clear();
  _stagedEffectEndCache.Count = 0;
  if (_contextCounts[K(GameRecordKind::ConfirmedEffectEnd)] == 0) return true;
  // Effect ends are not accepted for a run that is already over; a frame without any has passed
  // above.
  if (_validationWorld.Run && _validationWorld.Run->Over) return false;
  std::int32_t lastTick = INT32_MIN;
  for (int i = 0; i < frame.RecordCount(); ++i) {
    const AuthorityGameRecord& r = frame.Record(i);
    if (r.Kind != U8(GameRecordKind::ConfirmedEffectEnd)) continue;
    // An effect cannot be both ended and still live in the same frame.
    if (frame.Find(U8(GameRecordKind::Effect), r.Id) >= 0) return false;
    const auto payload = frame.Payload(i);
    ConfirmedEffectEnd end;
    if (const auto* cached = _effectEndCache.Find(r.Id, payload)) {
      end = cached->Value;
    } else {
      // The payload is a four-byte tick followed by the effect state, so five bytes is the least
      // that leaves anything to decode.
      if (payload.size() < 5) return false;
      auto state = std::make_shared<sim::EffectState>();
      WorldSnapshot::ReadGameRecordInto(state.get(), payload, 4, r.Length - 4);
      end = ConfirmedEffectEnd(std::move(state), LittleInt(payload));
    }
    // The record's Order repeats the tick. Equal ticks may follow one another but not fall: 10,
    // 10, 12 passes and 10, 9 does not. Cached values go through the same checks, because ValidAt
    // depends on the tick of this frame.
    if (end.State->Id != r.Id || end.Tick != r.Order || end.Tick < lastTick ||
        !end.ValidAt(frame.Tick))
      return false;
    lastTick = end.Tick;
    _effectEndStaging.push_back(end);
    // The staged cache is filled with this frame's ends alone, so ends that dropped out are
    // forgotten after the swap. A refused frame leaves the confirmed cache untouched.
    _stagedEffectEndCache.Add(r.Id, end, payload);
  }
  return true;
}

bool AuthorityGameReadModel::StageRoomOutcomes(const AuthorityGameFrame& frame) {
  _stagedRoomOutcomes.clear();
  _stagedRoomOutcomeCache.Count = 0;
  if (_contextCounts[K(GameRecordKind::ConfirmedRoomOutcome)] == 0) return true;
  if (_validationWorld.Run && _validationWorld.Run->Over) return false;
  std::int32_t lastId = 0;
  std::int32_t lastTick = INT32_MIN;
  for (int i = 0; i < frame.RecordCount(); ++i) {
    const AuthorityGameRecord& r = frame.Record(i);
    if (r.Kind != U8(GameRecordKind::ConfirmedRoomOutcome)) continue;
    const auto payload = frame.Payload(i);
    const auto* cached = _roomOutcomeCache.Find(r.Id, payload);
    const ConfirmedRoomOutcome outcome =
        cached != nullptr ? cached->Value : ConfirmedRoomOutcome::Read(r.Id, payload, 0, r.Length);
    // Ids must rise strictly, which also excludes duplicates, while several outcomes may share a
    // tick.
    if (outcome.Id <= lastId || outcome.Outcome.Tick < lastTick || !outcome.ValidAt(frame.Tick))
      return false;
    lastId = outcome.Id;
    lastTick = outcome.Outcome.Tick;
    _stagedRoomOutcomes.push_back(outcome);
    _stagedRoomOutcomeCache.Add(r.Id, outcome, payload);
  }
  return true;
}

void AuthorityGameReadModel::CommitContexts(const AuthorityGameFrame& frame, bool reset,
                                            bool directorChanged) {
  const GameWorldRecord& root = *_rootStaging;
  // Clearing the old run, hub, director and room first keeps anything of the earlier state from
  // being matched or reused below.
  if (reset) {
    _world.Run.reset();
    _world.RestoreHub(nullptr);
    _world.RestoreDirector(nullptr);
    _publishedRoom.Clear();
    for (auto& member : _memberLive) member.reset();
  }
  WorldSnapshot::ApplyGameRoomContext(&_world, _roomStaging, root, _publishedRoom);
  WorldSnapshot::ApplyGameWorld(&_world, root);
  if (root.HasRun && _world.Run) {
    sim::RunState& run = *_world.Run;
    Read(&run, ContextBytes(frame, GameRecordKind::Run));
    // Park the bound members, then hand each back to the record with its id.
    for (auto& member : run.Players) {
      if (!member) continue;
      // Members are moved into free slots rather than destroyed, so a pointer to a member stays
      // good while its id remains in the run.
      for (auto& slot : _memberLive)
        if (!slot) {
          slot = std::move(member);
          break;
        }
    }
    run.Players.clear();
    const int members = _contextCounts[K(GameRecordKind::RunPlayer)];
    for (int order = 0; order < members; ++order) {
      const int index = _memberIndices[static_cast<std::size_t>(order)];
      const std::int32_t id = frame.Record(index).Id;
      std::unique_ptr<sim::RunPlayer> member;
      // Matching by id and not by position lets a member keep its object when the order changes:
      // if members 1 and 2 become 2 and 1, the two objects trade places in the list.
      for (auto& slot : _memberLive)
        if (slot && slot->PlayerId == id) member = std::move(slot);
      const bool fresh = !member;
      if (fresh) member = std::make_unique<sim::RunPlayer>();
      WorldSnapshot::ReadGameRecordInto(member.get(), frame.Payload(index), 0,
                                        frame.Record(index).Length, run.Tree.get(), fresh || reset);
      run.Players.push_back(std::move(member));
    }
    // Members still parked have no record in this frame and are released here.
    for (auto& slot : _memberLive) slot.reset();
    Read(&run.Stats, ContextBytes(frame, GameRecordKind::RunStats));
    if (root.HasPractice) {
      if (!run.Practice) run.Practice = std::make_unique<sim::PracticeState>();
      Read(run.Practice.get(), ContextBytes(frame, GameRecordKind::Practice));
    }
  } else {
    for (auto& slot : _memberLive) slot.reset();
  }
  WorldSnapshot::ApplyGameHub(&_world, root.HasHub ? &_hubStaging : nullptr);
  // An unchanged director is left as it stands in the live world; after a reset there is none, so
  // it has to be applied even when its bytes are the same.
  if (reset || directorChanged)
    WorldSnapshot::ApplyGameDirector(&_world, root.HasDirector ? &_directorStaging : nullptr);
}

// Takes presence from the confirmed root, which makes the swap in TryApply a precondition.
void AuthorityGameReadModel::RememberDirector(const AuthorityGameFrame& frame) {
  _directorPresent = _confirmedRoot->HasDirector;
  if (_directorPresent)
    CopyBytes(ContextBytes(frame, GameRecordKind::Director), _directorBytes, _directorLength);
  else
    _directorLength = 0;
  _directorStageValid = true;
}

void AuthorityGameReadModel::RememberRoom(const AuthorityGameFrame& frame) {
  CopyBytes(ContextBytes(frame, GameRecordKind::RoomContext), _roomBytes, _roomLength);
  _roomStageValid = true;
}

// ---- Entities ----

bool AuthorityGameReadModel::EntityReference(const AuthorityGameFrame& frame, std::int32_t id,
                                             std::int32_t allowed) const {
  // Zero means no reference and a negative id is an error. Otherwise the id must not belong to a
  // kind outside the mask, where bit k permits kind k. An id found nowhere in the frame passes, so
  // a reference may outlast its target.
  if (id < 0) return false;
  if (id == 0) return true;
  for (int k = 2; k <= 11; ++k) {
    // A pending split carries its parent's id, so finding one under this id says nothing about
    // what the reference points to.
    if (k == K(GameRecordKind::PendingSplit) || (allowed >> k & 1) != 0) continue;
    if (frame.Find(static_cast<std::uint8_t>(k), id) >= 0) return false;
  }
  return true;
}

// Warden and Boss records use id 0; the other entity kinds share one range of positive ids. Enemy
// 7 may stand beside pending split 7, and effect 7 beside recent burst 7, but enemy 7 beside
// effect 7 is refused.
bool AuthorityGameReadModel::EntityIdentity(const AuthorityGameFrame& frame, int kind,
                                            std::int32_t id) const {
  if (kind == K(GameRecordKind::Warden) || kind == K(GameRecordKind::Boss)) return id == 0;
  if (id < 1) return false;
  const auto shares = [kind](int a, int b, int other) {
    return (kind == a && other == b) || (kind == b && other == a);
  };
  for (int k = 2; k <= 12; ++k) {
    if (k == kind || frame.Find(static_cast<std::uint8_t>(k), id) < 0) continue;
    if (shares(K(GameRecordKind::Enemy), K(GameRecordKind::PendingSplit), k) ||
        shares(K(GameRecordKind::Effect), K(GameRecordKind::RecentBurst), k))
      continue;
    return false;
  }
  return true;
}

// Strictly rising order rules out duplicates as well: 3, 5, 9 passes, while 3, 3 and 5, 3 fail.
// Empty and one-element lists pass.
bool AuthorityGameReadModel::EntitySortedPartners(const std::vector<int>& ids) noexcept {
  for (std::size_t i = 1; i < ids.size(); ++i)
    if (ids[i] <= ids[i - 1]) return false;
  return true;
}

bool AuthorityGameReadModel::EntityTargetList(const AuthorityGameFrame& frame,
                                              const std::vector<int>& ids) {
  // This scratch list is shared with the path check in EntityBossReferences, so the two must run
  // one after the other and not nested.
  _entityReferenceIds.clear();
  for (const int id : ids) {
    if (id < 1 || std::find(_entityReferenceIds.begin(), _entityReferenceIds.end(), id) !=
                      _entityReferenceIds.end())
      return false;
    if (!EntityReference(frame, id, PlayerTargets)) return false;
    _entityReferenceIds.push_back(id);
  }
  return true;
}

bool AuthorityGameReadModel::EntityBossBody(const AuthorityGameFrame& frame, std::int32_t bodyId,
                                            sim::EnemyKind kind) {
  // The body may be absent from the frame, but if it is there it must be an enemy of the expected
  // kind. A body id of 0 passes without a lookup.
  if (!EntityReference(frame, bodyId, EnemyRefs)) return false;
  const int index = bodyId > 0 ? frame.Find(U8(GameRecordKind::Enemy), bodyId) : -1;
  if (index < 0) return true;
  Read(&_entityBodyScratch, frame.Payload(index));
  return _entityBodyScratch.Kind == kind;
}

bool AuthorityGameReadModel::EntityBossReferences(const AuthorityGameFrame& frame,
                                                  const sim::BossState& boss) {
  if (!EntityReference(frame, boss.Chain.LinkTargetId, PlayerTargets)) return false;
  if (!EntityTargetList(frame, boss.RingHit) || !EntityTargetList(frame, boss.SecondRingHit) ||
      !EntityTargetList(frame, boss.ChargeHit) || !EntityTargetList(frame, boss.Hound.TrailHit) ||
      !EntityTargetList(frame, boss.Hound.ImpactHit))
    return false;
  // Ids must be positive and distinct within one list; the same player may appear in both the
  // history and the paths.
  const auto players = [&](const auto& entries, bool paths) {
    _entityReferenceIds.clear();
    for (const auto& entry : entries) {
      if (entry.PlayerId < 1 ||
          std::find(_entityReferenceIds.begin(), _entityReferenceIds.end(), entry.PlayerId) !=
              _entityReferenceIds.end() ||
          !EntityReference(frame, entry.PlayerId, PlayerRefs))
        return false;
      if constexpr (requires { entry.Points.size(); }) {
        // Twenty remembered samples, the player's position and the wave's
        // end: the longest path a frozen trace holds.
        if (paths && entry.Points.size() > 22) return false;
      }
      _entityReferenceIds.push_back(entry.PlayerId);
    }
    return true;
  };
  if (!players(boss.Lich.History, false) || !players(boss.Lich.Paths, true)) return false;
  for (const auto& orb : boss.Hound.Orbs)
    if (!EntityTargetList(frame, orb.HitPlayers)) return false;
  return true;
}

// Decodes one record into the scratch object of its kind, then checks its references, ranges and
// id. Scratch is overwritten by the next record of that kind. A payload the reader rejects can
// throw, which TryValidateEntities turns into a failure.
bool AuthorityGameReadModel::CheckEntity(const AuthorityGameFrame& frame, int index) {
  const AuthorityGameRecord& r = frame.Record(index);
  const auto payload = frame.Payload(index);
  const auto ref = [&](std::int32_t id, std::int32_t mask) {
    return EntityReference(frame, id, mask);
  };
  std::int32_t own = 0;
  switch (static_cast<GameRecordKind>(r.Kind)) {
    case GameRecordKind::Player: {
      auto& p = _entityPlayerScratch;
      Read(&p, payload);
      if (!ref(p.ChannelEffectId, EffectRefs)) return false;
      // The slot matters only while a channel effect is named; with id 0 any slot value passes.
      if (p.ChannelEffectId != 0 && (p.ChannelSlot < 0 || p.ChannelSlot > 3)) return false;
      own = p.Id;
      break;
    }
    case GameRecordKind::Enemy: {
      auto& e = _entityEnemyScratch;
      Read(&e, payload);
      // Mend is aimed at fellow enemies, so the same field is checked against a different mask for
      // that attack.
      if (!ref(e.AttackTargetId, e.Attack == sim::AttackKind::Mend ? EnemyRefs : PlayerTargets) ||
          !ref(e.TauntTargetId, EffigyRefs) || !ref(e.LastHitBy, PlayerRefs) ||
          !ref(e.ShockOwnerId, PlayerRefs) || !ref(e.VolatileOwnerId, PlayerRefs) ||
          !ref(e.BlindOwnerId, PlayerRefs) || !ref(e.BrittleOwnerId, PlayerRefs))
        return false;
      for (const int target : e.HealTargets)
        if (!ref(target, EnemyRefs)) return false;
      own = e.Id;
      break;
    }
    case GameRecordKind::Effect: {
      auto& f = _entityEffectScratch;
      Read(&f, payload);
      // A parent must have a lower id than its effect: effect 7 may name 0 to 6, where 0 is no
      // parent. That rules out an effect being its own parent and any cycle of parents.
      if (f.CastSlot < -1 || f.CastSlot > 3 || f.HoldSlot < -1 || f.HoldSlot > 3 ||
          !ref(f.OwnerId, PlayerRefs) || f.ParentEffectId < 0 || f.ParentEffectId > f.Id - 1 ||
          !EntitySortedPartners(f.LabelledPartners))
        return false;
      for (const int enemy : f.HitEnemies)
        if (enemy < 1 || !ref(enemy, EnemyRefs)) return false;
      own = f.Id;
      break;
    }
    case GameRecordKind::Hostile: {
      auto& s = _entityHostileScratch;
      Read(&s, payload);
      if (!ref(s.OwnerId, EnemyRefs) || !ref(s.TargetId, PlayerTargets)) return false;
      own = s.Id;
      break;
    }
    case GameRecordKind::EnemyDelivery: {
      auto& d = _entityEnemyDeliveryScratch;
      Read(&d, payload);
      if (!ref(d.OwnerId, EnemyRefs)) return false;
      // The target is checked for heals only; for other kinds of delivery the field is not looked
      // at.
      if (d.Kind == sim::EnemyDeliveryKind::Heal && !ref(d.TargetId, EnemyRefs)) return false;
      own = d.Id;
      break;
    }
    case GameRecordKind::Pickup:
      Read(&_entityPickupScratch, payload);
      own = _entityPickupScratch.Id;
      break;
    case GameRecordKind::Hazard:
      Read(&_entityHazardScratch, payload);
      if (!ref(_entityHazardScratch.OwnerEnemyId, EnemyRefs)) return false;
      own = _entityHazardScratch.Id;
      break;
    case GameRecordKind::PendingSplit:
      Read(&_entityPendingSplitScratch, payload);
      // The record is filed under the parent's id, the reason an enemy and a pending split may
      // share one.
      own = _entityPendingSplitScratch.ParentId;
      break;
    case GameRecordKind::Effigy:
      Read(&_entityEffigyScratch, payload);
      if (!ref(_entityEffigyScratch.OwnerId, PlayerRefs)) return false;
      own = _entityEffigyScratch.Id;
      break;
    case GameRecordKind::Orbit: {
      auto& o = _entityOrbitScratch;
      Read(&o, payload);
      const int most = sim::Tuning::CoronaOrbsByTier[2] + 3;
      // The mask may have bits only for existing orbs: with 3 orbs, 7 is the highest allowed,
      // since 8 >> 3 leaves 1. The count is limited before it is used as a shift.
      if (!ref(o.OwnerId, PlayerRefs) || o.OrbCount < 3 || o.OrbCount > most ||
          (o.ThrownMask >> o.OrbCount) != 0 || o.ThrownMask < 0 ||
          !EntitySortedPartners(o.LabelledPartners))
        return false;
      for (const auto& mark : o.Marks)
        if (mark.Orb < 0 || mark.Orb >= o.OrbCount || mark.EnemyId < 1 ||
            !ref(mark.EnemyId, EnemyRefs))
          return false;
      own = o.Id;
      break;
    }
    case GameRecordKind::RecentBurst:
      own = WorldSnapshot::ReadGameRecentBurst(payload, 0, static_cast<int>(payload.size())).Id;
      break;
    case GameRecordKind::Warden: {
      auto& w = _entityWardenScratch;
      Read(&w, payload);
      // `own` stays 0 for this kind and for Boss, matching the id 0 that EntityIdentity asks of
      // them.
      if (!EntityBossBody(frame, w.EnemyId, sim::EnemyKind::Warden) ||
          !ref(w.TargetId, PlayerTargets) || !ref(w.FocusId, PlayerTargets) ||
          !ref(w.Chain.LinkTargetId, PlayerTargets))
        return false;
      break;
    }
    case GameRecordKind::Boss: {
      auto& b = _entityBossScratch;
      Read(&b, payload);
      if (!EntityBossBody(frame, b.EnemyId, b.Kind) || !ref(b.TargetId, PlayerTargets) ||
          !ref(b.LastTargetId, PlayerTargets) || !ref(b.FocusId, PlayerTargets) ||
          !EntityBossReferences(frame, b))
        return false;
      break;
    }
    default:
      return false;
  }
  // The id inside the payload must equal the one on the record, because lookups and bindings go by
  // the record's id.
  return own == r.Id && EntityIdentity(frame, r.Kind, r.Id);
}

bool AuthorityGameReadModel::TryValidateEntities(const AuthorityGameFrame* frame,
                                                 AuthorityGameFailure& failure) {
  failure = AuthorityGameFailure::InvalidArgument;
  if (frame == nullptr) return false;
  // These counts are kept apart from the context counts, so the check does not depend on
  // InspectContextEnvelope having run.
  _entityCounts.fill(0);
  try {
    for (int i = 0; i < frame->RecordCount(); ++i) {
      const AuthorityGameRecord& r = frame->Record(i);
      if (!IsEntityKind(r.Kind)) continue;
      const int n = _entityCounts[r.Kind]++;
      // Order counts from 0 within each kind, so three enemies carry 0, 1 and 2 even with other
      // kinds between them. Players stop at four.
      if (r.Order != n || (r.Kind == U8(GameRecordKind::Player) && n >= 4)) return false;
      if (!CheckEntity(*frame, i)) return false;
    }
  } catch (const sim::ArgumentException&) {
    return false;
  } catch (const sim::ArithmeticException&) {
    return false;
  }
  failure = AuthorityGameFailure::None;
  return true;
}

template <class T>
std::shared_ptr<T> AuthorityGameReadModel::EntityObject(Bindings<T>& map, std::int32_t id) {
  // Indexing the map adds an empty slot for an unknown id, which is filled at once. Known ids
  // return the object of the earlier frame, to be overwritten in place.
  auto& slot = map[id];
  if (!slot) {
    slot = std::make_shared<T>();
    ++_entityObjectsCreated;
  }
  return slot;
}

template <class T>
void AuthorityGameReadModel::PruneEntityBindings(Bindings<T>& map, const AuthorityGameFrame& frame,
                                                 GameRecordKind kind) {
  // Ids are collected first and erased afterwards, because erasing during the walk would
  // invalidate the iterator in use.
  _entityRetired.clear();
  for (const auto& [id, object] : map)
    if (frame.Find(U8(kind), id) < 0) _entityRetired.push_back(id);
  for (const std::int32_t id : _entityRetired) map.erase(id);
}

// The warden and boss pointers are plain views of objects the world owns, so they are just
// forgotten here and nothing is destroyed through them.
void AuthorityGameReadModel::ClearEntityBindings() {
  _entityPlayerLive.clear();
  _entityEnemyLive.clear();
  _entityEffectLive.clear();
  _entityHostileLive.clear();
  _entityEnemyDeliveryLive.clear();
  _entityPickupLive.clear();
  _entityHazardLive.clear();
  _entityPendingSplitLive.clear();
  _entityEffigyLive.clear();
  _entityOrbitLive.clear();
  _entityWardenLive = nullptr;
  _entityBossLive = nullptr;
  _entityBoundWorld = nullptr;
  _entityRetired.clear();
}

void AuthorityGameReadModel::CommitEntities(const AuthorityGameFrame& frame,
                                            sim::SimWorld& destination, bool resetIdentities) {
  // Bindings are good for one world only. A reset drops them as well, so an id used again after it
  // gets a new object.
  if (resetIdentities || _entityBoundWorld != &destination) ClearEntityBindings();
  _entityBoundWorld = &destination;
  // The map holds its own share of each object, so clearing the world's list does not free the
  // ones that go on. Pruning comes before binding so that ids missing from this frame do not
  // linger.
  const auto prune = [&](auto& map, auto& list, GameRecordKind kind) {
    PruneEntityBindings(map, frame, kind);
    list.clear();
  };
  prune(_entityPlayerLive, destination.Players, GameRecordKind::Player);
  prune(_entityEnemyLive, destination.Enemies, GameRecordKind::Enemy);
  prune(_entityEffectLive, destination.Effects, GameRecordKind::Effect);
  prune(_entityHostileLive, destination.Hostiles, GameRecordKind::Hostile);
  prune(_entityEnemyDeliveryLive, destination.EnemyDeliveries, GameRecordKind::EnemyDelivery);
  prune(_entityPickupLive, destination.Pickups, GameRecordKind::Pickup);
  prune(_entityHazardLive, destination.Hazards, GameRecordKind::Hazard);
  prune(_entityPendingSplitLive, destination.PendingSplits, GameRecordKind::PendingSplit);
  prune(_entityEffigyLive, destination.Effigies, GameRecordKind::Effigy);
  prune(_entityOrbitLive, destination.Orbits, GameRecordKind::Orbit);
  destination.RecentBursts.clear();
  bool warden = false;
  bool boss = false;
  // Records are walked in frame order, so the list ends up in the order the host wrote.
  const auto bind = [&](auto& map, auto& list, int index) {
    auto object = EntityObject(map, frame.Record(index).Id);
    Read(object.get(), frame.Payload(index));
    list.push_back(std::move(object));
  };
  for (int i = 0; i < frame.RecordCount(); ++i) {
    const AuthorityGameRecord& r = frame.Record(i);
    const auto payload = frame.Payload(i);
    switch (static_cast<GameRecordKind>(r.Kind)) {
      case GameRecordKind::Player:
        bind(_entityPlayerLive, destination.Players, i);
        break;
      case GameRecordKind::Enemy:
        bind(_entityEnemyLive, destination.Enemies, i);
        break;
      case GameRecordKind::Effect:
        bind(_entityEffectLive, destination.Effects, i);
        break;
      case GameRecordKind::Hostile:
        bind(_entityHostileLive, destination.Hostiles, i);
        break;
      case GameRecordKind::EnemyDelivery:
        bind(_entityEnemyDeliveryLive, destination.EnemyDeliveries, i);
        break;
      case GameRecordKind::Pickup:
        bind(_entityPickupLive, destination.Pickups, i);
        break;
      case GameRecordKind::Hazard:
        bind(_entityHazardLive, destination.Hazards, i);
        break;
      case GameRecordKind::PendingSplit:
        bind(_entityPendingSplitLive, destination.PendingSplits, i);
        break;
      case GameRecordKind::Effigy:
        bind(_entityEffigyLive, destination.Effigies, i);
        break;
      case GameRecordKind::Orbit:
        bind(_entityOrbitLive, destination.Orbits, i);
        break;
      case GameRecordKind::RecentBurst:
        // Bursts are plain values without identity between frames; the list was emptied above and
        // is filled anew.
        destination.RecentBursts.push_back(
            WorldSnapshot::ReadGameRecentBurst(payload, 0, static_cast<int>(payload.size())));
        break;
      case GameRecordKind::Warden: {
        Read(&_entityWardenScratch, payload);
        // The record is read into scratch first to learn its body id, since a new body calls for a
        // new state object. The null test must come first: if both pointers were null they would
        // compare equal and the next test would read through one.
        if (_entityWardenLive == nullptr || _entityWardenLive != destination.Warden.get() ||
            _entityWardenLive->EnemyId != _entityWardenScratch.EnemyId) {
          destination.RestoreWarden(std::make_unique<sim::WardenState>());
          _entityWardenLive = destination.Warden.get();
          ++_entityObjectsCreated;
        }
        Read(_entityWardenLive, payload);
        warden = true;
        break;
      }
      case GameRecordKind::Boss: {
        Read(&_entityBossScratch, payload);
        // Works as for the warden, with a change of kind also counting as another boss. If body
        // and kind are unchanged, the existing object is overwritten and its address stays the
        // same.
        if (_entityBossLive == nullptr || _entityBossLive != destination.Boss.get() ||
            _entityBossLive->EnemyId != _entityBossScratch.EnemyId ||
            _entityBossLive->Kind != _entityBossScratch.Kind) {
          destination.RestoreBoss(std::make_unique<sim::BossState>());
          _entityBossLive = destination.Boss.get();
          ++_entityObjectsCreated;
        }
        Read(_entityBossLive, payload);
        boss = true;
        break;
      }
      // Context records and confirmed outcomes come through here too; they are handled outside
      // this loop.
      default:
        break;
    }
  }
  // Without a warden record the world's warden is removed, and the view of it must be dropped at
  // the same time so that it does not dangle. The boss below is treated alike.
  if (!warden) {
    destination.RestoreWarden(nullptr);
    _entityWardenLive = nullptr;
  }
  if (!boss) {
    destination.RestoreBoss(nullptr);
    _entityBossLive = nullptr;
  }
}

}  // namespace net

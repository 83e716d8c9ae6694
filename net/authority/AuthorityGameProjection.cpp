/*
 * Turns a live simulation world into a frame of serialized records. TryCapture checks its
 * arguments and has Capture fill a private staging frame, which is swapped into the destination
 * only on success. Each record is measured, written to one shared scratch buffer and added from
 * there. The world's own state goes first and must fit whole; confirmed effect ends and room
 * outcomes then fill whatever room is left, newest first.
 */
#include "net/authority/AuthorityGameProjection.h"

#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PracticeState.h"

namespace net {

namespace {

// Some record types are taken by pointer and others by reference; the requires test picks the call
// that compiles. WriteRecord makes the same choice for writing.
template <class R>
int RecordBytes(const R& record) {
  if constexpr (requires { WorldSnapshot::GameRecordBytes(&record); })
    return WorldSnapshot::GameRecordBytes(&record);
  else
    return WorldSnapshot::GameRecordBytes(record);
}

template <class R>
int WriteRecord(const R& record, std::span<std::uint8_t> buffer) {
  if constexpr (requires { WorldSnapshot::WriteGameRecord(&record, buffer, 0); })
    return WorldSnapshot::WriteGameRecord(&record, buffer, 0);
  else
    return WorldSnapshot::WriteGameRecord(record, buffer, 0);
}

constexpr auto Kind(GameRecordKind kind) { return static_cast<std::uint8_t>(kind); }

}  // namespace

AuthorityGameProjection::AuthorityGameProjection(const AuthorityGameLimits& limits)
    : _gameRecordScratch(ScratchBytes), _captureStaging(limits) {}

// Runs before the record is written, because the scratch buffer has a fixed size. When several
// limits are exceeded, the record's size is reported before the record count, and that before the
// arena.
bool AuthorityGameProjection::EntityRecordFits(const AuthorityGameFrame& destination, int bytes,
                                               AuthorityGameFailure& failure) const {
  const AuthorityGameLimits& limits = destination.Limits();
  if (bytes < 0 || bytes > ScratchBytes || bytes > limits.RecordBytes) {
    failure = AuthorityGameFailure::RecordTooLarge;
    return false;
  }
  if (destination.RecordCount() >= limits.Records) {
    failure = AuthorityGameFailure::RecordLimit;
    return false;
  }
  // Compares with the space left instead of adding to the space used, so a large size cannot
  // overflow the sum.
  if (bytes > limits.ArenaBytes - destination.ArenaUsed()) {
    failure = AuthorityGameFailure::ArenaLimit;
    return false;
  }
  failure = AuthorityGameFailure::None;
  return true;
}

// Expects the record to be in the scratch buffer already, starting at its first byte. The range
// test keeps first() within that buffer.
bool AuthorityGameProjection::AppendCaptured(std::uint8_t kind, std::int32_t id, std::int32_t order,
                                             int bytes, AuthorityGameFailure& failure) {
  if (bytes < 0 || bytes > ScratchBytes) {
    failure = AuthorityGameFailure::RecordTooLarge;
    return false;
  }
  return _captureStaging.TryAdd(
      kind, id, order,
      std::span<const std::uint8_t>(_gameRecordScratch).first(static_cast<std::size_t>(bytes)),
      failure);
}

template <class R>
bool AuthorityGameProjection::Add(AuthorityGameFrame& into, GameRecordKind kind, std::int32_t id,
                                  std::int32_t order, const R& record,
                                  AuthorityGameFailure& failure) {
  // Measuring comes before writing: a record that does not fit is refused while the scratch is
  // untouched.
  const int bytes = RecordBytes(record);
  if (!EntityRecordFits(into, bytes, failure)) return false;
  WriteRecord(record, _gameRecordScratch);
  return into.TryAdd(
      Kind(kind), id, order,
      std::span<const std::uint8_t>(_gameRecordScratch).first(static_cast<std::size_t>(bytes)),
      failure);
}

// Adds entities in a fixed sequence of kinds and stops at the first failure. Records added before
// that are not taken back, so a caller must discard the frame when this returns false.
bool AuthorityGameProjection::TryCaptureEntities(const sim::SimWorld& world,
                                                 AuthorityGameFrame& destination,
                                                 AuthorityGameFailure& failure) {
  bool ok = true;
  // The lambda shares ok with the whole method: after one failure the remaining lists return at
  // once and the first failure code survives. Order counts only entries that exist, so a list of
  // A, null, B gives A order 0 and B order 1.
  const auto list = [&](GameRecordKind kind, const auto& entries, auto id) {
    std::int32_t order = 0;
    for (const auto& entry : entries) {
      if (!ok) return;
      // The world may hold moved-from entries while it cleans up.
      if (!entry) continue;
      ok = Add(destination, kind, id(*entry), order++, *entry, failure);
    }
  };
  const auto byId = [](const auto& e) { return e.Id; };
  list(GameRecordKind::Player, world.Players, byId);
  list(GameRecordKind::Enemy, world.Enemies, byId);
  list(GameRecordKind::Effect, world.Effects, byId);
  list(GameRecordKind::Hostile, world.Hostiles, byId);
  list(GameRecordKind::EnemyDelivery, world.EnemyDeliveries, byId);
  list(GameRecordKind::Pickup, world.Pickups, byId);
  list(GameRecordKind::Hazard, world.Hazards, byId);
  // A pending split is identified by its parent's id.
  list(GameRecordKind::PendingSplit, world.PendingSplits,
       [](const sim::PendingSplit& s) { return s.ParentId; });
  list(GameRecordKind::Effigy, world.Effigies, byId);
  list(GameRecordKind::Orbit, world.Orbits, byId);
  std::int32_t order = 0;
  // Bursts are stored by value, while the lambda above tests and dereferences pointers, so they
  // have their own loop.
  for (const sim::RecentBurst& burst : world.RecentBursts) {
    if (!ok) break;
    ok = Add(destination, GameRecordKind::RecentBurst, burst.Id, order++, burst, failure);
  }
  if (ok && world.Warden)
    ok = Add(destination, GameRecordKind::Warden, 0, 0, *world.Warden, failure);
  if (ok && world.Boss) ok = Add(destination, GameRecordKind::Boss, 0, 0, *world.Boss, failure);
  // With no entities at all, nothing above would have set the result.
  if (ok) failure = AuthorityGameFailure::None;
  return ok;
}

// World and room context are present in each successful capture. Run, hub and director records
// appear only when the world has them, so a missing kind means absent state, not an error.
bool AuthorityGameProjection::Capture(const sim::SimWorld& world,
                                      const std::vector<ConfirmedEffectEnd>* effectEnds,
                                      const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
                                      AuthorityGameFailure& failure) {
  AuthorityGameFrame& f = _captureStaging;
  WorldSnapshot::CaptureGameWorldInto(&_captureWorld, &world);
  if (!Add(f, GameRecordKind::World, 0, 0, _captureWorld, failure)) return false;
  WorldSnapshot::CaptureGameRoomContextInto(&_captureRoom, &world);
  if (!Add(f, GameRecordKind::RoomContext, 0, 0, _captureRoom, failure)) return false;
  if (const sim::RunState* run = world.Run.get()) {
    if (!Add(f, GameRecordKind::Run, 0, 0, *run, failure)) return false;
    std::int32_t order = 0;
    for (const auto& member : run->Players) {
      if (!member) continue;
      if (!Add(f, GameRecordKind::RunPlayer, member->PlayerId, order++, *member, failure))
        return false;
    }
    if (!Add(f, GameRecordKind::RunStats, 0, 0, run->Stats, failure)) return false;
    if (run->Practice && !Add(f, GameRecordKind::Practice, 0, 0, *run->Practice, failure))
      return false;
  }
  if (const sim::HubState* hub = world.Hub()) {
    WorldSnapshot::CaptureGameHubInto(&_captureHub, hub);
    if (!Add(f, GameRecordKind::Hub, 0, 0, _captureHub, failure)) return false;
  }
  if (const sim::WaveDirector* director = world.Director()) {
    WorldSnapshot::CaptureGameDirectorInto(&_captureDirector, director);
    if (!Add(f, GameRecordKind::Director, 0, 0, _captureDirector, failure)) return false;
  }
  // The confirmed records must come last, since AddConfirmed works out its budget from what the
  // frame already holds.
  if (!TryCaptureEntities(world, f, failure)) return false;
  return AddConfirmed(effectEnds, roomOutcomes, failure);
}

// Running out of room is no failure here: older entries are left out and the result is still true.
// Both lists are read as running from oldest to newest.
bool AuthorityGameProjection::AddConfirmed(const std::vector<ConfirmedEffectEnd>* effectEnds,
                                           const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
                                           AuthorityGameFailure& failure) {
  AuthorityGameFrame& f = _captureStaging;
  const AuthorityGameLimits& limits = f.Limits();
  failure = AuthorityGameFailure::None;
  if (f.RecordCount() >= limits.Records) return true;
  const int endCount = effectEnds != nullptr ? static_cast<int>(effectEnds->size()) : 0;
  const int outcomeCount = roomOutcomes != nullptr ? static_cast<int>(roomOutcomes->size()) : 0;
  // The four extra bytes hold the tick written ahead of the effect's state.
  const auto endBytes = [&](int i) {
    return 4 +
           WorldSnapshot::GameRecordBytes((*effectEnds)[static_cast<std::size_t>(i)].State.get());
  };
  // Newest first, merged by tick; a tie goes to the effect end.
  int ends = endCount;
  int outcomes = outcomeCount;
  int slots = limits.Records - f.RecordCount();
  std::int64_t free = static_cast<std::int64_t>(limits.ArenaBytes) - f.ArenaUsed();
  // Walks both lists backwards and only counts. With end ticks 10 and 20, outcome ticks 15 and 20
  // and three free slots, it takes end 20, outcome 20 and outcome 15, leaving ends at 1 and
  // outcomes at 0 as the indices to write from.
  while (slots > 0 && (ends > 0 || outcomes > 0)) {
    const bool takeEnd =
        ends > 0 &&
        (outcomes == 0 || (*effectEnds)[static_cast<std::size_t>(ends - 1)].Tick >=
                              (*roomOutcomes)[static_cast<std::size_t>(outcomes - 1)].Outcome.Tick);
    const int bytes = takeEnd ? endBytes(ends - 1)
                              : (*roomOutcomes)[static_cast<std::size_t>(outcomes - 1)].Bytes();
    // Stops at the first record that does not fit, even if an older one is smaller, so what is
    // kept is an unbroken newest stretch.
    if (bytes > free || bytes > ScratchBytes || bytes > limits.RecordBytes) break;
    free -= bytes;
    --slots;
    (takeEnd ? ends : outcomes) -= 1;
  }
  const std::span<std::uint8_t> scratch(_gameRecordScratch);
  // Writing goes forward again, so each kind enters the frame from older to newer.
  for (int i = ends; i < endCount; ++i) {
    const ConfirmedEffectEnd& end = (*effectEnds)[static_cast<std::size_t>(i)];
    const int bytes = endBytes(i);
    int at = 0;
    const auto tick = static_cast<std::uint32_t>(end.Tick);
    // Low byte first: tick 300 becomes 44, 1, 0, 0.
    for (int b = 0; b < 4; ++b)
      scratch[static_cast<std::size_t>(at++)] = static_cast<std::uint8_t>(tick >> (8 * b));
    WorldSnapshot::WriteGameRecord(end.State.get(), scratch, 4);
    // Effect ends are ordered by their tick, room outcomes below by their own id.
    if (!AppendCaptured(Kind(GameRecordKind::ConfirmedEffectEnd), end.State->Id, end.Tick, bytes,
                        failure))
      return false;
  }
  for (int i = outcomes; i < outcomeCount; ++i) {
    const ConfirmedRoomOutcome& outcome = (*roomOutcomes)[static_cast<std::size_t>(i)];
    outcome.Write(scratch);
    if (!AppendCaptured(Kind(GameRecordKind::ConfirmedRoomOutcome), outcome.Id, outcome.Id,
                        outcome.Bytes(), failure))
      return false;
  }
  failure = AuthorityGameFailure::None;
  return true;
}

bool AuthorityGameProjection::TryCapture(const sim::SimWorld* world, std::int32_t epoch,
                                         std::int32_t metadataRevision, std::int32_t sequence,
                                         AuthorityGameFrame* destination,
                                         const std::vector<ConfirmedEffectEnd>* effectEnds,
                                         const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
                                         AuthorityGameFailure& failure) {
  // Set in advance for the null checks that follow.
  failure = AuthorityGameFailure::InvalidArgument;
  if (world == nullptr || destination == nullptr) return false;
  // The swap at the end exchanges contents between the two frames, so both must have the same
  // limits.
  if (!(destination->Limits() == Limits())) {
    failure = AuthorityGameFailure::CapacityMismatch;
    return false;
  }
  if (epoch < 1 || metadataRevision < 1 || sequence < 1 || world->Tick < 0) {
    failure = AuthorityGameFailure::InvalidMetadata;
    return false;
  }
  // Staging may still hold a failed capture's records or the contents swapped out of an earlier
  // destination.
  _captureStaging.Clear();
  _captureStaging.Epoch = epoch;
  _captureStaging.MetadataRevision = metadataRevision;
  _captureStaging.Sequence = sequence;
  _captureStaging.Tick = world->Tick;
  // Overflow and argument errors thrown while records are measured or written become failure
  // codes; other exceptions pass through to the caller.
  try {
    if (!Capture(*world, effectEnds, roomOutcomes, failure)) return false;
  } catch (const sim::OverflowException&) {
    failure = AuthorityGameFailure::RecordTooLarge;
    return false;
  } catch (const sim::ArgumentException&) {
    failure = AuthorityGameFailure::InvalidArgument;
    return false;
  }
  // Reached only after a full capture, so on any failure the destination keeps its previous
  // contents.
  destination->SwapContents(_captureStaging);
  failure = AuthorityGameFailure::None;
  return true;
}

}  // namespace net

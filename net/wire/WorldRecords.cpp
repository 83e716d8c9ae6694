/*
 * Moves a world's root state, its hub and its wave director between the live simulation and flat
 * wire records. Capture functions copy live state into a record, and Apply functions put a record
 * back. In between, a Write function sizes, checks and encodes the record, and a Read function
 * decodes and checks it. World and hub each use one field walk for both directions, while the
 * director has a separate writer and reader that must stay in step. The Require checks hold the
 * rules that both directions share.
 */
#include "net/wire/WorldRecords.h"

#include <limits>
#include <memory>
#include <string>

#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
#include "net/wire/WireFields.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/waves/WaveDirector.h"

namespace net {

// A value outside the three modes falls through the switch and gives an empty view instead of
// throwing.
std::string_view NameOf(GameRoomShapeMode mode) noexcept {
  switch (mode) {
    case GameRoomShapeMode::Explicit:
      return "Explicit";
    case GameRoomShapeMode::Open:
      return "Open";
    case GameRoomShapeMode::Sealed:
      return "Sealed";
  }
  return {};
}

}  // namespace net

namespace net::WorldSnapshot {

namespace {

using namespace sim;

std::string Text(long long value) { return std::to_string(value); }

// Widens a list length to signed 64 bits, so the size sums below are done in 64 bits before they
// are compared with the int limit.
std::int64_t N(std::size_t n) { return static_cast<std::int64_t>(n); }

// Everything before the barrel section, which comes last.
template <class Io, class R>
void WorldBody(Io& io, R& r) {
  // The writer and the reader both run this list, so its order is the wire layout. Adding or
  // moving a field changes both directions at once, and the fixed size in WorldRecordBytes has to
  // follow.
  io(r.Tick);
  io(r.NextId);
  io(r.RandomState);
  io(r.EnemyScale);
  io(r.FlowBuiltTick);
  io(r.FlowColumns);
  io(r.FlowRows);
  io(r.FlowOrigin);
  io(r.NextLavaTick);
  io(r.NextStrikeTick);
  // These flags record only that a part exists; its contents are not written here.
  io(r.HasRun);
  io(r.HasHub);
  io(r.HasDirector);
  io(r.HasPractice);
  io(r.ShapeMode);
  io.List(r.FlowSeeds, Int32Size);
  io.List(r.Grates, Vec2Size);
}

// Tells which shape is in use by comparing pointers, not geometry: a separate copy equal to the
// layout's shape still counts as Explicit. Without a run or a layout there is nothing to compare
// with, so a present shape is Explicit and a missing one Open.
GameRoomShapeMode ShapeModeOf(const SimWorld& world) {
  const RoomShape* room = world.Room().get();
  if (world.Run == nullptr)
    return room != nullptr ? GameRoomShapeMode::Explicit : GameRoomShapeMode::Open;
  const RoomLayout* layout = world.Run->Layout.get();
  if (layout == nullptr)
    return room == nullptr ? GameRoomShapeMode::Open : GameRoomShapeMode::Explicit;
  // Tested before the sealed shape, so Open wins if the layout holds one pointer for both, or if
  // the room and Shape are both null.
  if (room == layout->Shape.get()) return GameRoomShapeMode::Open;
  if (room == layout->SealedShape.get()) return GameRoomShapeMode::Sealed;
  return GameRoomShapeMode::Explicit;
}

// Lets an absent list be walked as an empty one. The shared static gives the returned reference
// something lasting to point at; for a present list the reference lives only as long as the
// optional does. On the wire the two cases look alike, a count of 0.
template <class T>
const std::vector<T>& Listed(const std::optional<std::vector<T>>& list) {
  static const std::vector<T> none;
  return list.has_value() ? *list : none;
}

// The casts fix each field's width and pass temporaries, so this can write but not read. ReadOrder
// must take the same three fields in the same order.
template <class Io>
void OrderBody(Io& io, const WaveOrder& order) {
  io(static_cast<std::int32_t>(order.Kind));
  io(static_cast<std::int32_t>(order.Wave));
  io(static_cast<bool>(order.OrbitalDrop));
}

template <class Io>
void OrdersBody(Io& io, const std::vector<WaveOrder>& orders) {
  io(static_cast<std::int32_t>(orders.size()));
  for (const WaveOrder& order : orders) OrderBody(io, order);
}

// The writing side only: the reader checks each list against its own limits.
template <class Io>
void DirectorBody(Io& io, const WaveDirectorState& s) {
  // The measurer and the writer both run this walk, which keeps the computed size equal to the
  // bytes written. ReadDirector repeats the order by hand, so a change here needs the same change
  // there.
  io(s.Room);
  io(s.Floor);
  io(s.Wave);
  io(s.WaveStartTick);
  io(s.Cleared);
  io(s.NextPoint);
  io.List(Listed(s.SpawnPoints), Vec2Size);
  io.List(Listed(s.Budgets), Int32Size);
  OrdersBody(io, Listed(s.Elites));
  OrdersBody(io, Listed(s.ToWarn));
  const std::vector<WavePending>& pending = Listed(s.Pending);
  io(static_cast<std::int32_t>(pending.size()));
  for (const WavePending& p : pending) {
    OrderBody(io, p.Order);
    io(p.Point);
    io(static_cast<std::int32_t>(p.AppearTick));
  }
}

// The count comes from the wire and goes straight into reserve, so this relies on Count to refuse
// bad values; a negative one would turn into a huge size_t.
std::vector<WaveOrder> ReadOrders(Cursor& at) {
  const int count = at.Count(OrderBytes);
  std::vector<WaveOrder> orders;
  orders.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) orders.push_back(ReadOrder(at));
  return orders;
}

}  // namespace

// Refills a record in place and checks only the two pointers. Value rules are applied later, when
// the record is written or applied.
void CaptureGameWorldInto(GameWorldRecord* record, const SimWorld* world) {
  if (record == nullptr) throw ArgumentNullException("record");
  if (world == nullptr) throw ArgumentNullException("world");
  GameWorldRecord& r = *record;
  const SimWorld& w = *world;
  r.Tick = w.Tick;
  r.NextId = w.NextIdPeek();
  r.RandomState = w.RandomState();
  r.EnemyScale = w.EnemyScale;
  const FlowField& flow = w.Flow();
  r.FlowBuiltTick = flow.BuiltTick;
  r.FlowColumns = flow.Columns();
  r.FlowRows = flow.Rows();
  r.FlowOrigin = flow.Origin();
  r.NextLavaTick = w.NextLavaTick;
  r.NextStrikeTick = w.NextStrikeTick;
  r.HasRun = w.Run != nullptr;
  r.HasHub = w.Hub() != nullptr;
  r.HasDirector = w.Director() != nullptr;
  // Testing Run first avoids a null dereference and keeps the rule RequireGameWorld enforces:
  // practice implies a run.
  r.HasPractice = w.Run != nullptr && w.Run->Practice != nullptr;
  r.ShapeMode = ShapeModeOf(w);
  // Emptied first so that a reused record carries no seeds over from an earlier capture.
  r.FlowSeeds.clear();
  flow.SeedCells(&r.FlowSeeds);
  Replace(r.Grates, w.Grates);
  Replace(r.BarrelSpots, w.BarrelSpots);
  r.NextBarrelRefillTick = w.NextBarrelRefillTick;
}

int GameRecordBytes(const GameWorldRecord& r) {
  // Three seeds and two grates add 4 * 3 + 16 * 2 = 44 bytes to the fixed part, before the barrel
  // spots. The sum stays in 64 bits until it is known to fit an int.
  const std::int64_t size = WorldRecordBytes + 4 * N(r.FlowSeeds.size()) + 16 * N(r.Grates.size()) +
                            BarrelSpotBytes * N(r.BarrelSpots.size());
  if (size > std::numeric_limits<std::int32_t>::max()) throw OverflowException();
  return static_cast<int>(size);
}

void RequireGameWorld(const GameWorldRecord& r) {
  // Multiplied in 64 bits because a bad record could overflow 32: 100000 by 100000 is 10000000000.
  // Two negative sizes give a positive product, which is why each sign is tested as well.
  const std::int64_t cells = std::int64_t{r.FlowColumns} * r.FlowRows;
  if (r.Tick < 0 || r.NextId < 1 || r.RandomState == 0 || r.EnemyScale < SimScalar::Zero ||
      r.NextLavaTick < 0 || r.NextStrikeTick < 0 || r.FlowColumns < 0 || r.FlowRows < 0 ||
      (r.FlowColumns == 0) != (r.FlowRows == 0) || cells > MaxGameFlowCells ||
      (r.HasPractice && !r.HasRun))
    throw ArgumentException("Invalid game world roots");
  RequireGameEnum(r.ShapeMode);
  // Starting at -1 lets cell 0 be the first seed. Seeds must rise strictly and stay below the cell
  // count: 3, 7, 9 passes, while 3, 7, 7 and 7, 3 throw. With an empty grid no seed can pass.
  std::int64_t previous = -1;
  for (const std::int32_t seed : r.FlowSeeds) {
    if (seed <= previous || seed >= cells) throw ArgumentException("Invalid or repeated flow seed");
    previous = seed;
  }
}

int WriteGameRecord(const GameWorldRecord& record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [&record] { RequireGameWorld(record); },
      [&record](std::span<std::uint8_t> b, int& at) {
        WireWriter io(b, at);
        WorldBody(io, record);
        // Continues at the offset the field walk has advanced, so it must come after WorldBody.
        WriteBarrels(b, at, record.BarrelSpots, record.NextBarrelRefillTick);
      });
}

int ReadGameRecordInto(GameWorldRecord* record, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadCheckedRecord(
      record, buffer, offset, count,
      [](Cursor& at, GameWorldRecord& r) {
        WireReader io(at);
        WorldBody(io, r);
        // The barrel section yields two things: the spots fill the list passed in, and the refill
        // tick is the return value.
        r.NextBarrelRefillTick = ReadBarrels(at, r.BarrelSpots);
      },
      [](const GameWorldRecord& r) { RequireGameWorld(r); });
}

// The check runs before the first assignment, so a refused record leaves the world unchanged. Flow
// field values, the presence flags and ShapeMode are not applied here; a caller that needs them
// must handle them separately.
void ApplyGameWorld(SimWorld* world, const GameWorldRecord& r) {
  if (world == nullptr) throw ArgumentNullException("world");
  RequireGameWorld(r);
  SimWorld& w = *world;
  w.Tick = r.Tick;
  w.RestoreNextId(r.NextId);
  w.RestoreRandomState(r.RandomState);
  w.EnemyScale = r.EnemyScale;
  w.NextLavaTick = r.NextLavaTick;
  w.NextStrikeTick = r.NextStrikeTick;
  Replace(w.Grates, r.Grates);
  Replace(w.BarrelSpots, r.BarrelSpots);
  w.NextBarrelRefillTick = r.NextBarrelRefillTick;
}

void CaptureGameHubInto(GameHubRecord* record, const HubState* hub) {
  if (record == nullptr) throw ArgumentNullException("record");
  if (hub == nullptr) throw ArgumentNullException("hub");
  GameHubRecord& r = *record;
  r.Portal = hub->Portal();
  r.RunGateRadius = hub->RunGateRadius();
  r.PracticeFacing = hub->PracticeFacing();
  r.CountdownEndTick = hub->CountdownEndTick;
  r.VotedZone = hub->VotedZone;
  r.HasPractice = hub->PracticePortal().has_value();
  // An absent portal is stored as zero, the one value RequireGameHub accepts when HasPractice is
  // false.
  r.PracticePortal = hub->PracticePortal().value_or(Vec2::Zero);
}

int GameRecordBytes(const GameHubRecord& /*record*/) { return HubRecordBytes; }

void RequireGameHub(const GameHubRecord& r) {
  // The highest zone that can hold a vote depends on whether the hub has a practice portal. The
  // lower bound of -1 is the same for both.
  const int mostZone = r.HasPractice ? HubState::PracticeZone : HubState::RiftZone;
  const bool valid =
      r.RunGateRadius >= SimScalar::Zero && r.CountdownEndTick >= 0 && r.VotedZone >= -1 &&
      r.VotedZone <= mostZone &&
      (r.HasPractice ? r.PracticeFacing != Vec2::Zero
                     : r.PracticePortal == Vec2::Zero && r.PracticeFacing == Vec2::Zero);
  if (!valid) throw ArgumentException("Invalid game hub");
}

int WriteGameRecord(const GameHubRecord& record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      HubRecordBytes, buffer, offset, [&record] { RequireGameHub(record); },
      [&record](std::span<std::uint8_t> b, int& at) {
        WireWriter io(b, at);
        WireList(io, record);
      });
}

int ReadGameRecordInto(GameHubRecord* record, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  return ReadCheckedRecord(
      record, buffer, offset, count,
      [](Cursor& at, GameHubRecord& r) {
        WireReader io(at);
        WireList(io, r);
      },
      [](const GameHubRecord& r) { RequireGameHub(r); });
}

// A null record means the world has no hub, so any present one is removed. Otherwise the record is
// checked before the world is touched.
void ApplyGameHub(SimWorld* world, const GameHubRecord* record) {
  if (world == nullptr) throw ArgumentNullException("world");
  if (record == nullptr) {
    world->RestoreHub(nullptr);
    return;
  }
  const GameHubRecord& r = *record;
  RequireGameHub(r);
  const std::optional<Vec2> practice =
      r.HasPractice ? std::optional<Vec2>(r.PracticePortal) : std::nullopt;
  HubState* hub = world->Hub();
  // These four values are set only through the constructor here, so a difference in any of them
  // means building a new hub. If all match, the existing object stays and just its countdown and
  // vote are overwritten.
  const bool same = hub != nullptr && hub->Portal() == r.Portal &&
                    hub->RunGateRadius() == r.RunGateRadius && hub->PracticePortal() == practice &&
                    hub->PracticeFacing() == r.PracticeFacing;
  if (!same) {
    world->RestoreHub(
        std::make_unique<HubState>(r.Portal, practice, r.PracticeFacing, r.RunGateRadius));
    // Fetched again because the earlier pointer was null or belonged to the hub just replaced.
    hub = world->Hub();
  }
  hub->CountdownEndTick = r.CountdownEndTick;
  hub->VotedZone = r.VotedZone;
}

// A null director is a valid input and clears the state, so a reused record does not keep an old
// one. Such a record cannot be encoded: GameRecordBytes throws for it.
void CaptureGameDirectorInto(GameDirectorRecord* record, const WaveDirector* director) {
  if (record == nullptr) throw ArgumentNullException("record");
  if (director == nullptr)
    record->State.reset();
  else
    record->State = director->Capture();
}

int BytesForDirector(const WaveDirectorState& s) {
  return MeasuredBytes([&](WireMeasurer& io) { DirectorBody(io, s); });
}

void WriteDirector(std::span<std::uint8_t> buffer, int& offset, const WaveDirectorState& s) {
  WireWriter io(buffer, offset);
  DirectorBody(io, s);
}

// Decodes without judging the values; the caller must run RequireRestorableDirector on the result.
// Every list comes back present, even with a count of 0, so a list that was absent when written
// returns as an empty one.
WaveDirectorState ReadDirector(Cursor& at) {
  WaveDirectorState s;
  WireReader io(at);
  io(s.Room);
  io(s.Floor);
  io(s.Wave);
  io(s.WaveStartTick);
  io(s.Cleared);
  io(s.NextPoint);
  io.List(s.SpawnPoints.emplace(), Vec2Size);
  io.List(s.Budgets.emplace(), Int32Size);
  s.Elites = ReadOrders(at);
  s.ToWarn = ReadOrders(at);
  const int pending = at.Count(PendingOrderBytes);
  std::vector<WavePending>& list = s.Pending.emplace();
  for (int i = 0; i < pending; ++i) {
    WavePending p;
    p.Order = ReadOrder(at);
    p.Point = at.Vec();
    p.AppearTick = at.Int32();
    list.push_back(p);
  }
  return s;
}

// The order of checks matters: the floor and room are proved before Budget is called with them,
// and the budget list is proved non-empty before its first entry is read.
void RequireRestorableDirector(const WaveDirectorState& s) {
  if (s.Floor < 1 || s.Floor > DeepestFloor)
    throw ArgumentOutOfRangeException("director", Text(s.Floor),
                                      "a room is on floor 1 to " + Text(DeepestFloor));
  const std::vector<int>& budgets = Listed(s.Budgets);
  if (budgets.empty())
    throw ArgumentOutOfRangeException("director", "0", "a room runs at least one wave");
  // A boss room works its adds' budgets and lists out from its room and floor
  // as it is restored; another room's budgets travel with it.
  const bool boss = budgets.size() == 1 && budgets[0] == 0;
  if (s.Room < 1 || (boss && s.Room > Tuning::RoomsPerFloor))
    throw ArgumentOutOfRangeException("director", Text(s.Room),
                                      "a floor has rooms 1 to " + Text(Tuning::RoomsPerFloor));
  const int waves = boss ? WaveDirector::WaveCountFor(WaveDirector::Budget(s.Room, s.Floor))
                         : static_cast<int>(budgets.size());
  // With three waves, Wave may be -1, 0, 1 or 2.
  if (s.Wave < -1 || s.Wave > waves - 1)
    throw ArgumentOutOfRangeException("director", Text(s.Wave),
                                      "a wave is -1 to " + Text(waves - 1));
  const int points = static_cast<int>(Listed(s.SpawnPoints).size());
  // With four spawn points the index runs 0 to 3. With none, max raises the bound to 1, so 0 is
  // still accepted and anything else throws.
  if (s.NextPoint < 0 || s.NextPoint > std::max(1, points) - 1)
    throw ArgumentOutOfRangeException("director", Text(s.NextPoint),
                                      "this room has " + Text(points) + " spawn points");
  for (const WaveOrder& o : Listed(s.Elites)) RequireKnownKind(o.Kind, "an elite order");
  for (const WaveOrder& o : Listed(s.ToWarn)) RequireKnownKind(o.Kind, "a queued order");
  for (const WavePending& p : Listed(s.Pending)) RequireKnownKind(p.Order.Kind, "a warned order");
}

int GameRecordBytes(const GameDirectorRecord& record) {
  if (!record.State.has_value()) throw ArgumentException("Absent director has no record");
  return BytesForDirector(*record.State);
}

int WriteGameRecord(const GameDirectorRecord& record, std::span<std::uint8_t> buffer, int offset) {
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset,
      [&record] { RequireRestorableDirector(*record.State); },
      [&record](std::span<std::uint8_t> b, int& at) { WriteDirector(b, at, *record.State); });
}

int ReadGameRecordInto(GameDirectorRecord* record, std::span<const std::uint8_t> buffer, int offset,
                       int count) {
  if (record == nullptr) throw ArgumentNullException("into");
  Cursor at = GameCursor(buffer, offset, count);
  // Decoded into a local and moved into the record only after both checks return, so a throw
  // leaves the record's earlier state as it was.
  WaveDirectorState state = ReadDirector(at);
  RequireRestorableDirector(state);
  FinishGameRecord(at, count);
  record->State = std::move(state);
  return count;
}

void ApplyGameDirector(SimWorld* world, const GameDirectorRecord* record) {
  if (world == nullptr) throw ArgumentNullException("world");
  // A null record and a record without a state both mean no director, and both pass null on.
  world->RestoreDirector(record != nullptr && record->State.has_value() ? &*record->State
                                                                        : nullptr);
}

}  // namespace net::WorldSnapshot

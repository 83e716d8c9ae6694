/*
 * Saves a whole simulation world to bytes and loads it back. Sizing and writing run the same body
 * over the world, once with a measurer and once with a writer, so the size follows from what is
 * written. Loading takes three steps in a fixed order: sections are decoded into a staging object,
 * the staged parts are checked against each other and against the room's grid, and only then are
 * they moved into the world. A refusal in the first two steps therefore leaves the world as it
 * was. The section order in the writing body and in the section reader must match.
 */
#include "net/wire/FullSnapshot.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "net/wire/BossRecords.h"
#include "net/wire/BytePrimitives.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/MinorRecords.h"
#include "net/wire/RunSection.h"
#include "net/wire/SimulationFormat.h"
#include "net/wire/WireFields.h"
#include "net/wire/WorldRecords.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/Builds.h"
#include "sim/enemies/AiMachines.h"
#include "sim/runs/RunSystem.h"
#include "sim/runs/waves/WaveDirector.h"

namespace net::WorldSnapshot {

namespace {

using namespace sim;

std::string Text(long long value) { return std::to_string(value); }

[[noreturn]] void Refuse(long long value, const std::string& message) {
  throw ArgumentOutOfRangeException("buffer", Text(value), message);
}

std::int64_t N(std::size_t n) { return static_cast<std::int64_t>(n); }

template <class T, class Write>
void WriteEach(std::span<std::uint8_t> buffer, int& offset, const EntityList<T>& list,
               Write write) {
  WriteInt32(buffer, offset, static_cast<std::int32_t>(list.size()));
  for (const auto& item : list) write(buffer, offset, *item);
}

// The caller has to bound count first, because room for that many entries is reserved before a
// single record is read.
template <class T, class ReadInto>
EntityList<T> ReadEach(Cursor& at, int count, ReadInto read) {
  EntityList<T> list;
  list.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto item = std::make_shared<T>();
    read(at, *item);
    list.push_back(std::move(item));
  }
  return list;
}

// Takes the fields in the order HubBody writes them. The practice position is on the wire even
// when the flag says there is none, so the section keeps one length and the position is then
// dropped.
std::unique_ptr<HubState> ReadHubSection(Cursor& at) {
  const Vec2 portal = at.Vec();
  const SimScalar radius = at.Scalar();
  const bool hasPractice = at.Bool();
  const Vec2 practice = at.Vec();
  const Vec2 facing = at.Vec();
  const int countdown = at.Int32();
  const int voted = at.Int32();
  auto hub = std::make_unique<HubState>(
      portal, hasPractice ? std::optional<Vec2>(practice) : std::nullopt, facing, radius);
  hub->CountdownEndTick = countdown;
  hub->VotedZone = voted;
  const auto zones = static_cast<int>(hub->Zones().size());
  // The zones are known only once the hub is built, so the vote is checked last. With three zones,
  // -1, 0, 1 and 2 are accepted and 3 is refused.
  if (voted != -1 && (voted < 0 || voted >= zones))
    Refuse(voted, "the hub's voted zone is none or one of its " + Text(zones));
  return hub;
}

// Runs as each delivery is read, with the ones already accepted, so a repeated id is caught at its
// second use. The conditions accumulate in one flag and the error names the delivery, not the rule
// it broke.
void RequireDelivery(const EnemyDeliveryState& d, int tick, int nextId,
                     const EntityList<EnemyDeliveryState>& earlier) {
  // An issued id lies below the next one to be given out: with nextId 10, ids 1 to 9 pass.
  const auto id = [nextId](int v) { return v >= 1 && v <= nextId - 1; };
  bool valid = id(d.Id) && id(d.OwnerId);
  valid = valid && std::none_of(earlier.begin(), earlier.end(),
                                [&](const auto& e) { return e->Id == d.Id; });
  // A stored delivery must still be under way: released at or before this tick and arriving
  // strictly later. At tick 50, an arrival at 50 is refused.
  valid = valid && d.ReleaseTick >= 0 && d.ReleaseTick <= tick && d.ArrivalTick > tick;
  valid = valid && IsGameEnum(d.Kind) && IsGameEnum(d.Element);
  valid = valid && d.HitMask >= 0 && d.HitMask <= 31;
  // A ShieldWave needs an element and may use its hit mask, five bits at most, with target 0
  // allowed. For the other kinds the mask must be 0.
  if (d.Kind == EnemyDeliveryKind::ShieldWave)
    valid = valid && d.Element != Element::None && d.TargetId >= 0 && d.TargetId <= nextId - 1;
  else
    valid = valid && d.HitMask == 0;
  valid = valid && d.Amount >= SimScalar::Zero;
  if (d.Kind == EnemyDeliveryKind::Bombardment)
    valid = valid && d.TargetId == 0 && d.Element == Element::None;
  // Unlike a ShieldWave, a Heal must name an issued id, so target 0 fails here.
  if (d.Kind == EnemyDeliveryKind::Heal) valid = valid && id(d.TargetId);
  if (!valid) Refuse(d.Id, "invalid enemy delivery");
}

// Everything a snapshot holds, read and checked before the world sees it.
struct Staged {
  int Tick = 0;
  int NextId = 0;
  std::uint32_t RandomState = 0;
  SimScalar EnemyScale{};
  int FlowBuiltTick = 0;
  std::vector<std::int32_t> FlowSeeds;
  EntityList<PlayerState> Players;
  EntityList<EnemyState> Enemies;
  EntityList<HostileState> Hostiles;
  EntityList<EnemyDeliveryState> Deliveries;
  EntityList<PickupState> Pickups;
  EntityList<HazardState> Hazards;
  int NextLavaTick = 0;
  int NextStrikeTick = 0;
  std::vector<Vec2> Grates;
  EntityList<PendingSplit> Splits;
  EntityList<EffigyState> Effigies;
  std::vector<BarrelSpot> Barrels;
  // Stays 0 when the snapshot carries no barrel extension, and Restore then writes that 0 into the
  // world.
  int NextBarrelRefillTick = 0;
  EntityList<OrbitState> Orbits;
  std::unique_ptr<WardenState> Warden;
  std::unique_ptr<BossState> Boss;
  EntityList<EffectState> Effects;
  std::vector<RecentBurst> Bursts;
  std::unique_ptr<RunState> Run;
  std::optional<WaveDirectorState> Director;
  std::unique_ptr<HubState> Hub;
  // A generated run's room, rebuilt from its seed.
  std::shared_ptr<const RoomShape> Room;
  // Built together with Room for a generated run. When both are null the world keeps its present
  // room and flow field.
  std::unique_ptr<FlowField> Flow;
};

// Must take the sections in the order SnapshotBody writes them, as nothing in the bytes names a
// section. The checks here need just the data read so far; those that need several sections wait
// for CheckAcross.
void ReadSections(Cursor& at, Staged& s, std::shared_ptr<const RoomPoints> arena) {
  if (at.Int32() != SimulationFormat::Magic || at.Int32() != SimulationFormat::Revision)
    throw ArgumentOutOfRangeException("buffer", "Incompatible simulation format.");
  s.Tick = at.Int32();
  s.NextId = at.Int32();
  s.RandomState = at.UInt32();
  s.EnemyScale = at.Scalar();
  s.FlowBuiltTick = at.Int32();
  ReadIdList(at, s.FlowSeeds);
  // The tick is read before the players because their status ends are stored relative to it.
  const int tick = s.Tick;
  s.Players = ReadEach<PlayerState>(at, at.Count(PlayerBytes), [tick](Cursor& c, PlayerState& p) {
    ReadPlayerInto(c, p, tick, false);
  });
  s.Enemies = ReadEach<EnemyState>(at, at.Count(EnemyBytes), ReadEnemyInto);
  s.Hostiles = ReadEach<HostileState>(at, at.Count(HostileBytes), ReadHostileInto);
  const int deliveries = at.Count(EnemyDeliveryBytes);
  for (int i = 0; i < deliveries; ++i) {
    auto d = std::make_shared<EnemyDeliveryState>();
    ReadEnemyDeliveryInto(at, *d);
    RequireDelivery(*d, s.Tick, s.NextId, s.Deliveries);
    s.Deliveries.push_back(std::move(d));
  }
  s.Pickups = ReadEach<PickupState>(at, at.Count(PickupBytes), ReadPickupInto);
  s.Hazards = ReadEach<HazardState>(at, at.Count(HazardBytes), ReadHazardInto);
  s.NextLavaTick = at.Int32();
  s.NextStrikeTick = at.Int32();
  const int grates = at.Count(Vec2Size);
  for (int i = 0; i < grates; ++i) s.Grates.push_back(at.Vec());
  s.Splits = ReadEach<PendingSplit>(at, at.Count(PendingSplitBytes), ReadPendingSplitInto);
  bool barrels = false;
  // A negative count is the complement of the real one and announces an extension: 3 effigies with
  // barrels arrive as -4, and none with barrels as -1. The complement is used because plain
  // negation could not mark a count of 0.
  const int effigies = at.CountWithExtension(EffigyBytes, barrels);
  s.Effigies = ReadEach<EffigyState>(at, effigies, ReadEffigyInto);
  if (barrels) {
    s.NextBarrelRefillTick = ReadBarrels(at, s.Barrels);
    // The writer never emits an extension without spots, so accepting one would load a world that
    // writes back different bytes.
    if (s.Barrels.empty()) throw ArgumentException("A barrel extension must contain spots");
  }
  const int orbits = at.Byte();
  // This count is a single byte with its own limit, unlike the 32-bit counts of the other lists.
  if (orbits > MaxSnapshotOrbits)
    throw ArgumentException(Text(orbits) + " orbits for at most " + Text(MaxSnapshotOrbits) +
                            " players");
  s.Orbits = ReadEach<OrbitState>(at, orbits, ReadOrbitInto);
  if (at.Bool()) {
    s.Warden = std::make_unique<WardenState>();
    ReadWardenInto(at, *s.Warden);
  }
  if (at.Bool()) {
    s.Boss = std::make_unique<BossState>();
    ReadBossInto(at, *s.Boss);
  }
  bool bursts = false;
  const int effects = at.CountWithExtension(EffectBytes, bursts);
  s.Effects = ReadEach<EffectState>(at, effects,
                                    [](Cursor& c, EffectState& f) { ReadEffectInto(c, f, false); });
  if (bursts) {
    const int count = at.Count(RecentBurstBytes);
    if (count == 0) throw ArgumentException("A burst extension must contain records");
    // Starting at -1 lets a first burst fired at tick 0 pass the order test.
    int previousFired = -1;
    for (int i = 0; i < count; ++i) {
      const RecentBurst b = ReadRecentBurst(at);
      const auto element = static_cast<std::int32_t>(b.Element);
      const bool repeated = std::any_of(s.Bursts.begin(), s.Bursts.end(),
                                        [&](const RecentBurst& e) { return e.Id == b.Id; });
      // Bursts come in firing order, ties allowed, and reach back at most three ticks. At tick 100
      // the sequence 97, 99, 99 is accepted, while 99, 98 fails for its order and 96 for its age.
      if (b.Id < 1 || repeated || element < 0 || element > 2 || b.Shape.Radius < SimScalar::Zero ||
          b.HitValue < SimScalar::Zero || b.FiredTick < 0 || b.FiredTick > s.Tick ||
          b.FiredTick < previousFired || b.FiredTick < s.Tick - 3)
        throw ArgumentException("Invalid recent burst record");
      previousFired = b.FiredTick;
      s.Bursts.push_back(b);
    }
  }
  if (at.Bool()) s.Run = ReadRun(at, std::move(arena));
  if (at.Bool()) s.Director = ReadDirector(at);
  if (at.Bool()) s.Hub = ReadHubSection(at);
}

// Takes the world as const, so a failure here cannot have changed it. Besides checking, it
// completes the staged run with parts that are rebuilt rather than taken from the bytes: room,
// arena, flow field and the players' sheets.
void CheckAcross(const SimWorld& world, Staged& s) {
  // Without a generated run the seeds are checked against the grid the world already has, so the
  // caller must pass a world set up with the matching room.
  const FlowField* flow = &world.Flow();
  if (s.Run != nullptr) {
    RunState& run = *s.Run;
    RequireRestorableRun(run);
    if (run.Generated) {
      const RunSystem::GeneratedRoom room = RunSystem::Generate(run);
      // The room is generated again from the run instead of being stored. A different seed shows
      // that this generator does not reproduce the room the snapshot was taken in, where the
      // stored positions would not fit.
      if (room.Layout->Seed != run.LayoutSeed)
        Refuse(run.LayoutSeed, "this build generates room seed " + Text(room.Layout->Seed) +
                                   " for that run; the snapshot's was made by another generator");
      run.Layout = room.Layout;
      run.Arena = room.Layout->ToPoints();
      // A cleared room with unlocked doors, outside practice, takes the layout's own shape;
      // otherwise the generated room's shape is used. The choice has to come before the flow
      // field, which is built over that shape.
      const bool opened =
          run.Practice == nullptr && run.Phase == RoomPhase::Cleared && !run.DoorsLocked;
      s.Room = opened ? room.Layout->Shape : room.Shape;
      s.Flow = std::make_unique<FlowField>(*s.Room);
      flow = s.Flow.get();
    }
    Permafrost::RestoreFrost(run);
    // A run without an arena counts as having no doors, so any offer is refused. With two doors, a
    // third offer is refused too.
    const auto doors = run.Arena != nullptr ? static_cast<int>(run.Arena->Doors.size()) : 0;
    if (static_cast<int>(run.Offer.size()) > doors)
      Refuse(N(run.Offer.size()), "this room has " + Text(doors) + " door slots");
  }
  if (s.NextId < 1) Refuse(s.NextId, "ids start at 1");
  // Xorshift maps 0 to 0, so a generator restored to that state would return the same value
  // forever.
  if (s.RandomState == 0) Refuse(0, "xorshift is never on state 0");
  // The product is taken in 64 bits so it cannot overflow. A grid of 40 by 30 accepts cells 0 to
  // 1199.
  const std::int64_t cells = std::int64_t{flow->Columns()} * flow->Rows();
  for (std::size_t i = 0; i < s.FlowSeeds.size(); ++i) {
    const std::int32_t seed = s.FlowSeeds[i];
    if (seed < 0 || seed >= cells) Refuse(seed, "this room's grid has " + Text(cells) + " cells");
    // Written in ascending cell order: any other order would read back as a
    // world that writes different bytes.
    if (i > 0 && seed <= s.FlowSeeds[i - 1]) Refuse(seed, "flow seeds ascend without repeats");
  }
  for (const auto& p : s.Players) RequireCastable(*p);
  for (const auto& e : s.Enemies) RequireKnownKind(e->Kind, "an enemy");
  // Target 0 may repeat, since it stands for no target; other ids must be issued and differ within
  // one enemy. Negative ids were already refused while the enemy was read.
  for (const auto& e : s.Enemies) {
    for (std::size_t i = 0; i < e->HealTargets.size(); ++i) {
      const int target = e->HealTargets[i];
      if (target >= s.NextId) throw ArgumentOutOfRangeException("buffer", "unknown heal target id");
      for (std::size_t j = 0; j < i; ++j)
        if (target != 0 && e->HealTargets[j] == target)
          throw ArgumentOutOfRangeException("buffer", "duplicate heal target");
    }
  }
  // Kinds without a machine are skipped, because there is no set of states to compare with.
  for (const auto& e : s.Enemies)
    if (AiMachines::Exists(e->Kind) && !AiMachines::For(e->Kind).Has(e->Ai.State))
      throw ArgumentOutOfRangeException("buffer", ToString(e->Ai.State),
                                        "an enemy's machine has no such state");
  for (const auto& h : s.Hazards) RequireRestorableHazard(*h);
  if (s.Warden != nullptr) RequireRestorableWarden(*s.Warden);
  if (s.Boss != nullptr) RequireRestorableBoss(*s.Boss);
  for (const auto& f : s.Effects) RequireKnownAbility(f->Source, "an effect's source", false);
  if (s.Director.has_value()) RequireRestorableDirector(*s.Director);
  // Each sheet is composed from the run's tree and the member, replacing whatever the member held.
  // It is done last, after the checks above have passed.
  if (s.Run != nullptr)
    for (const auto& member : s.Run->Players)
      member->Sheet = Builds::Compose(*s.Run->Tree, *member);
}

// Applies the staged parts without checking them, so CheckAcross must have run. It moves the owned
// objects out, which leaves the staging object fit only to be destroyed.
void Restore(SimWorld& w, Staged& s) {
  w.Tick = s.Tick;
  w.RestoreNextId(s.NextId);
  w.RestoreRandomState(s.RandomState);
  w.EnemyScale = s.EnemyScale;
  // The room goes in before the seeds: w.Flow() in the next step must be the new field, or the
  // seeds would land in the one being replaced.
  if (s.Room != nullptr) w.RestoreRoom(s.Room, std::move(s.Flow));
  w.Flow().RestoreSeeds(s.FlowBuiltTick, &s.FlowSeeds);
  // The lists are refilled in place, so references to a list stay valid while its old entries are
  // dropped.
  Replace(w.Players, s.Players);
  Replace(w.Enemies, s.Enemies);
  Replace(w.Hostiles, s.Hostiles);
  Replace(w.EnemyDeliveries, s.Deliveries);
  Replace(w.Pickups, s.Pickups);
  Replace(w.Hazards, s.Hazards);
  w.NextLavaTick = s.NextLavaTick;
  w.NextStrikeTick = s.NextStrikeTick;
  Replace(w.Grates, s.Grates);
  Replace(w.PendingSplits, s.Splits);
  Replace(w.Effigies, s.Effigies);
  Replace(w.BarrelSpots, s.Barrels);
  w.NextBarrelRefillTick = s.NextBarrelRefillTick;
  Replace(w.Orbits, s.Orbits);
  w.RestoreWarden(std::move(s.Warden));
  w.RestoreBoss(std::move(s.Boss));
  Replace(w.Effects, s.Effects);
  Replace(w.RecentBursts, s.Bursts);
  // With no run section the staged pointer is null, which clears any run the world had.
  w.Run = std::move(s.Run);
  w.RestoreDirector(s.Director.has_value() ? &*s.Director : nullptr);
  w.RestoreHub(std::move(s.Hub));
}

}  // namespace

namespace {

// Both functions are passed on so that one call serves measuring and writing. They must agree on
// the length of an item; Write compares the totals at the end.
template <class Io, class T, class Write, class Size>
void EachRecord(Io& io, const EntityList<T>& list, Write write, Size size) {
  io(static_cast<std::int32_t>(list.size()));
  for (const auto& item : list) io.Record(*item, write, size);
}

template <int Bytes>
constexpr auto Fixed = [](const auto&) { return Bytes; };

// The optional practice portal becomes a flag plus a position, zero if absent, because
// ReadHubSection reads both unconditionally.
template <class Io>
void HubBody(Io& io, const HubState& hub) {
  io(hub.Portal());
  io(hub.RunGateRadius());
  io(hub.PracticePortal().has_value());
  io(hub.PracticePortal().value_or(Vec2::Zero));
  io(hub.PracticeFacing());
  io(static_cast<std::int32_t>(hub.CountdownEndTick));
  io(static_cast<std::int32_t>(hub.VotedZone));
}

// The whole snapshot's writing side, so its size is counted from what it
// writes; the reader stages and checks each section on its own.
template <class Io>
void SnapshotBody(Io& io, const SimWorld& w, const std::vector<std::int32_t>& seeds) {
  io(static_cast<std::int32_t>(SimulationFormat::Magic));
  io(static_cast<std::int32_t>(SimulationFormat::Revision));
  io(static_cast<std::int32_t>(w.Tick));
  io(static_cast<std::int32_t>(w.NextIdPeek()));
  io(static_cast<std::uint32_t>(w.RandomState()));
  io(w.EnemyScale);
  io(static_cast<std::int32_t>(w.Flow().BuiltTick));
  io(static_cast<std::int32_t>(seeds.size()));
  for (const std::int32_t cell : seeds) io(cell);
  const int tick = w.Tick;
  EachRecord(
      io, w.Players,
      [tick](std::span<std::uint8_t> b, int& at, const PlayerState& p) {
        WritePlayer(b, at, p, tick, false);
      },
      [tick](const PlayerState& p) { return PlayerBytesFor(p, tick, false); });
  EachRecord(io, w.Enemies, WriteEnemy, Fixed<EnemyBytes>);
  EachRecord(io, w.Hostiles, WriteHostile, Fixed<HostileBytes>);
  EachRecord(io, w.EnemyDeliveries, WriteEnemyDelivery, Fixed<EnemyDeliveryBytes>);
  EachRecord(io, w.Pickups, WritePickup, Fixed<PickupBytes>);
  EachRecord(io, w.Hazards, WriteHazard, Fixed<HazardBytes>);
  io(static_cast<std::int32_t>(w.NextLavaTick));
  io(static_cast<std::int32_t>(w.NextStrikeTick));
  io(static_cast<std::int32_t>(w.Grates.size()));
  for (const Vec2 g : w.Grates) io(g);
  EachRecord(io, w.PendingSplits, WritePendingSplit, Fixed<PendingSplitBytes>);
  // A complemented count says barrels follow the effigies.
  const auto effigies = static_cast<std::int32_t>(w.Effigies.size());
  io(static_cast<std::int32_t>(w.BarrelSpots.empty() ? effigies : ~effigies));
  for (const auto& e : w.Effigies) io.Record(*e, WriteEffigy, Fixed<EffigyBytes>);
  if (!w.BarrelSpots.empty())
    io.Record(
        w.BarrelSpots,
        [&w](std::span<std::uint8_t> b, int& at, const std::vector<BarrelSpot>& spots) {
          WriteBarrels(b, at, spots, w.NextBarrelRefillTick);
        },
        BarrelBytesFor);
  // The count is cut to one byte, and the reader accepts no more than MaxSnapshotOrbits.
  io(static_cast<std::uint8_t>(w.Orbits.size()));
  for (const auto& o : w.Orbits)
    io.Record(*o, WriteOrbit, [](const OrbitState& orbit) { return GameRecordBytes(&orbit); });
  io(w.Warden != nullptr);
  if (w.Warden != nullptr) io.Record(*w.Warden, WriteWarden, WardenBytesFor);
  io(w.Boss != nullptr);
  if (w.Boss != nullptr) io.Record(*w.Boss, WriteBoss, BossBytesFor);
  // And a complemented effect count says recent bursts follow the effects.
  const auto effects = static_cast<std::int32_t>(w.Effects.size());
  io(static_cast<std::int32_t>(w.RecentBursts.empty() ? effects : ~effects));
  for (const auto& f : w.Effects) io.Record(*f, WriteEffect, EffectBytesFor);
  if (!w.RecentBursts.empty()) {
    io(static_cast<std::int32_t>(w.RecentBursts.size()));
    for (const RecentBurst& b : w.RecentBursts)
      io.Record(b, WriteRecentBurst, Fixed<RecentBurstBytes>);
  }
  // Run, director and hub each follow a flag of their own, so a world without them spends one byte
  // on each.
  io(w.Run != nullptr);
  if (w.Run != nullptr) io.Record(*w.Run, WriteRun, BytesForRun);
  io(w.Director() != nullptr);
  if (w.Director() != nullptr) {
    // Sized every step by the stress sandbox and the recorders: the lists
    // are captured into room kept by this thread rather than copied afresh.
    thread_local WaveDirectorState director;
    w.Director()->CaptureInto(director);
    io.Record(director, WriteDirector, BytesForDirector);
  }
  io(w.Hub() != nullptr);
  if (w.Hub() != nullptr) HubBody(io, *w.Hub());
}

std::vector<std::int32_t> FlowSeeds(const SimWorld& w) {
  std::vector<std::int32_t> seeds;
  w.Flow().SeedCells(&seeds);
  return seeds;
}

}  // namespace

// Gives the size Write will need. The measured part still includes the four-byte seed count, as an
// empty list writes its 0; ten seeds then add 40 bytes.
int BytesFor(const SimWorld* world) {
  if (world == nullptr) throw ArgumentNullException("world");
  // Every flow seed is one four-byte cell, and the field keeps how many it
  // has, so the size needs neither the walk over its grid nor the list.
  const std::vector<std::int32_t> noSeeds;
  return MeasuredBytes([&](WireMeasurer& io) { SnapshotBody(io, *world, noSeeds); }) +
         Int32Size * world->Flow().SeedCount();
}

// Returns the number of bytes written from offset. The size is measured and compared with the
// buffer first, so a buffer that is too small is refused before any byte is changed.
int Write(const SimWorld* world, std::span<std::uint8_t> buffer, int offset) {
  if (world == nullptr) throw ArgumentNullException("world");
  if (buffer.data() == nullptr) throw ArgumentNullException("buffer");
  const SimWorld& w = *world;
  const std::vector<std::int32_t> seeds = FlowSeeds(w);
  const int size = MeasuredBytes([&](WireMeasurer& io) { SnapshotBody(io, w, seeds); });
  // The sum is made in 64 bits, so a large offset cannot wrap round and pass.
  if (offset < 0 || std::int64_t{offset} + size > N(buffer.size()))
    throw ArgumentException("this world needs " + Text(size) + " bytes and the buffer has " +
                                Text(N(buffer.size()) - offset) + " from " + Text(offset),
                            "buffer");
  const int start = offset;
  WireWriter io(buffer, offset);
  SnapshotBody(io, w, seeds);
  // Catches a record whose size function or fixed constant disagrees with its writer. By then the
  // bytes are already in the buffer and must not be used.
  if (offset - start != size) throw InvalidOperationException("Snapshot size mismatch");
  return size;
}

// Runs the three loading steps in order. consumed is set only after the world has been restored,
// so it keeps its old value when a step throws.
void ReadCore(SimWorld* into, std::span<const std::uint8_t> buffer, int offset, int available,
              std::shared_ptr<const RoomPoints> arena, int& consumed) {
  if (into == nullptr) throw ArgumentNullException("into");
  Cursor at(buffer, offset, available);
  Staged staged;
  ReadSections(at, staged, std::move(arena));
  CheckAcross(*into, staged);
  Restore(*into, staged);
  consumed = at.Consumed();
}

// For callers that want the reason for a failure: it throws instead of returning false. The window
// is the rest of the buffer, and an offset at or past the end gives a window of 0 bytes.
void Read(SimWorld* into, std::span<const std::uint8_t> buffer, int offset, int& consumed,
          std::shared_ptr<const RoomPoints> arena) {
  if (buffer.data() == nullptr) throw ArgumentNullException("buffer");
  if (offset < 0) throw ArgumentOutOfRangeException("offset", "Offset must not be negative.");
  const int available =
      offset >= static_cast<int>(buffer.size()) ? 0 : static_cast<int>(buffer.size()) - offset;
  ReadCore(into, buffer, offset, available, std::move(arena), consumed);
}

// Bad bytes or bad bounds give false with consumed 0, but a null world still throws, since that is
// a caller's mistake and not a property of the data.
bool TryRead(SimWorld* into, std::span<const std::uint8_t> buffer, int offset, int available,
             int& consumed, std::shared_ptr<const RoomPoints> arena) {
  consumed = 0;
  if (into == nullptr) throw ArgumentNullException("into");
  if (buffer.data() == nullptr || offset < 0 || available < 0 ||
      std::int64_t{offset} + available > N(buffer.size()))
    return false;
  // Two families of exception count as a refused snapshot. Others pass through to the caller.
  try {
    ReadCore(into, buffer, offset, available, std::move(arena), consumed);
    return true;
  } catch (const ArgumentException&) {
  } catch (const InvalidOperationException&) {
  }
  consumed = 0;
  return false;
}

}  // namespace net::WorldSnapshot

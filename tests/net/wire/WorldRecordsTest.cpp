/*
 * Takes the world, director and hub records through their whole path: captured from a host,
 * written to bytes, read into a staged record and applied to a guest. The size of the bytes is
 * checked along the way, and the guest is then compared with the host or with the staged values.
 * The remaining tests feed the checks values on both sides of each limit and expect an exact error
 * for the bad ones. Most start from a valid record and spoil one thing, so that the error can have
 * only one cause.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "net/wire/GameRecords.h"
#include "net/wire/WorldRecords.h"
#include "sim/Simulation.h"
#include "sim/core/records/HubState.h"
#include "sim/runs/waves/WaveDirector.h"
#include "tests/support/RecordFields.h"
#include "tests/support/SimMatchers.h"
#include "tools/common/SeatDriver.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;
using net::GameDirectorRecord;
using net::GameHubRecord;
using net::GameRoomShapeMode;
using net::GameWorldRecord;
using sim_testing::SameFields;

// Sizes the buffer by GameRecordBytes and expects the writer to end exactly there. The 0xEE
// filling keeps a byte the writer skipped from passing as a zero.
template <class R>
Bytes Record(const R& record) {
  Bytes b(static_cast<std::size_t>(WS::GameRecordBytes(record)), 0xEE);
  EXPECT_EQ(WS::WriteGameRecord(record, b, 0), static_cast<int>(b.size()));
  return b;
}

// Returns what the reader reports, which callers compare with the full size to show that no byte
// was left over.
template <class R>
int Read(R& into, const Bytes& b) {
  return WS::ReadGameRecordInto(&into, b, 0, static_cast<int>(b.size()));
}

// The smallest record the check accepts. The random state has to be set, since zero is refused.
GameWorldRecord Roots() {
  GameWorldRecord r;
  r.RandomState = 7;
  return r;
}

// A fight under way behind the room's sealed doors.
bool Fighting(const SimWorld& world) {
  // Goes through a full capture because the shape mode is read from the record, not from the
  // world.
  GameWorldRecord r;
  WS::CaptureGameWorldInto(&r, &world);
  return r.ShapeMode == GameRoomShapeMode::Sealed && !world.Enemies.empty();
}

// A host two seats into a run, played until its first room has spawned its
// enemies. The bots clear rooms at their own pace, so a fixed tick count may
// find the room already open again.
class HostWorld : public testing::Test {
 protected:
  // Both simulations start the same run but only the host is stepped, so values that arrive in the
  // guest differ from what it already had.
  HostWorld() : host(nullptr, 5), guest(nullptr, 5) {
    const ClassId classes[] = {ClassId(0), ClassId(1)};
    host.StartRun(5, classes);
    guest.StartRun(5, classes);
    headless::SeatDriver driver(2);
    // The cap keeps the loop finite. If no fight begins within 2400 steps, the Sealed expectation
    // in the world test fails.
    for (int i = 0; i < 2400 && !Fighting(host.World()); ++i)
      host.Step(driver.Commands(host.World()));
  }
  Simulation host;
  Simulation guest;
};

TEST_F(HostWorld, AWorldRecordMovesTheHostsRootsIntoTheGuest) {
  SimWorld& w = host.World();
  // Set by hand so that the list sizes, and with them the record's length, are known.
  w.Grates = {Vec2(1, 2), Vec2(3, 4)};
  w.BarrelSpots = {{Vec2(5, 5), SimScalar(20), 0, 0, 0}};
  w.NextBarrelRefillTick = 33;
  GameWorldRecord captured;
  WS::CaptureGameWorldInto(&captured, &w);
  EXPECT_TRUE(captured.HasRun);
  EXPECT_TRUE(captured.HasDirector);
  EXPECT_EQ(captured.ShapeMode, GameRoomShapeMode::Sealed);
  const Bytes b = Record(captured);
  // 77 bytes is the record with empty lists, as the Roots() test confirms. Each flow seed adds 4,
  // the two grates 32 together and the one barrel spot 36.
  EXPECT_EQ(static_cast<int>(b.size()),
            77 + 4 * static_cast<int>(captured.FlowSeeds.size()) + 32 + 36);
  GameWorldRecord staged;
  EXPECT_EQ(Read(staged, b), static_cast<int>(b.size()));
  EXPECT_TRUE(SameFields(captured, staged));

  SimWorld& g = guest.World();
  const std::vector<Vec2>* grates = &g.Grates;
  WS::ApplyGameWorld(&g, staged);
  EXPECT_EQ(&g.Grates, grates);
  EXPECT_EQ(g.Grates, w.Grates);
  EXPECT_EQ(g.BarrelSpots, w.BarrelSpots);
  EXPECT_EQ(g.Tick, w.Tick);
  EXPECT_EQ(g.NextIdPeek(), w.NextIdPeek());
  EXPECT_EQ(g.RandomState(), w.RandomState());
  EXPECT_EQ(g.NextBarrelRefillTick, 33);
}

TEST_F(HostWorld, ADirectorRecordRebuildsTheHostsDirector) {
  GameDirectorRecord captured;
  WS::CaptureGameDirectorInto(&captured, host.World().Director());
  // Fatal, because the lines below dereference the state.
  ASSERT_TRUE(captured.State.has_value());
  const Bytes b = Record(captured);
  EXPECT_EQ(static_cast<int>(b.size()), WS::BytesForDirector(*captured.State));
  GameDirectorRecord staged;
  EXPECT_EQ(Read(staged, b), static_cast<int>(b.size()));
  EXPECT_EQ(staged.State, captured.State);
  WS::ApplyGameDirector(&guest.World(), &staged);
  ASSERT_NE(guest.World().Director(), nullptr);
  // The guest's director is captured again and compared by its state, which shows that the rebuilt
  // object holds all that the record carried.
  EXPECT_EQ(guest.World().Director()->Capture(), *captured.State);
  // A null record stands for a host without a director and removes the guest's.
  WS::ApplyGameDirector(&guest.World(), nullptr);
  EXPECT_EQ(guest.World().Director(), nullptr);
}

TEST(WorldRecords, TheWorldCheckRefusesBadRootsAndSeeds) {
  EXPECT_EQ(Record(Roots()).size(), 77u);
  // A null message marks a record that must be accepted and read back in full.
  struct Case {
    const char* name;
    void (*change)(GameWorldRecord&);
    const char* message;
  };
  const Case cases[] = {
      {"256 x 256",
       [](GameWorldRecord& r) {
         // The largest grid allowed: 256 x 256 is 65536 cells, so 65535 is the last valid seed.
         r.FlowColumns = 256;
         r.FlowRows = 256;
         r.FlowSeeds = {0, 65535};
       },
       nullptr},
      {"256 x 257",
       [](GameWorldRecord& r) {
         // One row more makes 65792 cells, which is over the limit.
         r.FlowColumns = 256;
         r.FlowRows = 257;
       },
       "Invalid game world roots"},
      {"no columns, five rows", [](GameWorldRecord& r) { r.FlowRows = 5; },
       "Invalid game world roots"},
      {"practice without a run", [](GameWorldRecord& r) { r.HasPractice = true; },
       "Invalid game world roots"},
      {"random state 0", [](GameWorldRecord& r) { r.RandomState = 0; }, "Invalid game world roots"},
      {"seeds 3, 3",
       [](GameWorldRecord& r) {
         // Seeds must rise strictly, so an equal neighbour is refused here and a falling one in
         // the next case.
         r.FlowColumns = r.FlowRows = 4;
         r.FlowSeeds = {3, 3};
       },
       "Invalid or repeated flow seed"},
      {"seeds 3, 2",
       [](GameWorldRecord& r) {
         r.FlowColumns = r.FlowRows = 4;
         r.FlowSeeds = {3, 2};
       },
       "Invalid or repeated flow seed"},
      {"a seed past the grid",
       [](GameWorldRecord& r) {
         // A 4 x 4 grid has cells 0 to 15, so 16 is the first one outside.
         r.FlowColumns = r.FlowRows = 4;
         r.FlowSeeds = {16};
       },
       "Invalid or repeated flow seed"},
  };
  for (const Case& c : cases) {
    GameWorldRecord r = Roots();
    c.change(r);
    if (c.message == nullptr) {
      GameWorldRecord back;
      EXPECT_EQ(Read(back, Record(r)), WS::GameRecordBytes(r)) << c.name;
    } else {
      EXPECT_THAT([&] { WS::RequireGameWorld(r); }, ThrowsSim<ArgumentException>(c.message))
          << c.name;
    }
  }
  Bytes b = Record(Roots());
  // Overwrites a selector inside the record with a value the reader does not know. The refusal
  // comes from the read itself, not from RequireGameWorld.
  b[60] = 3;
  GameWorldRecord back;
  EXPECT_THAT([&] { Read(back, b); },
              ThrowsSim<ArgumentOutOfRangeException>("Unknown game record selector", "value"));
}

TEST(WorldRecords, AHubKeepsItsIdentityWhileItsLayoutStays) {
  const HubState host(Vec2(0, 10), Vec2(6, 0), Vec2(0, 1), SimScalar(3));
  GameHubRecord r;
  WS::CaptureGameHubInto(&r, &host);
  // Both values are set so that the round trip carries more than defaults. The vote for zone 1 is
  // valid only while there is a practice portal, which the cases below make use of.
  r.CountdownEndTick = 90;
  r.VotedZone = 1;
  const Bytes b = Record(r);
  ASSERT_EQ(b.size(), 65u);
  GameHubRecord staged;
  EXPECT_EQ(Read(staged, b), 65);
  EXPECT_TRUE(SameFields(r, staged));

  Simulation guest(nullptr, 1);
  WS::ApplyGameHub(&guest.World(), &staged);
  const HubState* first = guest.World().Hub();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->PracticePortal(), std::optional<Vec2>(Vec2(6, 0)));
  staged.CountdownEndTick = 120;
  WS::ApplyGameHub(&guest.World(), &staged);
  // Only the countdown changed, so the hub is updated in place and pointers to it stay good.
  EXPECT_EQ(guest.World().Hub(), first);
  EXPECT_EQ(first->CountdownEndTick, 120);
  // The gate radius is part of the layout, so this change makes a new hub. From here on first is
  // only compared, not read through.
  staged.RunGateRadius = SimScalar(4);
  WS::ApplyGameHub(&guest.World(), &staged);
  EXPECT_NE(guest.World().Hub(), first);
  WS::ApplyGameHub(&guest.World(), nullptr);
  EXPECT_EQ(guest.World().Hub(), nullptr);

  struct Case {
    const char* name;
    void (*change)(GameHubRecord&);
  };
  const Case bad[] = {
      {"a facing without a practice portal",
       [](GameHubRecord& h) {
         // The portal and the vote are cleared too, which leaves the facing as the one thing
         // wrong.
         h.HasPractice = false;
         h.PracticePortal = Vec2::Zero;
         h.VotedZone = 0;
       }},
      {"a practice portal without a facing",
       [](GameHubRecord& h) { h.PracticeFacing = Vec2::Zero; }},
      {"a practice vote without a practice portal",
       [](GameHubRecord& h) {
         // Clears portal and facing together but keeps the vote of 1 from r.
         h.HasPractice = false;
         h.PracticePortal = h.PracticeFacing = Vec2::Zero;
       }},
      {"a negative countdown", [](GameHubRecord& h) { h.CountdownEndTick = -1; }},
  };
  for (const Case& c : bad) {
    // Each case spoils a fresh copy of the valid record, so none inherits another's damage.
    GameHubRecord h = r;
    c.change(h);
    EXPECT_THAT([&] { WS::RequireGameHub(h); }, ThrowsSim<ArgumentException>("Invalid game hub"))
        << c.name;
  }
}

TEST(WorldRecords, TheDirectorCheckBoundsWavesPointsAndKinds) {
  WaveDirectorState s;
  // A valid baseline with one wave and three spawn points; each step below moves one value past
  // its limit and then sets it back.
  s.Room = 1;
  s.Floor = 1;
  s.Budgets = std::vector<int>{0};
  s.SpawnPoints = std::vector<Vec2>(3);
  s.Elites = s.ToWarn = std::vector<WaveOrder>{};
  s.Pending = std::vector<WavePending>{};
  // With one budget, the wave index may be -1 or 0; 1 would point past the list.
  for (const int wave : {-1, 0}) {
    s.Wave = wave;
    EXPECT_NO_THROW(WS::RequireRestorableDirector(s));
  }
  s.Wave = 1;
  EXPECT_THAT([&] { WS::RequireRestorableDirector(s); },
              ThrowsSim<ArgumentOutOfRangeException>("a wave is -1 to 0", "director"));
  s.Wave = 0;
  // An index into the three spawn points, so 2 is the last that fits and 3 is refused.
  s.NextPoint = 2;
  EXPECT_NO_THROW(WS::RequireRestorableDirector(s));
  s.NextPoint = 3;
  EXPECT_THAT([&] { WS::RequireRestorableDirector(s); },
              ThrowsSim<ArgumentOutOfRangeException>("this room has 3 spawn points", "director"));
  // Reset first, or the refusal below could come from the spawn point instead of the enemy kind.
  s.NextPoint = 0;
  s.Pending->push_back({WaveOrder{static_cast<EnemyKind>(4), false, 0}, Vec2(), 9});
  EXPECT_THAT([&] { WS::RequireRestorableDirector(s); },
              ThrowsSim<ArgumentOutOfRangeException>("a warned order names no enemy in the catalog",
                                                     "kind"));
  s.Pending->clear();
  // A boss room (budgets {0}) sizes its adds from these as it is restored.
  const struct {
    int room, floor;
    const char* message;
  } places[] = {{0, 1, "a floor has rooms 1 to 6"},
                {7, 1, "a floor has rooms 1 to 6"},
                {6, 0, "a room is on floor 1 to 9999"},
                {6, 1 << 30, "a room is on floor 1 to 9999"}};
  for (const auto& place : places) {
    s.Room = place.room;
    s.Floor = place.floor;
    EXPECT_THAT([&] { WS::RequireRestorableDirector(s); },
                ThrowsSim<ArgumentOutOfRangeException>(place.message, "director"))
        << place.room << "/" << place.floor;
  }
  s.Room = 6;
  s.Floor = 9999;
  EXPECT_NO_THROW(WS::RequireRestorableDirector(s));
  // Only a boss room is held to a floor's six: another carries its own budgets.
  s.Room = 9;
  // A budget other than {0} makes this an ordinary room, so room 9 passes where 7 was refused
  // above.
  s.Budgets = std::vector<int>{5};
  EXPECT_NO_THROW(WS::RequireRestorableDirector(s));
  s.Room = s.Floor = 1;
  s.Budgets->clear();
  EXPECT_THAT([&] { WS::RequireRestorableDirector(s); },
              ThrowsSim<ArgumentOutOfRangeException>("a room runs at least one wave", "director"));

  // A refused record keeps the state it held.
  s.Budgets = std::vector<int>{5, 5};
  GameDirectorRecord r{s};
  Bytes b = Record(r);
  // Room 77 is a marker in the target: it survives only if the reader checks the state before
  // storing any of it.
  GameDirectorRecord into{s};
  into.State->Room = 77;
  b[8] = 9;  // wave 9 of 2
  EXPECT_THROW(Read(into, b), ArgumentOutOfRangeException);
  EXPECT_EQ(into.State->Room, 77);
  // An empty state cannot even be sized. Absence is passed on as a null record instead, as the
  // director test does.
  EXPECT_THAT([] { WS::GameRecordBytes(GameDirectorRecord{}); },
              ThrowsSim<ArgumentException>("Absent director has no record"));
}

}  // namespace

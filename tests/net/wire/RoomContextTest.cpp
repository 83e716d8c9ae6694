/*
 * Follows a room from a host's world into a guest's: the context is captured, written, read into a
 * staged record and applied together with the world record. A generated room is rebuilt from its
 * seed, while an explicit one carries its walls and bound. The cache lets a repeated apply keep
 * the geometry it has already built. The later tests spoil single fields to show what the checks
 * refuse, before and during a read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "net/wire/GameRecords.h"
#include "net/wire/RoomContext.h"
#include "net/wire/WorldRecords.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/SimMatchers.h"
#include "tools/common/SeatDriver.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;
using net::GameRoomContextCache;
using net::GameRoomContextRecord;
using net::GameWorldRecord;

Bytes Record(const GameRoomContextRecord& r) {
  Bytes b(static_cast<std::size_t>(WS::GameRecordBytes(r)));
  EXPECT_EQ(WS::WriteGameRecord(r, b, 0), static_cast<int>(b.size()));
  return b;
}

// Applying works on a record that came off the wire, so the tests pass each capture through bytes
// first and see only what the wire carries.
GameRoomContextRecord Staged(const GameRoomContextRecord& r) {
  const Bytes b = Record(r);
  GameRoomContextRecord staged;
  EXPECT_EQ(WS::ReadGameRecordInto(&staged, b, 0, static_cast<int>(b.size())),
            static_cast<int>(b.size()));
  return staged;
}

// A host in the sealed first room of a generated run.
class RoomContext : public testing::Test {
 protected:
  RoomContext() : host(nullptr, 5) {
    const ClassId classes[] = {ClassId(0), ClassId(2)};
    host.StartRun(5, classes);
    headless::SeatDriver driver(2);
    for (int i = 0; i < 200; ++i) host.Step(driver.Commands(host.World()));
    // Both records come from the same world after the same step, because applying a context
    // refuses a root that disagrees with it.
    WS::CaptureGameRoomContextInto(&context, &host.World());
    WS::CaptureGameWorldInto(&root, &host.World());
  }
  Simulation host;
  GameRoomContextRecord context;
  GameWorldRecord root;
};

TEST_F(RoomContext, AGeneratedRoomIsRebuiltOnceAndThenKept) {
  EXPECT_FALSE(context.HasExplicitGeometry);
  EXPECT_EQ(root.ShapeMode, net::GameRoomShapeMode::Sealed);
  // A generated room sends no walls, so its size is the fixed 68 bytes and 44 for each offered
  // room.
  EXPECT_EQ(Record(context).size(), 68u + 44 * context.Offer.size());
  const GameRoomContextRecord staged = Staged(context);
  Simulation guest(nullptr, 1);
  // The guest gets a run of its own, with the host's tree, so that the rebuilt layout can be
  // looked up in it below.
  guest.World().Run = std::make_unique<RunState>(nullptr, host.World().Run->Tree);
  GameRoomContextCache cache;
  EXPECT_TRUE(WS::ApplyGameRoomContext(&guest.World(), staged, root, cache));
  EXPECT_EQ(cache.GeometryBuilds, 1);
  // The shape and the address of the flow field are kept to show that the second apply leaves the
  // very same objects in place, and does not build equal ones.
  const auto shape = guest.World().Room();
  const FlowField* flow = &guest.World().Flow();
  EXPECT_EQ(flow->Columns(), host.World().Flow().Columns());
  EXPECT_EQ(guest.World().Run->Layout->Seed, host.World().Run->LayoutSeed);
  EXPECT_FALSE(WS::ApplyGameRoomContext(&guest.World(), staged, root, cache));
  EXPECT_EQ(guest.World().Room(), shape);
  EXPECT_EQ(&guest.World().Flow(), flow);
  EXPECT_EQ(cache.GeometryBuilds, 1);

  GameRoomContextRecord offers = staged;
  // Offers are not part of the geometry, so changing them does not cause a rebuild.
  offers.Offer.clear();
  EXPECT_FALSE(WS::ApplyGameRoomContext(&guest.World(), offers, root, cache));
  Simulation other(nullptr, 1);
  EXPECT_TRUE(WS::ApplyGameRoomContext(&other.World(), staged, root, cache));  // another owner
  // One cache serves both worlds here, but what it built for the guest does not count for another
  // world, so the same record is built again.
  EXPECT_EQ(cache.GeometryBuilds, 2);

  GameRoomContextRecord reseeded = staged;
  // Only the seed changes, so it no longer matches the rest of the room's description. The apply
  // throws, and it also marks the cache as not valid.
  ++reseeded.LayoutSeed;
  EXPECT_THAT([&] { WS::ApplyGameRoomContext(&guest.World(), reseeded, root, cache); },
              ThrowsSim<ArgumentException>("Generated room layout seed mismatch"));
  EXPECT_FALSE(cache.Valid);

  GameWorldRecord wrongGrid = root;
  ++wrongGrid.FlowColumns;
  EXPECT_THAT([&] { WS::ApplyGameRoomContext(&guest.World(), staged, wrongGrid, cache); },
              ThrowsSim<ArgumentException>("Room metadata and carried flow grid disagree"));
  GameWorldRecord open = root;
  open.HasRun = false;
  EXPECT_THAT([&] { WS::ApplyGameRoomContext(&guest.World(), staged, open, cache); },
              ThrowsSim<ArgumentException>("Room context disagrees with game roots"));
}

TEST(RoomContextRecord, AnExplicitShapeTravelsAsItsGeometry) {
  const auto shape = std::make_shared<RoomShape>(
      std::vector<Box>{Box(Vec2(-10, -10), Vec2(10, -9)), Box(Vec2(-10, 9), Vec2(10, 10))},
      Circle(Vec2(0, 0), SimScalar(12)), std::vector<Box>{Box(Vec2(-1, 9), Vec2(1, 10))}, 2);
  Simulation hub(shape, 3);
  GameRoomContextRecord r;
  WS::CaptureGameRoomContextInto(&r, &hub.World());
  EXPECT_TRUE(r.HasExplicitGeometry);
  EXPECT_FALSE(r.HasRun);
  // The extra bytes are 13 of fixed geometry fields, three boxes of four 8-byte numbers, and a
  // bound of three such numbers. The boxes are the two walls and the one in the separate list.
  EXPECT_EQ(Record(r).size(), 68u + 13 + 3 * 32 + 24);
  GameWorldRecord root;
  WS::CaptureGameWorldInto(&root, &hub.World());
  const GameRoomContextRecord staged = Staged(r);
  // The shape itself is not shared across the wire, so the comparison is by value.
  EXPECT_TRUE(WS::SameGameGeometry(staged.Geometry, *shape));
  Simulation guest(nullptr, 1);
  GameRoomContextCache cache;
  EXPECT_TRUE(WS::ApplyGameRoomContext(&guest.World(), staged, root, cache));
  EXPECT_TRUE(WS::SameGameGeometry(staged.Geometry, *guest.World().Room()));
  EXPECT_EQ(guest.World().Flow().Rows(), hub.World().Flow().Rows());
}

TEST(RoomContextRecord, TheChecksBoundRoomsAndShapes) {
  struct Case {
    const char* name;
    void (*change)(GameRoomContextRecord&);
    const char* message;  // nullptr: accepted
  };
  const Case cases[] = {
      {"a bounded square", [](GameRoomContextRecord&) {}, nullptr},
      {"room 7",
       [](GameRoomContextRecord& r) {
         // A run and a floor are set as well, so that the room number is the only thing out of
         // range.
         r.HasRun = true;
         r.Floor = 1;
         r.Room = 7;
       },
       "Invalid game room context"},
      {"floor 10000",
       [](GameRoomContextRecord& r) {
         r.HasRun = true;
         r.Floor = 10000;
         r.Room = 1;
       },
       "Invalid game room context"},
      {"practice without a run", [](GameRoomContextRecord& r) { r.Practice = true; },
       "Invalid game room context"},
      {"no geometry, not generated",
       [](GameRoomContextRecord& r) { r.HasExplicitGeometry = false; },
       "Invalid game room context"},
      {"a bound of radius 0", [](GameRoomContextRecord& r) { r.Geometry.Bound->Radius = 0; },
       "Invalid room bound"},
      {"a corner at 8192",
       [](GameRoomContextRecord& r) { r.Geometry.Walls[0].Max = Vec2(SimScalar(8192), 1); },
       "Room geometry exceeds display grid budget"},
      {"a corner one raw past 8192",
       [](GameRoomContextRecord& r) {
         // One raw step is 1/2^32. Exactly 8192 passes the coordinate range and fails later, on
         // the grid budget, while a single step more fails the range itself.
         r.Geometry.Walls[0].Max = Vec2(SimScalar::FromRaw((std::int64_t{8192} << 32) + 1), 1);
       },
       "Room coordinate outside bounded range"},
      {"an inverted box",
       [](GameRoomContextRecord& r) { r.Geometry.Walls[0] = Box(Vec2(1, 1), Vec2(0, 2)); },
       "Inverted room box"},
      {"200 by 100",
       [](GameRoomContextRecord& r) {
         // With the bound gone, this one box is all the geometry there is, and its own size is
         // what exceeds the budget.
         r.Geometry.Bound.reset();
         r.Geometry.Walls = {Box(Vec2(0, 0), Vec2(200, 100))};
         r.Geometry.OuterCount = 1;
       },
       "Room geometry exceeds display grid budget"},
      {"outer count past the walls", [](GameRoomContextRecord& r) { r.Geometry.OuterCount = 2; },
       "Invalid outer wall count"},
  };
  for (const Case& c : cases) {
    GameRoomContextRecord r;
    r.HasExplicitGeometry = true;
    r.Geometry.Walls = {Box(Vec2(-5, -5), Vec2(5, 5))};
    r.Geometry.OuterCount = 1;
    r.Geometry.Bound = Circle(Vec2(0, 0), SimScalar(8));
    c.change(r);
    if (c.message == nullptr) {
      // The accepted case goes through a full write and read. The others call the check directly,
      // so no bytes are involved.
      EXPECT_NO_THROW(Staged(r)) << c.name;
    } else {
      EXPECT_THAT([&] { WS::RequireGameRoomContext(r); }, ThrowsSim<ArgumentException>(c.message))
          << c.name;
    }
  }
  GameRoomContextRecord r;
  r.HasExplicitGeometry = true;
  r.Geometry.Walls = {Box(Vec2(-5, -5), Vec2(5, 5))};
  Bytes b = Record(r);
  // The offer count ends the fixed 68 bytes. Behind it are 13 + 32 = 45 bytes of geometry for one
  // wall and no bound, far short of 4 * 44 = 176.
  b[64] = 4;  // four offers, with no bytes for them
  GameRoomContextRecord into;
  EXPECT_THAT([&] { WS::ReadGameRecordInto(&into, b, 0, static_cast<int>(b.size())); },
              ThrowsSim<ArgumentException>("a count of 4 needs more bytes than the 45 left"));
  // With enough bytes added, the count gets past the first check and meets the limit on the number
  // of offers.
  b.resize(b.size() + 4 * 44, 0);
  EXPECT_THAT([&] { WS::ReadGameRecordInto(&into, b, 0, static_cast<int>(b.size())); },
              ThrowsSim<ArgumentException>("Too many room offers"));
}

}  // namespace

/*
 * Checks that a guest world fed by the host's separate records ends up with the host's hash. The
 * host runs on bot commands; the guest starts from one full snapshot and is never stepped, so
 * later changes reach it only through PublishFrame. That function captures, writes, reads and
 * applies the records in an order that matters, using the small templates above it to pass each
 * one through bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/FullSnapshot.h"
#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
#include "net/wire/RoomContext.h"
#include "net/wire/WorldHash.h"
#include "net/wire/WorldRecords.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/FlowField.h"
#include "tools/common/SeatDriver.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;

// A record's bytes read into a staging object, which the guest then holds.
template <class T>
std::shared_ptr<T> Staged(const T& record) {
  // The trip through bytes is the point: copying the object directly would hide a field that the
  // record leaves out.
  Bytes b(static_cast<std::size_t>(WS::GameRecordBytes(&record)));
  WS::WriteGameRecord(&record, b, 0);
  auto staged = std::make_shared<T>();
  EXPECT_EQ(WS::ReadGameRecordInto(staged.get(), b, 0, static_cast<int>(b.size())),
            static_cast<int>(b.size()));
  return staged;
}

template <class T>
void Publish(const EntityList<T>& host, EntityList<T>& guest) {
  EntityList<T> staged;
  for (const auto& item : host) staged.push_back(Staged(*item));
  WS::Replace(guest, staged);
}

template <class R, class Into>
void Through(const R& record, Into&& read, int size) {
  // The bytes live only for the call, so read has to be done with them before it returns. The size
  // is a parameter because some callers measure their record through a pointer.
  Bytes b(static_cast<std::size_t>(size));
  WS::WriteGameRecord(record, b, 0);
  read(b);
}

template <class R, class Into>
void Through(const R& record, Into&& read) {
  Through(record, read, WS::GameRecordBytes(record));
}

// Everything the host publishes in one frame, applied to a guest that stood
// where the host stood some ticks before, in the same room. The cache lives
// as long as the guest, as a guest's read model keeps it.
void PublishFrame(const SimWorld& host, SimWorld& guest, net::GameRoomContextCache& cache) {
  net::GameWorldRecord world;
  WS::CaptureGameWorldInto(&world, &host);
  net::GameWorldRecord stagedWorld;
  Through(world, [&](const Bytes& b) {
    WS::ReadGameRecordInto(&stagedWorld, b, 0, static_cast<int>(b.size()));
  });
  WS::ApplyGameWorld(&guest, stagedWorld);
  // Offers and the room's shape change within a room once it is cleared.
  net::GameRoomContextRecord context;
  WS::CaptureGameRoomContextInto(&context, &host);
  net::GameRoomContextRecord stagedContext;
  Through(context, [&](const Bytes& b) {
    WS::ReadGameRecordInto(&stagedContext, b, 0, static_cast<int>(b.size()));
  });
  // Applying the context takes the staged world record too, so that one has to be read first.
  WS::ApplyGameRoomContext(&guest, stagedContext, stagedWorld, cache);
  // The seeds go into whichever flow field the room context left the world.
  guest.Flow().RestoreSeeds(stagedWorld.FlowBuiltTick, &stagedWorld.FlowSeeds);

  Publish(host.Players, guest.Players);
  Publish(host.Enemies, guest.Enemies);
  Publish(host.Effects, guest.Effects);
  Publish(host.Hostiles, guest.Hostiles);
  Publish(host.EnemyDeliveries, guest.EnemyDeliveries);
  Publish(host.Pickups, guest.Pickups);
  Publish(host.Hazards, guest.Hazards);
  Publish(host.PendingSplits, guest.PendingSplits);
  Publish(host.Effigies, guest.Effigies);
  Publish(host.Orbits, guest.Orbits);
  std::vector<RecentBurst> bursts;
  for (const RecentBurst& burst : host.RecentBursts)
    Through(burst, [&](const Bytes& b) {
      bursts.push_back(WS::ReadGameRecentBurst(b, 0, static_cast<int>(b.size())));
    });
  WS::Replace(guest.RecentBursts, bursts);
  // The guest gets a new Warden, or none, before the read, because the read fills guest.Warden in
  // place and must find an object there. A new object also keeps nothing from the frame before.
  // The boss below follows the same steps.
  guest.RestoreWarden(host.Warden != nullptr ? std::make_unique<WardenState>() : nullptr);
  if (host.Warden != nullptr) {
    Bytes b(static_cast<std::size_t>(WS::GameRecordBytes(host.Warden.get())));
    WS::WriteGameRecord(host.Warden.get(), b, 0);
    WS::ReadGameRecordInto(guest.Warden.get(), b, 0, static_cast<int>(b.size()));
  }
  guest.RestoreBoss(host.Boss != nullptr ? std::make_unique<BossState>() : nullptr);
  if (host.Boss != nullptr) {
    Bytes b(static_cast<std::size_t>(WS::GameRecordBytes(host.Boss.get())));
    WS::WriteGameRecord(host.Boss.get(), b, 0);
    WS::ReadGameRecordInto(guest.Boss.get(), b, 0, static_cast<int>(b.size()));
  }

  net::GameDirectorRecord director;
  WS::CaptureGameDirectorInto(&director, host.Director());
  net::GameDirectorRecord stagedDirector;
  // Without a director state no bytes are sent. The staged record then stays at its default and is
  // still applied, so the guest is told of the absence too.
  if (director.State.has_value())
    Through(director, [&](const Bytes& b) {
      WS::ReadGameRecordInto(&stagedDirector, b, 0, static_cast<int>(b.size()));
    });
  WS::ApplyGameDirector(&guest, &stagedDirector);

  // The run's own records: scalars, members and statistics.
  RunState& run = *guest.Run;
  Through(*host.Run,
          [&](const Bytes& b) { WS::ReadGameRecordInto(&run, b, 0, static_cast<int>(b.size())); });
  // The loop below pairs members by index, so the counts must agree. A failed ASSERT leaves this
  // function only; the calling test goes on to its hash comparison.
  ASSERT_EQ(run.Players.size(), host.Run->Players.size());
  for (std::size_t i = 0; i < run.Players.size(); ++i)
    Through(
        *host.Run->Players[i],
        [&](const Bytes& b) {
          // Learned nodes are checked against the guest's own tree. With false as the last
          // argument the sheet is rebuilt just when the data it depends on changed.
          WS::ReadGameRecordInto(run.Players[i].get(), b, 0, static_cast<int>(b.size()),
                                 run.Tree.get(), false);
        },
        WS::GameRecordBytes(host.Run->Players[i].get()));
  Through(
      host.Run->Stats,
      [&](const Bytes& b) { WS::ReadGameRecordInto(&run.Stats, b, 0, static_cast<int>(b.size())); },
      WS::GameRecordBytes(&host.Run->Stats));
}

TEST(GuestApply, EveryRecordAppliedToAGuestGivesTheHostsHash) {
  int frames = 0;
  for (const auto& [seed, seats, floor] :
       {std::tuple{5, 2, 0}, std::tuple{8, 4, 0}, std::tuple{3, 2, 1}, std::tuple{11, 4, 2}}) {
    Simulation host(nullptr, seed);
    std::vector<ClassId> classes;
    for (int i = 0; i < seats; ++i) classes.push_back(static_cast<ClassId>(i % 3));
    host.StartRun(seed, classes);
    if (floor > 0) host.StageRoom(floor, 6, RoomSpec{}, false);  // a boss fight
    headless::SeatDriver driver(seats);
    for (int i = 0; i < 300; ++i) host.Step(driver.Commands(host.World()));
    Bytes b(static_cast<std::size_t>(WS::BytesFor(&host.World())));
    WS::Write(&host.World(), b, 0);
    // Built from a fixed seed of its own, so the guest matches the host only through the snapshot
    // read into it.
    Simulation guest(nullptr, 1);
    int consumed = 0;
    WS::Read(&guest.World(), b, 0, consumed, nullptr);
    net::GameRoomContextCache cache;
    const int room = host.World().Run->Room;
    for (int frame = 0; frame < 6; ++frame) {
      for (int i = 0; i < 15; ++i) host.Step(driver.Commands(host.World()));
      // The frames are meant for a guest in the same room, so a change of room or the end of the
      // run ends this case early instead of failing it.
      if (host.World().Run->Room != room || host.World().Run->Over) break;
      // The guest must differ before the frame is applied, or equal hashes afterwards would prove
      // nothing.
      ASSERT_NE(net::WorldHash::Of(guest.World()), net::WorldHash::Of(host.World()));
      PublishFrame(host.World(), guest.World(), cache);
      ASSERT_EQ(net::WorldHash::Of(guest.World()), net::WorldHash::Of(host.World()))
          << "seed " << seed << " frame " << frame;
      ++frames;
    }
  }
  // Four cases of six frames make 24 at most, so no more than six frames may be lost to cases that
  // end early.
  EXPECT_GE(frames, 18);
}

}  // namespace

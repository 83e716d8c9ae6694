#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "net/wire/FullSnapshot.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/records/WardenState.h"
#include "tests/support/SimMatchers.h"
#include "tools/common/SeatDriver.h"
#include "tools/headless/EventDigest.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;

Bytes Snapshot(const SimWorld& world) {
  Bytes b(static_cast<std::size_t>(WS::BytesFor(&world)));
  EXPECT_EQ(WS::Write(&world, b, 0), static_cast<int>(b.size()));
  return b;
}

std::unique_ptr<Simulation> Restored(const Bytes& b) {
  auto copy = std::make_unique<Simulation>(nullptr, 1);
  int consumed = -1;
  WS::Read(&copy->World(), b, 0, consumed, nullptr);
  EXPECT_EQ(consumed, static_cast<int>(b.size()));
  return copy;
}

std::unique_ptr<Simulation> Host(std::int32_t seed, int seats) {
  auto host = std::make_unique<Simulation>(nullptr, seed);
  std::vector<ClassId> classes;
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<ClassId>(i % 3));
  host->StartRun(seed, classes);
  return host;
}

bool InBossFight(const SimWorld& w) { return w.Warden != nullptr || w.Boss != nullptr; }

struct Played {
  int Ticks = 0;
  int Snapshots = 0;
  int BossSnapshots = 0;
};

// The host plays on; at each snapshot tick the current copy is written and
// a fresh simulation restored from it takes its place, so every restore is
// stepped to the run's end beside the host, compared tick by tick.
Played PlayAndCompare(Simulation& host, std::int32_t seed, int seats, std::vector<int> at,
                      int limit) {
  headless::SeatDriver driver(seed, seats);
  std::unique_ptr<Simulation> copy;
  Played played;
  bool bossSeen = false;
  // Events raised outside a step (staging a room) are the last results, which
  // a snapshot does not carry; the host reports them with its next step.
  bool pendingEvents = false;
  for (int tick = 0; tick < limit && !(host.World().Run != nullptr && host.World().Run->Over);
       ++tick) {
    const bool boss = InBossFight(host.World());
    const bool due = std::find(at.begin(), at.end(), tick) != at.end() || (boss && !bossSeen);
    bossSeen |= boss;
    if (due) {
      const SimWorld& from = copy != nullptr ? copy->World() : host.World();
      copy = Restored(Snapshot(from));
      pendingEvents = !host.World().Events.empty();
      EXPECT_EQ(net::WorldHash::Of(copy->World()), net::WorldHash::Of(host.World()))
          << "seed " << seed << " restored at " << tick;
      ++played.Snapshots;
      played.BossSnapshots += boss ? 1 : 0;
    }
    const std::vector<PlayerCommand> commands = driver.Commands(host.World());
    headless::EventDigest hostEvents;
    hostEvents.Add(host.Step(commands));
    ++played.Ticks;
    if (copy == nullptr) continue;
    headless::EventDigest copyEvents;
    copyEvents.Add(copy->Step(commands));
    if (net::WorldHash::Of(copy->World()) != net::WorldHash::Of(host.World()) ||
        (!pendingEvents && copyEvents.Value() != hostEvents.Value())) {
      ADD_FAILURE() << "seed " << seed << " seats " << seats << " diverged at tick " << tick + 1;
      break;
    }
    pendingEvents = false;
  }
  EXPECT_TRUE(copy == nullptr || copy->World().Tick == host.World().Tick);
  return played;
}

TEST(WorldSnapshot, RestoredWorldsContinueInStepWithTheirHost) {
  // Every fifth run is followed to its end; the rest, to keep the test
  // short, for its first rooms.
  int total = 0;
  for (std::int32_t n = 1; n <= 20; ++n) {
    const int seats = 1 + (n - 1) % 4;
    const std::int32_t seed = n * 7919 - 40;
    auto host = Host(seed, seats);
    const int limit = n % 5 == 0 ? 20000 : 2600;
    total += PlayAndCompare(*host, seed, seats, {1, 300, 1200, 2400}, limit).Snapshots;
    if (limit == 20000) {
      EXPECT_TRUE(host->World().Run->Over) << seed;
    }
  }
  EXPECT_GE(total, 80);
}

TEST(WorldSnapshot, BossFightsContinueInStepWithTheirHost) {
  // Each run is staged into the finale of a floor and played until the
  // party falls or the tick limit; snapshots land inside the fight.
  int bossSnapshots = 0;
  int wardens = 0;
  int elementBosses = 0;
  for (const std::int32_t seed : {3, 11, 20240, -7}) {
    for (int floor = 1; floor <= 3; ++floor) {
      const int seats = 1 + (seed & 3);
      auto host = Host(seed, seats);
      host->StageRoom(floor, 6, RoomSpec{}, false);
      wardens += host->World().Warden != nullptr ? 1 : 0;
      elementBosses += host->World().Boss != nullptr ? 1 : 0;
      bossSnapshots += PlayAndCompare(*host, seed, seats, {0, 90, 400, 900}, 1200).BossSnapshots;
    }
  }
  EXPECT_GT(wardens, 0);
  EXPECT_GT(elementBosses, 0);
  EXPECT_GE(bossSnapshots, 24);
}

}  // namespace

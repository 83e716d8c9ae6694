// Each boss's fight met in its run's own boss room (the run staged on the
// first floor that holds it) and played by the bots' seat driver, the heap
// counted in every step from the one after the fight begins to its end:
// once the fight has begun, no attack of it allocates. The same fight is
// played again from a snapshot taken in its middle, read into a world of its
// own, so that a restored fight has its room made as a begun one does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "net/wire/FullSnapshot.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/RoomThemes.h"
#include "sim/core/records/WardenState.h"
#include "tests/support/CountedNew.h"
#include "tests/support/RewardEvents.h"
#include "tools/common/SeatDriver.h"

namespace {

constexpr int kSeats = 4;
constexpr int kBossRoom = 6;
// Long enough for a four-bot party to end each fight, or for its boss to
// have run through its phases and ultimate.
constexpr int kMostTicks = 12000;
// Where the restored fight is taken from: deep enough that attacks are in flight.
constexpr int kSnapshotTick = 1500;

struct Fight {
  sim::EnemyKind Boss;
  bool Restored;
};

std::string Name(const ::testing::TestParamInfo<Fight>& info) {
  return sim::ToString(info.param.Boss) + (info.param.Restored ? "Restored" : "Begun");
}

// The run's boss on a floor; the Warden where no element boss is named.
sim::EnemyKind BossOf(std::int32_t seed, int floor) {
  return sim::RoomThemes::BossFor(seed, floor).value_or(sim::EnemyKind::Warden);
}

const sim::AiState* FightAi(const sim::SimWorld& world) {
  if (world.Warden != nullptr) return &world.Warden->Ai;
  if (world.Boss != nullptr) return &world.Boss->Ai;
  return nullptr;
}

struct Tally {
  int Steps = 0;
  int Allocating = 0;
  int News = 0;
  int WorstTick = -1;
  int WorstNews = 0;
  int Rewarding = 0;
  std::set<std::string> Attacks;
};

// Steps the simulation until its fight ends, the run ends or `until` ticks
// have passed, counting the allocations of every step but those that reward.
Tally Play(sim::Simulation& simulation, headless::SeatDriver& driver, int until, bool counted) {
  Tally tally;
  // One event list for the whole fight, as the game keeps one.
  std::vector<sim::SimEvent> events;
  events.reserve(512);
  const sim::SimWorld& world = simulation.World();
  while (world.Tick < until && FightAi(world) != nullptr && !world.Run->Over) {
    const std::vector<sim::PlayerCommand>& commands = driver.Commands(world);
    testsupport::CountedNews = 0;
    testsupport::CountingNew = counted;
    simulation.Step(commands, events);
    testsupport::CountingNew = false;
    if (!counted) continue;
    if (const sim::AiState* ai = FightAi(world);
        ai != nullptr && ai->State.Attack != sim::AiAttack::None)
      tally.Attacks.insert(sim::ToString(ai->State.Attack));
    const int news = testsupport::CountedNews.load();
    if (velmora_testing::Rewards(events)) {
      ++tally.Rewarding;
      continue;
    }
    ++tally.Steps;
    tally.News += news;
    if (news == 0) continue;
    ++tally.Allocating;
    if (news > tally.WorstNews) {
      tally.WorstNews = news;
      tally.WorstTick = world.Tick;
    }
  }
  return tally;
}

class BossFightAllocation : public ::testing::TestWithParam<Fight> {};

TEST_P(BossFightAllocation, NoStepOfTheFightAllocates) {
#ifdef VELMORA_SANITIZED
  GTEST_SKIP() << "a sanitizer owns operator new";
#endif
  const Fight fight = GetParam();
  std::optional<std::int32_t> seed;
  int floor = 0;
  for (std::int32_t s = 900; s < 1000 && !seed; ++s)
    for (int f = 1; f <= 8 && !seed; ++f)
      if (BossOf(s, f) == fight.Boss) {
        seed = s;
        floor = f;
      }
  ASSERT_TRUE(seed.has_value()) << "no run meets " << sim::ToString(fight.Boss);

  std::vector<sim::ClassId> classes;
  for (int i = 0; i < kSeats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
  sim::Simulation begun(nullptr, *seed);
  begun.StartRun(*seed, classes);
  headless::SeatDriver driver(kSeats);
  begun.StageRoom(floor, kBossRoom, sim::RoomSpec(sim::RoomReward::Gold), false);
  ASSERT_NE(FightAi(begun.World()), nullptr) << "the boss room began no fight";

  sim::Simulation restored(nullptr, *seed);
  sim::Simulation* played = &begun;
  headless::SeatDriver restoredDriver(kSeats);
  headless::SeatDriver* driving = &driver;
  if (fight.Restored) {
    Play(begun, driver, begun.World().Tick + kSnapshotTick, false);
    ASSERT_NE(FightAi(begun.World()), nullptr) << "the fight ended before its snapshot";
    std::vector<std::uint8_t> bytes(
        static_cast<std::size_t>(net::WorldSnapshot::BytesFor(&begun.World())));
    net::WorldSnapshot::Write(&begun.World(), bytes, 0);
    int consumed = 0;
    net::WorldSnapshot::Read(&restored.World(), bytes, 0, consumed, nullptr);
    // What a room's start makes for any fight's crowd, made here as a sandbox asks for it.
    restored.World().KeepFightRecords();
    played = &restored;
    driving = &restoredDriver;
    // The snapshot carries no enemy navigation: the first step builds the
    // restored room's, as a room's build does, and is left out with builds.
    Play(restored, restoredDriver, restored.World().Tick + 1, false);
  }
  const int from = played->World().Tick;
  const Tally tally = Play(*played, *driving, from + kMostTicks, true);
  std::string attacks;
  for (const std::string& attack : tally.Attacks) attacks += " " + attack;
  std::printf(
      "boss fight allocations, %s (%s), seed %d floor %d: %d steps from tick %d, %d allocating "
      "(%d allocations, most %d at tick %d), %d rewarding; fight %s; attacks:%s\n",
      sim::ToString(fight.Boss).c_str(), fight.Restored ? "restored" : "begun", *seed, floor,
      tally.Steps, from, tally.Allocating, tally.News, tally.WorstNews, tally.WorstTick,
      tally.Rewarding, FightAi(played->World()) != nullptr ? "still on" : "over", attacks.c_str());
  EXPECT_GE(tally.Steps, 600) << "the fight should run for a while";
  EXPECT_GE(tally.Attacks.size(), 4u) << "the fight should use several of its attacks";
  EXPECT_EQ(tally.Allocating, 0) << "a fight step allocated, most at tick " << tally.WorstTick;
}

INSTANTIATE_TEST_SUITE_P(Bosses, BossFightAllocation,
                         ::testing::Values(Fight{sim::EnemyKind::ForgeBoss, false},
                                           Fight{sim::EnemyKind::LibraryBoss, false},
                                           Fight{sim::EnemyKind::Warden, false},
                                           Fight{sim::EnemyKind::CatacombBoss, false},
                                           Fight{sim::EnemyKind::ForgeBoss, true},
                                           Fight{sim::EnemyKind::LibraryBoss, true},
                                           Fight{sim::EnemyKind::Warden, true},
                                           Fight{sim::EnemyKind::CatacombBoss, true}),
                         Name);

}  // namespace

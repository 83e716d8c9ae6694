// Four-bot runs played through the game's runner and loop, with the heap
// counted in the simulation's tick: from the moment the local seat's input is
// read to the moment the tick's events are raised. The ticks that enter a new
// room build it, and the ticks that reward, are counted apart. Once a room is
// built a tick allocates nothing: neither the bots' decisions and the
// runner's commands nor the step itself. Seed 3 meets the Warden and a boss's
// adds; seed 1 the Lich, whose traces are frozen and whose rime walls stand
// among the bots' forecast solids. A flush that finds the recording's writer
// so far behind that its kept chunk buffers are all in use (this run plays
// hundreds of times faster than real time, and a busy disk can stall the
// writer) grows the queue instead of stalling the game; such ticks are counted
// apart, and they may allocate only what that growth takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <utility>

#include "game/recording/RunRecorder.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "tests/support/BotRunLoop.h"
#include "tests/support/CountedNew.h"
#include "tests/support/RewardEvents.h"

namespace {

using velmora_testing::BotRunLoopTest;

// The bots' own seat input, with the tick's counting begun once it has
// answered: what it does to choose stands in for a person and is not counted.
class CountingSeatInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    sim::PlayerCommand command = _seat.Read(playerId, currentAim);
    testsupport::CountedNews = 0;
    testsupport::CountingNew = true;
    return command;
  }

 private:
  velmora_testing::BotSeatInput _seat;
};

struct Tally {
  int Ticks = 0;
  int News = 0;
  int Commands = 0;
  void Add(int news, int commands) {
    ++Ticks;
    News += news;
    Commands += commands;
  }
};

class TickAllocationRun : public BotRunLoopTest,
                          public ::testing::WithParamInterface<std::uint64_t> {};

TEST_P(TickAllocationRun, BotsDecideASteadyTickWithoutAllocating) {
#ifdef VELMORA_SANITIZED
  GTEST_SKIP() << "a sanitizer owns operator new";
#endif
  constexpr int kTicks = 6000;
  StartRun(nullptr, nullptr, GetParam(), sim::ClassId::Pyromancer,
           [] { return std::make_shared<CountingSeatInput>(); });
  game::GameLoop& loop = *Runner().Loop();
  const sim::RoomShape* room = nullptr;
  Tally steady;
  Tally builds;
  Tally rewards;
  Tally writerBehind;
  std::int64_t pastKeptRoom = 0;
  int worstTick = -1;
  int worstNews = 0;
  // What the tick's commands cost, the bots' decisions among them, apart from the step's own.
  int commandNews = 0;
  bool justEntered = true;
  const auto chunksPastKeptRoom = [&] {
    const std::shared_ptr<game::RunRecorder> recorder = game::RunRecorder::For(&World());
    return recorder ? recorder->Sink().ChunksPastKeptRoom() : 0;
  };
  loop.BeforeStep.Add([&](sim::SimWorld& world) {
    room = world.Room().get();
    commandNews = testsupport::CountedNews.load();
    pastKeptRoom = chunksPastKeptRoom();
  });
  loop.AfterStep.Add([&](std::span<const sim::SimEvent> events) {
    const bool counted = testsupport::CountingNew;
    testsupport::CountingNew = false;
    if (!counted) return;
    const int news = testsupport::CountedNews.load();
    const sim::SimWorld& world = World();
    // The bots map a new room as they first sense it, on the tick after it is entered.
    const bool entered = world.Room().get() != room;
    const bool sensing = std::exchange(justEntered, entered);
    if (entered || sensing) return builds.Add(news, commandNews);
    if (velmora_testing::Rewards(events)) return rewards.Add(news, commandNews);
    if (const std::int64_t grown = chunksPastKeptRoom() - pastKeptRoom; grown > 0) {
      // The queue's own growth and the chunk's new buffer.
      EXPECT_LE(news, 2 * grown) << "tick " << world.Tick;
      return writerBehind.Add(news, commandNews);
    }
    steady.Add(news, commandNews);
    if (news > worstNews) {
      worstNews = news;
      worstTick = world.Tick;
    }
  });
  const int start = World().Tick;
  FastForward([&] { return World().Tick < start + kTicks && !World().Run->Over; }, 4 * kTicks,
              1.0 / 6.0);
  testsupport::CountingNew = false;
  std::printf(
      "tick allocations, seed %d: %d steady ticks checked, %d allocations in their commands, "
      "%d in all (most %d, at tick %d); %d rooms built, %d allocations (%d in commands); %d "
      "rewarding ticks, %d allocations (%d in commands); %d flushes past the writer's kept "
      "room, %d allocations; floor %d room %d\n",
      static_cast<int>(GetParam()), steady.Ticks, steady.Commands, steady.News, worstNews,
      worstTick, builds.Ticks, builds.News, builds.Commands, rewards.Ticks, rewards.News,
      rewards.Commands, writerBehind.Ticks, writerBehind.News, World().Run->Floor,
      World().Run->Room);
  EXPECT_GE(World().Tick, start + kTicks);
  EXPECT_GE(builds.Ticks, 3) << "the run should cross rooms";
  EXPECT_GE(steady.Ticks, kTicks * 9 / 10);
  EXPECT_EQ(steady.Commands, 0) << "the bots' decisions grew a list in a steady tick";
  EXPECT_EQ(steady.News, 0) << "a steady tick allocated, most at tick " << worstTick;
  EXPECT_EQ(rewards.Commands, 0);
  EXPECT_EQ(writerBehind.Commands, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, TickAllocationRun, ::testing::Values(3u, 1u));

}  // namespace

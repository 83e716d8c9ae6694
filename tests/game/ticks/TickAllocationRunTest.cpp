// A four-bot run played through the game's runner and loop, with the heap
// counted in the simulation's tick: from the moment the local seat's input is
// read to the moment the tick's events are raised. The ticks that enter a new
// room build it, and the ticks that reward, are counted apart. Once a room is
// built the bots' decisions and the runner's commands allocate nothing; what
// the step itself still allocates is printed beside them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <span>
#include <utility>

#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "tests/support/BotRunLoop.h"
#include "tests/support/CountedNew.h"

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

// A tick that clears a room, grants, offers, picks, learns or buys: what it
// makes is the reward's, made as it comes, not the fight's.
bool Grants(std::span<const sim::SimEvent> events) {
  using T = sim::SimEventType;
  for (const sim::SimEvent& event : events) switch (event.Type) {
      case T::RoomCleared:
      case T::LevelUp:
      case T::NodeLearned:
      case T::NodeUnlearned:
      case T::ItemBought:
      case T::RelicOffered:
      case T::RelicBought:
      case T::DoorsOpened:
      case T::RewardGranted:
      case T::OffersRerolled:
      case T::CardPicked:
      case T::DoorsUnlocked:
        return true;
      default:
        break;
    }
  return false;
}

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

class TickAllocationRun : public BotRunLoopTest {};

TEST_F(TickAllocationRun, BotsDecideASteadyTickWithoutAllocating) {
#ifdef VELMORA_SANITIZED
  GTEST_SKIP() << "a sanitizer owns operator new";
#endif
  constexpr int kTicks = 6000;
  StartRun(nullptr, nullptr, 3, sim::ClassId::Pyromancer,
           [] { return std::make_shared<CountingSeatInput>(); });
  game::GameLoop& loop = *Runner().Loop();
  const sim::RoomShape* room = nullptr;
  Tally steady;
  Tally builds;
  Tally rewards;
  int worstTick = -1;
  int worstNews = 0;
  // What the tick's commands cost, the bots' decisions among them, apart from the step's own.
  int commandNews = 0;
  bool justEntered = true;
  loop.BeforeStep.Add([&](sim::SimWorld& world) {
    room = world.Room().get();
    commandNews = testsupport::CountedNews.load();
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
    if (Grants(events)) return rewards.Add(news, commandNews);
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
      "tick allocations: %d steady ticks checked, %d allocations in their commands, %d in all "
      "(most %d, at tick %d); %d rooms built, %d allocations (%d in commands); %d rewarding "
      "ticks, %d allocations (%d in commands); floor %d room %d\n",
      steady.Ticks, steady.Commands, steady.News, worstNews, worstTick, builds.Ticks, builds.News,
      builds.Commands, rewards.Ticks, rewards.News, rewards.Commands, World().Run->Floor,
      World().Run->Room);
  EXPECT_GE(World().Tick, start + kTicks);
  EXPECT_GE(builds.Ticks, 3) << "the run should cross rooms";
  EXPECT_GE(steady.Ticks, kTicks * 9 / 10);
  EXPECT_EQ(steady.Commands, 0) << "the bots' decisions grew a list in a steady tick";
  EXPECT_EQ(rewards.Commands, 0);
}

}  // namespace

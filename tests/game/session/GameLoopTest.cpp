/*
 * Checks how GameLoop turns frame times into simulation ticks and what it offers for drawing
 * between them. Most tests go through LoopRun, which ties a simulation, a loop and a command
 * source together: Frame sets how often the source may answer and then advances the loop, and a
 * due tick that gets no commands leaves the loop stalled and owing. The tests of poses and of
 * loops that never step build their own world and call the presentation functions directly. In the
 * last test a loop draws from poses captured at two ticks instead of from its own.
 */
#include "game/session/GameLoop.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/authority/guest/AuthorityGameInterpolation.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"

namespace {

// Most frame times are written as multiples of this, so a case states its ticks directly. Literals
// such as 0.2f do depend on the length of a tick.
const float kTick = sim::ToSingle(sim::Tuning::TickSeconds);

// A one-seat generated run whose command source answers a set number of
// calls and then none, or always.
struct LoopRun {
  // The loop keeps working on the simulation behind this pointer, so Simulation is declared before
  // Loop and outlives it. Source captures this, so a LoopRun must stay where it was made and not
  // be copied or moved.
  LoopRun() : Simulation(nullptr, 7), Loop(&Simulation) {
    const sim::ClassId classes[] = {sim::ClassId::Pyromancer};
    Simulation.StartRun(7, classes);
    Commands.emplace_back();
    Commands.front().PlayerId = 1;
    Source = [this]() -> std::optional<std::span<const sim::PlayerCommand>> {
      // Zero means no commands, a positive number counts down, and a negative one is never changed
      // and so answers without end. With 1 the first call answers and the second gets nothing.
      if (Answers == 0) return std::nullopt;
      if (Answers > 0) --Answers;
      // Returns a view of the member vector, not a copy, so Commands must stay unchanged while the
      // loop uses it.
      return Commands;
    };
  }
  int Frame(float seconds, int answers = -1) {
    // Set afresh for each frame: answers left over from the last frame do not carry over.
    Answers = answers;
    return Loop.Advance(seconds, Source);
  }

  sim::Simulation Simulation;
  game::GameLoop Loop;
  std::vector<sim::PlayerCommand> Commands;
  game::CommandSource Source;
  int Answers = -1;  // -1: always
};

struct FrameCase {
  float Seconds;
  int Answers;  // calls the source answers this frame; -1 always
  int Stepped;
  // Ticks that were due but found no commands, counted after the frame.
  int Owed;
  bool Stalled;
};

// The frames of a case run in order on one LoopRun, so a later frame starts with the debt and the
// remainder of the one before.
struct AccumulatorCase {
  std::string Name;
  std::vector<FrameCase> Frames;
};

TEST(GameLoop, FrameTimesTurnIntoTicksSteppedAndOwed) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two kinds of surplus are told apart. Ticks past five in a frame are dropped when the source
  // answers, while ticks the source could not serve are owed, up to five. Negative and non-finite
  // times bring no tick at all.
  const std::vector<AccumulatorCase> cases = {
      {"tiny", {{0.001f, -1, 0, 0, false}}},
      {"exactly one tick", {{kTick, -1, 1, 0, false}}},
      {"two and a half ticks", {{2.5f * kTick, -1, 2, 0, false}}},
      // Six due: five stepped, the sixth dropped, nothing owed.
      {"a fifth of a second", {{0.2f, -1, 5, 0, false}}},
      {"a ten-tick stall owes at most five", {{10 * kTick, 0, 0, 5, true}}},
      {"stalls never owe past five",
       {{3 * kTick, 0, 0, 3, true}, {3 * kTick, 0, 0, 5, true}, {3 * kTick, 0, 0, 5, true}}},
      {"negative", {{-0.5f, -1, 0, 0, false}}},
      {"huge", {{1.0e9f, -1, 5, 0, false}}},
      {"infinite", {{inf, -1, 0, 0, false}}},
      {"not a number", {{nan, -1, 0, 0, false}}},
      // The source fails on its second call: one stepped, two owed; then
      // one due and two owed make three.
      {"a stall is made up", {{3 * kTick, 1, 1, 2, true}, {kTick, -1, 3, 0, false}}},
      // Made up at most two a frame, and never past five in the frame.
      {"four due and three owed make up one",
       {{3 * kTick, 0, 0, 3, true}, {4 * kTick, -1, 5, 2, false}}},
      {"one due and three owed make up two",
       {{3 * kTick, 0, 0, 3, true}, {kTick, -1, 3, 1, false}}},
      {"owed ticks are made up with nothing due",
       {{2 * kTick, 0, 0, 2, true}, {0.001f, -1, 2, 0, false}}},
  };
  for (const AccumulatorCase& c : cases) {
    SCOPED_TRACE(c.Name);
    LoopRun run;
    int frame = 0;
    for (const FrameCase& f : c.Frames) {
      SCOPED_TRACE("frame " + std::to_string(frame++));
      const int tickBefore = run.Simulation.World().Tick;
      EXPECT_EQ(run.Frame(f.Seconds, f.Answers), f.Stepped);
      // The returned count is held against the world's own tick, so a loop that reports steps it
      // did not make fails here.
      EXPECT_EQ(run.Simulation.World().Tick - tickBefore, f.Stepped);
      EXPECT_EQ(run.Loop.OwedTicks(), f.Owed);
      EXPECT_EQ(run.Loop.Stalled(), f.Stalled);
      // The remainder must stay below one tick even after a huge or non-finite frame. A NaN that
      // got into the clock would fail both comparisons.
      EXPECT_GE(run.Loop.Clock().Remainder(), 0.0f);
      EXPECT_LT(run.Loop.Clock().Remainder(), kTick);
      if (f.Stalled) {
        // A stalled loop shows the latest state in full instead of blending towards a tick that
        // has no commands yet.
        EXPECT_EQ(run.Loop.Alpha(), 1.0f);
      }
    }
  }
}

TEST(GameLoop, AlphaIsTheFractionOfTheNextTick) {
  LoopRun run;
  // Two ticks are stepped and half a tick stays in the clock, hence 0.5. The next quarter tick
  // steps nothing and raises it to 0.75.
  run.Frame(2.5f * kTick);
  EXPECT_NEAR(run.Loop.Alpha(), 0.5f, 1e-5f);
  run.Frame(0.25f * kTick);
  EXPECT_NEAR(run.Loop.Alpha(), 0.75f, 1e-5f);
}

TEST(TickAccumulator, AZeroOrNegativeIntervalAnswersOneAndKeepsTheTime) {
  game::TickAccumulator clock;
  EXPECT_EQ(clock.Advance(0.01f, 1.0f), 0);
  // The 5.0 seconds are not added to the clock: it answers one tick and keeps the 0.01 from the
  // first call.
  EXPECT_EQ(clock.Advance(5.0f, 0.0f), 1);
  EXPECT_EQ(clock.Advance(5.0f, -1.0f), 1);
  EXPECT_FLOAT_EQ(clock.Remainder(), 0.01f);
}

TEST(GameLoop, AnOverRunStepsNothingAndShowsTheLatestState) {
  LoopRun run;
  // Builds a debt of three first, so that the ended run can be seen to cancel it and not just to
  // add nothing.
  run.Frame(3 * kTick, 0);
  ASSERT_EQ(run.Loop.OwedTicks(), 3);
  run.Simulation.World().Run->Over = true;
  const std::int64_t revision = run.Loop.FrameRevision();
  EXPECT_EQ(run.Frame(3 * kTick), 0);
  EXPECT_EQ(run.Loop.OwedTicks(), 0);
  EXPECT_FALSE(run.Loop.Stalled());
  EXPECT_EQ(run.Loop.Alpha(), 1.0f);
  // The frame counts as a new one although it stepped no tick.
  EXPECT_EQ(run.Loop.FrameRevision(), revision + 1);
  EXPECT_TRUE(run.Loop.BookkeepingEvents().empty());
}

TEST(GameLoop, SuppressedFramesKeepTheirEventsForBookkeepingOnly) {
  LoopRun run;
  // The run's first step carries the room's start.
  EXPECT_EQ(run.Loop.CatchUp(3, run.Source, true), 3);
  EXPECT_TRUE(run.Loop.FrameEvents().empty());
  EXPECT_TRUE(run.Loop.FrameBurstLabels().empty());
  bool started = false;
  for (const sim::SimEvent& e : run.Loop.BookkeepingEvents())
    started = started || e.Type == sim::SimEventType::RoomStarted;
  EXPECT_TRUE(started);
  EXPECT_EQ(run.Loop.Alpha(), 1.0f);

  // A frame that presents shows its own ticks' events only.
  run.Frame(kTick);
  // Equal sizes show that nothing is held back once a frame presents. The room's start belongs to
  // the suppressed frame and must not be shown late.
  EXPECT_EQ(run.Loop.FrameEvents().size(), run.Loop.BookkeepingEvents().size());
  for (const sim::SimEvent& e : run.Loop.FrameEvents())
    EXPECT_NE(e.Type, sim::SimEventType::RoomStarted);
}

TEST(GameLoop, CatchUpStepsUpToItsLimitAndClearsTheDebt) {
  LoopRun run;
  run.Frame(3 * kTick, 0);
  ASSERT_TRUE(run.Loop.Stalled());
  const float remainder = run.Loop.Clock().Remainder();
  // Set directly, since CatchUp does not go through Frame. The limit is 60, but the source runs
  // dry after four, so four are stepped.
  run.Answers = 4;
  EXPECT_EQ(run.Loop.CatchUp(60, run.Source, true), 4);
  // The debt of three is dropped even though the source ran dry again, so an early end of CatchUp
  // does not count as a stall.
  EXPECT_EQ(run.Loop.OwedTicks(), 0);
  EXPECT_FALSE(run.Loop.Stalled());
  // CatchUp counts ticks and not time, so the fraction of a tick in the clock is left alone.
  EXPECT_EQ(run.Loop.Clock().Remainder(), remainder);
  EXPECT_EQ(run.Loop.CatchUp(0, run.Source, true), 0);
}

TEST(GameLoop, HooksRunAroundEachTickInOrder) {
  LoopRun run;
  std::vector<std::string> calls;
  // Add returns the id that Remove needs.
  const int before = run.Loop.BeforeStep.Add(
      [&](sim::SimWorld& world) { calls.push_back("before " + std::to_string(world.Tick)); });
  run.Loop.AfterStep.Add([&](std::span<const sim::SimEvent>) {
    calls.push_back("after " + std::to_string(run.Simulation.World().Tick));
  });
  run.Frame(2 * kTick);
  run.Loop.BeforeStep.Remove(before);
  run.Frame(kTick);
  // The tick number rises between the two hooks, so the first tick reads "before 0" and "after 1".
  // The third tick has only its "after" entry because the first hook was removed.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"before 0", "after 1", "before 1", "after 2", "after 3"}));
}

TEST(GameLoop, PosesBlendFromTheTickBefore) {
  sim::Simulation simulation(nullptr, 3);
  game::GameLoop loop(&simulation);
  sim::SimWorld& world = simulation.World();
  sim::EnemyState& enemy = world.SpawnEnemy(
      sim::EnemyKind::Dummy, sim::Vec2(sim::SimScalar(2), sim::SimScalar(0)), sim::EnemyModifier{});
  enemy.Facing = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
  // Remembers the enemy's pose as it stands now, so facing is set before this call and the
  // position is moved after it. Halfway from (2, 0) to (4, 2) is (3, 1).
  loop.BeginPresentationFrame(0.5f, false);
  enemy.Position = sim::Vec2(sim::SimScalar(4), sim::SimScalar(2));

  EXPECT_EQ(loop.Interpolated(enemy.Id, enemy.Position),
            sim::Vec2(sim::SimScalar(3), sim::SimScalar(1)));
  // An id without a remembered pose shows where it is.
  EXPECT_EQ(loop.Interpolated(enemy.Id + 100, enemy.Position), enemy.Position);
  // A facing that flips passes through zero: the new facing shows.
  const sim::Vec2 flipped(sim::SimScalar(-1), sim::SimScalar(0));
  EXPECT_EQ(loop.InterpolatedFacing(enemy.Id, flipped), flipped);
  const sim::Vec2 turned =
      loop.InterpolatedFacing(enemy.Id, sim::Vec2(sim::SimScalar(0), sim::SimScalar(1)));
  // Halfway between (1, 0) and (0, 1) is (0.5, 0.5), which is brought back to length one: each
  // part becomes the root of 0.5.
  EXPECT_NEAR(sim::ToDouble(turned.X), std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(sim::ToDouble(turned.Y), std::sqrt(0.5), 1e-6);
  // Only shielded enemies and charging wind-ups remember those poses.
  EXPECT_EQ(loop.InterpolatedShieldOffset(enemy.Id, sim::SimScalar(1)), sim::SimScalar(1));
  EXPECT_EQ(loop.InterpolatedAttackPoint(enemy.Id, enemy.Position), enemy.Position);

  // The world is at tick 0 and alpha is 0.5. The motion tick lies one tick behind, since poses
  // blend from the tick before.
  EXPECT_FLOAT_EQ(loop.VisualTick(), 0.5f);
  EXPECT_FLOAT_EQ(loop.MotionTick(), -0.5f);
  // An alpha above one is cut to one, so poses never run past the current state.
  loop.BeginPresentationFrame(3.0f, false);
  EXPECT_EQ(loop.Alpha(), 1.0f);
}

TEST(GameLoop, AnEffectThatEndedThisFrameIsFoundUntilTheNextClear) {
  LoopRun run;
  auto first = std::make_shared<sim::EffectState>();
  first->Id = 9001;
  auto later = std::make_shared<sim::EffectState>();
  later->Id = 9001;
  // Both effects share an id, and the later entry must win. Comparing pointers tells them apart.
  const std::shared_ptr<sim::EffectState> ended[] = {first, later};
  run.Loop.AppendPresentation({}, ended, {}, {});
  EXPECT_EQ(run.Loop.FindEffect(9001), later.get());
  EXPECT_EQ(run.Loop.FindEffect(9002), nullptr);
  run.Loop.ClearFrame(false);
  EXPECT_EQ(run.Loop.FindEffect(9001), nullptr);
}

TEST(GameLoop, APresentationLoopNeverSteps) {
  sim::Simulation simulation(nullptr, 3);
  const auto loop = game::GameLoop::Presentation(simulation.World());
  EXPECT_FALSE(loop->OwnsSimulation());
  // A source without commands would only stall an ordinary loop, so the exception must come from
  // the kind of loop and not from the source.
  const game::CommandSource none = [] { return std::nullopt; };
  for (const auto& step : {std::function<void()>([&] { loop->Advance(kTick, none); }),
                           std::function<void()>([&] { loop->CatchUp(1, none, false); }),
                           std::function<void()>([&] { loop->StepWith({}); })}) {
    // Written as a try block and not as EXPECT_THROW because the message is checked as well.
    try {
      step();
      ADD_FAILURE() << "a presentation loop stepped";
    } catch (const sim::InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), "A presentation loop cannot step simulation.");
    }
  }
  EXPECT_EQ(simulation.World().Tick, 0);
  try {
    game::GameLoop unbound(nullptr);
    ADD_FAILURE() << "a loop without a simulation was made";
  } catch (const sim::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "sim");
  }
}

TEST(GameLoop, APresentationTickRunsAtMostThreeTicksAhead) {
  LoopRun run;
  run.Frame(2 * kTick);
  // The world is at tick 2, so 5.0 is the last value allowed and 5.001 is refused.
  run.Loop.SetPresentationTick(5.0);
  EXPECT_EQ(run.Loop.PresentationTick(), 5.0);
  for (const double bad : {5.001, -1.0, std::nan(""), std::numeric_limits<double>::infinity()})
    EXPECT_THROW(run.Loop.SetPresentationTick(bad), sim::ArgumentOutOfRangeException) << bad;
  // A refused value leaves the accepted one in place.
  EXPECT_EQ(run.Loop.PresentationTick(), 5.0);
  // Every clear unsets it.
  run.Frame(0.0f);
  EXPECT_EQ(run.Loop.PresentationTick(), 2.0);
}

TEST(PresentationFrameGate, TakesEachFrameOnceAndEveryNewLoop) {
  LoopRun first;
  LoopRun second;
  game::PresentationFrameGate gate;
  EXPECT_FALSE(gate.TryTake(nullptr));
  EXPECT_TRUE(gate.TryTake(&first.Loop));
  EXPECT_FALSE(gate.TryTake(&first.Loop));
  // A frame of zero seconds steps no tick but still counts as a new frame for the gate.
  first.Frame(0.0f);
  EXPECT_TRUE(gate.TryTake(&first.Loop));
  EXPECT_TRUE(gate.TryTake(&second.Loop));
}

}  // namespace

namespace {

// Two storm orbs of one volley (same spawn tick) at the host's two captures.
void CaptureVolley(sim::SimWorld& world, net::AuthorityGameInterpolation& poses, int tick,
                   sim::SimScalar x, std::int32_t sequence) {
  // The tick is set by hand, since this world is never stepped. The orbs must already number two,
  // or the indexing below runs past the end.
  world.Tick = tick;
  std::vector<sim::HoundOrb>& orbs = world.Boss->Hound.Orbs;
  orbs[0].Position = sim::Vec2(x, sim::SimScalar(0));
  // The orbs differ only in their second coordinate, 0 against 5, so a mix-up between them shows
  // there.
  orbs[1].Position = sim::Vec2(x, sim::SimScalar(5));
  net::AuthorityGameFailure failure{};
  ASSERT_TRUE(poses.TryCapture(&world, 1, sequence, failure, false, nullptr));
}

}  // namespace

TEST(GameLoopTest, AGuestDrawsEachOrbOfAVolleyAtItsOwnInterpolatedPose) {
  sim::SimWorld world{nullptr, 1};
  auto player = std::make_shared<sim::PlayerState>();
  player->Id = 1;
  world.Players.push_back(player);
  world.Boss = std::make_unique<sim::BossState>();
  world.Boss->Hound.Orbs.resize(2);
  // With equal spawn ticks only the index can tell the orbs apart.
  for (sim::HoundOrb& orb : world.Boss->Hound.Orbs) orb.SpawnTick = 8;
  net::AuthorityGameInterpolation poses{16, 8, 6.0f};
  CaptureVolley(world, poses, 10, sim::SimScalar(0), 1);
  CaptureVolley(world, poses, 12, sim::SimScalar(2), 2);
  poses.SetRenderTick(11);
  game::GameLoop loop(&world, nullptr);
  loop.PresentationPoses = &poses;
  const std::vector<sim::HoundOrb>& orbs = world.Boss->Hound.Orbs;
  // Render tick 11 lies halfway between the captures at 10 and 12, so x is halfway from 0 to 2.
  EXPECT_EQ(loop.InterpolatedHoundOrb(orbs[0], 0), sim::Vec2(sim::SimScalar(1), sim::SimScalar(0)));
  EXPECT_EQ(loop.InterpolatedHoundOrb(orbs[1], 1), sim::Vec2(sim::SimScalar(1), sim::SimScalar(5)));
  // Without the guest's poses the orb's own ticks are mixed.
  loop.PresentationPoses = nullptr;
  EXPECT_EQ(loop.InterpolatedHoundOrb(orbs[1], 1),
            orbs[1].PreviousPosition +
                (orbs[1].Position - orbs[1].PreviousPosition) * sim::FromSingle(loop.Alpha()));
}

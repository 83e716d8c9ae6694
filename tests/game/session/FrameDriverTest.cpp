/*
 * Runs SimRunner frame by frame on a headless platform and checks what reaches its world: queued
 * choices and pings, held input, pauses, one long frame and the floor intro. The fixture registers
 * the scenes with a callback that hands out the test's HeldInput, then starts the hub scene and
 * steps one frame. After that a test changes Held and Move between frames and reads the outcome
 * from the runner, the world or the input's counters. The two TimeStretch tests at the end need no
 * platform and check plain functions.
 */
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/session/TimeStretch.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/FloorIntroRules.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::SimRunner;
using sim::Buttons;
using sim::PlayerAction;

// One such frame need not bring a tick, so tests that wait for the world loop on its tick number
// instead of counting frames.
constexpr double kFrame = 1.0 / 60.0;

// Keys held as set; what the runner clears is counted and let go.
class HeldInput final : public game::LocalInput {
 public:
  // Hands currentAim back unchanged, so this input never turns the player by itself.
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, Move, currentAim, Held, std::nullopt, {});
  }
  // Counts the call, then leaves the work to the base class. NeutralReads lets a test see that the
  // runner still reads during a block but asks for a neutral command.
  sim::PlayerCommand ReadCommand(int playerId, const platform::Camera* camera, sim::Vec2 currentAim,
                                 bool blockCombat, bool neutral) override {
    ++Reads;
    if (neutral) ++NeutralReads;
    return LocalInput::ReadCommand(playerId, camera, currentAim, blockCombat, neutral);
  }
  // There is no edge detection: a button left in Held counts as pressed on every frame.
  Buttons PressedThisFrame() const override { return Held; }
  sim::Vec2 HeldMove() const override { return Move; }
  // Really empties the state, so a test that wants to show input being ignored after a clear has
  // to set Move and Held again.
  void ClearAllInput() override {
    ++Clears;
    Held = Buttons::None;
    Move = sim::Vec2::Zero;
  }

  sim::Vec2 Move{};
  Buttons Held = Buttons::None;
  int Reads = 0;
  int NeutralReads = 0;
  int Clears = 0;
};

class FrameDriverTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    // The scenes are registered before Start asks for one by name. The callback reads Input when
    // it is called, so the runner and the test share one object.
    game::GameScenes::Register(game_testing::OpenHub(), [this] { return Input; });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    Backend->Step(kFrame);
  }
  void TearDown() override {
    // The platform goes first, while the launch state its scenes were started with still stands.
    // The resets after it matter because that state is static and would otherwise carry over into
    // the next test.
    Backend.reset();
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }
  // Looked up anew on each call, so it finds the current runner after a scene load; a reference
  // kept from before the load would not.
  static SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }
  static const sim::SimWorld& World() { return Runner().Loop()->World(); }
  static const sim::PlayerState& Me() { return *World().FindPlayer(Runner().PlayerId()); }
  // Steps frames until the world's tick has moved on by one.
  void NextTick() {
    // Waits for a change of tick without a limit, so it must not be called while the runner is
    // paused: the loop would never end.
    const int tick = World().Tick;
    while (World().Tick == tick) Backend->Step(kFrame);
  }

  std::shared_ptr<HeldInput> Input = std::make_shared<HeldInput>();
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(FrameDriverTest, OneBatchOfChoicesIsInFlightUntilTheWorldHasPassedIt) {
  SimRunner& runner = Runner();
  const PlayerAction first = PlayerAction::Ready();
  const PlayerAction second = PlayerAction::Unready();
  // Ready and Unready both fit into one batch, since Queue starts to refuse only once a frame has
  // closed it.
  ASSERT_TRUE(runner.Queue(first));
  ASSERT_TRUE(runner.Queue(second));
  ASSERT_TRUE(runner.QueuePing(PlayerAction::Ping(sim::Callout::Rally, sim::Vec2::Zero)));

  // From the next frame's start the batch is closed, then on its way.
  const int tick = World().Tick;
  while (World().Tick == tick) {
    Backend->Step(kFrame);
    EXPECT_FALSE(runner.Queue(first));
  }
  // The world has stepped the tick the batch landed on; the next frame's
  // start sees that.
  EXPECT_FALSE(runner.Queue(first));
  Backend->Step(kFrame);
  EXPECT_TRUE(runner.Queue(first));
}

TEST_F(FrameDriverTest, TheLocalCommandCarriesTheChoicesThenThePingsOnce) {
  SimRunner& runner = Runner();
  const PlayerAction ping = PlayerAction::Ping(sim::Callout::Attack, sim::Vec2::Zero);
  // The ping is queued before the choice, yet the expected list has the choice first: the order
  // comes from the kind of action and not from the order of the calls.
  ASSERT_TRUE(runner.QueuePing(ping));
  ASSERT_TRUE(runner.Queue(PlayerAction::Ready()));
  const auto commands = runner.ReadCommands();
  ASSERT_TRUE(commands.has_value());
  ASSERT_EQ(commands->size(), 1u);
  const std::vector<PlayerAction> expected{PlayerAction::Ready(), ping};
  EXPECT_EQ(commands->front().Actions, expected);
  // The first read took the queued actions with it. A command without actions holds no list at
  // all, not an empty one.
  EXPECT_EQ(runner.ReadCommands()->front().Actions, std::nullopt);
  EXPECT_FALSE(runner.QueuePing(PlayerAction::Ready()));
}

TEST_F(FrameDriverTest, ABlockingOverlayHoldsThePlayerStillAndHidesTheInput) {
  SimRunner& runner = Runner();
  Input->Move = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
  Input->Held = Buttons::Dash;
  runner.Overlays().HubPanel = true;  // an open panel alone lets movement through
  EXPECT_EQ(runner.LocalPresses(), Buttons::Dash);
  EXPECT_EQ(runner.LocalMove(), Input->Move);
  runner.Overlays().NamePanel = true;
  EXPECT_EQ(runner.LocalPresses(), Buttons::None);
  EXPECT_EQ(runner.LocalMove(), sim::Vec2::Zero);
  // Starts away from zero, so the check below shows that a refused call still overwrites the aim.
  sim::Vec2 aim(sim::SimScalar(5), sim::SimScalar(5));
  EXPECT_FALSE(runner.TryLocalAim(aim));
  EXPECT_EQ(aim, sim::Vec2::Zero);
  const sim::Vec2 before = Me().Position;
  const int neutral = Input->NeutralReads;
  NextTick();
  EXPECT_GT(Input->NeutralReads, neutral);
  EXPECT_EQ(Me().Position, before);
  // Move is not set again here: it is still held, so closing the panel must be enough to get the
  // player moving.
  runner.Overlays().NamePanel = false;
  NextTick();
  EXPECT_NE(Me().Position, before);
}

TEST_F(FrameDriverTest, APauseStepsNoTicksClearsHeldInputAndDropsQueuedChoices) {
  SimRunner& runner = Runner();
  Input->Move = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
  ASSERT_TRUE(runner.Queue(PlayerAction::Ready()));
  runner.SetApplicationPaused(true);
  EXPECT_EQ(Input->Clears, 1);
  EXPECT_EQ(Input->Move, sim::Vec2::Zero);
  EXPECT_TRUE(runner.PresentationSuppressed());
  runner.SetApplicationPaused(true);  // unchanged: nothing more happens
  EXPECT_EQ(Input->Clears, 1);

  // Set again because the pause cleared it. The player standing still below is then due to the
  // pause and not to an empty input.
  Input->Move = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
  Input->Held = Buttons::Primary;
  const int tick = World().Tick;
  const sim::Vec2 at = Me().Position;
  // Thirty frames make half a second, enough for several ticks if the world were running.
  Backend->Step(kFrame, 30);
  EXPECT_EQ(World().Tick, tick);
  EXPECT_EQ(Me().Position, at);
  EXPECT_TRUE(Runner().Loop()->PresentationSuppressed());
  EXPECT_EQ(runner.LocalPresses(), Buttons::None);
  EXPECT_EQ(runner.LocalMove(), sim::Vec2::Zero);
  EXPECT_FALSE(runner.Queue(PlayerAction::Ready()));
  EXPECT_FALSE(runner.QueuePing(PlayerAction::Ping(sim::Callout::Ping, sim::Vec2::Zero)));
  // A read during the pause is neutral and aims at zero.
  const sim::PlayerCommand during = runner.ReadCommands()->front();
  EXPECT_EQ(during, sim::PlayerCommand(runner.PlayerId(), sim::Vec2::Zero, sim::Vec2::Zero,
                                       Buttons::None, std::nullopt, {}));

  runner.SetApplicationPaused(false);
  EXPECT_EQ(Input->Clears, 2);
  EXPECT_FALSE(runner.PresentationSuppressed());
  // The choice queued before the pause never reaches the world.
  const auto after = runner.ReadCommands();
  EXPECT_EQ(after->front().Actions, std::nullopt);
  NextTick();
  // NextTick stops at any change of tick, so the exact number shows that the paused time is not
  // made up in a burst.
  EXPECT_EQ(World().Tick, tick + 1);
  EXPECT_TRUE(runner.Queue(PlayerAction::Ready()));
}

TEST_F(FrameDriverTest, AReturnFromTheBackgroundInASoloSceneStepsOnlyWhatTheLoopAllows) {
  // A clock gap over half a second starts a recovery only in a lockstep
  // party; solo, the loop's own limit of five ticks holds.
  SimRunner& runner = Runner();
  Input->Move = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
  const int tick = World().Tick;
  Backend->Step(0.6);
  EXPECT_EQ(World().Tick, tick + game::GameLoop::MaxStepsPerFrame);
  EXPECT_EQ(Input->Clears, 0);
  EXPECT_FALSE(runner.PresentationSuppressed());
  EXPECT_EQ(runner.CoopReport(), "no session");
}

TEST_F(FrameDriverTest, TheFloorIntroRefusesAllButAbandonAndAllPings) {
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  platform::Scenes::Load(SimRunner::RunSceneName);
  Backend->Step(kFrame);
  SimRunner& runner = Runner();
  ASSERT_NE(runner.Run(), nullptr);
  // Without an active intro the refusals below would prove nothing about it.
  ASSERT_TRUE(sim::FloorIntroRules::Active(&World(), sim::SimScalar(World().Tick)));
  Input->Move = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
  EXPECT_EQ(runner.LocalMove(), sim::Vec2::Zero);
  EXPECT_FALSE(runner.Queue(PlayerAction::Ready()));
  EXPECT_FALSE(runner.QueuePing(PlayerAction::Ping(sim::Callout::Ping, sim::Vec2::Zero)));
  EXPECT_TRUE(runner.Queue(PlayerAction::Abandon()));
  const int neutral = Input->NeutralReads;
  NextTick();
  EXPECT_GT(Input->NeutralReads, neutral);
}

TEST(TimeStretch, TargetsFollowTheLeadOfRemoteCommands) {
  struct Case {
    int Lead;
    int Delay;
    float Target;
  };
  // A lead of zero or less gives 0.9, a lead of one 0.95, a lead from two up to the delay 1.0, and
  // one past the delay 1.05. The case {1, 0} fixes the order of the checks: a lead of one is past
  // a delay of zero, yet it still slows down.
  const Case cases[] = {{-1, 3, 0.9f}, {0, 3, 0.9f}, {1, 3, 0.95f}, {1, 0, 0.95f},
                        {2, 3, 1.0f},  {3, 3, 1.0f}, {4, 3, 1.05f}, {5, 3, 1.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Lead << " ahead, delay " << c.Delay);
    EXPECT_EQ(game::TimeStretch::Target(c.Lead, c.Delay), c.Target);
  }
}

TEST(TimeStretch, StepsAtHalfASecondPerSecondWithinItsBounds) {
  using game::TimeStretch::Step;
  // The rate moves towards the target by at most half the frame time: 0.1 s allows 0.05, so 1.0
  // becomes 0.95. A full second would allow 0.5, but the step stops at the target 0.9.
  EXPECT_FLOAT_EQ(Step(1.0f, 0.9f, 0.1f), 0.95f);
  EXPECT_FLOAT_EQ(Step(1.0f, 0.9f, 1.0f), 0.9f);
  EXPECT_FLOAT_EQ(Step(0.95f, 1.05f, 0.05f), 0.975f);
  EXPECT_FLOAT_EQ(Step(1.0f, 1.05f, 10.0f), 1.05f);
  EXPECT_EQ(Step(1.0f, 0.9f, -1.0f), 1.0f);  // a negative frame time moves nothing
  EXPECT_EQ(Step(1.2f, 1.2f, 0.0f), 1.05f);  // held inside the bounds
  EXPECT_EQ(Step(0.5f, 0.5f, 0.0f), 0.9f);
}

}  // namespace

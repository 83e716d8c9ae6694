/*
 * Drives the scene runner through a headless platform and reads back the world, run, reports and
 * recordings it leaves. A test using the fixture starts in the hub, sets up the next launch
 * through the static RunLaunch state, loads a scene by name, steps frames, and then looks at the
 * runner found there. Launch state, preferences, stress arguments and the log sink are shared by
 * the whole process, so they are put back after use. Tests of driver choice and of a recorder on a
 * bare loop need no platform at all.
 */
#include "game/session/SimRunner.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/diagnostics/StallOverlay.h"
#include "game/diagnostics/StressMode.h"
#include "game/diagnostics/WorstRoomStress.h"
#include "game/input/LocalPlayerInput.h"
#include "game/party/GameVersion.h"
#include "game/party/RunLaunch.h"
#include "game/profile/PlayerNames.h"
#include "game/profile/Preferences.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/RunnerNames.h"
#include "net/recording/RunReportJson.h"
#include "net/recording/RunReportRecorder.h"
#include "net/recording/RunTally.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/sys/DataFolder.h"
#include "platform/sys/Log.h"
#include "sim/Simulation.h"
#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/runs/FloorIntroRules.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"
#include "tools/common/FindEffect.h"

namespace {

using game::SceneDriver;
using game::SceneMode;
using game::SimRunner;
using sim::ClassId;

// Frames are not ticks: the first hub test steps four of these and finds the world at tick 2.
// Loops that wait for the simulation therefore count frames with room to spare.
constexpr double kFrame = 1.0 / 60.0;

sim::Vec2 At(int x, int y) { return sim::Vec2(sim::SimScalar(x), sim::SimScalar(y)); }

using game_testing::StillInput;

class SimRunnerTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Installed before the platform is made, so errors from start-up are collected too. Only Error
    // entries are kept. The lambda holds this fixture, so TearDown must put the earlier sink back.
    _previousSink = platform::Log::SetSink([this](const platform::LogEntry& entry) {
      if (entry.Level == platform::LogLevel::Error) Errors.push_back(entry.Message);
    });
    Backend = std::make_unique<platform::Platform>();
  }
  void TearDown() override {
    // The platform goes first, while the sink and Errors are still there to take what its shutdown
    // logs. The folder goes last, after everything that may still use files in it.
    Backend.reset();
    platform::Log::SetSink(_previousSink);
    // Static state outlives the fixture. Left alone, a claimed class or a waystone arrival would
    // leak into the next test of the same process.
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  // A null hub is allowed and leaves the hub runner without a layout. The keyboard flag swaps the
  // still input for one that reads the platform's keys, which KeyboardOf and the key scripts rely
  // on.
  void Start(std::shared_ptr<const game::HubData> hub = game_testing::OpenHub(),
             bool keyboard = false) {
    // The keyboard source is a component, so its factory takes the runner's object to attach to.
    // The still input needs no object and uses the factory without a parameter.
    if (keyboard)
      game::GameScenes::Register(std::move(hub), [](platform::GameObject& runner) {
        return game::PlayerInputSource::AddTo(runner);
      });
    else
      game::GameScenes::Register(std::move(hub), [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
  }
  // A load takes effect at the end of the frame that asked for it.
  SimRunner& Load(std::string_view scene, int frames = 1) {
    // With the default single frame the new scene is up but its world is still at tick 0, which
    // the report test depends on. Tests that need ticks behind them ask for more frames.
    // References to the previous scene's runner must not be used after this.
    platform::Scenes::Load(scene);
    Backend->Step(kFrame, frames);
    return Runner();
  }
  static SimRunner& Runner() {
    // Passing true also finds a runner that has disabled itself, as the one without a hub layout
    // does. Exactly one is expected, so tests that add a second runner search for it themselves.
    std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    EXPECT_EQ(runners.size(), 1u);
    return *runners.front();
  }

  std::unique_ptr<platform::Platform> Backend;
  std::vector<std::string> Errors;

 private:
  platform::Log::Sink _previousSink;
};

TEST_F(SimRunnerTest, TheHubSeatsOnePlayerAtItsSpawn) {
  Start();
  Backend->Step(kFrame, 4);
  SimRunner& runner = Runner();
  ASSERT_NE(runner.Loop(), nullptr);
  const sim::SimWorld& world = runner.Loop()->World();
  EXPECT_EQ(runner.Mode(), SceneMode::Hub);
  EXPECT_NE(world.Hub(), nullptr);
  EXPECT_EQ(runner.Run(), nullptr);
  ASSERT_EQ(world.Players.size(), 1u);
  EXPECT_EQ(world.Players.front()->Position, At(1, -4));
  EXPECT_EQ(runner.PlayerId(), world.Players.front()->Id);
  EXPECT_EQ(world.Tick, 2);
  EXPECT_EQ(runner.RunRecordingId(), std::nullopt);
}

TEST_F(SimRunnerTest, ALonePlayerBackThroughTheWaystoneStandsBesideIt) {
  Start();
  // The arrival is a mark left for the next hub load, so it has to be set before that load.
  game::RunLaunch::ArriveAtWaystone();
  const SimRunner& runner = Load(SimRunner::HubSceneName);
  // 1.2 m from the waystone toward the middle.
  EXPECT_EQ(runner.Loop()->World().Players.front()->Position,
            sim::Vec2(sim::SimScalar(-8) + sim::FromSingle(1.2f), sim::SimScalar(0)));
  // The load has already taken the mark, so none is left to take. The second load therefore seats
  // the player at the usual spawn, (1, -4), and not at (-6.8, 0) beside the waystone.
  EXPECT_FALSE(game::RunLaunch::TakeWaystoneArrival());
  EXPECT_EQ(Load(SimRunner::HubSceneName).Loop()->World().Players.front()->Position, At(1, -4));
}

TEST_F(SimRunnerTest, ASoloRunFillsItsEmptySeatsWithBotsAndIsRecorded) {
  Start();
  // Class first, then the run, then the scene: the load builds its run from what RunLaunch holds
  // at that moment.
  game::RunLaunch::Claim(ClassId::Cryomancer);
  game::RunLaunch::StartRun();
  SimRunner& runner = Load(SimRunner::RunSceneName, 3);
  EXPECT_EQ(platform::Scenes::ActiveName(), "DungeonRoom");
  ASSERT_NE(runner.Loop(), nullptr);
  EXPECT_EQ(runner.Mode(), SceneMode::Run);
  const sim::RunState* run = runner.Run();
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->Generated);
  EXPECT_EQ(run->RunSeed, game::RunLaunch::LastSeed());
  ASSERT_EQ(run->Players.size(), 4u);
  EXPECT_EQ(run->Players[0]->PlayerId, 1);
  EXPECT_EQ(run->Players[0]->Class, ClassId::Cryomancer);
  EXPECT_EQ(runner.PlayerId(), 1);
  EXPECT_FALSE(run->IsBot(1));
  // Seats count from 1 and the player list from 0, so seat 2 is Players[1]. Each bot's class must
  // match the choice RunLaunch holds for that seat.
  const sim::BotConfiguration& choices = game::RunLaunch::LocalBotChoices();
  for (int seat = 2; seat <= 4; ++seat) {
    SCOPED_TRACE(seat);
    EXPECT_EQ(run->Players[seat - 1]->PlayerId, seat);
    EXPECT_TRUE(run->IsBot(seat));
    EXPECT_EQ(run->Players[seat - 1]->Class, choices.For(seat).Loadout.Class);
  }
  EXPECT_GT(runner.Loop()->World().Tick, 0);
  // One command for each seat, in order of player id, bots included: ids 1 to 4 at indexes 0 to 3.
  const auto commands = runner.ReadCommands();
  ASSERT_TRUE(commands.has_value());
  ASSERT_EQ(commands->size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ((*commands)[i].PlayerId, i + 1);

  ASSERT_TRUE(runner.RunRecordingId().has_value());
  EXPECT_EQ(runner.RunRecordingId()->size(), 32u);
  const game::RunRecordingFiles files(game::RunRecordingFiles::DefaultFolder());
  const auto path = files.PathFor(*runner.RunRecordingId());
  // Asked while the run is still going, so an unfinished recording must already be found under its
  // final path.
  EXPECT_TRUE(game::RunRecordingFiles::HasRecording(path));
  // Going home ends the recording, which then takes its final name.
  Load(SimRunner::HubSceneName);
  // Waiting on the result keeps the check of the file below from racing the end of the recording.
  EXPECT_TRUE(game::RunRecordingFiles::WaitForRecording(path).get());
  EXPECT_TRUE(std::filesystem::exists(path));
}

// Valid only after Start was called with the keyboard on; with the still input the cast gives
// null. The reference belongs to the runner's source and lasts no longer than its scene.
game::LocalPlayerInput& KeyboardOf(SimRunner& runner) {
  auto* source = dynamic_cast<game::PlayerInputSource*>(runner.Input());
  EXPECT_NE(source, nullptr);
  return *source->Input();
}

// A person's second press of the orb key inside the orb's life ends it.
TEST_F(SimRunnerTest, ThePersonsSecondOrbPressRecastsInARun) {
  Start(game_testing::OpenHub(), true);
  game::RunLaunch::Claim(ClassId::Stormcaller);
  game::RunLaunch::StartRun();
  SimRunner& runner = Load(SimRunner::RunSceneName, 3);
  ASSERT_NE(runner.Loop(), nullptr);
  sim::SimWorld& world = runner.Loop()->World();
  game::test::KeyMouseScript keys(*Backend);
  // The orb is pressed only once the floor's intro is over. The limit of 2000 frames turns an
  // intro that never ends into a failed assertion instead of a hang.
  for (int frame = 0;
       frame < 2000 && sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick)); ++frame)
    keys.Frames();
  ASSERT_FALSE(sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick)));
  sim::PlayerState& person = *world.FindPlayer(runner.PlayerId());
  // The test deals the slot itself, since the claimed class need not start with the orb there.
  // Index 2 is the slot that Q presses, and a ready tick of 0 lets it cast at once.
  person.Slots[2] = sim::AbilityId::LightningOrb;
  person.CooldownReadyTick[2] = 0;
  // The sheet is replaced whole: no modifiers and one rule. It is set on the run's record of the
  // player, a different object from the world's PlayerState edited above.
  world.Run->Players[0]->Sheet = std::make_shared<const sim::StatSheet>(
      std::vector<sim::Modifier>{}, std::vector<sim::RuleId>{sim::RuleId::Detonation});

  keys.Tap(platform::Key::Q).Frames(4);
  const sim::EffectState* orb = sim::RecastRules::OwnOrb(world, person.Id);
  ASSERT_NE(orb, nullptr);
  // Id and end tick are copied before the next press, because the steps that follow may remove the
  // effect and leave the pointer dangling.
  const int orbId = orb->Id;
  const int naturalEnd = orb->EndTick;
  EXPECT_EQ(sim::RecastRules::TargetId(&world, &person, 2), orbId);
  keys.Tap(platform::Key::Q).Frames(4);
  const sim::EffectState* after = world.FindEffect(orbId);
  // Both outcomes count as ended: the orb is already gone, or it remains with an end earlier than
  // its natural one. Either way OwnOrb must no longer return it.
  EXPECT_TRUE(after == nullptr || after->EndTick < naturalEnd);
  EXPECT_EQ(sim::RecastRules::OwnOrb(world, person.Id), nullptr);
}

// In the hub the same resolver answers over the hub's world: a held beam
// is what a press of its slot recasts.
TEST_F(SimRunnerTest, TheHubsInputAsksTheHubsWorldWhatAPressRecasts) {
  Start(game_testing::OpenHub(), true);
  Backend->Step(kFrame, 2);
  SimRunner& runner = Runner();
  ASSERT_NE(runner.Loop(), nullptr);
  game::LocalPlayerInput& input = KeyboardOf(runner);
  // The runner installs this callback on the input. It is checked before use because calling an
  // empty function would throw. An answer of 0 means the press recasts nothing.
  ASSERT_TRUE(static_cast<bool>(input.RecastIdForSlot));
  EXPECT_EQ(input.RecastIdForSlot(2), 0);
  sim::SimWorld& world = runner.Loop()->World();
  sim::PlayerState& person = *world.FindPlayer(runner.PlayerId());
  // A held beam is built by hand instead of being cast, and it ends 100 ticks ahead so that it is
  // still alive when asked about.
  auto beam = std::make_shared<sim::EffectState>();
  beam->Source = sim::AbilityId::ArcBeam;
  beam->Body = sim::Body::Beam;
  beam->OwnerId = person.Id;
  beam->EndTick = world.Tick + 100;
  // AddEffect gives the effect its id, so it has to run before the person's channel can point at
  // the beam.
  const int beamId = world.AddEffect(beam).Id;
  person.Slots[2] = sim::AbilityId::ArcBeam;
  person.ChannelEffectId = beamId;
  person.ChannelSlot = 2;
  EXPECT_EQ(input.RecastIdForSlot(2), beamId);
  // Only the slot being channelled answers with the beam; slot 1 still gives 0.
  EXPECT_EQ(input.RecastIdForSlot(1), 0);
}

// A command holds 255 actions: the queue takes that many in a tick and
// refuses the next, and the full command reaches the run.
TEST_F(SimRunnerTest, TheQueueFillsOneCommandAndRefusesThePast) {
  Start();
  game::RunLaunch::Claim(ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  SimRunner& runner = Load(SimRunner::RunSceneName, 1);
  // No frame is stepped inside this loop, so all the actions wait for the same tick and the one
  // after them finds the queue full.
  for (std::size_t i = 0; i < sim::ActionList::Capacity; ++i)
    ASSERT_TRUE(runner.Queue(sim::PlayerAction::Abandon())) << i;
  EXPECT_FALSE(runner.Queue(sim::PlayerAction::Abandon()));
  // A single frame need not contain a tick, so up to ten are tried before the run must have ended
  // by the queued abandon.
  for (int frame = 0; frame < 10 && !runner.Run()->Over; ++frame) Backend->Step(kFrame, 1);
  EXPECT_TRUE(runner.Run()->Over);
}

// The runner's report of a solo run, stamped with the build's version, is
// the one a recorder made on the world writes for the same ticks; the
// frame-by-frame tally of the loop agrees with it.
TEST_F(SimRunnerTest, ASoloRunKeepsItsReportUntilTheRunIsOver) {
  Start();
  game::RunLaunch::Claim(ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  // One frame only: the second recorder below has to be attached before the first tick, or the two
  // reports would cover different ticks.
  SimRunner& runner = Load(SimRunner::RunSceneName, 1);
  ASSERT_NE(runner.RunReport(), nullptr);
  game::GameLoop& loop = *runner.Loop();
  const sim::SimWorld& world = loop.World();
  // This recorder reads the world directly and is given its own lookups for names and effects, so
  // it shares nothing with the runner's recorder except the simulation.
  net::RunReportRecorder direct(
      &world, game::GameVersion::Current(), "direct-run",
      [](int id) -> std::optional<std::string> { return game::PlayerNames::For(id); },
      [&world](int id) { return headless::FindEffect(world, id); });
  // The events of each step are handed on by this hook. It holds the recorder by reference, so the
  // loop must not step once the test body has ended.
  loop.AfterStep.Add([&direct](std::span<const sim::SimEvent> events) { direct.Read(events); });
  // Nothing was stepped before the direct recorder was made.
  const int from = world.Tick;
  net::RunTally frames;
  // The bots fight for 2400 frames, 40 seconds at 60 a second, so that there is damage to compare.
  // After that an abandon is queued every frame until the run is over, with 600 frames allowed for
  // it.
  for (int frame = 0; frame < 3000 && !runner.Run()->Over; ++frame) {
    Backend->Step(kFrame, 1);
    frames.Read(loop);
    if (frame >= 2400) runner.Queue(sim::PlayerAction::Abandon());
  }
  ASSERT_TRUE(runner.Run()->Over);
  EXPECT_TRUE(runner.RunReport()->Closed());
  EXPECT_TRUE(direct.Closed());
  net::RunReport kept = runner.RunReport()->Snapshot();
  net::RunReport made = direct.Report();
  EXPECT_EQ(kept.Version, VELMORA_VERSION);
  // The id and the end time belong to each recorder and not to the run, so they are copied across.
  // Every other written field must then match exactly.
  made.RunId = kept.RunId;
  made.EndedUtc = kept.EndedUtc;
  EXPECT_EQ(from, 0);
  EXPECT_EQ(net::RunReportJson::Write(kept), net::RunReportJson::Write(made));
  ASSERT_EQ(kept.Players.size(), made.Players.size());
  float damage = 0;
  for (const net::RunReportPlayer& player : kept.Players) {
    // Id 0 is not a seat of this run, whose players are 1 to 4, so no line is looked for in the
    // tally.
    if (player.PlayerId == 0) continue;
    SCOPED_TRACE(player.PlayerId);
    const auto line = std::find_if(frames.Lines().begin(), frames.Lines().end(),
                                   [&](const auto& l) { return l.PlayerId == player.PlayerId; });
    ASSERT_NE(line, frames.Lines().end());
    EXPECT_EQ(line->Kills, player.Kills);
    EXPECT_FLOAT_EQ(line->Damage, player.Damage);
    damage += player.Damage;
  }
  EXPECT_GT(damage, 0.0f);
  // Report and recording carry the same id, which is what lets one be matched to the other.
  EXPECT_EQ(runner.RunRecordingId(), std::optional<std::string>(kept.RunId));
}

TEST(RunReportOnALoop, NeedsALoopAndLeavesItsHookOnDispose) {
  // The cast picks the constructor that takes a loop; a bare nullptr would fit the one that takes
  // a world as well.
  EXPECT_THROW(net::RunReportRecorder(static_cast<game::GameLoop*>(nullptr), "", "run", {}),
               sim::ArgumentNullException);
  sim::Simulation simulation(nullptr, 3);
  const std::vector<ClassId> one{ClassId::Pyromancer};
  simulation.StartRun(3, one);
  game::GameLoop loop(&simulation);
  net::RunReportRecorder kept(&loop, "", "0123456789abcdef0123456789abcdef", {});
  net::RunReportRecorder left(&loop, "", "0123456789abcdef0123456789abcdef", {});
  // Disposing twice must be harmless. The recorder was attached like the other one but has let go
  // of the loop before its first step, so it never sees the run end and stays open.
  left.Dispose();
  left.Dispose();
  sim::PlayerCommand abandon(1, {}, {}, sim::Buttons::None, std::nullopt, {});
  abandon.Actions = std::vector<sim::PlayerAction>{sim::PlayerAction::Abandon()};
  const std::vector<sim::PlayerCommand> commands{abandon};
  for (int tick = 0; tick < 5 && !loop.World().Run->Over; ++tick) loop.StepWith(commands);
  ASSERT_TRUE(loop.World().Run->Over);
  EXPECT_TRUE(kept.Closed());
  EXPECT_FALSE(left.Closed());
}

TEST_F(SimRunnerTest, StartingUpLoadsTheProfileFromTheDataFolder) {
  Start();
  EXPECT_TRUE(std::filesystem::exists(platform::DataFolder::Path() / "profile.json"));
  EXPECT_TRUE(game::PlayerNames::IsValid(game::Preferences::PlayerName()));
}

TEST_F(SimRunnerTest, TheScenesPlayersAreNamedThroughItsRunner) {
  Start();
  // The name ends in "Bot" on purpose of the checks below: IsBot goes by the seat and not by the
  // text, so player 1 is still a person.
  game::Preferences::SetPlayerName("Alice Bot");
  EXPECT_EQ(game::PlayerNames::For(1), "Alice Bot");
  EXPECT_TRUE(game::PlayerNames::IsLocal(1));
  EXPECT_FALSE(game::PlayerNames::IsBot(1));
  EXPECT_EQ(game::PlayerNames::BotThemeTitle(1), std::nullopt);

  game::RunLaunch::Claim(ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  Load(SimRunner::RunSceneName, 2);
  // Names already taken are passed in lower case. With the same seed, seat and taken names,
  // BotName must give the name the scene shows.
  const std::string person[] = {"alice bot"};
  const std::int32_t seed = game::PlayerNames::SoloBotNameSeed();
  const sim::BotConfiguration& choices = game::RunLaunch::LocalBotChoices();
  for (int seat = 2; seat <= 4; ++seat) {
    SCOPED_TRACE(seat);
    EXPECT_EQ(game::PlayerNames::For(seat), game::PlayerNames::BotName(seed, seat, person));
    EXPECT_NE(game::PlayerNames::For(seat), "Alice Bot");
    EXPECT_TRUE(game::PlayerNames::IsBot(seat));
    EXPECT_FALSE(game::PlayerNames::IsLocal(seat));
    // A bot left to choose its own theme has made no pick yet.
    const sim::BotTheme theme = choices.For(seat).Loadout.Theme;
    EXPECT_EQ(game::PlayerNames::BotThemeTitle(seat),
              theme == sim::BotTheme::None ? "Auto" : sim::BotDraftPolicy::Title(theme));
  }
  EXPECT_EQ(game::PlayerNames::For(1), "Alice Bot");
  // An id with no player falls back to "P" and the number.
  EXPECT_EQ(game::PlayerNames::For(7), "P7");
  // Starting from 5 shows that a failed lookup overwrites its output with -1 and does not leave it
  // alone.
  std::int64_t transport = 5;
  EXPECT_FALSE(game::PlayerNames::TryMember(1, transport));
  EXPECT_EQ(transport, -1);

  // With the scene gone nobody is resolved any more.
  Backend.reset();
  EXPECT_EQ(game::PlayerNames::For(1), "P1");
  EXPECT_FALSE(game::PlayerNames::IsBot(2));
  EXPECT_EQ(game::PlayerNames::BotThemeTitle(2), std::nullopt);
}

TEST_F(SimRunnerTest, APracticeRunHasNoBotsAndNoRecordingAndTakesItsFlag) {
  Start();
  game::RunLaunch::Claim(ClassId::Stormcaller);
  game::RunLaunch::StartPractice();
  SimRunner& practice = Load(SimRunner::RunSceneName);
  ASSERT_NE(practice.Run(), nullptr);
  EXPECT_NE(practice.Run()->Practice, nullptr);
  EXPECT_EQ(practice.Run()->Players.size(), 1u);
  EXPECT_EQ(practice.Run()->Players[0]->Class, ClassId::Stormcaller);
  EXPECT_EQ(practice.RunRecordingId(), std::nullopt);
  EXPECT_EQ(practice.ReadCommands()->size(), 1u);

  // Nothing queued: the scene's own seed and the last class started.
  const SimRunner& next = Load(SimRunner::RunSceneName);
  ASSERT_NE(next.Run(), nullptr);
  // The first load used up the practice flag, so this one is an ordinary run with its four seats
  // filled. The class is remembered from the practice start.
  EXPECT_EQ(next.Run()->Practice, nullptr);
  EXPECT_EQ(next.Run()->RunSeed, 1);
  EXPECT_EQ(next.Run()->Players.size(), 4u);
  EXPECT_EQ(next.Run()->Players[0]->Class, ClassId::Stormcaller);
}

// The default class shows only while no class has been started in this process, which the reset of
// RunLaunch in TearDown ensures.
TEST_F(SimRunnerTest, AFreshStartRunsSeedOneAsAPyromancer) {
  Start();
  const SimRunner& runner = Load(SimRunner::RunSceneName);
  ASSERT_NE(runner.Run(), nullptr);
  EXPECT_EQ(runner.Run()->RunSeed, 1);
  EXPECT_EQ(runner.Run()->Players[0]->Class, ClassId::Pyromancer);
}

// Without a layout the runner logs an error, makes no loop and disables itself, and the frames
// that follow must not crash on the missing loop.
TEST_F(SimRunnerTest, AHubWithoutItsLayoutStaysIdle) {
  Start(nullptr);
  Backend->Step(kFrame, 2);
  SimRunner& runner = Runner();
  EXPECT_EQ(runner.Loop(), nullptr);
  EXPECT_FALSE(runner.Enabled());
  EXPECT_THAT(Errors,
              ::testing::Contains("SimRunner needs a local input (and, in the hub, a hub)."));
}

TEST_F(SimRunnerTest, AStressSceneRunsTheSandboxOnItsScriptedCasters) {
  Start();
  // The stress runner is added beside the hub's and does not replace it. That makes two, so
  // Runner() cannot be used and the newer one is taken from the back of the list.
  platform::GameObject::Create("Stress").AddComponent<SimRunner>(game::SceneSetup{
      .Input = std::make_shared<StillInput>(), .Mode = SceneMode::Stress, .Hub = nullptr});
  Backend->Step(kFrame, 60);
  const auto runners = platform::Objects::FindAll<SimRunner>(true);
  ASSERT_EQ(runners.size(), 2u);
  const SimRunner& stress = *runners.back();
  ASSERT_NE(stress.Loop(), nullptr);
  EXPECT_TRUE(stress.Stress());
  EXPECT_FALSE(stress.WorstRoom());
  EXPECT_EQ(stress.Run(), nullptr);
  const sim::SimWorld& world = stress.Loop()->World();
  EXPECT_GT(world.Tick, 10);
  EXPECT_EQ(world.Players.size(), 17u);
  EXPECT_EQ(stress.LocalPlayerId(), world.Players.front()->Id);
  // Each played runner carries one performance box of its own.
  EXPECT_NE(stress.GameObject().GetComponent<game::StallOverlay>(), nullptr);
  EXPECT_EQ(platform::Objects::FindAll<game::StallOverlay>(true).size(), 2u);
  int alive = 0;
  for (const auto& enemy : world.Enemies) alive += enemy->Alive() ? 1 : 0;
  EXPECT_EQ(alive, 40);
  // The largest 32-bit int is an end tick this test never reaches, so the casters cannot be hurt.
  for (const auto& player : world.Players) EXPECT_EQ(player->InvulnerableEndTick, 2'147'483'647);
  EXPECT_NO_THROW(game::RequireBuilt(SceneDriver::WorstRoomStress));
  EXPECT_NO_THROW(game::RequireBuilt(SceneDriver::StressSandbox));
}

TEST_F(SimRunnerTest, TheKitOptionAloneRunsTheWorstRoomWithKits) {
  Start();
  // Stress mode alone gives the sandbox, as the test above shows; this one argument is enough to
  // turn it into the worst room. It has to be set before the runner is created.
  game::StressMode::SetArguments({"-velmora-stress-kit"});
  platform::GameObject::Create("Stress").AddComponent<SimRunner>(game::SceneSetup{
      .Input = std::make_shared<StillInput>(), .Mode = SceneMode::Stress, .Hub = nullptr});
  Backend->Step(kFrame, 20);
  // Cleared before the first assertion, since a failed ASSERT returns at once and would leave the
  // option on for later tests.
  game::StressMode::SetArguments({});
  const SimRunner& stress = *platform::Objects::FindAll<SimRunner>(true).back();
  ASSERT_NE(stress.Worst(), nullptr);
  EXPECT_TRUE(stress.WorstRoom());
  EXPECT_TRUE(stress.Worst()->Kit());
  ASSERT_NE(stress.Run(), nullptr);
  EXPECT_EQ(stress.Run()->Floor, 14);
  EXPECT_EQ(stress.Run()->Room, 5);
  EXPECT_GT(stress.Loop()->World().Tick, 5);
  EXPECT_EQ(stress.LocalPlayerId(), stress.Run()->Players.front()->PlayerId);
  EXPECT_GT(stress.Worst()->PeakSnapshotBytes, 0);
}

struct DriverCase {
  const char* Name;
  game::DriverRequest Request;
  SceneDriver Driver;
};

TEST(SceneDrivers, TheDriverIsChosenOnceFromTheModeAndTheHandOver) {
  // Mode, then the stress, worst-room, authority, session and join flags.
  const auto ask = [](SceneMode mode, bool stress, bool worst, bool authority, bool session,
                      bool join) {
    game::DriverRequest request;
    request.Mode = mode;
    request.StressOption = stress;
    request.WorstRoomOption = worst;
    request.AuthorityNetwork = authority;
    request.LockstepSession = session;
    request.LockstepJoin = join;
    return request;
  };
  // Some rows set two flags to pin down which wins: worst room over plain stress, and authority
  // over a lockstep session. The stress option is ignored in the hub, while Stress mode needs no
  // option.
  const DriverCase cases[] = {
      {"solo run", ask(SceneMode::Run, false, false, false, false, false), SceneDriver::Solo},
      {"solo hub", ask(SceneMode::Hub, false, false, false, false, false), SceneDriver::Solo},
      {"stress mode", ask(SceneMode::Stress, false, false, false, false, false),
       SceneDriver::StressSandbox},
      {"stress option", ask(SceneMode::Run, true, false, false, false, false),
       SceneDriver::StressSandbox},
      {"worst room", ask(SceneMode::Run, true, true, false, false, false),
       SceneDriver::WorstRoomStress},
      {"never stress in the hub", ask(SceneMode::Hub, true, false, false, false, false),
       SceneDriver::Solo},
      {"authority first", ask(SceneMode::Run, false, false, true, true, false),
       SceneDriver::HostAuthority},
      {"lockstep session", ask(SceneMode::Hub, false, false, false, true, false),
       SceneDriver::LockstepParty},
      {"lockstep join", ask(SceneMode::Run, false, false, false, false, true),
       SceneDriver::LockstepParty},
  };

  for (const DriverCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(game::ChooseDriver(c.Request), c.Driver);
    EXPECT_NO_THROW(game::RequireBuilt(c.Driver));
  }
}

TEST(SceneDrivers, RefusalsSayWhatIsMissing) {
  // Gives the refusal's text, or an empty string when the driver is accepted. Any other exception
  // type passes through and fails the test.
  const auto message = [](SceneDriver driver) {
    try {
      game::RequireBuilt(driver);
    } catch (const sim::InvalidOperationException& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(message(SceneDriver::WorstRoomStress), "");
  EXPECT_EQ(message(SceneDriver::LockstepParty), "");
  EXPECT_EQ(message(SceneDriver::HostAuthority), "");
  try {
    game::DriverRequest request;
    request.Mode = SceneMode::Stress;
    request.LockstepSession = true;
    game::ChooseDriver(request);
    // Reached only if ChooseDriver did not throw; without it a missing refusal would pass
    // unnoticed.
    ADD_FAILURE() << "a stress scene took a session";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_EQ(std::string(e.what()),
              "SimRunner was handed a session for Stress mode (stress), but the stress sandbox "
              "cannot honour one: its local player id comes straight from Sandbox.AddPlayer, "
              "with no relationship to Session.LocalPlayerId, and StressPilot's extra casters "
              "hold sim ids no session player owns.");
  }
}

}  // namespace

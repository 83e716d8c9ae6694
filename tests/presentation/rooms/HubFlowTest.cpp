// The hub's flow over a real hub scene on the headless backend, walked with
// the key and mouse script.
#include "presentation/world/HubFlow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/hub/HubData.h"
#include "game/input/KeyNames.h"
#include "game/input/LocalPlayerInput.h"
#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/PartyDoor.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "net/lockstep/NetLoop.h"
#include "net/lockstep/Session.h"
#include "net/transport/LoopbackParty.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/game/session/LockstepPeer.h"
#include "tests/platform/sys/TempFolder.h"

namespace presentation {
namespace {

using game::HubPrompt;
using game::HubPromptKind;

// Open floor: the player starts at the origin, a waystone 2 m west, the
// rift 8 m north.
std::shared_ptr<const game::HubData> SmallHub() {
  game::HubData::Settings settings;
  settings.PlayerSpawn = {0.0f, 0.0f};
  settings.Rift = {0.0f, 8.0f};
  settings.RunGateRadius = 2.0f;
  settings.Waystone = platform::Vector2{-2.0f, 0.0f};
  auto hub = std::make_shared<game::HubData>();
  hub->Configure(settings);
  return hub;
}

class HubFlowTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    Script = std::make_unique<game::test::KeyMouseScript>(*Backend);
    game::GameScenes::SetSceneDressing([](platform::GameObject& runner) {
      AddWorldPresentation(runner);
      AddHubFlow(runner);
    });
    game::GameScenes::Register(SmallHub(), [](platform::GameObject& runner) {
      return game::PlayerInputSource::AddTo(runner);
    });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(game::SimRunner::HubSceneName);
    Script->Frames(3);
  }
  void TearDown() override {
    Script.reset();
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    game::KeyNames::Reset();
    TempFolderTest::TearDown();
  }

  static game::SimRunner& Runner() { return *platform::Objects::FindFirst<game::SimRunner>(); }
  static HubFlow& Flow() { return *platform::Objects::FindFirst<HubFlow>(); }
  static const sim::SimWorld& World() { return Runner().Loop()->World(); }
  static const sim::PlayerState& Me() { return *World().FindPlayer(Runner().PlayerId()); }

  // Into the rift's zone, and on until the countdown has run out.
  void WaitOutTheCountdown() {
    Script->Walk(0, 1);
    for (int f = 0; f < 300 && !World().Hub()->Counting(); ++f) Script->Frames();
    Script->ReleaseAll();
    ASSERT_TRUE(World().Hub()->Counting());
    while (!World().Hub()->CountdownDone(World().Tick)) Script->Frames();
  }

  std::unique_ptr<platform::Platform> Backend;
  std::unique_ptr<game::test::KeyMouseScript> Script;
};

TEST_F(HubFlowTest, NothingClaimedOrStoredDressesAndClaimsPyromancer) {
  EXPECT_EQ(Flow().ClaimOf(Runner().PlayerId()), sim::ClassId::Pyromancer);
  EXPECT_EQ(game::Preferences::Class(), sim::ClassId::Pyromancer);
  EXPECT_EQ(Me().HubClass, static_cast<int>(sim::ClassId::Pyromancer));
  const WorldView& view = *platform::Objects::FindFirst<WorldView>();
  ASSERT_NE(view.Player(), nullptr);
  EXPECT_EQ(view.Player()->DressedClass(), static_cast<int>(sim::ClassId::Pyromancer));
}

TEST_F(HubFlowTest, TheWaystonesPanelFollowsThePlayerInAndOut) {
  game::Overlays& overlays = Runner().Overlays();
  Script->Walk(-1, 0).Frames(6).Walk(0, 0).Frames(2);
  ASSERT_EQ(Flow().Prompt().Kind, HubPromptKind::Waystone);
  EXPECT_TRUE(overlays.HubPanel);
  // Editing the party code with the panel open holds the player still, so
  // the field keeps its flag while the player walks out with the panel
  // closed behind.
  overlays.HubPanel = false;
  overlays.HubCodeEditing = true;

  Script->Walk(1, 0).Frames(20).Walk(0, 0).Frames(2);
  EXPECT_EQ(Flow().Prompt(), HubPrompt::None);
  EXPECT_FALSE(overlays.HubPanel);
  EXPECT_FALSE(overlays.HubCodeEditing);

  Script->Walk(-1, 0).Frames(20).Walk(0, 0).Frames(2);
  ASSERT_EQ(Flow().Prompt().Kind, HubPromptKind::Waystone);
  EXPECT_TRUE(overlays.HubPanel);
  // Closed by the player while standing there: it stays closed.
  overlays.HubPanel = false;
  Script->Frames(5);
  EXPECT_FALSE(overlays.HubPanel);
  // The ledger's panel is not the flow's to close.
  overlays.NamePanel = true;
  Script->Frames(3);
  EXPECT_TRUE(overlays.NamePanel);
}

TEST_F(HubFlowTest, APartyHostedAtTheWaystoneOpensItsPanelAgainForTheCode) {
  net::LoopbackParty loopback(2);
  game::Party host(&loopback.End(0), 7);
  game::Party* current = nullptr;
  game::SimRunner& runner = Runner();
  platform::Destroy(Flow());
  Script->Frames();
  runner.GameObject().AddComponent<HubFlow>(HubFlow::Setup{
      .Runner = &runner,
      .Input = runner.GameObject().GetComponent<game::LocalPlayerInput>(),
      .World = nullptr,
      .ConnectBusy = nullptr,
      .Party = [&current] { return current; },
  });
  game::Overlays& overlays = runner.Overlays();
  Script->Walk(-1, 0).Frames(6).Walk(0, 0).Frames(2);
  ASSERT_EQ(Flow().Prompt().Kind, HubPromptKind::Waystone);
  ASSERT_TRUE(overlays.HubPanel);
  // "Host a party" closes the panel; the party comes up a little later.
  overlays.HubPanel = false;
  Script->Frames(5);
  EXPECT_FALSE(overlays.HubPanel);
  ASSERT_TRUE(host.IsHost());
  current = &host;
  Script->Frames(2);
  EXPECT_TRUE(overlays.HubPanel);
  // Closed again by the host, it stays closed.
  overlays.HubPanel = false;
  Script->Frames(5);
  EXPECT_FALSE(overlays.HubPanel);
}

TEST_F(HubFlowTest, AClaimNeverAcceptedNeverDepartsAndABusyConnectHoldsTheRun) {
  // The scene's own flow steps aside once its claim is in.
  Flow().SetEnabled(false);
  WaitOutTheCountdown();

  // A flow whose claim the runner keeps refusing.
  Runner().SetApplicationPaused(true);
  bool busy = true;
  auto& object = platform::GameObject::Create("Second flow");
  auto& flow = object.AddComponent<HubFlow>(HubFlow::Setup{
      .Runner = &Runner(),
      .Input = nullptr,
      .World = nullptr,
      .ConnectBusy = [&busy] { return busy; },
      .Party = nullptr,
  });
  Script->Frames(5);
  EXPECT_FALSE(flow.ClaimOf(Runner().PlayerId()).has_value());
  EXPECT_FALSE(flow.Departed());

  // Claimed, but a party connect is in progress.
  Runner().SetApplicationPaused(false);
  Script->Frames(5);
  EXPECT_EQ(flow.ClaimOf(Runner().PlayerId()), sim::ClassId::Pyromancer);
  EXPECT_FALSE(flow.Departed());
  EXPECT_EQ(platform::Scenes::ActiveName(), game::SimRunner::HubSceneName);

  busy = false;
  // The departure loads the run scene, which may take the flow with it.
  const platform::Ref<HubFlow> held = &flow;
  Script->Frames();
  EXPECT_TRUE(held.Get() == nullptr || held->Departed());
  Script->Frames();
  EXPECT_EQ(platform::Scenes::ActiveName(), game::SimRunner::RunSceneName);
}

TEST_F(HubFlowTest, TheScenesFlowHoldsTheRunWhileThePartyDoorConnects) {
  game::PartyDoor::SetBusy(true);  // host or join was pressed at the waystone
  WaitOutTheCountdown();
  Script->Frames(5);
  EXPECT_FALSE(Flow().Departed());
  EXPECT_EQ(platform::Scenes::ActiveName(), game::SimRunner::HubSceneName);
  game::PartyDoor::SetBusy(false);
  Script->Frames(2);
  EXPECT_EQ(platform::Scenes::ActiveName(), game::SimRunner::RunSceneName);
}

// A lockstep party over a transport without authority datagrams: the host's
// hub steps its own lockstep session, its flow reports the countdown to the
// party and starts the run through it only once every member counted down,
// and the member hears the same start.
TEST_F(HubFlowTest, ALockstepPartysHostStartsTheRunOnceEveryMemberCountedDown) {
  net::LoopbackParty loopback(2);
  game::Party host(&loopback.End(0), 7);
  game::Party member(&loopback.End(1), 7);
  loopback.Connect(1);
  const auto pump = [&] {
    loopback.Advance(16);
    loopback.End(0).Poll();
    loopback.End(1).Poll();
    (void)host.Size();
    (void)member.Size();
  };
  member.EnteredHub();
  for (int f = 0; f < 20 && host.Size() < 2; ++f) pump();
  ASSERT_EQ(host.Size(), 2);
  bool hub = true;
  game::GameScenes::SetSceneDressing([&host, &loopback, &hub](platform::GameObject& runner) {
    if (!hub) {
      // The run the party started, over the loopback end in place of the
      // relay the game would hand its runner.
      if (std::optional<game::RunLaunch::QueuedParty> started = game::RunLaunch::TakeParty())
        runner.GetComponent<game::SimRunner>()->SetParty(
            started->Session, started->Classes, &loopback.End(0), [] {}, [](const std::string&) {});
      return AddWorldPresentation(runner);
    }
    hub = false;
    auto session = std::make_shared<net::lockstep::Session>(1, true);
    session->Add(1);
    session->MapTransportIds({loopback.End(0).LocalId()});
    runner.GetComponent<game::SimRunner>()->SetParty(
        session, {}, &loopback.End(0), [] {}, [](const std::string&) {});
    AddWorldPresentation(runner);
    auto* sim = runner.GetComponent<game::SimRunner>();
    runner.AddComponent<HubFlow>(HubFlow::Setup{
        .Runner = sim,
        .Input = runner.GetComponent<game::LocalPlayerInput>(),
        .World = platform::Objects::FindFirst<WorldView>(),
        .ConnectBusy = nullptr,
        .Party = [&host] { return &host; },
    });
  });
  platform::Scenes::Load(game::SimRunner::HubSceneName);
  Script->Frames(3);
  ASSERT_NE(Runner().Net(), nullptr) << "the hub steps a lockstep session";
  member.SetLocalClass(static_cast<std::int32_t>(sim::ClassId::Cryomancer));

  // The host's countdown runs out while the member has not counted down.
  Script->Walk(0, 1);
  for (int f = 0; f < 300 && !World().Hub()->Counting(); ++f) {
    pump();
    Script->Frames();
  }
  Script->ReleaseAll();
  ASSERT_TRUE(World().Hub()->Counting());
  for (int f = 0; f < 600 && !World().Hub()->CountdownDone(World().Tick); ++f) {
    pump();
    Script->Frames();
  }
  ASSERT_TRUE(World().Hub()->CountdownDone(World().Tick));
  for (int f = 0; f < 10; ++f) {
    pump();
    Script->Frames();
  }
  EXPECT_TRUE(member.CountedDown(loopback.End(0).LocalId())) << "the member hears the countdown";
  EXPECT_FALSE(Flow().Departed()) << "nobody leaves before every member counted down";
  EXPECT_EQ(platform::Scenes::ActiveName(), game::SimRunner::HubSceneName);

  // The member counts down too, its seat ready for the run the party starts
  // (the session its start makes: seat 2 of the members in transport order).
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  const std::vector<std::int32_t> ids(host.MemberIds().begin(), host.MemberIds().end());
  auto seat = std::make_shared<net::lockstep::Session>(2, false);
  seat->Add(1);
  seat->Add(2);
  seat->MapTransportIds(ids);
  game_testing::LockstepPeer peer(loopback.End(1), seat, 7, classes, game::GameVersion::Current());
  member.SetLocalCountedDown(true);
  for (int f = 0; f < 10 && platform::Scenes::ActiveName() == game::SimRunner::HubSceneName; ++f) {
    pump();
    Script->Frames();
  }
  EXPECT_EQ(platform::Scenes::ActiveName(), game::SimRunner::RunSceneName);
  ASSERT_EQ(Runner().Loop()->World().Players.size(), 2u);
  pump();
  ASSERT_TRUE(member.TryStartRun(false)) << "the member follows the host's start";
  // The member's start is the seat above: the same run, hashing the worlds
  // the host's run hashes.
  const std::optional<game::RunLaunch::QueuedParty> queued = game::RunLaunch::TakeParty();
  ASSERT_TRUE(queued.has_value());
  EXPECT_EQ(queued->Session->LocalPlayerId(), 2);
  EXPECT_EQ(queued->Classes, classes);
  std::map<int, std::uint64_t> hosted;
  Runner().Loop()->BeforeStep.Add([&hosted](sim::SimWorld& world) {
    if (world.Tick % net::lockstep::NetLoop::HashEveryTicks == 0)
      hosted[world.Tick] = net::WorldHash::Of(world);
  });
  for (int f = 0; f < 60 * 40; ++f) {
    pump();
    Script->Frames();
    peer.Frame();
  }
  int compared = 0;
  for (const auto& [tick, hash] : peer.Hashes) {
    if (!hosted.contains(tick)) continue;
    EXPECT_EQ(hosted[tick], hash) << "tick " << tick;
    ++compared;
  }
  std::printf("the party's run: %d players, to tick %d, %d hashes compared\n",
              static_cast<int>(Runner().Loop()->World().Players.size()),
              Runner().Loop()->World().Tick, compared);
  EXPECT_GE(compared, 5);
  // The scene's runner and the dressing read the loopback's ends and the host's
  // party: they go before these do.
  Script.reset();
  Backend.reset();
  game::GameScenes::SetSceneDressing(nullptr);
  game::GameScenes::SetSceneDressing(nullptr);
}

// The flow keeps the text of the last prompt asked for: asked for another
// station, class or role, it answers with that one's text, never the kept one.
TEST_F(HubFlowTest, TheKeptPromptTextFollowsEachPromptAskedFor) {
  using game::HubPromptKind;
  const HubFlow& flow = Flow();
  const std::vector<std::pair<game::HubPrompt, HubRole>> asked{
      {{HubPromptKind::Ledger}, HubRole::Solo},
      {{HubPromptKind::Ledger}, HubRole::Solo},
      {{HubPromptKind::Waystone}, HubRole::Solo},
      {{HubPromptKind::Waystone}, HubRole::Host},
      {{HubPromptKind::Pedestal, sim::ClassId::Cryomancer}, HubRole::Solo},
      {{HubPromptKind::Pedestal, sim::ClassId::Pyromancer}, HubRole::Solo},
      {{HubPromptKind::None}, HubRole::Solo},
      {{HubPromptKind::Wardrobe}, HubRole::Solo},
  };
  for (const auto& [prompt, role] : asked)
    EXPECT_EQ(flow.PromptFor(prompt, role), HubFlow::PromptText(prompt, role))
        << static_cast<int>(prompt.Kind) << " " << static_cast<int>(role);
  EXPECT_EQ(flow.Message(), "");
}

TEST(HubFlowPromptText, NamesTheKeyAndLeavesTheVotingStationsBlank) {
  game::KeyNames::Reset();
  for (HubPromptKind kind : {HubPromptKind::None, HubPromptKind::Rift, HubPromptKind::Practice,
                             HubPromptKind::Beacon, HubPromptKind::Teleporter})
    EXPECT_EQ(HubFlow::PromptText({kind}, HubRole::Solo), "") << static_cast<int>(kind);
  EXPECT_EQ(HubFlow::PromptText({HubPromptKind::Pedestal, sim::ClassId::Cryomancer}, HubRole::Solo),
            "[F] Cryomancer");
  EXPECT_EQ(HubFlow::PromptText({HubPromptKind::Waystone}, HubRole::Solo),
            "[F] Host or join a party");
  EXPECT_EQ(HubFlow::PromptText({HubPromptKind::Waystone}, HubRole::Host), "[F] Your party");
  EXPECT_EQ(HubFlow::PromptText({HubPromptKind::Ledger}, HubRole::Solo), "[F] Expedition ledger");
  EXPECT_EQ(HubFlow::PromptText({HubPromptKind::Companions}, HubRole::Solo),
            "[F] Configure companions");
  EXPECT_EQ(HubFlow::PromptText({HubPromptKind::Wardrobe}, HubRole::Solo), "[F] Change appearance");
}

}  // namespace
}  // namespace presentation

// The runner's host-authority mode over the loopback party: the host's hub
// scene binds its world to the party's host session and steps it, a guest
// who is admitted gets a body beside the spawn, and the guest shows the
// host's hub without stepping it.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "game/session/AuthorityGameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::SimRunner;

class StillInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }
};

class SimRunnerAuthorityTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Loopback.Connect(1);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Host = std::shared_ptr<net::AuthorityGameNetwork>(
        net::AuthorityGameNetwork::Host(&Loopback.End(0), 31, "0.9.0", {}));
    std::vector<std::uint8_t> claim(32, 0);
    claim[0] = 7;
    claim[31] = 0x5a;
    Guest = net::AuthorityGameNetwork::Guest(&Loopback.End(1), 0, "0.9.0", claim, {});
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    // The start-up resets the hand-over; the party's hub comes after it.
    game::RunLaunch::SetAuthorityNetwork(Host);
    platform::Scenes::Load(SimRunner::HubSceneName);
    Backend->Step(1.0 / 60.0, 1);
  }
  void TearDown() override {
    GuestLoop.reset();
    Backend.reset();
    game::RunLaunch::Reset();
    Guest.reset();
    Host.reset();
    TempFolderTest::TearDown();
  }

  static SimRunner& Runner() {
    std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    EXPECT_EQ(runners.size(), 1u);
    return *runners.front();
  }

  // One frame of 1/60 s on both machines.
  void Frame() {
    Loopback.Advance(16);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Backend->Step(1.0 / 60.0, 1);
    const double now = platform::Time::RealTime();
    Guest->Pump(now, 8);
    if (GuestLoop == nullptr && Guest->World() != nullptr)
      GuestLoop = game::AuthorityGameLoop::Guest(Guest.get());
    if (GuestLoop != nullptr) GuestLoop->Advance(1.0f / 60.0f, now);
  }

  net::LoopbackParty Loopback{2, {}, 8192};
  std::shared_ptr<net::AuthorityGameNetwork> Host;
  std::unique_ptr<net::AuthorityGameNetwork> Guest;
  std::unique_ptr<game::AuthorityGameLoop> GuestLoop;
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(SimRunnerAuthorityTest, TheHostsHubSeatsAnAdmittedGuestAndTheGuestShowsIt) {
  SimRunner& runner = Runner();
  ASSERT_TRUE(runner.UsesAuthority());
  EXPECT_TRUE(runner.AuthorityHost());
  EXPECT_EQ(runner.AuthorityStateAgeMs(1.0), -1.0);
  ASSERT_NE(runner.Loop(), nullptr);
  EXPECT_EQ(&runner.Loop()->World(), Host->HostSession()->World());
  EXPECT_EQ(runner.Loop()->World().Players.size(), 1u);
  for (int f = 0; f < 240 && (GuestLoop == nullptr || GuestLoop->Loop().World().Players.size() < 2);
       ++f)
    Frame();
  const sim::SimWorld& hub = runner.Loop()->World();
  ASSERT_EQ(hub.Players.size(), 2u);
  const sim::PlayerState* guest = hub.FindPlayer(2);
  ASSERT_NE(guest, nullptr);
  // One metre along x from the hub's spawn (1, -4).
  EXPECT_EQ(guest->Position, sim::Vec2(sim::SimScalar(2), sim::SimScalar(-4)));
  ASSERT_NE(GuestLoop, nullptr);
  EXPECT_EQ(GuestLoop->Loop().World().Players.size(), 2u);
  EXPECT_FALSE(GuestLoop->Loop().OwnsSimulation());
  EXPECT_GT(hub.Tick, 0);
}

}  // namespace

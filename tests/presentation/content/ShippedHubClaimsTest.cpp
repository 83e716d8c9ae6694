// The shipped hub as the game registers it (velmora_tool::RegisterGame, the
// courtyard, the hub flow as a party client plays it), joined as a lockstep
// member of a host's hub over a loopback party whose wire has no authority
// lane: the classes the party's members claim dress their players' views.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "game/hub/HubCourtyard.h"
#include "game/party/GameVersion.h"
#include "game/party/Party.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameScenes.h"
#include "game/session/SimRunner.h"
#include "net/lockstep/JoinClient.h"
#include "net/transport/LoopbackParty.h"
#include "net/transport/RelayTransport.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/WorldView.h"
#include "sim/core/ids/ClassId.h"
#include "tests/game/session/HubHost.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/support/PlainWire.h"
#include "tools/velmora/GameRegistration.h"

namespace {

constexpr const char* kVersion = "1.2.0";

class ShippedHubClaimsTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    game::GameVersion::OverrideForTesting(kVersion);
    Backend = std::make_unique<platform::Platform>();
    velmora_tool::GameRegistration registration;
    registration.PartyClient = true;
    velmora_tool::RegisterGame(registration);
    Party.emplace(2);
    Party->Connect(1);
    auto backend = std::make_unique<test_support::PlainBackend>(Party->End(1));
    net::IPartyWire* wire = backend->Wire();
    game::RunLaunch::SetActiveTransport(
        std::make_shared<net::RelayTransport>(std::move(backend), wire), std::nullopt);
    Party->End(0).Poll();
    Party->End(1).Poll();
    Host.emplace(Party->End(0), game::HubCourtyard(), kVersion);
    Roster.emplace(&Party->End(0), 5);
    Backend->Start(game::SimRunner::HubSceneName);
  }
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::GameScenes::SetInterfaceDressing(nullptr);
    game::RunLaunch::Reset();
    game::RunLaunch::ClearActiveTransport();
    Roster.reset();
    Host.reset();
    game::GameVersion::OverrideForTesting({});
    TempFolderTest::TearDown();
  }

  void Frames(int n) {
    for (int f = 0; f < n; ++f) {
      Party->Advance(16);
      Party->End(0).Poll();
      Party->End(1).Poll();
      (void)Roster->Size();
      Host->Frame();
      Backend->Step(1.0 / 60.0, 1);
    }
  }

  static game::SimRunner& Runner() { return *platform::Objects::FindFirst<game::SimRunner>(); }
  static const presentation::WorldView& View() {
    return *platform::Objects::FindFirst<presentation::WorldView>();
  }
  static int Dressed(int playerId) {
    const presentation::PlayerView* view = View().PlayerViewOf(playerId);
    return view != nullptr ? view->DressedClass() : -2;
  }

  std::optional<net::LoopbackParty> Party;
  std::optional<game_testing::HubHost> Host;
  // The host's roster on the party: its claims reach the member's party.
  std::optional<game::Party> Roster;
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(ShippedHubClaimsTest, EachMembersClaimDressesThePlayerItPlays) {
  game::SimRunner& runner = Runner();
  for (int f = 0; f < 300 && (runner.Join() == nullptr ||
                              runner.Join()->State() != net::lockstep::JoinState::Live);
       ++f)
    Frames(1);
  ASSERT_NE(runner.Join(), nullptr);
  ASSERT_EQ(runner.Join()->State(), net::lockstep::JoinState::Live);
  ASSERT_EQ(runner.PlayerId(), 2);
  Roster->EnteredHub();
  Frames(10);
  ASSERT_EQ(runner.PlayerIdOf(Party->End(0).LocalId()), 1);
  ASSERT_NE(View().PlayerViewOf(1), nullptr) << "the host's player is drawn";
  // The host's player claims nothing in the world it steps; only the
  // party's claims can dress it.
  EXPECT_EQ(Dressed(1), -1) << "nothing claimed, nothing dressed";
  // The local player is dressed by the hub flow, which claims through the
  // party too.
  const std::optional<sim::ClassId> mine =
      game::RunLaunch::CurrentParty()->ClaimOf(Party->End(1).LocalId());
  ASSERT_TRUE(mine.has_value());
  EXPECT_EQ(Dressed(2), static_cast<int>(*mine));

  struct Step {
    const char* Name;
    sim::ClassId Claim;
  };
  const Step steps[] = {
      {"first claim", sim::ClassId::Stormcaller},
      {"claimed anew", sim::ClassId::Cryomancer},
      {"claimed back", sim::ClassId::Stormcaller},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Name);
    Roster->SetLocalClass(static_cast<std::int32_t>(step.Claim));
    Frames(6);
    EXPECT_EQ(game::RunLaunch::CurrentParty()->ClaimOf(Party->End(0).LocalId()), step.Claim);
    EXPECT_EQ(Dressed(1), static_cast<int>(step.Claim));
    EXPECT_EQ(Dressed(2), static_cast<int>(*mine)) << "another's claim leaves the local view";
    std::printf("%-12s host's view %d, local view %d\n", step.Name, Dressed(1), Dressed(2));
  }
}

}  // namespace

// Warming the kits at the room view's creation: which kits are drawn, what
// the pools hold afterwards, that the first real room needs no holder, and
// that the view of a guest rejoining a game in play warms nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "game/party/GameVersion.h"
#include "game/party/RunLaunch.h"
#include "game/session/AuthorityGameLoop.h"
#include "game/session/PartyPump.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "net/transport/PartyPreferences.h"
#include "platform/core/Async.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/rooms/RoomPieces.h"
#include "sim/Simulation.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/rooms/RoomFixture.h"
#include "tests/presentation/support/SoloRun.h"
#include "tests/support/LoopbackBackend.h"

namespace {

using presentation::RoomView;
using presentation::ThemeKit;
using rooms_testing::Layout;
using rooms_testing::RoomTest;

TEST_F(RoomTest, EachKitIsWarmedOnceAndOnlyIdentitiesOfItsOwnTheme) {
  const auto& kits = presentation::RoomKits::Build();
  auto a = std::make_shared<ThemeKit>(*kits.Themes[0]);
  auto b = std::make_shared<ThemeKit>(*kits.Themes[1]);
  // A copy has its own address, and the listing is compared by pointer, so same counts as a
  // separate kit although its contents equal a's.
  auto same = std::make_shared<ThemeKit>(*a);
  auto other = std::make_shared<ThemeKit>(*b);
  // Three cases in one list: a null entry, an identity of a's own theme, and one of another theme.
  // Only the middle one may be listed.
  a->IdentityKits = {nullptr, same, other};
  b->IdentityKits.clear();
  auto& object = platform::GameObject::Create("Listing View");
  // The theme list repeats a, holds a null and names b again beside the practice theme. WarmKits
  // is off, so the view can be asked for its list without drawing any of these kits.
  auto& view = object.AddComponent<RoomView>(RoomView::Setup{.Runner = nullptr,
                                                             .Themes = {a, a, nullptr, b},
                                                             .PracticeTheme = b,
                                                             .HubTheme = nullptr,
                                                             .Hub = nullptr,
                                                             .WarmKits = false});
  // The practice theme comes first, then a followed by its identity. The second a, the null and
  // the second b add nothing.
  EXPECT_EQ(view.WarmKits(), (std::vector<const ThemeKit*>{b.get(), a.get(), same.get()}));
}

TEST_F(RoomTest, WarmingLeavesFullPoolsNothingShownAndNoRoomBuilt) {
  // The pads: ceil(count x 0.25) copies a pool on top of what the draws made.
  View->Draw(*Layout(1, 1), nullptr, nullptr, nullptr);
  View->Draw(*Layout(1, 2), nullptr, nullptr, nullptr);
  // The sizes are read before FinishWarm, which changes them by adding its padding.
  const std::vector<int> sizes = View->Pool()->PoolSizes();
  int expected = View->PiecesMade();
  // Rounding up happens for each pool, not for the total. Pools of 1, 4 and 5 gain 1, 1 and 2
  // copies, four in all, where rounding their sum of 10 once would give three.
  for (const int size : sizes) expected += static_cast<int>(std::ceil(size * 0.25f));
  View->FinishWarm(RoomView::WarmPadding);
  EXPECT_EQ(View->PiecesMade(), expected);
  EXPECT_TRUE(View->Pieces().empty());

  auto& object = platform::GameObject::Create("Warmed View");
  const auto& kits = presentation::RoomKits::Build();
  // WarmKits is left at its default here, so adding the component already does the warming, and
  // the checks below look at what that leaves behind.
  auto& warmed = object.AddComponent<RoomView>(RoomView::Setup{.Runner = nullptr,
                                                               .Themes = kits.Themes,
                                                               .PracticeTheme = kits.Practice,
                                                               .HubTheme = nullptr,
                                                               .Hub = kits.Hub});
  EXPECT_FALSE(warmed.Built());
  EXPECT_TRUE(warmed.Pieces().empty());
  EXPECT_FALSE(warmed.FrostShown());
  ASSERT_GT(warmed.AnchorCount(), 0);
  ASSERT_NE(warmed.EntryAnchor(), nullptr);
  EXPECT_FALSE(warmed.EntryAnchor()->GameObject().ActiveSelf());
  // The loop stops one short of AnchorCount: with a count of 4 it reads doors 0 to 2. The entry
  // anchor is checked on its own above.
  for (int i = 0; i + 1 < warmed.AnchorCount(); ++i)
    EXPECT_FALSE(warmed.DoorAnchor(i)->GameObject().ActiveSelf()) << i;
  // The sum over the pools must equal the count of pieces made, so warming leaves no piece that
  // belongs to no pool.
  int made = 0;
  for (const int size : warmed.Pool()->PoolSizes()) made += size;
  EXPECT_EQ(warmed.PiecesMade(), made);

  // The first real room of a warmed theme takes every piece from the pools.
  const int before = warmed.PiecesMade();
  warmed.Build(Layout(1, 1), nullptr, nullptr);
  // PiecesMade counts creations, so an unchanged number means the build reused pooled holders
  // throughout.
  EXPECT_EQ(warmed.PiecesMade(), before);
  EXPECT_FALSE(warmed.Pieces().empty());
}

// A run scene's runner and a warming room view over it, with a preferences
// store of its own. Rejoin plays a guest whose host dropped and that took the
// offered rejoin to a host hub, until the rejoined network is ready.
class RunnerWarmUpTest : public platform::test::TempFolderTest {
 protected:
  // Preferences, launch state and the party pump are static and shared with other tests. They are
  // reset or replaced here, and the two pump hooks are saved so that TearDown can put them back.
  void SetUp() override {
    TempFolderTest::SetUp();
    net::PartyPreferences::Use(
        std::make_unique<platform::PreferenceStore>(Folder() / "preferences.json"));
    game::RunLaunch::Reset();
    game::RunLaunch::ClearActiveTransport();
    game::PartyPump::ResetRecoveryOffer();
    _savedConnect = game::PartyPump::Connect();
    _savedLoad = game::PartyPump::LoadPartyScene();
    game::PartyPump::LoadPartyScene() = [](const std::string&) {
      return platform::Asyncs::NextFrame();
    };
  }
  void TearDown() override {
    // The runner holds the party's network, which goes before its transport
    // and the host before the loopback party.
    if (_object != nullptr) platform::Destroy(*_object);
    game::PartyPump::StopLive();
    Host.Step(1.0 / 60.0, 2);
    game::PartyPump::Connect() = _savedConnect;
    game::PartyPump::LoadPartyScene() = _savedLoad;
    game::RunLaunch::ClearActiveTransport();
    // The host's loop was given a plain pointer to the host's network, so it goes first. The
    // network is null in tests that never call Rejoin.
    _hostLoop.reset();
    if (_hostNetwork) _hostNetwork->Dispose();
    // The store's file lies in the temporary folder, so the store is let go before the base class
    // tears that folder down.
    net::PartyPreferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  // Works in two stages: the guest first loses a connected host, which makes the pump offer
  // recovery, and then accepts that offer while a second loopback party stands ready with a host
  // in its hub.
  void Rejoin() {
    _lost.Connect(1);
    Host.Step(1.0 / 60.0, 1);
    game::RunLaunch::SetActiveTransport(test_support::LoopbackTransport(_lost.End(1)),
                                        std::string("CODE12"));
    game::PartyPump::Attach(game::RunLaunch::ActiveTransport());
    // Disposing the host's end is the drop itself. The frames after it let the pump notice the
    // loss and raise the offer asserted below.
    _lost.End(0).Dispose();
    Host.Step(1.0 / 60.0, 2);
    ASSERT_TRUE(game::PartyPump::RecoveryOffered());

    // Both ends are polled once after connecting so that the link is up before the host's session
    // is built over end 0.
    _again.Connect(1);
    _again.End(0).Poll();
    _again.End(1).Poll();
    _hostNetwork =
        net::AuthorityGameNetwork::Host(&_again.End(0), 31, game::GameVersion::Current(), {});
    _hostWorld.World().StartHub(sim::Vec2(0, 8), std::nullopt, sim::Vec2{}, sim::SimScalar(2));
    _hostWorld.World().AddHubPlayer(1, sim::Vec2(1, -4));
    net::AuthoritySeatView seat;
    ASSERT_TRUE(_hostNetwork->HostSession()->Seats().TryGetSeat(1, seat));
    // The actor carries the seat's current occupant generation, read from the session rather than
    // assumed, to tie player 1 to whoever holds the seat now.
    const std::vector<net::AuthoritySeatActor> actors{{1, seat.OccupantGeneration, 1}};
    _hostLoop = game::AuthorityGameLoop::Host(_hostNetwork.get(), &_hostWorld, actors);
    // This must be in place before AcceptRecovery, which connects through it. It ignores the code
    // passed in and answers at once with the guest's end of the second party.
    game::PartyPump::Connect() = [this](const std::string&, net::PartyConnectDone done) {
      done(net::PartyConnectResult::Success(test_support::LoopbackTransport(_again.End(1))));
    };
    game::PartyPump::AcceptRecovery();
    const auto& rejoined = game::RunLaunch::AuthorityNetwork();
    ASSERT_NE(rejoined, nullptr);
    // The party's pump drives the guest's side each frame.
    for (int f = 0; f < 300 && !(rejoined->Ready() && rejoined->World() != nullptr); ++f) {
      // Each pass moves the loopback clock by 16 ms, so the limit of 300 passes gives the rejoin
      // about 4.8 seconds of link time.
      _again.Advance(16);
      _again.End(0).Poll();
      const double now = platform::Time::RealTime();
      // The host pumps on both sides of its advance: before it to take in what the guest sent,
      // after it to send out what the step produced.
      _hostNetwork->Pump(now, 8);
      _hostLoop->Advance(1.0f / 60.0f, now);
      _hostNetwork->Pump(now, 8);
      Host.Step(1.0 / 60.0, 1);
    }
    // The loop above also ends quietly when its passes run out, so this is where a rejoin that
    // never finished is reported.
    ASSERT_TRUE(rejoined->Ready());
  }

  // The runner, then the room view over it, on one object.
  RoomView& Make() {
    // Kept in _object so that TearDown can destroy the runner and the view together. The runner is
    // added first because the view's setup needs its pointer.
    _object = &platform::GameObject::Create("Run Scene");
    Runner = &_object->AddComponent<game::SimRunner>(
        game::SceneSetup{.Input = std::make_shared<presentation_testing::StillInput>(),
                         .Mode = game::SceneMode::Run,
                         .Hub = nullptr});
    const auto& kits = presentation::RoomKits::Build();
    return _object->AddComponent<RoomView>(RoomView::Setup{.Runner = Runner,
                                                           .Themes = kits.Themes,
                                                           .PracticeTheme = kits.Practice,
                                                           .HubTheme = nullptr,
                                                           .Hub = kits.Hub});
  }

  // Pool sizes count holders standing in a room as well as spare ones, so this total does not fall
  // when a build takes pieces out.
  static int Pooled(const RoomView& view) {
    const std::vector<int> sizes = view.Pool()->PoolSizes();
    return std::accumulate(sizes.begin(), sizes.end(), 0);
  }

  platform::Platform Host;
  game::SimRunner* Runner = nullptr;

 private:
  game::PartyPump::Connector _savedConnect;
  game::PartyPump::SceneLoader _savedLoad;
  net::LoopbackParty _lost{2};
  net::LoopbackParty _again{2, {}, 8192};
  sim::Simulation _hostWorld{nullptr, 1};
  std::unique_ptr<net::AuthorityGameNetwork> _hostNetwork;
  std::unique_ptr<game::AuthorityGameLoop> _hostLoop;
  // Not owned through this pointer: the object stays null until Make runs, and TearDown destroys
  // it explicitly.
  platform::GameObject* _object = nullptr;
};

TEST_F(RunnerWarmUpTest, ASoloRunnersViewWarmsItsKits) {
  RoomView& view = Make();
  ASSERT_FALSE(Runner->ResumedAuthorityGuest());
  EXPECT_FALSE(view.Built());
  const int warmed = view.PiecesMade();
  EXPECT_GT(warmed, 0);
  EXPECT_EQ(Pooled(view), warmed);
  EXPECT_TRUE(view.Pieces().empty());

  // The room takes its holders from the pools and leaves the padding spare.
  view.Build(Layout(1, 1), nullptr, nullptr);
  // The same count before and after the build shows that warming had made enough holders of each
  // kind this room needs.
  EXPECT_EQ(view.PiecesMade(), warmed);
  EXPECT_LT(static_cast<int>(view.Pieces().size()), warmed);
}

TEST_F(RunnerWarmUpTest, AResumedGuestsViewSkipsWarmingAndItsFirstBuildMakesItsHolders) {
  // Rejoin has to come before Make, because the view decides whether to warm while it is being
  // added, from a runner that must already know it resumed.
  Rejoin();
  RoomView& view = Make();
  ASSERT_TRUE(Runner->ResumedAuthorityGuest());
  EXPECT_EQ(view.PiecesMade(), 0);
  EXPECT_EQ(Pooled(view), 0);
  // Compared exactly with zero: a warm-up that ran at all would leave a measured time.
  EXPECT_EQ(view.LastWarmMs(), 0.0f);

  view.Build(Layout(1, 1), nullptr, nullptr);
  const int made = view.PiecesMade();
  EXPECT_GT(made, 0);
  // Nothing padded: every holder made is one the room uses.
  EXPECT_EQ(made, static_cast<int>(view.Pieces().size()));
  // The holders are all in use by the room at this point, yet the pools still count them, so the
  // two numbers agree.
  EXPECT_EQ(Pooled(view), made);
}

}  // namespace

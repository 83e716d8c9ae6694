// The switcher on an authority guest's run scene, the host driven by hand:
// when the host's run ends the guest waits on a card for the host's report,
// shows it, claims its seat in the archive service on loopback, and its
// dismissal shows "Joining the multiplayer hub…" with the return disabled;
// a report the host cannot send leaves the card with its return button.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "game/archive/RunArchiveCloud.h"
#include "game/archive/RunArchiveStore.h"
#include "game/party/RunLaunch.h"
#include "game/session/AuthorityGameLoop.h"
#include "game/session/AuthorityRunReports.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/authority/host/AuthorityGameHostSession.h"
#include "net/recording/RunReportRecorder.h"
#include "net/transport/LoopbackParty.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/ui/Controls.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "tests/game/archive/StubService.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/TwoSeatHostRun.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/ui/screens_view/ScreensScenes.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/Kit.h"
#include "ui/reports/RunReportView.h"
#include "ui/screens/ScreensView.h"

namespace {

using game::AuthorityRunReports;
using game::SimRunner;

// The claim test expects this id in the request path "/runs/<id>/claims", so it has to be one the
// archive accepts. Compare "not-a-run-id" below, which ends in the ledger without a request.
constexpr const char* kRunId = "0123456789abcdef0123456789abcdef";

// Both ends of the party live in this process: seat 0 is the host, driven by hand, and seat 1 is
// the guest, whose scene runs in Backend. Tests call StartRun, then Abandon, then step until the
// view reaches the state they wait for. Time has to pass through Frame: stepping Backend alone
// would leave the host and the transport standing still.
class ScreensAuthorityGuest : public platform::test::TempFolderTest {
 protected:
  // The order matters. The loopback is connected and polled before a network is built on either
  // end, and the archive hooks and scene dressing are in place before Start loads the hub, so that
  // the scenes are built with them.
  void SetUp() override {
    TempFolderTest::SetUp();
    screens_testing::AimArchiveAt(Stub.Address());
    Loopback.Connect(1);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Host = net::AuthorityGameNetwork::Host(&Loopback.End(0), 41, "0.9.0", {});
    std::vector<std::uint8_t> claim(32, 0);
    claim[0] = 3;
    claim[31] = 0x5a;
    Guest = std::shared_ptr<net::AuthorityGameNetwork>(
        net::AuthorityGameNetwork::Guest(&Loopback.End(1), 0, "0.9.0", claim, {}));
    Backend = std::make_unique<platform::Platform>();
    screens_testing::DressScenes();
    Backend->Start(SimRunner::HubSceneName);
  }

  // Takes things down from the users to the used: the keeper and the recorder let go while the
  // host's loop they were bound to still exists, and the backend with the guest's scene goes
  // before the networks. The hooks, the dressing and RunLaunch are global and would otherwise
  // carry over into the next test.
  void TearDown() override {
    if (HostLoop) AuthorityRunReports::For(*Host).Detach();
    Recorder.reset();
    Backend.reset();
    game::RunArchiveCloud::ResetForTests();
    game::GameScenes::SetInterfaceDressing(nullptr);
    game::RunLaunch::Reset();
    HostLoop.reset();
    Guest.reset();
    Host.reset();
    TempFolderTest::TearDown();
  }

  // The host's two-seat run, its report recorded under kRunId: by the
  // host's keeper with `encode`, or without one by hand, held until the test
  // publishes it. The guest's run scene loads once its network is ready.
  void StartRun(AuthorityRunReports::Encoder encode, std::string runId = kRunId) {
    // At most 300 frames for the handshake. Running out is not reported here; the asserts further
    // down fail instead.
    for (int f = 0; f < 300 && Guest->Admission()->Welcome().Status !=
                                   net::AuthorityGameWelcomeStatus::Accepted;
         ++f)
      Frame();
    HostLoop = game_testing::StartTwoSeatHostRun(*Host, World);
    ASSERT_NE(HostLoop, nullptr);
    // The host's own seat plays an empty command. Each read takes the next sequence number,
    // starting at 1, and answers for the actor and tick it was asked for.
    HostLoop->ReadLocalInput = [this](std::int32_t actor, std::int32_t tick) {
      net::AuthorityInput input;
      input.Sequence = ++_hostSequence;
      input.Tick = tick;
      input.Command.PlayerId = actor;
      return input;
    };
    // With an encoder the keeper records and sends the report by itself, driven by ObserveLocal in
    // Frame. Without one the recorder merely listens to the loop, which gives a test time to look
    // at the guest between the run's end and the report.
    if (encode) {
      AuthorityRunReports& reports = AuthorityRunReports::For(*Host);
      reports.ConfigureCodec(std::move(encode), AuthorityRunReports::CompactDecoder());
      reports.Bind(&HostLoop->Loop(), runId, "0.9.0", nullptr);
    } else {
      Recorder = std::make_unique<net::RunReportRecorder>(&HostLoop->Loop(), "0.9.0",
                                                          std::move(runId), nullptr);
    }
    // Frame sets _loaded when it loads the guest's scene. The 120 frames after that, two seconds
    // of game time, let the scene start before the runner's mode and seat are checked.
    for (int f = 0; f < 600 && !_loaded; ++f) Frame();
    ASSERT_TRUE(_loaded);
    for (int f = 0; f < 120; ++f) Frame();
    ASSERT_EQ(Runner().Mode(), game::SceneMode::Run);
    ASSERT_FALSE(Runner().AuthorityHost());
    ASSERT_EQ(Runner().PlayerId(), 2);
    View = platform::Objects::FindFirst<ui::ScreensView>();
    ASSERT_NE(View, nullptr);
  }

  // The host abandons; true once the guest's copy of the run is over too.
  bool Abandon() {
    // Stages the abandon again on each frame until the host's run is over, because the result of a
    // single try is not looked at. The stepping then goes on until the guest has caught up, or
    // gives up with false after 600 frames.
    for (int f = 0; f < 600; ++f) {
      if (!World->World().Run->Over) Host->TryStageAction(sim::PlayerAction::Abandon(), _frame);
      Frame();
      const sim::RunState* run = Runner().Run();
      if (run != nullptr && run->Over) return true;
    }
    return false;
  }

  // One frame of the whole party. The transport delivers first, then the host seals its actions
  // and steps its loop between two pumps, so that what came in is there for the step and what the
  // step made can leave in the same frame. The guest's scene steps last.
  void Frame() {
    Loopback.Advance(16);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    const double now = platform::Time::RealTime();
    Host->SealActionsBeforeFrame(++_frame);
    Host->Pump(now, 8);
    if (HostLoop) HostLoop->Advance(1.0f / 60.0f, now);
    Host->Pump(now, 8);
    if (HostLoop) AuthorityRunReports::For(*Host).ObserveLocal();
    // The fixture pumps the guest's network until the run scene is loaded; from then on the scene
    // runs it.
    if (!_loaded) Guest->Pump(now, 8);
    // Happens once, when the host's loop exists and the guest has a world and is ready. The
    // network is handed to RunLaunch before the load, so that the new scene can find it.
    if (!_loaded && HostLoop && Guest->World() != nullptr && Guest->Ready()) {
      game::RunLaunch::SetAuthorityNetwork(Guest);
      platform::Scenes::Load(SimRunner::RunSceneName);
      _loaded = true;
    }
    Backend->Step(1.0 / 60.0, 1);
  }

  // Looked up anew on each call, since a scene load brings another runner. Tests compare its
  // address with an earlier one to show that no scene was loaded. A runner must exist.
  static SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }

  game_testing::StubService Stub;
  // Declared before the networks, which hold pointers to its ends, so that it is destroyed after
  // them.
  net::LoopbackParty Loopback{2, {}, 8192};
  std::unique_ptr<net::AuthorityGameNetwork> Host;
  std::shared_ptr<net::AuthorityGameNetwork> Guest;
  std::unique_ptr<sim::Simulation> World;
  std::unique_ptr<game::AuthorityGameLoop> HostLoop;
  // Null when StartRun was given an encoder.
  std::unique_ptr<net::RunReportRecorder> Recorder;
  std::unique_ptr<platform::Platform> Backend;
  // Borrowed from the guest's scene and set by StartRun; not valid once Backend is gone.
  ui::ScreensView* View = nullptr;

 private:
  std::int32_t _hostSequence = 0;
  int _frame = 0;
  bool _loaded = false;
};

TEST_F(ScreensAuthorityGuest, TheGuestWaitsForTheHostsReportClaimsItsSeatAndJoinsTheHub) {
  Stub.Script({game_testing::Answer(200, R"({"status":"verified","rank":3})")});
  StartRun(nullptr);
  ASSERT_TRUE(Abandon());
  SimRunner& runner = Runner();
  // Nothing has been published yet, so half a second of frames must leave the waiting card as it
  // is.
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_TRUE(runner.AuthoritySummaryVisible());
  ASSERT_NE(View->ReportWaitCard(), nullptr);
  EXPECT_TRUE(View->ReportWaitCard()->Visible());
  EXPECT_EQ(View->ReportWaitStatus()->Text(), ui::ScreensView::ReceivingText);
  EXPECT_FALSE(View->ReportWaitReturn()->Visible());
  // The summary may not have been built at this point; absent and hidden both count as not shown.
  EXPECT_FALSE(View->Summary() != nullptr && View->Summary()->Visible());
  ASSERT_TRUE(Recorder->Closed());
  ASSERT_TRUE(Host->PublishReport(Host->HostSession()->PhaseEpoch(),
                                  AuthorityRunReports::CompactEncoder()(Recorder->Report())));
  for (int f = 0; f < 600 && View->Report() == std::nullopt; ++f) Frame();
  ASSERT_TRUE(View->Report().has_value());
  EXPECT_EQ(View->ReportWaitCard(), nullptr);
  EXPECT_TRUE(runner.AuthoritySummaryVisible());
  EXPECT_EQ(runner.AuthoritySummaryActor(), 2);
  EXPECT_EQ(View->Report()->RunId, kRunId);
  EXPECT_TRUE(View->Report()->RankedEligible);
  ASSERT_NE(View->Summary(), nullptr);
  EXPECT_TRUE(View->Summary()->Visible());
  EXPECT_EQ(View->Shown(), static_cast<int>(game::RunScreen::Summary));
  EXPECT_EQ(View->ArchiveStatus(), ui::ScreensView::UploadingText);
  // The claim is a real exchange over loopback and takes wall time, while frames run as fast as
  // they can. The 2 ms sleeps give it at least 1.2 s over 600 frames.
  for (int f = 0; f < 600 && View->ArchiveStatus() == ui::ScreensView::UploadingText; ++f) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(View->ArchiveStatus(), "Saved locally \u00B7 Verified (rank 3)");
  // The guest's seat is claimed in the host's run, not uploaded.
  const std::vector<game_testing::Received> asked = Stub.Requests();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].Method, "POST");
  EXPECT_EQ(asked[0].Path, std::string("/runs/") + kRunId + "/claims");
  EXPECT_NE(asked[0].Body.find("\"actorId\":2"), std::string::npos) << asked[0].Body;
  EXPECT_EQ(game::RunArchiveStore::ServiceStatus(kRunId).Status, "verified");

  // Dismissed while the host has not opened its hub: the guest stays, joining.
  View->Summary()->PressReturnToHub();
  Frame();
  EXPECT_TRUE(runner.AuthoritySummaryDismissed());
  EXPECT_TRUE(runner.AuthoritySummaryVisible());
  // The same runner as before the dismissal, so the guest has not left its run scene.
  EXPECT_EQ(&Runner(), &runner);
  EXPECT_FALSE(View->Summary()->ReturnButton().EnabledSelf());
  EXPECT_TRUE(View->Summary()->ReturnStatus().Visible());
  EXPECT_EQ(View->Summary()->ReturnStatus().Text(), ui::ScreensView::JoiningText);
  EXPECT_EQ(Stub.Requests().size(), 1u);  // saved and claimed once
}

TEST_F(ScreensAuthorityGuest, AReportWithAnInvalidRunIdIsOnlySavedInTheLedger) {
  // A request sent by mistake would be answered with success, so the test relies on the list of
  // requests being empty, checked again after 30 more frames.
  Stub.Script({game_testing::Answer(200, R"({"status":"verified","rank":3})")});
  StartRun(AuthorityRunReports::CompactEncoder(), "not-a-run-id");
  ASSERT_TRUE(Abandon());
  for (int f = 0; f < 600 && View->Report() == std::nullopt; ++f) Frame();
  ASSERT_TRUE(View->Report().has_value());
  EXPECT_EQ(View->Report()->RunId, "not-a-run-id");
  EXPECT_EQ(View->ArchiveStatus(), ui::ScreensView::LedgerText);
  for (int f = 0; f < 30; ++f) Frame();
  EXPECT_TRUE(Stub.Requests().empty());
}

TEST_F(ScreensAuthorityGuest, AReportTheHostCannotSendLeavesTheCardWithItsReturn) {
  Stub.Script({game_testing::Answer(500, "{}")});
  // The keeper calls this encoder when it has a report to send. The throw leaves it with nothing
  // to publish, and the guest must learn that no report will come.
  StartRun([](const net::RunReport&) -> std::vector<std::uint8_t> {
    throw std::runtime_error("too big");
  });
  ASSERT_TRUE(Abandon());
  SimRunner& runner = Runner();
  for (int f = 0; f < 600 && !runner.AuthorityReportUnavailable(); ++f) Frame();
  ASSERT_TRUE(runner.AuthorityReportUnavailable());
  // One more frame lets the view take up what the runner now reports.
  Frame();
  ASSERT_NE(View->ReportWaitCard(), nullptr);
  EXPECT_TRUE(View->ReportWaitCard()->Visible());
  EXPECT_EQ(View->ReportWaitStatus()->Text(), ui::ScreensView::UnavailableText);
  auto* back = static_cast<platform::ui::Button*>(View->ReportWaitReturn());
  EXPECT_TRUE(back->Visible());
  ASSERT_TRUE(back->EnabledSelf());
  EXPECT_FALSE(View->Report().has_value());
  EXPECT_FALSE(View->Summary() != nullptr && View->Summary()->Visible());
  // Raises the click directly, without a pointer. Afterwards the button is disabled, so the card
  // cannot be dismissed a second time while the guest is joining.
  back->Clicked();
  Frame();
  EXPECT_TRUE(runner.AuthoritySummaryDismissed());
  EXPECT_EQ(&Runner(), &runner);
  EXPECT_EQ(View->ReportWaitStatus()->Text(), ui::ScreensView::JoiningText);
  EXPECT_FALSE(back->EnabledSelf());
  EXPECT_TRUE(Stub.Requests().empty());
}

}  // namespace

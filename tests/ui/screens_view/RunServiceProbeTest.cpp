// The run service smoke checks inside the game, against a scripted service
// on loopback: the solo check plays, abandons and publishes a run and writes
// its line; the status check writes the runs and the board, and an "error"
// line with exit code 1 when the service is gone; a class argument it does
// not know plays class 0.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/archive/RunArchiveCloud.h"
#include "game/devtools/RunServiceProbe.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Application.h"
#include "platform/core/Objects.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "tests/game/archive/StubService.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/ui/screens_view/ScreensScenes.h"
#include "ui/hudview/HudView.h"
#include "ui/screens/ScreensView.h"

namespace {

using game::SimRunner;
namespace Probe = game::RunServiceProbe;

constexpr double kFrame = 1.0 / 60.0;

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(RunServiceProbeTest, TheClassOptionNamesADefinedClassOrGivesClassZero) {
  const auto of = [](std::vector<std::string> args) { return Probe::ClassFrom(args); };
  EXPECT_EQ(of({"-velmora-smoke-class", "2"}), sim::ClassId::Stormcaller);
  EXPECT_EQ(of({"-velmora-smoke-class", "1"}), sim::ClassId::Cryomancer);
  EXPECT_EQ(of({"-velmora-smoke-class", "7"}), sim::ClassId::Pyromancer);
  EXPECT_EQ(of({"-velmora-smoke-class", "x"}), sim::ClassId::Pyromancer);
  EXPECT_EQ(of({"-velmora-smoke-class"}), sim::ClassId::Pyromancer);
  EXPECT_EQ(of({}), sim::ClassId::Pyromancer);
}

class ProbeRun : public platform::test::TempFolderTest {
 protected:
  void Start(std::vector<std::string> args) {
    const std::string address = Stub.Address();
    screens_testing::AimArchiveAt(address);
    Probe::Reset();
    Backend = std::make_unique<platform::Platform>();
    screens_testing::DressScenes();
    Probe::AddStartUpHooks(args);
    Backend->Start(SimRunner::HubSceneName);
  }

  // Frames until the probe quits, with a little real time for the service.
  // Until the probe has ended. Its answers come from the stub's own thread,
  // which a loaded machine can keep waiting longer than any count of frames
  // takes, so the bound is wall time, past the probe's own deadlines.
  void StepUntilDone() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    for (int f = 0; Backend->Playing() && !Probe::ExitCode().has_value() &&
                    std::chrono::steady_clock::now() < until;
         ++f) {
      Backend->Step(kFrame);
      if (f % 30 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void TearDown() override {
    Backend.reset();
    game::RunArchiveCloud::ResetForTests();
    game::GameScenes::SetInterfaceDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    Probe::Reset();
    TempFolderTest::TearDown();
  }

  game_testing::StubService Stub;
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(ProbeRun, TheSoloCheckPublishesAnAbandonedRunAndWritesItsLine) {
  Stub.Script({game_testing::Answer(200, R"({"status":"pending"})")});
  const auto folder = Folder() / "solo";
  Start({"-velmora-smoke-solo-run", folder.string(), "-velmora-smoke-class", "7"});
  sim::ClassId played = sim::ClassId::Stormcaller;
  for (int f = 0; f < 20000 && Backend->Playing(); ++f) {
    Backend->Step(kFrame);
    if (f % 30 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto runners = platform::Objects::FindAll<SimRunner>();
    if (!runners.empty() && runners.front()->Run() != nullptr)
      if (const auto* member =
              sim::RunState::For(runners.front()->Run(), runners.front()->PlayerId()))
        played = member->Class;
  }
  ASSERT_TRUE(Probe::ExitCode().has_value());
  EXPECT_EQ(*Probe::ExitCode(), 0);
  EXPECT_EQ(played, sim::ClassId::Pyromancer);
  const std::string line = Slurp(folder / "solo-result.txt");
  EXPECT_EQ(line.rfind("run ", 0), 0u) << line;
  EXPECT_NE(line.find(" status=pending reason= text=Verifying\u2026\n"), std::string::npos) << line;
}

TEST_F(ProbeRun, TheStatusCheckWritesTheBoard) {
  Stub.Script({game_testing::Answer(
      200, R"({"entries":[{"rank":1,"id":"0123456789abcdef0123456789abcdef","clearedFloor":2,)"
           R"("clearedRoom":3,"elapsedTicks":9000,"partySize":2,"party":[{"name":"Ash",)"
           R"("kind":"guest","cls":0,"confirmed":true},{"name":"Bot","kind":"companion",)"
           R"("cls":1,"confirmed":false}]}]})")});
  const auto folder = Folder() / "status";
  Start({"-velmora-smoke-run-status", folder.string()});
  StepUntilDone();
  ASSERT_TRUE(Probe::ExitCode().has_value());
  EXPECT_EQ(*Probe::ExitCode(), 0);
  EXPECT_EQ(Slurp(folder / "run-status.txt"),
            "board rank=1 id=0123456789abcdef0123456789abcdef floor=2 room=3 ticks=9000 "
            "party=Ash:guest,Bot:companion?\n");
}

TEST_F(ProbeRun, AServiceThatIsGoneEndsInAnErrorLine) {
  Stub.Stop();
  const auto folder = Folder() / "down";
  Start({"-velmora-smoke-run-status", folder.string()});
  StepUntilDone();
  ASSERT_TRUE(Probe::ExitCode().has_value());
  EXPECT_EQ(*Probe::ExitCode(), 1);
  const std::string text = Slurp(folder / "run-status.txt");
  EXPECT_EQ(text.rfind("error ", 0), 0u) << text;
}

}  // namespace

/*
 * Checks the hitch capture switch from turning it on, through recorded rows, to the folder saved
 * when it is turned off. The switch, its status text and the preferences are static state, so the
 * fixture resets them around each test and points saved files at a temporary folder. Rows are fed
 * to the probe by hand, and the headless platform is stepped where an old capture object has to go
 * away.
 */
#include "game/diagnostics/DevelopmentDiagnostics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "game/profile/Preferences.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Scenes.h"
#include "platform/sys/DataFolder.h"
#include "tests/platform/sys/TempFolder.h"

namespace game {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;

class DevelopmentDiagnosticsTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    DevelopmentDiagnostics::ResetState();
    Backend = std::make_unique<platform::Platform>();
    platform::Scenes::Register("Empty", [] {});
    Backend->Start("Empty");
    _changed = Preferences::AddChanged([this] { ++Changes; });
  }
  void TearDown() override {
    // The callback holds this fixture's pointer, so it must be removed before the fixture is
    // destroyed.
    Preferences::RemoveChanged(_changed);
    Backend.reset();
    Preferences::Use(nullptr);
    DevelopmentDiagnostics::ResetState();
    TempFolderTest::TearDown();
  }
  // Lists whatever lies directly under Diagnostics, in no particular order. A missing folder means
  // nothing was saved and gives an empty list.
  std::vector<fs::path> Captures() const {
    std::vector<fs::path> folders;
    const fs::path root = platform::DataFolder::Resolve() / "Diagnostics";
    if (fs::exists(root))
      for (const auto& entry : fs::directory_iterator(root)) folders.push_back(entry.path());
    return folders;
  }
  // Needs capture to be on, since it goes through Active() without a check. Rows are numbered from
  // 1.
  static void RecordRows(int rows) {
    FrameSpikeProbe::Row row;
    row.guestReady = -1;
    for (int i = 1; i <= rows; ++i) {
      row.frame = i;
      DevelopmentDiagnostics::Active()->Probe()->Record(row, true);
    }
  }

  std::unique_ptr<platform::Platform> Backend;
  int Changes = 0;

 private:
  std::size_t _changed = 0;
};

TEST_F(DevelopmentDiagnosticsTest, OffInTheFrameItWasTurnedOnSavesNothing) {
  EXPECT_EQ(DevelopmentDiagnostics::FrameStatus(), DevelopmentDiagnostics::IdleStatus);
  DevelopmentDiagnostics::SetHitchCapture(true);
  EXPECT_EQ(DevelopmentDiagnostics::FrameStatus(), "Recording. Turn off Hitch capture to save.");
  EXPECT_TRUE(DevelopmentDiagnostics::WatchingForHitches());
  EXPECT_NE(FrameSpikeProbe::Rolling(), nullptr);
  DevelopmentDiagnostics::SetHitchCapture(false);
  EXPECT_EQ(DevelopmentDiagnostics::FrameStatus(), DevelopmentDiagnostics::IdleStatus);
  EXPECT_TRUE(Captures().empty());
  EXPECT_FALSE(DevelopmentDiagnostics::WatchingForHitches());
  EXPECT_FALSE(Preferences::Current().hitchCapture);
  // Turning capture off does not have to remove its object at once; the step gives the platform a
  // frame to do so.
  Backend->Step(kFrame, 1);
  EXPECT_EQ(FrameSpikeProbe::Rolling(), nullptr);  // the capture object is gone
}

TEST_F(DevelopmentDiagnosticsTest, OnTwiceMakesOneCaptureAndWritesTheProfileOnce) {
  DevelopmentDiagnostics::SetHitchCapture(true);
  DevelopmentDiagnostics* first = DevelopmentDiagnostics::Active();
  DevelopmentDiagnostics::SetHitchCapture(true);
  EXPECT_EQ(DevelopmentDiagnostics::Active(), first);
  // The second call finds capture already on, so no further change is announced.
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(Preferences::Current().hitchCapture);
}

TEST_F(DevelopmentDiagnosticsTest, TwoSavesInOneSecondMakeTwoFolders) {
  for (int i = 0; i < 2; ++i) {
    DevelopmentDiagnostics::SetHitchCapture(true);
    RecordRows(3);
    DevelopmentDiagnostics::SetHitchCapture(false);
    // Lets the finished capture go before the next pass turns a new one on.
    Backend->Step(kFrame, 1);
  }
  const auto folders = Captures();
  ASSERT_EQ(folders.size(), 2u);
  for (const auto& folder : folders) {
    for (const char* name :
         {"frame-summary.json", "sim-paths.csv", "frame-spike-counters.txt", "frame-spikes.csv"})
      EXPECT_TRUE(fs::exists(folder / name)) << folder << " " << name;
    EXPECT_FALSE(fs::exists(folder / "longest-frame.csv"));
    // Names have 8 + 1 + 6 + 1 + 6 = 22 characters. The last six keep two saves apart when the
    // time part is the same.
    EXPECT_EQ(folder.filename().string().size(), std::string("20261229-195752-abcdef").size());
  }
  // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
  // rest of the text open.
  EXPECT_EQ(DevelopmentDiagnostics::FrameStatus().rfind("Saved timing capture: ", 0), 0u);
}

TEST_F(DevelopmentDiagnosticsTest, AFolderThatCannotBeMadeFailsTheCapture) {
  fs::create_directories(platform::DataFolder::Path());
  // A plain file takes the name of the captures folder, so the folder cannot be created. The data
  // folder itself must exist first, or this file could not be written.
  std::ofstream(platform::DataFolder::Path() / "Diagnostics") << "in the way";
  DevelopmentDiagnostics::SetHitchCapture(true);
  RecordRows(1);
  DevelopmentDiagnostics::SetHitchCapture(false);
  EXPECT_EQ(DevelopmentDiagnostics::FrameStatus().rfind("Capture failed: ", 0), 0u);
  EXPECT_FALSE(DevelopmentDiagnostics::WatchingForHitches());
}

}  // namespace
}  // namespace game

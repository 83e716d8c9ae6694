/*
 * Feeds the overlay frame times and key presses by hand and reads back its text, its shown state
 * and the number of profile changes. The runner it is bound to has no session, which the last text
 * line reports.
 */
#include "game/diagnostics/StallOverlay.h"

#include <gtest/gtest.h>

#include "game/profile/Preferences.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Scenes.h"

namespace game {
namespace {

TEST(StallOverlayTest, SixtyFramesASecondReadAsSixtyFpsAndF3TogglesThroughTheProfile) {
  platform::Platform backend;
  platform::Scenes::Register("Empty", [] {});
  backend.Start("Empty");
  int changes = 0;
  const auto token = Preferences::AddChanged([&changes] { ++changes; });
  Preferences::Current().performanceOverlay = false;

  SimRunner runner(SceneSetup{});
  StallOverlay overlay;
  overlay.Bind(&runner);
  overlay.Tick(1.0f / 60, true);
  EXPECT_TRUE(StallOverlay::Shown());
  // Two seconds of even frames, enough for the reading to settle at 60.
  for (int i = 0; i < 120; ++i) overlay.Tick(1.0f / 60, false);
  EXPECT_EQ(overlay.Content(), "Performance  (F3)\n60 fps  16.7 ms\nno session");
  overlay.Tick(1.0f / 60, true);
  EXPECT_FALSE(StallOverlay::Shown());
  EXPECT_EQ(changes, 2);
  // The callback holds a reference to the local counter, so it must go before the test returns.
  Preferences::RemoveChanged(token);
  Preferences::Use(nullptr);
}

}  // namespace
}  // namespace game

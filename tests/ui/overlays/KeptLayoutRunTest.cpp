// Seed 1's four-bot run through the game's loop with the HUD's object and
// its overlays, frame by frame over its first room's fight: after every
// frame each screen panel's kept layout (only what changed laid out again)
// is to the bit what laying out the whole tree gives, and every eighth
// frame (only what changed restyled) what restyling it all gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "presentation/scene/GameSceneDressing.h"
#include "sim/core/RunState.h"
#include "tests/support/BotRunLoop.h"
#include "tests/support/LayoutShot.h"
#include "ui/hudview/HudView.h"

namespace {

using velmora_testing::LayoutShot;

class KeptLayoutRun : public velmora_testing::BotRunLoopTest {
 public:
  static std::uint64_t Passes() {
    std::uint64_t passes = 0;
    for (platform::ui::ScreenPanel* screen :
         platform::Objects::FindAll<platform::ui::ScreenPanel>())
      passes += screen->Panel().LayoutPasses();
    return passes;
  }
};

TEST_F(KeptLayoutRun, Seed1FirstRoomLaysOutAsAWholePassWould) {
  StartRun(presentation::DressGameScene, ui::AddHudView);
  Present(false);
  const sim::SimWorld& world = World();
  const int room = world.Run->Room;
  int frames = 0, laidOut = 0, mismatched = 0;
  std::size_t elements = 0;
  for (; frames < 1800 && world.Run->Room == room && world.Run->Phase != sim::RoomPhase::Cleared;
       ++frames) {
    const std::uint64_t before = Passes();
    Frame();
    const std::uint64_t after = Passes();
    for (platform::ui::ScreenPanel* screen :
         platform::Objects::FindAll<platform::ui::ScreenPanel>()) {
      platform::ui::Panel& panel = screen->Panel();
      const LayoutShot kept = LayoutShot::Of(panel.Root());
      panel.ForgetLayout();
      panel.Refresh();
      const LayoutShot whole = LayoutShot::Of(panel.Root());
      elements = std::max(elements, whole.Elements);
      bool same = kept == whole;
      EXPECT_TRUE(same) << panel.Name() << " at tick " << world.Tick;
      // Every eighth frame a sheet added restyles every element, as the
      // frame's restyle of what changed alone must have.
      if (frames % 8 == 0) {
        const auto none = platform::ui::StyleSheet::Parse("none.uss", "");
        panel.AddStyleSheet(none);
        panel.Refresh();
        const bool restyled = kept == LayoutShot::Of(panel.Root());
        EXPECT_TRUE(restyled) << panel.Name() << " restyled at tick " << world.Tick;
        same = same && restyled;
        panel.RemoveStyleSheet(*none);
        panel.Refresh();
      }
      if (!same) ++mismatched;
    }
    if (after != before) ++laidOut;
  }
  std::printf(
      "%d frames to tick %d: %d laid something out, up to %zu elements in a panel, %d panels' "
      "kept layouts differed from a whole restyle and layout\n",
      frames, world.Tick, laidOut, elements, mismatched);
  EXPECT_GT(laidOut, frames / 2);
  EXPECT_GT(elements, 500u);
}

}  // namespace

/*
 * Checks how focus, pause and quit requests travel from the platform to component hooks and to the
 * state Application reports. Spawned probes write each hook they hear to one shared journal, and a
 * test empties it before the part it measures. The order of the entries is therefore as much under
 * test as their presence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Application.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "tests/platform/core/Probe.h"

namespace platform {
namespace {

using Hooks = std::vector<std::string>;

TEST(Application, FocusAndPauseNoticesReachLiveComponentsOnly) {
  Platform platform;
  platform.Start();
  Spawn("Awake");
  // Disabled but not destroyed: it still exists, yet none of the four notices below may reach it.
  Spawn("Off").SetEnabled(false);
  Probe::TakeJournal();

  platform.SetFocus(false);
  platform.SetPaused(true);
  platform.SetPaused(false);
  platform.SetFocus(true);
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"Awake.unfocus", "Awake.pause", "Awake.resume", "Awake.focus"}));
  EXPECT_TRUE(Application::Focused());
  EXPECT_FALSE(Application::Paused());
}

TEST(Application, QuittingFromAHookFinishesTheFrameThenEndsEverything) {
  Platform platform;
  platform.Start();
  Probe& quitter = Spawn("Quitter");
  Probe& other = Spawn("Other");
  other.GameObject().OutliveLoads();
  // The request comes from the first frame hook of the pass, so Other.frame and the after and gui
  // hooks still follow it before any quit hook runs.
  quitter.Scripts["frame"] = [] { Application::Quit(); };
  Scenes::Register("Hub", [] { Spawn("Rebuilt"); });
  other.Scripts["quit"] = [] { Scenes::Load("Hub"); };  // nothing is built on the way out
  Probe::TakeJournal();

  platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"Quitter.first", "Other.first", "Quitter.frame", "Other.frame", "Quitter.after",
                   "Other.after", "Quitter.gui", "Other.gui", "Quitter.quit", "Other.quit",
                   "Quitter.disable", "Quitter.destroy", "Other.disable", "Other.destroy"}));
  EXPECT_FALSE(Application::Playing());
  // Passing true includes inactive components, so neither Other, which outlives scene loads, nor a
  // Rebuilt from the Hub scene can be left over.
  EXPECT_TRUE(Objects::FindAll<Probe>(true).empty());

  platform.Step(0.016f);
  EXPECT_EQ(Probe::TakeJournal(), Hooks{}) << "no frame runs after quitting";
}

TEST(Application, ThePlatformKindTellsPhonesApart) {
  Platform platform;
  EXPECT_EQ(Application::Kind(), PlatformKind::Linux);
  EXPECT_FALSE(Application::IsMobile());
  platform.SetPlatformKind(PlatformKind::Android);
  EXPECT_TRUE(Application::IsMobile());
  platform.SetPlatformKind(PlatformKind::IPhone);
  EXPECT_TRUE(Application::IsMobile());
  EXPECT_EQ(NameOf(PlatformKind::IPhone), "IPhone");
}

}  // namespace
}  // namespace platform

/*
 * Drives scene loads through a headless platform and reads the outcome from the journal that the
 * probes share. The fixture registers two scene builders, which run when their scene loads and
 * leave references to the probes they spawn. A test starts a scene, asks for a change, then steps
 * a frame, since a load asked for during play takes effect at that frame's end. The last test
 * compares the watch on root objects with a plain walk of the roots.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/GameObject.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "tests/platform/core/LogCapture.h"
#include "tests/platform/core/Probe.h"

namespace platform {
namespace {

using Hooks = std::vector<std::string>;

class ScenesTest : public testing::Test {
 protected:
  // The journal is static and outlives each fixture. Emptying it here also drops lines written
  // while an earlier fixture's members were torn down, which happens after its destructor body has
  // run.
  ScenesTest() {
    Probe::TakeJournal();
    Scenes::Register("Hub", [this] {
      Probe& keeper = Spawn("Keeper");
      keeper.GameObject().OutliveLoads();
      Spawn("KeeperChild", &keeper.Transform());
      Spawn("HubRunner");
      Keeper = keeper;
    });
    Scenes::Register("DungeonRoom", [this] { RoomRunner = Spawn("RoomRunner"); });
  }
  ~ScenesTest() override { Probe::TakeJournal(); }

  // Declared before the references, so it is destroyed after them.
  Platform _platform;
  Ref<Probe> Keeper;
  Ref<Probe> RoomRunner;
};

TEST_F(ScenesTest, ObjectsMarkedToOutliveALoadSurviveItAndTheRestDoNot) {
  _platform.Start("Hub");
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"Keeper.create", "Keeper.enable", "KeeperChild.create", "KeeperChild.enable",
                   "HubRunner.create", "HubRunner.enable"}));
  EXPECT_EQ(Scenes::ActiveName(), "Hub");
  // Index 2 relies on the probes being found in creation order: Keeper, KeeperChild, HubRunner.
  // The tag check below guards that.
  const Ref<Probe> hubRunner = Objects::FindAll<Probe>()[2];
  ASSERT_EQ(hubRunner->Tag, "HubRunner");
  _platform.Step(0.016f);
  Probe::TakeJournal();

  // Asked between frames while playing: it lands at the end of the next frame.
  Scenes::Load("DungeonRoom");
  EXPECT_EQ(Scenes::ActiveName(), "Hub");
  _platform.Step(0.016f);
  const Hooks journal = Probe::TakeJournal();
  // The journal opens with the frame hooks of the running probes; the last four lines are the load
  // itself, with the old scene destroyed before the new one is built.
  const Hooks tail(journal.end() - 4, journal.end());
  EXPECT_EQ(tail, (Hooks{"HubRunner.disable", "HubRunner.destroy", "RoomRunner.create",
                         "RoomRunner.enable"}));
  EXPECT_EQ(Scenes::ActiveName(), "DungeonRoom");
  EXPECT_TRUE(Keeper);
  EXPECT_TRUE(Keeper->GameObject().OutlivesLoads());
  EXPECT_TRUE(Keeper->Transform().Find("KeeperChild"));
  EXPECT_FALSE(hubRunner);
  EXPECT_TRUE(RoomRunner);
}

TEST_F(ScenesTest, ReloadBuildsTheActiveSceneAgain) {
  _platform.Start("DungeonRoom");
  // A copy of the old reference is needed because the builder assigns RoomRunner again during the
  // reload.
  const Ref<Probe> first = RoomRunner;
  const int serial = Scenes::ActiveSerial();
  Scenes::Reload();
  _platform.Step(0.016f);
  EXPECT_FALSE(first);
  EXPECT_TRUE(RoomRunner);
  EXPECT_EQ(Scenes::ActiveName(), "DungeonRoom");
  // The same name, a new scene.
  EXPECT_NE(Scenes::ActiveSerial(), serial);
}

TEST_F(ScenesTest, ALoadAskedInsideAHookWaitsForTheEndOfTheFrame) {
  _platform.Start("DungeonRoom");
  RoomRunner->Scripts["frame"] = [] { Scenes::Load("Hub"); };
  Probe::TakeJournal();
  _platform.Step(0.016f);
  const Hooks journal = Probe::TakeJournal();
  // Its own frame's later passes still run before it goes.
  EXPECT_EQ(Hooks(journal.begin(), journal.begin() + 6),
            (Hooks{"RoomRunner.first", "RoomRunner.frame", "RoomRunner.after", "RoomRunner.gui",
                   "RoomRunner.disable", "RoomRunner.destroy"}));
  EXPECT_EQ(Scenes::ActiveName(), "Hub");
}

TEST_F(ScenesTest, CreationHooksWaitForTheBuilderSoItsSettingsAreInPlace) {
  int seen = -1;
  Scenes::Register("Configured", [&] {
    Probe& probe = Spawn("Configured");
    // Spawn has already returned when this script is attached. Had the create hook run inside
    // Spawn, it would have found no script and seen would stay -1.
    probe.Scripts["create"] = [&seen, &probe] { seen = probe.Value; };
    probe.Value = 7;
  });
  _platform.Start("Configured");
  EXPECT_EQ(seen, 7);
}

TEST_F(ScenesTest, LoadHooksRunOnceAroundTheFirstScene) {
  // Added in reverse on purpose of the check: the hook's time decides when it runs, not the order
  // of adding.
  Application::AddLoadHook(LoadHookTime::AfterFirstScene,
                           [] { Probe::Journal().push_back("after"); });
  Application::AddLoadHook(LoadHookTime::BeforeFirstScene,
                           [] { Probe::Journal().push_back("before"); });
  _platform.Start("DungeonRoom");
  _platform.Start("Hub");  // a second start does nothing
  EXPECT_EQ(Probe::TakeJournal(),
            (Hooks{"before", "RoomRunner.create", "RoomRunner.enable", "after"}));
}

TEST_F(ScenesTest, AnUnknownSceneIsLoggedAndChangesNothingOrThrowsWhenStrict) {
  _platform.Start("DungeonRoom");
  {
    LogCapture log;
    // A registered name must match in full: "Dungeon" does not find "DungeonRoom". Without strict
    // mode the call returns normally and the error goes to the log.
    Scenes::Load("Dungeon");
    _platform.Step(0.016f);
    EXPECT_EQ(
        log.Lines(LogLevel::Error),
        (std::vector<std::string>{"[Core] there is no scene named 'Dungeon'; nothing was loaded"}));
  }
  EXPECT_EQ(Scenes::ActiveName(), "DungeonRoom");
  EXPECT_TRUE(RoomRunner);

  _platform.SetStrict(true);
  try {
    // In strict mode the exception comes out of Load itself, with no frame stepped.
    Scenes::Load("Dungeon");
    FAIL() << "strict mode lets an unknown scene through";
  } catch (const UnknownNameError& error) {
    EXPECT_STREQ(error.what(), "Unknown scene 'Dungeon'.");
  }
}

TEST_F(ScenesTest, AWatchAnswersTheRootsAWalkBeforeAndAfterFindsNew) {
  _platform.Start("Hub");
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  GameObject& child = GameObject::Create("Child", &a.Transform());
  GameObject& keeperChild = Keeper->Transform().Find("KeeperChild")->GameObject();
  std::vector<GameObject*> before;
  Scenes::RootObjects(before);
  // Sorted by address for the binary search below; the order of the roots in this list does not
  // matter.
  std::sort(before.begin(), before.end());

  Scenes::WatchRoots();
  GameObject::Create("Fresh");
  GameObject::Create("FreshChild", &a.Transform());
  child.Transform().SetParent(nullptr);
  // A root that leaves the roots and comes back was one all along.
  b.Transform().SetParent(&a.Transform());
  b.Transform().SetParent(nullptr);
  Destroy(GameObject::Create("Gone"));
  GameObject& late = GameObject::Create("Late", &a.Transform());
  late.Transform().SetParent(nullptr);
  // Off a tree that outlives loads, a child stays out of the scene's roots.
  keeperChild.Transform().SetParent(nullptr);
  a.OutliveLoads();
  // A renewed object takes the newest place in the creation order.
  Lifecycle::Renew(child);
  std::vector<GameObject*> appeared;
  Scenes::RootsSinceWatch(appeared);

  std::vector<GameObject*> after;
  // This walk gives the roots in creation order, and the filter keeps that order, so the
  // comparison covers order as well as content.
  Scenes::RootObjects(after);
  std::vector<GameObject*> walked;
  for (GameObject* root : after)
    if (!std::binary_search(before.begin(), before.end(), root)) walked.push_back(root);
  EXPECT_EQ(appeared, walked);
  std::vector<std::string> names;
  for (const GameObject* root : appeared) names.push_back(root->Name());
  // Child existed before the watch but became a root during it, and its renewal puts it after
  // Late. FreshChild never was a root, B was one before, and Gone no longer exists.
  EXPECT_EQ(names, (std::vector<std::string>{"Fresh", "Late", "Child"}));

  Scenes::WatchRoots();
  // The vector still holds the three earlier roots, so an empty result shows that the call
  // replaces its contents and that a new watch forgets the old one's finds.
  Scenes::RootsSinceWatch(appeared);
  EXPECT_TRUE(appeared.empty());
}

}  // namespace
}  // namespace platform

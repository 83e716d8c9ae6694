// The host of a party run presents its frames from the batches it captures:
// a shot's ending is bound to the world its event was raised in, where the
// shot still stands at its last point, while the live world has already
// let it go. The ended shot view stops there, not where the view last drew
// it from the live world a tick before.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "net/authority/AuthorityGameNetwork.h"
#include "net/transport/LoopbackParty.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/world/WorldScene.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/TwoSeatHostRun.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using game::SimRunner;

// Runs a real host and guest over an in-memory loopback. The headless platform steps the host's
// scenes, while the guest has no scene here and is only pumped so that it keeps its seat.
class HostShotEndingRunTest : public platform::test::TempFolderTest {
 protected:
  // The dressing and the scene registration come before Start, and the host's network is handed to
  // RunLaunch before the hub scene loads. The single step at the end lets the loaded scene run
  // once before a test looks for its runner.
  void SetUp() override {
    TempFolderTest::SetUp();
    game_testing::OpenHostAndGuest(Loopback, Host, Guest);
    Backend = std::make_unique<platform::Platform>();
    game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<presentation_testing::StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    game::RunLaunch::SetAuthorityNetwork(Host);
    platform::Scenes::Load(SimRunner::HubSceneName);
    Backend->Step(1.0 / 60.0, 1);
  }
  // The platform goes first, so scene objects are destroyed while the networks they were run with
  // still exist. The dressing and RunLaunch are process-wide and would otherwise carry over into
  // the next test.
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    Guest.reset();
    Host.reset();
    TempFolderTest::TearDown();
  }
  // Gives null unless exactly one runner exists, so a scene change with none or two counts as not
  // ready. Ask again after each frame instead of keeping the pointer, since a scene change can
  // replace the runner.
  static SimRunner* Runner() {
    const std::vector<SimRunner*> runners = platform::Objects::FindAll<SimRunner>(true);
    return runners.size() == 1 ? runners.front() : nullptr;
  }
  // One frame of the whole party: the loopback clock moves 16 ms and both ends are polled before
  // the host steps, so the host works with what has already been delivered. The guest answers
  // last, and its replies wait for the next frame.
  void Frame() {
    Loopback.Advance(16);
    Loopback.End(0).Poll();
    Loopback.End(1).Poll();
    Backend->Step(1.0 / 60.0, 1);
    Guest->Pump(platform::Time::RealTime(), 8);
  }

  // Declared first and so destroyed last, after the two networks that were opened on it.
  net::LoopbackParty Loopback{2, {}, 8192};
  std::shared_ptr<net::AuthorityGameNetwork> Host;
  std::unique_ptr<net::AuthorityGameNetwork> Guest;
  std::unique_ptr<platform::Platform> Backend;
};

TEST_F(HostShotEndingRunTest, AnEndedShotStopsWhereItsEventsWorldLeftIt) {
  // Joining takes several frames. The wait is capped at 240 frames, 4 s of stepped time, and the
  // assertions below report a guest who did not arrive.
  for (int f = 0; f < 240 && (Runner() == nullptr || Runner()->Loop()->World().Players.size() < 2);
       ++f)
    Frame();
  SimRunner* hub = Runner();
  ASSERT_NE(hub, nullptr);
  ASSERT_EQ(hub->Loop()->World().Players.size(), 2u);
  const sim::SimWorld& lobby = hub->Loop()->World();
  // Ends the hub countdown at the current tick instead of stepping through it. The world is held
  // by const reference, yet Hub() and FindPlayer() still hand out state that can be written.
  lobby.Hub()->CountdownEndTick = lobby.Tick;
  lobby.FindPlayer(hub->PlayerId())->HubClass = 1;
  ASSERT_TRUE(hub->TryStartAuthorityRun());
  // A started run takes the clock's seed, and some first rooms hold no
  // shooter at all; this seed's has, so the test sees shots end every time.
  game::RunLaunch::QueueNew(64262392);

  int checked = 0, goneFromLive = 0, moved = 0;
  // At most 9000 frames, 150 s of stepped time. The limit of four is tested between frames, so a
  // frame with several endings can take the count past it.
  for (int f = 0; f < 60 * 150 && checked < 4; ++f) {
    // The flying views by shot, as they stood before the frame.
    std::map<int, platform::Ref<presentation::HostileView>> flying;
    std::map<int, platform::Vector3> drawn;
    for (presentation::HostileView* view : platform::Objects::FindAll<presentation::HostileView>())
      if (!view->Ended() && view->ActorId() != 0) {
        // Held by Ref because the coming frame may destroy the view. The plain pointer from
        // FindAll is good for this loop alone.
        flying[view->ActorId()] = view;
        drawn[view->ActorId()] = view->Transform().Position();
      }
    Frame();
    SimRunner* run = Runner();
    // Starting the run changes scenes, so for some frames there may be no single runner, no loop
    // or no authority host to read from.
    if (run == nullptr || run->Loop() == nullptr || !run->AuthorityHost()) continue;
    game::GameLoop& loop = *run->Loop();
    const auto events = loop.FrameEvents();
    for (int index = 0; index < static_cast<int>(events.size()); ++index) {
      const sim::SimEvent& e = events[static_cast<std::size_t>(index)];
      if (e.Type != sim::SimEventType::HostileEnded) continue;
      // The event's subject is the shot's actor id. A shot that had no flying view before the
      // frame has no earlier drawn place to compare with and is skipped.
      const auto found = flying.find(e.Subject);
      if (found == flying.end()) continue;
      presentation::HostileView* view = found->second.Get();
      // A view that was destroyed, is still flying or has been switched off shows no resting place
      // to measure.
      if (view == nullptr || !view->Ended() || !view->GameObject().ActiveInHierarchy()) continue;
      // EventWorld() is read after this binding, and the binding must be closed by
      // EndPresentationEvent below. Leave no early continue between the two.
      loop.BindPresentationEvent(index);
      const sim::SimWorld* bound = loop.EventWorld();
      const sim::HostileState* shot = bound != nullptr ? bound->FindHostile(e.Subject) : nullptr;
      if (shot != nullptr) {
        SCOPED_TRACE(e.Subject);
        const platform::Vector3 at = game::SimSpace::ToWorld(shot->Position, 1.0f);
        const platform::Vector3 ended = view->Transform().Position();
        EXPECT_NEAR(ended.x, at.x, 1e-4f);
        EXPECT_NEAR(ended.y, at.y, 1e-4f);
        EXPECT_NEAR(ended.z, at.z, 1e-4f);
        // Counts the endings where the live world could not have supplied the position, which is
        // the case the bound world is needed for.
        if (loop.World().FindHostile(e.Subject) == nullptr) ++goneFromLive;
        const platform::Vector3 before = drawn[e.Subject];
        // Sums the x and z distances and leaves height out. A view drawn at x 2.00 whose shot
        // ended at x 2.25 differs by 0.25 and counts as moved. The drawn entry exists because it
        // was filled together with the flying one.
        if (std::abs(before.x - at.x) + std::abs(before.z - at.z) > 1e-3f) ++moved;
        ++checked;
      }
      loop.EndPresentationEvent();
    }
  }
  std::printf(
      "[ shots ] %d host endings checked, %d gone from the live world, %d moved since "
      "last drawn\n",
      checked, goneFromLive, moved);
  // Without these floors the test would pass on a run that compared nothing, or whose shots ended
  // where they were last drawn or were still in the live world.
  EXPECT_GE(checked, 1) << "the host's run ended a shot from a bound event";
  EXPECT_GT(goneFromLive, 0);
  EXPECT_GT(moved, 0);
}

}  // namespace

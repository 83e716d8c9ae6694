// Attack views over a headless solo run of seed 1 with four bots: the first
// hostile shot takes a warmed view that follows it and ends with it, and
// every winding-up enemy of room 1 shows its telegraph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/looks/TelegraphView.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/enemies/EnemyAttacks.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tests/presentation/support/SoloRun.h"

namespace {

using game::SimRunner;
using presentation::EnemyView;
using sim::SimEvent;
using sim::SimEventType;

// Sixty steps make a second of backend time, so the limit of 3000 frames below is 50 s, 1200 is 20
// s and 600 is 10 s.
constexpr double kFrame = 1.0 / 60.0;

class AttackRunTest : public presentation_testing::SoloRunTest {
 protected:
  // The dressing goes in as the hub opens, before the run is entered. With views false the hub
  // gets an empty one, and the world view the tests ask SceneView for is not added by this method.
  void StartRun(bool views) {
    OpenHub(views ? Dressing(presentation::AddWorldPresentation) : Dressing());
    EnterRun(sim::ClassId::Pyromancer, 4);
  }
};

TEST_F(AttackRunTest, TheFirstShotFliesAWarmedViewAndWindUpsShowTelegraphs) {
  StartRun(true);
  presentation::WorldView& view = SceneView();
  // Zero stands for "no shot yet": it keeps the search loop running, and the assertion after the
  // loop reads it as a run in which nothing fired.
  int shotId = 0;
  int shotTick = 0;
  int windUps = 0;
  // The frame that finds the shot still goes through the enemy checks below, since shotId is
  // tested again only at the top of the next round.
  for (int frame = 0; frame < 3000 && shotId == 0; ++frame) {
    Backend->Step(kFrame);
    std::vector<int> spawned;
    if (Has(SimEventType::HostileSpawned, &spawned)) {
      shotId = spawned.front();
      shotTick = World().Tick;
    }
    // Dead enemies, those not winding up and those whose attack is Mend are passed over. The rest
    // must have a telegraph in the same frame, with no frame of grace.
    for (const auto& enemy : World().Enemies) {
      if (!enemy->Alive() || !enemy->WindingUp() || enemy->Attack == sim::AttackKind::Mend)
        continue;
      const presentation::TelegraphView* telegraph = view.TelegraphOf(enemy->Id);
      ASSERT_NE(telegraph, nullptr) << "enemy " << enemy->Id << " at tick " << World().Tick;
      EXPECT_TRUE(telegraph->ShowsWindUp(*enemy));
      // The expected footprint is worked out anew from the simulation's attack shape at the
      // current tick, so a shape that changes during the wind-up has to be followed by the shown
      // one.
      const presentation::TelegraphView::Footprint expected =
          presentation::TelegraphView::Layout(sim::EnemyAttacks::Shape(*enemy, World().Tick));
      EXPECT_NEAR(telegraph->Shown().Size.x, expected.Size.x, 1e-4f);
      EXPECT_NEAR(telegraph->Shown().Size.y, expected.Size.y, 1e-4f);
      ++windUps;
    }
  }
  ASSERT_NE(shotId, 0) << "a spitter fires in room 1";
  std::printf("first hostile shot %d at tick %d; wind-ups seen %d\n", shotId, shotTick, windUps);
  // Without this the checks in the loop could pass by never running.
  EXPECT_GT(windUps, 0);
  presentation::HostileView* shot = view.ShotOf(shotId);
  ASSERT_NE(shot, nullptr);
  // Compares addresses, not contents: the view that follows the shot must be one of the pool's own
  // entries, which stay listed while they are in use.
  bool pooled = false;
  for (const auto& ref : view.EnemyAttacks().ShotPool()->Views())
    pooled = pooled || ref.Get() == shot;
  EXPECT_TRUE(pooled) << "taken from the pool the warm-up filled";
  EXPECT_GT(presentation::AttackViews::PreparedViews(view.EnemyAttacks().ShotPool()->Views()), 0);

  bool ended = false;
  for (int frame = 0; frame < 600 && !ended; ++frame) {
    Backend->Step(kFrame);
    std::vector<int> gone;
    // Several shots may end in one frame, so this one is looked up by its id. The loop is left
    // before the state is read, because the assertion below demands that the shot is still found.
    if (Has(SimEventType::HostileEnded, &gone) &&
        std::find(gone.begin(), gone.end(), shotId) != gone.end()) {
      ended = true;
      break;
    }
    const sim::HostileState* state = World().FindHostile(shotId);
    ASSERT_NE(state, nullptr);
    // The view is held against the loop's interpolated position, not the raw tick position, which
    // would differ between ticks. Height is not compared.
    const platform::Vector3 at =
        game::SimSpace::ToWorld(Loop().Interpolated(shotId, state->Position), 1.0f);
    EXPECT_NEAR(shot->Transform().Position().x, at.x, 1e-3f);
    EXPECT_NEAR(shot->Transform().Position().z, at.z, 1e-3f);
  }
  ASSERT_TRUE(ended);
  // The raw pointer is still read after the ending, which relies on a pooled view being kept for
  // reuse. The world view, by contrast, must no longer find it under the shot's id.
  EXPECT_TRUE(shot->Ended());
  EXPECT_EQ(view.ShotOf(shotId), nullptr);
  EXPECT_EQ(shot->Endings(), 1);
}

TEST_F(AttackRunTest, TelegraphsAreStruckCancelledAndEndedByTheirEvents) {
  StartRun(true);
  for (int frame = 0; frame < 1200 && SceneView().EnemyViewCount() == 0; ++frame)
    Backend->Step(kFrame);
  presentation::WorldView& view = SceneView();
  ASSERT_GT(view.EnemyViewCount(), 0);
  const sim::EnemyState& enemy = *World().Enemies.front();
  const int id = enemy.Id;
  game::GameLoop& loop = *Runner().Loop();
  // Plays one hand-made event through the presentation path: the loop's frame is emptied, the
  // event appended and the view told to dispatch. The backend is not stepped, so no time passes
  // between the calls below.
  const auto dispatch = [&](SimEventType type, sim::SimScalar amount = sim::SimScalar(1)) {
    loop.ClearFrame(false);
    const std::vector<SimEvent> events{
        SimEvent{.Type = type, .Subject = id, .Position = enemy.Position, .Amount = amount}};
    loop.AppendPresentation(events, {}, {}, {});
    view.DispatchFrame();
  };
  using Phase = presentation::TelegraphView::Phase;
  dispatch(SimEventType::TelegraphStarted);
  presentation::TelegraphView* first = view.TelegraphOf(id);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->State(), Phase::Showing);
  // Cancelling splits the telegraph from its enemy at once, while the view itself lives on to
  // shatter. That is why the test keeps its own pointer.
  dispatch(SimEventType::TelegraphCancelled);
  EXPECT_EQ(view.TelegraphOf(id), nullptr);
  EXPECT_EQ(first->State(), Phase::Shattering);

  dispatch(SimEventType::TelegraphStarted);
  presentation::TelegraphView* second = view.TelegraphOf(id);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first) << "the cancelled one is still fading";
  dispatch(SimEventType::EnemyAttacked);
  EXPECT_EQ(view.TelegraphOf(id), nullptr);
  EXPECT_EQ(second->State(), Phase::Popping);

  dispatch(SimEventType::TelegraphStarted);
  presentation::TelegraphView* third = view.TelegraphOf(id);
  ASSERT_NE(third, nullptr);
  // Death differs from a cancel or a strike: the telegraph goes straight to Idle, with no fading
  // phase.
  dispatch(SimEventType::EnemyDied);
  EXPECT_EQ(view.TelegraphOf(id), nullptr);
  EXPECT_EQ(third->State(), Phase::Idle);
  // Takes the hand-made death event out of the frame before the backend runs again. The 30 steps
  // that follow last 0.5 s, by which time both fades must be over.
  loop.ClearFrame(false);
  // Once faded they are free again for the pool.
  Backend->Step(kFrame, 30);
  EXPECT_FALSE(first->GameObject().ActiveSelf());
  EXPECT_FALSE(second->GameObject().ActiveSelf());
}

}  // namespace

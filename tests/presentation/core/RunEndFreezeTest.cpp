// The world view's wholesale steps in a solo run of seed 1: kill pieces
// shared by the enemies dying in one frame, the dense shock-spread mark,
// the run-end freeze, and the camera of a fallen player.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/anim/Animator.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffigyView.h"
#include "presentation/effects/OrbitView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/storm/TempestReach.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/UltimateFlourish.h"
#include "presentation/world/WorldScene.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/StillInput.h"
#include "tests/platform/sys/TempFolder.h"

namespace {

using game::SimRunner;
using presentation::EnemyView;
using presentation::WorldView;
using sim::EnemyKind;
using sim::SimEvent;
using sim::SimEventType;

constexpr double kFrame = 1.0 / 60.0;

using game_testing::StillInput;

// Each test gets a whole running scene: the hub first, then a run loaded from it. The static
// helpers look the runner and the world view up in the scene on every call and take the first hit,
// so they need the run scene loaded, as SetUp leaves it.
class RunEndFreezeTest : public platform::test::TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Backend = std::make_unique<platform::Platform>();
    // The dressing, the scenes and the start-up hooks are set before Start, which already names
    // the hub scene to open.
    game::GameScenes::SetSceneDressing(presentation::AddWorldPresentation);
    game::GameScenes::Register(game_testing::OpenHub(),
                               [] { return std::make_shared<StillInput>(); });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    Backend->Step(kFrame);
    // The class, the queued run and the bot choices are process-wide state, filled in before the
    // run scene loads.
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(1);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(SimRunner::RunSceneName);
    // Four frames pass before a test body runs, so the scene's objects are up when View() and
    // Runner() search for them.
    Backend->Step(kFrame, 4);
  }
  void TearDown() override {
    // The platform goes first, while the temporary folder is still there. The dressing, launch
    // state and preferences are static, so without these resets the next test would start with
    // this one's values.
    Backend.reset();
    game::GameScenes::SetSceneDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  static SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }
  static game::GameLoop& Loop() { return *Runner().Loop(); }
  static sim::SimWorld& World() { return Loop().World(); }
  static WorldView& View() { return *platform::Objects::FindAll<WorldView>(true).front(); }

  // A body of the kind, bound to a new enemy of the world far off the party.
  static EnemyView* Body(EnemyKind kind, float x) {
    // The cast drops any fraction of x; callers pass whole numbers. The enemy is made in the world
    // first because the view is bound by the id and position it gets there.
    sim::EnemyState& enemy =
        World().SpawnEnemy(kind, sim::Vec2(sim::SimScalar(static_cast<int>(x)), sim::SimScalar(30)),
                           sim::EnemyModifier::None);
    View().SpawnEnemy(Loop(), enemy.Id, enemy.Position);
    return View().EnemyViewOf(enemy.Id);
  }

  // The events as this frame's, then the view's dispatch and after-frame.
  static void Present(const std::vector<SimEvent>& events) {
    // Clearing comes first, so the list holds the given events and nothing left from an earlier
    // step. Backend->Step is not called here, so a test can write world state by hand and present
    // it just as written.
    Loop().ClearFrame(false);
    Loop().AppendPresentation(events, {}, {}, {});
    View().DispatchFrame();
    View().AfterFrame();
  }

  std::unique_ptr<platform::Platform> Backend;
};

// The expected counts show the sharing. A lone bruiser takes 20 pieces and three bruisers take 60
// uncut, but with a spitter beside them each bruiser falls to 16 and the spitter takes 10, 58 in
// all.
TEST_F(RunEndFreezeTest, EnemiesDyingInOneFrameShareTheirPiecesAndASwellingBodyKeepsItsOwn) {
  struct Case {
    const char* Name;
    std::vector<EnemyKind> Kinds;
    // Index of the one that swells toward a split, or -1.
    int Swelling;
    // Expected pieces in the order of Kinds; -1 stands for the swelling body, which gets no share.
    std::vector<int> Pieces;
  };
  const std::vector<Case> cases = {
      {"three bruisers and a spitter",
       {EnemyKind::Bruiser, EnemyKind::Bruiser, EnemyKind::Bruiser, EnemyKind::Spitter},
       -1,
       {16, 16, 16, 10}},
      {"a lone bruiser", {EnemyKind::Bruiser}, -1, {20}},
      // The three left share 60: nothing to scale down.
      {"a swelling bruiser beside three more",
       {EnemyKind::Bruiser, EnemyKind::Bruiser, EnemyKind::Bruiser, EnemyKind::Bruiser},
       1,
       {20, -1, 20, 20}},
  };
  // Runs on through all cases, so each new body stands 3 further along than the last: 23, 26, 29
  // and so on, also beside bodies of earlier cases.
  float x = 20.0f;
  for (const Case& c : cases) {
    std::vector<EnemyView*> bodies;
    std::vector<SimEvent> events;
    for (std::size_t i = 0; i < c.Kinds.size(); ++i) {
      EnemyView* body = Body(c.Kinds[i], x += 3.0f);
      ASSERT_NE(body, nullptr) << c.Name;
      bodies.push_back(body);
      // The split event comes after the death of the same body, so the death event alone does not
      // tell that this body swells.
      events.push_back(SimEvent{.Type = SimEventType::EnemyDied, .Subject = body->EnemyId()});
      if (static_cast<int>(i) == c.Swelling)
        events.push_back(SimEvent{.Type = SimEventType::SplitPending,
                                  .Subject = body->EnemyId(),
                                  .Amount = sim::SimScalar(1)});
    }
    // One call for the whole batch, since the share is worked out per frame. Presented one by one,
    // each bruiser would be a lone one with 20 pieces.
    Present(events);
    std::vector<int> pieces;
    for (EnemyView* body : bodies) pieces.push_back(body->AssignedPieces());
    EXPECT_EQ(pieces, c.Pieces) << c.Name;
    // The swelling body counts as dying too, though it took no pieces.
    for (EnemyView* body : bodies) EXPECT_TRUE(body->IsDying()) << c.Name;
    if (c.Swelling >= 0) {
      EXPECT_TRUE(bodies[static_cast<std::size_t>(c.Swelling)]->Swelling());
    }
  }
}

TEST_F(RunEndFreezeTest, SixtyFourShockSpreadsInAFrameAreDense) {
  std::vector<SimEvent> events(10, SimEvent{.Type = SimEventType::EnemyHit});
  // resize appends 63 copies after the 10 hits. At 73 events the mark is still off, so the hits do
  // not count toward the 64.
  events.resize(10 + 63, SimEvent{.Type = SimEventType::ShockSpread});
  View().BeginShockPresentation(events);
  EXPECT_FALSE(View().DenseShockSpread());
  events.push_back(SimEvent{.Type = SimEventType::ShockSpread});
  View().BeginShockPresentation(events);
  EXPECT_TRUE(View().DenseShockSpread());
  // An empty frame takes the mark off again: it is worked out anew for each frame's events.
  View().BeginShockPresentation({});
  EXPECT_FALSE(View().DenseShockSpread());
}

TEST_F(RunEndFreezeTest, TheRunsEndFreezesTheCombatOnceAndSparesWhatOutlivesLoads) {
  // Room 1's fight, until a spell is in flight and a body stands.
  for (int f = 0; f < 3000 && View().EffectViewCount() == 0; ++f) Backend->Step(kFrame);
  // The loop above gives up after 3000 frames, 50 seconds of play, so a run without a spell fails
  // here instead of hanging.
  ASSERT_GT(View().EffectViewCount(), 0);
  EnemyView* body = Body(EnemyKind::Bruiser, 40.0f);
  ASSERT_NE(body, nullptr);
  std::vector<presentation::EffectView*> spells;
  for (auto* spell : platform::Objects::FindAll<presentation::EffectView>())
    spells.push_back(spell);
  ASSERT_FALSE(spells.empty());

  // These two are plain scene objects with no tie to the world view, so the freeze has to find
  // them across the scene.
  auto& line = platform::GameObject::Create("Scene Line").AddComponent<platform::LineRenderer>();
  auto& trail = platform::GameObject::Create("Scene Trail").AddComponent<platform::TrailRenderer>();
  trail.SetEmitting(true);
  auto& kept = platform::GameObject::Create("Kept Across Loads");
  // The kept pair differs from the scene pair above in this call alone, which is what the freeze
  // goes by when it spares them.
  kept.OutliveLoads();
  auto& keptLine = kept.AddComponent<platform::LineRenderer>();
  auto& keptTrail = kept.AddComponent<platform::TrailRenderer>();
  keptTrail.SetEmitting(true);

  std::vector<presentation::TempestReach*> reaches =
      platform::Objects::FindAll<presentation::TempestReach>();
  // There is one reach per player in the world, so the loop after the freeze covers the whole
  // party.
  ASSERT_EQ(reaches.size(), World().Players.size());
  std::vector<presentation::UltimateFlourish*> flourishes =
      platform::Objects::FindAll<presentation::UltimateFlourish>();
  ASSERT_EQ(flourishes.size(), 1u);

  // Made by hand and not handed to the world view, so the freeze must also reach an orbit that no
  // event brought in.
  auto& orbit = platform::GameObject::Create("Orbit 99").AddComponent<presentation::OrbitView>();

  // The flag is written straight into the run and presented without a simulation step, so what
  // changes below comes from the presentation alone.
  World().Run->Over = true;
  const platform::Vector3 stood = body->Transform().Position();
  Present({});
  for (auto* spell : spells) EXPECT_FALSE(spell->GameObject().ActiveInHierarchy());
  EXPECT_FALSE(orbit.GameObject().ActiveInHierarchy());
  for (auto* reach : reaches) EXPECT_FALSE(reach->GameObject().ActiveInHierarchy());
  // The flourish is switched off; the world view beside it keeps drawing.
  EXPECT_FALSE(flourishes[0]->Enabled());
  EXPECT_TRUE(flourishes[0]->GameObject().ActiveInHierarchy());
  // The body is frozen by switching off its view and animators; its object stays in the scene
  // where it stood.
  EXPECT_FALSE(body->Enabled());
  for (auto* animator : body->GameObject().GetComponents<platform::Animator>())
    EXPECT_FALSE(animator->Enabled());
  EXPECT_FALSE(line.Enabled());
  // A trail is stopped by ending its emission, a line by disabling the renderer, so the two are
  // checked differently.
  EXPECT_FALSE(trail.Emitting());
  EXPECT_TRUE(keptLine.Enabled());
  EXPECT_TRUE(keptTrail.Emitting());

  // Once however long the run stays over: what is switched back on stays on.
  line.SetEnabled(true);
  // Each turn presents the ended run again and then steps the scene. A freeze repeated per frame
  // would switch the line off again, and a body still being driven would leave its spot.
  for (int f = 0; f < 30; ++f) {
    Present({});
    Backend->Step(kFrame);
  }
  EXPECT_TRUE(line.Enabled());
  const platform::Vector3 now = body->Transform().Position();
  EXPECT_EQ(now.x, stood.x);
  EXPECT_EQ(now.z, stood.z);
  // This object outlives scene loads, so the test removes it itself.
  platform::Destroy(kept);
}

TEST_F(RunEndFreezeTest, TheRunsEndClearsTheWardensAndTheForgesCombatLooksAlike) {
  EnemyView* forge = Body(EnemyKind::ForgeBoss, 40.0f);
  EnemyView* warden = Body(EnemyKind::Warden, 50.0f);
  ASSERT_NE(forge, nullptr);
  ASSERT_NE(warden, nullptr);
  // Checked before the freeze, so the empty list at the end is read from a boss view known to
  // exist.
  ASSERT_NE(View().ForgeOf(forge->EnemyId()), nullptr);
  ASSERT_NE(View().WardenOf(warden->EnemyId()), nullptr);
  // The Forge's stagger look is its view's own: only the view's clear takes it off.
  forge->Dazed = true;
  World().Run->Over = true;
  Present({});
  EXPECT_FALSE(forge->Dazed);
  // The boss view can still be looked up after the freeze; it is its live list that has been
  // emptied.
  EXPECT_TRUE(View().ForgeOf(forge->EnemyId())->Live().empty());
}

// At the freeze nothing of the fight draws on behind the summary: no
// effigy, no spell, no Hound attack; the bodies stand where they were.
TEST_F(RunEndFreezeTest, TheRunsEndLeavesNoEffigyBossOrEffectViewDrawing) {
  for (int f = 0; f < 3000 && View().EffectViewCount() == 0; ++f) Backend->Step(kFrame);
  ASSERT_GT(View().EffectViewCount(), 0);
  auto effigy = std::make_shared<sim::EffigyState>();
  effigy->Id = 9001;
  effigy->OwnerId = Runner().PlayerId();
  effigy->Position = World().FindPlayer(Runner().PlayerId())->Position;
  effigy->StartTick = World().Tick;
  // The end lies 3000 ticks ahead, so the effigy does not run out by itself during the few frames
  // this test steps.
  effigy->EndTick = World().Tick + 3000;
  effigy->Health = effigy->MaxHealth = sim::SimScalar(100);
  World().Effigies.push_back(effigy);
  // Presented once while the run still goes on, so that the view builds the effigy. Without a
  // standing one the checks after the freeze would prove nothing.
  Present({});
  presentation::EffigyView* standing = View().EffigyViewOf(effigy->Id);
  ASSERT_NE(standing, nullptr);
  ASSERT_TRUE(standing->GameObject().ActiveInHierarchy());
  EnemyView* hound = Body(EnemyKind::LibraryBoss, 40.0f);
  ASSERT_NE(hound, nullptr);
  // The library view sits on the same object as the enemy view, which is why one can be switched
  // off while the object stays active.
  auto* library = hound->GetComponent<presentation::LibraryView>();
  ASSERT_NE(library, nullptr);
  ASSERT_TRUE(library->Bound());

  World().Run->Over = true;
  Present({});
  std::printf("at the freeze: %d effigy, %d effect views\n", View().EffigyViewCount(),
              View().EffectViewCount());
  // An effigy view that is gone altogether passes as well as an inactive one; the loop fails on
  // one that still draws.
  for (const auto* view : platform::Objects::FindAll<presentation::EffigyView>())
    EXPECT_FALSE(view->GameObject().ActiveInHierarchy()) << "an effigy still draws";
  for (const auto* view : platform::Objects::FindAll<presentation::EffectView>())
    EXPECT_FALSE(view->GameObject().ActiveInHierarchy()) << "a spell still draws";
  // The Hound's view goes with its attacks; its body stays, frozen.
  EXPECT_FALSE(library->Enabled());
  EXPECT_FALSE(library->Bound());
  EXPECT_EQ(library->Attacks(), nullptr);
  EXPECT_EQ(library->Telegraphs(), nullptr);
  EXPECT_FALSE(hound->Enabled());
  EXPECT_TRUE(hound->GameObject().ActiveInHierarchy());
  // The effigy was put in the world's list and not taken out by the test, so a view that went on
  // following that list would bring it back within these frames.
  for (int f = 0; f < 10; ++f) Backend->Step(kFrame);
  for (const auto* view : platform::Objects::FindAll<presentation::EffigyView>())
    EXPECT_FALSE(view->GameObject().ActiveInHierarchy()) << "an effigy came back";
}

TEST_F(RunEndFreezeTest, AFallenPlayersCameraFollowsTheWatchedPlayer) {
  presentation::CameraRig* rig = View().Settings().Rig;
  ASSERT_NE(rig, nullptr);
  const int me = Runner().PlayerId();
  Present({});
  // Compares addresses: the rig must hold the player view's own transform, not just stand at the
  // same place.
  EXPECT_EQ(rig->Target(), &View().PlayerViewOf(me)->Transform());

  // Zero health is enough to make the runner observe; no death event is presented.
  World().FindPlayer(me)->Health = sim::SimScalar::Zero;
  ASSERT_TRUE(Runner().Observing());
  Present({});
  // Kept as a value, because WatchNext below changes what Watching returns.
  const int watched = Runner().Watching();
  EXPECT_NE(watched, me);
  EXPECT_EQ(rig->Target(), &View().PlayerViewOf(watched)->Transform());
  Runner().WatchNext();
  // The new choice is presented before the rig is read, as after the fall above.
  Present({});
  EXPECT_NE(Runner().Watching(), watched);
  EXPECT_EQ(rig->Target(), &View().PlayerViewOf(Runner().Watching())->Transform());
}

}  // namespace

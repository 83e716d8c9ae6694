// The Warden view's frame against a hand-made world shown through a loop:
// how far the body is there (in the rift, after a teleport's landing, after
// death), a wind-up restarted within one frame, and a world whose Warden
// record names another enemy.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;

constexpr double kTick = 1.0 / 30.0;

// Shows a world that is never stepped: each test writes the Warden's AI state by hand and then
// runs one frame. The view finds its record through the enemy id, so the id in the Warden record
// must match the one it was bound with. The world is declared before the loop because the loop
// takes its address.
class WardenFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, sim::Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    // The record must exist before Warden() is first called, as that dereferences it.
    world.Warden = std::make_unique<sim::WardenState>();
    Warden().EnemyId = id;
    Warden().Encounter = 1;
    Warden().Phase = sim::WardenPhase::Attuned;
    world.Tick = 100;
    view = &platform::GameObject::Create("Warden").AddComponent<WardenView>();
    view->Bind(&loop, id, &library, {}, {});
  }

  sim::WardenState& Warden() { return *world.Warden; }
  void State(AiAttack attack, AiStage stage, int start, int end) {
    Warden().Ai.State = sim::StateId(attack, stage);
    Warden().Ai.StateStartTick = start;
    Warden().Ai.StateEndTick = end;
  }
  // One frame of a tick at the given world tick.
  void Frame(int tick) {
    // All three clocks get the same tick, so the view sees no lag between the world and its
    // warnings. They are set before the host steps, because that step updates the view.
    world.Tick = tick;
    loop.SetGuestPresentationClocks(tick, tick, tick);
    host.Step(kTick);
  }
  // Counts only the quads being shown; hidden ones stay in the list for reuse, so its size would
  // not tell.
  int ActiveQuads() const {
    int n = 0;
    for (const WardenView::Quad& q : view->Quads())
      if (q.Root->ActiveSelf()) ++n;
    return n;
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  WardenView* view = nullptr;
};

TEST_F(WardenFrame, InTheRiftTheBodyIsGone) {
  State(AiAttack::None, AiStage::Idle, 90, 0);
  Frame(100);
  EXPECT_EQ(view->Presence(), 1.0f);
  State(AiAttack::None, AiStage::Sunk, 101, 200);
  Frame(101);
  EXPECT_EQ(view->Presence(), 0.0f);
}

TEST_F(WardenFrame, ATeleportLandingRestartsTheEmergenceFor04Seconds) {
  State(AiAttack::None, AiStage::Teleport, 95, 110);
  // The view has to see the teleport in one frame before the next can show it as over; the landing
  // is that change of state.
  Frame(100);
  State(AiAttack::None, AiStage::Idle, 110, 0);
  Frame(110);  // just landed: wholly dissolved
  EXPECT_EQ(view->Presence(), 0.0f);
  Frame(116);  // 0.2 s of 0.4: e = 0.5, 1 - Edge(0, 0.8, 0.5) dissolved
  // Six ticks after the landing are 0.2 s, half of the 0.4 s. The edge ends at 0.8, so x = 0.625
  // and the smoothed presence is 0.390625 * 1.75, about 0.684.
  const float x = 0.5f / 0.8f;
  EXPECT_NEAR(view->Presence(), x * x * (3.0f - 2.0f * x), 1e-4f);
  // Twelve ticks are the full 0.4 s, past the edge's end at 0.8, so the presence is exactly 1.
  Frame(122);
  EXPECT_EQ(view->Presence(), 1.0f);
}

TEST_F(WardenFrame, AWindUpRestartedInOneFrameEndsTheOldOneFirst) {
  State(AiAttack::RiftSlam, AiStage::WindUp, 100, 140);
  Frame(100);
  Frame(110);
  EXPECT_EQ(view->WindAttack(), sim::WardenAttack::RiftSlam);
  // The slam was due to run until 140, and no frame between shows it over. Only the new attack and
  // start tick tell the view that one wind-up has given way to another, and the old one is counted
  // as struck.
  State(AiAttack::RimLash, AiStage::WindUp, 111, 150);
  Frame(111);
  EXPECT_EQ(view->WindUpsEnded(true), 1);
  EXPECT_EQ(view->WindUpsEnded(false), 0);
  EXPECT_EQ(view->WindAttack(), sim::WardenAttack::RimLash);
  // A cancel ends the next one unstruck.
  view->OnTelegraphCancelled();
  State(AiAttack::None, AiStage::Recovery, 120, 140);
  Frame(120);
  EXPECT_EQ(view->WindUpsEnded(false), 1);
}

TEST_F(WardenFrame, AfterDeathPresenceHoldsAndTheShellIgnoresHits) {
  State(AiAttack::None, AiStage::Sunk, 95, 200);
  Frame(100);
  ASSERT_EQ(view->Presence(), 0.0f);
  // A vacancy frame leaves it as it was.
  Warden().EnemyId = id + 1;
  Frame(101);
  EXPECT_EQ(view->Presence(), 0.0f);
  Warden().EnemyId = id;
  view->Die();
  // An idle Warden is normally there in full, so a presence still at 0 after this frame shows that
  // the dead view no longer follows the AI.
  State(AiAttack::None, AiStage::Idle, 102, 0);
  view->ShellHit(sim::SimScalar(50));
  Frame(102);
  EXPECT_TRUE(view->Dead());
  EXPECT_EQ(view->Presence(), 0.0f);
}

TEST_F(WardenFrame, AWardenRecordOfAnotherEnemyClearsTheWarnings) {
  State(AiAttack::RiftSlam, AiStage::WindUp, 100, 140);
  Frame(110);
  ASSERT_EQ(ActiveQuads(), 1);
  Warden().EnemyId = id + 1;
  Frame(111);
  EXPECT_EQ(ActiveQuads(), 0);
  EXPECT_TRUE(view->Live().empty());
  // The same wind-up still runs until 140, so once the record names this enemy again its warning
  // returns without a new start.
  Warden().EnemyId = id;
  Frame(112);
  EXPECT_EQ(ActiveQuads(), 1);
}

TEST_F(WardenFrame, EntryPointsStampTheirMomentsAndDiscardDestroysTheView) {
  view->Hit();
  view->PhaseChanged();
  view->Staggered();
  // No frame has run since the three calls, so the stamps must be made by the calls themselves.
  EXPECT_GT(view->LastFlashStart(), -1.0f);
  EXPECT_GT(view->PhaseAt(), -1.0f);
  EXPECT_GT(view->StaggerAccentAt(), -1.0f);
  platform::Ref<WardenView> ref = view;
  // The warnings hang on an object of their own, so its removal is checked apart from the view's.
  // Both references are taken before Discard, and the step after it completes the destruction.
  platform::Ref<platform::GameObject> shapes = &view->Shapes()->GameObject();
  view->Discard();
  host.Step(kTick);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(shapes.Get(), nullptr) << "its warnings go with it";
}

}  // namespace

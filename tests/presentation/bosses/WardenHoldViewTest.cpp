// The Warden's hold through its view: only the first four domes shown, a
// held dome losing its tether and its flare, every dome held thinning the
// shell to nothing over 0.4 s, a shell hit flashing only once it has risen,
// and the collapse wall breaking where the arena wall cuts it.
#include <gtest/gtest.h>

#include <memory>

#include "game/session/GameLoop.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "presentation/bosses/warden/WardenHoldView.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/bosses/BossFights.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

namespace {

using presentation::WardenHoldView;
using presentation::WardenView;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

constexpr double kTick = 1.0 / 30.0;

// Binds a view to a Warden already standing in its hold. The tests change the world's fields
// directly and read the outcome from the hold view.
class WardenHold : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::RegisterBossFights();
    host.SetStrict(true);
    platform::StandInAssets::Register();
    presentation::RegisterTelegraphTemplate();
    host.Step(kTick);
    library.Telegraph = presentation::TelegraphTemplateName;
    sim::EnemyState& body =
        world.SpawnEnemy(sim::EnemyKind::Warden, Vec2{}, sim::EnemyModifier::None);
    id = body.Id;
    world.Warden = std::make_unique<sim::WardenState>();
    Warden().EnemyId = id;
    Warden().Encounter = 1;
    Warden().Phase = sim::WardenPhase::Attuned;
    world.Tick = 100;
    view = &platform::GameObject::Create("Warden").AddComponent<WardenView>();
    view->Bind(&loop, id, &library, {}, {});
    // Five domes at x = -4, -2, 0, 2 and 4, one more than the view shows, so that the limit is
    // exercised.
    for (int i = 0; i < 5; ++i)
      Warden().HoldDomes.emplace_back(sim::SimScalar(2 * i - 4), sim::SimScalar(8));
    Warden().Ai.State = sim::StateId(AiAttack::RiftHold, AiStage::Stand);
    Warden().Ai.StateStartTick = 90;
    Warden().Ai.StateEndTick = 400;
  }

  sim::WardenState& Warden() { return *world.Warden; }
  // Dereferences without a check, so the hold view must already exist; the first test asserts that
  // it does.
  const WardenHoldView& Hold() const { return *view->Hold(); }
  // The sim tick is left as it is. Only frame time advances, so the stage can't run out while the
  // view's own animations play.
  void Frame() {
    loop.SetGuestPresentationClocks(world.Tick, world.Tick, world.Tick);
    host.Step(kTick);
  }
  // Runs whole frames, so it can overshoot by up to one: 0.13 s takes four frames, about 0.133 s.
  // The loop ends only if scaled time moves on.
  void Frames(float seconds) {
    const float from = platform::Time::ScaledTime();
    while (platform::Time::ScaledTime() - from < seconds) Frame();
  }

  platform::Platform host;
  presentation::EffectLibrary library;
  sim::SimWorld world{nullptr, 1};
  game::GameLoop loop{&world, nullptr};
  int id = 0;
  WardenView* view = nullptr;
};

TEST_F(WardenHold, OnlyTheFirstFourDomesShowWithTheirTethersAndTheShell) {
  ASSERT_NE(view->Hold(), nullptr);
  Frames(0.5f);
  EXPECT_EQ(Hold().Count(), 4);
  EXPECT_FLOAT_EQ(Hold().Rise(), 1.0f);
  for (int i = 0; i < WardenHoldView::Slots; ++i) {
    ASSERT_NE(Hold().Dome(i), nullptr);
    EXPECT_TRUE(Hold().Dome(i)->GameObject().ActiveSelf()) << i;
    EXPECT_TRUE(Hold().TetherLine(i)->Enabled()) << i;
    EXPECT_FLOAT_EQ(Hold().Tether(i), 1.0f);
  }
  ASSERT_NE(Hold().Shell(), nullptr);
  EXPECT_TRUE(Hold().Shell()->GameObject().ActiveSelf());
  // The domes stand where the first four were placed, the shell over the rift.
  const platform::Vector3 at = Hold().Dome(3)->Transform().Position();
  // Dome 3 was placed at x = 2 * 3 - 4 = 2, so slots keep the order in which the domes were added.
  EXPECT_NEAR(at.x, 2.0f, 0.15f);
}

TEST_F(WardenHold, AHeldDomeLosesItsTetherAndAllHeldThinTheShellOver04Seconds) {
  Frames(0.5f);
  // `DomesHeld` is a bit mask with one bit for each dome; this sets bit 1 and marks dome 1 alone
  // as held.
  Warden().DomesHeld = 1 << 1;
  Frames(0.13f);
  EXPECT_FALSE(Hold().TetherLine(1)->Enabled());
  EXPECT_FLOAT_EQ(Hold().Tether(1), 0.0f);
  EXPECT_TRUE(Hold().TetherLine(0)->Enabled());
  // A shell hit flashes only the unheld domes.
  view->ShellHit(sim::SimScalar(0));
  Frame();
  // The hit is reported before the frame, so one frame of decay has passed and more than half the
  // flash must be left.
  EXPECT_GT(Hold().Flash(), 0.5f);
  const auto base = [&](int i) {
    return std::get<float>(*Hold().Dome(i)->GetPropertyBlock().Get("_Base"));
  };
  // Dome 0 is not held and brightens with the flash, while the held dome 1 stays below it.
  EXPECT_GT(base(0), base(1));
  // Gives 31, bits 0 to 4. The fifth dome counts as held here too, although it has no slot in the
  // view.
  Warden().DomesHeld = (1 << 5) - 1;
  Frame();
  EXPECT_TRUE(Hold().Shell()->GameObject().ActiveSelf());
  // With the frame above, about 0.33 to 0.37 s have passed, still short of 0.4 s. The next 0.12 s
  // carries the shell over the end.
  Frames(0.3f);
  EXPECT_TRUE(Hold().Shell()->GameObject().ActiveSelf());
  Frames(0.12f);
  EXPECT_FLOAT_EQ(Hold().Open(), 1.0f);
  EXPECT_FALSE(Hold().Shell()->GameObject().ActiveSelf());
}

TEST_F(WardenHold, AShellHitBeforeTheShellRoseChangesNothing) {
  // The stage is replaced before the first frame, so the view has never seen the hold and the
  // shell has not begun to rise.
  Warden().Ai.State = sim::StateId(AiAttack::None, AiStage::Idle);
  Frame();
  view->ShellHit(sim::SimScalar(0));
  EXPECT_EQ(Hold().ShellRise(), 0.0f);
  EXPECT_EQ(Hold().Flash(), 0.0f);
}

TEST_F(WardenHold, TheCollapseWallBreaksWhereTheArenaWallCutsIt) {
  // An origin 14 m from the arena's centre leaves the wall little room on one side, so part of a
  // ring growing around it falls outside the arena.
  Warden().CollapseOrigins = {Vec2(sim::SimScalar(14), sim::SimScalar(0))};
  Warden().Ai.State = sim::StateId(AiAttack::RiftHold, AiStage::Bursting);
  Warden().Ai.StateStartTick = 100;
  Warden().Ai.StateEndTick = 160;
  // 10 of the burst's 60 ticks have passed, so the wall has spread but not finished. `Frame` takes
  // its clocks from this tick.
  world.Tick = 110;
  Frame();
  ASSERT_NE(Hold().Wall(), nullptr);
  EXPECT_TRUE(Hold().Wall()->Enabled());
  const platform::Mesh& mesh = *Hold().WallMesh();
  // Each column has two vertices, a lower and an upper one.
  const int columns = mesh.VertexCount() / 2;
  ASSERT_GT(columns, 1);
  // An uncut ring has one column more than it has segments, since the last column closes it. Fewer
  // means that columns outside the arena were left out.
  EXPECT_LT(columns, WardenHoldView::WallSegments + 1);
  // Joined columns make two triangles each; a gap joins nothing across it.
  EXPECT_LT(static_cast<int>(mesh.Indices(0).size()), (columns - 1) * 6 + 1);
  // Once the hold bursts, no dome stays on show.
  for (int i = 0; i < WardenHoldView::Slots; ++i)
    EXPECT_FALSE(Hold().Dome(i)->GameObject().ActiveSelf()) << i;
}

}  // namespace

// The wind-up footprint: its layout over a hit shape, the commit flash, the
// shader schema, and the life of a view from wind-up to pop, shatter or end.
#include <gtest/gtest.h>

#include <memory>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/enemies/EnemyAttacks.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::TelegraphView;
using Phase = presentation::TelegraphView::Phase;

// Tests the footprint in three layers: the pure layout and timing functions, the shader schema,
// and a live view made from the registered template. The live tests write a wind-up or a delivery
// straight into a record and never step the simulation, so its tick stands still and only host
// time moves a pop or a shatter on. Results are read from the view's own accessors and from the
// property blocks of its two renderers, the fill and the rim.
constexpr double kTick = 1.0 / 30.0;

// A missing property reads as -100 because -1 is a real value here: a slam writes -1 to _Bead.
float FloatOf(const platform::Renderer& r, const char* name) {
  auto v = r.GetPropertyBlock().Get(name);
  return v ? std::get<float>(*v) : -100.0f;
}

// The block holds the colour as a Vector4. A missing one reads as -1 in all four channels, which
// matches none of the colours compared below.
platform::Color ColourOf(const platform::Renderer& r) {
  auto v = r.GetPropertyBlock().Get("_Color");
  const platform::Vector4 c = v ? std::get<platform::Vector4>(*v) : platform::Vector4(-1.0f);
  return platform::Color(c.x, c.y, c.z, c.w);
}

// The centre is the middle of the segment, the length is the segment plus a radius at each end,
// and the width is twice the radius: 2 + 2 x 0.5 = 3 by 1 in the first case. A circle has no
// segment to follow, so its yaw is 0 and it does not fill along. The simulation's y becomes the
// world's z.
TEST(TelegraphLayout, TheQuadRunsAlongTheCapsuleAndCoversItsRoundEnds) {
  struct Case {
    const char* name;
    sim::Capsule shape;
    platform::Vector3 centre;
    float yaw;
    platform::Vector2 size;
    bool along;
  };
  const Case cases[] = {
      {"along x",
       {sim_testing::At(0, 0), sim_testing::At(2, 0), sim::FromSingle(0.5f)},
       {1, 0, 0},
       0,
       {3, 1},
       true},
      {"along z",
       {sim_testing::At(0, 0), sim_testing::At(0, 4), sim::SimScalar(1)},
       {0, 0, 2},
       -90,
       {6, 2},
       true},
      {"circle",
       sim::Capsule::Circle(sim_testing::At(3, -1), sim::FromSingle(1.5f)),
       {3, 0, -1},
       0,
       {3, 3},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TelegraphView::Footprint f = TelegraphView::Layout(c.shape);
    EXPECT_NEAR(f.Centre.x, c.centre.x, 1e-5f);
    // The height is the same 0.08 for all three shapes; the 0 in the table's centres is not
    // compared.
    EXPECT_NEAR(f.Centre.y, 0.08f, 1e-6f);
    EXPECT_NEAR(f.Centre.z, c.centre.z, 1e-5f);
    EXPECT_NEAR(f.Yaw, c.yaw, 1e-3f);
    EXPECT_NEAR(f.Size.x, c.size.x, 1e-5f);
    EXPECT_NEAR(f.Size.y, c.size.y, 1e-5f);
    EXPECT_EQ(TelegraphView::FillsAlong(c.shape), c.along);
  }
}

TEST(TelegraphLayout, CommitFlashProgressAndBeadFollowTheWarningRules) {
  struct FlashCase {
    float left;
    float flash;
  };
  // The flash stays at 0 until 0.1 is left and then rises as 1 - left / 0.1, so 0.05 gives 0.5.
  // Once the time is past, a negative rest holds it at 1.
  for (const FlashCase c : {FlashCase{0.5f, 0}, {0.1f, 0}, {0.05f, 0.5f}, {0.0f, 1}, {-1.0f, 1}}) {
    SCOPED_TRACE(c.left);
    EXPECT_NEAR(TelegraphView::CommitFlash(c.left), c.flash, 1e-6f);
  }
  EXPECT_NEAR(presentation::DangerLook::Flash(TelegraphView::CommitFlash(0.05f),
                                              game::Preferences::FlashScale()),
              0.5f * game::Preferences::FlashScale(), 1e-6f);
  EXPECT_NEAR(TelegraphView::Progress(10, 20, 15.0f), 0.5f, 1e-6f);
  // The fourth argument is a part of a tick added to the whole one: (14 + 0.5 - 10) / 10 = 0.45.
  EXPECT_NEAR(TelegraphView::Progress(10, 20, 14, 0.5f), 0.45f, 1e-6f);
  // Tick 5 lies before the start and would give -0.5, which is held at 0.
  EXPECT_EQ(TelegraphView::Progress(10, 20, 5.0f), 0.0f);
  // A window whose start is at or past its end is full at once.
  EXPECT_EQ(TelegraphView::Progress(20, 20, 5.0f), 1.0f);
  // Tick 5 is before this start too, yet the answer is 1 and not 0: an empty or reversed window is
  // decided before the lower limit applies.
  EXPECT_EQ(TelegraphView::Progress(25, 20, 5.0f), 1.0f);
  // The bead reaches the end of the lane at 80 % and stays there.
  EXPECT_NEAR(TelegraphView::BeadPosition(0.4f), 0.5f, 1e-6f);
  // The bead moves at progress / 0.8, so 0.4 gives 0.5, and 0.95 would give 1.19 but is held at 1.
  EXPECT_EQ(TelegraphView::BeadPosition(0.8f), 1.0f);
  EXPECT_EQ(TelegraphView::BeadPosition(0.95f), 1.0f);
}

TEST(DangerShaders, TheFootprintSchemaCarriesEveryPropertyTheWarningsWrite) {
  platform::Platform host;
  platform::DangerShaders::Register();
  auto shader = platform::Shaders::Find(platform::DangerShaders::Telegraph);
  ASSERT_NE(shader, nullptr);
  // Array properties are looked up by element, so the last name shows that _PolyPts reaches at
  // least index 35.
  for (const char* name :
       {"_Color",      "_Size",        "_Progress",   "_Fill",     "_Body",     "_Flash",
        "_FillMode",   "_Bead",        "_Stripe",     "_SoftEdge", "_Ring",     "_Part",
        "_Shape",      "_Corner",      "_BodyLevel",  "_RimLevel", "_Front",    "_PolyInfo",
        "_ArcCos",     "_Radii",       "_WallClip",   "_CapsuleA", "_CapsuleB", "_CapsuleC",
        "_PolyPts[0]", "_PolyPts[31]", "_PolyPts[35]"})
    EXPECT_NE(shader->Find(name), nullptr) << name;
  auto line = platform::Shaders::Find(platform::DangerShaders::DangerLine);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Queue(), 3010);
}

class TelegraphViewTest : public ::testing::Test {
 protected:
  // The template has to be registered before Instantiate can find it by name, and the loop needs
  // the simulation to exist first.
  void SetUp() override {
    presentation::RegisterTelegraphTemplate();
    simulation = sim_testing::WorldBuilder()
                     .Player(sim_testing::At(0, 0))
                     .Enemy(sim::EnemyKind::Bruiser, sim_testing::At(3, 0))
                     .Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kTick);
    object = platform::Assets::Instantiate(presentation::TelegraphTemplateName);
    view = object->GetComponent<TelegraphView>();
  }
  sim::EnemyState& Enemy() { return *simulation->World().Enemies.front(); }
  // Aims the attack from and at the enemy's own position, facing along +x. A test that needs a
  // distant target sets AttackPoint afterwards.
  void WindUp(sim::AttackKind attack, int start, int end) {
    Enemy().Attack = attack;
    Enemy().Ai = {sim::StateId(sim::AiAttack::Slam, sim::AiStage::WindUp), start, end};
    Enemy().AttackOrigin = Enemy().Position;
    Enemy().AttackPoint = Enemy().Position;
    Enemy().AttackDirection = sim_testing::At(1, 0);
  }
  int Now() const { return simulation->World().Tick; }

  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  // Declared after the simulation it points to, so that it is destroyed first.
  std::unique_ptr<game::GameLoop> loop;
  platform::GameObject* object = nullptr;
  TelegraphView* view = nullptr;
};

TEST_F(TelegraphViewTest, AWindUpShowsItsShapeWithAFillAndARimThenPops) {
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->FootprintRenderer(), nullptr);
  EXPECT_FALSE(view->Prepared());
  view->Prepare();
  EXPECT_TRUE(view->Prepared());
  platform::MeshRenderer* rim = view->Rim();
  ASSERT_NE(rim, nullptr);
  // The lower queue draws the fill first, and the rim at 3010 goes over it.
  EXPECT_EQ(view->FootprintRenderer()->SharedMaterial()->Queue(), 2995);
  EXPECT_EQ(rim->SharedMaterial()->Queue(), 3010);
  EXPECT_EQ(rim, view->Rim()) << "made once";

  WindUp(sim::AttackKind::Slam, Now(), Now() + 30);
  view->Show(*loop, Enemy());
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_TRUE(view->Showing());
  EXPECT_TRUE(view->ShowsWindUp(Enemy()));
  // The expected layout comes from the simulation's own hit shape, so a change to the attack's
  // reach moves both sides of the comparison together.
  const TelegraphView::Footprint want =
      TelegraphView::Layout(sim::EnemyAttacks::Shape(Enemy(), Now()));
  EXPECT_NEAR(view->Shown().Size.x, want.Size.x, 1e-5f);
  EXPECT_NEAR(view->Transform().Position().x, want.Centre.x, 1e-5f);
  EXPECT_NEAR(view->Transform().Position().y, 0.08f, 1e-6f);
  const platform::MeshRenderer& fill = *view->FootprintRenderer();
  EXPECT_EQ(FloatOf(fill, "_Part"), 1.0f);
  EXPECT_EQ(FloatOf(fill, "_Fill"), 0.9f);
  EXPECT_EQ(FloatOf(fill, "_Body"), 0.55f);
  EXPECT_EQ(FloatOf(fill, "_FillMode"), 0.0f) << "a slam circle fills outward";
  EXPECT_EQ(FloatOf(fill, "_Bead"), -1.0f);
  EXPECT_EQ(FloatOf(*rim, "_Part"), 2.0f);
  EXPECT_EQ(FloatOf(*rim, "_RimLevel"), 1.3f);
  EXPECT_EQ(ColourOf(*rim), presentation::DangerLook::HostileRimAt(1.0f, 0.0f));
  EXPECT_EQ(ColourOf(fill), presentation::EnemyLook::TelegraphColour);

  // Another wind-up of the same enemy is not the one shown.
  auto later = Enemy().Clone();
  // The kind of attack and the enemy stay the same; the start tick alone makes this a different
  // wind-up.
  later->Ai.StateStartTick += 40;
  EXPECT_FALSE(view->ShowsWindUp(*later));

  // A repeated strike is allowed and leaves the view popping.
  view->Strike();
  view->Strike();
  EXPECT_EQ(view->State(), Phase::Popping);
  host.Step(kTick);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_EQ(view->ShownProgress(), 1.0f);
  EXPECT_GT(view->ShownFlash(), 0.0f);
  // Four more ticks bring the pop to 5 / 30 = 0.167 s, just past its 0.15 s.
  host.Step(kTick, 4);
  EXPECT_FALSE(object->ActiveSelf()) << "gone 0.15 s after the strike";
  EXPECT_EQ(view->State(), Phase::Idle);
}

TEST_F(TelegraphViewTest, ACancelHoldsItsProgressTurnsCyanAndEndsAtTwoTenths) {
  // Half of the 20 ticks have gone, which puts the progress near 0.5 and the bead near 0.5 / 0.8 =
  // 0.625.
  WindUp(sim::AttackKind::Spit, Now() - 10, Now() + 10);
  view->Show(*loop, Enemy());
  const float held = view->ShownProgress();
  EXPECT_GT(held, 0.3f);
  EXPECT_NEAR(FloatOf(*view->FootprintRenderer(), "_Bead"), TelegraphView::BeadPosition(held),
              1e-6f);
  EXPECT_EQ(FloatOf(*view->FootprintRenderer(), "_FillMode"), 1.0f) << "a spit fills along";
  view->Cancel();
  // A strike after the cancel changes nothing; the shatter goes on.
  view->Strike();
  EXPECT_EQ(view->State(), Phase::Shattering);
  host.Step(0.067);  // just past a third of 0.2 s
  EXPECT_EQ(view->ShownProgress(), held);
  const platform::Color cyan = presentation::EnemyLook::CancelColour;
  EXPECT_NEAR(view->ShownColour().g, cyan.g, 1e-5f);
  EXPECT_NEAR(ColourOf(*view->Rim()).b, cyan.b, 1e-5f);
  // 0.067 + 0.134 = 0.201 s, just past the end of the shatter.
  host.Step(0.134);
  EXPECT_FALSE(object->ActiveSelf());
  // End from any phase, and again, leaves it idle.
  view->End();
  EXPECT_EQ(view->State(), Phase::Idle);
}

TEST_F(TelegraphViewTest, AShielderWithAnAffinityShowsNothing) {
  WindUp(sim::AttackKind::Slam, Now(), Now() + 30);
  Enemy().Kind = sim::EnemyKind::Shielder;
  Enemy().ElementalAffinity = sim::Element::Fire;
  // Show switches off both renderers here, and the second Show on the same view must switch them
  // on again. A flag set in one direction only would leave a reused view blank.
  view->Show(*loop, Enemy());
  EXPECT_FALSE(view->FootprintRenderer()->Enabled());
  ASSERT_NE(view->Rim(), nullptr);
  EXPECT_FALSE(view->Rim()->Enabled());
  Enemy().ElementalAffinity = sim::Element::None;
  view->Show(*loop, Enemy());
  EXPECT_TRUE(view->FootprintRenderer()->Enabled());
  EXPECT_TRUE(view->Rim()->Enabled());
}

TEST_F(TelegraphViewTest, ALandingShowsAFullMarkOverTheBombardCircleFromItsFirstFrame) {
  sim::EnemyDeliveryState delivery;
  delivery.Point = sim_testing::At(4, 4);
  // Ten of the 40 ticks have passed, which as a wind-up would be 0.25, yet a landing reports 1.
  delivery.ReleaseTick = Now() - 10;
  delivery.ArrivalTick = delivery.ReleaseTick + 40;
  view->ShowLanding(*loop, delivery);
  EXPECT_TRUE(view->Landing());
  EXPECT_EQ(view->State(), Phase::Showing);
  EXPECT_NEAR(view->Shown().Size.x, 4.0f, 1e-5f);
  EXPECT_NEAR(view->Shown().Centre.z, 4.0f, 1e-5f);
  EXPECT_EQ(view->ShownProgress(), 1.0f);
  sim::EnemyState any;
  // Both ticks match the delivery's, so only the landing itself can make the answer false.
  any.Ai.StateStartTick = delivery.ReleaseTick;
  any.Ai.StateEndTick = delivery.ArrivalTick;
  EXPECT_FALSE(view->ShowsWindUp(any));
}

TEST_F(TelegraphViewTest, AChargeLocksItsRimAndASwingShowsASector) {
  // Two of the 62 ticks are left, late enough for the rim to be locked.
  WindUp(sim::AttackKind::Charge, Now() - 60, Now() + 2);
  Enemy().AttackPoint = sim_testing::At(8, 0);
  view->Show(*loop, Enemy());
  EXPECT_EQ(FloatOf(*view->Rim(), "_RimLevel"), TelegraphView::LockedRimLevel);
  WindUp(sim::AttackKind::Swing, Now(), Now() + 30);
  view->Show(*loop, Enemy());
  // The second Show replaces the charge without an End in between. 0.5 is the cosine of 60
  // degrees, and the quad spans the reach on both sides of the enemy.
  EXPECT_EQ(FloatOf(*view->FootprintRenderer(), "_Shape"), 3.0f);
  EXPECT_NEAR(FloatOf(*view->FootprintRenderer(), "_ArcCos"), 0.5f, 1e-6f);
  EXPECT_NEAR(view->Shown().Size.x, 2.0f * sim::ToSingle(sim::EnemyAttacks::SwingReach(Enemy())),
              1e-5f);
}

}  // namespace

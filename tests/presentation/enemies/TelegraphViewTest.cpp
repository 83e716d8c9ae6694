// The wind-up footprint: its layout over a hit shape, the commit flash, the
// life of a view from wind-up to strike, end or cancel, and the painter's
// live, outgoing and ending shapes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/staging/BossTelegraphs.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/enemies/EnemyLook.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/enemies/EnemyAttacks.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::BossTelegraphs;
using presentation::TelegraphView;

constexpr double kTick = 1.0 / 30.0;

// Reads a float from the renderer's property block and gives -1 when the block has no such value.
// None of the values expected below is negative, so a missing property fails the comparison. A
// property stored as another type throws from std::get.
float FloatOf(const platform::MeshRenderer& r, const char* name) {
  auto v = r.GetPropertyBlock().Get(name);
  return v ? std::get<float>(*v) : -1.0f;
}

TEST(TelegraphLayout, TheQuadRunsAlongTheCapsuleAndCoversItsRoundEnds) {
  struct Case {
    const char* name;
    sim::Capsule shape;
    platform::Vector3 centre;
    float yaw;
    platform::Vector2 size;
  };
  // The length is the segment plus a radius at each end, and the width is twice the radius. Along
  // x that is 2 + 0.5 + 0.5 = 3 by 1; along z it is 4 + 1 + 1 = 6 by 2, turned by -90 degrees. A
  // circle has a segment of no length and so no direction: it gives a square of 3 by 3 with yaw 0.
  const Case cases[] = {
      {"along x",
       {sim_testing::At(0, 0), sim_testing::At(2, 0), sim::FromSingle(0.5f)},
       {1, 0, 0},
       0,
       {3, 1}},
      {"along z",
       {sim_testing::At(0, 0), sim_testing::At(0, 4), sim::SimScalar(1)},
       {0, 0, 2},
       -90,
       {6, 2}},
      {"circle",
       sim::Capsule::Circle(sim_testing::At(3, -1), sim::FromSingle(1.5f)),
       {3, 0, -1},
       0,
       {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TelegraphView::Footprint f = TelegraphView::Layout(c.shape);
    EXPECT_NEAR(f.Centre.x, c.centre.x, 1e-5f);
    // The height comes from Lift, not from the shape, so the y written in a case's centre is never
    // compared.
    EXPECT_NEAR(f.Centre.y, TelegraphView::Lift, 1e-6f);
    EXPECT_NEAR(f.Centre.z, c.centre.z, 1e-5f);
    EXPECT_NEAR(f.Yaw, c.yaw, 1e-3f);
    EXPECT_NEAR(f.Size.x, c.size.x, 1e-5f);
    EXPECT_NEAR(f.Size.y, c.size.y, 1e-5f);
  }
}

// The flash rises in a straight line over the last 0.1 before the commit: 0 at 0.1, half at 0.05,
// full at 0. It is held at 0 before that stretch and at 1 once the time has run out.
TEST(TelegraphLayout, CommitFlashAndProgressFollowTheWarningRule) {
  EXPECT_EQ(TelegraphView::CommitFlash(0.5f), 0.0f);
  EXPECT_EQ(TelegraphView::CommitFlash(0.1f), 0.0f);
  EXPECT_NEAR(TelegraphView::CommitFlash(0.05f), 0.5f, 1e-6f);
  EXPECT_EQ(TelegraphView::CommitFlash(0.0f), 1.0f);
  EXPECT_EQ(TelegraphView::CommitFlash(-1.0f), 1.0f);
  // Tick 15 between 10 and 20 is (15 - 10) / (20 - 10) = 0.5. Ticks before the start are clamped
  // to 0.
  EXPECT_NEAR(TelegraphView::Progress(15.0f, 10, 20), 0.5f, 1e-6f);
  EXPECT_EQ(TelegraphView::Progress(5.0f, 10, 20), 0.0f);
  // A span of no length counts as complete, even for a tick before it, so there is no division by
  // zero.
  EXPECT_EQ(TelegraphView::Progress(5.0f, 20, 20), 1.0f);
}

TEST(DangerShaders, TheFootprintSchemaCarriesEveryPropertyTheViewsWrite) {
  platform::Platform host;
  platform::DangerShaders::Register();
  auto shader = platform::Shaders::Find(platform::DangerShaders::Telegraph);
  ASSERT_NE(shader, nullptr);
  // The schema is asked for each name by itself, so a failure tells which one is absent. The
  // polygon points are looked up by element name, and just the elements 0 and 35 are tried.
  for (const char* name :
       {"_Color",    "_Size",     "_Progress",     "_Fill",        "_Body",      "_Flash",
        "_FillMode", "_Bead",     "_Stripe",       "_SoftEdge",    "_Ring",      "_Part",
        "_Shape",    "_Corner",   "_WorldStripes", "_StripeDepth", "_BodyLevel", "_RimLevel",
        "_Front",    "_PolyInfo", "_PolyPts[0]",   "_PolyPts[35]"})
    EXPECT_NE(shader->Find(name), nullptr) << name;
  auto line = platform::Shaders::Find(platform::DangerShaders::DangerLine);
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->Find("_Color"), nullptr);
  EXPECT_EQ(line->Queue(), 3010);
  EXPECT_NE(platform::Shaders::Find(platform::DangerShaders::ParticleTex), nullptr);
}

class TelegraphViewTest : public ::testing::Test {
 protected:
  // The telegraph template has to be registered before it is instantiated by name. The view is
  // left idle and unprepared, so each test chooses when to prepare or show it.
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
  // Writes the wind-up into the enemy's state directly instead of waiting for its AI to choose
  // one. Origin and point are both the enemy's own position, so the slam's circle is centred on
  // it, at x = 3. Start and end are world ticks.
  void WindUp(int start, int end) {
    Enemy().Ai = {sim::StateId(sim::AiAttack::Slam, sim::AiStage::WindUp), start, end};
    Enemy().AttackOrigin = Enemy().Position;
    Enemy().AttackPoint = Enemy().Position;
  }

  platform::Platform host;
  // The loop keeps a raw pointer to the simulation, so this member stays above loop and outlives
  // it.
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  platform::GameObject* object = nullptr;
  TelegraphView* view = nullptr;
};

TEST_F(TelegraphViewTest, AWindUpIsShownFromItsShapeAndStruckOff) {
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->footprint.Get(), nullptr);
  EXPECT_FALSE(view->Prepared());
  view->Prepare();
  EXPECT_TRUE(view->Prepared());
  // The rim renderer is read after Prepare. Fill and rim are separate renderers with a queue each.
  ASSERT_NE(view->Rim(), nullptr);
  EXPECT_EQ(view->footprint->SharedMaterial()->Queue(), TelegraphView::FillQueue);
  EXPECT_EQ(view->Rim()->SharedMaterial()->Queue(), TelegraphView::RimQueue);

  const int now = simulation->World().Tick;
  WindUp(now, now + 30);
  view->Show(*loop, Enemy());
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_TRUE(view->ShowsWindUp(Enemy()));
  EXPECT_EQ(view->State(), TelegraphView::Phase::WindUp);
  // A slam is a circle of its hit radius around the attack point.
  const sim::Capsule shape = sim::EnemyAttacks::Shape(Enemy(), now);
  // The footprint of a circle is as wide as its diameter, so the size is compared with twice the
  // hit radius taken from the sim's own shape.
  const float diameter = 2.0f * sim::ToSingle(shape.Radius);
  EXPECT_NEAR(view->Shown().Size.x, diameter, 1e-4f);
  EXPECT_NEAR(view->Shown().Centre.x, 3.0f, 1e-4f);
  EXPECT_EQ(view->ShownColour(), presentation::EnemyLook::TelegraphColour);
  // Both renderers get the same kind of property block, and _Part tells them apart: 1 on the
  // footprint, 2 on the rim.
  EXPECT_EQ(FloatOf(*view->footprint, "_Part"), 1.0f);
  EXPECT_EQ(FloatOf(*view->Rim(), "_Part"), 2.0f);

  // A new wind-up of the same enemy is not the one shown.
  auto later = Enemy().Clone();
  // The enemy and the attack stay the same and just the start tick moves, so this shows that the
  // start tick is part of what identifies a wind-up.
  later->Ai.StateStartTick += 40;
  EXPECT_FALSE(view->ShowsWindUp(*later));

  view->Strike();
  // A second strike must be harmless: the view stays in Striking.
  view->Strike();
  EXPECT_EQ(view->State(), TelegraphView::Phase::Striking);
  host.Step(kTick);
  EXPECT_TRUE(object->ActiveSelf());
  EXPECT_GT(view->ShownFlash(), 0.0f);
  // Seven steps after the strike, about 0.23 s, the flash is over. The view then turns its own
  // object off and goes back to Idle.
  host.Step(kTick, 6);
  EXPECT_FALSE(object->ActiveSelf());
  EXPECT_EQ(view->State(), TelegraphView::Phase::Idle);
}

TEST_F(TelegraphViewTest, CancelFadesTowardTheCancelColourAndEndOnIdleDoesNothing) {
  // Nothing has been shown yet, so End must leave the phase at Idle rather than start a fade.
  view->End();
  EXPECT_EQ(view->State(), TelegraphView::Phase::Idle);
  const int now = simulation->World().Tick;
  WindUp(now, now + 30);
  view->Show(*loop, Enemy());
  view->Cancel();
  // End after Cancel must not replace the fade already running, which is why the phase is still
  // Cancelling below.
  view->End();
  EXPECT_EQ(view->State(), TelegraphView::Phase::Cancelling);
  host.Step(kTick, 3);
  // Three steps in, the colour is part of the way to the cancel colour, seen as more green than
  // the warning has. Eight more steps bring the fade to its end and the object is turned off.
  EXPECT_GT(view->ShownColour().g, presentation::EnemyLook::TelegraphColour.g);
  host.Step(kTick, 8);
  EXPECT_FALSE(object->ActiveSelf());
}

TEST_F(TelegraphViewTest, ALandingRunsFromReleaseToArrivalOverTheBlastCircle) {
  // The delivery is passed straight to the view and never added to the world, so the landing is
  // laid out from this record alone.
  sim::EnemyDeliveryState delivery;
  delivery.Point = sim_testing::At(4, 4);
  delivery.ReleaseTick = simulation->World().Tick - 10;
  delivery.ArrivalTick = delivery.ReleaseTick + 40;
  view->ShowLanding(*loop, delivery);
  EXPECT_EQ(view->State(), TelegraphView::Phase::Landing);
  // The blast circle has a radius of 2, so the quad is 4 wide.
  EXPECT_NEAR(view->Shown().Size.x, 4.0f, 1e-5f);
  EXPECT_NEAR(view->Shown().Centre.z, 4.0f, 1e-5f);
  // Ten ticks of a forty-tick flight have passed, which is 0.25. The bounds of 0.2 and 0.3 leave
  // room for about two ticks either way in the clock the view uses.
  EXPECT_GT(view->ShownProgress(), 0.2f);
  EXPECT_LT(view->ShownProgress(), 0.3f);
}

TEST_F(TelegraphViewTest, ThePainterFadesOldKeysAndEndsWithAPopOrAShatter) {
  view->Prepare();
  platform::GameObject& holder = platform::GameObject::Create("Holder");
  // The painter draws with quads of its own, made from the view's footprint and held under holder,
  // so the view itself stays idle in this test.
  BossTelegraphs look(view->footprint.Get(), holder.Transform(), "Shield warning");
  EXPECT_FALSE(look.Showing());

  BossTelegraphs::Shape shape;
  shape.Centre = sim_testing::At(1, 1);
  shape.Size = sim_testing::At(4, 2);
  shape.Kind = BossTelegraphs::PolygonKind;
  const platform::Vector4 points[] = {
      {-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}, {0, 0, 0, 0}};
  shape.Poly = points;
  // The first number is the count of points and has to match the five in the array above.
  shape.PolyInfo = {5, 0, 1.5f, 0};
  std::vector<BossTelegraphs::Shape> shapes{shape};
  const platform::Color red = presentation::EnemyLook::TelegraphColour;
  // The last argument is the key that tells one warning from the next. Calls with the same key
  // update the live shapes, and a different key sends the old ones into their fade.
  look.Telegraph(shapes, red, 0.4f, 1.0f, false, 7);
  ASSERT_EQ(look.DrawnQuads(), 1);
  platform::MeshRenderer* quad = look.Quad(0);
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(FloatOf(*quad, "_Shape"), 12.0f);
  EXPECT_NEAR(FloatOf(*quad, "_Progress"), 0.4f, 1e-6f);
  // Index 4 is the last of the five points, so finding it shows that the whole polygon was written
  // and not just its corners.
  EXPECT_TRUE(quad->GetPropertyBlock().Get("_PolyPts[4]").has_value());
  EXPECT_TRUE(look.Showing());

  // A new key: the old warning fades out beside the new one.
  look.Telegraph(shapes, red, 0.1f, 1.0f, false, 8);
  EXPECT_EQ(look.DrawnQuads(), 2);
  // The same key keeps one live set.
  look.Telegraph(shapes, red, 0.2f, 1.0f, false, 8);
  // Still two: the live quad of key 8 is reused, and the quad of key 7 is still fading because no
  // time has passed between these calls.
  EXPECT_EQ(look.DrawnQuads(), 2);

  // Ending: a shatter keeps drawing for a moment, then nothing is shown.
  look.Telegraph({}, red, 1.0f, 0.0f, true);
  EXPECT_TRUE(look.Showing());
  host.Step(kTick, 12);
  // The painter is called again after twelve steps, 0.4 s, before its state is read. By then the
  // shatter has run out.
  look.Telegraph({}, red, 1.0f, 0.0f, true);
  EXPECT_FALSE(look.Showing());
  EXPECT_EQ(look.DrawnQuads(), 0);
  // The quad is still there to be asked for. It is switched off and kept, not destroyed, so the
  // next warning can use it.
  EXPECT_FALSE(look.Quad(0)->GameObject().ActiveSelf());

  look.Telegraph(shapes, red, 0.5f, 1.0f, false, 9);
  // Clear takes the warning away at once: no step and no further Telegraph call is needed before
  // the quad is off.
  look.Clear();
  EXPECT_FALSE(look.Showing());
  EXPECT_FALSE(look.Quad(0)->GameObject().ActiveSelf());
}

}  // namespace

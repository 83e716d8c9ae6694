// The telegraph painter's passes: live shapes under a key, outgoing fades,
// the pop and shatter endings, painted marks and shadows, and what each
// quad's renderers are sent.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/profile/Preferences.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/BossTelegraphs.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::BossTelegraphs;
using Shapes = std::vector<BossTelegraphs::Shape>;

// A property that was not sent reads as -100, which no check here expects. That keeps it apart
// from real values such as the -1 of _Bead. A property holding another type makes std::get throw.
float FloatOf(const platform::Renderer& r, const char* name) {
  auto v = r.GetPropertyBlock().Get(name);
  return v ? std::get<float>(*v) : -100.0f;
}

// Returns -1 in all four channels when no colour was sent, a value no valid colour check can
// match.
platform::Vector4 ColourOf(const platform::Renderer& r) {
  auto v = r.GetPropertyBlock().Get("_Color");
  return v ? std::get<platform::Vector4>(*v) : platform::Vector4(-1.0f);
}

// The root is tested before it is followed, since the handle can be empty.
bool Active(const BossTelegraphs::Quad& q) { return q.Root.Get() && q.Root->ActiveSelf(); }

// Pools keep their quads and switch them off, so the size of a pool does not tell how many are
// showing. Tests count the active ones instead.
int ActiveIn(const std::vector<BossTelegraphs::Quad>& pool) {
  int n = 0;
  for (const auto& q : pool) n += Active(q) ? 1 : 0;
  return n;
}

class BossPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The template must be registered before it can be instantiated. Its footprint renderer then
    // serves as the prototype from which the painter makes its quads.
    presentation::RegisterTelegraphTemplate();
    host.Step(1.0 / 60.0);
    object = platform::Assets::Instantiate(presentation::TelegraphTemplateName);
    prototype = object->GetComponent<presentation::TelegraphView>()->FootprintRenderer();
    holder = &platform::GameObject::Create("Holder");
    painter = std::make_unique<BossTelegraphs>(prototype, holder->Transform(), "ForgeShape");
    // The sizes return in later checks as the fill's local x scale: the disc gives 2 x 1.5 = 3,
    // and the lane gives its length plus a half width at both ends, 4 + 2 x 1 = 6.
    disc = BossTelegraphs::Circle(sim_testing::At(1, 2), sim::FromSingle(1.5f));
    lane = BossTelegraphs::Lane(sim_testing::At(0, 0), sim_testing::At(4, 0), sim::SimScalar(1));
  }
  // Stands for one frame's call with one second left on the telegraph. Passing an empty list ends
  // whatever is live, and the key tells whether a list continues the previous one.
  void Live(const Shapes& shapes, int key, float progress = 0.5f, bool cancelled = false) {
    painter->Telegraph(shapes, red, progress, 1.0f, cancelled, key);
  }

  // Declared first so that it is destroyed last: members go in reverse order, and the painter must
  // not outlive the platform its quads belong to.
  platform::Platform host;
  platform::GameObject* object = nullptr;
  platform::MeshRenderer* prototype = nullptr;
  platform::GameObject* holder = nullptr;
  std::unique_ptr<BossTelegraphs> painter;
  BossTelegraphs::Shape disc, lane;
  const platform::Color red = presentation::EnemyLook::TelegraphColour;
};

TEST_F(BossPainterTest, ALiveQuadHasAFillAtTheSourceQueueAndARimAtThreeThousandTen) {
  Live({disc}, 1, 0.4f);
  ASSERT_EQ(painter->LiveQuads().size(), 1u);
  const BossTelegraphs::Quad& q = painter->LiveQuads()[0];
  ASSERT_TRUE(Active(q));
  EXPECT_EQ(q.Root->Name(), "ForgeShape");
  EXPECT_EQ(q.Fill->GameObject().Name(), "Fill");
  EXPECT_EQ(q.Rim->GameObject().Name(), "Rim");
  // The fill shares the prototype's material, while the rim needs one with its own queue, 3010.
  // Both are told which part to draw through _Part.
  EXPECT_EQ(q.Fill->SharedMaterial(), prototype->SharedMaterial());
  EXPECT_EQ(q.Rim->SharedMaterial()->Queue(), 3010);
  EXPECT_FALSE(q.Front->Enabled()) << "no front band asked";
  EXPECT_EQ(FloatOf(*q.Fill, "_Part"), 1.0f);
  EXPECT_EQ(FloatOf(*q.Rim, "_Part"), 2.0f);
  EXPECT_NEAR(FloatOf(*q.Fill, "_Progress"), 0.4f, 1e-6f);
  EXPECT_EQ(FloatOf(*q.Fill, "_Fill"), 0.9f);
  EXPECT_EQ(FloatOf(*q.Fill, "_Body"), 0.55f);
  EXPECT_EQ(FloatOf(*q.Fill, "_Bead"), -1.0f);
  EXPECT_EQ(FloatOf(*q.Rim, "_Ring"), 0.1f);
  EXPECT_EQ(FloatOf(*q.Rim, "_RimLevel"), 1.3f);
  EXPECT_NEAR(q.Root->Transform().Position().y, 0.08f, 1e-6f);
  EXPECT_NEAR(q.Fill->Transform().LocalScale().x, 3.0f, 1e-5f);

  // An accent draws in its own colour 3 mm higher; a front band enables Front.
  BossTelegraphs::Shape accented = disc;
  accented.Accent = platform::Color(0.2f, 0.4f, 1.0f, 0.5f);
  accented.Front = 1.2f;
  // The same key and the same number of shapes reuse the quad, so the pool does not grow and the
  // reference q stays valid for the checks below.
  Live({accented}, 1);
  EXPECT_NEAR(q.Root->Transform().Position().y, 0.083f, 1e-6f);
  // Opacity and blue now come from the accent's 0.5 and 1.0 instead of the red passed to the call.
  EXPECT_NEAR(ColourOf(*q.Fill).w, 0.5f, 1e-6f);
  EXPECT_NEAR(ColourOf(*q.Fill).z, 1.0f, 1e-6f);
  EXPECT_TRUE(q.Front->Enabled());
  EXPECT_EQ(FloatOf(*q.Front, "_Front"), 1.2f);
  EXPECT_EQ(FloatOf(*q.Front, "_Fill"), 0.0f);
}

TEST_F(BossPainterTest, AnEmptyListAfterALiveOnePopsOnceAndIsGoneAFifteenthLater) {
  Live({disc, lane}, 3);
  EXPECT_TRUE(painter->Showing());
  // The first empty call starts the pop. The empty calls after each host step draw it at the new
  // time and must not start it again.
  Live({}, 3);
  EXPECT_EQ(painter->CurrentEnding(), BossTelegraphs::Ending::Pop);
  host.Step(0.05);
  Live({}, 3);
  EXPECT_EQ(ActiveIn(painter->LiveQuads()), 2);
  // The live call left progress at 0.5; the pop shows the shape as full while its opacity falls in
  // a straight line over 0.15 s.
  EXPECT_EQ(FloatOf(*painter->LiveQuads()[0].Fill, "_Progress"), 1.0f);
  EXPECT_NEAR(ColourOf(*painter->LiveQuads()[0].Fill).w, 1.0f - 0.05f / 0.15f, 1e-3f);
  // This is 0.14 s into the pop, just before its end. The next 0.02 s reach 0.16 s; a pop
  // restarted by a later empty call would still be showing then.
  host.Step(0.09);
  Live({}, 3);
  EXPECT_TRUE(painter->Showing()) << "the pop is not restarted by later empty calls";
  host.Step(0.02);
  Live({}, 3);
  EXPECT_FALSE(painter->Showing());
  EXPECT_EQ(ActiveIn(painter->LiveQuads()), 0);
}

TEST_F(BossPainterTest, ACancelledEndShattersInTheCancelColourHoldingItsProgress) {
  Live({disc}, 3, 0.6f);
  // The progress of 1.0 passed here must be ignored: the shatter keeps the 0.6 of the last live
  // call.
  Live({}, 3, 1.0f, true);
  EXPECT_EQ(painter->CurrentEnding(), BossTelegraphs::Ending::Shatter);
  host.Step(0.07);
  Live({}, 3, 1.0f, true);
  const BossTelegraphs::Quad& q = painter->LiveQuads()[0];
  const platform::Color cyan = presentation::EnemyLook::CancelColour;
  EXPECT_NEAR(ColourOf(*q.Fill).y, cyan.g, 1e-5f);
  EXPECT_NEAR(ColourOf(*q.Rim).z, cyan.b, 1e-5f);
  EXPECT_NEAR(FloatOf(*q.Fill, "_Progress"), 0.6f, 1e-6f);
  // 0.07 + 0.14 = 0.21 s after the end began, the shatter is over and its quad is switched off.
  host.Step(0.14);
  Live({}, 3, 1.0f, true);
  EXPECT_FALSE(painter->Showing());
  EXPECT_FALSE(Active(q));
}

TEST_F(BossPainterTest, OnlyANewKeyOfNonOwnShapesFadesTheOldOnesOut) {
  Live({disc}, 1);
  // A different shape under the same key replaces the disc in place and leaves nothing fading.
  Live({lane}, 1);
  EXPECT_EQ(ActiveIn(painter->OutgoingQuads()), 0) << "same key";
  Live({disc}, 2);
  ASSERT_EQ(ActiveIn(painter->OutgoingQuads()), 1);
  // A width of 6 identifies the lane, because the disc's would be 3.
  EXPECT_NEAR(painter->OutgoingQuads()[0].Fill->Transform().LocalScale().x, 6.0f, 1e-4f)
      << "the lane fades out";
  host.Step(0.16);
  Live({disc}, 2);
  EXPECT_EQ(ActiveIn(painter->OutgoingQuads()), 0) << "the fade lasts 0.15 s";

  BossTelegraphs::Shape own = disc;
  own.Own = true;
  own.Fade = 1.0f;
  own.Left = 1.0f;
  Live({own}, 4);
  // Going from key 2 to key 4 sends the plain disc out as well. Waiting 0.16 s lets that fade
  // finish, so the count below concerns the own shape alone.
  host.Step(0.16);
  Live({own}, 4);
  Live({disc}, 5);
  EXPECT_EQ(ActiveIn(painter->OutgoingQuads()), 0) << "own shapes end themselves";
  Live({own}, 6);
  // Unlike the pop of ordinary shapes, this ending needs no time to pass: the painter stops
  // showing within the same call.
  Live({}, 6);
  EXPECT_FALSE(painter->Showing()) << "an own list pops away at once";
}

TEST_F(BossPainterTest, PaintingReusesQuadsAndShadowsHideBelowTheFloor) {
  // Painted quads are handed out in call order between BeginPaint and EndPaint. A later round
  // starts again at the first quad, and EndPaint switches off those it did not use.
  painter->BeginPaint();
  painter->Paint(disc, red, 0.0f, 1.0f, true);
  painter->Paint(lane, red, 0.0f, 0.5f, false);
  painter->EndPaint();
  ASSERT_EQ(painter->PaintedQuads().size(), 2u);
  EXPECT_EQ(painter->PaintedQuads()[0].Root->Name(), "ForgeShapeLive");
  // With the last Paint argument true, the rim takes the hostile colour for the given opacity.
  // With false it keeps the caller's colour, here red at 0.5.
  EXPECT_EQ(ColourOf(*painter->PaintedQuads()[0].Rim),
            presentation::DangerLook::HostileRimAt(1.0f, 0.0f));
  EXPECT_NEAR(ColourOf(*painter->PaintedQuads()[1].Rim).w, 0.5f, 1e-6f);
  EXPECT_NEAR(ColourOf(*painter->PaintedQuads()[1].Rim).x, red.r, 1e-6f) << "not hostile";
  painter->BeginPaint();
  painter->Paint(disc, red, 0.0f, 1.0f, true);
  painter->EndPaint();
  // The second round painted one shape, so two quads remain in the pool but one is active.
  EXPECT_EQ(painter->PaintedQuads().size(), 2u);
  EXPECT_EQ(ActiveIn(painter->PaintedQuads()), 1);

  // Asking for index 2 makes the pool hold slots 0 to 2. The strength must exceed 0.002: exactly
  // that stays hidden, and 0.0021 shows.
  painter->Shadow(2, disc, 0.002f);
  ASSERT_EQ(painter->ShadowQuads().size(), 3u);
  EXPECT_FALSE(Active(painter->ShadowQuads()[2]));
  painter->Shadow(2, disc, 0.0021f);
  const BossTelegraphs::Quad& s = painter->ShadowQuads()[2];
  EXPECT_TRUE(Active(s));
  EXPECT_EQ(s.Root->Name(), "ForgeShapeShadow");
  // Shadows lie at half the 0.08 height of the telegraphs, with the strength sent as _Body and no
  // rim.
  EXPECT_NEAR(s.Root->Transform().Position().y, 0.04f, 1e-6f);
  EXPECT_NEAR(FloatOf(*s.Fill, "_Body"), 0.0021f, 1e-7f);
  EXPECT_FALSE(s.Rim->Enabled());

  // Clear leaves nothing active, while Destroy also empties the pool.
  painter->Clear();
  EXPECT_EQ(ActiveIn(painter->PaintedQuads()) + ActiveIn(painter->ShadowQuads()), 0);
  painter->Destroy();
  EXPECT_TRUE(painter->ShadowQuads().empty());
}

TEST_F(BossPainterTest, WithoutAPrototypeNothingIsDrawnAndNothingThrows) {
  BossTelegraphs none(nullptr, holder->Transform(), "HoundTell");
  none.Telegraph(Shapes{disc}, red, 0.5f, 0.05f, false, 1);
  none.BeginPaint();
  none.Paint(disc, red, 0.0f, 1.0f, true);
  none.EndPaint();
  none.Shadow(0, disc, 1.0f);
  // With 0.05 s left a working painter would flash, as the last check shows; without a prototype
  // the value stays 0.
  EXPECT_EQ(none.Flash, 0.0f);
  EXPECT_TRUE(none.LiveQuads().empty());
  EXPECT_TRUE(none.PaintedQuads().empty());
  EXPECT_TRUE(none.ShadowQuads().empty());
  // The commit flash of a live telegraph: 0.5 x the setting with 0.05 s left.
  painter->Telegraph(Shapes{disc}, red, 0.5f, 0.05f, false, 1);
  EXPECT_NEAR(painter->Flash, 0.5f * game::Preferences::FlashScale(), 1e-6f);
}

// A painter whose quads were made ahead shows, quad for quad, what one that
// grew its pools while painting shows: the same places, switches and values.
void ExpectSameQuads(const std::vector<BossTelegraphs::Quad>& kept,
                     const std::vector<BossTelegraphs::Quad>& grown) {
  // Reserved pools may be larger than grown ones but never smaller, or the loop would miss quads.
  // A failed ASSERT here leaves this helper and not the test that called it.
  ASSERT_GE(kept.size(), grown.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // Adds the quad's index to failure messages from this pass of the loop.
    SCOPED_TRACE(i);
    const BossTelegraphs::Quad& k = kept[i];
    if (i >= grown.size()) {
      EXPECT_FALSE(Active(k)) << "a quad made ahead waits switched off";
      continue;
    }
    const BossTelegraphs::Quad& g = grown[i];
    EXPECT_EQ(k.Root->Name(), g.Root->Name());
    EXPECT_EQ(Active(k), Active(g));
    EXPECT_EQ(k.Root->Transform().Position(), g.Root->Transform().Position());
    EXPECT_EQ(k.Root->Transform().Rotation(), g.Root->Transform().Rotation());
    const std::pair<const platform::MeshRenderer*, const platform::MeshRenderer*> parts[] = {
        {k.Fill.Get(), g.Fill.Get()}, {k.Rim.Get(), g.Rim.Get()}, {k.Front.Get(), g.Front.Get()}};
    for (const auto& [a, b] : parts) {
      ASSERT_NE(a, nullptr);
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(a->Enabled(), b->Enabled());
      EXPECT_EQ(a->Transform().LocalScale(), b->Transform().LocalScale());
      EXPECT_EQ(a->SharedMaterial()->Queue(), b->SharedMaterial()->Queue());
      // Compares the whole set of values sent to the renderer, so one that is set on just one of
      // the painters also fails.
      EXPECT_TRUE(a->GetPropertyBlock().Values() == b->GetPropertyBlock().Values());
    }
  }
}

TEST_F(BossPainterTest, QuadsMadeAheadWaitSwitchedOffAndPaintAsQuadsGrownWhilePainting) {
  auto grown = std::make_unique<BossTelegraphs>(prototype, holder->Transform(), "ForgeShape");
  // Copies the generator's state. Making quads ahead must not use up random numbers, so the next
  // number from the copy has to match the next one from the global stream. Drawing from copies
  // leaves the stream itself untouched by the check.
  const platform::Random before = platform::Random::Global();
  // Reserves 3 quads for the live pool and another 3 for the outgoing one, then 4 painted and 2
  // shadow quads.
  painter->Reserve(3, 4, 2);
  platform::Random after = platform::Random::Global();
  platform::Random expected = before;
  EXPECT_EQ(after.NextUInt(), expected.NextUInt()) << "the stream is left where it was";
  ASSERT_EQ(painter->LiveQuads().size(), 3u);
  ASSERT_EQ(painter->OutgoingQuads().size(), 3u);
  ASSERT_EQ(painter->PaintedQuads().size(), 4u);
  ASSERT_EQ(painter->ShadowQuads().size(), 2u);
  EXPECT_EQ(painter->DrawnQuads(), 0);
  // Each quad's property block is given its space ahead too: the polyline points plus 21 more
  // values.
  EXPECT_GE(painter->LiveQuads()[0].Fill->GetPropertyBlock().Room(),
            platform::DangerShaders::PolyPoints + 21u)
      << "room for every value a paint sets";

  std::vector<platform::Vector4> buffer(BossTelegraphs::PolyMax);
  const std::vector<sim::Vec2> path{sim_testing::At(0, 0), sim_testing::At(2, 1),
                                    sim_testing::At(4, 0)};
  // Close to the running length of the path, whose two legs are each about 2.236 long.
  const std::vector<float> along{0.0f, 2.2f, 4.4f};
  BossTelegraphs::Shape fronted = lane;
  fronted.Front = 0.6f;
  const Shapes first{disc, fronted,
                     BossTelegraphs::Polyline(path, along, 0, 0.5f, 0.0f, 4.4f, buffer)};
  const Shapes second{lane};
  // Both painters get the same calls in the same order. Changing from key 1 to key 2 sends three
  // shapes to the outgoing pool and leaves one live, so active and spare quads are both compared.
  for (BossTelegraphs* p : {painter.get(), grown.get()}) {
    p->Telegraph(first, red, 0.4f, 1.0f, false, 1);
    p->Telegraph(second, red, 0.6f, 0.5f, false, 2);
    p->BeginPaint();
    p->Paint(BossTelegraphs::Ring(sim_testing::At(0, 0), sim::SimScalar(3), sim::SimScalar(1)), red,
             0.2f, 0.8f, true);
    p->Paint(disc, red, 0.0f, 0.5f, false);
    p->EndPaint();
    // Index 1 also makes slot 0 in the painter that grows, and that slot must match the reserved
    // one that was never drawn.
    p->Shadow(1, disc, 0.3f);
  }
  ExpectSameQuads(painter->LiveQuads(), grown->LiveQuads());
  ExpectSameQuads(painter->OutgoingQuads(), grown->OutgoingQuads());
  ExpectSameQuads(painter->PaintedQuads(), grown->PaintedQuads());
  ExpectSameQuads(painter->ShadowQuads(), grown->ShadowQuads());
  EXPECT_EQ(painter->LiveQuads().size(), 3u) << "three shapes fit the quads made ahead";
  grown->Destroy();
}

}  // namespace

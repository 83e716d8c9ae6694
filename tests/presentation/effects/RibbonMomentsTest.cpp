// The ribbon moments: the Sharp Edge ice pillar, the Eye of the Storm ground
// charge and the frost wake that follows an imbued bolt.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/effects/storm/SkyBolt.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectRibbon.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using platform::Color;
using platform::Vector3;

constexpr float kTick = 1.0f / 60.0f;

class RibbonMomentsTest : public ::testing::Test {
 protected:
  // Runs while `host` is still alive, and the last step gives the platform a frame after the
  // destroys. `bolt` stays null in tests that show none.
  void TearDown() override {
    for (EffectRibbon* ribbon : made) platform::Destroy(ribbon->GameObject());
    if (bolt != nullptr) platform::Destroy(bolt->GameObject());
    host.Step(kTick);
  }
  // Remembers the ribbon so that TearDown destroys it; tests must not destroy it themselves.
  EffectRibbon& Ribbon(int rows, int columns) {
    EffectRibbon& ribbon = EffectRibbon::Create(nullptr, "Test ribbon", rows, columns);
    made.push_back(&ribbon);
    return ribbon;
  }
  // Points are stored row after row: in a 9 by 7 ribbon, row 4 column 3 is index 4 * 7 + 3 = 31.
  // Row and column must lie inside the grid.
  static Vector3 At(const EffectRibbon& ribbon, int row, int column) {
    return ribbon.Stored()[static_cast<std::size_t>(row * ribbon.Columns() + column)];
  }
  static Color ColourAt(const EffectRibbon& ribbon, int row, int column) {
    return ribbon.GridMesh()->Colors()[static_cast<std::size_t>(row * ribbon.Columns() + column)];
  }
  static void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
  }
  // Alpha is left out, so the alpha in `want` has no effect; tests check it separately.
  static void ExpectRgb(Color got, Color want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
  }
  // Ribbons of a label under the scene's chain effect pool.
  static int Played(const std::string& label) {
    const platform::Transform& pool = ChainEffectPool::At(Vector3(0.0f)).Transform();
    int n = 0;
    for (int i = 0; i < pool.ChildCount(); ++i) {
      const platform::GameObject& object = pool.Child(i).GameObject();
      const EffectRibbon* ribbon = object.GetComponent<EffectRibbon>();
      // Adds one when all the conditions hold. The null test comes before Playing, so a pool child
      // without a ribbon is passed over.
      n += object.Name() == label && object.ActiveSelf() && ribbon != nullptr && ribbon->Playing();
    }
    return n;
  }
  // Adds a fire projectile to the simulation's world. `imbued` is its freeze time in seconds, and
  // 0 makes a bolt without a wake. Tests change the returned state to see the view react.
  sim::EffectState& Bolt(int imbued) {
    auto effect = std::make_shared<sim::EffectState>();
    effect->Body = sim::Body::Projectile;
    effect->Element = sim::Element::Fire;
    effect->OwnerId = 1;
    effect->Radius = sim::SimScalar::Decimal("0.25");
    effect->ImbuedFreezeSeconds = sim::SimScalar(imbued);
    return simulation->World().AddEffect(effect);
  }

  platform::Platform host;
  std::vector<EffectRibbon*> made;
  std::shared_ptr<const EffectLibrary> library = EffectCatalogue();
  // The loop below is built from this simulation's raw pointer, so the simulation must be declared
  // first; members are destroyed in reverse order, which drops the loop before it.
  std::unique_ptr<sim::Simulation> simulation =
      sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  std::unique_ptr<game::GameLoop> loop = std::make_unique<game::GameLoop>(simulation.get());
  EffectView* bolt = nullptr;
};

// The 112 in the name stands for 1.12 seconds, as the last two checks show.
TEST_F(RibbonMomentsTest, TheIcePillarWaitsRisesInTheCameraPlaneAndEndsAfter112Seconds) {
  // Row 0 is the foot and row 15 the tip; column 6 is the centre line, with columns 0 and 12 the
  // two edges.
  EffectRibbon& ribbon = Ribbon(16, 13);
  const Vector3 ground(2.0f, 0.0f, 3.0f), across(1.0f, 0.0f, 0.0f);
  // The step takes the time since the start, not the time since the last call, and returns false
  // once the ribbon is finished.
  const EffectRibbon::Step step = EffectMoments::SharpEdgeStep(ribbon, ground, 0.5f, across);
  EXPECT_TRUE(step(0.1f));
  EXPECT_EQ(At(ribbon, 0, 6), Vector3(0.0f));  // hidden: nothing written yet
  // Halfway through the rise the top row stands at 0.16 + 5.45 / 2.
  ASSERT_TRUE(step(0.12f + 0.0425f));
  EXPECT_NEAR(At(ribbon, 15, 6).y, 0.16f + 5.45f * 0.5f, 1e-4f);
  ASSERT_TRUE(step(0.12f + 0.2f));
  ExpectNear(At(ribbon, 0, 6), Vector3(2.0f, 0.16f, 3.0f));
  ExpectNear(At(ribbon, 0, 0), Vector3(2.0f - 0.83f, 0.16f, 3.0f));  // wide at the foot
  // The tip leans 0.065 along `across`, and its half width is 0.015 against 0.83 at the foot. Z
  // stays at 3 because the sheet spans just `across` and up.
  ExpectNear(At(ribbon, 15, 6), Vector3(2.065f, 5.61f, 3.0f));       // leaning tip
  ExpectNear(At(ribbon, 15, 12), Vector3(2.065f + 0.015f, 5.61f, 3.0f));
  const Color foot = ColourAt(ribbon, 0, 6);
  ExpectRgb(foot, Color(0.81f, 0.97f, 1.0f, 1.0f));
  // The 0.5 given to SharpEdgeStep scales the alpha, so the foot may lie between 0.33 and 0.5.
  EXPECT_GE(foot.a, 0.66f * 0.5f - 1e-5f);
  EXPECT_LE(foot.a, 0.5f + 1e-5f);
  ExpectRgb(ColourAt(ribbon, 0, 0), Color(0.2f, 0.61f, 1.0f, 1.0f));
  EXPECT_FLOAT_EQ(ColourAt(ribbon, 0, 0).a, 0.0f);   // the edge
  EXPECT_FLOAT_EQ(ColourAt(ribbon, 15, 6).a, 0.0f);  // the tip
  EXPECT_TRUE(step(1.119f));
  EXPECT_FALSE(step(1.12f));
}

TEST_F(RibbonMomentsTest, TheGroundChargeGrowsAsADiscAndLastsItsSeconds) {
  // Rows run from the centre out to the rim at row 11. The 33 columns make 32 segments around,
  // with the last column repeating the first.
  EffectRibbon& ribbon = Ribbon(12, 33);
  const Vector3 ground(1.0f, 0.1f, -1.0f);
  const EffectRibbon::Step step = EffectMoments::StormEyeStep(ribbon, ground, 2.0f, 0.8f, 0.36f);
  // The rim starts at 0.6 * 2 = 1.2 from the centre, so a quarter turn lies at z = -1 + 1.2 = 0.2.
  ASSERT_TRUE(step(0.0f));
  // Born at 0.6 of its radius; column 8 is a quarter turn.
  ExpectNear(At(ribbon, 11, 8), Vector3(1.0f, 0.1f, 0.2f));
  ASSERT_TRUE(step(0.2f));
  ExpectNear(At(ribbon, 11, 0), Vector3(3.0f, 0.1f, -1.0f));
  ExpectNear(At(ribbon, 11, 32), At(ribbon, 11, 0));  // the ring closes
  // All of row 0 sits on the centre point, whichever column is read.
  ExpectNear(At(ribbon, 0, 5), ground);
  // The opacity of 0.8 is multiplied by the same flash curve the sky bolt uses; the centre takes
  // 0.9 of that and the rim fades to nothing.
  const float base = 0.8f * SkyBolt::FlashStrength(0.2f, 0.36f, 0.1f);
  ExpectRgb(ColourAt(ribbon, 0, 0), Color(1.22f, 0.83f, 1.5f, 1.0f));
  EXPECT_NEAR(ColourAt(ribbon, 0, 0).a, base * 0.9f, 1e-5f);
  ExpectRgb(ColourAt(ribbon, 11, 0), Color(0.29f, 0.08f, 0.93f, 1.0f));
  EXPECT_FLOAT_EQ(ColourAt(ribbon, 11, 0).a, 0.0f);
  EXPECT_FALSE(step(0.36f));
}

TEST_F(RibbonMomentsTest, AGroundChargeWithoutRadiusOrOpacityTakesNoRibbon) {
  // A zero radius or zero opacity returns null, and the count below confirms that nothing was
  // started in the pool.
  EXPECT_EQ(EffectMoments::StormEye(Vector3(0.0f), 0.0f, 1.0f, 0.36f), nullptr);
  EXPECT_EQ(EffectMoments::StormEye(Vector3(0.0f), 2.0f, 0.0f, 0.36f), nullptr);
  EXPECT_EQ(Played("Eye of the Storm ground charge"), 0);
  EffectRibbon* eye = EffectMoments::StormEye(Vector3(0.0f), 2.0f, 1.0f, 0.05f);
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ(eye->Rows(), 12);
  EXPECT_EQ(eye->Columns(), 33);
  EXPECT_EQ(Played("Eye of the Storm ground charge"), 1);
  EffectRibbon* pillar = EffectMoments::SharpEdge(Vector3(0.0f), 1.0f);
  ASSERT_NE(pillar, nullptr);
  EXPECT_EQ(pillar->Rows(), 16);
  EXPECT_EQ(pillar->Columns(), 13);
  EXPECT_EQ(Played("Sharp Edge ice pillar"), 1);
  // Both go back to the pool once their steps end.
  for (int i = 0; i < 90; ++i) host.Step(kTick);
  // Ninety frames are 1.5 s, longer than the pillar's 1.12 s and the charge's 0.05 s.
  EXPECT_EQ(Played("Eye of the Storm ground charge"), 0);
  EXPECT_EQ(Played("Sharp Edge ice pillar"), 0);
  // Free ribbons are asked for by grid size, so the two shapes are counted apart. One of each
  // shows they were kept for reuse.
  EXPECT_EQ(ChainEffectPool::At(Vector3(0.0f)).FreeRibbons(12, 33), 1);
  EXPECT_EQ(ChainEffectPool::At(Vector3(0.0f)).FreeRibbons(16, 13), 1);
}

TEST_F(RibbonMomentsTest, TheWakeTrailsTheBoltAndEndsWithItsEffect) {
  bolt = platform::Assets::Instantiate("Effects/Body/Projectile")->GetComponent<EffectView>();
  ASSERT_NE(bolt, nullptr);
  sim::EffectState& state = Bolt(1);
  // The 0.5 is the owner's alpha, which the wake's own alpha is multiplied by further down.
  bolt->Show(loop.get(), state, 0.5f);
  // The view starts its own in the frame after it is shown, once.
  host.Step(kTick);
  EXPECT_EQ(Played("Imbue Frost bolt wake"), 1);
  host.Step(kTick);
  EXPECT_EQ(Played("Imbue Frost bolt wake"), 1);
  // A known place and heading let the expected points be written as plain numbers.
  bolt->Transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
  bolt->Transform().SetRotation(platform::IdentityRotation);
  // A ribbon of the test's own, outside the pool, so its step can be run at chosen times without
  // changing what Played counts.
  EffectRibbon& ribbon = Ribbon(9, 7);
  const EffectRibbon::Step step = EffectMoments::FrostImbueStep(ribbon, *bolt);
  ASSERT_TRUE(step(0.0f));
  // Across is world right for a bolt flying along +z; row 4 is halfway back.
  const float w = std::sin(std::pow(0.5f, 0.65f) * std::numbers::pi_v<float>) * (0.48f - 0.11f);
  // The wake sits 0.12 above the bolt and starts 0.22 ahead of it. At time zero it is 0.55 long,
  // so halfway back is z = 0.22 - 0.275 = -0.055.
  ExpectNear(At(ribbon, 4, 3), Vector3(0.0f, 1.12f, 0.22f - 0.55f * 0.5f));
  ExpectNear(At(ribbon, 4, 6), Vector3(w, 1.12f, 0.22f - 0.55f * 0.5f));
  // The width is zero at the front row, so its edge column falls on the centre line.
  ExpectNear(At(ribbon, 0, 0), Vector3(0.0f, 1.12f, 0.22f));
  ASSERT_TRUE(step(0.07f));
  // By 0.07 s the length has grown to 1.85, which puts the same row at z = 0.22 - 0.925 = -0.705.
  ExpectNear(At(ribbon, 4, 3), Vector3(0.0f, 1.12f, 0.22f - 1.85f * 0.5f));
  ExpectRgb(ColourAt(ribbon, 4, 3), Color(0.85f, 1.12f, 1.25f, 1.0f));
  EXPECT_NEAR(ColourAt(ribbon, 4, 3).a, 0.5f * 0.5f, 1e-5f);  // (1 - b) x owner alpha
  ExpectRgb(ColourAt(ribbon, 4, 0), Color(0.08f, 0.66f, 1.35f, 1.0f));
  EXPECT_FLOAT_EQ(ColourAt(ribbon, 4, 0).a, 0.0f);
  EXPECT_FLOAT_EQ(ColourAt(ribbon, 0, 3).a, 0.0f);
  // Dead, disabled or reused for another effect: the wake stops at once.
  state.Dead = true;
  EXPECT_FALSE(step(0.1f));
  state.Dead = false;
  bolt->GameObject().SetActive(false);
  EXPECT_FALSE(step(0.1f));
  bolt->GameObject().SetActive(true);
  // Returning false did not use the step up: it looks at the effect and the view again on each
  // call, and carries on once both are back.
  EXPECT_TRUE(step(0.1f));
  // The view now draws a different effect, one without an imbue, so the step made for the first
  // must end even though the view is active.
  bolt->Show(loop.get(), Bolt(0), 1.0f);
  EXPECT_FALSE(step(0.1f));
  host.Step(kTick);
  EXPECT_EQ(Played("Imbue Frost bolt wake"), 0);
  // Not imbued, or faded out: no wake.
  bolt->Show(loop.get(), Bolt(0), 1.0f);
  host.Step(kTick);
  // Imbued but shown with zero alpha, the other case that must start nothing; a frame follows
  // because wakes begin in the frame after Show.
  bolt->Show(loop.get(), Bolt(1), 0.0f);
  host.Step(kTick);
  EXPECT_EQ(Played("Imbue Frost bolt wake"), 0);
  // A bolt imbued in flight, after it was shown, starts its wake then.
  sim::EffectState& later = Bolt(0);
  bolt->Show(loop.get(), later, 1.0f);
  host.Step(kTick);
  EXPECT_EQ(Played("Imbue Frost bolt wake"), 0);
  // Changed through the reference with no second Show, so the wake can start just if the view
  // reads the imbue again in a later frame.
  later.ImbuedFreezeSeconds = sim::SimScalar(1);
  host.Step(kTick);
  EXPECT_EQ(Played("Imbue Frost bolt wake"), 1);
}

}  // namespace

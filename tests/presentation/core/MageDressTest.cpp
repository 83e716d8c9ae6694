// The player view's dress, rim, tint and flashes, its status looks and its
// cast feedback, over a small hand-made character.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <variant>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/PhantomAfterimage.h"
#include "presentation/kit/PlayerClasses.h"
#include "presentation/looks/mage/StaffGlow.h"
#include "presentation/players/PlayerView.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using platform::GameObject;
using platform::MaterialPtr;
namespace PlayerClasses = presentation::PlayerClasses;
using presentation::PlayerView;
using sim::StatusKind;

// Builds a new material on each call, so two with the same name are still different objects. The
// tests therefore compare materials by name and not by pointer.
MaterialPtr Lit(const char* name) {
  return std::make_shared<platform::Material>("Velmora/Lit", name);
}

// Reads the renderer's own property block and not its material. A property that was never written,
// or that holds another type, reads as -99, so a test fails on a plainly odd number instead of
// throwing from the variant.
float FloatOf(const platform::Renderer& r, const char* name) {
  const auto value = r.GetPropertyBlock().Get(name);
  return value && std::holds_alternative<float>(*value) ? std::get<float>(*value) : -99.0f;
}

// The same lookup for colours. The fallback is -1 in all channels, which no palette colour can
// match within the tolerance of ExpectColour.
platform::Vector4 ColourOf(const platform::Renderer& r, const char* name) {
  const auto value = r.GetPropertyBlock().Get(name);
  return value && std::holds_alternative<platform::Vector4>(*value)
             ? std::get<platform::Vector4>(*value)
             : platform::Vector4(-1.0f);
}

// Compares red, green and blue and leaves alpha out, so a wrong alpha passes here. Tests that care
// about alpha must check it themselves.
void ExpectColour(platform::Vector4 got, platform::Vector4 want) {
  EXPECT_NEAR(got.r, want.r, 1e-5f);
  EXPECT_NEAR(got.g, want.g, 1e-5f);
  EXPECT_NEAR(got.b, want.b, 1e-5f);
}

// Gives every test a fresh headless host and one small character for player 7. The pointers below
// refer to scene objects and own nothing. View is not bound to a game loop here, so these tests
// step the clock and call the paint methods by hand.
class MageDressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.SetStrict(false);  // the driver has no animator: reported, then idle
    // Preferences and the class registry are reached through static calls and outlive a single
    // test. Both are put back before and after, because tests here register classes and one
    // switches the hit flash off.
    game::Preferences::Use(nullptr);
    PlayerClasses::Reset();
    view = &Make(7);
  }
  void TearDown() override {
    PlayerClasses::Reset();
    game::Preferences::Use(nullptr);
  }

  // Overwrites robeRenderer, staff, wand and the other part pointers on each call, while view is
  // assigned by SetUp alone. After a second call the part pointers belong to the newer character
  // and view still names the first one, so a test with two characters must not mix them.
  PlayerView& Make(int id) {
    GameObject& root = GameObject::Create("Mage");
    GameObject& robe = GameObject::Create("Robe", &root.Transform());
    robeRenderer =
        &robe.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Box(), Lit("Mage Robe"));
    // Slot 0 is the body material that dressing replaces; slot 1 stands for a worn piece that must
    // stay. Both slots are needed to show that a class change touches one and spares the other.
    robeRenderer->SetMaterials({Lit("Mage Robe"), Lit("Cosmetic Cape flame")});
    GameObject& model = GameObject::Create("Model", &root.Transform());
    staff = &GameObject::Create("Staff", &model.Transform());
    GameObject& shaft = GameObject::Create("Shaft", &staff->Transform());
    shaft.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Cylinder(0.05f, 2.0f),
                                               Lit("Wood"));
    wand = &GameObject::Create("Wand", &model.Transform());
    pyroAura = &GameObject::Create("AuraPyromancer", &root.Transform());
    stormAura = &GameObject::Create("AuraStormcaller", &root.Transform());
    GameObject& bubble = GameObject::Create("Ward", &root.Transform());
    bubbleRenderer = &bubble.AddComponent<platform::MeshRenderer>(
        platform::MeshBuilders::Sphere(1.0f), Lit("Ward"));
    // Starts hidden, so an enabled bubble in a test can be credited to ShowWard.
    bubbleRenderer->SetEnabled(false);
    PlayerView::Parts parts;
    parts.Body.emplace_back(robeRenderer);
    // Two entries, matching class indices 0 and 1. Stormcaller has none on purpose: the first test
    // needs a class that finds no material of its own. Adding a third entry here would take that
    // case away.
    parts.ClassMaterials = {Lit("MagePyromancer"), Lit("MageCryomancer")};
    parts.Props = {staff, wand};
    parts.Auras = {pyroAura, stormAura};
    parts.Staff = &staff->Transform();
    parts.StaffTip = {0.0f, 1.0f, 0.0f};
    parts.WardBubble = bubbleRenderer;
    parts.Model = &model.Transform();
    parts.ShellMaterial = Lit("Shell");
    auto& made = root.AddComponent<PlayerView>(std::move(parts));
    // The id is set after the component has been created but before any test calls Dress, which
    // registers the class under this id.
    made.PlayerId = id;
    return made;
  }

  // Lists the names in slot order, so an expected vector checks the position of a material as well
  // as its presence.
  std::vector<std::string> MaterialNames() const {
    std::vector<std::string> names;
    for (const auto& m : robeRenderer->Materials()) names.push_back(m->Name());
    return names;
  }

  // Declared first, so it is destroyed after the other members, including those a derived fixture
  // adds.
  platform::Platform host;
  PlayerView* view = nullptr;
  platform::MeshRenderer* robeRenderer = nullptr;
  platform::MeshRenderer* bubbleRenderer = nullptr;
  GameObject* staff = nullptr;
  GameObject* wand = nullptr;
  GameObject* pyroAura = nullptr;
  GameObject* stormAura = nullptr;
};

TEST_F(MageDressTest, AClassWithoutItsMaterialStillTakesRimPropsAuraAndRegistration) {
  view->Dress(static_cast<int>(sim::ClassId::Stormcaller));
  EXPECT_EQ(MaterialNames(), (std::vector<std::string>{"Mage Robe", "Cosmetic Cape flame"}));
  ExpectColour(ColourOf(*robeRenderer, "_RimColor"), presentation::ElementPalette::Storm);
  EXPECT_TRUE(staff->ActiveSelf());
  EXPECT_FALSE(wand->ActiveSelf());
  EXPECT_TRUE(stormAura->ActiveSelf());
  EXPECT_FALSE(pyroAura->ActiveSelf());
  EXPECT_EQ(PlayerClasses::Of(7), sim::ClassId::Stormcaller);
  // Player 3 was never dressed, so this pins the answer for an unknown id: Pyromancer.
  EXPECT_EQ(PlayerClasses::Of(3), sim::ClassId::Pyromancer);
}

TEST_F(MageDressTest, PieceMaterialsSurviveAClassChange) {
  view->Dress(0);
  EXPECT_EQ(MaterialNames(), (std::vector<std::string>{"MagePyromancer", "Cosmetic Cape flame"}));
  // By now slot 0 holds MagePyromancer and no longer the robe it was built with, so the second
  // change must replace a class material that an earlier Dress put there.
  view->Dress(1);
  EXPECT_EQ(MaterialNames(), (std::vector<std::string>{"MageCryomancer", "Cosmetic Cape flame"}));
  EXPECT_TRUE(PlayerView::IsPieceMaterial(robeRenderer->Materials()[1].get()));
  EXPECT_FALSE(PlayerView::IsPieceMaterial(nullptr));
}

TEST_F(MageDressTest, BurnWinsOverVolatileAndStopsItsPulse) {
  view->ShowStatus(static_cast<int>(StatusKind::Volatile), true);
  const float first = FloatOf(*robeRenderer, "_RimStrength");
  host.Step(0.1);
  view->PaintRim();
  EXPECT_NE(FloatOf(*robeRenderer, "_RimStrength"), first) << "volatile alone pulses";

  view->ShowBurn(0.5f);
  ExpectColour(ColourOf(*robeRenderer, "_RimColor"), presentation::EnemyLook::BurnRim);
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_RimStrength"), 1.3f);
  // Time moves on again before the repaint. If the volatile pulse were still running, the strength
  // would have left 1.3; the exact match shows that burn holds it steady although Volatile was
  // never switched off.
  host.Step(0.07);
  view->PaintRim();
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_RimStrength"), 1.3f);
}

TEST_F(MageDressTest, BrittleTintsWithCracksAndBlindAloneWithout) {
  // Blind goes on first and stays on throughout. While Brittle is also on, its 0.6 and its cracks
  // win; once it ends the tint must return to Blind's 0.65 instead of clearing. The two strengths
  // are close, so the exact comparison tells which status is painted.
  view->ShowStatus(static_cast<int>(StatusKind::Blind), true);
  view->ShowStatus(static_cast<int>(StatusKind::Brittle), true);
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_TintStrength"), 0.6f);
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_Crack"), 1.0f);
  ExpectColour(ColourOf(*robeRenderer, "_TintColor"), presentation::EnemyLook::BrittleTint);
  view->ShowStatus(static_cast<int>(StatusKind::Brittle), false);
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_TintStrength"), 0.65f);
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_Crack"), 0.0f);
  ExpectColour(ColourOf(*robeRenderer, "_TintColor"), PlayerView::BlindTint);
}

// A shock makes its four arcs only with an arc material; they crackle while
// the mage lives and are hidden, not destroyed, while it is down.
TEST_F(MageDressTest, ShockArcsCrackleOnlyWithAMaterialAndWhileAlive) {
  const int shocked = static_cast<int>(StatusKind::Shocked);
  view->ShowStatus(shocked, true);
  EXPECT_EQ(view->ShockArcCount(), 0) << "no material: the flag only";
  view->ShowStatus(shocked, false);
  view->ShowStatus(shocked, true, Lit("Arc"));
  ASSERT_EQ(view->ShockArcCount(), 4);
  // Counts enabled line renderers among the root's direct children named Bolt. Hidden arcs still
  // exist but are not counted, so this can drop to 0 while ShockArcCount stays at 4.
  const auto shown = [&] {
    int lit = 0;
    const platform::Transform& root = view->Transform();
    for (int i = 0; i < root.ChildCount(); ++i) {
      const platform::Transform& child = root.Child(i);
      if (child.Name() != "Bolt") continue;
      const auto* line = child.GameObject().GetComponent<platform::LineRenderer>();
      if (line != nullptr && line->Enabled()) ++lit;
    }
    return lit;
  };
  view->DrawShock(true, 0.1f);
  EXPECT_EQ(shown(), 4);
  view->DrawShock(false, 0.1f);
  EXPECT_EQ(shown(), 0) << "down: hidden";
  view->DrawShock(true, 0.1f);
  EXPECT_EQ(shown(), 4) << "revived while still shocked";
  // Showing a shock that is already on, even with another material, must not add a second set: the
  // count stays at 4 and does not become 8.
  view->ShowStatus(shocked, true, Lit("Other"));
  EXPECT_EQ(view->ShockArcCount(), 4) << "made once";
  view->ShowStatus(shocked, false);
  view->DrawShock(true, 0.1f);
  EXPECT_EQ(shown(), 0);
}

// Both views carry id 7 and the newer one dresses last. Removing the older view must not clear the
// entry: an empty entry reads as Pyromancer, so Cryomancer proves that the newer registration
// survived. Once the newer view goes too, the lookup falls back to that default.
TEST_F(MageDressTest, TwoViewsOfOnePlayerKeepTheNewerRegistration) {
  PlayerView& newer = Make(7);
  view->Dress(0);
  newer.Dress(1);
  platform::Destroy(view->GameObject());
  host.Step(0.02);
  EXPECT_EQ(PlayerClasses::Of(7), sim::ClassId::Cryomancer);
  platform::Destroy(newer.GameObject());
  host.Step(0.02);
  EXPECT_EQ(PlayerClasses::Of(7), sim::ClassId::Pyromancer);
}

TEST_F(MageDressTest, ABrokenWardGrowsTheBubbleAndThenHidesIt) {
  view->ShowWard(true);
  EXPECT_TRUE(bubbleRenderer->Enabled());
  view->WardBroke();
  host.Step(0.11);
  // The ward is already gone, yet the bubble must stay visible while its break plays.
  // ShowWard(false) also drives the growth: 0.11 s after the break the scale is about 1.15 times
  // the normal one.
  view->ShowWard(false);
  EXPECT_TRUE(bubbleRenderer->Enabled());
  EXPECT_NEAR(bubbleRenderer->Transform().LocalScale().x, PlayerView::WardBubbleScale * 1.15f,
              0.01f);
  // Now 0.23 s after the break, which is past its end. The bubble is hidden and its scale is back
  // to normal, so the next ward does not open at the grown size.
  host.Step(0.12);
  view->ShowWard(false);
  EXPECT_FALSE(bubbleRenderer->Enabled());
  EXPECT_FLOAT_EQ(bubbleRenderer->Transform().LocalScale().x, PlayerView::WardBubbleScale);
}

TEST_F(MageDressTest, TwoCastsCloseTogetherRecoilFromHalfWayUpTheRamp) {
  platform::Transform& model = *view->TemplateParts().Model;
  view->CastFeedback(static_cast<int>(sim::Element::Fire),
                     static_cast<int>(presentation::CastWeight::Medium), 1.0f, 0);
  host.Step(0.03);
  view->CastFeedback(static_cast<int>(sim::Element::Fire),
                     static_cast<int>(presentation::CastWeight::Medium), 1.0f, 0);
  // No time passes between the second cast and this call. A recoil restarted from rest would read
  // 0 here; the expected value is half of the 0.07 kick, so z is about -0.035, give or take 0.002.
  view->ApplyRecoil();
  EXPECT_NEAR(model.LocalPosition().z, -0.5f * 0.07f, 2e-3f);
  host.Step(0.5);
  view->ApplyRecoil();
  EXPECT_NEAR(model.LocalPosition().z, 0.0f, 1e-6f);
}

TEST_F(MageDressTest, WithoutAModelACastDoesNotRecoilAndTheHeadFallsBackAboveTheFeet) {
  PlayerView::Parts parts = view->TemplateParts();
  // With no model there is nothing to push back, so the cast and ApplyRecoil below must simply get
  // through without one.
  parts.Model = nullptr;
  view->SetParts(parts);
  view->CastFeedback(static_cast<int>(sim::Element::Frost),
                     static_cast<int>(presentation::CastWeight::Heavy), 1.0f, 2);
  view->ApplyRecoil();
  const platform::Vector3 tip = staff->Transform().TransformPoint({0.0f, 1.0f, 0.0f});
  view->Dress(0);  // finds the class prop's tip on the shaft
  EXPECT_GT(view->StaffHead().y, 0.5f);
  // With the staff inactive, its tip no longer counts and the head is taken as 1.4 above the feet.
  // The last check compares this with the tip point saved earlier, to show that the fallback is
  // really in use.
  staff->SetActive(false);
  const platform::Vector3 feet = view->Transform().Position();
  EXPECT_NEAR(view->StaffHead().y, feet.y + 1.4f, 1e-5f);
  EXPECT_NE(tip.y, view->StaffHead().y);
}

TEST_F(MageDressTest, AGhostIsGoneAfterItsLifeEvenWhenUpdatedLate) {
  presentation::PhantomAfterimage ghost({robeRenderer}, Lit("Shell"));
  // The direction is straight up, so it has no horizontal part from which a backward drift could
  // be derived; the expected Back is the fixed -z.
  ghost.Play({1.0f, 0.0f, 2.0f}, {0.0f, 1.0f, 0.0f}, 10.0f, nullptr);
  const auto& pool = ghost.Pool();
  ASSERT_NE(pool[0].Root.Get(), nullptr);
  EXPECT_TRUE(pool[0].Root->ActiveSelf());
  EXPECT_EQ(pool[0].Back, platform::Vector3(0.0f, 0.0f, -1.0f)) << "straight up drifts to -z";
  // The ghost was born at 10.0 and the next update comes 0.5 s later, beyond the 0.3 s at which
  // Opacity reaches 0. No update fell inside its life, and it must still be switched off.
  ghost.Update(10.5f);
  EXPECT_FALSE(pool[0].Root->ActiveSelf());
  EXPECT_FLOAT_EQ(presentation::PhantomAfterimage::Opacity(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(presentation::PhantomAfterimage::Opacity(0.3f), 0.0f);
  EXPECT_EQ(presentation::PhantomAfterimage::RingMesh()->VertexCount(), 64);

  // Without a shell material no ghost is built, so Play must cope with an empty pool slot.
  presentation::PhantomAfterimage bare({robeRenderer}, nullptr);
  bare.Play({}, {0.0f, 0.0f, 1.0f}, 0.0f, nullptr);
  EXPECT_EQ(bare.Pool()[0].Root.Get(), nullptr);
}

// A ghost's parts hold the colour a paint writes from the start, so the
// first dash of a fight paints into room they have, and it paints the same.
TEST_F(MageDressTest, AGhostsPartsHoldThePaintedColourAheadAndTheFirstDashPaintsItsOwn) {
  presentation::PhantomAfterimage ghost({robeRenderer}, Lit("Shell"));
  const auto& pool = ghost.Pool();
  const platform::PropertyId colour("_Color");
  for (const auto& each : pool) {
    ASSERT_FALSE(each.Renderers.empty());
    for (const auto& part : each.Renderers) {
      // Exactly one value, and it is the colour, before any Play. The later paint then overwrites
      // an existing entry and does not have to add one.
      EXPECT_EQ(part->GetPropertyBlock().Values().size(), 1u);
      EXPECT_NE(part->GetPropertyBlock().Values().Find(colour), nullptr);
    }
    EXPECT_NE(each.RingRenderer->GetPropertyBlock().Values().Find(colour), nullptr);
  }
  const presentation::Colour tint{0.2f, 0.4f, 0.6f, 0.5f};
  ghost.Play({1.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, 10.0f, &tint);
  const platform::PropertyValue* body =
      pool[0].Renderers[0]->GetPropertyBlock().Values().Find(colour);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(std::get<platform::Vector4>(*body), platform::Vector4(0.2f, 0.4f, 0.6f, 0.5f));
  const platform::PropertyValue* ring =
      pool[0].RingRenderer->GetPropertyBlock().Values().Find(colour);
  ASSERT_NE(ring, nullptr);
  // The body takes the tint as given, alpha included, while the ring is fainter: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(std::get<platform::Vector4>(*ring).a, 0.5f * 0.8f);
}

// Flashes and the revive light go through the frame's tint over a world.
class MageFlashTest : public MageDressTest {
 protected:
  void SetUp() override {
    // The base must run first, because it builds the view that is bound below. The loop is given a
    // raw pointer to the simulation, so the simulation is declared before it and outlives it.
    MageDressTest::SetUp();
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(2, 3)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    view->Bind(loop.get(), 1, {});
  }
  // Passes the host's scaled time as the frame's time, so a flash fades by exactly what the test
  // has stepped.
  void Draw() {
    const float now = platform::Time::ScaledTime();
    view->DrawFrame(0.0f, 0.0f, now);
  }
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
};

TEST_F(MageFlashTest, AFlashIsClampedAndTheOffPreferenceHidesItButNotTheReviveLight) {
  // A strength of 2 over 0.5 s is clamped to 1 at the start. After 0.25 s it must read 0.5;
  // clamping only when painting would still give 1 there, since 2 * 0.5 = 1.
  view->Flash({1.0f, 0.0f, 0.0f, 1.0f}, 0.5f, 2.0f);
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_FlashAmount"), 1.0f);
  host.Step(0.25);
  Draw();
  EXPECT_NEAR(FloatOf(*robeRenderer, "_FlashAmount"), 0.5f, 1e-3f);

  game::Preferences::Current().hitFlash = game::FlashLevel::Off;
  // The first flash still has 0.25 s to run, so reading 0 straight after this hit shows that the
  // Off preference clears the amount on the renderer at once.
  view->Hit();
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_FlashAmount"), 0.0f);
  // The revive light is written to the same flash properties as a hit but is not held back by the
  // preference, so 0.8 comes through while hit flashes are off.
  view->SetReviveLight({1.0f, 0.9f, 0.6f, 1.0f}, 0.8f);
  Draw();
  EXPECT_FLOAT_EQ(FloatOf(*robeRenderer, "_FlashAmount"), 0.8f);
  ExpectColour(ColourOf(*robeRenderer, "_FlashColor"), {1.0f, 0.9f, 0.6f, 1.0f});
}

}  // namespace

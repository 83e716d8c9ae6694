// The ground capsule of an area carried by a moving body: its geometry,
// its colour as a flame wall heats up, and when it shows.
#include <gtest/gtest.h>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/effects/BodyAreaMark.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"
#include "sim/core/records/EffectState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;

// Gives each mark a parent object to hang from. A mark is a local of its test, so it is gone
// before TearDown destroys the parent, and the platform outlives both.
class BodyAreaMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = EffectCatalogue();
    parent = &platform::GameObject::Create("Wall");
  }
  void TearDown() override { platform::Destroy(*parent); }

  platform::Platform host;
  std::shared_ptr<const EffectLibrary> library;
  platform::GameObject* parent = nullptr;
};

TEST_F(BodyAreaMarkTest, AFlameWallAtFullHeatDrawsAWiderHotterOutlineAndFill) {
  BodyAreaMark mark(parent->Transform(), library.get());
  ASSERT_NE(mark.Fill(), nullptr);
  ASSERT_NE(mark.Rim(), nullptr);
  EXPECT_FALSE(mark.Shown());
  EXPECT_EQ(mark.Fill()->SharedMaterial(), BodyAreaMark::FillMaterial());
  ASSERT_NE(BodyAreaMark::FillMaterial(), nullptr);
  EXPECT_EQ(BodyAreaMark::FillMaterial()->Queue(), 2980);
  // The outline's own width is read before the first Draw, because heat widens it.
  const float width = mark.Rim()->WidthMultiplier();
  mark.Element = sim::Element::Fire;
  mark.Size(1.0f, 6.0f);
  // Draw takes the opacity, the owner's share and the heat. The first two both multiply the fill's
  // alpha; heat moves the alpha from 0.13 to 0.2, the colour from the element's to the hot one,
  // and the width from 1 to 1.6 times. Here the alpha is 0.2 x 0.8 = 0.16.
  mark.Draw(0.8f, 1.0f, 1.0f);
  EXPECT_TRUE(mark.Shown());
  EXPECT_TRUE(mark.Rim()->Enabled());
  EXPECT_FLOAT_EQ(mark.Rim()->WidthMultiplier(), width * 1.6f);
  const platform::Color fill = mark.FillColour();
  EXPECT_FLOAT_EQ(fill.r, 1.0f);
  EXPECT_FLOAT_EQ(fill.g, 0.86f);
  EXPECT_FLOAT_EQ(fill.b, 0.5f);
  EXPECT_FLOAT_EQ(fill.a, 0.2f * 0.8f);
  // Cold and faint: the element's own colour at 0.13 times the owner.
  mark.Draw(1.0f, 0.3f, 0.0f);
  EXPECT_FLOAT_EQ(mark.FillColour().a, 0.13f * 0.3f);
  EXPECT_FLOAT_EQ(mark.FillColour().g, HazardLook::Lava.g);
  // The width returns to its own value after a hot Draw, so each Draw must scale the original
  // width and not the current one, or the outline would keep growing.
  EXPECT_FLOAT_EQ(mark.Rim()->WidthMultiplier(), width);
  // The mark is sized and the owner's share is full, so the tiny opacity alone switches off both
  // the fill and the outline.
  mark.Draw(0.001f, 1.0f, 0.0f);
  EXPECT_FALSE(mark.Shown());
  EXPECT_FALSE(mark.Rim()->Enabled());
}

// Checks the mesh point by point. The mark is given no library here and must still build its
// shape, draw and be disposed of.
TEST_F(BodyAreaMarkTest, TheCapsuleInsetsItsRadiusAndIsBuiltOnlyOnARealChange) {
  BodyAreaMark mark(parent->Transform(), nullptr);
  // Not yet sized: stays hidden whatever the opacity.
  mark.Draw(1.0f, 1.0f, 0.0f);
  EXPECT_FALSE(mark.Shown());
  // The drawn radius is 0.05 less than the given one, with a floor of 0.01. A radius of 0.04 would
  // turn negative, so it is drawn at 0.01.
  mark.Size(0.04f, 0.0f);
  EXPECT_EQ(mark.Builds(), 1);
  mark.Size(0.04f, 0.0f);
  // Asking for the same size again must not rebuild the mesh, so a caller can repeat Size with an
  // unchanged size at no cost in builds.
  EXPECT_EQ(mark.Builds(), 1);
  // This reference is kept across the next Size and read again afterwards, so a rebuild must
  // refill the same mesh and not replace it.
  const platform::Mesh& mesh = *mark.Mesh();
  // One centre point at index 0 and 21 points on each of the two caps make 43; a fan of 42
  // triangles joins them.
  ASSERT_EQ(mesh.VertexCount(), 43);
  EXPECT_EQ(mesh.IndexCount(), 42 * 3);
  // A length of 0 is a circle of radius 0.01 around the origin.
  for (int i = 1; i < 43; ++i) {
    const platform::Vector3 p = mesh.Positions()[static_cast<std::size_t>(i)];
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.z * p.z), 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
  }
  // The radius is inset from 1.05 to 1, and the length of 4 puts the cap centres at x = 2 and x =
  // -2. Length is measured between those centres, so the whole capsule reaches from -3 to 3.
  mark.Size(1.05f, 4.0f);
  EXPECT_EQ(mark.Builds(), 2);
  // The +x cap runs from -90 to +90 degrees round x = 2, the -x cap on round x = -2.
  EXPECT_NEAR(mesh.Positions()[1].x, 2.0f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[1].z, -1.0f, 1e-5f);
  // Index 11 is the middle of the first cap, at 0 degrees, so x is 2 + 1. Index 32 is the middle
  // of the second cap, at -2 - 1.
  EXPECT_NEAR(mesh.Positions()[11].x, 3.0f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[22].x, -2.0f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[22].z, 1.0f, 1e-5f);
  EXPECT_NEAR(mesh.Positions()[32].x, -3.0f, 1e-5f);
  // The outline carries the same points in its own flat plane.
  ASSERT_EQ(mark.Rim()->PositionCount(), 42);
  // The outline has no centre point, so its point 0 is the mesh's point 1, and the mesh's z
  // becomes the outline's y.
  EXPECT_NEAR(mark.Rim()->Positions()[0].y, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(mark.Rim()->Positions()[0].z, 0.0f);
  mark.Draw(1.0f, 1.0f, 0.0f);
  EXPECT_TRUE(mark.Shown());
  EXPECT_FLOAT_EQ(mark.FillColour().b, HazardLook::Lava.b);
  mark.Dispose();
  EXPECT_EQ(mark.Fill(), nullptr);
  // A second Dispose must do nothing, so an owner may call it without keeping track.
  mark.Dispose();
}

TEST(BodyAreaMarkColours, EachElementHasItsRim) {
  EXPECT_EQ(BodyAreaMark::RimColour(sim::Element::Fire), HazardLook::Lava);
  EXPECT_EQ(BodyAreaMark::RimColour(sim::Element::Frost), HazardLook::FrostRim);
  EXPECT_EQ(BodyAreaMark::RimColour(sim::Element::Storm), HazardLook::StrikeMark);
}

// Runs the mark through a real view: shown at full heat, then faded after the effect has ended.
TEST(BodyAreaMarkView, AFlameWallViewDrawsItsMarkInPlaceOfTheFootprintAndFadesItAfterTheEnd) {
  platform::Platform host;
  const auto library = EffectCatalogue();
  auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
  game::GameLoop loop(simulation.get());
  host.Step(1.0 / 60.0);
  auto wall = std::make_shared<sim::EffectState>();
  wall->Source = sim::AbilityId::FlameWall;
  wall->Body = sim::Body::Zone;
  wall->Element = sim::Element::Fire;
  wall->OwnerId = 1;
  wall->Radius = 1;
  wall->LineHalf = {3, 0};
  // The wall began 100 ticks ago and its ramp is full after 10, so it is at full heat from the
  // first frame. The end lies 1000 ticks ahead, so it can't run out during the half second below.
  wall->StartTick = simulation->World().Tick - 100;
  wall->EndTick = simulation->World().Tick + 1000;
  wall->Ramps = true;
  wall->RampCapTicks = 10;
  sim::EffectState& effect = simulation->World().AddEffect(wall);
  platform::GameObject& object = *platform::Assets::Instantiate(library->For(effect, nullptr));
  EffectView& view = *object.GetComponent<EffectView>();
  view.BindGround(library.get());
  view.Show(&loop, effect, 1.0f);
  for (int i = 0; i < 30; ++i) host.Step(1.0 / 60.0);
  const BodyAreaMark* mark = view.AreaMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_FLOAT_EQ(mark->Radius(), 1.0f);
  // The length is twice the line half of 3, without the round ends.
  EXPECT_FLOAT_EQ(mark->Length(), 6.0f);
  // The template may have no footprint renderer; if it has one, the mark must have taken its
  // place.
  if (platform::Renderer* footprint = view.Authoring().Footprint.Get()) {
    EXPECT_FALSE(footprint->Enabled());
  }
  // Full burn: the hot rim at 1.6 times the outline's own width.
  EXPECT_FLOAT_EQ(mark->Rim()->WidthMultiplier(), 0.1f * 1.6f);
  EXPECT_FLOAT_EQ(mark->FillColour().a, 0.2f);
  simulation->World().FindEffect(effect.Id)->Dead = true;
  view.End();
  // Half the opacity is left after 0.2 s, so the fade takes about 0.4 s. The next step reaches
  // 0.45 s, past its end.
  host.Step(0.2);
  EXPECT_NEAR(view.GroundOpacity(), 0.5f, 0.05f);
  ASSERT_NE(view.AreaMark(), nullptr);
  host.Step(0.25);
  EXPECT_FLOAT_EQ(view.GroundOpacity(), 0.0f);
  // The view drops its mark once the fade is over, so the pointer taken earlier must not be used
  // here; the test asks the view again.
  EXPECT_EQ(view.AreaMark(), nullptr);
  platform::Destroy(object);
}

}  // namespace

// Lasting ground drawn by an elemental ground surface: the storm trail's one
// ribbon drawn by its oldest zone and handed on when it ends, the centred
// capsule in place of the footprint, its fade, and the spread.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Mesh.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewPool.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/core/records/EffectState.h"
#include "tests/presentation/effects/EffectRecordFixture.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace presentation;
using platform::Vector3;
using sim::AbilityId;
using sim::Body;
using sim::EffectState;
using sim::Element;

using effects_testing::kFrame;

// Checks the ground that lasting zones draw, by adding effect records to the simulation, showing
// them in views and reading back the mesh, layers and opacity. Zone builds a record, Add puts it
// in the world under a chosen id, and Show creates a view for it, binding the effect library
// before showing. Ground shared between zones is settled during a frame, so the trail test steps
// the host before reading who draws. Views made by Show are listed in objects for TearDown, while
// the pool test takes its view from a local pool.
class GroundSurfacesTest : public effects_testing::EffectRecordTest {
 protected:
  void SetUp() override {
    EffectRecordTest::SetUp();
    library = EffectCatalogue();
  }
  void TearDown() override {
    for (platform::GameObject* object : objects) platform::Destroy(*object);
  }

  // Added with the given id; ids are given in ascending order.
  EffectState& Add(std::shared_ptr<EffectState> effect, int id) {
    // The id is overwritten after insertion, so a test decides which zone is the oldest and can
    // name the orb or a zone in CastGroup and TrailId.
    EffectState& added = simulation->World().AddEffect(std::move(effect));
    added.Id = id;
    return added;
  }
  // Returns the record before it joins the world, so callers can still set position, group or
  // speed. LineHalf is half the zone's length: {2, 0} gives a capsule 4 long before its round
  // ends, and {} gives a plain disc.
  std::shared_ptr<EffectState> Zone(AbilityId source, Element element, int radius,
                                    sim::Vec2 lineHalf) const {
    auto zone = std::make_shared<EffectState>();
    zone->Source = source;
    zone->Body = Body::Zone;
    zone->Element = element;
    zone->OwnerId = 1;
    zone->Radius = radius;
    zone->LineHalf = lineHalf;
    // Far enough ahead that no zone runs out during the few frames a test steps; tests end zones
    // explicitly.
    zone->EndTick = simulation->World().Tick + 1000;
    return zone;
  }
  // The zone reaches one unit to either side of its position along x, so zones placed 2 apart meet
  // end to end. CastGroup holds the id of the orb that heads the trail.
  EffectState& TrailZone(int id, int head, sim::Vec2 at) {
    auto zone = Zone(AbilityId::LightningOrb, Element::Storm, 1, {1, 0});
    zone->Position = at;
    zone->CastGroup = head;
    return Add(zone, id);
  }
  EffectView& Show(const EffectState& effect) {
    platform::GameObject& object = *platform::Assets::Instantiate(library->For(effect, nullptr));
    // Recorded at once, so the object is destroyed in TearDown even if a later check ends the test
    // early.
    objects.push_back(&object);
    EffectView& view = *object.GetComponent<EffectView>();
    view.BindGround(library.get());
    view.Show(loop.get(), effect, 1.0f);
    return view;
  }
  // One enabled layer is enough. A view without a surface, or whose layers are gone or disabled,
  // counts as showing nothing.
  static bool SurfaceShown(const EffectView& view) {
    const ElementalGroundSurface* surface = view.GroundSurface();
    if (surface == nullptr) return false;
    for (const auto& layer : surface->LayerRefs())
      if (layer.Get() != nullptr && layer.Get()->Enabled()) return true;
    return false;
  }
  // Maps a simulation position to the ground plane at height 0, the same conversion the ribbon's
  // points are compared with.
  static Vector3 Ground(sim::Vec2 at) { return game::SimSpace::ToWorld(at, 0.0f); }

  std::shared_ptr<const EffectLibrary> library;
  std::vector<platform::GameObject*> objects;
};

TEST_F(GroundSurfacesTest, TheOldestTrailZoneDrawsOneRibbonAndTheNextLeadsOnceItEnds) {
  auto orb = Zone(AbilityId::LightningOrb, Element::Storm, 1, {});
  orb->Speed = 4;
  // Ahead of zone 12, whose own end lies at 6 + 1 = 7, so the last ribbon point tells whether the
  // orb or the zone supplied it.
  orb->Position = sim_testing::At(9, 0);
  // Names the newest zone as the one the orb is still laying, which ties the ribbon's final point
  // to the orb.
  orb->TrailId = 12;
  // The orb gets a record but no view: the trail must find its head through the simulation.
  Add(orb, 9);
  EffectState& z10 = TrailZone(10, 9, sim_testing::At(2, 0));
  EffectState& z11 = TrailZone(11, 9, sim_testing::At(4, 0));
  EffectState& z12 = TrailZone(12, 9, sim_testing::At(6, 0));
  EffectView& v10 = Show(z10);
  EffectView& v11 = Show(z11);
  EffectView& v12 = Show(z12);
  host.Step(kFrame);

  ASSERT_TRUE(v10.SharedGroundActive());
  ASSERT_TRUE(v10.TrailDrawn());
  // From zone 10's start through every zone's end; the last end is the
  // head orb's drawn position while the orb still lays this trail.
  const Vector3 expected[] = {Ground(sim_testing::At(1, 0)), Ground(sim_testing::At(3, 0)),
                              Ground(sim_testing::At(5, 0)), Ground(sim_testing::At(9, 0))};
  ASSERT_EQ(v10.TrailPoints().size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(v10.TrailPoints()[i].x, expected[i].x, 1e-5f) << i;
    EXPECT_NEAR(v10.TrailPoints()[i].z, expected[i].z, 1e-5f) << i;
    EXPECT_EQ(v10.TrailPoints()[i].y, 0.0f) << i;
  }
  ASSERT_NE(v10.TrailMesh(), nullptr);
  EXPECT_EQ(v10.TrailMesh()->Name(), "Charged Trail ribbon");
  EXPECT_EQ(v10.GroundSurface()->Mesh(), v10.TrailMesh());
  EXPECT_TRUE(SurfaceShown(v10));
  EXPECT_FALSE(v11.TrailDrawn());
  EXPECT_FALSE(v12.TrailDrawn());
  EXPECT_FALSE(SurfaceShown(v11));
  EXPECT_FALSE(SurfaceShown(v12));
  // Unchanged points keep the ribbon as built.
  const std::uint64_t version = v10.TrailMesh()->Version();
  host.Step(kFrame);
  EXPECT_EQ(v10.TrailMesh()->Version(), version);

  // Ending a zone takes both steps here: the record is marked dead for the simulation side and the
  // view is told to end.
  z10.Dead = true;
  v10.End();
  host.Step(kFrame);
  ASSERT_TRUE(v11.TrailDrawn());
  // Without zone 10 the ribbon starts where zone 11 does, leaving 3, 5 and 9. Index 2 is still the
  // orb.
  ASSERT_EQ(v11.TrailPoints().size(), 3u);
  EXPECT_NEAR(v11.TrailPoints()[0].x, Ground(sim_testing::At(3, 0)).x, 1e-5f);
  EXPECT_NEAR(v11.TrailPoints()[2].x, Ground(sim_testing::At(9, 0)).x, 1e-5f);
  EXPECT_TRUE(SurfaceShown(v11));
  EXPECT_FALSE(SurfaceShown(v10));
  EXPECT_FALSE(SurfaceShown(v12));
}

TEST_F(GroundSurfacesTest, ALastingGroundDrawsACentredCapsuleInPlaceOfTheFootprintAndFades) {
  EffectState& zone = Add(Zone(AbilityId::Thunderclap, Element::Storm, 1, {2, 0}), 20);
  EffectView& view = Show(zone);
  host.Step(kFrame);
  ASSERT_TRUE(view.SharedGroundActive());
  EXPECT_TRUE(SurfaceShown(view));
  EXPECT_FALSE(view.TrailDrawn());
  // A view need not have a footprint, so the check applies only where one is authored.
  if (const platform::Renderer* footprint = view.Authoring().Footprint.Get()) {
    EXPECT_FALSE(footprint->Enabled());
  }
  const platform::Mesh& mesh = *view.GroundSurface()->Mesh();
  // Radius 1 and length 4 with its feathered rim, centred on the view.
  EXPECT_NEAR(mesh.Bounds().Min().x, -3.05f, 1e-4f);
  EXPECT_NEAR(mesh.Bounds().Max().x, 3.05f, 1e-4f);
  EXPECT_NE(view.StormSparks(), nullptr);

  simulation->World().FindEffect(zone.Id)->Dead = true;
  view.End();
  // The view has to linger at least as long as its ground fades, or it could be reused or removed
  // with the ground still visible.
  EXPECT_GE(view.LingerSeconds(), EffectView::GroundFadeSeconds);
  // Half of the 0.4 s fade has passed, hence an opacity near 0.5. The next step brings the total
  // to 0.45 s, past its end.
  host.Step(0.2);
  EXPECT_NEAR(view.GroundOpacity(), 0.5f, 0.05f);
  EXPECT_TRUE(SurfaceShown(view));
  host.Step(0.25);
  EXPECT_FLOAT_EQ(view.GroundOpacity(), 0.0f);
  EXPECT_FALSE(SurfaceShown(view));
}

TEST_F(GroundSurfacesTest, TheSpreadIsClampedAndOnlyAppliesToALiveSurface) {
  EffectView& view = Show(Add(Zone(AbilityId::Thunderclap, Element::Storm, 2, {}), 20));
  ASSERT_TRUE(view.SharedGroundActive());
  struct Case {
    float asked;
    float taken;
  };
  // The value taken is limited to 0 to 1 and scales the layers along x and z, never in height. The
  // order matters: 0.25 comes last and is the value expected to survive the refused call after
  // End.
  for (const Case c : {Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}, Case{0.25f, 0.25f}}) {
    view.SetGroundSpread(c.asked);
    EXPECT_FLOAT_EQ(view.GroundSpread(), c.taken) << c.asked;
    for (const auto& layer : view.GroundSurface()->LayerRefs())
      EXPECT_EQ(layer.Get()->Transform().LocalScale(), Vector3(c.taken, 1.0f, c.taken)) << c.asked;
  }
  view.End();
  view.SetGroundSpread(0.75f);
  EXPECT_FLOAT_EQ(view.GroundSpread(), 0.25f);

  // A flame wall's body carries its area: no surface, nothing to spread.
  EffectView& walled = Show(Add(Zone(AbilityId::FlameWall, Element::Fire, 1, {3, 0}), 21));
  EXPECT_FALSE(walled.SharedGroundActive());
  walled.SetGroundSpread(0.5f);
  EXPECT_FLOAT_EQ(walled.GroundSpread(), 1.0f);
}

TEST_F(GroundSurfacesTest, APooledViewKeepsItsSurfaceAndReshapesItsGroundOnReuse) {
  EffectViewPool pool(8);
  EffectState& first = Add(Zone(AbilityId::Thunderclap, Element::Storm, 1, {}), 20);
  // Both zones share source, element and body and are taken under this one name, so the pool can
  // offer the first view for the second zone.
  const std::string name = library->For(first, nullptr);
  EffectView* view = pool.Take(name);
  ASSERT_NE(view, nullptr);
  view->BindGround(library.get());
  view->Show(loop.get(), first, 1.0f);
  const ElementalGroundSurface* surface = view->GroundSurface();
  ASSERT_NE(surface, nullptr);
  const platform::MeshPtr firstMesh = surface->Mesh();
  // A new surface could take the freed one's address; its layers could not.
  ASSERT_FALSE(surface->LayerRefs().empty());
  const platform::Ref<platform::MeshRenderer> layer(surface->LayerRefs()[0].Get());
  view->End();
  // Waits out the linger in one long step. Nothing hands the view back to the pool; being ready
  // for reuse is what lets the next Take return it.
  host.Step(view->LingerSeconds() + 0.1);
  ASSERT_TRUE(view->ReuseReady());

  EffectState& second = Add(Zone(AbilityId::Thunderclap, Element::Storm, 2, {}), 21);
  ASSERT_EQ(pool.Take(name), view);
  view->BindGround(library.get());
  view->Show(loop.get(), second, 1.0f);
  host.Step(kFrame);
  ASSERT_EQ(view->GroundSurface(), surface);
  ASSERT_NE(layer.Get(), nullptr);
  EXPECT_EQ(surface->LayerRefs()[0].Get(), layer.Get());
  // Its own mesh rewritten, not a new one: a pooled view shown again
  // allocates nothing for its ground.
  ASSERT_EQ(surface->Mesh(), firstMesh);
  // Radius 2 plus the 0.05 rim. Geometry left over from the first zone would still end at 1.05.
  EXPECT_NEAR(surface->Mesh()->Bounds().Max().x, 2.05f, 1e-4f);
  EXPECT_TRUE(SurfaceShown(*view));
  EXPECT_FLOAT_EQ(view->GroundOpacity(), 1.0f);

  // What it draws is what a fresh copy shown the same effect draws.
  const platform::Mesh& fresh = *Show(second).GroundSurface()->Mesh();
  const platform::Mesh& reused = *surface->Mesh();
  // The form of std::equal with both ends returns false for ranges of different length, so a
  // buffer with leftover vertices fails instead of matching on its first part.
  const auto same = [](auto a, auto b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  };
  EXPECT_TRUE(same(reused.Positions(), fresh.Positions()));
  EXPECT_TRUE(same(reused.Normals(), fresh.Normals()));
  EXPECT_TRUE(same(reused.Colors(), fresh.Colors()));
  EXPECT_TRUE(same(reused.Uv0(), fresh.Uv0()));
  EXPECT_TRUE(reused.Tangents().empty() && fresh.Tangents().empty());
  ASSERT_EQ(reused.SubmeshCount(), fresh.SubmeshCount());
  EXPECT_TRUE(same(reused.Indices(0), fresh.Indices(0)));
  EXPECT_EQ(reused.Bounds().Min(), fresh.Bounds().Min());
  EXPECT_EQ(reused.Bounds().Max(), fresh.Bounds().Max());
  EXPECT_EQ(reused.Name(), fresh.Name());
}

}  // namespace

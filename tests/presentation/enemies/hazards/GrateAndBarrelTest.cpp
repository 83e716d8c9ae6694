// Lava grates stirring toward an eruption and hiding while the lava is live;
// powder barrels rising on a refill cue, sinking when one ends empty, and a
// fuse lamp that pulses faster and swells at each peak.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/session/GameLoop.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "presentation/enemies/hazards/DemolitionView.h"
#include "presentation/enemies/hazards/GrateView.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/Simulation.h"
#include "sim/combat/Demolition.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/HazardState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using presentation::DemolitionView;
using presentation::GrateView;

sim::Vec2 At(float x, float y) { return sim::Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

class HazardRoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library = presentation::EffectCatalogue();
    simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kDt);
  }
  sim::SimWorld& World() { return simulation->World(); }
  void AddLava(sim::Vec2 at, int live) {
    auto h = std::make_shared<sim::HazardState>();
    h->Id = 55;
    h->Kind = sim::HazardKind::Lava;
    h->Position = at;
    h->Radius = sim::FromSingle(1.645f);
    h->LiveTick = live;
    h->EndTick = live + 90;
    World().Hazards.push_back(h);
  }
  static float Alpha(const platform::MeshRenderer* r) {
    return std::get<platform::Vector4>(*r->GetPropertyBlock().Get("_Color")).a;
  }

  static constexpr double kDt = 1.0 / 60.0;
  platform::Platform host;
  std::shared_ptr<const presentation::EffectLibrary> library;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
};

TEST_F(HazardRoomTest, AGrateStirsHidesAndReturns) {
  auto& grate = platform::GameObject::Create("Grate").AddComponent<GrateView>();
  const sim::Vec2 at = At(6.0f, -2.0f);
  grate.Show(*library, *loop, at);
  ASSERT_NE(grate.Glow(), nullptr);
  EXPECT_FLOAT_EQ(Alpha(grate.Glow()), GrateView::IdleGlow);
  EXPECT_FLOAT_EQ(grate.TrayLight()->Intensity(), GrateView::IdleLight);
  EXPECT_NEAR(grate.Molten()->Transform().Position().y, -0.448f, 1e-6f);

  // LavaFloor tier 1 warns for 3 s (90 ticks); half way in, w = 0.25.
  World().Run = std::make_unique<sim::RunState>(nullptr, nullptr);
  const sim::RoomMod lava[] = {sim::RoomMod(sim::RoomModifier::LavaFloor, 1)};
  World().Run->Current = sim::RoomSpec(sim::RoomReward::Gold, lava);
  const int now = World().Tick;
  AddLava(at, now + 45);
  host.Step(kDt);
  EXPECT_NEAR(Alpha(grate.Glow()), 0.375f, 1e-5f);
  EXPECT_NEAR(grate.TrayLight()->Intensity(), 1.225f, 1e-5f);

  // Live: the idle lava is gone within 0.12 s and the light reaches 5.
  World().Tick = now + 45;
  host.Step(kDt, 8);
  EXPECT_FLOAT_EQ(grate.Shown(), 0.0f);
  EXPECT_FALSE(grate.Molten()->Enabled());
  EXPECT_FLOAT_EQ(grate.TrayLight()->Intensity(), 5.0f);
  World().Hazards.clear();
  host.Step(kDt, 18);  // 0.3 s: half way back
  EXPECT_NEAR(grate.Shown(), 0.5f, 0.02f);
  host.Step(kDt, 20);
  EXPECT_FLOAT_EQ(grate.Shown(), 1.0f);

  // A grate shown again at the same place gets the same crack window; a
  // quarter metre away, another.
  const auto uv = grate.CrackMesh()->Uv0()[3];
  grate.Show(*library, *loop, at);
  EXPECT_EQ(grate.CrackMesh()->Uv0()[3], uv);
  grate.Show(*library, *loop, At(6.25f, -2.0f));
  EXPECT_NE(grate.CrackMesh()->Uv0()[3], uv);
}

TEST_F(HazardRoomTest, BarrelsRiseOnTheirCueAndTheFuseLampSwells) {
  auto& view = platform::GameObject::Create("World view").AddComponent<DemolitionView>();
  sim::BarrelSpot empty;
  empty.Position = At(3.0f, 3.0f);
  World().BarrelSpots.push_back(empty);
  view.Show(*loop, *library);
  ASSERT_EQ(view.Spots().size(), 1u);
  DemolitionView::Spot& spot = *view.Spots()[0];
  EXPECT_TRUE(spot.Marker->Enabled());
  EXPECT_FALSE(spot.Barrel->ActiveSelf());

  const int now = World().Tick;
  const int cueLength = sim::Demolition::CueDuration;
  World().BarrelSpots[0].CueTick = now + cueLength;
  view.Show(*loop, *library);
  EXPECT_TRUE(spot.Barrel->ActiveSelf());
  EXPECT_NEAR(spot.Barrel->Transform().LocalPosition().y, -1.35f, 1e-5f);
  EXPECT_FALSE(spot.Marker->Enabled());
  World().Tick = now + cueLength;
  view.Show(*loop, *library);
  EXPECT_NEAR(spot.Barrel->Transform().LocalPosition().y, 0.0f, 1e-5f);
  const auto ready =
      std::get<platform::Vector4>(*spot.Lamp->GetPropertyBlock().Get("_EmissionColor"));
  EXPECT_NEAR(ready.r, DemolitionView::Ready.r * 0.18f, 1e-6f);

  // The barrel stands; its fuse burns. At each pulse peak the lamp is 1.3
  // times its size.
  World().BarrelSpots[0].CueTick = 0;
  World().BarrelSpots[0].Health = sim::SimScalar(10);
  const int fuse = World().Tick + 30;
  World().BarrelSpots[0].FuseTick = fuse;
  view.Show(*loop, *library);
  EXPECT_NEAR(spot.Lamp->Transform().LocalScale().x, 0.26f * 1.3f, 1e-5f);  // progress 0: a peak
  ASSERT_NE(spot.Fuse.Get(), nullptr);
  EXPECT_EQ(spot.Fuse->Kind, sim::HazardKind::DeathBlast);
  EXPECT_EQ(spot.Fuse->WarnedTick(), fuse - 30);
  EXPECT_FLOAT_EQ(spot.Fuse->Radius, 3.0f);
  EXPECT_FLOAT_EQ(DemolitionView::FusePulse(1.0f), 1.0f);
  EXPECT_NEAR(DemolitionView::FusePulse(0.25f),
              std::cos((0.5f + 0.1875f) * 2.0f * 3.14159265f) * 0.5f + 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(DemolitionView::FuseProgress(fuse, static_cast<float>(fuse - 40)), 0.0f);
  EXPECT_FLOAT_EQ(DemolitionView::FuseProgress(fuse, static_cast<float>(fuse + 5)), 1.0f);

  // It explodes: gone that frame, the warning ended, and the marker back.
  World().BarrelSpots[0].Health = sim::SimScalar(0);
  World().BarrelSpots[0].FuseTick = 0;
  view.Show(*loop, *library);
  EXPECT_FALSE(spot.Barrel->ActiveSelf());
  EXPECT_TRUE(spot.Marker->Enabled());
  EXPECT_FALSE(spot.Fuse->GameObject().ActiveSelf());

  // Fewer spots than views hides the rest.
  World().BarrelSpots.clear();
  view.Show(*loop, *library);
  EXPECT_FALSE(spot.Root->ActiveSelf());
}

}  // namespace

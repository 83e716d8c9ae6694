// Absolute Winter's pillar shadows through the Lich view: the strip and foot
// each mesh is built of, the fade with the strength, rebuilding only when
// the light or seat moves, the retried search for the room's pillars, and
// the shelter: what is drawn dark is where the simulation shelters.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichView.h"
#include "sim/bosses/lich/LichPillars.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/presentation/bosses/lich/LichStage.h"
#include "tests/presentation/bosses/lich/WinterShelter.h"

namespace {

using presentation::LichView;
using presentation::LichLook::ShadowAcrossStations;
using presentation::LichLook::ShadowAlongStations;
using presentation::LichLook::WinterShadow;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;

Vec2 V(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }
// Snaps a channel to the nearest of the 255 steps a byte can hold, since the mesh's colours are
// compared as stored bytes: 0.78 * 255 = 198.9 rounds to 199, so 0.78 is read back as about
// 0.7804.
float Byte(float v) { return std::round(v * 255.0f) / 255.0f; }

// Drives the shadows in two ways: Gather sets up the boss state and lets Frame work out the
// strength, while other tests call WinterShadows directly with a strength of their own.
class LichWinterShadows : public lich_testing::LichStage {
 protected:
  // Call Frame afterwards: it adds a tick, so the view sees sinceTicks + 1 elapsed. The end tick
  // only has to lie ahead; the strengths expected below follow the 5 s wind-up, not this span.
  void Gather(int sinceTicks) {
    world.Boss->Pillars = true;
    world.Boss->Ai.State = sim::StateId(AiAttack::AbsoluteWinter, AiStage::Gathering);
    world.Boss->Ai.StateStartTick = world.Tick - sinceTicks;
    world.Boss->Ai.StateEndTick = world.Tick + 300;
  }
  // The fade is the alpha of the one material the six renderers share. It keeps its last value
  // while the shadows are hidden, so check Shown as well before reading it as visibility.
  float Strength() const {
    return view->ShadowMaterial()->GetVector(presentation::LichPillarShadows::ColourId).a;
  }
  // A renderer that does not exist counts as hidden, so this also works before the shadows have
  // been made.
  int Shown() const {
    int n = 0;
    for (int i = 0; i < presentation::LichPillarShadows::Count; ++i)
      if (view->WinterShadow(i) != nullptr && view->WinterShadow(i)->Enabled()) ++n;
    return n;
  }
  // Worked out from the seat at the time of the call and returned by value; an array taken earlier
  // does not follow a later change of Seat.
  std::array<Vec2, 6> Ring() const { return sim::RoomGen::GravePillars(world.Boss->Seat); }
};

TEST(LichWinterShadowMesh, StripAndFootOfAPillarLitFromTheSide) {
  platform::Mesh mesh("m");
  platform::GameObject& at = platform::GameObject::Create("at");
  const Vec2 pillar = V(9, 0), light = V(1, 2);
  LichView::BuildShadow(mesh, at.Transform(), pillar, light);

  // The transform carries the pillar's place and the 0.015 lift, so the vertex positions below are
  // offsets from the pillar.
  const platform::Vector3 origin = game::SimSpace::ToWorld(pillar, 0.015f);
  EXPECT_EQ(at.Transform().Position(), origin);
  // Five stations along by four across make 20 strip vertices; the foot adds a centre and six rim
  // points. The strip's 4 x 3 cells of two triangles give 24, the foot 6 more.
  ASSERT_EQ(mesh.VertexCount(), 20 + 1 + 6);
  EXPECT_EQ(mesh.IndexCount(), 3 * (24 + 6));
  // Points from the light to the pillar, here (8, -2) normalised, about (0.97, -0.24). The across
  // direction is its perpendicular (-dy, dx), and sim y becomes the world's z.
  const Vec2 u = (pillar - light).Normalized();
  const float dx = sim::ToSingle(u.X), dy = sim::ToSingle(u.Y);
  for (int j = 0; j < 5; ++j)
    for (int k = 0; k < 4; ++k) {
      // Row by row along the shadow: vertex 9 is along station 2, across station 1, and vertex 17
      // is along station 4, across station 1.
      const int i = j * 4 + k;
      const float a = ShadowAlongStations[j], c = ShadowAcrossStations[k];
      const platform::Vector3 p = mesh.Positions()[static_cast<std::size_t>(i)];
      EXPECT_NEAR(p.x, dx * a - dy * c, 1e-5f) << i;
      EXPECT_NEAR(p.z, dy * a + dx * c, 1e-5f) << i;
      EXPECT_EQ(p.y, 0.0f);
      const platform::Color colour = mesh.Colors()[static_cast<std::size_t>(i)];
      EXPECT_FLOAT_EQ(colour.a, Byte(0.78f * presentation::LichLook::ShadowAlpha(a, c))) << i;
      EXPECT_FLOAT_EQ(colour.b, Byte(WinterShadow.b));
    }
  // Fully dark from the pillar's far side to the feather, clear at the rim.
  EXPECT_FLOAT_EQ(mesh.Colors()[9].a, Byte(0.78f));
  EXPECT_EQ(mesh.Colors()[0].a, 0.0f);
  EXPECT_EQ(mesh.Colors()[17].a, 0.0f);
  // The foot sits above the strip, only on the side away from the light.
  for (int i = 20; i < mesh.VertexCount(); ++i) {
    const platform::Vector3 p = mesh.Positions()[static_cast<std::size_t>(i)];
    EXPECT_NEAR(p.y, 0.002f, 1e-6f);
    // A dot product with the light's direction: zero or more means the point is not on the lit
    // side of the pillar.
    EXPECT_GE(p.x * dx + p.z * dy, -1e-5f) << i;
    EXPECT_LE(std::hypot(p.x, p.z), 0.75f / 0.9238795f + 1e-5f);
    EXPECT_FLOAT_EQ(mesh.Colors()[static_cast<std::size_t>(i)].a, Byte(0.9f * 0.78f));
  }
  const auto tris = mesh.Indices(0);
  EXPECT_EQ(tris[0], 0u);
  EXPECT_EQ(tris[1], 4u);
  EXPECT_EQ(tris[2], 1u);
  // The strip's 24 triangles fill indices 0 to 71, so the foot's first triangle starts at 72.
  EXPECT_EQ(tris[72], 20u);  // the fan's centre
  platform::Destroy(at);
}

TEST_F(LichWinterShadows, FadeInWithTheStrengthOnTheirOwnMaterial) {
  Bind();
  Frame();
  const auto ring = Ring();
  struct Case {
    float Strength;
    int Shown;
    float Alpha;
  };
  // The order matters, as a hidden case leaves the material alone: 0.001 is not above the
  // threshold and still reads the 0.5 before it, and 0 still reads the 1 that 2.0 was clamped to.
  for (const Case c : {Case{0.5f, 6, 0.5f}, Case{0.001f, 0, 0.5f}, Case{0.0011f, 6, 0.0011f},
                       Case{2.0f, 6, 1.0f}, Case{0.0f, 0, 1.0f}}) {
    view->WinterShadows(ring, V(2, 1), c.Strength);
    EXPECT_EQ(Shown(), c.Shown) << c.Strength;
    EXPECT_FLOAT_EQ(Strength(), c.Alpha) << c.Strength;
  }
  const platform::MaterialPtr& m = view->ShadowMaterial();
  EXPECT_EQ(m->Name(), "LichWinterShadow (run time)");
  EXPECT_EQ(m->Shader().Name(), "Velmora/ParticleTex");
  EXPECT_EQ(m->Queue(), 2995);
  EXPECT_EQ(m->GetFloat("_DstBlend"), 10.0f);
  for (int i = 0; i < 6; ++i) {
    platform::MeshRenderer* r = view->WinterShadow(i);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GameObject().Name(), "LichWinterShadow");
    EXPECT_EQ(r->Transform().Parent(), view->Shapes());
    EXPECT_FALSE(r->CastShadows());
    EXPECT_FALSE(r->ReceiveShadows());
    EXPECT_EQ(r->SharedMaterial(), m);
  }
  // No pillars hides them as well.
  view->WinterShadows(ring, V(2, 1), 1.0f);
  view->WinterShadows({}, V(2, 1), 1.0f);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(LichWinterShadows, RebuiltOnlyWhenTheLightOrSeatMoves) {
  Bind();
  Frame();
  const auto ring = Ring();
  const Vec2 light = V(2, 1);
  view->WinterShadows(ring, light, 1.0f);
  std::array<std::uint64_t, 6> before{};
  const auto versions = [&] {
    std::array<std::uint64_t, 6> v{};
    for (int i = 0; i < 6; ++i)
      v[static_cast<std::size_t>(i)] = view->WinterShadowMesh(i)->Version();
    return v;
  };
  before = versions();
  // Only the strength differs, which goes to the material, so no mesh is touched.
  view->WinterShadows(ring, light, 0.7f);
  EXPECT_EQ(versions(), before);
  // One fixed-point step of the light rebuilds every mesh at once.
  view->WinterShadows(ring, {light.X + SimScalar::FromRaw(1), light.Y}, 0.7f);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(versions()[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)] + 1)
        << i;
  before = versions();
  world.Boss->Seat = V(0.5f, 0);
  // The light is the one from the last call and the ring is still the old seat's, so the seat
  // alone causes this rebuild.
  view->WinterShadows(ring, {light.X + SimScalar::FromRaw(1), light.Y}, 0.7f);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(versions()[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)] + 1)
        << i;
}

TEST_F(LichWinterShadows, GatheringGrowsThemOverItsFirstThirdAndTheyGoWithTheWinter) {
  Bind();
  Frame();
  Lich().WinterSeat = V(3, -2);
  // Floor 1's wind-up is 5 s: 0.5 s in (the frame adds a tick) is a tenth.
  Gather(14);
  Frame();
  EXPECT_EQ(Shown(), 6);
  // The strength is three times the progress: 0.1 gives 0.3.
  EXPECT_NEAR(Strength(), 0.3f, 1e-4f);
  // 61 ticks are about 2.03 s, or 0.41 of the wind-up; three times that is past 1 and is clamped.
  Gather(60);
  Frame();
  EXPECT_FLOAT_EQ(Strength(), 1.0f);
  world.Boss->Ai.State = sim::StateId(AiAttack::AbsoluteWinter, AiStage::Bursting);
  world.Boss->Ai.StateStartTick = world.Tick;
  Frame();
  EXPECT_EQ(Shown(), 6);
  EXPECT_FLOAT_EQ(Strength(), 1.0f);
  world.Boss->Ai.State = sim::StateId(AiAttack::AbsoluteWinter, AiStage::Recovery);
  Frame();
  EXPECT_EQ(Shown(), 0);
  // A room without grave pillars has none.
  Gather(60);
  // Must follow Gather, which sets Pillars to true.
  world.Boss->Pillars = false;
  Frame();
  EXPECT_EQ(Shown(), 0);
  // Clearing the combat presentation takes them away too.
  world.Boss->Pillars = true;
  Frame();
  EXPECT_EQ(Shown(), 6);
  // No Frame follows, so the clearing itself has to hide them at once.
  view->ClearCombatPresentation();
  EXPECT_EQ(Shown(), 0);
}

TEST_F(LichWinterShadows, WithoutARoomViewThePillarSearchIsRetriedEveryThirtyFrames) {
  Bind();
  Frame();
  view->HidePillarShadows(true);
  const int stamped = view->PillarLookFrame();
  EXPECT_EQ(stamped, platform::Time::FrameCount());
  EXPECT_FALSE(view->PillarShadowsHidden());
  // Frames 1 to 29 after the stamp ask again without a new search; the 30th searches and moves the
  // stamp.
  for (int i = 0; i < 29; ++i) {
    Frame();
    view->HidePillarShadows(true);
    EXPECT_EQ(view->PillarLookFrame(), stamped);
  }
  Frame();
  view->HidePillarShadows(true);
  EXPECT_EQ(view->PillarLookFrame(), stamped + 30);
  // The request to hide was made, but with no casters found the flag stays false.
  EXPECT_FALSE(view->PillarShadowsHidden());
  EXPECT_EQ(view->PillarCasters(), 0u);
}

// The shelter, for staged lights around the ring of pillars.
TEST_F(LichWinterShadows, WhatIsDrawnDarkIsWhereTheSimulationShelters) {
  Bind();
  Frame();
  world.Boss->Pillars = true;
  const auto ring = Ring();
  for (const Vec2 light : {V(0, 0), V(3, -2), V(-5, 4), V(0.3f, 7), V(-8, -1), V(6.5f, 0.2f)}) {
    SCOPED_TRACE(testing::Message() << sim::ToSingle(light.X) << ", " << sim::ToSingle(light.Y));
    // The simulation's light and the one drawn from must be the same point, or the two shelters
    // would not be comparable.
    Lich().WinterSeat = light;
    view->WinterShadows(ring, light, 1.0f);
    const lich_testing::ShelterCount n = lich_testing::CheckShelter(*view, *world.Boss);
    // Over six pillars this asks for more than 180 points inside and 120 outside, so agreement
    // cannot rest on a handful of samples.
    EXPECT_GT(n.Inside, 6 * 30);
    EXPECT_GT(n.Outside, 6 * 20);
  }
}

}  // namespace

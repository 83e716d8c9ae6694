// The hazard look rules (warning starts, progress, patch fades, kind groups)
// and the floor mesh kit: ring radii and counts, feathering, UV windows and
// crack seeds, and the shared caches with the round pools a room keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "platform/backend/headless/Platform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/HazardLook.h"
#include "sim/combat/EliteHazards.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/Tuning.h"

namespace {

using platform::Vector3;
using presentation::HazardView;
using sim::HazardKind;
namespace Look = presentation::HazardLook;

// Length on the floor plane only: y is left out, so a mesh's height cannot change the measured
// radius.
float Flat(Vector3 p) { return std::sqrt(p.x * p.x + p.z * p.z); }

// The expected ticks count back from live tick 500 at 30 ticks a second: 3 s is 90 ticks, giving
// 410, and 1.8 s is 54, giving 446. Changing a warning time or the tick rate moves these numbers.
TEST(HazardLookRules, WarningsStartWhereTheirKindSays) {
  // LavaFloor tier 0: no warning at all, so progress is 1 at once.
  EXPECT_EQ(Look::WarnedTick(HazardKind::Lava, 500, 0, 1), 500);
  // Warned and live tick are equal here, so the span is 0. The answer must be 1 and not a division
  // by zero, even at tick 400, before the hazard is live.
  EXPECT_FLOAT_EQ(Look::Warning(400, 500, 500), 1.0f);
  // Tier 1 warns 3 s ahead, tier 5 1.8 s.
  EXPECT_EQ(Look::WarnedTick(HazardKind::Lava, 500, 1, 1), 410);
  EXPECT_EQ(Look::WarnedTick(HazardKind::Lava, 500, 5, 1), 446);
  EXPECT_EQ(Look::WarnedTick(HazardKind::Strike, 500, 0, 1), 470);
  // A volatile tier out of range is clamped to 1..5.
  EXPECT_EQ(Look::WarnedTick(HazardKind::DeathBlast, 500, 0, 0), 470);
  // Tier 9 counts as 5, which warns 18 ticks (0.6 s) ahead; tier 0 above counts as 1, which warns
  // 30 ticks ahead.
  EXPECT_EQ(Look::WarnedTick(HazardKind::DeathBlast, 500, 0, 9), 482);
  EXPECT_EQ(Look::WarnedTick(HazardKind::EliteStormTrail, 500, 0, 1), 476);
  // A live tick of INT_MAX has to come back untouched. Taking a lead time off it would give an
  // ordinary tick, and the pending check on INT_MAX further down would no longer match.
  EXPECT_EQ(Look::WarnedTick(HazardKind::EliteStormCircle, INT_MAX, 0, 1), INT_MAX);
  EXPECT_EQ(Look::WarnedTick(HazardKind::OrbitalDrop, 500, 0, 1), 470);
  // Embers get no lead time even with both tiers at 3, so the warned tick is the live tick.
  EXPECT_EQ(Look::WarnedTick(HazardKind::Embers, 500, 3, 3), 500);

  EXPECT_FLOAT_EQ(Look::Warning(460, 470, 500), 0.0f);
  // Progress is the elapsed share of the span: (485 - 470) / (500 - 470) = 0.5. Ticks outside the
  // span clamp to 0 and 1, as the lines around this one show.
  EXPECT_FLOAT_EQ(Look::Warning(485.0f, 470, 500), 0.5f);
  EXPECT_FLOAT_EQ(Look::Warning(520, 470, 500), 1.0f);
  // A pending charge (live tick INT_MAX kept as warned tick) answers 1.
  EXPECT_FLOAT_EQ(Look::Warning(100, INT_MAX, INT_MAX), 1.0f);

  EXPECT_FLOAT_EQ(Look::PatchFade(900, 1000), 1.0f);
  // With 15 ticks left the fade is at half, which fits a linear fade over the last 30 ticks. At
  // 900 there are 100 left, so it holds at 1, and past the end it stays at 0 and does not go
  // negative.
  EXPECT_FLOAT_EQ(Look::PatchFade(985, 1000), 0.5f);
  EXPECT_FLOAT_EQ(Look::PatchFade(985.0f, 1000), 0.5f);
  EXPECT_FLOAT_EQ(Look::PatchFade(1000, 1000), 0.0f);
  EXPECT_FLOAT_EQ(Look::PatchFade(1010, 1000), 0.0f);
}

TEST(HazardLookRules, KindGroupsAndPatchColours) {
  int patches = 0;
  int boss = 0;
  // The bound is a plain 22, so a kind numbered higher is not counted until it is raised. The two
  // totals below must then be checked again as well.
  for (int k = 0; k <= 22; ++k) {
    const auto kind = static_cast<HazardKind>(k);
    patches += Look::IsPatch(kind) ? 1 : 0;
    boss += Look::DrawnByBoss(kind) ? 1 : 0;
    // The groups must not overlap: a kind in both would be claimed as a floor patch and as a
    // boss's own drawing.
    EXPECT_FALSE(Look::IsPatch(kind) && Look::DrawnByBoss(kind)) << k;
  }
  // Of the 23 kinds walked, 10 are patches and 5 belong to bosses. As none is in both, 8 are in
  // neither group, among them the three storm and drop kinds below.
  EXPECT_EQ(patches, 10);
  EXPECT_EQ(boss, 5);
  for (const HazardKind kind :
       {HazardKind::EliteStormCircle, HazardKind::EliteStormTrail, HazardKind::OrbitalDrop}) {
    EXPECT_FALSE(Look::IsPatch(kind));
    EXPECT_FALSE(Look::DrawnByBoss(kind));
  }
  EXPECT_EQ(Look::Patch(HazardKind::IceTrail), Look::FrostRim);
  EXPECT_EQ(Look::Patch(HazardKind::StormPatch), Look::StrikeMark);
  EXPECT_EQ(Look::Patch(HazardKind::EliteFrostPatch), Look::LavaEmber);
  // 40 lies outside the range walked above. It falls back to the ember colour but is no patch, so
  // an unknown kind gets a usable colour without joining the group.
  EXPECT_EQ(Look::Patch(static_cast<HazardKind>(40)), Look::LavaEmber);
  EXPECT_FALSE(Look::IsPatch(static_cast<HazardKind>(40)));
}

TEST(HazardFloorKit, CapsuleAndDiscRings) {
  platform::Platform host;
  const auto circle = HazardView::CapsuleFloor("c", 1.0f, 0.0f, 2.0f);
  // 197 is two rings of 98 points and one centre: 0 to 97 outer, 98 to 195 inner, 196 the centre.
  // Each ring is two half-circles of 49 points. Every index used below relies on this order.
  ASSERT_EQ(circle->VertexCount(), 197);
  // Nine indices per ring step: two triangles between the rings and one from the inner ring to the
  // centre.
  EXPECT_EQ(circle->IndexCount(), 98 * 9);
  EXPECT_EQ(static_cast<std::size_t>(circle->VertexCount()), HazardView::CapsuleVertices);
  EXPECT_EQ(static_cast<std::size_t>(circle->IndexCount()), HazardView::CapsuleIndices);
  // Both half-circles meet at +-z.
  EXPECT_NEAR(circle->Positions()[48].z, 1.05f, 1e-5f);
  // Points 48 and 49 end one half and begin the other. With length 0 they coincide, at the radius
  // plus a 0.05 feather.
  EXPECT_NEAR(circle->Positions()[49].z, 1.05f, 1e-5f);
  // Alpha runs from 0 on the outer ring to 1 on the inner ring and centre, which makes the soft
  // edge.
  EXPECT_FLOAT_EQ(circle->Colors()[0].a, 0.0f);
  EXPECT_FLOAT_EQ(circle->Colors()[98].a, 1.0f);
  EXPECT_FLOAT_EQ(circle->Colors()[196].a, 1.0f);

  // A thin capsule never gets a negative inner ring.
  const auto thin = HazardView::CapsuleFloor("t", 0.02f, 3.0f, 2.0f);
  EXPECT_NEAR(Flat(thin->Positions()[60]), 0.07f, 1e-5f);  // left half, round the origin
  // 158 is point 60 on the inner ring (98 + 60). Its radius would be 0.02 - 0.05 = -0.03, so it is
  // held at 0.001; a negative one would turn the ring inside out.
  EXPECT_NEAR(Flat(thin->Positions()[158]), 0.001f, 1e-6f);
  EXPECT_NEAR(thin->Positions()[0].x, 3.0f, 1e-5f);  // right half round (length, 0)
  EXPECT_NEAR(thin->Positions()[196].x, 1.5f, 1e-6f);
  // The texture coordinate is x over the given size plus a half: 1.5 / 2 + 0.5 = 1.25. It may pass
  // 1, as it is not clamped.
  EXPECT_NEAR(thin->Uv0()[196].x, 1.5f / 2.0f + 0.5f, 1e-6f);

  // A disc has no such bound.
  const auto disc = HazardView::Disc("d", 0.02f, 1.0f);
  // Two rings of 48 points and a centre, one point fewer per half than the capsule.
  ASSERT_EQ(disc->VertexCount(), 97);
  // Point 48 is the first on the inner ring, and 0.02 - 0.05 is kept as -0.03 here.
  EXPECT_NEAR(disc->Positions()[48].x, -0.03f, 1e-6f);
}

// Every radius the simulation lays round fire at is one the room makes its
// pools for: elite bruisers' slams and fire chargers' trails, and the
// bosses' ember rain and slag pours.
TEST(HazardFloorKit, TheRoundPoolsKeptAheadCoverEveryRoundFireTheSimulationLays) {
  const auto kept = HazardView::RoundPoolRadii();
  const auto expectKept = [&](float radius) {
    // The match is exact, with no tolerance: a radius that differs in its last bit counts as not
    // kept.
    EXPECT_NE(std::find(kept.begin(), kept.end(), radius), kept.end()) << radius;
  };
  sim::SimWorld world(nullptr, 1);
  sim::EnemyState bruiser;
  bruiser.Id = 1;
  bruiser.Kind = sim::EnemyKind::Bruiser;
  bruiser.ElementalAffinity = sim::Element::Fire;
  sim::EliteHazards::Slam(world, bruiser);
  sim::EnemyState charger;
  charger.Id = 2;
  charger.Kind = sim::EnemyKind::Charger;
  charger.ElementalAffinity = sim::Element::Fire;
  charger.Position = sim::Vec2(sim::SimScalar(1), sim::SimScalar(0));
  charger.Ai.StateStartTick = world.Tick;
  sim::EliteHazards::Travel(world, charger, sim::Vec2());
  // One hazard from the slam and one from the charger. Without this check the loop below would
  // pass on an empty list.
  ASSERT_EQ(world.Hazards.size(), 2u);
  for (const auto& h : world.Hazards) {
    SCOPED_TRACE(static_cast<int>(h->Kind));
    EXPECT_TRUE(sim::EliteHazards::IsFire(h->Kind));
    expectKept(sim::ToSingle(h->Radius));
  }
  // The boss radii are read straight from the tuning; no boss attack is run for them.
  expectKept(sim::ToSingle(sim::Tuning::EmberRainRadius));
  expectKept(sim::ToSingle(sim::Tuning::SlagPourRadius));

  platform::Platform host;
  HazardView::KeepRoundPools();
  for (const float radius : kept)
    for (const bool crust : {true, false}) {
      const auto mesh = HazardView::RoundCached(radius, crust);
      const auto fresh = HazardView::Disc("d", radius, 2.0f * radius);
      // The four-iterator form of equal also compares lengths, so a cached mesh with missing or
      // extra vertices fails too.
      const auto same = [](auto a, auto b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
      };
      EXPECT_TRUE(same(mesh->Positions(), fresh->Positions()));
      EXPECT_TRUE(same(mesh->Colors(), fresh->Colors()));
      EXPECT_TRUE(same(mesh->Uv0(), fresh->Uv0()));
      EXPECT_TRUE(same(mesh->Indices(0), fresh->Indices(0)));
    }
}

TEST(HazardFloorKit, PatchesSquaresAndStrips) {
  platform::Platform host;
  const auto molten = HazardView::MoltenPatch(1.645f);
  const auto crust = HazardView::CrustPatch(1.645f);
  // Two rings of eight points, a square with cut corners, and one centre.
  ASSERT_EQ(molten->VertexCount(), 17);
  EXPECT_EQ(molten, HazardView::MoltenPatch(1.645f));  // cached
  EXPECT_NE(molten, crust);
  // The bounds start at the wrong ends of the 0 to 1 range so that the first coordinates read
  // replace them.
  float lo = 1.0f;
  float hi = 0.0f;
  for (const auto uv : molten->Uv0()) lo = std::min(lo, uv.x), hi = std::max(hi, uv.x);
  EXPECT_FLOAT_EQ(lo, 0.0f);
  EXPECT_FLOAT_EQ(hi, 1.0f);
  lo = 1.0f, hi = 0.0f;
  for (const auto uv : crust->Uv0()) lo = std::min(lo, uv.x), hi = std::max(hi, uv.x);
  // The crust reads only the middle 0.64 of the texture's width, 0.5 plus and minus 0.32, where
  // the molten patch reads all of it.
  EXPECT_FLOAT_EQ(lo, 0.18f);
  EXPECT_FLOAT_EQ(hi, 0.82f);
  // A bevel past the half size cuts the square to a diamond: the inner ring's
  // first two points coincide.
  const auto diamond = HazardView::BevelPatch("x", 1.0f, 5.0f, 0.0f, 1.0f);
  EXPECT_NEAR(diamond->Positions()[8].z, diamond->Positions()[9].z, 1e-5f);

  const auto quad = HazardView::HazeQuad();
  ASSERT_EQ(quad->VertexCount(), 4);
  EXPECT_FLOAT_EQ(quad->Positions()[0].x, -0.5f);
  EXPECT_FLOAT_EQ(quad->Colors()[3].a, 1.0f);
  const auto rings = HazardView::Square("s", {0.5f, 0.3f}, {0.0f, 0.5f}, 0.0f, 1.0f);
  ASSERT_EQ(rings->VertexCount(), 16);
  // Colours are held in 8 bits, so 0.5 is stored as 128 / 255, about 0.502, and a comparison with
  // 0.5 would fail.
  EXPECT_FLOAT_EQ(rings->Colors()[5].a, 128.0f / 255.0f);  // 127.5 to even
  EXPECT_FLOAT_EQ(rings->Colors()[4].a, 0.0f);

  const auto soft = HazardView::Strip("soft", 4.0f, 1.0f, 2.0f, false);
  ASSERT_EQ(soft->VertexCount(), 16);
  EXPECT_FLOAT_EQ(soft->Positions()[0].x, -0.05f);
  // The 16 points form a 4 by 4 grid: 5 is the first inside the border and opaque, while 1 lies on
  // the border and is clear unless the strip is hard.
  EXPECT_FLOAT_EQ(soft->Colors()[5].a, 1.0f);
  EXPECT_FLOAT_EQ(soft->Colors()[1].a, 0.0f);
  const auto hard = HazardView::Strip("hard", 4.0f, 1.0f, 2.0f, true);
  EXPECT_FLOAT_EQ(hard->Colors()[1].a, 1.0f);
  EXPECT_FLOAT_EQ(hard->Positions()[15].x, 4.0f);
}

TEST(HazardFloorKit, CrackWindowAndSeeds) {
  platform::Platform host;
  // Bits 0: the hub at half + 0.6 m, -0.3 rad from +x, window angle 0.
  const float half = 1.0f;
  const float d = half + 0.6f;
  const Vector3 hub(d * std::cos(-0.3f), 0.0f, d * std::sin(-0.3f));
  platform::Mesh mesh("m");
  mesh.SetPositions({hub, hub + Vector3(1.0f, 0.0f, 0.0f), Vector3(0.0f)});
  const float s = HazardView::CrackWindow(mesh, half, 0u);
  // The scale is chosen so that the way from the hub to the patch's middle spans 0.44 of the
  // texture: 1.6 m times 0.275. That keeps the middle inside the window, whose edge is 0.5 from
  // the hub.
  EXPECT_NEAR(s, 0.44f / 1.6f, 1e-5f);
  EXPECT_NEAR(mesh.Uv0()[0].x, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh.Uv0()[0].y, 0.5f, 1e-5f);
  EXPECT_NEAR(mesh.Uv0()[1].x, 0.5f + s, 1e-5f);
  EXPECT_NEAR(mesh.Uv0()[1].y, 0.5f, 1e-5f);

  const Vector3 grate(10.0f, 0.0f, -4.0f);
  EXPECT_EQ(HazardView::GrateCrackSeed(grate), HazardView::GrateCrackSeed(grate));
  // A quarter metre along either axis must change the seed, or neighbouring grates would show the
  // same cracks.
  EXPECT_NE(HazardView::GrateCrackSeed(grate),
            HazardView::GrateCrackSeed(grate + Vector3(0.25f, 0.0f, 0.0f)));
  EXPECT_NE(HazardView::GrateCrackSeed(grate),
            HazardView::GrateCrackSeed(grate + Vector3(0.0f, 0.0f, 0.25f)));
  EXPECT_NE(HazardView::LavaCrackSeed(grate, 7), HazardView::LavaCrackSeed(grate, 8));

  platform::Mesh trail("t");
  trail.SetPositions({Vector3(-1.05f, 0.0f, -1.05f), Vector3(4.05f, 0.0f, 1.05f)});
  // Radius 1 and length 3 with the 0.05 feather make a box 3 + 2.1 = 5.1 long and 2.1 wide. The
  // texture is stretched once over it, feather included.
  HazardView::FitFrostTrailUv(trail, 1.0f, 3.0f);
  EXPECT_NEAR(trail.Uv0()[0].x, 0.0f, 1e-6f);
  EXPECT_NEAR(trail.Uv0()[1].x, 1.0f, 1e-6f);
  EXPECT_NEAR(trail.Uv0()[1].y, 1.0f, 1e-6f);
}

TEST(HazardFloorKit, OneMoltenMaterial) {
  platform::Platform host;
  // A null source gives null and must not be remembered as the answer, since the next call has to
  // build the material.
  EXPECT_EQ(HazardView::MoltenMaterial(nullptr), nullptr);
  auto crust = std::make_shared<platform::Material>("Velmora/Unlit", "Crust");
  const auto molten = HazardView::MoltenMaterial(crust);
  ASSERT_NE(molten, nullptr);
  EXPECT_EQ(molten->Name(), "LavaMolten (run time)");
  EXPECT_EQ(molten->Queue(), 2986);
  EXPECT_EQ(HazardView::MoltenMaterial(nullptr), nullptr);
  auto other = std::make_shared<platform::Material>("Velmora/Unlit", "Other");
  // The first real source decides the material; a later, different one gets the same object back.
  EXPECT_EQ(HazardView::MoltenMaterial(other), molten);
}

TEST(DangerRules, ColoursFlashesBandsAndCopies) {
  platform::Platform host;
  namespace D = presentation::DangerLook;
  EXPECT_EQ(D::HostileRimAt(0.5f, 0.0f), platform::Color(1.0f, 0.06f, 0.1f, 0.5f));
  EXPECT_EQ(D::HostileRimAt(0.5f, 2.0f), platform::Color(0.6f, 0.9f, 1.0f, 0.5f));
  // Both inputs are held in range: 2.0 counts as 1, giving 0.5, and a negative strength gives 0. A
  // plain product would be 1.0 and -0.5.
  EXPECT_FLOAT_EQ(D::Flash(2.0f, 0.5f), 0.5f);
  EXPECT_FLOAT_EQ(D::Flash(0.5f, -1.0f), 0.0f);
  EXPECT_FALSE(D::InGroundBand(2982));
  // The band includes both ends, 2983 and 2991.
  EXPECT_TRUE(D::InGroundBand(2983));
  EXPECT_TRUE(D::InGroundBand(2991));
  EXPECT_FALSE(D::InGroundBand(2992));
  auto source = std::make_shared<platform::Material>("Velmora/Unlit", "Src");
  source->SetQueue(2987);
  // A material already at the wanted queue is handed back itself, with no copy made.
  EXPECT_EQ(D::Queued(source, 2987), source);
  const auto lower = D::Queued(source, 2977);
  EXPECT_NE(lower, source);
  // Asking again for the same source and queue returns the same copy, so repeated calls do not
  // pile up materials.
  EXPECT_EQ(lower, D::Queued(source, 2977));
  EXPECT_EQ(lower->Name(), "Src (2977)");
  EXPECT_EQ(lower->Queue(), 2977);
  EXPECT_EQ(D::Queued(nullptr, 3), nullptr);
  const auto line = D::HostileLine(source);
  EXPECT_EQ(line->Queue(), 3010);
  EXPECT_EQ(line->Name(), "Src (hostile rim)");
  EXPECT_EQ(D::HostileLine(source), line);

  const auto square = D::BevelOutline(1.0f, 0.0f);
  EXPECT_EQ(square[0], platform::Vector2(1.0f, -1.0f));
  EXPECT_EQ(square[1], platform::Vector2(1.0f, 1.0f));
  // The position round the outline wraps at 1: 1.25 lands on 0.25, and 1.0 on the outline's first
  // point.
  EXPECT_EQ(D::BevelSquarePoint(1.0f, 0.25f, 1.25f), D::BevelSquarePoint(1.0f, 0.25f, 0.25f));
  EXPECT_EQ(D::BevelSquarePoint(1.0f, 0.25f, 1.0f), D::BevelOutline(1.0f, 0.25f)[0]);
  EXPECT_FLOAT_EQ(D::GrateBevel, 0.645f);
}

}  // namespace

// The shared danger rules: queue bands and shader codes, edge and fill
// curves, the player-tier drop, and the frost outline of a room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/render/GlobalProperties.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "presentation/looks/DangerLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/space/RoomGrid.h"

namespace {

namespace D = presentation::DangerLook;
using platform::Vector2;

TEST(DangerLookTable, QueuesCodesAndLevels) {
  struct Case {
    int Got;
    int Want;
  };
  // The numbers depend on each other. The frost and lava queues, 2983 to 2988, less PlayerTierDrop
  // become 2973 to 2978, below both decal queues, while PlayerGroundQueue lands on 2980, the decal
  // base. Changing one value means checking these sums again.
  for (const Case c : {Case{D::DecalBaseQueue, 2980},
                       {D::DecalQueue, 2981},
                       {D::PlayerGroundDetailQueue, 2982},
                       {D::FrostSheetQueue, 2983},
                       {D::FrostRimeQueue, 2984},
                       {D::FrostGlossQueue, 2985},
                       {D::LavaMoltenQueue, 2986},
                       {D::LavaCrustQueue, 2987},
                       {D::LavaGlowQueue, 2988},
                       {D::PlayerGroundQueue, 2990},
                       {D::PlayerTierDrop, 10},
                       {D::HazardFillQueue, 2993},
                       {D::EnemyFillQueue, 2995},
                       {D::ParticleQueue, 3000},
                       {D::RimQueue, 3010},
                       {D::ArcSegments, 8}})
    EXPECT_EQ(c.Got, c.Want);
  const float kinds[] = {D::ShapeCapsule,      D::ShapeBox,       D::ShapeBevel,
                         D::ShapeSector,       D::ShapeRing,      D::ShapeArena,
                         D::ShapeBand,         D::ShapeRingHoles, D::ShapeLaneClip,
                         D::ShapeArenaShadows, D::ShapePolyline,  D::ShapeSectorClip,
                         D::ShapePolygon};
  // The array is listed in code order, so the index is the expected code. BossShapesTest compares
  // against the same codes as bare numbers, so renumbering a shape affects both tests.
  for (int i = 0; i < 13; ++i) EXPECT_EQ(kinds[i], static_cast<float>(i));
  const float fills[] = {D::FillOutward, D::FillAlong, D::FillInward, D::FillRim};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fills[i], static_cast<float>(i));
  // Unlike the shape and fill codes, these two start at 1.
  EXPECT_EQ(D::PartFill, 1.0f);
  EXPECT_EQ(D::PartRim, 2.0f);
  struct Level {
    float Got;
    float Want;
  };
  for (const Level l : {Level{D::WarningHeight, 0.08f},
                        {D::EnemyBody, 0.55f},
                        {D::EnemyBodyLevel, 0.55f},
                        {D::EnemyFill, 0.9f},
                        {D::HazardBody, 0.4f},
                        {D::HazardBodyLevel, 0.6f},
                        {D::HazardFill, 0.7f},
                        {D::StripeDepth, 0.5f},
                        {D::RimWidth, 0.1f},
                        {D::RimLevel, 1.3f},
                        {D::RimOpacity, 1.0f},
                        {D::EdgeFade, 0.1f},
                        {D::CommitSeconds, 0.1f},
                        {D::PopSeconds, 0.15f},
                        {D::FadeSeconds, 0.2f}})
    EXPECT_FLOAT_EQ(l.Got, l.Want);
}

TEST(DangerLookTable, BandEdgesCurvesAndPublishedDim) {
  platform::Platform host;
  // The band starts just above PlayerGroundDetailQueue, 2982, and ends before 2992, so the hazard
  // and enemy fills from 2993 up are outside it.
  for (const int q : {2982, 2992}) EXPECT_FALSE(D::InGroundBand(q)) << q;
  for (const int q : {2983, 2989, 2991}) EXPECT_TRUE(D::InGroundBand(q)) << q;
  // The argument is a signed distance, negative inside. Opacity falls from 1 to 0 across EdgeFade,
  // 0.1 m centred on the edge, so the edge itself gets one half.
  EXPECT_FLOAT_EQ(D::EdgeAlpha(0.0f), 0.5f);
  EXPECT_FLOAT_EQ(D::EdgeAlpha(-0.05f), 1.0f);
  EXPECT_FLOAT_EQ(D::EdgeAlpha(0.05f), 0.0f);
  // A depth of zero counts as completely filled inside the shape, with no division by it.
  // Otherwise the result is the distance inside over the depth, 0.5 / 2 = 0.25, and 0 outside.
  EXPECT_FLOAT_EQ(D::FillDepth(-5.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(D::FillDepth(-0.5f, 2.0f), 0.25f);
  EXPECT_FLOAT_EQ(D::FillDepth(1.0f, 2.0f), 0.0f);
  // The 0.3 comes back as alpha, and a negative second argument leaves the colour channels
  // positive.
  EXPECT_EQ(D::HostileRimAt(0.3f, -1.0f), platform::Color(1.0f, 0.06f, 0.1f, 0.3f));
  // The published value is one minus the flash, held to 0 to 1: 1.5 gives 0 and -1 gives 1.
  D::PublishFlash(1.5f);
  EXPECT_FLOAT_EQ(platform::GlobalProperties::GetFloat("_VelmoraFlashDim"), 0.0f);
  D::PublishFlash(-1.0f);
  EXPECT_FLOAT_EQ(platform::GlobalProperties::GetFloat("_VelmoraFlashDim"), 1.0f);
}

TEST(DangerLookCopies, QueuedSharesOneCopyAndDropMovesOnlyTheGroundBand) {
  platform::Platform host;
  auto frost = std::make_shared<platform::Material>("Velmora/Unlit", "Rime");
  frost->SetQueue(2984);
  auto rim = std::make_shared<platform::Material>("Velmora/Unlit", "Rim");
  rim->SetQueue(3010);
  // A material already at the wanted queue is returned as it is, without a copy.
  EXPECT_EQ(D::Queued(rim, 3010), rim);
  // 2974 is 2984 less the tier drop, the very copy DropToPlayerTier needs below. Comparing
  // pointers there shows that copies are shared by source and queue, not made anew for each
  // renderer.
  const auto low = D::Queued(frost, 2974);
  ASSERT_NE(low, frost);
  EXPECT_EQ(low->Name(), "Rime (2974)");

  auto& root = platform::GameObject::Create("Player ground");
  auto& hidden = platform::GameObject::Create("Hidden", &root.Transform());
  hidden.SetActive(false);
  auto& a = hidden.AddComponent<platform::MeshRenderer>();
  a.SetMaterial(frost);
  auto& b = root.AddComponent<platform::MeshRenderer>();
  b.SetMaterial(rim);
  auto& bare = platform::GameObject::Create("Bare", &root.Transform());
  // This renderer has no material, and the drop has to pass over it.
  bare.AddComponent<platform::MeshRenderer>();
  std::vector<platform::Renderer*> scratch;
  D::DropToPlayerTier(root, scratch);
  EXPECT_EQ(a.SharedMaterial(), low);  // the inactive one too, and the shared copy
  EXPECT_EQ(b.SharedMaterial(), rim);
  // The caller's scratch list is handed back empty, so it keeps no renderer pointers between
  // calls.
  EXPECT_TRUE(scratch.empty());
}

// Grid must stay declared before Frost: members are initialised in declaration order, and Frost
// takes its size from the grid's columns and rows, which include the rock border.
struct FrostRoom {
  // A room of 4 x 4 floor cells; the grid adds a rock border.
  sim::RoomGrid Grid{4, 4, std::vector<std::uint8_t>(16, 1)};
  std::vector<std::uint8_t> Frost =
      std::vector<std::uint8_t>(static_cast<std::size_t>(Grid.Columns * Grid.Rows), 0);
  void Set(int c, int r) { Frost[static_cast<std::size_t>(c + r * Grid.Columns)] = 1; }
};

float Length(const D::Segment& s) { return std::hypot(s.To.x - s.From.x, s.To.y - s.From.y); }

TEST(DangerLookFrost, OutlinesHaveTheirCornerAndStraightCounts) {
  FrostRoom room;
  // The list starts with one stale segment, so an empty result proves that the call clears its
  // output.
  std::vector<D::Segment> edges{{}};
  D::FrostOutline(&room.Grid, room.Frost, edges);
  EXPECT_TRUE(edges.empty());
  D::FrostOutline(nullptr, room.Frost, edges);
  EXPECT_TRUE(edges.empty());

  room.Set(2, 2);
  D::FrostOutline(&room.Grid, room.Frost, edges);
  // A corner's ten segments come in a fixed order: two straight runs at 0 and 1, then the arc at 2
  // to 9. The index checks below rely on it.
  ASSERT_EQ(edges.size(), 40u);  // four corners: 2 straight + 8 arc segments each
  const float half = sim::ToSingle(sim::RoomGrid::CellSize) / 2.0f;
  const float cut = sim::ToSingle(sim::Tuning::FrostCorner);
  // A straight run goes from the middle of a cell's side to where the rounding starts, half a cell
  // less the corner cut.
  int straight = 0;
  for (const D::Segment& s : edges)
    if (std::abs(Length(s) - (half - cut)) < 1e-4f) ++straight;
  EXPECT_EQ(straight, 8);
  // Each arc ends on the next straight run: the rounded corner is closed.
  EXPECT_NEAR(edges[2].From.x, edges[0].From.x, 1e-5f);
  EXPECT_NEAR(edges[2].From.y, edges[0].From.y, 1e-5f);
  EXPECT_NEAR(edges[9].To.x, edges[1].From.x, 1e-5f);
  EXPECT_NEAR(edges[9].To.y, edges[1].From.y, 1e-5f);

  room.Set(3, 2);
  room.Set(2, 3);
  room.Set(3, 3);
  D::FrostOutline(&room.Grid, room.Frost, edges);
  // The four outer corners give 4 * 10 = 40. Each side of the block adds two half-cell runs where
  // its cells meet, 8 more, and the inner edges add none.
  EXPECT_EQ(edges.size(), 48u);  // four rounded corners and one straight pair per side
  // A frost span shorter than the grid gives no outline instead of being read past its end.
  D::FrostOutline(&room.Grid, std::span<const std::uint8_t>(room.Frost).first(3), edges);
  EXPECT_TRUE(edges.empty());
}

}  // namespace

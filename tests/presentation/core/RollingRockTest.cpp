// The rolling boulder: its size, fall and path to the wall, ends the
// simulation reports, the cut into nine closed pieces and the break's
// closed-form motion.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/RollingRock.h"
#include "presentation/effects/catalogue/EffectCatalogue.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"
#include "tests/support/CasterArena.h"

namespace {

using platform::Vector3;
using presentation::RollingRock;
using sim::Box;
using sim::Vec2;

// Tests the boulder's static formulas with plain values, then the catalogue's boulder on a
// hand-made effect, and once against a running simulation. A path is predicted from the effect's
// start, velocity and room; a reported end may shorten it, and the rock breaks once its stop is
// passed. The pieces come from cutting the rock's mesh, and their poses follow from the time since
// the break, with no state kept from frame to frame. The view tests set the world's tick by hand
// and draw one frame, so the drawn motion comes from the predicted path.
TEST(RollingRockTest, FallSlantsDownFromBehindAndMeetsTheGroundAtRollingSpeed) {
  const Vector3 way(1.0f, 0.0f, 0.0f);
  const Vector3 start = RollingRock::Fall(way, 6.0f, 0.6f, 5.0f, -0.6f);
  EXPECT_NEAR(start.y, 5.0f, 1e-5f);
  // The last argument is the time from landing, here the start of a 0.6 s fall. The rock is 2.4 m
  // behind, not the 3.6 m that 6 m/s would cover: it averages 4 m/s on the way and reaches full
  // speed at the ground.
  EXPECT_NEAR(start.x, -6.0f * 0.6f / 1.5f, 1e-5f);
  EXPECT_EQ(RollingRock::Fall(way, 6.0f, 0.6f, 5.0f, 0.0f), Vector3(0.0f));
  // After landing the offset simply goes on at rolling speed: 6 m/s for 0.5 s is 3 m.
  EXPECT_NEAR(RollingRock::Fall(way, 6.0f, 0.6f, 5.0f, 0.5f).x, 3.0f, 1e-5f);
  // A fall that lasts no time gives no offset, even at a time before landing.
  EXPECT_EQ(RollingRock::Fall(way, 6.0f, 0.0f, 5.0f, -0.3f), Vector3(0.0f));
  // Horizontal speed just before landing is the rolling speed.
  const float before = RollingRock::Fall(way, 6.0f, 0.6f, 5.0f, -0.001f).x;
  EXPECT_NEAR(-before / 0.001f, 6.0f, 0.02f);
}

TEST(RollingRockTest, SizeAndPullBack) {
  // Sizes are compared with the tuning values themselves, so retuning the radius does not break
  // the test.
  const float nominal = sim::ToSingle(sim::Tuning::RollingBoulderRadius);
  EXPECT_GT(RollingRock::Diameter(nominal), 0.0f);
  EXPECT_FLOAT_EQ(RollingRock::Diameter(2.0f * nominal), 2.0f * RollingRock::Diameter(nominal));
  const float orb = sim::ToSingle(sim::Tuning::OrbCollisionRadius);
  // The simulation stops a circle of the orb radius at the wall, but the drawn rock may be larger.
  // The pull-back is the difference between the two radii, so the rock's surface meets the wall; a
  // smaller rock gets 0, never a push forward.
  EXPECT_FLOAT_EQ(RollingRock::WallPullBack(orb + 0.4f), 0.4f);
  EXPECT_EQ(RollingRock::WallPullBack(orb * 0.5f), 0.0f);
}

// Fills a record as if the boulder had just started: previous and current position are equal. The
// ticks are taken as given, so a caller can pass an end before the start.
void Boulder(sim::EffectState& e, Vec2 from, Vec2 velocity, int start, int end) {
  e.Id = 7;
  e.PreviousPosition = from;
  e.Position = from;
  e.Velocity = velocity;
  e.StartTick = start;
  e.EndTick = end;
  e.Radius = sim::Tuning::RollingBoulderRadius;
}

TEST(RollingRockTest, PathRunsToTheOuterWallShortOfContactByThePullBack) {
  // An outer wall whose face is at x = 20.
  const sim::RoomShape room({Box(Vec2(20, -50), Vec2(30, 50))}, std::nullopt, {}, -1);
  sim::EffectState e;
  Boulder(e, Vec2(0, 0), Vec2(6, 0), 100, 400);
  // Starts opposite to the expected answer, as does the flag for the roomless case further down,
  // so each check proves that the call wrote it.
  bool wall = false;
  const float ticks = RollingRock::TravelTicks(&room, e, wall);
  EXPECT_TRUE(wall);
  // The simulated circle of the orb radius touches the face after 19 m.
  const float step = 6.0f * sim::ToSingle(sim::Tuning::TickSeconds);
  EXPECT_NEAR(ticks * step, 20.0f - sim::ToSingle(sim::Tuning::OrbCollisionRadius), 1e-3f);

  const RollingRock::Path path = RollingRock::PathOf(e, &room, 0.25f);
  EXPECT_TRUE(path.Wall);
  EXPECT_EQ(path.StartTick, 100);
  EXPECT_EQ(path.Start, Vector3(0.0f, 0.25f, 0.0f));
  const float pull = RollingRock::WallPullBack(RollingRock::Diameter(sim::ToSingle(e.Radius)) / 2);
  // Ticks beyond the stop are held at the stop, so a huge tick reads the resting place: the
  // contact distance less the pull-back.
  EXPECT_NEAR(path.At(1e6f).x, ticks * step - pull, 1e-3f);
  EXPECT_EQ(path.At(0.0f), path.Start);
  EXPECT_NEAR(path.Velocity().x, 6.0f, 1e-4f);

  // Without a room, or for an effect ending at its start, the whole life.
  bool none = true;
  // With no wall to meet, the travel is the effect's whole life, 400 - 100 = 300 ticks.
  EXPECT_EQ(RollingRock::TravelTicks(nullptr, e, none), 300.0f);
  EXPECT_FALSE(none);
  sim::EffectState ended;
  Boulder(ended, Vec2(0, 0), Vec2(6, 0), 50, 40);
  const RollingRock::Path still = RollingRock::PathOf(ended, &room, 0.0f);
  // Ending at 40 after a start at 50 would give -10 ticks; the path holds it at 0, so the stop is
  // the start tick itself.
  EXPECT_EQ(still.Ticks, 0.0f);
  EXPECT_EQ(still.StopTick(), 50.0f);
  // A wall closer than the pull-back never makes the ticks negative.
  sim::EffectState near;
  // Contact comes at 19 m, only 0.125 m ahead. That is less than the pull-back, so the rock stays
  // where it started instead of being moved backwards.
  Boulder(near, Vec2(sim::SimScalar::Decimal("18.875"), 0), Vec2(6, 0), 0, 300);
  const RollingRock::Path close = RollingRock::PathOf(near, &room, 0.0f);
  EXPECT_EQ(close.Ticks, 0.0f);
}

// The rule for a reported end: take the ticks to the reported position, but no fewer than are
// already drawn and no more than predicted. A shorter path also takes over the reason, so Wall
// follows what the simulation reported.
TEST(RollingRockTest, AReportedEndOnlyEverShortensAndNeverBehindTheDrawnRock) {
  RollingRock::Path path;
  // 0.2 m a tick, so a reported x divided by 0.2 is its tick count along the path.
  path.Step = Vector3(0.2f, 0.0f, 0.0f);
  path.StartTick = 10;
  path.Ticks = 50.0f;
  path.Wall = true;
  sim::EffectState e;
  Boulder(e, Vec2(0, 0), Vec2(6, 0), 10, 300);
  const float d = RollingRock::Diameter(sim::ToSingle(e.Radius));

  e.Position = Vec2(12, 0);  // 60 ticks along: later than predicted
  e.EndReason = sim::EndReason::Expired;
  RollingRock::Reported(path, e, 30.0f, d);
  EXPECT_EQ(path.Ticks, 50.0f);
  EXPECT_TRUE(path.Wall);

  e.Position = Vec2(6, 0);  // 30 ticks along
  RollingRock::Reported(path, e, 20.0f, d);
  EXPECT_NEAR(path.Ticks, 30.0f, 1e-4f);
  EXPECT_FALSE(path.Wall);

  // The drawn tick is 25 and the path began at 10, so 15 ticks have been seen; stopping at 5 would
  // make the rock jump back.
  e.Position = Vec2(1, 0);  // 5 ticks along, but 15 already drawn
  RollingRock::Reported(path, e, 25.0f, d);
  EXPECT_NEAR(path.Ticks, 15.0f, 1e-4f);

  // A wall end pulls the stop back by the pull-back.
  RollingRock::Path walled = path;
  // Copied from a path whose Wall is now false, so the last check shows that the report set it. 8
  // m is 40 ticks, and the pull-back is divided by the step to take it off in ticks.
  walled.Ticks = 50.0f;
  e.Position = Vec2(8, 0);
  e.EndReason = sim::EndReason::Wall;
  RollingRock::Reported(walled, e, 0.0f, d);
  EXPECT_NEAR(walled.Ticks, 40.0f - RollingRock::WallPullBack(d / 2) / 0.2f, 1e-3f);
  EXPECT_TRUE(walled.Wall);
}

// A rock ball (a cube's faces pushed out to a sphere, edges shared by
// position) whose every seventh triangle is the second submesh, the cracks.
platform::MeshPtr Rock() {
  // Four cells a side give 32 triangles on each of six faces, 192 in all, of which 27 land in the
  // cracks.
  constexpr int n = 4;
  std::vector<Vector3> points;
  std::vector<std::uint32_t> surface, cracks;
  const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  int triangle = 0;
  for (int a = 0; a < 3; ++a)
    for (float side : {-1.0f, 1.0f}) {
      // Turning v along with the side keeps u x v equal to the normal, so triangles on opposite
      // faces both wind outward.
      const Vector3 normal = axes[a] * side, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3] * side;
      // Each face adds its own 25 points, so neighbouring faces share edge positions but not
      // indices. Joining them is left to whoever reads the mesh.
      const auto base = static_cast<std::uint32_t>(points.size());
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
          const float x = -1.0f + 2.0f * static_cast<float>(i) / n;
          const float y = -1.0f + 2.0f * static_cast<float>(j) / n;
          points.push_back(glm::normalize(normal + u * x + v * y) * 0.9f);
        }
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          const std::uint32_t p = base + static_cast<std::uint32_t>(i * (n + 1) + j);
          for (const std::array<std::uint32_t, 3>& t :
               {std::array<std::uint32_t, 3>{p, p + n + 1, p + 1},
                std::array<std::uint32_t, 3>{p + 1, p + n + 1, p + n + 2}}) {
            auto& to = triangle++ % 7 == 3 ? cracks : surface;
            to.insert(to.end(), t.begin(), t.end());
          }
        }
    }
  auto mesh = std::make_shared<platform::Mesh>("Rock");
  std::vector<Vector3> normals;
  for (const Vector3& p : points) normals.push_back(glm::normalize(p));
  mesh->SetPositions(points);
  mesh->SetNormals(normals);
  mesh->SetIndices(0, surface);
  mesh->SetIndices(1, cracks);
  return mesh;
}

// Closed: every edge of the piece is shared by exactly two faces.
void ExpectClosed(const platform::Mesh& mesh, int piece) {
  // Edges are keyed by the positions of their ends, since faces that touch may use different
  // vertices. A count of 1 means a hole, and more than 2 means faces lying on each other.
  std::map<std::array<long, 6>, int> edges;
  const auto p = mesh.Positions();
  // Rounding to 1e-4 lets corners that differ by float error count as the same point.
  const auto q = [](Vector3 v) {
    return std::array<long, 3>{std::lround(v.x * 1e4f), std::lround(v.y * 1e4f),
                               std::lround(v.z * 1e4f)};
  };
  // Both submeshes go into one map, because a surface triangle and a crack triangle can share an
  // edge.
  for (int s = 0; s < mesh.SubmeshCount(); ++s) {
    const auto idx = mesh.Indices(s);
    for (std::size_t t = 0; t < idx.size(); t += 3)
      for (int e = 0; e < 3; ++e) {
        auto a = q(p[idx[t + e]]), b = q(p[idx[t + (e + 1) % 3]]);
        // The two faces at an edge run along it in opposite directions; ordering the ends gives
        // them one key.
        if (b < a) std::swap(a, b);
        ++edges[{a[0], a[1], a[2], b[0], b[1], b[2]}];
      }
  }
  for (const auto& [key, count] : edges) ASSERT_EQ(count, 2) << "piece " << piece;
}

TEST(RollingRockTest, AMeshIsCutOnceIntoNineClosedPiecesTheSameEveryTime) {
  const auto rock = Rock();
  const auto chunks = RollingRock::ChunksOf(rock);
  ASSERT_EQ(chunks.size(), 9u);
  EXPECT_EQ(RollingRock::ChunksOf(rock).data(), chunks.data());  // cached
  const auto twin = RollingRock::ChunksOf(Rock());
  ASSERT_EQ(twin.size(), 9u);
  // The cache goes by the mesh object, not its contents: an equal mesh built afresh gets its own
  // pieces, which the loop below finds identical.
  EXPECT_NE(twin.data(), chunks.data());

  int cracks = 0;
  for (int k = 0; k < 9; ++k) {
    const auto& c = chunks[k];
    ASSERT_NE(c.Mesh, nullptr) << k;
    EXPECT_EQ(c.Mesh->Name(), "RockChunk" + std::to_string(k));
    EXPECT_EQ(c.Flat, k % 3 == 1);
    EXPECT_GT(c.Size, 0.0f);
    cracks += c.Cracks;
    // The same mesh cut again gives the same piece.
    ASSERT_EQ(twin[k].Mesh->VertexCount(), c.Mesh->VertexCount());
    EXPECT_EQ(twin[k].Centre, c.Centre);
    for (int v = 0; v < c.Mesh->VertexCount(); ++v)
      ASSERT_EQ(twin[k].Mesh->Positions()[v], c.Mesh->Positions()[v]);
    ExpectClosed(*c.Mesh, k);
    // Centred on its box.
    EXPECT_NEAR(glm::length(c.Mesh->Bounds().Center), 0.0f, 1e-4f);
  }
  // Adding up the pieces' cracks gives the crack triangles of the whole rock, so none is lost or
  // counted twice in the cut.
  EXPECT_EQ(cracks, static_cast<int>(rock->Indices(1).size() / 3));
}

TEST(RollingRockTest, UnreadableMeshesGiveNoPiecesAndEmptyPiecesNoMesh) {
  EXPECT_TRUE(RollingRock::ChunksOf(nullptr).empty());
  EXPECT_TRUE(RollingRock::ChunksOf(std::make_shared<platform::Mesh>("Empty")).empty());
  // One triangle goes to one piece; the other eight have nothing.
  auto single = std::make_shared<platform::Mesh>("One");
  single->SetPositions({{0.0f, 1.0f, 0.0f}, {0.1f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.1f}});
  single->SetIndices(0, {0, 1, 2});
  const auto chunks = RollingRock::ChunksOf(single);
  // The list keeps nine entries even when most are empty, so an index still names the same piece.
  // An empty piece has a null mesh that callers must check for.
  ASSERT_EQ(chunks.size(), 9u);
  int withMesh = 0;
  for (const auto& c : chunks) {
    if (c.Mesh == nullptr) {
      EXPECT_EQ(c.Size, 0.0f);
      EXPECT_EQ(c.Centre, Vector3(0.0f));
    } else {
      ++withMesh;
      // The triangle and its three walls to the apex.
      EXPECT_EQ(c.Mesh->VertexCount(), 12);
    }
  }
  EXPECT_EQ(withMesh, 1);
}

// Launches nine equal pieces from a fixed ring 0.6 m out, at three heights, for a rock 1.8 m
// across. The layout never varies, so differences between results come from the seed, the carry or
// the wall flag.
std::vector<RollingRock::Shard> Launch(int seed, Vector3 carry, bool wall) {
  std::vector<Vector3> offsets;
  std::vector<float> sizes;
  for (int i = 0; i < 9; ++i) {
    const float a = static_cast<float>(i) * 0.7f;
    offsets.emplace_back(0.6f * std::cos(a), 0.2f * static_cast<float>(i % 3) - 0.2f,
                         0.6f * std::sin(a));
    sizes.push_back(0.5f);
  }
  std::vector<RollingRock::Shard> shards;
  RollingRock::Shards(seed, offsets, sizes, platform::IdentityRotation, 1.8f, carry, wall, shards);
  return shards;
}

TEST(RollingRockTest, TheSameEffectIdGivesTheSameShardMotion) {
  const auto a = Launch(41, {6.0f, 0.0f, 0.0f}, false);
  const auto b = Launch(41, {6.0f, 0.0f, 0.0f}, false);
  const auto c = Launch(42, {6.0f, 0.0f, 0.0f}, false);
  ASSERT_EQ(a.size(), 9u);
  // One piece with another velocity is enough; the seeds need not differ in all nine.
  bool differs = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Velocity, b[i].Velocity);
    EXPECT_EQ(a[i].Axis, b[i].Axis);
    EXPECT_EQ(a[i].Spin, b[i].Spin);
    differs = differs || a[i].Velocity != c[i].Velocity;
    // Forward in the cone, up by 0.2 to 0.8 diameters a second.
    const float cone =
        std::atan2(std::abs(a[i].Velocity.z), a[i].Velocity.x) * 180.0f / 3.14159265f;
    // The angle is measured from the carry direction, +x, in degrees. The sideways part is taken
    // without sign, so the limit holds to both sides, and a piece flying backwards would read over
    // 90.
    EXPECT_LE(cone, RollingRock::BreakCone + 1e-3f);
    EXPECT_GE(a[i].Velocity.y, 0.2f * 1.8f - 1e-4f);
    EXPECT_LE(a[i].Velocity.y, 0.8f * 1.8f + 1e-4f);
    EXPECT_GE(std::abs(a[i].Spin), 200.0f);
    EXPECT_LE(std::abs(a[i].Spin), 540.0f);
  }
  EXPECT_TRUE(differs);
  // Stopped by a wall, the pieces splash sideways and bounce back.
  for (const auto& s : Launch(41, {6.0f, 0.0f, 0.0f}, true)) {
    EXPECT_LT(s.Velocity.x, 0.0f);
    EXPECT_NE(s.Velocity.z, 0.0f);
  }
}

TEST(RollingRockTest, AStillBreakRisesAndFallsInPlace) {
  const auto shards = Launch(5, Vector3(0.0f), false);
  const Vector3 centre(3.0f, 1.0f, -2.0f);
  for (const auto& s : shards) {
    EXPECT_EQ(s.Velocity.x, 0.0f);
    EXPECT_EQ(s.Velocity.z, 0.0f);
    const auto start = RollingRock::ShardAt(s, centre, 0.0f, 0.0f);
    // The top of the arc: a pull of 28 m/s2 uses up the upward speed after v / 28 seconds. Launch
    // speeds of 0.36 to 1.44 m/s put that within about 0.05 s, so at 0.7 s the piece is well on
    // its way down.
    const auto top = RollingRock::ShardAt(s, centre, 0.0f, s.Velocity.y / 28.0f);
    const auto late = RollingRock::ShardAt(s, centre, 0.0f, 0.7f);
    EXPECT_NEAR(start.Position.x, centre.x + s.Offset.x, 1e-5f);
    EXPECT_NEAR(late.Position.x, start.Position.x, 1e-5f);
    EXPECT_NEAR(late.Position.z, start.Position.z, 1e-5f);
    EXPECT_GT(top.Position.y, start.Position.y);
    EXPECT_LT(late.Position.y, top.Position.y);
  }
}

TEST(RollingRockTest, ShardsShrinkAwayAndRestOnTheFloor) {
  RollingRock::Shard s;
  s.Velocity = {6.0f, 1.0f, 0.0f};
  s.Size = 0.4f;
  const Vector3 centre(0.0f, 0.9f, 0.0f);
  struct Case {
    float t, scale;
  } cases[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.4125f, 1.0f}, {0.75f, 0.0f}, {2.0f, 0.0f}};
  // Full size until 0.4125 s, then shrinking to nothing at 0.75 s; times before the break read as
  // its start. Half way between, at 0.58125 s, the scale is 0.5.
  for (const Case& c : cases)
    EXPECT_NEAR(RollingRock::ShardAt(s, centre, 0.0f, c.t).Scale, c.scale, 1e-5f) << c.t;
  EXPECT_NEAR(RollingRock::ShardAt(s, centre, 0.0f, 0.58125f).Scale, 0.5f, 1e-4f);
  // Resting at a third of its size above the floor, sinking as it shrinks.
  const auto resting = RollingRock::ShardAt(s, centre, 0.1f, 0.4f);
  EXPECT_NEAR(resting.Position.y, 0.1f + 0.35f * 0.4f, 1e-5f);
  // Drag: never further than a third of the one-second distance.
  EXPECT_LT(RollingRock::ShardAt(s, centre, 0.0f, 50.0f).Position.x, 2.0f + 1e-4f);
  // The drag makes the distance 6 (1 - e^(-3t)) / 3, which levels off at 2 m. At 0.2 s it gives
  // about 0.90 m, where a piece without drag would be at 1.2 m.
  EXPECT_NEAR(RollingRock::ShardAt(s, centre, 0.0f, 50.0f).Position.x, 2.0f, 1e-3f);
  // A break shown 0.2 s late shows the pieces 0.2 s into their flight.
  const auto late = RollingRock::ShardAt(s, centre, 0.0f, 0.2f);
  EXPECT_NEAR(late.Position.x, 6.0f * (1.0f - std::exp(-0.6f)) / 3.0f, 1e-5f);
}

namespace wall_run {

using sim::AbilityId;
using sim::EffectState;
using sim::SimScalar;

// The simulation's boulder, cast at several aims in a walled room and drawn
// by the catalogue's boulder view: the drawn rock's last centre lies the
// pull-back short of where the simulation stopped the boulder at the wall.
TEST(RollingRockTest, TheBoulderStopsWhereTheSimulationMeetsTheWall) {
  platform::Platform host;
  presentation::RegisterEffectAssets();
  // Straight and slanted aims in different directions. On a slant the pull-back must run along the
  // path and not along the wall's normal, which a straight aim could not tell apart.
  const sim::Vec2 aims[] = {sim_testing::At(5, 0), sim_testing::At(4, 3), sim_testing::At(0, -5),
                            sim_testing::At(-4, 2)};
  for (const sim::Vec2& aim : aims) {
    SCOPED_TRACE(::testing::Message() << sim::ToSingle(aim.X) << ", " << sim::ToSingle(aim.Y));
    // A square room whose inner faces are 7.5 m from the caster.
    const SimScalar in = SimScalar::Decimal("7.5"), out = SimScalar(12);
    auto room = std::make_shared<const sim::RoomShape>(
        std::vector<Box>{Box(Vec2(in, -out), Vec2(out, out)), Box(Vec2(-out, -out), Vec2(-in, out)),
                         Box(Vec2(-out, in), Vec2(out, out)),
                         Box(Vec2(-out, -out), Vec2(out, -in))},
        std::nullopt, std::vector<Box>{}, -1);
    sim_testing::CasterArena a(
        sim_testing::WorldBuilder()
            .Room(room)
            .Player(sim_testing::At(0, 0), AbilityId::Bolt, AbilityId::Meteor)
            .Build());
    a.Rules({sim::RuleId::RollingBoulder});
    a.Player.AimPoint = aim;
    game::GameLoop loop(a.Sim.get());
    const float d = RollingRock::Diameter(sim::ToSingle(sim::Tuning::RollingBoulderRadius));
    int id = 0;
    platform::GameObject* object = nullptr;
    presentation::EffectView* view = nullptr;
    RollingRock* rock = nullptr;
    Vector3 stopped(0.0f);
    bool wall = false;
    // Runs until the wall end has been reported and the rock is breaking. The limit of 300 ticks
    // turns a boulder that never gets there into a failed check below instead of an endless loop.
    for (int tick = 0; tick < 300 && !(wall && rock != nullptr && rock->Breaking()); ++tick) {
      // The button is down on the first tick only, so there is a single cast; later commands keep
      // just the aim.
      const sim::PlayerCommand press(a.Player.Id, Vec2::Zero, aim,
                                     tick == 0 ? sim::Buttons::Secondary : sim::Buttons::None,
                                     std::nullopt, {});
      const auto events = a.Sim->Step(std::span<const sim::PlayerCommand>(&press, 1));
      // The boulder is the Meteor zone that has a parent effect. Testing for id 0 takes the first
      // such effect and creates its view once.
      for (const auto& e : a.World.Effects)
        if (id == 0 && e->Source == AbilityId::Meteor && e->Body == sim::Body::Zone &&
            e->ParentEffectId != 0) {
          id = e->Id;
          object = platform::Assets::Instantiate("Effects/Fire/Boulder");
          view = object->GetComponent<presentation::EffectView>();
          rock = object->GetComponent<RollingRock>();
          view->Show(&loop, *e, 1.0f);
        }
      for (const sim::SimEvent& ev : events)
        if (id != 0 && ev.Type == sim::SimEventType::EffectEnded && ev.Subject == id) {
          // The event carries the end reason in Other and the place in Position. Both are read
          // before the host steps, so the frame drawn for this tick already knows of the end.
          wall = ev.Other == static_cast<int>(sim::EndReason::Wall);
          stopped = game::SimSpace::ToWorld(ev.Position, 0.0f);
          view->End();
        }
      // One drawn frame for each simulated tick.
      host.Step(1.0 / 30.0);
    }
    ASSERT_NE(id, 0) << "no boulder rolled";
    ASSERT_TRUE(wall) << "the boulder never met the wall";
    ASSERT_TRUE(rock->Breaking());
    EXPECT_TRUE(rock->CurrentPath().Wall);
    const Vector3 way = glm::normalize(rock->CurrentPath().Step);
    const Vector3 drawn = rock->Rock.Get()->Position();
    // The event gives the centre of the simulated circle at contact; the larger drawn rock must
    // stop short of it, back along its own way. Only the floor plane is compared, to within a
    // millimetre.
    const Vector3 expected = stopped - way * RollingRock::WallPullBack(d / 2.0f);
    EXPECT_LT(std::hypot(drawn.x - expected.x, drawn.z - expected.z), 0.001f)
        << drawn.x << " " << drawn.z << " vs " << expected.x << " " << expected.z;
    platform::Destroy(*object);
  }
}

}  // namespace wall_run

// The catalogue's boulder on its effect view, rolling at 6 m/s from the
// origin toward an outer wall whose face is at x = 20.
class RollingRockView : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 30.0;

  // The order matters: the assets are registered before the template is instantiated, and the
  // effect is in the world before a test shows it.
  void SetUp() override {
    presentation::RegisterEffectAssets();
    auto room = std::make_shared<const sim::RoomShape>(
        std::vector<Box>{Box(Vec2(20, -50), Vec2(30, 50))}, std::nullopt, std::vector<Box>{}, -1);
    simulation = sim_testing::WorldBuilder().Room(room).Player(sim_testing::At(0, 0)).Build();
    loop = std::make_unique<game::GameLoop>(simulation.get());
    host.Step(kFrame);
    auto made = std::make_shared<sim::EffectState>();
    Boulder(*made, Vec2(0, 0), Vec2(6, 0), 0, 300);
    made->Source = sim::AbilityId::Meteor;
    made->Body = sim::Body::Zone;
    made->Element = sim::Element::Fire;
    made->OwnerId = 1;
    made->Speed = 6;
    // Tests change the effect through this pointer after it has been shown, to resize it, end it
    // or start it again.
    state = &simulation->World().AddEffect(made);
    object = platform::Assets::Instantiate("Effects/Fire/Boulder");
    view = object->GetComponent<presentation::EffectView>();
    rock = object->GetComponent<RollingRock>();
    ASSERT_NE(rock, nullptr);
    ASSERT_EQ(rock->Rock.Get(), object->Transform().Find("Rock"));
  }
  void TearDown() override { platform::Destroy(*object); }

  void Show(float alpha = 1.0f) { view->Show(loop.get(), *state, alpha); }
  // Sets the world's tick without simulating and draws one frame. The effect's own position stays
  // at the origin, so rolling seen here is the path's doing.
  void At(int tick) {
    simulation->World().Tick = tick;
    host.Step(kFrame);
  }
  int Particles(const char* name) const {
    return object->Transform()
        .Find(name)
        ->GameObject()
        .GetComponent<platform::ParticleSystem>()
        ->ParticleCount();
  }
  // A piece without a mesh has no view at all, so null is passed over as well as inactive.
  int ShownShards() const {
    int shown = 0;
    for (int i = 0; i < RollingRock::ShardCount; ++i)
      if (const auto* shard = rock->ShardView(i); shard != nullptr && shard->ActiveSelf()) ++shown;
    return shown;
  }
  // The view ends the effect as the simulation says.
  void End(sim::EndReason reason, Vec2 at) {
    // Place and reason are written before the view is told, because End itself carries neither.
    state->Position = at;
    state->End(reason);
    view->End();
  }

  platform::Platform host;
  std::unique_ptr<sim::Simulation> simulation;
  std::unique_ptr<game::GameLoop> loop;
  sim::EffectState* state = nullptr;
  platform::GameObject* object = nullptr;
  presentation::EffectView* view = nullptr;
  RollingRock* rock = nullptr;
};

TEST_F(RollingRockView, RollsToTheWallTurningByDistanceAndBreaksIntoItsPieces) {
  Show(0.5f);
  At(0);
  const float d = RollingRock::Diameter(sim::ToSingle(state->Radius));
  const RollingRock::Path& path = rock->CurrentPath();
  EXPECT_TRUE(path.Wall);
  platform::Transform& stone = *rock->Rock.Get();
  // The rock's mesh is RockSize across, so its scale is the wanted diameter over that size.
  EXPECT_NEAR(stone.LocalScale().x, d / RollingRock::RockSize, 1e-6f);
  // The stone is wound and lit outward, as the platform's own sphere is.
  const auto winding = [](const platform::Mesh& mesh) {
    const auto p = mesh.Positions();
    const auto i = mesh.Indices(0);
    // True when the first triangle's normal points away from the centre. Comparing the answer with
    // the platform's sphere avoids assuming a winding order here.
    return glm::dot(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]), p[i[0]]) > 0.0f;
  };
  const auto& mesh = *stone.GameObject().GetComponent<platform::MeshRenderer>()->SharedMesh();
  ASSERT_EQ(mesh.SubmeshCount(), 2);
  EXPECT_GT(mesh.Indices(1).size(), 0u);
  EXPECT_EQ(winding(mesh), winding(*platform::MeshBuilders::Sphere(0.9f, 24, 16)));
  for (int v = 0; v < mesh.VertexCount(); ++v)
    ASSERT_GT(glm::dot(mesh.Normals()[v], mesh.Positions()[v]), 0.0f);
  const platform::Quaternion start = stone.Rotation();
  At(30);  // 6 m along
  EXPECT_NEAR(stone.Position().x, 6.0f, 1e-3f);
  EXPECT_NEAR(stone.Position().y, object->Transform().Position().y + d / 2.0f, 1e-4f);
  // Turned forward about -z by 6 m over the rock's radius.
  const platform::Quaternion rolled =
      platform::AngleAxis(6.0f / (d / 2.0f) * 180.0f / 3.14159265f, Vector3(0.0f, 0.0f, -1.0f)) *
      start;
  // A quaternion and its negative are the same rotation, so only the size of the dot product
  // counts.
  EXPECT_NEAR(std::abs(glm::dot(stone.Rotation(), rolled)), 1.0f, 1e-4f);
  EXPECT_NEAR(object->Transform().Find("Shadow")->LocalScale().x, 1.3f * d, 1e-5f);
  EXPECT_FALSE(rock->Breaking());

  // Past the stop the drawn rock rests at the pull-back and breaks.
  At(static_cast<int>(std::ceil(path.StopTick())));
  ASSERT_TRUE(rock->Breaking());
  EXPECT_NEAR(stone.Position().x, path.At(path.StopTick()).x, 1e-4f);
  EXPECT_FALSE(stone.GameObject().ActiveSelf());
  EXPECT_EQ(rock->Launched().size(), 9u);
  EXPECT_EQ(ShownShards(), 9);
  for (int i = 0; i < 9; ++i)
    ExpectClosed(*rock->ShardView(i)->GetComponent<platform::MeshRenderer>()->SharedMesh(), i);
  // Stopped by the wall, every piece bounces back.
  for (const auto& s : rock->Launched()) EXPECT_LT(s.Velocity.x, 0.0f);
  EXPECT_EQ(Particles("Dust"), 18);
  EXPECT_EQ(Particles("Embers"), 18);
  const auto dust = object->Transform()
                        .Find("Dust")
                        ->GameObject()
                        .GetComponent<platform::ParticleSystem>()
                        ->Particles()[0];
  EXPECT_EQ(dust.StartColor, platform::Color32::From(platform::Color(0.33f, 0.3f, 0.27f, 0.375f)));
  // The shadow is gone by 0.375 s, the shards by 0.75 s.
  for (int frame = 0; frame < 12; ++frame) host.Step(kFrame);
  EXPECT_NEAR(object->Transform().Find("Shadow")->LocalScale().x, 0.0f, 1e-5f);
  EXPECT_GT(ShownShards(), 0);
  for (int frame = 0; frame < 12; ++frame) host.Step(kFrame);
  EXPECT_EQ(ShownShards(), 0);
}

TEST_F(RollingRockView, AnEarlierEndStopsTheRockWhereItIsDrawnAndAStillBreakHasNoCarry) {
  Show();
  At(0);
  At(30);
  // 3 m is 15 ticks along, but 30 are already drawn, so the path is cut at 30 and the rock breaks
  // at 6 m.
  End(sim::EndReason::Expired, Vec2(3, 0));  // behind the drawn rock
  At(30);
  ASSERT_TRUE(rock->Breaking());
  EXPECT_NEAR(rock->CurrentPath().Ticks, 30.0f, 1e-4f);
  EXPECT_FALSE(rock->CurrentPath().Wall);
  EXPECT_NEAR(rock->Rock.Get()->Position().x, 6.0f, 1e-3f);

  // Shown again for an effect stopped by something else: it breaks in place.
  state->Id = 8;
  state->Dead = false;
  state->EndReason = sim::EndReason::None;
  Show();
  At(0);
  EXPECT_FALSE(rock->Breaking());
  EXPECT_TRUE(rock->Rock.Get()->GameObject().ActiveSelf());
  EXPECT_EQ(ShownShards(), 0);
  At(10);
  // At tick 10 the rock is drawn at 2 m, exactly where this end is. The reason takes away the
  // forward carry, leaving the pieces just their upward speed.
  End(sim::EndReason::OwnerGone, Vec2(2, 0));
  At(10);
  ASSERT_TRUE(rock->Breaking());
  for (const auto& s : rock->Launched()) {
    EXPECT_EQ(s.Velocity.x, 0.0f);
    EXPECT_EQ(s.Velocity.z, 0.0f);
    EXPECT_GT(s.Velocity.y, 0.0f);
  }
}

TEST_F(RollingRockView, ABreakFirstShownLateStartsPartWayIntoTheFlight) {
  Show();
  At(0);
  const float stop = rock->CurrentPath().StopTick();
  // The next frame the view draws is 0.2 s past the stop.
  At(static_cast<int>(std::ceil(stop)) + 6);
  ASSERT_TRUE(rock->Breaking());
  // Six ticks plus the fraction of a tick between the stop and the next whole one, so slightly
  // over 0.2 s unless the stop is a whole tick.
  const float since = (std::ceil(stop) + 6.0f - stop) / 30.0f;
  const Vector3 centre = rock->Rock.Get()->Position();
  const float floorY = object->Transform().Position().y;
  for (int i = 0; i < RollingRock::ShardCount; ++i) {
    const auto pose = RollingRock::ShardAt(rock->Launched()[i], centre, floorY, since);
    EXPECT_LT(glm::distance(rock->ShardView(i)->Transform().Position(), pose.Position), 1e-4f) << i;
  }
}

TEST_F(RollingRockView, AGuestHoldsAFallenBoulderUntilItsEndArrives) {
  const auto guest = game::GameLoop::Presentation(simulation->World());
  // Set before Show, for a parent marks the boulder as one that came from another effect.
  state->ParentEffectId = 3;
  view->Show(guest.get(), *state, 1.0f);
  At(0);
  // Four ticks past the stop, where the views above have already broken. This one rests at the end
  // of its path, as it cannot yet know how the boulder ended.
  const int past = static_cast<int>(std::ceil(rock->CurrentPath().StopTick())) + 4;
  At(past);
  EXPECT_FALSE(rock->Breaking());
  EXPECT_NEAR(rock->Rock.Get()->Position().x, rock->CurrentPath().At(past).x, 1e-4f);
  End(sim::EndReason::Wall, Vec2(19, 0));
  At(past + 1);
  EXPECT_TRUE(rock->Breaking());
}

TEST_F(RollingRockView, ResizesOncePerRadiusChange) {
  Show();
  At(0);
  platform::Transform& stone = *rock->Rock.Get();
  const float d = rock->DrawnDiameter();
  // A marker scale: if the view resized on each frame, the next one would overwrite it.
  stone.SetLocalScale(Vector3(0.25f));  // left alone while the radius holds
  At(1);
  EXPECT_EQ(stone.LocalScale().x, 0.25f);
  state->Radius = state->Radius + state->Radius;
  At(2);
  EXPECT_NEAR(rock->DrawnDiameter(), 2.0f * d, 1e-5f);
  EXPECT_NEAR(stone.LocalScale().x, 2.0f * d / RollingRock::RockSize, 1e-5f);
  // The height is the new radius, half of 2d, so the grown rock still touches the floor.
  EXPECT_NEAR(stone.LocalPosition().y, d, 1e-5f);
}

TEST_F(RollingRockView, AnUnreadableRockHidesAndPuffsWithoutShards) {
  // Swapped before Show, so the view finds an empty mesh when it looks for pieces to cut.
  rock->Rock.Get()->GameObject().GetComponent<platform::MeshRenderer>()->SetMesh(
      std::make_shared<platform::Mesh>("Unreadable"));
  Show();
  At(0);
  for (int i = 0; i < RollingRock::ShardCount; ++i) EXPECT_EQ(rock->ShardView(i), nullptr);
  End(sim::EndReason::Blocked, Vec2(0, 0));
  At(1);
  ASSERT_TRUE(rock->Breaking());
  EXPECT_TRUE(rock->Launched().empty());
  EXPECT_FALSE(rock->Rock.Get()->GameObject().ActiveSelf());
  // The dust does not depend on the pieces, so the break is still seen with its usual count.
  EXPECT_EQ(Particles("Dust"), 18);
}

}  // namespace

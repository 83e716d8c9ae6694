// The ground shape builders: what each one sends the telegraph shader for
// ordinary, degenerate and over-full input.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "presentation/effects/EffectView.h"
#include "presentation/looks/BossTelegraphs.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"

namespace {

using platform::Vector4;
using presentation::BossTelegraphs;
using sim::Vec2;

Vec2 At(float x, float y) { return {sim::FromSingle(x), sim::FromSingle(y)}; }
sim::SimScalar M(float v) { return sim::FromSingle(v); }

// The looser 1e-4 of ExpectVec below suits packed shader values; both helpers compare with a
// tolerance because the inputs pass through the simulation's scalar and back.
void ExpectAt(Vec2 got, float x, float y) {
  EXPECT_NEAR(sim::ToSingle(got.X), x, 1e-5f);
  EXPECT_NEAR(sim::ToSingle(got.Y), y, 1e-5f);
}

void ExpectVec(Vector4 got, Vector4 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
  EXPECT_NEAR(got.w, want.w, 1e-4f);
}

TEST(BossShapes, DiscsLanesAndClippedLanes) {
  // Size holds full extents, not radii: a radius of 1.5 gives 3 on both axes.
  const auto disc = BossTelegraphs::Circle(At(1, 2), M(1.5f));
  ExpectAt(disc.Centre, 1, 2);
  ExpectAt(disc.Size, 3, 3);
  EXPECT_EQ(disc.Kind, 0.0f);
  EXPECT_EQ(disc.FillMode, 0.0f);
  EXPECT_EQ(disc.Poly.size(), 0u);

  // The third argument is half the width. The length runs past both ends by that much, 4 + 2 * 1 =
  // 6, and the centre is the midpoint (0, 2).
  const auto lane = BossTelegraphs::Lane(At(0, 0), At(0, 4), M(1));
  ExpectAt(lane.Centre, 0, 2);
  ExpectAt(lane.Size, 6, 2);
  EXPECT_FLOAT_EQ(lane.Yaw, presentation::TelegraphView::Layout({At(0, 0), At(0, 4), M(1)}).Yaw);
  // Only the magnitude is checked here; the sign is settled by the comparison with
  // TelegraphView::Layout, which must keep the same convention.
  EXPECT_NEAR(std::abs(lane.Yaw), 90.0f, 0.01f);
  EXPECT_EQ(lane.Kind, 0.0f);
  EXPECT_EQ(lane.FillMode, 1.0f);

  // Along +y the lane's left is -x: the wall 3 m to +x is 3 m to its right.
  const auto clip = BossTelegraphs::LaneClip(At(0, 0), At(0, 2), M(0.5f), At(3, 1), M(6));
  EXPECT_EQ(clip.Kind, 8.0f);
  EXPECT_FLOAT_EQ(clip.Corner, 0.5f);
  // A is the wall's offset from the lane's centre (0, 1), turned into the lane's frame: (3, 0) in
  // the room becomes 0 along and -3 to the left.
  ExpectVec(clip.A, {0, -3, 0, 0});
  ExpectVec(clip.Radii, {6, 0, 0, 0});

  // A lane without length faces +x.
  const auto still = BossTelegraphs::LaneClip(At(1, 1), At(1, 1), M(0.5f), At(4, 5), M(6));
  EXPECT_EQ(still.Yaw, 0.0f);
  ExpectVec(still.A, {3, 4, 0, 0});
  // With no length only the two end caps remain, so both sides are 2 * 0.5 = 1.
  ExpectAt(still.Size, 1, 1);
}

TEST(BossShapes, SectorsRingsAndWalls) {
  const auto sector = BossTelegraphs::Sector(At(1, 1), At(0, 1), M(3), 60.0f);
  EXPECT_EQ(sector.Kind, 3.0f);
  ExpectAt(sector.Size, 6, 6);
  // The angle is measured from the aim to one edge: the cosine of 60 degrees is 0.5, so the sector
  // spans 120 degrees in all.
  EXPECT_NEAR(sector.ArcCos, 0.5f, 1e-6f);
  EXPECT_FLOAT_EQ(sector.Yaw, presentation::TelegraphView::FootprintYaw(At(0, 1)));

  // No aim: toward +x; it reaches past the seat's circle by the lane width.
  const auto clip = BossTelegraphs::SectorClip(At(0, 0), Vec2{}, 30.0f, M(0.5f), At(3, 4), M(1));
  EXPECT_EQ(clip.Kind, 11.0f);
  EXPECT_EQ(clip.Yaw, 0.0f);
  // The seat is 5 m away, its circle adds 1 and the lane 0.5, so the reach is 6.5 and the full
  // extent 13.
  ExpectAt(clip.Size, 13, 13);
  EXPECT_FLOAT_EQ(clip.Corner, 0.5f);
  ExpectVec(clip.A, {3, 4, 0, 0});
  ExpectVec(clip.Radii, {1, 0, 0, 0});

  struct Case {
    float Radius, Thickness, Outer, Corner;
  };
  // The outer radius is the radius plus half the thickness: 2 + 0.5 gives an extent of 5. In the
  // last case -1 + 1.5 leaves 0.5, an extent of 1, and Corner falls from the thickness of 3 to
  // that same 1.
  for (const Case c : {Case{2, 1, 5, 1}, {0, 4, 4, 4}, {-1, 3, 1, 1}}) {
    const auto ring = BossTelegraphs::Ring(At(0, 0), M(c.Radius), M(c.Thickness));
    EXPECT_EQ(ring.Kind, 4.0f);
    EXPECT_EQ(ring.ArcCos, 1.0f);
    ExpectAt(ring.Size, c.Outer, c.Outer);
    EXPECT_NEAR(ring.Corner, c.Corner, 1e-5f) << c.Radius << " " << c.Thickness;
    ExpectVec(ring.Wall, {0, 0, 0, 0});
  }
  const auto walled = BossTelegraphs::RingWalled(At(1, 1), M(2), M(1), At(-2, 5), M(9));
  // The wall is sent relative to the ring's centre, (-2, 5) - (1, 1) = (-3, 4), followed by its
  // radius.
  ExpectVec(walled.Wall, {-3, 4, 9, 0});
}

TEST(BossShapes, PolylinesUseTheCallersBufferAndAtMostThirtyTwoPoints) {
  std::vector<Vec2> points;
  std::vector<float> at;
  // Each distance equals its point's index, so the third component of a buffer entry tells which
  // input point it came from.
  for (int i = 0; i < 40; ++i) {
    points.push_back(At(static_cast<float>(i), 0.5f * static_cast<float>(i % 2)));
    at.push_back(static_cast<float>(i));
  }
  std::array<Vector4, BossTelegraphs::PolyMax> buffer{};
  const auto path = BossTelegraphs::Polyline(points, at, 2, 0.4f, 1.0f, 0.0f, buffer);
  EXPECT_EQ(path.Kind, 10.0f);
  EXPECT_EQ(path.FillMode, 1.0f);
  EXPECT_FLOAT_EQ(path.Corner, 0.4f);
  // Starting at point 2 leaves 38 points, cut to 32. The last argument, 0 here, is raised to
  // 0.001; the short path below passes its 3 through unchanged.
  ExpectVec(path.PolyInfo, {32, 1, 0.001f, 0});
  // Points 2 to 33: x 2..33, y 0..0.5.
  ExpectAt(path.Centre, 17.5f, 0.25f);
  ExpectAt(path.Size, 1.0f + 31.0f, 1.0f + 0.5f);
  // The shape views the caller's buffer and holds no copy, so the buffer must outlive it, and the
  // second Polyline call below overwrites what this path shows.
  EXPECT_EQ(path.Poly.data(), buffer.data());
  EXPECT_EQ(path.Poly.size(), 32u);
  ExpectVec(buffer[0], {-15.5f, -0.25f, 2, 0});
  ExpectVec(buffer[31], {15.5f, 0.25f, 33, 0});

  const std::vector<Vec2> two{At(0, 0), At(2, 2)};
  const std::vector<float> along{0, 2.83f};
  const auto shortPath = BossTelegraphs::Polyline(two, along, 0, 0.5f, 0.0f, 3.0f, buffer);
  ExpectVec(shortPath.PolyInfo, {2, 0, 3, 0});
  ExpectVec(buffer[1], {1, 1, 2.83f, 0});
  // The long path had filled these slots; a shorter one must clear the rest of the buffer.
  ExpectVec(buffer[2], {0, 0, 0, 0});
  ExpectVec(buffer[31], {0, 0, 0, 0});
}

TEST(BossShapes, ArenaShadowsSendFarOffsetsForMissingPillarsAndLayersShareABody) {
  const std::vector<Vec2> pillars{At(3, 1), At(-1, 2)};
  const auto shadows = BossTelegraphs::ArenaShadows(At(1, 1), M(10), pillars, At(1, 5), 6, 0.7f);
  EXPECT_EQ(shadows.Kind, 9.0f);
  ExpectAt(shadows.Size, 20, 20);
  // Offsets from the arena's centre are packed two pillars to a vector, so A, B and C hold six.
  ExpectVec(shadows.A, {2, 0, -2, 1});
  ExpectVec(shadows.B, {10000, 10000, 10000, 10000});
  ExpectVec(shadows.C, {10000, 10000, 10000, 10000});
  ExpectVec(shadows.Radii, {0, 4, 6, 0.7f});
  const auto none = BossTelegraphs::ArenaShadows(At(0, 0), M(10), {}, At(0, 0), 1, 1);
  ExpectVec(none.A, {10000, 10000, 10000, 10000});

  BossTelegraphs::Shape shape;
  EXPECT_FLOAT_EQ(BossTelegraphs::BodyOf(shape), 0.55f);
  shape.Layers = 1;
  EXPECT_FLOAT_EQ(BossTelegraphs::BodyOf(shape), 0.55f);
  shape.Layers = 2;
  const float one = BossTelegraphs::BodyOf(shape);
  // Two stacked layers of opacity a cover 1 - (1 - a)^2. Each must therefore be about 0.329 for
  // the pair to look like one layer of 0.55.
  EXPECT_NEAR(1.0f - (1.0f - one) * (1.0f - one), 0.55f, 1e-6f);
}

}  // namespace

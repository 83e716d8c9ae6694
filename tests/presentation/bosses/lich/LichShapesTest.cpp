// The Lich's wind-up shapes stop where the attacks stop: spear fans, lanes
// against the arena wall and the grave pillars (checked against a fine
// march), the spiral before its spin is chosen, web pairs, and trace paths
// simplified into chained polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "presentation/bosses/lich/LichView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"

namespace {

using presentation::LichView;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
namespace T = sim::Tuning;
using Shape = LichView::Shape;

float F(SimScalar v) { return sim::ToSingle(v); }
Vec2 V(float x, float y) { return Vec2(sim::FromSingle(x), sim::FromSingle(y)); }

// Where a circle of radius first touches the wall or a pillar, by a fine march.
float TrueReach(const sim::BossState& s, Vec2 from, Vec2 dir, float limit, float radius) {
  // Marches the circle's centre outward in steps of 0.0001 m and returns the first distance that
  // touches, so the answer is at most about one step late. It is slow, but shares no stepping with
  // the view's own Reach that it checks.
  const auto pillars = sim::RoomGen::GravePillars(s.Seat);
  const float half = F(T::GravePillarHalf);
  const float fx = F(from.X), fy = F(from.Y), dx = F(dir.X), dy = F(dir.Y);
  for (float d = 0.0f; d < limit; d += 1e-4f) {
    const float px = fx + dx * d, py = fy + dy * d;
    // The wall is a circle about the seat, not about the ray's start. The moving circle's far edge
    // counts, so a ray from the seat ends one radius short of the wall.
    if (std::hypot(px - F(s.Seat.X), py - F(s.Seat.Y)) + radius > F(T::BossArenaRadius)) return d;
    if (!s.Pillars) continue;
    for (const Vec2& c : pillars) {
      // Distance from the centre to an axis-aligned square, zero on an axis where the centre lies
      // within the square's span. With the centre 0.3 m past one face and 0.3 m past the next, the
      // squared distance is 0.18, which a 0.5 m circle (0.25) overlaps.
      const float ex = std::max(std::abs(px - F(c.X)) - half, 0.0f);
      const float ey = std::max(std::abs(py - F(c.Y)) - half, 0.0f);
      if (ex * ex + ey * ey < radius * radius) return d;
    }
  }
  return limit;
}

float DegreesOf(Vec2 v) { return std::atan2(F(v.Y), F(v.X)) * 180.0f / 3.14159265f; }

TEST(LichShapes, FiveSpearsFanAboutTheFacingToTheWall) {
  LichView view;
  sim::BossState s;
  s.Seat = V(0.0f, 0.0f);
  s.Facing = V(1.0f, 0.0f);
  sim::EnemyState body;
  body.Radius = SimScalar(1);
  std::vector<Shape> shapes;
  view.Describe(s, StateId(AiAttack::IceSpearVolley, AiStage::WindUp), body, s.Seat, 1, shapes);
  ASSERT_EQ(shapes.size(), 5u);
  const float want[] = {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f};
  const float free = F(T::BossArenaRadius) - 0.5f - 1.0f;
  for (int i = 0; i < 5; ++i) {
    // The seat is the origin, so a lane's centre read as a vector points along the lane.
    EXPECT_NEAR(DegreesOf(shapes[i].Centre), want[i], 0.01f) << i;
    const float length = F(shapes[i].Size.X) - 1.0f;  // less the two caps
    EXPECT_LE(length, free + 1e-3f) << i;
    // A lane may stop short of the true reach by a sixteenth of 0.1 m (0.00625 m), but may
    // overshoot by no more than the 0.001 m tolerance.
    EXPECT_GE(length, free - 0.1f / 16.0f - 1e-3f) << i;
    EXPECT_NEAR(F(shapes[i].Size.Y), 1.0f, 1e-6f);
  }
}

TEST(LichShapes, ReachStopsAtThePillarOrTheWallAndNeverPastTheLimit) {
  LichView view;
  sim::BossState s;
  s.Seat = V(3.0f, -2.0f);
  s.Pillars = true;
  const auto pillars = view.Pillars(s.Seat);
  ASSERT_EQ(pillars.size(), 6u);
  // From the seat, twice the arena's radius lies past the wall in every direction, so with this
  // limit each ray ends at the wall or a pillar.
  const float limit = 2.0f * F(T::BossArenaRadius);
  int pillarHits = 0;
  for (int k = 0; k < 72; ++k) {
    const Vec2 dir = LichView::Rotate(V(1.0f, 0.0f), 5.0f * static_cast<float>(k));
    for (float radius : {0.5f, 1.0f}) {
      const float got = view.Reach(s, s.Seat, dir, limit, radius);
      const float want = TrueReach(s, s.Seat, dir, limit, radius);
      EXPECT_LE(got, want + 1e-3f) << k;
      EXPECT_GE(got, want - 0.1f / 16.0f - 1e-3f) << k;
      // From the seat the wall alone stops a circle at the arena's radius less its own; a shorter
      // reach must come from a pillar. The count keeps the loop from passing on wall hits alone.
      if (want < F(T::BossArenaRadius) - radius - 0.01f) ++pillarHits;
    }
  }
  EXPECT_GT(pillarHits, 0);  // some rays do meet a pillar
  // Open ground: the limit exactly; a short limit is not tested at all.
  s.Pillars = false;
  EXPECT_EQ(view.Reach(s, s.Seat, V(1.0f, 0.0f), 3.0f, 0.5f), 3.0f);
  EXPECT_EQ(view.Reach(s, V(100.0f, 0.0f), V(1.0f, 0.0f), 0.05f, 0.5f), 0.05f);
  EXPECT_LE(view.Reach(s, s.Seat, V(0.0f, 1.0f), limit, 0.0f), F(T::BossArenaRadius));
}

TEST(LichShapes, PillarsAreCachedForTheirSeat) {
  LichView view;
  const auto a = view.Pillars(V(1.0f, 1.0f));
  EXPECT_EQ(a[0], sim::RoomGen::GravePillars(V(1.0f, 1.0f))[0]);
  // Equal addresses show that the second call handed back the same storage.
  EXPECT_EQ(view.Pillars(V(1.0f, 1.0f)).data(), a.data());
  // Only y differs from the first seat, so a cache compared by x alone would fail here.
  const auto b = view.Pillars(V(1.0f, 2.0f));
  EXPECT_EQ(b[0], sim::RoomGen::GravePillars(V(1.0f, 2.0f))[0]);
}

TEST(LichShapes, SpiralWaitsForItsSpinAndWebsPairTheirMarks) {
  LichView view;
  sim::BossState s;
  sim::EnemyState body;
  body.Radius = SimScalar(1);
  std::vector<Shape> shapes;
  const StateId spiral(AiAttack::RimeSpiral, AiStage::WindUp);
  s.Lich.SpinStart = V(0.0f, 1.0f);
  view.Describe(s, spiral, body, s.Seat, 1, shapes);
  EXPECT_TRUE(shapes.empty());  // no sign yet
  s.Lich.SpinSign = 1;
  // The start is tiny but not zero, so a check for exactly zero would let it through.
  s.Lich.SpinStart = Vec2(SimScalar::FromRaw(40), SimScalar::FromRaw(0));
  view.Describe(s, spiral, body, s.Seat, 1, shapes);
  EXPECT_TRUE(shapes.empty());  // a start of almost no length
  s.Lich.SpinStart = V(0.0f, 2.0f);
  view.Describe(s, spiral, body, s.Seat, 1, shapes);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_NEAR(DegreesOf(shapes[0].Centre), 90.0f, 0.01f);

  shapes.clear();
  // Marks are taken two by two: four make two strands, and the fifth has no partner and adds none.
  s.Marks = {V(-3, 0), V(3, 0), V(0, -3), V(0, 3), V(5, 5)};
  view.Describe(s, StateId(AiAttack::PillarWeb, AiStage::WindUp), body, s.Seat, 1, shapes);
  EXPECT_EQ(shapes.size(), 2u);
  shapes.clear();
  // The point passed in differs from the seat, which shows that the shape follows the argument.
  view.Describe(s, StateId(AiAttack::FrostTornado, AiStage::WindUp), body, V(2, 2), 1, shapes);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0].Centre, V(2, 2));
  shapes.clear();
  view.Describe(s, StateId(AiAttack::Shatter, AiStage::WindUp), body, V(2, 2), 1, shapes);
  EXPECT_TRUE(shapes.empty());
}

TEST(LichShapes, TracePathsSimplifyIntoChainedPolylines) {
  LichView view;
  sim::TracePath straight;
  // The last point is 199 steps of 0.1 m along, hence 19.9 below; the points between lie on one
  // line and drop out.
  for (int i = 0; i < 200; ++i) straight.Points.push_back(V(0.1f * static_cast<float>(i), 0.0f));
  view.PathPoints(straight);
  ASSERT_EQ(view.Ahead().size(), 2u);
  EXPECT_EQ(view.Ahead()[1], straight.Points.back());
  EXPECT_NEAR(view.AheadAt()[1], 19.9f, 1e-3f);

  // The first points within 0.001 m of the start are skipped.
  sim::TracePath stutter;
  stutter.Points = {V(0, 0), V(0.0004f, 0), V(0.0008f, 0), V(1, 1)};
  view.PathPoints(stutter);
  ASSERT_EQ(view.Ahead().size(), 2u);
  EXPECT_EQ(view.Ahead()[1], V(1, 1));

  sim::TracePath zigzag;
  // The path turns at every inner point, so simplifying may remove none of the 70.
  for (int i = 0; i < 70; ++i)
    zigzag.Points.push_back(V(0.5f * static_cast<float>(i), 0.5f * static_cast<float>(i % 2)));
  view.PathPoints(zigzag);
  EXPECT_EQ(view.Ahead().size(), 70u);

  sim::BossState s;
  s.Lich.Paths = {straight, zigzag};
  std::vector<Shape> shapes;
  view.TraceTelegraph(s, shapes);
  // The zigzag's polylines cover points 0 to 31, 31 to 62 and 62 to 69; each starts on the point
  // where the last ended, leaving no gap.
  EXPECT_EQ(shapes.size(), 1u + 3u);  // 0; then 0, 31 and 62
  s.Lich.Paths = {sim::TracePath{}};
  shapes.clear();
  view.TraceTelegraph(s, shapes);
  EXPECT_TRUE(shapes.empty());  // a single kept point draws nothing
}

}  // namespace

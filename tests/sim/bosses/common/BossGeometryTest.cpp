/*
 * Pins the shape tests and the rotation that boss attacks use, with fixed-point inputs whose
 * results can be worked out by hand. Sector and edge checks treat the target as a circle, so its
 * radius widens the area that counts as a hit. The rotation cases compare raw bits, because a tiny
 * rounding difference is already a different result.
 */
#include "sim/bosses/common/BossGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "sim/bosses/common/BossMovement.h"
#include "sim/core/Vec2.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace BG = sim::BossGeometry;

// The opening reaches 45 degrees to each side of +x. At (1, 2) the target's centre is outside, but
// the edge is only 1/√2, about 0.71, away, so radius 1 touches it. At (0, 3) the gap is about
// 2.12, too far for radius 0.5. The far rim is inclusive: 6 equals 5 + 1.
TEST(BossGeometry, InSectorCases) {
  struct Case {
    const char* name;
    Vec2 at;
    SimScalar radius;
    bool inside;
  };
  // A 90 degree sector facing +x with reach 5.
  const Case cases[] = {
      {"behind the origin but within radius", At(-1, 0), SimScalar(2), true},
      {"straight ahead", At(4, 0), SimScalar(0), true},
      {"beyond reach plus radius", At(7, 0), SimScalar(1), false},
      {"touching the far rim", At(6, 0), SimScalar(1), true},
      {"inside the opening at 40 degrees", At(3, 2), SimScalar(0), true},
      {"outside the opening, touching the edge", At(1, 2), SimScalar(1), true},
      {"outside the opening, clear of the edge", At(0, 3), SimScalar::Decimal("0.5"), false},
      {"behind, out of radius", At(-3, 0), SimScalar(1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BG::InSector(Vec2::Zero, At(1, 0), c.at, c.radius, SimScalar(5), SimScalar(90)),
              c.inside);
  }
}

TEST(BossGeometry, EdgeDistanceClampsToTheSegment) {
  // Above the segment the distance is the perpendicular, 3. Past either end it runs to the end
  // point, and both cases form a 3-4-5 triangle.
  EXPECT_EQ(BG::EdgeDistance(At(2, 3), At(1, 0), SimScalar(5)), SimScalar(3));
  EXPECT_EQ(BG::EdgeDistance(At(-3, 4), At(1, 0), SimScalar(5)),
            SimScalar(5));  // nearest end is the origin
  EXPECT_EQ(BG::EdgeDistance(At(8, 4), At(1, 0), SimScalar(5)),
            SimScalar(5));  // nearest end is (5, 0)
}

TEST(BossGeometry, RotateConvertsDegreesAfterMultiplyingByPi) {
  // radians = (degrees * pi) / 180: not the same bits as BossMovement's degrees * (pi / 180).
  const struct {
    int degrees;
    std::int64_t x;
    std::int64_t y;
  } cases[] = {{30, 3719550638, 2147483560}, {90, 12, 4294967295}, {135, -3037000434, 3037000456}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    const Vec2 r = BG::Rotate(At(1, 0), SimScalar(c.degrees));
    EXPECT_EQ(r, Vec2(SimScalar::FromRaw(c.x), SimScalar::FromRaw(c.y)));
    // Guards against merging the two Rotate functions, which would change results in their
    // callers.
    EXPECT_NE(r, sim::BossMovement::Rotate(At(1, 0), SimScalar(c.degrees)));
  }
}

}  // namespace

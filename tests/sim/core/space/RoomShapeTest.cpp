#include "sim/core/space/RoomShape.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

Vec2 P(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

std::vector<Box> FiveWalls() {
  std::vector<Box> walls;
  for (int i = 0; i < 5; ++i) walls.emplace_back(P(i, 0), P(i + 1, 1));
  return walls;
}

// Bound of radius 10 around (1, 2), with one opening east of it.
RoomShape Round() {
  return RoomShape({}, Circle(P(1, 2), SimScalar(10)), {Box(P(9, 0), P(14, 4))}, 0);
}

TEST(RoomShape, OuterCount) {
  EXPECT_EQ(RoomShape(FiveWalls(), std::nullopt, {}, -1).OuterCount, 5);
  EXPECT_EQ(RoomShape(FiveWalls(), std::nullopt, {}, 5).OuterCount, 5);
  EXPECT_EQ(RoomShape(FiveWalls(), std::nullopt, {}, 2).OuterCount, 2);
  EXPECT_EQ(RoomShape({}, std::nullopt, {}, -7).OuterCount, 0);
  EXPECT_THAT([] { RoomShape(FiveWalls(), std::nullopt, {}, 6); },
              ThrowsSim<ArgumentOutOfRangeException>(
                  "Specified argument was out of the range of valid values.", "outerCount"));
}

TEST(RoomShape, EmptyIsOneSharedShape) {
  const auto& empty = RoomShape::Empty();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty.get(), RoomShape::Empty().get());
  EXPECT_TRUE(empty->Walls.empty());
  EXPECT_TRUE(empty->Openings.empty());
  EXPECT_FALSE(empty->Bound.has_value());
  EXPECT_EQ(empty->OuterCount, 0);
  EXPECT_FALSE(empty->OutsideBound(P(1000, 1000)));
  EXPECT_FALSE(empty->BodyBeyondBound(P(1000, 1000), SimScalar(1)));
  EXPECT_EQ(empty->PushInsideBound(P(1000, 1000), SimScalar(1)), P(1000, 1000));
}

TEST(RoomShape, InOpeningCountsEdges) {
  const RoomShape shape = Round();
  EXPECT_TRUE(shape.InOpening(P(9, 0)));
  EXPECT_TRUE(shape.InOpening(P(14, 4)));
  EXPECT_TRUE(shape.InOpening(P(12, 2)));
  EXPECT_FALSE(shape.InOpening(Vec2(SimScalar(9) - SimScalar::FromRaw(1), SimScalar(2))));
}

TEST(RoomShape, OutsideBound) {
  const RoomShape shape = Round();
  EXPECT_FALSE(shape.OutsideBound(P(1, 2)));
  EXPECT_FALSE(shape.OutsideBound(P(1, 12)));  // exactly on the circle
  EXPECT_FALSE(shape.OutsideBound(P(7, 10)));  // 6, 8: on it too
  EXPECT_TRUE(shape.OutsideBound(Vec2(SimScalar(1), SimScalar(12) + SimScalar::FromRaw(1 << 16))));
  EXPECT_TRUE(shape.OutsideBound(P(-10, 2)));
  EXPECT_FALSE(shape.OutsideBound(P(12, 2)));  // beyond, but in the opening
  EXPECT_TRUE(shape.OutsideBound(P(12, 5)));
}

TEST(RoomShape, BodyBeyondBound) {
  const RoomShape shape = Round();
  EXPECT_FALSE(shape.BodyBeyondBound(P(1, 11), SimScalar(1)));  // touching from inside
  EXPECT_TRUE(shape.BodyBeyondBound(Vec2(SimScalar(1), SimScalar(11) + SimScalar::FromRaw(1 << 16)),
                                    SimScalar(1)));
  EXPECT_FALSE(shape.BodyBeyondBound(P(11, 2), SimScalar(1)));  // in the opening
  // A body at least as large as the bound is never beyond it.
  for (const Vec2 p : {P(1, 2), P(1, 30), P(-50, -50)}) {
    EXPECT_FALSE(shape.BodyBeyondBound(p, SimScalar(10)));
    EXPECT_FALSE(shape.BodyBeyondBound(p, SimScalar(11)));
  }
}

TEST(RoomShape, PushInsideBound) {
  const RoomShape shape = Round();
  // Inside: returned bit for bit.
  const Vec2 inside(SimScalar::FromRaw(0x123456789), SimScalar::FromRaw(-0x98765431));
  const Vec2 same = shape.PushInsideBound(inside, SimScalar::Decimal("0.5"));
  EXPECT_EQ(same.X.Raw, inside.X.Raw);
  EXPECT_EQ(same.Y.Raw, inside.Y.Raw);
  // Beyond: back along the ray from the centre until the body touches.
  EXPECT_EQ(shape.PushInsideBound(P(1, 20), SimScalar(1)), P(1, 11));
  EXPECT_EQ(shape.PushInsideBound(P(-15, 2), SimScalar(2)), P(-7, 2));
  // 9 / 20 truncates, so the body ends a hair inside.
  const Vec2 hair = shape.PushInsideBound(P(1, 22), SimScalar(1));
  EXPECT_EQ(hair.X.Raw, SimScalar(1).Raw);
  EXPECT_EQ(hair.Y.Raw, (SimScalar(2) + SimScalar(20) * (SimScalar(9) / SimScalar(20))).Raw);
  EXPECT_LT(hair.Y, SimScalar(11));
  // (1, 2) + (6, 8) x (9 / 10), the ratio truncated first.
  const Vec2 pushed = shape.PushInsideBound(P(7, 10), SimScalar(1));
  const SimScalar ratio = SimScalar(9) / SimScalar(10);
  EXPECT_EQ(pushed.X.Raw, (SimScalar(1) + SimScalar(6) * ratio).Raw);
  EXPECT_EQ(pushed.Y.Raw, (SimScalar(2) + SimScalar(8) * ratio).Raw);
  // In the opening the body is left where it is.
  EXPECT_EQ(shape.PushInsideBound(P(13, 2), SimScalar(1)), P(13, 2));
}

TEST(RoomShape, NoBoundMeansNothingIsOutside) {
  const RoomShape shape(FiveWalls(), std::nullopt, {}, -1);
  EXPECT_FALSE(shape.OutsideBound(P(100, 0)));
  EXPECT_FALSE(shape.BodyBeyondBound(P(100, 0), SimScalar(1)));
  EXPECT_EQ(shape.PushInsideBound(P(100, 0), SimScalar(1)), P(100, 0));
}

}  // namespace
}  // namespace sim

/*
 * Tests how captured player poses are turned into the pose shown at a fractional render tick.
 * Poses owns a small world and an interpolation: a test moves a player, calls Capture with a
 * rising tick, then sets the render tick and reads a position, a facing or the resolved pair of
 * frames. The cases cover mixing, limited carrying on past the newest frame, snaps, refused
 * captures and the local player's predicted pose.
 */
#include "net/authority/guest/AuthorityGameInterpolation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace {

using net::AuthorityGameFailure;
using net::AuthorityGameInterpolation;

// A world of players whose positions the test moves between captures.
struct Poses {
  sim::SimWorld World{nullptr, 1};
  AuthorityGameInterpolation Interpolation{16, 8, 6.0f};
  // Must rise with each capture, because a sequence that was already used is refused as
  // InvalidMetadata.
  std::int32_t Sequence = 0;

  explicit Poses(int players = 1) {
    for (int id = 1; id <= players; ++id) {
      auto p = std::make_shared<sim::PlayerState>();
      p->Id = id;
      World.Players.push_back(p);
    }
  }
  // Takes an index from 0 while ids start at 1, so Player(1) is the player with id 2.
  sim::PlayerState& Player(int index = 0) {
    return *World.Players[static_cast<std::size_t>(index)];
  }
  // Moves only the first player; others are captured wherever the test left them.
  void Capture(int tick, sim::Vec2 at) {
    World.Tick = tick;
    Player().Position = at;
    AuthorityGameFailure failure{};
    ASSERT_TRUE(Interpolation.TryCapture(&World, 1, ++Sequence, failure, false, nullptr));
    ASSERT_EQ(failure, AuthorityGameFailure::None);
  }
  double X(double renderTick) {
    Interpolation.SetRenderTick(renderTick);
    sim::Vec2 at;
    EXPECT_TRUE(Interpolation.TryPosition(1, at));
    return sim::ToDouble(at.X);
  }
};

TEST(AuthorityGameInterpolation, PositionsMixBetweenFramesAndCarryOnAtMostThreeTicks) {
  struct Row {
    double renderTick;
    double x;  // captured at x 0 on tick 10 and x 1 on tick 12
  };
  const std::vector<Row> rows = {{10, 0},   {11, 0.5}, {12, 1}, {13, 1.5},
                                 {15, 2.5}, {20, 2.5}, {5, 0}};
  Poses poses;
  poses.Capture(10, sim::Vec2(0, 0));
  poses.Capture(12, sim::Vec2(1, 0));
  // Weight is (renderTick - 10) / 2: tick 11 gives 0.5 and tick 13 gives 1.5, beyond the newer
  // frame. Tick 20 is held at 12 + 3 = 15 and gives 2.5, while tick 5 falls back to the oldest
  // frame. The rows also show that the render tick may move backwards.
  for (const Row& row : rows) EXPECT_NEAR(poses.X(row.renderTick), row.x, 1e-6) << row.renderTick;

  AuthorityGameInterpolation::Pair pair;
  AuthorityGameInterpolation::Pose latest;
  poses.Interpolation.SetRenderTick(13);
  ASSERT_TRUE(poses.Interpolation.Resolve(1, pair, latest));
  EXPECT_FLOAT_EQ(pair.Weight, 1.5f);
  poses.Interpolation.SetRenderTick(20);
  ASSERT_TRUE(poses.Interpolation.Resolve(1, pair, latest));
  EXPECT_FLOAT_EQ(pair.Weight, 2.5f);

  // A body that is not moving stays where it was last seen.
  Poses still;
  // With no health left the player is not carried on, so tick 13 shows x 1 and not 1.5.
  still.Player().Health = sim::SimScalar::Zero;
  still.Capture(10, sim::Vec2(0, 0));
  still.Capture(12, sim::Vec2(1, 0));
  EXPECT_NEAR(still.X(13), 1, 1e-6);
}

TEST(AuthorityGameInterpolation, AJumpBeyondTheDashBoundStartsANewSnap) {
  // Two ticks of dash at 18 m/s is 1.2 m; twice that and 6 m more is 8.4 m.
  for (const double jump : {8.3, 8.5}) {
    Poses poses;
    poses.Capture(10, sim::Vec2(0, 0));
    poses.Capture(12, sim::Vec2(sim::FromSingle(static_cast<float>(jump)), sim::SimScalar(0)));
    AuthorityGameInterpolation::Pair pair;
    AuthorityGameInterpolation::Pose latest;
    poses.Interpolation.SetRenderTick(11);
    ASSERT_TRUE(poses.Interpolation.Resolve(1, pair, latest));
    // 8.3 stays under the bound, keeps the snap of the first capture and is mixed to 4.15 at tick
    // 11. 8.5 exceeds it, so tick 12 becomes the snap and 8.5 is shown even at tick 11.
    const bool snapped = jump > 8.4;
    EXPECT_EQ(latest.SnapTick, snapped ? 12 : 10) << jump;
    // A snapped body is shown no earlier than its snap and never mixed with before.
    EXPECT_NEAR(poses.X(11), snapped ? jump : jump / 2, 1e-5) << jump;
  }
}

TEST(AuthorityGameInterpolation, OppositeFacingsMixedToNothingShowTheNewerOne) {
  Poses poses;
  poses.Player().Facing = sim::Vec2(1, 0);
  poses.Capture(10, sim::Vec2(0, 0));
  poses.Player().Facing = sim::Vec2(-1, 0);
  poses.Capture(12, sim::Vec2(0, 0));
  // Halfway, (1, 0) and (-1, 0) cancel to a zero vector, which has no direction to show.
  poses.Interpolation.SetRenderTick(11);
  sim::Vec2 facing;
  ASSERT_TRUE(poses.Interpolation.TryFacing(1, facing));
  EXPECT_EQ(facing, sim::Vec2(-1, 0));
}

TEST(AuthorityGameInterpolation, CapturesThatGoBackOrDoNotFitAreRefused) {
  Poses poses;
  poses.Capture(10, sim::Vec2(0, 0));
  AuthorityGameFailure failure{};
  // Repeats the sequence of the capture just accepted.
  EXPECT_FALSE(
      poses.Interpolation.TryCapture(&poses.World, 1, poses.Sequence, failure, false, nullptr));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidMetadata);
  EXPECT_FALSE(poses.Interpolation.TryCapture(nullptr, 1, 9, failure, false, nullptr));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidArgument);

  sim::SimWorld crowded(nullptr, 1);
  for (int id = 1; id <= 3; ++id) {
    auto p = std::make_shared<sim::PlayerState>();
    p->Id = id;
    crowded.Players.push_back(p);
  }
  AuthorityGameInterpolation small(2, 2, 6.0f);
  EXPECT_FALSE(small.TryCapture(&crowded, 1, 1, failure, false, nullptr));
  EXPECT_EQ(failure, AuthorityGameFailure::RecordLimit);
  // The refused capture left nothing behind; -1 is the latest tick while no frame is held.
  EXPECT_EQ(small.LatestTick(), -1);
  EXPECT_THROW(AuthorityGameInterpolation(0, 8, 6.0f), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(AuthorityGameInterpolation(8, 65, 6.0f), sim::ArgumentOutOfRangeException);
  EXPECT_THROW(AuthorityGameInterpolation(8, 8, 0.0f), sim::ArgumentOutOfRangeException);
}

TEST(AuthorityGameInterpolation, OnlyALivingLocalPlayerTakesThePredictedPose) {
  Poses poses(2);
  poses.Capture(10, sim::Vec2(0, 0));
  // The predicted position replaces the captured (0, 0), and the facing is brought to unit length:
  // (0, 2) is read back as (0, 1).
  EXPECT_TRUE(poses.Interpolation.SetLocalPrediction(1, sim::Vec2(5, 5), sim::Vec2(0, 2)));
  sim::Vec2 at;
  ASSERT_TRUE(poses.Interpolation.TryPosition(1, at));
  EXPECT_EQ(at, sim::Vec2(5, 5));
  sim::Vec2 facing;
  ASSERT_TRUE(poses.Interpolation.TryFacing(1, facing));
  EXPECT_EQ(facing, sim::Vec2(0, 1));
  poses.Player(1).Health = sim::SimScalar::Zero;
  poses.Player(1).Position = sim::Vec2(3, 0);
  poses.Capture(12, sim::Vec2(0, 0));
  // Player 2 has no health in the newest capture, so the prediction is refused and its captured x
  // of 3 is still shown at tick 12.
  EXPECT_FALSE(poses.Interpolation.SetLocalPrediction(2, sim::Vec2(5, 5), sim::Vec2(0, 1)));
  poses.Interpolation.SetRenderTick(12);
  ASSERT_TRUE(poses.Interpolation.TryPosition(2, at));
  EXPECT_EQ(at.X, sim::SimScalar(3));
}

}  // namespace

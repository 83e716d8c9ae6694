/*
 * Covers how a Warden attack begins: a target is chosen, the body turns if needed, and the wind-up
 * fixes the aim and the ground marks. BeginLink runs that whole path, passing through a turn when
 * the target is not ahead, while Start and EnterWindUp join it later. Facing is where the body
 * looks and Aim is where the attack will go, and several tests rely on the two being different.
 * The remaining tests call the marking, tracking and target helpers directly on the shared
 * WardenState.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/warden/WardenArena.h"

namespace {

using namespace sim;
using namespace sim_testing;
namespace WA = sim::WardenAttacks;

// East doubles as the zero angle from which rotations are measured and as the fallback aim.
const Vec2 kEast(SimScalar::One, SimScalar::Zero);

// Gives the unsigned angle from 0 to 180 degrees. The cross and dot products go to Atan2 together,
// so the vectors need not be unit length. For east and north that is Atan2(1, 0), or 90. The
// turn's side is lost, so tests that care check the sign of Y separately.
SimScalar DegreesBetween(Vec2 a, Vec2 b) {
  return SimMath::Abs(SimMath::Atan2(a.X * b.Y - a.Y * b.X, Vec2::Dot(a, b)) * 180 / SimMath::Pi);
}

TEST(WardenAttacks, FirstLinkAimsAtTheLivingFocus) {
  // Both players are 8 m away, so distance cannot explain the choice; the focus does.
  WardenArena arena({At(0, -8), At(8, 0)});
  WardenState& s = arena.State();
  s.FocusId = arena.Player(1).Id;
  s.Facing = kEast;
  // An excluded id of 0 rules nobody out. With the last argument true, the attack is added to
  // AttacksStarted; the follow-up test passes false and the count stays at 0.
  WA::BeginLink(arena.World(), s, arena.Body(), WardenAttack::FlameSweep, 0, true);

  EXPECT_EQ(s.TargetId, arena.Player(1).Id);
  EXPECT_EQ(s.AttacksStarted, 1);
  EXPECT_EQ(s.LastAttack, WardenAttack::FlameSweep);
  // Already facing the target: no turn, the wind-up begins on this tick.
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::FlameSweep, AiStage::WindUp));
  EXPECT_EQ(s.Ai.StateStartTick, arena.World().Tick);
  EXPECT_EQ(s.WindUpStartTick, arena.World().Tick);
  EXPECT_EQ(s.Aim, kEast);
  const auto telegraphs = EventsOf(arena.World(), SimEventType::TelegraphStarted);
  ASSERT_EQ(telegraphs.size(), 1u);
  EXPECT_EQ(telegraphs[0].Other, arena.Player(1).Id);
  // The telegraph carries the wind-up length in seconds, worked out from the ticks, so it agrees
  // with the state's real end.
  EXPECT_EQ(telegraphs[0].Amount.Raw,
            (SimScalar(s.Ai.StateEndTick - arena.World().Tick) * Tuning::TickSeconds).Raw);
}

TEST(WardenAttacks, FollowUpAimsAtSomeoneElseWhenAnotherLives) {
  // The choice among the others is random, so several seeds are tried. The excluded player is also
  // the focus, which shows that the exclusion outranks it.
  for (int seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    WardenArena arena({At(0, -8), At(8, 0), At(-8, 0)}, Vec2::Zero, seed);
    WardenState& s = arena.State();
    const int excluded = arena.Player(1).Id;
    s.FocusId = excluded;
    WA::BeginLink(arena.World(), s, arena.Body(), WardenAttack::RiftSlam, excluded, false);
    EXPECT_NE(s.TargetId, excluded);
    EXPECT_NE(s.TargetId, 0);
    EXPECT_EQ(s.AttacksStarted, 0);
  }
  // With no one else alive the exclusion is dropped, as the attack would otherwise have no target.
  WardenArena alone({At(0, -8)});
  alone.State().FocusId = alone.Player(0).Id;
  WA::BeginLink(alone.World(), alone.State(), alone.Body(), WardenAttack::RiftSlam,
                alone.Player(0).Id, false);
  EXPECT_EQ(alone.State().TargetId, alone.Player(0).Id);
}

TEST(WardenAttacks, TargetBehindTurnsFirstAndFreezesWhenItDies) {
  WardenArena arena({At(-8, 0)});
  WardenState& s = arena.State();
  s.FocusId = arena.Player(0).Id;
  s.Facing = kEast;
  WA::BeginLink(arena.World(), s, arena.Body(), WardenAttack::ShardVolley, 0, true);

  EXPECT_EQ(s.Ai.State, StateId(AiAttack::ShardVolley, AiStage::Turn));
  // The target is 180 degrees away and the body turns 12 degrees per tick, so the turn takes 15
  // ticks.
  EXPECT_EQ(s.Ai.StateEndTick - s.Ai.StateStartTick, 15);
  // One step was taken at once: 12 degrees.
  EXPECT_EQ(s.Aim, s.Facing);
  // The trig table is not exact, so the step is accepted within a hundredth of a degree.
  EXPECT_GT(DegreesBetween(kEast, s.Facing), Hundredths(1199));
  EXPECT_LT(DegreesBetween(kEast, s.Facing), Hundredths(1201));

  const Vec2 frozen = s.Facing;
  // Death during a turn neither ends the turn nor selects a new target; the step simply leaves the
  // facing alone.
  arena.Player(0).Health = 0;
  WA::StepTurn(arena.World(), s, arena.Body());
  EXPECT_EQ(s.Facing, frozen);
  // The wind-up still begins; the dead target leaves the aim on the facing.
  WA::BeginWindUp(arena.World(), s, arena.Body());
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::ShardVolley, AiStage::WindUp));
  EXPECT_EQ(s.Aim, frozen);
}

TEST(WardenAttacks, StartSkipsTheTurnAndKeepsTheFacing) {
  WardenArena arena({At(-8, 0)});
  WardenState& s = arena.State();
  s.FocusId = arena.Player(0).Id;
  s.Facing = kEast;
  WA::Start(arena.World(), s, arena.Body(), WardenAttack::ShardVolley);
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::ShardVolley, AiStage::WindUp));
  EXPECT_EQ(s.Facing, kEast);
  // The aim points west at the target although the body still looks east, since no turn was made
  // to bring them together.
  EXPECT_EQ(s.Aim, Vec2(SimScalar(-1), SimScalar::Zero));
}

TEST(WardenAttacks, TargetOnTheCentreLeavesTheAimEast) {
  WardenArena arena({Vec2::Zero});
  WardenState& s = arena.State();
  s.TargetId = arena.Player(0).Id;
  // The facing is set to south so that the fallback can be told apart: a target exactly on the
  // body gives no direction, and the aim becomes east instead of copying the facing.
  s.Facing = Vec2(SimScalar::Zero, SimScalar(-1));
  WA::EnterWindUp(arena.World(), s, arena.Body(), WardenAttack::ThunderCall);
  EXPECT_EQ(s.Aim, kEast);
  // The first bolt is locked on the target at once.
  ASSERT_EQ(s.Marks.size(), 1u);
  EXPECT_EQ(s.Marks[0], Vec2::Zero);
}

TEST(WardenAttacks, EmberRainWithoutAGridRingsEachPlayer) {
  WardenArena arena({At(5, 0), At(-5, 0), At(0, 5), At(0, -5)});
  WardenState& s = arena.State();
  WA::MarkEmberRain(arena.World(), s);

  // Each living player receives one mark underfoot and three around them, 4 x 4 = 16. The marks
  // underfoot come first for all the players, followed by the rings.
  ASSERT_EQ(s.Marks.size(), 16u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(s.Marks[static_cast<std::size_t>(i)], arena.Player(i).Position);
  for (int p = 0; p < 4; ++p) {
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(p * 10 + i);
      const Vec2 expected = arena.Player(p).Position +
                            WA::Rotate(kEast, SimScalar(72 * (i + 1))) * SimScalar::Decimal("4.5");
      // Ring marks sit 4.5 m out at 72, 144 and 216 degrees. The last one, for p = 3 and i = 2,
      // has index 4 + 9 + 2 = 15.
      EXPECT_EQ(s.Marks[static_cast<std::size_t>(4 + p * 3 + i)], expected);
    }
  }
  WardenArena nobody({At(5, 0)});
  nobody.Player(0).Health = 0;
  WA::MarkEmberRain(nobody.World(), nobody.State());
  EXPECT_TRUE(nobody.State().Marks.empty());
}

TEST(WardenAttacks, EmberRainInARoomSpreadsOverOpenCells) {
  WardenArena arena({At(1, 1)});
  arena.UseOpenGrid(16, 16);
  WardenState& s = arena.State();
  WA::MarkEmberRain(arena.World(), s);
  ASSERT_EQ(s.Marks.size(), 4u);
  const RoomGrid& grid = arena.Grid();
  // Index 0 is the mark under the player, which need not lie on a cell centre or keep the spread
  // distance, so the checks begin at 1.
  for (std::size_t i = 1; i < s.Marks.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec2 m = s.Marks[i];
    // Converting the mark to a cell and back must return the same point, which proves that it is
    // an exact cell centre.
    EXPECT_EQ(grid.Centre(grid.ColumnOf(m.X), grid.RowOf(m.Y)), m);
    const SimScalar d = Vec2::Distance(m, arena.Player(0).Position);
    EXPECT_GE(d, Tuning::EmberRainSpreadMin);
    EXPECT_LE(d, Tuning::EmberRainSpreadMax);
    // Spacing is checked against all earlier marks, including the one under the player, so
    // overlapping circles cannot use up the extra marks.
    for (std::size_t j = 0; j < i; ++j) EXPECT_GE(Vec2::Distance(m, s.Marks[j]), SimScalar(4));
  }
}

TEST(WardenAttacks, EmberRainInACrampedRoomFallsOnlyUnderThePlayers) {
  // A 6 m square of floor: no open cell lies 3 to 6 m from a player at its centre.
  WardenArena arena({Vec2::Zero});
  // With 2 m cells the farthest centre is at (2, 2), about 2.83 m away and short of the 3 m
  // minimum.
  arena.UseOpenGrid(3, 3);
  const std::uint32_t before = arena.World().RandomState();
  WA::MarkEmberRain(arena.World(), arena.State());
  ASSERT_EQ(arena.State().Marks.size(), 1u);
  EXPECT_EQ(arena.State().Marks[0], Vec2::Zero);
  // Without a candidate cell no random number may be drawn, so the random sequence stays the same
  // for whatever follows.
  EXPECT_EQ(arena.World().RandomState(), before);
}

TEST(WardenAttacks, TurnTowardWaitsAndThenTurnsOneAndAHalfDegrees) {
  WardenState s;
  s.Facing = kEast;
  // The resume tick is inclusive: nothing moves on 49 and the first step is taken on 50.
  s.TurnResumeTick = 50;
  WA::TurnToward(s, At(0, 10), 49);
  EXPECT_EQ(s.Facing, kEast);
  WA::TurnToward(s, At(0, 10), 50);
  const SimScalar turned = DegreesBetween(kEast, s.Facing);
  EXPECT_GT(turned, Hundredths(149));
  EXPECT_LT(turned, Hundredths(151));
  // A positive Y confirms that the step went toward the target and not away from it.
  EXPECT_GT(s.Facing.Y, SimScalar::Zero);
}

TEST(WardenAttacks, ArcLinesTrackNoMoreThanHalfASpacing) {
  WardenArena arena({WA::Rotate(kEast, SimScalar(20)) * SimScalar(10)});
  WardenState& s = arena.State();
  s.Aim = kEast;
  Vec2 before = s.Aim;
  // At 1.5 degrees per tick a 16 degree correction takes 11 ticks. The remaining ticks show that
  // the aim settles there without overshooting or hunting for another line.
  for (int tick = 0; tick < 40; ++tick) {
    WA::TrackArcLines(arena.World(), s);
    EXPECT_LE(DegreesBetween(before, s.Aim), Hundredths(151));
    before = s.Aim;
  }
  // Tracking also picks the target; none was set beforehand.
  EXPECT_EQ(s.TargetId, arena.Player(0).Id);
  // The player at 20 degrees is nearer the line at 36: the aim turned back by 16.
  const SimScalar total = DegreesBetween(kEast, s.Aim);
  EXPECT_GT(total, Hundredths(1590));
  EXPECT_LT(total, Hundredths(1610));
  // The aim moves clockwise, away from the player, because that carries the 36 degree line onto
  // 20. Following the player directly would have made Y positive.
  EXPECT_LT(s.Aim.Y, SimScalar::Zero);
}

TEST(WardenAttacks, ClosestLivingBreaksTiesByLowerId) {
  // The nearest player, at 1 m, is dead and must be ignored. The other two tie at 3 m, so the
  // lower id decides. When nobody lives the result is null, which callers have to handle.
  WardenArena arena({At(-3, 0), At(3, 0), At(1, 0)});
  arena.Player(2).Health = 0;
  EXPECT_EQ(WA::ClosestLiving(arena.World(), Vec2::Zero), &arena.Player(0));
  arena.Player(0).Health = 0;
  arena.Player(1).Health = 0;
  EXPECT_EQ(WA::ClosestLiving(arena.World(), Vec2::Zero), nullptr);
}

TEST(WardenAttacks, ResolveReturnsTheEffectEnd) {
  WardenArena arena({At(0, 8)});
  WardenState& s = arena.State();
  const int t = arena.World().Tick;
  // A thunder call with no target ends at once.
  EXPECT_EQ(WA::Resolve(arena.World(), s, arena.Body(), WardenAttack::ThunderCall), t);
  // The lash strikes in a single moment, so its effect ends on the tick it resolves.
  EXPECT_EQ(WA::Resolve(arena.World(), s, arena.Body(), WardenAttack::RimLash), t);
  EXPECT_EQ(WA::WindUpSeconds(WardenAttack::ArcLines, 1).Raw, SimScalar(2).Raw);
  // The empty attack has a wind-up of zero seconds and is accepted as input.
  EXPECT_EQ(WA::WindUpSeconds(WardenAttack::None, 1).Raw, 0);
}

}  // namespace

/*
 * Follows the Great Forging ultimate from laying its network of cracks to the pulses that burst
 * along them. Paths grow segment by segment from the impact, and are cut short by the arena's
 * edge, by cracks already planned and by a cap on their number. The cracks then lie dormant until
 * growth and fuse are over, after which six pulses share out the damage. The first tests call the
 * geometry helpers alone, and the later ones step the attack tick by tick. Growth draws on the
 * world's random numbers, so results depend on the arena's seed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"
#include "tests/sim/bosses/forge/ForgeArena.h"

namespace {

using namespace sim;
using sim_testing::At;
using sim_testing::EventsOf;
using sim_testing::ForgeArena;

using ForgeAttacks::Planned;

// Lays a network from the origin and returns its cracks in the order they were added. The out
// parameter receives the tick at which growth ends, from which the fuse is counted.
std::vector<const HazardState*> LayAt(ForgeArena& arena, int cap, int& end) {
  end = ForgeAttacks::LayNetwork(arena.World(), arena.State(), Vec2::Zero, cap);
  return arena.HazardsOf(HazardKind::DormantCrack);
}

TEST(ForgeAttacksForging, TheSameSeedLaysTheSameNetwork) {
  ForgeArena a({}, Vec2::Zero, 11);
  ForgeArena b({}, Vec2::Zero, 11);
  int endA = 0, endB = 0;
  const auto ca = LayAt(a, 240, endA);
  const auto cb = LayAt(b, 240, endB);
  ASSERT_EQ(ca.size(), cb.size());
  // Makes sure the loop below compares a real network, since two empty ones would match as well.
  // It also guards the access to the first crack.
  ASSERT_GT(ca.size(), 10u);
  EXPECT_LE(ca.size(), 240u);
  EXPECT_EQ(endA, endB);
  for (std::size_t i = 0; i < ca.size(); ++i) {
    EXPECT_EQ(ca[i]->Position, cb[i]->Position);
    EXPECT_EQ(ca[i]->SegmentEnd, cb[i]->SegmentEnd);
  }
  // Equal generator states show that both runs drew equally from the sequence, so whatever is
  // rolled next matches too.
  EXPECT_EQ(a.World().RandomState(), b.World().RandomState());
  const HazardState& first = *ca[0];
  EXPECT_EQ(first.Position, Vec2::Zero);
  // A crack is stored as a segment with a radius, so the radius is half of the crack's width.
  EXPECT_EQ(first.Radius, Tuning::GreatForgingWidth / 2);
  // 15 ticks of fuse follow the end of growth, then 60 ticks of bursting. ForgeMachineTest holds
  // the same lengths as 0.5 and 2 seconds.
  EXPECT_EQ(first.LiveTick, endA + 15);
  EXPECT_EQ(first.EndTick, endA + 15 + 60);
  EXPECT_EQ(first.AppearTick, 100);
  // Every crack stays inside the arena.
  for (const HazardState* c : ca)
    EXPECT_LE(c->SegmentEnd.Length(), Tuning::BossArenaRadius + SimScalar::FromRaw(1 << 12));
}

TEST(ForgeAttacksForging, ACapCutsTheNetworkAtThePathThatWouldPassIt) {
  ForgeArena a({}, Vec2::Zero, 11);
  int end = 0;
  const auto cracks = LayAt(a, 12, end);
  // The cap is a ceiling and not a target, so the cut may leave fewer than 12. At least one crack
  // must survive, or the ultimate would have nothing to burst.
  EXPECT_LE(cracks.size(), 12u);
  EXPECT_GE(cracks.size(), 1u);
}

TEST(ForgeAttacksForging, ASpinesFirstSegmentRunsStraightFromTheImpact) {
  ForgeArena arena({}, Vec2::Zero, 3);
  ForgeAttacks::PathList path;
  // 0 and 36 bound the sector, in degrees, that the path may grow in. The ForkSplit checks below
  // use the same job.
  const ForgeAttacks::PathJob job{Vec2::Zero,   SimScalar(0),    SimScalar(36),
                                  SimScalar(1), SimScalar::Zero, 0};
  Vec2 joint{};
  SimScalar jointPath{}, nextSide{};
  ForgeAttacks::GrowPath(arena.World(), arena.State(), {}, path, Vec2::Zero, job, joint, jointPath,
                         nextSide);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path[0].From, Vec2::Zero);
  EXPECT_EQ(path[0].Path, SimScalar::Zero);
  EXPECT_LE(SimMath::Abs(path[0].To.Length() - Tuning::GreatForgingSegmentLength),
            SimScalar::FromRaw(1 << 12));
  // Each segment starts exactly where the one before it ended, so the path has no gaps.
  for (std::size_t i = 1; i < path.size(); ++i) EXPECT_EQ(path[i].From, path[i - 1].To);
}

TEST(ForgeAttacksForging, CrossingStopsOnTheCrackItMeets) {
  const std::vector<Planned> wall{Planned{At(2, -5), At(2, 5), SimScalar::Zero}};
  const Vec2 east(SimScalar::One, SimScalar::Zero);
  // Returns the distance along the ray to the nearest crossing. The wall stands at x = 2, so a
  // reach of 4 meets it at 2, while a reach of 1 falls short and gives -1.
  EXPECT_EQ(ForgeAttacks::FirstCrossing(wall, {}, Vec2::Zero, east, SimScalar(4)), SimScalar(2));
  EXPECT_EQ(ForgeAttacks::FirstCrossing(wall, {}, Vec2::Zero, east, SimScalar(1)), SimScalar(-1));
  // Segments that touch the start are where the path continues from.
  const std::vector<Planned> joined{Planned{At(-1, 0), Vec2::Zero, SimScalar::Zero}};
  // The joined segment ends at the ray's start. Counting it would report a crossing at distance 0
  // and stop each path at its own last joint, so it is skipped and the wall from the second list
  // is found.
  EXPECT_EQ(ForgeAttacks::FirstCrossing(joined, wall, Vec2::Zero, east, SimScalar(4)),
            SimScalar(2));
  const Vec2 north(SimScalar::Zero, SimScalar::One);
  // The ray runs parallel to the wall and never meets it, which also gives -1.
  EXPECT_EQ(ForgeAttacks::FirstCrossing(wall, {}, At(1, 0), north, SimScalar(4)), SimScalar(-1));
}

TEST(ForgeAttacksForging, ClipAndSplitStayInsideTheirBounds) {
  const Vec2 east(SimScalar::One, SimScalar::Zero);
  EXPECT_EQ(ForgeAttacks::ClipToArena(Vec2::Zero, Vec2::Zero, east, SimScalar(3)), SimScalar(3));
  // 3 units east from x = 16 would leave the arena, so the length shrinks to what is left before
  // the rim.
  const SimScalar clipped = ForgeAttacks::ClipToArena(Vec2::Zero, At(16, 0), east, SimScalar(3));
  EXPECT_LE(SimMath::Abs(clipped - (Tuning::BossArenaRadius - SimScalar(16))),
            SimScalar::FromRaw(16));
  // A start already outside the arena has no usable length, so the result is 0 and not a negative
  // number.
  EXPECT_EQ(ForgeAttacks::ClipToArena(Vec2::Zero, At(0, 20), east, SimScalar(3)), SimScalar::Zero);

  ForgeArena arena({});
  // Sector bearings are measured from the boss's facing, so facing east puts bearing 0 along +X.
  arena.State().Facing = east;
  const ForgeAttacks::PathJob job{Vec2::Zero,   SimScalar(0),    SimScalar(36),
                                  SimScalar(1), SimScalar::Zero, 0};
  // A joint on the sector's lower edge splits a quarter of the span from it.
  EXPECT_EQ(ForgeAttacks::ForkSplit(arena.State(), Vec2::Zero, job, At(5, 0)), SimScalar(9));
  // About 11 degrees below the lower edge, so the split is clamped to a quarter of the 36-degree
  // span, which is 9.
  EXPECT_EQ(ForgeAttacks::ForkSplit(arena.State(), Vec2::Zero, job, At(5, -1)), SimScalar(9));
  // Behind the sector the bearing wraps past 180 and clamps to the upper side.
  EXPECT_EQ(ForgeAttacks::ForkSplit(arena.State(), Vec2::Zero, job, At(-5, -1)), SimScalar(27));
  // Bearing 90 lies above the sector and is clamped to a quarter of the span below the upper edge:
  // 36 - 9 = 27.
  EXPECT_EQ(ForgeAttacks::ForkSplit(arena.State(), Vec2::Zero, job, At(0, 5)), SimScalar(27));
  EXPECT_EQ(ForgeAttacks::Cross(At(1, 0), At(0, 1)), SimScalar::One);
}

TEST(ForgeAttacksForging, BurstHitsAPlayerOnTwoCracksOncePerPulse) {
  ForgeArena arena({At(0, 0), At(10, 10)});
  SimWorld& w = arena.World();
  BossState& s = arena.State();
  // Both cracks start at the origin, where the first player stands, so every pulse reaches that
  // player twice. The second player, at (10, 10), is clear of both.
  for (const Vec2 end : {At(5, 0), At(0, 5)}) {
    HazardState& h =
        sim::HazardMaking::Add(w, HazardKind::DormantCrack, Vec2::Zero,
                               Tuning::GreatForgingWidth / 2, 100, 160, SimScalar::Zero);
    // Add takes no end point, so the segment is completed through the reference it returns.
    h.SegmentEnd = end;
  }
  BossAi::Enter(w, s, StateId(AiAttack::GreatForging, AiStage::Bursting));
  // Bursting was entered at tick 100, so that is the detonation tick and the pulses fall at 100,
  // 110 and so on to 150.
  EXPECT_EQ(ForgeAttacks::ForgingDetonateTick(s), 100);
  w.Events.clear();
  for (int t = 100; t < 160; ++t) {
    w.Tick = t;
    ForgeAttacks::StepForging(w, s, arena.Body());
  }
  const auto hits = arena.HitsOn(arena.Player(0).Id);
  ASSERT_EQ(hits.size(), 6u);
  SimScalar total{};
  for (const PendingHit& h : hits) {
    EXPECT_EQ(h.Cause, AiAttack::GreatForging);
    // Each hit carries the damage of the whole window next to its own share: 150 in all, 25 a
    // pulse.
    EXPECT_EQ(h.Whole, SimScalar(150));
    total += h.Amount;
  }
  EXPECT_EQ(hits[0].Amount, SimScalar(25));
  EXPECT_EQ(total, SimScalar(150));
  EXPECT_TRUE(arena.HitsOn(arena.Player(1).Id).empty());
  const auto ticks = EventsOf(w, SimEventType::BossWindowTick);
  ASSERT_EQ(ticks.size(), 6u);
  // Other is the pulse's index, which runs from 0 to 5.
  EXPECT_EQ(ticks[5].Other, 5);
  // Both cracks strike on each of the six pulses, giving 12 events although the player takes 6
  // hits.
  EXPECT_EQ(EventsOf(w, SimEventType::HazardStruck).size(), 12u);
}

TEST(ForgeAttacksForging, OnlyTheFirstBurstPulseSweepsInFromNothing) {
  ForgeArena arena({});
  SimWorld& w = arena.World();
  BossState& s = arena.State();
  HazardState& h = sim::HazardMaking::Add(w, HazardKind::DormantCrack, Vec2::Zero,
                                          Tuning::GreatForgingWidth / 2, 100, 160, SimScalar::Zero);
  h.SegmentEnd = At(5, 0);
  BossAi::Enter(w, s, StateId(AiAttack::GreatForging, AiStage::Bursting));
  // The first pulse's footprint is new; each later one repeats it, so it
  // declares an empty prior and meets only what entered since.
  for (const int t : {100, 110}) {
    SCOPED_TRACE(t);
    w.Tick = t;
    // Drops the earlier pulse's declaration, so that the single entry checked below belongs to
    // this tick.
    w.EnemyAttackDecls.clear();
    ForgeAttacks::StepForging(w, s, arena.Body());
    ASSERT_EQ(w.EnemyAttackDecls.size(), 1u);
    EXPECT_EQ(w.EnemyAttackDecls[0].HasPrior, t > 100);
    EXPECT_EQ(w.EnemyAttackDecls[0].PriorRadius, SimScalar::Zero);
  }
}

TEST(ForgeAttacksForging, TheSlamGrowsFusesAndBurstsOnTime) {
  ForgeArena arena({}, At(0, 4), 5);
  SimWorld& w = arena.World();
  BossState& s = arena.State();
  BossAi::Enter(w, s, StateId(AiAttack::GreatForging, AiStage::WindUp));
  const int attackEnd = ForgeAttacks::ResolveForging(w, s, arena.Body());
  ASSERT_EQ(s.Marks.size(), 1u);
  // The body stands at (0, 4) and the impact is marked 4 units south of it, at the arena's centre.
  EXPECT_EQ(s.Marks[0], Vec2::Zero);
  ASSERT_EQ(s.Ai.State, StateId(AiAttack::GreatForging, AiStage::Growing));
  const int grown = s.Ai.StateEndTick;
  // After growth come 15 ticks of fuse, 60 of bursting and 30 of recovery.
  EXPECT_EQ(attackEnd, grown + 15 + 60 + 30);
  EXPECT_EQ(ForgeAttacks::ForgingDetonateTick(s), grown + 15);
  // The slam was resolved at tick 100, so stepping begins at 101. No tick is skipped, because
  // RunForging is what moves the attack from stage to stage.
  for (int t = 101; t <= grown + 15; ++t) {
    w.Tick = t;
    ForgeAttacks::RunForging(w, s, arena.Body());
  }
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::GreatForging, AiStage::Bursting));
  // The first pulse falls on the very tick on which Bursting begins.
  EXPECT_EQ(EventsOf(w, SimEventType::BossWindowTick).size(), 1u);
  // Ends on grown + 75, which is 60 ticks into the burst. That tick enters Recovery and adds no
  // seventh pulse.
  for (int t = grown + 16; t <= grown + 75; ++t) {
    w.Tick = t;
    ForgeAttacks::RunForging(w, s, arena.Body());
  }
  EXPECT_EQ(s.Ai.State, StateId(AiAttack::GreatForging, AiStage::Recovery));
  EXPECT_TRUE(s.UltimateDone);
  EXPECT_EQ(EventsOf(w, SimEventType::BossWindowTick).size(), 6u);
}

}  // namespace

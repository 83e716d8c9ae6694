/*
 * Checks the Colossus's attack steps one by one: choosing a target, starting and resolving
 * attacks, setting off hazards that are due, and walking to the ultimate's stand point. The
 * functions take the world, the boss state and the body, and leave their results there as state
 * fields, hazards, pending hits and events. Since nothing advances by itself, a test sets the tick
 * and calls the step it wants. Several tests clear the event list first, so that their counts
 * cover just the call under test.
 */
#include "sim/bosses/forge/ForgeAttacks.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/RoomHazards.h"
#include "tests/sim/bosses/forge/ForgeArena.h"

namespace {

using namespace sim;
using sim_testing::At;
using sim_testing::EventsOf;
using sim_testing::ForgeArena;

TEST(ForgeAttacks, TargetChoiceKeepsALoneSurvivorAndBreaksTiesByLowerId) {
  // Measured from the origin the distances are 5, 5 and 2, so the first two players tie for
  // farthest and the third is nearest.
  ForgeArena arena({At(5, 0), At(-5, 0), At(0, 2)});
  SimWorld& w = arena.World();
  const int a = arena.Player(0).Id, b = arena.Player(1).Id, c = arena.Player(2).Id;
  EXPECT_EQ(ForgeAttacks::FarthestId(w, Vec2::Zero, 0), a);
  // The last argument is an id to pass over, with 0 meaning none. Passing over the first player
  // leaves the other one at distance 5.
  EXPECT_EQ(ForgeAttacks::FarthestId(w, Vec2::Zero, a), b);
  EXPECT_EQ(ForgeAttacks::NearestId(w, Vec2::Zero, 0), c);
  // The sweep goes for the nearest player and the stomp for the farthest.
  EXPECT_EQ(ForgeAttacks::PickTarget(w, arena.State(), arena.Body(), BossAttack::ForgeSweep, 0), c);
  EXPECT_EQ(ForgeAttacks::PickTarget(w, arena.State(), arena.Body(), BossAttack::Stomp, 0), a);
  EXPECT_EQ(arena.State().LastTargetId, a);
  arena.Player(0).Health = 0;
  arena.Player(2).Health = 0;
  // The second player is the last one alive, so it is returned although it is also the id to pass
  // over.
  EXPECT_EQ(ForgeAttacks::FarthestId(w, Vec2::Zero, b), b);
  EXPECT_EQ(ForgeAttacks::NearestId(w, Vec2::Zero, b), b);
  arena.Player(1).Health = 0;
  // With nobody alive the choice is 0 and TargetId is cleared, but LastTargetId keeps the last
  // real target.
  EXPECT_EQ(ForgeAttacks::PickTarget(w, arena.State(), arena.Body(), BossAttack::HammerSlam, 0), 0);
  EXPECT_EQ(arena.State().TargetId, 0);
  EXPECT_EQ(arena.State().LastTargetId, a);
}

TEST(ForgeAttacks, HooksAnswerForTheColossus) {
  EXPECT_TRUE(ForgeAttacks::TurnsFirst(BossAttack::AnvilToss));
  EXPECT_FALSE(ForgeAttacks::TurnsFirst(BossAttack::Stomp));
  EXPECT_TRUE(ForgeAttacks::SingleTarget(BossAttack::ForgeSweep));
  EXPECT_FALSE(ForgeAttacks::SingleTarget(BossAttack::AnvilToss));
  // These lengths of 5, 2 and 1 seconds also appear as wind-up rows in ForgeMachineTest, so a
  // change to one has to be made in both places.
  EXPECT_EQ(ForgeAttacks::WindUpSeconds(BossAttack::GreatForging, 1), SimScalar(5));
  EXPECT_EQ(ForgeAttacks::WindUpSeconds(BossAttack::FurnaceVent, 1), SimScalar(2));
  EXPECT_EQ(ForgeAttacks::WindUpSeconds(BossAttack::Stomp, 1), SimScalar(1));
}

TEST(ForgeAttacks, ResolveOfAnotherBossesAttackOnlyCopiesFacingIntoAim) {
  ForgeArena arena({At(5, 0)});
  arena.State().Facing = Vec2(SimScalar::One, SimScalar::Zero);
  const AiState before = arena.State().Ai;
  // The returned end is the current tick, 100, so a foreign attack adds no time.
  EXPECT_EQ(
      ForgeAttacks::Resolve(arena.World(), arena.State(), arena.Body(), BossAttack::HoundBite),
      100);
  EXPECT_EQ(arena.State().Aim, arena.State().Facing);
  EXPECT_EQ(arena.State().Ai, before);
}

// Drives a hammer slam by hand, as the driver would, from a 30-tick wind-up.
TEST(ForgeAttacks, HammerCirclesArePlacedAndGoOffNineTicksApart) {
  ForgeArena arena({At(0, -7)});
  SimWorld& w = arena.World();
  BossState& s = arena.State();
  BossAi::Enter(w, s, StateId(AiAttack::HammerSlam, AiStage::WindUp));
  // Wind-up starts at tick 100 and lasts 30 ticks, so the first circle is due at 130.
  s.WindUpStartTick = w.Tick;
  ForgeAttacks::Start(w, s, arena.Body(), BossAttack::HammerSlam);
  // The boss may turn again on the tick the first circle goes off.
  EXPECT_EQ(s.TurnResumeTick, 130);
  ASSERT_EQ(arena.HazardsOf(HazardKind::HammerCircle).size(), 1u);
  EXPECT_EQ(arena.HazardsOf(HazardKind::HammerCircle)[0]->LiveTick, 130);
  // The circle's centre is 4 units south of the body. The player at 7 is 3 units from it.
  EXPECT_EQ(arena.HazardsOf(HazardKind::HammerCircle)[0]->Position, At(0, -4));
  std::vector<int> struck;
  // Runs one tick and notes it if a hazard struck. The event list keeps growing, so the count is
  // compared before and after the call. Two strikes on one tick would be noted once.
  const auto run = [&](int t) {
    w.Tick = t;
    const std::size_t before = EventsOf(w, SimEventType::HazardStruck).size();
    ForgeAttacks::Run(w, s, arena.Body());
    if (EventsOf(w, SimEventType::HazardStruck).size() > before) struck.push_back(t);
  };
  // Tick 130 is run before Resolve is called, so the first circle has already gone off when the
  // attack resolves.
  for (int t = 101; t <= 130; ++t) run(t);
  // The circles go off at 130, 139 and 148, and the attack ends 30 ticks after the last one.
  EXPECT_EQ(ForgeAttacks::Resolve(w, s, arena.Body(), BossAttack::HammerSlam), 148 + 30);
  // Stops one tick before the third circle, which is therefore still in the world for the checks
  // at the end.
  for (int t = 131; t <= 147; ++t) run(t);
  EXPECT_EQ(struck, (std::vector<int>{130, 139}));
  // The player stands where the first two circles overlap: struck by both.
  const auto hits = arena.HitsOn(arena.Player(0).Id);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Amount, Tuning::HammerCircleDamage);
  EXPECT_EQ(hits[0].Cause, AiAttack::HammerSlam);
  EXPECT_EQ(hits[0].Then, HitThen::Shove);
  EXPECT_EQ(hits[0].ThenPush, Tuning::StompPush);
  ASSERT_EQ(arena.HazardsOf(HazardKind::HammerCircle).size(), 1u);
  EXPECT_EQ(arena.HazardsOf(HazardKind::HammerCircle)[0]->LiveTick, 148);
  EXPECT_EQ(arena.HazardsOf(HazardKind::HammerCircle)[0]->Radius, SimScalar(6));
}

TEST(ForgeAttacks, OverlappingStrikesOfOneKindHitEachBodyOnce) {
  ForgeArena arena({At(10, 0)});
  SimWorld& w = arena.World();
  arena.AddEffigy(At(10, 1));
  // Two areas are live at tick 100 and both cover the player and the effigy. The third goes live
  // at 101 and must be left alone.
  sim::HazardMaking::Add(w, HazardKind::StompArea, At(10, 0), SimScalar(6), 100, 101,
                         SimScalar(25));
  sim::HazardMaking::Add(w, HazardKind::StompArea, At(11, 0), SimScalar(6), 100, 101,
                         SimScalar(25));
  sim::HazardMaking::Add(w, HazardKind::StompArea, At(11, 0), SimScalar(6), 101, 102,
                         SimScalar(25));
  w.Events.clear();
  ForgeAttacks::DetonateDue(w, arena.State(), arena.Body());
  EXPECT_EQ(arena.HitsOn(arena.Player(0).Id).size(), 1u);
  EXPECT_EQ(arena.EffigyHits(), 1);
  // Both due areas still strike and end, although together they give each body a single hit.
  // Merging applies to the hits and not to the hazards.
  EXPECT_EQ(EventsOf(w, SimEventType::HazardStruck).size(), 2u);
  EXPECT_EQ(EventsOf(w, SimEventType::HazardEnded).size(), 2u);
  ASSERT_EQ(arena.HazardsOf(HazardKind::StompArea).size(), 1u);
  EXPECT_EQ(arena.HazardsOf(HazardKind::StompArea)[0]->LiveTick, 101);
}

TEST(ForgeAttacks, EndHammerCirclesKeepsTheOthersInOrder) {
  ForgeArena arena({});
  SimWorld& w = arena.World();
  sim::HazardMaking::Add(w, HazardKind::StompArea, At(1, 0), SimScalar(1), 200, 201, SimScalar(1));
  // The hammer circle sits between two other kinds, so a removal that swapped in the last entry
  // would show up as a changed order.
  sim::HazardMaking::Add(w, HazardKind::HammerCircle, At(2, 0), SimScalar(1), 200, 201,
                         SimScalar(1));
  sim::HazardMaking::Add(w, HazardKind::AnvilCrush, At(3, 0), SimScalar(1), 200, 201, SimScalar(1));
  w.Events.clear();
  ForgeAttacks::EndHammerCircles(w);
  ASSERT_EQ(w.Hazards.size(), 2u);
  EXPECT_EQ(w.Hazards[0]->Kind, HazardKind::StompArea);
  EXPECT_EQ(w.Hazards[1]->Kind, HazardKind::AnvilCrush);
  ASSERT_EQ(EventsOf(w, SimEventType::HazardEnded).size(), 1u);
  // The event's Other field carries the kind of the hazard that ended.
  EXPECT_EQ(EventsOf(w, SimEventType::HazardEnded)[0].Other,
            static_cast<int>(HazardKind::HammerCircle));
}

TEST(ForgeAttacks, SlagPourWithoutAGridFallsBackToFixedBearings) {
  ForgeArena arena({At(10, 0)});
  BossState& s = arena.State();
  // The first mark goes on the player. The other three go 4.5 units from it at bearings of 72, 144
  // and 216 degrees from +X, which here is also the way from the body to the player.
  ForgeAttacks::MarkSlag(arena.World(), s, arena.Body());
  ASSERT_EQ(s.Marks.size(), 4u);
  EXPECT_EQ(s.Marks[0], At(10, 0));
  for (int j = 1; j <= 3; ++j) {
    SCOPED_TRACE(j);
    const Vec2 expected =
        At(10, 0) + BossGeometry::Rotate(Vec2(SimScalar::One, SimScalar::Zero), SimScalar(72 * j)) *
                        SimScalar::Decimal("4.5");
    EXPECT_EQ(s.Marks[static_cast<std::size_t>(j)], expected);
  }
  // Each mark becomes one patch of embers, whose first damage comes 10 ticks after it is laid.
  ForgeAttacks::ResolveSlag(arena.World(), s, arena.Body());
  const auto patches = arena.HazardsOf(HazardKind::Embers);
  ASSERT_EQ(patches.size(), 4u);
  EXPECT_EQ(patches[0]->NextDamageTick, 110);
  EXPECT_EQ(patches[0]->Radius, SimScalar(2));
}

TEST(ForgeAttacks, UltimateWalkEndsOnTheStandPointFacingSouth) {
  ForgeArena arena({}, At(0, -11));
  BossState& s = arena.State();
  EXPECT_EQ(ForgeAttacks::UltimateStand(s), At(0, 4));
  // From y = -11 to the stand point at y = 4 is 15 units, which takes 150 ticks at 0.1 units a
  // tick.
  EXPECT_EQ(ForgeAttacks::WalkTicks(arena.Body(), s), 150);
  // Starts the boss facing east, so that the southward facing checked at the end must come from
  // the walk.
  s.Facing = Vec2(SimScalar::One, SimScalar::Zero);
  ForgeAttacks::StepWalk(arena.World(), s, arena.Body());
  EXPECT_EQ(arena.Body().Position.Y, SimScalar(-11) + Tuning::ForgeWalkSpeed * Tuning::TickSeconds);
  // Only 100 raw units remain, far less than one step. The step has to land exactly on the stand
  // point and not overshoot it.
  arena.Body().Position = Vec2(SimScalar::Zero, SimScalar(4) - SimScalar::FromRaw(100));
  ForgeAttacks::StepWalk(arena.World(), s, arena.Body());
  EXPECT_EQ(arena.Body().Position, At(0, 4));
  EXPECT_EQ(s.Facing, At(0, -1));
  EXPECT_EQ(s.Goal, At(0, 4));
  // At the stand point the walk still counts one tick and never zero.
  EXPECT_EQ(ForgeAttacks::WalkTicks(arena.Body(), s), 1);
}

}  // namespace

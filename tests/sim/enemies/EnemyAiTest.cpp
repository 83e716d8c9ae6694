/*
 * Checks the layer that applies a machine's table to a live enemy in a world. Enter writes the new
 * state with its timing and clears old attack data when needed; Interrupt asks the table about a
 * trigger, changes the state and handles the side effects of a broken attack. Locomotion picks a
 * movement stage from four flags, and Locomote applies one only if the enemy is free to move.
 * LaneClear decides whether walls block an attack, and is also compared with an older form of
 * itself kept here as a reference.
 */
#include "sim/enemies/EnemyAi.h"

#include <gtest/gtest.h>

#include "sim/combat/Collision.h"
#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyMachines.h"
#include "tests/sim/enemies/EnemyFight.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiAttack;
using sim::AiStage;
using sim::AiTrigger;
using sim::EnemyKind;
using sim::EnemyState;
using sim::EnemyTarget;
using sim::SimEventType;
using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::At;
using sim_testing::EnemyFight;
using sim_testing::ThrowsSim;
using sim_testing::WorldBuilder;
namespace EnemyAi = sim::EnemyAi;

// Builds a world with one player and one enemy. Tick 10 is the "now" behind the expected values
// below: start ticks of 10, and 10 + 30 = 40 for the next attack.
EnemyFight One(EnemyKind kind, Vec2 at = At(0, 0)) {
  EnemyFight f(WorldBuilder().Player(At(0, 5)).Enemy(kind, at).Build());
  f.World().Tick = 10;
  return f;
}

TEST(EnemyAi, EnterUsesTheRowLengthOrTheCallersOne) {
  EnemyFight f = One(EnemyKind::Leaper);
  EnemyState& e = f.Enemy();
  // A length of -1 asks for the row's own, here 15 ticks, giving the end tick 25. A length of 0 is
  // a real value and opens the state, which stores the end tick 0.
  EnemyAi::Enter(f.World(), e, StateId(AiAttack::Leap, AiStage::Recovery), -1);
  EXPECT_EQ(e.Ai, (sim::AiState{StateId(AiAttack::Leap, AiStage::Recovery), 10, 25}));
  EnemyAi::Enter(f.World(), e, StateId(AiStage::Chase), 0);
  EXPECT_EQ(e.Ai, (sim::AiState{StateId(AiStage::Chase), 10, 0}));
  // With -1 and a caller-resolved row there is no length to use. AiCore::DefaultTicks gives 0 for
  // it, which would leave the wind-up open without an end, so Enter throws.
  EXPECT_THAT(
      [&] { EnemyAi::Enter(f.World(), e, StateId(AiAttack::Leap, AiStage::WindUp), -1); },
      ThrowsSim<sim::InvalidOperationException>("Leap.WindUp has a caller-resolved length"));
}

// The data is cleared only when the new state belongs to an attack and the previous state did not
// belong to that same one. Leaving for Idle therefore keeps the old values readable, and the next
// wind-up wipes them, even for the same attack.
TEST(EnemyAi, EnteringAnotherAttackClearsTheAttackData) {
  EnemyFight f = One(EnemyKind::Leaper);
  EnemyState& e = f.Enemy();
  EnemyAi::Enter(f.World(), e, StateId(AiAttack::Leap, AiStage::WindUp), 30);
  e.AttackOrigin = At(1, 1);
  e.AttackPoint = At(2, 2);
  e.AttackDirection = At(0, 1);
  e.AttackTargetId = 1;
  e.RushHits = 15;
  // Same attack: kept.
  EnemyAi::Enter(f.World(), e, StateId(AiAttack::Leap, AiStage::Airborne), 15);
  EXPECT_EQ(e.AttackTargetId, 1);
  // Idle has no attack: kept.
  EnemyAi::Enter(f.World(), e, StateId::Idle, -1);
  EXPECT_EQ(e.AttackPoint, At(2, 2));
  // From Idle into the attack: cleared.
  EnemyAi::Enter(f.World(), e, StateId(AiAttack::Leap, AiStage::WindUp), 30);
  EXPECT_EQ(e.AttackOrigin, Vec2::Zero);
  EXPECT_EQ(e.AttackPoint, Vec2::Zero);
  EXPECT_EQ(e.AttackDirection, Vec2::Zero);
  EXPECT_EQ(e.AttackTargetId, 0);
  EXPECT_EQ(e.RushHits, 0);
}

TEST(EnemyAi, TriggersFollowTheMachineRows) {
  struct Case {
    EnemyKind Kind;
    StateId From;
    AiTrigger On;
    bool Changes;
    StateId To;
  };
  const StateId runnerWindUp(AiAttack::Lunge, AiStage::WindUp);
  const StateId dash(AiAttack::Lunge, AiStage::Dash);
  const StateId airborne(AiAttack::Leap, AiStage::Airborne);
  const StateId recovery(AiAttack::Leap, AiStage::Recovery);
  // The expected state equals the starting one wherever nothing changes. Death on an enemy that is
  // already Dead is such a case, so a second death is not reported as a change.
  const Case cases[] = {
      {EnemyKind::Runner, runnerWindUp, AiTrigger::Taunt, true, StateId::Idle},
      {EnemyKind::Runner, runnerWindUp, AiTrigger::Knockback, false, runnerWindUp},
      {EnemyKind::Runner, dash, AiTrigger::Knockback, true, StateId::Idle},
      {EnemyKind::Runner, dash, AiTrigger::Moved, true, StateId::Idle},
      {EnemyKind::Runner, StateId(AiStage::Chase), AiTrigger::Taunt, false,
       StateId(AiStage::Chase)},
      {EnemyKind::Runner, StateId(AiStage::Chase), AiTrigger::Death, true,
       sim::EnemyMachines::Dead},
      {EnemyKind::Leaper, airborne, AiTrigger::Knockback, false, airborne},
      {EnemyKind::Leaper, airborne, AiTrigger::ControlDenied, false, airborne},
      {EnemyKind::Leaper, airborne, AiTrigger::Death, true, sim::EnemyMachines::Dead},
      {EnemyKind::Leaper, recovery, AiTrigger::Taunt, false, recovery},
      {EnemyKind::Runner, sim::EnemyMachines::Dead, AiTrigger::Death, false,
       sim::EnemyMachines::Dead},
      {EnemyKind::Dummy, StateId::Idle, AiTrigger::Death, false, StateId::Idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::ToString(c.From) + " " + sim::ToString(c.On));
    EnemyFight f = One(c.Kind);
    EnemyState& e = f.Enemy();
    // Writes the state directly rather than through Enter, so a case can start in the middle of an
    // attack without a length or earlier stages.
    e.Ai = sim::AiState{c.From, 5, 40};
    EXPECT_EQ(EnemyAi::Interrupt(f.World(), e, c.On), c.Changes);
    EXPECT_EQ(e.Ai.State, c.To);
  }
}

TEST(EnemyAi, BrokenWindUpIsCancelledAndBrokenDashStopped) {
  EnemyFight f = One(EnemyKind::Runner);
  EnemyState& e = f.Enemy();
  e.Ai = sim::AiState{StateId(AiAttack::Lunge, AiStage::WindUp), 5, 40};
  ASSERT_TRUE(EnemyAi::Interrupt(f.World(), e, AiTrigger::Taunt));
  ASSERT_EQ(f.World().Events.size(), 1u);
  EXPECT_EQ(f.World().Events[0].Type, SimEventType::TelegraphCancelled);
  // Breaking an attack also delays the next one: 30 ticks from the current tick 10, not from the
  // state's start tick 5.
  EXPECT_EQ(e.NextAttackTick, 10 + 30);

  f.World().Events.clear();
  e.Ai = sim::AiState{StateId(AiAttack::Lunge, AiStage::Dash), 5, 8};
  // Back to 0, since the first half already left 40 here and the check below would pass without a
  // new write.
  e.NextAttackTick = 0;
  ASSERT_TRUE(EnemyAi::Interrupt(f.World(), e, AiTrigger::Knockback));
  // A dash is past its wind-up, so stopping it cancels no telegraph, yet the delay for the next
  // attack still applies.
  EXPECT_TRUE(f.World().Events.empty());
  EXPECT_EQ(e.NextAttackTick, 40);

  // Death cancels nothing.
  e.Ai = sim::AiState{StateId(AiAttack::Lunge, AiStage::WindUp), 5, 40};
  // Starting from 0 makes the last check show that Death leaves the attack delay untouched, unlike
  // Taunt on the same wind-up.
  e.NextAttackTick = 0;
  ASSERT_TRUE(EnemyAi::Interrupt(f.World(), e, AiTrigger::Death));
  EXPECT_TRUE(f.World().Events.empty());
  EXPECT_EQ(e.NextAttackTick, 0);
}

TEST(EnemyAi, BossesRouteTheirOwnTriggers) {
  EnemyFight f(WorldBuilder().Build());
  EnemyState& boss = f.World().SpawnEnemy(EnemyKind::ForgeBoss, At(0, 0), sim::EnemyModifier::None);
  // For a boss the call reports no change, even for Death, so a caller cannot rely on Interrupt to
  // bring a boss into a dead state.
  EXPECT_FALSE(EnemyAi::Interrupt(f.World(), boss, AiTrigger::Death));
}

TEST(EnemyAi, LocomotionPicksTheStage) {
  struct Case {
    bool Target, Walk, Retreat, Closing;
    AiStage Stage;
  };
  // The flags have an order of precedence. Without walking the answer is Idle, with or without a
  // target; without a target a walker wanders; with one, Retreat beats Closing, and a walker with
  // neither stands in Idle.
  const Case cases[] = {
      {true, true, false, true, AiStage::Chase},  {true, true, false, false, AiStage::Idle},
      {true, true, true, true, AiStage::Retreat}, {false, true, false, false, AiStage::Wander},
      {true, false, false, true, AiStage::Idle},  {false, false, false, false, AiStage::Idle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(sim::ToString(c.Stage));
    EXPECT_EQ(EnemyAi::Locomotion(c.Target, c.Walk, c.Retreat, c.Closing), c.Stage);
  }
}

TEST(EnemyAi, LocomoteLeavesAttacksAndNonLocomotionStagesAlone) {
  EnemyFight f = One(EnemyKind::Runner);
  EnemyState& e = f.Enemy();
  // An accepted stage is entered as an open state: start tick 10 and end tick 0.
  EnemyAi::Locomote(f.World(), e, AiStage::Chase);
  EXPECT_EQ(e.Ai, (sim::AiState{StateId(AiStage::Chase), 10, 0}));
  // An attack must run its course and Dead must stay final, so in both cases the request for Idle
  // is dropped.
  e.Ai = sim::AiState{StateId(AiAttack::Lunge, AiStage::WindUp), 5, 40};
  EnemyAi::Locomote(f.World(), e, AiStage::Idle);
  EXPECT_EQ(e.Ai.State, StateId(AiAttack::Lunge, AiStage::WindUp));
  e.Ai = sim::AiState{sim::EnemyMachines::Dead, 5, 0};
  EnemyAi::Locomote(f.World(), e, AiStage::Idle);
  EXPECT_EQ(e.Ai.State, sim::EnemyMachines::Dead);
}

TEST(EnemyAi, LaneClearSweepsTheGuardAgainstWalls) {
  // A wall across x = 2..3 between the enemy at 0 and targets at 6.
  auto room =
      std::make_shared<const sim::RoomShape>(std::vector<sim::Box>{sim::Box(At(2, -5), At(3, 5))},
                                             std::nullopt, std::vector<sim::Box>{}, 0);
  EnemyFight f(WorldBuilder()
                   .Room(room)
                   .Enemy(EnemyKind::Spitter, At(0, 0))
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Enemy(EnemyKind::Bruiser, At(0, 0))
                   .Build());
  // The same target behind the same wall gives different answers, because the enemy's kind selects
  // what is swept: a shot, the body, or nothing at all.
  const EnemyTarget far(1, At(6, 0), SimScalar::Decimal("0.5"), false);
  EXPECT_FALSE(EnemyAi::LaneClear(f.World(), f.Enemy(0), far));  // Shot
  EXPECT_FALSE(EnemyAi::LaneClear(f.World(), f.Enemy(1), far));  // Body
  EXPECT_TRUE(EnemyAi::LaneClear(f.World(), f.Enemy(2), far));   // None
  // Within reach of the muzzle point (0.45 ahead), walls do not matter.
  const EnemyTarget close(1, Vec2(SimScalar::Decimal("1.25"), SimScalar(0)),
                          SimScalar::Decimal("0.5"), false);
  EXPECT_TRUE(EnemyAi::LaneClear(f.World(), f.Enemy(0), close));
  // The lane runs up along x = 0 while the wall starts at x = 2, so the wall does not reach into
  // it.
  const EnemyTarget open(1, At(0, 6), SimScalar::Decimal("0.5"), false);
  EXPECT_TRUE(EnemyAi::LaneClear(f.World(), f.Enemy(0), open));
}

// The lane test as it stood before it took the distance from its caller and
// compared the muzzle's reach without a root.
bool FormerLaneClear(const sim::SimWorld& world, const EnemyState& e, const EnemyTarget& target,
                     bool shot) {
  const Vec2 d = target.Position - e.Position;
  const SimScalar length = d.Length();
  // Raw 4294 is about one millionth. With the two positions this close there is no usable
  // direction, and dividing by the length could divide by zero.
  if (length <= SimScalar::FromRaw(4294)) return true;
  const Vec2 dir = d / length;
  const SimScalar radius = shot ? sim::Tuning::ShotRadius : e.Radius;
  // A shot starts at the edge of the body, a body lane at its centre. The swept radius changes
  // with it, so both choices have to use the same flag.
  const Vec2 start = shot ? e.Position + dir * e.Radius : e.Position;
  const SimScalar reach = target.Radius + radius;
  if (Vec2::Distance(start, target.Position) <= reach) return true;
  Vec2 stop;
  // The sweep ends one reach short of the target's centre, where the moving circle first touches
  // the target. A wall beyond that point does not block, and the stop position goes unused.
  return !sim::Collision::SweepHitsWall(*world.Room(), start, target.Position - dir * reach, radius,
                                        stop, false);
}

// Targets at raws from the muzzle's reach beside a wall the muzzle touches,
// and farther ones behind it, for a shot and a body lane: both forms give
// the former answer.
TEST(EnemyAi, LaneClearGivenTheDistanceMatchesTheFormerTest) {
  auto room = std::make_shared<const sim::RoomShape>(
      std::vector<sim::Box>{sim::Box(Vec2(SimScalar::Decimal("0.625"), SimScalar(-5)), At(5, 5))},
      std::nullopt, std::vector<sim::Box>{}, 0);
  EnemyFight f(WorldBuilder()
                   .Room(room)
                   .Enemy(EnemyKind::Spitter, At(0, 0))
                   .Enemy(EnemyKind::Runner, At(0, 0))
                   .Build());
  // A fixed start value gives the same 6000 lanes in each run, so a failing k can be repeated.
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  int clear = 0, blocked = 0;
  for (int k = 0; k < 6000; ++k) {
    // The unsigned multiplication wraps modulo 2^64, which is well defined and is what mixes the
    // bits.
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    const EnemyState& e = f.Enemy(k % 2);
    // Most at raws from the reach's end, the rest out to 8, so the reach and
    // the wall both decide some lanes.
    const bool shot = k % 2 == 0;
    // The shift leaves 35 bits, so with 32 fraction bits the angle runs from 0 to just under 8,
    // more than a full turn of about 6.28.
    const SimScalar angle = SimScalar::FromRaw(static_cast<std::int64_t>(state >> 29));
    const Vec2 dir(sim::SimMath::Cos(angle), sim::SimMath::Sin(angle));
    // The centre distance at which the early exit flips. For a shot it is the muzzle offset
    // e.Radius plus the reach; for a body the reach already contains e.Radius.
    const SimScalar edge =
        SimScalar::Decimal("0.5") + e.Radius + (shot ? sim::Tuning::ShotRadius : SimScalar::Zero);
    const auto jitter = static_cast<std::int64_t>(state & 0x7FFF) - 0x4000;
    // k / 2 gives neighbouring spitter and runner lanes the same choice. A quarter of them, first
    // k = 6 and 7, take a length from 0 up to 8; the others stay within 16384 raws of the edge.
    const SimScalar length =
        (k / 2) % 4 == 3 ? SimScalar::FromRaw(static_cast<std::int64_t>((state >> 8) & 0x7FFFFFFFF))
                         : edge + SimScalar::FromRaw(jitter);
    const EnemyTarget target(1, e.Position + dir * length, SimScalar::Decimal("0.5"), false);
    SCOPED_TRACE(k);
    const bool former = FormerLaneClear(f.World(), e, target, shot);
    EXPECT_EQ(EnemyAi::LaneClear(f.World(), e, target), former);
    // The overload with a distance trusts its caller, so it gets the length of the final, rounded
    // position difference rather than the length the target was built from.
    EXPECT_EQ(EnemyAi::LaneClear(f.World(), e, target, (target.Position - e.Position).Length()),
              former);
    (former ? clear : blocked) += 1;
  }
  // Agreement would mean little if nearly all lanes had the same answer, so both outcomes must
  // occur often.
  EXPECT_GT(clear, 100);
  EXPECT_GT(blocked, 100);
}

}  // namespace

// Enemy attacks run through whole ticks of the simulation: what the players
// and the effigy an attack was aimed at end the tick with.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAi.h"
#include "sim/enemies/EnemySystem.h"
#include "tests/support/EffigyHelpers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::AiStage;
using sim::Element;
using sim::EnemyKind;
using sim::EnemyState;
using sim::HazardKind;
using sim::SimEventType;
using sim::SimScalar;
using sim::StateId;
using sim::Vec2;
using sim_testing::At;
using sim_testing::WorldBuilder;
namespace EnemySystem = sim::EnemySystem;

const SimScalar kFull = sim::Tuning::PlayerHealth;
const SimScalar kEffigyHealth = 100;

// Holds one simulation at a time. Calling Build again replaces it and destroys the old world, so
// references from Player, Enemy or Effigy must be fetched anew after each Build.
class EnemyHitsLandTest : public testing::Test {
 protected:
  void Build(WorldBuilder builder) { Sim = builder.Build(); }
  sim::SimWorld& World() { return Sim->World(); }
  sim::PlayerState& Player(int index) { return *World().Players[static_cast<std::size_t>(index)]; }
  EnemyState& Enemy() { return *World().Enemies[0]; }

  sim::EffigyState& Effigy(Vec2 at) {
    sim::EffigyState& effigy = *sim_testing::PlaceEffigy(World(), at, kEffigyHealth, kEffigyHealth);
    // Far beyond the few dozen ticks a test runs, so the effigy does not run out before its health
    // is checked.
    effigy.EndTick = 100000;
    return effigy;
  }

  // The enemy's attack is wound up, aimed along direction at the target, and
  // starts its strike on the next tick.
  void WoundUp(EnemyState& e, Vec2 direction, Vec2 point, int targetId) {
    sim::EnemyAi::Enter(World(), e, StateId(sim::AiAttacks::Of(e.Attack), AiStage::WindUp), 1);
    e.AttackOrigin = e.Position;
    e.AttackDirection = direction;
    e.AttackPoint = point;
    e.AttackTargetId = targetId;
  }

  void Step() { Sim->Step({}); }

  std::unique_ptr<sim::Simulation> Sim;
};

TEST_F(EnemyHitsLandTest, SlamLandsOnThePlayerAndTheAimedEffigyInItsTick) {
  Build(WorldBuilder().Player(At(2, 0)).Player(At(0, 9)).Enemy(EnemyKind::Bruiser, At(0, 0)));
  sim::EffigyState& effigy = Effigy(At(-2, 0));
  // The slam faces east, yet the effigy stands 2 to the west and the player 2 to the east. Both
  // take 20, so the blow also reaches behind the bruiser; the player 9 away is untouched.
  WoundUp(Enemy(), At(1, 0), Vec2::Zero, effigy.Id);
  Step();
  EXPECT_EQ(Player(0).Health, kFull - 20);
  EXPECT_EQ(Player(1).Health, kFull);
  EXPECT_EQ(effigy.Health, kEffigyHealth - 20);
}

TEST_F(EnemyHitsLandTest, DashHitsThePlayerAndTheAimedEffigyOnceEach) {
  const SimScalar side = SimScalar::Decimal("0.875");
  Build(WorldBuilder().Player(Vec2(side, SimScalar(2))).Enemy(EnemyKind::Runner, At(0, 0)));
  sim::EffigyState& effigy = Effigy(Vec2(-side, SimScalar(2)));
  EnemyState& e = Enemy();
  WoundUp(e, At(0, 1), Vec2::Zero, effigy.Id);
  // Starts the dash at once, with the aim set above, instead of waiting for the wind-up to run
  // out.
  EnemySystem::StartDash(World(), e);
  // Five ticks are more than the dash's three, so a repeated hit would show as 16 lost instead of
  // 8. The 30-tick cooldown keeps a second lunge out of the window.
  for (int t = 0; t < 5; ++t) Step();
  EXPECT_EQ(Player(0).Health, kFull - 8);
  EXPECT_EQ(effigy.Health, kEffigyHealth - 8);
}

TEST_F(EnemyHitsLandTest, RushShovesEachPlayerToItsOwnSideAndHitsTheEffigy) {
  // Right of the lane, left of it, and on its centre line at an even index.
  Build(WorldBuilder()
            .Player(Vec2(SimScalar::Decimal("0.5"), SimScalar(3)))
            .Player(Vec2(SimScalar::Decimal("-0.5"), SimScalar(5)))
            .Player(At(0, 7))
            .Enemy(EnemyKind::Charger, At(0, 0)));
  sim::EffigyState& effigy = Effigy(At(0, 9));
  EnemyState& e = Enemy();
  WoundUp(e, At(0, 1), At(0, 12), effigy.Id);
  Step();  // the strike starts the rush
  ASSERT_EQ(e.Ai.State, StateId(sim::AiAttack::Charge, AiStage::Rush));
  const Vec2 expected[] = {At(25, 0), At(-25, 0), At(-25, 0)};
  Vec2 pushed[3] = {};
  for (int t = 0; t < 30 && e.Ai.State.Stage == AiStage::Rush; ++t) {
    Step();
    // Takes each player's push on the first tick its health has dropped, since later ticks may
    // change it. A zero vector marks a player not yet recorded.
    for (int p = 0; p < 3; ++p)
      if (pushed[p] == Vec2::Zero && Player(p).Health < kFull) pushed[p] = Player(p).PushVelocity;
  }
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    // Exactly one hit of 18: a second one on the way through would leave 36 missing.
    EXPECT_EQ(Player(p).Health, kFull - 18);
    EXPECT_EQ(pushed[p], expected[p]);
  }
  EXPECT_EQ(effigy.Health, kEffigyHealth - 18);
}

TEST_F(EnemyHitsLandTest, LandingStompsThePlayerAndTheAimedEffigy) {
  Build(WorldBuilder().Player(At(1, 6)).Player(At(4, 6)).Enemy(EnemyKind::Leaper, At(0, 0)));
  sim::EffigyState& effigy = Effigy(At(-1, 6));
  EnemyState& e = Enemy();
  WoundUp(e, At(0, 1), At(0, 6), effigy.Id);
  EnemySystem::TakeOff(World(), e);
  // The flight lasts 15 ticks, so the last of these steps is the landing. Recovery then runs for
  // 15 more, which lets the check below see it.
  for (int t = 0; t < 15; ++t) Step();
  ASSERT_EQ(e.Ai.State, StateId(sim::AiAttack::Leap, AiStage::Recovery));
  EXPECT_EQ(Player(0).Health, kFull - 12);
  EXPECT_EQ(Player(1).Health, kFull);  // outside the landing circle of 2
  EXPECT_EQ(effigy.Health, kEffigyHealth - 12);
}

// A shard that took Steam in flight with a partner of 10 lifts its 10 to 15.
TEST_F(EnemyHitsLandTest, ReactedShotKeepsItsPartnerStrengthWhenItLands) {
  for (const bool atEffigy : {false, true}) {
    SCOPED_TRACE(atEffigy ? "effigy" : "player");
    Build(WorldBuilder().Player(atEffigy ? At(0, 9) : At(1, 0)));
    sim::EffigyState& effigy = Effigy(atEffigy ? At(1, 0) : At(0, -9));
    sim::HostileState& shard = World().FireShard(98, At(0, 0), At(1, 0), SimScalar(10));
    // The shot is aimed at the effigy in both cases. With the player at (1, 0) and the effigy 9
    // away, it still strikes the player in its path, so the target id does not spare others.
    shard.TargetId = effigy.Id;
    shard.Reacted = sim::ReactedState::Steam;
    shard.ReactionB = SimScalar(10);
    // The clean-up frees a spent shot, so it is looked up by id each tick.
    const int id = shard.Id;
    // A spent shot may still be listed as Dead or may already be freed; both count as landed.
    const auto flying = [&] {
      for (const auto& hostile : World().Hostiles)
        if (hostile->Id == id && !hostile->Dead) return true;
      return false;
    };
    // The limit of 10 ticks keeps a shot that misses from looping for ever, and the assertion
    // after it reports the miss.
    for (int t = 0; t < 10 && flying(); ++t) Step();
    ASSERT_FALSE(flying());
    EXPECT_EQ(effigy.Health, atEffigy ? kEffigyHealth - 15 : kEffigyHealth);
    EXPECT_EQ(Player(0).Health, atEffigy ? kFull : kFull - 15);
  }
}

TEST_F(EnemyHitsLandTest, ElementalEliteSlamAndChargeLayTheirGround) {
  // The player is 20 away, out of the slam's reach; the fire patch must be laid all the same.
  Build(WorldBuilder().Player(At(0, 20)).Enemy(EnemyKind::Bruiser, At(0, 0)));
  EnemyState& bruiser = Enemy();
  bruiser.ElementalAffinity = Element::Fire;
  WoundUp(bruiser, At(1, 0), Vec2::Zero, 1);
  Step();
  ASSERT_EQ(World().Hazards.size(), 1u);
  EXPECT_EQ(World().Hazards[0]->Kind, HazardKind::EliteFirePatch);
  EXPECT_EQ(World().Hazards[0]->OwnerEnemyId, bruiser.Id);

  // A storm charger's trail follows the whole rush and is armed to strike
  // 24 ticks after it ends.
  Build(WorldBuilder().Player(At(5, 20)).Enemy(EnemyKind::Charger, At(0, 0)));
  EnemyState& charger = Enemy();
  charger.ElementalAffinity = Element::Storm;
  WoundUp(charger, At(0, 1), At(0, 10), 1);
  Step();
  ASSERT_EQ(World().Hazards.size(), 1u);
  EXPECT_TRUE(World().Hazards[0]->ChargePending);
  int ended = 0;
  // Zero doubles as "not ended yet", which works because the tick is past 0 after the first Step.
  // A rush of 10 needs 22 ticks, inside the limit of 30.
  for (int t = 0; t < 30 && ended == 0; ++t) {
    Step();
    if (!charger.Rushing()) ended = World().Tick;
  }
  ASSERT_NE(ended, 0);
  ASSERT_EQ(World().Hazards.size(), 1u);
  const sim::HazardState& trail = *World().Hazards[0];
  EXPECT_EQ(trail.Kind, HazardKind::EliteStormTrail);
  EXPECT_FALSE(trail.ChargePending);
  EXPECT_EQ(trail.Position, At(0, 0));
  EXPECT_EQ(trail.SegmentEnd, At(0, 10));
  EXPECT_EQ(trail.LiveTick, ended + 24);
}

TEST_F(EnemyHitsLandTest, StoppedRushFinishesItsStormTrail) {
  Build(WorldBuilder().Player(At(5, 20)).Enemy(EnemyKind::Charger, At(0, 0)));
  EnemyState& charger = Enemy();
  charger.ElementalAffinity = Element::Storm;
  WoundUp(charger, At(0, 1), At(0, 10), 1);
  Step();
  Step();
  Step();
  // The first step started the rush and two more moved it along. Knockback is one of the triggers
  // that break a rush, and the trail must be settled inside this call, as no tick runs before the
  // checks.
  sim::EnemyAi::Interrupt(World(), charger, sim::AiTrigger::Knockback);
  ASSERT_FALSE(charger.Rushing());
  ASSERT_EQ(World().Hazards.size(), 1u);
  EXPECT_FALSE(World().Hazards[0]->ChargePending);
  // The 24 ticks count from the interruption, not from when the full rush would have ended.
  EXPECT_EQ(World().Hazards[0]->LiveTick, World().Tick + 24);
}

}  // namespace

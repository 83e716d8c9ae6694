/*
 * Checks the rules that other Warden code asks for: tuning by encounter and floor, attack pools,
 * health floors, immunities and shelter. The first group calls plain functions with numbers or a
 * bare WardenState. The second uses a small world, because those rules must find the Warden's body
 * among the enemies and read its phase and stage from the shared WardenState. Nothing is
 * simulated; each test sets phase, stage and marks itself and asks again.
 */
#include "sim/bosses/warden/WardenRules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Element;
using sim::SimScalar;
using sim::StateId;
using sim::WardenAttack;
using sim::WardenPhase;
using namespace sim::WardenRules;
using namespace sim::WardenShelters;
using sim_testing::At;

TEST(WardenRules, TierTablesClampTheEncounter) {
  struct Case {
    int Encounter;
    int Tier;
  };
  // Encounters outside the table take the nearest tier: -4 and 0 count as 1, and 9 counts as 3.
  // The values below are the same at each of these encounters.
  for (const Case c : {Case{-4, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{9, 3}}) {
    SCOPED_TRACE(c.Encounter);
    EXPECT_EQ(BossTier(c.Encounter), c.Tier);
    EXPECT_EQ(AttacksPerElement(c.Encounter), 3);
    EXPECT_EQ(ShardCount(c.Encounter), 7);
    EXPECT_EQ(ArcLineCount(c.Encounter), 10);
    EXPECT_EQ(RingThickness(c.Encounter).Raw, SimScalar::Decimal("2.5").Raw);
    EXPECT_EQ(SlamDegrees(c.Encounter), SimScalar(45));
  }
}

TEST(WardenRules, TimingsOnFloorOne) {
  EXPECT_EQ(AttackGap(1), SimScalar(3));
  EXPECT_EQ(TeleportSeconds(1), SimScalar(1));
  EXPECT_EQ(NovaWindUp(1), SimScalar(5));
  EXPECT_EQ(ArcWindUp(1), SimScalar(2));
  EXPECT_EQ(RingSpeed(1), SimScalar(8));
  // Raw values have 32 fraction bits. Two thirds of 2^32 is 2863311530.67, stored as 2863311531;
  // one third is 1431655765.33, stored as 1431655765.
  EXPECT_EQ(Phase2At(5).Raw, 2863311531);
  EXPECT_EQ(Phase3At(5).Raw, 1431655765);
  EXPECT_EQ(PhaseCount(7), 3);
}

TEST(WardenRules, PhaseIndexOfRisingThrows) {
  // The index is zero-based, from Attuned at 0 to Velmorance at 2. Rising comes before the fight
  // proper and throws instead of passing for phase 0.
  EXPECT_EQ(PhaseIndex(WardenPhase::Attuned), 0);
  EXPECT_EQ(PhaseIndex(WardenPhase::Velmorance), 2);
  EXPECT_THAT([] { PhaseIndex(WardenPhase::Rising); },
              sim_testing::ThrowsSim<sim::ArgumentOutOfRangeException>(
                  "the intro has no phase index", "phase"));
}

TEST(WardenRules, UltimateAndDeathFloor) {
  // At the first encounter nothing is due in phase index 0, while index 1 makes the ultimate due
  // unless the flag is set.
  EXPECT_FALSE(UltimateDue(1, 0, false));
  EXPECT_TRUE(UltimateDue(1, 1, false));
  EXPECT_FALSE(UltimateDue(1, 1, true));
  EXPECT_FALSE(UltimateDue(9, 7, false));   // meeting 4, last phase
  EXPECT_FALSE(UltimateDue(0, -2, false));  // phase index clamped to 0
  EXPECT_EQ(DeathFloor(1, 2, false), SimScalar::Zero);
  EXPECT_EQ(DeathFloor(1, 1, false), SimScalar::Zero);  // not the last phase
  // The floor is zero for status and direct damage alike, so either kind may finish the Warden
  // here.
  EXPECT_EQ(DamageFloor(1, 2, sim::DamageGroup::Status), SimScalar::Zero);
  EXPECT_EQ(DamageFloor(1, 2, sim::DamageGroup::Direct), SimScalar::Zero);
}

// Each active element brings two attacks, and RiftSlam and RimLash close the list: one, two and
// three elements give 4, 6 and 8 entries.
TEST(WardenRules, PoolHoldsTheAttunedAttacksThenRimLash) {
  using A = WardenAttack;
  struct Case {
    int Encounter;
    int PhaseIndex;
    Element Current;
    std::vector<A> Pool;
  };
  const std::vector<Case> cases{
      {1, 0, Element::Frost, {A::ShardVolley, A::GlacialRing, A::RiftSlam, A::RimLash}},
      {1,
       2,
       Element::Storm,
       {A::EmberRain, A::FlameSweep, A::ThunderCall, A::ArcLines, A::RiftSlam, A::RimLash}},
      {4,
       0,
       Element::Fire,
       {A::EmberRain, A::FlameSweep, A::ShardVolley, A::GlacialRing, A::ThunderCall, A::ArcLines,
        A::RiftSlam, A::RimLash}},
  };
  for (const Case& c : cases) {
    // Encounter and phase share one number in the trace: 12 means encounter 1, phase index 2.
    SCOPED_TRACE(c.Encounter * 10 + c.PhaseIndex);
    EXPECT_EQ(Pool(c.Encounter, c.PhaseIndex, c.Current), c.Pool);
  }
}

TEST(WardenRules, ElementsOfAttacksAndPhases) {
  EXPECT_EQ(ElementOf(WardenAttack::FlameSweep), Element::Fire);
  EXPECT_EQ(ElementOf(WardenAttack::GlacialRing), Element::Frost);
  EXPECT_EQ(ElementOf(WardenAttack::ArcLines), Element::Storm);
  // Attacks without an element return an empty optional, as does None, so callers have to check
  // before using the value.
  EXPECT_FALSE(ElementOf(WardenAttack::RiftSlam).has_value());
  EXPECT_FALSE(ElementOf(WardenAttack::None).has_value());
  EXPECT_TRUE(Unlocked(WardenAttack::RimLash, 1));
  EXPECT_FALSE(Unlocked(WardenAttack::None, 1));

  sim::WardenState s;
  s.Current = Element::Storm;
  s.Encounter = 2;
  // A fresh state is still in Rising, where just the current element is active.
  EXPECT_EQ(Active(s), std::vector<Element>{Element::Storm});  // Rising
  s.Phase = WardenPhase::Velmorance;
  // The list starts with the current element. Pool does not keep that order: with Storm current it
  // still names the Fire attacks first.
  EXPECT_EQ(Active(s), (std::vector<Element>{Element::Storm, Element::Fire, Element::Frost}));
}

// Supplies one player, the Warden's body and a Runner for comparison. The accessors rely on the
// order in which SetUp adds the enemies: the Warden is index 0, the Runner index 1.
class WardenRulesWorld : public testing::Test {
 protected:
  void SetUp() override {
    sim_ = sim_testing::WorldBuilder()
               .Player(At(0, 0))
               .Enemy(sim::EnemyKind::Warden, At(0, 0))
               .Enemy(sim::EnemyKind::Runner, At(5, 5))
               .Build();
    // The state must exist before the lines below fill it in, as state() dereferences the pointer.
    world().Warden = std::make_unique<sim::WardenState>();
    body().MaxHealth = SimScalar(9000);
    // Ties the state to its body by id. The rules must tell the Warden from the Runner, and the
    // tests check both.
    world().Warden->EnemyId = body().Id;
    world().Warden->Encounter = 1;
  }
  sim::SimWorld& world() { return sim_->World(); }
  sim::EnemyState& body() { return *world().Enemies[0]; }
  sim::EnemyState& runner() { return *world().Enemies[1]; }
  sim::WardenState& state() { return *world().Warden; }

  // Owns the world behind the references handed out above; SetUp builds a new one for each test.
  std::unique_ptr<sim::Simulation> sim_;
};

TEST_F(WardenRulesWorld, HealthFloorByPhase) {
  struct Case {
    WardenPhase Phase;
    std::int64_t Raw;
  };
  const SimScalar max(9000);
  // In Attuned and Fractured, health stops at the line to the next phase, 2/3 and 1/3 of the
  // maximum. Rising and Velmorance have no such stop.
  for (const Case c : {Case{WardenPhase::Rising, 0},
                       Case{WardenPhase::Attuned, (max * sim::Tuning::PhaseLine2).Raw},
                       Case{WardenPhase::Fractured, (max * sim::Tuning::PhaseLine3).Raw},
                       Case{WardenPhase::Velmorance, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.Phase));
    state().Phase = c.Phase;
    EXPECT_EQ(HealthFloor(world(), body()).Raw, c.Raw);
    EXPECT_EQ(HealthFloor(world(), runner()), SimScalar::Zero);
  }
  // The loop ended on Velmorance, so the floor is still 0 until the phase is set back.
  EXPECT_EQ(HealthFloor(world(), body()).Raw, 0);
  state().Phase = WardenPhase::Attuned;
  // The stored two thirds is rounded up, so the floor lies 3000 raw units above an exact 6000.
  EXPECT_EQ(HealthFloor(world(), body()).Raw, 25769803779000);  // 9000 x raw 2863311531 >> 32
}

TEST_F(WardenRulesWorld, IgnoresBlindAndFreezeAlwaysAndAllWhileUntouchable) {
  state().Phase = WardenPhase::Attuned;
  state().Ai.State = StateId::Idle;  // touchable
  for (const sim::StatusKind status : {sim::StatusKind::Burn, sim::StatusKind::Blind,
                                       sim::StatusKind::Freeze, sim::StatusKind::Stun}) {
    SCOPED_TRACE(static_cast<int>(status));
    EXPECT_FALSE(Ignores(world(), runner(), status));
  }
  // Blind and Freeze are refused even while the Warden can be hurt; Burn gets through in that
  // case.
  EXPECT_TRUE(Ignores(world(), body(), sim::StatusKind::Blind));
  EXPECT_TRUE(Ignores(world(), body(), sim::StatusKind::Freeze));
  EXPECT_FALSE(Ignores(world(), body(), sim::StatusKind::Burn));
  EXPECT_FALSE(Invulnerable(world(), body()));

  // During a rift step the body cannot be hurt, and that also shuts out Burn. The Runner in the
  // same world is unaffected.
  state().Ai.State = StateId(sim::AiStage::RiftStep);
  EXPECT_TRUE(Invulnerable(world(), body()));
  EXPECT_TRUE(Ignores(world(), body(), sim::StatusKind::Burn));
  EXPECT_FALSE(Invulnerable(world(), runner()));
}

TEST_F(WardenRulesWorld, NovaCirclesNeedTheNovaOnlyForShielding) {
  sim::PlayerState& player = *world().Players[0];
  player.Position = At(4, 0);
  state().Marks = {At(0, 0)};
  state().Ai.State = StateId::Idle;
  // InNovaCircle looks at the distance alone, so it holds while idle. The circle reaches 4 m, rim
  // included.
  EXPECT_TRUE(InNovaCircle(world(), player));  // rim counts
  EXPECT_FALSE(NovaShields(world(), player));
  // The same query succeeds below once the nova winds up, so the stage is what makes it fail here.
  EXPECT_FALSE(TouchesNovaCircle(world(), At(5, 0), SimScalar(1)));

  state().Ai.State = StateId(sim::AiAttack::VelmoraNova, sim::AiStage::WindUp);
  EXPECT_TRUE(NovaCirclesUp(&state()));
  EXPECT_TRUE(NovaShields(world(), player));
  EXPECT_TRUE(InAnyNovaCircle(world(), At(0, 4)));
  EXPECT_FALSE(InAnyNovaCircle(world(), At(0, 5)));
  // A body touches the circle when its distance is at most both radii together: 5 <= 4 + 1 holds,
  // 6 <= 5 does not.
  EXPECT_TRUE(TouchesNovaCircle(world(), At(5, 0), SimScalar(1)));
  EXPECT_FALSE(TouchesNovaCircle(world(), At(6, 0), SimScalar(1)));
  player.Position = At(5, 0);
  EXPECT_FALSE(NovaShields(world(), player));

  // The stage is still the nova's wind-up, so the missing marks alone take the circles down.
  state().Marks.clear();
  EXPECT_FALSE(NovaCirclesUp(&state()));
  EXPECT_FALSE(NovaCirclesUp(nullptr));
}

TEST_F(WardenRulesWorld, DomesShelterOnlyWhileTheHoldStands) {
  state().HoldDomes = {At(10, 0)};
  state().Ai.State = StateId(sim::AiAttack::RiftHold, sim::AiStage::Stand);
  // No nova marks are set, so the shelter comes from the dome: (12, 0) is 2 m from its centre. The
  // same point loses it once the stage is Bursting.
  EXPECT_TRUE(InAnyNovaCircle(world(), At(12, 0)));
  state().Ai.State = StateId(sim::AiAttack::RiftHold, sim::AiStage::Bursting);
  EXPECT_FALSE(InAnyNovaCircle(world(), At(12, 0)));
}

}  // namespace

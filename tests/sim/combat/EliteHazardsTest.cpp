/*
 * Checks the ground hazards that elemental bruisers and chargers leave behind: patches from a slam
 * and trails from a charge. A test spawns an enemy with an affinity, calls Slam, or BeginCharge,
 * Travel and EndCharge in that order, and inspects World.Hazards and World.Events. Fire and frost
 * hazards are live at once and last for a time, while storm hazards wait and strike on a single
 * tick. Travel expects the enemy to have moved already and is given the position it left.
 */
#include "sim/combat/EliteHazards.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::Element;
using sim::EnemyKind;
using sim::EnemyState;
using sim::HazardKind;
using sim::HazardState;
using sim::SimEventType;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
namespace EliteHazards = sim::EliteHazards;

// Radius shared by the trails of all three elements.
const SimScalar kTrail = SimScalar::Decimal("0.75");

class EliteHazardsTest : public testing::Test {
 protected:
  sim::SimWorld World{nullptr, 1};

  // The hazards' damage depends on the floor, which is read from the run, so the world needs one
  // before any slam.
  EliteHazardsTest() { World.Run = std::make_unique<sim::RunState>(nullptr, nullptr); }

  // Spawns the enemy without a modifier and sets its affinity directly. Events are cleared at the
  // end, so a test sees just what its own calls raise.
  EnemyState& Elite(EnemyKind kind, Element affinity, Vec2 at) {
    EnemyState& e = World.SpawnEnemy(kind, at, sim::EnemyModifier::None);
    e.ElementalAffinity = affinity;
    e.AttackOrigin = at;
    World.Events.clear();
    return e;
  }

  int Count(SimEventType type) const {
    int n = 0;
    for (const sim::SimEvent& e : World.Events) n += e.Type == type ? 1 : 0;
    return n;
  }
};

TEST_F(EliteHazardsTest, SlamLaysThePatchOfTheBruisersElement) {
  struct Case {
    Element Affinity;
    HazardKind Kind;
    int Live, End, NextDamage;
    SimScalar Damage;  // on floor 3, times 1.265625
  };
  // Equal to 1.125 x 1.125. The damages are fixed-point products compared exactly, so the order of
  // the factors in the table can matter in the last digit.
  const SimScalar m = SimScalar::Decimal("1.265625");
  // Fire and frost patches last 90 ticks, 33 to 123. The storm circle waits 24 ticks and has its
  // live, end and damage ticks all at 57, so it strikes once.
  const Case cases[] = {
      // Fire pays on the tens: live at 33, first payment at 40.
      {Element::Fire, HazardKind::EliteFirePatch, 33, 123, 40,
       SimScalar(8) * sim::Tuning::BurnTickInterval * m},
      {Element::Frost, HazardKind::EliteFrostPatch, 33, 123, 33, SimScalar::Zero},
      {Element::Storm, HazardKind::EliteStormCircle, 57, 57, 57, SimScalar(12) * m},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(sim::NameOf(c.Affinity)));
    // The world is shared by all rows, so the previous patch has to go before exactly one is
    // expected.
    World.Hazards.clear();
    World.Run->Floor = 3;
    World.Tick = 33;
    EnemyState& bruiser = Elite(EnemyKind::Bruiser, c.Affinity, At(4, 2));
    EliteHazards::Slam(World, bruiser);
    ASSERT_EQ(World.Hazards.size(), 1u);
    const HazardState& h = *World.Hazards[0];
    EXPECT_EQ(h.Kind, c.Kind);
    EXPECT_EQ(h.OwnerEnemyId, bruiser.Id);
    EXPECT_EQ(h.Position, At(4, 2));
    // Both ends of the segment coincide, which makes the patch a plain circle of radius 3.
    EXPECT_EQ(h.SegmentEnd, At(4, 2));
    EXPECT_EQ(h.Radius, SimScalar(3));
    EXPECT_EQ(h.LiveTick, c.Live);
    EXPECT_EQ(h.EndTick, c.End);
    EXPECT_EQ(h.NextDamageTick, c.NextDamage);
    EXPECT_EQ(h.Damage, c.Damage);
    EXPECT_EQ(Count(SimEventType::HazardWarned), 1);
  }
}

// Each call checks the kind as well as the affinity. A bruiser without an element, a charger that
// slams and a bruiser that charges all leave nothing.
TEST_F(EliteHazardsTest, OnlyElementalBruisersSlamAndOnlyElementalChargersCharge) {
  EnemyState& plain = Elite(EnemyKind::Bruiser, Element::None, At(0, 0));
  EnemyState& charger = Elite(EnemyKind::Charger, Element::Fire, At(5, 0));
  EnemyState& bruiser = Elite(EnemyKind::Bruiser, Element::Storm, At(9, 0));
  EliteHazards::Slam(World, plain);
  EliteHazards::Slam(World, charger);
  EliteHazards::BeginCharge(World, bruiser);
  // Moves the bruiser 3 units first, so Travel has a real distance to cover and cannot pass just
  // because nothing moved.
  bruiser.Position = At(12, 0);
  EliteHazards::Travel(World, bruiser, At(9, 0));
  EXPECT_TRUE(World.Hazards.empty());
}

// A fire bruiser keeps one patch, and a new slam ends the old one with an event. A storm circle
// that has not struck yet is left alone, so two can be pending.
TEST_F(EliteHazardsTest, SecondSlamReplacesTheFirstPatchButAnArmedStormStillFalls) {
  EnemyState& fire = Elite(EnemyKind::Bruiser, Element::Fire, At(0, 0));
  EliteHazards::Slam(World, fire);
  const int first = World.Hazards[0]->Id;
  World.Events.clear();
  EliteHazards::Slam(World, fire);
  ASSERT_EQ(World.Hazards.size(), 1u);
  EXPECT_NE(World.Hazards[0]->Id, first);
  ASSERT_EQ(Count(SimEventType::HazardEnded), 1);
  // The ending must be the first event, raised before the new patch announces itself.
  EXPECT_EQ(World.Events[0].Subject, first);

  World.Hazards.clear();
  EnemyState& storm = Elite(EnemyKind::Bruiser, Element::Storm, At(0, 0));
  EliteHazards::Slam(World, storm);
  EliteHazards::Slam(World, storm);
  EXPECT_EQ(World.Hazards.size(), 2u);
}

// A storm charge creates its hazard at the start, even before any movement, and then lengthens
// that same one instead of adding segments.
TEST_F(EliteHazardsTest, StormChargeStretchesOnePendingTrailThatStrikesAfterTheCharge) {
  EnemyState& e = Elite(EnemyKind::Charger, Element::Storm, At(0, 0));
  World.Tick = 10;
  EliteHazards::BeginCharge(World, e);
  ASSERT_EQ(World.Hazards.size(), 1u);
  HazardState& trail = *World.Hazards[0];
  EXPECT_EQ(trail.Kind, HazardKind::EliteStormTrail);
  EXPECT_TRUE(trail.ChargePending);
  // The largest 32-bit int stands for no tick yet, so the trail cannot strike or expire until
  // EndCharge sets the real time.
  EXPECT_EQ(trail.LiveTick, 2147483647);
  EXPECT_EQ(trail.EndTick, 2147483647);
  EXPECT_EQ(trail.Radius, kTrail);
  EXPECT_EQ(trail.Damage, SimScalar(12));
  // Position stays where the charge began and SegmentEnd follows the charger, giving one segment
  // from (0, 0) to (3, 0).
  for (int x = 1; x <= 3; ++x) {
    World.Tick = 10 + x;
    const Vec2 before = e.Position;
    e.Position = At(x, 0);
    EliteHazards::Travel(World, e, before);
  }
  EliteHazards::Travel(World, e, e.Position);  // standing still changes nothing
  ASSERT_EQ(World.Hazards.size(), 1u);
  EXPECT_EQ(trail.Position, At(0, 0));
  EXPECT_EQ(trail.SegmentEnd, At(3, 0));
  EliteHazards::EndCharge(World, e);
  EXPECT_FALSE(trail.ChargePending);
  // The delay counts from the end of the charge at tick 13, not from its start at 10, and matches
  // the 24 ticks of the storm slam.
  EXPECT_EQ(trail.LiveTick, 13 + 24);
}

TEST_F(EliteHazardsTest, FireAndFrostChargesLeaveSegmentsForTheirFirstThreeSeconds) {
  for (const Element affinity : {Element::Fire, Element::Frost}) {
    SCOPED_TRACE(std::string(sim::NameOf(affinity)));
    World.Hazards.clear();
    World.Tick = 100;
    EnemyState& e = Elite(EnemyKind::Charger, affinity, At(0, 0));
    // Places the charger in its rush from tick 100 to 300, longer than the 90 ticks during which
    // it leaves a trail.
    e.Ai = sim::AiState{sim::StateId(sim::AiAttack::Charge, sim::AiStage::Rush), 100, 300};
    EliteHazards::BeginCharge(World, e);
    EXPECT_TRUE(World.Hazards.empty());
    // The ticks surround the limit: 189 is the last to lay a segment and 190, 100 + 90, the first
    // that does not.
    for (const int tick : {101, 189, 190}) {
      World.Tick = tick;
      const Vec2 before = e.Position;
      e.Position = before + At(1, 0);
      EliteHazards::Travel(World, e, before);
    }
    ASSERT_EQ(World.Hazards.size(), 2u);  // none from tick 190 on
    const HazardState& second = *World.Hazards[1];
    EXPECT_EQ(second.Kind,
              affinity == Element::Fire ? HazardKind::EliteFireTrail : HazardKind::EliteFrostTrail);
    EXPECT_EQ(second.Position, At(1, 0));
    EXPECT_EQ(second.SegmentEnd, At(2, 0));
    EXPECT_EQ(second.Radius, kTrail);
    EXPECT_EQ(second.LiveTick, 189);
    // Segments share one end tick however late they were laid, so the whole trail vanishes
    // together; this one lives a single tick.
    EXPECT_EQ(second.EndTick, 190);
    EXPECT_EQ(World.Hazards[0]->EndTick, 190);
    // Fire pays on multiples of ten, so a segment live at 189 is first due at 190. Frost is due as
    // soon as it is live.
    EXPECT_EQ(second.NextDamageTick, affinity == Element::Fire ? 190 : 189);
  }
}

}  // namespace

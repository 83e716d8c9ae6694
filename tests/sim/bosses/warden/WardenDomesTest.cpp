/*
 * Checks the three domes of the rift hold through their whole life: placed around the rift, held
 * by players to open the shell, giving cover, collapsing as rings and being cleared. Track
 * compares the players' positions with the domes, keeps the result as a bit mask in DomesHeld and
 * reports just the changes as WardenHoldMoment events. Cover and collapse depend on the stage in
 * WardenState, so the tests set that stage by hand before asking. Burst has to run before
 * StepCollapse, and Clear empties the lists the hold used.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "sim/bosses/warden/WardenDomes.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/sim/bosses/warden/WardenArena.h"

namespace {

using namespace sim;
using namespace sim_testing;
namespace WD = sim::WardenDomes;

// The three domes at 0, 120 and 240 degrees, 10 m from a rift at the origin.
void PlaceEast(WardenState& s) {
  // Filling the list directly raises no DomesRising event, so tests that compare moments start
  // with none. The zero mask makes the first Track treat each dome as empty.
  s.HoldDomes = {WD::OnCircle(s, 0), WD::OnCircle(s, 120), WD::OnCircle(s, 240)};
  s.DomesHeld = 0;
}

TEST(WardenDomes, PlaceRingsTheRiftWithThreeDomes) {
  WardenArena arena({At(0, 0)}, At(2, 3));
  WardenState& s = arena.State();
  WD::Place(arena.World(), s);
  ASSERT_EQ(s.HoldDomes.size(), 3u);
  for (const Vec2 dome : s.HoldDomes) {
    const SimScalar d = Vec2::Distance(dome, s.Rift);
    // OnCircle works in fixed point, so the 10 m distance is checked to within a centimetre rather
    // than exactly.
    EXPECT_GT(d, Hundredths(999));
    EXPECT_LT(d, Hundredths(1001));
  }
  const auto moments = EventsOf(arena.World(), SimEventType::WardenHoldMoment);
  ASSERT_EQ(moments.size(), 1u);
  EXPECT_EQ(moments[0].Other, static_cast<int>(WardenHoldMoment::DomesRising));
  EXPECT_EQ(moments[0].Amount.Raw, SimScalar(3).Raw);
  EXPECT_EQ(moments[0].Position, s.Rift);
}

// The moments one Track reports, as (moment, amount) pairs.
std::vector<std::pair<int, std::int64_t>> Moments(WardenArena& arena) {
  std::vector<std::pair<int, std::int64_t>> found;
  for (const SimEvent& e : EventsOf(arena.World(), SimEventType::WardenHoldMoment))
    found.emplace_back(e.Other, e.Amount.Raw);
  // Empties the whole event list, not just the moments, so that the next call returns what the
  // next Track adds and nothing older.
  arena.World().Events.clear();
  return found;
}

// Builds the expected pair. For DomeHeld and DomeEmptied the amount is the dome's index; for the
// shell moments it is 0.
std::pair<int, std::int64_t> M(WardenHoldMoment moment, int amount) {
  return {static_cast<int>(moment), SimScalar(amount).Raw};
}

TEST(WardenDomes, ShellOpensOnlyWithEveryDomeHeld) {
  using P = std::vector<std::pair<int, std::int64_t>>;
  WardenArena arena({At(30, 0), At(30, 0), At(30, 0)});
  WardenState& s = arena.State();
  // Without any domes the shell is closed; an empty list must not pass as "every dome held".
  EXPECT_FALSE(WD::Open(s));
  PlaceEast(s);

  arena.Player(0).Position = s.HoldDomes[0];
  WD::Track(arena.World(), s);
  // Bit i of the mask stands for dome i: dome 0 alone gives 1, and all three give 1 + 2 + 4 = 7.
  EXPECT_EQ(s.DomesHeld, 1);
  EXPECT_EQ(Moments(arena), (P{M(WardenHoldMoment::DomeHeld, 0)}));

  // One leaves as another enters: reported in dome order, no shell change.
  arena.Player(0).Position = At(30, 0);
  arena.Player(1).Position = s.HoldDomes[1];
  WD::Track(arena.World(), s);
  EXPECT_EQ(Moments(arena),
            (P{M(WardenHoldMoment::DomeEmptied, 0), M(WardenHoldMoment::DomeHeld, 1)}));
  EXPECT_FALSE(WD::Open(s));

  // Player 1 still stands in dome 1, so this Track reports just domes 0 and 2, followed by the
  // shell opening.
  arena.Player(0).Position = s.HoldDomes[0];
  arena.Player(2).Position = s.HoldDomes[2];
  WD::Track(arena.World(), s);
  EXPECT_EQ(s.DomesHeld, 7);
  EXPECT_TRUE(WD::Open(s));
  EXPECT_EQ(Moments(arena), (P{M(WardenHoldMoment::DomeHeld, 0), M(WardenHoldMoment::DomeHeld, 2),
                               M(WardenHoldMoment::ShellOpened, 0)}));

  // The dead hold nothing.
  arena.Player(2).Health = 0;
  // Player 2 has not moved; the lost health alone empties dome 2. The dome's own moment comes
  // before the shell's.
  WD::Track(arena.World(), s);
  EXPECT_FALSE(WD::Open(s));
  EXPECT_EQ(Moments(arena),
            (P{M(WardenHoldMoment::DomeEmptied, 2), M(WardenHoldMoment::ShellClosed, 0)}));
}

TEST(WardenDomes, CoverOnlyWhileStandingInTheHold) {
  WardenArena arena({At(30, 0)});
  WardenState& s = arena.State();
  PlaceEast(s);
  // 3 m from the centre is exactly the rim, which still gives cover; 3.01 m does not. The same
  // point then loses its cover when the stage is Bursting or WindUp.
  const Vec2 inside = s.HoldDomes[0] + At(3, 0);
  EXPECT_FALSE(sim::WardenShelters::Covers(nullptr, inside));
  s.Ai.State = StateId(AiAttack::RiftHold, AiStage::Stand);
  EXPECT_TRUE(sim::WardenShelters::Covers(&s, inside));
  EXPECT_FALSE(sim::WardenShelters::Covers(&s, s.HoldDomes[0] + OnX(Hundredths(301))));
  s.Ai.State = StateId(AiAttack::RiftHold, AiStage::Bursting);
  EXPECT_FALSE(sim::WardenShelters::Covers(&s, inside));
  s.Ai.State = StateId(AiAttack::RiftHold, AiStage::WindUp);
  EXPECT_FALSE(sim::WardenShelters::Covers(&s, inside));
}

TEST(WardenDomes, CollapseRingsSpareTheirOwnDomeAndStrikeOnce) {
  WardenArena arena({At(0, 0)});
  WardenState& s = arena.State();
  PlaceEast(s);
  // The collapse takes its element from Current, which is why the hits below are Storm.
  s.Current = Element::Storm;
  // 2.75 m from dome 1's centre, towards the rift: inside that dome, yet in
  // the band of its own ring at the first tick, so only the spare keeps it off.
  arena.Player(0).Position = s.HoldDomes[1] * (SimScalar(29) / SimScalar(40));
  // Dome 1 lies 10 m from the rift, so the factor 29/40 puts the player at 7.25 m and thus 2.75 m
  // from its centre.
  WD::Burst(arena.World(), s, arena.Body());
  EXPECT_EQ(EventsOf(arena.World(), SimEventType::WardenHoldMoment).size(), 3u);
  // The ring radius is counted from StateStartTick, so the bursting stage has to start at the
  // current tick. The loop then begins on that same tick, where dome 1's own ring would reach the
  // player.
  s.Ai = AiState{StateId(AiAttack::RiftHold, AiStage::Bursting), arena.World().Tick,
                 arena.World().Tick + 60};

  const int start = arena.World().Tick;
  for (int t = start; t < start + 60; ++t) {
    arena.World().Tick = t;
    WD::StepCollapse(arena.World(), s, arena.Body());
  }
  const auto hits = arena.HitsOn(arena.Player(0).Id);
  // Domes 0 and 2 are both about 15 m from the player, and each ring strikes once as it passes.
  // Dome 1's ring adds nothing.
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].Element, Element::Storm);
  EXPECT_EQ(hits[0].Shape, AttackShape::Area);
  EXPECT_EQ(hits[0].Amount.Raw, SimScalar(15).Raw);
  EXPECT_EQ(hits[0].Cause, AiAttack::RiftHold);
  const int id = arena.Player(0).Id;
  ASSERT_EQ(s.CollapseHit.size(), 2u);
  // The key joins dome and player, so one ring cannot strike a player twice while another ring
  // still can.
  EXPECT_EQ(s.CollapseHit[0], WD::CollapseKey(0, id));
  EXPECT_EQ(s.CollapseHit[1], WD::CollapseKey(2, id));
  EXPECT_TRUE(WD::Spared(s, 1, arena.Player(0).Position));
  EXPECT_FALSE(WD::Spared(s, 0, arena.Player(0).Position));

  // Clearing empties the domes, the collapse origins and the hit record together and reports Ended
  // last.
  WD::Clear(arena.World(), s);
  EXPECT_TRUE(s.HoldDomes.empty());
  EXPECT_TRUE(s.CollapseHit.empty());
  EXPECT_TRUE(s.CollapseOrigins.empty());
  EXPECT_EQ(EventsOf(arena.World(), SimEventType::WardenHoldMoment).back().Other,
            static_cast<int>(WardenHoldMoment::Ended));
}

TEST(WardenDomes, CollapseRadiusGrowsAtTheExhaustPulseSpeed) {
  WardenState s;
  s.Floor = 1;
  s.Ai.StateStartTick = 10;
  // The speed covers the pulse's way, from body radius to full reach, in two seconds.
  EXPECT_EQ(WD::CollapseSpeed(1).Raw,
            ((Tuning::ExhaustPulseReach - Tuning::ForgeBodyRadius) / SimScalar(2)).Raw);
  EXPECT_EQ(WD::CollapseRadius(s, 10).Raw, SimScalar::Decimal("3.75").Raw);
  // 40 - 10 = 30 ticks have passed. Raw values are compared, so the factors are multiplied in a
  // fixed order; another order could round differently.
  EXPECT_EQ(
      WD::CollapseRadius(s, 40).Raw,
      (SimScalar::Decimal("3.75") + WD::CollapseSpeed(1) * SimScalar(30) * Tuning::TickSeconds)
          .Raw);
  EXPECT_EQ(WD::CollapseKey(2, 5), 42);
}

}  // namespace

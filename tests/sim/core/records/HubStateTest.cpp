/*
 * Checks which zones a hub builds from its constructor arguments and how its vote countdown reads.
 * The run gate comes first, as a disc when a radius is given and as the box behind the portal
 * otherwise; a practice portal adds a second, centred zone. Vote and countdown are plain fields
 * that the tests set directly.
 */
#include "sim/core/records/HubState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/core/Errors.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::HubState;
using sim::HubZone;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;
using sim_testing::ThrowsSim;

TEST(HubState, NegativeRunGateRadiusThrows) {
  // Raw -1 is the smallest step below zero, so the check must reject every negative radius and not
  // just whole ones.
  EXPECT_THAT([] { HubState(At(0, 0), std::nullopt, Vec2::Zero, SimScalar::FromRaw(-1)); },
              ThrowsSim<sim::ArgumentOutOfRangeException>(
                  "Specified argument was out of the range of valid values.", "runGateRadius"));
}

TEST(HubState, WithoutPracticePortalOnlyTheRunGate) {
  const HubState hub(At(2, 3), std::nullopt, At(1, 0), SimScalar(4));
  ASSERT_EQ(hub.Zones().size(), 1u);
  EXPECT_EQ(hub.Zones()[HubState::RiftZone], HubState::RunZone(At(2, 3), SimScalar(4)));
  EXPECT_EQ(hub.PracticeFacing(), Vec2::Zero);  // a facing without a portal is dropped
  EXPECT_FALSE(hub.PracticePortal().has_value());
  EXPECT_EQ(hub.VotedZone, -1);
  EXPECT_EQ(hub.CountdownEndTick, 0);
}

TEST(HubState, PracticeZoneIsCentredOnItsPortal) {
  struct Case {
    const char* Name;
    Vec2 Given;
    Vec2 Facing;
  };
  // Vec2::Zero stands for no facing given and is replaced by south, so the zone has a direction to
  // work with.
  const Case cases[] = {
      {"zero facing faces south", Vec2::Zero, HubZone::South},
      {"given facing is kept", At(1, 0), At(1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const HubState hub(At(0, 0), At(8, 1), c.Given, SimScalar(3));
    EXPECT_EQ(hub.PracticeFacing(), c.Facing);
    ASSERT_EQ(hub.Zones().size(), 2u);
    EXPECT_EQ(hub.Zones()[HubState::PracticeZone],
              HubZone(At(8, 1), c.Facing, SimScalar::Zero, SimScalar::Zero, true));
  }
}

TEST(HubState, PortalOnlyHubHasTheBoxBehindThePortal) {
  const HubState hub(At(5, 5));
  // Without a radius argument the gate has radius zero, which selects the box instead of a disc.
  EXPECT_EQ(hub.RunGateRadius(), SimScalar::Zero);
  ASSERT_EQ(hub.Zones().size(), 1u);
  const sim::Box box = HubState::PortalZone(At(5, 5));
  EXPECT_EQ(box.Min, Vec2(SimScalar(5) - sim::Tuning::PortalZoneHalfWidth,
                          SimScalar(5) + sim::Tuning::PortalZoneNear));
  EXPECT_EQ(box.Max, Vec2(SimScalar(5) + sim::Tuning::PortalZoneHalfWidth,
                          SimScalar(5) + sim::Tuning::PortalZoneFar));
  EXPECT_EQ(hub.Zones()[0].Bounds().Min, box.Min);
  EXPECT_EQ(hub.Zones()[0].Bounds().Max, box.Max);
}

TEST(HubState, CountdownFlags) {
  HubState hub(At(0, 0));
  EXPECT_FALSE(hub.Counting());
  // An end tick of 0 means no countdown is running, so it is not done even though tick 1000 lies
  // past 0.
  EXPECT_FALSE(hub.CountdownDone(1000));
  hub.CountdownEndTick = 190;
  hub.VotedZone = HubState::PracticeZone;
  EXPECT_TRUE(hub.Counting());
  // The end tick itself already counts as done: 189 is still waiting, 190 is not.
  EXPECT_FALSE(hub.CountdownDone(189));
  EXPECT_TRUE(hub.CountdownDone(190));
  EXPECT_TRUE(hub.PracticeVoted());
}

}  // namespace

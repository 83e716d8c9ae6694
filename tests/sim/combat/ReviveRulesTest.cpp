/*
 * Checks the revive arithmetic on hand-set state: how long a revive takes, and how the rising and
 * immunity windows are read back from stored end ticks. Nothing is stepped here; the tests write
 * the world tick and the end ticks directly and then ask the rules what holds. End ticks are
 * exclusive, so a window ending at 161 still holds at 160 and is over at 161.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::SeatMember;
using sim_testing::WorldBuilder;

TEST(ReviveRules, ReviveTicksForFollowsPlayerCountAndUnyielding) {
  struct Case {
    int Players;
    int Plain;
    int Unyielding;
  };
  // One or two players need 90 ticks and each further one adds 30; Unyielding leaves 70 percent,
  // so 120 becomes 84. Two members are seated in every case, so the rising numbers come from the
  // world's player count, not from the seats.
  const Case cases[] = {{1, 90, 63}, {2, 90, 63}, {3, 120, 84}, {4, 150, 105}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Players);
    WorldBuilder builder;
    for (int i = 0; i < c.Players; ++i) builder.Player(At(i, 0));
    auto simulation = builder.Build();
    SimWorld& world = simulation->World();
    const RunPlayer& plain = SeatMember(world, 1);
    const RunPlayer& unyielding = SeatMember(world, 2, {RuleId::Unyielding});
    EXPECT_EQ(Tuning::ReviveTicksFor(world, &plain), c.Plain);
    EXPECT_EQ(Tuning::ReviveTicksFor(world, &unyielding), c.Unyielding);
    EXPECT_EQ(Tuning::ReviveTicksFor(world, nullptr), c.Plain);
  }
}

TEST(ReviveRules, WindowsFollowTheImmuneEnd) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  PlayerState& player = *world.Players[0];

  // Without a run nobody rises and only the Unyielding window guards.
  world.Tick = 10;
  EXPECT_FALSE(ReviveRules::Rising(world, player));
  EXPECT_FALSE(ReviveRules::Immune(world, player));
  player.UnyieldingEndTick = 11;
  EXPECT_TRUE(ReviveRules::Immune(world, player));
  // Closed again so that the table below sees the revive immunity alone.
  player.UnyieldingEndTick = 0;

  RunPlayer& member = SeatMember(world, 1);
  member.ImmuneEndTick = 161;  // revived at the end of tick 100
  // Both ticks are counted back from the immune end: 161 - 30 = 131 and 161 - 60 = 101.
  EXPECT_EQ(ReviveRules::RiseEndTick(member), 131);
  EXPECT_EQ(ReviveRules::ShieldFromTick(member), 101);
  EXPECT_FALSE(ReviveRules::RisingAt(world, 2, 101));  // no member

  struct Case {
    int Tick;
    bool Rising;
    bool Immune;
  };
  const Case cases[] = {{101, true, true},
                        {130, true, true},
                        {131, false, true},
                        {160, false, true},
                        {161, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tick);
    world.Tick = c.Tick;
    EXPECT_EQ(ReviveRules::RisingAt(world, 1, c.Tick), c.Rising);
    EXPECT_EQ(ReviveRules::Rising(world, player), c.Rising);
    EXPECT_EQ(ReviveRules::Immune(world, player), c.Immune);
  }

  // A later Unyielding window outlasts the revive immunity.
  player.UnyieldingEndTick = 220;
  // The later of the two ends wins: 220 over 161 here, 300 over 220 below. Without a member the
  // player's own window is all that counts.
  EXPECT_EQ(ReviveRules::ImmunityEndTick(&member, player), 220);
  EXPECT_EQ(ReviveRules::ImmunityEndTick(nullptr, player), 220);
  world.Tick = 219;
  EXPECT_TRUE(ReviveRules::Immune(world, player));
  member.ImmuneEndTick = 300;
  EXPECT_EQ(ReviveRules::ImmunityEndTick(&member, player), 300);
}

}  // namespace
}  // namespace sim

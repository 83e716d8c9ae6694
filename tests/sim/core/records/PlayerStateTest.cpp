/*
 * Checks a player record's defaults, its status queries at their exact boundaries, and the
 * independence of a clone. Timed statuses compare a given tick with a stored end tick, while
 * burning and being alive depend on stored amounts and need no tick. Each test sets fields
 * directly on a record of its own.
 */
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

TEST(PlayerState, StartsWithTheAvatarDefaults) {
  const PlayerState player;
  EXPECT_EQ(player.Facing, Vec2(SimScalar(0), SimScalar(1)));
  EXPECT_EQ(player.Health, Tuning::PlayerHealth);
  EXPECT_EQ(player.MaxHealth, Tuning::PlayerHealth);
  EXPECT_EQ(player.DashCharges, 2);
  EXPECT_EQ(player.RallySpeed, SimScalar(1));
  EXPECT_EQ(player.RallyDamage, SimScalar(1));
  // NoClass is -1 rather than 0, so a hub class of 0 stays distinct from having none.
  EXPECT_EQ(player.HubClass, PlayerState::NoClass);
  EXPECT_EQ(PlayerState::NoClass, -1);
  EXPECT_EQ(PlayerState::SlotCount, 4);
  for (const AbilityId slot : player.Slots) EXPECT_EQ(slot, AbilityId::None);
  for (const int ready : player.CooldownReadyTick) EXPECT_EQ(ready, 0);
  EXPECT_EQ(player.ChannelEffectId, 0);
  EXPECT_EQ(player.PreviousHeld, Buttons::None);
  EXPECT_TRUE(player.Alive());
}

TEST(PlayerState, TimedStatusesHoldWhileTheTickIsBelowTheirEnd) {
  PlayerState player;
  player.BlindEndTick = 10;
  player.BrittleEndTick = 10;
  player.VolatileEndTick = 10;
  EXPECT_TRUE(player.IsBlind(9));
  EXPECT_FALSE(player.IsBlind(10));
  EXPECT_TRUE(player.IsBrittle(9));
  EXPECT_FALSE(player.IsBrittle(10));
  EXPECT_TRUE(player.IsVolatile(9));
  EXPECT_FALSE(player.IsVolatile(10));
  // An unset volatile never holds, even at ticks below zero.
  player.VolatileEndTick = 0;
  // Blind has no such guard: tick -1 is below its end tick of 0, so it still reads as on. The two
  // queries therefore differ for an unset end tick.
  player.BlindEndTick = 0;
  EXPECT_FALSE(player.IsVolatile(-1));
  EXPECT_TRUE(player.IsBlind(-1));
}

TEST(PlayerState, AliveAndBurningAtTheirBoundaries) {
  PlayerState player;
  // The smallest positive health still counts as alive; only reaching zero ends it.
  player.Health = SimScalar::FromRaw(1);
  EXPECT_TRUE(player.Alive());
  player.Health = SimScalar::Zero;
  EXPECT_FALSE(player.Alive());
  EXPECT_FALSE(player.IsBurning());
  // Burning looks at the ticks left, so a single remaining tick is enough.
  player.BurnTicksLeft = 1;
  EXPECT_TRUE(player.IsBurning());
}

TEST(PlayerState, CloneIsAnEqualIndependentCopy) {
  PlayerState player;
  player.Id = 3;
  player.Slots[1] = AbilityId::Meteor;
  player.Position = Vec2(SimScalar(4), SimScalar(5));
  const auto copy = player.Clone();
  // Overwriting the original after the clone would show up in the copy if the slots were shared.
  player.Slots[1] = AbilityId::Bolt;
  player.Id = 4;
  EXPECT_EQ(copy->Id, 3);
  EXPECT_EQ(copy->Slots[1], AbilityId::Meteor);
  EXPECT_EQ(copy->Position, Vec2(SimScalar(4), SimScalar(5)));
  EXPECT_EQ(copy->Health, Tuning::PlayerHealth);
}

}  // namespace
}  // namespace sim

/*
 * Exercises what a bot remembers between ticks: enemy velocities, casts inferred from cooldowns,
 * how long a button has been usable, and snapshots of it all. Observe compares the world with what
 * it saw on the tick before, so the tests set world.Tick and edit records by hand between calls.
 * Consecutive ticks continue an estimate or a streak, while a skipped tick starts it over. The
 * last test fills several parts and carries them through Capture and Restore.
 */
#include "sim/bots/memory/BotAimMemory.h"

#include <gtest/gtest.h>

#include <array>

#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace {

using sim::BotAimMemory;
using sim::Buttons;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

TEST(BotAimMemory, SmoothsVelocityAndForgetsJumps) {
  auto simulation = sim_testing::WorldBuilder().Enemy(sim::EnemyKind::Dummy, At(0, 0)).Build();
  sim::SimWorld& world = simulation->World();
  sim::EnemyState& enemy = *world.Enemies[0];
  BotAimMemory memory;

  world.Tick = 10;
  memory.Observe(world);
  EXPECT_EQ(memory.VelocityOf(enemy.Id), Vec2::Zero);  // newly seen

  // A tenth of a metre per tick is 3 per second: a third of it on a zero estimate.
  world.Tick = 11;
  // Raw values count in steps of 1/2^32, so 429496729 is 0.1 m to within rounding.
  enemy.Position = Vec2(SimScalar::FromRaw(429496729), SimScalar::Zero);
  memory.Observe(world);
  const Vec2 raw = enemy.Position * 30;
  // The factor 1431655765 / 2^32 is one third, so the estimate after this tick is about 1 m per
  // second, not the full 3. The comparison is exact, so the order of the multiplications matters.
  EXPECT_EQ(memory.VelocityOf(enemy.Id), raw * SimScalar::FromRaw(1431655765));

  // One metre in one tick is 30 per second, above the plausible 12: zero, not the old estimate.
  world.Tick = 12;
  enemy.Position = enemy.Position + At(1, 0);
  memory.Observe(world);
  EXPECT_EQ(memory.VelocityOf(enemy.Id), Vec2::Zero);

  // A gap of a tick starts over.
  world.Tick = 14;
  enemy.Position = enemy.Position + At(0, 0);
  memory.Observe(world);
  EXPECT_EQ(memory.VelocityOf(enemy.Id), Vec2::Zero);
}

TEST(BotAimMemory, RecognisesCastsOneTickLateAndNotAfterASwap) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), sim::AbilityId::Bolt, sim::AbilityId::IceLance)
                        .Build();
  sim::SimWorld& world = simulation->World();
  sim::PlayerState& player = *world.Players[0];
  BotAimMemory memory;
  // Set before the cast so that CastTarget can later be checked against the target that was on
  // offer.
  memory.OpeningFor(player.Id).OfferedTarget = 77;

  world.Tick = 20;
  // This first look records the cooldowns as a baseline; a cast can be recognised only by
  // comparing against it.
  memory.Observe(world);
  world.Tick = 21;
  // Slot 1 starts cooling down between ticks 20 and 21. Observe sees that on 21 and dates the cast
  // 20, which is why LastCast is one less than the current tick.
  player.CooldownReadyTick[1] = 40;
  player.CooldownReadyTick[0] = 25;
  memory.Observe(world);
  // Held as a reference so the checks after the swap read the live record, not a copy from before
  // it.
  const sim::BotOpeningState& o = memory.OpeningFor(player.Id);
  EXPECT_EQ(o.LastCast, 20);
  EXPECT_EQ(o.LastSlot, 1);
  EXPECT_EQ(o.CastTarget, 77);
  EXPECT_EQ(o.LastBasic, 20);
  EXPECT_TRUE(o.FirstUse);
  EXPECT_EQ(o.OpeningUsed, 2);

  // Swapped between ticks: the new ability cooling down is no cast.
  world.Tick = 50;
  memory.Observe(world);
  world.Tick = 51;
  // The ability and its cooldown change together between two looks. LastSlot must stay 1, and slot
  // 2 must not count as eligible.
  player.Slots[2] = sim::AbilityId::IceLance;
  player.CooldownReadyTick[2] = 80;
  memory.Observe(world);
  EXPECT_EQ(o.LastSlot, 1);
  EXPECT_EQ(o.EligibleSince[2], -1);
}

TEST(BotAimMemory, TrackForgetsAnInterruptedStreak) {
  BotAimMemory memory;
  // Track returns the tick on which the unbroken streak began. 101 continues from 100, asking
  // twice on 101 changes nothing, 103 starts anew because 102 was missed, and a false condition
  // clears the streak to -1.
  EXPECT_EQ(memory.Track(2, 1, true, 100), 100);
  EXPECT_EQ(memory.Track(2, 1, true, 101), 100);
  EXPECT_EQ(memory.Track(2, 1, true, 101), 100);
  EXPECT_EQ(memory.Track(2, 1, true, 103), 103);
  EXPECT_EQ(memory.Track(2, 1, false, 104), -1);
  EXPECT_EQ(memory.ReadySince(2, 1), -1);
}

TEST(BotAimMemory, ChooseOpeningPicksTheLongestWaitingAndRestartsAfterAGap) {
  auto simulation = sim_testing::WorldBuilder().Player(At(0, 0)).Build();
  sim::SimWorld& world = simulation->World();
  const sim::PlayerState& player = *world.Players[0];
  BotAimMemory memory;
  const std::array<std::int32_t, 5> priority{0, 3, 2, 1, 0};

  world.Tick = 5;
  EXPECT_EQ(memory.ChooseOpening(world, player, Buttons::SlotQ, priority), Buttons::SlotQ);
  world.Tick = 6;
  // SlotQ has waited since 5, SlotE only since 6.
  EXPECT_EQ(memory.ChooseOpening(world, player, Buttons::SlotQ | Buttons::SlotE, priority),
            Buttons::SlotQ);
  // After a gap both restart at 9; the lower priority value wins the tie.
  world.Tick = 9;
  EXPECT_EQ(memory.ChooseOpening(world, player, Buttons::SlotQ | Buttons::SlotE, priority),
            Buttons::SlotE);
  world.Tick = 10;
  EXPECT_EQ(memory.ChooseOpening(world, player, Buttons::None, priority), Buttons::None);
}

TEST(BotAimMemory, CaptureAndRestoreCarryEveryPart) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), sim::AbilityId::Bolt)
                        .Enemy(sim::EnemyKind::Dummy, At(3, 0))
                        .Enemy(sim::EnemyKind::Dummy, At(-3, 0))
                        .Build();
  sim::SimWorld& world = simulation->World();
  BotAimMemory memory;
  world.Tick = 1;
  memory.Observe(world);
  world.Tick = 2;
  // Raw 1 << 28 is 1/16 m, or 1.875 m per second at 30 ticks a second. That is below the limit of
  // 12, so a velocity other than zero is there to be captured.
  world.Enemies[0]->Position = world.Enemies[0]->Position + Vec2(SimScalar::FromRaw(1 << 28), {});
  memory.Observe(world);
  memory.Track(1, 0, true, 2);
  memory.OpeningFor(1).Started = 2;

  const auto state = memory.Capture();
  ASSERT_EQ(state->Ids.size(), 2u);
  // Ids come out in ascending order, which lets two snapshots of the same memory be compared entry
  // by entry.
  EXPECT_LT(state->Ids[0], state->Ids[1]);

  BotAimMemory restored;
  restored.Restore(state.get());
  // Capturing again compares by value, so a part that Restore dropped would show up as a
  // difference.
  EXPECT_EQ(*restored.Capture(), *state);
  EXPECT_EQ(restored.VelocityOf(world.Enemies[0]->Id), memory.VelocityOf(world.Enemies[0]->Id));

  // Restoring from null empties a filled memory and sets its tick back to Never, as if nothing had
  // been observed.
  restored.Restore(nullptr);
  EXPECT_EQ(restored.Capture()->Ids.size(), 0u);
  EXPECT_EQ(restored.Capture()->Tick, BotAimMemory::Never);
}

}  // namespace

/*
 * Checks when a bot holds back a chosen burst so that a zone from another slot can come first.
 * Each table row gets a fresh world and memory, asks ReactionOpening once, and compares both the
 * returned button and the plan left in BotAimMemory. Rows that make a plan go on to a second call
 * with the same memory, so the first call must have stored its plan before the target's health is
 * cleared.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

struct SetupCase {
  const char* Name;
  AbilityId Payload;
  int Wait;  // ticks until the glacial field in slot 2 is ready
  SimScalar TargetHealth;
  bool Plans;
};

// The chosen opening is the burst in slot 1; slot 2 holds a glacial field.
TEST(BotReactionSetup, BurstWaitsForALingeringZoneOfAnotherElement) {
  const std::vector<SetupCase> cases = {
      {"a field ready in 60 ticks is worth the wait", AbilityId::Thunderclap, 60, 1000, true},
      {"one ready in 61 ticks is not", AbilityId::Thunderclap, 61, 1000, false},
      {"one ready now needs no plan", AbilityId::Thunderclap, 0, 1000, false},
      {"a burst that kills by itself needs no zone", AbilityId::Thunderclap, 30, 60, false},
      {"a frost burst on a frost zone does not react", AbilityId::FrostNova, 30, 1000, false},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto simulation = sim_testing::WorldBuilder()
                          .Player(At(0, 0), AbilityId::Bolt, c.Payload)
                          .Enemy(EnemyKind::Dummy, At(6, 0))
                          .Build();
    SimWorld& world = simulation->World();
    PlayerState& bot = *world.Players[0];
    bot.Slots[2] = AbilityId::GlacialField;
    bot.CooldownReadyTick[2] = world.Tick + c.Wait;
    EnemyState& target = *world.Enemies[0];
    target.Health = c.TargetHealth;
    std::array<Vec2, 5> aims{};
    // Aims are indexed by slot, so the burst in slot 1 is pointed at the target and the other
    // entries stay at their default.
    aims[1] = target.Position;
    BotAimMemory memory;
    const Buttons opening =
        Policy::ReactionOpening(world, bot, &target, memory, *StatSheet::Neutral(),
                                Buttons::Secondary, Buttons::Secondary, aims);
    const BotOpeningState& record = memory.OpeningFor(bot.Id);
    EXPECT_EQ(opening, c.Plans ? Buttons::None : Buttons::Secondary);
    // ReactionSetup names the slot that will lay the zone. Having no plan is -1 because 0 is
    // itself a slot index.
    EXPECT_EQ(record.ReactionSetup, c.Plans ? 2 : -1);
    EXPECT_EQ(record.ReactionUsed, c.Plans);
    if (!c.Plans) continue;
    EXPECT_EQ(record.ReactionPayload, 1);
    EXPECT_EQ(record.ReactionTarget, target.Id);
    // The plan outlasts the cooldown by two ticks: a wait of 60 from tick T gives a deadline of T
    // + 62.
    EXPECT_EQ(record.ReactionUntil, world.Tick + c.Wait + 2);
    // Once the target is gone the plan is cancelled and the burst comes back.
    target.Health = SimScalar::Zero;
    // Zero health counts as gone even though the enemy record is still in the world and its
    // pointer is still passed in.
    EXPECT_EQ(Policy::ReactionOpening(world, bot, &target, memory, *StatSheet::Neutral(),
                                      Buttons::Secondary, Buttons::Secondary, aims),
              Buttons::Secondary);
    EXPECT_EQ(memory.OpeningFor(bot.Id).ReactionSetup, -1);
  }
}

}  // namespace

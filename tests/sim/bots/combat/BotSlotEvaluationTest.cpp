/*
 * Asks UnpacedButtons which buttons a bot would press in small hand-made situations: a shielded
 * target, a rooted bot, no target, an ultimate over a crowd and an area skill with a single hit.
 * The aim and the recast intents are passed by reference, so the tests check what happens to them
 * as well as the returned buttons. Most cases go through Evaluate, which starts from an empty
 * memory; the patience test keeps one memory over many ticks instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatPolicy.h"
#include "sim/bots/memory/BotAimMemory.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using sim_testing::At;

namespace Policy = BotCombatPolicy;

// The memory lives for a single call, so nothing seen or waited for in one evaluation reaches the
// next. A test that depends on elapsed ticks has to call the policy with a memory of its own.
Buttons Evaluate(const SimWorld& world, const EnemyState* target, Buttons allowed, Vec2& aim,
                 RecastIntents& recasts) {
  BotAimMemory memory;
  return Policy::UnpacedButtons(world, *world.Players[0], target, memory, aim, recasts, allowed,
                                {});
}

TEST(BotSlotEvaluation, BasicAttackAtAMatchingShieldIsNotPressed) {
  for (const Element affinity : {Element::Fire, Element::Frost}) {
    SCOPED_TRACE(affinity == Element::Fire ? "fire shield" : "frost shield");
    auto simulation = sim_testing::WorldBuilder()
                          .Player(At(0, 0), AbilityId::Fireball)
                          .Enemy(EnemyKind::Shielder, At(5, 0))
                          .Build();
    SimWorld& world = simulation->World();
    EnemyState& shielder = *world.Enemies[0];
    shielder.Shielded = true;
    shielder.ElementalAffinity = affinity;
    // The shielder stands at (5, 0) and looks towards the bot at the origin, so the shield faces
    // the incoming shot.
    shielder.Facing = At(-1, 0);
    shielder.ShieldOffset = SimScalar::Decimal("0.5");
    Vec2 aim = shielder.Position;
    RecastIntents recasts;
    const Buttons pressed = Evaluate(world, &shielder, ~Buttons::None, aim, recasts);
    // Fireball is held back by the fire shield but pressed against the frost one, with the rest of
    // the setup equal.
    EXPECT_EQ(pressed, affinity == Element::Fire ? Buttons::None : Buttons::Primary);
    EXPECT_EQ(aim, shielder.Position);  // a standing target needs no lead
  }
}

TEST(BotSlotEvaluation, RootedBotPressesNothingAndKeepsItsAim) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt)
                        .Enemy(EnemyKind::Dummy, At(5, 0))
                        .Build();
  SimWorld& world = simulation->World();
  // One tick ahead is enough for the root to cover the tick being evaluated.
  world.Players[0]->RootedUntilTick = world.Tick + 1;
  Vec2 aim = At(1, 1);
  // The intents start out filled so that the comparison below proves they are cleared; an empty
  // start would pass even if they were left alone.
  RecastIntents recasts = RecastIntents().With(2, 9);
  EXPECT_EQ(Evaluate(world, world.Enemies[0].get(), ~Buttons::None, aim, recasts), Buttons::None);
  EXPECT_EQ(aim, At(1, 1));
  EXPECT_EQ(recasts, RecastIntents());
}

TEST(BotSlotEvaluation, NoTargetPressesNothingAndKeepsTheAim) {
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
                        .Enemy(EnemyKind::Dummy, At(5, 0))
                        .Build();
  Vec2 aim = At(5, 0);
  RecastIntents recasts;
  EXPECT_EQ(Evaluate(simulation->World(), nullptr, ~Buttons::None, aim, recasts), Buttons::None);
  EXPECT_EQ(aim, At(5, 0));
}

// Inferno reaches 6 m around the bot; no boss stands in the room.
TEST(BotSlotEvaluation, UltimateNeedsFiveEnemiesInside) {
  for (const int inside : {4, 5}) {
    SCOPED_TRACE(inside);
    sim_testing::WorldBuilder builder;
    builder.Player(At(0, 0), AbilityId::Bolt);
    // Subtracting 2 centres the row: five enemies stand at y from -2 to 2, and the farthest is
    // about 3.6 m from the bot, inside the 6 m reach.
    for (int i = 0; i < inside; ++i) builder.Enemy(EnemyKind::Dummy, At(3, i - 2));
    // With four inside, this one brings the room to five enemies, so a count that ignored distance
    // would fail the test.
    builder.Enemy(EnemyKind::Dummy, At(9, 0));  // outside
    auto simulation = builder.Build();
    SimWorld& world = simulation->World();
    // The ultimate is set on the run member in seat 1, not in the player's ability slots.
    sim_testing::SeatMember(world, 1).Ultimate = AbilityId::Inferno;
    Vec2 aim = At(3, 0);
    RecastIntents recasts;
    // Ultimate is the sole button allowed, so other abilities cannot show up in the result.
    EXPECT_EQ(Evaluate(world, world.Enemies[0].get(), Buttons::Ultimate, aim, recasts),
              inside == 5 ? Buttons::Ultimate : Buttons::None);
  }
}

// One ordinary hit with other enemies left: the area waits until it has been
// ready and useful for 90 ticks.
TEST(BotSlotEvaluation, AreaSkillWithOneHitWaitsForItsPatience) {
  // The two enemies at x = -30 are far from the aimed area. They keep the target from being the
  // last enemy without adding a hit.
  auto simulation = sim_testing::WorldBuilder()
                        .Player(At(0, 0), AbilityId::Bolt, AbilityId::Thunderclap)
                        .Enemy(EnemyKind::Dummy, At(8, 0))
                        .Enemy(EnemyKind::Dummy, At(-30, 0))
                        .Enemy(EnemyKind::Dummy, At(-30, 3))
                        .Build();
  SimWorld& world = simulation->World();
  // Shared by the whole loop, because the time the skill has been waiting must add up from tick to
  // tick.
  BotAimMemory memory;
  int firstPress = -1;
  for (int tick = 0; tick <= 100 && firstPress < 0; ++tick) {
    // The clock is moved by hand and the simulation is not stepped, so positions and cooldowns
    // stay as built.
    world.Tick = tick;
    Vec2 aim = At(8, 0);
    RecastIntents recasts;
    const Buttons pressed = Policy::UnpacedButtons(world, *world.Players[0], world.Enemies[0].get(),
                                                   memory, aim, recasts, Buttons::Secondary, {});
    if (HasAny(pressed & Buttons::Secondary)) firstPress = tick;
  }
  // The wait starts at tick 0, so 90 ticks of patience end exactly at tick 90. Without a press by
  // tick 100 the value would still be -1.
  EXPECT_EQ(firstPress, 90);
}

}  // namespace

/*
 * Moves players tick by tick through small worlds and compares positions, velocities and facings
 * down to the raw unit. The Tick helper advances the clock, runs Move and then stores the held
 * buttons, and both end ticks and fresh dash presses depend on that order. Other tests call single
 * calculations such as walk speed, turning, separation and dash recovery with hand-made input.
 * Products truncate, so expected values repeat the order of the factors. The last test plays one
 * script on two threads and once more afterwards, and expects identical results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#include "sim/Simulation.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RawLcg.h"
#include "tests/support/RunMembers.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using Body = CollisionBody;
using sim_testing::At;
using sim_testing::SeatMember;
using sim_testing::WorldBuilder;

constexpr std::int64_t kOne = SimScalar::Scale;
constexpr SimScalar Half = SimScalar::Decimal("0.5");
// Slightly more than 1/30 in raw units, as the exact quotient is not a whole number. Expectations
// therefore use multiples of this value: three steps are 3 x kTickRaw, which is not the raw value
// of 0.1.
constexpr std::int64_t kTickRaw = 0x8888890;  // TickSeconds

// Compares both components as raw integers and prints them on failure. Arguments are widened only
// here, after the caller has computed them, so a product or negation of a 32-bit hex literal needs
// the LL suffix at the call site; 3 x 0xAAAAAA60 would otherwise wrap in unsigned arithmetic.
MATCHER_P2(HasRaw, x, y, "") {
  *result_listener << "raw (" << arg.X.Raw << ", " << arg.Y.Raw << ")";
  return arg.X.Raw == std::int64_t{x} && arg.Y.Raw == std::int64_t{y};
}

PlayerCommand Command(int id, Vec2 move, Vec2 aim, Buttons held = Buttons::None) {
  return PlayerCommand(id, move, aim, held, std::nullopt, RecastIntents());
}

// One tick of movement as the tick driver runs it; the held buttons are kept
// afterwards the way casting keeps them.
void Tick(SimWorld& world, const std::vector<PlayerCommand>& commands) {
  // Comes first, so the first call on a new world runs as tick 1 and a dash started in it ends at
  // tick 7.
  ++world.Tick;
  PlayerSystem::Move(world, commands);
  // Stored after Move, which compares the held buttons with the previous ones to find a fresh
  // press. Storing them earlier would make every press look held, and no dash would start.
  for (const auto& player : world.Players)
    player->PreviousHeld = PlayerSystem::CommandFor(*player, commands).Held;
}

int CountEvents(const SimWorld& world, SimEventType type) {
  int n = 0;
  for (const SimEvent& e : world.Events) n += e.Type == type ? 1 : 0;
  return n;
}

std::shared_ptr<const RoomShape> Walls(std::vector<Box> walls) {
  return std::make_shared<const RoomShape>(std::move(walls), std::nullopt, std::vector<Box>{}, -1);
}

// ---- commands and turning ----

TEST(PlayerSystem, CommandForTakesTheFirstMatchElseANeutralCommandKeepingTheAim) {
  PlayerState player;
  player.Id = 2;
  player.AimPoint = At(4, 5);
  // Two commands carry id 2, so the result also shows that the earlier one wins and that they are
  // not merged.
  const std::vector<PlayerCommand> commands = {Command(1, At(1, 0), At(9, 9)),
                                               Command(2, At(0, 1), At(3, 3), Buttons::Dash),
                                               Command(2, At(1, 1), At(7, 7))};
  EXPECT_EQ(PlayerSystem::CommandFor(player, commands), commands[1]);

  // No command has id 3. The neutral one stands still with no buttons, but repeats the stored
  // AimPoint, so a player who sends nothing does not swing round to the origin.
  player.Id = 3;
  const PlayerCommand neutral = PlayerSystem::CommandFor(player, commands);
  EXPECT_EQ(neutral, Command(3, Vec2::Zero, At(4, 5)));
  EXPECT_FALSE(neutral.Actions.has_value());
}

TEST(PlayerSystem, TurnTowardTurnsThreeDegreesTheShorterWay) {
  // Within three degrees the target comes back as it is.
  const Vec2 near(PlayerSystem::CosTurnStep, PlayerSystem::SinTurnStep);
  EXPECT_EQ(PlayerSystem::TurnToward(At(1, 0), near), near);
  // A quarter turn away: one step of (cos 3, sin 3), normalised.
  EXPECT_THAT(PlayerSystem::TurnToward(At(1, 0), At(0, 1)), HasRaw(4289081183, 224781413));
  EXPECT_THAT(PlayerSystem::TurnToward(At(1, 0), At(0, -1)), HasRaw(4289081183, -224781413));
  // An exact reversal turns counter-clockwise.
  EXPECT_THAT(PlayerSystem::TurnToward(At(1, 0), At(-1, 0)), HasRaw(4289081183, 224781413));
}

// ---- walking ----

TEST(PlayerSystem, MoveWalksAtPlayerSpeedAndFacesTheAim) {
  auto sim = WorldBuilder().Player(At(0, 0)).Player(At(10, 0)).Build();
  SimWorld& world = sim->World();
  // Player 2 sends nothing: it keeps its aim and stands.
  world.Players[1]->AimPoint = At(10, 5);
  Tick(world, {Command(1, At(3, 4), At(0, -5))});

  const PlayerState& p = *world.Players[0];
  // (3, 4) clamps to (0.6, 0.8); speed 7 per second for one tick.
  EXPECT_THAT(p.MoveVelocity, HasRaw(18038862639, 24051816852));
  // This is the velocity (4.2, 5.6) times TickSeconds, about (0.14, 0.187).
  EXPECT_THAT(p.Position, HasRaw(601295452, 801727270));
  // Exactly straight down, although the player ends the tick at x = 0.14: the facing is taken from
  // the position before the step.
  EXPECT_THAT(p.Facing, HasRaw(0, -kOne));
  EXPECT_THAT(p.AimPoint, HasRaw(0, -5 * kOne));

  const PlayerState& idle = *world.Players[1];
  EXPECT_THAT(idle.Position, HasRaw(10 * kOne, 0));
  EXPECT_THAT(idle.AimPoint, HasRaw(10 * kOne, 5 * kOne));
  EXPECT_THAT(idle.MoveVelocity, HasRaw(0, 0));
}

TEST(PlayerSystem, WalkSpeedMultipliesSheetChannelChillAndBootsInOrder) {
  auto sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  world.Tick = 10;
  PlayerState& p = *world.Players[0];
  const StatSheet& neutral = *StatSheet::Neutral();
  // The base case: 7 with no chill, boost or channel and a momentum of 1.
  EXPECT_EQ(PlayerSystem::WalkSpeed(world, p, neutral, 1), SimScalar(7));

  // Chill and boots speed both run out at tick 11, so they count at tick 10 and are gone at 11.
  p.ChillEndTick = 11;
  EXPECT_EQ(PlayerSystem::ChillFactorAt(p, 10).Raw, 0xCCCCCCCD);  // 1 - 0.2 (0x33333333)
  EXPECT_EQ(PlayerSystem::ChillFactorAt(p, 11), SimScalar::One);
  p.RallyEndTick = 11;
  p.RallySpeed = SimScalar::Decimal("1.25");
  // ((7 x 1) x 1) x 0.8 x 1.25 x momentum 1.5, each product truncated.
  EXPECT_EQ(PlayerSystem::WalkSpeed(world, p, neutral, SimScalar::Decimal("1.5")).Raw, 45097156609);

  // A channelling player without Running Current stands still.
  p.ChannelEffectId = 99;
  EXPECT_EQ(PlayerSystem::ChannelSpeedFactor(world, p, neutral), SimScalar::Zero);
  EXPECT_EQ(PlayerSystem::WalkSpeed(world, p, neutral, 1), SimScalar::Zero);

  const StatSheet faster(std::vector<Modifier>{Modifier::Increased(StatId::MoveSpeed, Half)}, {});
  p.ChannelEffectId = 0;
  // At tick 20 the chill and the boost are both over, leaving 7 x (1 + 0.5) = 10.5.
  EXPECT_EQ(PlayerSystem::WalkSpeedAt(world, p, faster, 1, 20), SimScalar::Decimal("10.5"));
}

// Compares the function with the written-out product, so a shortcut for neutral factors may not
// change even one raw unit. Zero, one raw unit and a value just below -1 are included because
// truncation shows most clearly there.
TEST(PlayerSystem, WalkSpeedMatchesThePlainProductOverEveryFactorCombination) {
  auto sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  PlayerState& p = *world.Players[0];
  const StatSheet& neutral = *StatSheet::Neutral();
  const StatSheet faster(std::vector<Modifier>{Modifier::Increased(StatId::MoveSpeed, Half)}, {});
  p.ChillEndTick = 11;
  p.RallyEndTick = 11;
  const SimScalar one = SimScalar::One;
  for (const StatSheet* sheet : {&neutral, &faster})
    for (const int tick : {10, 11})  // chilled and boosted, then neither
      for (const SimScalar rally : {one, SimScalar::Decimal("1.25"), SimScalar::Zero})
        for (const SimScalar momentum : {one, SimScalar::Decimal("1.5"), SimScalar::Zero,
                                         SimScalar::FromRaw(1), SimScalar::FromRaw(-kOne - 1)}) {
          SCOPED_TRACE(testing::Message() << tick << " " << rally.Raw << " " << momentum.Raw);
          p.RallySpeed = rally;
          const SimScalar plain =
              ((((Tuning::PlayerSpeed * sheet->Value(StatId::MoveSpeed, one)) * one) *
                PlayerSystem::ChillFactorAt(p, tick)) *
               PlayerSystem::BootsSpeedAt(p, tick)) *
              momentum;
          EXPECT_EQ(PlayerSystem::WalkSpeedAt(world, p, *sheet, momentum, tick), plain);
        }
}

TEST(PlayerSystem, RootedPlayerTurnsSlowlyRechargesAndIsStillPushed) {
  auto sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  PlayerState& p = *world.Players[0];
  p.Facing = At(1, 0);
  // Tick 1 is rooted and tick 3 is the first free one, as the end tick itself no longer holds the
  // player.
  p.RootedUntilTick = 3;
  p.DashCharges = 1;
  p.PushVelocity = At(3, 0);
  // The fresh dash press is ignored and the charge is kept, while the recharge count goes on to 1.
  // The facing moves one three-degree step towards the aim instead of jumping to it.
  Tick(world, {Command(1, At(0, 1), At(0, 5), Buttons::Dash)});

  EXPECT_THAT(p.Facing, HasRaw(4289081183, 224781413));
  EXPECT_THAT(p.MoveVelocity, HasRaw(0, 0));
  EXPECT_EQ(p.DashCharges, 1);
  EXPECT_EQ(p.DashRechargeTicks, 1);
  EXPECT_EQ(CountEvents(world, SimEventType::PlayerDashed), 0);
  // Only the push moved it: 3 x TickSeconds.
  EXPECT_THAT(p.Position, HasRaw(3 * kTickRaw, 0));

  // At the root's end tick it walks but still turns at the limited rate.
  world.Tick = 2;
  // Marks the button as already held, so that the command below walks and does not start a dash.
  p.PreviousHeld = Buttons::Dash;
  const Vec2 facing = p.Facing;
  Tick(world, {Command(1, At(0, 1), At(0, 5), Buttons::Dash)});
  // The push has moved the player off x = 0, so the aim is no longer exactly along (0, 1). One
  // step depends only on which side the target lies, so the comparison still holds.
  EXPECT_EQ(PlayerSystem::TurnToward(facing, At(0, 1)), p.Facing);
  EXPECT_THAT(p.MoveVelocity, HasRaw(0, 7 * kOne));
}

TEST(PlayerSystem, PushVelocityDecaysToTwoThirdsEachTickAndIsDropped) {
  auto sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  PlayerState& p = *world.Players[0];
  p.PushVelocity = At(3, 0);

  Tick(world, {});
  // The old push moves it; the velocity keeps 1 - 10 x TickSeconds (0xAAAAAA60).
  EXPECT_THAT(p.Position, HasRaw(429496752, 0));
  EXPECT_THAT(p.PushVelocity, HasRaw(3 * 0xAAAAAA60LL, 0));
  Tick(world, {});
  EXPECT_THAT(p.Position, HasRaw(429496752 + 286331160, 0));
  EXPECT_THAT(p.PushVelocity, HasRaw(5726622762, 0));

  // The product alone would shrink for a very long time; a small rest is dropped to exactly zero
  // instead, at the 20th tick. The limit of 100 keeps the loop from hanging if that stops
  // happening.
  int ticks = 2;
  while (p.PushVelocity != Vec2::Zero && ticks < 100) {
    Tick(world, {});
    ++ticks;
  }
  EXPECT_EQ(ticks, 20);
  // The steps 0.1, 0.0667, 0.0444 and so on would add up to 0.3. The result is about 0.2999, as
  // the dropped tail is missing.
  EXPECT_THAT(p.Position, HasRaw(1288102693, 0));

  // A dead player's push is cleared and it stays put.
  p.PushVelocity = At(3, 0);
  p.Health = SimScalar::Zero;
  const Vec2 at = p.Position;
  const Vec2 aim = p.AimPoint;
  // The dead player's command is ignored as a whole: neither its movement nor its aim is taken
  // over.
  Tick(world, {Command(1, At(1, 0), At(5, 5))});
  EXPECT_EQ(p.PushVelocity, Vec2::Zero);
  EXPECT_EQ(p.Position, at);
  EXPECT_EQ(p.AimPoint, aim);
}

// ---- dashes ----

TEST(PlayerSystem, DashGoesAlongTheFacingAndStopsAtAWall) {
  // An inner wall from x = 2 to 3.
  auto sim = WorldBuilder().Room(Walls({Box(Vec2(2, -5), Vec2(3, 5))})).Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  PlayerState& p = *world.Players[0];
  // Longer than the dash's own protection, which would end at tick 7. Starting a dash may extend
  // invulnerability but must not shorten it.
  p.InvulnerableEndTick = 20;
  const PlayerCommand dash = Command(1, Vec2::Zero, At(5, 0), Buttons::Dash);

  Tick(world, {dash});
  EXPECT_EQ(p.DashCharges, 1);
  // Started in tick 1 and lasting six ticks, so ticks 1 to 6 move the player and tick 7 is the
  // first one after the dash.
  EXPECT_EQ(p.DashEndTick, 7);
  EXPECT_EQ(p.InvulnerableEndTick, 20);  // a longer invulnerability stays
  EXPECT_THAT(p.DashDirection, HasRaw(kOne, 0));
  EXPECT_THAT(p.MoveVelocity, HasRaw(0, 0));
  // DashSpeed x TickSeconds.
  EXPECT_THAT(p.Position, HasRaw(0x99999A20, 0));
  ASSERT_EQ(world.Events.size(), 1u);
  EXPECT_EQ(world.Events[0],
            (SimEvent{.Type = SimEventType::PlayerDashed, .Subject = 1, .Position = Vec2::Zero}));

  // Contact is at the wall's near side less the player radius: 2 - 0.5 = 1.5.
  for (int i = 0; i < 5; ++i) Tick(world, {dash});
  // Six steps of 0.6 would reach 3.6; the wall holds it at 1.5 (less one raw).
  EXPECT_THAT(p.Position, HasRaw(3 * kOne / 2 - 1, 0));
  // Holding the button dashes once.
  for (int i = 0; i < 10; ++i) Tick(world, {dash});
  EXPECT_EQ(CountEvents(world, SimEventType::PlayerDashed), 1);
  EXPECT_EQ(p.DashCharges, 1);
}

TEST(PlayerSystem, DashInvulnerabilityDodgeResetAndMoveDirection) {
  auto sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  PlayerState& p = *world.Players[0];
  // Leftovers of an earlier dash. Clearing them lets the new dash earn its own dodge refund and
  // announce a source that was dodged before.
  p.DashDodged = true;
  p.DodgedSourceKey = 7;
  p.InvulnerableEndTick = 5;
  Tick(world, {Command(1, At(0, -2), At(5, 0), Buttons::Dash)});
  // The opposite of the longer case: 5 is raised to the dash end at tick 7.
  EXPECT_EQ(p.InvulnerableEndTick, 7);
  EXPECT_FALSE(p.DashDodged);
  EXPECT_EQ(p.DodgedSourceKey, 0);
  // The move input, clamped and normalised, beats the facing.
  EXPECT_THAT(p.DashDirection, HasRaw(0, -kOne));
  EXPECT_THAT(p.Facing, HasRaw(kOne, 0));
  // Walking velocity is kept while dashing.
  EXPECT_THAT(p.MoveVelocity, HasRaw(0, -7 * kOne));
  // Only the dash step of 0.6 is applied. The walking velocity is set but adds no distance while
  // the dash runs.
  EXPECT_THAT(p.Position, HasRaw(0, -0x99999A20LL));
}

// Both players dash from within a channel in the same tick, and only the second has the rule
// seated. It keeps its channel id and walks at the reduced speed, while the first loses its
// channel.
TEST(PlayerSystem, DashEndsAChannelUnlessRunningCurrentKeepsItAtTheFacetSpeed) {
  auto sim = WorldBuilder().Player(At(0, 0)).Player(At(0, 5)).Build();
  SimWorld& world = sim->World();
  SeatMember(world, 2, {RuleId::RunningCurrent});
  PlayerState& plain = *world.Players[0];
  PlayerState& current = *world.Players[1];
  plain.ChannelEffectId = 99;
  current.ChannelEffectId = 98;
  Tick(world, {Command(1, At(1, 0), At(5, 0), Buttons::Dash),
               Command(2, At(1, 0), At(5, 5), Buttons::Dash)});
  EXPECT_EQ(plain.ChannelEffectId, 0);
  EXPECT_EQ(current.ChannelEffectId, 98);
  EXPECT_EQ(CountEvents(world, SimEventType::PlayerDashed), 2);
  // Channelling: walking speed is 7 x the facet value at the rule's tier 1.
  const SimScalar fraction = FacetCatalog::Get(FacetId::RunningCurrent).A(1);
  // Reading the fraction from the catalog keeps this check valid when the facet is retuned.
  EXPECT_EQ(current.MoveVelocity.X, SimScalar(7) * fraction);
  EXPECT_EQ(plain.MoveVelocity.X, SimScalar(7));  // the channel ended before the walk
}

TEST(PlayerSystem, DashChargesRechargeOneAtATimeAndTheCountRunsOn) {
  auto sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  PlayerState& p = *world.Players[0];
  const PlayerCommand press = Command(1, Vec2::Zero, At(0, 5), Buttons::Dash);
  const PlayerCommand release = Command(1, Vec2::Zero, At(0, 5));

  Tick(world, {press});  // tick 1: full, no count; 2 -> 1
  EXPECT_EQ(p.DashCharges, 1);
  // Recharging runs before the dash within a tick. At tick 1 the charges were still full, so
  // counting begins at tick 2 and has reached 8 by tick 9.
  EXPECT_EQ(p.DashRechargeTicks, 0);
  while (world.Tick < 9) Tick(world, {release});
  EXPECT_EQ(p.DashRechargeTicks, 8);
  Tick(world, {press});  // tick 10: 1 -> 0, the count goes on
  EXPECT_EQ(p.DashCharges, 0);
  // The second dash does not restart the count. Charges come back one after the other, at ticks
  // 151 and 301, and not each 150 ticks after its own dash.
  EXPECT_EQ(p.DashRechargeTicks, 9);
  Tick(world, {release});
  // No charge, no dash, even on a fresh press after the dash ended.
  while (world.Tick < 20) Tick(world, {release});
  Tick(world, {press});
  EXPECT_EQ(CountEvents(world, SimEventType::PlayerDashed), 2);

  while (world.Tick < 150) Tick(world, {release});
  EXPECT_EQ(p.DashCharges, 0);
  EXPECT_EQ(p.DashRechargeTicks, 149);
  Tick(world, {release});  // tick 151: 150 ticks on a neutral sheet
  EXPECT_EQ(p.DashCharges, 1);
  EXPECT_EQ(p.DashRechargeTicks, 0);
  while (world.Tick < 301) Tick(world, {release});
  EXPECT_EQ(p.DashCharges, 2);
  Tick(world, {release});
  EXPECT_EQ(p.DashRechargeTicks, 0);  // full: no counting
}

TEST(PlayerSystem, DashRechargeAndMaximumComeFromTheSheet) {
  auto sim = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  // Recharge 5 / (1 + 1) = 2.5 s = 75 ticks; 0.5 extra charges round to even: 2.
  SeatMember(
      world, 1, {},
      {Modifier::Increased(StatId::DashRecharge, 1), Modifier::Flat(StatId::DashCharges, Half)});
  PlayerState& p = *world.Players[0];
  p.DashCharges = 0;
  // One tick short of the 75 needed, so the charge must not be there yet. The next tick completes
  // it.
  for (int i = 0; i < 74; ++i) Tick(world, {});
  EXPECT_EQ(p.DashCharges, 0);
  Tick(world, {});
  EXPECT_EQ(p.DashCharges, 1);
  // Enough for two more charges at 75 ticks each, yet the count stops at 2, which shows the
  // rounded maximum in force.
  for (int i = 0; i < 150; ++i) Tick(world, {});
  EXPECT_EQ(p.DashCharges, 2);

  // 1.5 extra rounds to 2: a third charge.
  world.Run->Players[0]->Sheet = std::make_shared<const StatSheet>(
      std::vector<Modifier>{Modifier::Flat(StatId::DashCharges, SimScalar::Decimal("1.5"))},
      std::vector<RuleId>{});
  // The replacement sheet has no recharge bonus, so a charge takes 150 ticks again and exactly one
  // is gained here.
  for (int i = 0; i < 150; ++i) Tick(world, {});
  EXPECT_EQ(p.DashCharges, 3);
}

TEST(PlayerSystem, DashEndingInsideAnEnemyComesOutAheadAlongTheDash) {
  auto sim = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(3, 0)).Build();
  SimWorld& world = sim->World();
  // With radius 1 and a player radius of 0.5, the bodies overlap while the player's x lies between
  // 1.5 and 4.5. Setting the radius by hand keeps these figures independent of the enemy's tuning.
  world.Enemies[0]->Radius = 1;
  PlayerState& p = *world.Players[0];
  const PlayerCommand dash = Command(1, At(1, 0), At(9, 0), Buttons::Dash);
  // The button stays down for all six ticks, but only the first one is a fresh press. The dash
  // stops at 3.6, inside the body.
  for (int i = 0; i < 6; ++i) Tick(world, {dash});
  // It passed into the body: six steps of 0.6.
  EXPECT_THAT(p.Position, HasRaw(6 * 0x99999A20LL, 0));

  // The recovery tick: out ahead to the first clear scan point, then the walk.
  Tick(world, {Command(1, Vec2::Zero, At(9, 0))});
  // The scan goes forward in steps of about 0.1. Eight steps reach 4.4, which still overlaps; the
  // ninth reaches 4.5 and is taken. The command has no movement, so the walk adds nothing.
  EXPECT_THAT(p.Position, HasRaw(6 * 0x99999A20LL + 9 * 0x199999A0LL, 0));
  EXPECT_GE(p.Position.X, SimScalar::Decimal("4.5"));
}

TEST(PlayerSystem, ANewDashOnTheEndTickSkipsTheRecovery) {
  auto sim = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(4, 0)).Build();
  SimWorld& world = sim->World();
  world.Enemies[0]->Radius = 1;
  PlayerState& p = *world.Players[0];
  const PlayerCommand press = Command(1, At(1, 0), At(9, 0), Buttons::Dash);
  const PlayerCommand release = Command(1, At(1, 0), At(9, 0));
  Tick(world, {press});
  // Released during the dash so that the press at tick 7 counts as fresh.
  for (int i = 0; i < 5; ++i) Tick(world, {release});
  EXPECT_EQ(p.DashEndTick, 7);
  Tick(world, {press});  // tick 7: the second charge, straight on through the body
  EXPECT_EQ(p.DashEndTick, 13);
  EXPECT_EQ(p.DashCharges, 0);
  // Seven plain dash steps, about 4.2, which is still inside the body's range of 2.5 to 5.5. A
  // recovery in between would have put the player beyond it.
  EXPECT_THAT(p.Position, HasRaw(7 * 0x99999A20LL, 0));
}

TEST(PlayerSystem, DashRecoveryFallsBackWhenForwardIsWalled) {
  // Wall just ahead of the body; the scan forward is stuck, so the push goes
  // back against the dash.
  auto sim = WorldBuilder().Room(Walls({Box(Vec2(4, -5), Vec2(5, 5))})).Build();
  SimWorld& world = sim->World();
  PlayerState& p = world.AddPlayer(At(3, 0), AbilityId::None, AbilityId::None);
  p.DashDirection = At(1, 0);
  // The body spans x = 3 to 4 and the player needs a distance of 1 from its centre at 3.5. Forward
  // that means 4.5, but the wall stops the player at 3.5; backward it means 2.5, which is free.
  const std::array<Body, 1> bodies = {Body(Vec2(SimScalar(3) + Half, SimScalar::Zero), Half)};
  const Vec2 out = PlayerSystem::DashRecoveryPoint(world, p, At(3, 0), bodies, 1, {});
  EXPECT_THAT(out, HasRaw(2 * kOne + kOne / 2, 0));
  // Nothing overlapping: the start comes back.
  EXPECT_EQ(PlayerSystem::DashRecoveryPoint(world, p, At(0, 0), bodies, 1, {}), At(0, 0));
}

TEST(PlayerSystem, CrossesAWallSweepsTheCircle) {
  // The wall reaches 0.5 to either side along x and 1 along y, so its upper edge is at y = 1.
  const std::array<Obb, 1> walls = {Obb(At(2, 0), At(1, 0), Half, 1)};
  EXPECT_TRUE(PlayerSystem::CrossesAWall(At(0, 0), At(4, 0), Half, walls));
  // At y = 2 the circle's lower edge is at 1.5, clear of the wall.
  EXPECT_FALSE(PlayerSystem::CrossesAWall(At(0, 2), At(4, 2), Half, walls));
  // The radius reaches the wall from y = 1.25.
  EXPECT_TRUE(PlayerSystem::CrossesAWall(Vec2(0, SimScalar::Decimal("1.25")),
                                         Vec2(4, SimScalar::Decimal("1.25")), Half, walls));
  EXPECT_FALSE(PlayerSystem::CrossesAWall(At(0, 0), At(4, 0), Half, {}));
}

// ---- enemy bodies ----

TEST(PlayerSystem, WalkingSolidsLeaveOutTheDeadTheMovingAndTomes) {
  auto sim = WorldBuilder()
                 .Enemy(EnemyKind::Runner, At(1, 0))
                 .Enemy(EnemyKind::Anvil, At(2, 0))
                 .Enemy(EnemyKind::Tome, At(3, 0))
                 .Enemy(EnemyKind::Runner, At(4, 0))
                 .Enemy(EnemyKind::Runner, At(5, 0))
                 .Enemy(EnemyKind::Bruiser, At(6, 0))
                 .Build();
  SimWorld& world = sim->World();
  world.Enemies[3]->Health = SimScalar::Zero;
  // An enemy in its rush is moving by itself and is not treated as a solid for walking players.
  world.Enemies[4]->Ai.State = StateId(AiStage::Rush);

  int count = -1;
  // The list has room for all six enemies, but only the first count entries are filled, packed
  // together in enemy order. Code that uses it must stop at count and not at size().
  const std::vector<Body> all = PlayerSystem::EnemyBodies(world, count);
  ASSERT_EQ(all.size(), 6u);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(all[0], Body(At(1, 0), world.Enemies[0]->Radius));
  EXPECT_EQ(all[1], Body(At(2, 0), world.Enemies[1]->Radius));
  EXPECT_EQ(all[2], Body(At(6, 0), world.Enemies[5]->Radius));

  std::array<Body, 1> obstacles{};
  // With the last argument true only obstacles are collected. Of the enemies here that is the
  // Anvil alone, so one slot is enough.
  EXPECT_EQ(PlayerSystem::FillEnemyBodies(world, obstacles, true), 1);
  EXPECT_EQ(obstacles[0].Position, At(2, 0));
  // Three bodies qualify for two slots. The overrun has to raise an error and not be cut short
  // without notice.
  std::array<Body, 2> tooShort{};
  EXPECT_THAT([&] { PlayerSystem::FillEnemyBodies(world, tooShort, false); },
              ThrowsSim<IndexOutOfRangeException>("Index was outside the bounds of the array."));
}

TEST(PlayerSystem, FreePathingWalksThroughAllButObstacles) {
  auto sim = WorldBuilder()
                 .Player(At(0, 0))
                 .Player(At(0, 5))
                 .Enemy(EnemyKind::Bruiser, At(2, 0))
                 .Enemy(EnemyKind::Anvil, At(2, 5))
                 .Build();
  SimWorld& world = sim->World();
  SeatMember(world, 1, {RuleId::SwiftWraps});
  SeatMember(world, 2, {RuleId::SwiftWraps});
  for (const auto& e : world.Enemies) e->Radius = 1;
  EXPECT_TRUE(PlayerSystem::HasFreePathing(world, 1));
  // An id with no seated member has no free pathing.
  EXPECT_FALSE(PlayerSystem::HasFreePathing(world, 3));

  const std::vector<PlayerCommand> walk = {Command(1, At(1, 0), At(9, 0)),
                                           Command(2, At(1, 0), At(9, 5))};
  // 30 ticks at speed 7 cover about 7 units, enough to get past the bruiser, whose far contact
  // point is at x = 3.5.
  for (int i = 0; i < 30; ++i) Tick(world, walk);
  // Through the bruiser; the anvil holds the second at contact distance.
  EXPECT_GT(world.Players[0]->Position.X, SimScalar(6));
  EXPECT_LE(world.Players[1]->Position.X, SimScalar::Decimal("0.5"));
  // Contact is at 2 - 1 - 0.5 = 0.5. The lower bound allows for the collision stepping stopping
  // slightly short of it.
  EXPECT_GE(world.Players[1]->Position.X, SimScalar::Decimal("0.4375"));
}

// ---- separation ----

TEST(PlayerSystem, ShoveShareFavoursTheMover) {
  EXPECT_EQ(PlayerSystem::ShoveShare(false, false), Half);
  EXPECT_EQ(PlayerSystem::ShoveShare(true, true), Half);
  EXPECT_EQ(PlayerSystem::ShoveShare(false, true).Raw, 0x33333340);
  EXPECT_EQ(PlayerSystem::ShoveShare(true, false).Raw, 0xCCCCCCC0);
}

TEST(PlayerSystem, SeparationSplitsTheOverlapByShare) {
  auto sim = WorldBuilder().Player(At(0, 0)).Player(At(0, 0)).Player(At(9, 9)).Build();
  SimWorld& world = sim->World();
  // Separation works from these start points and not from the players' positions in the world; the
  // world still decides who is alive. Gap 0.75 against a touching distance of 1 gives the overlap
  // of 0.25.
  const std::array<Vec2, 3> start = {At(0, 0), Vec2(SimScalar::Decimal("0.75"), 0), At(9, 9)};
  std::array<Vec2, 3> sep{};

  struct Case {
    const char* name;
    std::array<std::uint8_t, 3> moving;
    std::array<std::uint8_t, 3> dashing;
    std::int64_t first;
    std::int64_t second;
  };
  // Overlap 0.25 along -x for the first.
  const Case cases[] = {
      {"both standing", {0, 0, 0}, {0, 0, 0}, -kOne / 8, kOne / 8},
      {"second moving", {0, 1, 0}, {0, 0, 0}, -214748368, 858993456},
      {"first moving", {1, 0, 0}, {0, 0, 0}, -858993456, 214748368},
      {"one dashing", {0, 0, 0}, {0, 1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same result array is passed for every case and the expected values are not sums, so each
    // call must overwrite what the last one left.
    PlayerSystem::Separation(world, 3, start, c.moving, c.dashing, sep);
    EXPECT_THAT(sep[0], HasRaw(c.first, 0));
    EXPECT_THAT(sep[1], HasRaw(c.second, 0));
    EXPECT_THAT(sep[2], HasRaw(0, 0));
  }
  world.Players[1]->Health = SimScalar::Zero;
  PlayerSystem::Separation(world, 3, start, cases[0].moving, cases[0].dashing, sep);
  EXPECT_THAT(sep[0], HasRaw(0, 0));
}

// Pairs just inside, at and just past the touching distance, to the raw
// off the axes and along them, overlap as their rounded-down distance says.
TEST(PlayerSystem, SeparationOverlapsAsTheRoundedDistanceSays) {
  auto sim = WorldBuilder().Player(At(0, 0)).Player(At(0, 0)).Player(At(0, 0)).Build();
  SimWorld& world = sim->World();
  const SimScalar touching = Tuning::PlayerRadius * 2;
  // The reference: every pair is measured by its rounded length, and the shoves are summed in pair
  // order. Any faster rejection of distant pairs must agree with it to the raw unit.
  const auto plain = [&](std::span<const Vec2> start, std::span<const std::uint8_t> moving) {
    std::array<Vec2, 3> sep{};
    for (std::size_t i = 0; i < 3; ++i)
      for (std::size_t j = i + 1; j < 3; ++j) {
        const Vec2 d = start[i] - start[j];
        const SimScalar dist = d.Length();
        const SimScalar overlap = touching - dist;
        if (overlap <= SimScalar::Zero) continue;
        const Vec2 dir = d / dist;
        const SimScalar share = PlayerSystem::ShoveShare(moving[i] != 0, moving[j] != 0);
        sep[i] += dir * (overlap * share);
        sep[j] -= dir * (overlap * (SimScalar::One - share));
      }
    return sep;
  };
  // A fixed seed produces the same 20000 layouts in every run, so a reported index can be
  // replayed.
  sim_testing::RawLcg lcg{0xBF58476D1CE4E5B9ull};
  const std::array<std::uint8_t, 3> dashing{};
  int overlaps = 0;
  for (int i = 0; i < 20000; ++i) {
    std::array<Vec2, 3> start;
    start[0] = lcg.Point(-4 * kOne, 4 * kOne);
    for (std::size_t k = 1; k < 3; ++k) {
      // About the touching distance from the one before, to the raw.
      const SimScalar x = lcg.Scalar(-kOne, kOne);
      SimScalar y = SimMath::Sqrt(SimScalar::One - x * x) + SimScalar::FromRaw(lcg.Next(-3, 3));
      Vec2 d(x, i % 2 == 0 ? y : -y);
      // Every fifth layout lies along the x axis, from 2 raw units inside to 2 outside the
      // touching distance, where length has no diagonal rounding to hide behind.
      if (i % 5 == 0) d = Vec2(touching + SimScalar::FromRaw(lcg.Next(-2, 2)), SimScalar::Zero);
      start[k] = start[k - 1] + d;
    }
    // The two low bits of the index run through all four moving combinations of the first two
    // players.
    const std::array<std::uint8_t, 3> moving = {static_cast<std::uint8_t>(i & 1),
                                                static_cast<std::uint8_t>((i >> 1) & 1), 0};
    std::array<Vec2, 3> sep{};
    PlayerSystem::Separation(world, 3, start, moving, dashing, sep);
    SCOPED_TRACE(i);
    const std::array<Vec2, 3> expected = plain(start, moving);
    ASSERT_EQ(sep, expected);
    overlaps += expected[0] != Vec2::Zero ? 1 : 0;
  }
  // Both limits guard the input: too few or too many overlaps would mean that one side of the
  // boundary was hardly tested.
  EXPECT_GT(overlaps, 2000);
  EXPECT_LT(overlaps, 18000);
}

TEST(PlayerSystem, PlayersOnOnePointArePushedApartAlongOneRandomDraw) {
  auto sim = WorldBuilder().Seed(77).Player(At(2, 3)).Player(At(2, 3)).Build();
  SimWorld& world = sim->World();
  // A generator with the world's seed predicts the draw. The angle must be multiplied in this same
  // order, as each product truncates.
  SimRandom expected(77);
  const SimScalar angle = (expected.NextFloat() * SimMath::Pi) * 2;
  const Vec2 dir(SimMath::Cos(angle), SimMath::Sin(angle));

  Tick(world, {});
  // Equal states mean that the pair used exactly one draw. Coinciding points have no direction of
  // their own, which is why one is needed at all.
  EXPECT_EQ(world.RandomState(), expected.State());
  // Half the overlap each along the drawn direction, give or take the
  // collision sub-steps' truncation.
  EXPECT_THAT(world.Players[0]->Position, HasRaw(9822609840, 11126437348));
  EXPECT_THAT(world.Players[1]->Position, HasRaw(7357259344, 14643366428));
  const Vec2 half = dir * Half;
  EXPECT_LE(SimMath::Abs(world.Players[0]->Position.Y - (At(2, 3) + half).Y).Raw, 1);
  EXPECT_LE(SimMath::Abs(world.Players[1]->Position.Y - (At(2, 3) - half).Y).Raw, 1);
  // Apart now: no further draw.
  Tick(world, {});
  EXPECT_EQ(world.RandomState(), expected.State());
}

TEST(PlayerSystem, TwoOverlappingPlayersEndSeparated) {
  auto sim = WorldBuilder().Player(At(0, 0)).Player(Vec2(SimScalar::Decimal("0.75"), 0)).Build();
  SimWorld& world = sim->World();
  Tick(world, {});
  // The overlap of 0.25 is split evenly, 0.125 each, which leaves the players exactly 1 apart.
  // That is touching and not overlapping, so the second tick changes nothing.
  EXPECT_THAT(world.Players[0]->Position, HasRaw(-kOne / 8, 0));
  EXPECT_THAT(world.Players[1]->Position, HasRaw(7 * kOne / 8, 0));
  Tick(world, {});
  EXPECT_THAT(world.Players[0]->Position, HasRaw(-kOne / 8, 0));
}

// ---- arrival points ----

TEST(PlayerSystem, SpreadAroundPlacesRowsTrianglesAndColumns) {
  const Vec2 c = At(10, 20);
  constexpr std::int64_t x0 = 10 * kOne;
  constexpr std::int64_t y0 = 20 * kOne;
  constexpr std::int64_t s = 0x333333400;  // 3.2
  struct Case {
    int index;
    int count;
    std::int64_t x;
    std::int64_t y;
  };
  const Case cases[] = {
      {0, 1, x0, y0},
      {0, 2, x0 - s / 2, y0},
      {1, 2, x0 + s / 2, y0},
      // h = 3.2 x 0.8660253882 is raw 11902562481; h x (2/3, truncated), then -h / 3.
      {0, 3, x0, y0 + 7935041652},
      {1, 3, x0 - s / 2, y0 - 3967520827},
      {2, 3, x0 + s / 2, y0 - 3967520827},
      {0, 4, x0 - s / 2, y0 - s / 2},
      {1, 4, x0 + s / 2, y0 - s / 2},
      {2, 4, x0 - s / 2, y0 + s / 2},
      {3, 4, x0 + s / 2, y0 + s / 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.index << " of " << k.count);
    EXPECT_THAT(PlayerSystem::SpreadAround(c, k.index, k.count), HasRaw(k.x, k.y));
  }
}

// ---- determinism ----

struct Outcome {
  std::vector<std::int64_t> Raws;
  std::uint32_t RandomState = 0;
  std::vector<SimEvent> Events;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Plays a fixed script with no outside input. Two players start on one point to force a random
// draw, a third is being pushed, and walls and enemies stand in the way, so many movement paths
// feed the result.
Outcome RunScripted() {
  auto sim = WorldBuilder()
                 .Seed(1234)
                 .Room(Walls({Box(Vec2(-20, -20), Vec2(20, -19)), Box(Vec2(6, -5), Vec2(7, 5))}))
                 .Player(At(0, 0))
                 .Player(At(0, 0))
                 .Player(At(1, 1))
                 .Enemy(EnemyKind::Bruiser, At(3, 0))
                 .Enemy(EnemyKind::Anvil, At(-3, 2))
                 .Build();
  SimWorld& world = sim->World();
  world.Players[2]->PushVelocity = At(-4, 2);
  Outcome out;
  for (int t = 0; t < 240; ++t) {
    // Pressed for a single tick each time, so every press is fresh. The first two use up both
    // charges, and those from step 50 to 125 find none.
    const Buttons dash = (t % 25 == 0) ? Buttons::Dash : Buttons::None;
    const std::vector<PlayerCommand> commands = {
        Command(1, At(1, 0), At(5, t % 7), dash),
        Command(2, Vec2(SimScalar(t % 3) - 1, SimScalar(-1)), At(-t % 11, 4), dash),
        Command(3, At(0, 1), At(2, 9)),
    };
    Tick(world, commands);
    for (const auto& p : world.Players) {
      out.Raws.push_back(p->Position.X.Raw);
      out.Raws.push_back(p->Position.Y.Raw);
      out.Raws.push_back(p->Facing.X.Raw);
    }
  }
  out.RandomState = world.RandomState();
  out.Events = world.Events;
  return out;
}

TEST(PlayerSystem, TwoWorldsMovedOnTwoThreadsAgreeBitForBit) {
  Outcome a;
  Outcome b;
  // Each thread builds its own world and writes to its own result, which is read after both joins.
  // State shared between worlds could make the runs differ.
  std::thread first([&] { a = RunScripted(); });
  std::thread second([&] { b = RunScripted(); });
  first.join();
  second.join();
  EXPECT_FALSE(a.Events.empty());
  EXPECT_TRUE(a == b);
  // A further run on the main thread, after the others have finished, also catches state left
  // behind by earlier runs.
  EXPECT_TRUE(a == RunScripted());
}

}  // namespace
}  // namespace sim

/*
 * Checks how bots steer around bodies, back out of a crowd and sidestep towards places with more
 * ways out. Two tests use small built worlds with known answers; the third plays seeded fights and
 * compares the party's retreat looks with plain reference versions written here. The references
 * take the bot's movement memory as an in-out argument, so both the chosen direction and the
 * memory left behind are compared. The crowd look comes first and its result is the heading given
 * to the exits look. The party must have run Commands on the world before it is asked, since that
 * is where it reads the room.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/combat/BotCombatShared.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::SeatMember;
using sim_testing::WorldBuilder;

TEST(BotManeuverTest, AroundBodiesPassesOnTheSideTheActorIdPicks) {
  auto simulation =
      WorldBuilder().Player(At(0, 0)).Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(5, 0)).Build();
  const SimWorld& world = simulation->World();
  const EnemyState& body = *world.Enemies[0];
  // The expected waypoint lies abreast of the body, at x = 5, with half a metre to spare beyond
  // the two radii.
  const SimScalar off = body.Radius + Tuning::PlayerRadius + SimScalar(1) / 2;
  // Exactly on the line: odd ids take (-y, x) of the goal direction.
  EXPECT_EQ(BotParty::AroundBodies(world, *world.Players[0], At(10, 0)), Vec2(SimScalar(5), off));
  EXPECT_EQ(BotParty::AroundBodies(world, *world.Players[1], At(10, 0)), Vec2(SimScalar(5), -off));
  // A bot already a little below the line passes below, whatever its id.
  PlayerState& odd = *world.Players[0];
  // The line to the goal now runs at y = -1/4, leaving the body's centre above it. Seat 1 would go
  // to +off by its odd id, so getting -off shows that the actual offset beats the id.
  odd.Position = Vec2(SimScalar::Zero, -SimScalar(1) / 4);
  EXPECT_EQ(BotParty::AroundBodies(world, odd, Vec2(SimScalar(10), -SimScalar(1) / 4)).Y, -off);
  // Nothing in the way, or the body behind: the goal itself.
  EXPECT_EQ(BotParty::AroundBodies(world, odd, At(0, 10)), At(0, 10));
  EXPECT_EQ(BotParty::AroundBodies(world, odd, At(-10, 0)), At(-10, 0));
}

TEST(BotManeuverTest, ACrowdEscapeNeedsTwoEnemiesAndTurnsToTheMostClearance) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(3, 0)).Build();
  SimWorld& world = simulation->World();
  SeatMember(world, 1);
  BotParty party;
  party.Add(1, BotLoadout(ClassId::Pyromancer, BotTheme::None));
  party.Commands(world, {}, -1);  // reads the room
  const PlayerState& bot = *world.Players[0];
  const EnemyState& target = *world.Enemies[0];
  const SimScalar range(4);
  // One enemy: no fresh escape, the heading stands.
  EXPECT_EQ(party.RetreatFromCrowd(world, bot, target, range, Vec2(1, 0), false), Vec2(1, 0));

  // The enemies now stand east and north, so the eastward heading loses clearance and a fresh
  // escape has the two enemies it needs.
  world.SpawnEnemy(EnemyKind::Bruiser, At(0, 3), EnemyModifier::None);
  const Vec2 escape = party.RetreatFromCrowd(world, bot, target, range, Vec2(1, 0), false);
  EXPECT_EQ(escape, BotParty::SpacingDirections()[5]);  // away from both, south-west
  EXPECT_EQ(party.MovementOf(1).CrowdVetoTarget, target.Id);
  // Continued next tick, one enemy in range is enough.
  world.Tick += 1;
  // The bot has not moved and the veto was stamped one tick ago, so this call continues the escape
  // and should not flip direction.
  const Vec2 again = party.RetreatFromCrowd(world, bot, target, range, Vec2(1, 0), false);
  EXPECT_EQ(again, escape);
}

// The retreat's two looks by their definitions, every enemy in reach asked
// at once whether the bot sees it: the bot's state as each leaves it.
std::vector<const EnemyState*> InSight(const SimWorld& world, const PlayerState& player,
                                       SimScalar range) {
  // Reach is twice the range: for range 3, enemies less than 6 m away count. The pointers borrow
  // from world.Enemies, so the list must not outlive a change there.
  std::vector<const EnemyState*> seen;
  for (const auto& held : world.Enemies) {
    const EnemyState& enemy = *held;
    if (!enemy.Targetable() || EnemyKinds::IsObstacle(enemy.Kind)) continue;
    if ((enemy.Position - player.Position).LengthSquared() >= range * range * 4) continue;
    if (BotCombatPolicy::detail::Sight(world, player.Position, enemy.Position))
      seen.push_back(&enemy);
  }
  return seen;
}

// The gap between a bot and an enemy is the distance of their centres less the enemy's radius and
// this one.
constexpr SimScalar R = Tuning::PlayerRadius;

// Returns the heading if it may stand, otherwise the neighbouring step with the most clearance, or
// zero to stay put when no step improves on the present place. Giving up the escape clears the
// remembered target, which makes the next escape fresh.
Vec2 CrowdByDefinition(const SimWorld& world, EnemyNavigation& navigation,
                       const PlayerState& player, const EnemyState& target, SimScalar range,
                       Vec2 heading, bool escapeCrowd, BotMovementState& state) {
  const Vec2 position = player.Position;
  if (!escapeCrowd && heading == Vec2::Zero) {
    state.CrowdVetoTarget = 0;
    return heading;
  }
  const std::vector<const EnemyState*> seen = InSight(world, player, range);
  // An escape stamped at tick 50 against the same target is continued at 51, but at 52 it is fresh
  // again.
  const bool fresh = target.Id != state.CrowdVetoTarget || state.CrowdVetoTick < world.Tick - 1;
  if (static_cast<int>(seen.size()) < (fresh ? 2 : 1)) {
    state.CrowdVetoTarget = 0;
    return heading;
  }
  // Smallest gap to a seen enemy, capped at range. The LengthBelow test passes over enemies too
  // far off to lower the result, so the distance is worked out just for those that do.
  const auto clearance = [&](Vec2 point) {
    SimScalar c = range;
    for (const EnemyState* enemy : seen)
      if ((point - enemy->Position).LengthBelow(c + enemy->Radius + R))
        c = SimMath::Min(c, Vec2::Distance(point, enemy->Position) - enemy->Radius - R);
    return c;
  };
  const SimScalar here = clearance(position);
  if (heading != Vec2::Zero) {
    const SimScalar ahead = clearance(position + heading);
    // A continued escape asks for a real gain before it ends, so the bot does not waver. With 2 m
    // here and 2.1 m ahead, a fresh look keeps the heading, while a continued one needs 2.25 m. A
    // clearance at the cap is enough in both cases.
    if (ahead >= here + (fresh ? SimScalar::Zero : SimScalar(1) / 4) || ahead >= range) {
      state.CrowdVetoTarget = 0;
      return heading;
    }
  }
  Vec2 best = Vec2::Zero;
  SimScalar bestClear = here;
  for (int i = 0; i < 8; ++i) {
    // The scan starts at a direction set by the seat: seat 1 at index 2, seat 4 at 8 % 8 = 0.
    // Since a later direction must be strictly better, the start decides ties, and the party must
    // scan in the same order to match.
    const Vec2 dir =
        BotParty::SpacingDirections()[static_cast<std::size_t>((i + 2 * player.Id) % 8)];
    // Unless told to escape, the bot may not step nearer the target; stepping square to it is
    // allowed.
    if (!escapeCrowd && Vec2::Dot(dir, position - target.Position) < SimScalar::Zero) continue;
    if (!navigation.ClearStep(position, dir, R)) continue;
    if (!escapeCrowd && !BotCombatPolicy::detail::Sight(world, position + dir, target.Position))
      continue;
    SimScalar c = clearance(position + dir);
    // The previous direction gets a head start: at 2 m it counts as 2.1, so a rival with 2.05 does
    // not take over.
    if (!fresh && dir == state.CrowdVetoDirection) c += SimScalar::FromRaw(429496730);  // 1/10
    if (c > bestClear) {
      best = dir;
      bestClear = c;
    }
  }
  // Stored even when no step was better and best is zero, so standing still also counts as a
  // continued escape next tick.
  state.CrowdVetoTarget = target.Id;
  state.CrowdVetoTick = world.Tick;
  state.CrowdVetoDirection = best;
  return best;
}

// Trades a heading that leads to few ways out for a step square to it, and holds that sidestep for
// a limited leg. The party is asked for the exit counts, so what is checked here is the choice
// made from them, not the counting.
Vec2 ExitsByDefinition(const SimWorld& world, EnemyNavigation& navigation, BotParty& party,
                       const PlayerState& player, const EnemyState& target, SimScalar range,
                       Vec2 heading, BotMovementState& state) {
  const int tick = world.Tick;
  const Vec2 position = player.Position;
  // A leg survives while the target is the same, it was used this tick or the last, and its end
  // has not come. ExitUntil is set once when the leg starts and is not pushed back by use.
  const bool kept = state.ExitDirection != Vec2::Zero && state.ExitTarget == target.Id &&
                    state.ExitTick >= tick - 1 && tick < state.ExitUntil;
  if (!kept) state.ExitDirection = Vec2::Zero;
  if (heading == Vec2::Zero) {
    state.ExitDirection = Vec2::Zero;
    return heading;
  }
  const Vec2 dir = heading.Normalized();
  const int exitsAhead = party.OpenEscapeHeadings(position + dir, kept ? 8 : 6);
  if (!kept && exitsAhead >= 6) return heading;
  const std::vector<const EnemyState*> seen = InSight(world, player, range);
  // Unlike the crowd look, this clearance has no cap. With nobody in sight it is MaxValue at both
  // ends of a step, so the comparison in valid still passes.
  const auto clearance = [&](Vec2 point) {
    SimScalar c = SimScalar::MaxValue;
    for (const EnemyState* enemy : seen)
      c = SimMath::Min(c, Vec2::Distance(point, enemy->Position) - enemy->Radius - R);
    return c;
  };
  const SimScalar here = clearance(position);
  const auto valid = [&](Vec2 direction) {
    const Vec2 end = position + direction;
    if (!navigation.ClearStep(position, direction, R) ||
        !BotCombatPolicy::detail::Sight(world, end, target.Position) || clearance(end) < here)
      return false;
    for (const EnemyState* enemy : seen) {
      // The path may not enter an enemy's body, but a bot already overlapping one must be able to
      // leave. If touching distance is 1 m and the centres are 0.8 m apart, the step may not come
      // closer than 0.8; from 3 m apart the limit is 1.
      const SimScalar keep =
          SimMath::Min(Vec2::Distance(position, enemy->Position), enemy->Radius + R);
      const Vec2 nearest = Geometry::ClosestPointOnSegment(position, end, enemy->Position);
      if ((nearest - enemy->Position).LengthBelow(keep)) return false;
    }
    return true;
  };
  if (kept) {
    if (valid(state.ExitDirection)) {
      state.ExitTick = tick;
      return state.ExitDirection;
    }
    state.ExitDirection = Vec2::Zero;
    // A leg that fails falls back to the rule for a fresh look: six exits ahead are enough to keep
    // the heading.
    if (exitsAhead > 5) return heading;
  }
  // The strafing side is tried first, or without one a side taken from the id's parity. The second
  // side must have strictly more exits to win, so equal counts go to the first.
  const std::int32_t side =
      state.StrafeSide != 0 ? state.StrafeSide : (player.Id % 2 == 1 ? -1 : 1);
  Vec2 best = heading;
  int bestExits = exitsAhead;
  for (const std::int32_t s : {1, -1}) {
    const Vec2 cand = dir.Perpendicular() * (side * s);
    if (!valid(cand)) continue;
    const int o = party.OpenEscapeHeadings(position + cand);
    if (o >= exitsAhead + BotParty::ManeuverExitGain && o > bestExits) {
      best = cand;
      bestExits = o;
    }
  }
  // Memory is written just when a sidestep wins. Otherwise ExitDirection was already zeroed above
  // and the old target and ticks remain, which the test compares as well.
  if (best != heading) {
    state.ExitDirection = best;
    state.ExitTarget = target.Id;
    state.ExitTick = tick;
    state.ExitUntil = tick + BotParty::ExitLegTicks;
  }
  return best;
}

// Over the fights four bots play, the retreat's looks, which ask whether the
// bot sees an enemy only when the answer could matter, decide as their
// definitions do, from every bot's place against its nearest enemy.
TEST(BotManeuverTest, RetreatLooksMatchTheirDefinitionsOverPlayedFights) {
  const std::vector<ClassId> classes{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                     ClassId::Pyromancer};
  int looks = 0;
  int escapes = 0;
  int exits = 0;
  for (const int seed : {1, 3}) {
    SCOPED_TRACE(seed);
    Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    // The driver plays the fight; the probe is a second party that is merely questioned, and its
    // commands are never stepped.
    headless::SeatDriver driver(4);
    BotParty probe;
    for (int id = 1; id <= 4; ++id)
      probe.Add(id, BotLoadout(classes[static_cast<std::size_t>(id - 1)], BotTheme::None));
    for (int tick = 0; tick < 12000 && !simulation.World().Run->Over; ++tick) {
      const SimWorld& world = simulation.World();
      if (tick % 4 != 0 || world.Run->Phase != RoomPhase::Fighting) {
        simulation.Step(driver.Commands(world));
        continue;
      }
      probe.Commands(world, {}, -1);  // reads the room and renews the probe's memory
      // The references get their own navigation, refreshed from the same room, enemies and solids
      // on each sampled tick before any step is tested.
      EnemyNavigation navigation{true, true};
      navigation.Refresh(world.Room(), world.Enemies, RoomSolids::Live(world, RoomSolids::Empty));
      for (const auto& held : world.Players) {
        const PlayerState& player = *held;
        const EnemyState* target = nullptr;
        for (const auto& enemy : world.Enemies)
          if (enemy->Targetable() &&
              (target == nullptr || (enemy->Position - player.Position).LengthSquared() <
                                        (target->Position - player.Position).LengthSquared()))
            target = enemy.get();
        if (!player.Alive() || target == nullptr) continue;
        // The three headings cover running straight off, circling and standing still. As the calls
        // for one player share a tick, an escape or leg begun by one is continued by the next, so
        // both fresh and kept branches are reached.
        const Vec2 away = (player.Position - target->Position).Normalized();
        for (const SimScalar range : {SimScalar(3), SimScalar(5)}) {
          for (const Vec2 heading : {away, away.Perpendicular(), Vec2::Zero}) {
            for (const bool escape : {false, true}) {
              // The copy has to be taken before the probe is called, because the call updates the
              // probe's own memory.
              BotMovementState expected = probe.MovementOf(player.Id);
              const Vec2 crowd = CrowdByDefinition(world, navigation, player, *target, range,
                                                   heading, escape, expected);
              ASSERT_EQ(probe.RetreatFromCrowd(world, player, *target, range, heading, escape),
                        crowd)
                  << "tick " << world.Tick << " player " << player.Id;
              const BotMovementState& after = probe.MovementOf(player.Id);
              EXPECT_EQ(after.CrowdVetoTarget, expected.CrowdVetoTarget);
              EXPECT_EQ(after.CrowdVetoTick, expected.CrowdVetoTick);
              EXPECT_EQ(after.CrowdVetoDirection, expected.CrowdVetoDirection);
              if (crowd != heading) ++escapes;

              // Expected carries on from the crowd look, as the probe's memory does, so this look
              // starts from the same state on both sides.
              const Vec2 exit = ExitsByDefinition(world, navigation, probe, player, *target, range,
                                                  crowd, expected);
              ASSERT_EQ(probe.PreserveRetreatExits(world, player, *target, range, crowd), exit)
                  << "tick " << world.Tick << " player " << player.Id;
              EXPECT_EQ(after.ExitDirection, expected.ExitDirection);
              EXPECT_EQ(after.ExitTarget, expected.ExitTarget);
              EXPECT_EQ(after.ExitTick, expected.ExitTick);
              EXPECT_EQ(after.ExitUntil, expected.ExitUntil);
              if (exit != crowd) ++exits;
              ++looks;
            }
          }
        }
      }
      simulation.Step(driver.Commands(world));
    }
  }
  std::printf("retreat looks %d (%d turned from the crowd, %d to a roomier exit)\n", looks, escapes,
              exits);
  // Guards against a pass that compared almost nothing. A living player adds 2 x 3 x 2 = 12 looks
  // per sampled tick, so four give 48 and at least 209 such ticks are needed; the other two counts
  // show that both looks really changed a heading.
  EXPECT_GT(looks, 10000);
  EXPECT_GT(escapes, 0);
  EXPECT_GT(exits, 0);
}

}  // namespace
}  // namespace sim

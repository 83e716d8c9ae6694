#include "sim/bots/survival/BotSurvival.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/perception/BotPerception.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

BotThreat Blow(Vec2 at, SimScalar radius, int live, int end) {
  return BotThreat(7, Capsule::Circle(at, radius), live, end, true, std::nullopt);
}

struct Planner {
  EnemyNavigation Navigation{true, true};
  BotForecastGeometry Geometry;

  bool Plan(const SimWorld& world, const PlayerState& player, std::span<const BotThreat> threats,
            Vec2& move, bool& dash) {
    Navigation.Refresh(world.Room(), world.Enemies, {});
    Geometry.Refresh(world);
    BotSurvival::EscapePlan plan{.Move = move, .Dash = dash};
    const bool planned =
        BotSurvival::PlanPreparedWithEscape(world, player, Navigation, threats, Geometry, plan, {});
    move = plan.Move;
    dash = plan.Dash;
    return planned;
  }
};

// Plans every tick and walks (or dashes) as planned until the blow is over;
// while it can land the bot stands outside it or is dashing (a dash dodges).
Vec2 LiveThroughBlow(int blowIn, bool& dashed) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  const BotThreat blow = Blow(At(0, 0), SimScalar(2), world.Tick + blowIn, world.Tick + blowIn + 2);
  const std::vector<BotThreat> threats{blow};
  Planner planner;
  dashed = false;
  while (world.Tick < blow.EndTick) {
    const PlayerState& player = *world.Players[0];
    if (world.Tick >= blow.LiveTick) {
      EXPECT_TRUE(blow.Penetration(player.Position, Tuning::PlayerRadius, world.Tick) ==
                      SimScalar::Zero ||
                  world.Tick < player.DashEndTick)
          << world.Tick;
    }
    Vec2 move{};
    bool dash = false;
    planner.Plan(world, player, threats, move, dash);
    dashed = dashed || dash;
    const std::array<PlayerCommand, 1> commands{
        PlayerCommand(player.Id, move, player.Position + Vec2(1, 0),
                      dash ? Buttons::Dash : Buttons::None, std::nullopt, RecastIntents())};
    simulation->Step(commands);
  }
  return world.Players[0]->Position;
}

TEST(BotSurvivalTest, ABotInAForecastBlowIsOutBeforeItLands) {
  bool dashed = false;
  // Time enough to walk out: no dash is spent.
  const Vec2 walked = LiveThroughBlow(16, dashed);
  EXPECT_FALSE(dashed);
  EXPECT_GT(walked.Length(), SimScalar(2) + Tuning::PlayerRadius);
  // Four ticks: only a dash gets the bot clear.
  LiveThroughBlow(4, dashed);
  EXPECT_TRUE(dashed);
}

TEST(BotSurvivalTest, NoPlanWhenNothingReachesTheMove) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  Planner planner;
  const std::vector<BotThreat> far{Blow(At(30, 0), SimScalar(2), 3, 10)};
  const std::vector<BotThreat> late{Blow(At(0, 0), SimScalar(2), 40, 50)};  // past the horizon
  for (const auto* threats : {&far, &late}) {
    Vec2 move(1, 0);
    bool dash = true;
    EXPECT_FALSE(planner.Plan(world, player, *threats, move, dash));
    EXPECT_EQ(move, Vec2(1, 0));
    EXPECT_FALSE(dash);
  }
}

// The plan looks from its first step to the horizon's last tick and no
// further: a blow over before the one or landing after the other asks nothing.
TEST(BotSurvivalTest, APlanLooksExactlyToTheHorizon) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  const int t = world.Tick;
  const int h = BotSurvival::HorizonTicks;
  struct Row {
    const char* Name;
    int Live;
    int End;
    bool Planned;
  };
  const Row rows[] = {
      {"landing at the horizon's last tick", t + h, t + h + 2, true},
      {"landing a tick past the horizon", t + h + 1, t + h + 3, false},
      {"over as the plan starts", t - 4, t, false},
      {"over before the plan's first step", t - 4, t + 1, false},
      {"over after the plan's first step", t - 4, t + 2, true},
  };
  Planner planner;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const std::vector<BotThreat> threats{Blow(At(0, 0), SimScalar(2), row.Live, row.End)};
    Vec2 move{};
    bool dash = false;
    EXPECT_EQ(planner.Plan(world, player, threats, move, dash), row.Planned);
  }
}

TEST(BotSurvivalTest, RiskWeighsTheFirstSixTicksThreeTimes) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  const SimScalar radius(2);
  // Standing still inside: every live step counts the same depth.
  const SimScalar depth = radius + Tuning::PlayerRadius + SimScalar::FromRaw(858993459);
  const std::vector<BotThreat> early{Blow(At(0, 0), radius, 1, 3)};
  const std::vector<BotThreat> later{Blow(At(0, 0), radius, 10, 11)};
  const BotSurvival::RiskQuery still{.Origin = player.Position};
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, still, early, geometry), depth * 6);
  // A one-tick blow is counted at its landing for every later step: 9 of them.
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, still, later, geometry), depth * 9);
  BotSurvival::RiskQuery imminent = still;
  imminent.ImminentOnly = true;
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, imminent, later, geometry),
            SimScalar::Zero);  // not imminent
}

// Each way a question leaves threats out drops those it names and no other:
// by mask, lasting ground, what no dash is worth, and what lands past the
// imminent ticks; the first threat in the list included.
TEST(BotSurvivalTest, EachQuestionLeavesOutItsOwnThreatsAlone) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  const SimScalar radius(2);
  const SimScalar depth = radius + Tuning::PlayerRadius + SimScalar::FromRaw(858993459);
  const Capsule circle = Capsule::Circle(At(0, 0), radius);
  // Live over the first two steps, both weighed three times; the one-tick
  // blow at step 10 counts for that step and the eight after.
  const SimScalar early = depth * 6;
  const SimScalar later = depth * 9;
  const std::vector<BotThreat> threats{
      Blow(At(0, 0), radius, 1, 3),
      BotThreat(2, circle, 1, 3, true, HazardKind::Lava),
      BotThreat(3, circle, 1, 3, false, std::nullopt),
      Blow(At(0, 0), radius, 10, 11),
  };
  const BotSurvival::RiskQuery still{.Origin = player.Position};
  struct Row {
    const char* Name;
    BotSurvival::RiskQuery Query;
    SimScalar Risk;
  };
  const auto with = [&](auto change) {
    BotSurvival::RiskQuery query = still;
    change(query);
    return query;
  };
  const Row rows[] = {
      {"nothing left out", still, early * 3 + later},
      {"the first by mask", with([](auto& q) { q.IgnoredMask = 1; }), early * 2 + later},
      {"the last by mask", with([](auto& q) { q.IgnoredMask = 8; }), early * 3},
      {"all by mask", with([](auto& q) { q.IgnoredMask = 15; }), SimScalar::Zero},
      {"the lasting ground", with([](auto& q) { q.SkipGround = true; }), early * 2 + later},
      {"what no dash is worth", with([](auto& q) { q.DamagingOnly = true; }), early * 2 + later},
      {"that and what lands late", with([](auto& q) { q.ImminentOnly = true; }), early * 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(BotSurvival::RiskPrepared(world, player, row.Query, threats, geometry), row.Risk);
  }
}

// A walk's risk is each live step's depth at that step's point, weighed; a
// one-tick blow's at the step it lands on, for that step and every later one.
TEST(BotSurvivalTest, AWalksRiskIsTheWeighedDepthAtEachLiveStepsPoint) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  const BotSurvival::RiskQuery east{
      .Origin = player.Position, .Move = At(1, 0), .Speed = SimScalar(6), .Tick = world.Tick};
  std::array<Vec2, BotSurvival::Steps> points{};
  BotProtection::ForecastPrepared(
      world, player, {},
      {.Origin = east.Origin, .Move = east.Move, .Speed = east.Speed, .Tick = east.Tick}, points,
      geometry);
  const int t = world.Tick;
  const auto line = [&](Vec2 a, Vec2 b, int live, int end) {
    return BotThreat(8, Capsule(a, b, SimScalar(1) / 2), live, end, true, std::nullopt);
  };
  const auto wide = [&](int live, int end) { return Blow(At(2, 0), SimScalar(3), live, end); };
  struct Row {
    const char* Name;
    BotThreat Threat;
    bool Reaches;
  };
  const Row rows[] = {
      {"a blow landing on the walk once", Blow(At(2, 0), SimScalar(1) / 2, t + 10, t + 11), true},
      {"a line across the walk once", line(At(2, -1), At(2, 1), t + 10, t + 11), true},
      {"a line across the walk throughout", line(At(2, -1), At(2, 1), t, t + 40), true},
      {"a line along the walk", line(At(0, 1), At(4, 1), t + 3, t + 12), true},
      {"a line beside the walk", line(At(0, 3), At(4, 3), t, t + 40), false},
      // A wide blow the whole walk is in, live for windows at the horizon's
      // edges: only the steps within each count.
      {"live already, over as the walk starts", wide(t - 3, t + 1), false},
      {"live already, over after one step", wide(t - 3, t + 2), true},
      {"live for the horizon's last steps", wide(t + 5, t + 19), true},
      {"live from the last step on", wide(t + BotSurvival::HorizonTicks, t + 40), true},
      {"live only past the horizon", wide(t + BotSurvival::HorizonTicks + 1, t + 40), false},
      {"landing once on the last step", wide(t + 18, t + 19), true},
      {"landing once past the horizon", wide(t + 19, t + 20), false},
      {"never live", wide(t + 5, t + 5), false},
      // Shots whose whole flight crosses the walk's box: only the part flown
      // while the walk is under way can reach it.
      {"a shot meeting the walk mid-flight",
       BotThreat::Projectile(9, At(2, -5), At(2, 5), SimScalar(1) / 2, SimScalar(15), t, t + 40),
       true},
      {"a shot far short of the walk at the horizon",
       BotThreat::Projectile(9, At(2, -10), At(2, 10), SimScalar(1) / 2, SimScalar(3), t, t + 400),
       false},
      {"a shot past the walk's line before it starts",
       BotThreat::Projectile(9, At(2, -1), At(2, 30), SimScalar(1) / 2, SimScalar(30), t - 5,
                             t + 400),
       false},
      {"a shot across the walk's first step",
       BotThreat::Projectile(9, At(0, -1), At(0, 20), SimScalar(1) / 2, SimScalar(30), t, t + 400),
       true},
      {"a wide shot passing beside the walk",
       BotThreat::Projectile(9, At(-10, 2), At(10, 2), SimScalar(3) / 2, SimScalar(30), t, t + 400),
       true},
      {"a shot loosed late, reaching the walk's line at its end",
       BotThreat::Projectile(9, At(4, -13), At(4, 10), SimScalar(1) / 2, SimScalar(30), t + 5,
                             t + 400),
       true},
  };
  const SimScalar radius = Tuning::PlayerRadius + SimScalar::FromRaw(858993459);
  std::vector<BotThreat> all;
  SimScalar sum{};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const BotThreat& threat = row.Threat;
    const bool oneTick = t < threat.LiveTick && threat.EndTick == threat.LiveTick + 1;
    SimScalar expected{};
    for (int i = 1; i <= BotSurvival::HorizonTicks; ++i) {
      const int f = oneTick ? std::min(i, threat.LiveTick - t) : i;
      if (t + f < threat.LiveTick || t + f >= threat.EndTick) continue;
      expected += threat.Penetration(points[static_cast<std::size_t>(f)], radius, t + f) *
                  SimScalar(i <= 6 ? 3 : 1);
    }
    const std::vector<BotThreat> threats{threat};
    EXPECT_EQ(BotSurvival::RiskPrepared(world, player, east, threats, geometry), expected);
    EXPECT_EQ(expected > SimScalar::Zero, row.Reaches);
    all.push_back(threat);
    sum += expected;
  }
  // Asked together, in either order, the threats' risks add up: those the
  // walk passes before one that reaches it, and those after, are each
  // passed or counted as alone.
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, east, all, geometry), sum);
  std::reverse(all.begin(), all.end());
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, east, all, geometry), sum);
  // And the ones that never reach it add nothing, all of them together.
  std::vector<BotThreat> passed;
  for (const Row& row : rows)
    if (!row.Reaches) passed.push_back(row.Threat);
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, east, passed, geometry), SimScalar::Zero);
}

// A nova's wind, up as a walk starts, blows it for as long as the cover
// stays up: standing still, the bot drifts into a blow it would not meet, and
// a plan handed the standing move must see that too.
TEST(BotSurvivalTest, AWindUpAsTheWalkStartsBlowsItIntoABlowItWouldNotMeet) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  const int t = world.Tick;
  const BotThreat blow = Blow(Vec2(SimScalar::Zero, SimScalar(3) / 2), SimScalar(1) / 4, t, t + 40);
  const BotThreat nova =
      BotThreat::NovaShelter(9, At(0, 0), BotNovaCover(At(20, 0), At(0, 3), t, t + 100, t + 200));
  const std::vector<BotThreat> calm{blow};
  const std::vector<BotThreat> windy{nova, blow};
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  const BotSurvival::RiskQuery still{.Origin = player.Position, .Tick = t};
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, still, calm, geometry), SimScalar::Zero);
  EXPECT_GT(BotSurvival::RiskPrepared(world, player, still, windy, geometry), SimScalar::Zero);
  Planner planner;
  for (const auto& [threats, plans] : {std::pair{&calm, false}, std::pair{&windy, true}}) {
    Vec2 move = Vec2::Zero;
    bool dash = false;
    EXPECT_EQ(planner.Plan(world, player, *threats, move, dash), plans);
  }
}

// A walk the wind carries east until its cover ends, then walks back west,
// reaches farthest midway: a blow there, beyond both its ends, still counts.
TEST(BotSurvivalTest, AWalkTheWindTurnsBackIsMeasuredAtEveryPointNotItsEnds) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  const int t = world.Tick;
  const BotThreat nova =
      BotThreat::NovaShelter(9, At(0, 0), BotNovaCover(At(20, 20), At(12, 0), t, t + 100, t + 6));
  const BotThreat blow =
      Blow(Vec2(SimScalar(8) / 5, SimScalar::Zero), SimScalar(1) / 10, t, t + 40);
  const std::vector<BotThreat> threats{nova, blow};
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  const BotSurvival::RiskQuery west{
      .Origin = player.Position, .Move = At(-1, 0), .Speed = SimScalar(6), .Tick = t};
  std::array<Vec2, BotSurvival::Steps> points{};
  BotProtection::ForecastPrepared(
      world, player, threats,
      {.Origin = west.Origin, .Move = west.Move, .Speed = west.Speed, .Tick = t}, points, geometry);
  const SimScalar radius = Tuning::PlayerRadius + SimScalar::FromRaw(858993459);
  SimScalar expected{};
  SimScalar farthest = points[1].X;
  for (int i = 1; i <= BotSurvival::HorizonTicks; ++i) {
    const Vec2 p = points[static_cast<std::size_t>(i)];
    farthest = std::max(farthest, p.X);
    expected += blow.Penetration(p, radius, t + i) * SimScalar(i <= 6 ? 3 : 1);
  }
  // Out east midway, back west of the start by the horizon.
  EXPECT_GT(farthest, points[1].X);
  EXPECT_LT(points.back().X, SimScalar::Zero);
  EXPECT_GT(expected, SimScalar::Zero);
  EXPECT_EQ(BotSurvival::RiskPrepared(world, player, west, threats, geometry), expected);
}

TEST(BotSurvivalTest, DoomedOnlyByWhatStillStrikesThere) {
  const std::vector<BotThreat> threats{Blow(At(0, 0), SimScalar(2), 5, 10)};
  EXPECT_TRUE(BotSurvival::Doomed(threats, At(1, 0), 0));
  EXPECT_FALSE(BotSurvival::Doomed(threats, At(4, 0), 0));
  EXPECT_FALSE(BotSurvival::Doomed(threats, At(1, 0), 10));  // over
  std::vector<BotThreat> advisory = threats;
  advisory[0].Advisory = true;
  EXPECT_FALSE(BotSurvival::Doomed(advisory, At(1, 0), 0));
}

TEST(BotSurvivalTest, DashAgainFromChargesAndRecharge) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  PlayerState& player = *world.Players[0];
  const StatSheet& sheet = Builds::SheetFor(world, player.Id);
  const int recharge = Tuning::Ticks(Tuning::DashRecharge);
  world.Tick = 100;
  player.DashCharges = 2;
  EXPECT_EQ(BotSurvival::DashAgainFrom(world, player, sheet, 106), 109);
  player.DashCharges = 1;
  player.DashRechargeTicks = recharge - 1;
  EXPECT_EQ(BotSurvival::DashAgainFrom(world, player, sheet, 96), 102);
  EXPECT_EQ(BotSurvival::DashAgainFrom(world, player, sheet, 106), 109);
  player.DashRechargeTicks = recharge + 5;  // overdone still waits a tick
  EXPECT_EQ(BotSurvival::DashAgainFrom(world, player, sheet, 90), 102);
  player.DashRechargeTicks = 0;
  EXPECT_EQ(BotSurvival::DashAgainFrom(world, player, sheet, 90), 100 + recharge + 1);
}

TEST(BotSurvivalTest, EscapeStepsAndClearWalks) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(2, 0)).Build();
  SimWorld& world = simulation->World();
  PlayerState& player = *world.Players[0];
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  const SimScalar speed = Tuning::PlayerSpeed;
  EXPECT_TRUE(BotSurvival::CanExecuteEscapeStep(world, player, geometry, Vec2::Zero, speed));
  EXPECT_TRUE(BotSurvival::CanExecuteEscapeStep(world, player, geometry, Vec2(-1, 0), speed));
  EnemyNavigation navigation(true, true);
  navigation.Refresh(world.Room(), world.Enemies, {});
  EXPECT_FALSE(BotSurvival::Clear(world, player, navigation, Vec2(3, 0), false));  // into it
  EXPECT_TRUE(BotSurvival::Clear(world, player, navigation, Vec2(0, 3), false));
  // Touching the body already: walking away is free.
  const EnemyState& body = *world.Enemies[0];
  player.Position = body.Position - Vec2(body.Radius, SimScalar::Zero);
  EXPECT_TRUE(BotSurvival::Clear(world, player, navigation, Vec2(-3, 0), false));
  geometry.Refresh(world);
  EXPECT_FALSE(BotSurvival::CanExecuteEscapeStep(world, player, geometry, Vec2(1, 0), speed));
}

TEST(BotSurvivalTest, TwoSeatsScanFromDifferentDirections) {
  // Both ways out are alike; seat 1 starts its scan at entry 2 (north),
  // seat 2 at entry 4 (west).
  auto simulation = WorldBuilder().Player(At(0, 0)).Player(At(40, 0)).Build();
  SimWorld& world = simulation->World();
  std::vector<BotThreat> threats{Blow(At(0, 0), SimScalar(2), 16, 18),
                                 Blow(At(40, 0), SimScalar(2), 16, 18)};
  threats[1].Id = 8;
  Planner planner;
  std::array<Vec2, 2> moves{};
  for (int i = 0; i < 2; ++i) {
    bool dash = false;
    ASSERT_TRUE(planner.Plan(world, *world.Players[static_cast<std::size_t>(i)], threats,
                             moves[static_cast<std::size_t>(i)], dash));
  }
  EXPECT_EQ(moves[0], BotSurvival::Directions()[2]);
  EXPECT_EQ(moves[1], BotSurvival::Directions()[4]);
}

// The planned walk is the one a whole scan picks, every walk summed whole:
// least risk, then, risk-free, nearer the last dodge, then nearer the asked
// move, then first in the seat's scan order. The rows put the walks nearest
// the asked move in the blow, tie many risk-free walks, let the last dodge
// lead, and leave no walk risk-free.
// Over the fights four bots play, every few ticks, for each seat's walks in
// every direction and its stand where a dash would land: a walk's imminent
// sum is never above its whole sum (a plan weighs no dash after a risk-free
// walk), and a sum asked to stop above a bound comes back above it exactly
// when the whole sum is, and whole, with its advisory sum, when it is not.
TEST(BotSurvivalTest, BoundedAndImminentSumsAgreeWithTheWholeOverPlayedFights) {
  const std::vector<ClassId> classes{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                     ClassId::Pyromancer};
  const std::array<Vec2, 9>& directions = BotSurvival::Directions();
  const SimScalar dash =
      Tuning::DashSpeed * Tuning::TickSeconds * Tuning::Ticks(Tuning::DashDuration);
  int walks = 0;
  int risky = 0;
  int imminent = 0;
  int cut = 0;
  for (const int seed : {2, 5}) {
    SCOPED_TRACE(seed);
    Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(4);
    BotPerception perception;
    BotForecastGeometry geometry;
    for (int tick = 0; tick < 36000 && !simulation.World().Run->Over; ++tick) {
      const SimWorld& world = simulation.World();
      const std::vector<PlayerCommand> commands = driver.Commands(world);
      if (tick % 4 == 0 && world.Run->Phase == RoomPhase::Fighting) {
        perception.Refresh(world);
        const std::span<const BotThreat> threats = perception.Threats;
        geometry.Refresh(world);
        BotSurvival::Covers covers{};
        BotSurvival::PrepareCovers(threats, world.Tick, covers);
        for (const auto& held : world.Players) {
          const PlayerState& player = *held;
          if (!player.Alive() || threats.empty()) continue;
          const SimScalar walk = BotSurvival::WalkOf(world, player);
          for (std::size_t i = 0; i < 2 * directions.size(); ++i) {
            const bool standing = i >= directions.size();
            const Vec2 d = directions[i % directions.size()];
            const BotSurvival::RiskQuery whole{
                .Origin = standing ? player.Position + d * dash : player.Position,
                .Move = standing ? Vec2::Zero : d,
                .Speed = standing ? SimScalar::Zero : walk,
                .Tick = world.Tick,
                .UpCover = &covers[0]};
            const auto sum = [&](BotSurvival::RiskQuery query, SimScalar& advisory) {
              return BotSurvival::RiskPrepared(world, player, query, threats, geometry, &covers,
                                               &advisory);
            };
            SimScalar advisory{};
            const SimScalar risk = sum(whole, advisory);
            BotSurvival::RiskQuery soon = whole;
            soon.ImminentOnly = true;
            SimScalar soonAdvisory{};
            const SimScalar soonRisk = sum(soon, soonAdvisory);
            ASSERT_LE(soonRisk, risk)
                << "tick " << world.Tick << " player " << player.Id << " " << i;
            ++walks;
            if (risk > SimScalar::Zero) ++risky;
            if (soonRisk > SimScalar::Zero) ++imminent;
            for (const SimScalar bound : {SimScalar::Zero, risk / 2, risk - SimScalar::FromRaw(1),
                                          risk, risk + SimScalar::One}) {
              BotSurvival::RiskQuery bounded = whole;
              bounded.StopAbove = bound;
              SimScalar boundedAdvisory{};
              const SimScalar boundedRisk = sum(bounded, boundedAdvisory);
              ASSERT_EQ(boundedRisk > bound, risk > bound)
                  << "tick " << world.Tick << " player " << player.Id << " " << i;
              if (risk > bound) {
                ++cut;
              } else {
                ASSERT_EQ(boundedRisk, risk);
                ASSERT_EQ(boundedAdvisory, advisory);
              }
            }
          }
        }
      }
      simulation.Step(commands);
    }
  }
  std::printf("walks %d (%d risky, %d imminently), %d bounded sums cut short\n", walks, risky,
              imminent, cut);
  EXPECT_GT(risky, 1000);
  EXPECT_GT(imminent, 0);
  EXPECT_LT(imminent, risky);
}

TEST(BotSurvivalTest, ThePlannedWalkIsTheWholeScansBest) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Player(At(40, 0)).Build();
  const SimWorld& world = simulation->World();
  const int t = world.Tick;
  // Live past the imminent ticks, so no dash is weighed, and late enough
  // that every walk is out of a unit blow about its start.
  const auto blow = [&](Vec2 at, SimScalar radius) { return Blow(at, radius, t + 10, t + 12); };
  const std::array<Vec2, 9>& directions = BotSurvival::Directions();
  struct Row {
    const char* Name;
    std::size_t Seat;
    Vec2 Asked;
    Vec2 Dodge;
    std::vector<BotThreat> Threats;  // about the seat's own spot
  };
  const std::vector<Row> rows{
      {"asked into the blow", 0, At(1, 0), {}, {blow(At(2, 0), SimScalar(2))}},
      {"asked to stand in the blow", 1, {}, {}, {blow(At(0, 0), SimScalar::One)}},
      {"asked through two blows",
       0,
       At(1, 0),
       {},
       {blow(At(3, 0), SimScalar(2)), blow(At(0, 3), SimScalar(2))}},
      {"the last dodge leads", 0, {}, directions[5], {blow(At(0, 0), SimScalar::One)}},
      {"the last dodge leads into a blow",
       1,
       {},
       directions[4],
       {blow(At(0, 0), SimScalar::One), blow(At(-3, 0), SimScalar(2))}},
      {"no walk is risk-free", 0, At(1, 0), {}, {blow(At(1, 0), SimScalar(5))}},
  };
  Planner planner;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const PlayerState& player = *world.Players[row.Seat];
    std::vector<BotThreat> threats;
    for (BotThreat threat : row.Threats) {
      threat.Shape.A = threat.Shape.A + player.Position;
      threat.Shape.B = threat.Shape.B + player.Position;
      threats.push_back(threat);
    }
    planner.Navigation.Refresh(world.Room(), world.Enemies, {});
    planner.Geometry.Refresh(world);
    BotSurvival::EscapePlan plan{.Move = row.Asked};
    ASSERT_TRUE(BotSurvival::PlanPreparedWithEscape(world, player, planner.Navigation, threats,
                                                    planner.Geometry, plan,
                                                    {.PreviousDodge = row.Dodge}));
    EXPECT_FALSE(plan.Dash);

    const SimScalar walk = BotSurvival::WalkOf(world, player);
    BotSurvival::Covers covers{};
    BotSurvival::PrepareCovers(threats, t, covers);
    const auto risk = [&](Vec2 move) {
      return BotSurvival::RiskPrepared(
          world, player, {.Origin = player.Position, .Move = move, .Speed = walk, .Tick = t},
          threats, planner.Geometry, &covers);
    };
    const bool hasDodge = row.Dodge != Vec2::Zero;
    struct Pick {
      Vec2 Move;
      SimScalar Risk;
      SimScalar L;
      SimScalar K;
    };
    Pick best{row.Asked, risk(row.Asked), SimScalar::MaxValue, SimScalar::MaxValue};
    int risky = 0;
    for (std::size_t i = 0; i < directions.size(); ++i) {
      const Vec2 d = directions[(i + 2 * static_cast<std::size_t>(player.Id)) % directions.size()];
      ASSERT_TRUE(BotSurvival::Clear(world, player, planner.Navigation,
                                     d * walk * Tuning::TickSeconds * BotSurvival::HorizonTicks,
                                     false));
      const Pick c{d, risk(d), hasDodge ? (d - row.Dodge).LengthSquared() : SimScalar::MaxValue,
                   (d - row.Asked).LengthSquared()};
      if (c.Risk > SimScalar::Zero) ++risky;
      const bool wins = c.Risk != best.Risk ? c.Risk < best.Risk
                        : hasDodge && c.Risk == SimScalar::Zero && c.L != best.L ? c.L < best.L
                                                                                 : c.K < best.K;
      if (wins) best = c;
    }
    // A risky stand would have the slower walks weighed too.
    ASSERT_FALSE(best.Move == Vec2::Zero && best.Risk > SimScalar::Zero);
    EXPECT_EQ(plan.Move, best.Move) << risky << " of 9 walks risky";
    const auto entry = std::find(directions.begin(), directions.end(), plan.Move);
    std::printf("%s: direction entry %d, %d of 9 walks risky\n", row.Name,
                static_cast<int>(entry - directions.begin()), risky);
  }
}

// A scan reads only the enemies its walks may meet: a body across the best
// walk still turns the plan aside, alone, among far ones, or in a crowd
// past what a scan keeps of them, and the plan is the best of the walks
// Clear lets through.
TEST(BotSurvivalTest, AScanWalksOnlyWhereClearLetsIt) {
  struct Row {
    const char* Name;
    std::vector<Vec2> Enemies;
    Vec2 Expected;
  };
  const Vec2 north = BotSurvival::Directions()[2];
  const Vec2 south = BotSurvival::Directions()[6];
  // Off every walk, within the square of the walks' reach, and the one
  // across the north walk last of all.
  std::vector<Vec2> crowd;
  for (int i = 0; i < 13; ++i)
    for (const Vec2 corner : {At(4, 4), At(-4, 4), At(4, -4), At(-4, -4)})
      crowd.push_back(corner * SimScalar(11) / 10 + Vec2(SimScalar(i) / 40, SimScalar::Zero));
  crowd.push_back(At(0, 5));
  const std::vector<Row> rows{
      {"no enemy", {}, north},
      {"one across the north walk", {At(0, 5)}, south},
      {"one across it among far ones", {At(30, 30), At(0, 5), At(-30, 0)}, south},
      {"one across it in a crowd", crowd, south},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    WorldBuilder builder;
    builder.Player(At(0, 0));
    for (const Vec2 at : row.Enemies) builder.Enemy(EnemyKind::Bruiser, at);
    auto simulation = builder.Build();
    const SimWorld& world = simulation->World();
    const PlayerState& player = *world.Players[0];
    const int t = world.Tick;
    // Live past the imminent ticks, so no dash is weighed.
    const std::vector<BotThreat> threats{Blow(At(2, 0), SimScalar(2), t + 10, t + 12)};
    Planner planner;
    planner.Navigation.Refresh(world.Room(), world.Enemies, {});
    planner.Geometry.Refresh(world);
    BotSurvival::EscapePlan plan{.Move = At(1, 0)};
    ASSERT_TRUE(BotSurvival::PlanPreparedWithEscape(world, player, planner.Navigation, threats,
                                                    planner.Geometry, plan, {}));
    const SimScalar walk = BotSurvival::WalkOf(world, player);
    BotSurvival::Covers covers{};
    BotSurvival::PrepareCovers(threats, t, covers);
    Vec2 best = plan.Move;
    SimScalar bestRisk = SimScalar::MaxValue;
    SimScalar bestK = SimScalar::MaxValue;
    int blocked = 0;
    for (const Vec2 d : BotSurvival::Directions()) {
      if (!BotSurvival::Clear(world, player, planner.Navigation,
                              d * walk * Tuning::TickSeconds * BotSurvival::HorizonTicks, false)) {
        ++blocked;
        continue;
      }
      const SimScalar risk = BotSurvival::RiskPrepared(
          world, player, {.Origin = player.Position, .Move = d, .Speed = walk, .Tick = t}, threats,
          planner.Geometry, &covers);
      const SimScalar k = (d - At(1, 0)).LengthSquared();
      if (risk < bestRisk || (risk == bestRisk && k < bestK)) {
        best = d;
        bestRisk = risk;
        bestK = k;
      }
    }
    EXPECT_EQ(blocked, row.Enemies.empty() ? 0 : 1);
    EXPECT_EQ(bestRisk, SimScalar::Zero);
    EXPECT_EQ(best, row.Expected);
    EXPECT_EQ(plan.Move, row.Expected);
  }
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// One dash is 3.6 units: a goal nearer than that, or a dash that lands in a
// blow, is refused.
TEST(BotSurvivalTest, DashTowardGainsOnTheGoalAndLandsSafely) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  Planner planner;
  planner.Navigation.Refresh(world.Room(), world.Enemies, {});
  planner.Geometry.Refresh(world);
  std::vector<BotThreat> scratch;
  const auto dash = [&](std::span<const BotThreat> threats, Vec2 goal, int wade) {
    Vec2 direction{};
    const bool ok = BotSurvival::DashToward(world, player, planner.Navigation, threats,
                                            planner.Geometry, scratch, goal, wade, direction);
    EXPECT_EQ(ok, direction != Vec2::Zero);
    return direction;
  };
  EXPECT_EQ(dash({}, At(10, 0), 0), Vec2(1, 0));
  EXPECT_EQ(dash({}, At(3, 0), 0), Vec2::Zero);  // nearer than one dash
  const std::vector<BotThreat> landing{Blow(At(4, 0), SimScalar(1), world.Tick, world.Tick + 30)};
  EXPECT_EQ(dash(landing, At(10, 0), 0), Vec2::Zero);
  EXPECT_EQ(dash(landing, At(0, 10), 0), Vec2(0, 1));
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

// A Lich tornado that chases whoever walks near it; its threats are scored
// where the tornado will be, not along the path it was seen to take.
class ChaserRisk : public ::testing::Test {
 protected:
  std::unique_ptr<Simulation> _sim =
      WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(0, 25)).Build();
  SimWorld& World() { return _sim->World(); }
  const PlayerState& Bot() { return *World().Players[0]; }

  void StartTornado(Vec2 at) {
    auto boss = std::make_unique<BossState>();
    boss->Kind = EnemyKind::CatacombBoss;
    boss->EnemyId = World().Enemies[0]->Id;
    boss->Encounter = 1;
    boss->Lich.TornadoId = 900;
    boss->Lich.TornadoAt = at;
    boss->Lich.TornadoEndTick = World().Tick + 100;
    World().Boss = std::move(boss);
  }

  // The weighted depth of the threat against the tornado's forecast track
  // while the bot stands still, and whether its own shape ever reaches the bot.
  SimScalar Chased(const BotThreat& threat, bool& ownTouches) {
    BotForecastGeometry geometry;
    geometry.Refresh(World());
    std::array<Vec2, BotSurvival::Steps> points{};
    std::array<Vec2, BotSurvival::Steps> track{};
    const std::vector<BotThreat> none;
    BotProtection::ForecastCore(World(), Bot(), none,
                                {.Origin = Bot().Position, .Tick = World().Tick}, points, geometry,
                                track);
    const SimScalar radius = Tuning::PlayerRadius + SimScalar::FromRaw(858993459);
    SimScalar sum{};
    ownTouches = false;
    for (int i = 1; i <= BotSurvival::HorizonTicks; ++i) {
      const auto at = static_cast<std::size_t>(i);
      sum += threat.ChasePenetration(points[at], radius, track[at]) * (i <= 6 ? 3 : 1);
      ownTouches =
          ownTouches || threat.Penetration(points[at], radius, World().Tick + i) > SimScalar::Zero;
    }
    return sum;
  }
};

TEST_F(ChaserRisk, TrackingThreatsAreScoredAgainstTheChaserNotTheirOwnPath) {
  const int tick = World().Tick;
  const SimScalar speed = Tuning::LichTornadoSpeed;
  const SimScalar core = LichSpinMoves::TornadoRadius;
  struct Case {
    const char* Name;
    Vec2 Tornado;
    BotThreat Threat;
    bool Reaches;
  };
  const std::array<Case, 3> cases{{
      // Seen heading away, but it turns on the bot and reaches it.
      {"turns", At(-4, 0), BotThreat::Chaser(900, At(-4, 0), At(-4, -10), core, speed, tick, 200),
       true},
      // Seen heading over the bot, but too far behind to catch it in time.
      {"behind", At(-20, 0), BotThreat::Chaser(900, At(-4, 0), At(8, 0), core, speed, tick, 200),
       false},
      // The pull zone around it counts as advisory.
      {"zone", At(-6, 0),
       BotThreat::MovingKeepaway(901, At(-6, 0), At(-6, -10), SimScalar(3), speed, tick, 200),
       true},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StartTornado(c.Tornado);
    bool ownTouches = true;
    const SimScalar expected = Chased(c.Threat, ownTouches);
    EXPECT_NE(ownTouches, c.Reaches);  // the own path would have said the opposite
    EXPECT_EQ(expected > SimScalar::Zero, c.Reaches);
    const std::vector<BotThreat> threats{c.Threat};
    BotForecastGeometry geometry;
    geometry.Refresh(World());
    BotSurvival::Covers covers{};
    SimScalar advisory{};
    const SimScalar risk =
        BotSurvival::RiskPrepared(World(), Bot(), {.Origin = Bot().Position, .Tick = tick}, threats,
                                  geometry, &covers, &advisory);
    EXPECT_EQ(risk, c.Threat.Advisory ? SimScalar::Zero : expected);
    EXPECT_EQ(advisory, c.Threat.Advisory ? expected : SimScalar::Zero);
  }
}

// Risk reads the room afresh: a body in the way keeps the bot in the blow.
TEST(BotSurvivalTest, RiskBuildsItsOwnGeometry) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(2, 0)).Build();
  const SimWorld& world = simulation->World();
  const PlayerState& player = *world.Players[0];
  const std::vector<BotThreat> blow{Blow(At(0, 0), SimScalar(1), world.Tick + 12, world.Tick + 30)};
  const SimScalar speed = Tuning::PlayerSpeed;
  BotForecastGeometry empty;  // never refreshed: sees no body
  const BotSurvival::RiskQuery east{
      .Origin = player.Position, .Move = Vec2(1, 0), .Speed = speed, .Tick = world.Tick};
  const SimScalar unblocked = BotSurvival::RiskPrepared(world, player, east, blow, empty);
  EXPECT_EQ(unblocked, SimScalar::Zero);
  EXPECT_GT(BotSurvival::Risk(world, player, player.Position, Vec2(1, 0), speed, world.Tick, blow,
                              false, false),
            SimScalar::Zero);
  BotForecastGeometry fresh;
  fresh.Refresh(world);
  EXPECT_EQ(BotSurvival::Risk(world, player, player.Position, Vec2(1, 0), speed, world.Tick, blow,
                              false, false),
            BotSurvival::RiskPrepared(world, player, east, blow, fresh));
}

// Plan is the prepared plan with no previous dodge, and nothing while the
// bot cannot steer.
TEST(BotSurvivalTest, PlanWaitsOutRootsAndDashes) {
  auto simulation = WorldBuilder().Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  PlayerState& player = *world.Players[0];
  world.Tick = 50;
  const std::vector<BotThreat> blow{Blow(At(0, 0), SimScalar(2), 62, 64)};
  EnemyNavigation navigation(true, true);
  navigation.Refresh(world.Room(), world.Enemies, {});
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  Vec2 prepared = Vec2::Zero;
  bool preparedDash = true;
  ASSERT_TRUE(BotSurvival::PlanPrepared(world, player, navigation, blow, geometry, prepared,
                                        preparedDash, Vec2::Zero));
  Vec2 move = Vec2::Zero;
  bool dash = true;
  EXPECT_TRUE(BotSurvival::Plan(world, player, navigation, blow, move, dash));
  EXPECT_EQ(move, prepared);
  EXPECT_EQ(dash, preparedDash);
  const auto refused = [&] {
    Vec2 kept = Vec2::Zero;
    bool dashed = true;
    EXPECT_FALSE(BotSurvival::Plan(world, player, navigation, blow, kept, dashed));
    EXPECT_EQ(kept, Vec2::Zero);
    EXPECT_FALSE(dashed);
  };
  player.RootedUntilTick = 51;
  refused();
  player.RootedUntilTick = 0;
  player.DashEndTick = 51;
  refused();
  player.DashEndTick = 0;
  Vec2 kept = Vec2::Zero;
  bool dashed = true;
  EXPECT_FALSE(BotSurvival::Plan(world, player, navigation, {}, kept, dashed));
  EXPECT_FALSE(dashed);
}

}  // namespace
// A glacial ring front that has not reached the bot keeps its dash: the
// bot waits while the ring is more than four ticks off, and the dash it
// does make goes toward the ring's centre, through the front.
TEST(BotSurvivalTest, TheDashIsHeldBackForAGlacialRingStillComing) {
  // 1 m a tick outward from 2 m at tick 0.
  const std::vector<BotThreat> ring{
      BotThreat::GlacialRing(1, At(0, 0), 2, SimScalar(30), SimScalar(1) / 2, 0, 0, 40)};
  struct Case {
    int X;
    bool Waits;
    bool Inward;
  };
  const Case cases[] = {{20, true, false}, {10, true, false}, {7, false, true}, {5, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.X);
    auto simulation = WorldBuilder().Player(At(c.X, 0)).Build();
    const PlayerState& bot = *simulation->World().Players[0];
    EXPECT_EQ(BotSurvival::WaitsForRing(bot, ring, 0), c.Waits);
    Vec2 inward = At(9, 9);
    EXPECT_EQ(BotSurvival::InwardRingDirection(bot, ring, 0, inward), c.Inward);
    EXPECT_EQ(inward, c.Inward ? At(-1, 0) : Vec2::Zero);
  }
  auto simulation = WorldBuilder().Player(At(20, 0)).Build();
  EXPECT_FALSE(BotSurvival::WaitsForRing(*simulation->World().Players[0], {}, 0));
}

// The last dash is kept for a glacial ring still coming, never while the
// ring is about to arrive, with a second dash left, or with no ring at all.
TEST(BotSurvivalTest, ReservesForRingKeepsTheLastDashOnly) {
  const std::vector<BotThreat> ring{
      BotThreat::GlacialRing(1, At(0, 0), 2, SimScalar(30), SimScalar(1) / 2, 0, 0, 40)};
  struct Case {
    const char* Name;
    int X;
    int Charges;
    bool WithRing;
    bool Reserves;
  };
  const Case cases[] = {
      {"far, last dash", 20, 1, true, true},
      {"far, two dashes", 20, 2, true, false},
      {"the front arrives within six ticks", 5, 1, true, false},
      {"no ring", 20, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto simulation = WorldBuilder().Player(At(c.X, 0)).Build();
    const SimWorld& world = simulation->World();
    PlayerState& bot = *world.Players[0];
    bot.DashCharges = c.Charges;
    BotForecastGeometry geometry;
    geometry.Refresh(world);
    EXPECT_EQ(BotSurvival::ReservesForRing(
                  world, bot,
                  c.WithRing ? std::span<const BotThreat>(ring) : std::span<const BotThreat>(),
                  geometry, Vec2::Zero, SimScalar::Zero, {}),
              c.Reserves);
  }
}

}  // namespace sim

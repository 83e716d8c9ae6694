#include "sim/bots/survival/BotProtection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <span>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/survival/BotSurvival.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::WorldBuilder;

constexpr int kTick = 100;

BotThreat Nova(std::int64_t id, Vec2 dome, Vec2 wind, int start, int live, int end) {
  return BotThreat::NovaShelter(id, At(0, 0), BotNovaCover(dome, wind, start, live, end));
}

BotThreat Blow(Vec2 at, SimScalar radius, int live, int end) {
  return BotThreat(7, Capsule::Circle(at, radius), live, end, true, std::nullopt);
}

class BotProtectionTest : public ::testing::Test {
 protected:
  std::unique_ptr<Simulation> _sim = WorldBuilder().Player(At(0, 0)).Player(At(1, 0)).Build();
  SimWorld& World() { return _sim->World(); }
  PlayerState& Bot() { return *World().Players[0]; }
  PlayerState& Downed() { return *World().Players[1]; }

  void SetUp() override { World().Tick = kTick; }
};

TEST_F(BotProtectionTest, TheFirstCoverUpAtTheTickWins) {
  const std::vector<BotThreat> threats = {
      Blow(At(0, 0), SimScalar(1), kTick, kTick + 1),
      Nova(1, At(5, 0), At(1, 0), kTick + 5, kTick + 10, kTick + 40),
      Nova(2, At(-5, 0), At(0, 1), kTick, kTick + 10, kTick + 40),
      Nova(3, At(0, 5), At(0, 1), kTick, kTick + 10, kTick + 40)};
  BotNovaCover cover;
  ASSERT_TRUE(BotProtection::Cover(threats, kTick, cover));
  EXPECT_EQ(cover.Dome, At(-5, 0));
  ASSERT_TRUE(BotProtection::Cover(threats, kTick + 5, cover));
  EXPECT_EQ(cover.Dome, At(5, 0));
  EXPECT_FALSE(BotProtection::Cover(threats, kTick + 40, cover));
  EXPECT_EQ(cover, BotNovaCover{});
}

TEST_F(BotProtectionTest, UnderTheDomeEveryThreatReadsZeroAndOutsideANovaReadsTheGap) {
  const BotNovaCover cover(At(0, 0), At(1, 0), kTick, kTick + 5, kTick + 50);
  const BotThreat nova = BotThreat::NovaShelter(1, At(9, 9), cover);
  const std::vector<BotThreat> others = {Blow(At(1, 0), SimScalar(3), kTick, kTick + 1),
                                         BotThreat::Ring(2, At(0, 0), SimScalar(2), SimScalar::Zero,
                                                         SimScalar(1), kTick, kTick, kTick + 5),
                                         BotThreat(3, Capsule::Circle(At(0, 0), SimScalar(5)),
                                                   kTick, kTick + 90, false, HazardKind::Lava)};
  for (const BotThreat& threat : others) {
    EXPECT_GT(BotProtection::PenetrationPrepared(threat, At(1, 1), Tuning::PlayerRadius, kTick,
                                                 Element::Fire, BotNovaCover{}),
              SimScalar::Zero);
    EXPECT_EQ(BotProtection::PenetrationPrepared(threat, At(1, 1), Tuning::PlayerRadius, kTick,
                                                 Element::Fire, cover),
              SimScalar::Zero);
  }
  // No body radius is added to the distance outside the dome.
  const Vec2 outside = At(0, 0) + At(1, 0) * (Tuning::NovaSafeRadius + 1);
  EXPECT_EQ(BotProtection::PenetrationPrepared(nova, outside, Tuning::PlayerRadius, kTick,
                                               Element::Storm, BotNovaCover{}),
            SimScalar(1));
  const std::vector<BotThreat> list = {nova};
  EXPECT_EQ(BotProtection::Penetration(World(), Bot(), list, others[0], At(1, 1),
                                       Tuning::PlayerRadius, kTick),
            SimScalar::Zero);
}

TEST_F(BotProtectionTest, TheCounterMoveCancelsTheWindWithinTheStick) {
  const SimScalar speed = 7;
  const Vec2 wind = At(2, 0);
  // Standing still in the dome: lean into the wind.
  const Vec2 hold =
      BotProtection::CounterMovePrepared(Bot(), At(0, 0), At(0, 0), At(1, 0), speed, kTick, wind);
  EXPECT_EQ(hold, At(-2, 0) / speed);
  // Far away: walk the heading, leaning into the wind.
  const Vec2 walk =
      BotProtection::CounterMovePrepared(Bot(), At(0, 0), At(0, 20), At(0, 1), speed, kTick, wind);
  EXPECT_EQ(walk, ((At(0, 7) - wind) / speed).ClampLength(SimScalar::One));
  // A wind stronger than the walk is cut to a full stick.
  const Vec2 gale = BotProtection::CounterMovePrepared(Bot(), At(0, 0), At(0, 0), At(1, 0), speed,
                                                       kTick, At(20, 0));
  EXPECT_LE(gale.Length(), SimScalar::One);
  EXPECT_GT(gale.Length(), SimScalar(999) / 1000);
  EXPECT_EQ(gale.Y, SimScalar::Zero);
  EXPECT_LT(gale.X, SimScalar::Zero);
  // Unchanged without wind, without speed, or rooted.
  EXPECT_EQ(BotProtection::CounterMovePrepared(Bot(), At(0, 0), At(5, 5), At(0, 1), speed, kTick,
                                               Vec2::Zero),
            At(0, 1));
  EXPECT_EQ(BotProtection::CounterMovePrepared(Bot(), At(0, 0), At(5, 5), At(0, 1), SimScalar::Zero,
                                               kTick, wind),
            At(0, 1));
  Bot().RootedUntilTick = kTick + 1;
  EXPECT_EQ(
      BotProtection::CounterMovePrepared(Bot(), At(0, 0), At(5, 5), At(0, 1), speed, kTick, wind),
      At(0, 1));
}

TEST_F(BotProtectionTest, TheWindStopsWhileDashingOrImmune) {
  const std::vector<BotThreat> threats = {
      Nova(1, At(5, 0), At(0, 2), kTick, kTick + 10, kTick + 40)};
  EXPECT_EQ(BotProtection::Wind(World(), Bot(), threats, kTick), At(0, 2));
  EXPECT_EQ(BotProtection::Wind(World(), Bot(), threats, kTick + 40), Vec2::Zero);
  Bot().DashEndTick = kTick + 3;
  EXPECT_EQ(BotProtection::Wind(World(), Bot(), threats, kTick + 2), Vec2::Zero);
  EXPECT_EQ(BotProtection::Wind(World(), Bot(), threats, kTick + 3), At(0, 2));
}

TEST_F(BotProtectionTest, AForecastWalksAndIsBlownOnlyWhenACoverIsUpAtItsFirstTick) {
  const SimScalar speed = 6;
  std::array<Vec2, 1> one{};
  BotProtection::Forecast(World(), Bot(), {}, At(2, 2), At(1, 0), speed, kTick, one);
  EXPECT_EQ(one[0], At(2, 2));

  std::array<Vec2, 5> calm{};
  BotProtection::Forecast(World(), Bot(), {}, At(0, -5), At(1, 0), speed, kTick, calm);
  for (std::size_t i = 1; i < calm.size(); ++i) {
    EXPECT_EQ(calm[i].Y, SimScalar(-5));
    EXPECT_GT(calm[i].X, calm[i - 1].X);
  }

  // A cover that rises after the first tick does not blow this forecast.
  const std::vector<BotThreat> later = {
      Nova(1, At(5, 0), At(0, 3), kTick + 1, kTick + 10, kTick + 40)};
  std::array<Vec2, 5> points{};
  BotProtection::Forecast(World(), Bot(), later, At(0, -5), At(1, 0), speed, kTick, points);
  EXPECT_EQ(points, calm);

  const std::vector<BotThreat> now = {Nova(1, At(5, 0), At(0, 3), kTick, kTick + 10, kTick + 3)};
  BotProtection::Forecast(World(), Bot(), now, At(0, -5), At(1, 0), speed, kTick, points);
  const SimScalar drift = SimScalar(3) * Tuning::TickSeconds;
  EXPECT_EQ(points[1].Y, SimScalar(-5) + drift);
  EXPECT_EQ(points[2].Y, SimScalar(-5) + drift * 2);
  // The cover ends at kTick + 3: no more drift.
  EXPECT_EQ(points[3].Y, points[2].Y);
  EXPECT_EQ(points[4].X, calm[4].X);
}

// The seats' plans ask some walks twice a tick, and the geometry keeps them
// until its next refresh: a kept walk must be the walk a fresh geometry
// makes, and never answer another question.
TEST(BotProtectionKeptWalks, AKeptWalkIsTheFreshWalkAndAnswersOnlyItsOwnQuestion) {
  auto sim =
      WorldBuilder().Player(At(0, 0)).Player(At(0, 4)).Enemy(EnemyKind::Bruiser, At(3, 0)).Build();
  SimWorld& world = sim->World();
  world.Tick = kTick;
  const PlayerState& bot = *world.Players[0];
  const PlayerState& other = *world.Players[1];
  const BotProtection::ForecastWalk walk{
      .Origin = At(0, 0), .Move = At(1, 0), .Speed = SimScalar(6), .Tick = kTick};
  const auto fresh = [&](const PlayerState& player, const BotProtection::ForecastWalk& asked,
                         std::span<const BotThreat> threats) {
    BotForecastGeometry own;
    own.Refresh(world);
    std::array<Vec2, BotSurvival::Steps> points{};
    BotProtection::ForecastPrepared(world, player, threats, asked, points, own);
    return points;
  };
  const auto blocked = fresh(bot, walk, {});
  // The bruiser stops the walk short of walking through it.
  EXPECT_LT(blocked.back().X, SimScalar(3));

  BotForecastGeometry geometry;
  geometry.Refresh(world);
  std::array<Vec2, BotSurvival::Steps> first{};
  std::array<Vec2, BotSurvival::Steps> again{};
  std::array<Vec2, BotSurvival::Steps> chased{};
  BotProtection::ForecastPrepared(world, bot, {}, walk, first, geometry);
  BotProtection::ForecastCore(world, bot, {}, walk, again, geometry, chased);
  EXPECT_EQ(first, blocked);
  EXPECT_EQ(again, blocked);
  EXPECT_EQ(chased[BotSurvival::HorizonTicks], Vec2::Zero);  // no tornado: the track stays put

  // Another player, speed or walking pace is another question.
  std::array<Vec2, BotSurvival::Steps> points{};
  BotProtection::ForecastPrepared(world, other, {}, walk, points, geometry);
  EXPECT_EQ(points, fresh(other, walk, {}));
  BotProtection::ForecastWalk slower = walk;
  slower.Speed = SimScalar(3);
  BotProtection::ForecastPrepared(world, bot, {}, slower, points, geometry);
  EXPECT_EQ(points, fresh(bot, slower, {}));
  EXPECT_NE(points, blocked);
  std::array<SimScalar, BotSurvival::Steps> pace{};
  pace.fill(SimScalar(2));
  BotProtection::ForecastWalk paced = walk;
  paced.Speeds = pace;
  BotProtection::ForecastPrepared(world, bot, {}, paced, points, geometry);
  EXPECT_EQ(points, fresh(bot, paced, {}));
  EXPECT_NE(points, blocked);

  // A walk the wind blows is not kept for a calm one.
  const std::vector<BotThreat> windy = {Nova(1, At(5, 0), At(0, 3), kTick, kTick + 10, kTick + 40)};
  BotProtection::ForecastPrepared(world, bot, windy, walk, points, geometry);
  EXPECT_EQ(points, fresh(bot, walk, windy));
  EXPECT_NE(points, blocked);
  BotProtection::ForecastPrepared(world, bot, {}, walk, points, geometry);
  EXPECT_EQ(points, blocked);

  // A refresh forgets every kept walk: the bruiser gone, the walk is open.
  world.Enemies.clear();
  geometry.Refresh(world);
  BotProtection::ForecastPrepared(world, bot, {}, walk, points, geometry);
  EXPECT_EQ(points, fresh(bot, walk, {}));
  EXPECT_GT(points.back().X, blocked.back().X);
}

// A walk held against a body repeats its last step rather than taking it
// again: every point must still be where stepping among the bodies tick by
// tick leaves it, and a walk whose pace changes moves on once it may.
TEST(BotProtectionHeldWalks, EveryPointIsWhereSteppingAmongTheBodiesTickByTickLeavesIt) {
  auto sim = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(2, 0)).Build();
  SimWorld& world = sim->World();
  world.Tick = kTick;
  const PlayerState& bot = *world.Players[0];
  BotForecastGeometry geometry;
  geometry.Refresh(world);
  // Three ticks standing, then walking.
  std::array<SimScalar, BotSurvival::Steps> pace{};
  pace.fill(SimScalar(6));
  pace[1] = pace[2] = pace[3] = SimScalar::Zero;
  // Walking, then slowed halfway.
  std::array<SimScalar, BotSurvival::Steps> slowed{};
  slowed.fill(SimScalar(6));
  std::fill(slowed.begin() + 9, slowed.end(), SimScalar(3));
  struct Row {
    const char* Name;
    Vec2 Move;
    std::span<const SimScalar> Speeds;
    SimScalar LastX;  // the last point lies beyond this, toward the move
  };
  const Row rows[] = {{"into the bruiser", At(1, 0), {}, SimScalar(0)},
                      {"standing, then into the bruiser", At(1, 0), pace, SimScalar(0)},
                      {"standing, then away", At(-1, 0), pace, SimScalar(-2)},
                      {"away, slowed halfway", At(-1, 0), slowed, SimScalar(-2)}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    const BotProtection::ForecastWalk walk{.Origin = bot.Position,
                                           .Move = row.Move,
                                           .Speed = SimScalar(6),
                                           .Tick = kTick,
                                           .Speeds = row.Speeds};
    std::array<Vec2, BotSurvival::Steps> points{};
    BotProtection::ForecastPrepared(world, bot, {}, walk, points, geometry);
    int count = 0;
    const std::span<const CollisionBody> bodies = geometry.ForWalking(world, bot, count);
    Vec2 p = bot.Position;
    for (std::size_t i = 1; i < points.size(); ++i) {
      const SimScalar speed = row.Speeds.empty() ? walk.Speed : row.Speeds[i];
      p = Collision::MoveCircleAmong(*world.Room(), p, row.Move * speed * Tuning::TickSeconds,
                                     Tuning::PlayerRadius, bodies, count, geometry.Walls);
      EXPECT_EQ(points[i], p) << "step " << i;
    }
    if (row.Move.X > SimScalar::Zero) {
      // Held short of the bruiser, and held there to the horizon.
      EXPECT_GT(points.back().X, row.LastX);
      EXPECT_LT(points.back().X, SimScalar(1));
      EXPECT_EQ(points[BotSurvival::HorizonTicks - 1], points.back());
    } else {
      EXPECT_LT(points.back().X, row.LastX);
    }
  }
}

// A rooted walk that meets nothing stands still for its held ticks, then
// steps on as stepping tick by tick leaves it; with no tornado its track is
// the origin of the plane throughout, whatever the buffer held before.
TEST(BotProtectionClearWalks, ARootedWalkStandsItsHeldTicksThenStepsOn) {
  auto sim = WorldBuilder().Player(At(3, 4)).Build();
  SimWorld& world = sim->World();
  world.Tick = kTick;
  PlayerState& bot = *world.Players[0];
  BotForecastGeometry geometry;
  struct Row {
    const char* Name;
    int RootedFor;  // ticks from the walk's first
  };
  const Row rows[] = {{"free", 0},
                      {"rooted for one tick", 1},
                      {"rooted for four ticks", 4},
                      {"rooted past the horizon", BotSurvival::Steps + 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Name);
    bot.RootedUntilTick = kTick + row.RootedFor;
    geometry.Refresh(world);
    const BotProtection::ForecastWalk walk{.Origin = bot.Position,
                                           .Move = At(1, 1).Normalized(),
                                           .Speed = SimScalar(6),
                                           .Tick = kTick};
    std::array<Vec2, BotSurvival::Steps> points{};
    std::array<Vec2, BotSurvival::Steps> track{};
    track.fill(At(9, 9));
    EXPECT_TRUE(BotProtection::ForecastCore(world, bot, {}, walk, points, geometry, track));
    Vec2 p = bot.Position;
    for (std::size_t i = 1; i < points.size(); ++i) {
      if (kTick + static_cast<int>(i) >= bot.RootedUntilTick)
        p = Collision::MoveCircleAmong(*world.Room(), p,
                                       walk.Move * walk.Speed * Tuning::TickSeconds,
                                       Tuning::PlayerRadius, {}, 0, geometry.Walls);
      EXPECT_EQ(points[i], p) << "step " << i;
      EXPECT_EQ(track[i], Vec2::Zero) << "step " << i;
    }
    const bool stood = row.RootedFor >= BotSurvival::Steps;
    EXPECT_EQ(points.back() == bot.Position, stood);
  }
}

// The forecast's shortcuts (the walk that meets nothing, the bodies near
// it, the free boxes about its line or part of it) change no point: over a
// four-bot run's fights every walk of the nine directions is where stepping
// among every body and wall tick by tick, with no free box, leaves it. Both
// the walks whose whole line comes near a wall and those clear of every wall
// must be met often.
TEST(BotProtectionRunWalks, EveryWalkOfARunIsTheOneSteppedAmongEveryBodyAndWall) {
  constexpr std::int32_t kSeed = 2;
  std::vector<ClassId> classes;
  for (int i = 0; i < 4; ++i) classes.push_back(static_cast<ClassId>(i % 3));
  Simulation simulation(nullptr, kSeed);
  simulation.StartRun(kSeed, classes);
  SimWorld& world = simulation.World();
  BotParty party;
  for (const auto& player : world.Players)
    party.Add(player->Id, BotLoadout(world.Run->For(player->Id)->Class, BotTheme::None));
  BotForecastGeometry geometry;
  const auto lineFree = [&](Vec2 from, Vec2 to) {
    const Vec2 low(SimMath::Min(from.X, to.X), SimMath::Min(from.Y, to.Y));
    const Vec2 high(SimMath::Max(from.X, to.X), SimMath::Max(from.Y, to.Y));
    return Collision::WallFreeWithin(*world.Room(), low, high, Tuning::PlayerRadius, geometry.Walls)
        .Free;
  };
  int walls = 0;
  int clear = 0;
  while (world.Tick < 4000 && !world.Run->Over) {
    if (world.Tick % 5 == 0 && !world.Enemies.empty() && world.Boss == nullptr) {
      geometry.Refresh(world);
      for (const auto& held : world.Players) {
        const PlayerState& player = *held;
        // Held, dashing or down walks are stepped otherwise.
        const RunPlayer* member = RunState::For(world.Run.get(), player.Id);
        if (!player.Alive() || world.Tick < player.RootedUntilTick ||
            world.Tick <= player.DashEndTick ||
            (member != nullptr && world.Tick < ReviveRules::RiseEndTick(*member)))
          continue;
        const SimScalar speed = BotSurvival::WalkOf(world, player);
        for (const Vec2 move : BotSurvival::Directions()) {
          const Vec2 even = move * speed * Tuning::TickSeconds;
          const bool whole = lineFree(player.Position, player.Position + even * 18);
          if (whole) {
            ++clear;
          } else {
            ++walls;
          }
          std::array<Vec2, BotSurvival::Steps> points{};
          BotProtection::ForecastPrepared(
              world, player, {},
              {.Origin = player.Position, .Move = move, .Speed = speed, .Tick = world.Tick}, points,
              geometry);
          int count = 0;
          const std::span<const CollisionBody> bodies = geometry.ForWalking(world, player, count);
          Vec2 p = player.Position;
          for (std::size_t i = 1; i < points.size(); ++i) {
            p = Collision::MoveCircleAmong(*world.Room(), p, even, Tuning::PlayerRadius, bodies,
                                           count, geometry.Walls);
            ASSERT_EQ(points[i], p) << "tick " << world.Tick << ", seat " << player.Id << ", step "
                                    << i << (whole ? "" : ", near a wall");
          }
        }
      }
    }
    simulation.Step(party.Commands(world, {}, world.Run->Offer.empty() ? -1 : 0));
  }
  std::printf("%d walks near a wall, %d clear of every wall\n", walls, clear);
  EXPECT_GT(walls, 100);
  EXPECT_GT(clear, 100);
}

TEST_F(BotProtectionTest, WalkingSpeedsComeTickByTickAndChangeWhenAChillEnds) {
  EXPECT_FALSE(BotProtection::WalkingSpeedChangesWithin(World(), Bot(), kTick, 18));
  Bot().ChillEndTick = kTick + 18;
  EXPECT_TRUE(BotProtection::WalkingSpeedChangesWithin(World(), Bot(), kTick, 18));
  EXPECT_FALSE(BotProtection::WalkingSpeedChangesWithin(World(), Bot(), kTick, 17));
  std::array<SimScalar, 4> speeds{SimScalar(-1), SimScalar(-1), SimScalar(-1), SimScalar(-1)};
  BotProtection::PrepareWalkingSpeeds(World(), Bot(), Builds::SheetFor(World(), Bot().Id), kTick,
                                      speeds);
  EXPECT_EQ(speeds[0], SimScalar(-1));
  for (std::size_t i = 1; i < speeds.size(); ++i) EXPECT_GT(speeds[i], SimScalar::Zero);
}

// A table takes a tick's speed from the tick before wherever the chill, the
// boots and the momentum read the same, and the momentum from the span's ends
// where those agree: every entry must still be the tick's own WalkSpeedAt, as
// each ends inside the span, alone or together, and as a streak lapses with
// its tier or without one.
TEST_F(BotProtectionTest, WalkingSpeedsAreEachTicksOwnAsTheirFactorsEnd) {
  if (!World().Run) World().Run = std::make_unique<RunState>(nullptr, nullptr);
  struct Case {
    const char* Name;
    int ChillEnd;
    int RallyEnd;
    int Kills;
    int LastKill;
    bool Changes;
  };
  // A streak lapses WindowTicks after its last kill: 91 ticks on, at 30 a second.
  const int lapse = -(MomentumRules::WindowTicks() + 1);
  const std::array<Case, 7> cases{{
      {"nothing ends", 0, 0, 0, 0, false},
      {"a chill ends", kTick + 5, 0, 0, 0, true},
      {"boots end", 0, kTick + 9, 0, 0, true},
      {"a streak with a tier lapses", 0, 0, 12, kTick + 7 + lapse, true},
      {"a streak below every tier lapses", 0, 0, 3, kTick + 7 + lapse, false},
      {"a chill and boots end together", kTick + 4, kTick + 4, 0, 0, true},
      {"all three end apart", kTick + 3, kTick + 11, 25, kTick + 16 + lapse, true},
  }};
  const StatSheet& sheet = Builds::SheetFor(World(), Bot().Id);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Bot().ChillEndTick = c.ChillEnd;
    Bot().RallyEndTick = c.RallyEnd;
    Bot().RallySpeed = SimScalar::Decimal("1.25");
    World().Run->MomentumKills = c.Kills;
    World().Run->MomentumLastKillTick = c.LastKill;
    std::array<SimScalar, BotSurvival::Steps> speeds{};
    BotProtection::PrepareWalkingSpeeds(World(), Bot(), sheet, kTick, speeds);
    EXPECT_EQ(speeds[0], SimScalar::Zero);
    for (std::size_t i = 1; i < speeds.size(); ++i) {
      const int t = kTick + static_cast<int>(i);
      EXPECT_EQ(speeds[i], PlayerSystem::WalkSpeedAt(World(), Bot(), sheet,
                                                     MomentumRules::SpeedFactorAt(World(), t), t))
          << "step " << i;
    }
    EXPECT_EQ(speeds[1] != speeds[BotSurvival::HorizonTicks], c.Changes);
  }
}

TEST_F(BotProtectionTest, ASafeHoldCountsTicksInReachAndFailsOnABlow) {
  Downed().Position = At(1, 0);
  const SimScalar speed = 6;
  // need 0 answers at once when nothing touches the start.
  EXPECT_TRUE(BotProtection::SafeHold(World(), Bot(), Downed(), {}, At(0, 0), speed, 0, false));
  EXPECT_TRUE(BotProtection::SafeHold(World(), Bot(), Downed(), {}, At(0, 0), speed, 30, true));
  // Advisory zones never fail it; a blow worth a dash does.
  const std::vector<BotThreat> advisory = {
      BotThreat::Keepaway(5, At(0, 0), SimScalar(3), kTick, kTick + 90)};
  EXPECT_TRUE(
      BotProtection::SafeHold(World(), Bot(), Downed(), advisory, At(0, 0), speed, 30, false));
  const std::vector<BotThreat> blow = {Blow(At(0, 0), SimScalar(1), kTick + 20, kTick + 21)};
  EXPECT_FALSE(BotProtection::SafeHold(World(), Bot(), Downed(), blow, At(0, 0), speed, 30, false));
  EXPECT_TRUE(BotProtection::SafeHold(World(), Bot(), Downed(), blow, At(0, 0), speed, 19, false));
  // Starting out of reach with the hold to keep fails at once; walking in it counts from arrival.
  Downed().Position = At(8, 0);
  EXPECT_FALSE(BotProtection::SafeHold(World(), Bot(), Downed(), {}, At(8, 0), speed, 0, true));
  EXPECT_TRUE(BotProtection::SafeHold(World(), Bot(), Downed(), {}, At(8, 0), speed, 10, false));
  // Never reaching the body within the look-ahead fails.
  EXPECT_FALSE(BotProtection::SafeHold(World(), Bot(), Downed(), {}, At(-8, 0), speed, 1, false));
}

TEST_F(BotProtectionTest, NovaWadingIsNeededOnlyWhenTheWalkDoesNotFit) {
  const Vec2 dome = At(0, 10);
  const auto wades = [&](int live) {
    const std::vector<BotThreat> threats = {Nova(1, dome, Vec2::Zero, kTick, live, live + 60)};
    return BotSurvival::NovaShelterWades(World(), Bot(), threats, dome);
  };
  EXPECT_FALSE(BotSurvival::NovaShelterWades(World(), Bot(), {}, dome));
  EXPECT_TRUE(wades(kTick + 1));
  EXPECT_TRUE(wades(kTick + 2));
  // 10 m counted as 12.5 m at 7 m/s: 54 ticks (ceiling of 53.57), plus 6 to spare.
  const SimScalar step = Tuning::PlayerSpeed * Tuning::TickSeconds;
  const int walk = static_cast<int>(SimMath::Ceiling(SimScalar(10) * 5 / 4 / step));
  EXPECT_TRUE(wades(kTick + 1 + walk + 5));
  EXPECT_FALSE(wades(kTick + 1 + walk + 6));
  // Inside the dome, however late.
  Bot().Position = At(0, 8);
  EXPECT_FALSE(wades(kTick + 1));
}

TEST_F(BotProtectionTest, ADashComesBackAfterItsRechargeOrThreeTicksWithSpareCharges) {
  const StatSheet& sheet = Builds::SheetFor(World(), Bot().Id);
  const int recharge = Tuning::Ticks(Tuning::DashRecharge);
  Bot().DashCharges = 2;
  EXPECT_EQ(BotSurvival::DashAgainFrom(World(), Bot(), sheet, kTick + 4), kTick + 7);
  Bot().DashCharges = 1;
  Bot().DashRechargeTicks = recharge - 1;
  EXPECT_EQ(BotSurvival::DashAgainFrom(World(), Bot(), sheet, kTick - 5), kTick + 2);
  EXPECT_EQ(BotSurvival::DashAgainFrom(World(), Bot(), sheet, kTick + 4), kTick + 7);
  Bot().DashRechargeTicks = recharge + 40;
  EXPECT_EQ(BotSurvival::DashAgainFrom(World(), Bot(), sheet, kTick - 5), kTick + 2);
  Bot().DashRechargeTicks = 0;
  EXPECT_EQ(BotSurvival::DashAgainFrom(World(), Bot(), sheet, kTick - 5), kTick + recharge + 1);
}

TEST_F(BotProtectionTest, AnEscapeStepMustBeWalkedInFull) {
  BotForecastGeometry geometry;
  geometry.Refresh(World());
  const auto& directions = BotSurvival::Directions();
  EXPECT_EQ(directions[8], Vec2::Zero);
  EXPECT_EQ(directions[2], At(0, 1));
  EXPECT_EQ(directions[1], At(1, 1).Normalized());
  EXPECT_TRUE(BotSurvival::CanExecuteEscapeStep(World(), Bot(), geometry, Vec2::Zero, 7));
  EXPECT_TRUE(BotSurvival::CanExecuteEscapeStep(World(), Bot(), geometry, At(0, -1), 7));
  // A body a tenth of a metre away lets the step in only partly.
  auto blocked = WorldBuilder().Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(5, 0)).Build();
  SimWorld& world = blocked->World();
  EnemyState& body = *world.Enemies[0];
  body.Position = At(0, 0) + At(1, 0) * (Tuning::PlayerRadius + body.Radius + SimScalar(1) / 10);
  geometry.Refresh(world);
  const PlayerState& walker = *world.Players[0];
  EXPECT_FALSE(BotSurvival::CanExecuteEscapeStep(world, walker, geometry, At(1, 0), 7));
  EXPECT_TRUE(BotSurvival::CanExecuteEscapeStep(world, walker, geometry, At(-1, 0), 7));
  // A longer stick is cut to a full one before it is walked.
  EXPECT_TRUE(BotSurvival::CanExecuteEscapeStep(world, walker, geometry, At(0, 3), 2));
}

}  // namespace
}  // namespace sim

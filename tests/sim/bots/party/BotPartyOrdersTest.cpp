// Bots under a person's orders: a barrel to shoot down and a call to fall
// back, both through the whole controller.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/combat/Demolition.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/DoorSlots.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/StandVote.h"
#include "tests/support/RecordFields.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

namespace sim {
namespace {

using sim_testing::At;

constexpr std::array<ClassId, 2> kClasses{ClassId::Pyromancer, ClassId::Cryomancer};

// A person (seat 1) and a bot (seat 2) fighting in a walled square, with the
// given inner walls.
std::unique_ptr<Simulation> Stage(BotParty& party, std::vector<Box> inner = {}) {
  auto sim = std::make_unique<Simulation>(nullptr, 5);
  sim->StartRun(5, kClasses);
  SimWorld& world = sim->World();
  std::vector<Box> walls{Box(At(-31, -31), At(31, -30)), Box(At(-31, 30), At(31, 31)),
                         Box(At(-31, -30), At(-30, 30)), Box(At(30, -30), At(31, 30))};
  walls.insert(walls.end(), inner.begin(), inner.end());
  world.SwapRoom(
      std::make_shared<const RoomShape>(std::move(walls), std::nullopt, std::vector<Box>{}, -1));
  world.Enemies.clear();
  world.Hazards.clear();
  world.RestoreDirector(nullptr);
  party.Add(2, BotLoadout(world.Run->For(2)->Class, BotTheme::None));
  world.Players[0]->Position = At(-20, -20);
  world.Players[1]->Position = At(0, 0);
  world.Players[1]->Slots[0] = AbilityId::Bolt;
  return sim;
}

std::vector<PlayerCommand> StillPerson(const SimWorld& world) {
  return {PlayerCommand(1, Vec2::Zero, world.Players[0]->AimPoint, Buttons::None, std::nullopt,
                        RecastIntents())};
}

BarrelSpot Barrel(Vec2 at, int health = 40) {
  return BarrelSpot{.Position = at, .Health = SimScalar(health)};
}

BotOrder AttackOn(const SimWorld& world, int index) {
  return BotOrder(Callout::Attack, 1, world.BarrelSpots[static_cast<std::size_t>(index)].Position,
                  world.Tick, world.Tick + 300, Demolition::BarrelTarget(index));
}

TEST(BotPartyOrders, BarrelHeadingStandsOnlyWhenTheShotStopsOnTheOrderedBarrel) {
  struct Case {
    const char* Name;
    std::vector<BarrelSpot> Spots;
    std::vector<Box> Walls;
    int Ordered;
    bool Stands;
  };
  // The bot stands at the origin; spot 0 lies east, spot 3 west.
  const std::vector<BarrelSpot> plain{Barrel(At(8, 0)), Barrel(At(0, 12)), Barrel(At(0, -12)),
                                      Barrel(At(-8, 0))};
  std::vector<BarrelSpot> blocked = plain;
  blocked[1].Position = At(-4, 0);  // spot 1 between the bot and spot 3
  const Box wallEast(At(4, -3), At(5, 3));
  const Case cases[] = {
      {"spot 0 in the clear", plain, {}, 0, true},
      {"spot 3 in the clear", plain, {}, 3, true},
      {"spot 3 behind spot 1", blocked, {}, 3, false},
      {"spot 0 behind a wall: the shot stops on nothing", plain, {wallEast}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BotParty party;
    std::unique_ptr<Simulation> sim = Stage(party, c.Walls);
    SimWorld& world = sim->World();
    world.BarrelSpots = c.Spots;
    party.Commands(world, StillPerson(world), -1);  // the party reads the room
    PlayerState& bot = *world.Players[1];
    bot.Slots[0] = AbilityId::Bolt;
    bool canShoot = true;
    const Vec2 heading = party.BarrelHeading(world, bot, AttackOn(world, c.Ordered), canShoot);
    EXPECT_EQ(canShoot, c.Stands);
    EXPECT_EQ(heading == Vec2::Zero, c.Stands);
  }
}

// A lone bot waits for the fight five metres ahead of the player spawn,
// toward the room's centre (the square's centre is the origin).
TEST(BotPartyOrders, TheReadyPointIsFiveMetresFromTheSpawnTowardTheCentre) {
  BotParty party;
  std::unique_ptr<Simulation> sim = Stage(party);
  SimWorld& world = sim->World();
  party.Commands(world, StillPerson(world), -1);
  const RunState& run = *world.Run;
  const Vec2 spawn = run.Arena != nullptr ? run.Arena->PlayerSpawn : Vec2::Zero;
  Vec2 forward = (Vec2::Zero - spawn).Normalized();
  if (forward == Vec2::Zero) forward = At(0, 1);
  EXPECT_EQ(party.ReadyGoal(world, *world.Players[1]), spawn + forward * 5);
}

TEST(BotPartyOrders, ABotOrderedOntoABarrelStandsAndShoots) {
  BotParty party;
  std::unique_ptr<Simulation> sim = Stage(party);
  SimWorld& world = sim->World();
  const std::vector<BarrelSpot> spots{Barrel(At(8, 0)), Barrel(At(0, 12)), Barrel(At(0, -12)),
                                      Barrel(At(-8, 0))};
  world.BarrelSpots = spots;
  for (const int spot : {0, 3}) {
    SCOPED_TRACE(spot);
    party.IssueOrder(world, 1, Callout::Attack,
                     world.BarrelSpots[static_cast<std::size_t>(spot)].Position);
    ASSERT_EQ(party.Order().Target, Demolition::BarrelTarget(spot));
    for (int wait = 0; wait < BotOrder::ObeyDelayTicks && !party.Order().Obeyed(world.Tick);
         ++wait) {
      sim->Step(party.Commands(world, StillPerson(world), -1));
      world.BarrelSpots = spots;  // this room places none of its own
    }
    ASSERT_TRUE(party.Order().Obeyed(world.Tick));
    world.Players[1]->Position = At(0, 0);
    const PlayerCommand command = party.Commands(world, StillPerson(world), -1)[1];
    EXPECT_EQ(command.Move, Vec2::Zero);
    EXPECT_TRUE(HasAny(command.Held & Buttons::Primary));
  }
}

// A call to fall back leaves a bot its recasts and caster bursts only: the
// basic attack, the projectile skills and the ultimate stay up while it goes.
TEST(BotPartyOrders, ARetreatingBotPressesNothingARetreatDrops) {
  for (const bool ordered : {false, true}) {
    SCOPED_TRACE(ordered ? "retreat called" : "no order");
    BotParty party;
    std::unique_ptr<Simulation> sim = Stage(party);
    SimWorld& world = sim->World();
    world.SpawnEnemy(EnemyKind::Dummy, At(6, 0), EnemyModifier::None);
    ASSERT_EQ(world.Run->Phase, RoomPhase::Fighting);
    PlayerState& bot = *world.Players[1];
    bot.Slots = {AbilityId::Bolt, AbilityId::IceLance, AbilityId::None, AbilityId::None};
    if (ordered) party.IssueOrder(world, 1, Callout::Retreat, At(-20, -20));
    const int start = world.Tick;
    Buttons pressed = Buttons::None;
    while (world.Tick < start + 60) {
      const std::vector<PlayerCommand> commands = party.Commands(world, StillPerson(world), -1);
      if (!ordered || party.Order().AppliesTo(2, world.Tick)) pressed |= commands[1].Held;
      sim->Step(commands);
      bot.Position = At(0, 0);  // keep the bot within its reach
    }
    const Buttons dropped = Buttons::Primary | Buttons::Secondary | Buttons::Ultimate;
    if (ordered)
      EXPECT_EQ(pressed & dropped, Buttons::None);
    else
      EXPECT_TRUE(HasAny(pressed & Buttons::Primary));
  }
}

TEST(BotPartyOrders, StrafeDwellGrowsThreeTicksAMetreFromFiveUpToTwelve) {
  struct Case {
    int Actor;
    SimScalar Distance;
    int Dwell;
  };
  const Case cases[] = {
      {2, SimScalar(3), 9},       {2, SimScalar(5), 9},  {3, SimScalar(6), 13},
      {2, SimScalar(15) / 2, 16},  // 7.5 toward zero
      {2, SimScalar(9), 21},      {4, SimScalar(9), 23}, {2, SimScalar(30), 21},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BotParty::StrafeDwell(c.Actor, c.Distance), c.Dwell)
        << c.Actor << " " << c.Distance.Raw;
}

// A bot that dodged a coming blow by standing still keeps standing for the
// next ticks even once its fight would walk it on.
TEST(BotPartyOrders, ABotThatDodgedByStandingKeepsStanding) {
  BotParty party;
  std::unique_ptr<Simulation> sim = Stage(party);
  SimWorld& world = sim->World();
  world.SpawnEnemy(EnemyKind::Dummy, At(20, 0), EnemyModifier::None);
  auto blow = std::make_shared<HazardState>();
  blow->Id = 900;
  blow->Kind = HazardKind::Strike;
  blow->Position = Vec2(SimScalar(27) / 10, SimScalar::Zero);
  blow->Radius = 2;
  blow->AppearTick = world.Tick;
  blow->LiveTick = world.Tick + 20;
  blow->EndTick = world.Tick + 22;
  world.Hazards.push_back(blow);
  bool stood = false;
  for (int tick = 0; tick < 12 && !stood; ++tick) {
    world.Tick += 1;
    const PlayerCommand command = party.Commands(world, StillPerson(world), -1)[1];
    stood = party.DecisionFor(2).Intent == BotIntent::Evade && command.Move == Vec2::Zero;
  }
  ASSERT_TRUE(stood);
  world.Hazards.clear();
  world.Tick += 1;
  const PlayerCommand after = party.Commands(world, StillPerson(world), -1)[1];
  EXPECT_NE(party.DecisionFor(2).Intent, BotIntent::Evade);
  EXPECT_EQ(after.Move, Vec2::Zero);
}

// A bot stepping aside for a crowding ally walks its manoeuvre at half pace.
TEST(BotPartyOrders, AManoeuvreIsWalkedAtHalfPace) {
  BotParty party;
  std::unique_ptr<Simulation> sim = Stage(party);
  SimWorld& world = sim->World();
  world.SpawnEnemy(EnemyKind::Dummy, At(9, 0), EnemyModifier::None);
  int manoeuvring = 0;
  for (int tick = 0; tick < 400; ++tick) {
    // Once the bot holds its ground, the person crowds it.
    if (tick == 150) {
      const PlayerState& bot = *world.Players[1];
      const Vec2 away = (bot.Position - At(9, 0)).Normalized();
      world.Players[0]->Position = bot.Position + away.Perpendicular();
    }
    const std::vector<PlayerCommand> commands = party.Commands(world, StillPerson(world), -1);
    if (party.MovementOf(2).GoalTarget != 0 && party.DecisionFor(2).Intent == BotIntent::Combat &&
        commands[1].Move != Vec2::Zero) {
      ++manoeuvring;
      EXPECT_LE(commands[1].Move.Length(), BotParty::StrafePace) << "tick " << world.Tick;
    }
    sim->Step(commands);
  }
  EXPECT_GT(manoeuvring, 0);
}

// Stand points under a careful call: 5.5 m out from its spot, east first
// for a goal on the spot, round the ring when that point is walled; a safe
// order goal without threats is the goal itself.
TEST(BotPartyOrders, CarefulAndSafeOrderStandPoints) {
  const SimScalar out = SimScalar(11) / 2;
  struct Case {
    const char* Name;
    Vec2 Goal;
    std::vector<Box> Walls;
    Vec2 Expected;
  };
  const Box eastWall(Vec2(SimScalar(5), SimScalar(-1)), Vec2(SimScalar(6), SimScalar(1)));
  const Case cases[] = {
      {"on the spot: east", At(0, 0), {}, Vec2(out, SimScalar::Zero)},
      {"2 m north: 5.5 m north", At(0, 2), {}, Vec2(SimScalar::Zero, out)},
      {"6 m away: stays", At(6, 0), {}, At(6, 0)},
      {"east walled: the next ring direction",
       At(1, 0),
       {eastWall},
       BotParty::CarefulRing()[1] * out},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BotParty party;
    std::unique_ptr<Simulation> sim = Stage(party, c.Walls);
    SimWorld& world = sim->World();
    world.Players[1]->Position = At(-10, -10);
    party.Commands(world, StillPerson(world), -1);
    party.IssueOrder(world, 1, Callout::Careful, At(0, 0));
    ASSERT_EQ(party.Order().Callout, Callout::Careful);
    EXPECT_EQ(party.OutsideCareful(c.Goal), c.Expected);
  }
  BotParty party;
  std::unique_ptr<Simulation> sim = Stage(party);
  SimWorld& world = sim->World();
  party.Commands(world, StillPerson(world), -1);
  bool safe = false;
  EXPECT_EQ(party.SafeOrderGoal(world, At(3, 1), At(0, 0), SimScalar(9) / 2, At(0, 0), safe),
            At(3, 1));
  EXPECT_TRUE(safe);
}

// A room whose arena has one recessed door at (0, 10) facing south and its
// service point at (10, 0); the offer of one door makes its stand zone live.
std::shared_ptr<const RoomPoints> DoorAndServiceArena() {
  const DoorSlot door(At(0, 10), At(0, -1), WallSide::North, false, false);
  return std::make_shared<const RoomPoints>(At(0, -20), std::span<const Vec2>{},
                                            std::span<const DoorSlot>(&door, 1), At(10, 0),
                                            At(10, 0));
}

// A waiting bot inside a door zone leaves by the nearest side, among the
// clear ones; with every side walled it stays where it is.
TEST(BotPartyOrders, AWaitingBotStepsOutOfADoorZoneByTheNearestClearSide) {
  const std::shared_ptr<const RoomPoints> arena = DoorAndServiceArena();
  const Box zone = arena->Doors[0].Zone();
  const SimScalar midX = (zone.Min.X + zone.Max.X) / 2;
  const SimScalar midY = (zone.Min.Y + zone.Max.Y) / 2;
  const SimScalar quarter = SimScalar(1) / 4;
  const Vec2 nearBottom(midX, zone.Min.Y + quarter);
  const Vec2 nearLeft(zone.Min.X + quarter, midY);
  // Small blocks over the four stand-out points of nearBottom.
  const auto block = [](Vec2 at) { return Box::FromCentre(at, At(1, 1)); };
  const std::vector<Box> allSides{
      block(Vec2(midX, zone.Min.Y - 1)), block(Vec2(midX, zone.Max.Y + 1)),
      block(Vec2(zone.Min.X - 1, nearBottom.Y)), block(Vec2(zone.Max.X + 1, nearBottom.Y))};
  struct Case {
    const char* Name;
    Vec2 Position;
    std::vector<Box> Walls;
    Vec2 Expected;
  };
  const Case cases[] = {
      {"outside every zone: stays", At(0, 0), {}, At(0, 0)},
      {"near the bottom: out below", nearBottom, {}, Vec2(midX, zone.Min.Y - 1)},
      {"near the left: out to the left", nearLeft, {}, Vec2(zone.Min.X - 1, midY)},
      {"bottom walled: the next nearest side",
       nearBottom,
       {allSides[0]},
       nearBottom.X - zone.Min.X < zone.Max.Y - nearBottom.Y ? Vec2(zone.Min.X - 1, nearBottom.Y)
                                                             : Vec2(midX, zone.Max.Y + 1)},
      {"every side walled: stays", nearBottom, allSides, nearBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    BotParty party;
    std::unique_ptr<Simulation> sim = Stage(party, c.Walls);
    SimWorld& world = sim->World();
    world.Run->Arena = arena;
    world.Run->Offer = {RoomSpec(RoomReward::Shop)};
    party.Commands(world, StillPerson(world), -1);
    ASSERT_EQ(StandVote::ZoneOf(nearBottom, world.Run->DoorZones()), 0);
    EXPECT_EQ(party.WaitingGoal(world, c.Position), c.Expected);
  }
}

// The cleared shop's stall is solid: a bot sent to it stands on the ring
// one metre outside the stall, at the ring point nearest it, and keeps that
// point while it walks there; after a tick without a call it looks again.
TEST(BotPartyOrders, ABotSentToTheShopStandsOnTheRingOutsideTheStall) {
  const std::shared_ptr<const RoomPoints> arena = DoorAndServiceArena();
  const Box stall = Box::FromCentre(At(10, 0), Vec2(Tuning::StallWidth, Tuning::StallDepth));
  BotParty party;
  std::unique_ptr<Simulation> sim = Stage(party, {stall});
  SimWorld& world = sim->World();
  RunState& run = *world.Run;
  run.Arena = arena;
  party.Commands(world, StillPerson(world), -1);
  PlayerState& bot = *world.Players[1];
  bot.Position = At(10, -6);
  // A point remembered on tick 0 is never reused; start later.
  world.Tick = 30;
  // Without a service box the point itself is the goal, walled or not.
  ASSERT_FALSE(run.ServiceBounds().has_value());
  EXPECT_EQ(party.ServiceGoal(world, bot, At(10, 0)), At(10, 0));

  run.Generated = true;
  run.Current = RoomSpec(RoomReward::Shop);
  run.Phase = RoomPhase::Cleared;
  const std::optional<Box> bounds = run.ServiceBounds();
  ASSERT_TRUE(bounds.has_value());
  ASSERT_EQ(bounds->Min, stall.Min);
  ASSERT_EQ(bounds->Max, stall.Max);
  // A clear point needs no ring.
  EXPECT_EQ(party.ServiceGoal(world, bot, At(10, -4)), At(10, -4));

  const Vec2 below = party.ServiceGoal(world, bot, At(10, 0));
  EXPECT_EQ(below.Y, stall.Min.Y - 1);
  EXPECT_LE(SimMath::Abs(below.X - SimScalar(10)), SimScalar(1) / 4);
  EXPECT_LE(Geometry::DistanceToBox(stall, below), SimScalar::One);

  // Walking round to the east, the point remembered a tick ago holds...
  bot.Position = At(16, 0);
  world.Tick += 1;
  EXPECT_EQ(party.ServiceGoal(world, bot, At(10, 0)), below);
  // ...until a tick passes without a call: then the east side is nearest.
  world.Tick += 2;
  const Vec2 east = party.ServiceGoal(world, bot, At(10, 0));
  EXPECT_EQ(east.X, stall.Max.X + 1);
  EXPECT_LE(SimMath::Abs(east.Y), SimScalar(1) / 4);
}

// Over fights the bots play with a human seat calling care now and then, the
// threats a careful seat heeds are this tick's perceived ones and, while the
// order is obeyed, its spot: never a list left from an earlier tick.
TEST(BotPartyOrders, OrderThreatsMatchAFreshListOverPlayedFights) {
  const std::vector<ClassId> classes{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                     ClassId::Pyromancer};
  int rounds = 0;
  int withSpot = 0;
  int withThreats = 0;
  for (const int seed : {1, 2}) {
    SCOPED_TRACE(seed);
    Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(4);
    BotParty probe;
    for (int tick = 0; tick < 9000 && !simulation.World().Run->Over; ++tick) {
      const SimWorld& world = simulation.World();
      const std::vector<PlayerCommand> commands = driver.Commands(world);
      if (world.Run->Phase == RoomPhase::Fighting) {
        for (const auto& player : world.Players)
          if (player->Id != 1 && !probe.Contains(player->Id))
            probe.Add(player->Id, BotLoadout(world.Run->For(player->Id)->Class, BotTheme::None));
        const PlayerState* caller = world.FindPlayer(1);
        if (tick % 240 == 0 && caller != nullptr && caller->Alive())
          probe.IssueOrder(world, 1, Callout::Careful, caller->Position);
        const std::span<const PlayerCommand> human(commands.data(), 1);
        probe.Commands(world, human, -1);
        std::vector<BotThreat> fresh(probe.Threats().begin(), probe.Threats().end());
        const BotOrder& order = probe.Order();
        if (order.Callout == Callout::Careful && order.Obeyed(world.Tick)) {
          fresh.push_back(BotThreat::Careful(order.Spot, order.StartTick + 6, order.EndTick));
          ++withSpot;
        }
        const std::span<const BotThreat> kept = probe.OrderThreats();
        ASSERT_EQ(kept.size(), fresh.size()) << "tick " << world.Tick;
        for (std::size_t i = 0; i < fresh.size(); ++i)
          ASSERT_TRUE(sim_testing::SameFields(kept[i], fresh[i])) << "tick " << world.Tick;
        ++rounds;
        if (!probe.Threats().empty()) ++withThreats;
      }
      simulation.Step(commands);
    }
  }
  std::printf("order threats checked on %d rounds (%d with threats, %d with the spot)\n", rounds,
              withThreats, withSpot);
  EXPECT_GT(withSpot, 0);
  EXPECT_GT(rounds, withSpot);
  EXPECT_GT(withThreats, 0);
}

}  // namespace
}  // namespace sim

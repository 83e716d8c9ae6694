#include "sim/bots/party/BotRescuePolicy.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/RunMembers.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;
using sim_testing::SeatMember;
using sim_testing::WorldBuilder;

constexpr SimScalar R = Tuning::PlayerRadius;

// Players at the given spots, each a run member; `bots` names the seats the
// party plays; `down` are fallen.
struct Rescue {
  std::unique_ptr<Simulation> Sim;
  BotParty Party;
  BotRescuePolicy Policy;
  EnemyNavigation Navigation{true, true};

  // `bruisers` stand at the given spots, each of the given radius.
  Rescue(std::vector<Vec2> seats, std::vector<int> bots, std::vector<int> down,
         std::vector<Vec2> bruisers = {}, SimScalar radius = SimScalar::Zero) {
    WorldBuilder builder;
    for (const Vec2 seat : seats) builder.Player(seat);
    for (const Vec2 at : bruisers) builder.Enemy(EnemyKind::Bruiser, at);
    Sim = builder.Build();
    for (const auto& enemy : World().Enemies)
      if (radius > SimScalar::Zero) enemy->Radius = radius;
    for (std::size_t i = 0; i < seats.size(); ++i)
      SeatMember(Sim->World(), static_cast<int>(i) + 1);
    for (const int bot : bots) Party.Add(bot, BotLoadout(ClassId::Pyromancer, BotTheme::None));
    for (const int id : down) Sim->World().FindPlayer(id)->Health = SimScalar::Zero;
  }
  SimWorld& World() { return Sim->World(); }
  PlayerState& Player(int id) { return *World().FindPlayer(id); }
  void Refresh(std::span<const BotThreat> threats, std::int32_t preferred = 0) {
    Navigation.Refresh(World().Room(), World().Enemies, {});
    Policy.Refresh(World(), Party, Navigation, threats, threats, preferred);
  }
};

BotThreat Ground(Vec2 at, SimScalar radius, int live, int end) {
  return BotThreat(21, Capsule::Circle(at, radius), live, end, true, HazardKind::Lava);
}

TEST(BotRescuePolicyTest, ARescuerReachesADownedAllyFromTheSideAwayFromTheHazard) {
  // The body lies 2 m west of a lasting lava pool; the rescuer comes from
  // the north-east.
  Rescue r({At(4, 5), At(0, 0)}, {1, 2}, {2});
  const BotThreat lava = Ground(At(2, 0), SimScalar(3) / 2, 0, 5000);
  const std::vector<BotThreat> threats{lava};
  r.Refresh(threats);
  ASSERT_EQ(r.Policy.TargetFor(1), 2);
  const Vec2 goal = r.Policy.GoalFor(1);
  EXPECT_LE(Vec2::Distance(goal, At(0, 0)), Tuning::RevivePickupRadius);
  EXPECT_FALSE(lava.ThreatensDuring(goal, R + SimScalar(1) / 5, 0, 5000));

  // Walking there (asking again every tick) never touches the lava, and
  // the ally is revived.
  bool revived = false;
  for (int t = 0; t < 600 && !revived; ++t) {
    r.Refresh(threats);
    PlayerState& bot = r.Player(1);
    Vec2 move{};
    if (r.Policy.TargetFor(1) == 2 &&
        Vec2::Distance(bot.Position, r.Policy.GoalFor(1)) > SimScalar(1) / 20)
      move = r.Navigation.Toward(bot.Position, r.Policy.GoalFor(1), R, false);
    const std::vector<PlayerCommand> commands{
        PlayerCommand(1, move, bot.Position + Vec2(1, 0), Buttons::None, std::nullopt,
                      RecastIntents()),
        PlayerCommand(2, Vec2::Zero, r.Player(2).Position, Buttons::None, std::nullopt,
                      RecastIntents())};
    for (const SimEvent& e : r.Sim->Step(commands))
      revived = revived || e.Type == SimEventType::PlayerRevived;
    EXPECT_EQ(lava.Penetration(r.Player(1).Position, R, r.World().Tick), SimScalar::Zero);
  }
  EXPECT_TRUE(revived);
}

TEST(BotRescuePolicyTest, PeopleFirstRallyFirstAndOneBotPerBody) {
  // Seat 1 is a person; 2 and 3 are bots, 4 a fallen bot nearer than the
  // fallen person 1.
  Rescue r({At(-10, 0), At(0, 0), At(0, 20), At(3, 0)}, {2, 3, 4}, {1, 4});
  r.Refresh({});
  EXPECT_EQ(r.Policy.TargetFor(2), 1);  // the person, though the bot lies nearer
  EXPECT_EQ(r.Policy.TargetFor(3), 4);
  r.Refresh({}, 4);  // a rally on the bot's body serves it first
  EXPECT_EQ(r.Policy.TargetFor(2), 4);
  EXPECT_EQ(r.Policy.TargetFor(3), 1);
  EXPECT_TRUE(r.Policy.Claimed(1));
  EXPECT_FALSE(r.Policy.Claimed(2));
}

TEST(BotRescuePolicyTest, LeavesBodiesToPeopleAndTiesToTheLowerSeat) {
  Rescue r({At(0, 1), At(-5, 0), At(5, 0), At(0, 0)}, {2, 3, 4}, {4});
  r.Refresh({});  // person 1 stands by the body
  EXPECT_EQ(r.Policy.TargetFor(2), 0);
  EXPECT_EQ(r.Policy.TargetFor(3), 0);
  r.Player(1).Position = At(0, 30);
  r.Refresh({});
  EXPECT_EQ(r.Policy.TargetFor(2), 4);  // mirror images: seat 2 before 3
  EXPECT_EQ(r.Policy.TargetFor(3), 0);
}

TEST(BotRescuePolicyTest, NoRescueOutsideAFight) {
  struct Case {
    std::string Name;
    void (*Set)(RunState&);
  };
  const std::vector<Case> cases = {
      {"room cleared", [](RunState& run) { run.Phase = RoomPhase::Cleared; }},
      {"run over", [](RunState& run) { run.Over = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rescue r({At(0, 0), At(3, 0)}, {1, 2}, {2});
    c.Set(*r.World().Run);
    r.Refresh({});
    EXPECT_EQ(r.Policy.TargetFor(1), 0);
  }
}

TEST(BotRescuePolicyTest, ReviveSpotsKeepClearOfEnemies) {
  Rescue r({At(8, 0), At(0, 0)}, {1, 2}, {2});
  r.Sim =
      WorldBuilder().Player(At(8, 0)).Player(At(0, 0)).Enemy(EnemyKind::Bruiser, At(4, 0)).Build();
  SeatMember(r.World(), 1);
  SeatMember(r.World(), 2);
  r.Player(2).Health = SimScalar::Zero;
  r.Refresh({});
  ASSERT_EQ(r.Policy.TargetFor(1), 2);
  const EnemyState& bruiser = *r.World().Enemies[0];
  EXPECT_GE(Vec2::Distance(r.Policy.GoalFor(1), bruiser.Position), bruiser.Radius + 3);
  EXPECT_LE(Vec2::Distance(r.Policy.GoalFor(1), At(0, 0)), Tuning::RevivePickupRadius);
}

TEST(BotRescuePolicyTest, TheNearestSafeSpotWinsTiesToTheEarlierSpotAndTheLowerSeat) {
  // The revive spots: the body itself and two rings of eight about it.
  const SimScalar outer = Tuning::RevivePickupRadius - SimScalar::FromRaw(3006477107);
  const SimScalar inner = SimScalar::FromRaw(2576980378);
  const SimScalar zero = SimScalar::Zero;
  // A bruiser of half a metre keeps 3.5 m: one 2.9 m west of the outer
  // west spot rules out the outer spots on the west, not the inner west
  // one. The body (seat 1, a person) lies at the origin.
  const Vec2 west(-(outer + SimScalar(29) / 10), zero);
  struct Case {
    std::string Name;
    std::vector<Vec2> Seats;
    std::vector<int> Bots;
    Vec2 Bruiser;
    int Rescuer;
    Vec2 Goal;
  };
  const std::vector<Case> cases = {
      {"the outer spots nearer the bot are in the bruiser's sight",
       {At(0, 0), At(0, 20), Vec2(-(inner + 2), zero)},
       {3},
       west,
       3,
       Vec2(-inner, zero)},
      // Seat 3 lies nearer the body and is asked first; seat 2's outer east
      // spot is as near it as seat 3's inner west one is.
      {"the lower seat takes a tie it is asked for second",
       {At(0, 0), Vec2(outer + 2, zero), Vec2(-(inner + 2), zero)},
       {2, 3},
       west,
       2,
       Vec2(outer, zero)},
      // With the outer north-east spot ruled out the outer east and north
      // spots are the nearest left, equally near: east comes first.
      {"the earlier of two spots as near",
       {At(0, 0), At(5, 5), At(0, -20)},
       {2},
       Vec2(SimScalar(33) / 10, SimScalar(33) / 10),
       2,
       Vec2(outer, zero)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rescue r(c.Seats, c.Bots, {1}, {c.Bruiser}, SimScalar(1) / 2);
    r.Refresh({});
    for (const int bot : c.Bots)
      EXPECT_EQ(r.Policy.TargetFor(bot), bot == c.Rescuer ? 1 : 0) << "seat " << bot;
    EXPECT_EQ(r.Policy.GoalFor(c.Rescuer), c.Goal);
  }
}

TEST(BotRescuePolicyTest, AKeptPolicyAnswersAsAFreshOneWhenTheFloorOrTheBodyChanges) {
  // The bot 0.9 m east of the outer east spot goes there, so near that no
  // path is asked for; then a thin crate clips that spot: by the
  // navigation's refresh, in another navigation of the same revision, or
  // there before the body fell by it, the navigation unchanged since the
  // policy scanned round another body.
  const Vec2 east(Tuning::RevivePickupRadius - SimScalar::FromRaw(3006477107), SimScalar::Zero);
  const std::vector<Obb> crates{
      Obb(east - Vec2(SimScalar::Zero, R), Vec2(1, 0), SimScalar(3) / 10, SimScalar(1) / 10)};
  using Change = EnemyNavigation& (*)(Rescue&, EnemyNavigation&, std::span<const Obb>);
  struct Case {
    std::string Name;
    Change Apply;
  };
  const std::vector<Case> cases = {
      {"the crate comes into the navigation",
       [](Rescue& r, EnemyNavigation&, std::span<const Obb> solids) -> EnemyNavigation& {
         r.Navigation.Refresh(r.World().Room(), r.World().Enemies, solids);
         return r.Navigation;
       }},
      {"another navigation holds the crate",
       [](Rescue& r, EnemyNavigation& other, std::span<const Obb> solids) -> EnemyNavigation& {
         other.Refresh(r.World().Room(), r.World().Enemies, solids);
         EXPECT_EQ(other.RevisionNumber(), r.Navigation.RevisionNumber());
         return other;
       }},
      {"the body falls by the crate",
       [](Rescue& r, EnemyNavigation&, std::span<const Obb> solids) -> EnemyNavigation& {
         r.Navigation.Refresh(r.World().Room(), r.World().Enemies, solids);
         const Vec2 away = At(-20, 0);
         r.Player(2).Position = away;
         r.Player(1).Position = away + Vec2(SimScalar(11) / 5, SimScalar::Zero);
         r.Policy.Refresh(r.World(), r.Party, r.Navigation, {}, {}, 0);
         EXPECT_EQ(r.Policy.TargetFor(1), 2);
         r.Player(2).Position = At(0, 0);
         r.Player(1).Position = Vec2(SimScalar(11) / 5, SimScalar::Zero);
         return r.Navigation;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Rescue r({Vec2(SimScalar(11) / 5, SimScalar::Zero), At(0, 0)}, {1}, {2});
    r.Refresh({});
    ASSERT_EQ(r.Policy.TargetFor(1), 2);
    ASSERT_EQ(r.Policy.GoalFor(1), east);
    EnemyNavigation other{true, true};
    EnemyNavigation& asked = c.Apply(r, other, crates);
    const std::int32_t revision = asked.RevisionNumber();
    r.Policy.Refresh(r.World(), r.Party, asked, {}, {}, 0);
    BotRescuePolicy fresh;
    fresh.Refresh(r.World(), r.Party, asked, {}, {}, 0);
    ASSERT_EQ(asked.RevisionNumber(), revision);
    ASSERT_EQ(fresh.TargetFor(1), 2);
    EXPECT_NE(fresh.GoalFor(1), east);
    EXPECT_EQ(r.Policy.TargetFor(1), 2);
    EXPECT_EQ(r.Policy.GoalFor(1), fresh.GoalFor(1));
  }
}

TEST(BotRescuePolicyTest, AnUnassignedBotStepsOutOfAReviveRing) {
  Rescue r({Vec2(SimScalar(12) / 5, SimScalar::Zero), At(0, 0), At(-1, 0)}, {1, 3}, {2});
  // Seat 3 is by the body first and takes it; seat 1 is told to step out.
  r.Refresh({});
  ASSERT_EQ(r.Policy.TargetFor(3), 2);
  Vec2 goal{};
  ASSERT_TRUE(r.Policy.LeaveUnassignedRing(r.World(), r.Player(1), goal));
  EXPECT_EQ(goal, At(0, 0) + Vec2(1, 0) * (Tuning::RevivePickupRadius + R + 1));
  EXPECT_FALSE(r.Policy.LeaveUnassignedRing(r.World(), r.Player(3), goal));
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

TEST(BotRescuePolicyTest, TheControllerSendsItsBotToRescue) {
  auto simulation = WorldBuilder().Player(At(6, 0)).Player(At(0, 0)).Build();
  SimWorld& world = simulation->World();
  SeatMember(world, 1);
  SeatMember(world, 2);
  world.FindPlayer(2)->Health = SimScalar::Zero;
  BotParty party;
  party.Add(1, BotLoadout(ClassId::Pyromancer, BotTheme::None));
  const std::vector<PlayerCommand>& commands = party.Commands(world, {}, -1);
  EXPECT_EQ(party.Rescue().TargetFor(1), 2);
  const BotDecision decision = party.DecisionFor(1);
  EXPECT_EQ(decision.Intent, BotIntent::Rescue);
  EXPECT_EQ(decision.Goal, party.Rescue().GoalFor(1));
  EXPECT_LT(commands[0].Move.X, SimScalar::Zero);  // on its way west to the body
}

}  // namespace
}  // namespace sim

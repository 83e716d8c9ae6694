#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/bots/survival/BotProtection.h"
#include "sim/bots/threat/BotNovaCover.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/support/RecordFields.h"
#include "tests/support/WorldBuilder.h"
#include "tools/common/SeatDriver.h"

namespace {

using sim::BotLoadout;
using sim::BotParty;
using sim::BotTheme;
using sim::ClassId;
using sim::PlayerCommand;
using sim::SimScalar;
using sim::Vec2;
using sim_testing::At;

// x and y in hundredths.
Vec2 Hundredths(int x, int y) { return Vec2(SimScalar(x) / 100, SimScalar(y) / 100); }

// A corridor just wider than one body: nobody can step aside, so two bots
// queued behind a person who stands still keep each other in place.
class StoppedApproach : public ::testing::Test {
 protected:
  void SetUp() override { Stage(); }

  void Stage(int lastBot = 3) {
    _party = std::make_unique<BotParty>();
    const std::array<ClassId, 3> classes{ClassId::Pyromancer, ClassId::Cryomancer,
                                         ClassId::Stormcaller};
    _sim = std::make_unique<sim::Simulation>(nullptr, 5);
    _sim->StartRun(5, classes);
    sim::SimWorld& world = World();
    std::vector<sim::Box> walls{
        sim::Box(Hundredths(-3000, 62), Hundredths(3000, 300)),
        sim::Box(Hundredths(-3000, -300), Hundredths(3000, -62)),
        sim::Box(At(-31, -3), At(-30, 3)),
        sim::Box(At(30, -3), At(31, 3)),
    };
    world.SwapRoom(std::make_shared<const sim::RoomShape>(std::move(walls), std::nullopt,
                                                          std::vector<sim::Box>{}, -1));
    world.Enemies.clear();
    world.Hazards.clear();
    world.SpawnEnemy(sim::EnemyKind::Dummy, At(24, 0), sim::EnemyModifier::None);
    world.Players[0]->Position = At(0, 0);
    world.Players[1]->Position = Hundredths(-300, 0);
    world.Players[2]->Position = Hundredths(-150, 0);
    for (int id = 2; id <= lastBot; ++id)
      _party->Add(id, BotLoadout(world.Run->For(id)->Class, BotTheme::None));
  }

  sim::SimWorld& World() { return _sim->World(); }

  // One tick's commands with the person standing still; the world is not
  // stepped, so everyone stays where the stage put them.
  const std::vector<PlayerCommand>& Tick() {
    sim::SimWorld& world = World();
    world.Tick += 1;
    const PlayerCommand still(1, Vec2::Zero, world.Players[0]->AimPoint, sim::Buttons::None,
                              std::nullopt, sim::RecastIntents());
    const std::vector<PlayerCommand> humans{still};
    return _party->Commands(world, humans, -1);
  }

  void AddHazard(int id) {
    auto h = std::make_shared<sim::HazardState>();
    h->Id = id;
    h->Kind = sim::HazardKind::Lava;
    h->Position = At(-28, 0);
    h->Radius = SimScalar(1) / 5;
    h->AppearTick = World().Tick;
    h->LiveTick = World().Tick;
    h->EndTick = World().Tick + 1000;
    World().Hazards.push_back(h);
  }

  // Ticks until a bot is released (0: none within the limit).
  int TicksToRelease(int limit) {
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (_party->StoppedApproachActor != 0) return i;
    }
    return 0;
  }

  std::unique_ptr<sim::Simulation> _sim;
  std::unique_ptr<BotParty> _party;
};

TEST_F(StoppedApproach, BotsQueuedInEachOthersLaneAreReleasedOnTheFifteenthStillTick) {
  ASSERT_EQ(World().Run->Phase, sim::RoomPhase::Fighting);
  for (int i = 1; i < BotParty::StoppedApproachConfirmTicks; ++i) {
    SCOPED_TRACE(i);
    const std::vector<PlayerCommand>& commands = Tick();
    ASSERT_EQ(_party->DecisionFor(2).Intent, sim::BotIntent::Combat);
    ASSERT_EQ(_party->DecisionFor(3).Intent, sim::BotIntent::Combat);
    EXPECT_EQ(commands[1].Move, Vec2::Zero);
    EXPECT_EQ(commands[2].Move, Vec2::Zero);
    EXPECT_EQ(_party->StoppedApproachActor, 0);
    EXPECT_EQ(_party->MovementOf(2).StoppedApproachTicks, i);
  }
  const std::vector<PlayerCommand>& released = Tick();
  // The first bot in command order whose step is free walks toward its target.
  EXPECT_EQ(_party->StoppedApproachActor, 2);
  EXPECT_GT(released[1].Move.X, SimScalar::Zero);
  EXPECT_EQ(released[2].Move, Vec2::Zero);
}

TEST_F(StoppedApproach, APersonWhoMovesWipesTheCount) {
  for (int i = 0; i < 10; ++i) Tick();
  ASSERT_EQ(_party->MovementOf(2).StoppedApproachTicks, 10);
  sim::SimWorld& world = World();
  world.Tick += 1;
  const std::vector<PlayerCommand> walking{
      PlayerCommand(1, At(1, 0), world.Players[0]->AimPoint, sim::Buttons::None, std::nullopt, {})};
  _party->Commands(world, walking, -1);
  EXPECT_EQ(_party->MovementOf(2).StoppedApproachTicks, 0);
  EXPECT_EQ(TicksToRelease(20), BotParty::StoppedApproachConfirmTicks);
}

TEST_F(StoppedApproach, ALoneCandidateIsNeverReleased) {
  Stage(2);  // seat 3 is a person standing in the lane
  EXPECT_EQ(TicksToRelease(40), 0);
  EXPECT_EQ(Tick()[1].Move, Vec2::Zero);  // stuck, and nobody frees it
  EXPECT_EQ(_party->MovementOf(2).StoppedApproachTicks, 0);
}

// A threat holds the repair back, but only once the bots have seen it for
// six ticks: one that comes up five ticks before the release does not stop
// it, one that comes up six ticks before does.
TEST_F(StoppedApproach, AThreatChangesTheCommandsOnlyFromItsSixthTick) {
  for (const int lead : {5, 6}) {
    SCOPED_TRACE(lead);
    Stage();
    int released = 0;
    for (int count = 1; count <= BotParty::StoppedApproachConfirmTicks; ++count) {
      if (count == BotParty::StoppedApproachConfirmTicks - lead) AddHazard(900);
      const std::vector<PlayerCommand>& commands = Tick();
      EXPECT_EQ(_party->Threats().size(),
                count >= BotParty::StoppedApproachConfirmTicks - lead + 6 ? 1u : 0u);
      if (_party->StoppedApproachActor != 0 && commands[1].Move != Vec2::Zero) released = count;
    }
    EXPECT_EQ(released, lead < 6 ? BotParty::StoppedApproachConfirmTicks : 0);
  }
}

// Over three runs four bots play, Warden novas included: the cover a round
// works out once matches a fresh search of the perceived threats at the
// round's tick, and another tick's is searched afresh.
TEST(BotPartyReaction, RoundCoverMatchesAFreshSearchOverPlayedRuns) {
  const std::vector<ClassId> classes{ClassId::Pyromancer, ClassId::Cryomancer, ClassId::Stormcaller,
                                     ClassId::Pyromancer};
  int rounds = 0;
  int covered = 0;
  int nextCovered = 0;
  for (const int seed : {1, 2, 5}) {
    SCOPED_TRACE(seed);
    sim::Simulation simulation(nullptr, seed);
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(4);
    for (int tick = 0; tick < 40000 && !simulation.World().Run->Over; ++tick) {
      const sim::SimWorld& world = simulation.World();
      const std::vector<PlayerCommand> commands = driver.Commands(world);
      const BotParty& party = driver.Party();
      for (const int at : {world.Tick, world.Tick + 1}) {
        sim::BotNovaCover kept;
        sim::BotNovaCover fresh;
        const bool freshCovered = sim::BotProtection::Cover(party.Threats(), at, fresh);
        ASSERT_EQ(party.CoverAt(at, kept), freshCovered) << "tick " << at;
        ASSERT_TRUE(sim_testing::SameFields(kept, fresh)) << "tick " << at;
        if (freshCovered) ++(at == world.Tick ? covered : nextCovered);
      }
      ++rounds;
      simulation.Step(commands);
    }
  }
  std::printf("round covers checked on %d rounds (%d covered, %d covered the tick after)\n", rounds,
              covered, nextCovered);
  EXPECT_GT(covered, 0);
  EXPECT_GT(nextCovered, 0);
}

}  // namespace

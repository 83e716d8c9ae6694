/*
 * Checks voting by standing in a zone: a position is turned into a zone index, the players'
 * indexes are combined into one agreed zone or -1, and that agreement starts or stops a countdown.
 * The voter rule decides who is asked and whose answer is valid. The same code is tried on room
 * boxes with a run and on hub discs without one.
 */
#include "sim/runs/StandVote.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubZone.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/WorldBuilder.h"

namespace sim {
namespace {

using sim_testing::At;

// Three boxes along x; 1 and 2 overlap between x 10 and 12.
const std::vector<Box> Zones = {Box(At(0, 0), At(4, 4)), Box(At(6, 0), At(12, 4)),
                                Box(At(10, 0), At(16, 4))};
// A point inside zone 0, 1 and 2 only, and one in none.
const Vec2 In0 = At(2, 2);
// These points must stay above HubZones, which is built from them: globals in one file are
// initialised from top to bottom.
const Vec2 In1 = At(7, 2);
const Vec2 In2 = At(14, 2);
const Vec2 Outside = At(5, 2);
// Hub discs of radius 2 around In0 and In1, and one overlapping the second.
const std::vector<HubZone> HubZones = {HubZone(In0, HubZone::South, 0, 2, false),
                                       HubZone(In1, HubZone::South, 0, 2, false),
                                       HubZone(At(8, 2), HubZone::South, 0, 2, false)};

// One player per position, ids from 1; negative health marks a dead one.
struct Party {
  SimWorld World{nullptr, 1};
  // Not attached to World. It reaches the vote only as the pointer passed in AgreedInRun, and that
  // is how bots become known.
  RunState Run{nullptr, nullptr};

  explicit Party(std::vector<Vec2> positions) {
    for (const Vec2 p : positions) World.AddPlayer(p, AbilityId::None, AbilityId::None);
  }
  PlayerState& Player(int id) { return *World.FindPlayer(id); }
  int AgreedInRun() { return StandVote::Agreed(World.Players, Zones, VoterRule::Living, &Run); }
  // Passes no run, so bot marks cannot affect a hub vote.
  int AgreedInHub() { return StandVote::Agreed(World.Players, HubZones, VoterRule::HubClassed); }
};

TEST(StandVote, ZoneOfIsTheFirstZoneHoldingThePosition) {
  struct Case {
    Vec2 position;
    int zone;
  };
  // Edges belong to the zone: x 4 is inside, and one raw step more is outside. Where zones
  // overlap, the lower index wins, so (11, 2) gives 1.
  const Case cases[] = {
      {In0, 0},
      {In1, 1},
      {In2, 2},
      {Outside, -1},
      {At(0, 0), 0},  // corners and edges are inside
      {At(4, 4), 0},
      {At(4, 2), 0},
      {Vec2(SimScalar(4) + SimScalar::FromRaw(1), SimScalar(2)), -1},
      {At(11, 2), 1},  // in both 1 and 2
      {At(12, 4), 1},
      {At(13, 0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.X.Raw << "," << c.position.Y.Raw);
    EXPECT_EQ(StandVote::ZoneOf(c.position, std::span<const Box>(Zones)), c.zone);
    EXPECT_EQ(StandVote::ZoneIn(c.position, Zones), c.zone);  // the generic form agrees
  }
  // With no zones at all the answer is the same as for standing outside them.
  EXPECT_EQ(StandVote::ZoneOf(In0, std::span<const Box>()), StandVote::NoZone);

  EXPECT_EQ(StandVote::ZoneOf(In0, HubZones), 0);
  // This point is the centre of disc 2 but only 1 away from the centre of disc 1, and order
  // decides, not nearness.
  EXPECT_EQ(StandVote::ZoneOf(At(8, 2), HubZones), 1);  // in discs 1 and 2
  // It is 3 from the centre of disc 1, beyond its radius, and exactly 2 from that of disc 2, so
  // the rim counts as inside.
  EXPECT_EQ(StandVote::ZoneOf(At(10, 2), HubZones), 2);
  EXPECT_EQ(StandVote::ZoneOf(At(30, 2), HubZones), -1);
}

TEST(StandVote, LivingRuleNeedsEveryLivingMemberInOneZone) {
  struct Case {
    const char* name;
    std::vector<Vec2> positions;
    std::vector<int> dead;
    std::vector<int> bots;
    int agreed;
  };
  // The dead and bots, given by id, are left out and cannot block, while a living member outside
  // the zones does. If nobody remains to be asked, the result is -1. The player at (11, 1) stands
  // in two boxes but counts for zone 1 alone, and so agrees with In1.
  const std::vector<Case> cases = {
      {"no players", {}, {}, {}, -1},
      {"one alone in zone 2", {In2}, {}, {}, 2},
      {"two in zone 1", {In1, At(11, 1)}, {}, {}, 1},
      {"zones 0 and 1", {In0, In1}, {}, {}, -1},
      {"zones 0 and 1, the second dead", {In0, In1}, {2}, {}, 0},
      {"zones 0 and 1, the first dead", {In0, In1}, {1}, {}, 1},
      {"only dead players", {In0, In1}, {1, 2}, {}, -1},
      {"one outside every zone", {In1, Outside}, {}, {}, -1},
      {"a dead player outside", {In1, Outside}, {2}, {}, 1},
      {"only bots", {In0, In0}, {}, {1, 2}, -1},
      {"a bot elsewhere is not asked", {In0, In1}, {}, {2}, 0},
      {"a bot outside is not asked", {Outside, In2}, {}, {1}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Party party(c.positions);
    for (const int id : c.dead) party.Player(id).Health = SimScalar::Zero;
    for (const int id : c.bots) party.Run.SetBotActor(id);
    EXPECT_EQ(party.AgreedInRun(), c.agreed);
  }
}

TEST(StandVote, HubRuleCountsEveryoneButOnlyClassedPlayersVote) {
  Party party({In1, In1});
  // Class 0 is a claimed class, so a check for a nonzero class would be wrong here.
  party.Player(1).HubClass = 0;
  // The second has not claimed a class: it blocks wherever it stands.
  EXPECT_EQ(party.AgreedInHub(), -1);
  party.Player(2).Position = At(30, 2);
  EXPECT_EQ(party.AgreedInHub(), -1);

  party.Player(2).HubClass = 2;
  EXPECT_EQ(party.AgreedInHub(), -1);  // outside every zone
  party.Player(2).Position = In1;
  EXPECT_EQ(party.AgreedInHub(), 1);

  // Health does not matter in the hub, and there is no run to make a seat a bot.
  party.Player(2).Health = SimScalar::Zero;
  EXPECT_EQ(party.AgreedInHub(), 1);
  party.Run.SetBotActor(2);
  // Were the bot mark honoured, player 1 alone would decide and the result would be 1. It is not,
  // so zones 1 and 0 disagree.
  party.Player(2).Position = In0;
  EXPECT_EQ(party.AgreedInHub(), -1);
  // The hub rule also works on boxes, and a null run is accepted.
  EXPECT_EQ(StandVote::Agreed(party.World.Players, std::span<const Box>(Zones),
                              VoterRule::HubClassed, nullptr),
            -1);

  // An empty party does not count as agreement.
  EXPECT_EQ(StandVote::Agreed(std::span<const std::shared_ptr<PlayerState>>(), HubZones,
                              VoterRule::HubClassed),
            -1);
}

TEST(StandVote, CountsAndCanVoteFollowTheRule) {
  // A default player is alive and has no class. In the hub it therefore counts but cannot vote,
  // and that pair of answers is what makes it block the others.
  PlayerState player;
  EXPECT_TRUE(StandVote::Counts(player, VoterRule::Living));
  EXPECT_TRUE(StandVote::Counts(player, VoterRule::HubClassed));
  EXPECT_FALSE(StandVote::CanVote(player, VoterRule::HubClassed));
  EXPECT_TRUE(StandVote::CanVote(player, VoterRule::Living));
  // Now both properties are reversed: dead but with a class. The living rule leaves such a player
  // out, while the hub rule lets it vote.
  player.Health = SimScalar::Zero;
  player.HubClass = 0;
  EXPECT_FALSE(StandVote::Counts(player, VoterRule::Living));
  EXPECT_TRUE(StandVote::Counts(player, VoterRule::HubClassed));
  EXPECT_TRUE(StandVote::CanVote(player, VoterRule::HubClassed));
}

TEST(StandVote, CountdownStartsOnceAndStopsWithoutAgreement) {
  struct Case {
    int endTick;
    bool agreed;
    int tick;
    int duration;
    int result;
  };
  // An end tick of 0 means that no countdown is running. Agreement at tick 100 sets 100 + 90 =
  // 190; at tick 150 it stays 190 instead of moving to 240. Losing agreement sets it to 0. At tick
  // 400 it is still 190, so running out neither clears nor restarts it.
  for (const Case c :
       {Case{0, true, 100, 90, 190}, Case{190, true, 150, 90, 190}, Case{190, false, 150, 90, 0},
        Case{0, false, 100, 90, 0}, Case{190, true, 400, 90, 190}}) {
    SCOPED_TRACE(testing::Message() << c.endTick << " " << c.agreed << " " << c.tick);
    EXPECT_EQ(StandVote::Countdown(c.endTick, c.agreed, c.tick, c.duration), c.result);
  }
  // Also requires the function to stay usable at compile time.
  static_assert(StandVote::Countdown(0, true, 100, 90) == 190);
}

}  // namespace
}  // namespace sim

// The party's bots grow their characters on their own: a generated run
// played by bots alone gets through its first level-ups and its first shop.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>

#include "sim/Simulation.h"
#include "sim/bots/party/BotParty.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/records/PlayerState.h"

namespace {

using namespace sim;

TEST(BotPartyBuild, AllBotPartyLearnsChoosesItsUltimateAndShops) {
  // A seed whose party lives to walk out of its first shop.
  constexpr std::array<ClassId, 4> classes{ClassId::Pyromancer, ClassId::Cryomancer,
                                           ClassId::Stormcaller, ClassId::Pyromancer};
  Simulation simulation(nullptr, 2);
  simulation.StartRun(2, std::span<const ClassId>(classes));
  SimWorld& world = simulation.World();
  BotParty party;
  for (const auto& player : world.Players)
    party.Add(player->Id, BotLoadout(world.Run->For(player->Id)->Class, BotTheme::None));

  bool shopped = false;
  bool visited = false;
  for (int tick = 0; tick < 6000 && !shopped && !world.Run->Over; ++tick) {
    const RunState& run = *world.Run;
    const int door = run.Offer.empty() ? -1 : 0;
    const bool inShop = run.Type() == RoomType::Shop && run.Phase == RoomPhase::Cleared;
    if (inShop) {
      visited = true;
      for (const auto& member : run.Players) visited = visited && member->ShopVisited;
    }
    simulation.Step(party.Commands(world, {}, door));
    // Done once the party walks out of the shop.
    shopped = inShop && world.Run->Type() != RoomType::Shop;
  }
  ASSERT_TRUE(shopped);
  EXPECT_TRUE(visited);
  for (const auto& member : world.Run->Players) {
    SCOPED_TRACE(member->PlayerId);
    int relics = 0;
    for (const RelicId relic : member->Equipped) relics += relic != RelicId::None ? 1 : 0;
    EXPECT_GE(relics, 1);
    EXPECT_EQ(member->Ultimate, ClassCatalog::Get(member->Class).Ultimate);
    EXPECT_EQ(member->Points, 0);
    EXPECT_GT(member->Learned.size(), 1u);
    EXPECT_EQ(world.FindPlayer(member->PlayerId)->Slots[1], member->Spellbook.front());
  }
}

}  // namespace

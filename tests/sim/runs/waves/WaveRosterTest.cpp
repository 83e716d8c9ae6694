/*
 * Pins the rules that choose enemy kinds for a wave: which are open, how heavily each weighs, how
 * a budget is spent and how room modifiers add extras. Most tests seed a generator, make one or
 * more picks and compare both the kinds and the state the generator ends in, so a changed number
 * of draws shows up as well. Calls that have nothing to choose from must leave the generator
 * untouched, because one stream feeds several picks in a row and a needless draw would change
 * everything after it.
 */
#include "sim/runs/waves/WaveRoster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/RunSeeds.h"
#include "tests/support/SimMatchers.h"

namespace {

using namespace sim;
using K = EnemyKind;

const EnemyDef& Def(EnemyKind kind) { return EnemyCatalog::Get(kind); }

TEST(WaveRoster, UnlockedOpensKindsRoomByRoomOnFloorOneOnly) {
  struct Case {
    EnemyKind Kind;
    int Room;
    int Floor;
    bool Open;
  };
  // Most kinds have a row on each side of their opening room, such as the Leaper closed in room 1
  // and open in room 2. Room 0 opens nothing on floor 1, which two later tests rely on or come
  // close to. The last rows are kinds that stay closed even in room 6 of floor 3.
  const Case cases[] = {
      {K::Runner, 1, 1, true},      {K::Spitter, 1, 1, true},
      {K::Leaper, 1, 1, false},     {K::Leaper, 2, 1, true},
      {K::Bombardier, 2, 1, false}, {K::Bombardier, 3, 1, true},
      {K::Shielder, 3, 1, true},    {K::Bruiser, 3, 1, false},
      {K::Bruiser, 4, 1, true},     {K::Mender, 4, 1, false},
      {K::Mender, 5, 1, true},      {K::Charger, 5, 1, true},
      {K::Charger, 1, 2, true},     {K::Mender, 1, 2, true},
      {K::Runner, 0, 1, false},     {K::SmallRunner, 6, 3, false},
      {K::Dummy, 6, 3, false},      {K::Warden, 6, 3, false},
      {K::Anvil, 6, 3, false},      {static_cast<EnemyKind>(4), 6, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Kind) + " room " + std::to_string(c.Room) + " floor " +
                 std::to_string(c.Floor));
    EXPECT_EQ(WaveRoster::Unlocked(c.Kind, c.Room, c.Floor), c.Open);
  }
}

TEST(WaveRoster, WeightOnScalesElitesWithTheFloor) {
  struct Case {
    EnemyKind Kind;
    int Floor;
    int Weight;
  };
  // The Shielder gains half its first weight per floor: 750, 1125, 1500. The Runner weighs the
  // same on floors 1 and 9, so elites grow more common beside it. A weight of 0 keeps the
  // SmallRunner out of any weighted pick.
  const Case cases[] = {
      {K::Runner, 1, 3000},  {K::Runner, 9, 3000},   {K::Bombardier, 1, 2000},
      {K::Shielder, 1, 750}, {K::Shielder, 2, 1125}, {K::Shielder, 3, 1500},
      {K::Mender, 8, 2700},  {K::Mender, 9, 3000},   {K::Charger, 20, 3750},
      {K::Bruiser, 4, 1500}, {K::SmallRunner, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.Kind) + " floor " + std::to_string(c.Floor));
    EXPECT_EQ(WaveRoster::WeightOn(Def(c.Kind), c.Floor), c.Weight);
  }
}

TEST(WaveRoster, FillDrawsUntilNothingFits) {
  struct Case {
    int Room;
    int Floor;
    int Budget;
    std::vector<EnemyKind> Kinds;
    std::uint32_t EndState;
  };
  // The first row spends 8 points on four enemies of price 2. A budget too small for the cheapest
  // kind gives an empty list, not an error.
  const std::vector<Case> cases{
      {1, 1, 8, {K::Spitter, K::Runner, K::Spitter, K::Runner}, 1655978524u},
      // Nothing costs 1: no draw at all.
      {1, 1, 1, {}, 3428989595u},
      {4,
       3,
       30,
       {K::Mender, K::Mender, K::Leaper, K::Runner, K::Runner, K::Spitter, K::Runner, K::Bruiser,
        K::Runner, K::Bombardier},
       2596111797u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("room " + std::to_string(c.Room) + " floor " + std::to_string(c.Floor) +
                 " budget " + std::to_string(c.Budget));
    SimRandom random(11);
    // The kinds are compared in the order drawn, so the same set in another order fails.
    EXPECT_EQ(WaveRoster::Fill(c.Room, c.Floor, c.Budget, random), c.Kinds);
    EXPECT_EQ(random.State(), c.EndState);
  }
}

TEST(WaveRoster, NormalKindPicksByPlainCatalogWeight) {
  SimRandom random(5);
  std::vector<EnemyKind> kinds;
  // The Shielder is open in room 3 too, but it is an elite and can never come from this call.
  for (int i = 0; i < 6; ++i) kinds.push_back(WaveRoster::NormalKind(3, 1, random));
  EXPECT_EQ(kinds, (std::vector<EnemyKind>{K::Bombardier, K::Leaper, K::Leaper, K::Leaper,
                                           K::Spitter, K::Runner}));
  // This equals the end state of the elite test below, which also makes six picks from seed 5:
  // both calls advance the generator by the same amount.
  EXPECT_EQ(random.State(), 1195859428u);
}

TEST(WaveRoster, NormalKindFailsWhenNoneIsOpen) {
  SimRandom random(5);
  EXPECT_THAT([&] { WaveRoster::NormalKind(0, 1, random); },
              ThrowsSim<InvalidOperationException>("an unlocked normal enemy must be available"));
  // The exception comes before any draw, so a caller that catches it still has its stream where it
  // was.
  EXPECT_EQ(random.State(), SimRandom(5).State());
}

TEST(WaveRoster, EliteKindPicksEvenlyAmongOpenElites) {
  SimRandom random(5);
  std::vector<EnemyKind> kinds;
  for (int i = 0; i < 6; ++i) kinds.push_back(WaveRoster::EliteKind(5, 2, random));
  EXPECT_EQ(kinds, (std::vector<EnemyKind>{K::Charger, K::Bruiser, K::Shielder, K::Mender,
                                           K::Bruiser, K::Bruiser}));
  EXPECT_EQ(random.State(), 1195859428u);
}

TEST(WaveRoster, EliteKindIsShielderWithoutADrawWhenNoEliteIsOpen) {
  SimRandom random(5);
  // The first elite opens in room 3 of floor 1, so room 2 has none to offer. The Shielder is
  // returned although it is closed there itself.
  EXPECT_EQ(WaveRoster::EliteKind(2, 1, random), K::Shielder);
  EXPECT_EQ(random.State(), SimRandom(5).State());
}

TEST(WaveRoster, AddModifierGivesEachWaveAtMostOneRoundingExtra) {
  // 50 % of 3 is 2 extras; every wave has the same remainder, so the first
  // two waves take one each and the third none.
  SimRandom random(11);
  std::vector<WaveOrder> orders;
  const std::vector<int> baseline{1, 1, 1};
  // The last argument is the number of the first baseline wave, so the extras land in waves 2 and
  // 3. The count is (150 + 50) / 100 = 2, and each wave's share is 2 * 1 / 3, that is 0 with
  // remainder 2.
  WaveRoster::AddModifier(orders, baseline, 50, false, 1, 1, random, 2);
  EXPECT_EQ(orders, (std::vector<WaveOrder>{{K::Spitter, false, 2}, {K::Runner, false, 3}}));
  EXPECT_EQ(random.State(), 3978691996u);
}

TEST(WaveRoster, AddModifierRaisesARoundedZeroToOneExtra) {
  // 25 % of 4 rounds to 1; equal remainders go to the earlier wave.
  SimRandom random(11);
  std::vector<WaveOrder> orders;
  const std::vector<int> baseline{2, 2};
  // The flag selects elite kinds for the extras; it is not copied into the orders, which still
  // carry false.
  WaveRoster::AddModifier(orders, baseline, 25, true, 1, 2, random, 3);
  EXPECT_EQ(orders, (std::vector<WaveOrder>{{K::Charger, false, 3}}));
  EXPECT_EQ(random.State(), 3977445219u);

  // Horde tier 1 (10 %) over 4 enemies: (40 + 50) / 100 = 0, raised to 1.
  SimRandom other(11);
  std::vector<WaveOrder> horde;
  const std::vector<int> four{4};
  WaveRoster::AddModifier(horde, four, 10, false, 1, 1, other, 0);
  EXPECT_EQ(horde.size(), 1u);
}

TEST(WaveRoster, AddModifierGivesTheRoundingExtrasToTheLargestRemainders) {
  // 50 % of 7 is 4 extras over waves of 4, 2 and 1: floors 2, 1 and 0 with
  // remainders 2, 1 and 4 (sevenths), so the last wave takes the one left
  // over although it is the smallest and comes last.
  const std::vector<int> baseline{4, 2, 1};
  SimRandom random(11);
  std::vector<WaveOrder> orders;
  WaveRoster::AddModifier(orders, baseline, 50, false, 1, 1, random, 5);
  std::vector<int> perWave(3, 0);
  // The waves are numbered from 5, so that offset is taken off to get an index into the three
  // counters.
  for (const WaveOrder& order : orders) ++perWave[static_cast<std::size_t>(order.Wave - 5)];
  EXPECT_EQ(perWave, (std::vector<int>{2, 1, 1}));
}

TEST(WaveRoster, AddModifierDoesNothingWithoutPercentOrBaseline) {
  const std::vector<int> some{3, 4};
  const std::vector<int> none{};
  const std::vector<int> zeros{0, 0};
  struct Case {
    const char* Name;
    // The span only refers to the vectors above, so they must outlive the table of cases.
    std::span<const int> Baseline;
    int Percent;
  };
  const Case cases[] = {{"no percent", some, 0},
                        {"negative percent", some, -5},
                        {"empty", none, 50},
                        {"zero sum", zeros, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SimRandom random(11);
    // An order that is already there must survive, since extras are appended to the list. With a
    // zero sum the rule that raises 0 to one extra must not apply either: there is no wave to give
    // it to.
    std::vector<WaveOrder> orders{{K::Runner, true, 7}};
    WaveRoster::AddModifier(orders, c.Baseline, c.Percent, false, 1, 1, random, 0);
    EXPECT_EQ(orders, (std::vector<WaveOrder>{{K::Runner, true, 7}}));
    EXPECT_EQ(random.State(), SimRandom(11).State());
  }
}

TEST(WaveRoster, RosterRandomDependsOnSeedFloorAndRoomOnly) {
  EXPECT_EQ(WaveRoster::RosterRandom(1337, 1, 1).State(), 363555716u);
  // The roster stream is the salted offer hash.
  const std::int32_t salted = static_cast<std::int32_t>(1337u ^ RunSeeds::RosterSalt);
  const std::int32_t seed = RunSeeds::Seed({RunSeeds::Word(RunSeeds::OfferSalt), salted, 1, 1});
  EXPECT_EQ(WaveRoster::RosterRandom(1337, 1, 1).State(), SimRandom(seed).State());
  // Changing the room, the floor or the seed by one must each give another state; otherwise
  // neighbouring rooms would repeat the same roster.
  EXPECT_NE(WaveRoster::RosterRandom(1337, 1, 2).State(),
            WaveRoster::RosterRandom(1337, 1, 1).State());
  EXPECT_NE(WaveRoster::RosterRandom(1337, 2, 1).State(),
            WaveRoster::RosterRandom(1337, 1, 1).State());
  EXPECT_NE(WaveRoster::RosterRandom(1338, 1, 1).State(),
            WaveRoster::RosterRandom(1337, 1, 1).State());
}

}  // namespace

/*
 * Pins down the offers for the next room, from the seed to the finished RoomSpec list. SubSeed
 * mixes run seed, floor and room into one number; Roll turns such arguments into offers, rolls a
 * repeat again and makes it distinct if it keeps repeating. RollMods, Repeats and Distinct are
 * also tested alone. The order and number of random draws are part of the result, so one draw more
 * or less changes the expected texts and generator states. ClearPay, the pay for a cleared room,
 * comes last.
 */
#include "sim/runs/DoorOffers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/runs/RoomModifiers.h"

namespace sim {
namespace {

std::string Text(const std::vector<RoomSpec>& offers) {
  std::string text;
  for (const RoomSpec& spec : offers) text += (text.empty() ? "" : " | ") + spec.ToString();
  return text;
}

RoomSpec Spec(RoomReward reward, std::vector<RoomMod> mods) { return RoomSpec(reward, mods); }

// With the flag false, the offer out of room 5 reads Finale instead of Boss. The number goes with
// the excluded kinds: 1 with FirstBossExcluded, 2 with BossExcluded.
constexpr DoorOffers::FloorBoss kFirstMeeting{true, 1};

// Worked out step by step from the hash and the generator, outside this code.
TEST(DoorOffers, SubSeedHashesSaltRunSeedFloorAndRoom) {
  EXPECT_EQ(DoorOffers::SubSeed(1337, 1, 1), 1006556024);
  EXPECT_EQ(DoorOffers::SubSeed(0, 0, 0), 126318326);
  // Negative run seeds are valid input, and the result is signed, so it may be negative too.
  EXPECT_EQ(DoorOffers::SubSeed(-1, 2, 3), -1855743997);
  EXPECT_EQ(DoorOffers::SubSeed(1337, 1, 1),
            RunSeeds::Seed({RunSeeds::Word(DoorOffers::Salt), 1337, 1, 1}));
}

// Floor and Room name the room being left, not the one entered. Leaving room 5 offers the boss,
// and leaving room 6 of floor 1 already follows floor 2, hence its Stormfront, while rooms 3 and 5
// of floor 1 offer no modifiers.
TEST(DoorOffers, RollGivesTheOffersOfTheSeed) {
  struct Case {
    int RunSeed, Floor, Room;
    DoorOffers::FloorBoss Boss;
    const char* Expected;
  };
  const Case cases[] = {
      {1337, 1, 3, kFirstMeeting, "None"},
      {1337, 1, 5, kFirstMeeting, "Boss"},
      {1337, 1, 5, {false, 1}, "Finale"},
      {1337, 1, 6, kFirstMeeting, "None [Stormfront 1]"},
      {1337, 2, 1, kFirstMeeting, "None [VolatileDead 1] | None [Escort 1] | None [Brood 1]"},
      {1337, 2, 3, kFirstMeeting,
       "None [Shrouded 1, LavaFloor 1] | None [LavaFloor 1, Stormfront 1] | None [VolatileDead 1, "
       "Escort 1]"},
      {1337, 3, 2, kFirstMeeting,
       "None [Swift 1, Stormfront 1, Permafrost 1] | None [Swift 1, Enrage 1, LavaFloor 1] | "
       "None [Shrouded 1, Enrage 1, Escort 1]"},
      {1337, 4, 4, kFirstMeeting,
       "None [VolatileDead 2, Enrage 1, Demolition 1, OrbitalDrop 2] | "
       "None [VolatileDead 1, Stormfront 1, Permafrost 2, OrbitalDrop 2] | "
       "None [Brood 2, Permafrost 2, OrbitalDrop 2]"},
      {1337, 6, 1, kFirstMeeting,
       "None [Enrage 1, Permafrost 2, Horde 1, Demolition 3, OrbitalDrop 2] | "
       "None [VolatileDead 2, Enrage 2, LavaFloor 2, Stormfront 2, OrbitalDrop 1] | "
       "None [Brood 3, LavaFloor 1, Stormfront 2, Permafrost 2, Horde 1]"},
      {1337, 2, 5, kFirstMeeting, "Boss [VolatileDead 1, Brood 1]"},
      {1337, 5, 5, {true, 2}, "Boss [VolatileDead 2, Shrouded 2, Swift 2, Enrage 2]"},
      {42, 3, 5, {false, 1}, "Finale [VolatileDead 1, Swift 1, LavaFloor 1, Demolition 1]"},
      {-7, 10, 4, kFirstMeeting,
       "None [Brood 5, Shrouded 4, Enrage 4, Stormfront 2, Escort 3] | "
       "None [VolatileDead 3, Shrouded 3, Swift 5, LavaFloor 4, Escort 3] | "
       "None [VolatileDead 3, Enrage 5, LavaFloor 3, Stormfront 5, OrbitalDrop 2]"},
      {0, 14, 2, kFirstMeeting,
       "None [Swift 5, Enrage 5, LavaFloor 5, Permafrost 5, Demolition 5] | "
       "None [Shrouded 5, Swift 5, Stormfront 5, Escort 5, Demolition 5] | "
       "None [Shrouded 5, Swift 5, LavaFloor 5, Permafrost 5, Demolition 5]"},
      // Offer 2 repeats once and is rolled again.
      {2, 2, 1, kFirstMeeting, "None [Permafrost 1] | None [Brood 1] | None [Swift 1]"},
      // Offer 2 repeats on all five rolls and is made distinct (Brood to Shrouded).
      {2330, 2, 1, kFirstMeeting, "None [Brood 1] | None [Permafrost 1] | None [Shrouded 1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.RunSeed) + " floor " + std::to_string(c.Floor) + " room " +
                 std::to_string(c.Room));
    EXPECT_EQ(Text(DoorOffers::Roll(c.RunSeed, c.Floor, c.Room, c.Boss)), c.Expected);
  }
}

TEST(DoorOffers, RollIsAFunctionOfItsArguments) {
  for (int room = 1; room <= 6; ++room) {
    SCOPED_TRACE(room);
    const std::vector<RoomSpec> first = DoorOffers::Roll(99, 4, room, kFirstMeeting);
    EXPECT_EQ(DoorOffers::Roll(99, 4, room, kFirstMeeting), first);
  }
  EXPECT_NE(DoorOffers::Roll(99, 4, 2, kFirstMeeting), DoorOffers::Roll(100, 4, 2, kFirstMeeting));
}

// Over many seeds: sizes follow the floor's rules and ordinary offers differ.
TEST(DoorOffers, OffersFollowTheFloorsSizeRules) {
  for (int floor = 1; floor <= 8; ++floor) {
    for (int room = 1; room <= 6; ++room) {
      for (int seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE("floor " + std::to_string(floor) + " room " + std::to_string(room) + " seed " +
                     std::to_string(seed));
        const std::vector<RoomSpec> offers =
            DoorOffers::Roll(seed * 7919 - 3, floor, room, kFirstMeeting);
        // Counts and budgets belong to the room entered: from floor 2 room 6 that is floor 3 room
        // 1, from floor 2 room 3 it is floor 2 room 4.
        const int into = room > 5 ? 1 : room + 1;
        const int intoFloor = room > 5 ? floor + 1 : floor;
        // The choice of three depends on the floor being left, so room 6 of floor 1 has a single
        // offer although it leads to floor 2.
        const bool three = floor >= 2 && room <= 4;
        ASSERT_EQ(offers.size(), three ? 3u : 1u);
        const RoomModifiers::Band band = RoomModifiers::CountBand(intoFloor);
        for (std::size_t i = 0; i < offers.size(); ++i) {
          const RoomSpec& spec = offers[i];
          // Rooms 2 to 6 of floor 1 have no modifiers. Leaving room 6 goes on to the checks below
          // because it leads to floor 2.
          if (floor == 1 && room <= 5) {
            EXPECT_EQ(spec.Count(), 0);
            continue;
          }
          EXPECT_GE(spec.Count(), band.Min);
          EXPECT_LE(spec.Count(), band.Max);
          // Equality means that no point of the budget is lost to the tier cap on these floors.
          EXPECT_EQ(spec.Budget(), RoomModifiers::Budget(intoFloor, into));
          for (int slot = 0; slot < spec.Count(); ++slot)
            EXPECT_LE(spec[slot].Tier, RoomModifiers::TierCap(intoFloor));
          for (std::size_t j = 0; j < i; ++j) EXPECT_NE(spec, offers[j]);
        }
      }
    }
  }
}

TEST(DoorOffers, BossOffersLeaveOutTheExcludedKinds) {
  for (int seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    // Floors 2 to 7 for a first meeting, 5 to 10 for a later one. Floor 1 is left out: its boss
    // offer has no modifiers, so the check could not fail there.
    const RoomSpec first = DoorOffers::Roll(seed, 2 + seed % 6, 5, {true, 1})[0];
    const RoomSpec later = DoorOffers::Roll(seed, 5 + seed % 6, 5, {true, 2})[0];
    EXPECT_EQ(first.Reward, RoomReward::Boss);
    EXPECT_EQ(later.Reward, RoomReward::Boss);
    for (RoomModifier kind : DoorOffers::FirstBossExcluded)
      EXPECT_FALSE(first.Has(kind)) << ToString(kind);
    for (RoomModifier kind : DoorOffers::BossExcluded)
      EXPECT_FALSE(later.Has(kind)) << ToString(kind);
  }
}

TEST(DoorOffers, RollModsDrawsCountShuffleAndOnePerPoint) {
  {
    SimRandom random(5);  // floor 4: 5 kinds, 1 point raised
    EXPECT_EQ(DoorOffers::RollMods(random, RoomReward::Gold, 4, 6, {}).ToString(),
              "Gold [Shrouded 1, Swift 1, Enrage 1, Stormfront 2, Horde 1]");
    SimRandom fresh(5);
    // One draw for the count, five for the shuffle and one for the raised point make 7. An extra
    // draw would shift whatever is rolled next from the same generator.
    for (int i = 0; i < 7; ++i) fresh.NextUInt();
    EXPECT_EQ(random.State(), fresh.State());
    EXPECT_EQ(random.State(), 864745657u);
  }
  {
    SimRandom random(9);
    // All 18 points are placed: 5 + 4 + 4 + 4 + 1. Five kinds take one each, and the other 13 are
    // raised with one draw apiece.
    EXPECT_EQ(DoorOffers::RollMods(random, RoomReward::Boss, 10, 18, DoorOffers::FirstBossExcluded)
                  .ToString(),
              "Boss [VolatileDead 5, Brood 4, Enrage 4, Stormfront 4, Permafrost 1]");
    EXPECT_EQ(random.State(), 3887356760u);  // 1 + 5 + 13 draws
  }
}

TEST(DoorOffers, RollModsDropsPointsOnceEveryKindIsAtTheCap) {
  SimRandom random(77);  // budget 25 on floor 6 (cap 3): 5 kinds, 10 points raised, 10 dropped
  EXPECT_EQ(DoorOffers::RollMods(random, RoomReward::Rest, 6, 25, {}).ToString(),
            "Rest [Brood 3, Stormfront 3, Permafrost 3, Horde 3, Demolition 3]");
  // Five kinds at cap 3 hold 15 points, so there are 1 + 5 + 10 draws, and the 10 points left over
  // are dropped without one.
  EXPECT_EQ(random.State(), 2343103306u);  // 16 draws
}

TEST(DoorOffers, RollModsWithoutATierCapDrawsNothing) {
  SimRandom random(5);
  const std::uint32_t before = random.State();
  // Two ways to an empty offer: floor 1, where even 5 points find no tier to fill, and a budget of
  // 0. The reward is kept in both.
  EXPECT_EQ(DoorOffers::RollMods(random, RoomReward::Xp, 1, 5, {}), RoomSpec(RoomReward::Xp));
  EXPECT_EQ(DoorOffers::RollMods(random, RoomReward::Xp, 4, 0, {}), RoomSpec(RoomReward::Xp));
  EXPECT_EQ(random.State(), before);
}

TEST(DoorOffers, RepeatsLooksOnlyAtTheFirstEntries) {
  const std::vector<RoomSpec> offers{Spec(RoomReward::None, {{RoomModifier::Horde, 1}}),
                                     Spec(RoomReward::None, {{RoomModifier::Brood, 1}})};
  const RoomSpec brood = Spec(RoomReward::None, {{RoomModifier::Brood, 1}});
  // Brood sits at index 1, so a count of 2 sees it and a count of 1 stops before it. A match needs
  // the same reward, kinds and tiers.
  EXPECT_TRUE(DoorOffers::Repeats(offers, 2, brood));
  EXPECT_FALSE(DoorOffers::Repeats(offers, 1, brood));
  EXPECT_FALSE(DoorOffers::Repeats(offers, 0, offers[0]));
  EXPECT_FALSE(DoorOffers::Repeats(offers, 2, Spec(RoomReward::Boss, {{RoomModifier::Brood, 1}})));
  EXPECT_FALSE(DoorOffers::Repeats(offers, 2, Spec(RoomReward::None, {{RoomModifier::Brood, 2}})));
}

// Distinct steps on from the slot's kind without asking whether the given RoomSpec is itself a
// repeat, so the caller must have found that out. In the first case Horde isn't offered, yet it
// moves past Escort and Demolition, both taken, to OrbitalDrop. After the last kind the search
// starts again at VolatileDead.
TEST(DoorOffers, DistinctSwapsTheLastKindForTheNextFreeOne) {
  using M = RoomModifier;
  struct Case {
    const char* Name;
    std::vector<RoomSpec> Offers;
    RoomSpec Spec;
    const char* Expected;
  };
  const Case cases[] = {
      {"next kinds taken",
       {Spec(RoomReward::None, {{M::Escort, 1}}), Spec(RoomReward::None, {{M::Demolition, 1}})},
       Spec(RoomReward::None, {{M::Horde, 1}}),
       "None [OrbitalDrop 1]"},
      {"wraps past the last kind",
       {Spec(RoomReward::None, {{M::VolatileDead, 1}})},
       Spec(RoomReward::None, {{M::OrbitalDrop, 1}}),
       "None [Brood 1]"},
      {"skips kinds the RoomSpec holds, keeps the tier",
       {},
       Spec(RoomReward::Xp, {{M::VolatileDead, 1}, {M::OrbitalDrop, 2}}),
       "Xp [VolatileDead 1, Brood 2]"},
      {"last slot first",
       {Spec(RoomReward::None, {{M::Brood, 1}, {M::Escort, 2}})},
       Spec(RoomReward::None, {{M::Brood, 1}, {M::Horde, 2}}),
       "None [Brood 1, Demolition 2]"},
      {"no modifiers: unchanged", {RoomSpec()}, RoomSpec(), "None"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(DoorOffers::Distinct(c.Offers, static_cast<int>(c.Offers.size()), c.Spec).ToString(),
              c.Expected);
  }
}

TEST(DoorOffers, DistinctFallsBackToEarlierSlotsThenToTheSpec) {
  using M = RoomModifier;
  // Every variant of the single slot is offered already: the RoomSpec comes back.
  std::vector<RoomSpec> all;
  for (int kind = 1; kind <= 12; ++kind)
    all.push_back(Spec(RoomReward::None, {{static_cast<M>(kind), 1}}));
  const RoomSpec horde = Spec(RoomReward::None, {{M::Horde, 1}});
  // With nothing free the repeat itself comes back, so a caller can't count on a distinct result.
  EXPECT_EQ(DoorOffers::Distinct(all, 12, horde), horde);

  // Every variant of the last slot is taken, so the first slot moves.
  const RoomSpec spec = Spec(RoomReward::None, {{M::Brood, 1}, {M::Horde, 1}});
  std::vector<RoomSpec> taken;
  // Kind 2 is Brood, already in the first slot and so no candidate, and 9 is Horde, the spec's
  // own. With the other ten taken, the last slot goes back to Horde before the first moves from
  // Brood to Shrouded.
  for (int kind = 1; kind <= 12; ++kind)
    if (kind != 2 && kind != 9)
      taken.push_back(Spec(RoomReward::None, {{M::Brood, 1}, {static_cast<M>(kind), 1}}));
  EXPECT_EQ(DoorOffers::Distinct(taken, static_cast<int>(taken.size()), spec).ToString(),
            "None [Shrouded 1, Horde 1]");
}

TEST(ClearPay, RunRoomAndTheFixedPay) {
  // Six rooms a floor, counted on from the start of the run: floor 3 room 6 is 2 * 6 + 6 = 18.
  EXPECT_EQ(ClearPay::RunRoom(1, 1), 1);
  EXPECT_EQ(ClearPay::RunRoom(2, 1), 7);
  EXPECT_EQ(ClearPay::RunRoom(3, 6), 18);
  // Run rooms 3 to 69: a Gold room's gold and an Xp room's xp stay at 100 however deep the run is.
  for (int floor = 1; floor <= 12; ++floor) {
    EXPECT_EQ(ClearPay::Gold(ClearPay::RunRoom(floor, 3), RoomSpec(RoomReward::Gold)), 100);
    EXPECT_EQ(ClearPay::Xp(ClearPay::RunRoom(floor, 3), RoomSpec(RoomReward::Xp)), 100);
  }
}

}  // namespace
}  // namespace sim

/*
 * Checks the state of a run and its members, mostly by setting public fields and then asking the
 * methods that derive something from them. Door slots and zones come from the arena and the number
 * of offers, while the service place comes from the layout, the arena, the room number and the
 * phase. Scaling, experience and charge are pure functions checked against fixed numbers. The
 * clone tests separate what a copy owns from what it shares with the original. Small builders at
 * the top make arenas, layouts and members with only the parts a test needs.
 */
#include "sim/core/RunState.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/rooms/RoomGen.h"
#include "tests/support/RecordFields.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// An accidental copy does not compile, so duplicating a run has to go through Clone, which decides
// what is copied deeply and what is shared.
static_assert(!std::is_copy_constructible_v<RunState>);
static_assert(!std::is_copy_constructible_v<RunPlayer>);
static_assert(!std::is_copy_constructible_v<RunStats>);

Vec2 At(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

// An arena with `doors` north doors, ten metres apart.
std::shared_ptr<const RoomPoints> Arena(int doors, Vec2 rewardPoint = At(0, 0)) {
  // Door i stands at x = 10 * i and y = 20, so three doors are at 0, 10 and 20. The distinct
  // places let the zone tests tell the slots apart.
  std::vector<DoorSlot> slots;
  for (int i = 0; i < doors; ++i)
    slots.emplace_back(At(10 * i, 20), At(0, -1), WallSide::North, false, false);
  const std::vector<Vec2> spawns{At(0, 5)};
  return std::make_shared<const RoomPoints>(At(0, 0), spawns, slots, At(1, 1), rewardPoint);
}

// The parts not named here keep their defaults, so the result is enough for service queries but is
// no complete room.
std::shared_ptr<const RoomLayout> Layout(bool hasService, Box serviceBox, Vec2 servicePoint) {
  return std::make_shared<const RoomLayout>(RoomLayout::Parts{.Seed = 1,
                                                              .PlayerSpawn = At(0, 0),
                                                              .HasService = hasService,
                                                              .ServiceBox = serviceBox,
                                                              .ServicePoint = servicePoint,
                                                              .RewardPoint = At(0, 0)});
}

std::unique_ptr<RunPlayer> Member(int playerId) {
  auto member = std::make_unique<RunPlayer>();
  member->PlayerId = playerId;
  return member;
}

TEST(RunState, StartsEmptyOnFloorOneRoomOne) {
  const RunState run(nullptr, SkillTree::Full());
  EXPECT_EQ(run.Arena, nullptr);
  // This compares pointers, so it also relies on Full handing out the same shared tree on both
  // calls.
  EXPECT_EQ(run.Tree, SkillTree::Full());
  EXPECT_FALSE(run.Generated);
  EXPECT_EQ(run.Layout, nullptr);
  EXPECT_EQ(run.Current, RoomSpec());
  EXPECT_EQ(run.Current.Reward, RoomReward::None);
  EXPECT_TRUE(run.Offer.empty());
  EXPECT_EQ(run.VotedDoor, -1);
  EXPECT_EQ(run.DoorCountdownEndTick, 0);
  EXPECT_EQ(run.Floor, 1);
  EXPECT_EQ(run.Room, 1);
  EXPECT_EQ(run.Phase, RoomPhase::Fighting);
  EXPECT_FALSE(run.Over);
  EXPECT_TRUE(run.Players.empty());
  EXPECT_TRUE(run.Frost.empty());
  EXPECT_EQ(run.Stats.Kills.size(), 17u);
  EXPECT_EQ(run.Stats.Reactions.size(), 5u);
  for (int kills : run.Stats.Kills) EXPECT_EQ(kills, 0);
  for (int reactions : run.Stats.Reactions) EXPECT_EQ(reactions, 0);
  EXPECT_EQ(run.Stats.DamageDealt, SimScalar::Zero);
}

TEST(RunPlayer, StartsAtLevelOneWithoutVoteAndWithTheNeutralSheet) {
  const RunPlayer member;
  EXPECT_EQ(member.Level, 1);
  EXPECT_EQ(member.Vote, -1);
  EXPECT_EQ(member.Ultimate, AbilityId::None);
  EXPECT_EQ(member.UltimateRewards, 0);
  EXPECT_EQ(member.RestedWith, RestChoice::Heal);
  EXPECT_EQ(member.Sheet, StatSheet::Neutral());
  EXPECT_EQ(member.Facets.size(), 8u);
  EXPECT_EQ(member.FacetTiers.size(), 8u);
  for (RelicId relic : member.Equipped) EXPECT_EQ(relic, RelicId::None);
  for (AbilityId slot : member.HeldSlots) EXPECT_EQ(slot, AbilityId::None);
  EXPECT_TRUE(member.Learned.empty());
  EXPECT_TRUE(member.Spellbook.empty());
  EXPECT_EQ(member.HandKey(), 0);
}

TEST(RunPlayer, HandKeyChangesWithDealAndReroll) {
  RunPlayer member;
  member.HandLevel = 4;
  // The key is the hand level, plus one after a reroll: 4 turns into 5. A reroll without a new
  // level is thus still seen as another hand.
  EXPECT_EQ(member.HandKey(), 4);
  member.HandRerolled = true;
  EXPECT_EQ(member.HandKey(), 5);
}

TEST(RunPlayer, TierOfReadsTheFirstSlotHoldingTheRelic) {
  RunPlayer member;
  // GoldTooth sits in slots 1 and 3 with tiers 2 and 4, and the lower slot wins. The empty slot 0
  // is given tier 7 on purpose, so looking up None by a plain search would return 7 instead of 0.
  member.Equipped = {RelicId::None, RelicId::GoldTooth, RelicId::Prism, RelicId::GoldTooth};
  member.Tiers = {7, 2, 3, 4};
  EXPECT_EQ(member.TierOf(RelicId::GoldTooth), 2);
  EXPECT_EQ(member.TierOf(RelicId::Prism), 3);
  EXPECT_EQ(member.TierOf(RelicId::Hourglass), 0);
  EXPECT_EQ(member.TierOf(RelicId::None), 0);  // empty slots carry no tier
}

TEST(RunState, ForFindsTheFirstMemberWithTheId) {
  RunState run(nullptr, nullptr);
  run.Players.push_back(Member(2));
  run.Players.push_back(Member(1));
  run.Players.push_back(Member(2));
  // Id 2 appears twice, and the member at index 0 is returned. The result is a pointer to the
  // member the run owns, not a copy.
  EXPECT_EQ(run.For(2), run.Players[0].get());
  EXPECT_EQ(run.For(1), run.Players[1].get());
  EXPECT_EQ(run.For(3), nullptr);
  EXPECT_EQ(RunState::For(&run, 1), run.Players[1].get());
  // The static form accepts a missing run and answers null, so a caller can look up a member
  // without checking the run first.
  EXPECT_EQ(RunState::For(static_cast<RunState*>(nullptr), 1), nullptr);
  const RunState& view = run;
  EXPECT_EQ(view.For(2), run.Players[0].get());
}

TEST(RunState, BotActorsAreSeatsOneToFour) {
  RunState run(nullptr, nullptr);
  run.SetBotActor(1);
  run.SetBotActor(4);
  // Seat n uses bit n - 1, so seats 1 and 4 set 1 and 8, which makes 9.
  EXPECT_EQ(run.BotActors, 0b1001);
  for (int id : {1, 4}) EXPECT_TRUE(run.IsBot(id)) << id;
  // Asking about an id outside the seats is allowed and gives false, while setting one throws. The
  // mask is compared again at the end to show that the failed calls changed nothing.
  for (int id : {-1, 0, 2, 3, 5, 32}) EXPECT_FALSE(run.IsBot(id)) << id;
  for (int id : {0, 5, -1}) {
    SCOPED_TRACE(id);
    EXPECT_THAT([&] { run.SetBotActor(id); },
                ThrowsSim<ArgumentOutOfRangeException>(
                    "Specified argument was out of the range of valid values.", "actorId"));
  }
  EXPECT_EQ(run.BotActors, 0b1001);
}

TEST(RunState, SurvivedTicksStopsAtTheEnd) {
  RunState run(nullptr, nullptr);
  run.StartTick = 100;
  EXPECT_EQ(run.SurvivedTicks(250), 150);
  run.Over = true;
  run.EndTick = 400;
  // While the run goes on the result is now minus start, 250 - 100 = 150. Once it is over the end
  // tick replaces the given one, so 400 - 100 = 300 comes back however late the call is.
  EXPECT_EQ(run.SurvivedTicks(500), 300);
  EXPECT_EQ(run.SurvivedTicks(9000), 300);
}

TEST(RunState, TypeFollowsTheRewardThenTheRoom) {
  struct Case {
    RoomReward Reward;
    int Room;
    RoomType Expected;
  };
  // A Shop or Rest reward decides the type in whatever room it is set. The other rewards used here
  // leave it to the room number: 3 and 6 are Rest, 5 is Shop and the rest are Combat. So Gold in
  // room 5 is still a Shop, and Boss in room 6 is a Rest.
  const Case cases[] = {
      {RoomReward::None, 1, RoomType::Combat}, {RoomReward::None, 2, RoomType::Combat},
      {RoomReward::None, 3, RoomType::Rest},   {RoomReward::None, 4, RoomType::Combat},
      {RoomReward::None, 5, RoomType::Shop},   {RoomReward::Boss, 6, RoomType::Rest},
      {RoomReward::None, 0, RoomType::Combat}, {RoomReward::None, 7, RoomType::Combat},
      {RoomReward::Shop, 1, RoomType::Shop},   {RoomReward::Rest, 5, RoomType::Rest},
      {RoomReward::Gold, 5, RoomType::Shop},
  };
  RunState run(nullptr, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(NameOf(c.Reward)) + " room " + std::to_string(c.Room));
    run.Current = RoomSpec(c.Reward);
    run.Room = c.Room;
    EXPECT_EQ(run.Type(), c.Expected);
    EXPECT_EQ(run.Finale(), c.Room == 6);
  }
}

TEST(RunState, FloorMultiplierTruncatesAtEachStep) {
  struct Case {
    int Floor;
    std::int64_t Raw;
  };
  // The raw value of 1 is 2^32 = 4294967296, and a floor multiplies by 1.125, starting with floor
  // 2. Floor 3 gives 1.125 * 1.125 = 1.265625. On floor 12 the exact raw value ends in one half,
  // which is cut off and not rounded up.
  const Case cases[] = {
      {-3, 4294967296}, {0, 4294967296},   {1, 4294967296},   {2, 4831838208},
      {3, 5435817984},  {11, 13947137604}, {12, 15690529804},  // 9^11 / 2 truncated
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Floor);
    EXPECT_EQ(RunState::FloorMultiplier(c.Floor).Raw, c.Raw);
    EXPECT_EQ(RunState::BossFloorMultiplier(c.Floor).Raw, c.Raw);
  }
  EXPECT_EQ(RunState::FloorMultiplier(3), SimScalar::Decimal("1.265625"));
  // Past the deepest scaled floor the multiplier stops growing.
  const SimScalar deepest = RunState::FloorMultiplier(Tuning::DeepestScaledFloor);
  EXPECT_LT(RunState::FloorMultiplier(Tuning::DeepestScaledFloor - 1), deepest);
  for (const int floor : {126, 150, 200, 250, 100000})
    EXPECT_EQ(RunState::FloorMultiplier(floor), deepest);
  // Every floor gives the product held and truncated step by step.
  SimScalar stepwise = SimScalar::One;
  // The product is carried from one pass to the next, so the floors must be visited in rising
  // order. Below floor 2 it stays at one, and past the deepest scaled floor it keeps its last
  // value.
  for (int floor = -3; floor <= Tuning::DeepestScaledFloor + 3; ++floor) {
    if (floor >= 2 && floor <= Tuning::DeepestScaledFloor)
      stepwise = SimMath::MultiplyHeld(stepwise, Tuning::FloorScale);
    // The check stops at the first wrong floor, because the floors after it would build on the
    // same difference.
    ASSERT_EQ(RunState::FloorMultiplier(floor).Raw, stepwise.Raw) << floor;
  }
}

TEST(RunState, XpToNextGrowsWithTheSquareOfTheLevel) {
  // The numbers follow 100 + (level - 1)^2 / 32 with the division rounded down. Level 13 gives 144
  // / 32 = 4, so 104, and level 33 gives 1024 / 32 = 32, so 132. Levels up to 6 add nothing yet.
  const std::pair<int, int> cases[] = {{1, 100},  {6, 100},  {7, 101},  {9, 102}, {10, 102},
                                       {13, 104}, {17, 108}, {33, 132}, {0, 100}};
  for (const auto& [level, xp] : cases) EXPECT_EQ(RunState::XpToNext(level), xp) << level;
}

TEST(RunState, UltimateChargeIsFivePerPriceOrTwoBelowOne) {
  // A price of 0 would give no charge at five per price, so the floor value of 2 applies. Prices 3
  // and 5 give 15 and 25.
  EXPECT_EQ(RunState::UltimateChargeFor(EnemyKind::SmallRunner), 2);  // price 0
  EXPECT_EQ(RunState::UltimateChargeFor(EnemyKind::Bombardier), 15);  // price 3
  EXPECT_EQ(RunState::UltimateChargeFor(EnemyKind::Mender), 25);      // price 5
}

TEST(RunState, SlotForSpreadsFewOffersOverThreeDoors) {
  struct Case {
    int Door, Offers, Slot;
  };
  // A single offer takes the middle slot 1, and two offers take the outer slots 0 and 2. From
  // three offers on, the door index is the slot.
  const Case cases[] = {{0, 1, 1}, {0, 2, 0}, {1, 2, 2}, {0, 3, 0},
                        {1, 3, 1}, {2, 3, 2}, {3, 4, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(RunState::SlotFor(c.Door, c.Offers), c.Slot) << c.Door << "/" << c.Offers;
}

TEST(RunState, DoorSlotOfFallsBackToTheIndexWithTwoSlotsOrFewer) {
  RunState run(nullptr, nullptr);
  run.Offer = {RoomSpec()};
  // The spreading needs at least three slots. With no arena or two doors the single offer stays at
  // index 0, and with three doors it moves to the middle slot 1.
  EXPECT_EQ(run.DoorSlotOf(0), 0);  // no arena
  run.Arena = Arena(2);
  EXPECT_EQ(run.DoorSlotOf(0), 0);
  run.Arena = Arena(3);
  EXPECT_EQ(run.DoorSlotOf(0), 1);
  run.Offer = {RoomSpec(), RoomSpec()};
  EXPECT_EQ(run.DoorSlotOf(0), 0);
  EXPECT_EQ(run.DoorSlotOf(1), 2);
  run.Offer = {RoomSpec(), RoomSpec(), RoomSpec()};
  EXPECT_EQ(run.DoorSlotOf(1), 1);
}

TEST(RunState, DoorZonesAreTheSlotsStandZones) {
  RunState run(Arena(3), nullptr);
  run.Offer = {RoomSpec(), RoomSpec()};
  const std::span<const Box> zones = run.DoorZones();
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].Min, run.Arena->Doors[0].Zone().Min);
  EXPECT_EQ(zones[0].Max, run.Arena->Doors[0].Zone().Max);
  // Zones are indexed by offer and not by arena door: the second of two offers stands at door 2,
  // so door 1 has no zone in the list.
  EXPECT_EQ(zones[1].Min, run.Arena->Doors[2].Zone().Min);
  EXPECT_EQ(zones[1].Max, run.Arena->Doors[2].Zone().Max);
}

TEST(RunState, DoorZonesAreCachedPerArenaObjectAndOfferCount) {
  RunState run(Arena(3), nullptr);
  run.Offer = {RoomSpec(), RoomSpec(), RoomSpec()};
  const Box* first = run.DoorZones().data();
  // The same address shows that the second call reused the stored boxes. The returned span points
  // into the run's own storage, so it should not be held across a change of arena or offers.
  EXPECT_EQ(run.DoorZones().data(), first);

  // The cache compares the arena object and not its contents, so an arena with equal points still
  // causes a rebuild. Changing an arena in place would not be noticed, but the const pointer rules
  // that out here.
  run.Arena = Arena(3);  // equal points, another object
  const std::span<const Box> rebuilt = run.DoorZones();
  EXPECT_NE(rebuilt.data(), first);
  EXPECT_EQ(rebuilt.size(), 3u);
  EXPECT_EQ(run.DoorZones().data(), rebuilt.data());

  run.Offer.pop_back();
  // The arena is unchanged here, so the smaller offer count alone must trigger the rebuild.
  EXPECT_EQ(run.DoorZones().size(), 2u);
  run.Offer.clear();
  EXPECT_TRUE(run.DoorZones().empty());
}

TEST(RunState, DoorZonesKeepOfferIndexesWhenTheArenaLacksASlot) {
  RunState run(Arena(1), nullptr);
  run.Offer = {RoomSpec(), RoomSpec()};  // slot 1 does not exist
  const std::span<const Box> zones = run.DoorZones();
  // One door is too few for spreading, so offer 1 maps to slot 1, which the arena lacks. The list
  // still has two entries, because dropping the empty one would shift the index of later offers.
  ASSERT_EQ(zones.size(), 2u);
  EXPECT_EQ(zones[0].Min, run.Arena->Doors[0].Zone().Min);
  // The missing slot's zone holds no point, the origin included.
  EXPECT_FALSE(zones[1].Holds(Vec2::Zero));
  EXPECT_FALSE(zones[1].Holds(At(1, 1)));
  run.Arena = nullptr;
  // Without an arena no slot exists, yet there is still one zone per offer, and the first holds no
  // point either.
  ASSERT_EQ(run.DoorZones().size(), 2u);
  EXPECT_FALSE(run.DoorZones()[0].Holds(Vec2::Zero));
}

TEST(RunState, ServicePointIsTheLayoutsServiceOrTheRewardPoint) {
  RunState run(Arena(3, At(4, 6)), nullptr);
  EXPECT_EQ(run.ServicePoint(), At(4, 6));
  run.Layout = Layout(false, Box(), At(0, 0));
  // A layout without a service is passed over, so its service point (0, 0) is ignored and the
  // reward point (4, 6) stays in use.
  EXPECT_EQ(run.ServicePoint(), At(4, 6));
  run.Layout = Layout(true, Box(At(1, 1), At(3, 3)), At(2, 2));
  EXPECT_EQ(run.ServicePoint(), At(2, 2));
  run.Layout = nullptr;
  run.Arena = nullptr;
  // With neither layout nor arena there is nothing to read, and the origin is returned instead of
  // failing.
  EXPECT_EQ(run.ServicePoint(), Vec2::Zero);
}

TEST(RunState, PostClearServiceBoxStandsOnlyInAClearedGeneratedServiceRoom) {
  RunState run(Arena(3, At(4, 6)), nullptr);
  // The box needs four things at once: a generated run, a cleared phase, a shop or rest room, and
  // a layout without a service of its own. The test starts with them in place and then breaks them
  // one at a time.
  run.Generated = true;
  run.Layout = Layout(false, Box(), At(0, 0));
  run.Phase = RoomPhase::Cleared;

  run.Room = 5;  // shop
  ASSERT_TRUE(run.PostClearServiceBox().has_value());
  const Box stall = *run.PostClearServiceBox();
  // The stall is centred on the reward point (4, 6), so half its width lies on either side of x =
  // 4. Its y range of 5 to 7 is one unit each way.
  EXPECT_EQ(stall.Min.X.Raw, (SimScalar(4) - Tuning::StallWidth * SimScalar::Decimal("0.5")).Raw);
  EXPECT_EQ(stall.Max.X.Raw, (SimScalar(4) + Tuning::StallWidth * SimScalar::Decimal("0.5")).Raw);
  EXPECT_EQ(stall.Min.Y, SimScalar(5));
  EXPECT_EQ(stall.Max.Y, SimScalar(7));

  run.Room = 3;  // rest
  const Box camp = *run.PostClearServiceBox();
  EXPECT_EQ(camp.Min.X, SimScalar(2));
  EXPECT_EQ(camp.Max.X, SimScalar(6));
  EXPECT_EQ(camp.Max.Y.Raw, (SimScalar(6) + Tuning::CampfireDepth * SimScalar::Decimal("0.5")).Raw);
  // With no service in the layout, the bounds fall back to the box that appears after clearing.
  EXPECT_EQ(run.ServiceBounds()->Min, camp.Min);

  run.Room = 4;  // combat
  EXPECT_FALSE(run.PostClearServiceBox().has_value());
  run.Room = 3;
  run.Phase = RoomPhase::Fighting;
  EXPECT_FALSE(run.PostClearServiceBox().has_value());
  run.Phase = RoomPhase::Cleared;
  run.Generated = false;
  EXPECT_FALSE(run.PostClearServiceBox().has_value());
  // Once that box is gone and the layout has none, there are no bounds at all, and reach is then
  // measured from the service point.
  EXPECT_FALSE(run.ServiceBounds().has_value());

  run.Generated = true;
  run.Layout = Layout(true, Box(At(1, 1), At(3, 3)), At(2, 2));
  // The room is again a cleared rest room in a generated run, so only the layout's own service
  // keeps the extra box away. The bounds then come from the layout.
  EXPECT_FALSE(run.PostClearServiceBox().has_value());
  ASSERT_TRUE(run.ServiceBounds().has_value());
  EXPECT_EQ(run.ServiceBounds()->Min, At(1, 1));
  EXPECT_EQ(run.ServiceBounds()->Max, At(3, 3));
}

TEST(RunState, InServiceReachMeasuresToTheBoxOrThePoint) {
  RunState run(Arena(3, At(0, 0)), nullptr);
  const SimScalar oneRaw = SimScalar::FromRaw(1);
  // Without bounds: 0.5 around the point plus the interact range.
  EXPECT_TRUE(run.InServiceReach(At(2, 0)));
  EXPECT_TRUE(run.InServiceReach(At(0, -2)));
  // The reach is exactly 2 and includes its edge, so a single raw unit more is already outside.
  EXPECT_FALSE(run.InServiceReach(Vec2(SimScalar(2) + oneRaw, SimScalar::Zero)));

  run.Layout = Layout(true, Box(At(10, 10), At(12, 12)), At(11, 11));
  EXPECT_TRUE(run.InServiceReach(At(11, 11)));
  // The nearest box point to this position is (12, 11), so the distance equals the interact range
  // and still counts. The extra 0.5 is used only when there are no bounds.
  EXPECT_TRUE(run.InServiceReach(Vec2(SimScalar(12) + Tuning::InteractRange, SimScalar(11))));
  // The box distance goes through a square root, which is exact to a raw unit or so.
  EXPECT_FALSE(run.InServiceReach(
      Vec2(SimScalar(12) + Tuning::InteractRange + SimScalar::FromRaw(16), SimScalar(11))));
  EXPECT_FALSE(run.InServiceReach(At(0, 0)));  // the reward point no longer counts
}

TEST(RunState, CloneCopiesMembersAndStatsDeeply) {
  RunState run(Arena(3), SkillTree::Full());
  run.Floor = 3;
  run.Offer = {RoomSpec(RoomReward::Boss)};
  run.Players.push_back(Member(1));
  run.Players[0]->Learned = {5, 6};
  run.Stats.Kills[2] = 9;
  run.Frost = {1, 0, 1};

  const std::unique_ptr<RunState> copy = run.Clone();
  EXPECT_EQ(copy->Floor, 3);
  EXPECT_EQ(copy->Offer, run.Offer);
  // The tree and the arena are shared, so both runs point to the same objects, while members are
  // separate objects with equal contents.
  EXPECT_EQ(copy->Tree, run.Tree);
  EXPECT_EQ(copy->Arena, run.Arena);
  EXPECT_EQ(copy->Frost, run.Frost);
  ASSERT_EQ(copy->Players.size(), 1u);
  EXPECT_NE(copy->Players[0].get(), run.Players[0].get());
  EXPECT_EQ(copy->Players[0]->Learned, run.Players[0]->Learned);

  // The changes are made on the copy and read back from the original. A shared member or a shared
  // counter array would show up here as three learned nodes or a kill count of 1.
  copy->Players[0]->Learned.push_back(7);
  copy->Stats.Kills[2] = 1;
  EXPECT_EQ(run.Players[0]->Learned.size(), 2u);
  EXPECT_EQ(run.Stats.Kills[2], 9);
  EXPECT_EQ(copy->For(1), copy->Players[0].get());
}

// The copy is made from the field list: whatever is listed, owned parts
// included, arrives; shared objects arrive as the same objects.
TEST(RunState, CloneCarriesEveryListedField) {
  RunState run(Arena(3), SkillTree::Full());
  run.Players.push_back(Member(1));
  // The practice part and its dummy are created before the fields are filled, so the copy has
  // nested owned objects to duplicate and not just empty pointers.
  run.Practice = std::make_unique<PracticeState>();
  run.Practice->Dummies.push_back(std::make_unique<DummyMeter>(9));
  sim_testing::FillFields(run);

  const std::unique_ptr<RunState> copy = run.Clone();
  EXPECT_TRUE(sim_testing::SameFields(*copy, run));
  EXPECT_NE(copy->Practice.get(), run.Practice.get());
  EXPECT_NE(copy->Practice->Dummies[0].get(), run.Practice->Dummies[0].get());
  // The sheet is a shared object, so the copied member must hold the same pointer.
  EXPECT_EQ(copy->Players[0]->Sheet, run.Players[0]->Sheet);
}

TEST(RunEnums, NamesAndNumbers) {
  EXPECT_EQ(ToString(RoomType::Gauntlet), "Gauntlet");
  EXPECT_EQ(ToString(RestChoice::Fortify), "Fortify");
  EXPECT_EQ(ToString(RoomPhase::Cleared), "Cleared");
  // A number without a name is printed as its digits, so converting an unknown value does not
  // fail.
  EXPECT_EQ(ToString(static_cast<RoomType>(9)), "9");
  EXPECT_EQ(static_cast<int>(RoomType::Rest), 3);
  EXPECT_EQ(static_cast<int>(RestChoice::Point), 1);
}

TEST(RunState, BossRoomAndEncounterFollowTheFloorsTheme) {
  RunState fixed(nullptr, SkillTree::Full());
  fixed.Floor = 3;
  fixed.Room = 5;
  EXPECT_FALSE(fixed.BossRoom());
  fixed.Room = 6;
  EXPECT_TRUE(fixed.BossRoom());
  // In a run that is not generated, room 6 is the boss room and the encounter equals the floor
  // number.
  EXPECT_EQ(fixed.Encounter(), 3);

  RunState generated(nullptr, SkillTree::Full());
  generated.Generated = true;
  generated.Room = 6;
  // A generated run takes both answers from its seed and floor. Room 6 alone is therefore not
  // enough: a floor whose theme has no boss must answer false. The seeds include a negative one.
  for (const std::int32_t seed : {1, 77, -5}) {
    for (std::int32_t floor = 1; floor <= 8; ++floor) {
      SCOPED_TRACE(testing::Message() << seed << " floor " << floor);
      generated.RunSeed = seed;
      generated.Floor = floor;
      EXPECT_EQ(generated.BossRoom(), sim::RoomThemes::BossFor(seed, floor).has_value());
      EXPECT_EQ(generated.Encounter(), sim::RoomThemes::Encounter(seed, floor));
    }
  }
}

TEST(RunState, PreviewHoldsOneMemberAtTheClassStart) {
  const auto tree = SkillTree::Full();
  const std::unique_ptr<RunState> preview = RunState::Preview(tree, 3, ClassId::Cryomancer);
  EXPECT_EQ(preview->Arena, nullptr);
  ASSERT_EQ(preview->Players.size(), 1u);
  const RunPlayer& member = *preview->Players[0];
  EXPECT_EQ(member.PlayerId, 3);
  EXPECT_EQ(member.Class, ClassId::Cryomancer);
  EXPECT_EQ(member.Ultimate, AbilityId::None);
  // The points equal the number of nodes in the tree, and just the start node of the class is
  // learned.
  EXPECT_EQ(member.Points, static_cast<std::int32_t>(tree->Nodes().size()));
  EXPECT_EQ(member.Learned, std::vector<std::int32_t>{tree->StartFor(ClassId::Cryomancer)});
  ASSERT_NE(member.Sheet, nullptr);
  // The tree is needed to find the start node, so a null one is refused with the argument's name.
  EXPECT_THAT([] { RunState::Preview(nullptr, 1, ClassId::Pyromancer); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "tree"));
}

}  // namespace
}  // namespace sim

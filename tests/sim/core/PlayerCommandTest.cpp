/*
 * Pins the exact numbers and limits of what a player sends to the simulation: button bits, action
 * numbers, packed payloads and the command that carries them. An action is a kind, one integer and
 * an ability, so payloads with several parts are squeezed into that integer, and the tests check
 * both the packed number and, for spawns and pings, its way back. Ping coordinates are rounded to
 * sixteenths of a unit and clamped before packing, which is why their tests work on raw
 * fixed-point values. The later tests build upwards, from recast ids through a whole command to
 * the bounded list of actions.
 */
#include "sim/core/PlayerCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/records/PlayerState.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

// Each button has its own bit, so a held set is a plain OR and a test is an AND: Primary with Dash
// is 1 + 16 = 17, which shares bit 16 with Dash and nothing with SlotE's 8.
TEST(Buttons, BitsAreTheFormatsBits) {
  EXPECT_EQ(ToUnderlying(Buttons::None), 0);
  EXPECT_EQ(ToUnderlying(Buttons::Primary), 1);
  EXPECT_EQ(ToUnderlying(Buttons::Secondary), 2);
  EXPECT_EQ(ToUnderlying(Buttons::SlotQ), 4);
  EXPECT_EQ(ToUnderlying(Buttons::SlotE), 8);
  EXPECT_EQ(ToUnderlying(Buttons::Dash), 16);
  EXPECT_EQ(ToUnderlying(Buttons::Ultimate), 32);
  const Buttons held = Buttons::Primary | Buttons::Dash;
  EXPECT_TRUE(HasAny(held & Buttons::Dash));
  EXPECT_FALSE(HasAny(held & Buttons::SlotE));
}

// Slot numbers 0 to 3 map to 1, 2, 4 and 8, so the four slot buttons must stay the lowest bits and
// in this order. Dash and Ultimate sit above them at 16 and 32.
TEST(Buttons, SlotButtonIsOneShiftedBySlot) {
  EXPECT_EQ(PlayerState::ButtonFor(0), Buttons::Primary);
  EXPECT_EQ(PlayerState::ButtonFor(1), Buttons::Secondary);
  EXPECT_EQ(PlayerState::ButtonFor(2), Buttons::SlotQ);
  EXPECT_EQ(PlayerState::ButtonFor(3), Buttons::SlotE);
}

// The position in this array is the expected number, so inserting a kind in the middle shifts all
// the later ones and fails here. A new kind goes at the end, with the array size, the loop bound
// and the unknown number below raised together.
TEST(ActionKind, NumbersRunFromZeroToTwentySixInTableOrder) {
  const std::array<ActionKind, 27> order = {ActionKind::LearnNode,
                                            ActionKind::Equip,
                                            ActionKind::Buy,
                                            ActionKind::Rest,
                                            ActionKind::BuyRelic,
                                            ActionKind::ClaimClass,
                                            ActionKind::Ready,
                                            ActionKind::Unready,
                                            ActionKind::Abandon,
                                            ActionKind::Unlearn,
                                            ActionKind::SwapClass,
                                            ActionKind::ToggleCooldowns,
                                            ActionKind::SpawnEnemies,
                                            ActionKind::ClearEnemies,
                                            ActionKind::UpgradeItem,
                                            ActionKind::RerollOffers,
                                            ActionKind::SetItem,
                                            ActionKind::SellItem,
                                            ActionKind::VisitShop,
                                            ActionKind::SpawnWarden,
                                            ActionKind::SetPracticeFloor,
                                            ActionKind::Ping,
                                            ActionKind::ChooseUltimateFacet,
                                            ActionKind::PickCard,
                                            ActionKind::SetKit,
                                            ActionKind::ChooseUltimate,
                                            ActionKind::RerollCard};
  for (int i = 0; i < 27; ++i) {
    EXPECT_EQ(ToUnderlying(order[static_cast<std::size_t>(i)]), i);
    EXPECT_FALSE(NameOf(order[static_cast<std::size_t>(i)]).empty());
  }
  // A number past the last kind has no name and prints as its decimal digits.
  EXPECT_EQ(ToString(static_cast<ActionKind>(27)), "27");
  EXPECT_EQ(ToString(ActionKind::ChooseUltimateFacet), "ChooseUltimateFacet");
}

// Covers each kind except SpawnEnemies, whose packing has its own test below. Kinds without a
// payload carry 0 and AbilityId::None.
TEST(PlayerAction, FactoriesPackTheirPayloads) {
  struct Case {
    const char* name;
    PlayerAction action;
    ActionKind kind;
    // The packed payload. SetItem gives 5 * 4 + 3 = 23 for relic 5 and slot argument 3, and
    // ChooseUltimateFacet(1, 3) gives 1 + 3 * 4 = 13. Rows marked packed pass a ready-made
    // integer, which is stored unchanged.
    int value;
    // Equip, SetKit and ChooseUltimate fill this in; the other rows expect None.
    AbilityId ability;
  };
  const Case cases[] = {
      {"Learn", PlayerAction::Learn(17), ActionKind::LearnNode, 17, AbilityId::None},
      {"Equip", PlayerAction::Equip(2, AbilityId::Meteor), ActionKind::Equip, 2, AbilityId::Meteor},
      {"Buy", PlayerAction::Buy(ShopItem::Heart), ActionKind::Buy, 1, AbilityId::None},
      {"Rest", PlayerAction::Rest(static_cast<RestChoice>(2)), ActionKind::Rest, 2,
       AbilityId::None},
      {"BuyRelic", PlayerAction::BuyRelic(1), ActionKind::BuyRelic, 1, AbilityId::None},
      {"ClaimClass", PlayerAction::ClaimClass(static_cast<ClassId>(2)), ActionKind::ClaimClass, 2,
       AbilityId::None},
      {"Ready", PlayerAction::Ready(), ActionKind::Ready, 0, AbilityId::None},
      {"Unready", PlayerAction::Unready(), ActionKind::Unready, 0, AbilityId::None},
      {"Abandon", PlayerAction::Abandon(), ActionKind::Abandon, 0, AbilityId::None},
      {"Unlearn", PlayerAction::Unlearn(9), ActionKind::Unlearn, 9, AbilityId::None},
      {"SwapClass", PlayerAction::SwapClass(static_cast<ClassId>(1)), ActionKind::SwapClass, 1,
       AbilityId::None},
      {"ToggleCooldowns", PlayerAction::ToggleCooldowns(), ActionKind::ToggleCooldowns, 0,
       AbilityId::None},
      {"ClearEnemies", PlayerAction::ClearEnemies(), ActionKind::ClearEnemies, 0, AbilityId::None},
      {"UpgradeItem", PlayerAction::UpgradeItem(3), ActionKind::UpgradeItem, 3, AbilityId::None},
      {"RerollOffers", PlayerAction::RerollOffers(), ActionKind::RerollOffers, 0, AbilityId::None},
      {"SetItem", PlayerAction::SetItem(static_cast<RelicId>(5), 3), ActionKind::SetItem, 23,
       AbilityId::None},
      {"SellItem", PlayerAction::SellItem(1), ActionKind::SellItem, 1, AbilityId::None},
      {"VisitShop", PlayerAction::VisitShop(), ActionKind::VisitShop, 0, AbilityId::None},
      {"SpawnWarden", PlayerAction::SpawnWarden(3), ActionKind::SpawnWarden, 3, AbilityId::None},
      {"SetPracticeFloor", PlayerAction::SetPracticeFloor(4), ActionKind::SetPracticeFloor, 4,
       AbilityId::None},
      {"Ping packed", PlayerAction::Ping(0x7FC0008A), ActionKind::Ping, 0x7FC0008A,
       AbilityId::None},
      {"ChooseUltimateFacet", PlayerAction::ChooseUltimateFacet(2), ActionKind::ChooseUltimateFacet,
       2, AbilityId::None},
      {"ChooseUltimateFacet tier", PlayerAction::ChooseUltimateFacet(1, 3),
       ActionKind::ChooseUltimateFacet, 13, AbilityId::None},
      {"PickCard packed", PlayerAction::PickCard(22), ActionKind::PickCard, 22, AbilityId::None},
      {"SetKit packed", PlayerAction::SetKit(AbilityId::Bolt, 9), ActionKind::SetKit, 9,
       AbilityId::Bolt},
      {"ChooseUltimate", PlayerAction::ChooseUltimate(AbilityId::Tempest),
       ActionKind::ChooseUltimate, 0, AbilityId::Tempest},
      {"RerollCard", PlayerAction::RerollCard(6), ActionKind::RerollCard, 6, AbilityId::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.action.Kind, c.kind);
    EXPECT_EQ(c.action.Value, c.value);
    EXPECT_EQ(c.action.Ability, c.ability);
  }
}

// Accepted picks come out as level * 4 + index, plus 4 when rerolled: level 4, index 2, rerolled
// is 16 + 2 + 4 = 22. Odd levels are refused, which keeps the reroll's 4 from being mistaken for
// one more level. Level 0, negative levels and indices outside 0 to 2 give -1 as well.
TEST(PlayerAction, PickCardEncodesValidPicksAndMarksOthersMinusOne) {
  struct Case {
    int level, index;
    bool rerolled;
    int value;
  };
  const Case cases[] = {
      {4, 2, true, 22},  {2, 0, false, 8},  {2, 2, true, 14},   {3, 0, false, -1},
      {2, 3, false, -1}, {0, 0, false, -1}, {2, -1, false, -1}, {-2, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " index " << c.index);
    const PlayerAction action = PlayerAction::PickCard(c.level, c.index, c.rerolled);
    // A refused pick is still a PickCard action; the -1 in its value is what marks it, and nothing
    // is thrown.
    EXPECT_EQ(action.Kind, ActionKind::PickCard);
    EXPECT_EQ(action.Value, c.value);
  }
}

// The value is facet * 4 + tier, so facet 2 at tier 3 is 11, and dividing by 4 gives both back.
TEST(PlayerAction, SetKitEncodesTierAndFacetAndAlwaysKeepsTheAbility) {
  const PlayerAction valid = PlayerAction::SetKit(AbilityId::Fireball, static_cast<FacetId>(2), 3);
  EXPECT_EQ(valid.Value, 11);
  EXPECT_EQ(valid.Value / 4, 2);
  EXPECT_EQ(valid.Value % 4, 3);
  // Tiers just outside 0 to 3 would spill into the facet: facet 1 with tier 4 would make 8, which
  // reads as facet 2, tier 0. They become -1 instead, while kind and ability stay as given.
  for (const int tier : {4, -1}) {
    SCOPED_TRACE(tier);
    const PlayerAction invalid =
        PlayerAction::SetKit(AbilityId::Fireball, static_cast<FacetId>(1), tier);
    EXPECT_EQ(invalid.Kind, ActionKind::SetKit);
    EXPECT_EQ(invalid.Value, -1);
    EXPECT_EQ(invalid.Ability, AbilityId::Fireball);
  }
}

// A value splits into option = value % 4 and tier = value / 4. Options 1 and 2 are accepted at
// tiers 0 to 3, so 14 is option 2 at tier 3.
TEST(PlayerAction, ValidUltimateFacetChoiceAcceptsOnlyRealOptionTierPairs) {
  for (const int value : {0, 1, 2, 5, 6, 9, 10, 13, 14}) {
    SCOPED_TRACE(value);
    EXPECT_TRUE(PlayerAction::ValidUltimateFacetChoice(value));
  }
  // Refused are option 3 (3, 7, 11, 15), option 0 at a tier above 0 (4, 8, 12), tier 4 (16 to 18)
  // and negative numbers. Option 0 passes at tier 0 alone, as the value 0.
  for (const int value : {3, 4, 7, 8, 11, 12, 15, 16, 17, 18, -1, -2}) {
    SCOPED_TRACE(value);
    EXPECT_FALSE(PlayerAction::ValidUltimateFacetChoice(value));
  }
}

// An absent list, an empty one and one of nothing but pings all count as no choice. The last case
// puts the ping first, so a search that stopped at the first action would fail.
TEST(PlayerAction, AnyChoiceIgnoresPingsAndMissingLists) {
  using Actions = std::optional<std::vector<PlayerAction>>;
  const PlayerAction ping = PlayerAction::Ping(Callout::Rally, Vec2::Zero);
  EXPECT_FALSE(PlayerAction::AnyChoice(Actions{}));
  EXPECT_FALSE(PlayerAction::AnyChoice(Actions{std::vector<PlayerAction>{}}));
  EXPECT_FALSE(PlayerAction::AnyChoice(Actions{std::vector<PlayerAction>{ping, ping}}));
  EXPECT_TRUE(
      PlayerAction::AnyChoice(Actions{std::vector<PlayerAction>{ping, PlayerAction::Ready()}}));
}

TEST(PlayerAction, SpawnPackingIsBytesOfKindModifierAndCount) {
  const int packed = PlayerAction::PackSpawn(EnemyKind::Charger, EnemyModifier::Warded, 5);
  // Count 5 is in bits 16-23, modifier 3 in bits 8-15 and kind 8 in bits 0-7.
  EXPECT_EQ(packed, 0x050308);
  EXPECT_EQ(PlayerAction::SpawnEnemies(EnemyKind::Charger, EnemyModifier::Warded, 5).Value, packed);

  EnemyKind kind{};
  EnemyModifier modifier{};
  int count = 0;
  PlayerAction::UnpackSpawn(packed, kind, modifier, count);
  EXPECT_EQ(kind, EnemyKind::Charger);
  EXPECT_EQ(modifier, EnemyModifier::Warded);
  EXPECT_EQ(count, 5);

  // Each field keeps only its low byte; the top byte is ignored on reading.
  EXPECT_EQ(PlayerAction::PackSpawn(static_cast<EnemyKind>(0x1FF),
                                    static_cast<EnemyModifier>(0x102), 300),
            0x2C02FF);
  // The top byte 0x7F must not leak into the count, which reads as 0x0A. The kind and modifier
  // come back as raw bytes, with no check that such an enemy exists.
  PlayerAction::UnpackSpawn(0x7F0A0B0C, kind, modifier, count);
  EXPECT_EQ(ToUnderlying(kind), 0x0C);
  EXPECT_EQ(ToUnderlying(modifier), 0x0B);
  EXPECT_EQ(count, 0x0A);
}

// Raw scalars have 32 fractional bits, so a sixteenth of a unit is 1 << 28 raw. Fourteen signed
// bits hold -8192 to 8191 steps, and Reach is the upper end: 8191 / 16 = 511.9375 units.
TEST(PingPacking, ConstantsAreTheFormats) {
  EXPECT_EQ(PingPacking::Steps, 16);
  EXPECT_EQ(PingPacking::Shift, 28);
  EXPECT_EQ(PingPacking::CoordBits, 14);
  EXPECT_EQ(PingPacking::CoordMask, 16383);
  EXPECT_EQ(PingPacking::Reach.Raw, 0x1FFF0000000);
}

// 1.03125 units is 16.5 steps, which rounds to 17 and reads back as 1.0625. The callout and x give
// 2 + 17 * 8 = 0x8A; y's -32, masked to 14 bits, is 0x3FE0 and lands at bit 17 as 0x7FC00000.
TEST(PingPacking, AttackPingRoundsHalfStepsUpAndReadsBack) {
  const Vec2 point(SimScalar::Decimal("1.03125"), SimScalar(-2));
  const int value = PingPacking::Pack(Callout::Attack, point);
  // Callout 2 in bits 0-2, x = 17 steps in bits 3-16, y = -32 steps in bits 17-30.
  EXPECT_EQ(value, 0x7FC0008A);
  EXPECT_EQ(PingPacking::CalloutOf(value), Callout::Attack);
  EXPECT_EQ(PingPacking::PointOf(value), Vec2(SimScalar::Decimal("1.0625"), SimScalar(-2)));
  EXPECT_EQ(PlayerAction::Ping(Callout::Attack, point),
            PlayerAction(ActionKind::Ping, value, AbilityId::None));
}

TEST(PingPacking, QuantiseRoundsHalvesTowardPositiveInfinityAndClamps) {
  struct Case {
    std::int64_t raw;
    int steps;
  };
  // Half a step in raw units, or 1/32 of a unit. The cases one raw unit to either side of it catch
  // rounding that truncates or goes away from zero.
  const std::int64_t half = std::int64_t{1} << 27;
  const Case cases[] = {
      {0, 0},
      {half, 1},  // +1/32 rounds up
      {half - 1, 0},
      {-half, 0},  // -1/32 rounds up to 0
      {-half - 1, -1},
      {-3 * half, -1},  // -3/32 = -1.5 steps rounds up to -1
      {SimScalar(600).Raw, 8191},
      {SimScalar(-600).Raw, -8192},
      {SimScalar::MaxValue.Raw, 8191},  // no wrap at the top of the range
      {SimScalar::MinValue.Raw, -8192},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(PingPacking::Quantise(SimScalar::FromRaw(c.raw)), c.steps);
  }
}

// The reach is lopsided: 600 clamps to 511.9375, but -600 clamps to a full -512, because two's
// complement has one more negative step.
TEST(PingPacking, FarPointsReadBackClampedAndPackedPingsAreNeverNegative) {
  const int far = PingPacking::Pack(Callout::Retreat, Vec2(SimScalar(600), SimScalar(-600)));
  EXPECT_GE(far, 0);
  EXPECT_EQ(PingPacking::PointOf(far), Vec2(PingPacking::Reach, SimScalar(-512)));
  EXPECT_EQ(PingPacking::PointOf(far).X.Raw, 0x1FFF0000000);
  EXPECT_EQ(PingPacking::CalloutOf(far), Callout::Retreat);

  // Three callout bits and two 14-bit coordinates fill bits 0 to 30. A negative y sets bit 30 at
  // most, so the int's own sign bit stays clear even with the largest callout.
  for (const int y : {-512, -1, 0, 511}) {
    SCOPED_TRACE(y);
    EXPECT_GE(PingPacking::Pack(static_cast<Callout>(7), Vec2(SimScalar(-512), SimScalar(y))), 0);
  }
}

// Bit 13 is the sign: 0x1FFF is the largest positive coordinate, 0x2000 the lowest at -8192 steps,
// and 0x3FFF is -1 step. Higher bits must be masked off first, since a neighbouring field may sit
// there; 0x7FFFC001 has 1 in its low 14 bits.
TEST(PingPacking, UnpackSignExtendsFourteenBits) {
  EXPECT_EQ(PingPacking::Unpack(0x1FFF), PingPacking::Reach);
  EXPECT_EQ(PingPacking::Unpack(0x2000), SimScalar(-512));
  EXPECT_EQ(PingPacking::Unpack(0x3FFF).Raw, -(std::int64_t{1} << 28));
  EXPECT_EQ(PingPacking::Unpack(0x7FFFC001),
            SimScalar::FromRaw(std::int64_t{1} << 28));  // high bits ignored
  EXPECT_EQ(PingPacking::CalloutOf(0x7FFFFFFD), static_cast<Callout>(5));
}

// Rounding to the nearest step moves a coordinate by at most half a step, 1 << 27 raw. This holds
// for points inside the reach; clamping can move a farther one by more.
TEST(PingPacking, CoordinatesInReachComeBackWithinAThirtySecond) {
  const std::int64_t tolerance = std::int64_t{1} << 27;
  for (const std::int64_t raw :
       {SimScalar(-512).Raw, std::int64_t{-123456789012}, std::int64_t{0}, std::int64_t{987654321},
        SimScalar::Decimal("100.6875").Raw + 12345, PingPacking::Reach.Raw}) {
    SCOPED_TRACE(raw);
    const Vec2 point(SimScalar::FromRaw(raw), SimScalar::FromRaw(-raw / 2));
    const Vec2 back = PingPacking::PointOf(PingPacking::Pack(Callout::Ping, point));
    EXPECT_LE(std::abs(back.X.Raw - point.X.Raw), tolerance);
    EXPECT_LE(std::abs(back.Y.Raw - point.Y.Raw), tolerance);
  }
}

// With returns a changed copy and leaves the original alone, so slot 1 of the first set still
// reads 0 afterwards. Default intents are four zeros.
TEST(RecastIntents, StoresFourSlotsAndReplacesOne) {
  const RecastIntents intents(11, 0, 33, 44);
  EXPECT_EQ(intents.Item(0), 11);
  EXPECT_EQ(intents.Item(1), 0);
  EXPECT_EQ(intents.Item(2), 33);
  EXPECT_EQ(intents.Item(3), 44);
  const RecastIntents changed = intents.With(1, 22);
  EXPECT_EQ(changed, RecastIntents(11, 22, 33, 44));
  EXPECT_EQ(intents.Item(1), 0);
  EXPECT_EQ(RecastIntents().With(3, 9), RecastIntents(0, 0, 0, 9));
}

// The error names "primary" even though the negative ids here are the fourth argument and slot 2,
// so callers can't tell the slot from that name. A bad slot number is reported as "slot"; the id
// passed with it is a valid 1, so the slot is what fails.
TEST(RecastIntents, RefusesNegativeIdsAndUnknownSlots) {
  const char* negative = "Recast IDs cannot be negative.";
  EXPECT_THAT([] { RecastIntents(0, 0, 0, -1); },
              ThrowsSim<ArgumentOutOfRangeException>(negative, "primary"));
  EXPECT_THAT([] { RecastIntents().With(2, -5); },
              ThrowsSim<ArgumentOutOfRangeException>(negative, "primary"));
  const char* range = "Specified argument was out of the range of valid values.";
  for (const int slot : {-1, 4}) {
    SCOPED_TRACE(slot);
    EXPECT_THAT([&] { (void)RecastIntents().Item(slot); },
                ThrowsSim<ArgumentOutOfRangeException>(range, "slot"));
    EXPECT_THAT([&] { (void)RecastIntents().With(slot, 1); },
                ThrowsSim<ArgumentOutOfRangeException>(range, "slot"));
  }
}

// Actions is optional, and a neutral command has no list at all rather than an empty one.
TEST(PlayerCommand, DefaultsToANeutralCommandWithoutActions) {
  const PlayerCommand neutral;
  EXPECT_EQ(neutral.PlayerId, 0);
  EXPECT_EQ(neutral.Move, Vec2::Zero);
  EXPECT_EQ(neutral.Held, Buttons::None);
  EXPECT_EQ(neutral.Recasts, RecastIntents());
  EXPECT_FALSE(neutral.Actions.has_value());

  const PlayerCommand command(3, Vec2(SimScalar(1), SimScalar(0)), Vec2(SimScalar(4), SimScalar(5)),
                              Buttons::Dash | Buttons::SlotQ,
                              std::vector<PlayerAction>{PlayerAction::Ready()},
                              RecastIntents(0, 7, 0, 0));
  EXPECT_EQ(command.PlayerId, 3);
  EXPECT_EQ(command.AimPoint, Vec2(SimScalar(4), SimScalar(5)));
  EXPECT_EQ(command.Held, Buttons::Dash | Buttons::SlotQ);
  // The second constructor argument of RecastIntents, item 1, is the Secondary field.
  EXPECT_EQ(command.Recasts.Secondary, 7);
  ASSERT_TRUE(command.Actions.has_value());
  EXPECT_EQ(command.Actions->size(), 1u);
}

// At 255 actions TryPush answers false, while push_back and construction from a longer vector
// throw. The last checks show that refused pushes leave the size and the final action as they
// were.
TEST(ActionList, HoldsAWholeWireCommandInlineAndRefusesOneMore) {
  ActionList list;
  EXPECT_TRUE(list.empty());
  for (int i = 0; i < 255; ++i) ASSERT_TRUE(list.TryPush(PlayerAction::Learn(i))) << i;
  EXPECT_TRUE(list.full());
  EXPECT_FALSE(list.TryPush(PlayerAction::Ready()));
  EXPECT_THAT(
      [&] { list.push_back(PlayerAction::Ready()); },
      ThrowsSim<ArgumentOutOfRangeException>("a command carries at most 255 actions", "command"));
  ASSERT_EQ(list.size(), 255u);
  EXPECT_EQ(list.back(), PlayerAction::Learn(254));
  EXPECT_THAT(
      [] { (void)ActionList(std::vector<PlayerAction>(256)); },
      ThrowsSim<ArgumentOutOfRangeException>("a command carries at most 255 actions", "command"));
}

TEST(ActionList, CopiesAndComparesOnlyTheHeldActions) {
  ActionList longer{PlayerAction::Learn(1), PlayerAction::Learn(2), PlayerAction::Ready()};
  ActionList shorter{PlayerAction::Learn(1), PlayerAction::Learn(2)};
  EXPECT_NE(longer, shorter);
  // What a longer list left past the end is not part of a shorter one.
  ActionList reused = longer;
  // Assigning a shorter list over a longer one must shrink the size too, so equality looks at two
  // actions and not at the old third.
  reused = shorter;
  EXPECT_EQ(reused, shorter);
  EXPECT_EQ(reused.size(), 2u);
  reused.clear();
  EXPECT_EQ(reused, ActionList());
  const std::vector<PlayerAction> from{PlayerAction::Abandon()};
  EXPECT_EQ(ActionList(from), ActionList{PlayerAction::Abandon()});
}

}  // namespace
}  // namespace sim

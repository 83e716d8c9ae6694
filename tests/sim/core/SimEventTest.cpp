/*
 * Checks the event record, its two text forms and the numbering of its type, then the RoomOutcome
 * that copies an event and the EnemyStrike that takes its figures from an enemy. One field order
 * runs through the event tests: designated initializers must follow it, Visit reports it and the
 * test printer writes it out, so adding or moving a field touches several expectations at once.
 * The type numbers matter again in RoomOutcome::Includes, which is checked number by number.
 */
#include "sim/core/SimEvent.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"

namespace sim {
namespace {

TEST(SimEvent, DefaultsAreZeroFalseAndNoneWithElementsNone) {
  // A const object without an initializer compiles only if its fields supply their own defaults.
  const SimEvent blank;
  const SimEvent made{
      .Type = SimEventType::PlayerDied, .Subject = 3, .Position = Vec2(SimScalar(1), SimScalar(2))};
  // The second event names three fields, and the other fourteen must fall back to the same
  // defaults. Element needs an explicit None as its default, because its zero value is Fire.
  for (const SimEvent* event : {&blank, &made}) {
    EXPECT_EQ(event->Other, 0);
    EXPECT_EQ(event->SegmentEnd, Vec2::Zero);
    EXPECT_EQ(event->Amount, SimScalar::Zero);
    EXPECT_EQ(event->Element, Element::None);
    EXPECT_EQ(event->OtherElement, Element::None);
    EXPECT_EQ(event->Reaction, ReactedState::None);
    EXPECT_EQ(event->Ability, AbilityId::None);
    EXPECT_EQ(event->Status, StatusKind::None);
    EXPECT_FALSE(event->FromArea);
    EXPECT_EQ(event->Group, DamageGroup::Direct);
    EXPECT_EQ(event->Owner, 0);
    EXPECT_EQ(event->ReactionAmount, SimScalar::Zero);
    EXPECT_FALSE(event->Crit);
    EXPECT_EQ(static_cast<int>(event->Cause), 0);
  }
  EXPECT_EQ(made.Type, SimEventType::PlayerDied);
  EXPECT_EQ(made.Subject, 3);
  EXPECT_EQ(made.Position, Vec2(SimScalar(1), SimScalar(2)));
}

TEST(SimEvent, NamedInitializersSetEachOfTheSeventeenFields) {
  // The numbers differ from field to field, as do the two elements, so a value stored in the wrong
  // place shows up. Designated initializers have to follow declaration order, so reordering the
  // struct stops this from compiling.
  const SimEvent e{.Type = SimEventType::EnemyHit,
                   .Subject = 7,
                   .Other = 8,
                   .Position = Vec2(SimScalar(1), SimScalar(2)),
                   .SegmentEnd = Vec2(SimScalar(5), SimScalar(6)),
                   .Amount = SimScalar(9),
                   .Element = Element::Storm,
                   .Reaction = ReactedState::Steam,
                   .Ability = AbilityId::IceLance,
                   .Status = StatusKind::Brittle,
                   .OtherElement = Element::Frost,
                   .FromArea = true,
                   .Group = DamageGroup::Status,
                   .Owner = -2,
                   .ReactionAmount = SimScalar(4),
                   .Crit = true,
                   .Cause = static_cast<AiAttack>(29)};
  EXPECT_EQ(e.Type, SimEventType::EnemyHit);
  EXPECT_EQ(e.Subject, 7);
  EXPECT_EQ(e.Position, Vec2(SimScalar(1), SimScalar(2)));
  EXPECT_EQ(e.Other, 8);
  EXPECT_EQ(e.Amount, SimScalar(9));
  EXPECT_EQ(e.Element, Element::Storm);
  EXPECT_EQ(e.Reaction, ReactedState::Steam);
  EXPECT_EQ(e.Ability, AbilityId::IceLance);
  EXPECT_EQ(e.Status, StatusKind::Brittle);
  EXPECT_EQ(e.OtherElement, Element::Frost);
  EXPECT_TRUE(e.FromArea);
  EXPECT_EQ(e.Group, DamageGroup::Status);
  EXPECT_EQ(e.Owner, SimEvent::WorldOwner);
  EXPECT_EQ(e.ReactionAmount, SimScalar(4));
  EXPECT_TRUE(e.Crit);
  EXPECT_EQ(e.SegmentEnd, Vec2(SimScalar(5), SimScalar(6)));
  EXPECT_EQ(static_cast<int>(e.Cause), 29);
  // AiAttack, the type of Cause, must stay one byte wide.
  static_assert(sizeof(AiAttack) == 1);
}

TEST(SimEvent, VisitNamesTheSeventeenFieldsInDeclarationOrder) {
  std::vector<std::string_view> names;
  // Visit passes the name and value of each field to the callback. The generic parameter accepts
  // the differing field types, and only the names are kept.
  SimEvent{}.Visit([&names](std::string_view name, const auto&) { names.push_back(name); });
  const std::vector<std::string_view> expected = {
      "Type",    "Subject",  "Other",          "Position", "SegmentEnd",   "Amount",
      "Element", "Reaction", "Ability",        "Status",   "OtherElement", "FromArea",
      "Group",   "Owner",    "ReactionAmount", "Crit",     "Cause"};
  EXPECT_EQ(names, expected);
}

TEST(SimEvent, PrinterShowsEveryFieldByNameWithRawScalars) {
  // SegmentEnd and Crit are left out, and the printer still shows them with their defaults. Raw -1
  // is -2^-32, about -2.33E-10. Negative raws are written as a sign and a hexadecimal magnitude,
  // so -2 becomes -0x200000000.
  const SimEvent e{.Type = SimEventType::EnemyHit,
                   .Subject = 7,
                   .Other = 8,
                   .Position = Vec2(SimScalar::Decimal("1.5"), SimScalar(-2)),
                   .Amount = SimScalar::FromRaw(-1),
                   .Element = Element::Storm,
                   .Reaction = ReactedState::Steam,
                   .Ability = AbilityId::IceLance,
                   .Status = StatusKind::Brittle,
                   .OtherElement = Element::Frost,
                   .FromArea = true,
                   .Group = DamageGroup::Status,
                   .Owner = -2,
                   .ReactionAmount = SimScalar(4),
                   .Cause = static_cast<AiAttack>(1)};
  EXPECT_EQ(testing::PrintToString(e),
            "{Type=EnemyHit, Subject=7, Other=8, Position=(1.5 (raw 0x180000000), -2 (raw "
            "-0x200000000)), "
            "SegmentEnd=(0 (raw 0x0), 0 (raw 0x0)), Amount=-2.3283064365386963E-10 (raw -0x1), "
            "Element=Storm, "
            "Reaction=Steam, Ability=IceLance, Status=Brittle, OtherElement=Frost, FromArea=true, "
            "Group=Status, "
            "Owner=-2, ReactionAmount=4 (raw 0x400000000), Crit=false, Cause=Lunge}");
}

TEST(SimEvent, OwnerCodes) {
  // The codes are negative, which keeps them apart from the default owner 0.
  EXPECT_EQ(SimEvent::DashDodgeOwner, -1);
  EXPECT_EQ(SimEvent::WorldOwner, -2);
  EXPECT_EQ(SimEvent::BlindMissOwner, -3);
  EXPECT_EQ(SimEvent::ImmuneTickOwner, -4);
}

TEST(SimEventType, HasOneHundredTwentyFourNamedValues) {
  struct Case {
    SimEventType type;
    int value;
    const char* name;
  };
  // The anchors are spread over the range; a value inserted anywhere before the last one moves
  // PassiveProc off 123.
  const Case anchors[] = {
      {SimEventType::AbilityCast, 0, "AbilityCast"},
      {SimEventType::Reaction, 8, "Reaction"},
      {SimEventType::ActionRefused, 35, "ActionRefused"},
      {SimEventType::PlayerLeft, 43, "PlayerLeft"},
      {SimEventType::HazardStruck, 54, "HazardStruck"},
      {SimEventType::DoorsUnlocked, 76, "DoorsUnlocked"},
      {SimEventType::BossWindowTick, 95, "BossWindowTick"},
      {SimEventType::Pinged, 109, "Pinged"},
      {SimEventType::HoundZoneMoment, 119, "HoundZoneMoment"},
      {SimEventType::PassiveProc, 123, "PassiveProc"},
  };
  for (const Case& c : anchors) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<int>(c.type), c.value);
    EXPECT_EQ(NameOf(c.type), c.name);
  }
  std::set<std::string_view> names;
  // Non-empty names that still number 124 when gathered in a set mean that 0 to 123 has neither a
  // gap nor a repeated name. The next number, 124, has no name and prints as its digits.
  for (int i = 0; i <= 123; ++i) {
    SCOPED_TRACE(i);
    const std::string_view name = NameOf(static_cast<SimEventType>(i));
    EXPECT_FALSE(name.empty());
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 124u);
  EXPECT_TRUE(NameOf(static_cast<SimEventType>(124)).empty());
  EXPECT_EQ(ToString(static_cast<SimEventType>(124)), "124");
}

TEST(SimEventType, MomentValues) {
  EXPECT_EQ(static_cast<int>(LichMoment::ChainHit), 13);
  EXPECT_EQ(static_cast<int>(WardenHoldMoment::Ended), 7);
  EXPECT_EQ(static_cast<int>(HoundZoneMoment::WaveLanded), 8);
  EXPECT_EQ(ToString(LichMoment::WebStruck), "WebStruck");
  EXPECT_EQ(ToString(HoundZoneMoment::TomeDestroyed), "TomeDestroyed");
}

TEST(RoomOutcome, IncludesExactlyTheThirtyThreeOutcomeKinds) {
  // Of the anchor types above, 54, 76, 95 and 119 are outcomes, while 0, 8, 35, 43, 109 and 123
  // are not.
  const std::set<int> outcome = {5,  15, 16, 18,  48,  54,  55,  58,  59,  76,  77,
                                 78, 79, 80, 82,  85,  86,  88,  89,  90,  91,  93,
                                 95, 98, 99, 103, 104, 105, 108, 112, 115, 116, 119};
  // A number listed twice would vanish in the set, so the count is checked first.
  ASSERT_EQ(outcome.size(), 33u);
  for (int t = -5; t < 300; ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(RoomOutcome::Includes(static_cast<SimEventType>(t)), outcome.count(t) == 1);
  }
  // An Includes that indexes or shifts by the type's number has to reject these before doing so.
  // The lowest int is spelled -0x7FFFFFFF - 1 because 0x80000000 does not fit int.
  EXPECT_FALSE(RoomOutcome::Includes(static_cast<SimEventType>(0x7FFFFFFF)));
  EXPECT_FALSE(RoomOutcome::Includes(static_cast<SimEventType>(-0x7FFFFFFF - 1)));
}

TEST(RoomOutcome, KeepsTheRetiredEffigyAliveAndCopiesTheEvent) {
  auto effigy = std::make_shared<EffigyState>();
  effigy->Id = 41;
  SimEvent event{.Type = SimEventType::EffigyEnded,
                 .Subject = 41,
                 .Other = 2,
                 .Position = Vec2::Zero,
                 .Amount = SimScalar(1)};
  const RoomOutcome outcome(12, event, SimScalar::Zero, effigy, std::nullopt, false);
  // Drops the test's own reference, so the effigy now lives only through the outcome. Changing
  // event.Subject afterwards shows that the outcome holds a copy of the event: it still says 41.
  effigy.reset();
  event.Subject = 99;
  ASSERT_NE(outcome.RetiredEffigy, nullptr);
  EXPECT_EQ(outcome.RetiredEffigy->Id, 41);
  EXPECT_EQ(outcome.Event.Subject, 41);
  EXPECT_EQ(outcome.Tick, 12);
  EXPECT_FALSE(outcome.Strike.has_value());
}

TEST(EnemyStrike, TakesTheEnemysFiguresAndFallsBackToFacing) {
  EnemyState enemy;
  enemy.Kind = EnemyKind::Charger;
  enemy.ElementalAffinity = Element::Frost;
  enemy.AttackOrigin = Vec2(SimScalar(3), SimScalar(4));
  enemy.Facing = Vec2(SimScalar(1), SimScalar(0));
  enemy.Radius = SimScalar::Decimal("0.75");
  const Capsule shape(Vec2(SimScalar(3), SimScalar(4)), Vec2(SimScalar(5), SimScalar(4)),
                      SimScalar(1));

  // AttackDirection has not been set yet, and its default counts as no direction.
  const EnemyStrike facing(enemy, shape);
  EXPECT_EQ(facing.Kind, EnemyKind::Charger);
  EXPECT_EQ(facing.Element, Element::Frost);
  EXPECT_EQ(facing.Shape.B, shape.B);
  EXPECT_EQ(facing.Origin, enemy.AttackOrigin);
  EXPECT_EQ(facing.Direction, enemy.Facing);
  EXPECT_EQ(facing.BodyRadius, enemy.Radius);

  // A direction whose squared length truncates to zero still counts as none.
  enemy.AttackDirection = Vec2(SimScalar(0), SimScalar::FromRaw(0xFFFF));
  // 0xFFFF squared is 4294836225, just under 2^32, and truncates to raw 0. 0x10000 squared is
  // 2^32, which is raw 1, so that direction is used.
  EXPECT_EQ(EnemyStrike(enemy, shape).Direction, enemy.Facing);
  enemy.AttackDirection = Vec2(SimScalar(0), SimScalar::FromRaw(0x10000));
  EXPECT_EQ(EnemyStrike(enemy, shape).Direction, enemy.AttackDirection);
}

// The order is type, subject, other, position, amount, the two elements, reaction, ability,
// status, group and owner. The reaction amount, the crit mark and the area mark follow only when
// set. Scalars appear as plain decimals, without the raw form that the test printer adds.
TEST(SimEvent, ToStringEndsAtTheOwnerWithoutExtras) {
  const SimEvent plain{.Type = SimEventType::PlayerHit,
                       .Subject = 2,
                       .Other = 9,
                       .Position = Vec2(SimScalar::Decimal("1.5"), SimScalar(-2)),
                       .Amount = SimScalar::Decimal("12.5")};
  EXPECT_EQ(plain.ToString(),
            "PlayerHit #2 other=9 (1.5, -2) 12.5 None/None None None None Direct owner=0");

  const SimEvent full{.Type = SimEventType::EnemyHit,
                      .Subject = 7,
                      .Other = 3,
                      .Position = Vec2::Zero,
                      .Amount = SimScalar(5),
                      .Element = Element::Fire,
                      .Reaction = ReactedState::Plasma,
                      .Ability = AbilityId::Fireball,
                      .Status = StatusKind::Burn,
                      .OtherElement = Element::Storm,
                      .FromArea = true,
                      .Group = DamageGroup::Reaction,
                      .Owner = -2,
                      .ReactionAmount = SimScalar::Decimal("0.25"),
                      .Crit = true};
  EXPECT_EQ(full.ToString(),
            "EnemyHit #7 other=3 (0, 0) 5 Fire/Storm Plasma Fireball Burn Reaction owner=-2 "
            "reaction=0.25 "
            "crit from area");
}

}  // namespace
}  // namespace sim

/*
 * Guards the field lists that records publish through their static Fields function, and the test
 * helpers that print, compare and fill records through those lists. Typed tests run over the
 * record types in Listed: one measures the memory layout to prove that a list is complete and in
 * order, the others check that printing and filling reach the listed fields. The plain tests pin
 * exact output for a few records. Comparing and filling can be no better than the lists, so the
 * layout check is what the rest leans on.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/Shapes.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/FieldList.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/records/WardenState.h"
#include "tests/support/RecordFields.h"

namespace sim {
namespace {

using sim_testing::DifferingFields;
using sim_testing::FieldsText;

// Where one listed field sits inside its record, in bytes from the start of the record.
struct Slot {
  std::string Name;
  std::size_t Offset;
  std::size_t Size;
  std::size_t Align;
};

// Measures a live record: the visitor receives a reference to each field, and its address minus
// the record's address is the offset. The reference must be to the field itself, since a copy
// would have an unrelated address.
template <class T>
std::vector<Slot> SlotsOf(const T& record) {
  std::vector<Slot> slots;
  const auto* base = reinterpret_cast<const unsigned char*>(&record);
  T::Fields(
      [&](const char* name, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        const auto* at = reinterpret_cast<const unsigned char*>(&field);
        slots.push_back({name, static_cast<std::size_t>(at - base), sizeof(F), alignof(F)});
      },
      record);
  return slots;
}

// Rounds up to the next multiple of align and leaves exact multiples alone: AlignUp(5, 4) is 11 /
// 4 * 4 = 8, and AlignUp(8, 4) is also 8. The alignment must not be zero.
std::size_t AlignUp(std::size_t at, std::size_t align) { return (at + align - 1) / align * align; }

// Builds a record of any listed type on the heap. DummyMeter and HubState are built with
// arguments; if constexpr keeps the default construction from being compiled for them.
template <class T>
std::unique_ptr<T> Make() {
  if constexpr (std::is_same_v<T, DummyMeter>) {
    return std::make_unique<DummyMeter>(7);
  } else if constexpr (std::is_same_v<T, HubState>) {
    return std::make_unique<HubState>(Vec2::Zero);
  } else {
    return std::make_unique<T>();
  }
}

// What the fill leaves alone: shared objects and lists of owned parts.
template <class T>
struct Unfilled : IsOwnedList<T> {};
// Shared pointers to const data need this specialisation, because the general template asks only
// whether the type is an owned list.
template <class T>
struct Unfilled<std::shared_ptr<const T>> : std::true_type {};

// Empty fixture: the typed tests need only the type parameter. A new record type gets all three
// typed checks by joining the list below.
template <class T>
class ListedRecord : public ::testing::Test {};

using Listed =
    ::testing::Types<PlayerState, EnemyState, EffectState, HostileState, HazardState, EffigyState,
                     OrbitState, OrbitMark, PickupState, EnemyDeliveryState, PendingSplit,
                     RecentBurst, BarrelSpot, BossState, WardenState, LichState, FrostPatch,
                     RimeWall, TraceHistory, TracePath, HoundState, HoundOrb, AiState, StateId,
                     ChainState, Vec2, Capsule,
                     // RunState is left out: its door-zone cache, a derived view, is not listed.
                     RunPlayer, RunStats, Card, RoomMod, RoomSpec, PracticeState, PracticeSpawn,
                     DummyMeter, HubState, HubZone>;
TYPED_TEST_SUITE(ListedRecord, Listed);

// Each listed field starts where the previous one ends, give or take the
// padding its alignment needs, and the last one ends the record: a field
// listed twice, listed out of order, or left out (and not hidden in padding)
// breaks the chain.
TYPED_TEST(ListedRecord, CoversTheRecordInDeclarationOrder) {
  const auto record = Make<TypeParam>();
  const std::vector<Slot> slots = SlotsOf(*record);
  // Stops here on a mismatch, since offsets from a list of the wrong length would only bury the
  // cause.
  ASSERT_EQ(static_cast<int>(slots.size()), FieldCount<TypeParam>());

  // A record with virtual functions starts with its hidden table pointer, which no list names, so
  // the chain begins after it: at byte 8 where pointers take 8 bytes.
  std::size_t end = std::is_polymorphic_v<TypeParam> ? sizeof(void*) : 0;
  std::set<std::string> names;
  for (const Slot& slot : slots) {
    SCOPED_TRACE(slot.Name);
    EXPECT_FALSE(slot.Name.empty());
    EXPECT_TRUE(names.insert(slot.Name).second) << "listed twice";
    // For example, a 4-byte field ending at byte 4 and followed by one aligned to 8 must find that
    // one at byte 8. A gap of 8 bytes or more would mean that something was skipped.
    EXPECT_EQ(slot.Offset, AlignUp(end, slot.Align))
        << "a field before it is missing or out of order";
    end = slot.Offset + slot.Size;
  }
  // Tail padding counts too: a last field ending at byte 20 in a record aligned to 8 must give a
  // size of 24.
  EXPECT_EQ(AlignUp(end, alignof(TypeParam)), sizeof(TypeParam))
      << "a field after the last is missing";
}

TEST(FieldList, NamesComeInDeclarationOrderWithoutARecord) {
  std::vector<std::string> names;
  // A visitor that takes just the name needs no record, which is also what lets the count be
  // checked at compile time.
  HazardState::Fields([&](const char* name) { names.emplace_back(name); });
  const std::vector<std::string> expected = {
      "Id",         "Kind",       "DropEnemy", "OwnerEnemyId", "ChargePending",
      "Position",   "Radius",     "LiveTick",  "EndTick",      "NextDamageTick",
      "SegmentEnd", "AppearTick", "Damage"};
  EXPECT_EQ(names, expected);
  static_assert(FieldCount<HazardState>() == 13);
}

TEST(FieldList, VisitsTheSameFieldOfTwoRecordsTogether) {
  PendingSplit a;
  PendingSplit b;
  a.Children = 3;
  // The records reach the visitor in the order they are passed, so b is written and a is read.
  // Swapping them would overwrite the 3 with the default.
  VisitFields([](const char*, auto& to, const auto& from) { to = from; }, b, a);
  EXPECT_EQ(b.Children, 3);
}

TEST(RecordFields, PrintsASmallRecordExactly) {
  PickupState pickup;
  pickup.Id = 3;
  pickup.Position = Vec2(SimScalar(1), SimScalar::Decimal("-2.5"));
  pickup.EndTick = 90;
  pickup.HealFraction = SimScalar::Decimal("0.25");
  // Whole numbers print plainly, while fractions add their raw value so that near misses show: 2.5
  // times 2^32 is 0x280000000, and 0.25 times 2^32 is 0x40000000.
  EXPECT_EQ(::testing::PrintToString(pickup),
            "PickupState{Id=3, Position=(1, -2.5 [raw -0x280000000]), EndTick=90, "
            "HealFraction=0.25 [raw 0x40000000]}");
}

TEST(RecordFields, PrintsNestedValuesListsAndNames) {
  OrbitState orbit;
  orbit.Marks.push_back(OrbitMark{1, 22, 300});
  orbit.LabelledPartners = {4, 5};
  orbit.Slingshot = true;
  // FieldsText leaves out the type name that PrintToString puts in front. Nested records get their
  // own braces, lists get square brackets.
  EXPECT_EQ(
      FieldsText(orbit),
      "{Id=0, OwnerId=0, CastSlot=0, StartTick=0, EndTick=0, OrbCount=0, ThrownMask=0, Damage=0, "
      "DamageIncreased=0, HitRadius=0, Slingshot=true, Marks=[{Orb=1, EnemyId=22, Tick=300}], "
      "LabelledPartners=[4, 5]}");

  EnemyState enemy;
  enemy.Ai.State = StateId(AiAttack::Lunge, AiStage::WindUp);
  enemy.Kind = EnemyKind::Runner;
  // The full printout of an enemy is long, so only two stretches are matched; the second also pins
  // that ElementalAffinity comes directly after Kind.
  const std::string text = FieldsText(enemy);
  EXPECT_NE(text.find("Ai={State={Attack=Lunge, Stage=WindUp}, StateStartTick=0, StateEndTick=0}"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Kind=Runner, ElementalAffinity=None,"), std::string::npos) << text;
}

// Every field of every record shows up in its printout, in list order; a
// Vec2 prints as a plain pair.
TYPED_TEST(ListedRecord, PrintsEveryField) {
  if constexpr (std::is_same_v<TypeParam, Vec2>) return;
  const auto record = Make<TypeParam>();
  const std::string text = FieldsText(*record);
  std::size_t at = 0;
  // The separator is part of the search, so looking for "Id=" cannot stop inside "OwnerId=".
  const char* before = "{";
  TypeParam::Fields([&](const char* name) {
    const std::size_t found = text.find(before + std::string(name) + "=", at);
    EXPECT_NE(found, std::string::npos) << name << " in " << text;
    // Moving past each hit enforces the order. After a miss the position stays put, so later
    // fields still get a fair search.
    if (found != std::string::npos) at = found + 1;
    before = ", ";
  });
}

TEST(RecordFields, SameFieldsNamesTheNestedPathsThatDiffer) {
  BossState a;
  BossState b;
  EXPECT_TRUE(sim_testing::SameFields(a, b));

  // Both lists get one patch so that their lengths agree and the comparison goes down into the
  // elements.
  a.Lich.Frost.push_back(FrostPatch{});
  b.Lich.Frost.push_back(FrostPatch{});
  b.Lich.Frost[0].HalfWidth = SimScalar(2);
  // Lists of unequal length are reported once by their counts, without listing the extra elements.
  b.Hound.Orbs.emplace_back();
  b.StackDownUntilTick[3] = 40;
  // Lines come in the order BossState lists its fields, not in the order the changes were made
  // above.
  EXPECT_EQ(DifferingFields(a, b),
            (std::vector<std::string>{"Hound.Orbs: 0 items vs 1", "StackDownUntilTick[3]: 0 vs 40",
                                      "Lich.Frost[0].HalfWidth: 0 vs 2"}));
  EXPECT_FALSE(sim_testing::SameFields(a, b));
}

// The fill gives every leaf a value unlike its start, so a copy that matches
// a filled record has carried every field.
TYPED_TEST(ListedRecord, FillChangesEveryField) {
  // Both records come from the same Make call, so any difference between them is the work of the
  // fill.
  const auto fresh = Make<TypeParam>();
  const auto filled = Make<TypeParam>();
  sim_testing::FillFields(*filled);
  const std::vector<std::string> differ = DifferingFields(*fresh, *filled);
  TypeParam::Fields(
      [&](const char* name, const auto& field) {
        if constexpr (!Unfilled<std::remove_cvref_t<decltype(field)>>::value) {
          // A line about the field starts "Name:", "Name." or "Name[".
          const std::string prefix = name;
          bool found = false;
          for (const std::string& line : differ) {
            const char after = line.size() > prefix.size() ? line[prefix.size()] : '\0';
            found = found ||
                    (line.starts_with(prefix) && (after == ':' || after == '.' || after == '['));
          }
          EXPECT_TRUE(found) << name;
        }
      },
      *filled);
}

}  // namespace
}  // namespace sim

/*
 * Pins the number, the name and the printed text of the simulation's enum values. The helper R
 * turns a value of one enum type into a Row that holds actual and expected results side by side,
 * so a single loop can check many enum types. One table covers named values; a second covers
 * numbers without a name, where NameOf is empty and ToString falls back to the digits. Storage
 * widths are checked by the compiler before a test can run.
 */
#include "sim/core/SimEnums.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "sim/core/EnumFlags.h"

namespace sim {
namespace {

// The width decides how many bytes a stored value takes and which numbers a cast can hold, so
// changing one stops the build here.
static_assert(std::is_same_v<std::underlying_type_t<Element>, std::int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<HazardKind>, std::int32_t>);
static_assert(std::is_same_v<std::underlying_type_t<BossShot>, std::uint8_t>);
static_assert(std::is_same_v<std::underlying_type_t<FrostShape>, std::uint8_t>);
static_assert(sizeof(StatusKind) == 4 && sizeof(EndReason) == 4 && sizeof(DamageGroup) == 4);

// Number, Name and Text come from the code under test, the two Expected fields from the table.
// Number has 64 bits, so signed 32-bit and unsigned 8-bit values both fit unchanged.
struct Row {
  std::int64_t Number;
  std::int64_t Expected;
  std::string_view Name;
  std::string_view ExpectedName;
  std::string Text;
};

template <class E>
Row R(E value, std::int64_t expected, std::string_view name) {
  // The cast widens by value, so BossShot 200 stays 200 and StatusKind -1 stays -1.
  return {static_cast<std::int64_t>(ToUnderlying(value)), expected, NameOf(value), name,
          ToString(value)};
}

// Value initialization gives the enumerator numbered 0, which for Element is Fire; None is 3. A
// record that means to have no element has to set None itself, whereas a zeroed BossShot is
// already None.
TEST(SimEnums, DefaultElementIsFire) {
  Element element{};
  EXPECT_EQ(element, Element::Fire);
  struct Record {
    Element E{};
    BossShot Shot{};
    FrostShape Shape{};
  } record;
  EXPECT_EQ(record.E, Element::Fire);
  EXPECT_EQ(record.Shot, BossShot::None);
  EXPECT_EQ(record.Shape, FrostShape::Strip);
}

// The numbers are carried by snapshots, wire records and recordings.
TEST(SimEnums, NumbersAndNamesAreExact) {
  // The loop sees only what is listed, so a new enumerator needs its own row here.
  const Row rows[] = {
      R(Element::Fire, 0, "Fire"),
      R(Element::Frost, 1, "Frost"),
      R(Element::Storm, 2, "Storm"),
      R(Element::None, 3, "None"),
      R(ReactedState::None, 0, "None"),
      R(ReactedState::Plasma, 1, "Plasma"),
      R(ReactedState::Steam, 2, "Steam"),
      R(ReactedState::Blizzard, 3, "Blizzard"),
      R(ReactedState::Velmora, 4, "Velmora"),
      R(StatusKind::None, 0, "None"),
      R(StatusKind::Burn, 1, "Burn"),
      R(StatusKind::Chill, 2, "Chill"),
      R(StatusKind::Shocked, 3, "Shocked"),
      R(StatusKind::Volatile, 4, "Volatile"),
      R(StatusKind::Blind, 5, "Blind"),
      R(StatusKind::Freeze, 6, "Freeze"),
      R(StatusKind::Brittle, 7, "Brittle"),
      R(StatusKind::Marked, 8, "Marked"),
      R(StatusKind::Stun, 9, "Stun"),
      R(DamageGroup::Direct, 0, "Direct"),
      R(DamageGroup::Reaction, 1, "Reaction"),
      R(DamageGroup::Status, 2, "Status"),
      R(EndReason::None, 0, "None"),
      R(EndReason::Expired, 1, "Expired"),
      R(EndReason::Wall, 2, "Wall"),
      R(EndReason::Spent, 3, "Spent"),
      R(EndReason::Fired, 4, "Fired"),
      R(EndReason::Released, 5, "Released"),
      R(EndReason::OwnerGone, 6, "OwnerGone"),
      R(EndReason::Separated, 7, "Separated"),
      R(EndReason::Blocked, 8, "Blocked"),
      R(EnemyModifier::None, 0, "None"),
      R(EnemyModifier::Enraged, 1, "Enraged"),
      R(EnemyModifier::Swift, 2, "Swift"),
      R(EnemyModifier::Warded, 3, "Warded"),
      R(EnemyModifier::Brood, 4, "Brood"),
      R(HazardKind::Lava, 0, "Lava"),
      R(HazardKind::Strike, 1, "Strike"),
      R(HazardKind::DeathBlast, 2, "DeathBlast"),
      R(HazardKind::Embers, 3, "Embers"),
      R(HazardKind::Rime, 4, "Rime"),
      R(HazardKind::Static, 5, "Static"),
      R(HazardKind::RiftEruption, 6, "RiftEruption"),
      R(HazardKind::IceTrail, 7, "IceTrail"),
      R(HazardKind::StormPatch, 8, "StormPatch"),
      R(HazardKind::MoltenCrack, 9, "MoltenCrack"),
      R(HazardKind::FrostCreep, 10, "FrostCreep"),
      R(HazardKind::ChargeTrail, 11, "ChargeTrail"),
      R(HazardKind::StompArea, 12, "StompArea"),
      R(HazardKind::AnvilCrush, 13, "AnvilCrush"),
      R(HazardKind::DormantCrack, 14, "DormantCrack"),
      R(HazardKind::HammerCircle, 15, "HammerCircle"),
      R(HazardKind::EliteFirePatch, 16, "EliteFirePatch"),
      R(HazardKind::EliteFrostPatch, 17, "EliteFrostPatch"),
      R(HazardKind::EliteStormCircle, 18, "EliteStormCircle"),
      R(HazardKind::EliteFireTrail, 19, "EliteFireTrail"),
      R(HazardKind::EliteFrostTrail, 20, "EliteFrostTrail"),
      R(HazardKind::EliteStormTrail, 21, "EliteStormTrail"),
      R(HazardKind::OrbitalDrop, 22, "OrbitalDrop"),
      R(EnemyDeliveryKind::Heal, 0, "Heal"),
      R(EnemyDeliveryKind::Bombardment, 1, "Bombardment"),
      R(EnemyDeliveryKind::ShieldWave, 2, "ShieldWave"),
      R(BossShot::None, 0, "None"),
      R(BossShot::Rivet, 1, "Rivet"),
      R(BossShot::Spear, 2, "Spear"),
      R(BossShot::RingShard, 3, "RingShard"),
      R(BossShot::SpiralLine, 4, "SpiralLine"),
      R(FrostShape::Strip, 0, "Strip"),
      R(FrostShape::Box, 1, "Box"),
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.ExpectedName));
    EXPECT_EQ(row.Number, row.Expected);
    EXPECT_EQ(row.Name, row.ExpectedName);
    EXPECT_EQ(row.Text, row.ExpectedName);
  }
}

// The numbers lie just past the last name in the table above (Element ends at 3, HazardKind at
// 22), below zero, or far out. The -1 row also shows that StatusKind is signed, which its size
// check does not: unsigned, it would widen to 4294967295.
TEST(SimEnums, UnnamedValuesHaveNoNameAndPrintTheirNumber) {
  const Row rows[] = {
      R(static_cast<Element>(4), 4, ""),      R(static_cast<HazardKind>(23), 23, ""),
      R(static_cast<StatusKind>(-1), -1, ""), R(static_cast<EndReason>(INT32_MAX), INT32_MAX, ""),
      R(static_cast<BossShot>(200), 200, ""),  // a number, not a character
      R(static_cast<FrostShape>(2), 2, ""),
  };
  for (const Row& row : rows) {
    // The expected name is empty here, so the number labels a failure.
    SCOPED_TRACE(row.Expected);
    EXPECT_EQ(row.Number, row.Expected);
    EXPECT_EQ(row.Name, "");
    EXPECT_EQ(row.Text, std::to_string(row.Expected));
  }
}

}  // namespace
}  // namespace sim

/*
 * Supplies the text for the boss fight enums: floor themes, stagger causes, phases and boss
 * attacks. Each NameOf switch maps a value to a string literal and falls through to an empty view
 * for an unknown number; the ToString overloads at the end wrap the same lookup and put the number
 * in place of a missing name.
 */
#include "sim/core/ids/BossEnums.h"

#include "sim/core/EnumFlags.h"

namespace sim {

// The enum has no None value: a zeroed theme is a real one and reads "Sanctum".
std::string_view NameOf(RoomTheme value) noexcept {
  switch (value) {
    case RoomTheme::Sanctum:
      return "Sanctum";
    case RoomTheme::Library:
      return "Library";
    case RoomTheme::Forge:
      return "Forge";
    case RoomTheme::Catacomb:
      return "Catacomb";
  }
  return {};
}

// BlinkBreak also exists in AiTrigger, but is 1 here and 7 there, so the two must be matched by
// name or by an explicit mapping, not by number.
std::string_view NameOf(BossStaggerTrigger value) noexcept {
  switch (value) {
    case BossStaggerTrigger::OverheatBackArc:
      return "OverheatBackArc";
    case BossStaggerTrigger::BlinkBreak:
      return "BlinkBreak";
    case BossStaggerTrigger::StackTopple:
      return "StackTopple";
    case BossStaggerTrigger::Momentum:
      return "Momentum";
    case BossStaggerTrigger::Stand:
      return "Stand";
    case BossStaggerTrigger::Tomes:
      return "Tomes";
  }
  return {};
}

// Apart from Rising at 0, the number equals the phase the name spells out: 2 gives "Two".
std::string_view NameOf(BossPhase value) noexcept {
  switch (value) {
    case BossPhase::Rising:
      return "Rising";
    case BossPhase::One:
      return "One";
    case BossPhase::Two:
      return "Two";
    case BossPhase::Three:
      return "Three";
  }
  return {};
}

// These names recur in AiAttack under other numbers, and the distance is not constant: HammerSlam
// is 1 here and 16 there, RimeSpiral 24 and 41, HoundBite 29 and 47. Adding a fixed offset would
// therefore not convert one enum into the other.
std::string_view NameOf(BossAttack value) noexcept {
  switch (value) {
    case BossAttack::None:
      return "None";
    case BossAttack::HammerSlam:
      return "HammerSlam";
    case BossAttack::Stomp:
      return "Stomp";
    case BossAttack::ForgeSweep:
      return "ForgeSweep";
    case BossAttack::SlagPour:
      return "SlagPour";
    case BossAttack::RivetShot:
      return "RivetShot";
    case BossAttack::BellowsBlast:
      return "BellowsBlast";
    case BossAttack::GreatForging:
      return "GreatForging";
    case BossAttack::IceSpearVolley:
      return "IceSpearVolley";
    case BossAttack::ShardRing:
      return "ShardRing";
    case BossAttack::FrostCreep:
      return "FrostCreep";
    case BossAttack::GraveSpikes:
      return "GraveSpikes";
    case BossAttack::Shatter:
      return "Shatter";
    case BossAttack::GraveWail:
      return "GraveWail";
    case BossAttack::AbsoluteWinter:
      return "AbsoluteWinter";
    case BossAttack::ThunderCharge:
      return "ThunderCharge";
    case BossAttack::DoubleBack:
      return "DoubleBack";
    case BossAttack::BoltLines:
      return "BoltLines";
    case BossAttack::PageStorm:
      return "PageStorm";
    case BossAttack::ThunderHowl:
      return "ThunderHowl";
    case BossAttack::ChainLash:
      return "ChainLash";
    case BossAttack::StormCircuit:
      return "StormCircuit";
    case BossAttack::AnvilToss:
      return "AnvilToss";
    case BossAttack::FurnaceVent:
      return "FurnaceVent";
    case BossAttack::RimeSpiral:
      return "RimeSpiral";
    case BossAttack::FrostTornado:
      return "FrostTornado";
    case BossAttack::RimeTrace:
      return "RimeTrace";
    case BossAttack::PillarWeb:
      return "PillarWeb";
    case BossAttack::RimeWall:
      return "RimeWall";
    case BossAttack::HoundBite:
      return "HoundBite";
    case BossAttack::ChargedSwipe:
      return "ChargedSwipe";
    case BossAttack::Cutoff:
      return "Cutoff";
  }
  // Numbers outside 0 to 31, negative ones included, end here because the underlying type is a
  // signed 32-bit integer.
  return {};
}

// A number without a name stays visible in the text: 32 as a BossAttack gives "32", where NameOf
// would give nothing.
std::string ToString(RoomTheme value) { return NameOrNumber(value); }
std::string ToString(BossStaggerTrigger value) { return NameOrNumber(value); }
std::string ToString(BossPhase value) { return NameOrNumber(value); }
std::string ToString(BossAttack value) { return NameOrNumber(value); }

}  // namespace sim

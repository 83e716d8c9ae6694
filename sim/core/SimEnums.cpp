/*
 * Turns the simulation's small enums into text in two layers. The NameOf overloads map a value to
 * a string literal through a switch and give an empty view for a number that no case lists. The
 * ToString overloads pass the value to NameOrNumber and return a string the caller owns, with the
 * number standing in where there is no name. The enum's type alone picks the overload, since
 * scoped enums do not convert to one another or to integers. Nothing here keeps state, so calls
 * may come in any order.
 */
#include "sim/core/SimEnums.h"

#include "sim/core/EnumFlags.h"

namespace sim {

// The view points at a string literal, which lives as long as the program, so a caller may keep it
// without copying the text. With no default in the switch, a compiler's switch warning can point
// at an enumerator added without a case; a default would silence that.
std::string_view NameOf(Element value) noexcept {
  switch (value) {
    case Element::Fire:
      return "Fire";
    case Element::Frost:
      return "Frost";
    case Element::Storm:
      return "Storm";
    // None is 3 here but 0 in ReactedState or StatusKind, so the text "None" cannot be turned back
    // into a number without knowing which enum it came from.
    case Element::None:
      return "None";
  }
  // Reachable, because an enum with a fixed underlying type can hold numbers that no enumerator
  // has: Element 7 matches no case and ends here. The empty view stays distinct from None, whose
  // name has four letters.
  return {};
}

std::string_view NameOf(ReactedState value) noexcept {
  switch (value) {
    case ReactedState::None:
      return "None";
    case ReactedState::Plasma:
      return "Plasma";
    case ReactedState::Steam:
      return "Steam";
    case ReactedState::Blizzard:
      return "Blizzard";
    case ReactedState::Velmora:
      return "Velmora";
  }
  return {};
}

// The values are consecutive numbers, not bits, so one value names one status. Combining Burn (1)
// and Chill (2) with a bitwise or would give 3, which reads as Shocked.
std::string_view NameOf(StatusKind value) noexcept {
  switch (value) {
    case StatusKind::None:
      return "None";
    case StatusKind::Burn:
      return "Burn";
    case StatusKind::Chill:
      return "Chill";
    case StatusKind::Shocked:
      return "Shocked";
    case StatusKind::Volatile:
      return "Volatile";
    case StatusKind::Blind:
      return "Blind";
    case StatusKind::Freeze:
      return "Freeze";
    case StatusKind::Brittle:
      return "Brittle";
    case StatusKind::Marked:
      return "Marked";
    case StatusKind::Stun:
      return "Stun";
  }
  return {};
}

std::string_view NameOf(DamageGroup value) noexcept {
  switch (value) {
    case DamageGroup::Direct:
      return "Direct";
    case DamageGroup::Reaction:
      return "Reaction";
    case DamageGroup::Status:
      return "Status";
  }
  return {};
}

std::string_view NameOf(EndReason value) noexcept {
  switch (value) {
    case EndReason::None:
      return "None";
    case EndReason::Expired:
      return "Expired";
    case EndReason::Wall:
      return "Wall";
    case EndReason::Spent:
      return "Spent";
    case EndReason::Fired:
      return "Fired";
    case EndReason::Released:
      return "Released";
    case EndReason::OwnerGone:
      return "OwnerGone";
    case EndReason::Separated:
      return "Separated";
    case EndReason::Blocked:
      return "Blocked";
  }
  return {};
}

std::string_view NameOf(EnemyModifier value) noexcept {
  switch (value) {
    case EnemyModifier::None:
      return "None";
    case EnemyModifier::Enraged:
      return "Enraged";
    case EnemyModifier::Swift:
      return "Swift";
    case EnemyModifier::Warded:
      return "Warded";
    case EnemyModifier::Brood:
      return "Brood";
  }
  return {};
}

// This enum has no None: a zeroed value reads as Lava, and 23 is the first number past the end
// that gives an empty view.
std::string_view NameOf(HazardKind value) noexcept {
  switch (value) {
    case HazardKind::Lava:
      return "Lava";
    case HazardKind::Strike:
      return "Strike";
    case HazardKind::DeathBlast:
      return "DeathBlast";
    case HazardKind::Embers:
      return "Embers";
    case HazardKind::Rime:
      return "Rime";
    case HazardKind::Static:
      return "Static";
    case HazardKind::RiftEruption:
      return "RiftEruption";
    case HazardKind::IceTrail:
      return "IceTrail";
    case HazardKind::StormPatch:
      return "StormPatch";
    case HazardKind::MoltenCrack:
      return "MoltenCrack";
    case HazardKind::FrostCreep:
      return "FrostCreep";
    case HazardKind::ChargeTrail:
      return "ChargeTrail";
    case HazardKind::StompArea:
      return "StompArea";
    case HazardKind::AnvilCrush:
      return "AnvilCrush";
    case HazardKind::DormantCrack:
      return "DormantCrack";
    case HazardKind::HammerCircle:
      return "HammerCircle";
    case HazardKind::EliteFirePatch:
      return "EliteFirePatch";
    case HazardKind::EliteFrostPatch:
      return "EliteFrostPatch";
    case HazardKind::EliteStormCircle:
      return "EliteStormCircle";
    case HazardKind::EliteFireTrail:
      return "EliteFireTrail";
    case HazardKind::EliteFrostTrail:
      return "EliteFrostTrail";
    case HazardKind::EliteStormTrail:
      return "EliteStormTrail";
    case HazardKind::OrbitalDrop:
      return "OrbitalDrop";
  }
  return {};
}

std::string_view NameOf(EnemyDeliveryKind value) noexcept {
  switch (value) {
    case EnemyDeliveryKind::Heal:
      return "Heal";
    case EnemyDeliveryKind::Bombardment:
      return "Bombardment";
    case EnemyDeliveryKind::ShieldWave:
      return "ShieldWave";
  }
  return {};
}

std::string_view NameOf(BossShot value) noexcept {
  switch (value) {
    case BossShot::None:
      return "None";
    case BossShot::Rivet:
      return "Rivet";
    case BossShot::Spear:
      return "Spear";
    case BossShot::RingShard:
      return "RingShard";
    case BossShot::SpiralLine:
      return "SpiralLine";
  }
  return {};
}

std::string_view NameOf(FrostShape value) noexcept {
  switch (value) {
    case FrostShape::Strip:
      return "Strip";
    case FrostShape::Box:
      return "Box";
  }
  return {};
}

// These wrappers keep NameOrNumber out of SimEnums.h, which includes only standard headers. A new
// enum needs its own NameOf and its own line here.
std::string ToString(Element value) { return NameOrNumber(value); }
std::string ToString(ReactedState value) { return NameOrNumber(value); }
std::string ToString(StatusKind value) { return NameOrNumber(value); }
std::string ToString(DamageGroup value) { return NameOrNumber(value); }
std::string ToString(EndReason value) { return NameOrNumber(value); }
std::string ToString(EnemyModifier value) { return NameOrNumber(value); }
std::string ToString(HazardKind value) { return NameOrNumber(value); }
std::string ToString(EnemyDeliveryKind value) { return NameOrNumber(value); }
std::string ToString(BossShot value) { return NameOrNumber(value); }
std::string ToString(FrostShape value) { return NameOrNumber(value); }

}  // namespace sim

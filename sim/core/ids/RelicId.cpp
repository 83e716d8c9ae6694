/*
 * Turns relic keys and equipment slots into text. Each NameOf is a switch over the members that
 * returns a string literal, and an empty view stands for a number without a member. The ToString
 * overloads build on that through NameOrNumber.
 */
#include "sim/core/ids/RelicId.h"

#include "sim/core/EnumFlags.h"

namespace sim {

std::string_view NameOf(RelicId value) noexcept {
  switch (value) {
    // None is a named value and yields "None", so an empty result means an unknown number, not an
    // absent relic.
    case RelicId::None:
      return "None";
    case RelicId::EmberTreads:
      return "EmberTreads";
    case RelicId::FrostShell:
      return "FrostShell";
    case RelicId::StormTreads:
      return "StormTreads";
    case RelicId::FirstSpark:
      return "FirstSpark";
    case RelicId::BloodVial:
      return "BloodVial";
    case RelicId::GoldTooth:
      return "GoldTooth";
    case RelicId::Hourglass:
      return "Hourglass";
    case RelicId::SigilOfRecovery:
      return "SigilOfRecovery";
    case RelicId::PlasmaPrism:
      return "PlasmaPrism";
    case RelicId::LastBreath:
      return "LastBreath";
    case RelicId::EchoStone:
      return "EchoStone";
    case RelicId::Prism:
      return "Prism";
    case RelicId::FarLens:
      return "FarLens";
    case RelicId::OverchargeRod:
      return "OverchargeRod";
    case RelicId::NearLens:
      return "NearLens";
    case RelicId::ConductorsBaton:
      return "ConductorsBaton";
    case RelicId::EmberHeart:
      return "EmberHeart";
    case RelicId::RimeHeart:
      return "RimeHeart";
    case RelicId::StormHeart:
      return "StormHeart";
    case RelicId::SteamPrism:
      return "SteamPrism";
    case RelicId::BlizzardPrism:
      return "BlizzardPrism";
    case RelicId::FrostTreads:
      return "FrostTreads";
    case RelicId::SwiftWraps:
      return "SwiftWraps";
    case RelicId::SprintersLaces:
      return "SprintersLaces";
    case RelicId::RallyBoots:
      return "RallyBoots";
    case RelicId::IronCharm:
      return "IronCharm";
    case RelicId::WardStone:
      return "WardStone";
    case RelicId::PhantomVeil:
      return "PhantomVeil";
  }
  // A number such as 29, one past PhantomVeil, ends here. Relics without a catalog entry still
  // have a case above and keep their names.
  return {};
}

// Focus is 0, so a zero-initialised slot reads as "Focus"; the enum has no member for no slot at
// all.
std::string_view NameOf(EquipSlot value) noexcept {
  switch (value) {
    case EquipSlot::Focus:
      return "Focus";
    case EquipSlot::Charm:
      return "Charm";
    case EquipSlot::Boots:
      return "Boots";
    case EquipSlot::Amulet:
      return "Amulet";
  }
  return {};
}

std::string ToString(RelicId value) { return NameOrNumber(value); }
std::string ToString(EquipSlot value) { return NameOrNumber(value); }

}  // namespace sim

#pragma once
// The keys of relics and the equipment slots they go in: light enough for
// every record to include. The numbers travel in saves and recordings: never
// renumber.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

// None, FirstSpark, GoldTooth, Hourglass and Prism have no catalog entry.
enum class RelicId : std::int32_t {
  None = 0,
  EmberTreads = 1,
  FrostShell = 2,
  StormTreads = 3,
  FirstSpark = 4,
  BloodVial = 5,
  GoldTooth = 6,
  Hourglass = 7,
  SigilOfRecovery = 8,
  PlasmaPrism = 9,
  LastBreath = 10,
  EchoStone = 11,
  Prism = 12,
  FarLens = 13,
  OverchargeRod = 14,
  NearLens = 15,
  ConductorsBaton = 16,
  EmberHeart = 17,
  RimeHeart = 18,
  StormHeart = 19,
  SteamPrism = 20,
  BlizzardPrism = 21,
  FrostTreads = 22,
  SwiftWraps = 23,
  SprintersLaces = 24,
  RallyBoots = 25,
  IronCharm = 26,
  WardStone = 27,
  PhantomVeil = 28,
};

enum class EquipSlot : std::int32_t {
  Focus = 0,
  Charm = 1,
  Boots = 2,
  Amulet = 3,
};

// The value's name, or "" for a number without one.
std::string_view NameOf(RelicId value) noexcept;
std::string_view NameOf(EquipSlot value) noexcept;

// The value's name, or its number for a value without one.
std::string ToString(RelicId value);
std::string ToString(EquipSlot value);

}  // namespace sim

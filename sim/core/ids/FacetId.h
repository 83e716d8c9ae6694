#pragma once
// The facets that upgrade the draftable abilities and the Bolt. The member
// names are the facet names of the kit text; the numbers travel in saves.
#include <cstdint>
#include <string>
#include <string_view>

namespace sim {

enum class FacetId : std::int32_t {
  None = 0,
  Fork = 1,
  Pierce = 2,
  Explosive = 3,
  Knockback = 4,
  Backdraft = 5,
  Firesweep = 6,
  EscalatingBurn = 7,
  FiringLine = 8,
  Afterfall = 9,
  ImpactCrater = 10,
  Concussion = 11,
  RollingBoulder = 12,
  Corona = 13,
  Slingshot = 14,
  HeatShove = 15,
  SearingBrand = 16,
  EchoingNova = 17,
  DeepFreeze = 18,
  LingeringFrost = 19,
  FrostStep = 20,
  DeepeningCold = 21,
  GlacialBastion = 22,
  Frostwind = 23,
  FlashFreeze = 24,
  ShatteringEffigy = 25,
  FrozenIdol = 26,
  Sentinel = 27,
  Entomb = 28,
  Thunderlance = 29,
  RunningCurrent = 30,
  Surge = 31,
  Paralysis = 32,
  Magnetic = 33,
  Detonation = 34,
  Discharge = 35,
  ChargedTrail = 36,
  Aftershock = 37,
  Thunderstruck = 38,
  StaticGround = 39,
  Feedback = 40,
  Homing = 41,
  UndyingFlame = 42,
  Polarity = 43,
  FireDance = 44,
  SharpEdge = 45,
  ImbueFrost = 46,
  Lifeline = 47,
  ScatteringBeam = 48,
  Seeking = 49,
  EyeOfTheStorm = 50,
};

// The value's name, or "" for a number without one.
std::string_view NameOf(FacetId value) noexcept;
// The value's name, or its number for a value without one.
std::string ToString(FacetId value);

}  // namespace sim

/*
 * Gives the fight's phases and attacks printable names. The two NameOf switches return views of
 * string literals, which live as long as the program, so a caller may keep them; the ToString
 * overloads hand the value to NameOrNumber and return an owned string.
 */
#include "sim/core/records/WardenState.h"

#include "sim/core/EnumFlags.h"
namespace sim {

std::string_view NameOf(WardenPhase value) noexcept {
  switch (value) {
    case WardenPhase::Rising:
      return "Rising";
    case WardenPhase::Attuned:
      return "Attuned";
    case WardenPhase::Fractured:
      return "Fractured";
    case WardenPhase::Velmorance:
      return "Velmorance";
  }
  // Reached only by a value outside the four phases, such as a cast 4; the empty view means no
  // name.
  return {};
}

std::string_view NameOf(WardenAttack value) noexcept {
  switch (value) {
    case WardenAttack::None:
      return "None";
    case WardenAttack::EmberRain:
      return "EmberRain";
    case WardenAttack::FlameSweep:
      return "FlameSweep";
    case WardenAttack::ShardVolley:
      return "ShardVolley";
    case WardenAttack::GlacialRing:
      return "GlacialRing";
    case WardenAttack::ThunderCall:
      return "ThunderCall";
    case WardenAttack::ArcLines:
      return "ArcLines";
    case WardenAttack::RiftSlam:
      return "RiftSlam";
    case WardenAttack::VelmoraNova:
      return "VelmoraNova";
    case WardenAttack::RimLash:
      return "RimLash";
  }
  return {};
}

std::string ToString(WardenPhase value) { return NameOrNumber(value); }
std::string ToString(WardenAttack value) { return NameOrNumber(value); }

}  // namespace sim

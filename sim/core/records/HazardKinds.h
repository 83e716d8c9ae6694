#pragma once
// The hazard kind tables, which the hazard record answers from as well.
#include "sim/core/SimEnums.h"

namespace sim::HazardKinds {

// Ticks: the hazard lives between its live and end ticks (the ice trail and
// the elite frost kinds without damage); otherwise it strikes once. Any
// unnamed kind value is fire. Inert: boss attack markers that only wait for
// their end. Inline: the hazard loops ask them per hazard every tick.
inline bool Ticks(HazardKind kind) noexcept {
  switch (kind) {
    case HazardKind::Lava:
    case HazardKind::Embers:
    case HazardKind::Rime:
    case HazardKind::Static:
    case HazardKind::IceTrail:
    case HazardKind::StormPatch:
    case HazardKind::MoltenCrack:
    case HazardKind::FrostCreep:
    case HazardKind::EliteFirePatch:
    case HazardKind::EliteFrostPatch:
    case HazardKind::EliteFireTrail:
    case HazardKind::EliteFrostTrail:
      return true;
    default:
      return false;
  }
}

inline sim::Element ElementOf(HazardKind kind) noexcept {
  switch (kind) {
    case HazardKind::Strike:
    case HazardKind::Static:
    case HazardKind::StormPatch:
    case HazardKind::EliteStormCircle:
    case HazardKind::EliteStormTrail:
      return sim::Element::Storm;
    case HazardKind::Rime:
    case HazardKind::IceTrail:
    case HazardKind::FrostCreep:
    case HazardKind::EliteFrostPatch:
    case HazardKind::EliteFrostTrail:
      return sim::Element::Frost;
    case HazardKind::DeathBlast:
    case HazardKind::RiftEruption:
    case HazardKind::StompArea:
    case HazardKind::AnvilCrush:
    case HazardKind::DormantCrack:
    case HazardKind::HammerCircle:
    case HazardKind::OrbitalDrop:
      return sim::Element::None;
    default:
      return sim::Element::Fire;
  }
}

inline bool Inert(HazardKind kind) noexcept {
  return kind >= HazardKind::StompArea && kind <= HazardKind::HammerCircle;
}

}  // namespace sim::HazardKinds

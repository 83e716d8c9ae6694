#pragma once
// How big a floor's offers are. What the modifiers do in the room they lead
// into (tiers, the Brood chance, Enrage) is in
// sim/core/records/ModifierEffects.h, which the fight rules read.
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/ModifierEffects.h"

namespace sim::RoomModifiers {

// The least and most modifiers of an offer.
struct Band {
  int Min = 0;
  int Max = 0;
  friend constexpr bool operator==(const Band&, const Band&) = default;
};

// Floor 1 and below offer no modifiers: all three are 0 there.
int TierCap(int floor) noexcept;
Band CountBand(int floor) noexcept;
// room is the room the offer leads into.
int Budget(int floor, int room) noexcept;

// The heaviest spec, for stress runs.
RoomSpec WorstRoom();

}  // namespace sim::RoomModifiers

/*
 * Sizes offers by integer arithmetic on floor and room, each result levelling off at a fixed cap.
 */
#include "sim/runs/RoomModifiers.h"

#include <array>

#include "sim/core/SimMath.h"

namespace sim::RoomModifiers {

int TierCap(int floor) noexcept {
  if (floor <= 1) return 0;
  return SimMath::Min(floor / 2, 5);
}

Band CountBand(int floor) noexcept {
  if (floor <= 1) return Band{};
  return Band{SimMath::Min(floor - 1, 5), SimMath::Min(floor + 1, 5)};
}

int Budget(int floor, int room) noexcept {
  if (floor <= 1) return 0;
  // Floor 2, room 1 gives 0 / 3 + 1 = 1; each further floor adds 2, until floor 14 reaches 25.
  return SimMath::Min(25, (6 * floor + room - 13) / 3 + 1);
}

RoomSpec WorstRoom() {
  const std::array<RoomMod, 5> mods{
      RoomMod(RoomModifier::VolatileDead, 5), RoomMod(RoomModifier::Brood, 5),
      RoomMod(RoomModifier::LavaFloor, 5),    RoomMod(RoomModifier::Horde, 5),
      RoomMod(RoomModifier::Escort, 5),
  };
  return RoomSpec(RoomReward::Rest, mods);
}

}  // namespace sim::RoomModifiers

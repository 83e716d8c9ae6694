/*
 * Turns seconds, floors, player counts and rooms into tuning values, keeping no state between
 * calls. Both elite chances run one wrapping line formula and then limit its result. The winter
 * wind-up adds two fixed phases to a per-floor look-up in BossLadder.
 */
#include "sim/core/tuning/TuningFunctions.h"

#include "sim/core/SimMath.h"
#include "sim/core/ids/RunEnums.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningSpells.h"

namespace sim::Tuning {

namespace {

// Floors far beyond any run must not make the formulas undefined: wrap as
// 32-bit integers do.
constexpr int WrappingLine(int slope, int x, int offset) noexcept {
  return static_cast<int>(static_cast<unsigned>(slope) * static_cast<unsigned>(x) +
                          static_cast<unsigned>(offset));
}

}  // namespace

int Ticks(SimScalar seconds) {
  // Rounds before the cast, which alone would truncate: 0.25 s is 7.5 ticks and gives 8, not 7.
  const SimScalar ticks = SimMath::Round(seconds * TicksPerSecond, MidpointRule::AwayFromZero);
  return static_cast<int>(ticks);
}

int EliteWeightPercent(int floor) noexcept {
  // Taking one slope off the floor 1 value makes floor 1 itself land on it: 25 x 1 + (50 - 25) =
  // 50.
  const int percent = WrappingLine(EliteWeightPercentPerFloor, floor,
                                   EliteWeightPercentFloor1 - EliteWeightPercentPerFloor);
  return SimMath::Min(EliteWeightPercentMax, percent);
}

int ElementalElitePercent(int floor) noexcept {
  const int percent =
      WrappingLine(ElementalElitePercentPerFloor, floor, -ElementalElitePercentPerFloor);
  // The lower bound matters below floor 1: floor 0 gives -5, raised to 0.
  return SimMath::Clamp(percent, 0, ElementalElitePercentMax);
}

SimScalar AbsoluteWinterWindUpSeconds(int floor) {
  return WinterOutSeconds + WinterInSeconds + BossLadder::UltimateWindUp(floor);
}

SimScalar RevivePickupSeconds(int players) noexcept { return SimMath::Clamp(players, 2, 4) + 1; }

RoomType ServiceAfter(int room) noexcept {
  switch (room) {
    case 3:
      return RoomType::Rest;
    case 5:
      return RoomType::Shop;
    case 6:
      return RoomType::Rest;
    default:
      return RoomType::Combat;
  }
}

}  // namespace sim::Tuning

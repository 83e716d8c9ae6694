/*
 * Scales boss timings by a factor that falls from 1 towards Limit as the floor rises, using powers
 * worked out at compile time, and reads chain lengths from a table with clamped indices.
 */
#include "sim/core/tuning/BossLadder.h"

#include <array>
#include <cstddef>

#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BossLadder {

namespace {

// Decay^(floor - 1) for floors 1 to DeepestFloor, each power truncated in turn;
// index 0 stands for floor 1.
constexpr std::array<SimScalar, DeepestFloor> Powers = [] {
  std::array<SimScalar, DeepestFloor> powers{};
  SimScalar a = SimScalar::One;
  for (std::size_t i = 0; i < powers.size(); ++i) {
    // Stored before multiplying, so index 0 holds 1, index 1 about 0.9 and index 2 about 0.81.
    powers[i] = a;
    a = a * Decay;
  }
  return powers;
}();

}  // namespace

int Meeting(int encounter) noexcept {
  return SimMath::Clamp(encounter, 1, static_cast<int>(Tuning::PhaseIntensityByMeeting.size()));
}

int Intensity(int encounter, int phaseIndex) noexcept {
  // Meetings count from 1 but phaseIndex from 0: encounter 2 with phaseIndex 1 gives 2.
  const auto& row =
      Tuning::PhaseIntensityByMeeting[static_cast<std::size_t>(Meeting(encounter) - 1)];
  const int index = SimMath::Clamp(phaseIndex, 0, static_cast<int>(row.size()) - 1);
  return row[static_cast<std::size_t>(index)];
}

SimScalar M(int floor) noexcept {
  // Floor 2 reads index 1: 0.25 + 0.75 x 0.9 is about 0.925.
  const int steps = floor < 1 ? 0 : SimMath::Min(floor, DeepestFloor) - 1;
  return Limit + Span * Powers[static_cast<std::size_t>(steps)];
}

SimScalar Scaled(SimScalar baseSeconds, int floor) { return baseSeconds * M(floor); }

int Ticks(SimScalar baseSeconds, int floor) {
  return SimMath::Max(1, Tuning::Ticks(Scaled(baseSeconds, floor)));
}

SimScalar UltimateWindUp(int floor) noexcept { return UltimateWindUpBase * M(floor); }

}  // namespace sim::BossLadder

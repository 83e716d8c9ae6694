#pragma once
// How much enemy value a room holds and how it splits into waves. Pure rules:
// the director plans with them, and snapshot readers and views check or show
// a room's waves without building a director.
#include <cstdint>
#include <vector>

#include "sim/core/tuning/TuningCore.h"

namespace sim::WaveBudgets {

// The room's whole enemy value: 24 x floor + 4 x room - 20, 8 in the first room.
constexpr int Budget(int room, int floor) noexcept {
  return Tuning::RoomBudgetBase + Tuning::RoomBudgetPerFloor * (floor - 1) +
         Tuning::RoomBudgetPerRoom * (room - 1);
}

// One wave, plus one for each of 24, 48, 96, ... (doubling) that total reaches.
constexpr int WaveCountFor(int total) noexcept {
  int count = 1;
  for (std::int64_t threshold = 24; threshold <= total; threshold *= 2) ++count;
  return count;
}

// Wave i of n gets (n + i) / S of the total, S = n + (n + 1) + ... + (2n - 1),
// rounded down; the last wave takes the rest, so the waves add up exactly and
// grow toward the end.
std::vector<int> BudgetsFor(int room, int floor);

}  // namespace sim::WaveBudgets

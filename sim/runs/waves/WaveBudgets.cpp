/*
 * Splits a room's enemy value into growing waves.
 */
#include "sim/runs/waves/WaveBudgets.h"

namespace sim::WaveBudgets {

std::vector<int> BudgetsFor(int room, int floor) {
  const int total = Budget(room, floor);
  const int n = WaveCountFor(total);
  // Sums the weights n to 2n - 1: three waves give 3 + 4 + 5 = 12, so a total of 50 splits into
  // 12, 16 and 22.
  const std::int64_t share = static_cast<std::int64_t>(n) * (3 * n - 1) / 2;
  std::vector<int> budgets(static_cast<std::size_t>(n));
  int given = 0;
  for (int i = 0; i < n - 1; ++i) {
    const int wave = static_cast<int>(static_cast<std::int64_t>(n + i) * total / share);
    budgets[static_cast<std::size_t>(i)] = wave;
    given += wave;
  }
  budgets[static_cast<std::size_t>(n - 1)] = total - given;
  return budgets;
}

}  // namespace sim::WaveBudgets

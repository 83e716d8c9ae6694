// The smooth step down a field: its gradient blended over the four cells
// around the walker.
#include <bit>
#include <cstddef>

#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/NavigationGridDetail.h"

namespace sim {

using namespace navigation_grid;

namespace {

// Neighbour step k within a 4 by 4 block of cells, a row of four a step.
constexpr std::array<int, 8> kBlockSteps = [] {
  std::array<int, 8> steps{};
  for (std::size_t k = 0; k < 8; ++k)
    steps[k] = 4 * EnemyNavigation::Dy[k] + EnemyNavigation::Dx[k];
  return steps;
}();

}  // namespace

Vec2 EnemyNavigation::Grid::SmoothGradient(Vec2 from, const Field& field) {
  const Surround around = SurroundOf(from, _origin);
  const SimScalar tx = around.Tx;
  const SimScalar ty = around.Ty;
  // The distances of the four cells and their neighbours, a block of 4 by 4
  // read once: the four share most of their neighbours. -1 off the grid.
  std::array<std::int32_t, 16> block;
  if (around.Column >= 1 && around.Column + 2 < _columns && around.Row >= 1 &&
      around.Row + 2 < _rows) {
    // Inside the grid: each row's four reached bits, columns - 1 to + 2 at
    // bits Column to Column + 3, from one word or two.
    const auto bit = static_cast<std::int32_t>(around.Column);
    for (int y = 0; y < 4; ++y) {
      const int row = around.Row - 1 + y;
      const std::uint64_t* words = field.Planes.data() + (row + 1) * _stride + (bit >> 6);
      const unsigned shift = static_cast<unsigned>(bit) & 63u;
      std::uint64_t reached = words[0] >> shift;
      if (shift > 60) reached |= words[1] << (64 - shift);
      const std::int32_t* distances = field.Distance.data() + (around.Column - 1 + row * _columns);
      for (int x = 0; x < 4; ++x)
        block[At(4 * y + x)] = (reached >> x & 1u) != 0 ? distances[x] : -1;
    }
  } else {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const int column = around.Column - 1 + x;
        const int row = around.Row - 1 + y;
        block[At(4 * y + x)] = column < 0 || column >= _columns || row < 0 || row >= _rows
                                   ? -1
                                   : DistanceAt(field, column, row);
      }
  }
  Vec2 sum = Vec2::Zero;
  EachAround(around, _columns, _rows, _blocked.data(),
             [&](std::int32_t cell, int, int, int i, int j) {
               const int at = 4 * (j + 1) + i + 1;
               std::int32_t bestDistance = block[At(at)];
               if (bestDistance <= 0) return true;
               int bestK = -1;
               // Only the open ways: inside the grid and unblocked.
               for (unsigned open = _open[At(cell)]; open != 0; open &= open - 1) {
                 const int k = std::countr_zero(open);
                 const std::int32_t d = block[At(at + kBlockSteps[At(k)])];
                 if (d < 0 || d >= bestDistance) continue;
                 // A link tested before answers from its bits.
                 const unsigned way = 1u << k;
                 if ((_checked[At(cell)] & way) != 0 ? (_links[At(cell)] & way) == 0
                                                     : !Link(cell, k, cell + _steps[At(k)]))
                   continue;
                 bestDistance = d;
                 bestK = k;
               }
               if (bestK < 0) return true;
               const SimScalar wx = i == 1 ? tx : SimScalar::One - tx;
               const SimScalar wy = j == 1 ? ty : SimScalar::One - ty;
               // A straight step's parts are 0 and +-1, whose products are exact:
               // only the second factor is left to multiply.
               if (bestK < 4) {
                 const SimScalar w = (Dx[At(bestK)] + Dy[At(bestK)] > 0 ? wx : -wx) * wy;
                 sum += Dx[At(bestK)] != 0 ? Vec2(w, SimScalar::Zero) : Vec2(SimScalar::Zero, w);
               } else {
                 sum += _unitSteps[At(bestK)] * wx * wy;
               }
               return true;
             });
  if (sum.LengthSquared() > Slack * Slack) return sum.Normalized();
  return Vec2::Zero;
}

}  // namespace sim

// A grid's cache of distance fields, and the boxes a walker's query floods.
#include <algorithm>
#include <cstring>

#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/NavigationGridDetail.h"

namespace sim {

using namespace navigation_grid;

namespace {

// How far past the cells a walker's query reads the first box reaches. A
// box that answers is exact however deep, so this only trades the cells a
// deeper box floods for nothing against the second box a shallower one
// needs more often: two steps cost the least over whole runs.
constexpr std::int32_t kFirstDepth = 2;

}  // namespace

const EnemyNavigation::Field& EnemyNavigation::Grid::Get(std::int32_t seed, SimScalar range,
                                                         bool sight, Vec2 goal) {
  Field& field = Lookup(seed, range, sight, goal);
  if (!field.Whole) SeedRange(field, false);
  Spread(field, -1);
  for (std::int32_t row = 0; row < _rows; ++row)
    for (std::int32_t column = 0; column < _columns; ++column)
      field.Distance[At(column + row * _columns)] = DistanceAt(field, column, row);
  return field;
}

EnemyNavigation::Field& EnemyNavigation::Grid::Lookup(std::int32_t seed, SimScalar range,
                                                      bool sight, Vec2 goal) {
  // Walkers after one goal ask in runs; valid fields are a prefix of the
  // slots and no two share a key, so the last one asked is the loop's.
  if (Field* last = _lastField; last != nullptr && last->Valid && last->Seed == seed &&
                                last->Range == range && last->Sight == sight &&
                                last->Goal == goal) {
    last->Used = ++_owner->_clock;
    return *last;
  }
  int stop = -1;
  int oldest = -1;
  for (int s = 0; s < static_cast<int>(_fields.size()); ++s) {
    Field* field = _fields[At(s)].get();
    if (field == nullptr || !field->Valid) {
      stop = s;
      break;
    }
    if (field->Seed == seed && field->Range == range && field->Sight == sight &&
        field->Goal == goal) {
      field->Used = ++_owner->_clock;
      _lastField = field;
      return *field;
    }
    if (oldest < 0 || field->Used < _fields[At(oldest)]->Used) oldest = s;
  }
  const int slot = stop >= 0 ? stop : oldest;
  if (!_fields[At(slot)]) _fields[At(slot)] = std::make_unique<Field>();
  Field& field = *_fields[At(slot)];
  _lastField = &field;
  // The distances toward one goal cell do not depend on the rest of the key:
  // another field of the same cell gives them as far as it got.
  const Field* same = nullptr;
  if (range == SimScalar::Zero)
    for (int s = 0; s < (stop >= 0 ? stop : static_cast<int>(_fields.size())); ++s) {
      const Field& other = *_fields[At(s)];
      if (other.Range == SimScalar::Zero && other.Seed == seed) same = &other;
    }
  const std::int32_t planeWords = PlaneWords();
  field.Distance.Reserve(_count);
  GrowTo(field.Planes, 2 * planeWords);
  field.Seed = seed;
  field.Range = range;
  field.Sight = sight;
  field.Goal = goal;
  field.Valid = true;
  field.Used = ++_owner->_clock;
  field.Whole = true;
  field.Boxed = false;
  if (same != nullptr) {
    if (same != &field) {
      // Byte by byte: the cells it has not reached are unset.
      std::memcpy(field.Distance.data(), same->Distance.data(), At(_count) * sizeof(std::int32_t));
      std::copy(same->Planes.begin(), same->Planes.begin() + 2 * planeWords, field.Planes.begin());
      field.Level = same->Level;
      field.FrontRow0 = same->FrontRow0;
      field.FrontRow1 = same->FrontRow1;
    }
    return field;
  }
  field.Level = 0;
  field.FrontRow0 = 0;
  field.FrontRow1 = -1;
  if (range > SimScalar::Zero) {
    // Seeded when a walker asks, over no more of the grid than it reads;
    // the seeding clears the front, and nothing reads it before.
    field.Whole = false;
    return field;
  }
  // A distance counts only where its cell is reached, so the cells the
  // flood never reaches need no fill.
  std::fill(Front(field), Front(field) + planeWords, std::uint64_t{0});
  std::fill(Reached(field), Reached(field) + planeWords, std::uint64_t{0});
  field.Distance[At(seed)] = 0;
  const auto [word, mask] = PlaneAt(seed % _columns, seed / _columns, _stride);
  Reached(field)[word] |= mask;
  Front(field)[word] |= mask;
  field.FrontRow0 = field.FrontRow1 = seed / _columns;
  return field;
}

void EnemyNavigation::Grid::Prepare(Field& field, Vec2 from, std::int32_t here) {
  if (field.Whole) {
    SpreadToWalker(field, here);
    return;
  }
  if (field.Boxed) {
    SpreadToQuery(field, from, here);
    if (BoxAnswers(field, from, here)) return;
  }
  const std::int32_t hereColumn = here % _columns;
  const std::int32_t hereRow = here / _columns;
  std::int32_t depth = field.Boxed ? field.Depth : kFirstDepth;
  if (!field.Boxed) {
    // A walker this far inside the range has about as many steps to go to
    // the nearest seed, and its query reads a step past those: a first box
    // that deep saves a second.
    const SimScalar inside =
        SimMath::Min(field.Range + Cell - Vec2::Distance(_points[At(here)], field.Goal),
                     SimScalar(_columns + _rows) * Cell);
    if (inside > SimScalar::Zero) depth = SimMath::Max(depth, FloorInt(InCells(inside)) + 1);
  }
  for (;;) {
    const std::int32_t reach = kQueryReach + depth;
    std::int32_t c0 = SimMath::Max(0, hereColumn - reach);
    std::int32_t c1 = SimMath::Min(_columns - 1, hereColumn + reach);
    std::int32_t r0 = SimMath::Max(0, hereRow - reach);
    std::int32_t r1 = SimMath::Min(_rows - 1, hereRow + reach);
    if (field.Boxed) {
      // The walkers the box answered keep being answered.
      c0 = SimMath::Min(c0, field.Column0);
      c1 = SimMath::Max(c1, field.Column1);
      r0 = SimMath::Min(r0, field.Row0);
      r1 = SimMath::Max(r1, field.Row1);
      if (c0 == field.Column0 && c1 == field.Column1 && r0 == field.Row0 && r1 == field.Row1) {
        depth *= 2;  // the box was not deep enough
        continue;
      }
    }
    const CellSpan before{field.Column0, field.Column1, field.Row0, field.Row1};
    const bool widened = field.Boxed;
    // A box of half the grid or more costs about what the whole grid does,
    // and the whole grid never needs a second try.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) * 2 >= _count) {
      SeedRange(field, false, widened ? &before : nullptr);
      SpreadToWalker(field, here);
      return;
    }
    field.Column0 = c0;
    field.Column1 = c1;
    field.Row0 = r0;
    field.Row1 = r1;
    field.Depth = depth;
    SeedRange(field, true, widened ? &before : nullptr);
    SpreadToQuery(field, from, here);
    if (BoxAnswers(field, from, here)) return;
    depth *= 2;
  }
}

void EnemyNavigation::Grid::SpreadToQuery(Field& field, Vec2 from, std::int32_t here) {
  SpreadToWalker(field, here);
  // A cell reached already would return from Spread at once.
  const std::uint64_t* const reached = Reached(field);
  EachAround(SurroundOf(from, _origin), _columns, _rows, _blocked.data(),
             [&](std::int32_t cell, int column, int row, int, int) {
               const auto [word, mask] = PlaneAt(column, row, _stride);
               if ((reached[word] & mask) == 0) Spread(field, cell);
               return true;
             });
}

bool EnemyNavigation::Grid::BoxAnswers(const Field& field, Vec2 from, std::int32_t here) const {
  // Here is the cell of from: its column and row without a division.
  const auto hereColumn = static_cast<std::int32_t>(WholeCells(from.X - _origin.X));
  const auto hereRow = static_cast<std::int32_t>(WholeCells(from.Y - _origin.Y));
  const auto [c0, c1, r0, r1] = QuerySpanAt(hereColumn, hereRow, _columns, _rows);
  if (c0 < field.Column0 || c1 > field.Column1 || r0 < field.Row0 || r1 > field.Row1) return false;
  constexpr std::int32_t kFar = 1 << 30;
  // Steps from a cell that surely stay inside the box; the grid's own edges
  // bound every path anyway, so an edge on one lies kFar out.
  const std::int64_t left = field.Column0 > 0 ? field.Column0 : -std::int64_t{kFar};
  const std::int64_t right =
      field.Column1 < _columns - 1 ? field.Column1 : kFar + std::int64_t{_columns};
  const std::int64_t bottom = field.Row0 > 0 ? field.Row0 : -std::int64_t{kFar};
  const std::int64_t top = field.Row1 < _rows - 1 ? field.Row1 : kFar + std::int64_t{_rows};
  // The steps split into a row's part and a column's.
  const auto rowInner = [&](std::int32_t row) {
    return std::min({std::int64_t{kFar}, row - bottom, top - row});
  };
  const auto columnInner = [&](std::int32_t column) {
    return std::min(column - left, right - column);
  };
  const auto inner = [&](std::int32_t column, std::int32_t row) {
    return static_cast<std::int32_t>(std::min(columnInner(column), rowInner(row)));
  };
  // A distance no greater than the steps inside is the whole grid's; any
  // other cell is farther than its steps inside.
  const auto exactWithin = [&](std::int32_t column, std::int32_t row, std::int64_t steps) {
    const std::int32_t d = field.Distance[At(column + row * _columns)];
    return d >= 0 && d <= steps;
  };
  const auto exact = [&](std::int32_t column, std::int32_t row) {
    return exactWithin(column, row, inner(column, row));
  };
  if (_blocked[At(here)] != 0) {
    // A walker in a blocked cell has no distance of its own: its ring search
    // reads every open cell around it.
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column)
        if (_blocked[At(column + row * _columns)] == 0 && !exact(column, row)) return false;
    return true;
  }
  if (!exact(hereColumn, hereRow)) return false;
  const std::int32_t d0 = field.Distance[At(here)];
  if (d0 == 0) return true;
  // The ring search takes only cells nearer than the walker's own. Those
  // with d0 - 1 steps inside or more need no look: in a row that has them,
  // the columns from left + d0 - 1 to right - d0 + 1 are skipped.
  const std::int64_t need = d0 - 1;
  const std::int64_t skipFrom = left + need;
  const std::int64_t skipTo = right - need;
  for (int row = r0; row <= r1; ++row) {
    const std::int64_t rowSteps = rowInner(row);
    const bool rowDeep = rowSteps >= need;
    for (int column = c0; column <= c1; ++column) {
      if (rowDeep && column >= skipFrom && column <= skipTo) {
        column = static_cast<int>(skipTo);
        continue;
      }
      const std::int64_t steps = std::min(columnInner(column), rowSteps);
      if (steps < need && _blocked[At(column + row * _columns)] == 0 &&
          !exactWithin(column, row, steps))
        return false;
    }
  }
  // The gradient reads the four cells around the walker and, of each, the
  // neighbours nearer than it. None of those neighbours, all within the 4
  // by 4 block around the walker, has fewer steps inside than its corners.
  const Surround around = SurroundOf(from, _origin);
  const std::int64_t blockSteps =
      std::min(std::min(columnInner(around.Column - 1), columnInner(around.Column + 2)),
               std::min(rowInner(around.Row - 1), rowInner(around.Row + 2)));
  return EachAround(
      around, _columns, _rows, _blocked.data(),
      [&](std::int32_t cell, int column, int row, int, int) {
        const std::int32_t d = field.Distance[At(cell)];
        if (d == 0) return true;
        if (!exact(column, row)) return false;
        if (blockSteps >= d - 1) return true;
        for (int k = 0; k < 8; ++k) {
          const int x = column + Dx[At(k)];
          const int y = row + Dy[At(k)];
          if (x < 0 || x >= _columns || y < 0 || y >= _rows) continue;
          if (inner(x, y) < d - 1 && _blocked[At(x + y * _columns)] == 0 && !exact(x, y))
            return false;
        }
        return true;
      });
}

}  // namespace sim

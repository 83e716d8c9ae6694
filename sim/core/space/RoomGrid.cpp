/*
 * Turns a floor mask into a grid of coded cells with a rock border, then answers geometric and
 * walking questions about it. Construction fills the cells first and scans them for wall runs
 * second; WallBox later turns such a run into a world-space box. The walking checks and the
 * clearance field read the cells as they stand at the call, so they see what SetCell has written,
 * while the runs keep the outline of the mask.
 */
#include "sim/core/space/RoomGrid.h"

#include <climits>
#include <cstddef>

#include "sim/core/Errors.h"
#include "sim/core/ScalarErrors.h"
#include "sim/core/SimMath.h"

namespace sim {

namespace {

// The four neighbours, east, west, north, south.
constexpr int kStepC[4] = {1, -1, 0, 0};
constexpr int kStepR[4] = {0, 0, 1, -1};

}  // namespace

std::vector<std::uint8_t> RoomGrid::CellsOf(int width, int height,
                                            std::span<const std::uint8_t> floorMask) {
  // Signs are tested before the casts: -1 by -1 would otherwise wrap to a product of 1 and accept
  // a mask of one flag.
  if (width < 0 || height < 0 ||
      floorMask.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    throw ArgumentException("the floor mask holds width x height cells", "floorMask");
  const int columns = width + 2;
  std::vector<std::uint8_t> cells(
      static_cast<std::size_t>(columns) * static_cast<std::size_t>(height + 2), Outside);
  // Mask cells move one column and one row inward to leave the border: with width 10, cell (0, 0)
  // lands at 1 + 1 * 12 = 13.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (floorMask[static_cast<std::size_t>(x + y * width)])
        cells[static_cast<std::size_t>((x + 1) + (y + 1) * columns)] = Floor;
  return cells;
}

// Initialisation follows declaration order, and FindRuns reads Columns, Rows and _cells, so all
// three must stay declared before Runs.
RoomGrid::RoomGrid(int width, int height, std::span<const std::uint8_t> floorMask)
    : Columns(width + 2),
      Rows(height + 2),
      _cells(CellsOf(width, height, floorMask)),
      Runs(FindRuns()) {}

// Half the grid's width is Columns cells of 2 halved, hence the plain Columns: with 12 columns,
// column 0 starts at -12 and column 6 at 0.
SimScalar RoomGrid::X(int c) const { return SimScalar(c) * CellSize - SimScalar(Columns); }
SimScalar RoomGrid::Y(int r) const { return SimScalar(r) * CellSize - SimScalar(Rows); }

Vec2 RoomGrid::Centre(int c, int r) const {
  return Vec2(X(c) + SimScalar::One, Y(r) + SimScalar::One);
}

namespace {

// Floor(offset / CellSize) as a whole number: the quotient by 2 is the raw
// halved toward zero, as the wide division gives it, and its floor the
// whole part of that, so neither needs the division.
static_assert(RoomGrid::CellSize == SimScalar(2));
int CellOfOffset(SimScalar offset) noexcept { return static_cast<int>((offset.Raw / 2) >> 32); }

}  // namespace

// The result is not clamped, so a point off the grid can give an index that InGrid refuses. With
// 12 columns, x = -0.5 gives offset 11.5, half of it 5.75, so column 5, which spans -2 to 0.
int RoomGrid::ColumnOf(SimScalar x) const { return CellOfOffset(x + SimScalar(Columns)); }

int RoomGrid::RowOf(SimScalar y) const { return CellOfOffset(y + SimScalar(Rows)); }

// Runs is not found again: swapping one non-rock code for another leaves it valid, but turning
// floor into rock or back does not.
void RoomGrid::SetCell(int c, int r, std::uint8_t code) {
  if (!InGrid(c, r)) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  _cells[static_cast<std::size_t>(c + r * Columns)] = code;
}

std::vector<WallRun> RoomGrid::FindRuns() const {
  std::vector<WallRun> runs;
  // A cell walls its side when it is not rock and its neighbour there is.
  const auto walls = [this](int c, int r, int dc, int dr) {
    return Cell(c, r) != Outside && Cell(c + dc, r + dr) == Outside;
  };
  // North and South: rows upward, columns scanned one past the end to close
  // an open run.
  const WallSide rowSides[2] = {WallSide::North, WallSide::South};
  for (int s = 0; s < 2; ++s) {
    const int dr = s == 0 ? 1 : -1;
    for (int r = 0; r < Rows; ++r) {
      int start = -1;
      // With floor in columns 1 to 3 and rock north of them, start becomes 1 and column 4 closes
      // the run with length 4 - 1 = 3.
      for (int c = 0; c <= Columns; ++c) {
        const bool on = c < Columns && walls(c, r, 0, dr);
        if (on && start < 0) start = c;
        if (!on && start >= 0) {
          runs.emplace_back(rowSides[s], start, r, c - start);
          start = -1;
        }
      }
    }
  }
  const WallSide columnSides[2] = {WallSide::East, WallSide::West};
  for (int s = 0; s < 2; ++s) {
    const int dc = s == 0 ? 1 : -1;
    for (int c = 0; c < Columns; ++c) {
      int start = -1;
      for (int r = 0; r <= Rows; ++r) {
        const bool on = r < Rows && walls(c, r, dc, 0);
        if (on && start < 0) start = r;
        if (!on && start >= 0) {
          runs.emplace_back(columnSides[s], c, start, r - start);
          start = -1;
        }
      }
    }
  }
  return runs;
}

// Breadth-first flood over side neighbours, compared at the end with the count of open cells.
// Cells are marked when queued, not when visited, so none enters twice and the queue's size is the
// number reached.
bool RoomGrid::Connected(int fromC, int fromR) const {
  if (!IsOpen(fromC, fromR)) return false;
  int open = 0;
  for (const std::uint8_t code : _cells)
    if (IsOpenCode(code)) ++open;
  std::vector<std::uint8_t> marked(_cells.size(), 0);
  std::vector<int> queue;
  queue.reserve(static_cast<std::size_t>(open));
  marked[static_cast<std::size_t>(fromC + fromR * Columns)] = 1;
  queue.push_back(fromC + fromR * Columns);
  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int c = queue[head] % Columns;
    const int r = queue[head] / Columns;
    for (int k = 0; k < 4; ++k) {
      const int nc = c + kStepC[k];
      const int nr = r + kStepR[k];
      if (!IsOpen(nc, nr)) continue;
      const int index = nc + nr * Columns;
      if (marked[static_cast<std::size_t>(index)]) continue;
      marked[static_cast<std::size_t>(index)] = 1;
      queue.push_back(index);
    }
  }
  return static_cast<int>(queue.size()) == open;
}

bool RoomGrid::CorridorsWide() const {
  const auto solidBlock = [this](int c0, int r0) {
    return IsFloor(c0, r0) && IsFloor(c0 + 1, r0) && IsFloor(c0, r0 + 1) && IsFloor(c0 + 1, r0 + 1);
  };
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      if (!IsFloor(c, r)) continue;
      // The four blocks that contain the cell, each named by its low corner. Stamps count as floor
      // here, so only rock narrows a corridor.
      if (!solidBlock(c - 1, r - 1) && !solidBlock(c, r - 1) && !solidBlock(c - 1, r) &&
          !solidBlock(c, r))
        return false;
    }
  return true;
}

bool RoomGrid::NoDeadEnds() const {
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      if (!IsOpen(c, r)) continue;
      int neighbours = 0;
      for (int k = 0; k < 4; ++k)
        if (IsOpen(c + kStepC[k], r + kStepR[k])) ++neighbours;
      // Stamps and service cells close a side just as rock does, so placing one can turn a
      // neighbour into a dead end.
      if (neighbours < 2) return false;
    }
  return true;
}

std::vector<int> RoomGrid::ClearanceField(bool stampsOnly) const {
  std::vector<int> obstacleC;
  std::vector<int> obstacleR;
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      bool obstacle;
      if (stampsOnly) {
        obstacle = IsStamp(c, r) || IsService(c, r);
      } else {
        obstacle = false;
        // Closed cells with an open side neighbour suffice: one step from the nearest closed cell
        // toward an open cell is nearer still, hence open.
        if (!IsOpen(c, r))
          for (int k = 0; k < 4 && !obstacle; ++k) obstacle = IsOpen(c + kStepC[k], r + kStepR[k]);
      }
      if (obstacle) {
        obstacleC.push_back(c);
        obstacleR.push_back(r);
      }
    }
  // Cells that are not open end at 0 whatever their distance.
  std::vector<int> field(_cells.size(), 0);
  for (int r = 0; r < Rows; ++r)
    for (int c = 0; c < Columns; ++c) {
      // Compares every open cell with every obstacle. An open cell at (5, 5) with its nearest
      // obstacle at (3, 4) gets 4 + 1 = 5.
      if (!IsOpen(c, r)) continue;
      int best = INT_MAX;
      for (std::size_t i = 0; i < obstacleC.size(); ++i) {
        const int dc = c - obstacleC[i];
        const int dr = r - obstacleR[i];
        const int d = dc * dc + dr * dr;
        if (d < best) best = d;
      }
      field[static_cast<std::size_t>(c + r * Columns)] = best;
    }
  return field;
}

Box RoomGrid::WallBox(const WallRun& run) const {
  const SimScalar one = SimScalar::One;
  if (run.Side == WallSide::North || run.Side == WallSide::South) {
    SimScalar x0 = X(run.Column);
    SimScalar x1 = X(run.Column + run.Length);
    // Extended where the row ends in rock, so walls meet at outer corners.
    if (Cell(run.Column - 1, run.Row) == Outside) x0 = x0 - one;
    // When the next cell in the row is not rock, the run ended because the cell beyond the wall
    // line is not rock either, and an extra metre would stand inside that cell.
    if (Cell(run.Column + run.Length, run.Row) == Outside) x1 = x1 + one;
    if (run.Side == WallSide::North)
      return Box(Vec2(x0, Y(run.Row + 1)), Vec2(x1, Y(run.Row + 1) + one));
    return Box(Vec2(x0, Y(run.Row) - one), Vec2(x1, Y(run.Row)));
  }
  // The same rule along the column. At an outer corner both walls grow by one metre and cover the
  // same 1 x 1 square, leaving no notch.
  SimScalar y0 = Y(run.Row);
  SimScalar y1 = Y(run.Row + run.Length);
  if (Cell(run.Column, run.Row - 1) == Outside) y0 = y0 - one;
  if (Cell(run.Column, run.Row + run.Length) == Outside) y1 = y1 + one;
  if (run.Side == WallSide::East)
    return Box(Vec2(X(run.Column + 1), y0), Vec2(X(run.Column + 1) + one, y1));
  return Box(Vec2(X(run.Column) - one, y0), Vec2(X(run.Column), y1));
}

}  // namespace sim

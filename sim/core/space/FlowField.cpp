/*
 * Lays a grid of square cells over a room, marks the cells where a body cannot stand, and answers
 * how many steps a cell lies from the nearest seed and which way leads there. The constructor
 * fixes the blocked cells and the per-cell step bits; after that only the distances change.
 * Rebuild and RestoreSeeds set seeds to 0 and postpone the flood, which the first distance or
 * direction read then runs through Flooded. Point queries work on copies that share the blocked
 * cells and links, so they leave this field's own seeds alone.
 */
#include "sim/core/space/FlowField.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "sim/core/Errors.h"
#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

constexpr SimScalar kCell = Tuning::FlowCellSize;
constexpr SimScalar kHalf = SimScalar::Decimal("0.5");

std::size_t At(std::int32_t i) { return static_cast<std::size_t>(i); }

int FloorInt(SimScalar x) { return static_cast<int>(SimMath::Floor(x)); }
int CeilInt(SimScalar x) { return static_cast<int>(SimMath::Ceiling(x)); }

// CanStep of every way of every cell, with each of the eight neighbours'
// Open read once: a diagonal also needs both sides it passes between.
std::vector<std::uint8_t> LinksOf(const std::vector<std::uint8_t>& cells, std::int32_t columns,
                                  std::int32_t rows) {
  // The bit values written out below are tied to this order: bit k must mean the step StepX[k],
  // StepY[k], because FloodFrom and DirectionAt turn bit k into _stepOffsets[k].
  static_assert(FlowField::StepX == std::array<std::int32_t, 8>{1, -1, 0, 0, 1, -1, 1, -1} &&
                FlowField::StepY == std::array<std::int32_t, 8>{0, 0, 1, -1, 1, 1, -1, -1});
  std::vector<std::uint8_t> links(At(columns * rows), 0);
  // Anything outside the grid counts as closed, so no link ever leads off it.
  const auto open = [&](std::int32_t column, std::int32_t row) {
    return column >= 0 && column < columns && row >= 0 && row < rows &&
           cells[At(column + row * columns)] == 0;
  };
  const auto edgeLinks = [&](std::int32_t column, std::int32_t row) {
    const bool east = open(column + 1, row);
    const bool west = open(column - 1, row);
    const bool north = open(column, row + 1);
    const bool south = open(column, row - 1);
    // With only east, north and north-east open the bits are 1 + 4 + 16 = 21; close north and just
    // 1 is left, as the diagonal falls with its side.
    const unsigned bits = (east ? 1u : 0u) | (west ? 2u : 0u) | (north ? 4u : 0u) |
                          (south ? 8u : 0u) |
                          (east && north && open(column + 1, row + 1) ? 16u : 0u) |
                          (west && north && open(column - 1, row + 1) ? 32u : 0u) |
                          (east && south && open(column + 1, row - 1) ? 64u : 0u) |
                          (west && south && open(column - 1, row - 1) ? 128u : 0u);
    links[At(column + row * columns)] = static_cast<std::uint8_t>(bits);
  };
  // A cell off the grid's edge has all eight neighbours inside: read
  // straight, each once, and combined without a branch.
  const std::uint8_t* const flags = cells.data();
  std::uint8_t* const ways = links.data();
  for (std::int32_t row = 0; row < rows; ++row) {
    // With fewer than three columns no cell has neighbours on both sides, so the whole row takes
    // the checked path.
    if (row == 0 || row == rows - 1 || columns < 3) {
      for (std::int32_t column = 0; column < columns; ++column) edgeLinks(column, row);
      continue;
    }
    edgeLinks(0, row);
    for (std::int32_t column = 1; column < columns - 1; ++column) {
      // These unchecked reads hold only for inner cells, and must give the same bits as edgeLinks.
      const std::uint8_t* const at = flags + column + row * columns;
      const unsigned east = at[1] == 0 ? 1u : 0u;
      const unsigned west = at[-1] == 0 ? 1u : 0u;
      const unsigned north = at[columns] == 0 ? 1u : 0u;
      const unsigned south = at[-columns] == 0 ? 1u : 0u;
      const unsigned bits = east | west << 1 | north << 2 | south << 3 |
                            (east & north & (at[columns + 1] == 0 ? 1u : 0u)) << 4 |
                            (west & north & (at[columns - 1] == 0 ? 1u : 0u)) << 5 |
                            (east & south & (at[-columns + 1] == 0 ? 1u : 0u)) << 6 |
                            (west & south & (at[-columns - 1] == 0 ? 1u : 0u)) << 7;
      ways[At(column + row * columns)] = static_cast<std::uint8_t>(bits);
    }
    edgeLinks(columns - 1, row);
  }
  return links;
}

}  // namespace

FlowField::FlowField(const RoomShape& room) {
  // A room with no walls and no bound gets an empty grid: CellOf then fails for every point,
  // distances read -1 and directions are zero.
  if (room.Walls.empty() && !room.Bound) {
    _blocked = std::make_shared<const std::vector<std::uint8_t>>();
    _links = std::make_shared<const std::vector<std::uint8_t>>();
    return;
  }
  Vec2 lo;
  Vec2 hi;
  // The extent starts from a real wall, not from zero, so a room far from the world origin does
  // not get a grid stretching back to it.
  if (!room.Walls.empty()) {
    lo = room.Walls.front().Min;
    hi = room.Walls.front().Max;
    for (const Box& wall : room.Walls) {
      lo = Vec2(SimMath::Min(lo.X, wall.Min.X), SimMath::Min(lo.Y, wall.Min.Y));
      hi = Vec2(SimMath::Max(hi.X, wall.Max.X), SimMath::Max(hi.Y, wall.Max.Y));
    }
  }
  if (room.Bound) {
    const Vec2 r(room.Bound->Radius, room.Bound->Radius);
    const Vec2 blo = room.Bound->Centre - r;
    const Vec2 bhi = room.Bound->Centre + r;
    if (room.Walls.empty()) {
      lo = blo;
      hi = bhi;
    } else {
      lo = Vec2(SimMath::Min(lo.X, blo.X), SimMath::Min(lo.Y, blo.Y));
      hi = Vec2(SimMath::Max(hi.X, bhi.X), SimMath::Max(hi.Y, bhi.Y));
    }
  }
  _origin = lo;
  // Rounded up so the last column covers the far edge: a width of 10.2 is 20.4 cells and gives 21
  // columns. A flat extent still gets one.
  _columns = SimMath::Max(1, CeilInt((hi.X - lo.X) / kCell));
  _rows = SimMath::Max(1, CeilInt((hi.Y - lo.Y) / kCell));
  const std::int32_t count = _columns * _rows;
  _distance.assign(At(count), -1);
  // One slot per cell is enough, since a flood queues a cell only when its distance turns from -1.
  _queue.assign(At(count), 0);
  // Each living player seeds one cell at most, so reseeding grows no list.
  _seeds.reserve(Tuning::MaxPlayers);

  const SimScalar c = Tuning::FlowWallClearance;
  auto blocked = std::make_shared<std::vector<std::uint8_t>>(At(count), 0);
  // Only a round bound puts a centre beyond it.
  if (room.Bound)
    for (std::int32_t row = 0; row < _rows; ++row)
      for (std::int32_t column = 0; column < _columns; ++column)
        if (room.BodyBeyondBound(CellCentre(column, row), c))
          (*blocked)[At(column + row * _columns)] = 1;
  Vec2 push;
  for (const Box& box : room.Walls) {
    // Column n has its centre at n + 1/2 cells, so a coordinate becomes a column by dividing and
    // taking off a half. If the wall less the clearance starts 1.75 from the origin, that is 3.5 -
    // 0.5 = 3, and the scan starts at 2 with the spare cell. The overlap test below decides; the
    // range only limits how many centres it sees.
    const int c0 = SimMath::Max(0, FloorInt((box.Min.X - c - _origin.X) / kCell - kHalf) - 1);
    const int c1 =
        SimMath::Min(_columns - 1, CeilInt((box.Max.X + c - _origin.X) / kCell - kHalf) + 1);
    const int r0 = SimMath::Max(0, FloorInt((box.Min.Y - c - _origin.Y) / kCell - kHalf) - 1);
    const int r1 =
        SimMath::Min(_rows - 1, CeilInt((box.Max.Y + c - _origin.Y) / kCell - kHalf) + 1);
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column) {
        std::uint8_t& cell = (*blocked)[At(column + row * _columns)];
        if (cell == 0 && Geometry::CircleOverlapsBox(CellCentre(column, row), c, box, push))
          cell = 1;
      }
  }
  _blocked = blocked;

  // Index offsets for the eight ways, valid for this column count only: with 20 columns north is
  // +20, north-east +21 and south-west -21.
  for (int k = 0; k < 8; ++k) _stepOffsets[At(k)] = StepX[At(k)] + StepY[At(k)] * _columns;
  _links = std::make_shared<const std::vector<std::uint8_t>>(LinksOf(*blocked, _columns, _rows));
}

// Sharing is sound because the blocked cells and links are const once built. Only the sizes of the
// source's distances are read, so copying does not set off its pending flood.
FlowField::FlowField(const FlowField& source)
    : _blocked(source._blocked),
      _links(source._links),
      _stepOffsets(source._stepOffsets),
      _distance(source._distance.size(), -1),
      _queue(source._queue.size(), 0),
      _columns(source._columns),
      _rows(source._rows),
      _origin(source._origin) {
  _seeds.reserve(Tuning::MaxPlayers);
}

FlowField::~FlowField() = default;

Vec2 FlowField::CellCentre(std::int32_t column, std::int32_t row) const {
  // (n + 1/2) cells of half a metre, exactly: n 2^31 + 2^30 raws, the
  // product the wide multiply gives without its cost.
  static_assert(kCell == SimScalar::FromRaw(std::int64_t{1} << 31));
  // Column 0 has its centre 0.25 from the origin, column 3 at 1.75.
  const auto offset = [](std::int32_t n) {
    return SimScalar::FromRaw(std::int64_t{n} * (std::int64_t{1} << 31) + (std::int64_t{1} << 30));
  };
  return _origin + Vec2(offset(column), offset(row));
}

// The grid includes its low edges and excludes its high ones. On failure index is -1, which must
// not be used as a subscript.
bool FlowField::CellOf(Vec2 point, std::int32_t& index) const {
  index = -1;
  if (_distance.empty()) return false;
  const SimScalar ox = point.X - _origin.X;
  const SimScalar oy = point.Y - _origin.Y;
  // Compared before dividing so that far points cannot overflow.
  if (ox < SimScalar::Zero || oy < SimScalar::Zero) return false;
  if (ox >= SimScalar(_columns) * kCell || oy >= SimScalar(_rows) * kCell) return false;
  const int column = FloorInt(ox / kCell);
  const int row = FloorInt(oy / kCell);
  if (column >= _columns || row >= _rows) return false;
  index = column + row * _columns;
  return true;
}

bool FlowField::Open(std::int32_t column, std::int32_t row) const {
  return column >= 0 && column < _columns && row >= 0 && row < _rows &&
         (*_blocked)[At(column + row * _columns)] == 0;
}

// The same rule as bit k of the links, worked out for one step. The starting cell is not tested,
// so a step out of a blocked cell is allowed; k from 4 up is diagonal.
bool FlowField::CanStep(std::int32_t column, std::int32_t row, int k) const {
  const std::int32_t sx = StepX[At(k)];
  const std::int32_t sy = StepY[At(k)];
  if (!Open(column + sx, row + sy)) return false;
  // No diagonal cuts a wall corner.
  if (k >= 4 && (!Open(column + sx, row) || !Open(column, row + sy))) return false;
  return true;
}

// Floods at once. The caller must already have put the seeds in the first tail slots of the queue
// with distance 0, and every other cell at -1.
void FlowField::Flood(std::int32_t tail) {
  _seedCount = tail;
  _seeds.assign(_queue.begin(), _queue.begin() + tail);
  FloodFrom(tail);
}

// Breadth-first: cells leave the queue in order of distance, so the first value written to a cell
// is its smallest and is never revised. A diagonal step counts as one, like a straight one. With
// no seeds the loop does nothing and every cell stays at -1.
void FlowField::FloodFrom(std::int32_t tail) const {
  _unflooded = false;
  ++_floods;
  const std::vector<std::uint8_t>& links = *_links;
  for (std::int32_t head = 0; head < tail; ++head) {
    const std::int32_t cell = _queue[At(head)];
    const std::uint8_t bits = links[At(cell)];
    const std::int32_t next = _distance[At(cell)] + 1;
    for (int k = 0; k < 8; ++k) {
      if ((bits & (1u << k)) == 0) continue;
      // The link bit already rules out steps off the grid, so the offset cannot wrap into the next
      // row.
      const std::int32_t neighbour = cell + _stepOffsets[At(k)];
      if (_distance[At(neighbour)] != -1) continue;
      _distance[At(neighbour)] = next;
      _queue[At(tail++)] = neighbour;
    }
  }
}

void FlowField::Flooded() const {
  if (!_unflooded) return;
  // A Rebuild that found the same set may have left the queue's front in another order, so the
  // stored order is put back first.
  std::copy(_seeds.begin(), _seeds.end(), _queue.begin());
  FloodFrom(static_cast<std::int32_t>(_seeds.size()));
}

// Must run before Reseed, which overwrites both the old seeds and the flag read here.
void FlowField::ClearDistances() {
  // Before a flood only the old seeds differ from -1.
  if (_unflooded)
    for (const std::int32_t cell : _seeds) _distance[At(cell)] = -1;
  else
    std::fill(_distance.begin(), _distance.end(), -1);
}

void FlowField::Reseed(std::int32_t count) {
  _seeds.assign(_queue.begin(), _queue.begin() + count);
  _seedCount = count;
  _unflooded = true;
}

void FlowField::Rebuild(std::span<const std::shared_ptr<PlayerState>> players, std::int32_t tick) {
  BuiltTick = tick;
  if (_distance.empty()) return;
  // The gathered seeds go straight into the front of the queue.
  std::int32_t count = 0;
  bool fresh = false;
  for (const auto& player : players) {
    if (!player->Alive()) continue;
    std::int32_t cell;
    if (!CellOf(player->Position, cell)) continue;
    bool known = false;
    // Players sharing a cell give one seed; distinct seeds are what makes the count comparison
    // below valid.
    for (std::int32_t i = 0; i < count && !known; ++i) known = _queue[At(i)] == cell;
    if (known) continue;
    // Seeds are at 0 even while the flood is pending, so a nonzero distance means this cell was
    // not a seed before.
    if (_distance[At(cell)] != 0) fresh = true;
    _queue[At(count++)] = cell;
  }
  // Distinct cells, all old seeds and as many as before, must be the same set. With old seeds 5
  // and 9, players in 9 and 5 change nothing; both in 9 gives a count of 1 and reseeds.
  if (!fresh && count == _seedCount) return;
  ClearDistances();
  for (std::int32_t i = 0; i < count; ++i) _distance[At(_queue[At(i)])] = 0;
  Reseed(count);
}

void FlowField::RestoreSeeds(std::int32_t builtTick, const std::vector<std::int32_t>* seedCells) {
  if (seedCells == nullptr) throw ArgumentNullException("seedCells");
  const std::int32_t cellCount = CellCount();
  // On an empty grid the cell count is 0, so any index throws and only an empty list passes.
  for (const std::int32_t index : *seedCells)
    if (index < 0 || index >= cellCount)
      throw ArgumentOutOfRangeException(
          "seedCells", std::to_string(index),
          "this room's grid has " + std::to_string(cellCount) + " cells");
  BuiltTick = builtTick;
  if (_distance.empty()) return;
  ClearDistances();
  std::int32_t count = 0;
  for (const std::int32_t index : *seedCells) {
    // A repeated index is already at 0 and is dropped, keeping the seeds distinct.
    if (_distance[At(index)] == 0) continue;
    _distance[At(index)] = 0;
    _queue[At(count++)] = index;
  }
  Reseed(count);
}

void FlowField::SeedCells(std::vector<std::int32_t>* into) const {
  if (into == nullptr) throw ArgumentNullException("into");
  // Read without flooding: a flood writes only values of 1 and up, so the zeros are the same
  // before and after it.
  for (std::int32_t i = 0; i < CellCount(); ++i)
    if (_distance[At(i)] == 0) into->push_back(i);
}

// Gives -1 for a point off the grid and for a cell no seed reaches, including a blocked cell that
// is not itself a seed.
std::int32_t FlowField::DistanceAt(Vec2 point) const {
  std::int32_t cell;
  if (!CellOf(point, cell)) return -1;
  Flooded();
  return _distance[At(cell)];
}

Vec2 FlowField::DirectionAt(Vec2 point) const {
  std::int32_t cell;
  if (!CellOf(point, cell)) return Vec2::Zero;
  Flooded();
  std::int32_t best = _distance[At(cell)];
  // At 0 the point shares a cell with a seed; at -1 there is no distance to descend.
  if (best <= 0) return Vec2::Zero;
  const std::uint8_t bits = (*_links)[At(cell)];
  int winner = -1;
  for (int k = 0; k < 8; ++k) {
    if ((bits & (1u << k)) == 0) continue;
    const std::int32_t d = _distance[At(cell + _stepOffsets[At(k)])];
    // Only a strictly smaller distance replaces the best, so ties go to the lowest k: with east
    // and north-east both at 2, east wins. The choice is therefore repeatable, and straight ways
    // come before diagonals.
    if (d < 0 || d >= best) continue;
    best = d;
    winner = k;
  }
  if (winner < 0) return Vec2::Zero;
  return Vec2(SimScalar(StepX[At(winner)]), SimScalar(StepY[At(winner)])).Normalized();
}

// Makes one cell the only seed and floods immediately; cell must be a valid index.
void FlowField::SeedOne(std::int32_t cell) {
  std::fill(_distance.begin(), _distance.end(), -1);
  _distance[At(cell)] = 0;
  _queue[0] = cell;
  Flood(1);
}

Vec2 FlowField::DirectionToPoint(Vec2 from, Vec2 goal) {
  std::int32_t cell;
  if (!CellOf(goal, cell)) return Vec2::Zero;
  if (!_pointQuery) _pointQuery = std::make_unique<FlowField>(*this);
  // Goals in the same cell reuse the last flood, which stays right because blocked cells never
  // change. The initial -1 matches no cell, so the first query always floods.
  if (cell != _pointSeed) {
    _pointQuery->SeedOne(cell);
    _pointSeed = cell;
  }
  return _pointQuery->DirectionAt(from);
}

std::unique_ptr<FlowField> FlowField::ToPoint(Vec2 point) const {
  auto copy = std::make_unique<FlowField>(*this);
  std::int32_t cell;
  // A point off the grid leaves the copy without seeds: its distances are all -1 and its
  // directions zero.
  if (CellOf(point, cell)) copy->SeedOne(cell);
  return copy;
}

}  // namespace sim

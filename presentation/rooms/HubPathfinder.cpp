/*
 * Finds walking routes round wall boxes with an A* search over a square grid. The constructor
 * marks each cell whose centre is too near a wall; a route then searches the free cells, walks the
 * parent links back from the goal and drops the waypoints that a straight walk can skip. Searches
 * share the cost, parent, stamp and heap buffers, so one instance can't run two routes at once.
 * The walls are copied, and later changes to the caller's list have no effect.
 */
#include "presentation/rooms/HubPathfinder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

HubPathfinder::HubPathfinder(const std::vector<sim::Box>* walls, float clearance, float cell)
    : _clearance(clearance), _cell(cell) {
  if (walls == nullptr) throw sim::ArgumentNullException("walls");
  _walls = *walls;
  float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
  for (std::size_t i = 0; i < _walls.size(); ++i) {
    const Bounds b{sim::ToSingle(_walls[i].Min.X), sim::ToSingle(_walls[i].Min.Y),
                   sim::ToSingle(_walls[i].Max.X), sim::ToSingle(_walls[i].Max.Y)};
    _boxes.push_back(b);
    // The first box seeds the limits, so the grid isn't stretched to take in the origin. With no
    // walls it is a single free cell.
    minX = i == 0 ? b.MinX : std::min(minX, b.MinX);
    minY = i == 0 ? b.MinY : std::min(minY, b.MinY);
    maxX = i == 0 ? b.MaxX : std::max(maxX, b.MaxX);
    maxY = i == 0 ? b.MaxY : std::max(maxY, b.MaxY);
  }
  _originX = minX;
  _originY = minY;
  _cols = std::max(1, static_cast<int>(std::ceil((maxX - minX) / _cell)));
  _rows = std::max(1, static_cast<int>(std::ceil((maxY - minY) / _cell)));
  const auto count = static_cast<std::size_t>(_cols) * static_cast<std::size_t>(_rows);
  _blocked.assign(count, 0);
  _cost.assign(count, 0.0f);
  _cameFrom.assign(count, -1);
  // Stamps tell which search last wrote a cell's cost and parent, which saves clearing the arrays
  // for every route.
  _seen.assign(count, 0);
  for (std::size_t c = 0; c < count; ++c) {
    const sim::Vec2 centre = CentreOf(static_cast<int>(c));
    // Needs the origin, column count and boxes set above, since both the centre and the clearance
    // read them.
    _blocked[c] =
        Clearance(sim::ToSingle(centre.X), sim::ToSingle(centre.Y)) < _clearance - Slack ? 1 : 0;
  }
}

sim::Vec2 HubPathfinder::CentreOf(int c) const noexcept {
  const float x = _originX + _cell * (static_cast<float>(c % _cols) + 0.5f);
  const float y = _originY + _cell * (static_cast<float>(c / _cols) + 0.5f);
  return {sim::FromSingle(x), sim::FromSingle(y)};
}

float HubPathfinder::Clearance(float x, float y) const noexcept {
  float best = std::numeric_limits<float>::max();
  for (const Bounds& b : _boxes) {
    // Each axis gap is 0 within the box's span, so a point inside a wall has clearance 0.
    const float dx = std::max({0.0f, b.MinX - x, x - b.MaxX});
    const float dy = std::max({0.0f, b.MinY - y, y - b.MaxY});
    best = std::min(best, std::sqrt(dx * dx + dy * dy));
  }
  return best;
}

int HubPathfinder::CellOf(sim::Vec2 p) const noexcept {
  // Floor, not truncation, keeps a point just below the origin out of column 0: -0.5 must become
  // -1.
  const int column = static_cast<int>(std::floor((sim::ToSingle(p.X) - _originX) / _cell));
  const int row = static_cast<int>(std::floor((sim::ToSingle(p.Y) - _originY) / _cell));
  if (column < 0 || column >= _cols || row < 0 || row >= _rows) return -1;
  return column + row * _cols;
}

bool HubPathfinder::Blocked(int cell) const noexcept {
  return cell < 0 || cell >= _cols * _rows || _blocked[static_cast<std::size_t>(cell)] != 0;
}

bool HubPathfinder::Free(int column, int row) const noexcept {
  // Column and row are checked apart because a flat index would wrap: in a grid 10 wide, column -1
  // of row 2 is index 19, the end of row 1.
  return column >= 0 && column < _cols && row >= 0 && row < _rows &&
         _blocked[static_cast<std::size_t>(column + row * _cols)] == 0;
}

// Returns the cell itself if free, or else the nearest free cell in a square around it, so a
// walker pressed against a wall can still start. Ties go to the first found in row order; -1 means
// none.
int HubPathfinder::Walkable(int c) const noexcept {
  if (c < 0) return -1;
  if (_blocked[static_cast<std::size_t>(c)] == 0) return c;
  const int column = c % _cols;
  const int row = c / _cols;
  const int r = static_cast<int>(std::ceil(Reach / _cell));
  int best = -1;
  int bestD = std::numeric_limits<int>::max();
  for (int y = std::max(0, row - r); y <= std::min(_rows - 1, row + r); ++y)
    for (int x = std::max(0, column - r); x <= std::min(_cols - 1, column + r); ++x) {
      if (!Free(x, y)) continue;
      const int d = (y - row) * (y - row) + (x - column) * (x - column);
      if (d < bestD) {
        bestD = d;
        best = x + y * _cols;
      }
    }
  return best;
}

// Distance from the cell's centre to the goal box, 0 once inside, which is where the search ends.
float HubPathfinder::Heuristic(int c, const Bounds& g) const noexcept {
  const sim::Vec2 centre = CentreOf(c);
  const float x = sim::ToSingle(centre.X);
  const float y = sim::ToSingle(centre.Y);
  const float dx = std::max({0.0f, g.MinX - x, x - g.MaxX});
  const float dy = std::max({0.0f, g.MinY - y, y - g.MaxY});
  return std::sqrt(dx * dx + dy * dy);
}

// Sifts the new entry up a binary min-heap ordered by estimated total cost.
void HubPathfinder::Push(float f, int cell) {
  _open.emplace_back(f, cell);
  std::size_t i = _open.size() - 1;
  while (i > 0) {
    const std::size_t parent = (i - 1) / 2;
    if (!(_open[parent].first > _open[i].first)) break;
    std::swap(_open[parent], _open[i]);
    i = parent;
  }
}

// The heap must not be empty. The last entry replaces the root and sinks below its smaller child
// until order is restored.
std::pair<float, int> HubPathfinder::Pop() {
  const std::pair<float, int> root = _open.front();
  _open.front() = _open.back();
  _open.pop_back();
  std::size_t i = 0;
  for (;;) {
    const std::size_t left = 2 * i + 1;
    const std::size_t right = left + 1;
    std::size_t chosen = i;
    if (left < _open.size() && _open[left].first < _open[chosen].first) chosen = left;
    if (right < _open.size() && _open[right].first < _open[chosen].first) chosen = right;
    if (chosen == i) break;
    std::swap(_open[i], _open[chosen]);
    i = chosen;
  }
  return root;
}

bool HubPathfinder::Clear(float ax, float ay, float bx, float by) const noexcept {
  const float length = std::hypot(bx - ax, by - ay);
  // Samples lie at most one Step apart and include both ends; a zero length still gives n = 1,
  // which avoids dividing by zero.
  const int n = std::max(1, static_cast<int>(std::ceil(length / Step)));
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    if (Clearance(ax + (bx - ax) * t, ay + (by - ay) * t) < _clearance - Slack) return false;
  }
  return true;
}

// Fills path from the exact start to the centre of a cell inside the goal box. Returns false with
// an empty path if no start cell is found or no such centre can be reached, as with a box too
// small to hold one.
bool HubPathfinder::Route(sim::Vec2 from, const sim::Box& goalBox, std::vector<sim::Vec2>& path) {
  path.clear();
  const int start = Walkable(CellOf(from));
  if (start < 0) return false;
  const Bounds goal{sim::ToSingle(goalBox.Min.X), sim::ToSingle(goalBox.Min.Y),
                    sim::ToSingle(goalBox.Max.X), sim::ToSingle(goalBox.Max.Y)};
  ++_search;
  _open.clear();
  const auto at = [](int c) { return static_cast<std::size_t>(c); };
  _cost[at(start)] = 0.0f;
  _cameFrom[at(start)] = -1;
  _seen[at(start)] = _search;
  Push(Heuristic(start, goal), start);
  while (!_open.empty()) {
    const auto [f, c] = Pop();
    // A cheaper way to a cell pushes a second entry instead of changing the first, so outdated
    // ones are dropped here. The small margin keeps rounding from discarding a current entry.
    if (_cost[at(c)] + Heuristic(c, goal) + 0.0001f < f) continue;
    const sim::Vec2 centre = CentreOf(c);
    const float cx = sim::ToSingle(centre.X);
    const float cy = sim::ToSingle(centre.Y);
    if (cx >= goal.MinX && cx <= goal.MaxX && cy >= goal.MinY && cy <= goal.MaxY) {
      _cells.clear();
      for (int k = c; k >= 0; k = _cameFrom[at(k)]) _cells.push_back(CentreOf(k));
      std::reverse(_cells.begin(), _cells.end());
      // The walker's real position replaces the start cell's centre, so the sight checks below
      // begin where the walk does.
      _cells.front() = from;
      path.push_back(from);
      const int count = static_cast<int>(_cells.size());
      const auto clear = [&](int a, int b) {
        return Clear(sim::ToSingle(_cells[at(a)].X), sim::ToSingle(_cells[at(a)].Y),
                     sim::ToSingle(_cells[at(b)].X), sim::ToSingle(_cells[at(b)].Y));
      };
      for (int i = 0; i < count - 1;) {
        // The next cell is taken unchecked, so the loop always advances; later ones are added
        // until the first that a straight walk can't reach.
        int k = i + 1;
        while (k + 1 < count && clear(i, k + 1)) ++k;
        path.push_back(_cells[at(k)]);
        i = k;
      }
      return true;
    }
    const int column = c % _cols;
    const int row = c / _cols;
    for (const Move& m : Moves) {
      const int nc = column + m.Column;
      const int nr = row + m.Row;
      if (!Free(nc, nr)) continue;
      // A diagonal needs both cells beside it free, or the route would cut a wall's corner.
      if (m.Column != 0 && m.Row != 0 && (!Free(nc, row) || !Free(column, nr))) continue;
      const int n = nc + nr * _cols;
      const float g = _cost[at(c)] + m.Cost * _cell;
      // An old stamp means the cost is left from an earlier search and must not be compared.
      if (_seen[at(n)] != _search || _cost[at(n)] > g) {
        _seen[at(n)] = _search;
        _cost[at(n)] = g;
        _cameFrom[at(n)] = c;
        Push(g + Heuristic(n, goal), n);
      }
    }
  }
  return false;
}

bool HubPathfinder::Route(sim::Vec2 from, sim::Vec2 goal, std::vector<sim::Vec2>& path) {
  const int cell = CellOf(goal);
  if (cell < 0 || Blocked(cell)) {
    path.clear();
    return false;
  }
  const sim::Vec2 centre = CentreOf(cell);
  const sim::Vec2 half(sim::FromSingle(_cell / 2.0f), sim::FromSingle(_cell / 2.0f));
  // A box half a cell out from the centre holds that centre alone, as its neighbours lie a full
  // cell away. The path therefore ends at the cell's centre, not at the exact goal.
  return Route(from, sim::Box(centre - half, centre + half), path);
}

std::optional<sim::Vec2> HubPathfinder::FirstWalkable(const sim::Box& zone,
                                                      sim::SimScalar x) const {
  const float maxY = sim::ToSingle(zone.Max.Y);
  for (float y = sim::ToSingle(zone.Min.Y) + _cell / 2.0f; y <= maxY; y += _cell) {
    const int cell = CellOf({x, sim::FromSingle(y)});
    if (cell < 0 || Blocked(cell)) continue;
    const sim::Vec2 c = CentreOf(cell);
    // A sample inside the zone can fall in a cell centred outside it: with cells of 1 from origin
    // 0, x = 0.7 gives centre 0.5, which a zone starting at 0.6 rejects.
    if (c.X >= zone.Min.X && c.X <= zone.Max.X && c.Y >= zone.Min.Y && c.Y <= zone.Max.Y) return c;
  }
  return std::nullopt;
}

}  // namespace presentation

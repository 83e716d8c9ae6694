#include "sim/core/space/SightSweep.h"

#include <algorithm>

#include "sim/core/ScalarWide.h"

namespace sim {

namespace {

std::int64_t Abs(std::int64_t v) { return v < 0 ? -v : v; }

// Raws to units of 2^-16 m, rounded down or up.
std::int64_t Down(std::int64_t raw) { return raw >> 16; }
std::int64_t Up(std::int64_t raw) { return -((-raw) >> 16); }

// More than the units that rounding the goal, a cell centre and a box edge
// can move a segment by.
constexpr std::int64_t kPad = 4;

// 2^10 metres in raws: origins, goals and extents up to this keep every
// coordinate within 2^11 metres, that is 2^27 units.
constexpr std::int64_t kFar = std::int64_t{1} << 42;

using I128 = ScalarWide::I128;

struct Point {
  std::int64_t X;
  std::int64_t Y;
};

bool Within(std::int64_t v, std::int64_t most) { return v >= -most && v <= most; }

// Coefficients and points to 2^30 and c to 2^60 keep every side value
// within 2^62, so 64 bits hold them and one word divides the crossings,
// truncated toward zero as the wide quotient is.
constexpr std::int64_t kNarrow = std::int64_t{1} << 30;
constexpr std::int64_t kNarrowC = std::int64_t{1} << 60;

// The part of a convex polygon where a x + b y >= c, with crossing points
// rounded to whole units (a unit or so off, which the caller allows for).
// Narrow tells that the points lie within kNarrow, as every crossing of
// them then does.
int Clip(const Point* in, int count, std::int64_t a, std::int64_t b, std::int64_t c, bool narrow,
         Point* out) {
  if (narrow && Within(a, kNarrow) && Within(b, kNarrow) && Within(c, kNarrowC)) {
    std::int64_t f[8];
    for (int i = 0; i < count; ++i) f[i] = a * in[i].X + b * in[i].Y - c;
    int n = 0;
    for (int i = 0; i < count; ++i) {
      const int j = i + 1 == count ? 0 : i + 1;
      const Point p = in[i];
      const Point q = in[j];
      const std::int64_t fp = f[i];
      const std::int64_t fq = f[j];
      if (fp >= 0) out[n++] = p;
      if ((fp >= 0) != (fq >= 0)) {
        const std::int64_t span = fp - fq;
        out[n++] = {p.X + ScalarWide::MultiplyDivide(q.X - p.X, fp, span),
                    p.Y + ScalarWide::MultiplyDivide(q.Y - p.Y, fp, span)};
      }
    }
    return n;
  }
  int n = 0;
  for (int i = 0; i < count; ++i) {
    const Point p = in[i];
    const Point q = in[(i + 1) % count];
    const I128 fp = I128{a} * p.X + I128{b} * p.Y - c;
    const I128 fq = I128{a} * q.X + I128{b} * q.Y - c;
    if (fp >= 0) out[n++] = p;
    if ((fp >= 0) != (fq >= 0)) {
      const I128 span = fp - fq;
      out[n++] = {p.X + static_cast<std::int64_t>(I128{q.X - p.X} * fp / span),
                  p.Y + static_cast<std::int64_t>(I128{q.Y - p.Y} * fp / span)};
    }
  }
  return n;
}

}  // namespace

bool SightSweep::Fits(Vec2 goal, Vec2 origin, int columns, int rows) {
  return Abs(goal.X.Raw) <= kFar && Abs(goal.Y.Raw) <= kFar && Abs(origin.X.Raw) <= kFar &&
         Abs(origin.Y.Raw) <= kFar && columns <= 2048 && rows <= 2048;
}

void SightSweep::Begin(const Setup& setup) {
  _gx = Down(setup.Goal.X.Raw);
  _gy = Down(setup.Goal.Y.Raw);
  // The cell side is a whole number of units (0.5 m is 2^15), so every
  // centre is the first one plus whole steps.
  _cell = setup.Cell.Raw >> 16;
  _x0 = Down(setup.Origin.X.Raw + setup.Cell.Raw / 2) - _gx;
  _y0 = Down(setup.Origin.Y.Raw + setup.Cell.Raw / 2) - _gy;
  _clearance = Up(setup.Clearance.Raw) + kPad;
  _stop = std::max<std::int64_t>(0, Down(setup.Stop.Raw) - kPad);
  _inset = Up(setup.Inset.Raw) + kPad;
  _deepStop = Up(setup.DeepStop.Raw) + kPad;
  _graze = Down(setup.Graze.Raw) - kPad;
  _columns = setup.Columns;
  _rows = setup.Rows;
  _firstColumn = std::max(0, setup.FirstColumn);
  _lastColumn = std::min(_columns - 1, setup.LastColumn);
  _first = std::max(0, setup.FirstRow);
  _last = std::min(_rows - 1, setup.LastRow);
  _row = _first - 1;
  _followed = false;
  _nearSettled = false;
  _deepSettled = false;
  _nearPieces.clear();
  _deepPieces.clear();
}

void SightSweep::Reserve(std::size_t walls, std::size_t solids) {
  // A box adds at most four near pieces (the parts outside the goal's
  // square); a wall adds as many deep ones and two corner chords.
  const std::size_t near = 4 * (walls + solids);
  const std::size_t deep = 6 * walls;
  _nearPieces.reserve(near);
  _nearCovers.reserve(near);
  _deepPieces.reserve(deep);
  _deepCovers.reserve(deep);
}

void SightSweep::AddNear(const Box& box, std::int32_t owner) {
  const std::int64_t x0 = Down(box.Min.X.Raw) - _clearance;
  const std::int64_t x1 = Up(box.Max.X.Raw) + _clearance;
  const std::int64_t y0 = Down(box.Min.Y.Raw) - _clearance;
  const std::int64_t y1 = Up(box.Max.Y.Raw) + _clearance;
  if (x0 > x1 || y0 > y1) return;  // an inverted box holds nothing
  if (_gx < x0 || _gx > x1 || _gy < y0 || _gy > y1) {
    AddPiece(x0, x1, y0, y1, owner, false);
    return;
  }
  // The goal lies within reach of the box. A lane only comes near the part
  // outside a square around the goal that lies wholly within the stop (a
  // half side of 0.7 of it keeps the corners below 0.99 of it).
  const std::int64_t s = _stop * 7 / 10 - 1;
  if (s <= 0) {
    // Its planes at zero: a piece that holds for every cell.
    Piece piece;
    piece.Owner = owner;
    piece.FirstRow = _first;
    piece.LastRow = _last;
    Keep(_nearPieces, piece);
    return;
  }
  AddOutside(x0, x1, y0, y1, s, owner, false);
}

void SightSweep::AddOutside(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                            std::int64_t half, std::int32_t owner, bool deep) {
  const std::int64_t left = _gx - half;
  const std::int64_t right = _gx + half;
  const std::int64_t bottom = _gy - half;
  const std::int64_t top = _gy + half;
  AddPiece(x0, std::min(x1, left), y0, y1, owner, deep);
  AddPiece(std::max(x0, right), x1, y0, y1, owner, deep);
  AddPiece(std::max(x0, left), std::min(x1, right), y0, std::min(y1, bottom), owner, deep);
  AddPiece(std::max(x0, left), std::min(x1, right), std::max(y0, top), y1, owner, deep);
}

void SightSweep::AddWall(const Box& box, std::int32_t owner) {
  const std::size_t before = _nearPieces.size();
  AddNear(box, owner);
  if (_nearPieces.size() == before) return;  // near no cell asked for: deep for none either
  int first = _nearPieces[before].FirstRow;
  int last = _nearPieces[before].LastRow;
  for (std::size_t i = before + 1; i < _nearPieces.size(); ++i) {
    first = std::min(first, _nearPieces[i].FirstRow);
    last = std::max(last, _nearPieces[i].LastRow);
  }
  AddDeep(box, first, last);
}

void SightSweep::AddDeep(const Box& box, int firstRow, int lastRow) {
  const std::int64_t x0 = Up(box.Min.X.Raw) + _inset;
  const std::int64_t x1 = Down(box.Max.X.Raw) - _inset;
  const std::int64_t y0 = Up(box.Min.Y.Raw) + _inset;
  const std::int64_t y1 = Down(box.Max.Y.Raw) - _inset;
  if (x0 > x1 || y0 > y1) return;
  // A lane surely reaches the box only when all of it lies beyond the stop.
  const std::int64_t ex = std::max<std::int64_t>({0, x0 - _gx, _gx - x1});
  const std::int64_t ey = std::max<std::int64_t>({0, y0 - _gy, _gy - y1});
  _deepFirst = firstRow;
  _deepLast = lastRow;
  if (ex * ex + ey * ey >= _deepStop * _deepStop) {
    AddPiece(x0, x1, y0, y1, NotAWall, true);
  } else {
    // The parts outside a square around the goal of half side the stop lie
    // wholly beyond it.
    AddOutside(x0, x1, y0, y1, _deepStop, NotAWall, true);
  }
  if (_graze <= 0) return;
  // A lane that passes within the lane radius of a corner fails its corner
  // test. The chord square to the corner's direction with half length
  // graze * |d| / L, L >= |d|, is such a corner's reach: a lane from the
  // goal through it that runs past it, all of it beyond the stop, is
  // surely blocked. Only the corners the wedge turns on matter; a lane
  // near another either crosses the box or passes one of these two.
  std::int64_t corners[4];
  if (!WedgeCorners(Down(box.Min.X.Raw), Up(box.Max.X.Raw), Down(box.Min.Y.Raw), Up(box.Max.Y.Raw),
                    corners[0], corners[1], corners[2], corners[3]))
    return;
  for (int k = 0; k < 4; k += 2) {
    const std::int64_t dx = corners[k] - _gx;
    const std::int64_t dy = corners[k + 1] - _gy;
    // The chord's points lie at least |d| from the goal, less a unit or two
    // that scaling w toward zero takes off its being square to d.
    if (dx * dx + dy * dy < (_deepStop + 2) * (_deepStop + 2)) continue;
    const std::int64_t big = std::max(Abs(dx), Abs(dy));
    const std::int64_t small = std::min(Abs(dx), Abs(dy));
    const std::int64_t bound = big + small / 2 + 1;  // (b + s / 2)^2 >= b^2 + s^2 when b >= s
    // The counterclockwise square of d, scaled toward zero.
    const std::int64_t wx = -dy * _graze / bound;
    const std::int64_t wy = dx * _graze / bound;
    AddWedge(dx - wx, dy - wy, dx + wx, dy + wy, NotAWall, true, {.X0 = 1, .X1 = 0});
  }
}

bool SightSweep::WedgeCorners(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                              std::int64_t& cwx, std::int64_t& cwy, std::int64_t& ccwx,
                              std::int64_t& ccwy) const {
  // The corners that bound the wedge, clockwise one first, by where the goal
  // lies: left of, across or right of the box, and below, across or above.
  const int h = _gx < x0 ? 0 : _gx > x1 ? 2 : 1;
  const int v = _gy < y0 ? 0 : _gy > y1 ? 2 : 1;
  switch (h * 3 + v) {
    case 0:
      cwx = x1, cwy = y0, ccwx = x0, ccwy = y1;
      break;  // left, below
    case 1:
      cwx = x0, cwy = y0, ccwx = x0, ccwy = y1;
      break;  // left
    case 2:
      cwx = x0, cwy = y0, ccwx = x1, ccwy = y1;
      break;  // left, above
    case 3:
      cwx = x1, cwy = y0, ccwx = x0, ccwy = y0;
      break;  // below
    case 5:
      cwx = x0, cwy = y1, ccwx = x1, ccwy = y1;
      break;  // above
    case 6:
      cwx = x1, cwy = y1, ccwx = x0, ccwy = y0;
      break;  // right, below
    case 7:
      cwx = x1, cwy = y1, ccwx = x1, ccwy = y0;
      break;  // right
    case 8:
      cwx = x0, cwy = y1, ccwx = x1, ccwy = y0;
      break;  // right, above
    default:
      return false;
  }
  return true;
}

void SightSweep::AddPiece(std::int64_t x0, std::int64_t x1, std::int64_t y0, std::int64_t y1,
                          std::int32_t owner, bool deep) {
  if (x0 > x1 || y0 > y1) return;
  std::int64_t cwx, cwy, ccwx, ccwy;
  if (!WedgeCorners(x0, x1, y0, y1, cwx, cwy, ccwx, ccwy))
    return;  // the goal inside: never asked for
  AddWedge(cwx - _gx, cwy - _gy, ccwx - _gx, ccwy - _gy, owner, deep,
           {.X0 = x0, .X1 = x1, .Y0 = y0, .Y1 = y1});
}

void SightSweep::AddWedge(std::int64_t ux, std::int64_t uy, std::int64_t vx, std::int64_t vy,
                          std::int32_t owner, bool deep, const Extent& box) {
  const std::int64_t x0 = box.X0;
  const std::int64_t x1 = box.X1;
  const std::int64_t y0 = box.Y0;
  const std::int64_t y1 = box.Y1;
  Piece piece;
  piece.Owner = owner;
  // With q the offset of a cell centre from the goal, inside the wedge means
  // cross(u, q) >= 0 and cross(q, v) >= 0, q = (x0 + c * cell, y0 + r * cell).
  piece.Cw = {ux * _y0 - uy * _x0, ux * _cell, -uy * _cell};
  piece.Ccw = {vy * _x0 - vx * _y0, -vx * _cell, vy * _cell};
  // n square to the chord, away from the goal. Every offset inside the
  // wedge is a sum of u and v with weights of at least 0, so n . offset
  // grows along every ray from the goal through the box: a cell with a
  // larger n . q than some point of the box is beyond it. A flat wedge has
  // no such line; then only the wedge counts, and nothing is deep.
  std::int64_t nx = vy - uy;
  std::int64_t ny = ux - vx;
  if (nx * ux + ny * uy < 0) {
    nx = -nx;
    ny = -ny;
  }
  if (nx * ux + ny * uy == 0) {
    if (deep) return;
    nx = ny = 0;
  }
  std::int64_t threshold;
  if (x0 > x1) {
    // No box: the chord itself, which n is square to.
    threshold = nx * ux + ny * uy;
  } else {
    const std::int64_t ax = nx * (x0 - _gx);
    const std::int64_t bx = nx * (x1 - _gx);
    const std::int64_t ay = ny * (y0 - _gy);
    const std::int64_t by = ny * (y1 - _gy);
    // Near: beyond the box's nearest point along n; deep: beyond its
    // farthest, so the segment from the goal crosses all of it.
    threshold = deep ? std::max(ax, bx) + std::max(ay, by) : std::min(ax, bx) + std::min(ay, by);
  }
  piece.Beyond = {nx * _x0 + ny * _y0 - threshold, ny * _cell, nx * _cell};
  // The same planes as a qx + b qy >= k on the offsets themselves.
  if (deep) {
    // A lane through a wall comes near it: the wall's near rows hold all
    // of the piece's.
    piece.FirstRow = _deepFirst;
    piece.LastRow = _deepLast;
  } else {
    const Line lines[3] = {{-uy, ux, 0}, {vy, -vx, 0}, {nx, ny, threshold}};
    Rows(piece, lines);
  }
  if (piece.FirstRow <= piece.LastRow) Keep(deep ? _deepPieces : _nearPieces, piece);
}

void SightSweep::Rows(Piece& piece, const Line (&lines)[3]) const {
  // The centres of the cells asked for, offsets from the goal, and a cell
  // more on every side (far more than the rounding of the clip), cut down
  // to the region; its height, a row wider on each side than the rounding
  // needs.
  const std::int64_t left = _x0 + (_firstColumn - 1) * _cell;
  const std::int64_t bottom = _y0 + (_first - 1) * _cell;
  const std::int64_t right = _x0 + (_lastColumn + 1) * _cell;
  const std::int64_t top = _y0 + (_last + 1) * _cell;
  Point a[8] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
  Point b[8];
  int n = 4;
  // Clipped points lie between the corners, so these four tell for all.
  const bool narrow = Within(left, kNarrow) && Within(right, kNarrow) && Within(bottom, kNarrow) &&
                      Within(top, kNarrow);
  for (const Line& line : lines) {
    n = Clip(a, n, line.A, line.B, line.K, narrow, b);
    std::copy(b, b + n, a);
    if (n == 0) break;
  }
  if (n == 0) {
    piece.FirstRow = 0;
    piece.LastRow = -1;
    return;
  }
  std::int64_t low = a[0].Y;
  std::int64_t high = a[0].Y;
  for (int i = 1; i < n; ++i) {
    low = std::min(low, a[i].Y);
    high = std::max(high, a[i].Y);
  }
  piece.FirstRow = static_cast<int>(
      std::max<std::int64_t>(_first, ScalarWide::FloorDivide<std::int64_t>(low - _y0, _cell) - 1));
  piece.LastRow = static_cast<int>(
      std::min<std::int64_t>(_last, ScalarWide::FloorDivide<std::int64_t>(high - _y0, _cell) + 2));
}

const SightSweep::Cover* SightSweep::Follow(const std::vector<Piece>& pieces,
                                            std::vector<Cover>& covers) const {
  if (covers.size() < pieces.size()) covers.resize(pieces.size());
  Cover* out = covers.data();
  const int at = _row;
  const std::int64_t row = at;
  const std::int64_t low = _rowLow;
  const std::int64_t high = _rowHigh;
  // A plane is linear along the row, so it is greatest over the span at one
  // of its ends: a piece one of whose planes fails at both holds nowhere in
  // it. Of the rest, a plane that fails at its other end holds from or up
  // to the column a whole division finds.
  const auto within = [&](std::int64_t f, std::int64_t perColumn) {
    return f + (perColumn < 0 ? low : high) * perColumn >= 0;
  };
  for (const Piece& piece : pieces) {
    if (at < piece.FirstRow || at > piece.LastRow) continue;
    const std::int64_t cw = piece.Cw.AtRowZero + row * piece.Cw.PerRow;
    const std::int64_t ccw = piece.Ccw.AtRowZero + row * piece.Ccw.PerRow;
    const std::int64_t beyond = piece.Beyond.AtRowZero + row * piece.Beyond.PerRow;
    if (!within(cw, piece.Cw.PerColumn) || !within(ccw, piece.Ccw.PerColumn) ||
        !within(beyond, piece.Beyond.PerColumn))
      continue;
    std::int64_t from = low;
    std::int64_t to = high;
    const auto clip = [&](std::int64_t f, std::int64_t perColumn) {
      if (perColumn > 0) {
        const std::int64_t atLow = f + low * perColumn;
        if (atLow < 0) from = std::max(from, low + ((-atLow - 1) / perColumn + 1));
      } else if (perColumn < 0) {
        const std::int64_t atHigh = f + high * perColumn;
        if (atHigh < 0) to = std::min(to, high - ((-atHigh - 1) / -perColumn + 1));
      }
    };
    clip(cw, piece.Cw.PerColumn);
    clip(ccw, piece.Ccw.PerColumn);
    clip(beyond, piece.Beyond.PerColumn);
    if (from > to) continue;
    *out++ = {static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), piece.Owner};
  }
  return out;
}

void SightSweep::WallsNear(int column, std::vector<std::int32_t>& into,
                           std::vector<std::int32_t>& solids) {
  assert(column >= _rowLow && column <= _rowHigh && "a column outside the row's span");
  SettleNear();
  into.clear();
  solids.clear();
  for (const Cover* at = _nearCovers.data(); at != _nearEnd; ++at) {
    const Cover& cover = *at;
    const std::int32_t owner = cover.Owner;
    if (owner == NotAWall || !Holds(cover, column)) continue;
    if (owner >= 0) {
      if (into.empty() || into.back() != owner) into.push_back(owner);
      continue;
    }
    const std::int32_t solid = -2 - owner;
    if (solids.empty() || solids.back() != solid) solids.push_back(solid);
  }
}

}  // namespace sim

// Whether a disc can travel a segment past the walls, solid boxes and
// obstacle bodies of the last refresh. Strict and non-strict comparisons are
// deliberate: they decide whether touching counts as blocked.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/core/Geometry.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/space/WallIndex.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {

namespace {

constexpr std::size_t kLaneLengthCapacity = 1024;
// Twice the capacity, so linear probes stay short.
constexpr std::size_t kLaneLengthSlots = 2048;

// Within 2^12 on both axes: no difference, product or quotient of a lane's
// measures can overflow.
bool Small(Vec2 p) {
  // One unsigned comparison per axis: -2^44..2^44 shifted up by 2^44.
  constexpr std::uint64_t kSmall = std::uint64_t{1} << 44;
  return static_cast<std::uint64_t>(p.X.Raw) + kSmall <= 2 * kSmall &&
         static_cast<std::uint64_t>(p.Y.Raw) + kSmall <= 2 * kSmall;
}

struct Swept {
  Vec2 Min;
  Vec2 Max;
  Vec2 D;
  SimScalar Beside;
};

// The swept box and move, without Beside.
Swept SweptBox(Vec2 from, Vec2 to, SimScalar r) {
  Swept s;
  s.D = to - from;
  s.Min = Vec2(SimMath::Min(from.X, to.X) - r, SimMath::Min(from.Y, to.Y) - r);
  s.Max = Vec2(SimMath::Max(from.X, to.X) + r, SimMath::Max(from.Y, to.Y) + r);
  return s;
}

// SweptBox of small ends and a radius of 0 to 2^12: no sum can overflow, so
// they are taken on the raws.
[[gnu::always_inline]] inline Swept SmallSweptBox(Vec2 from, Vec2 to, SimScalar r) {
  const std::int64_t rr = r.Raw;
  Swept s;
  s.D = Vec2(SimScalar::FromRaw(to.X.Raw - from.X.Raw), SimScalar::FromRaw(to.Y.Raw - from.Y.Raw));
  s.Min = Vec2(SimScalar::FromRaw(std::min(from.X.Raw, to.X.Raw) - rr),
               SimScalar::FromRaw(std::min(from.Y.Raw, to.Y.Raw) - rr));
  s.Max = Vec2(SimScalar::FromRaw(std::max(from.X.Raw, to.X.Raw) + rr),
               SimScalar::FromRaw(std::max(from.Y.Raw, to.Y.Raw) + rr));
  return s;
}

[[gnu::always_inline]] inline SimScalar BesideOf(const Swept& s, SimScalar r) {
  return (r + EnemyNavigation::BesideMargin) * (SimMath::Abs(s.D.X) + SimMath::Abs(s.D.Y));
}

// Touching the swept box does not count as outside it.
bool OutsideSwept(const Swept& s, const Box& wall) {
  return wall.Min.X > s.Max.X || wall.Min.Y > s.Max.Y || wall.Max.X < s.Min.X ||
         wall.Max.Y < s.Min.Y;
}

// Inline: a call each end cost more than its two products.
[[gnu::always_inline]] inline Vec2 InFrame(Vec2 p, const Obb& box) {
  const Vec2 rel = p - box.Centre;
  return Vec2(Vec2::Dot(rel, box.Axis), Vec2::Dot(rel, box.Across()));
}

Box LocalBox(const Obb& box) {
  return Box(Vec2(-box.HalfLength, -box.HalfWidth), Vec2(box.HalfLength, box.HalfWidth));
}

// PointBox, here where ClearBox can have it inline.
[[gnu::always_inline]] inline SimScalar BoxGapSquared(Vec2 p, const Box& box) {
  const SimScalar ex =
      SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.X - p.X, p.X - box.Max.X));
  const SimScalar ey =
      SimMath::Max(SimScalar::Zero, SimMath::Max(box.Min.Y - p.Y, p.Y - box.Max.Y));
  return ex * ex + ey * ey;
}

bool ClearBoxInSwept(Vec2 a, Vec2 b, SimScalar r, const Box& box, bool clearStart);

// BoxCrossExtrema and BoxBesideLine, here where the lane tests can have them inline.
[[gnu::always_inline]] inline void CrossExtrema(Vec2 from, SimScalar dx, SimScalar dy,
                                                SimScalar minX, SimScalar maxX, SimScalar minY,
                                                SimScalar maxY, SimScalar& low, SimScalar& high) {
  const SimScalar zero = SimScalar::Zero;
  low = dx * ((dx < zero ? maxY : minY) - from.Y) - dy * ((dy > zero ? maxX : minX) - from.X);
  high = dx * ((dx < zero ? minY : maxY) - from.Y) - dy * ((dy > zero ? minX : maxX) - from.X);
}

[[gnu::always_inline]] inline bool BesideLine(Vec2 from, SimScalar dx, SimScalar dy,
                                              SimScalar beside, const Box& box) {
  SimScalar low;
  SimScalar high;
  CrossExtrema(from, dx, dy, box.Min.X, box.Max.X, box.Min.Y, box.Max.Y, low, high);
  return low > beside || high < -beside;
}

// BesideLine with Beside, of small ends, radius and box, on exact products
// of raws: a wall it puts beside the line lies past the radius by most of
// the margin, which the box test's rounding is far below, as BesideLine's
// would.
[[gnu::always_inline]] inline bool BesideLineOfRaws(Vec2 from, Vec2 d, SimScalar r,
                                                    const Box& box) {
  using ScalarWide::I128;
  const std::int64_t dx = d.X.Raw;
  const std::int64_t dy = d.Y.Raw;
  const I128 beside =
      I128{r.Raw + EnemyNavigation::BesideMargin.Raw} * ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy));
  const I128 low = I128{dx} * ((dx < 0 ? box.Max.Y.Raw : box.Min.Y.Raw) - from.Y.Raw) -
                   I128{dy} * ((dy > 0 ? box.Max.X.Raw : box.Min.X.Raw) - from.X.Raw);
  const I128 high = I128{dx} * ((dx < 0 ? box.Min.Y.Raw : box.Max.Y.Raw) - from.Y.Raw) -
                    I128{dy} * ((dy > 0 ? box.Min.X.Raw : box.Max.X.Raw) - from.X.Raw);
  return low > beside || high < -beside;
}

// SegmentCrossesBox, here where the seed lanes can have it inline.
[[gnu::always_inline]] inline bool CrossesBox(Vec2 from, Vec2 to, SimScalar dx, SimScalar dy,
                                              const Box& box) {
  const SimScalar minX = box.Min.X + EnemyNavigation::CrossMargin;
  const SimScalar maxX = box.Max.X - EnemyNavigation::CrossMargin;
  const SimScalar minY = box.Min.Y + EnemyNavigation::CrossMargin;
  const SimScalar maxY = box.Max.Y - EnemyNavigation::CrossMargin;
  if (minX >= maxX || minY >= maxY) return false;
  if (SimMath::Max(from.X, to.X) <= minX || SimMath::Min(from.X, to.X) >= maxX ||
      SimMath::Max(from.Y, to.Y) <= minY || SimMath::Min(from.Y, to.Y) >= maxY)
    return false;
  SimScalar low;
  SimScalar high;
  CrossExtrema(from, dx, dy, minX, maxX, minY, maxY, low, high);
  return low < SimScalar::Zero && high > SimScalar::Zero;
}

bool BeyondBound(const RoomShape* room, Vec2 point, SimScalar r) {
  // Most rooms have no bound: told here, before a call.
  return room != nullptr && room->Bound && room->BodyBeyondBound(point, r);
}

// Whether a wall not outside the lane's swept box stops it. Out of line and
// no closure, so the lanes that meet no wall, most of them, spill nothing
// for it.
[[gnu::noinline]] bool WallMeets(Vec2 from, Vec2 to, SimScalar r, const Swept& s, const Box& wall,
                                 bool smallWalls, bool clearStart, bool exemptStart) {
  // Small ends, radius and walls: a wall beside the line is told from exact products.
  if (smallWalls ? BesideLineOfRaws(from, s.D, r, wall)
                 : BesideLine(from, s.D.X, s.D.Y, BesideOf(s, r), wall))
    return false;
  // A body leaving a wall it touches may go: asked only of a lane the box
  // test stops, as both tests are pure.
  if (ClearBoxInSwept(from, to, r, wall, clearStart)) return false;
  Vec2 push;
  return !(exemptStart && Geometry::CircleOverlapsBox(from, r, wall, push) &&
           Vec2::Dot(push, s.D) > SimScalar::Zero);
}

}  // namespace

// Open addressing over a fixed table: no allocation after the first use.
struct EnemyNavigation::LaneLengthCache {
  std::array<std::int64_t, kLaneLengthSlots> Keys{};
  std::array<SimScalar, kLaneLengthSlots> Lengths{};
  std::array<std::uint8_t, kLaneLengthSlots> Used{};
  std::size_t Count = 0;

  static std::size_t SlotOf(std::int64_t key) {
    const auto mixed = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 53);  // 11 bits
  }

  // The slot holding the key, or the empty slot where it would go.
  std::size_t Find(std::int64_t key) const {
    std::size_t slot = SlotOf(key);
    while (Used[slot] != 0 && Keys[slot] != key) slot = (slot + 1) & (kLaneLengthSlots - 1);
    return slot;
  }
};

// Each wall is listed in every tile its box touches, edges included, so a
// swept box reads every wall it is not outside of among its tiles. Tiles past
// the last row or column fold into it.
struct EnemyNavigation::WallTiles {
  static constexpr int Shift = 33;  // 2 m in raw units
  static constexpr int Most = 64;   // tiles per axis
  // Swept boxes over more tiles than this read the whole list instead.
  static constexpr int MostRead = 4;

  std::int64_t X0 = 0;
  std::int64_t Y0 = 0;
  int Columns = 0;
  int Rows = 0;
  std::vector<std::int32_t> Start;  // per tile, into Walls; one more at the end
  std::vector<std::int32_t> Walls;
  // Per tile, a bit for each wall listed there; none in a room of more
  // than 64 walls.
  std::vector<std::uint64_t> Masks;
  // Each tile's next free place in Walls while a build fills them, kept for
  // the next room's build.
  std::vector<std::int32_t> Fill;
  // Every wall's corners lie within 2^12 m on both axes.
  bool Small = true;

  // Of a count of 1 or more. Both clamps as selects, not branches: a lane
  // lands anywhere.
  static int TileOf(std::int64_t raw, std::int64_t origin, int count) {
    const std::uint64_t offset =
        raw > origin ? static_cast<std::uint64_t>(raw) - static_cast<std::uint64_t>(origin) : 0;
    const std::uint64_t tile = offset >> Shift;
    const auto last = static_cast<std::uint64_t>(count - 1);
    return static_cast<int>(tile < last ? tile : last);
  }

  void Build(const std::vector<Box>& walls) {
    Columns = 0;
    Rows = 0;
    Start.clear();
    Walls.clear();
    Masks.clear();
    Small = std::all_of(walls.begin(), walls.end(),
                        [](const Box& w) { return sim::Small(w.Min) && sim::Small(w.Max); });
    if (walls.empty()) return;
    std::int64_t x1 = 0;
    std::int64_t y1 = 0;
    for (std::size_t i = 0; i < walls.size(); ++i) {
      const Box& w = walls[i];
      const std::int64_t lowX = std::min(w.Min.X.Raw, w.Max.X.Raw);
      const std::int64_t lowY = std::min(w.Min.Y.Raw, w.Max.Y.Raw);
      const std::int64_t highX = std::max(w.Min.X.Raw, w.Max.X.Raw);
      const std::int64_t highY = std::max(w.Min.Y.Raw, w.Max.Y.Raw);
      X0 = i == 0 ? lowX : std::min(X0, lowX);
      Y0 = i == 0 ? lowY : std::min(Y0, lowY);
      x1 = i == 0 ? highX : std::max(x1, highX);
      y1 = i == 0 ? highY : std::max(y1, highY);
    }
    Columns = TileOf(x1, X0, Most) + 1;
    Rows = TileOf(y1, Y0, Most) + 1;
    const auto tiles = static_cast<std::size_t>(Columns * Rows);
    Start.assign(tiles + 1, 0);
    // Counted first, then filled in place.
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) {
        for (std::size_t t = 0; t < tiles; ++t) Start[t + 1] += Start[t];
        Walls.assign(static_cast<std::size_t>(Start[tiles]), 0);
      }
      Fill.assign(Start.begin(), Start.end() - 1);
      for (std::size_t i = 0; i < walls.size(); ++i) {
        const Box& w = walls[i];
        const int c0 = TileOf(std::min(w.Min.X.Raw, w.Max.X.Raw), X0, Columns);
        const int c1 = TileOf(std::max(w.Min.X.Raw, w.Max.X.Raw), X0, Columns);
        const int r0 = TileOf(std::min(w.Min.Y.Raw, w.Max.Y.Raw), Y0, Rows);
        const int r1 = TileOf(std::max(w.Min.Y.Raw, w.Max.Y.Raw), Y0, Rows);
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) {
            const auto t = static_cast<std::size_t>(c + r * Columns);
            if (pass == 0)
              ++Start[t + 1];
            else
              Walls[static_cast<std::size_t>(Fill[t]++)] = static_cast<std::int32_t>(i);
          }
      }
    }
    if (walls.size() <= 64) {
      Masks.assign(tiles, 0);
      for (std::size_t t = 0; t < tiles; ++t)
        for (std::int32_t k = Start[t]; k < Start[t + 1]; ++k)
          Masks[t] |= std::uint64_t{1} << Walls[static_cast<std::size_t>(k)];
    }
  }
};

EnemyNavigation::EnemyNavigation(bool playerSolids, bool countQueries)
    : _playerSolids(playerSolids),
      _countQueries(countQueries),
      _laneLengths(std::make_unique<LaneLengthCache>()) {}

EnemyNavigation::~EnemyNavigation() = default;

void EnemyNavigation::ComputeSolidBounds() {
  // The solid tests round a few raws off the exact shapes; a margin far
  // above that keeps every solid a lane may meet inside its bound.
  constexpr SimScalar kMargin = SimScalar::Decimal("0.015625");  // 1/64
  const Vec2 margin(kMargin, kMargin);
  _boxBounds.clear();
  for (const Obb& box : _boxes) {
    const Vec2 across = box.Across();
    const Vec2 extent(
        SimMath::Abs(box.Axis.X) * box.HalfLength + SimMath::Abs(across.X) * box.HalfWidth,
        SimMath::Abs(box.Axis.Y) * box.HalfLength + SimMath::Abs(across.Y) * box.HalfWidth);
    _boxBounds.emplace_back(box.Centre - extent - margin, box.Centre + extent + margin);
  }
  _circleBounds.clear();
  for (const CollisionBody& body : _circles) {
    const Vec2 extent = Vec2(body.Radius, body.Radius) + margin;
    _circleBounds.emplace_back(body.Position - extent, body.Position + extent);
  }
  bool any = false;
  const auto hold = [&](const Box& bound) {
    _solidsBound =
        any ? Box(Min(_solidsBound.Min, bound.Min), Max(_solidsBound.Max, bound.Max)) : bound;
    any = true;
  };
  for (const Box& bound : _boxBounds) hold(bound);
  for (const Box& bound : _circleBounds) hold(bound);
}

void EnemyNavigation::RefreshWallTiles() {
  if (!_wallTiles) _wallTiles = std::make_unique<WallTiles>();
  _wallTiles->Build(_wallArray);
}

std::size_t EnemyNavigation::LaneLengthsCached() const { return _laneLengths->Count; }

bool EnemyNavigation::ClearWithStartOf(Vec2 from, Vec2 to, SimScalar radius, bool clearStart,
                                       bool walls) const {
  const SimScalar r = SimMath::Max(SimScalar::Zero, radius - Slack);
  if (BeyondBound(_room.get(), to, r)) return false;
  // Most lanes meet no solid near them and never want Beside: with small
  // ends and radius it cannot fail, so it waits for the first one.
  const bool small = Small(from) && Small(to) && r.Raw <= (std::int64_t{1} << 44);
  Swept s = small ? SmallSweptBox(from, to, r) : SweptBox(from, to, r);
  bool beside = !small;
  if (beside) s.Beside = BesideOf(s, r);
  const bool moving = s.D != Vec2::Zero;
  const bool exemptStart = moving && !clearStart;
  const bool smallWalls = small && _wallTiles != nullptr && _wallTiles->Small;
  // Whether every wall lets the lane by does not depend on the order they
  // are asked in, nor on asking one twice. Most walls listed near a lane
  // lie outside its swept box: told here, before a call.
  const auto blocks = [&](const Box& wall) __attribute__((always_inline)) {
    return !OutsideSwept(s, wall) &&
           WallMeets(from, to, r, s, wall, smallWalls, clearStart, exemptStart);
  };
  const WallTiles* tiles = walls ? _wallTiles.get() : nullptr;
  int c0 = 0;
  int c1 = 0;
  int r0 = 0;
  int r1 = 0;
  if (tiles != nullptr && tiles->Columns > 0) {
    c0 = WallTiles::TileOf(s.Min.X.Raw, tiles->X0, tiles->Columns);
    c1 = WallTiles::TileOf(s.Max.X.Raw, tiles->X0, tiles->Columns);
    r0 = WallTiles::TileOf(s.Min.Y.Raw, tiles->Y0, tiles->Rows);
    r1 = WallTiles::TileOf(s.Max.Y.Raw, tiles->Y0, tiles->Rows);
  }
  WallIndex::Set near;
  std::size_t words = 0;
  if (tiles != nullptr && !tiles->Masks.empty() && c1 - c0 <= 1 && r1 - r0 <= 1) {
    // Two tiles or fewer each way: the walls of all of them at once, each
    // asked once.
    const std::uint64_t* masks = tiles->Masks.data();
    const auto at = [&](int column, int row) {
      return masks[static_cast<std::size_t>(column + row * tiles->Columns)];
    };
    for (std::uint64_t bits = at(c0, r0) | at(c1, r0) | at(c0, r1) | at(c1, r1); bits != 0;
         bits &= bits - 1)
      if (blocks(_wallArray[static_cast<std::size_t>(std::countr_zero(bits))])) return false;
  } else if (tiles != nullptr && tiles->Columns > 0 &&
             (c1 - c0 + 1) * (r1 - r0 + 1) <= WallTiles::MostRead) {
    for (int row = r0; row <= r1; ++row)
      for (int column = c0; column <= c1; ++column) {
        const auto t = static_cast<std::size_t>(column + row * tiles->Columns);
        for (std::int32_t k = tiles->Start[t]; k < tiles->Start[t + 1]; ++k)
          if (blocks(
                  _wallArray[static_cast<std::size_t>(tiles->Walls[static_cast<std::size_t>(k)])]))
            return false;
      }
  } else if (!walls) {
    // The caller knows every wall lies outside the swept box.
  } else if (_room != nullptr && _room->Walls.size() == _wallArray.size() &&
             _room->Index.Near(s.Min.X.Raw, s.Min.Y.Raw, s.Max.X.Raw, s.Max.Y.Raw, near, words)) {
    // A wall off the room index's answer lies outside the swept box, which
    // lets the lane by.
    if (!WallIndex::Each(near, words, [&](std::size_t i) { return !blocks(_wallArray[i]); }))
      return false;
  } else {
    for (const Box& wall : _wallArray)
      if (blocks(wall)) return false;
  }
  // A lane whose swept box misses the bound of them all misses each bound.
  if ((_boxes.empty() && _circles.empty()) || OutsideSwept(s, _solidsBound)) return true;
  // Far off the swept box, or well to one side of the lane's line, a solid
  // or body lets the lane by, exempt or not: its bound is wider than its
  // shape by far more than the tests round.
  const auto away = [&](const Box& bound) __attribute__((always_inline)) {
    if (OutsideSwept(s, bound)) return true;
    if (!beside) {
      s.Beside = BesideOf(s, r);
      beside = true;
    }
    return BesideLine(from, s.D.X, s.D.Y, s.Beside, bound);
  };
  // Counted once: the calls below keep the loop from knowing the list unchanged.
  const Obb* boxes = _boxes.data();
  const Box* bounds = _boxBounds.data();
  const std::size_t boxCount = _boxes.size();
  for (std::size_t b = 0; b < boxCount; ++b) {
    if (away(bounds[b])) continue;
    const Obb& box = boxes[b];
    // Leaving a solid it touches is asked only of a lane the box test
    // stops, as both tests are pure.
    if (ClearBox(InFrame(from, box), InFrame(to, box), r, LocalBox(box), clearStart)) continue;
    Vec2 push;
    if (!(exemptStart && Geometry::CircleOverlapsObb(from, r, box, push) &&
          Vec2::Dot(push, s.D) > SimScalar::Zero))
      return false;
  }
  for (std::size_t c = 0; c < _circles.size(); ++c) {
    if (away(_circleBounds[c])) continue;
    const CollisionBody& body = _circles[c];
    const SimScalar e = r + body.Radius;
    const SimScalar e2 = e * e;
    if (exemptStart) {
      const Vec2 rel = from - body.Position;
      if (rel.LengthSquared() < e2 && Vec2::Dot(rel, s.D) > SimScalar::Zero) continue;
    }
    const Vec2 nearest = Geometry::ClosestPointOnSegment(from, to, body.Position);
    if ((nearest - body.Position).LengthSquared() < e2) return false;
  }
  return true;
}

bool EnemyNavigation::ClearBox(Vec2 a, Vec2 b, SimScalar r, const Box& box, bool clearStart) {
  if (SimMath::Max(a.X, b.X) + r < box.Min.X || SimMath::Min(a.X, b.X) - r > box.Max.X ||
      SimMath::Max(a.Y, b.Y) + r < box.Min.Y || SimMath::Min(a.Y, b.Y) - r > box.Max.Y)
    return true;
  return ClearBoxInSwept(a, b, r, box, clearStart);
}

namespace {

// Whether the corner lies far enough from the line through a along segment
// that the nearest point CornerClear computes on it, a few raws off the line
// at most, is surely r2 or more away. Exact 128-bit products, no division:
// with every difference within 2^14 m that point's rounding costs less than
// 2^-16 of a squared metre, and the bound allows 2^-14.
[[gnu::always_inline]] inline bool CornerSurelyClear(Vec2 a, Vec2 segment, Vec2 corner,
                                                     SimScalar r2) {
  using ScalarWide::I128;
  using ScalarWide::U128;
  constexpr std::uint64_t kNear = std::uint64_t{1} << 46;
  constexpr std::uint64_t kAllowance = std::uint64_t{1} << 18;
  const auto near = [](std::int64_t v) {
    return static_cast<std::uint64_t>(v) + kNear <= 2 * kNear;
  };
  std::int64_t wx;
  std::int64_t wy;
  const std::int64_t sx = segment.X.Raw;
  const std::int64_t sy = segment.Y.Raw;
  if (__builtin_sub_overflow(corner.X.Raw, a.X.Raw, &wx) ||
      __builtin_sub_overflow(corner.Y.Raw, a.Y.Raw, &wy))
    return false;
  if (!(near(wx) && near(wy) && near(sx) && near(sy)) || (sx | sy) == 0 ||
      static_cast<std::uint64_t>(r2.Raw) >= std::uint64_t{1} << 62)
    return false;
  // The cross product rounded down and the squared length rounded up, in
  // raws: the squared distance from the line is at least cross^2 / length^2.
  const I128 cross = I128{sx} * wy - I128{sy} * wx;
  const auto low = static_cast<std::uint64_t>((cross < 0 ? -cross : cross) >> 32);
  const auto length = static_cast<U128>(I128{sx} * sx + I128{sy} * sy);
  const U128 high = (length + 0xFFFFFFFFu) >> 32;
  return U128{low} * low >= U128{static_cast<std::uint64_t>(r2.Raw) + kAllowance} * high;
}

// CornerClear, here where ClearBoxInSwept can have it inline.
[[gnu::always_inline]] inline bool CornerClearOf(Vec2 a, Vec2 segment, SimScalar lengthSquared,
                                                 Vec2 corner, SimScalar r2) {
  if (CornerSurelyClear(a, segment, corner, r2)) return true;
  Vec2 nearest = a;
  if (lengthSquared > SimScalar::Zero) {
    const SimScalar t = Vec2::Dot(corner - a, segment);
    if (t <= SimScalar::Zero)
      nearest = a;
    else if (t >= lengthSquared)
      nearest = a + segment;
    else
      nearest = a + segment * (t / lengthSquared);
  }
  return (nearest - corner).LengthSquared() >= r2;
}

}  // namespace

bool EnemyNavigation::CornerClear(Vec2 a, Vec2 segment, SimScalar lengthSquared, Vec2 corner,
                                  SimScalar r2) {
  return CornerClearOf(a, segment, lengthSquared, corner, r2);
}

namespace {

// Whether the segment misses the box grown by the margin on every side
// (-1), crosses the open box shrunk by it (1), or neither (0), told without
// rounding: exact products of raws, for small coordinates and a box the
// right way round (0 otherwise). The segment's extents and its line are the
// only axes that can part a segment from a box.
//
// SegmentIntersectsBox rounds each slab's ratios by a raw (2^-19 m at most
// along a move within 2^13 m) and takes a move of 3 raws as none: it finds
// a crossing only with a point of the segment within that of the box, and
// finds one wherever a point lies deeper inside than that. The margin,
// 2^-8 m, is far above either, so -1 is its false and 1 its true.
[[gnu::always_inline]] inline int SegmentMeetsBox(Vec2 a, Vec2 b, const Box& box,
                                                  ScalarWide::I128& low, ScalarWide::I128& high) {
  using ScalarWide::I128;
  constexpr std::int64_t m = EnemyNavigation::CrossMargin.Raw;
  const std::int64_t x0 = box.Min.X.Raw;
  const std::int64_t x1 = box.Max.X.Raw;
  const std::int64_t y0 = box.Min.Y.Raw;
  const std::int64_t y1 = box.Max.Y.Raw;
  if (x0 > x1 || y0 > y1) return 0;
  // The least and most of the line's cross product over the box's corners,
  // moved by the margin's share for the grown and shrunk boxes; set before
  // any miss, as the corners' test reads them.
  const std::int64_t dx = b.X.Raw - a.X.Raw;
  const std::int64_t dy = b.Y.Raw - a.Y.Raw;
  low = I128{dx} * ((dx < 0 ? y1 : y0) - a.Y.Raw) - I128{dy} * ((dy > 0 ? x1 : x0) - a.X.Raw);
  high = I128{dx} * ((dx < 0 ? y0 : y1) - a.Y.Raw) - I128{dy} * ((dy > 0 ? x0 : x1) - a.X.Raw);
  const std::int64_t lowX = std::min(a.X.Raw, b.X.Raw);
  const std::int64_t highX = std::max(a.X.Raw, b.X.Raw);
  const std::int64_t lowY = std::min(a.Y.Raw, b.Y.Raw);
  const std::int64_t highY = std::max(a.Y.Raw, b.Y.Raw);
  if (highX < x0 - m || lowX > x1 + m || highY < y0 - m || lowY > y1 + m) return -1;
  const I128 grow = I128{m} * ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy));
  if (low - grow > 0 || high + grow < 0) return -1;
  return highX > x0 + m && lowX < x1 - m && highY > y0 + m && lowY < y1 - m && low + grow < 0 &&
                 high - grow > 0
             ? 1
             : 0;
}

// Whether every corner of a small box the right way round, wholly to one
// side of the line through a and b (low and high as SegmentMeetsBox sets
// them), is CornerSurelyClear: that test grows with the corner's cross
// product alone, whose least magnitude over the corners is low's or high's.
[[gnu::always_inline]] inline bool CornersSurelyClear(Vec2 a, Vec2 b, ScalarWide::I128 low,
                                                      ScalarWide::I128 high, SimScalar r2) {
  using ScalarWide::I128;
  using ScalarWide::U128;
  constexpr std::uint64_t kAllowance = std::uint64_t{1} << 18;
  if (!(low > 0 || high < 0) || static_cast<std::uint64_t>(r2.Raw) >= std::uint64_t{1} << 62)
    return false;
  const std::int64_t sx = b.X.Raw - a.X.Raw;
  const std::int64_t sy = b.Y.Raw - a.Y.Raw;
  const auto least = static_cast<std::uint64_t>((low > 0 ? low : -high) >> 32);
  const auto length = static_cast<U128>(I128{sx} * sx + I128{sy} * sy);
  const U128 most = (length + 0xFFFFFFFFu) >> 32;
  return U128{least} * least >= U128{static_cast<std::uint64_t>(r2.Raw) + kAllowance} * most;
}

// ClearBox of a box not outside the lane's swept box, whose sums are the
// very ones of ClearBox's first test: that test would let nothing by.
bool ClearBoxInSwept(Vec2 a, Vec2 b, SimScalar r, const Box& box, bool clearStart) {
  using Navigation = EnemyNavigation;
  const bool small = Small(a) && Small(b) && Small(box.Min) && Small(box.Max);
  // Each test below only fails the lane, so any order gives its answer; the
  // ends' gaps cost least, and go first where no product of theirs can fail.
  const bool gapsFirst = small && Small(Vec2(r, r));
  SimScalar r2;
  const auto gapped = [&]() __attribute__((always_inline)) {
    r2 = r * r;
    return (!clearStart && BoxGapSquared(a, box) < r2) || BoxGapSquared(b, box) < r2;
  };
  if (gapsFirst && gapped()) return false;
  ScalarWide::I128 low = 0;
  ScalarWide::I128 high = 0;
  const int meets = small ? SegmentMeetsBox(a, b, box, low, high) : 0;
  if (meets > 0 || (meets == 0 && Geometry::SegmentIntersectsBox(a, b, box))) return false;
  if (!gapsFirst && gapped()) return false;
  // A miss leaves low and high set.
  if (meets < 0 && CornersSurelyClear(a, b, low, high, r2)) return true;
  const Vec2 segment = b - a;
  const SimScalar lengthSquared = segment.LengthSquared();
  if (!small)
    return Navigation::CornerClear(a, segment, lengthSquared, box.Min, r2) &&
           Navigation::CornerClear(a, segment, lengthSquared, box.Max, r2) &&
           Navigation::CornerClear(a, segment, lengthSquared, Vec2(box.Min.X, box.Max.Y), r2) &&
           Navigation::CornerClear(a, segment, lengthSquared, Vec2(box.Max.X, box.Min.Y), r2);
  // The segment's nearest point to a corner lies in the segment's box, so a
  // corner at least r off that box on an axis is at least r2 away squared,
  // rounding and all: such a corner is clear without being measured. Small
  // coordinates keep the measures left out from failing, and r2 above holds
  // |r| below 2^48.
  const std::int64_t reach = r.Raw < 0 ? -r.Raw : r.Raw;
  const auto off = [reach](std::int64_t corner, std::int64_t u, std::int64_t v) {
    return corner - std::max(u, v) >= reach || std::min(u, v) - corner >= reach;
  };
  const bool offMinX = off(box.Min.X.Raw, a.X.Raw, b.X.Raw);
  const bool offMaxX = off(box.Max.X.Raw, a.X.Raw, b.X.Raw);
  const bool offMinY = off(box.Min.Y.Raw, a.Y.Raw, b.Y.Raw);
  const bool offMaxY = off(box.Max.Y.Raw, a.Y.Raw, b.Y.Raw);
  const auto clear = [&](bool offX, bool offY, Vec2 corner) __attribute__((always_inline)) {
    return offX || offY || CornerClearOf(a, segment, lengthSquared, corner, r2);
  };
  return clear(offMinX, offMinY, box.Min) && clear(offMaxX, offMaxY, box.Max) &&
         clear(offMinX, offMaxY, Vec2(box.Min.X, box.Max.Y)) &&
         clear(offMaxX, offMinY, Vec2(box.Max.X, box.Min.Y));
}

}  // namespace

// Flattened, so the lane's two ends fold into one point.
[[gnu::flatten]] bool EnemyNavigation::ClearPointNearBox(Vec2 point, SimScalar r, const Box& box) {
  return ClearBoxInSwept(point, point, r, box, false);
}

SimScalar EnemyNavigation::PointBox(Vec2 p, const Box& box) { return BoxGapSquared(p, box); }

void EnemyNavigation::BoxCrossExtrema(Vec2 from, SimScalar dx, SimScalar dy, SimScalar minX,
                                      SimScalar maxX, SimScalar minY, SimScalar maxY,
                                      SimScalar& low, SimScalar& high) {
  CrossExtrema(from, dx, dy, minX, maxX, minY, maxY, low, high);
}

bool EnemyNavigation::BoxBesideLine(Vec2 from, SimScalar dx, SimScalar dy, SimScalar beside,
                                    const Box& box) {
  return BesideLine(from, dx, dy, beside, box);
}

bool EnemyNavigation::SegmentCrossesBox(Vec2 from, Vec2 to, SimScalar dx, SimScalar dy,
                                        const Box& box) {
  return CrossesBox(from, to, dx, dy, box);
}

SimScalar EnemyNavigation::LaneLength(Vec2 to, SimScalar squared) {
  if (to.X == SimScalar::Zero) return SimMath::Abs(to.Y);
  if (to.Y == SimScalar::Zero) return SimMath::Abs(to.X);
  LaneLengthCache& cache = *_laneLengths;
  const std::size_t slot = cache.Find(squared.Raw);
  if (cache.Used[slot] != 0) return cache.Lengths[slot];
  const SimScalar length = SimMath::Sqrt(squared);
  // Keeps the first 1024 distinct lengths it ever sees.
  if (cache.Count < kLaneLengthCapacity) {
    cache.Used[slot] = 1;
    cache.Keys[slot] = squared.Raw;
    cache.Lengths[slot] = length;
    ++cache.Count;
  }
  return length;
}

bool EnemyNavigation::ClearLane(Vec2 from, Vec2 target, SimScalar radius, bool clearStart) {
  const Vec2 a = target - from;
  const SimScalar length = clearStart && a.X != SimScalar::Zero && a.Y != SimScalar::Zero
                               ? LaneLength(a, a.LengthSquared())
                               : a.Length();
  return ClearLaneOf(from, target, length, radius, clearStart);
}

bool EnemyNavigation::ClearLaneOf(Vec2 from, Vec2 target, SimScalar length, SimScalar radius,
                                  bool clearStart) const {
  const Vec2 a = target - from;
  const SimScalar reach = radius + Tuning::PlayerRadius;
  if (length <= reach) return true;
  return ClearWithStart(from, target - a * (reach / length), radius, clearStart);
}

bool EnemyNavigation::ClearSeedLane(Vec2 from, Vec2 target, SimScalar radius, SimScalar squared,
                                    std::int32_t& hint) {
  return ClearSeedLaneAmong(from, target, radius, squared, hint, _wallOrder);
}

bool EnemyNavigation::ClearSeedLaneAmong(Vec2 from, Vec2 target, SimScalar radius,
                                         SimScalar squared, std::int32_t& hint,
                                         std::span<const std::int32_t> walls,
                                         const std::span<const std::int32_t>* solids) {
  const Vec2 a = target - from;
  const SimScalar length = LaneLength(a, squared);
  const SimScalar reach = radius + Tuning::PlayerRadius;
  if (length <= reach) {
    hint = -1;
    return true;
  }
  return ClearSeedSegmentAmong(from, target - a * (reach / length), radius, hint, walls, solids);
}

bool EnemyNavigation::ClearSeedSegment(Vec2 from, Vec2 to, SimScalar radius,
                                       std::int32_t& hint) const {
  return ClearSeedSegmentAmong(from, to, radius, hint, _wallOrder);
}

bool EnemyNavigation::ClearSeedSegmentAmong(Vec2 from, Vec2 to, SimScalar radius,
                                            std::int32_t& hint, std::span<const std::int32_t> walls,
                                            const std::span<const std::int32_t>* solids) const {
  const std::int32_t h = hint;
  hint = -1;
  const SimScalar r = SimMath::Max(SimScalar::Zero, radius - Slack);
  if (BeyondBound(_room.get(), to, r)) return false;
  const bool small = Small(from) && Small(to) && r.Raw <= (std::int64_t{1} << 44);
  Swept s = small ? SmallSweptBox(from, to, r) : SweptBox(from, to, r);
  // Walls narrowed along with the solids lie near the lane, which the beside
  // test all but never lets by; it is left out only where none of its
  // products can fail, so that no failure is skipped.
  const bool besideFirst =
      solids == nullptr || !small || _wallTiles == nullptr || !_wallTiles->Small;
  if (besideFirst) s.Beside = BesideOf(s, r);
  const auto wallCount = static_cast<std::int32_t>(_wallArray.size());
  // The wall that blocked this lane last time is the likeliest to block it again.
  // The tests are pure, so a hinted wall that lets the lane by is not asked again.
  std::int32_t asked = -1;
  if (h >= 0 && h < wallCount) {
    const Box& wall = _wallArray[static_cast<std::size_t>(h)];
    if (!OutsideSwept(s, wall)) {
      if (SegmentCrossesBox(from, to, s.D.X, s.D.Y, wall) ||
          !ClearBoxInSwept(from, to, r, wall, true)) {
        hint = h;
        return false;
      }
      asked = h;
    }
  }
  // A wall not outside the swept box is past ClearBox's first test.
  for (const std::int32_t i : walls) {
    if (i == asked) continue;
    const Box& wall = _wallArray[static_cast<std::size_t>(i)];
    if (OutsideSwept(s, wall)) continue;
    if (besideFirst && BesideLine(from, s.D.X, s.D.Y, s.Beside, wall)) continue;
    if (CrossesBox(from, to, s.D.X, s.D.Y, wall) || !ClearBoxInSwept(from, to, r, wall, true)) {
      hint = i;
      return false;
    }
  }
  // Each test is pure and any one failing fails the lane, so the order the
  // solids are asked in does not matter.
  const auto blocks = [&](std::size_t n) {
    if (n < _boxes.size()) {
      if (OutsideSwept(s, _boxBounds[n])) return false;
      const Obb& box = _boxes[n];
      return !ClearBox(InFrame(from, box), InFrame(to, box), r, LocalBox(box), true);
    }
    const std::size_t c = n - _boxes.size();
    if (OutsideSwept(s, _circleBounds[c])) return false;
    const CollisionBody& body = _circles[c];
    const SimScalar e = r + body.Radius;
    const Vec2 nearest = Geometry::ClosestPointOnSegment(from, to, body.Position);
    return (nearest - body.Position).LengthSquared() < e * e;
  };
  if (solids != nullptr) {
    for (const std::int32_t n : *solids)
      if (blocks(static_cast<std::size_t>(n))) return false;
    return true;
  }
  for (std::size_t n = 0; n < _boxes.size() + _circles.size(); ++n)
    if (blocks(n)) return false;
  return true;
}

}  // namespace sim

#include "sim/combat/Collision.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/core/Geometry.h"
#include "sim/core/ScalarErrors.h"
#include "sim/core/ScalarWide.h"
#include "sim/core/SimMath.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/space/WallIndex.h"

namespace sim::Collision {

namespace {

// Bodies further than the sum of radii plus this on either axis are skipped
// before any length is taken.
constexpr SimScalar kBodyWindow = SimScalar::FromRaw(65536);
constexpr SimScalar kWallWindow = SimScalar::FromRaw(65536);
// Below this a difference has no usable direction.
constexpr SimScalar kTinyLength = SimScalar::FromRaw(4294);
// How far PushOutOfWalls may move a position that still fits.
constexpr SimScalar kFitTolerance = SimScalar::FromRaw(4294967);
constexpr SimScalar kHalf = SimScalar::Decimal("0.5");

// The slabs of a move's swept box, grown by the radius and a metre each
// side, outside which FirstWallEntry skips a wall untested; none where the
// limits below do not hold.
struct EntryWindow {
  std::int64_t LowX = INT64_MIN;
  std::int64_t HighX = INT64_MAX;
  std::int64_t LowY = INT64_MIN;
  std::int64_t HighY = INT64_MAX;
};

constexpr std::int64_t kEntryLimit = std::int64_t{1} << 60;
constexpr std::int64_t kEntryShortest = std::int64_t{1} << 24;

[[gnu::always_inline]] inline bool WithinEntryLimit(std::int64_t v) {
  return v >= -kEntryLimit && v <= kEntryLimit;
}

// shortMove: the move's length is below kEntryShortest.
EntryWindow EntryWindowOf(Vec2 from, Vec2 delta, SimScalar radius, bool shortMove) {
  EntryWindow window;
  if (radius.Raw < 0 || shortMove || !WithinEntryLimit(radius.Raw) ||
      !WithinEntryLimit(from.X.Raw) || !WithinEntryLimit(from.Y.Raw) ||
      !WithinEntryLimit(delta.X.Raw) || !WithinEntryLimit(delta.Y.Raw))
    return window;
  const std::int64_t reach = radius.Raw + SimScalar::Scale;
  window.LowX = from.X.Raw + std::min(delta.X.Raw, std::int64_t{0}) - reach;
  window.HighX = from.X.Raw + std::max(delta.X.Raw, std::int64_t{0}) + reach;
  window.LowY = from.Y.Raw + std::min(delta.Y.Raw, std::int64_t{0}) - reach;
  window.HighY = from.Y.Raw + std::max(delta.Y.Raw, std::int64_t{0}) + reach;
  return window;
}

// True only where FirstWallEntry's test of the wall skips it without failing.
// Say the box's low side less the radius lies more than a metre past the
// move's far end on x, D = min - e - x > max(dx, 0) + 2^32 raw (e, the
// growth used, is 0 or the radius). With dx = 0 Entry is false. With dx > 0
// the truncated ratio D / dx is at least 1 + 2^-32, so the entry exceeds 1.
// With dx < 0 both ratios are negative, the exit at most the nearer one:
// unless the entry passes the exit, -entry >= min(D / |dx| - 2^-32, -lower),
// and as len >= 2^24 raw is within 2^-14 of the move's true length, which is
// at least |dx|, -entry * len exceeds min(D (1 - 2^-14) - len 2^-32,
// len + WallSlack - len 2^-32) - 2^-32, more than WallSlack. The far side
// and the y axis are the same mirrored. The limits keep every sum and
// product of the test in range, and a box with its sides in order keeps
// each slab's ratios in order.
[[gnu::always_inline]] inline bool WallOffEntry(const EntryWindow& window, const Box& box) {
  const std::int64_t x0 = box.Min.X.Raw;
  const std::int64_t x1 = box.Max.X.Raw;
  const std::int64_t y0 = box.Min.Y.Raw;
  const std::int64_t y1 = box.Max.Y.Raw;
  if (!(x0 > window.HighX || x1 < window.LowX || y0 > window.HighY || y1 < window.LowY))
    return false;
  return x0 <= x1 && y0 <= y1 && WithinEntryLimit(x0) && WithinEntryLimit(x1) &&
         WithinEntryLimit(y0) && WithinEntryLimit(y1);
}

void CheckCount(std::span<const CollisionBody> bodies, int count) {
  if (count > 0 && static_cast<std::size_t>(count) > bodies.size()) [[unlikely]]
    detail::ThrowIndexOutOfRange();
}

// Inline: the bodies' walks test every body with it.
[[gnu::always_inline]] inline bool OutsideWindow(Vec2 rel, SimScalar lim) {
  // A value lies in [-lim, lim] exactly when, shifted up by lim, it lies in
  // [0, 2 lim] taken unsigned: one comparison per axis.
  if (lim.Raw >= 0) [[likely]] {
    const auto shift = static_cast<std::uint64_t>(lim.Raw);
    const std::uint64_t span = 2 * shift;
    return static_cast<std::uint64_t>(rel.X.Raw) + shift > span ||
           static_cast<std::uint64_t>(rel.Y.Raw) + shift > span;
  }
  return rel.X > lim || rel.X < -lim || rel.Y > lim || rel.Y < -lim;
}

constexpr int kMostSteps = 256;

// Sub-steps of at most half a radius, and at most kMostSteps of them; a zero
// radius divides by zero. A move whose two axes together come to no more
// than half the radius is one step without its root: its length, the
// rounded-down root, is no longer.
[[gnu::always_inline]] inline bool OneStep(Vec2 move, SimScalar radius) {
  // Below this neither the half radius nor the move's square can overflow.
  constexpr std::uint64_t kShort = std::uint64_t{1} << 40;
  // A product by a half truncates toward zero, as the quotient by two does.
  static_assert(kHalf.Raw == std::int64_t{1} << 31);
  const SimScalar half = SimScalar::FromRaw(radius.Raw / 2);
  if (half.Raw > 0 && static_cast<std::uint64_t>(half.Raw) <= kShort) {
    const std::uint64_t x = ScalarWide::Magnitude(move.X.Raw);
    const std::uint64_t y = ScalarWide::Magnitude(move.Y.Raw);
    if (x <= kShort && y <= kShort && x + y <= static_cast<std::uint64_t>(half.Raw)) return true;
  }
  return false;
}

// The count of a move OneStep does not take whole. Out of line, so the
// usual short move is told without the root's frame.
[[gnu::noinline]] int ManyStepCount(Vec2 move, SimScalar radius) {
  const SimScalar half = SimScalar::FromRaw(radius.Raw / 2);
  // No longer than the half radius is one step, told without the root: a
  // diagonal walking step is one.
  if (half.Raw > 0 && move.LengthAtMost(half)) return 1;
  const SimScalar length = move.Length();
  // No play moves a body this many half radii in a tick; a world read from
  // bytes may, and its tick's work stays bounded.
  if (half.Raw > 0 && static_cast<ScalarWide::U128>(length.Raw) >
                          static_cast<ScalarWide::U128>(half.Raw) * kMostSteps)
    return kMostSteps;
  return SimMath::Max(1, static_cast<int>(SimMath::Ceiling(length / half)));
}

[[gnu::always_inline]] inline int StepCount(Vec2 move, SimScalar radius) {
  return OneStep(move, radius) ? 1 : ManyStepCount(move, radius);
}

int PlainStepCount(SimScalar distance, SimScalar radius) {
  return SimMath::Max(1, static_cast<int>(SimMath::Ceiling(distance / (radius * kHalf))));
}

// A quotient by one is the value itself.
Vec2 StepOf(Vec2 delta, int n) { return n == 1 ? delta : delta / SimScalar(n); }

__extension__ using Wide = __int128;

std::int64_t Held(Wide value) {
  if (value < INT64_MIN) return INT64_MIN;
  if (value > INT64_MAX) return INT64_MAX;
  return static_cast<std::int64_t>(value);
}

// How far the pushes may carry a position on either axis before the walls
// left out of the narrowed set could matter.
constexpr std::int64_t kPushDrift = SimScalar::Scale / 4;
// How far beyond its radius a circle's exact box test may still find an overlap.
constexpr std::int64_t kCircleSlack = 65536;

bool Drifted(Vec2 p, Vec2 start) {
  const Wide dx = Wide{p.X.Raw} - start.X.Raw;
  const Wide dy = Wide{p.Y.Raw} - start.Y.Raw;
  return dx > kPushDrift || dx < -kPushDrift || dy > kPushDrift || dy < -kPushDrift;
}

// Within 2^14 on both axes: the squared distance cannot overflow.
bool Close(Vec2 a, Vec2 b) {
  constexpr Wide kClose = Wide{1} << 46;
  const Wide dx = Wide{a.X.Raw} - b.X.Raw;
  const Wide dy = Wide{a.Y.Raw} - b.Y.Raw;
  return dx < kClose && dx > -kClose && dy < kClose && dy > -kClose;
}

// The walls near enough a move for SweepHitsWall's window to take them at
// some sample, in list order; false when there are too many to keep or the
// window's sums could overflow, and every wall must be tested.
constexpr std::size_t kNearWallCapacity = 64;
bool NearWalls(const RoomShape& room, Vec2 from, Vec2 to, SimScalar lim,
               std::array<const Box*, kNearWallCapacity>& near, std::size_t& count) {
  constexpr Wide kUnit = SimScalar::Scale;
  const Wide reach = Wide{lim.Raw} + kUnit;
  const Wide wideLowX = Wide{std::min(from.X.Raw, to.X.Raw)} - reach;
  const Wide wideHighX = Wide{std::max(from.X.Raw, to.X.Raw)} + reach;
  const Wide wideLowY = Wide{std::min(from.Y.Raw, to.Y.Raw)} - reach;
  const Wide wideHighY = Wide{std::max(from.Y.Raw, to.Y.Raw)} + reach;
  if (wideLowX < INT64_MIN || wideLowY < INT64_MIN || wideHighX > INT64_MAX ||
      wideHighY > INT64_MAX)
    return false;
  // Each side fits a word, so the walls are compared in one.
  const auto lowX = static_cast<std::int64_t>(wideLowX);
  const auto highX = static_cast<std::int64_t>(wideHighX);
  const auto lowY = static_cast<std::int64_t>(wideLowY);
  const auto highY = static_cast<std::int64_t>(wideHighY);
  count = 0;
  const auto consider = [&](const Box& box) {
    if (highX < box.Min.X.Raw || lowX > box.Max.X.Raw || highY < box.Min.Y.Raw ||
        lowY > box.Max.Y.Raw)
      return true;
    if (count == near.size()) return false;
    near[count++] = &box;
    return true;
  };
  WallIndex::Set set;
  std::size_t words = 0;
  if (room.Index.Near(lowX, lowY, highX, highY, set, words)) {
    return WallIndex::Each(set, words, [&](std::size_t i) { return consider(room.Walls[i]); });
  }
  for (const Box& box : room.Walls)
    if (!consider(box)) return false;
  return true;
}

// The sample i of k along a move: i / k as the fixed-point quotient gives
// it, by a plain 64-bit division.
SimScalar SampleAt(int i, int k) {
  return SimScalar::FromRaw(static_cast<std::int64_t>((static_cast<std::uint64_t>(i) << 32) /
                                                      static_cast<std::uint64_t>(k)));
}

// floor(n / d) for d > 0, in one word when both fit it: the same floor.
Wide FloorOver(Wide n, Wide d) {
  if (n >= INT64_MIN && n <= INT64_MAX && d <= INT64_MAX)
    return ScalarWide::FloorDivide<std::int64_t>(static_cast<std::int64_t>(n),
                                                 static_cast<std::int64_t>(d));
  return ScalarWide::FloorDivide<Wide>(n, d);
}

// The samples 1..k whose point may lie within [low, high] on one axis, as
// [first, last]: a sample's point is off the exact line by less than
// (|delta| >> 32) + 2 raw, which widens the span. Inline: asked twice of
// every near wall.
[[gnu::always_inline]] inline void SampleSpan(std::int64_t start, std::int64_t delta, Wide low,
                                              Wide high, int k, int& first, int& last) {
  const Wide margin = Wide{(delta < 0 ? -Wide{delta} : Wide{delta}) >> 32} + 2;
  const Wide a = low - margin - start;
  const Wide b = high + margin - start;
  Wide lo = 1;
  Wide hi = k;
  if (delta == 0) {
    if (a > 0 || b < 0) hi = 0;
  } else if (delta > 0) {
    lo = std::max(lo, FloorOver(a * k, delta));
    hi = std::min(hi, FloorOver(b * k, delta) + 1);
  } else {
    lo = std::max(lo, FloorOver(-b * k, -Wide{delta}));
    hi = std::min(hi, FloorOver(-a * k, -Wide{delta}) + 1);
  }
  first = std::max(first, static_cast<int>(std::min<Wide>(lo, Wide{k} + 1)));
  last = std::min(last, static_cast<int>(std::max<Wide>(hi, 0)));
}

// Whether every point within 2 raw of the segment keeps a body of the
// radius off the bound (true without one): both ends lie that much inside
// it, exactly, and the disc is convex.
bool DeepInBound(const RoomShape& room, Vec2 from, Vec2 to, SimScalar radius) {
  if (!room.Bound) return true;
  constexpr std::int64_t kSmall = std::int64_t{1} << 44;
  const std::int64_t r = room.Bound->Radius.Raw - radius.Raw;
  // Below a quarter the bound's own square rounds too coarsely for the margin.
  if (radius.Raw < 0 || r < (std::int64_t{1} << 30) || r > kSmall) return false;
  const auto inside = [&](Vec2 p) {
    const Wide x = Wide{p.X.Raw} - room.Bound->Centre.X.Raw;
    const Wide y = Wide{p.Y.Raw} - room.Bound->Centre.Y.Raw;
    if (x > kSmall || x < -kSmall || y > kSmall || y < -kSmall) return false;
    return x * x + y * y <= Wide{r - 4} * (r - 4);
  };
  return inside(from) && inside(to);
}

// How many of a move's first samples 1..k are surely not beyond the bound:
// all of them without one, else up to the last sample found this far
// inside it, 6 raw, as the start is. A sample's point lies within a raw on
// each axis of the exact point on the segment, so by convexity every
// earlier sample lies within 6 - 2 sqrt 2 > 3 raw inside, and from a
// quarter up a square that far in stays below the bound's own, whatever
// the products truncate. The search needs no order of the samples: each
// answer it gives is one it measured.
int SamplesOffBound(const RoomShape& room, Vec2 from, Vec2 d, SimScalar radius, int k) {
  if (!room.Bound) return k;
  constexpr std::int64_t kSmall = std::int64_t{1} << 44;
  const Wide reach = Wide{room.Bound->Radius.Raw} - radius.Raw;
  if (radius.Raw < 0 || reach < (Wide{1} << 30) || reach > kSmall) return 0;
  const auto r = static_cast<std::int64_t>(reach);
  const auto inside = [&](Vec2 p) {
    const Wide x = Wide{p.X.Raw} - room.Bound->Centre.X.Raw;
    const Wide y = Wide{p.Y.Raw} - room.Bound->Centre.Y.Raw;
    if (x > kSmall || x < -kSmall || y > kSmall || y < -kSmall) return false;
    return x * x + y * y <= Wide{r - 6} * (r - 6);
  };
  if (!inside(from)) return 0;
  if (inside(from + d * SampleAt(k, k))) return k;
  int low = 0;  // measured inside, or the start
  int high = k;
  while (high - low > 1) {
    const int mid = low + (high - low) / 2;
    if (inside(from + d * SampleAt(mid, k)))
      low = mid;
    else
      high = mid;
  }
  return low;
}

// Which samples each near wall's window may hold, and the span they cover
// together: a sample outside every wall's span is a miss of every near wall
// by the window's own test. Within the limits SweepHitsWall checks.
struct SampleWindows {
  std::array<std::array<int, 2>, kNearWallCapacity> Spans;
  int First = 0;
  int Last = 0;

  bool Hold(int i, std::size_t count) const {
    if (i < First || i > Last) return false;
    for (std::size_t w = 0; w < count; ++w)
      if (Spans[w][0] <= i && i <= Spans[w][1]) return true;
    return false;
  }
};

// SampleSpan in one word, where its every sum and product fits one: a start
// and window within 2^46, a move within 2^46 and fewer than 2^15 samples keep
// them below 2^62, and the floors are the ones the wide span takes.
[[gnu::always_inline]] inline void NarrowSampleSpan(std::int64_t start, std::int64_t delta,
                                                    std::int64_t low, std::int64_t high, int k,
                                                    int& first, int& last) {
  const std::int64_t margin = ((delta < 0 ? -delta : delta) >> 32) + 2;
  const std::int64_t a = low - margin - start;
  const std::int64_t b = high + margin - start;
  std::int64_t lo = 1;
  std::int64_t hi = k;
  if (delta == 0) {
    if (a > 0 || b < 0) hi = 0;
  } else if (delta > 0) {
    lo = std::max(lo, ScalarWide::FloorDivide<std::int64_t>(a * k, delta));
    hi = std::min(hi, ScalarWide::FloorDivide<std::int64_t>(b * k, delta) + 1);
  } else {
    lo = std::max(lo, ScalarWide::FloorDivide<std::int64_t>(-b * k, -delta));
    hi = std::min(hi, ScalarWide::FloorDivide<std::int64_t>(-a * k, -delta) + 1);
  }
  first = std::max(first, static_cast<int>(std::min<std::int64_t>(lo, std::int64_t{k} + 1)));
  last = std::min(last, static_cast<int>(std::max<std::int64_t>(hi, 0)));
}

void WindowsOf(Vec2 from, Vec2 d, SimScalar lim, int k,
               const std::array<const Box*, kNearWallCapacity>& near, std::size_t count,
               SampleWindows& windows) {
  windows.First = k + 1;
  windows.Last = 0;
  constexpr std::uint64_t kNarrow = std::uint64_t{1} << 45;
  // Within 2^45 of zero, told as one unsigned comparison.
  const auto small = [](std::int64_t v) {
    return static_cast<std::uint64_t>(v) + kNarrow < 2 * kNarrow;
  };
  // The window adds lim, below 2^44 here, to a wall's side.
  const bool narrowMove = k < (1 << 15) && small(from.X.Raw) && small(from.Y.Raw) &&
                          small(d.X.Raw) && small(d.Y.Raw) && lim.Raw >= 0;
  for (std::size_t w = 0; w < count; ++w) {
    const Box& box = *near[w];
    int lo = 1;
    int hi = k;
    if (narrowMove && small(box.Min.X.Raw) && small(box.Max.X.Raw) && small(box.Min.Y.Raw) &&
        small(box.Max.Y.Raw)) {
      NarrowSampleSpan(from.X.Raw, d.X.Raw, box.Min.X.Raw - lim.Raw, box.Max.X.Raw + lim.Raw, k, lo,
                       hi);
      if (lo <= hi)
        NarrowSampleSpan(from.Y.Raw, d.Y.Raw, box.Min.Y.Raw - lim.Raw, box.Max.Y.Raw + lim.Raw, k,
                         lo, hi);
    } else {
      SampleSpan(from.X.Raw, d.X.Raw, Wide{box.Min.X.Raw} - lim.Raw, Wide{box.Max.X.Raw} + lim.Raw,
                 k, lo, hi);
      // The second axis only narrows the span: an empty one stays empty.
      if (lo <= hi)
        SampleSpan(from.Y.Raw, d.Y.Raw, Wide{box.Min.Y.Raw} - lim.Raw,
                   Wide{box.Max.Y.Raw} + lim.Raw, k, lo, hi);
    }
    windows.Spans[w] = {lo, hi};
    if (lo > hi) continue;
    windows.First = std::min(windows.First, lo);
    windows.Last = std::max(windows.Last, hi);
  }
}

// PushOutOfWalls, inline for the call a move makes each sub-step.
[[gnu::always_inline]] inline Vec2 WallsPush(const RoomShape& room, Vec2 position, SimScalar radius,
                                             std::span<const Obb> solids) {
  Vec2 p = position;
  Vec2 push;
  const std::vector<Box>& walls = room.Walls;
  std::size_t rest = 0;  // where the walk over every wall resumes
  WallIndex::Set set;
  std::size_t words = 0;
  // A wall left out lies beyond the circle's quick rejection from every
  // point within the drift of the start; past that drift the walk goes on
  // over every later wall.
  constexpr std::int64_t kPlain = std::int64_t{1} << 60;
  const auto plain = [](std::int64_t raw) { return raw < kPlain && raw > -kPlain; };
  bool near = false;
  if (plain(radius.Raw) && plain(position.X.Raw) && plain(position.Y.Raw)) {
    // Below 2^60 the box's sums fit a word and are held as they are. A
    // placed wall further off than this from every point within the drift
    // is a plain miss of the exact test, which needs no more than 2^-16
    // beyond the radius, and fails on no difference there.
    const std::int64_t reach =
        (radius.Raw < 0 ? -radius.Raw : radius.Raw) + kCircleSlack + kPushDrift;
    near = room.Index.Near(position.X.Raw - reach, position.Y.Raw - reach, position.X.Raw + reach,
                           position.Y.Raw + reach, set, words);
  } else if (radius.Raw != INT64_MIN) {
    const Wide reach = (radius.Raw < 0 ? -Wide{radius.Raw} : Wide{radius.Raw}) +
                       Wide{SimScalar::Scale} + kPushDrift;
    near = room.Index.Near(Held(position.X.Raw - reach), Held(position.Y.Raw - reach),
                           Held(position.X.Raw + reach), Held(position.Y.Raw + reach), set, words);
  }
  if (near) {
    rest = walls.size();
    WallIndex::Each(set, words, [&](std::size_t i) {
      if (!Geometry::CircleOverlapsBox(p, radius, walls[i], push)) return true;
      p = p + push;
      if (!Drifted(p, position)) return true;
      rest = i + 1;
      return false;
    });
  }
  for (std::size_t i = rest; i < walls.size(); ++i)
    if (Geometry::CircleOverlapsBox(p, radius, walls[i], push)) p = p + push;
  if (!solids.empty()) {
    // A far solid is told by its bound; the reach is redone after a push.
    Geometry::detail::CircleReach reach = Geometry::detail::ReachOf(p, radius);
    for (const Obb& solid : solids) {
      if (Geometry::detail::OffObbBound(reach, solid)) continue;
      // CircleOverlapsObb's own two steps: the quick miss reads the box in
      // place, and only a near box is copied for the exact test.
      if (Geometry::detail::CircleClearOfObb(p, radius, solid)) continue;
      if (Geometry::detail::CircleNearObbOverlaps(p, radius, solid, push)) {
        p = p + push;
        reach = Geometry::detail::ReachOf(p, radius);
      }
    }
  }
  // Without a bound nothing is beyond it.
  return room.Bound ? room.PushInsideBound(p, radius) : p;
}

// PushOutOfBodies on a count already checked, inline for the call a move
// makes each sub-step.
[[gnu::always_inline]] inline bool BodiesPush(Vec2& position, Vec2 from, SimScalar radius,
                                              std::span<const CollisionBody> bodies, int count) {
  bool pushed = false;
  // Held here, not read back through the reference for every body.
  Vec2 at = position;
  for (int i = 0; i < count; ++i) {
    const CollisionBody& body = bodies[static_cast<std::size_t>(i)];
    const Vec2 rel = at - body.Position;
    const SimScalar sum = radius + body.Radius;
    if (OutsideWindow(rel, sum + kBodyWindow)) continue;
    SimScalar d;
    SimScalar allowed;
    if (Close(from, body.Position)) {
      // No push at or beyond the sum of radii, whatever the start's distance;
      // a start this close has a distance that cannot fail.
      d = Vec2::Distance(at, body.Position);
      if (d >= sum) continue;
      allowed = SimMath::Min(sum, Vec2::Distance(from, body.Position));
    } else {
      allowed = SimMath::Min(sum, Vec2::Distance(from, body.Position));
      d = Vec2::Distance(at, body.Position);
    }
    if (d >= allowed) continue;
    Vec2 dir;
    if (d > kTinyLength) {
      dir = rel / d;
    } else {
      dir = (from - body.Position).Normalized();
      if (dir.LengthSquared() <= SimScalar::Zero) dir = Vec2(1, 0);
    }
    at = body.Position + dir * allowed;
    pushed = true;
  }
  position = at;
  return pushed;
}

}  // namespace

Vec2 PushOutOfWalls(const RoomShape& room, Vec2 position, SimScalar radius,
                    std::span<const Obb> solids) {
  return WallsPush(room, position, radius, solids);
}

Vec2 MoveCircle(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius,
                std::span<const Obb> solids) {
  const int n = StepCount(delta, radius);
  const Vec2 step = StepOf(delta, n);
  Vec2 p = from;
  for (int i = 0; i < n; ++i) p = PushOutOfWalls(room, p + step, radius, solids);
  return p;
}

WallFreeBox WallFreeWithin(const RoomShape& room, Vec2 low, Vec2 high, SimScalar radius,
                           std::span<const Obb> solids) {
  // Within these limits no sum below overflows and a solid's reach is the
  // one ReachOf gives a centre there.
  constexpr std::int64_t kCentre = std::int64_t{1} << 43;
  constexpr std::int64_t kRadius = std::int64_t{1} << 46;
  const auto within = [](std::int64_t v, std::int64_t limit) { return v <= limit && v >= -limit; };
  if (!within(low.X.Raw, kCentre) || !within(low.Y.Raw, kCentre) || !within(high.X.Raw, kCentre) ||
      !within(high.Y.Raw, kCentre) || !within(radius.Raw, kRadius) || low.X > high.X ||
      low.Y > high.Y)
    return {};
  // A wall is a miss of CircleOverlapsBox, with no push, for every centre in
  // the box when the box lies beyond it on an axis by more than the radius
  // and 2^-16: a centre that far out fails the quick test (a metre beyond
  // the radius) or the near test's own bound on each axis (2^-16 beyond it).
  // The index leaves out only walls off the box grown by more than that.
  const std::int64_t reach = (radius.Raw < 0 ? -radius.Raw : radius.Raw) + kCircleSlack;
  const auto off = [&](const Box& wall) {
    if (wall.Min.X > wall.Max.X || wall.Min.Y > wall.Max.Y) return false;
    return Wide{wall.Min.X.Raw} - high.X.Raw > reach || Wide{low.X.Raw} - wall.Max.X.Raw > reach ||
           Wide{wall.Min.Y.Raw} - high.Y.Raw > reach || Wide{low.Y.Raw} - wall.Max.Y.Raw > reach;
  };
  WallIndex::Set set;
  std::size_t words = 0;
  if (room.Index.Near(low.X.Raw - reach - 1, low.Y.Raw - reach - 1, high.X.Raw + reach + 1,
                      high.Y.Raw + reach + 1, set, words)) {
    if (!WallIndex::Each(set, words, [&](std::size_t i) { return off(room.Walls[i]); })) return {};
  } else {
    for (const Box& wall : room.Walls)
      if (!off(wall)) return {};
  }
  // A solid is skipped on its bound when the reach of every centre in the
  // box, the box grown as ReachOf grows a centre, lies off it.
  const Geometry::detail::CircleReach corner = Geometry::detail::ReachOf(low, radius);
  const Geometry::detail::CircleReach far = Geometry::detail::ReachOf(high, radius);
  const Geometry::detail::CircleReach grown{corner.LowX, corner.LowY, far.HighX, far.HighY};
  for (const Obb& solid : solids)
    if (!Geometry::detail::OffObbBound(grown, solid)) return {};
  // The bound pushes nothing whose squared distance from its centre is at
  // most the square it is measured against; both squares grow with each
  // axis's distance, so the box's farthest corner answers for all of it.
  if (room.Bound && room.Bound->Radius - radius > SimScalar::Zero) {
    const auto farthest = [](std::int64_t lo, std::int64_t hi, std::int64_t centre) {
      const std::int64_t a = lo - centre;
      const std::int64_t b = hi - centre;
      return std::max(a < 0 ? -a : a, b < 0 ? -b : b);
    };
    const std::int64_t x = farthest(low.X.Raw, high.X.Raw, room.Bound->Centre.X.Raw);
    const std::int64_t y = farthest(low.Y.Raw, high.Y.Raw, room.Bound->Centre.Y.Raw);
    if (!within(room.Bound->Centre.X.Raw, kCentre) || !within(room.Bound->Centre.Y.Raw, kCentre))
      return {};
    const SimScalar r = room.Bound->Radius - radius;
    if (Vec2(SimScalar::FromRaw(x), SimScalar::FromRaw(y)).LengthSquared() > r * r) return {};
  }
  return {.Free = true, .Radius = radius, .Low = low, .High = high};
}

Vec2 MoveCircleAmong(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count,
                     std::span<const Obb> solids) {
  return MoveCircleAmong(room, from, delta, radius, bodies, count, solids, WallFreeBox{});
}

namespace {

// SubStepsOf past OneStep, out of line with its quotient for the same reason.
[[gnu::noinline]] SubSteps ManySubSteps(Vec2 delta, SimScalar radius) {
  const int n = ManyStepCount(delta, radius);
  return {.Count = n, .Step = StepOf(delta, n)};
}

}  // namespace

SubSteps SubStepsOf(Vec2 delta, SimScalar radius) {
  if (OneStep(delta, radius)) return {.Count = 1, .Step = delta};
  return ManySubSteps(delta, radius);
}

Vec2 MoveCircleAmong(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count, std::span<const Obb> solids,
                     const WallFreeBox& free) {
  // A count beyond the bodies is told before the move is cut.
  if (count >= 1) CheckCount(bodies, count);
  return MoveCircleAmong(room, from, SubStepsOf(delta, radius), radius, bodies, count, solids,
                         free);
}

Vec2 MoveCircleAmong(const RoomShape& room, Vec2 from, const SubSteps& move, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count, std::span<const Obb> solids,
                     const WallFreeBox& free) {
  const auto walls = [&](Vec2 p) {
    return free.Holds(p, radius) ? p : WallsPush(room, p, radius, solids);
  };
  const int n = move.Count;
  const Vec2 step = move.Step;
  CheckCount(bodies, count);
  // Without bodies these are MoveCircle's own steps. One loop for both, so
  // the walls' push is inlined once into it rather than called each step.
  Vec2 current = from;
  for (int i = 0; i < n; ++i) {
    Vec2 p = walls(current + step);
    // Bodies are measured from the start of the whole move, not the sub-step.
    if (count >= 1 && BodiesPush(p, from, radius, bodies, count)) {
      for (int wallPushes = 1;; ++wallPushes) {
        p = PushOutOfWalls(room, p, radius, solids);
        if (wallPushes == 4) break;
        if (!PushOutOfBodies(p, from, radius, bodies, count)) break;
      }
      if (!Fits(room, p, from, radius, bodies, count, solids)) return current;
    }
    current = p;
  }
  return current;
}

bool PushOutOfBodies(Vec2& position, Vec2 from, SimScalar radius,
                     std::span<const CollisionBody> bodies, int count) {
  CheckCount(bodies, count);
  return BodiesPush(position, from, radius, bodies, count);
}

bool Fits(const RoomShape& room, Vec2 position, Vec2 from, SimScalar radius,
          std::span<const CollisionBody> bodies, int count, std::span<const Obb> solids) {
  CheckCount(bodies, count);
  if (!(PushOutOfWalls(room, position, radius, solids) - position).LengthAtMost(kFitTolerance))
    return false;
  for (int i = 0; i < count; ++i) {
    const CollisionBody& body = bodies[static_cast<std::size_t>(i)];
    const Vec2 rel = position - body.Position;
    if (OutsideWindow(rel, radius + body.Radius + kBodyWindow)) continue;
    const SimScalar allowed =
        SimMath::Min(radius + body.Radius, Vec2::Distance(from, body.Position));
    if (rel.LengthBelow(allowed - BodySlack)) return false;
  }
  return true;
}

bool Overlaps(Vec2 position, SimScalar radius, std::span<const CollisionBody> bodies, int count) {
  CheckCount(bodies, count);
  for (int i = 0; i < count; ++i) {
    const CollisionBody& body = bodies[static_cast<std::size_t>(i)];
    const SimScalar sum = radius + body.Radius;
    if (OutsideWindow(position - body.Position, sum + kBodyWindow)) continue;
    if ((position - body.Position).LengthBelow(sum - BodySlack)) return true;
  }
  return false;
}

Vec2 PushOutOfBodiesAndWalls(const RoomShape& room, Vec2 position, SimScalar radius,
                             std::span<const CollisionBody> bodies, int count, Vec2 fallback,
                             std::span<const Obb> solids) {
  CheckCount(bodies, count);
  Vec2 p = position;
  for (int pass = 1;; ++pass) {
    bool moved = false;
    for (int i = 0; i < count; ++i) {
      const CollisionBody& body = bodies[static_cast<std::size_t>(i)];
      const Vec2 rel = p - body.Position;
      const SimScalar sum = radius + body.Radius;
      const SimScalar d = rel.Length();
      if (d < sum) {
        const Vec2 dir = d > kTinyLength ? rel / d : fallback;
        p = body.Position + dir * sum;
        moved = true;
      }
    }
    const Vec2 q = PushOutOfWalls(room, p, radius, solids);
    if (!moved || pass == 6) return q;
    p = q;
  }
}

bool SweepHitsWall(const RoomShape& room, Vec2 from, Vec2 to, SimScalar radius, Vec2& stop,
                   bool leaveWallsItStartsIn, std::span<const Obb> solids) {
  stop = to;
  SimScalar best = 2;  // beyond the move
  const Vec2 d = to - from;
  Vec2 push;
  // Every sample of the move lies within its larger component (and a raw
  // of rounding) of the start on each axis: a solid surely clear of all
  // such centres neither holds the start nor meets the move.
  const std::uint64_t along =
      std::max(ScalarWide::Magnitude(d.X.Raw), ScalarWide::Magnitude(d.Y.Raw)) + 4;
  const std::int64_t reach =
      along < (std::uint64_t{1} << 48) ? static_cast<std::int64_t>(along) : -1;
  // Such a centre keeps within 2^43 here, and its own reach within the
  // start's grown by the move's: a solid whose bound that misses is clear
  // of every sample too.
  Geometry::detail::CircleReach swept;
  constexpr std::int64_t kSweptMost = std::int64_t{1} << 40;
  constexpr std::int64_t kSweptFrom = (std::int64_t{1} << 43) - kSweptMost;
  if (!solids.empty() && reach >= 0 && reach <= kSweptMost && from.X.Raw <= kSweptFrom &&
      from.X.Raw >= -kSweptFrom && from.Y.Raw <= kSweptFrom && from.Y.Raw >= -kSweptFrom) {
    swept = Geometry::detail::ReachOf(from, radius);
    if (swept.HighX != INT64_MAX) {
      swept.LowX -= reach;
      swept.LowY -= reach;
      swept.HighX += reach;
      swept.HighY += reach;
    }
  }
  for (const Obb& solid : solids) {
    if (Geometry::detail::OffObbBound(swept, solid)) continue;
    if (Geometry::detail::CircleClearOfObbNear(from, reach, radius, solid)) continue;
    if (leaveWallsItStartsIn && Geometry::CircleOverlapsObb(from, radius, solid, push)) {
      Vec2 n = push.Normalized();
      if (n == Vec2::Zero) {
        // Only just touching: take the side from the solid's own frame.
        const Vec2 across = solid.Across();
        const Vec2 rel = from - solid.Centre;
        const Vec2 local(Vec2::Dot(rel, solid.Axis), Vec2::Dot(rel, across));
        const Vec2 c = ContactNormal(local, Box(Vec2(-solid.HalfLength, -solid.HalfWidth),
                                                Vec2(solid.HalfLength, solid.HalfWidth)));
        n = solid.Axis * c.X + across * c.Y;
      }
      if (Vec2::Dot(n, d) >= SimScalar::Zero) continue;
    }
    SimScalar t;
    if (Geometry::SegmentHitsObb(from, to, radius, solid, t) && t < best) best = t;
  }

  // A move within 2^12 on each axis and a half radius of 2^-12 or more give
  // a sample count that cannot fail, so it waits until a sample is wanted.
  constexpr std::uint64_t kShortMove = std::uint64_t{1} << 44;
  const SimScalar half = radius * kHalf;
  const bool deferred = ScalarWide::Magnitude(d.X.Raw) <= kShortMove &&
                        ScalarWide::Magnitude(d.Y.Raw) <= kShortMove &&
                        ScalarWide::Magnitude(half.Raw) >= (std::uint64_t{1} << 20);
  int k = deferred ? 0 : PlainStepCount(Vec2::Distance(from, to), radius);
  const SimScalar lim = SimMath::Abs(radius) + kWallWindow;
  // Every sample lies between the ends, so a wall off the move's box grown
  // by the window (and a unit more) is skipped by every sample anyway.
  std::array<const Box*, kNearWallCapacity> near;
  std::size_t nearCount = 0;
  const bool narrowed = NearWalls(room, from, to, lim, near, nearCount);
  // Nothing near, no bound and no solid in the way: no sample can stop.
  if (narrowed && nearCount == 0 && !room.Bound && best > SimScalar::One) {
    stop = to;
    return false;
  }
  // Deep inside the bound with no wall near, the narrowed walk below tests
  // no sample and stops only at a solid's hit, which lies at or before the
  // last sample: its answer needs no count, and a deferred count is one that
  // cannot fail, so none is taken.
  const bool spanned = narrowed && !WallIndex::Distant(from) && !WallIndex::Distant(to) &&
                       lim.Raw < (std::int64_t{1} << 44);
  const bool deep = spanned && DeepInBound(room, from, to, radius);
  if (deferred && deep && nearCount == 0) {
    if (best <= SimScalar::One) {
      stop = from + d * best;
      return true;
    }
    stop = to;
    return false;
  }
  if (deferred) k = PlainStepCount(Vec2::Distance(from, to), radius);
  const std::size_t wallCount = narrowed ? nearCount : room.Walls.size();
  // Whether the sample at p hits a wall.
  const auto hitsWall = [&](Vec2 p) {
    for (std::size_t w = 0; w < wallCount; ++w) {
      const Box& box = narrowed ? *near[w] : room.Walls[w];
      if (p.X + lim < box.Min.X || p.X - lim > box.Max.X || p.Y + lim < box.Min.Y ||
          p.Y - lim > box.Max.Y)
        continue;
      if (!Geometry::CircleOverlapsBox(p, radius, box, push)) continue;
      if (leaveWallsItStartsIn && Geometry::CircleOverlapsBox(from, radius, box, push)) {
        Vec2 n = push.Normalized();
        if (n == Vec2::Zero) n = ContactNormal(from, box);
        if (Vec2::Dot(n, d) >= SimScalar::Zero) continue;
      }
      return true;
    }
    return false;
  };
  // Only the samples within a near wall's window can hit it: the rest are
  // passed over unseen. Off the deep walk a sweep of a few samples tests
  // them for less than its windows cost.
  SampleWindows windows;
  const bool windowed = spanned && k < (1 << 30) && (deep || k >= 8);
  if (windowed) WindowsOf(from, d, lim, k, near, nearCount, windows);
  if (deep && windowed) {
    // No sample can reach the bound. The first sample at or past a solid's hit:
    int reached = k + 1;
    if (best <= SimScalar::One) {
      reached = best.Raw <= 0 ? 1 : std::max(1, static_cast<int>((Wide{best.Raw} * k) >> 32));
      while (SampleAt(reached, k) < best) ++reached;
      while (reached > 1 && best <= SampleAt(reached - 1, k)) --reached;
    }
    for (int i = windows.First; i <= std::min(windows.Last, reached - 1); ++i) {
      if (!windows.Hold(i, nearCount)) continue;
      const Vec2 p = from + d * SampleAt(i, k);
      if (hitsWall(p)) {
        stop = p;
        return true;
      }
    }
    if (reached <= k) {
      stop = from + d * best;
      return true;
    }
    stop = to;
    return false;
  }
  // The samples the bound surely leaves alone are not asked of it.
  const int offBound = windowed ? SamplesOffBound(room, from, d, radius, k) : 0;
  for (int i = 1; i <= k; ++i) {
    const SimScalar s = SampleAt(i, k);
    if (best <= s) {
      stop = from + d * best;
      return true;
    }
    const bool walls = !windowed || windows.Hold(i, nearCount);
    const bool bound = i > offBound;
    if (!walls && !bound) continue;
    const Vec2 p = from + d * s;
    if (walls && hitsWall(p)) {
      stop = p;
      return true;
    }
    if (bound && room.BodyBeyondBound(p, radius)) {
      // A start beyond the bound may only head back inward.
      if (!leaveWallsItStartsIn || !room.BodyBeyondBound(from, radius) ||
          Vec2::Dot(from - room.Bound->Centre, d) > SimScalar::Zero) {
        stop = p;
        return true;
      }
    }
  }
  stop = to;
  return false;
}

Vec2 ContactNormal(Vec2 centre, Box box) {
  const Vec2 n(SimMath::Clamp(centre.X, box.Min.X, box.Max.X),
               SimMath::Clamp(centre.Y, box.Min.Y, box.Max.Y));
  const Vec2 rel = centre - n;
  const SimScalar m = SimMath::Max(SimMath::Abs(rel.X), SimMath::Abs(rel.Y));
  if (m > SimScalar::Zero) return (rel / m).Normalized();
  const SimScalar l = centre.X - box.Min.X;
  const SimScalar r = box.Max.X - centre.X;
  const SimScalar b = centre.Y - box.Min.Y;
  const SimScalar t = box.Max.Y - centre.Y;
  if (l <= r && l <= b && l <= t) return Vec2(-1, 0);
  if (r <= b && r <= t) return Vec2(1, 0);
  if (b <= t) return Vec2(0, -1);
  return Vec2(0, 1);
}

bool FirstWallEntry(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar& t, bool& flipX,
                    bool& flipY, SimScalar radius, bool outerOnly) {
  t = SimScalar::MaxValue;
  flipX = false;
  flipY = false;
  // The length's comparisons fail where the length would and give its
  // answers; the root and the quotient wait for a wall the window keeps.
  if (delta.LengthAtMost(SimScalar::Zero)) return false;
  const std::size_t wallCount =
      outerOnly ? static_cast<std::size_t>(room.OuterCount) : room.Walls.size();
  const EntryWindow window =
      EntryWindowOf(from, delta, radius, delta.LengthBelow(SimScalar::FromRaw(kEntryShortest)));
  SimScalar len;
  SimScalar lower;
  bool measured = false;
  const auto test = [&](std::size_t i) {
    const Box& box = room.Walls[i];
    if (WallOffEntry(window, box)) return;
    if (!measured) {
      len = delta.Length();
      // The entry may lie up to WallSlack of distance behind the start.
      lower = SimScalar(-1) - WallSlack / len;
      measured = true;
    }
    // A circle already overlapping the grown box is tested against the bare box.
    SimScalar e = radius;
    if (radius > SimScalar::Zero && from.X > box.Min.X - radius && from.X < box.Max.X + radius &&
        from.Y > box.Min.Y - radius && from.Y < box.Max.Y + radius)
      e = SimScalar::Zero;
    SimScalar ex, xx, ey, xy;
    if (!Entry(from.X, delta.X, box.Min.X - e, box.Max.X + e, lower, ex, xx)) return;
    if (!Entry(from.Y, delta.Y, box.Min.Y - e, box.Max.Y + e, lower, ey, xy)) return;
    SimScalar enter = SimMath::Max(ex, ey);
    const SimScalar exit = SimMath::Min(xx, xy);
    if (enter > SimScalar::One || enter > exit) return;
    if ((-enter) * len > WallSlack) return;
    const bool touching = enter == exit;
    // Grazing a corner at the start is no hit.
    if (touching && enter * len <= WallSlack) return;
    if (enter < SimScalar::Zero) enter = SimScalar::Zero;
    if (enter >= t) return;
    t = enter;
    if (touching) {
      flipX = true;
      flipY = true;
    } else {
      flipX = ex >= ey;
      flipY = ey >= ex;
    }
  };
  // A wall the index leaves out lies off the window's box, and with every
  // placed coordinate within the window's limit WallOffEntry skips it too.
  WallIndex::Set set;
  std::size_t words = 0;
  if (window.LowX != INT64_MIN && room.Index.PlacedWithin(kEntryLimit) &&
      room.Index.Near(window.LowX, window.LowY, window.HighX, window.HighY, set, words)) {
    WallIndex::Each(set, words, [&](std::size_t i) {
      if (i >= wallCount) return false;
      test(i);
      return true;
    });
  } else {
    for (std::size_t i = 0; i < wallCount; ++i) test(i);
  }
  return t <= SimScalar::One;
}

bool Entry(SimScalar start, SimScalar delta, SimScalar min, SimScalar max, SimScalar lower,
           SimScalar& enter, SimScalar& exit) {
  if (delta == SimScalar::Zero) {
    enter = SimScalar::MinValue;
    exit = SimScalar::MaxValue;
    return min <= start && start <= max;
  }
  const SimScalar upper = 2;
  const SimScalar a = SimMath::IntervalRatio(min - start, delta, lower, upper);
  const SimScalar b = SimMath::IntervalRatio(max - start, delta, lower, upper);
  enter = SimMath::Min(a, b);
  exit = SimMath::Max(a, b);
  return true;
}

bool FirstBoundEntry(const RoomShape& room, Vec2 from, Vec2 delta, SimScalar radius, SimScalar& t,
                     Vec2& inward) {
  t = SimScalar::MaxValue;
  inward = Vec2::Zero;
  if (!room.Bound || room.BodyBeyondBound(from, radius)) return false;
  const Vec2 c = room.Bound->Centre;
  const SimScalar reach = room.Bound->Radius - radius;
  const SimScalar a = delta.LengthSquared();
  if (a <= SimScalar::Zero || reach <= SimScalar::Zero) return false;
  const Vec2 m = from - c;
  const SimScalar b = SimScalar(2) * Vec2::Dot(m, delta);
  const SimScalar q = m.LengthSquared() - reach * reach;
  const SimScalar disc = b * b - (SimScalar(4) * a) * q;
  if (disc < SimScalar::Zero) return false;
  const SimScalar s = (-b + SimMath::Sqrt(disc)) / (SimScalar(2) * a);
  if (s < SimScalar::Zero || s > SimScalar::One) return false;
  const Vec2 p = from + delta * s;
  if (room.InOpening(p)) return false;  // leaving through a door gap
  t = s;
  const Vec2 rel = p - c;
  const SimScalar length = rel.Length();
  if (length > kTinyLength) inward = rel * (SimScalar(-1) / length);
  return true;
}

bool LineOfSight(const RoomShape& room, Vec2 from, Vec2 to) {
  WallIndex::Set set;
  std::size_t words = 0;
  // A wall more than a unit off the segment's box on an axis misses it by
  // that axis's slab, whatever the rounding of the ratios.
  constexpr std::int64_t kMargin = SimScalar::Scale + 1;
  if (!WallIndex::Distant(from) && !WallIndex::Distant(to) &&
      room.Index.Near(std::min(from.X.Raw, to.X.Raw) - kMargin,
                      std::min(from.Y.Raw, to.Y.Raw) - kMargin,
                      std::max(from.X.Raw, to.X.Raw) + kMargin,
                      std::max(from.Y.Raw, to.Y.Raw) + kMargin, set, words)) {
    if (!WallIndex::Each(set, words, [&](std::size_t i) {
          return !Geometry::SegmentIntersectsBox(from, to, room.Walls[i]);
        }))
      return false;
  } else {
    for (const Box& box : room.Walls)
      if (Geometry::SegmentIntersectsBox(from, to, box)) return false;
  }
  // Most rooms have no bound: told here, before a call.
  return !room.Bound || (!room.OutsideBound(from) && !room.OutsideBound(to));
}

}  // namespace sim::Collision

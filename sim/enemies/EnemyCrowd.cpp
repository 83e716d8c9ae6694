#include "sim/enemies/EnemyCrowd.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EnemySystem {

namespace {

constexpr SimScalar kPairMargin = SimScalar::FromRaw(42949672);   // 0.01
constexpr SimScalar kCellMargin = SimScalar::FromRaw(257698037);  // 0.06
constexpr SimScalar kCoincident = SimScalar::FromRaw(429496);     // 0.0001
constexpr SimScalar kSpacedMin = SimScalar::FromRaw(42);
constexpr int kGridMembers = 24;
constexpr std::int64_t kMaxSide = 48;

constexpr SimScalar PairReachExtra() {
  return SimMath::Max(Tuning::EnemySpaceGap, Tuning::EnemyBlockLookAhead);
}

// The falloffs below multiply where the tuning divides by these values; a
// product by 2 or by 0.5 gives the quotient's exact bits.
static_assert(Tuning::EnemySpaceGap == SimScalar::Decimal("0.5"));
static_assert(Tuning::EnemyBlockLookAhead == SimScalar(2));
static_assert(Tuning::EnemyBlockFade == SimScalar::Decimal("0.5"));
constexpr SimScalar kHalf = SimScalar::Decimal("0.5");

// Beyond the pair's reach on either axis the pair is out of reach: with the
// reach at least half a unit, one raw more than it squares to more than one
// raw above its square, so the squared distance is larger too.
static_assert(PairReachExtra() >= kHalf);
// The pair's reach less b's radius. No term of the reach is negative, so its
// sum leaves the range in every order or in none: a's part is taken once.
SimScalar ReachOf(const CollisionBody& a) { return a.Radius + PairReachExtra() + kPairMargin; }
bool BeyondAxisReach(const CollisionBody& a, SimScalar reachOfA, const CollisionBody& b) {
  const SimScalar reach = reachOfA + b.Radius;
  return SimMath::Abs(a.Position.X - b.Position.X) > reach ||
         SimMath::Abs(a.Position.Y - b.Position.Y) > reach;
}

bool Walks(const Crowd& crowd, std::size_t i) {
  return crowd.Retreat[i] == 0 && crowd.Walk[i] != Vec2::Zero;
}

template <class T>
void ClearFirst(std::vector<T>& list, int count) {
  std::fill(list.begin(), list.begin() + count, T{});
}

}  // namespace

void ResetCrowd(Crowd& crowd, int count) {
  if (count < 0) count = 0;
  if (crowd.Capacity < count) {
    crowd.Size(std::max(count, 2 * crowd.Capacity));
    return;
  }
  // One pass over the three sums of vectors: each entry's stores share the
  // loop's count.
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    crowd.Separation[k] = Vec2::Zero;
    crowd.Space[k] = Vec2::Zero;
    crowd.FiringSpace[k] = Vec2::Zero;
  }
  ClearFirst(crowd.BlockStrength, count);
}

bool TryBuildPairGrid(Crowd& crowd, const SimWorld& world, int count) {
  int members = 0;
  std::int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
  SimScalar maxR = SimScalar::Zero;
  for (int k = 0; k < count; ++k) {
    const EnemyState& e = *world.Enemies[static_cast<std::size_t>(k)];
    const bool member = e.Alive() && !e.Moving();
    crowd.PairMember[static_cast<std::size_t>(k)] = member ? 1 : 0;
    if (!member) continue;
    crowd.Members[static_cast<std::size_t>(members)] = k;
    crowd.Spots[static_cast<std::size_t>(k)] = CollisionBody(e.Position, e.Radius);
    const std::int64_t x = e.Position.X.Raw;
    const std::int64_t y = e.Position.Y.Raw;
    if (members == 0) {
      minX = maxX = x;
      minY = maxY = y;
      maxR = e.Radius;
    } else {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
      maxR = SimMath::Max(maxR, e.Radius);
    }
    ++members;
  }
  crowd.MemberCount = members;
  if (members < kGridMembers) return false;

  std::int64_t cell = (PairReachExtra() + maxR * 2 + kCellMargin).Raw;
  const std::int64_t extent = std::max(maxX - minX, maxY - minY);
  if (cell < 1 || extent < 0) return false;
  cell = std::max(cell, extent / kMaxSide + 1);
  const std::int64_t cols = (maxX - minX) / cell + 1;
  const std::int64_t rows = (maxY - minY) / cell + 1;
  const std::int64_t cells = cols * rows;
  if (cells < 9 || cells > Crowd::kMostCells) return false;
  crowd.Cols = static_cast<std::int32_t>(cols);
  crowd.Rows = static_cast<std::int32_t>(rows);

  crowd.CellStart.assign(static_cast<std::size_t>(cells + 1), 0);
  for (int k = 0; k < count; ++k) {
    if (crowd.PairMember[static_cast<std::size_t>(k)] == 0) continue;
    const EnemyState& e = *world.Enemies[static_cast<std::size_t>(k)];
    const std::int64_t c =
        cols * ((e.Position.Y.Raw - minY) / cell) + (e.Position.X.Raw - minX) / cell;
    crowd.CellOf[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(c);
    ++crowd.CellStart[static_cast<std::size_t>(c + 1)];
  }
  for (std::size_t c = 1; c < crowd.CellStart.size(); ++c)
    crowd.CellStart[c] += crowd.CellStart[c - 1];
  // Place each member at its cell's next slot; the starts end up one cell on.
  for (int k = 0; k < count; ++k) {
    if (crowd.PairMember[static_cast<std::size_t>(k)] == 0) continue;
    const auto c = static_cast<std::size_t>(crowd.CellOf[static_cast<std::size_t>(k)]);
    crowd.CellItems[static_cast<std::size_t>(crowd.CellStart[c])] = k;
    ++crowd.CellStart[c];
  }
  for (std::size_t c = crowd.CellStart.size() - 1; c > 0; --c)
    crowd.CellStart[c] = crowd.CellStart[c - 1];
  crowd.CellStart[0] = 0;
  return true;
}

namespace {

// The members after i in the 3 x 3 cells around i's cell, ascending.
int GatherLater(Crowd& crowd, int i) {
  const std::int32_t cellIndex = crowd.CellOf[static_cast<std::size_t>(i)];
  const std::int32_t row = cellIndex / crowd.Cols;
  const std::int32_t col = cellIndex % crowd.Cols;
  // A row's neighbouring cells hold one run of items, cells being row-major.
  const std::int32_t first = std::max(0, col - 1);
  const std::int32_t last = std::min(crowd.Cols - 1, col + 1);
  for (std::int32_t r = std::max(0, row - 1); r <= std::min(crowd.Rows - 1, row + 1); ++r) {
    const auto from = static_cast<std::size_t>(r * crowd.Cols + first);
    const auto to = static_cast<std::size_t>(r * crowd.Cols + last + 1);
    for (std::int32_t at = crowd.CellStart[from]; at < crowd.CellStart[to]; ++at) {
      const std::int32_t k = crowd.CellItems[static_cast<std::size_t>(at)];
      if (k > i) crowd.Bits[static_cast<std::size_t>(k / 64)] |= 1ull << (k % 64);
    }
  }
  int found = 0;
  for (std::size_t w = static_cast<std::size_t>((i + 1) / 64); w < crowd.Bits.size(); ++w) {
    std::uint64_t word = crowd.Bits[w];
    if (word == 0) continue;
    crowd.Bits[w] = 0;
    while (word != 0) {
      crowd.Candidates[static_cast<std::size_t>(found++)] =
          static_cast<std::int32_t>(64 * w) + TrailingZeros(word);
      word &= word - 1;
    }
  }
  return found;
}

// Without the grid: sorts the members by x and keeps, for each, the
// members within the widest pair reach on x; false when there are more
// members than a word holds or their span on x leaves the range.
bool SweepByX(Crowd& crowd) {
  const std::int32_t n = crowd.MemberCount;
  if (n > 64) return false;
  SimScalar maxR = SimScalar::Zero;
  for (std::int32_t p = 0; p < n; ++p) {
    const CollisionBody& spot =
        crowd.Spots[static_cast<std::size_t>(crowd.Members[static_cast<std::size_t>(p)])];
    const std::int64_t x = spot.Position.X.Raw;
    maxR = p == 0 ? spot.Radius : SimMath::Max(maxR, spot.Radius);
    std::int32_t q = p;
    for (; q > 0 && crowd.SortedX[static_cast<std::size_t>(q - 1)] > x; --q) {
      crowd.SortedX[static_cast<std::size_t>(q)] = crowd.SortedX[static_cast<std::size_t>(q - 1)];
      crowd.Sorted[static_cast<std::size_t>(q)] = crowd.Sorted[static_cast<std::size_t>(q - 1)];
    }
    crowd.SortedX[static_cast<std::size_t>(q)] = x;
    crowd.Sorted[static_cast<std::size_t>(q)] = p;
  }
  if (n == 0) return true;
  // Within the span every difference of two x is exact.
  const auto span = static_cast<std::uint64_t>(crowd.SortedX[static_cast<std::size_t>(n - 1)]) -
                    static_cast<std::uint64_t>(crowd.SortedX[0]);
  // No pair's reach exceeds the widest radius's own reach plus that radius.
  const std::int64_t reach = (ReachOf(CollisionBody(Vec2::Zero, maxR)) + maxR).Raw;
  if (span > static_cast<std::uint64_t>(INT64_MAX) || reach < 0) return false;
  // The bits of sorted positions [lo, hi] are one prefix xor against another.
  std::array<std::uint64_t, 65> prefix;
  prefix[0] = 0;
  for (std::int32_t q = 0; q < n; ++q)
    prefix[static_cast<std::size_t>(q + 1)] =
        prefix[static_cast<std::size_t>(q)] ^ (1ull << crowd.Sorted[static_cast<std::size_t>(q)]);
  std::int32_t lo = 0, hi = 0;
  for (std::int32_t p = 0; p < n; ++p) {
    const std::int64_t x = crowd.SortedX[static_cast<std::size_t>(p)];
    while (x - crowd.SortedX[static_cast<std::size_t>(lo)] > reach) ++lo;
    if (hi < p) hi = p;
    while (hi + 1 < n && crowd.SortedX[static_cast<std::size_t>(hi + 1)] - x <= reach) ++hi;
    crowd.Near[static_cast<std::size_t>(crowd.Sorted[static_cast<std::size_t>(p)])] =
        prefix[static_cast<std::size_t>(hi + 1)] ^ prefix[static_cast<std::size_t>(lo)];
  }
  return true;
}

// The members after member m within that reach, as bits of member
// positions, so ascending bits are ascending enemy indices.
std::uint64_t LaterNear(const Crowd& crowd, std::size_t m) noexcept {
  return crowd.Near[m] & ((~0ull << m) << 1);
}

}  // namespace

void InteractPairs(SimWorld& world, Crowd& crowd, int count) {
  const bool grid = TryBuildPairGrid(crowd, world, count);
  // Members beyond the widest reach on x are beyond their own on x.
  const bool swept = !grid && SweepByX(crowd);
  // Grid or not, the build listed the members: the living that are not moving.
  const std::span<const std::int32_t> members(crowd.Members.data(),
                                              static_cast<std::size_t>(crowd.MemberCount));
  for (std::size_t m = 0; m < members.size(); ++m) {
    const std::int32_t i = members[m];
    const CollisionBody& spot = crowd.Spots[static_cast<std::size_t>(i)];
    const SimScalar reach = ReachOf(spot);
    const auto near = [&](std::int32_t j) {
      if (BeyondAxisReach(spot, reach, crowd.Spots[static_cast<std::size_t>(j)])) return;
      PairInteract(world, crowd, i, j, *world.Enemies[static_cast<std::size_t>(i)],
                   *world.Enemies[static_cast<std::size_t>(j)]);
    };
    if (grid) {
      const int n = GatherLater(crowd, i);
      for (int k = 0; k < n; ++k) near(crowd.Candidates[static_cast<std::size_t>(k)]);
    } else if (swept) {
      for (std::uint64_t later = LaterNear(crowd, m); later != 0; later &= later - 1)
        near(members[static_cast<std::size_t>(TrailingZeros(later))]);
    } else {
      for (std::size_t later = m + 1; later < members.size(); ++later) near(members[later]);
    }
  }
}

void PairInteract(SimWorld& world, Crowd& crowd, int i, int j, const EnemyState& a,
                  const EnemyState& b) {
  const auto ui = static_cast<std::size_t>(i);
  const auto uj = static_cast<std::size_t>(j);
  const Vec2 d = a.Position - b.Position;
  const SimScalar reach = a.Radius + b.Radius + PairReachExtra() + kPairMargin;
  if (d.LengthSquared() > reach * reach) return;
  const SimScalar dist = d.Length();
  const SimScalar overlap = a.Radius + b.Radius - dist;
  // One direction serves the push and the spacing below; its two divisions
  // wait for the first use, as many pairs in reach only block.
  const bool apart = dist > kCoincident;
  Vec2 n = Vec2::Zero;
  bool directed = false;
  const auto direction = [&] {
    if (!directed) {
      n = d / dist;
      directed = true;
    }
    return n;
  };

  if (overlap > SimScalar::Zero) {
    const Vec2 push =
        (apart ? direction() : RandomDirection(world)) * (overlap * SimScalar::Decimal("0.5"));
    crowd.Separation[ui] = crowd.Separation[ui] + push;
    crowd.Separation[uj] = crowd.Separation[uj] - push;
  }
  if (crowd.Body[ui] == 0 || crowd.Body[uj] == 0 || !apart) return;
  const SimScalar gap = -overlap;
  const SimScalar positiveGap = SimMath::Max(SimScalar::Zero, gap);

  if (gap < Tuning::EnemySpaceGap) {
    const SimScalar w = Tuning::EnemySpaceWeight * (1 - positiveGap * 2);
    const SimScalar wa = SpaceWeight(a);
    const SimScalar wb = SpaceWeight(b);
    // Two light enemies weigh one each: twice w, over two, is w again.
    const bool even = !a.Heavy && !b.Heavy;
    const SimScalar toA = even ? w : ((w * 2) * wb) / (wa + wb);
    const SimScalar toB = even ? w : ((w * 2) * wa) / (wa + wb);
    crowd.Space[ui] = crowd.Space[ui] + direction() * toA;
    crowd.Space[uj] = crowd.Space[uj] - n * toB;
  }
  if (gap < Tuning::EnemyBlockLookAhead && crowd.Target[ui].Id != 0 &&
      crowd.Target[ui].Id == crowd.Target[uj].Id && FiringPosition(a) && FiringPosition(b)) {
    const SimScalar s = 1 - positiveGap * kHalf;
    crowd.FiringSpace[ui] = crowd.FiringSpace[ui] + direction() * s;
    crowd.FiringSpace[uj] = crowd.FiringSpace[uj] - n * s;
  }
  if (gap <= Tuning::EnemyBlockLookAhead) {
    // Blocks turns only a walker that is not retreating; most pairs hold
    // one at most, so the others skip the call.
    if (Walks(crowd, ui)) Blocks(crowd, i, j, a, b, gap);
    if (Walks(crowd, uj)) Blocks(crowd, j, i, b, a, gap);
  }
}

void Blocks(Crowd& crowd, int ai, int bi, const EnemyState& a, const EnemyState& b, SimScalar gap) {
  const auto ua = static_cast<std::size_t>(ai);
  const auto ub = static_cast<std::size_t>(bi);
  const Vec2 walk = crowd.Walk[ua];
  if (crowd.Retreat[ua] != 0 || walk == Vec2::Zero) return;
  const SimScalar share = crowd.Pace[ub] < crowd.Pace[ua] ? SimScalar::One : crowd.StopShare[ub];
  if (share <= SimScalar::Zero) return;
  const Vec2 d = b.Position - a.Position;
  if (Vec2::Dot(d, walk) <= SimScalar::Zero) return;
  const SimScalar lateral = SimMath::Abs(d.X * walk.Y - d.Y * walk.X);
  const SimScalar fade = a.Radius + b.Radius + Tuning::EnemyBlockFade;
  if (lateral >= fade) return;
  const Vec2 t = crowd.Target[ua].Position;
  if ((t - b.Position).LengthSquared() >= (t - a.Position).LengthSquared()) return;
  const SimScalar strength =
      (1 - SimMath::Max(SimScalar::Zero, gap) * kHalf) *
      (SimMath::Clamp((fade - lateral) * 2, SimScalar::Zero, SimScalar::One) * share);
  if (strength > crowd.BlockStrength[ua]) crowd.BlockStrength[ua] = strength;
}

SimScalar SpaceWeight(const EnemyState& enemy) {
  return enemy.Heavy ? Tuning::EnemySpaceHeavyWeight : SimScalar::One;
}

bool FiringPosition(const EnemyState& enemy) {
  return enemy.Attack == AttackKind::Spit || enemy.Attack == AttackKind::Bombard;
}

SimScalar Gap(const EnemyState& enemy, const EnemyTarget& target) {
  return Vec2::Distance(enemy.Position, target.Position) - enemy.Radius - target.Radius;
}

Vec2 RandomDirection(SimWorld& world) {
  const SimScalar theta = world.Random.NextFloat() * SimMath::Pi * 2;
  return Vec2(SimMath::Cos(theta), SimMath::Sin(theta));
}

Vec2 Spaced(Vec2 direction, Vec2 space) {
  const Vec2 sum = direction + space;
  return sum.LengthSquared() > kSpacedMin ? sum.Normalized() : direction;
}

}  // namespace sim::EnemySystem

/*
 * Searches whole-number room shapes for the one nearest a target cell count and turns the winner
 * into a room grid. Template picks the search for an archetype; each search drops candidates
 * outside [lowest, highest] and keeps the best Score. The rects then go to Rasterise with the
 * mirror flags, while Disc builds its mask straight from the arena radius. A search without a
 * candidate yields nullopt, which Rasterise turns into null. Each archetype takes a fixed number
 * of draws, so adding or moving one shifts whatever is drawn later from the same generator.
 */
#include "sim/runs/rooms/RoomPlans.h"

#include <cstddef>
#include <cstdint>

#include "sim/core/SimMath.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RoomGen {

namespace {

// Searches keep the first candidate of the lowest (area miss, shape miss).
struct Score {
  int Area = 0;
  int Shape = 0;

  // Strict, so an equal score never replaces the one held; the loop order of a search therefore
  // settles ties and is part of the result.
  bool Beats(const Score& other) const noexcept {
    return Area != other.Area ? Area < other.Area : Shape < other.Shape;
  }
};

int Abs(int v) noexcept { return v < 0 ? -v : v; }

// Mod of the raw draw as unsigned, so the result is never negative.
int Below(SimRandom& generator, std::uint32_t bound) noexcept {
  // Takes exactly one draw; bound must not be 0. A bound of 7 gives 0 to 6.
  return static_cast<int>(generator.NextUInt() % bound);
}

}  // namespace

Plan Template(RoomArchetype archetype, SimRandom& generator, int area, int lowest, int highest,
              bool& mirrorX, bool& mirrorY) {
  mirrorX = false;
  mirrorY = false;
  switch (archetype) {
    case RoomArchetype::Arena: {
      const int aspect = Below(generator, 7) + 10;
      return Rectangle(area, aspect, 10, 16, lowest, highest, false);
    }
    case RoomArchetype::LongHall: {
      const int aspect = Below(generator, 9) + 22;
      // Drawn in a statement of its own: C++ leaves the order of evaluating arguments open, so two
      // draws inside one call could swap.
      const bool transpose = (generator.NextUInt() & 1u) != 0;
      return Rectangle(area, aspect, 22, 30, lowest, highest, transpose);
    }
    case RoomArchetype::LShape:
      return LShape(generator, area, lowest, highest, mirrorX, mirrorY);
    case RoomArchetype::Cross:
      return Cross(generator, area, lowest, highest);
    case RoomArchetype::Plain:
    case RoomArchetype::Round:
      break;
  }
  return Rectangle(area, 10, 10, 16, lowest, highest, false);
}

Plan Rectangle(int area, int aspect, int lowestAspect, int highestAspect, int lowest, int highest,
               bool transpose) {
  bool found = false;
  Score best;
  int bestShort = 0;
  int bestLong = 0;
  for (int s = 4; s <= 40 && s * s <= highest; ++s)
    for (int l = s; s * l <= highest; ++l) {
      // For area 96 and aspect 15 within 10 to 16, 8 x 12 passes (120 lies between 80 and 128) and
      // scores (0, 0).
      if (s * l < lowest || lowestAspect * s > 10 * l || 10 * l > highestAspect * s) continue;
      const Score score{Abs(s * l - area), Abs(10 * l - aspect * s)};
      if (!found || score.Beats(best)) {
        found = true;
        best = score;
        bestShort = s;
        bestLong = l;
      }
    }
  if (!found) return std::nullopt;
  if (transpose) return std::vector<Rect>{Rect(0, 0, bestShort, bestLong)};
  return std::vector<Rect>{Rect(0, 0, bestLong, bestShort)};
}

Plan LShape(SimRandom& generator, int target, int lowest, int highest, bool& mirrorX,
            bool& mirrorY) {
  const int aspect = Below(generator, 5) + 10;
  const int thickness =
      45 + static_cast<int>(generator.NextUInt() & 15u);  // hundredths of the height
  bool found = false;
  Score best;
  int bestW = 0;
  int bestH = 0;
  int bestK = 0;
  for (int h = 6; h <= 40; ++h) {
    // Thickness runs from 45% of the height rounded up to 60% rounded down: 5 to 6 cells for a
    // height of 10.
    const int kLow = SimMath::Max(4, (45 * h + 99) / 100);
    const int kHigh = 60 * h / 100;
    for (int w = h; w <= h + 4 * h / 10; ++w)
      for (int k = kLow; k <= kHigh; ++k) {
        // Both bars less the k x k corner they share: w 12, h 10 and k 5 give 60 + 50 - 25 = 85.
        const int area = k * (w + h - k);
        if (area < lowest || area > highest) continue;
        // The aspect is in tenths and the thickness in hundredths; the factor 10 puts both misses
        // on one scale.
        const Score score{Abs(area - target),
                          10 * Abs(10 * w - aspect * h) + Abs(100 * k - thickness * h)};
        if (!found || score.Beats(best)) {
          found = true;
          best = score;
          bestW = w;
          bestH = h;
          bestK = k;
        }
      }
  }
  // Drawn whether or not a plan was found, so the draws after it stay aligned.
  mirrorX = (generator.NextUInt() & 1u) != 0;
  mirrorY = (generator.NextUInt() & 1u) != 0;
  if (!found) return std::nullopt;
  return std::vector<Rect>{Rect(0, 0, bestW, bestK), Rect(0, 0, bestK, bestH)};
}

Plan Cross(SimRandom& generator, int target, int lowest, int highest) {
  const int centreTarget = 7 + Below(generator, 3);
  // Arm shares in four-hundredths of the area outside the centre.
  int shares[4];
  for (int& share : shares) share = Below(generator, 41) + 80;
  bool found = false;
  Score best;
  int b[5] = {0, 0, 0, 0, 0};  // u, west, east, south, north
  for (int u = 7; u <= 10; ++u) {
    const int rest = target - u * u;
    for (int i = 3; i <= u; ++i)
      for (int j = 3; j <= u; ++j)
        for (int k = 3; k <= u; ++k)
          for (int m = 3; m <= u; ++m) {
            // Arms are as wide as the centre and at most as long, so areas run from 133 (u 7, arms
            // of 3) to 500 (u 10, arms of 10).
            const int area = u * u + u * (i + j + k + m);
            if (area < lowest || area > highest) continue;
            // Scaled by 400 to avoid dividing. With target 200 and u 8, rest is 136; a share of
            // 100 asks for 34 cells, i = 4 gives 32, and the miss is 400 * 2 = 800.
            const int shape =
                400 * u * Abs(u - centreTarget) + Abs(400 * u * i - shares[0] * rest) +
                Abs(400 * u * j - shares[1] * rest) + Abs(400 * u * k - shares[2] * rest) +
                Abs(400 * u * m - shares[3] * rest);
            const Score score{Abs(area - target), shape};
            if (!found || score.Beats(best)) {
              found = true;
              best = score;
              b[0] = u;
              b[1] = i;
              b[2] = j;
              b[3] = k;
              b[4] = m;
            }
          }
  }
  if (!found) return std::nullopt;
  const int u = b[0], i = b[1], j = b[2], k = b[3], m = b[4];
  // The west and south arms push the centre to (i, k), so no rect starts below 0, which the
  // unchecked mask index in Rasterise relies on.
  return std::vector<Rect>{Rect(i, k, u, u), Rect(0, k, i, u), Rect(i + u, k, j, u),
                           Rect(i, 0, u, k), Rect(i, k + u, u, m)};
}

std::shared_ptr<RoomGrid> Rasterise(const Plan& plan, bool mirrorX, bool mirrorY) {
  if (!plan) return nullptr;
  return Rasterise(std::span<const Rect>(*plan), mirrorX, mirrorY);
}

std::shared_ptr<RoomGrid> Rasterise(std::span<const Rect> plan, bool mirrorX, bool mirrorY) {
  int width = 0;
  int height = 0;
  for (const Rect& rect : plan) {
    width = SimMath::Max(width, rect.C + rect.W);
    height = SimMath::Max(height, rect.R + rect.H);
  }
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                 0);
  for (const Rect& rect : plan)
    for (int y = rect.R; y < rect.R + rect.H; ++y)
      for (int x = rect.C; x < rect.C + rect.W; ++x) {
        // Flipping inside the bounding box keeps the grid's size: in a width of 12, column 0
        // becomes column 11.
        const int mx = mirrorX ? width - 1 - x : x;
        const int my = mirrorY ? height - 1 - y : y;
        mask[static_cast<std::size_t>(mx + my * width)] = 1;
      }
  return std::make_shared<RoomGrid>(width, height, mask);
}

std::shared_ptr<RoomGrid> Disc() {
  const SimScalar radius = Tuning::BossArenaRadius;
  const int n = static_cast<int>(SimMath::Ceiling(radius / RoomGrid::CellSize));
  const SimScalar reach = radius * radius;
  const int side = 2 * n;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(side) * static_cast<std::size_t>(side),
                                 0);
  // A cell counts by its edge farthest from the centre.
  const auto farEdge = [n](int i) { return SimMath::Max(Abs((i - n) * 2), Abs((i - n + 1) * 2)); };
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      // With n = 10, cell 3 spans -14 to -12 and counts as 14. The factor 2 in farEdge is the
      // cell's side and has to agree with CellSize.
      const int dx = farEdge(i);
      const int dy = farEdge(j);
      if (SimScalar(dx * dx + dy * dy) <= reach) mask[static_cast<std::size_t>(i + j * side)] = 1;
    }
  return std::make_shared<RoomGrid>(side, side, mask);
}

int ISqrt(int n) noexcept {
  if (n < 0) return 0;
  // 64 bits, because the last square tested can pass the int range: 46341 squared is 2147488281.
  std::int64_t r = 0;
  while ((r + 1) * (r + 1) <= n) ++r;
  return static_cast<int>(r);
}

}  // namespace sim::RoomGen

// The two shape tests the hit and collision passes call most, on varied
// shapes from pre-filled arrays (about half of the pairs overlap).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/support/RandomOperands.h"
#include "sim/core/Geometry.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace {

using sim::Box;
using sim::Capsule;
using sim::SimScalar;
using sim::Vec2;

constexpr std::size_t kCount = 1024;

using bench::SplitMix;

// A raw in [-(2^bits), 2^bits).
SimScalar Coordinate(std::uint64_t& state, int bits) {
  const auto r = static_cast<std::int64_t>(SplitMix(state) >> (63 - bits));
  return SimScalar::FromRaw(r - (std::int64_t{1} << bits));
}

// Positive, within [2^(bits-1), 2^bits).
SimScalar Extent(std::uint64_t& state, int bits) {
  const auto r = static_cast<std::int64_t>(SplitMix(state) >> (65 - bits));
  return SimScalar::FromRaw(r + (std::int64_t{1} << (bits - 1)));
}

struct Shapes {
  std::array<Capsule, kCount> First{}, Second{};
  std::array<Vec2, kCount> Centre{};
  std::array<SimScalar, kCount> Radius{};
  std::array<Box, kCount> Boxes{};
};

// Capsules start within +-4 (2^34 raw), run up to 4 further and have radii
// up to 2; circles and boxes sit within +-8 with radii and half sizes up to 4.
const Shapes& Fill() {
  static const Shapes shapes = [] {
    Shapes s;
    std::uint64_t state = 0x6E0E7E57;
    const auto point = [&] { return Vec2(Coordinate(state, 35), Coordinate(state, 35)); };
    for (std::size_t i = 0; i < kCount; ++i) {
      const auto capsule = [&] {
        const Vec2 a(Coordinate(state, 34), Coordinate(state, 34));
        return Capsule(a, a + Vec2(Coordinate(state, 34), Coordinate(state, 34)),
                       Extent(state, 33));
      };
      s.First[i] = capsule();
      s.Second[i] = capsule();
      s.Centre[i] = point();
      s.Radius[i] = Extent(state, 34);
      const Vec2 half(Extent(state, 34), Extent(state, 34));
      const Vec2 middle = point();
      s.Boxes[i] = Box(middle - half, middle + half);
    }
    return s;
  }();
  return shapes;
}

// Items are shape pairs; hit% is the share of them that overlapped.
void Report(benchmark::State& state, std::int64_t hits) {
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCount);
  state.counters["hit%"] =
      state.iterations() == 0
          ? 0
          : 100.0 * static_cast<double>(hits) / static_cast<double>(state.iterations() * kCount);
}

void BM_GeometryCapsuleOverlaps(benchmark::State& state) {
  const Shapes& s = Fill();
  std::int64_t hits = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      Vec2 contact;
      const bool hit = sim::Geometry::Overlaps(s.First[i], s.Second[i], contact);
      hits += hit;
      benchmark::DoNotOptimize(contact);
    }
  }
  Report(state, hits);
}

void BM_GeometryCircleOverlapsBox(benchmark::State& state) {
  const Shapes& s = Fill();
  std::int64_t hits = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      Vec2 push;
      const bool hit = sim::Geometry::CircleOverlapsBox(s.Centre[i], s.Radius[i], s.Boxes[i], push);
      hits += hit;
      benchmark::DoNotOptimize(push);
    }
  }
  Report(state, hits);
}

BENCHMARK(BM_GeometryCapsuleOverlaps);
BENCHMARK(BM_GeometryCircleOverlapsBox);

}  // namespace

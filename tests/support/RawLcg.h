#pragma once
// A small generator of raw fixed-point values for tests that compare a fast
// path against a plain one over many random cases.
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim_testing {

struct RawLcg {
  std::uint64_t State;
  // Uniform in [low, high], raw.
  std::int64_t Next(std::int64_t low, std::int64_t high) {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    const std::uint64_t span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<std::int64_t>((State >> 11) % span);
  }
  sim::SimScalar Scalar(std::int64_t low, std::int64_t high) {
    return sim::SimScalar::FromRaw(Next(low, high));
  }
  sim::Vec2 Point(std::int64_t low, std::int64_t high) {
    return sim::Vec2(Scalar(low, high), Scalar(low, high));
  }
};

}  // namespace sim_testing

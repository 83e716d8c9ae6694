// Q31.32 arithmetic beside the native operations it stands in for. Operands
// come from pre-filled arrays so nothing folds to a constant; every case does
// kCount operations per iteration, so items/s compare directly.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "sim/core/SimMath.h"
#include "sim/core/SimScalar.h"

namespace {

using sim::SimScalar;
__extension__ typedef __int128 I128;

constexpr std::size_t kCount = 1024;

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Raws of magnitude below 2^(bits) with a random sign; never zero.
std::int64_t RandomRaw(std::uint64_t& state, int bits) {
  const std::uint64_t r = SplitMix(state);
  auto magnitude = static_cast<std::int64_t>((r >> (64 - bits)) | 1);
  return (r & 1) ? -magnitude : magnitude;
}

struct Operands {
  std::array<std::int64_t, kCount> A{}, B{};
  std::array<double, kCount> DA{}, DB{};
  std::array<std::int64_t, kCount> Angle{};  // within +-64 radians
};

// Values below 2^15 in magnitude: products and quotients stay in range.
const Operands& Fill() {
  static const Operands operands = [] {
    Operands o;
    std::uint64_t state = 0x5EED5EED;
    for (std::size_t i = 0; i < kCount; ++i) {
      o.A[i] = RandomRaw(state, 47);
      o.B[i] = RandomRaw(state, 47);
      if (o.B[i] > -(std::int64_t{1} << 32) && o.B[i] < (std::int64_t{1} << 32))
        o.B[i] += o.B[i] < 0 ? -(std::int64_t{1} << 32) : (std::int64_t{1} << 32);
      o.Angle[i] = RandomRaw(state, 38);
      o.DA[i] = static_cast<double>(o.A[i]) / 4294967296.0;
      o.DB[i] = static_cast<double>(o.B[i]) / 4294967296.0;
    }
    return o;
  }();
  return operands;
}

template <class Op>
void Run(benchmark::State& state, Op op) {
  const Operands& o = Fill();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      auto r = op(o, i);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCount);
}

void BM_ScalarAdd(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return SimScalar::FromRaw(o.A[i]) + SimScalar::FromRaw(o.B[i]);
  });
}
void BM_Int64Add(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) { return o.A[i] + o.B[i]; });
}
void BM_ScalarMultiply(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return SimScalar::FromRaw(o.A[i]) * SimScalar::FromRaw(o.B[i]);
  });
}
void BM_Int64Multiply128(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return static_cast<std::int64_t>((static_cast<I128>(o.A[i]) * o.B[i]) >> 32);
  });
}
void BM_DoubleMultiply(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) { return o.DA[i] * o.DB[i]; });
}
void BM_ScalarDivide(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return SimScalar::FromRaw(o.A[i]) / SimScalar::FromRaw(o.B[i]);
  });
}
void BM_Int64Divide(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) { return o.A[i] / o.B[i]; });
}

void BM_SimMathSqrt(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return sim::SimMath::Sqrt(SimScalar::FromRaw(o.A[i] < 0 ? -o.A[i] : o.A[i]));
  });
}
void BM_SimMathSin(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return sim::SimMath::Sin(SimScalar::FromRaw(o.Angle[i]));
  });
}
void BM_SimMathCos(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return sim::SimMath::Cos(SimScalar::FromRaw(o.Angle[i]));
  });
}
void BM_SimMathAtan2(benchmark::State& state) {
  Run(state, [](const Operands& o, std::size_t i) {
    return sim::SimMath::Atan2(SimScalar::FromRaw(o.A[i]), SimScalar::FromRaw(o.B[i]));
  });
}

BENCHMARK(BM_ScalarAdd);
BENCHMARK(BM_Int64Add);
BENCHMARK(BM_ScalarMultiply);
BENCHMARK(BM_Int64Multiply128);
BENCHMARK(BM_DoubleMultiply);
BENCHMARK(BM_ScalarDivide);
BENCHMARK(BM_Int64Divide);
BENCHMARK(BM_SimMathSqrt);
BENCHMARK(BM_SimMathSin);
BENCHMARK(BM_SimMathCos);
BENCHMARK(BM_SimMathAtan2);

}  // namespace

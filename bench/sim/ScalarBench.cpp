// Q31.32 arithmetic beside the native operations it stands in for. Operands
// come from pre-filled arrays and pass through an optimisation barrier; every
// case does kCount operations per iteration, so items/s compare directly.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <type_traits>

#include "bench/support/RandomOperands.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace {

using sim::SimScalar;
__extension__ typedef __int128 I128;

constexpr std::size_t kCount = 1024;

using bench::RandomRaw;
using bench::SplitMix;

struct Operands {
  std::array<std::int64_t, kCount> A{}, B{};
  std::array<double, kCount> DA{}, DB{};
  std::array<std::int64_t, kCount> Angle{};  // within +-64 radians
  // Vector components within +-64, the size of the game's offsets, and
  // squared lengths from them: the roots the simulation takes.
  std::array<std::int64_t, kCount> VX{}, VY{}, Square{};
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
      o.VX[i] = RandomRaw(state, 16 + static_cast<int>(SplitMix(state) % 23));
      o.VY[i] = RandomRaw(state, 16 + static_cast<int>(SplitMix(state) % 23));
      o.Square[i] =
          sim::Vec2(SimScalar::FromRaw(o.VX[i]), SimScalar::FromRaw(o.VY[i])).LengthSquared().Raw;
    }
    return o;
  }();
  return operands;
}

// Hides a value's origin from the compiler and leaves it in a register, so
// an operation on it can neither be folded nor hoisted out of the loop.
// (benchmark::DoNotOptimize lets GCC pick a memory slot it then never
// refills, which made the checked add load one operand fewer than the plain
// one.)
template <class T>
inline void Opaque(T& value) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
  if constexpr (std::is_floating_point_v<T>) {
#if defined(__x86_64__)
    asm volatile("" : "+x"(value));
#else
    asm volatile("" : "+w"(value));
#endif
  } else {
    asm volatile("" : "+r"(value));
  }
#else
  benchmark::DoNotOptimize(value);
#endif
}

// Each operand passes through Opaque before the operation and the result is
// kept after it, so the native reference loops do the same loads as the
// scalar ones and nothing folds, hoists or vectorises.
template <class T, class Op>
void RunPair(benchmark::State& state, const std::array<T, kCount>& a,
             const std::array<T, kCount>& b, Op op) {
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      T x = a[i];
      T y = b[i];
      Opaque(x);
      Opaque(y);
      auto r = op(x, y);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCount);
}

template <class Op>
void RunOne(benchmark::State& state, const std::array<std::int64_t, kCount>& a, Op op) {
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      std::int64_t x = a[i];
      Opaque(x);
      auto r = op(x);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCount);
}

// Latency: each operand takes the low bit of the previous result, so the
// calls form one dependent chain, as a root feeding a quotient does.
template <class Op>
void RunChainPair(benchmark::State& state, const std::array<std::int64_t, kCount>& a,
                  const std::array<std::int64_t, kCount>& b, Op op) {
  std::int64_t carry = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kCount; ++i) {
      std::int64_t x = a[i] ^ (carry & 1);
      std::int64_t y = b[i];
      Opaque(x);
      Opaque(y);
      carry = op(x, y);
    }
  }
  benchmark::DoNotOptimize(carry);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kCount);
}

template <class Op>
void RunChainOne(benchmark::State& state, const std::array<std::int64_t, kCount>& a, Op op) {
  RunChainPair(state, a, a, [&](std::int64_t x, std::int64_t) { return op(x); });
}

sim::Vec2 Vector(std::int64_t x, std::int64_t y) {
  return sim::Vec2(SimScalar::FromRaw(x), SimScalar::FromRaw(y));
}

void BM_ScalarAdd(benchmark::State& state) {
  RunPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) {
    return SimScalar::FromRaw(a) + SimScalar::FromRaw(b);
  });
}
void BM_Int64Add(benchmark::State& state) {
  RunPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) { return a + b; });
}
void BM_ScalarMultiply(benchmark::State& state) {
  RunPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) {
    return SimScalar::FromRaw(a) * SimScalar::FromRaw(b);
  });
}
void BM_Int64Multiply128(benchmark::State& state) {
  RunPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>((static_cast<I128>(a) * b) >> 32);
  });
}
void BM_DoubleMultiply(benchmark::State& state) {
  RunPair(state, Fill().DA, Fill().DB, [](double a, double b) { return a * b; });
}
void BM_ScalarDivide(benchmark::State& state) {
  RunPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) {
    return SimScalar::FromRaw(a) / SimScalar::FromRaw(b);
  });
}
void BM_Int64Divide(benchmark::State& state) {
  RunPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) { return a / b; });
}

void BM_SimMathSqrt(benchmark::State& state) {
  RunOne(state, Fill().A,
         [](std::int64_t a) { return sim::SimMath::Sqrt(SimScalar::FromRaw(a < 0 ? -a : a)); });
}
void BM_SimMathSin(benchmark::State& state) {
  RunOne(state, Fill().Angle,
         [](std::int64_t a) { return sim::SimMath::Sin(SimScalar::FromRaw(a)); });
}
void BM_SimMathCos(benchmark::State& state) {
  RunOne(state, Fill().Angle,
         [](std::int64_t a) { return sim::SimMath::Cos(SimScalar::FromRaw(a)); });
}
void BM_SimMathAtan2(benchmark::State& state) {
  RunPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) {
    return sim::SimMath::Atan2(SimScalar::FromRaw(a), SimScalar::FromRaw(b));
  });
}

void BM_SqrtLatency(benchmark::State& state) {
  RunChainOne(state, Fill().Square,
              [](std::int64_t a) { return sim::SimMath::Sqrt(SimScalar::FromRaw(a)).Raw; });
}
void BM_SqrtThroughput(benchmark::State& state) {
  RunOne(state, Fill().Square,
         [](std::int64_t a) { return sim::SimMath::Sqrt(SimScalar::FromRaw(a)); });
}
void BM_LengthLatency(benchmark::State& state) {
  RunChainPair(state, Fill().VX, Fill().VY,
               [](std::int64_t x, std::int64_t y) { return Vector(x, y).Length().Raw; });
}
void BM_LengthThroughput(benchmark::State& state) {
  RunPair(state, Fill().VX, Fill().VY,
          [](std::int64_t x, std::int64_t y) { return Vector(x, y).Length(); });
}
void BM_NormalizedLatency(benchmark::State& state) {
  RunChainPair(state, Fill().VX, Fill().VY,
               [](std::int64_t x, std::int64_t y) { return Vector(x, y).Normalized().X.Raw; });
}
void BM_NormalizedThroughput(benchmark::State& state) {
  RunPair(state, Fill().VX, Fill().VY,
          [](std::int64_t x, std::int64_t y) { return Vector(x, y).Normalized(); });
}
void BM_ClampLengthLatency(benchmark::State& state) {
  RunChainPair(state, Fill().VX, Fill().VY, [](std::int64_t x, std::int64_t y) {
    return Vector(x, y).ClampLength(SimScalar(8)).X.Raw;
  });
}
void BM_DistanceLatency(benchmark::State& state) {
  RunChainPair(state, Fill().VX, Fill().VY, [](std::int64_t x, std::int64_t y) {
    return sim::Vec2::Distance(Vector(x, y), Vector(y, x >> 1)).Raw;
  });
}
void BM_DivideLatency(benchmark::State& state) {
  RunChainPair(state, Fill().A, Fill().B, [](std::int64_t a, std::int64_t b) {
    return (SimScalar::FromRaw(a) / SimScalar::FromRaw(b)).Raw;
  });
}
void BM_Atan2Latency(benchmark::State& state) {
  RunChainPair(state, Fill().VX, Fill().VY, [](std::int64_t y, std::int64_t x) {
    return sim::SimMath::Atan2(SimScalar::FromRaw(y), SimScalar::FromRaw(x)).Raw;
  });
}
void BM_SinLatency(benchmark::State& state) {
  RunChainOne(state, Fill().Angle,
              [](std::int64_t a) { return sim::SimMath::Sin(SimScalar::FromRaw(a)).Raw; });
}
void BM_CosLatency(benchmark::State& state) {
  RunChainOne(state, Fill().Angle,
              [](std::int64_t a) { return sim::SimMath::Cos(SimScalar::FromRaw(a)).Raw; });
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
BENCHMARK(BM_SqrtLatency);
BENCHMARK(BM_SqrtThroughput);
BENCHMARK(BM_LengthLatency);
BENCHMARK(BM_LengthThroughput);
BENCHMARK(BM_NormalizedLatency);
BENCHMARK(BM_NormalizedThroughput);
BENCHMARK(BM_ClampLengthLatency);
BENCHMARK(BM_DistanceLatency);
BENCHMARK(BM_DivideLatency);
BENCHMARK(BM_Atan2Latency);
BENCHMARK(BM_SinLatency);
BENCHMARK(BM_CosLatency);

}  // namespace

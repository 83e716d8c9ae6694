#include "sim/core/ScalarWide.h"

namespace sim::ScalarWide {

std::array<std::uint16_t, 2048> BuildSqrtSeed() {
  std::array<std::uint16_t, 2048> table{};
  std::uint32_t a = 0;
  for (std::uint32_t i = 512; i < 2048; ++i) {
    const std::uint32_t target = (i + 1) * 1024;
    while (a * a < target) ++a;  // targets rise, so the smallest root only moves up
    table[i] = static_cast<std::uint16_t>(a);
  }
  return table;
}

const std::array<std::uint16_t, 2048>& SqrtSeed() {
  static const std::array<std::uint16_t, 2048> table = BuildSqrtSeed();
  return table;
}

std::uint64_t Sqrt64(std::uint64_t n) {
  const int length = BitLength(n);
  const int shift = (length & 1) == 0 ? length - 10 : length - 11;
  const std::uint64_t seed = std::uint64_t{SqrtSeed()[n >> shift]} << (shift / 2 - 5);
  const std::uint64_t y = (seed + n / seed) >> 1;
  const std::uint64_t z = n / y + y;
  const std::uint64_t c = (z >> 33) != 0 ? 0xFFFFFFFFu : z >> 1;
  return c * c > n ? c - 1 : c;
}

namespace {

// floor(sqrt(n)) one bit at a time; only for building the table below.
constexpr std::uint64_t RootByBits(U128 n) {
  U128 root = 0;
  U128 bit = U128{1} << 126;
  while (bit > n) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (n >= root + bit) {
      n -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return static_cast<std::uint64_t>(root);
}

// The root and the reciprocal root at the slice edges a = j / 256, a from 1/4
// to 1, with the step to the next edge, so an estimate is one product away
// from a single load. Indexed by the top byte of m; the first 64 are unused.
struct Edge {
  std::uint32_t Root;  // sqrt(a) * 2^32, below 2^32 as a is below 1
  std::uint32_t RootStep;
  std::uint32_t Reciprocal;  // 2^30 / sqrt(a)
  std::uint32_t ReciprocalStep;
};

constexpr std::array<Edge, 256> BuildEdges() {
  std::array<Edge, 256> table{};
  for (std::uint32_t j = 64; j < 256; ++j) {
    const std::uint64_t root = RootByBits(U128{j} << 56);
    const std::uint64_t nextRoot = RootByBits(U128{j + 1} << 56);
    const std::uint64_t reciprocal = RootByBits((U128{1} << 68) / j);
    const std::uint64_t nextReciprocal = RootByBits((U128{1} << 68) / (j + 1));
    table[j] = Edge{static_cast<std::uint32_t>(root), static_cast<std::uint32_t>(nextRoot - root),
                    static_cast<std::uint32_t>(reciprocal),
                    static_cast<std::uint32_t>(reciprocal - nextReciprocal)};
  }
  return table;
}

constexpr std::array<Edge, 256> kEdges = BuildEdges();

}  // namespace

// Without a division and with a short chain: the root and its reciprocal are
// read off the table at once, and the root takes two Newton steps with that
// rough reciprocal, the second in units of 2^-16. Each product keeps only its
// high word. The first step leaves the root within about 2^-32 of itself, so
// the second, whose error is that times the reciprocal's (about 2^-15), lands
// within a unit or two; the remainder and the exact fix of the last unit fit
// 64 bits (wrapping, as its true size is far below 2^63), and the result is
// floor(sqrt(raw * 2^32)) for every raw.
std::int64_t Sqrt(std::int64_t raw) {
  if (raw <= 0) [[unlikely]] {
    if (raw < 0) detail::ThrowArithmetic("Negative fixed sqrt");
    return 0;
  }
  const auto bits = static_cast<std::uint64_t>(raw);
  // raw = m / 2^shift with m in [2^62, 2^64) and an even shift, so
  // sqrt(raw * 2^32) = sqrt(m) / 2^(shift / 2 - 16).
  const int shift = LeadingZeros(bits) & ~1;
  const std::uint64_t m = bits << shift;

  // Linear between the slice edges: the root to about 2^-17, the reciprocal
  // y = 2^62 / sqrt(m) to about 2^-15.
  const Edge& edge = kEdges[m >> 56];
  const std::uint64_t along = (m >> 24) & 0xFFFFFFFFu;
  const std::uint64_t s0 = edge.Root + ((std::uint64_t{edge.RootStep} * along) >> 32);
  const auto y = static_cast<std::int64_t>(edge.Reciprocal -
                                           ((std::uint64_t{edge.ReciprocalStep} * along) >> 32));

  // s += (m - s^2) / (2s), with y / 2^63 for 1 / (2s).
  const auto residual0 = static_cast<std::int64_t>(m - s0 * s0);
  const std::uint64_t s1 = s0 + static_cast<std::uint64_t>(
                                    static_cast<std::int64_t>((I128{residual0} * (y << 1)) >> 64));
  const auto residual1 = static_cast<std::int64_t>(m - s1 * s1);
  const auto step = static_cast<std::int64_t>((I128{residual1} * (y << 17)) >> 64);
  std::uint64_t r = ((s1 << 16) + static_cast<std::uint64_t>(step)) >> (shift / 2);

  // r is the floor exactly when the remainder lies in [0, 2r]: one unsigned
  // comparison, as a negative remainder reads as more than any 2r. The
  // estimate is nearly always the floor, so the fix is out of line.
  auto rest = static_cast<std::int64_t>((bits << 32) - r * r);
  if (static_cast<std::uint64_t>(rest) > 2 * r) [[unlikely]] {
    while (rest < 0) {
      --r;
      rest += static_cast<std::int64_t>(2 * r + 1);
    }
    while (rest > static_cast<std::int64_t>(2 * r)) {
      rest -= static_cast<std::int64_t>(2 * r + 1);
      ++r;
    }
  }
  return static_cast<std::int64_t>(r);
}

}  // namespace sim::ScalarWide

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

// Entry k is 2^30 / sqrt(a) at a = (k + 64) / 256, that is sqrt(2^68 / (k + 64)),
// for the 193 slice edges from a = 1/4 to a = 1.
constexpr std::array<std::uint32_t, 193> BuildReciprocalRoots() {
  std::array<std::uint32_t, 193> table{};
  for (std::uint32_t k = 0; k < table.size(); ++k)
    table[k] = static_cast<std::uint32_t>(RootByBits((U128{1} << 68) / (k + 64)));
  return table;
}

constexpr std::array<std::uint32_t, 193> kReciprocalRoots = BuildReciprocalRoots();

}  // namespace

// Without a division: a reciprocal root read off the table and refined by
// one Newton step, one correction step that uses it in place of a quotient,
// and an exact fix of the last unit, so the result is floor(sqrt(raw * 2^32))
// for every raw.
std::int64_t Sqrt(std::int64_t raw) {
  if (raw < 0) detail::ThrowArithmetic("Negative fixed sqrt");
  if (raw == 0) return 0;
  const auto bits = static_cast<std::uint64_t>(raw);
  // raw = m / 2^shift with m in [2^62, 2^64) and an even shift, so
  // sqrt(raw * 2^32) = sqrt(m) / 2^(shift / 2 - 16).
  const int shift = LeadingZeros(bits) & ~1;
  const std::uint64_t m = bits << shift;

  // y = 2^30 / sqrt(m / 2^64): linear between the slice edges (about 2^-15),
  // then one Newton step (about 2^-29).
  const std::uint64_t slice = (m >> 56) - 64;
  const std::uint64_t along = (m >> 24) & 0xFFFFFFFFu;
  const std::uint64_t y0 =
      kReciprocalRoots[slice] -
      (((kReciprocalRoots[slice] - kReciprocalRoots[slice + 1]) * along) >> 32);
  const std::uint64_t ay2 = ((m >> 32) * ((y0 * y0) >> 30)) >> 32;
  const std::uint64_t y = (y0 * ((std::uint64_t{3} << 30) - ay2)) >> 31;

  // sqrt(m) to about 32 bits, then r += (m - r^2) / (2r) in units of 2^-16,
  // with y standing in for 1 / r.
  const auto root = static_cast<std::uint64_t>((U128{m} * y) >> 62);
  const auto residual = static_cast<std::int64_t>(m - root * root);
  const auto step =
      static_cast<std::int64_t>((I128{residual} * static_cast<std::int64_t>(y)) >> 47);
  std::uint64_t r = ((root << 16) + static_cast<std::uint64_t>(step)) >> (shift / 2);

  const U128 n = U128{bits} << 32;
  I128 rest = static_cast<I128>(n - U128{r} * r);
  while (rest < 0) {
    --r;
    rest += 2 * static_cast<I128>(r) + 1;
  }
  while (rest > 2 * static_cast<I128>(r)) {
    rest -= 2 * static_cast<I128>(r) + 1;
    ++r;
  }
  return static_cast<std::int64_t>(r);
}

}  // namespace sim::ScalarWide

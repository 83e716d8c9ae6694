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

std::int64_t Sqrt(std::int64_t raw) {
  if (raw < 0) detail::ThrowArithmetic("Negative fixed sqrt");
  if (raw == 0) return 0;
  const auto bits = static_cast<std::uint64_t>(raw);
  const std::uint64_t high = bits >> 32;
  const std::uint64_t low = bits << 32;
  if (high == 0) return static_cast<std::int64_t>(Sqrt64(low));
  const int k = (BitLength(high) + 1) & ~1;
  const std::uint64_t top = (high << (64 - k)) | (low >> k);
  const std::uint64_t y = (Sqrt64(top) + 1) << (k / 2);
  const std::uint64_t d = y + DivideWords(high, low, y);
  const std::uint64_t r = d >> 1;
  const U128 n = (U128{high} << 64) | low;
  return static_cast<std::int64_t>(U128{r} * r > n ? r - 1 : r);
}

}  // namespace sim::ScalarWide

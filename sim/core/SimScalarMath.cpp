#include "sim/core/SimScalarMath.h"

#include <array>
#include <cstddef>

#include "sim/core/ScalarErrors.h"
#include "sim/core/SimTrigTable.h"

namespace sim::SimScalarMath {

namespace {

// One turn per TwoPi radians, truncated like every quotient.
constexpr SimScalar RadiansToTurns = SimScalar::One / TwoPi;
static_assert(RadiansToTurns.Raw == 683565256);
static_assert(TwoPi.Raw == 0x6487ED800 && HalfPi.Raw == 0x1921FB600);

constexpr int TableSteps = 4096;

// Arc tangent polynomial on [0, 1].
constexpr SimScalar C9 = SimScalar::FromRaw(89486072);    // 0.0208351
constexpr SimScalar C7 = SimScalar::FromRaw(365643456);   // 0.0851330
constexpr SimScalar C5 = SimScalar::FromRaw(773699712);   // 0.1801410
constexpr SimScalar C3 = SimScalar::FromRaw(1418625536);  // 0.3302995
constexpr SimScalar C1 = SimScalar::FromRaw(4294391808);  // 0.9998660

// The quarter-wave table in 32 bits: half the cache lines of the 64-bit one,
// which Sin reads at scattered angles. Entry 4096, exactly 1, wraps to 0
// here and is put back where it is read.
const std::array<std::uint32_t, TableSteps + 1>& Quarter() {
  static const std::array<std::uint32_t, TableSteps + 1> table = [] {
    std::array<std::uint32_t, TableSteps + 1> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
      t[i] = static_cast<std::uint32_t>(SimTrigTable::Raw[i]);
    return t;
  }();
  return table;
}

}  // namespace

SimScalar Round(SimScalar x, MidpointRule mode) {
  if (static_cast<std::uint32_t>(mode) >= 2) [[unlikely]]
    detail::ThrowArgumentOutOfRange("mode", "Unsupported midpoint rule");
  std::int64_t whole = x.Raw / SimScalar::Scale;
  const std::int64_t fraction = x.Raw - whole * SimScalar::Scale;
  const std::int64_t half = SimScalar::Scale / 2;
  const std::int64_t size = fraction < 0 ? -fraction : fraction;
  const bool away =
      size > half || (size == half && (mode == MidpointRule::AwayFromZero || (whole & 1) != 0));
  if (away) whole += fraction > 0 ? 1 : -1;
  if (whole < INT32_MIN || whole > INT32_MAX) [[unlikely]]
    detail::ThrowOverflow();
  return SimScalar::FromRaw(whole * SimScalar::Scale);
}

// The same steps on raws: past the first product every value lies in a known
// range where the scalar operations are exact, so shifts and masks give their
// bits. Only the turn's fraction of the first product is used, the low half
// of its truncated quotient, which the low 64 bits of the plain product hold.
SimScalar Sin(SimScalar radians) {
  const std::uint64_t product =
      static_cast<std::uint64_t>(radians.Raw) * static_cast<std::uint64_t>(RadiansToTurns.Raw);
  // A negative product with a fraction truncates toward zero: one up.
  const std::uint64_t up = (radians.Raw < 0) & ((product & 0xFFFFFFFFu) != 0);
  const std::uint64_t fraction = ((product >> 32) + up) & 0xFFFFFFFFu;
  const std::uint64_t quadrant = fraction >> 30;
  std::uint64_t u = (fraction << 2) & 0xFFFFFFFFu;
  if ((quadrant & 1) != 0) u = (std::uint64_t{1} << 32) - u;
  const std::uint64_t index = u >> 20;  // u * TableSteps, whole part
  std::int64_t s = SimTrigTable::Raw[TableSteps];
  if (index < TableSteps) {
    const std::array<std::uint32_t, TableSteps + 1>& quarter = Quarter();
    const std::int64_t a = quarter[index];
    const std::int64_t b = quarter[index + 1] | static_cast<std::int64_t>(index == TableSteps - 1)
                                                    << 32;
    // The table rises by less than 2^32 a step, so the product is a plain one.
    s = a + static_cast<std::int64_t>(
                (static_cast<std::uint64_t>(b - a) * ((u << 12) & 0xFFFFFFFFu)) >> 32);
  }
  return SimScalar::FromRaw(quadrant < 2 ? s : -s);
}

SimScalar Cos(SimScalar radians) { return Sin(radians + HalfPi); }

SimScalar Lookup(SimScalar fraction) {
  const SimScalar position = fraction * TableSteps;  // exact for a fraction in [0, 1]
  const int index = static_cast<int>(position);
  if (index > TableSteps - 1) return SimScalar::FromRaw(SimTrigTable::At(TableSteps));
  const SimScalar between = position - index;
  const SimScalar a = SimScalar::FromRaw(SimTrigTable::At(index));
  const SimScalar b = SimScalar::FromRaw(SimTrigTable::At(index + 1));
  return a + (b - a) * between;
}

namespace {

// AtanUnit for a raw v in [0, 2^32], on magnitudes: the polynomial's signs
// alternate in a fixed pattern there (each odd partial sum is negative), so
// each truncating product is a floor of magnitudes that fits 64 bits.
std::uint64_t AtanUnitRaw(std::uint64_t v) {
  // v * v, with v = 1 whose square's low word wraps to zero.
  const std::uint64_t s = ((v * v) >> 32) | ((v >> 32) << 32);
  const auto c = [](SimScalar k) { return static_cast<std::uint64_t>(k.Raw); };
  const std::uint64_t r1 = c(C7) - ((c(C9) * s) >> 32);
  const std::uint64_t r2 = c(C5) - ((r1 * s) >> 32);
  const std::uint64_t r3 = c(C3) - ((r2 * s) >> 32);
  const std::uint64_t r4 = c(C1) - ((r3 * s) >> 32);
  return (r4 * v) >> 32;
}

}  // namespace

SimScalar Atan2(SimScalar y, SimScalar x) {
  if (x.Raw == 0 && y.Raw == 0) return SimScalar::Zero;
  const std::uint64_t ym = ScalarWide::Magnitude(y.Raw);
  const std::uint64_t xm = ScalarWide::Magnitude(x.Raw);
  const bool steep = ym > xm;
  // The smaller magnitude over the larger, so the quotient never exceeds 1;
  // a quotient truncates toward zero, so its size is the magnitudes' floor.
  const std::uint64_t small = steep ? xm : ym;
  const std::uint64_t large = steep ? ym : xm;
  const std::uint64_t v = ScalarWide::DivideWords(small >> 32, small << 32, large);
  SimScalar a = SimScalar::FromRaw(static_cast<std::int64_t>(AtanUnitRaw(v)));
  if (steep) a = HalfPi - a;
  if (x < SimScalar::Zero) a = Pi - a;
  return y < SimScalar::Zero ? -a : a;
}

SimScalar AtanUnit(SimScalar v) {
  const SimScalar s = v * v;
  SimScalar r = C9 * s;
  r = r - C7;
  r = r * s;
  r = r + C5;
  r = r * s;
  r = r - C3;
  r = r * s;
  r = r + C1;
  return r * v;
}

}  // namespace sim::SimScalarMath

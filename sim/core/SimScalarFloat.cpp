/*
 * Converts between SimScalar and binary floating point, and writes scalars as decimal text.
 * FromSingle takes a float apart by its bits, so the result does not hang on a rounding mode. Text
 * goes the other way: a scalar becomes a double, Decompose splits that into decimal digits and an
 * exponent, and General or Custom lays the digits out.
 */
#include "sim/core/SimScalarFloat.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sim/core/ScalarErrors.h"

namespace sim {

// A normal float is m * 2^(exponent - 150) with a 24-bit m, so its raw value is m * 2^(exponent -
// 118). For 1.5 the exponent is 127 and m is 0xC00000; shifted left by 9 that gives 6442450944.
SimScalar FromSingle(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t exponent = bits >> 23 & 0xFF;
  const std::uint32_t mantissa = bits & 0x7FFFFF;
  // Exponent 255 marks infinities and NaN.
  if (exponent == 255) detail::ThrowArithmetic("Nonfinite simulation input");
  // Also keeps the right shift below at 63 or less, since shifting a 64-bit value by 64 is
  // undefined. Such inputs are far smaller than one raw step.
  if (exponent <= 54) return SimScalar::Zero;  // includes zero and subnormals
  // Exponent 158 means a magnitude of at least 2^31. The only such float that fits is -2^31
  // itself, whose bits are 0xCF000000.
  if (exponent >= 158) {
    if (bits == 0xCF000000u) return SimScalar::MinValue;
    detail::ThrowOverflow("Q31.32 input out of range");
  }
  const std::uint64_t m = mantissa | 0x800000u;
  // A right shift drops bits below one raw step; with the sign applied afterwards, that truncates
  // toward zero.
  const std::uint64_t magnitude = exponent >= 118 ? m << (exponent - 118) : m >> (118 - exponent);
  const auto raw = static_cast<std::int64_t>(magnitude);
  return SimScalar::FromRaw((bits >> 31) != 0 ? -raw : raw);
}

double ToDouble(SimScalar value) {
  // The int64 -> double conversion is the only rounding; scaling by a power
  // of two is exact.
  return static_cast<double>(value.Raw) * 0x1p-32;
}

// Rounds twice: to the double's 53 significant bits, then to the float's 24.
float ToSingle(SimScalar value) { return static_cast<float>(ToDouble(value)); }

namespace {

// Significant digits and decimal exponent of a double: value = 0.d1d2d3... * 10^exponent.
struct Digits {
  std::string Significand;
  // Counts the digits before the decimal point: 12.5 is "125" with 2, and 0.05 is "5" with -1.
  int Exponent = 0;
  bool Negative = false;
};

// Expects a finite, nonzero value; both callers deal with zero first. A negative precision asks
// for the shortest digits that read back as the same double, otherwise it is the number of
// significant digits.
Digits Decompose(double value, int precision) {
  Digits digits;
  digits.Negative = value < 0;
  char buffer[64];
  const double magnitude = digits.Negative ? -value : value;
  // to_chars counts digits after the point, hence precision - 1.
  const auto result = precision < 0 ? std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                    std::chars_format::scientific)
                                    : std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                                    std::chars_format::scientific, precision - 1);
  const std::string text(buffer, result.ptr);
  const auto e = text.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (text[i] != '.') digits.Significand += text[i];
  // The text has one digit before its point, while Exponent assumes none, hence the + 1:
  // "1.25e+01" gives 2.
  digits.Exponent = std::atoi(text.c_str() + e + 1) + 1;
  while (digits.Significand.size() > 1 && digits.Significand.back() == '0')
    digits.Significand.pop_back();
  return digits;
}

std::string General(double value) {
  if (value == 0) return "0";
  const Digits d = Decompose(value, -1);
  std::string out = d.Negative ? "-" : "";
  const int scientificExponent = d.Exponent - 1;
  // 0.00001 is still written plainly, while 0.000001 becomes "1E-06".
  if (scientificExponent < -5 || scientificExponent >= 15) {
    out += d.Significand[0];
    if (d.Significand.size() > 1) out += "." + d.Significand.substr(1);
    const int magnitude = std::abs(scientificExponent);
    out += scientificExponent < 0 ? "E-" : "E+";
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return out;
  }
  // The three layouts, by example: "5" with -1 becomes 0.05, "12" with 4 becomes 1200, and "125"
  // with 2 becomes 12.5.
  if (d.Exponent <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-d.Exponent), '0') + d.Significand;
  } else if (static_cast<std::size_t>(d.Exponent) >= d.Significand.size()) {
    out += d.Significand + std::string(d.Exponent - d.Significand.size(), '0');
  } else {
    out += d.Significand.substr(0, d.Exponent) + "." + d.Significand.substr(d.Exponent);
  }
  return out;
}

// Custom patterns of '0' (a digit always shown), '#' (a digit shown when not
// a trailing zero) and one '.'. Like .NET, the value is first taken to 15
// significant digits, then rounded half away from zero.
std::string Custom(double value, std::string_view format) {
  const auto point = format.find('.');
  const std::string_view integerPart = format.substr(0, point);
  const std::string_view fractionPart =
      point == std::string_view::npos ? std::string_view{} : format.substr(point + 1);
  std::size_t minInteger = 0;
  for (char c : integerPart) minInteger += c == '0';
  std::size_t minFraction = 0;
  std::size_t maxFraction = 0;
  for (char c : fractionPart) {
    // A '0' also makes every place before it mandatory, so "#0" after the point always shows two
    // digits.
    if (c == '0') minFraction = ++maxFraction;
    if (c == '#') ++maxFraction;
  }

  // Fixed digits: all integer digits, then the fraction, from 15 significant digits.
  std::string integerDigits = "0";
  std::string fractionDigits;
  bool negative = false;
  if (value != 0) {
    const Digits d = Decompose(value, 15);
    negative = d.Negative;
    std::string all = d.Significand;
    int exponent = d.Exponent;
    // Leading zeros move into the digit string, so 0.05 turns into "05" with exponent 0 and the
    // split below needs no special case.
    if (exponent <= 0) {
      all = std::string(static_cast<std::size_t>(-exponent), '0') + all;
      exponent = 0;
    }
    if (all.size() < static_cast<std::size_t>(exponent)) all.append(exponent - all.size(), '0');
    integerDigits = exponent == 0 ? "0" : all.substr(0, exponent);
    fractionDigits = all.substr(exponent);
  }
  if (fractionDigits.size() > maxFraction) {
    // The first dropped digit decides alone. The digits hold the magnitude without its sign, so
    // halves move away from zero on both sides.
    const bool roundUp = fractionDigits[maxFraction] >= '5';
    fractionDigits.resize(maxFraction);
    if (roundUp) {
      std::string joined = integerDigits + fractionDigits;
      int i = static_cast<int>(joined.size()) - 1;
      // Carries through trailing nines. For 9.996 and "0.00", "999" becomes "000", gains a leading
      // 1 and splits into "10" and "00".
      for (; i >= 0 && joined[i] == '9'; --i) joined[i] = '0';
      if (i < 0)
        joined.insert(joined.begin(), '1');
      else
        ++joined[i];
      integerDigits = joined.substr(0, joined.size() - maxFraction);
      fractionDigits = joined.substr(joined.size() - maxFraction);
    }
  }
  // Only digits in '#' places may be trimmed; the padding below then fills the places '0' demands.
  while (fractionDigits.size() > minFraction && fractionDigits.back() == '0')
    fractionDigits.pop_back();
  if (fractionDigits.size() < minFraction)
    fractionDigits.append(minFraction - fractionDigits.size(), '0');
  while (integerDigits.size() > 1 && integerDigits.front() == '0') integerDigits.erase(0, 1);
  // A pattern without '0' before the point shows no lone zero: 0.5 with "#.##" is ".5".
  if (integerDigits == "0" && minInteger == 0) integerDigits.clear();
  if (integerDigits.size() < minInteger)
    integerDigits.insert(0, minInteger - integerDigits.size(), '0');

  // Judged on the finished digits, so -0.004 with "0.00" prints "0.00" without a minus sign.
  const bool zero = integerDigits.find_first_not_of('0') == std::string::npos &&
                    fractionDigits.find_first_not_of('0') == std::string::npos;
  std::string out = negative && !zero ? "-" : "";
  out += integerDigits;
  if (!fractionDigits.empty()) out += "." + fractionDigits;
  return out;
}

}  // namespace

std::string ToString(SimScalar value) { return General(ToDouble(value)); }

std::string ToString(SimScalar value, std::string_view format) {
  // These formats give the shortest round-trip form; any other text is read as a digit pattern.
  if (format.empty() || format == "G" || format == "g" || format == "R" || format == "r")
    return General(ToDouble(value));
  return Custom(ToDouble(value), format);
}

}  // namespace sim

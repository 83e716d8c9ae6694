#pragma once
// A raw value as the tuning listing prints it: uppercase hexadecimal without
// padding, a negative raw as "-0x" and its magnitude.
#include <cstdint>
#include <string>

namespace tuning_tool {

inline std::string RawText(std::int64_t raw) {
  const bool negative = raw < 0;
  // Through unsigned so that the most negative raw keeps its magnitude.
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude & 0xF]);
    magnitude >>= 4;
  } while (magnitude != 0);
  return (negative ? "-0x" : "0x") + digits;
}

}  // namespace tuning_tool

#pragma once
// The fixed-point form of the earlier in-process authority model: values
// with 16 fractional bits. The live host's event journal quantises with it.
#include <cstdint>
#include <limits>

namespace net {

struct AuthorityEntity {
  // A SimScalar raw value shifted right by 16, clamped to 32 bits.
  static constexpr std::int32_t Q(std::int64_t raw) noexcept {
    const std::int64_t shifted = raw >> 16;
    if (shifted > std::numeric_limits<std::int32_t>::max())
      return std::numeric_limits<std::int32_t>::max();
    if (shifted < std::numeric_limits<std::int32_t>::min())
      return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(shifted);
  }
};

}  // namespace net

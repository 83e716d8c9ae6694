#pragma once
// A SimScalar on the wire: its raw Q31.32 value, 8 bytes, low byte first.
#include <cstdint>
#include <span>

#include "sim/core/SimScalar.h"

namespace net::SimScalarCodec {

inline constexpr int Bytes = 8;

// Throws ArgumentException "Scalar destination is truncated." without room for 8 bytes.
int Write(std::span<std::uint8_t> buffer, int offset, sim::SimScalar value);
bool ValidSlice(std::span<const std::uint8_t> buffer, int offset, int count) noexcept;
// value and consumed are zero on every false path.
bool TryRead(std::span<const std::uint8_t> buffer, int offset, int available, sim::SimScalar& value,
             int& consumed) noexcept;
// Throws ArgumentException "Scalar source is truncated." where TryRead fails.
sim::SimScalar Read(std::span<const std::uint8_t> buffer, int offset, int& consumed);

}  // namespace net::SimScalarCodec

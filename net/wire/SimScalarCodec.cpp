/*
 * Copies a scalar's raw 64 bits between a SimScalar and a caller's byte buffer, with Room as the
 * bounds test before bytes are touched; Write and Read throw when it fails, while TryRead, on
 * which Read is built, returns false.
 */
#include "net/wire/SimScalarCodec.h"

#include "sim/core/Errors.h"

namespace net::SimScalarCodec {

namespace {

// A span that views nothing stands for a missing buffer.
bool Missing(std::span<const std::uint8_t> buffer) noexcept { return buffer.data() == nullptr; }

bool Room(std::span<const std::uint8_t> buffer, int offset, int count) noexcept {
  if (Missing(buffer) || offset < 0 || count < 0) return false;
  const auto size = static_cast<std::int64_t>(buffer.size());
  // Subtracting from the size, not adding offset and count, keeps the test free of int overflow:
  // size 16 at offset 12 leaves 4, too few for a count of 8.
  return offset <= size && size - offset >= count;
}

}  // namespace

int Write(std::span<std::uint8_t> buffer, int offset, sim::SimScalar value) {
  if (!Room(buffer, offset, Bytes))
    throw sim::ArgumentException("Scalar destination is truncated.");
  const auto raw = static_cast<std::uint64_t>(value.Raw);
  for (int i = 0; i < Bytes; ++i)
    buffer[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(raw >> (8 * i));
  return Bytes;
}

bool ValidSlice(std::span<const std::uint8_t> buffer, int offset, int count) noexcept {
  return Room(buffer, offset, count);
}

bool TryRead(std::span<const std::uint8_t> buffer, int offset, int available, sim::SimScalar& value,
             int& consumed) noexcept {
  value = sim::SimScalar::Zero;
  consumed = 0;
  // The whole claimed slice must fit, not just 8 bytes of it: available 12 at offset 0 of a
  // 10-byte buffer fails.
  if (available < Bytes || !Room(buffer, offset, available)) return false;
  std::uint64_t raw = 0;
  for (int i = 0; i < Bytes; ++i)
    raw |= std::uint64_t{buffer[static_cast<std::size_t>(offset + i)]} << (8 * i);
  value = sim::SimScalar::FromRaw(static_cast<std::int64_t>(raw));
  consumed = Bytes;
  return true;
}

sim::SimScalar Read(std::span<const std::uint8_t> buffer, int offset, int& consumed) {
  sim::SimScalar value;
  if (!TryRead(buffer, offset, Bytes, value, consumed))
    throw sim::ArgumentException("Scalar source is truncated.");
  return value;
}

}  // namespace net::SimScalarCodec

/*
 * ByteWriter and ByteReader are cursors over memory the caller owns, which must outlive them. In
 * both, _at only moves forward and never passes the end, so the size less _at cannot wrap. The
 * failure flag is never cleared, so a caller can make a run of calls and check Failed() once at
 * the end.
 */
#pragma once

// Little-endian writing and reading over fixed buffers; a write or read past
// the end sets a flag instead of touching memory.

#include <cstdint>
#include <cstring>
#include <span>

namespace platform::online::wire {

class ByteWriter {
 public:
  explicit ByteWriter(std::span<std::uint8_t> buffer) noexcept : _buffer(buffer) {}
  void U8(std::uint8_t value) noexcept { Put(value, 1); }
  void U16(std::uint16_t value) noexcept { Put(value, 2); }
  void U32(std::uint32_t value) noexcept { Put(value, 4); }
  void I32(std::int32_t value) noexcept { Put(static_cast<std::uint32_t>(value), 4); }
  void U64(std::uint64_t value) noexcept { Put(value, 8); }
  void Bytes(std::span<const std::uint8_t> bytes) noexcept {
    // Compares with the room left; adding the size to _at could overflow.
    if (bytes.size() > _buffer.size() - _at) {
      _failed = true;
      return;
    }
    // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty()) std::memcpy(_buffer.data() + _at, bytes.data(), bytes.size());
    _at += bytes.size();
  }
  std::size_t Written() const noexcept { return _at; }
  bool Failed() const noexcept { return _failed; }

 private:
  void Put(std::uint64_t value, std::size_t size) noexcept {
    if (size > _buffer.size() - _at) {
      _failed = true;
      return;
    }
    // Shifting makes the order independent of the host: U16(0x0102) stores 02, then 01.
    for (std::size_t i = 0; i < size; ++i)
      _buffer[_at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    _at += size;
  }
  std::span<std::uint8_t> _buffer;
  std::size_t _at = 0;
  bool _failed = false;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) noexcept : _bytes(bytes) {}
  std::uint8_t U8() noexcept { return static_cast<std::uint8_t>(Get(1)); }
  std::uint16_t U16() noexcept { return static_cast<std::uint16_t>(Get(2)); }
  std::uint32_t U32() noexcept { return static_cast<std::uint32_t>(Get(4)); }
  std::int32_t I32() noexcept { return static_cast<std::int32_t>(Get(4)); }
  std::uint64_t U64() noexcept { return Get(8); }
  // Returns a view, not a copy, and uses up the input, so a later fixed-size read fails.
  std::span<const std::uint8_t> Rest() noexcept {
    const auto rest = _bytes.subspan(_at);
    _at = _bytes.size();
    return rest;
  }
  std::size_t Length() const noexcept { return _bytes.size(); }
  std::size_t Read() const noexcept { return _at; }
  bool Failed() const noexcept { return _failed; }

 private:
  std::uint64_t Get(std::size_t size) noexcept {
    if (size > _bytes.size() - _at) {
      _failed = true;
      // Jumping to the end makes later fixed-size reads fail too, instead of resuming at a wrong
      // offset.
      _at = _bytes.size();
      return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) value |= std::uint64_t{_bytes[_at + i]} << (8 * i);
    _at += size;
    return value;
  }
  std::span<const std::uint8_t> _bytes;
  std::size_t _at = 0;
  bool _failed = false;
};

}  // namespace platform::online::wire

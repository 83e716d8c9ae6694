#pragma once
// The primitives every byte form of the world is built from: little-endian
// writers that advance an offset the caller owns, and the bounded Cursor
// through which every section and game record is read back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sim/core/Errors.h"
#include "sim/core/IdSet.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/WaveDirectorState.h"

namespace net::WorldSnapshot {

inline constexpr int Int32Size = 4;
inline constexpr int ScalarSize = 8;
inline constexpr int Vec2Size = 2 * ScalarSize;
inline constexpr int OrderBytes = 9;

// Writers assume the caller sized the buffer; a write past its end throws
// IndexOutOfRangeException instead of touching memory it does not own.
void WriteInt32(std::span<std::uint8_t> buffer, int& offset, std::int32_t value);
void WriteUInt32(std::span<std::uint8_t> buffer, int& offset, std::uint32_t value);
void WriteBool(std::span<std::uint8_t> buffer, int& offset, bool value);
void WriteByte(std::span<std::uint8_t> buffer, int& offset, std::uint8_t value);
void WriteScalar(std::span<std::uint8_t> buffer, int& offset, sim::SimScalar value);
void WriteVec2(std::span<std::uint8_t> buffer, int& offset, sim::Vec2 value);
void WriteIdList(std::span<std::uint8_t> buffer, int& offset, std::span<const int> ids);
void WriteIdSet(std::span<std::uint8_t> buffer, int& offset, const sim::IdSet& ids);
void WriteOrder(std::span<std::uint8_t> buffer, int& offset, const sim::WaveOrder& order);
void WriteStatusTick(std::span<std::uint8_t> buffer, int& offset, int endTick, int tick);

// A position inside a window of a buffer it does not own. Failures are
// ArgumentExceptions with fixed texts; after one the cursor is abandoned.
class Cursor {
 public:
  Cursor(std::span<const std::uint8_t> buffer, int offset, int available) noexcept
      : _buffer(buffer), _start(offset), _end(offset + available), _at(offset) {}

  int Consumed() const noexcept { return _at - _start; }
  void Need(int bytes) const;
  std::uint8_t Byte();
  bool Bool();
  std::int32_t Int32();
  std::uint32_t UInt32();
  sim::SimScalar Scalar();
  sim::Vec2 Vec();
  // The absolute end tick, 0 for none.
  int StatusTick(int tick);
  int Count(int elementBytes);
  int CountWithExtension(int elementBytes, bool& hasExtension);

 private:
  std::uint8_t At(int index) const;

  std::span<const std::uint8_t> _buffer;
  int _start;
  int _end;
  int _at;
};

void ReadIdList(Cursor& cursor, std::vector<int>& into);
void ReadIdSet(Cursor& cursor, sim::IdSet& into, bool rejectDuplicateIds);
sim::WaveOrder ReadOrder(Cursor& cursor);

// Empties target and refills it, so holders of the list keep the live one.
template <class T>
void Replace(std::vector<T>& target, const std::vector<T>& restored) {
  target.clear();
  target.insert(target.end(), restored.begin(), restored.end());
}

// A wire enum's defined members are those the enum names.
template <class T>
bool IsGameEnum(T value) noexcept {
  return !NameOf(value).empty();
}

template <class T>
void RequireGameEnum(T value) {
  if (!IsGameEnum(value))
    throw sim::ArgumentOutOfRangeException("value", std::to_string(static_cast<long long>(value)),
                                           "Unknown game record selector");
}

// Reads one 32-bit value into each element in order; true when any changed,
// so a record can tell whether what it derives from them must be rebuilt.
template <class T, std::size_t N>
bool ReadChanged(Cursor& cursor, std::array<T, N>& values) {
  bool changed = false;
  for (T& value : values) {
    const auto read = static_cast<T>(cursor.Int32());
    changed |= read != value;
    value = read;
  }
  return changed;
}

}  // namespace net::WorldSnapshot

#pragma once
// One description of a body serves its writer and its reader: a body lists
// its fields once as calls on an Io, and WireWriter or WireReader walks it.
// Where the wire order is the record's declaration order, the record's own
// field list is the description (WireList).
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "net/wire/BytePrimitives.h"
#include "sim/core/records/FieldList.h"

namespace net::WorldSnapshot {

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// An enumeration, an int, a bool, a scalar, a vector, or a value with a field
// list whose fields are all of these.
template <class T>
concept WireLeaf = std::is_same_v<T, bool> || std::is_same_v<T, sim::SimScalar> ||
    std::is_same_v<T, sim::Vec2> ||((std::is_integral_v<T> || std::is_enum_v<T>)&&sizeof(T) == 4);

// A body check's failure: the value read names no member of its enumeration.
template <class E>
void RequireDefined(E value, const char* undefined) {
  if (!IsGameEnum(value))
    throw sim::ArgumentOutOfRangeException("at", std::to_string(static_cast<long long>(value)),
                                           undefined);
}

class WireWriter {
 public:
  WireWriter(std::span<std::uint8_t> buffer, int& offset) noexcept
      : _buffer(buffer), _offset(offset) {}

  template <class T>
  void operator()(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      WriteBool(_buffer, _offset, value);
    } else if constexpr (std::is_same_v<T, sim::SimScalar>) {
      WriteScalar(_buffer, _offset, value);
    } else if constexpr (std::is_same_v<T, sim::Vec2>) {
      WriteVec2(_buffer, _offset, value);
    } else if constexpr (std::is_same_v<T, std::uint8_t> || (std::is_enum_v<T> && sizeof(T) == 1)) {
      WriteByte(_buffer, _offset, static_cast<std::uint8_t>(value));
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      WriteUInt32(_buffer, _offset, static_cast<std::uint32_t>(value));
      WriteUInt32(_buffer, _offset, static_cast<std::uint32_t>(value >> 32));
    } else if constexpr (IsArray<T>::value) {
      for (const auto& item : value) (*this)(item);
    } else if constexpr (sim::HasFields<T>) {
      sim::VisitFields([this](const char*, const auto& field) { (*this)(field); }, value);
    } else {
      static_assert(WireLeaf<T>, "no four-byte wire form");
      WriteInt32(_buffer, _offset, static_cast<std::int32_t>(value));
    }
  }

  // An enumeration carried in one byte: its low byte.
  template <class E>
  void Byte(const E& value, const char* /*undefined*/) {
    WriteByte(_buffer, _offset, static_cast<std::uint8_t>(value));
  }

  // An enumeration that the reader checks for a defined value.
  template <class E>
  void Defined(const E& value, const char* /*undefined*/) {
    (*this)(value);
  }

  // A count and its elements; the reader checks elementBytes remain for each.
  template <class T>
  void List(const std::vector<T>& values, int /*elementBytes*/) {
    WriteInt32(_buffer, _offset, static_cast<std::int32_t>(values.size()));
    for (const T& value : values) (*this)(value);
  }

  void Set(const sim::IdSet& ids, bool /*rejectDuplicateIds*/) {
    WriteIdSet(_buffer, _offset, ids);
  }

  // What only a reader does: a body check, or clearing what a body leaves out.
  template <class F>
  void WhenReading(F&& /*step*/) const noexcept {}

  // A count, then each element through body.
  template <class T, class Body, class Limit>
  void Each(const std::vector<T>& values, int /*elementBytes*/, Body body, Limit /*limit*/) {
    WriteInt32(_buffer, _offset, static_cast<std::int32_t>(values.size()));
    for (const T& value : values) body(*this, value);
  }

  // An end tick: absolute, or as a status tick relative to tick.
  void Status(const int& endTick, int tick, bool absolute) {
    if (absolute)
      WriteInt32(_buffer, _offset, endTick);
    else
      WriteStatusTick(_buffer, _offset, endTick, tick);
  }

  // A record with a writer of its own: the measurer asks size instead.
  template <class T, class Write, class Size>
  void Record(const T& value, Write write, Size /*size*/) {
    write(_buffer, _offset, value);
  }

 private:
  std::span<std::uint8_t> _buffer;
  int& _offset;
};

// Counts what a WireWriter writes, through the same bodies, so a record's
// size cannot drift from its writer.
class WireMeasurer {
 public:
  std::int64_t Bytes = 0;

  template <class T>
  void operator()(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      Bytes += 1;
    } else if constexpr (std::is_same_v<T, sim::SimScalar>) {
      Bytes += ScalarSize;
    } else if constexpr (std::is_same_v<T, sim::Vec2>) {
      Bytes += Vec2Size;
    } else if constexpr (std::is_same_v<T, std::uint8_t> || (std::is_enum_v<T> && sizeof(T) == 1)) {
      Bytes += 1;
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      Bytes += 8;
    } else if constexpr (IsArray<T>::value) {
      for (const auto& item : value) (*this)(item);
    } else if constexpr (sim::HasFields<T>) {
      sim::VisitFields([this](const char*, const auto& field) { (*this)(field); }, value);
    } else {
      static_assert(WireLeaf<T>, "no four-byte wire form");
      Bytes += Int32Size;
    }
  }

  template <class E>
  void Byte(const E& /*value*/, const char* /*undefined*/) {
    Bytes += 1;
  }

  template <class E>
  void Defined(const E& value, const char* /*undefined*/) {
    (*this)(value);
  }

  template <class T>
  void List(const std::vector<T>& values, int /*elementBytes*/) {
    Bytes += Int32Size;
    for (const T& value : values) (*this)(value);
  }

  void Set(const sim::IdSet& ids, bool /*rejectDuplicateIds*/) {
    Bytes += Int32Size * (1 + static_cast<std::int64_t>(ids.Count()));
  }

  template <class F>
  void WhenReading(F&& /*step*/) const noexcept {}

  template <class T, class Body, class Limit>
  void Each(const std::vector<T>& values, int /*elementBytes*/, Body body, Limit /*limit*/) {
    Bytes += Int32Size;
    for (const T& value : values) body(*this, value);
  }

  void Status(const int& /*endTick*/, int /*tick*/, bool absolute) { Bytes += absolute ? 4 : 2; }

  template <class T, class Write, class Size>
  void Record(const T& value, Write /*write*/, Size size) {
    Bytes += size(value);
  }
};

class WireReader {
 public:
  explicit WireReader(Cursor& cursor) noexcept : _cursor(cursor) {}

  template <class T>
  void operator()(T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      value = _cursor.Bool();
    } else if constexpr (std::is_same_v<T, sim::SimScalar>) {
      value = _cursor.Scalar();
    } else if constexpr (std::is_same_v<T, sim::Vec2>) {
      value = _cursor.Vec();
    } else if constexpr (std::is_same_v<T, std::uint8_t> || (std::is_enum_v<T> && sizeof(T) == 1)) {
      value = static_cast<T>(_cursor.Byte());
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
      const std::uint64_t low = _cursor.UInt32();
      value = low | std::uint64_t{_cursor.UInt32()} << 32;
    } else if constexpr (IsArray<T>::value) {
      for (auto& item : value) (*this)(item);
    } else if constexpr (sim::HasFields<T>) {
      sim::VisitFields([this](const char*, auto& field) { (*this)(field); }, value);
    } else {
      static_assert(WireLeaf<T>, "no four-byte wire form");
      value = static_cast<T>(_cursor.Int32());
    }
  }

  template <class E>
  void Byte(E& value, const char* undefined) {
    value = static_cast<E>(_cursor.Byte());
    RequireDefined(value, undefined);
  }

  template <class E>
  void Defined(E& value, const char* undefined) {
    (*this)(value);
    RequireDefined(value, undefined);
  }

  // Emptied and refilled in place, so holders of the list keep the live one.
  template <class T>
  void List(std::vector<T>& values, int elementBytes) {
    values.clear();
    const int count = _cursor.Count(elementBytes);
    for (int i = 0; i < count; ++i) (*this)(values.emplace_back());
  }

  void Set(sim::IdSet& ids, bool rejectDuplicateIds) {
    ReadIdSet(_cursor, ids, rejectDuplicateIds);
  }

  template <class F>
  void WhenReading(F&& step) {
    step();
  }

  // Elements are reused by position, so a record read every publish into the
  // same object allocates only when a list grows; limit sees the count first.
  template <class T, class Body, class Limit>
  void Each(std::vector<T>& values, int elementBytes, Body body, Limit limit) {
    const int count = _cursor.Count(elementBytes);
    limit(count);
    for (int i = 0; i < count; ++i) {
      if (static_cast<std::size_t>(i) == values.size()) values.emplace_back();
      body(*this, values[static_cast<std::size_t>(i)]);
    }
    values.resize(static_cast<std::size_t>(count));
  }

  void Status(int& endTick, int tick, bool absolute) {
    endTick = absolute ? _cursor.Int32() : _cursor.StatusTick(tick);
  }

 private:
  Cursor& _cursor;
};

// The bytes body writes, counted by walking it with a WireMeasurer.
template <class Body>
int MeasuredBytes(Body&& body) {
  WireMeasurer io;
  body(io);
  if (io.Bytes > std::numeric_limits<std::int32_t>::max()) throw sim::OverflowException();
  return static_cast<int>(io.Bytes);
}

// A body whose wire order is the record's field list.
template <class Io, class R>
void WireList(Io& io, R& record) {
  sim::VisitFields([&io](const char*, auto& field) { io(field); }, record);
}

}  // namespace net::WorldSnapshot

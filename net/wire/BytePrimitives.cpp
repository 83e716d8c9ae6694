/*
 * Writes and reads the basic values of a snapshot, integers low byte first. Writers check the
 * buffer bounds and move the caller's offset past what they wrote. Cursor mirrors them: it tests
 * the bytes left before its end, then takes the value and steps on. Reads must follow the order of
 * the writes, since the bytes carry no field names or types.
 */
#include <algorithm>
#include <string>

#include "net/wire/BytePrimitives.h"
#include "net/wire/SimScalarCodec.h"

namespace net::WorldSnapshot {

namespace {

// Rejects a negative position before the cast to an unsigned size, so a bad offset throws instead
// of writing outside the buffer.
void Put(std::span<std::uint8_t> buffer, int at, std::uint8_t value) {
  if (at < 0 || static_cast<std::size_t>(at) >= buffer.size())
    throw sim::IndexOutOfRangeException();
  buffer[static_cast<std::size_t>(at)] = value;
}

std::string Text(long long value) { return std::to_string(value); }

}  // namespace

void WriteUInt32(std::span<std::uint8_t> buffer, int& offset, std::uint32_t value) {
  // 0x01020304 goes out as 04 03 02 01. The offset moves after the loop, so it stays put if the
  // buffer ends midway, though earlier bytes are already written.
  for (int i = 0; i < 4; ++i) Put(buffer, offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
  offset += 4;
}

void WriteInt32(std::span<std::uint8_t> buffer, int& offset, std::int32_t value) {
  WriteUInt32(buffer, offset, static_cast<std::uint32_t>(value));
}

void WriteBool(std::span<std::uint8_t> buffer, int& offset, bool value) {
  Put(buffer, offset, value ? 1 : 0);
  offset += 1;
}

void WriteByte(std::span<std::uint8_t> buffer, int& offset, std::uint8_t value) {
  Put(buffer, offset, value);
  offset += 1;
}

void WriteScalar(std::span<std::uint8_t> buffer, int& offset, sim::SimScalar value) {
  offset += SimScalarCodec::Write(buffer, offset, value);
}

void WriteVec2(std::span<std::uint8_t> buffer, int& offset, sim::Vec2 value) {
  WriteScalar(buffer, offset, value.X);
  WriteScalar(buffer, offset, value.Y);
}

// The count goes first, so an empty list still takes four bytes.
void WriteIdList(std::span<std::uint8_t> buffer, int& offset, std::span<const int> ids) {
  WriteInt32(buffer, offset, static_cast<std::int32_t>(ids.size()));
  for (const int id : ids) WriteInt32(buffer, offset, id);
}

// IdSet already walks in ascending order, so no scratch copy is needed.
void WriteIdSet(std::span<std::uint8_t> buffer, int& offset, const sim::IdSet& ids) {
  WriteInt32(buffer, offset, static_cast<std::int32_t>(ids.Count()));
  for (const int id : ids) WriteInt32(buffer, offset, id);
}

void WriteOrder(std::span<std::uint8_t> buffer, int& offset, const sim::WaveOrder& order) {
  WriteInt32(buffer, offset, static_cast<std::int32_t>(order.Kind));
  WriteInt32(buffer, offset, order.Wave);
  WriteBool(buffer, offset, order.OrbitalDrop);
}

// Stores an end tick as a signed 16-bit distance from tick. With endTick 1300 and tick 1000 the
// distance is 300, written as 2C 01. -32768 is reserved for endTick 0, and the clamp stops at
// -32767 so that a long-past end cannot be mistaken for it.
void WriteStatusTick(std::span<std::uint8_t> buffer, int& offset, int endTick, int tick) {
  std::int32_t v = -32768;
  if (endTick != 0) {
    // Subtracts in 64 bits, so two far-apart ticks cannot overflow before the clamp.
    const std::int64_t delta = std::int64_t{endTick} - tick;
    v = static_cast<std::int32_t>(std::clamp<std::int64_t>(delta, -32767, 32767));
  }
  const auto bits = static_cast<std::uint16_t>(v);
  Put(buffer, offset, static_cast<std::uint8_t>(bits));
  Put(buffer, offset + 1, static_cast<std::uint8_t>(bits >> 8));
  offset += 2;
}

std::uint8_t Cursor::At(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= _buffer.size())
    throw sim::IndexOutOfRangeException();
  return _buffer[static_cast<std::size_t>(index)];
}

// Adds in 64 bits, so a position near the int limit cannot wrap and pass the test.
void Cursor::Need(int bytes) const {
  if (std::int64_t{_at} + bytes > _end)
    throw sim::ArgumentException("snapshot ran out of bytes " + Text(Consumed()) + " in: wanted " +
                                 Text(bytes) + " more");
}

std::uint8_t Cursor::Byte() {
  Need(1);
  return At(_at++);
}

bool Cursor::Bool() {
  Need(1);
  const std::uint8_t b = At(_at);
  // Accepting just 0 and 1 gives each bool a single encoding. The cursor has not moved yet when
  // this throws.
  if (b > 1) throw sim::ArgumentException("a bool on the wire is 0 or 1, not " + Text(b));
  ++_at;
  return b == 1;
}

std::uint32_t Cursor::UInt32() {
  Need(4);
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{At(_at + i)} << (8 * i);
  _at += 4;
  return v;
}

std::int32_t Cursor::Int32() { return static_cast<std::int32_t>(UInt32()); }

sim::SimScalar Cursor::Scalar() {
  Need(SimScalarCodec::Bytes);
  int consumed = 0;
  const sim::SimScalar value = SimScalarCodec::Read(_buffer, _at, consumed);
  _at += consumed;
  return value;
}

// Two statements fix the order X then Y; as arguments of one constructor call the reads could run
// in either order.
sim::Vec2 Cursor::Vec() {
  const sim::SimScalar x = Scalar();
  const sim::SimScalar y = Scalar();
  return sim::Vec2(x, y);
}

// The caller must pass the same tick the writer used, or the end shifts by the difference. Ends
// beyond 32767 ticks away come back at that limit.
int Cursor::StatusTick(int tick) {
  Need(2);
  const auto v =
      static_cast<std::int16_t>(static_cast<std::uint16_t>(At(_at) | (At(_at + 1) << 8)));
  _at += 2;
  if (v == -32768) return 0;
  return tick + v;
}

int Cursor::Count(int elementBytes) {
  const std::int32_t n = Int32();
  const int r = _end - _at;
  // Dividing the bytes left avoids the overflow that multiplying the count could cause. With 40
  // bytes left and 4-byte elements, 10 passes and 11 throws before a caller loops over it.
  // elementBytes must not be zero.
  if (n < 0 || n > r / elementBytes)
    throw sim::ArgumentException("a count of " + Text(n) + " needs more bytes than the " + Text(r) +
                                 " left");
  return n;
}

int Cursor::CountWithExtension(int elementBytes, bool& hasExtension) {
  const std::int32_t v = Int32();
  hasExtension = v < 0;
  // A negative count flags an extension and holds the complement of the real one: -1 means 0
  // records and -4 means 3. Unlike a plain minus sign, this lets an empty list carry the flag.
  const std::int32_t n = hasExtension ? ~v : v;
  if (n > (_end - _at) / elementBytes) {
    hasExtension = false;
    throw sim::ArgumentException("a record count of " + Text(n) + " exceeds the bytes left");
  }
  return n;
}

void ReadIdList(Cursor& cursor, std::vector<int>& into) {
  // The count is checked before the list is cleared, so a bad count leaves the old ids in place.
  const int n = cursor.Count(Int32Size);
  into.clear();
  for (int i = 0; i < n; ++i) into.push_back(cursor.Int32());
}

void ReadIdSet(Cursor& cursor, sim::IdSet& into, bool rejectDuplicateIds) {
  const int n = cursor.Count(Int32Size);
  into.Clear();
  // Add stands first in the condition so that the id is read and stored whether or not duplicates
  // are rejected; when they are allowed, a repeat is simply absorbed.
  for (int i = 0; i < n; ++i)
    if (!into.Add(cursor.Int32()) && rejectDuplicateIds)
      throw sim::ArgumentException("Duplicate game record id");
}

// Reads field by field in the order WriteOrder uses.
sim::WaveOrder ReadOrder(Cursor& cursor) {
  sim::WaveOrder order;
  order.Kind = static_cast<sim::EnemyKind>(cursor.Int32());
  order.Wave = cursor.Int32();
  order.OrbitalDrop = cursor.Bool();
  return order;
}

}  // namespace net::WorldSnapshot

/*
 * Keeps keyed byte payloads packed end to end in one growing arena, with a hash table for lookup
 * by kind and id. TryAdd checks a new entry against the limits, copies its bytes to the end of the
 * used arena and notes its place in both the record array and the table. Record, Payload and
 * MutablePayload then work by index, and Find turns a key into such an index. Entries are not
 * removed one at a time: Clear empties the whole set, and SwapContents trades it with another
 * frame.
 */
#include "net/authority/AuthorityGameFrame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "sim/core/Errors.h"

namespace net {

namespace {
const char* const OutOfRange = "Specified argument was out of the range of valid values.";
}

AuthorityGameLimits::AuthorityGameLimits(std::int32_t records, std::int32_t arenaBytes,
                                         std::int32_t recordBytes)
    : Records(records), ArenaBytes(arenaBytes), RecordBytes(recordBytes) {
  if (records < 1 || records > LargestRecords || arenaBytes < 1 || recordBytes < 1)
    throw sim::ArgumentOutOfRangeException("records", OutOfRange);
}

AuthorityGameFrame::AuthorityGameFrame(const AuthorityGameLimits& limits) : _limits(limits) {
  // The limits are checked again because their fields are public and can be changed after the
  // checking constructor has run.
  if (limits.Records < 1 || limits.Records > AuthorityGameLimits::LargestRecords ||
      limits.ArenaBytes < 1 || limits.RecordBytes < 1)
    throw sim::ArgumentOutOfRangeException("limits", OutOfRange);
  _records.resize(static_cast<std::size_t>(limits.Records));
  _arena.resize(static_cast<std::size_t>(std::min(limits.ArenaBytes, 65536)));
  // The table size is a power of two, so a mask can replace the modulo, and at least twice the
  // record limit: 2048 records give 4096 slots. It is therefore at most half full, which
  // guarantees that a probe meets a free slot and ends.
  std::size_t table = 2;
  while (table < 2 * static_cast<std::size_t>(limits.Records)) table *= 2;
  _lookup.assign(table, 0);
}

void AuthorityGameFrame::Clear() {
  Epoch = MetadataRevision = Sequence = Tick = 0;
  // Zeroing the table is what makes the old keys unreachable; the stale entries in _records stay
  // and are overwritten by later adds.
  std::fill(_lookup.begin(), _lookup.end(), 0);
  _recordCount = 0;
  _arenaUsed = 0;
}

void AuthorityGameFrame::CheckIndex(int index) const {
  if (index < 0 || index >= _recordCount)
    throw sim::ArgumentOutOfRangeException("index", std::to_string(index), OutOfRange);
}

const AuthorityGameRecord& AuthorityGameFrame::Record(int index) const {
  CheckIndex(index);
  return _records[static_cast<std::size_t>(index)];
}

std::span<const std::uint8_t> AuthorityGameFrame::Payload(int index) const {
  const AuthorityGameRecord& r = Record(index);
  return std::span<const std::uint8_t>(_arena.data() + r.Offset,
                                       static_cast<std::size_t>(r.Length));
}

std::span<std::uint8_t> AuthorityGameFrame::MutablePayload(int index) {
  CheckIndex(index);
  const AuthorityGameRecord& r = _records[static_cast<std::size_t>(index)];
  return std::span<std::uint8_t>(_arena.data() + r.Offset, static_cast<std::size_t>(r.Length));
}

std::uint32_t AuthorityGameFrame::Home(std::uint8_t kind, std::int32_t id) const noexcept {
  // The products are taken as unsigned so that they wrap, and the multiplications bind tighter
  // than the xor.
  const std::uint32_t mixed =
      static_cast<std::uint32_t>(id) * 0x9E3779B1u ^ static_cast<std::uint32_t>(kind) * 0x85EBCA77u;
  return mixed & static_cast<std::uint32_t>(_lookup.size() - 1);
}

int AuthorityGameFrame::Find(std::uint8_t kind, std::int32_t id) const noexcept {
  const auto mask = static_cast<std::uint32_t>(_lookup.size() - 1);
  for (std::uint32_t slot = Home(kind, id);; slot = (slot + 1) & mask) {
    const std::int32_t entry = _lookup[slot];
    // Slots hold the record index plus one, so 0 can mean free. With no single removals, the first
    // free slot proves the key absent.
    if (entry == 0) return -1;
    const AuthorityGameRecord& r = _records[static_cast<std::size_t>(entry - 1)];
    if (r.Kind == kind && r.Id == id) return entry - 1;
  }
}

bool AuthorityGameFrame::TryAdd(std::uint8_t kind, std::int32_t id, std::int32_t order,
                                std::span<const std::uint8_t> payload,
                                AuthorityGameFailure& failure) {
  failure = AuthorityGameFailure::None;
  const auto length = static_cast<std::int64_t>(payload.size());
  // The first failing test decides the reported failure, so a duplicate key is reported even when
  // the frame is also full.
  if (kind == 0 || id < 0 || order < 0) {
    failure = AuthorityGameFailure::InvalidKey;
  } else if (Find(kind, id) >= 0) {
    failure = AuthorityGameFailure::DuplicateKey;
  } else if (_recordCount == _limits.Records) {
    failure = AuthorityGameFailure::RecordLimit;
  } else if (length > _limits.RecordBytes) {
    failure = AuthorityGameFailure::RecordTooLarge;
  } else if (length > static_cast<std::int64_t>(_limits.ArenaBytes) - _arenaUsed) {
    failure = AuthorityGameFailure::ArenaLimit;
  }
  if (failure != AuthorityGameFailure::None) return false;
  const std::size_t needed = static_cast<std::size_t>(_arenaUsed) + payload.size();
  // Growing can move the arena, so spans taken earlier from Payload or MutablePayload must not be
  // used after an add.
  if (_arena.size() < needed) {
    std::size_t size = std::max<std::size_t>(_arena.size(), 1);
    // Doubling stops at the arena limit, which the checks above keep at or above the needed size,
    // so the loop ends. From 65536 bytes, a need of 150000 goes through 131072 to 262144.
    while (size < needed)
      size = std::min<std::size_t>(size * 2, static_cast<std::size_t>(_limits.ArenaBytes));
    _arena.resize(size);
  }
  const auto mask = static_cast<std::uint32_t>(_lookup.size() - 1);
  std::uint32_t slot = Home(kind, id);
  while (_lookup[slot] != 0) slot = (slot + 1) & mask;
  _lookup[slot] = _recordCount + 1;
  if (!payload.empty()) std::memcpy(_arena.data() + _arenaUsed, payload.data(), payload.size());
  _records[static_cast<std::size_t>(_recordCount)] =
      AuthorityGameRecord{kind, id, order, static_cast<std::int32_t>(length), _arenaUsed};
  ++_recordCount;
  _arenaUsed += static_cast<std::int32_t>(length);
  return true;
}

void AuthorityGameFrame::SwapContents(AuthorityGameFrame& other) noexcept {
  // The limits are not exchanged, so both frames need equal ones for their arrays to fit the
  // limits they keep.
  _records.swap(other._records);
  _arena.swap(other._arena);
  _lookup.swap(other._lookup);
  std::swap(Epoch, other.Epoch);
  std::swap(MetadataRevision, other.MetadataRevision);
  std::swap(Sequence, other.Sequence);
  std::swap(Tick, other.Tick);
  std::swap(_recordCount, other._recordCount);
  std::swap(_arenaUsed, other._arenaUsed);
}

}  // namespace net

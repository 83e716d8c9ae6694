/*
 * Turns each finished batch into bytes once and keeps them in a ring of slots indexed by sequence
 * modulo the capacity, so they can be read again by sequence. Store fills the ring and records the
 * highest tick it has overwritten; StartAfter uses that mark to tell whether a reader can still
 * begin at a given tick, and Find then fetches entries one by one.
 */
#include "net/authority/AuthorityGamePresentationJournal.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "net/authority/AuthorityGamePresentationWire.h"
#include "net/authority/AuthorityPresentationCodec.h"
#include "platform/sys/Deflate.h"

namespace net {

namespace Wire = AuthorityGamePresentationWire;

bool AuthorityGamePresentationJournal::Store(const AuthorityPresentationBatch& batch) {
  if (batch.PhaseEpoch != _phase || batch.RoomGeneration != _room) {
    _count = 0;
    _phase = batch.PhaseEpoch;
    _room = batch.RoomGeneration;
    _lostThroughTick = -1;
  }
  // Checked after the reset above, so even a refused batch moves the journal to its phase and
  // room. Refusing at the largest sequence keeps the increment below from overflowing.
  if (batch.Discontinuity() || _last == std::numeric_limits<std::int32_t>::max()) return false;
  if (batch.Empty()) return true;
  const int size = AuthorityPresentationCodec::BytesFor(batch);
  if (size > Wire::MaximumBatchBytes) return false;
  if (_raw.empty()) _raw.resize(static_cast<std::size_t>(Wire::MaximumBatchBytes));
  // Coded before a slot is taken, so a codec error leaves the journal as it was.
  AuthorityPresentationCodec::Write(batch, _raw, 0);
  bool packed = false;
  if (_compress && size > Wire::Payload) {
    platform::Deflate(std::span<const std::uint8_t>(_raw.data(), static_cast<std::size_t>(size)),
                      platform::DeflateFastest, _compressed);
    // Packing must save a whole part, counting the 4-byte length prefix: 2000 raw bytes need 3
    // parts, so 1890 packed bytes (2 parts) win but 1900 (3 parts) do not.
    packed = Wire::Parts(static_cast<std::int32_t>(_compressed.size()) + 4) < Wire::Parts(size);
  }
  const int length = packed ? static_cast<int>(_compressed.size()) + 4 : size;

  if (_count == Wire::JournalCapacity) {
    // With 32 held and last 40, First is 9, the same slot that sequence 41 is about to overwrite,
    // so its tick must be saved now.
    const Entry& oldest = _entries[static_cast<std::size_t>(First() % Wire::JournalCapacity)];
    _lostThroughTick = std::max(_lostThroughTick, oldest.Tick);
  } else {
    ++_count;
  }
  ++_last;
  Entry& entry = _entries[static_cast<std::size_t>(_last % Wire::JournalCapacity)];
  if (entry.Bytes.size() < static_cast<std::size_t>(length)) {
    std::size_t capacity = 1024;
    while (capacity < static_cast<std::size_t>(length)) capacity *= 2;
    _allocatedBytes += static_cast<std::int64_t>(capacity - entry.Bytes.size());
    entry.Bytes.assign(capacity, 0);
  }
  if (packed) {
    Wire::Put(entry.Bytes, 0, -size);
    std::memcpy(entry.Bytes.data() + 4, _compressed.data(), _compressed.size());
  } else {
    std::memcpy(entry.Bytes.data(), _raw.data(), static_cast<std::size_t>(size));
  }
  entry.Sequence = _last;
  entry.Length = length;
  entry.Tick = batch.LastTick;
  return true;
}

const AuthorityGamePresentationJournal::Entry* AuthorityGamePresentationJournal::Find(
    std::int32_t sequence) const noexcept {
  if (_count == 0 || sequence < First() || sequence > _last) return nullptr;
  const Entry& entry = _entries[static_cast<std::size_t>(sequence % Wire::JournalCapacity)];
  return entry.Sequence == sequence ? &entry : nullptr;
}

bool AuthorityGamePresentationJournal::StartAfter(std::int32_t tick,
                                                  std::int32_t& start) const noexcept {
  // Set even when the result is false. The early return at the largest sequence also keeps the
  // loop counter from overflowing.
  start = _last == std::numeric_limits<std::int32_t>::max() ? 0 : _last + 1;
  if (start == 0 || _lostThroughTick >= tick) return false;
  // Sequences 5, 6, 7 with ticks 10, 12, 15: tick 11 starts at 6, tick 16 at 8.
  for (std::int32_t s = First(); s <= _last && _count > 0; ++s) {
    const Entry* entry = Find(s);
    if (entry != nullptr && entry->Tick >= tick) {
      start = s;
      break;
    }
  }
  return true;
}

void AuthorityGamePresentationJournal::Invalidate() noexcept {
  // Sequence, phase, room and buffers stay, so numbers are not reused.
  _count = 0;
  _lostThroughTick = -1;
}

}  // namespace net

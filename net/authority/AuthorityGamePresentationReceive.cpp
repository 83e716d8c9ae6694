/*
 * Rebuilds presentation batches from fragments and remembers how far they have been consumed.
 * Receive checks a fragment against the stream's fixed fields and files it in the slot given by
 * its sequence modulo the window; TryPeek decodes the slot at _next, and Accept, which needs a
 * successful peek first, frees that slot and moves _next on. WriteAck reports the same slots back
 * to the sender. A _start of zero means no stream has been adopted yet, while _needsRecovery stops
 * filing and peeking but not acknowledging.
 */
#include "net/authority/AuthorityGamePresentationReceive.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/sys/Deflate.h"
#include "sim/core/Errors.h"

namespace net {

namespace Wire = AuthorityGamePresentationWire;

namespace {
constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
}

AuthorityGamePresentationReceive::AuthorityGamePresentationReceive(
    const AuthorityActionScope& scope, std::int32_t recovery, std::int32_t room)
    : _scope(scope), _recovery(recovery), _room(room) {}

bool AuthorityGamePresentationReceive::Receive(std::span<const std::uint8_t> bytes, int length,
                                               std::int32_t confirmedTick,
                                               std::int32_t confirmedSequence) {
  if (bytes.data() == nullptr || length < Wire::Header || length > Wire::PacketBytes ||
      static_cast<std::size_t>(length) > bytes.size() || Wire::Get(bytes, 0) != Wire::Magic ||
      !Wire::Scoped(bytes, _scope, _recovery, _room))
    return false;
  const std::int32_t start = Wire::Get(bytes, 36);
  const std::int32_t floorTick = Wire::Get(bytes, 40);
  const std::int32_t sequence = Wire::Get(bytes, 44);
  const std::int32_t entryLength = Wire::Get(bytes, 48);
  const std::int32_t part = Wire::Get(bytes, 52);
  const std::int32_t parts = Wire::Get(bytes, 56);
  const std::int32_t tick = Wire::Get(bytes, 60);
  const std::int32_t floorOrdinal = Wire::Get(bytes, 64);
  const std::int32_t generation = Wire::Get(bytes, 68);
  const std::int32_t stateFloor = Wire::Get(bytes, 72);
  // The part count is checked before the length formula, so part * Payload stays within the entry
  // there. An entry of 2000 bytes has 3 parts: parts 0 and 1 carry 948 bytes and part 2 carries
  // 104, so its packet must be exactly 180 bytes long.
  if (start < 1 || floorTick < 0 || floorTick > confirmedTick || floorOrdinal < -1 ||
      tick < floorTick || entryLength < 1 || entryLength > Wire::MaximumBatchBytes ||
      generation < 1 || generation < _generation || stateFloor < 1 ||
      stateFloor > confirmedSequence || part < 0 || part >= parts ||
      parts != Wire::Parts(entryLength) ||
      length != Wire::Header + std::min(Wire::Payload, entryLength - part * Wire::Payload))
    return false;
  // Works in 64 bits because from + Window - 1 could pass the 32-bit maximum.
  const auto inWindow = [](std::int64_t value, std::int64_t from) {
    return value >= from && value <= from + Window - 1;
  };
  if (generation > _generation) {
    // Tested before anything is cleared, so a packet refused here leaves the old stream as it was.
    if (!inWindow(sequence, start)) return false;
    // Beginning at generation 1 is a plain start; a first packet of generation 3, or any later
    // step up, counts as a break.
    if (!(_generation == 0 && generation == 1)) ++_discontinuities;
    for (Slot& slot : _slots) {
      slot.Sequence = slot.Length = slot.Tick = slot.Parts = slot.Count = 0;
      slot.Seen.reset();
    }
    _generation = generation;
    _stateFloor = stateFloor;
    _decoded = 0;
    // Zero makes the block below adopt start and floor from this same packet. The consumed tick
    // and ordinal are kept, so the replay floor still covers what earlier generations delivered.
    _start = 0;
    _needsRecovery = false;
  } else if (_needsRecovery) {
    return false;
  }
  if (stateFloor != _stateFloor) return false;
  if (_start == 0) {
    if (!inWindow(sequence, start)) return false;
    _next = _start = start;
    _floorTick = floorTick;
    _floorOrdinal = floorOrdinal;
  } else if (start != _start) {
    return false;
  }
  if (floorTick != _floorTick || floorOrdinal != _floorOrdinal) return false;
  // Refuses entries already accepted and those too far ahead. Sixteen consecutive sequences have
  // distinct remainders modulo 16, so entries inside the window never share a slot.
  if (!inWindow(sequence, _next)) return false;
  Slot& slot = SlotFor(sequence);
  if (slot.Sequence == 0) {
    // The buffer gets its full size on first use and survives the clearing of the slot, so later
    // entries reuse it.
    if (slot.Bytes.empty()) slot.Bytes.resize(static_cast<std::size_t>(Wire::MaximumBatchBytes));
    slot.Sequence = sequence;
    slot.Length = entryLength;
    slot.Tick = tick;
    slot.Parts = parts;
    slot.Count = 0;
    slot.Seen.reset();
  } else if (slot.Sequence != sequence || slot.Length != entryLength) {
    _needsRecovery = true;
    return false;
  }
  if (slot.Tick != tick || slot.Parts != parts) {
    _needsRecovery = true;
    return false;
  }
  const int offset = part * Wire::Payload;
  const auto size = static_cast<std::size_t>(length - Wire::Header);
  const std::uint8_t* payload = bytes.data() + Wire::Header;
  // A repeated part with equal bytes succeeds without raising Count, which therefore counts
  // distinct parts; differing bytes freeze the stream.
  if (!slot.Seen.test(static_cast<std::size_t>(part))) {
    std::memcpy(slot.Bytes.data() + offset, payload, size);
    slot.Seen.set(static_cast<std::size_t>(part));
    ++slot.Count;
    return true;
  }
  if (std::memcmp(slot.Bytes.data() + offset, payload, size) == 0) return true;
  _needsRecovery = true;
  return false;
}

// The sign of the entry's first integer picks the form. Zero or more means the whole entry, those
// four bytes included, goes to the codec as it is; -5000 means the bytes after it must inflate to
// exactly 5000 bytes, which are then decoded.
bool AuthorityGamePresentationReceive::TryReadBatch(const Slot& slot) {
  if (slot.Length < 4) return false;
  const std::span<const std::uint8_t> entry(slot.Bytes.data(),
                                            static_cast<std::size_t>(slot.Length));
  AuthorityGameFailure failure{};
  const std::int32_t first = Wire::Get(entry, 0);
  if (first >= 0) return _codec.TryRead(entry, &_batch, failure);
  if (first < -Wire::MaximumBatchBytes) return false;
  const auto expected = static_cast<std::size_t>(-static_cast<std::int64_t>(first));
  if (_inflated.capacity() == 0)
    _inflated.reserve(static_cast<std::size_t>(Wire::MaximumBatchBytes));
  if (!platform::Inflate(entry.subspan(4), expected, _inflated) || _inflated.size() != expected)
    return false;
  return _codec.TryRead(_inflated, &_batch, failure);
}

// An entry that is incomplete or not yet due just yields false, but a complete one that fails to
// decode or contradicts its scope or header tick freezes the stream. The pointer handed out refers
// to _batch, which the next decode overwrites.
bool AuthorityGamePresentationReceive::TryPeek(std::int32_t tick,
                                               const AuthorityPresentationBatch*& batch) {
  batch = nullptr;
  if (_start == 0 || _needsRecovery) return false;
  Slot& slot = SlotFor(_next);
  if (slot.Sequence != _next || slot.Parts < 1 || slot.Count != slot.Parts || slot.Tick > tick)
    return false;
  // Repeated peeks before Accept return the batch already decoded.
  if (_decoded == _next) {
    batch = &_batch;
    return true;
  }
  if (!TryReadBatch(slot) || _batch.Discontinuity() || _batch.PhaseEpoch != _scope.PhaseEpoch ||
      _batch.RoomGeneration != _room || _batch.LastTick != slot.Tick) {
    _needsRecovery = true;
    return false;
  }
  _decoded = _next;
  batch = &_batch;
  return true;
}

void AuthorityGamePresentationReceive::Accept() {
  // A new generation arriving between peek and accept resets _decoded, so that case throws too.
  if (_start == 0 || _decoded != _next || _decoded == 0)
    throw sim::InvalidOperationException("No presentation batch was peeked.");
  std::int32_t ordinal = -1;
  for (int i = 0; i < _batch.EventCount(); ++i) {
    const AuthorityPresentationEvent e = _batch.Event(i);
    if (e.PhaseEpoch == _scope.PhaseEpoch && e.RoomGeneration == _room && e.Tick == _batch.LastTick)
      ordinal = std::max(ordinal, e.Ordinal);
  }
  // Several batches may share a tick, so the ordinal only rises within it. From (100, 4), a batch
  // at tick 100 with highest ordinal 2 changes nothing, while one at tick 101 without matching
  // events gives (101, -1).
  if (_batch.LastTick > _consumedTick) {
    _consumedTick = _batch.LastTick;
    _consumedOrdinal = ordinal;
  } else if (_batch.LastTick == _consumedTick) {
    _consumedOrdinal = std::max(_consumedOrdinal, ordinal);
  }
  Slot& slot = SlotFor(_next);
  slot.Sequence = slot.Length = slot.Tick = slot.Parts = slot.Count = 0;
  slot.Seen.reset();
  ++_next;
  _decoded = 0;
}

std::int32_t AuthorityGamePresentationReceive::ReplayFloorTick() const noexcept {
  return std::max(_floorTick, _consumedTick);
}

// Together with ReplayFloorTick this gives the later of two (tick, ordinal) pairs. A floor of
// (100, 3) against consumed (100, 5) gives 5; against consumed (90, 7) it gives 3.
std::int32_t AuthorityGamePresentationReceive::ReplayFloorOrdinal() const noexcept {
  if (_floorTick < _consumedTick) return _consumedOrdinal;
  if (_floorTick == _consumedTick) return std::max(_floorOrdinal, _consumedOrdinal);
  return _floorOrdinal;
}

int AuthorityGamePresentationReceive::WriteAck(std::span<std::uint8_t> buffer) const {
  if (buffer.data() == nullptr || buffer.size() < static_cast<std::size_t>(Wire::AckBytes) ||
      _start == 0)
    return 0;
  Wire::Scope(buffer, Wire::AckMagic, _scope, _recovery, _room);
  // The part bits are merged into existing words below, so those words must start at zero.
  std::memset(buffer.data() + Wire::HeadBytes, 0,
              static_cast<std::size_t>(Wire::AckBytes - Wire::HeadBytes));
  const std::int32_t fields[] = {_start,        _floorTick,  _next - 1,
                                 _floorOrdinal, _generation, _stateFloor};
  for (int i = 0; i < 6; ++i) Wire::Put(buffer, Wire::HeadBytes + 4 * i, fields[i]);
  int length = Wire::AckHeader;
  std::uint32_t complete = 0;
  // A frozen receiver sends the header alone, with its cumulative sequence but no bits.
  if (!_needsRecovery) {
    for (int i = 0; i < Window && static_cast<std::int64_t>(_next) + i <= Largest; ++i) {
      const std::int32_t sequence = _next + i;
      const Slot& slot = _slots[static_cast<std::size_t>(sequence % Window)];
      if (slot.Sequence != sequence || slot.Parts < 1) continue;
      if (slot.Count == slot.Parts) {
        complete |= 1u << i;
        continue;
      }
      for (int part = 0; part < slot.Parts; ++part) {
        if (!slot.Seen.test(static_cast<std::size_t>(part))) continue;
        // With _next at 5, part 33 of sequence 6 is bit 1 of word 1 in window entry 1, at byte 88.
        const int at = Wire::AckHeader + 4 * (Wire::FragmentMaskWords * i + part / 32);
        const auto word = static_cast<std::uint32_t>(Wire::Get(buffer, at)) | (1u << (part % 32));
        Wire::Put(buffer, at, static_cast<std::int32_t>(word));
      }
      // The packet ends after the last partly received entry; complete ones need no part words.
      length = Wire::AckHeader + Wire::AckEntryBytes * (i + 1);
    }
  }
  Wire::Put(buffer, 60, static_cast<std::int32_t>(complete));
  return length;
}

}  // namespace net

/*
 * Decides which fragment of which journal entry goes out next and digests the guest's
 * acknowledgements. TryPacket prepares one part without marking it sent; AcceptPacket, called once
 * it has gone out, records it and sets the retry time; AcceptAck marks what arrived and moves the
 * window. The per-slot arrays run in parallel, indexed by sequence modulo the window, and
 * _sequence tells which entry a slot describes at the moment.
 */
#include "net/authority/AuthorityGamePresentationSend.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace net {

namespace Wire = AuthorityGamePresentationWire;

namespace {
constexpr double GapRetry = 0.15;
constexpr std::int64_t Largest = std::numeric_limits<std::int32_t>::max();
int SlotOf(std::int64_t sequence) { return static_cast<int>(sequence % Wire::Window); }
}  // namespace

// _sentHigh and _acknowledged begin one below start: nothing is sent or acknowledged yet, and the
// first entry looked for is start itself.
AuthorityGamePresentationSend::AuthorityGamePresentationSend(
    const AuthorityActionScope& scope, std::int32_t recovery, std::int32_t room, std::int32_t start,
    std::int32_t floorTick, std::int32_t floorOrdinal, std::int32_t generation,
    std::int32_t stateFloor)
    : _scope(scope),
      _recovery(recovery),
      _room(room),
      _generation(generation),
      _stateFloor(stateFloor),
      _sentHigh(start - 1),
      _start(start),
      _floorTick(floorTick),
      _floorOrdinal(floorOrdinal),
      _acknowledged(start - 1) {}

// Clears all traces of the slot's former entry. Sequence 20 takes slot 4 from sequence 4, which
// can happen only once 4 is acknowledged, because the window reaches 16 past that point.
void AuthorityGamePresentationSend::TakeOver(int slot, std::int32_t sequence, int parts) {
  const auto s = static_cast<std::size_t>(slot);
  _sequence[s] = sequence;
  _part[s] = 0;
  _sentParts[s] = 0;
  _totalParts[s] = parts;
  _gapHigh[s] = 0;
  _attempts[s] = 0;
  _retry[s] = 0;
  _received[s] = 0;
  _fragmentReceived[s].reset();
}

// The range test comes first because a negative sequence would give a negative index.
bool AuthorityGamePresentationSend::Held(std::int64_t sequence) const noexcept {
  return sequence >= 1 && sequence <= Largest &&
         _sequence[static_cast<std::size_t>(SlotOf(sequence))] == sequence;
}

// With parts 0, 1 and 3 of 5 reported, a search from 0 gives 2 and a search from 3 gives 4.
int AuthorityGamePresentationSend::NextMissing(int slot, int part, int parts) const {
  const auto& seen = _fragmentReceived.at(static_cast<std::size_t>(slot));
  while (part < parts && part < Wire::MaximumParts && seen.test(static_cast<std::size_t>(part)))
    ++part;
  return std::min(part, parts);
}

void AuthorityGamePresentationSend::ReceivedPart(int slot, int part) {
  if (part >= 0 && part < Wire::MaximumParts)
    _fragmentReceived.at(static_cast<std::size_t>(slot)).set(static_cast<std::size_t>(part));
}

bool AuthorityGamePresentationSend::TryPacket(const AuthorityGamePresentationJournal& journal,
                                              double now, std::span<const std::uint8_t>& packet,
                                              int& length) {
  packet = {};
  length = 0;
  const std::int64_t last =
      std::min<std::int64_t>(journal.Last(), static_cast<std::int64_t>(_acknowledged) + Window);
  for (std::int64_t seq = static_cast<std::int64_t>(_acknowledged) + 1; seq <= last; ++seq) {
    const int slot = SlotOf(seq);
    const auto s = static_cast<std::size_t>(slot);
    const auto sequence = static_cast<std::int32_t>(seq);
    // Already complete at the guest, though an earlier entry still holds back the cumulative
    // acknowledgement.
    if (_sequence[s] == sequence && _received[s] == sequence) continue;
    const AuthorityGamePresentationJournal::Entry* entry = journal.Find(sequence);
    // A gap in the journal ends the search; later entries are not tried.
    if (entry == nullptr) return false;
    const int parts = Wire::Parts(entry->Length);
    if (_sequence[s] != sequence) TakeOver(slot, sequence, parts);
    if (now < _retry[s]) continue;
    // The previous pass reached the end, so a new one begins at the first part still missing.
    if (_part[s] >= parts) _part[s] = 0;
    _part[s] = NextMissing(slot, _part[s], parts);
    if (_part[s] >= parts) continue;
    const int part = _part[s];
    const int offset = part * Wire::Payload;
    const int payload = std::min(Wire::Payload, entry->Length - offset);
    Wire::Scope(_packet, Wire::Magic, _scope, _recovery, _room);
    const std::int32_t fields[] = {_start, _floorTick,  sequence,      entry->Length, part,
                                   parts,  entry->Tick, _floorOrdinal, _generation,   _stateFloor};
    for (int i = 0; i < 10; ++i) Wire::Put(_packet, Wire::HeadBytes + 4 * i, fields[i]);
    std::memcpy(_packet.data() + Wire::Header, entry->Bytes.data() + offset,
                static_cast<std::size_t>(payload));
    // _part is not advanced here, so without AcceptPacket the next call offers the same part again
    // unless an acknowledgement has changed the picture. The returned span points into _packet and
    // lasts until the next prepared part.
    _prepared = sequence;
    _preparedPart = part;
    // _sentParts is one more than the highest part sent, so any part below it has had its turn.
    _preparedRetransmission = part < _sentParts[s];
    length = Wire::Header + payload;
    packet = std::span<const std::uint8_t>(_packet.data(), static_cast<std::size_t>(length));
    return true;
  }
  return false;
}

void AuthorityGamePresentationSend::AcceptPacket(double now, double receiptDelay) {
  if (_prepared < 1) return;
  const int slot = SlotOf(_prepared);
  const auto s = static_cast<std::size_t>(slot);
  if (_sequence[s] != _prepared) return;
  _sentParts[s] = std::max(_sentParts[s], _preparedPart + 1);
  _part[s] = NextMissing(slot, _preparedPart + 1, _totalParts[s]);
  if (_part[s] >= _totalParts[s]) {
    // Parts of one pass follow each other without a wait; the delay starts when none is left. With
    // a receipt delay of 0.1 the waits are 0.1, 0.2, then 0.4 from there on, but an entry once
    // seen as overtaken waits the fixed GapRetry instead.
    _retry[s] = _gapHigh[s] > 0 ? now + GapRetry : now + receiptDelay * (1 << _attempts[s]);
    _attempts[s] = std::min(2, _attempts[s] + 1);
    // Raised only at the end of a pass, so the guest cannot cumulatively acknowledge an entry that
    // is still partly unsent.
    _sentHigh = std::max(_sentHigh, _prepared);
  }
  _prepared = 0;
}

bool AuthorityGamePresentationSend::AcceptAck(std::span<const std::uint8_t> bytes, int length) {
  if (!Wire::IsAck(bytes, length) || !Wire::Scoped(bytes, _scope, _recovery, _room) ||
      Wire::Get(bytes, 36) != _start || Wire::Get(bytes, 40) != _floorTick ||
      Wire::Get(bytes, 48) != _floorOrdinal || Wire::Get(bytes, 52) != _generation ||
      Wire::Get(bytes, 56) != _stateFloor)
    return false;
  const std::int32_t c = Wire::Get(bytes, 44);
  const auto complete = static_cast<std::uint32_t>(Wire::Get(bytes, 60));
  // A lower cumulative sequence is an acknowledgement overtaken by a newer one. Only 16 window
  // bits exist, so any higher bit refuses the packet.
  if (c < _acknowledged || c > _sentHigh || complete >= 65536u) return false;
  const auto fullySent = [&](std::size_t s) {
    return _totalParts[s] >= 1 && _totalParts[s] == _sentParts[s];
  };
  // This pass changes nothing, so a contradiction found late leaves no half-applied state. A
  // complete bit needs a held, fully sent entry, and part bits need parts that were sent and no
  // complete bit beside them.
  for (int i = 0; i < Window; ++i) {
    const std::int64_t seq = static_cast<std::int64_t>(c) + 1 + i;
    const auto s = static_cast<std::size_t>(SlotOf(seq));
    const bool bit = (complete & (1u << i)) != 0;
    if (bit && (seq > _sentHigh || !Held(seq) || !fullySent(s))) return false;
    for (int w = 0; w < Wire::FragmentMaskWords; ++w) {
      const auto word = static_cast<std::uint32_t>(Wire::FragmentMask(bytes, length, i, w));
      if (word == 0) continue;
      if (seq > Largest || !Held(seq) || bit) return false;
      for (int b = 0; b < 32; ++b)
        if ((word & (1u << b)) != 0) {
          const int part = 32 * w + b;
          if (part >= _totalParts[s] || part >= _sentParts[s]) return false;
        }
    }
  }
  // Reports only add up: a part once marked stays marked until the slot is taken over.
  for (int i = 0; i < Window; ++i) {
    const std::int64_t seq = static_cast<std::int64_t>(c) + 1 + i;
    if (seq > Largest) break;
    const auto s = static_cast<std::size_t>(SlotOf(seq));
    if ((complete & (1u << i)) != 0) _received[s] = static_cast<std::int32_t>(seq);
    for (int w = 0; w < Wire::FragmentMaskWords; ++w) {
      const auto word = static_cast<std::uint32_t>(Wire::FragmentMask(bytes, length, i, w));
      for (int b = 0; b < 32; ++b)
        if ((word & (1u << b)) != 0) ReceivedPart(static_cast<int>(s), 32 * w + b);
    }
  }
  // Three later entries are needed, so offset 12 is the last that can qualify, with 13, 14 and 15
  // behind it.
  for (int j = 0; j <= 12 && static_cast<std::int64_t>(c) + 1 + j <= _sentHigh; ++j) {
    const std::int64_t seq = static_cast<std::int64_t>(c) + 1 + j;
    const auto s = static_cast<std::size_t>(SlotOf(seq));
    if (!Held(seq) || _received[s] == seq || !fullySent(s)) continue;
    int after = 0;
    std::int64_t high = 0;
    for (int k = j + 1; k < Window; ++k)
      if ((complete & (1u << k)) != 0) {
        ++after;
        high = static_cast<std::int64_t>(c) + 1 + k;
      }
    // If c is 9 and 11, 12 and 13 are complete, entry 10 is released at once and _gapHigh becomes
    // 13. The same report again does nothing; the next early release needs a complete entry at 16
    // or beyond.
    if (after >= 3 && high >= static_cast<std::int64_t>(_gapHigh[s]) + 3) {
      _gapHigh[s] = static_cast<std::int32_t>(high);
      _retry[s] = 0;
    }
  }
  // Moved last, since this is what lets TryPacket reuse the slots.
  _acknowledged = c;
  return true;
}

}  // namespace net

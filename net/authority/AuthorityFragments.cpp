/*
 * Splits a frame into equal parts plus an XOR parity part, and reassembles received parts in three
 * slots chosen by sequence number. Write is stateless and builds one packet per call; Receive
 * checks a packet fully, stores it in its slot, rebuilds a single missing part when parity is
 * there, and publishes the frame once every data part is present. Both ends must use the same
 * payload size, because part counts and lengths are recomputed and compared. Publishing a sequence
 * shuts out that one and all lower ones until Clear.
 */
#include "net/authority/AuthorityFragments.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sim/core/Errors.h"

namespace net {

namespace {

const char* const OutOfRange = "Specified argument was out of the range of valid values.";

[[noreturn]] void Refuse(const char* name) {
  throw sim::ArgumentOutOfRangeException(name, OutOfRange);
}

// Private twins of the wire integers: a short buffer is an argument error.
std::int32_t Int(std::span<const std::uint8_t> bytes, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > bytes.size()) Refuse("offset");
  return AuthorityGameStateWire::Int(bytes, offset);
}

void Put(std::span<std::uint8_t> bytes, int offset, std::int32_t value) {
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > bytes.size()) Refuse("offset");
  AuthorityGameStateWire::Put(bytes, offset, value);
}

// With payload 1000 a frame of 2500 bytes has parts of 1000, 1000 and 500. The parity part, whose
// index equals the count, is always a full payload.
int PartBytes(int length, int index, int count, int payload) {
  if (index == count) return payload;
  return std::min(payload, length - index * payload);
}

}  // namespace

AuthorityFragments::AuthorityFragments(int maximumBytes, int payloadBytes)
    : _maximumBytes(maximumBytes), _payload(payloadBytes) {
  if (maximumBytes < 1 || maximumBytes > LargestFrame) Refuse("maximumBytes");
  if (payloadBytes < 1 || payloadBytes > Payload) Refuse("payloadBytes");
  // One flag per data part and one more for parity; the default 72260 bytes give 73 parts and 74
  // flags.
  const int flags = Count(maximumBytes, payloadBytes) + 1;
  for (int k = 0; k < Slots; ++k) {
    _buffers[k].assign(static_cast<std::size_t>(maximumBytes), 0);
    _seen[k].assign(static_cast<std::size_t>(flags), 0);
    _parity[k].assign(static_cast<std::size_t>(payloadBytes), 0);
  }
}

// Rounds up, and a length of zero gives zero parts. The sum is 64-bit so that a length near the
// int limit does not overflow.
int AuthorityFragments::Count(int length, int payloadBytes) {
  if (length < 0 || payloadBytes < 1 || payloadBytes > Payload) Refuse("length");
  return static_cast<int>((static_cast<std::int64_t>(length) + payloadBytes - 1) / payloadBytes);
}

int AuthorityFragments::Packets(int length, int payloadBytes) {
  const int count = Count(length, payloadBytes);
  return count > 1 ? count + 1 : count;
}

int AuthorityFragments::Write(std::span<const std::uint8_t> frame, int length,
                              std::int32_t sequence, int index, std::span<std::uint8_t> packet,
                              int maximumBytes, int payloadBytes) {
  if (length < 1 || length > maximumBytes || frame.data() == nullptr || packet.data() == nullptr ||
      maximumBytes < 1 || maximumBytes > LargestFrame || index < 0 || payloadBytes < 1 ||
      payloadBytes > Payload || sequence < 1 || frame.size() < static_cast<std::size_t>(length))
    Refuse("length");
  const int count = Count(length, payloadBytes);
  // The packet must have room for a full payload even when this part is shorter.
  if (index > count || packet.size() < static_cast<std::size_t>(payloadBytes + Header))
    Refuse("length");
  Put(packet, 0, Magic);
  Put(packet, 4, sequence);
  Put(packet, 8, length);
  Put(packet, 12, index);
  Put(packet, 16, count);
  const int size = PartBytes(length, index, count, payloadBytes);
  if (index < count) {
    std::memcpy(packet.data() + Header,
                frame.data() + static_cast<std::size_t>(index) * payloadBytes,
                static_cast<std::size_t>(size));
  } else {
    std::uint8_t* parity = packet.data() + Header;
    std::memset(parity, 0, static_cast<std::size_t>(payloadBytes));
    // Folds every part onto the same payload-sized block, so a shorter last part acts as if padded
    // with zeros. Receive relies on this when it rebuilds.
    for (int i = 0; i < length; ++i) parity[i % payloadBytes] ^= frame[static_cast<std::size_t>(i)];
  }
  return Header + size;
}

bool AuthorityFragments::Receive(std::span<const std::uint8_t> packet, int length) {
  if (packet.data() == nullptr || length < Header ||
      packet.size() < static_cast<std::size_t>(length) || length > _payload + Header)
    return false;
  if (Int(packet, 0) != Magic) return false;
  const std::int32_t s = Int(packet, 4);
  const std::int32_t total = Int(packet, 8);
  const std::int32_t i = Int(packet, 12);
  const std::int32_t c = Int(packet, 16);
  // Since _published is never below 0, this also keeps s at 1 or more, which the slot index needs.
  if (s <= _published || total < 1 || total > _maximumBytes || c != Count(total, _payload) ||
      i < 0 || i > c)
    return false;
  const int size = PartBytes(total, i, c, _payload);
  if (length != size + Header) return false;

  // Sequences 4, 5 and 6 use slots 1, 2 and 0; sequence 7 then takes slot 1 from 4, finished or
  // not.
  const int k = s % Slots;
  if (s < _sequences[k]) return false;
  auto& seen = _seen[k];
  if (s > _sequences[k]) {
    const int held = _counts[k];
    // Only data parts are counted in held, so a slot that received nothing but parity is not
    // reported as discarded.
    if (held != 0 && held != Count(_lengths[k], _payload)) ++_discarded;
    _sequences[k] = s;
    _counts[k] = 0;
    _lengths[k] = total;
    std::fill(seen.begin(), seen.end(), std::uint8_t{0});
  }
  // The first part to arrive fixes the frame's length; a part claiming another length, or one
  // already held, is refused.
  if (total != _lengths[k] || seen[static_cast<std::size_t>(i)] != 0) return false;
  seen[static_cast<std::size_t>(i)] = 1;

  std::uint8_t* frame = _buffers[k].data();
  const std::uint8_t* bytes = packet.data() + Header;
  if (i == c) {
    std::memcpy(_parity[k].data(), bytes, static_cast<std::size_t>(_payload));
  } else {
    std::memcpy(frame + static_cast<std::size_t>(i) * _payload, bytes,
                static_cast<std::size_t>(size));
    ++_counts[k];
  }

  bool rebuilt = false;
  // Exactly one data part is absent, so the search below must stop at it. A single-part frame can
  // be restored from its parity alone.
  if (_counts[k] == c - 1 && seen[static_cast<std::size_t>(c)] != 0) {
    int m = 0;
    while (seen[static_cast<std::size_t>(m)] != 0) ++m;
    const int part = PartBytes(total, m, c, _payload);
    std::uint8_t* target = frame + static_cast<std::size_t>(m) * _payload;
    // XORing the parity with all other parts leaves the missing one. Only the missing part's own
    // length is copied, so a short last part does not run past the frame.
    std::memcpy(target, _parity[k].data(), static_cast<std::size_t>(part));
    for (int other = 0; other < c; ++other) {
      if (other == m) continue;
      const std::uint8_t* source = frame + static_cast<std::size_t>(other) * _payload;
      // A short last part contributes only its real bytes. With 2500 bytes and part 0 lost, part 2
      // is applied to the first 500 bytes and the rest counts as zero.
      const int limit = std::min(part, total - other * _payload);
      for (int j = 0; j < limit; ++j) target[j] ^= source[j];
    }
    seen[static_cast<std::size_t>(m)] = 1;
    ++_counts[k];
    rebuilt = true;
  }
  if (_counts[k] != c) return false;
  _published = s;
  // A view into the slot, not a copy: the first accepted part of a later frame in this slot, such
  // as sequence s + 3, starts to overwrite it.
  _buffer = std::span<const std::uint8_t>(frame, static_cast<std::size_t>(total));
  _length = total;
  _completedWithParity = rebuilt;
  return true;
}

// Sequences may start again from 1 afterwards. Frame bytes are left in place, because the cleared
// flags decide which parts count.
void AuthorityFragments::Clear() {
  for (int k = 0; k < Slots; ++k) {
    _sequences[k] = 0;
    _counts[k] = 0;
    _lengths[k] = 0;
    std::fill(_seen[k].begin(), _seen[k].end(), std::uint8_t{0});
  }
  _published = 0;
  _buffer = {};
  _length = 0;
  _completedWithParity = false;
}

}  // namespace net

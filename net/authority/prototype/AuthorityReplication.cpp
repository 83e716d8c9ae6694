/*
 * Picks full or delta coding for outgoing frames and keeps the ring of past frames that deltas are
 * built on. On the sending side Encode stores each frame it writes, and AcceptAck moves the
 * baseline to a stored frame that the receiver has named. On the receiving side Decode only looks
 * baselines up, so the caller has to Store a decoded frame before a later delta can use it. A
 * frame pushed out of the ring can no longer serve as a baseline.
 */
#include "net/authority/prototype/AuthorityReplication.h"

#include "net/authority/prototype/AuthorityCodec.h"

namespace net {
using AuthorityCodec::Word;

AuthorityReplication::AuthorityReplication()
    : _history(std::make_unique<std::array<AuthorityFrame, Capacity>>()) {}

int AuthorityReplication::Encode(const AuthorityFrame& frame, std::span<std::uint8_t> bytes) {
  const AuthorityFrame* baseline = Find(_ackEpoch, _ackTick);
  // Deltas stop 29 ticks after the last full frame: with a full frame at tick 100, tick 129 may
  // still be a delta and tick 130 may not. The baseline must also share the epoch of that full
  // frame, so a new epoch opens with a full one.
  const bool delta = baseline != nullptr && !frame.Reset && frame.RecoveryToken == 0 &&
                     baseline->Epoch == frame.Epoch && baseline->Epoch == _fullEpoch &&
                     baseline->Tick < frame.Tick &&
                     static_cast<std::int64_t>(frame.Tick) - _fullTick <= 29 &&
                     AuthorityCodec::BytesFor(frame, baseline) < AuthorityCodec::BytesFor(frame);
  int written = 0;
  if (delta) {
    written = AuthorityCodec::Write(frame, bytes, baseline);
    ++DeltaFrames;
  } else {
    written = AuthorityCodec::Write(frame, bytes);
    _fullTick = frame.Tick;
    _fullEpoch = frame.Epoch;
    ++FullFrames;
  }
  // Full and delta frames are both stored, since the receiver may acknowledge either.
  Store(frame);
  return written;
}

bool AuthorityReplication::Decode(std::span<const std::uint8_t> bytes, int length,
                                  AuthorityFrame& scratch) const noexcept {
  const std::int32_t tick = AuthorityCodec::BaselineTick(bytes, length);
  const AuthorityFrame* baseline = nullptr;
  if (tick >= 0) {
    // A packet that names a baseline not held here fails before scratch is touched; a negative
    // tick skips the lookup and reads without a baseline.
    baseline = Find(Word(bytes, 8), tick);
    if (baseline == nullptr) return false;
  }
  return AuthorityCodec::Read(bytes, length, scratch, baseline);
}

void AuthorityReplication::Store(const AuthorityFrame& frame) noexcept {
  // Only the epoch, tick, count and first Count entities are copied. Entities past Count are left
  // from the slot's earlier use, so readers have to stop at Count.
  AuthorityFrame& slot = (*_history)[static_cast<std::size_t>(_next)];
  slot.Epoch = frame.Epoch;
  slot.Tick = frame.Tick;
  slot.Count = frame.Count;
  for (int i = 0; i < frame.Count; ++i)
    slot.Entities[static_cast<std::size_t>(i)] = frame.Entities[static_cast<std::size_t>(i)];
  _next = (_next + 1) % Capacity;
}

const AuthorityFrame* AuthorityReplication::Find(std::int32_t epoch,
                                                 std::int32_t tick) const noexcept {
  // Epoch 0 marks a cleared slot, so a search for it must not match one.
  if (epoch < 1) return nullptr;
  for (const AuthorityFrame& frame : *_history)
    if (frame.Epoch == epoch && frame.Tick == tick) return &frame;
  return nullptr;
}

void AuthorityReplication::Clear() noexcept {
  // Zeroing the epoch is enough to hide a slot from Find; the entities can stay.
  for (AuthorityFrame& frame : *_history) frame.Epoch = 0;
  _next = 0;
  _ackEpoch = 0;
  _ackTick = -1;
  _fullEpoch = 0;
  // From -30 even tick 0 counts as 30 ticks after a full frame, one past the limit for deltas.
  _fullTick = -30;
}

bool AuthorityReplication::IsAck(std::span<const std::uint8_t> bytes, int length) noexcept {
  return bytes.data() != nullptr && length >= 4 && static_cast<int>(bytes.size()) >= 4 &&
         Word(bytes, 0) == AckMagic;
}

bool AuthorityReplication::AcceptAck(std::span<const std::uint8_t> bytes, int length) noexcept {
  if (bytes.data() == nullptr || length != AckBytes || static_cast<int>(bytes.size()) < AckBytes)
    return false;
  if (Word(bytes, 0) != AckMagic || Word(bytes, 4) != AuthorityCodec::Revision) return false;
  const std::int32_t epoch = Word(bytes, 8), tick = Word(bytes, 12);
  // Acknowledgements can arrive late or twice. An older one is refused so that the baseline
  // doesn't move back, while a repeat of the current one passes.
  if (epoch < 1 || epoch < _ackEpoch || (epoch == _ackEpoch && tick < _ackTick)) return false;
  // The named frame must still be in the ring, or Encode would have nothing to code against; a
  // refusal leaves the earlier baseline in place.
  if (Find(epoch, tick) == nullptr) return false;
  _ackEpoch = epoch;
  _ackTick = tick;
  return true;
}

int AuthorityReplication::WriteAck(const AuthorityFrame& frame,
                                   std::span<std::uint8_t> bytes) noexcept {
  if (frame.Epoch < 1 || bytes.data() == nullptr || static_cast<int>(bytes.size()) < AckBytes)
    return 0;
  AuthorityCodec::Writer w{bytes, 0};
  w.Put(AckMagic);
  w.Put(AuthorityCodec::Revision);
  w.Put(frame.Epoch);
  w.Put(frame.Tick);
  return AckBytes;
}

}  // namespace net

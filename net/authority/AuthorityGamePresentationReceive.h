#pragma once
// A guest's receiving end of the presentation stream for one admission,
// phase and room: parts collect in 16 slots, complete entries are handed out
// in sequence order once their tick is due, and APA1 acknowledges a
// cumulative sequence, a bit per complete entry and per-part bits for
// partly received ones. A contradiction inside a stream freezes the
// receiver (NeedsRecovery) until a stream of a higher generation arrives.
// Nothing here throws on bad input.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityGamePresentationWire.h"
#include "net/authority/AuthorityPresentationBatch.h"
#include "net/authority/AuthorityPresentationCodec.h"
#include "net/authority/AuthorityScopes.h"

namespace net {

class AuthorityGamePresentationReceive {
 public:
  struct Slot {
    std::vector<std::uint8_t> Bytes;
    std::bitset<AuthorityGamePresentationWire::MaximumParts> Seen;
    std::int32_t Sequence = 0;
    std::int32_t Length = 0;
    std::int32_t Tick = 0;
    std::int32_t Parts = 0;
    std::int32_t Count = 0;
  };

  AuthorityGamePresentationReceive(const AuthorityActionScope& scope, std::int32_t recovery,
                                   std::int32_t room);
  AuthorityGamePresentationReceive(const AuthorityGamePresentationReceive&) = delete;
  AuthorityGamePresentationReceive& operator=(const AuthorityGamePresentationReceive&) = delete;

  // `confirmedTick` and `confirmedSequence`: the tick and sequence of the
  // guest's last applied state.
  bool Receive(std::span<const std::uint8_t> bytes, int length, std::int32_t confirmedTick,
               std::int32_t confirmedSequence);
  // The next entry in order when complete and its tick is at most `tick`.
  bool TryPeek(std::int32_t tick, const AuthorityPresentationBatch*& batch);
  // InvalidOperationException "No presentation batch was peeked.".
  void Accept();
  int WriteAck(std::span<std::uint8_t> buffer) const;
  std::int32_t ReplayFloorTick() const noexcept;
  std::int32_t ReplayFloorOrdinal() const noexcept;

  std::int32_t Room() const noexcept { return _room; }
  std::int32_t Start() const noexcept { return _start; }
  std::int32_t FloorTick() const noexcept { return _floorTick; }
  std::int32_t FloorOrdinal() const noexcept { return _floorOrdinal; }
  std::int32_t Next() const noexcept { return _next; }
  std::int32_t Generation() const noexcept { return _generation; }
  bool NeedsRecovery() const noexcept { return _needsRecovery; }
  std::int64_t Discontinuities() const noexcept { return _discontinuities; }

 private:
  static constexpr int Window = AuthorityGamePresentationWire::Window;
  Slot& SlotFor(std::int64_t sequence) noexcept {
    return _slots[static_cast<std::size_t>(sequence % Window)];
  }
  bool TryReadBatch(const Slot& slot);

  AuthorityActionScope _scope;
  std::int32_t _recovery;
  std::int32_t _room;
  std::array<Slot, Window> _slots{};
  AuthorityPresentationCodec _codec;
  AuthorityPresentationBatch _batch;
  std::vector<std::uint8_t> _inflated;
  std::int32_t _next = 0;
  std::int32_t _decoded = 0;
  std::int32_t _generation = 0;
  std::int32_t _stateFloor = 0;
  std::int32_t _consumedTick = -1;
  std::int32_t _consumedOrdinal = -1;
  std::int32_t _start = 0;
  std::int32_t _floorTick = 0;
  std::int32_t _floorOrdinal = 0;
  bool _needsRecovery = false;
  std::int64_t _discontinuities = 0;
};

}  // namespace net

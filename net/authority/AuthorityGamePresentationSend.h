#pragma once
// One guest link's send stream of presentation entries: cuts journal
// entries into APF1 parts, keeps at most 16 entries outstanding after the
// guest's cumulative acknowledgement, retries a whole pass after 1, 2 and
// then 4 receipt delays, and resends at once an entry that three later
// complete ones overtook. Acknowledgements are checked whole before any of
// them is applied.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

#include "net/authority/AuthorityGamePresentationJournal.h"
#include "net/authority/AuthorityGamePresentationWire.h"
#include "net/authority/AuthorityScopes.h"

namespace net {

class AuthorityGamePresentationSend {
 public:
  AuthorityGamePresentationSend(const AuthorityActionScope& scope, std::int32_t recovery,
                                std::int32_t room, std::int32_t start, std::int32_t floorTick,
                                std::int32_t floorOrdinal, std::int32_t generation,
                                std::int32_t stateFloor);

  // The next part due, prepared in the send's own buffer.
  bool TryPacket(const AuthorityGamePresentationJournal& journal, double now,
                 std::span<const std::uint8_t>& packet, int& length);
  // The prepared part went out.
  void AcceptPacket(double now, double receiptDelay);
  bool AcceptAck(std::span<const std::uint8_t> bytes, int length);
  void ReceivedPart(int slot, int part);
  // The first part from `part` on that the guest has not reported, or `parts`.
  int NextMissing(int slot, int part, int parts) const;

  std::int32_t Start() const noexcept { return _start; }
  std::int32_t FloorTick() const noexcept { return _floorTick; }
  std::int32_t FloorOrdinal() const noexcept { return _floorOrdinal; }
  std::int32_t Acknowledged() const noexcept { return _acknowledged; }
  std::int32_t Generation() const noexcept { return _generation; }
  std::int32_t StateFloor() const noexcept { return _stateFloor; }
  std::int32_t Room() const noexcept { return _room; }
  bool PreparedRetransmission() const noexcept { return _preparedRetransmission; }

 private:
  static constexpr int Window = AuthorityGamePresentationWire::Window;
  void TakeOver(int slot, std::int32_t sequence, int parts);
  bool Held(std::int64_t sequence) const noexcept;

  AuthorityActionScope _scope;
  std::int32_t _recovery;
  std::int32_t _room;
  std::int32_t _generation;
  std::int32_t _stateFloor;
  std::array<std::int32_t, Window> _sequence{};
  std::array<std::int32_t, Window> _part{};
  std::array<double, Window> _retry{};
  std::array<std::int32_t, Window> _attempts{};
  std::array<std::int32_t, Window> _gapHigh{};
  std::array<std::int32_t, Window> _sentParts{};
  std::array<std::int32_t, Window> _totalParts{};
  std::array<std::int32_t, Window> _received{};
  std::array<std::bitset<AuthorityGamePresentationWire::MaximumParts>, Window> _fragmentReceived{};
  std::array<std::uint8_t, AuthorityGamePresentationWire::PacketBytes> _packet{};
  std::int32_t _prepared = 0;
  std::int32_t _preparedPart = 0;
  bool _preparedRetransmission = false;
  std::int32_t _sentHigh;
  std::int32_t _start;
  std::int32_t _floorTick;
  std::int32_t _floorOrdinal;
  std::int32_t _acknowledged;
};

}  // namespace net

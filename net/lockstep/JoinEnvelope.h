#pragma once
// What a machine joining a running lockstep party needs at one tick: the
// world, the roster, the transport map and the drops and arrivals still
// under way, in one envelope, with a fingerprint of the room so the joiner
// can tell it restores among the host's walls. The host cuts an envelope
// into numbered chunks of one frame each; the joiner puts them together.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "net/lockstep/NetLoop.h"
#include "net/lockstep/Session.h"
#include "net/wire/PartyVersion.h"
#include "sim/core/Vec2.h"

namespace sim {
class RoomPoints;
class RoomShape;
class SimWorld;
}  // namespace sim

namespace net::JoinEnvelope {

inline constexpr int HeaderBytes = 21;
inline constexpr int DropRecordBytes = 8;
inline constexpr int ArrivalRecordBytes = 12;
inline constexpr std::int32_t AtARoomStart = -1;
inline constexpr std::uint64_t Offset = 0xCBF29CE484222325ULL;
inline constexpr std::uint64_t Prime = 0x100000001B3ULL;

// The envelope as read, up to the world snapshot.
struct Contents {
  std::uint64_t Fingerprint = 0;
  std::int32_t PlayerId = 0;
  std::int32_t EffectiveTick = 0;
  std::vector<std::int32_t> Map;
  std::vector<std::int32_t> Players;
  std::vector<lockstep::NetLoop::DropRecord> Drops;
  std::vector<lockstep::NetLoop::ArrivalRecord> Arrivals;
  int WorldOffset = 0;
  std::int32_t HostTransportId() const { return Map.at(0); }
};

// Bounded reads; every shortfall or impossible count is an ArgumentException.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> data, int end);
  std::int32_t Int();
  std::uint64_t Long();
  std::uint8_t Byte();
  // A count of elements of `size` bytes that must fit the bytes left.
  std::int32_t Count(int size);
  int Position = 0;

 private:
  void Want(int bytes) const;
  std::span<const std::uint8_t> _data;
  int _end;
};

int RosterBytes(const lockstep::Session& session, const lockstep::NetLoop& net);
int BytesFor(const lockstep::Session& session, const lockstep::NetLoop& net,
             const sim::SimWorld& world);
std::vector<std::uint8_t> RosterOf(const lockstep::Session& session, const lockstep::NetLoop& net);
// With the session's next player id (the hub admission).
std::vector<std::uint8_t> Write(const lockstep::Session& session, const lockstep::NetLoop& net,
                                const sim::SimWorld& world, sim::Vec2 seatOrigin,
                                std::int32_t recipientTransportId, std::int32_t effectiveTick);
std::vector<std::uint8_t> Write(const lockstep::Session& session, const lockstep::NetLoop& net,
                                const sim::SimWorld& world, sim::Vec2 seatOrigin,
                                std::int32_t recipientTransportId, std::int32_t effectiveTick,
                                std::int32_t playerId);
// FNV-1a over the walls, the bound and its openings, the outer-wall count
// when it differs, the seat origin and the arena's points.
std::uint64_t Fingerprint(const sim::RoomShape& room, sim::Vec2 seatOrigin,
                          const sim::RoomPoints* arena);
std::uint64_t FingerprintOf(const sim::SimWorld& world, sim::Vec2 seatOrigin);
Contents Read(Reader& reader);
// False with the reader's message; nothing else is caught.
bool TryRead(std::span<const std::uint8_t> data, int length, Contents& contents, std::string& why);

}  // namespace net::JoinEnvelope

namespace net::lockstep {

namespace JoinChunks {

inline constexpr int MaxEnvelopeBytes = 1048576;
inline constexpr int PerPoll = 4;
inline constexpr int HeaderBytes = 13;

std::vector<std::vector<std::uint8_t>> Split(std::span<const std::uint8_t> envelope,
                                             std::int32_t recipientTransportId,
                                             std::int32_t transferId, int maxFrameBytes);
std::int32_t RecipientOf(std::span<const std::uint8_t> frame, int length);

}  // namespace JoinChunks

// Puts one transfer's chunks back together, in any order; chunks that do
// not belong are dropped.
class ChunkAssembler {
 public:
  // True exactly once, when the envelope is complete.
  bool Add(std::span<const std::uint8_t> frame, int length,
           std::optional<std::vector<std::uint8_t>>& envelope);
  bool Started() const noexcept { return _done || !_parts.empty(); }

 private:
  std::vector<std::optional<std::vector<std::uint8_t>>> _parts;
  std::int32_t _transfer = 0;
  int _have = 0;
  std::int64_t _bytes = 0;
  bool _done = false;
};

}  // namespace net::lockstep

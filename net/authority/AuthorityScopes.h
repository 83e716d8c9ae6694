/*
 * Small value types that identify a connection, an action batch and a publishing peer, so that
 * packets and container entries can be tied to the right occupant. Each has field-wise equality
 * and a Hash built by chaining AuthorityHash::Mix, and the std::hash specializations at the end
 * pass that value on, so all three can be keys of unordered containers. A field added to one of
 * them joins equality by itself but has to be added to Hash by hand.
 */
#pragma once
// The identities every authority packet, action batch and published state
// carries. Hashes are wrapping 32-bit arithmetic over the fields in order.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace net {

namespace AuthorityHash {
// The arithmetic is unsigned because signed overflow would be undefined. Multiplication binds
// before the exclusive or, so Mix(1, 2) is 397 ^ 2 = 399.
constexpr std::int32_t Mix(std::int32_t hash, std::int32_t field) noexcept {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 397u ^
                                   static_cast<std::uint32_t>(field));
}
}  // namespace AuthorityHash

// One guest's connection in one phase of one host session.
struct AuthorityActionBatchId;
// A default-constructed scope is all zeros and fails Valid.
struct AuthorityActionScope {
  std::int32_t Session = 0;
  std::int32_t SeatId = 0;
  std::int32_t OccupantGeneration = 0;
  std::int32_t PhaseEpoch = 0;
  std::int32_t ConnectionGeneration = 0;

  constexpr AuthorityActionScope() noexcept = default;
  constexpr AuthorityActionScope(std::int32_t session, std::int32_t seatId,
                                 std::int32_t occupantGeneration, std::int32_t phaseEpoch,
                                 std::int32_t connectionGeneration) noexcept
      : Session(session),
        SeatId(seatId),
        OccupantGeneration(occupantGeneration),
        PhaseEpoch(phaseEpoch),
        ConnectionGeneration(connectionGeneration) {}

  constexpr bool Valid() const noexcept {
    return Session >= 1 && SeatId >= 1 && SeatId <= 4 && OccupantGeneration >= 1 &&
           PhaseEpoch >= 1 && ConnectionGeneration >= 1;
  }
  // A batch survives a reconnection of the same occupant, so the connection
  // generation takes no part.
  constexpr bool Matches(const AuthorityActionBatchId& id) const noexcept;
  // Session is the seed and takes no Mix of its own. The nesting order matters: exchanging two
  // fields generally gives another value. Unlike Matches, the hash does include the connection
  // generation, in line with operator==.
  constexpr std::int32_t Hash() const noexcept {
    using AuthorityHash::Mix;
    return Mix(Mix(Mix(Mix(Session, SeatId), OccupantGeneration), PhaseEpoch),
               ConnectionGeneration);
  }
  constexpr bool operator==(const AuthorityActionScope&) const noexcept = default;
};

// One action batch of one seat occupant; sequences count from 1.
struct AuthorityActionBatchId {
  std::int32_t Session = 0;
  // Holds the same number as a scope's SeatId; Matches compares the two directly.
  std::int32_t PlayerId = 0;
  std::int32_t Occupant = 0;
  std::int32_t Phase = 0;
  std::int32_t Sequence = 0;

  constexpr AuthorityActionBatchId() noexcept = default;
  constexpr AuthorityActionBatchId(std::int32_t session, std::int32_t playerId,
                                   std::int32_t occupant, std::int32_t phase,
                                   std::int32_t sequence) noexcept
      : Session(session),
        PlayerId(playerId),
        Occupant(occupant),
        Phase(phase),
        Sequence(sequence) {}

  constexpr std::int32_t SeatId() const noexcept { return PlayerId; }
  constexpr std::int32_t Hash() const noexcept {
    using AuthorityHash::Mix;
    return Mix(Mix(Mix(Mix(Session, PlayerId), Occupant), Phase), Sequence);
  }
  constexpr bool operator==(const AuthorityActionBatchId&) const noexcept = default;
};

// Defined down here because it reads the members of AuthorityActionBatchId, which is only
// forward-declared where the scope is defined. The sequence test refuses a batch whose number was
// not set, even if the other fields agree.
constexpr bool AuthorityActionScope::Matches(const AuthorityActionBatchId& id) const noexcept {
  return id.Session == Session && id.PlayerId == SeatId && id.Occupant == OccupantGeneration &&
         id.Phase == PhaseEpoch && id.Sequence >= 1;
}

// One guest seat's connection as the publisher knows it.
struct AuthorityGamePeerKey {
  std::int32_t SeatId = 0;
  std::int32_t OccupantGeneration = 0;
  std::int32_t ConnectionGeneration = 0;

  constexpr AuthorityGamePeerKey() noexcept = default;
  constexpr AuthorityGamePeerKey(std::int32_t seatId, std::int32_t occupantGeneration,
                                 std::int32_t connectionGeneration) noexcept
      : SeatId(seatId),
        OccupantGeneration(occupantGeneration),
        ConnectionGeneration(connectionGeneration) {}

  // Seat 1 is the host, which never publishes to itself.
  constexpr bool Valid() const noexcept {
    return SeatId >= 2 && SeatId <= 4 && OccupantGeneration >= 1 && ConnectionGeneration >= 1;
  }
  constexpr std::int32_t Hash() const noexcept {
    using AuthorityHash::Mix;
    return Mix(Mix(SeatId, OccupantGeneration), ConnectionGeneration);
  }
  constexpr bool operator==(const AuthorityGamePeerKey&) const noexcept = default;
};

}  // namespace net

template <>
struct std::hash<net::AuthorityActionScope> {
  // Going through uint32 stops a negative hash from being sign-extended where size_t is wider: -1
  // becomes 4294967295.
  std::size_t operator()(const net::AuthorityActionScope& v) const noexcept {
    return static_cast<std::uint32_t>(v.Hash());
  }
};
template <>
struct std::hash<net::AuthorityActionBatchId> {
  std::size_t operator()(const net::AuthorityActionBatchId& v) const noexcept {
    return static_cast<std::uint32_t>(v.Hash());
  }
};
template <>
struct std::hash<net::AuthorityGamePeerKey> {
  std::size_t operator()(const net::AuthorityGamePeerKey& v) const noexcept {
    return static_cast<std::uint32_t>(v.Hash());
  }
};

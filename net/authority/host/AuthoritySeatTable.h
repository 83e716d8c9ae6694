#pragma once
// The host's four seats: who holds each (the host, a guest by its resume
// claim, or a bot), over which connection, and which actor each plays in the
// current phase. Occupant generations change when a seat is given up,
// connection generations with every bind, and the phase epoch with every
// world the host binds, so traffic meant for an earlier one is recognisable.
// Generations stop at 2147483647. Only the constructor and FromSecret throw.
#include <array>
#include <cstdint>
#include <span>

namespace net {

// A guest's 32-byte claim as eight little-endian words; all zero is no claim.
struct AuthorityResumeKey {
  std::int32_t A = 0, B = 0, C = 0, D = 0, E = 0, F = 0, G = 0, H = 0;

  constexpr AuthorityResumeKey() noexcept = default;
  constexpr AuthorityResumeKey(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                               std::int32_t e, std::int32_t f, std::int32_t g,
                               std::int32_t h) noexcept
      : A(a), B(b), C(c), D(d), E(e), F(f), G(g), H(h) {}

  // ArgumentException "A resume key needs32bytes" ("secret") unless 32 bytes.
  static AuthorityResumeKey FromSecret(std::span<const std::uint8_t> secret);

  constexpr bool Valid() const noexcept { return (A | B | C | D | E | F | G | H) != 0; }
  // An all-zero key matches nothing, not even another all-zero key.
  constexpr bool Matches(const AuthorityResumeKey& other) const noexcept {
    return Valid() && other.Valid() && *this == other;
  }
  constexpr bool operator==(const AuthorityResumeKey&) const noexcept = default;
};

struct AuthoritySeatWire {
  std::int32_t TransportGeneration = 0;
  std::int32_t Peer = 0;

  constexpr AuthoritySeatWire() noexcept = default;
  constexpr AuthoritySeatWire(std::int32_t transportGeneration, std::int32_t peer) noexcept
      : TransportGeneration(transportGeneration), Peer(peer) {}

  constexpr bool Valid() const noexcept { return TransportGeneration >= 1 && Peer >= 0; }
  constexpr std::int32_t Hash() const noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Peer) ^
                                     (static_cast<std::uint32_t>(TransportGeneration) * 397u));
  }
  constexpr bool operator==(const AuthoritySeatWire&) const noexcept = default;
};

enum class AuthoritySeatKind : std::int32_t { None = 0, Human = 1, Bot = 2 };

enum class AuthoritySeatAdmission : std::int32_t {
  Claimed = 0,
  Existing = 1,
  Resumed = 2,
  Full = 3,
  InvalidClaim = 4,
  InvalidWire = 5,
  PeerConflict = 6,
  GenerationExhausted = 7,
  JoinUnavailable = 8,
};

struct AuthoritySeatView {
  std::int32_t SeatId = 0;
  std::int32_t OccupantGeneration = 0;
  std::int32_t ConnectionGeneration = 0;
  std::int32_t PhaseEpoch = 0;
  std::int32_t ActorId = 0;
  bool Bound = false;
  bool Suspended = false;
  AuthoritySeatKind Kind = AuthoritySeatKind::None;
  AuthoritySeatWire Wire{};

  constexpr bool InputEnabled() const noexcept {
    return Kind == AuthoritySeatKind::Human && Bound && !Suspended && ActorId > 0;
  }
  constexpr bool operator==(const AuthoritySeatView&) const noexcept = default;
};

struct AuthoritySeatBinding {
  AuthoritySeatView Seat{};
  bool HasRetiredWire = false;
  AuthoritySeatWire RetiredWire{};
};

struct AuthoritySeatActor {
  std::int32_t SeatId = 0;
  std::int32_t OccupantGeneration = 0;
  std::int32_t ActorId = 0;

  constexpr AuthoritySeatActor() noexcept = default;
  constexpr AuthoritySeatActor(std::int32_t seatId, std::int32_t occupantGeneration,
                               std::int32_t actorId) noexcept
      : SeatId(seatId), OccupantGeneration(occupantGeneration), ActorId(actorId) {}
};

class AuthoritySeatTable {
 public:
  static constexpr int Seats = 4;
  static constexpr std::int32_t GenerationLimit = 2147483647;

  struct Seat {
    AuthorityResumeKey Claim{};
    AuthoritySeatKind Kind = AuthoritySeatKind::None;
    bool Bound = false;
    bool Suspended = false;
    std::int32_t Occupant = 1;
    std::int32_t Connection = 0;
    std::int32_t Actor = 0;
    AuthoritySeatWire Wire{};

    constexpr bool Reserved() const noexcept { return Kind != AuthoritySeatKind::None; }
  };

  // ArgumentOutOfRangeException("hostWire") for an invalid wire.
  explicit AuthoritySeatTable(AuthoritySeatWire hostWire);

  std::int32_t PhaseEpoch() const noexcept { return _phaseEpoch; }
  AuthoritySeatWire HostWire() const noexcept { return _hostWire; }

  bool TryGetSeat(std::int32_t seatId, AuthoritySeatView& view) const noexcept;
  bool TryGetByWire(const AuthoritySeatWire& wire, AuthoritySeatView& view) const noexcept;
  bool TryGetByActor(std::int32_t phaseEpoch, std::int32_t actorId,
                     AuthoritySeatView& view) const noexcept;

  bool CanResumeGuest(std::span<const std::uint8_t> claim) const noexcept;
  // A missing claim is an empty span.
  AuthoritySeatAdmission TryClaimGuest(std::span<const std::uint8_t> claim,
                                       const AuthoritySeatWire& wire,
                                       AuthoritySeatBinding& binding) noexcept;
  bool Unbind(const AuthoritySeatWire& wire) noexcept;
  bool SetSuspended(const AuthoritySeatWire& wire, bool suspended) noexcept;
  bool ReleaseGuest(std::int32_t seatId, std::int32_t occupantGeneration) noexcept;
  bool TryReserveBot(std::int32_t seatId, AuthoritySeatView& view) noexcept;
  bool ReleaseBot(std::int32_t seatId, std::int32_t occupantGeneration) noexcept;
  bool SetPhaseActors(std::int32_t phaseEpoch, std::span<const AuthoritySeatActor> actors) noexcept;

 private:
  AuthoritySeatView ViewOf(int index) const noexcept;
  bool Release(std::int32_t seatId, std::int32_t occupantGeneration,
               AuthoritySeatKind kind) noexcept;

  std::array<Seat, Seats> _seats{};
  AuthoritySeatWire _hostWire;
  std::array<std::int32_t, Seats> _mapping{};
  std::int32_t _phaseEpoch = 0;
};

}  // namespace net

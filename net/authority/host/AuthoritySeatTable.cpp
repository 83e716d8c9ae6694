/*
 * Keeps four seats in a fixed array, with the host in the first and guests or bots in the other
 * three. A guest is admitted by its claim, can lose its wire and later resume the same seat, and
 * gives the seat up through a release. Queries copy a seat into a view, so callers hold snapshots
 * that later changes do not touch. Occupant generations reject stale releases and stale actor
 * lists, and SetPhaseActors ties seats to actors for one phase epoch.
 */
#include "net/authority/host/AuthoritySeatTable.h"

#include "net/authority/AuthorityGameStateWire.h"
#include "sim/core/Errors.h"

namespace net {

namespace {
constexpr int ClaimBytes = 32;
}

AuthorityResumeKey AuthorityResumeKey::FromSecret(std::span<const std::uint8_t> secret) {
  // The reads below take eight four-byte words, so the length must be exactly 32. The noexcept
  // callers test the size first, because an exception leaving them would end the program.
  if (secret.size() != ClaimBytes)
    throw sim::ArgumentException("A resume key needs32bytes", "secret");
  AuthorityCodec::Reader r{secret, 0};
  AuthorityResumeKey key;
  key.A = r.Get();
  key.B = r.Get();
  key.C = r.Get();
  key.D = r.Get();
  key.E = r.Get();
  key.F = r.Get();
  key.G = r.Get();
  key.H = r.Get();
  return key;
}

AuthoritySeatTable::AuthoritySeatTable(AuthoritySeatWire hostWire) : _hostWire(hostWire) {
  // Checked before seat 0 is filled. The host's claim stays all zero, which matches no key, so no
  // guest can resume into the host seat.
  if (!hostWire.Valid())
    throw sim::ArgumentOutOfRangeException("hostWire", "The host wire is not valid.");
  Seat& host = _seats[0];
  host.Kind = AuthoritySeatKind::Human;
  host.Bound = true;
  host.Connection = 1;
  host.Wire = hostWire;
}

AuthoritySeatView AuthoritySeatTable::ViewOf(int index) const noexcept {
  const Seat& s = _seats[static_cast<std::size_t>(index)];
  AuthoritySeatView view;
  view.SeatId = index + 1;
  view.OccupantGeneration = s.Occupant;
  // A seat keeps its connection count after a guest leaves, so a bot there reports 0 instead of
  // the old guest's number.
  view.ConnectionGeneration = s.Kind == AuthoritySeatKind::Bot ? 0 : s.Connection;
  view.PhaseEpoch = _phaseEpoch;
  view.ActorId = s.Actor;
  view.Bound = s.Bound;
  view.Suspended = s.Suspended;
  view.Kind = s.Kind;
  view.Wire = s.Wire;
  return view;
}

bool AuthoritySeatTable::TryGetSeat(std::int32_t seatId, AuthoritySeatView& view) const noexcept {
  view = {};
  // Seat ids start at 1: id 4 reads index 3, while 0 and 5 are refused before the array is
  // touched.
  if (seatId < 1 || seatId > Seats || !_seats[static_cast<std::size_t>(seatId - 1)].Reserved())
    return false;
  view = ViewOf(seatId - 1);
  return true;
}

bool AuthoritySeatTable::TryGetByWire(const AuthoritySeatWire& wire,
                                      AuthoritySeatView& view) const noexcept {
  view = {};
  for (int i = 0; i < Seats; ++i) {
    const Seat& s = _seats[static_cast<std::size_t>(i)];
    // Bound is tested as well because an unbound seat holds a default wire, which would otherwise
    // equal a default wire passed in.
    if (s.Reserved() && s.Bound && s.Wire == wire) {
      view = ViewOf(i);
      return true;
    }
  }
  return false;
}

bool AuthoritySeatTable::TryGetByActor(std::int32_t phaseEpoch, std::int32_t actorId,
                                       AuthoritySeatView& view) const noexcept {
  view = {};
  // Actor 0 stands for no actor, so it must not find a seat that has none. An id from another
  // epoch is refused even if the number is in use now.
  if (actorId <= 0 || phaseEpoch != _phaseEpoch) return false;
  for (int i = 0; i < Seats; ++i) {
    const Seat& s = _seats[static_cast<std::size_t>(i)];
    if (s.Reserved() && s.Actor == actorId) {
      view = ViewOf(i);
      return true;
    }
  }
  return false;
}

bool AuthoritySeatTable::CanResumeGuest(std::span<const std::uint8_t> claim) const noexcept {
  if (claim.size() != ClaimBytes) return false;
  const AuthorityResumeKey key = AuthorityResumeKey::FromSecret(claim);
  if (!key.Valid()) return false;
  for (int i = 1; i < Seats; ++i) {
    const Seat& s = _seats[static_cast<std::size_t>(i)];
    // Whether the seat is still bound does not matter here, since TryClaimGuest lets a matching
    // claim take over a live connection too.
    if (s.Kind == AuthoritySeatKind::Human && s.Claim.Matches(key)) return true;
  }
  return false;
}

AuthoritySeatAdmission AuthoritySeatTable::TryClaimGuest(std::span<const std::uint8_t> claim,
                                                         const AuthoritySeatWire& wire,
                                                         AuthoritySeatBinding& binding) noexcept {
  binding = {};
  if (!wire.Valid()) return AuthoritySeatAdmission::InvalidWire;
  // Peers are compared without the transport generation, so the host's peer number is refused
  // under any generation.
  if (wire.Peer == _hostWire.Peer) return AuthoritySeatAdmission::PeerConflict;
  if (claim.size() != ClaimBytes) return AuthoritySeatAdmission::InvalidClaim;
  const AuthorityResumeKey key = AuthorityResumeKey::FromSecret(claim);
  if (!key.Valid()) return AuthoritySeatAdmission::InvalidClaim;

  int match = -1, free = -1, boundHere = -1;
  for (int i = 1; i < Seats; ++i) {
    const Seat& s = _seats[static_cast<std::size_t>(i)];
    if (s.Kind == AuthoritySeatKind::Human && s.Claim.Matches(key)) match = i;
    // A seat whose occupant generation has reached the limit is passed over, because its next
    // release could not give it a new number.
    if (free < 0 && s.Kind == AuthoritySeatKind::None && s.Occupant < GenerationLimit) free = i;
    if (s.Reserved() && s.Bound && s.Wire == wire) boundHere = i;
  }
  if (boundHere >= 0) {
    // This wire already serves a seat that the claim does not own, so one connection cannot hold
    // two seats. A repeat from the rightful owner gets Existing and leaves the connection
    // generation alone.
    if (boundHere != match) return AuthoritySeatAdmission::PeerConflict;
    binding.Seat = ViewOf(boundHere);
    return AuthoritySeatAdmission::Existing;
  }
  const int index = match >= 0 ? match : free;
  if (index < 0) return AuthoritySeatAdmission::Full;
  Seat& s = _seats[static_cast<std::size_t>(index)];
  // Refused before any field is written, so the seat keeps its state and the increment below
  // cannot overflow.
  if (s.Connection == GenerationLimit) return AuthoritySeatAdmission::GenerationExhausted;

  // Taken before the wire is overwritten, so the caller learns which connection was replaced. A
  // guest bound on wire (1, 3) with connection 1 that returns on (1, 5) gets Resumed, connection 2
  // and retired wire (1, 3).
  const bool wasBound = s.Reserved() && s.Bound;
  const AuthoritySeatWire oldWire = s.Wire;
  // A resumed seat skips this and keeps its actor and claim.
  if (match < 0) {
    s.Kind = AuthoritySeatKind::Human;
    s.Actor = 0;
    s.Claim = key;
  }
  s.Wire = wire;
  s.Bound = true;
  s.Suspended = false;
  ++s.Connection;
  binding.Seat = ViewOf(index);
  binding.HasRetiredWire = wasBound;
  binding.RetiredWire = wasBound ? oldWire : AuthoritySeatWire{};
  return match < 0 ? AuthoritySeatAdmission::Claimed : AuthoritySeatAdmission::Resumed;
}

bool AuthoritySeatTable::Unbind(const AuthoritySeatWire& wire) noexcept {
  for (int i = 1; i < Seats; ++i) {
    Seat& s = _seats[static_cast<std::size_t>(i)];
    if (s.Reserved() && s.Bound && s.Wire == wire) {
      // Kind, claim, actor and occupant generation stay, so the seat remains reserved and the same
      // claim can resume it. The loop starts at 1, which leaves the host bound.
      s.Wire = {};
      s.Bound = false;
      s.Suspended = true;
      return true;
    }
  }
  return false;
}

bool AuthoritySeatTable::SetSuspended(const AuthoritySeatWire& wire, bool suspended) noexcept {
  for (Seat& s : _seats) {
    if (s.Reserved() && s.Bound && s.Wire == wire) {
      s.Suspended = suspended;
      return true;
    }
  }
  return false;
}

bool AuthoritySeatTable::Release(std::int32_t seatId, std::int32_t occupantGeneration,
                                 AuthoritySeatKind kind) noexcept {
  if (seatId <= 1 || seatId > Seats) return false;
  Seat& s = _seats[static_cast<std::size_t>(seatId - 1)];
  // The generation must be current: releasing seat 2 with generation 1 moves it to 2, so a late
  // repeat with 1 cannot evict the next occupant.
  if (s.Kind != kind || s.Occupant != occupantGeneration) return false;
  s.Kind = AuthoritySeatKind::None;
  s.Bound = false;
  s.Wire = {};
  s.Suspended = true;
  s.Claim = {};
  s.Actor = 0;
  if (s.Occupant < GenerationLimit) ++s.Occupant;
  return true;
}

bool AuthoritySeatTable::ReleaseGuest(std::int32_t seatId,
                                      std::int32_t occupantGeneration) noexcept {
  return Release(seatId, occupantGeneration, AuthoritySeatKind::Human);
}

bool AuthoritySeatTable::ReleaseBot(std::int32_t seatId, std::int32_t occupantGeneration) noexcept {
  return Release(seatId, occupantGeneration, AuthoritySeatKind::Bot);
}

bool AuthoritySeatTable::TryReserveBot(std::int32_t seatId, AuthoritySeatView& view) noexcept {
  view = {};
  if (seatId <= 1 || seatId > Seats) return false;
  Seat& s = _seats[static_cast<std::size_t>(seatId - 1)];
  // The bot takes over the occupant generation set by the last release, so the count is not raised
  // again here.
  if (s.Reserved() || s.Occupant >= GenerationLimit) return false;
  s.Bound = false;
  s.Suspended = false;
  s.Wire = {};
  s.Kind = AuthoritySeatKind::Bot;
  s.Actor = 0;
  s.Claim = {};
  view = ViewOf(seatId - 1);
  return true;
}

bool AuthoritySeatTable::SetPhaseActors(std::int32_t phaseEpoch,
                                        std::span<const AuthoritySeatActor> actors) noexcept {
  if (phaseEpoch <= 0 || phaseEpoch < _phaseEpoch || actors.size() > Seats) return false;
  // The new actors are gathered here first, so a refusal further down leaves the seats and the
  // epoch as they were.
  _mapping.fill(0);
  for (std::size_t i = 0; i < actors.size(); ++i) {
    const AuthoritySeatActor& entry = actors[i];
    if (entry.SeatId < 1 || entry.SeatId > Seats) return false;
    const Seat& s = _seats[static_cast<std::size_t>(entry.SeatId - 1)];
    if (!s.Reserved() || entry.OccupantGeneration != s.Occupant || entry.ActorId < 1) return false;
    // A non-zero slot means this seat was already listed.
    if (_mapping[static_cast<std::size_t>(entry.SeatId - 1)] != 0) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (actors[j].ActorId == entry.ActorId) return false;
    _mapping[static_cast<std::size_t>(entry.SeatId - 1)] = entry.ActorId;
  }
  // Within one epoch actors can be added but not changed or dropped. If seat 1 plays actor 5, a
  // list giving it 6 or leaving it out is refused, while one that also names seat 2 passes.
  if (phaseEpoch == _phaseEpoch) {
    for (int i = 0; i < Seats; ++i) {
      const std::int32_t actor = _seats[static_cast<std::size_t>(i)].Actor;
      if (actor != 0 && _mapping[static_cast<std::size_t>(i)] != actor) return false;
    }
  }
  // Seats left out of the list get actor 0, so nobody carries an actor over from an earlier epoch.
  for (int i = 0; i < Seats; ++i)
    _seats[static_cast<std::size_t>(i)].Actor = _mapping[static_cast<std::size_t>(i)];
  _phaseEpoch = phaseEpoch;
  return true;
}

}  // namespace net

/*
 * Builds and reads the two admission packets and keeps the guest's record of the welcomes it has
 * taken. WriteWelcome and TryReadWelcome both put a welcome through AuthorityGameWelcome::Valid,
 * so the reader refuses whatever the writer would not send. A received welcome is first filled
 * into the codec's own staging copy, then into the client's, and becomes visible only after it has
 * been compared with the last accepted one. The client counts its requests, and a welcome is taken
 * only when it names the current one. Every multi-byte field goes through Int and Put at a fixed
 * offset, so writer and reader must change together.
 */
#include "net/authority/AuthorityGameAdmission.h"

#include <algorithm>

#include "net/authority/AuthorityGameStateWire.h"
#include "net/wire/SimulationFormat.h"
#include "sim/core/Errors.h"

namespace net {

namespace {

constexpr std::int32_t HelloMagic = AuthorityMagic("VHGH");
constexpr std::int32_t WelcomeMagic = AuthorityMagic("VHGW");
// Hello offsets: four ints fill bytes 0 to 15, the claim 16 to 47 and the version text 48 to 79,
// which ends exactly at HelloBytes.
constexpr int HelloVersionLength = 12;
constexpr int HelloClaim = 16;
constexpr int HelloVersion = 48;
// Welcome offsets: the version text fills 80 to 111, the four roster rows of 16 bytes 112 to 175,
// and the four bot choices of 20 bytes 176 to 255. Widening any block moves all that follow it.
constexpr int WelcomeVersionLength = 76;
constexpr int WelcomeVersion = 80;
constexpr int WelcomeRoster = 112;
constexpr int WelcomeBots = 176;

using W = AuthorityGameWelcomeStatus;
using R = AuthorityGameRosterSeat;

std::int32_t Int(std::span<const std::uint8_t> b, int offset) {
  return AuthorityGameStateWire::Int(b, offset);
}
void Put(std::span<std::uint8_t> b, int offset, std::int32_t v) {
  AuthorityGameStateWire::Put(b, offset, v);
}

// True for an empty span as well, so callers check the size first.
bool AllZero(std::span<const std::uint8_t> bytes) noexcept {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Checks one roster row by itself, with seats counted from 1; Valid checks the rows against each
// other.
bool RosterEntryValid(const AuthorityGameWelcome& w, int seat) noexcept {
  const R& r = w.Roster[static_cast<std::size_t>(seat - 1)];
  // Zero flags mean an empty seat, which may carry no leftover numbers.
  if (r.Flags == 0) return r.Occupant == 0 && r.Connection == 0 && r.Actor == 0;
  // An actor may be named only from phase 1 on; in phase 0 it has to be 0.
  if (r.Flags < 0 || r.Flags > 15 || (r.Flags & R::Occupied) == 0 || r.Occupant < 1 ||
      r.Actor < 0 || r.Actor > 4 || (r.Actor != 0 && w.Phase < 1))
    return false;
  // A bot's flags are exactly 9, occupied plus bot. It has no connection, cannot sit in the host's
  // seat 1, and needs a choice at the same seat.
  if (r.IsBot())
    return r.Flags == (R::Occupied | R::BotFlag) && seat != 1 && r.Connection == 0 &&
           w.BotChoices[static_cast<std::size_t>(seat - 1)].Present() &&
           w.Kind == AuthorityGamePhase::Dungeon;
  // A player's row is bound (3), suspended (5) or both (7). Occupied alone (1) is refused.
  return r.Connection >= 1 && (r.Flags == 3 || r.Flags == 5 || r.Flags == 7);
}

}  // namespace

bool AuthorityGameWelcome::Valid() const noexcept {
  if (Request < 1 || Session < 1 || static_cast<std::int32_t>(Status) < 1 ||
      static_cast<std::int32_t>(Status) > 6)
    return false;
  const bool accepted = Status == W::Accepted;
  // Bot choices depend on the kind of world. In a dungeon a choice needs its bot in the roster
  // and, by RosterEntryValid, a bot needs its choice, so the two match seat for seat. In the hub
  // the chosen seat is still empty. No other kind, and no refusal, may carry a choice.
  for (int s = 1; s <= 4; ++s) {
    const sim::BotChoice& c = BotChoices[static_cast<std::size_t>(s - 1)];
    const R& r = Roster[static_cast<std::size_t>(s - 1)];
    if (c.Generation < 0) return false;
    if (!c.Present()) continue;
    if (s == 1 || !c.Valid() || !accepted) return false;
    if (Kind == AuthorityGamePhase::Dungeon) {
      if (!r.IsBot()) return false;
    } else if (Kind == AuthorityGamePhase::Hub) {
      if (r.Flags != 0) return false;
    } else {
      return false;
    }
  }
  // A refusal carries only request, session and status; everything that would describe a seat must
  // still hold its default.
  if (!accepted) {
    if (Seat != 0 || Occupant != 0 || Connection != 0 || Phase != 0 || Actor != 0 || Context != 0 ||
        Metadata != 0 || Room != 0 || StateSequence != 0 || Recovery != 0 || ActionHighWater != 0 ||
        ResultReplayFloor != 0 || Kind != AuthorityGamePhase::Pending)
      return false;
    return std::all_of(Roster.begin(), Roster.end(), [](const R& r) { return r == R{}; });
  }
  // Seat 1 belongs to the host, so a guest is given 2 to 4.
  if (Seat < 2 || Seat > 4 || Occupant < 1 || Connection < 1 || Phase < 0 || Actor < 0 ||
      Actor > 4 || StateSequence < 0 || Recovery < 1 || ActionHighWater < 0 ||
      ResultReplayFloor < 0)
    return false;
  const auto kind = static_cast<std::int32_t>(Kind);
  // Phase 0 means no world is bound yet, so all world numbers are 0. From phase 1 on, the kind and
  // its revisions must all be set.
  if (Phase == 0) {
    if (Actor != 0 || kind != 0 || Context != 0 || Metadata != 0 || Room != 0 || StateSequence != 0)
      return false;
  } else if (kind < 1 || kind > 3 || Context < 1 || Metadata < 1 || Room < 1) {
    return false;
  }
  for (int s = 1; s <= 4; ++s) {
    if (!RosterEntryValid(*this, s)) return false;
    const std::int32_t actor = Roster[static_cast<std::size_t>(s - 1)].Actor;
    // No two seats may share an actor. Zero means no actor and may repeat.
    for (int t = s + 1; actor != 0 && t <= 4; ++t)
      if (Roster[static_cast<std::size_t>(t - 1)].Actor == actor) return false;
  }
  // The guest's own row repeats header fields and must agree with them, and it must be bound, so
  // flags of 5 are refused here though RosterEntryValid allows them.
  const R& own = Roster[static_cast<std::size_t>(Seat - 1)];
  if (own.Occupant != Occupant || own.Connection != Connection || own.Actor != Actor ||
      (own.Flags & (R::Occupied | R::BoundFlag)) != (R::Occupied | R::BoundFlag))
    return false;
  // The host's seat is bound in every accepted welcome, and once a phase has begun the host must
  // have an actor.
  const R& host = Roster[0];
  if ((host.Flags & (R::Occupied | R::BoundFlag)) != (R::Occupied | R::BoundFlag)) return false;
  return Phase < 1 || host.Actor >= 1;
}

// ---- Codec ----

std::string AuthorityGameAdmissionCodec::MultiplayerVersion(std::string_view productVersion) {
  if (productVersion.empty())
    throw sim::ArgumentOutOfRangeException("productVersion", "The product version is empty.");
  // The suffix takes 4 of the 32 characters, which leaves 28 for the admission version.
  std::string version = SimulationFormat::AdmissionVersion(productVersion) + "~ha8";
  if (version.size() > static_cast<std::size_t>(VersionCapacity))
    throw sim::ArgumentOutOfRangeException("productVersion",
                                           "The connection version is longer than 32 characters.");
  // This is the same range VersionField demands, so a version built here can be read back from a
  // packet.
  for (const char c : version)
    if (c < 33 || c > 126)
      throw sim::ArgumentOutOfRangeException(
          "productVersion",
          "The connection version holds a character that is not printable ASCII.");
  return version;
}

// Throws through MultiplayerVersion, so a codec that exists holds a version of 1 to 32 characters.
AuthorityGameAdmissionCodec::AuthorityGameAdmissionCodec(std::string_view productVersion)
    : _version(MultiplayerVersion(productVersion)) {}

// Returns 0 for failure, which is free because an empty version is not allowed. With a length of
// 5, text bytes 0 to 4 must be printable and bytes 5 to 31 must be zero, so each version has just
// one encoding.
int AuthorityGameAdmissionCodec::VersionField(std::span<const std::uint8_t> bytes, int lengthOffset,
                                              int textOffset) noexcept {
  const std::int32_t n = Int(bytes, lengthOffset);
  if (n < 1 || n > VersionCapacity) return 0;
  for (int i = 0; i < VersionCapacity; ++i) {
    const std::uint8_t c = bytes[static_cast<std::size_t>(textOffset + i)];
    if (i < n ? (c < 33 || c > 126) : c != 0) return 0;
  }
  return n;
}

// Relies on a length that VersionField has already passed; the comparison is exact, with no
// ordering of versions.
bool AuthorityGameAdmissionCodec::Matches(std::span<const std::uint8_t> bytes, int length,
                                          int textOffset) const noexcept {
  if (static_cast<std::size_t>(length) != _version.size()) return false;
  for (int i = 0; i < length; ++i)
    if (bytes[static_cast<std::size_t>(textOffset + i)] !=
        static_cast<std::uint8_t>(_version[static_cast<std::size_t>(i)]))
      return false;
  return true;
}

void AuthorityGameAdmissionCodec::PutVersion(std::span<std::uint8_t> bytes, int lengthOffset,
                                             int textOffset) const noexcept {
  Put(bytes, lengthOffset, static_cast<std::int32_t>(_version.size()));
  // All 32 bytes are written, because old buffer contents behind the text would fail the zero
  // check in VersionField.
  for (int i = 0; i < VersionCapacity; ++i)
    bytes[static_cast<std::size_t>(textOffset + i)] =
        static_cast<std::size_t>(i) < _version.size()
            ? static_cast<std::uint8_t>(_version[static_cast<std::size_t>(i)])
            : 0;
}

int AuthorityGameAdmissionCodec::WriteHello(std::span<const std::uint8_t> claim,
                                            std::int32_t request,
                                            std::span<std::uint8_t> bytes) const noexcept {
  // Everything is checked before the first write, so a refusal returns 0 and leaves the buffer as
  // it was.
  if (claim.size() != static_cast<std::size_t>(ClaimBytes) || AllZero(claim) || request < 1 ||
      bytes.size() < static_cast<std::size_t>(HelloBytes))
    return 0;
  Put(bytes, 0, HelloMagic);
  Put(bytes, 4, Revision);
  Put(bytes, 8, request);
  std::copy(claim.begin(), claim.end(), bytes.begin() + HelloClaim);
  PutVersion(bytes, HelloVersionLength, HelloVersion);
  return HelloBytes;
}

bool AuthorityGameAdmissionCodec::TryReadHello(std::span<const std::uint8_t> bytes, int length,
                                               std::span<std::uint8_t> claim, std::int32_t& request,
                                               bool& compatible) const noexcept {
  // The size tests must come first, since the later terms read at fixed offsets.
  if (length != HelloBytes || bytes.size() < static_cast<std::size_t>(HelloBytes) ||
      claim.size() != static_cast<std::size_t>(ClaimBytes) || Int(bytes, 0) != HelloMagic ||
      Int(bytes, 4) != Revision || Int(bytes, 8) < 1 ||
      AllZero(bytes.subspan(HelloClaim, ClaimBytes)))
    return false;
  const int n = VersionField(bytes, HelloVersionLength, HelloVersion);
  if (n == 0) return false;
  // A different version is not a failure: the call returns true with `compatible` false, so the
  // caller still learns the request and claim. Outputs are set only from here on, after the last
  // check.
  compatible = Matches(bytes, n, HelloVersion);
  request = Int(bytes, 8);
  std::copy_n(bytes.begin() + HelloClaim, ClaimBytes, claim.begin());
  return true;
}

int AuthorityGameAdmissionCodec::WriteWelcome(const AuthorityGameWelcome& w,
                                              std::span<std::uint8_t> bytes) const noexcept {
  if (bytes.size() < static_cast<std::size_t>(WelcomeBytes) || !w.Valid()) return 0;
  // Sixteen ints at offsets 0 to 60; their order here is the layout TryReadWelcome reads by
  // number.
  const std::int32_t fields[] = {
      WelcomeMagic, Revision,        w.Request,  static_cast<std::int32_t>(w.Status),
      w.Session,    w.Seat,          w.Occupant, w.Connection,
      w.Phase,      w.Actor,         w.Context,  w.Metadata,
      w.Room,       w.StateSequence, w.Recovery, w.ActionHighWater};
  int at = 0;
  for (const std::int32_t f : fields) {
    Put(bytes, at, f);
    at += 4;
  }
  // The 64-bit floor goes low half first: 4294967298 is stored as 2 at offset 64 and 1 at 68.
  const auto floor = static_cast<std::uint64_t>(w.ResultReplayFloor);
  Put(bytes, 64, static_cast<std::int32_t>(static_cast<std::uint32_t>(floor)));
  Put(bytes, 68, static_cast<std::int32_t>(static_cast<std::uint32_t>(floor >> 32)));
  Put(bytes, 72, static_cast<std::int32_t>(w.Kind));
  PutVersion(bytes, WelcomeVersionLength, WelcomeVersion);
  for (int s = 0; s < 4; ++s) {
    const R& r = w.Roster[static_cast<std::size_t>(s)];
    const int o = WelcomeRoster + 16 * s;
    Put(bytes, o, r.Occupant);
    Put(bytes, o + 4, r.Connection);
    Put(bytes, o + 8, r.Actor);
    Put(bytes, o + 12, r.Flags);
    const sim::BotChoice& c = w.BotChoices[static_cast<std::size_t>(s)];
    // A choice with generation 0 is sent as zeros throughout, because the reader refuses any other
    // number beside a zero generation.
    const bool present = c.Generation != 0;
    const int b = WelcomeBots + 20 * s;
    Put(bytes, b, c.Generation);
    Put(bytes, b + 4, present ? c.RequestedClass : 0);
    Put(bytes, b + 8, present ? static_cast<std::int32_t>(c.RequestedTheme) : 0);
    Put(bytes, b + 12, present ? static_cast<std::int32_t>(c.Loadout.Class) : 0);
    Put(bytes, b + 16, present ? static_cast<std::int32_t>(c.Loadout.Theme) : 0);
  }
  return WelcomeBytes;
}

bool AuthorityGameAdmissionCodec::TryReadWelcome(bool authenticatedHost,
                                                 std::span<const std::uint8_t> bytes, int length,
                                                 AuthorityGameWelcome& welcome) noexcept {
  // Without an authenticated host the bytes are not looked at.
  if (!authenticatedHost || length != WelcomeBytes ||
      bytes.size() < static_cast<std::size_t>(WelcomeBytes) || Int(bytes, 0) != WelcomeMagic ||
      Int(bytes, 4) != Revision)
    return false;
  const int n = VersionField(bytes, WelcomeVersionLength, WelcomeVersion);
  if (n == 0) return false;
  AuthorityGameWelcome& w = _staging;
  // The reset matters because staging keeps values from earlier calls, including failed ones, and
  // the loop below skips the slots of absent bots.
  w = {};
  w.Request = Int(bytes, 8);
  w.Status = static_cast<W>(Int(bytes, 12));
  w.Session = Int(bytes, 16);
  w.Seat = Int(bytes, 20);
  w.Occupant = Int(bytes, 24);
  w.Connection = Int(bytes, 28);
  w.Phase = Int(bytes, 32);
  w.Actor = Int(bytes, 36);
  w.Context = Int(bytes, 40);
  w.Metadata = Int(bytes, 44);
  w.Room = Int(bytes, 48);
  w.StateSequence = Int(bytes, 52);
  w.Recovery = Int(bytes, 56);
  w.ActionHighWater = Int(bytes, 60);
  // Each half passes through uint32 before widening; otherwise a low half with its top bit set
  // would sign-extend over the high half.
  w.ResultReplayFloor = static_cast<std::int64_t>(
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(Int(bytes, 64))) |
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(Int(bytes, 68))) << 32);
  w.Kind = static_cast<AuthorityGamePhase>(Int(bytes, 72));
  w.CompatibleBuild = Matches(bytes, n, WelcomeVersion);
  for (int s = 0; s < 4; ++s) {
    const int o = WelcomeRoster + 16 * s;
    w.Roster[static_cast<std::size_t>(s)] = {Int(bytes, o), Int(bytes, o + 4), Int(bytes, o + 8),
                                             Int(bytes, o + 12)};
    const int b = WelcomeBots + 20 * s;
    const std::int32_t generation = Int(bytes, b);
    const std::int32_t requestedClass = Int(bytes, b + 4);
    const std::int32_t requestedTheme = Int(bytes, b + 8);
    const std::int32_t cls = Int(bytes, b + 12);
    const std::int32_t theme = Int(bytes, b + 16);
    if (generation < 0) return false;
    if (generation == 0) {
      // The OR is zero only when all four numbers are zero.
      if ((requestedClass | requestedTheme | cls | theme) != 0) return false;
      continue;
    }
    sim::BotLoadout loadout;
    // Numbers from the wire are checked as known values before being cast to BotTheme.
    if (!sim::BotLoadout::TryKnown(cls, theme, loadout) ||
        !sim::BotLoadout::KnownTheme(requestedTheme))
      return false;
    const sim::BotChoice choice(generation, requestedClass,
                                static_cast<sim::BotTheme>(requestedTheme), loadout);
    if (!choice.Valid()) return false;
    w.BotChoices[static_cast<std::size_t>(s)] = choice;
  }
  // An acceptance from another version is refused, but a refusal from one gets through, so the
  // guest can still read its status.
  if (!w.Valid() || (w.Status == W::Accepted && !w.CompatibleBuild)) return false;
  welcome = w;
  return true;
}

// ---- Guest side ----

AuthorityGameAdmissionClient::AuthorityGameAdmissionClient(std::string_view productVersion,
                                                           std::span<const std::uint8_t> claim)
    : _codec(productVersion) {
  if (claim.size() != _claim.size() || AllZero(claim))
    throw sim::ArgumentOutOfRangeException("claim", "A claim is 32 bytes, not all zero.");
  std::copy(claim.begin(), claim.end(), _claim.begin());
}

// Looks at the latest welcome, so it turns false on a refusal and also from NextRequest until the
// next reply is taken.
bool AuthorityGameAdmissionClient::Mapped() const noexcept {
  return _hasWelcome && !_awaitingReply && _welcome.Status == W::Accepted && _welcome.Phase >= 1 &&
         _welcome.Actor >= 1;
}

int AuthorityGameAdmissionClient::WriteHello(std::span<std::uint8_t> bytes) const noexcept {
  return _codec.WriteHello(_claim, _request, bytes);
}

bool AuthorityGameAdmissionClient::NextRequest() noexcept {
  // At the largest int the count stops and nothing changes, since one more would overflow.
  if (_request >= 2147483647) return false;
  ++_request;
  _awaitingReply = true;
  return true;
}

bool AuthorityGameAdmissionClient::Follows(const AuthorityGameWelcome& w) const noexcept {
  const AuthorityGameWelcome& a = _accepted;
  // These hold across phases: seat and occupant are fixed, while connection, phase and action high
  // water may only rise or stay.
  if (w.Seat != a.Seat || w.Occupant != a.Occupant || w.Connection < a.Connection ||
      w.Phase < a.Phase || w.ActionHighWater < a.ActionHighWater)
    return false;
  // A later phase starts its revisions afresh, so only the rules above apply. After phase 2 with
  // room 5, phase 3 with room 1 follows, but phase 2 with room 4 does not.
  if (w.Phase != a.Phase) return true;
  // Within one phase the revisions may not fall. Recovery is compared only on the same connection,
  // and an actor once given stays.
  if (w.Kind != a.Kind || w.Context < a.Context || w.Metadata < a.Metadata || w.Room < a.Room ||
      w.StateSequence < a.StateSequence ||
      (w.Connection == a.Connection && w.Recovery < a.Recovery) ||
      (a.Actor != 0 && w.Actor != a.Actor))
    return false;
  return true;
}

bool AuthorityGameAdmissionClient::TryReceive(bool authenticatedHost,
                                              std::span<const std::uint8_t> bytes,
                                              int length) noexcept {
  // The request check drops late answers to an earlier request. Further welcomes for the current
  // request are still taken, so the host can update the guest without a new hello.
  if (!_codec.TryReadWelcome(authenticatedHost, bytes, length, _staging) ||
      _staging.Request != _request)
    return false;
  const AuthorityGameWelcome& w = _staging;
  // The session is pinned to the last accepted welcome or, before any acceptance, to the latest
  // refusal.
  if (_hasWelcome && w.Session != (_hasAccepted ? _accepted.Session : _welcome.Session))
    return false;
  const bool accepted = w.Status == W::Accepted;
  if (accepted && _hasAccepted && !Follows(w)) return false;
  // A request already accepted cannot be refused afterwards; only a newer request can.
  if (!accepted && _hasAccepted && w.Request == _acceptedRequest) return false;
  // Within a phase a seat's bot choice may change only under a higher generation; the same
  // generation must bring the identical choice. Seats where either side has no choice are not
  // compared.
  if (_hasAccepted && accepted && w.Phase == _accepted.Phase)
    for (std::size_t s = 0; s < 4; ++s) {
      const sim::BotChoice& was = _accepted.BotChoices[s];
      const sim::BotChoice& now = w.BotChoices[s];
      if (!was.Present() || !now.Present()) continue;
      if (now.Generation < was.Generation || (now.Generation == was.Generation && now != was))
        return false;
    }
  _welcome = w;
  _hasWelcome = true;
  _awaitingReply = false;
  // A refusal replaces `_welcome` but leaves `_accepted`, so the next acceptance is still measured
  // against the last seat held.
  if (accepted) {
    _accepted = w;
    _hasAccepted = true;
    _acceptedRequest = w.Request;
  }
  return true;
}

}  // namespace net

/*
 * Packs and unpacks two fixed-layout little-endian messages: a player's input, with an optional
 * cast press behind it, and the receipt that answers it. Both begin with a magic, a revision and a
 * five-field scope, so the Put and Get helpers serve the two codecs alike. Writers validate the
 * whole value before they touch the buffer. Readers check length, header and scope first, fill a
 * local value, validate it with the rules the writer used, and hand it over only when everything
 * passed.
 */
#include "net/authority/AuthorityGameInput.h"

#include "net/authority/AuthorityGameStateWire.h"
#include "net/wire/CommandCodec.h"

namespace net {

namespace {

constexpr std::int32_t InputMagic = AuthorityMagic("VHGM");
constexpr std::int32_t ReceiptMagic = AuthorityMagic("VHGI");
// These are the two bits that Pressed may carry, 48 together; Valid refuses a value with any other
// bit set.
constexpr std::int32_t PressButtons = 16 | 32;
constexpr std::int64_t AimLimit = std::int64_t{8192} << 32;
constexpr std::int64_t MoveLimit = std::int64_t{1} << 32;

bool Within(sim::SimScalar v, std::int64_t limit) { return v.Raw >= -limit && v.Raw <= limit; }

// A command may have no action list or an empty one, and both count as having no actions.
bool NoActions(const sim::PlayerCommand& c) { return !c.Actions || c.Actions->empty(); }

std::int32_t Held(const sim::PlayerCommand& c) { return static_cast<std::int32_t>(c.Held); }

// Stores the lowest byte first, so 0x01020304 becomes 04 03 02 01. There is no bounds check here;
// callers check the buffer size beforehand.
void PutAt(std::span<std::uint8_t> bytes, int offset, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<std::size_t>(offset + i)] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetAt(std::span<const std::uint8_t> bytes, int offset) {
  // Assembled as unsigned, because the top byte may land in the sign bit.
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(offset + i)]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// The scope takes bytes 8 to 27 in both messages. SameScope must read the same offsets, or no
// message would match.
void PutScope(std::span<std::uint8_t> bytes, const AuthorityActionScope& scope) {
  PutAt(bytes, 8, scope.Session);
  PutAt(bytes, 12, scope.SeatId);
  PutAt(bytes, 16, scope.OccupantGeneration);
  PutAt(bytes, 20, scope.PhaseEpoch);
  PutAt(bytes, 24, scope.ConnectionGeneration);
}

bool SameScope(std::span<const std::uint8_t> bytes, const AuthorityActionScope& scope) {
  return GetAt(bytes, 8) == scope.Session && GetAt(bytes, 12) == scope.SeatId &&
         GetAt(bytes, 16) == scope.OccupantGeneration && GetAt(bytes, 20) == scope.PhaseEpoch &&
         GetAt(bytes, 24) == scope.ConnectionGeneration;
}

bool ReadCommand(std::span<const std::uint8_t> bytes, int offset, sim::PlayerCommand& command) {
  int consumed = 0;
  // The final header byte must be 0 before the codec is asked, and the codec must consume exactly
  // one header, so nothing can trail the fixed command block.
  return bytes[static_cast<std::size_t>(offset + CommandCodec::HeaderSize - 1)] == 0 &&
         CommandCodec::TryRead(bytes, offset, CommandCodec::HeaderSize, command, consumed) &&
         consumed == CommandCodec::HeaderSize;
}

}  // namespace

bool AuthorityCastPress::ValidFor(int actor) const noexcept {
  const std::int32_t held = Held(Command);
  // A cast press needs at least one of the spell bits held, no bits above them, and no movement.
  // It must also name the same player as the input that carries it.
  return Sequence >= 1 && Expires >= 1 && Room >= 1 && Command.PlayerId == actor && held >= 1 &&
         held <= SpellButtons && Command.Move.X.Raw == 0 && Command.Move.Y.Raw == 0 &&
         NoActions(Command) && Within(Command.AimPoint.X, AimLimit) &&
         Within(Command.AimPoint.Y, AimLimit);
}

bool AuthorityGameInputReceipt::Valid() const noexcept {
  // ExecutionMask and ImmediateDash are left out because each of their values is acceptable.
  return Scope.Valid() && ActorId >= 1 && ActorId <= 4 && StateSequence >= 1 && Tick >= 0 &&
         Acknowledged >= 0 && PressAcknowledged >= 0 && CastAcknowledged >= 0;
}

namespace AuthorityGameInputCodec {

bool Valid(const AuthorityInput& input) noexcept {
  const sim::PlayerCommand& c = input.Command;
  // CastPress is not examined here; Write and TryRead check it separately with ValidFor. Clearing
  // the permitted bits from Pressed must leave 0, which also turns away negative values.
  return input.Sequence >= 1 && input.Tick >= 1 && input.PressSequence >= 0 &&
         input.PressExpires >= 0 && (input.Pressed & ~PressButtons) == 0 && c.PlayerId >= 1 &&
         c.PlayerId <= 4 && Held(c) >= 0 && Held(c) < 64 && NoActions(c) &&
         Within(c.Move.X, MoveLimit) && Within(c.Move.Y, MoveLimit) &&
         Within(c.AimPoint.X, AimLimit) && Within(c.AimPoint.Y, AimLimit);
}

int Write(const AuthorityActionScope& scope, const AuthorityInput& input,
          std::span<std::uint8_t> bytes) {
  // A cast sequence of 0 means there is no cast, and the short form of 110 bytes is written
  // instead of the 184-byte one.
  const bool cast = input.CastPress.Sequence != 0;
  const int size = cast ? BytesWithCast : Bytes;
  if (!scope.Valid() || !Valid(input) || bytes.data() == nullptr ||
      bytes.size() < static_cast<std::size_t>(size) ||
      (cast && !input.CastPress.ValidFor(input.Command.PlayerId)))
    return 0;
  PutAt(bytes, 0, InputMagic);
  PutAt(bytes, 4, Revision);
  PutScope(bytes, scope);
  PutAt(bytes, 28, input.Sequence);
  PutAt(bytes, 32, input.Tick);
  PutAt(bytes, 36, input.PressSequence);
  PutAt(bytes, 40, input.Pressed);
  PutAt(bytes, 44, input.PressExpires);
  CommandCodec::Write(input.Command, bytes, CommandOffset);
  if (cast) {
    // The cast block starts where the short form ends: three integers fill bytes 110 to 121, and
    // its command fills the 62 bytes from 122 up to 184.
    PutAt(bytes, 110, input.CastPress.Sequence);
    PutAt(bytes, 114, input.CastPress.Expires);
    PutAt(bytes, 118, input.CastPress.Room);
    CommandCodec::Write(input.CastPress.Command, bytes, 122);
  }
  return size;
}

bool TryRead(const AuthorityActionScope& scope, std::span<const std::uint8_t> bytes, int length,
             AuthorityInput& input) {
  input = AuthorityInput{};
  if (!scope.Valid() || bytes.data() == nullptr || (length != Bytes && length != BytesWithCast) ||
      bytes.size() < static_cast<std::size_t>(length))
    return false;
  if (GetAt(bytes, 0) != InputMagic || GetAt(bytes, 4) != Revision || !SameScope(bytes, scope))
    return false;
  AuthorityInput read;
  if (!ReadCommand(bytes, CommandOffset, read.Command)) return false;
  // The length alone tells whether a cast is present. A long packet whose cast sequence is 0 is
  // refused, since ValidFor wants at least 1.
  if (length == BytesWithCast) {
    AuthorityCastPress cast;
    if (!ReadCommand(bytes, 122, cast.Command)) return false;
    cast.Sequence = GetAt(bytes, 110);
    cast.Expires = GetAt(bytes, 114);
    cast.Room = GetAt(bytes, 118);
    if (!cast.ValidFor(read.Command.PlayerId)) return false;
    read.CastPress = std::move(cast);
  }
  read.Sequence = GetAt(bytes, 28);
  read.Tick = GetAt(bytes, 32);
  read.PressSequence = GetAt(bytes, 36);
  read.Pressed = GetAt(bytes, 40);
  read.PressExpires = GetAt(bytes, 44);
  if (!Valid(read)) return false;
  input = std::move(read);
  return true;
}

}  // namespace AuthorityGameInputCodec

namespace AuthorityGameInputReceiptCodec {

int Write(const AuthorityGameInputReceipt& receipt, std::span<std::uint8_t> bytes) {
  if (!receipt.Valid() || bytes.data() == nullptr || bytes.size() < static_cast<std::size_t>(Bytes))
    return 0;
  PutAt(bytes, 0, ReceiptMagic);
  PutAt(bytes, 4, Revision);
  PutScope(bytes, receipt.Scope);
  PutAt(bytes, 28, receipt.ActorId);
  PutAt(bytes, 32, receipt.StateSequence);
  PutAt(bytes, 36, receipt.Tick);
  PutAt(bytes, 40, receipt.Acknowledged);
  PutAt(bytes, 44, receipt.PressAcknowledged);
  // The 64-bit mask travels as two words, low half at 48 and high half at 52.
  PutAt(bytes, 48, static_cast<std::int32_t>(static_cast<std::uint32_t>(receipt.ExecutionMask)));
  PutAt(bytes, 52,
        static_cast<std::int32_t>(static_cast<std::uint32_t>(receipt.ExecutionMask >> 32)));
  PutAt(bytes, 56, receipt.ImmediateDash ? 1 : 0);
  PutAt(bytes, 60, receipt.CastAcknowledged);
  return Bytes;
}

// The scope comes from the caller and the packet must match it, so a receipt for another seat,
// phase or connection is refused. The length must be exactly 64, even when the receipt sits at the
// front of a longer message.
bool TryRead(bool authenticatedHost, const AuthorityActionScope& expected,
             std::span<const std::uint8_t> bytes, int length, AuthorityGameInputReceipt& receipt) {
  receipt = AuthorityGameInputReceipt{};
  if (!authenticatedHost || !expected.Valid() || bytes.data() == nullptr || length != Bytes ||
      bytes.size() < static_cast<std::size_t>(Bytes))
    return false;
  if (GetAt(bytes, 0) != ReceiptMagic || GetAt(bytes, 4) != Revision || !SameScope(bytes, expected))
    return false;
  const std::int32_t dash = GetAt(bytes, 56);
  if (dash != 0 && dash != 1) return false;
  // Both words pass through unsigned 32-bit values; otherwise a low word with its top bit set
  // would be sign-extended and fill the high half with ones.
  const std::uint64_t mask =
      static_cast<std::uint32_t>(GetAt(bytes, 48)) |
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(GetAt(bytes, 52))) << 32;
  AuthorityGameInputReceipt read(expected, GetAt(bytes, 28), GetAt(bytes, 32), GetAt(bytes, 36),
                                 GetAt(bytes, 40), GetAt(bytes, 44), mask, dash == 1,
                                 GetAt(bytes, 60));
  if (!read.Valid()) return false;
  receipt = read;
  return true;
}

}  // namespace AuthorityGameInputReceiptCodec

}  // namespace net

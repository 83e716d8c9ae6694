/*
 * Turns action batches and their results into little-endian messages and back, holding both
 * directions to the same rules. Each message is a nine-integer header and then fixed-size records,
 * so its length follows from the count alone. Writers validate everything before the first byte
 * goes out. Decoders check the header against the scope the caller expects, then the count and
 * exact length, then each record, which they build in the codec's own scratch arrays and copy out
 * only when the whole message has passed. Those arrays are shared between calls, so two decodes of
 * the same kind must not run at once on one codec.
 */
#include "net/authority/AuthorityActionCodec.h"

#include <algorithm>

#include "net/authority/AuthorityGameStateWire.h"
#include "sim/core/Errors.h"
#include "sim/core/catalogs/UltimateCatalog.h"

namespace net {

namespace {

constexpr std::int32_t BatchMagic = AuthorityMagic("VQGA");
constexpr std::int32_t ResultsMagic = AuthorityMagic("VQGR");
constexpr std::uint32_t LastKind = 26;
constexpr std::uint32_t LastAbility = 27;
// The shared 36-byte header plus the batch's sequence number; the action records start here.
constexpr int BatchPrefix = 40;

// The sign is tested first, because a negative length cast to size_t would become huge.
bool Holds(std::span<const std::uint8_t> buffer, int length) noexcept {
  return length >= 0 && static_cast<std::size_t>(length) <= buffer.size();
}

// Does no bounds check of its own, so callers prove that offset + 4 fits first. Bytes 02 01 00 00
// read as 258 on any machine, whatever its byte order.
std::int32_t At(std::span<const std::uint8_t> b, int offset) noexcept {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i)
    u |= static_cast<std::uint32_t>(b[static_cast<std::size_t>(offset + i)]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// The order here fixes the offsets ReadHeader uses: magic at 0, revision at 4, the scope from 8 to
// 27, context at 28 and count at 32.
void WriteHeader(AuthorityActionCodec::Writer& w, std::int32_t magic,
                 const AuthorityActionScope& scope, std::int32_t context, std::int32_t count) {
  w.Int(magic);
  w.Int(AuthorityActionCodec::Revision);
  w.Int(scope.Session);
  w.Int(scope.SeatId);
  w.Int(scope.OccupantGeneration);
  w.Int(scope.PhaseEpoch);
  w.Int(scope.ConnectionGeneration);
  w.Int(context);
  w.Int(count);
}

}  // namespace

// Bounded by Count rather than Capacity: a decode overwrites just the first Count entries, so
// later ones may still hold an earlier batch.
const sim::PlayerAction& AuthorityActionBatch::operator[](int index) const {
  if (index < 0 || index >= Count)
    throw sim::ArgumentOutOfRangeException("index", "Index was out of range.");
  return Actions[static_cast<std::size_t>(index)];
}

void AuthorityActionCodec::Writer::Int(std::int32_t value) {
  if (Position < 0 || static_cast<std::size_t>(Position) + 4 > Buffer.size())
    throw sim::ArgumentOutOfRangeException("buffer", "The value does not fit the buffer.");
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    Buffer[static_cast<std::size_t>(Position + i)] = static_cast<std::uint8_t>(u >> (8 * i));
  Position += 4;
}

void AuthorityActionCodec::Writer::Long(std::int64_t value) {
  const auto u = static_cast<std::uint64_t>(value);
  // Checks all eight bytes up front, so a value that does not fit throws before its low half is
  // written and Position stays put.
  if (Position < 0 || static_cast<std::size_t>(Position) + 8 > Buffer.size())
    throw sim::ArgumentOutOfRangeException("buffer", "The value does not fit the buffer.");
  Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(u)));
  Int(static_cast<std::int32_t>(static_cast<std::uint32_t>(u >> 32)));
}

std::int32_t AuthorityActionCodec::Reader::Int() {
  if (Position < 0 || static_cast<std::size_t>(Position) + 4 > Buffer.size())
    throw sim::ArgumentOutOfRangeException("buffer", "The value does not fit the buffer.");
  const std::int32_t v = At(Buffer, Position);
  Position += 4;
  return v;
}

std::int64_t AuthorityActionCodec::Reader::Long() {
  if (Position < 0 || static_cast<std::size_t>(Position) + 8 > Buffer.size())
    throw sim::ArgumentOutOfRangeException("buffer", "The value does not fit the buffer.");
  // Both halves go through uint32 before widening. A low half of 0xFFFFFFFF taken as a signed -1
  // would sign-extend and overwrite the high half.
  const auto low = static_cast<std::uint32_t>(Int());
  const auto high = static_cast<std::uint32_t>(Int());
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low);
}

// Looks at the first four bytes alone, enough to choose a decoder; a true answer says nothing
// about the rest of the message.
bool AuthorityActionCodec::IsBatch(std::span<const std::uint8_t> buffer, int length) noexcept {
  return length >= 4 && Holds(buffer, length) && At(buffer, 0) == BatchMagic;
}

bool AuthorityActionCodec::IsResults(std::span<const std::uint8_t> buffer, int length) noexcept {
  return length >= 4 && Holds(buffer, length) && At(buffer, 0) == ResultsMagic;
}

// The single rule for which actions may travel, used by writer and decoder alike. Each kind has
// its own range for value and ability, and the action is built only after both pass. A new kind
// needs a case here, and a higher LastKind if it lies beyond 26.
bool AuthorityActionCodec::TryAction(std::int32_t kind, std::int32_t value, std::int32_t ability,
                                     sim::PlayerAction& action) noexcept {
  action = {};
  // The unsigned cast folds two tests into one: -1 becomes 4294967295 and fails along with the
  // kinds that are too large.
  if (static_cast<std::uint32_t>(kind) > LastKind ||
      static_cast<std::uint32_t>(ability) > LastAbility)
    return false;
  using K = sim::ActionKind;
  const auto k = static_cast<K>(kind);
  const auto a = static_cast<sim::AbilityId>(ability);
  bool ok = false;
  switch (k) {
    case K::Equip:
      ok = value >= 1 && value <= 3;
      break;
    case K::SetKit:
      ok = value >= 0 && value <= 203 && ability != 0;
      break;
    case K::ChooseUltimate:
      ok = value == 0 && (ability == 0 || sim::UltimateCatalog::IsUltimate(a));
      break;
    // Kinds outside the three above carry no ability, so a nonzero one is refused before value is
    // looked at.
    default: {
      if (ability != 0) return false;
      switch (k) {
        case K::LearnNode:
        case K::BuyRelic:
        case K::Unlearn:
        case K::Ping:
          ok = value >= 0;
          break;
        case K::Buy:
          ok = value == 0 || value == 1;
          break;
        case K::Rest:
        case K::ClaimClass:
        case K::SwapClass:
          ok = value >= 0 && value <= 2;
          break;
        case K::Ready:
        case K::Unready:
        case K::Abandon:
        case K::ToggleCooldowns:
        case K::ClearEnemies:
        case K::RerollOffers:
        case K::VisitShop:
          ok = value == 0;
          break;
        case K::SpawnEnemies: {
          // Only a value within 24 bits is unpacked; the parts that come out are then checked one
          // by one.
          if (value < 0 || value >= (1 << 24)) return false;
          sim::EnemyKind enemy{};
          sim::EnemyModifier modifier{};
          int count = 0;
          sim::PlayerAction::UnpackSpawn(value, enemy, modifier, count);
          ok = static_cast<int>(enemy) <= 15 && static_cast<int>(modifier) <= 4 && count >= 1;
          break;
        }
        case K::UpgradeItem:
        case K::SellItem:
          ok = value >= 0 && value <= 3;
          break;
        case K::SetItem:
          ok = value >= 0 && value <= 115;
          break;
        case K::SpawnWarden:
          ok = value >= 1 && value <= 6;
          break;
        case K::SetPracticeFloor:
          ok = value >= 1 && value <= 30;
          break;
        case K::ChooseUltimateFacet:
          ok = sim::PlayerAction::ValidUltimateFacetChoice(value);
          break;
        case K::PickCard:
          // Admits remainders 0 to 2 on division by 4, from 8 up: 8, 9 and 10 pass, 11 fails, 12
          // passes.
          ok = value >= 8 && value % 4 != 3;
          break;
        case K::RerollCard:
          ok = value >= 2 && value % 2 == 0;
          break;
        default:
          ok = false;
          break;
      }
    }
  }
  if (!ok) return false;
  action = sim::PlayerAction(k, value, a);
  return true;
}

// Rebuilds the action from its own fields and drops the copy, so writing can never accept what
// decoding would refuse.
bool AuthorityActionCodec::ValidAction(const sim::PlayerAction& action) noexcept {
  sim::PlayerAction built;
  return TryAction(static_cast<std::int32_t>(action.Kind), action.Value,
                   static_cast<std::int32_t>(action.Ability), built);
}

// Accepts a result only if its batch identity matches the scope, its numbers are in range, and a
// refusal reason is present exactly when the outcome is Refused. The identity has to match because
// only the sequence is sent; the reader fills in the rest from its own scope. ConnectionGeneration
// is not part of that identity and is compared in ReadHeader instead.
bool AuthorityActionCodec::ValidResult(const AuthorityActionScope& scope,
                                       const AuthorityActionResult& r) noexcept {
  const auto outcome = static_cast<std::int32_t>(r.Outcome);
  if (r.Batch.Session != scope.Session || r.Batch.PlayerId != scope.SeatId ||
      r.Batch.Occupant != scope.OccupantGeneration || r.Batch.Phase != scope.PhaseEpoch ||
      r.Batch.Sequence < 1 || r.ActionIndex < 0 || r.ActionIndex > 255 || r.Tick < 0 ||
      r.StateRevision < 0 || r.Serial < 1 || outcome < 0 || outcome > 7)
    return false;
  if (r.Outcome == AuthorityActionOutcome::Refused) {
    if (!r.Refusal.has_value()) return false;
    const auto reason = static_cast<std::int32_t>(*r.Refusal);
    return reason >= 0 && reason <= MaxRefusal;
  }
  return !r.Refusal.has_value();
}

int AuthorityActionCodec::WriteBatch(const AuthorityActionBatch* batch,
                                     std::span<std::uint8_t> buffer) const {
  if (batch == nullptr || !batch->Scope.Valid()) return 0;
  const AuthorityActionScope& scope = batch->Scope;
  const AuthorityActionBatchId& id = batch->Id;
  if (id.Session != scope.Session || id.PlayerId != scope.SeatId ||
      id.Occupant != scope.OccupantGeneration || id.Phase != scope.PhaseEpoch || id.Sequence < 1 ||
      batch->ContextRevision < 1 || !CountValid(batch->Count, AuthorityActionBatch::Capacity))
    return 0;
  // Two actions take 40 + 2 * 12 = 64 bytes. Count was bounded above, so the product cannot
  // overflow.
  const int length = BatchPrefix + ActionBytes * batch->Count;
  if (buffer.size() < static_cast<std::size_t>(length)) return 0;
  // A separate pass ahead of the writing, so that one bad action returns 0 with the buffer
  // untouched.
  for (int i = 0; i < batch->Count; ++i)
    if (!ValidAction(batch->Actions[static_cast<std::size_t>(i)])) return 0;
  Writer w{buffer, 0};
  WriteHeader(w, BatchMagic, scope, batch->ContextRevision, batch->Count);
  w.Int(id.Sequence);
  for (int i = 0; i < batch->Count; ++i) {
    const sim::PlayerAction& a = batch->Actions[static_cast<std::size_t>(i)];
    w.Int(static_cast<std::int32_t>(a.Kind));
    w.Int(a.Value);
    w.Int(static_cast<std::int32_t>(a.Ability));
  }
  return length;
}

int AuthorityActionCodec::WriteResults(const AuthorityActionResultBatch* batch,
                                       std::span<std::uint8_t> buffer) const {
  if (batch == nullptr || !batch->Scope.Valid() || batch->ContextRevision < 1 ||
      !CountValid(batch->Count, AuthorityActionResultBatch::Capacity))
    return 0;
  // Two results take 36 + 2 * 32 = 100 bytes. With the size settled here, the Writer below has no
  // reason to throw.
  const int length = HeaderBytes + ResultBytes * batch->Count;
  if (buffer.size() < static_cast<std::size_t>(length)) return 0;
  for (int i = 0; i < batch->Count; ++i)
    if (!ValidResult(batch->Scope, batch->Results[static_cast<std::size_t>(i)])) return 0;
  Writer w{buffer, 0};
  WriteHeader(w, ResultsMagic, batch->Scope, batch->ContextRevision, batch->Count);
  for (int i = 0; i < batch->Count; ++i) {
    const AuthorityActionResult& r = batch->Results[static_cast<std::size_t>(i)];
    w.Int(r.Batch.Sequence);
    w.Int(r.ActionIndex);
    w.Int(r.Tick);
    w.Int(r.StateRevision);
    w.Long(r.Serial);
    w.Int(static_cast<std::int32_t>(r.Outcome));
    // -1 stands for no reason, since 0 is itself a valid one.
    w.Int(r.Refusal.has_value() ? static_cast<std::int32_t>(*r.Refusal) : -1);
  }
  return length;
}

bool AuthorityActionCodec::ReadHeader(std::span<const std::uint8_t> buffer, int length,
                                      std::int32_t magic, const AuthorityActionScope& expected,
                                      std::int32_t& context, std::int32_t& count) noexcept {
  context = 0;
  count = 0;
  // Has to come before any read: At is unchecked, and the last header field ends at byte 36.
  if (!expected.Valid() || length < HeaderBytes || !Holds(buffer, length)) return false;
  if (At(buffer, 0) != magic || At(buffer, 4) != Revision) return false;
  if (At(buffer, 8) != expected.Session || At(buffer, 12) != expected.SeatId ||
      At(buffer, 16) != expected.OccupantGeneration || At(buffer, 20) != expected.PhaseEpoch ||
      At(buffer, 24) != expected.ConnectionGeneration)
    return false;
  context = At(buffer, 28);
  // Handed back unjudged; each decoder tests it against its own capacity.
  count = At(buffer, 32);
  return context >= 1;
}

bool AuthorityActionCodec::TryDecodeBatch(std::span<const std::uint8_t> buffer, int length,
                                          const AuthorityActionScope& expected,
                                          AuthorityActionBatch* destination) {
  std::int32_t context = 0, count = 0;
  // The order matters: the count is bounded before it is multiplied, and the exact length match
  // both rejects trailing bytes and makes every read below safe to index.
  if (destination == nullptr || !ReadHeader(buffer, length, BatchMagic, expected, context, count) ||
      !CountValid(count, AuthorityActionBatch::Capacity) ||
      length != BatchPrefix + ActionBytes * count)
    return false;
  const std::int32_t sequence = At(buffer, 36);
  if (sequence < 1) return false;
  for (int i = 0; i < count; ++i) {
    const int at = BatchPrefix + ActionBytes * i;
    if (!TryAction(At(buffer, at), At(buffer, at + 4), At(buffer, at + 8),
                   _actions[static_cast<std::size_t>(i)]))
      return false;
  }
  // Reached only once every action has passed, so a bad last record leaves the destination whole.
  // The scope is copied from expected, which the header has already matched.
  destination->Scope = expected;
  destination->Id = Id(expected, sequence);
  destination->ContextRevision = context;
  destination->Count = count;
  std::copy_n(_actions.begin(), count, destination->Actions.begin());
  return true;
}

bool AuthorityActionCodec::TryDecodeResults(std::span<const std::uint8_t> buffer, int length,
                                            const AuthorityActionScope& expected,
                                            AuthorityActionResultBatch* destination) {
  std::int32_t context = 0, count = 0;
  if (destination == nullptr ||
      !ReadHeader(buffer, length, ResultsMagic, expected, context, count) ||
      !CountValid(count, AuthorityActionResultBatch::Capacity) ||
      length != HeaderBytes + ResultBytes * count)
    return false;
  Reader r{buffer.first(static_cast<std::size_t>(length)), HeaderBytes};
  for (int i = 0; i < count; ++i) {
    AuthorityActionResult& result = _results[static_cast<std::size_t>(i)];
    const std::int32_t sequence = r.Int();
    result.Batch = Id(expected, sequence);
    result.ActionIndex = r.Int();
    result.Tick = r.Int();
    result.StateRevision = r.Int();
    result.Serial = r.Long();
    // Any integer may be cast here, as the enum has a fixed underlying type; ValidResult then
    // refuses values outside 0 to 7.
    result.Outcome = static_cast<AuthorityActionOutcome>(r.Int());
    const std::int32_t refusal = r.Int();
    // Tested before the conversion below, which would otherwise turn -2 into "no reason" and let a
    // malformed record pass.
    if (refusal < -1 || refusal > MaxRefusal) return false;
    result.Refusal =
        refusal >= 0 ? std::optional(static_cast<sim::RefuseReason>(refusal)) : std::nullopt;
    // Also catches a reason that disagrees with the outcome, such as Refused with -1 or Accepted
    // with 5.
    if (!ValidResult(expected, result)) return false;
  }
  destination->Scope = expected;
  destination->ContextRevision = context;
  destination->Count = count;
  std::copy_n(_results.begin(), count, destination->Results.begin());
  return true;
}

}  // namespace net

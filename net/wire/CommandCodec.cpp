/*
 * Turns a player's command into its byte form and back. Writing lays down the header, seat,
 * movement, aim, buttons, recast ids and a counted action list. Reading consumes the same fields
 * in the same order through an offset that each helper advances, so the two sides must change
 * together. The checked read tests the length and the action count first, runs the plain read,
 * then limits the decoded values before handing the command over. Actions are rebuilt through the
 * factory for their kind, which is where an undefined kind is refused.
 */
#include "net/wire/CommandCodec.h"

#include <string>
#include <utility>

#include "net/wire/SimScalarCodec.h"
#include "net/wire/SimulationFormat.h"
#include "sim/core/Errors.h"
#include "sim/core/ids/RunEnums.h"

namespace net::CommandCodec {

namespace {

// The index is tested while still signed, so a negative offset throws here instead of turning into
// a huge unsigned index.
std::uint8_t Get(std::span<const std::uint8_t> buffer, int at) {
  if (at < 0 || static_cast<std::size_t>(at) >= buffer.size())
    throw sim::IndexOutOfRangeException();
  return buffer[static_cast<std::size_t>(at)];
}

void Put(std::span<std::uint8_t> buffer, int at, std::uint8_t value) {
  if (at < 0 || static_cast<std::size_t>(at) >= buffer.size())
    throw sim::IndexOutOfRangeException();
  buffer[static_cast<std::size_t>(at)] = value;
}

void WriteScalar(std::span<std::uint8_t> buffer, int& offset, sim::SimScalar value) {
  offset += SimScalarCodec::Write(buffer, offset, value);
}

sim::SimScalar ReadScalar(std::span<const std::uint8_t> buffer, int& offset) {
  int consumed = 0;
  const sim::SimScalar value = SimScalarCodec::Read(buffer, offset, consumed);
  offset += consumed;
  return value;
}

// Both ends are inclusive: with a limit of 1, exactly -1 and exactly 1 pass.
bool Within(sim::SimScalar v, int limit) noexcept {
  return v >= sim::SimScalar(-limit) && v <= sim::SimScalar(limit);
}

}  // namespace

// Stores the low byte first, so 258 becomes 2, 1, 0, 0. The value goes through an unsigned type so
// that negative numbers shift as plain bits. The offset moves only after all four bytes are
// stored.
void WriteInt32(std::span<std::uint8_t> buffer, int& offset, int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) Put(buffer, offset + i, static_cast<std::uint8_t>(bits >> (8 * i)));
  offset += 4;
}

// Each byte is widened to 32 unsigned bits before its shift; as a promoted int, a top byte of 128
// or more would shift into the sign bit.
int ReadInt32(std::span<const std::uint8_t> buffer, int& offset) {
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= std::uint32_t{Get(buffer, offset + i)} << (8 * i);
  offset += 4;
  return static_cast<int>(bits);
}

// Returns the bytes written, which is 62 plus 6 for each action: two actions take 74. The space is
// not measured beforehand, so a short buffer throws from a helper with the earlier fields already
// stored.
int Write(const sim::PlayerCommand& command, std::span<std::uint8_t> buffer, int offset) {
  // The count is one byte, and a command's list holds no more than it counts.
  static_assert(sim::ActionList::Capacity <= 255);
  // A command without a list and one with an empty list both write a count of 0, and Read gives
  // both back as no list.
  const std::size_t n = command.Actions ? command.Actions->size() : 0;
  const int start = offset;
  WriteInt32(buffer, offset, SimulationFormat::Magic);
  WriteInt32(buffer, offset, SimulationFormat::Revision);
  WriteInt32(buffer, offset, command.PlayerId);
  WriteScalar(buffer, offset, command.Move.X);
  WriteScalar(buffer, offset, command.Move.Y);
  WriteScalar(buffer, offset, command.AimPoint.X);
  WriteScalar(buffer, offset, command.AimPoint.Y);
  Put(buffer, offset++, static_cast<std::uint8_t>(static_cast<std::int32_t>(command.Held)));
  for (int slot = 0; slot < 4; ++slot) WriteInt32(buffer, offset, command.Recasts.Item(slot));
  Put(buffer, offset++, static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < n; ++i) {
    const sim::PlayerAction& action = (*command.Actions)[i];
    Put(buffer, offset++, static_cast<std::uint8_t>(static_cast<std::int32_t>(action.Kind)));
    WriteInt32(buffer, offset, action.Value);
    Put(buffer, offset++, static_cast<std::uint8_t>(static_cast<std::int32_t>(action.Ability)));
  }
  return offset - start;
}

sim::PlayerCommand Read(std::span<const std::uint8_t> buffer, int offset, int& consumed) {
  const int start = offset;
  // The left operand of || is evaluated first, so the magic is consumed before the revision, and a
  // foreign magic ends the read at once.
  if (ReadInt32(buffer, offset) != SimulationFormat::Magic ||
      ReadInt32(buffer, offset) != SimulationFormat::Revision)
    throw sim::ArgumentOutOfRangeException("buffer", "Incompatible simulation format.");
  const int playerId = ReadInt32(buffer, offset);
  // Each read advances the offset, so the fields are taken in separate statements. C++ leaves the
  // evaluation order of function arguments open, and reading inside the constructor calls could
  // swap X with Y or one recast slot with another.
  const sim::SimScalar moveX = ReadScalar(buffer, offset);
  const sim::SimScalar moveY = ReadScalar(buffer, offset);
  const sim::SimScalar aimX = ReadScalar(buffer, offset);
  const sim::SimScalar aimY = ReadScalar(buffer, offset);
  const auto held = static_cast<sim::Buttons>(Get(buffer, offset++));
  const int primary = ReadInt32(buffer, offset);
  const int secondary = ReadInt32(buffer, offset);
  const int slotQ = ReadInt32(buffer, offset);
  const int slotE = ReadInt32(buffer, offset);
  const sim::RecastIntents recasts(primary, secondary, slotQ, slotE);
  const int n = Get(buffer, offset++);
  // A one-byte count fits the list, so a peer's or a file's count cannot overrun it.
  static_assert(sim::ActionList::Capacity >= 255);
  std::optional<sim::ActionList> actions;
  if (n > 0) {
    actions.emplace();
    for (int i = 0; i < n; ++i) {
      const auto kind = static_cast<sim::ActionKind>(Get(buffer, offset++));
      const int value = ReadInt32(buffer, offset);
      const auto ability = static_cast<sim::AbilityId>(Get(buffer, offset++));
      actions->push_back(Reconstruct(kind, value, ability));
    }
  }
  consumed = offset - start;
  return sim::PlayerCommand(playerId, sim::Vec2(moveX, moveY), sim::Vec2(aimX, aimY), held,
                            std::move(actions), recasts);
}

bool TryRead(std::span<const std::uint8_t> buffer, int offset, int available,
             sim::PlayerCommand& command, int& consumed) {
  // The output is cleared before the first test, and decoding goes into a local, so a refused
  // command never leaks partly read fields to the caller.
  command = sim::PlayerCommand();
  consumed = 0;
  if (offset < 0 || available < HeaderSize || buffer.data() == nullptr ||
      std::int64_t{offset} + available > static_cast<std::int64_t>(buffer.size()))
    return false;
  // The action count is the last header byte, at offset + 61. A count of 3 needs 62 + 18 = 80
  // bytes, so 79 available is refused. This must precede Read: running off the buffer throws
  // IndexOutOfRangeException, which the handler below does not catch.
  if (BytesFor(buffer[static_cast<std::size_t>(offset + HeaderSize - 1)]) > available) return false;
  sim::PlayerCommand decoded;
  int length = 0;
  try {
    decoded = Read(buffer, offset, length);
  } catch (const sim::ArgumentOutOfRangeException&) {
    return false;
  }
  // Bits no button defines would reach the simulation as input no seat can give.
  constexpr std::int32_t kDefinedButtons = 63;
  // The mask 63 covers bits 0 to 5, so a held byte of 63 passes and 64 is refused.
  if ((static_cast<std::int32_t>(decoded.Held) & ~kDefinedButtons) != 0) return false;
  if (!Within(decoded.Move.X, 1) || !Within(decoded.Move.Y, 1) ||
      !Within(decoded.AimPoint.X, SimulationFormat::AimCoordinateLimit) ||
      !Within(decoded.AimPoint.Y, SimulationFormat::AimCoordinateLimit))
    return false;
  command = std::move(decoded);
  consumed = length;
  return true;
}

// Passes on only what each kind uses: Ready ignores both value and ability, Buy ignores the
// ability. A new kind needs a case here, or its commands can be written but not read back.
sim::PlayerAction Reconstruct(sim::ActionKind kind, int value, sim::AbilityId ability) {
  using sim::ActionKind;
  using sim::PlayerAction;
  switch (kind) {
    case ActionKind::LearnNode:
      return PlayerAction::Learn(value);
    case ActionKind::Equip:
      return PlayerAction::Equip(value, ability);
    case ActionKind::Buy:
      return PlayerAction::Buy(static_cast<sim::ShopItem>(value));
    case ActionKind::Rest:
      return PlayerAction::Rest(static_cast<sim::RestChoice>(value));
    case ActionKind::BuyRelic:
      return PlayerAction::BuyRelic(value);
    case ActionKind::ClaimClass:
      return PlayerAction::ClaimClass(static_cast<sim::ClassId>(value));
    case ActionKind::Ready:
      return PlayerAction::Ready();
    case ActionKind::Unready:
      return PlayerAction::Unready();
    case ActionKind::Abandon:
      return PlayerAction::Abandon();
    case ActionKind::Unlearn:
      return PlayerAction::Unlearn(value);
    case ActionKind::SwapClass:
      return PlayerAction::SwapClass(static_cast<sim::ClassId>(value));
    case ActionKind::ToggleCooldowns:
      return PlayerAction::ToggleCooldowns();
    case ActionKind::SpawnEnemies:
      return PlayerAction::SpawnEnemies(value);
    case ActionKind::ClearEnemies:
      return PlayerAction::ClearEnemies();
    case ActionKind::UpgradeItem:
      return PlayerAction::UpgradeItem(value);
    case ActionKind::RerollOffers:
      return PlayerAction::RerollOffers();
    case ActionKind::SetItem:
      // Two fields share the value: the low two bits are the second argument and the rest is the
      // relic id. A value of 14 gives relic 3 and 2.
      return PlayerAction::SetItem(static_cast<sim::RelicId>(value >> 2), value & 3);
    case ActionKind::SellItem:
      return PlayerAction::SellItem(value);
    case ActionKind::VisitShop:
      return PlayerAction::VisitShop();
    case ActionKind::SpawnWarden:
      return PlayerAction::SpawnWarden(value);
    case ActionKind::SetPracticeFloor:
      return PlayerAction::SetPracticeFloor(value);
    case ActionKind::Ping:
      return PlayerAction::Ping(value);
    case ActionKind::ChooseUltimateFacet:
      return PlayerAction::ChooseUltimateFacet(value);
    case ActionKind::PickCard:
      return PlayerAction::PickCard(value);
    case ActionKind::SetKit:
      return PlayerAction::SetKit(ability, value);
    case ActionKind::ChooseUltimate:
      return PlayerAction::ChooseUltimate(ability);
    case ActionKind::RerollCard:
      return PlayerAction::RerollCard(value);
  }
  // The kind is cast from a raw byte and may match no case. This exception type is the one TryRead
  // turns into false.
  throw sim::ArgumentOutOfRangeException("kind", std::to_string(static_cast<std::int32_t>(kind)),
                                         "unknown ActionKind on the wire");
}

}  // namespace net::CommandCodec

/*
 * Checks the byte codec for player commands: 62 fixed bytes, then 6 for each action. Commands
 * built by the helpers go through Write and come back through Read, which throws on malformed
 * bytes, and through TryRead, which instead returns false with a default command and zero bytes
 * consumed. TryRead is the stricter of the two and also refuses out-of-range vectors that Read
 * accepts. Bot runs over twenty seeds check that the commands of simulated play pass it too.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/wire/CommandCodec.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "tests/support/SimMatchers.h"
#include "tools/common/SeatDriver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::AbilityId;
using sim::ActionKind;
using sim::Buttons;
using sim::PlayerAction;
using sim::PlayerCommand;
using sim::SimScalar;
using sim::Vec2;
namespace CommandCodec = net::CommandCodec;

// The fields sit at awkward values: a fraction, negatives, a raw number wider than 32 bits and the
// largest int as a recast id. An empty list becomes nullopt, which is what Read gives back for a
// count of zero.
PlayerCommand Command(int seat, std::vector<PlayerAction> actions) {
  return PlayerCommand(seat, Vec2(SimScalar::Decimal("0.5"), SimScalar(-1)),
                       Vec2(SimScalar::FromRaw(-0x1234567890LL), SimScalar(8192)),
                       Buttons::Primary | Buttons::Dash,
                       actions.empty() ? std::nullopt : std::optional(std::move(actions)),
                       sim::RecastIntents(seat, 0, 0x7FFFFFFF, 12));
}

Bytes Encode(const PlayerCommand& command) {
  const int n = command.Actions ? static_cast<int>(command.Actions->size()) : 0;
  Bytes bytes(static_cast<std::size_t>(CommandCodec::BytesFor(n)));
  EXPECT_EQ(CommandCodec::Write(command, bytes, 0), CommandCodec::BytesFor(n));
  return bytes;
}

// One action of every kind, with the value each factory keeps.
std::vector<PlayerAction> EveryKind() {
  std::vector<PlayerAction> actions;
  // Values run from -400 at kind 0 to 562 at kind 26, so both signs are tried. Reconstruct drops
  // the parts a kind does not keep, so these actions already have the form they must come back in.
  for (int kind = 0; kind <= 26; ++kind)
    actions.push_back(CommandCodec::Reconstruct(static_cast<ActionKind>(kind), kind * 37 - 400,
                                                static_cast<AbilityId>(kind % 13)));
  actions.push_back(PlayerAction::SetItem(static_cast<sim::RelicId>(-3), 2));
  actions.push_back(PlayerAction::PickCard(6, 2, true));
  actions.push_back(PlayerAction::SetKit(AbilityId::Meteor, sim::FacetId{}, 1));
  return actions;
}

TEST(CommandCodec, EveryKindAndSeatRoundTripsAtItsExactSize) {
  for (const int seat : {1, 2, 3, 4, sim::SimWorld::HubEntityIdStart + 7}) {
    SCOPED_TRACE(seat);
    const PlayerCommand command = Command(seat, EveryKind());
    const Bytes bytes = Encode(command);
    // EveryKind gives 27 + 3 = 30 actions, so the record is 62 + 180 = 242 bytes.
    ASSERT_EQ(bytes.size(), 62u + 6u * command.Actions->size());
    int consumed = 0;
    EXPECT_EQ(CommandCodec::Read(bytes, 0, consumed), command);
    EXPECT_EQ(consumed, static_cast<int>(bytes.size()));
    PlayerCommand guarded;
    EXPECT_TRUE(CommandCodec::TryRead(bytes, 0, static_cast<int>(bytes.size()), guarded, consumed));
    EXPECT_EQ(guarded, command);
  }
}

TEST(CommandCodec, TheHeaderLaysOutEveryFieldAtItsOffset) {
  const Bytes bytes = Encode(Command(3, {PlayerAction(ActionKind::Equip, -2, AbilityId::Meteor)}));
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8), (Bytes{'V', 'Q', 'X', 'Q', 24, 0, 0, 0}));
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 12), (Bytes{3, 0, 0, 0}));
  // The X of the move, 0.5, is a 64-bit fixed-point number with 32 fractional bits, so its raw
  // value is 0x80000000, stored low byte first.
  EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 20), (Bytes{0, 0, 0, 0x80, 0, 0, 0, 0}));
  EXPECT_EQ(bytes[44], 17);  // Primary | Dash
  // Four 32-bit recast ids: the seat 3, then 0, 0x7FFFFFFF and 12.
  EXPECT_EQ(Bytes(bytes.begin() + 45, bytes.begin() + 61),
            (Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 12, 0, 0, 0}));
  EXPECT_EQ(bytes[61], 1);
  // An action is its kind, a 32-bit value and its ability: 1 + 4 + 1 bytes. The value -2 is stored
  // in two's complement as FE FF FF FF.
  EXPECT_EQ(Bytes(bytes.begin() + 62, bytes.end()),
            (Bytes{1, 0xFE, 0xFF, 0xFF, 0xFF, static_cast<std::uint8_t>(AbilityId::Meteor)}));
}

TEST(CommandCodec, NoActionsIs62BytesAnd255Is1592) {
  const Bytes empty = Encode(Command(1, {}));
  ASSERT_EQ(empty.size(), 62u);
  EXPECT_EQ(empty[61], 0);
  int consumed = 0;
  EXPECT_FALSE(CommandCodec::Read(empty, 0, consumed).Actions.has_value());
  EXPECT_EQ(consumed, 62);
  EXPECT_EQ(Encode(Command(1, std::vector<PlayerAction>(255, PlayerAction::Ready()))).size(),
            1592u);
  // 256 actions would need 62 + 6 * 256 = 1598 bytes, so this buffer is large enough and the count
  // itself is what gets refused. It has a single byte, at offset 61.
  Bytes big(2000);
  EXPECT_THAT([&] { CommandCodec::Write(Command(1, std::vector<PlayerAction>(256)), big, 0); },
              ThrowsSim<sim::ArgumentOutOfRangeException>("a command carries at most 255 actions",
                                                          "command"));
}

// The wire gives every action a value and an ability, whatever its kind, and Reconstruct throws
// away what the kind has no use for. ChooseUltimate keeps just the ability, Buy just the value,
// Ready neither and SetKit both.
TEST(CommandCodec, ReconstructKeepsOnlyWhatEachFactoryTakes) {
  EXPECT_EQ(CommandCodec::Reconstruct(ActionKind::ChooseUltimate, 7, static_cast<AbilityId>(3)),
            PlayerAction(ActionKind::ChooseUltimate, 0, static_cast<AbilityId>(3)));
  EXPECT_EQ(CommandCodec::Reconstruct(ActionKind::Ready, 9, static_cast<AbilityId>(5)),
            PlayerAction::Ready());
  EXPECT_EQ(CommandCodec::Reconstruct(ActionKind::Buy, 9, static_cast<AbilityId>(5)),
            PlayerAction(ActionKind::Buy, 9, AbilityId::None));
  for (const int value : {-7, -1, 0, 5, 0x7FFFFFFF, -0x7FFFFFFF - 1})
    EXPECT_EQ(CommandCodec::Reconstruct(ActionKind::SetItem, value, AbilityId::None).Value, value);
  EXPECT_EQ(CommandCodec::Reconstruct(ActionKind::SetKit, 9, AbilityId::Meteor),
            PlayerAction(ActionKind::SetKit, 9, AbilityId::Meteor));
}

// One byte to overwrite in a valid record, at an offset from its start, and the exception text and
// parameter name that Read must then give.
struct Malformed {
  const char* Name;
  int At;
  std::uint8_t Byte;
  const char* Message;
  const char* Param;
};

TEST(CommandCodec, MalformedBytesGetTheirExactFailures) {
  // Byte 48 is the top byte of the first recast id, at 45 to 48, so 0x80 there sets its sign. Byte
  // 62 is the first action's kind, and 27 is the first number past the known kinds 0 to 26.
  const Malformed cases[] = {
      {"foreign magic", 0, 'W', "Incompatible simulation format.", "buffer"},
      {"revision 23", 4, 23, "Incompatible simulation format.", "buffer"},
      {"negative recast", 48, 0x80, "Recast IDs cannot be negative.", "primary"},
      {"kind 27", 62, 27, "unknown ActionKind on the wire", "kind"},
      {"kind 255", 62, 255, "unknown ActionKind on the wire", "kind"},
  };
  const Bytes good = Encode(Command(2, {PlayerAction::Ready()}));
  for (const Malformed& c : cases) {
    SCOPED_TRACE(c.Name);
    Bytes bytes = good;
    bytes[static_cast<std::size_t>(c.At)] = c.Byte;
    int consumed = 9;
    EXPECT_THAT([&] { CommandCodec::Read(bytes, 0, consumed); },
                ThrowsSim<sim::ArgumentOutOfRangeException>(c.Message, c.Param));
    // The command starts as something other than the default, so the comparison below shows that a
    // failed TryRead resets its output and does not just leave it alone.
    PlayerCommand command = Command(4, {PlayerAction::Abandon()});
    EXPECT_FALSE(
        CommandCodec::TryRead(bytes, 0, static_cast<int>(bytes.size()), command, consumed));
    EXPECT_EQ(command, PlayerCommand());
    EXPECT_EQ(consumed, 0);
  }
  Bytes kind = good;
  kind[62] = 27;
  try {
    int consumed = 0;
    CommandCodec::Read(kind, 0, consumed);
    FAIL();
  } catch (const sim::ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "27");
  }
}

TEST(CommandCodec, TryReadRefusesBadWindowsAndOutOfRangeVectors) {
  const Bytes good = Encode(Command(1, {PlayerAction::Ready(), PlayerAction::Unready()}));
  const int size = static_cast<int>(good.size());
  PlayerCommand command;
  int consumed = 7;
  EXPECT_FALSE(CommandCodec::TryRead(good, 0, 61, command, consumed));
  EXPECT_EQ(consumed, 0);
  EXPECT_FALSE(
      CommandCodec::TryRead(good, 0, size - 1, command, consumed));  // count says 2 actions
  // A negative offset is refused, and so is a window of the full size starting at 1, which would
  // run one byte past the end.
  EXPECT_FALSE(CommandCodec::TryRead(good, -1, size, command, consumed));
  EXPECT_FALSE(CommandCodec::TryRead(good, 1, size, command, consumed));
  EXPECT_FALSE(CommandCodec::TryRead({}, 0, size, command, consumed));

  auto with = [&](Vec2 move, Vec2 aim) {
    PlayerCommand c = Command(1, {});
    c.Move = move;
    c.AimPoint = aim;
    return Encode(c);
  };
  const SimScalar one = SimScalar(1);
  const SimScalar aim = SimScalar(8192);
  // The limits are inclusive, 1 on each axis of the move and 8192 on each axis of the aim point.
  // The cases below go past them, some by a single raw step.
  EXPECT_TRUE(
      CommandCodec::TryRead(with(Vec2(one, -one), Vec2(aim, -aim)), 0, 62, command, consumed));
  const SimScalar above = SimScalar::FromRaw(one.Raw + 1);
  for (const Bytes& bad :
       {with(Vec2(above, 0), Vec2()), with(Vec2(0, -above), Vec2()),
        with(Vec2(), Vec2(SimScalar::FromRaw(aim.Raw + 1), 0)), with(Vec2(), Vec2(0, -8193))}) {
    EXPECT_FALSE(CommandCodec::TryRead(bad, 0, 62, command, consumed));
    EXPECT_EQ(command, PlayerCommand());
    EXPECT_EQ(consumed, 0);
  }
  // Read takes what TryRead refuses.
  const Bytes fast = with(Vec2(3, 0), Vec2());
  EXPECT_EQ(CommandCodec::Read(fast, 0, consumed).Move, Vec2(3, 0));
  EXPECT_FALSE(CommandCodec::TryRead(fast, 0, 62, command, consumed));
}

TEST(CommandCodec, TryReadTakesOnlyDefinedButtons) {
  PlayerCommand all = Command(1, {});
  all.Held = Buttons::Primary | Buttons::Secondary | Buttons::SlotQ | Buttons::SlotE |
             Buttons::Dash | Buttons::Ultimate;
  PlayerCommand command;
  int consumed = 0;
  EXPECT_TRUE(CommandCodec::TryRead(Encode(all), 0, 62, command, consumed));
  EXPECT_EQ(command.Held, all.Held);
  // Neither bit belongs to a named button, and either one alone is enough for a refusal.
  for (const int bit : {64, 128}) {
    PlayerCommand undefined = all;
    undefined.Held = static_cast<Buttons>(bit);
    EXPECT_FALSE(CommandCodec::TryRead(Encode(undefined), 0, 62, command, consumed)) << bit;
    EXPECT_EQ(consumed, 0);
  }
}

// The bots' commands go into recordings and onto the wire, whose readers
// take only what the guarded decoder takes.
TEST(CommandCodec, TwentySeededBotRunsGiveOnlyCommandsTryReadTakes) {
  Bytes buffer(CommandCodec::MaxBytes);
  int commands = 0;
  for (std::int32_t seed = 1; seed <= 20; ++seed) {
    const int seats = 1 + seed % 4;
    sim::Simulation simulation(nullptr, seed);
    std::vector<sim::ClassId> classes;
    for (int i = 0; i < seats; ++i) classes.push_back(static_cast<sim::ClassId>(i % 3));
    simulation.StartRun(seed, classes);
    headless::SeatDriver driver(seats);
    for (int tick = 0; tick < 3000 && !simulation.World().Run->Over; ++tick) {
      const std::vector<PlayerCommand>& sent = driver.Commands(simulation.World());
      for (const PlayerCommand& c : sent) {
        // The returned size is the window for TryRead, because the buffer is reused and may still
        // hold the tail of a longer command.
        const int size = CommandCodec::Write(c, buffer, 0);
        PlayerCommand back;
        int consumed = 0;
        ASSERT_TRUE(CommandCodec::TryRead(buffer, 0, size, back, consumed))
            << "seed " << seed << " tick " << tick << " player " << c.PlayerId << " move "
            << c.Move.X.Raw << "," << c.Move.Y.Raw;
        ++commands;
      }
      simulation.Step(sent);
    }
  }
  // Guards against runs that end early and check next to nothing. The seats add up to 50 over the
  // twenty seeds, so at one command per seat and tick the full 3000 ticks would give 150000.
  EXPECT_GT(commands, 100000);
}

TEST(CommandCodec, TryReadLeavesTrailingBytesToTheCaller) {
  Bytes bytes = Encode(Command(2, {PlayerAction::Ping(77)}));
  // Five bytes go in front and ten behind. From offset 5 the window is 78 bytes, yet just 62 + 6 =
  // 68 belong to the command, and consumed tells the caller where the rest begins.
  bytes.insert(bytes.begin(), 5, 0xAA);
  bytes.resize(bytes.size() + 10, 0xBB);
  PlayerCommand command;
  int consumed = 0;
  EXPECT_TRUE(
      CommandCodec::TryRead(bytes, 5, static_cast<int>(bytes.size()) - 5, command, consumed));
  EXPECT_EQ(consumed, 68);
  EXPECT_EQ(command.PlayerId, 2);
}

}  // namespace

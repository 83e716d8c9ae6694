/*
 * Pins down the byte layout PlayerLook uses on the wire, and its behaviour as a value. Written
 * gives the writer a buffer of exact size, and the tests compare those bytes with hand-built ones,
 * damage them, or feed them back through Read. Read and Write both work from a caller's offset, so
 * most cases check where it ends up as well as the look that comes out.
 */
#include "game/profile/PlayerLook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/core/Errors.h"

namespace {

using game::CosmeticSlot;
using game::PlayerLook;
using sim::ClassId;
namespace Wire = game::PlayerLookWire;
using Bytes = std::vector<std::uint8_t>;

Bytes Written(const PlayerLook& look) {
  // The 0xAA filler differs from the 0xFF of an empty slot, so a byte the writer skipped shows up
  // in the comparison.
  Bytes out(Wire::Bytes, 0xAA);
  std::size_t offset = 0;
  Wire::Write(&look, out, offset);
  EXPECT_EQ(offset, Wire::Bytes);
  return out;
}

TEST(PlayerLookWire, WritesTitleHeaderAndEveryClassSlot) {
  PlayerLook look("frost-master");
  look.Set(ClassId::Stormcaller, CosmeticSlot::Hat, "storm-master-hat");
  Bytes expected{0x04, 0x00, 0x03, 0x03};
  // Seven empty two-byte items fill the 14 bytes. The hat comes next at index 2 * 3 + 1 = 7, and
  // the last slot stays empty: 4 + 9 * 2 = 22 bytes in all.
  expected.insert(expected.end(), 14, 0xFF);
  expected.insert(expected.end(), {0x07, 0x00, 0xFF, 0xFF});
  ASSERT_EQ(Wire::Bytes, 22u);
  EXPECT_EQ(Written(look), expected);

  std::size_t offset = 0;
  const PlayerLook read = Wire::Read(expected, offset, expected.size());
  EXPECT_EQ(offset, 22u);
  EXPECT_EQ(read, look);
}

TEST(PlayerLookWire, ShortMisplacedAndDefaultLooks) {
  Bytes bytes = Written(PlayerLook("storm-adept"));
  std::size_t offset = 0;
  // One byte short of a whole look: the result is the default and the offset stays put.
  EXPECT_TRUE(Wire::Read(bytes, offset, 21).IsDefault());
  EXPECT_EQ(offset, 0u);

  // The Stormcaller's hat names a cape (item 6).
  bytes[4 + 2 * (2 * 3 + 1)] = 6;
  // Items are low byte first, so 6 then 0 reads as item 6. Only the mismatched slot is dropped;
  // the title survives.
  bytes[4 + 2 * (2 * 3 + 1) + 1] = 0;
  offset = 0;
  const PlayerLook read = Wire::Read(bytes, offset, bytes.size());
  EXPECT_EQ(read.Item(ClassId::Stormcaller, CosmeticSlot::Hat), "");
  EXPECT_EQ(read.Title(), "storm-adept");

  // Unknown title, no items: the shared default.
  Bytes empty = Written(PlayerLook("not-an-achievement"));
  offset = 0;
  EXPECT_TRUE(Wire::Read(empty, offset, empty.size()).IsDefault());
  EXPECT_EQ(offset, 22u);
  offset = 0;
  Wire::Write(nullptr, empty, offset);
  EXPECT_EQ(empty, Written(PlayerLook::Default()));
  // From offset 1 only 21 bytes are left. The throw must leave the offset as it was.
  offset = 1;
  EXPECT_THROW(Wire::Write(nullptr, empty, offset), sim::ArgumentOutOfRangeException);
  EXPECT_EQ(offset, 1u);
}

TEST(PlayerLookWire, PeerWithMoreClassesIsReadPast) {
  // Title none, C = 4, S = 3, inside a longer message starting at 3.
  Bytes message(3, 0x11);
  message.insert(message.end(), {0xFF, 0xFF, 0x04, 0x03});
  for (int c = 0; c < 4; ++c)
    for (int s = 0; s < 3; ++s) {
      int item = 0xFFFF;
      if (c == 0 && s == 2) item = 2;  // flame-archmage-staff
      if (c == 3 && s == 0) item = 0;  // a fourth class this build lacks
      message.push_back(static_cast<std::uint8_t>(item & 0xFF));
      message.push_back(static_cast<std::uint8_t>(item >> 8));
    }
  message.insert(message.end(), 5, 0x22);
  std::size_t offset = 3;
  const PlayerLook read = Wire::Read(message, offset, message.size());
  // The reader steps over all 4 * 3 two-byte items, including the class it cannot keep, and stops
  // before the 0x22 bytes. Stopping after three classes would misplace whatever follows in the
  // message.
  EXPECT_EQ(offset, 3u + 4u + 24u);
  EXPECT_EQ(read.Item(ClassId::Pyromancer, CosmeticSlot::Staff), "flame-archmage-staff");
  EXPECT_EQ(read.ToString(), "PlayerLook( flame-archmage-staff)");
}

TEST(PlayerLook, ValueSemanticsAndErrors) {
  PlayerLook a("storm-master");
  PlayerLook b("storm-master");
  a.Set(ClassId::Cryomancer, CosmeticSlot::Cape, "frost-adept-cape");
  EXPECT_NE(a, b);
  b.Set(ClassId::Cryomancer, CosmeticSlot::Cape, "frost-adept-cape");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.Hash(), b.Hash());
  EXPECT_EQ(a.ToString(), "PlayerLook(storm-master frost-adept-cape)");
  EXPECT_THROW((void)a.Item(3, 0), sim::ArgumentOutOfRangeException);
  EXPECT_THROW((void)a.Item(0, -1), sim::ArgumentOutOfRangeException);
  // The cast gets past const at compile time, so the refusal tested here is the one Set makes at
  // run time.
  PlayerLook& frozen = const_cast<PlayerLook&>(PlayerLook::Default());
  try {
    frozen.Set(0, 0, "flame-adept-cape");
    FAIL() << "Default changed";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "PlayerLook.Default cannot change.");
  }
  EXPECT_EQ(PlayerLook::Default(), PlayerLook());
}

}  // namespace

// The presence's frames, JSON texts and lines.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/presence/DiscordActivity.h"
#include "game/presence/DiscordFrame.h"
#include "game/presence/DiscordPresenceText.h"
#include "tests/game/presence/DiscordStandIn.h"

namespace {

namespace Frame = game::DiscordFrame;
using game::PresenceScene;
using game::PresenceState;
using presence_testing::Bytes;
using presence_testing::RawHead;

// Takes the first vector by value, so the caller's bytes stay as they were and can be joined
// again.
std::vector<std::byte> Join(std::vector<std::byte> a, const std::vector<std::byte>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DiscordFrameTest, EncodesALittleEndianHeadBeforeThePayload) {
  const auto ping = Frame::Encode(Frame::Opcode::Ping, "{}");
  ASSERT_TRUE(ping.has_value());
  // Ten bytes in all: 03 00 00 00 for the opcode, 02 00 00 00 for the length, then the two of the
  // payload.
  EXPECT_EQ(*ping, Join(RawHead(3, 2), Bytes("{}")));
  const auto empty = Frame::Encode(Frame::Opcode::Handshake, "");
  ASSERT_TRUE(empty.has_value());
  // An empty payload is still a frame, just the 8 bytes of head.
  EXPECT_EQ(*empty, RawHead(0, 0));

  const std::string most(Frame::MaxPayloadBytes, 'a');
  const auto full = Frame::Encode(Frame::Opcode::Frame, most);
  ASSERT_TRUE(full.has_value());
  // The largest payload, 65,536 bytes, plus the head of 8. Its length is 0x10000, which sets the
  // third length byte and so shows that more than two bytes are written.
  EXPECT_EQ(full->size(), 65'544u);
  EXPECT_EQ(std::vector<std::byte>(full->begin(), full->begin() + 8), RawHead(1, 65'536));
  EXPECT_FALSE(Frame::Encode(Frame::Opcode::Frame, most + "a").has_value());
  // -1 and 5 lie just outside the opcodes 0 to 4 and give no frame, even with a fine payload.
  EXPECT_FALSE(Frame::Encode(-1, "{}").has_value());
  EXPECT_FALSE(Frame::Encode(5, "{}").has_value());
}

TEST(DiscordFrameTest, DecodesOnlyWholeFramesAndRefusesBadHeads) {
  // A payload of 7 bytes, so the whole frame is 15.
  const std::vector<std::byte> pong = *Frame::Encode(Frame::Opcode::Pong, R"({"x":1})");
  struct Case {
    const char* Name;
    std::vector<std::byte> Buffer;
    Frame::Decoded Expected;
    // Compared for the Ok rows alone; the other rows leave it at 0.
    std::size_t Consumed = 0;
  };
  // The short rows stop one byte before a boundary: 7 of the 8 head bytes, then 14 of the frame's
  // 15. The row with a following head holds 23 bytes and must consume 15, since a reader advances
  // by that count to find the next frame. The last two rows fix the limit: 65,537 is refused,
  // while 65,536 waits for its payload.
  const Case cases[] = {
      {"nothing", {}, Frame::Decoded::NeedMore},
      {"seven bytes", std::vector<std::byte>(pong.begin(), pong.begin() + 7),
       Frame::Decoded::NeedMore},
      {"head and part of the payload", std::vector<std::byte>(pong.begin(), pong.end() - 1),
       Frame::Decoded::NeedMore},
      {"a whole frame", pong, Frame::Decoded::Ok, pong.size()},
      {"a frame and the start of the next", Join(pong, RawHead(1, 4)), Frame::Decoded::Ok,
       pong.size()},
      {"opcode 5", Join(RawHead(5, 0), {}), Frame::Decoded::Invalid},
      {"opcode 0xFFFFFFFF", RawHead(0xFFFF'FFFFU, 2), Frame::Decoded::Invalid},
      {"negative length", RawHead(1, 0x8000'0000U), Frame::Decoded::Invalid},
      // Refused from the head alone, before any of the payload came.
      {"length 65,537", RawHead(1, 65'537), Frame::Decoded::Invalid},
      {"length 65,536, payload missing", RawHead(1, 65'536), Frame::Decoded::NeedMore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Starting values that differ from the expected ones, so an Ok result has to have written all
    // three.
    Frame::Opcode opcode = Frame::Opcode::Handshake;
    std::string json = "untouched";
    std::size_t consumed = 0;
    EXPECT_EQ(Frame::TryDecode(c.Buffer, opcode, json, consumed), c.Expected);
    if (c.Expected != Frame::Decoded::Ok) continue;
    EXPECT_EQ(opcode, Frame::Opcode::Pong);
    EXPECT_EQ(json, R"({"x":1})");
    EXPECT_EQ(consumed, c.Consumed);
  }
}

TEST(DiscordActivityTest, QuotesEscapeControlsQuotesAndBackslashesOnly) {
  using game::DiscordActivity::Quote;
  // No value becomes the JSON word null, while an empty text becomes a pair of quotes.
  EXPECT_EQ(Quote(std::nullopt), "null");
  EXPECT_EQ(Quote(""), R"("")");
  EXPECT_EQ(Quote("tab\tlf\ncr\r\"q\" back\\"), R"("tab\tlf\ncr\r\"q\" back\\")");
  // The length is given because a plain C string would end at the zero byte. Controls without a
  // short escape take the four-digit form.
  EXPECT_EQ(Quote(std::string_view("\x01\x1f\x00", 3)), R"("\u0001\u001f\u0000")");
  // The slash, 0x7F and the bytes of UTF-8 letters pass through unchanged.
  EXPECT_EQ(Quote("/ \x7f \xC3\xA9 \xC2\xB7"), "\"/ \x7f \xC3\xA9 \xC2\xB7\"");
}

TEST(DiscordActivityTest, WritesTheHandshakeActivityAndCommandWithoutWhiteSpace) {
  using namespace game::DiscordActivity;
  EXPECT_EQ(Handshake("1234567890"), R"({"v":1,"client_id":"1234567890"})");

  const std::string solo =
      Activity("Stormcaller, Floor 2 \xC2\xB7 Room 3", "Solo", 1'767'052'800, "velmora-ab", 1, 4);
  // Ordinary literals rather than raw ones, because a raw literal would keep \xC2\xB7 as typed
  // instead of the two UTF-8 bytes of the middle dot. A party id was passed, but a size of 1
  // writes no party block.
  EXPECT_EQ(solo,
            "{\"details\":\"Stormcaller, Floor 2 \xC2\xB7 Room 3\",\"state\":\"Solo\","
            "\"timestamps\":{\"start\":1767052800},"
            "\"assets\":{\"large_image\":\"velmora\",\"large_text\":\"Velmora\"}}");
  EXPECT_EQ(Activity("In the Hub", "Party of 3", 5, "velmora-ab", 3, 4),
            R"({"details":"In the Hub","state":"Party of 3","timestamps":{"start":5},)"
            R"("party":{"id":"velmora-ab","size":[3,4]},)"
            R"("assets":{"large_image":"velmora","large_text":"Velmora"}})");
  // No state line, and no party block without a party id.
  EXPECT_EQ(Activity("In the Hub", std::nullopt, 5, "", 3, 4),
            R"({"details":"In the Hub","timestamps":{"start":5},)"
            R"("assets":{"large_image":"velmora","large_text":"Velmora"}})");

  // The activity is already JSON and goes in as it is; quoting it would turn the object into a
  // string.
  EXPECT_EQ(
      SetActivity(77, R"({"details":"x"})", "00ff"),
      R"({"cmd":"SET_ACTIVITY","args":{"pid":77,"activity":{"details":"x"}},"nonce":"00ff"})");
  // Without an activity the command carries null, which is what the game sends to clear the
  // presence on quitting.
  EXPECT_EQ(SetActivity(77, std::nullopt, "00ff"),
            R"({"cmd":"SET_ACTIVITY","args":{"pid":77,"activity":null},"nonce":"00ff"})");
}

TEST(DiscordPresenceTextTest, MapsEachSceneToItsTwoLines) {
  struct Case {
    PresenceState State;
    const char* Details;
    const char* Line;
  };
  // The rows include the edges: a party of 0 reads as Solo, a party of 9 is capped at 4, and an
  // empty class name drops its comma too, leaving "Floor 1" at the front.
  const Case cases[] = {
      {{.Scene = PresenceScene::Hub}, "In the Hub", "Solo"},
      {{.Scene = PresenceScene::Hub, .PartySize = 2}, "In the Hub", "Party of 2"},
      {{.Scene = PresenceScene::Practice, .PartySize = 0}, "In the Practice Room", "Solo"},
      {{.Scene = PresenceScene::Run, .ClassName = "Stormcaller", .Floor = 2, .Room = 3},
       "Stormcaller, Floor 2 \xC2\xB7 Room 3",
       "Solo"},
      {{.Scene = PresenceScene::Run,
        .ClassName = "Pyromancer",
        .Floor = 12,
        .Room = 6,
        .PartySize = 3},
       "Pyromancer, Floor 12 \xC2\xB7 Room 6",
       "Party of 3"},
      {{.Scene = PresenceScene::Run, .ClassName = "", .Floor = 1, .Room = 1, .PartySize = 9},
       "Floor 1 \xC2\xB7 Room 1",
       "Party of 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Details);
    const game::PresenceLines lines = game::DiscordPresenceText::Map(c.State);
    EXPECT_EQ(lines.Details, c.Details);
    EXPECT_EQ(lines.State, c.Line);
  }
  // A negative size falls to the same line as a party of one.
  EXPECT_EQ(game::DiscordPresenceText::Party(-3), "Solo");
  EXPECT_EQ(game::DiscordPresenceText::Party(1), "Solo");
  EXPECT_EQ(game::DiscordPresenceText::Party(4), "Party of 4");
}

}  // namespace

/*
 * Pins the byte layout of two messages: a 36-byte header followed by a payload, and a fixed
 * 44-byte acknowledgement. Message builds a valid buffer through WriteHeader, and the tests then
 * vary the buffer or the expected values to see what HeaderValid and AckValid refuse. Session and
 * peer are passed in by the caller, so a well-formed message from elsewhere is still turned down.
 */
#include "net/authority/AuthorityGameStateWire.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "sim/core/Errors.h"

namespace {

namespace Wire = net::AuthorityGameStateWire;
using Bytes = std::vector<std::uint8_t>;
const net::AuthorityGamePeerKey Peer(3, 2, 5);

Bytes Message(int payload, int room = 1, int recovery = 1) {
  Bytes b(static_cast<std::size_t>(36 + payload));
  Wire::WriteHeader(b, 9, Peer, room, recovery, payload);
  return b;
}

TEST(AuthorityGameStateWireTest, IntegersAreLittleEndianAndBoundsChecked) {
  Bytes b(8);
  Wire::Put(b, 4, -2);
  EXPECT_THAT(b, testing::ElementsAre(0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF));
  EXPECT_EQ(Wire::Int(b, 4), -2);
  // An integer at 5 would cover bytes 5 to 8, one past the end of the 8-byte buffer.
  EXPECT_THROW(Wire::Int(b, 5), sim::IndexOutOfRangeException);
  EXPECT_THROW(Wire::Put(b, -1, 0), sim::IndexOutOfRangeException);
  net::AuthorityCodec::Writer w{b, 0};
  w.Put(7);
  w.Put(8);
  EXPECT_EQ(w.At, 8);
  net::AuthorityCodec::Reader r{b, 0};
  EXPECT_EQ(r.Get(), 7);
  EXPECT_EQ(r.Get(), 8);
  EXPECT_THROW(r.Get(), sim::IndexOutOfRangeException);
}

TEST(AuthorityGameStateWireTest, HeaderLayoutAndItsRefusals) {
  const Bytes ok = Message(52);
  EXPECT_THAT(Bytes(ok.begin(), ok.begin() + 4), testing::ElementsAre('V', 'H', 'G', 'S'));
  std::vector<int> words;
  for (int at = 4; at < 36; at += 4) words.push_back(Wire::Int(ok, at));
  EXPECT_THAT(words, testing::ElementsAre(1, 9, 3, 2, 5, 1, 1, 52));
  EXPECT_TRUE(Wire::HeaderValid(ok, 88, 9, Peer, 1000, 0));
  EXPECT_FALSE(Wire::HeaderValid(ok, 87, 9, Peer, 1000, 0));
  // The lengths agree here, 36 + 51 = 87, so it is the payload of 51 itself that is too short.
  EXPECT_FALSE(Wire::HeaderValid(Message(51), 87, 9, Peer, 1000, 0));
  EXPECT_FALSE(Wire::HeaderValid(Message(52, 0), 88, 9, Peer, 1000, 0));
  EXPECT_FALSE(Wire::HeaderValid(Message(52, 1, 0), 88, 9, Peer, 1000, 0));
  EXPECT_FALSE(Wire::HeaderValid(ok, 88, 9, Peer, 51, 0));             // above capacity
  EXPECT_FALSE(Wire::HeaderValid(ok, 88, 8, Peer, 1000, 0));           // other session
  EXPECT_FALSE(Wire::HeaderValid(ok, 88, 9, {3, 2, 6}, 1000, 0));      // other connection
  EXPECT_FALSE(Wire::HeaderValid(Message(60), 95, 9, Peer, 1000, 0));  // length disagrees
  // The length argument stays that of the message, 88, not of the 188-byte buffer; only the start
  // offset moves.
  Bytes shifted(100 + ok.size());
  std::copy(ok.begin(), ok.end(), shifted.begin() + 100);
  EXPECT_TRUE(Wire::HeaderValid(shifted, 88, 9, Peer, 1000, 100));
  EXPECT_FALSE(Wire::HeaderValid(shifted, 88, 9, Peer, 1000, 101));
  EXPECT_FALSE(Wire::HeaderValid(shifted, 88, 9, Peer, 1000, -1));
  EXPECT_FALSE(Wire::HeaderValid({}, 88, 9, Peer, 1000, 0));
}

TEST(AuthorityGameStateWireTest, AcknowledgementIsExactlyFortyFourBytes) {
  Bytes ack(44);
  Wire::WriteHeader(ack, 9, Peer, 4, 2, 0);
  // The acknowledgement reuses the header layout, then replaces the magic and the word at 32,
  // where a header keeps its payload length. The words at 36 and 40 bring it to 44 bytes.
  Wire::Put(ack, 0, Wire::AckMagic);
  Wire::Put(ack, 32, 6);
  Wire::Put(ack, 36, 1);
  Wire::Put(ack, 40, 77);
  EXPECT_EQ(ack[3], 'A');
  EXPECT_TRUE(Wire::AckValid(ack, 44, 9, Peer, 2));
  EXPECT_FALSE(Wire::AckValid(ack, 44, 9, Peer, 3));
  EXPECT_FALSE(Wire::AckValid(ack, 43, 9, Peer, 2));
  Bytes longer = ack;
  longer.push_back(0);
  EXPECT_FALSE(Wire::AckValid(longer, 45, 9, Peer, 2));
  EXPECT_FALSE(Wire::AckValid(Message(8), 44, 9, Peer, 1));  // a VHGS magic
}

}  // namespace

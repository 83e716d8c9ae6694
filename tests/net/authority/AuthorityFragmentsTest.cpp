/*
 * Checks how a frame is cut into datagrams, rebuilt when one is lost, and queued for sending. A
 * frame too big for one payload travels as data parts plus one parity part, their XOR, from which
 * a receiver can rebuild a single missing part. Game datagrams put a 32-byte envelope before the
 * 20-byte fragment header; the bare fragment layer has the header alone. Helpers make a
 * predictable frame, cut it and drain a queue, and the tests pass the datagrams to a receiver with
 * the same scope. A queued datagram must be peeked, then accepted, before the next one appears.
 */
#include "net/authority/AuthorityFragments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "net/authority/AuthorityGameFragments.h"
#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::AuthorityActionScope;
using net::AuthorityFragments;
using net::AuthorityGameFragments;
using net::AuthorityGameSendQueue;
using net::AuthorityGameStream;
using Bytes = std::vector<std::uint8_t>;

const char* const Range = "Specified argument was out of the range of valid values.";
const AuthorityActionScope Scope(4, 2, 1, 3, 1);

// The byte pattern repeats after 256 positions, so neighbouring 972-byte parts start on different
// values: frame[0] is 3 and frame[972] is 151. A part put in the wrong place or rebuilt wrongly
// then shows in a comparison.
Bytes Frame(int length) {
  Bytes frame(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    frame[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + 3);
  return frame;
}

std::vector<Bytes> Packets(const Bytes& frame, std::int32_t sequence) {
  AuthorityGameFragments writer(Scope, AuthorityGameStream::State, 1, 65536);
  std::vector<Bytes> packets;
  const int length = static_cast<int>(frame.size());
  // The count includes the parity part, so the index runs through the data parts first and reaches
  // parity last.
  for (int i = 0; i < AuthorityGameFragments::Packets(length); ++i) {
    // The writer needs room for a full 1024-byte datagram even when the part is short; the packet
    // is cut to the returned length afterwards.
    Bytes packet(1024);
    packet.resize(static_cast<std::size_t>(writer.Write(frame, length, sequence, i, packet)));
    packets.push_back(packet);
  }
  return packets;
}

TEST(AuthorityFragmentsTest, PartsAndParityOfAStateMessage) {
  // 972 is what remains of 1024 bytes after 32 for the envelope and 20 for the fragment header, so
  // this frame fills one datagram and needs no parity.
  const auto one = Packets(Frame(972), 1);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].size(), 1024u);
  // One byte more gives two data parts and parity. The parity part is as long as the longest data
  // part, 972 bytes, although the last data part carries a single byte.
  const auto two = Packets(Frame(973), 1);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(two[0].size(), 32u + 20 + 972);
  EXPECT_EQ(two[1].size(), 32u + 20 + 1);
  EXPECT_EQ(two[2].size(), 32u + 20 + 972);
  // Envelope and fragment header of the last data part.
  const auto word = [&](int at) { return net::AuthorityGameStateWire::Int(two[1], at); };
  EXPECT_EQ(word(0), AuthorityGameFragments::Magic);
  EXPECT_THAT(
      (std::vector<int>{word(4), word(8), word(12), word(16), word(20), word(24), word(28)}),
      testing::ElementsAre(4, 2, 1, 3, 1, 1, 1));
  // After the magic come sequence 1, total length 973, part index 1 and part count 2. The count
  // covers data parts alone, although three datagrams are sent.
  EXPECT_THAT((std::vector<int>{word(32), word(36), word(40), word(44), word(48)}),
              testing::ElementsAre(AuthorityFragments::Magic, 1, 973, 1, 2));
  EXPECT_EQ(two[0][0], 'V');
  EXPECT_EQ(two[0][3], '2');
  EXPECT_EQ(two[0][32 + 3], 'F');
  // Parity: byte 0 is frame[0] ^ frame[972]; the rest is frame[j].
  const Bytes frame = Frame(973);
  // Worked out, 3 ^ 151 is 148. The last part has one byte, so from the second byte on it counts
  // as zeros and parity equals the first part.
  EXPECT_EQ(two[2][52], frame[0] ^ frame[972]);
  EXPECT_EQ(two[2][53], frame[1]);
}

TEST(AuthorityFragmentsTest, AnySingleLostPartStillCompletesTheFrame) {
  const Bytes frame = Frame(3000);  // four data parts and parity
  const auto packets = Packets(frame, 5);
  ASSERT_EQ(packets.size(), 5u);
  // The 3000 bytes split into 972 * 3 + 84. Each round drops a different datagram and uses a fresh
  // receiver, since a receiver that has completed sequence 5 would refuse it the next time.
  for (std::size_t lost = 0; lost < packets.size(); ++lost) {
    AuthorityGameFragments receiver(Scope, AuthorityGameStream::State, 1, 65536);
    int completed = 0;
    for (std::size_t i = 0; i < packets.size(); ++i) {
      if (i == lost) continue;
      if (receiver.Receive(true, packets[i], static_cast<int>(packets[i].size()))) ++completed;
    }
    ASSERT_EQ(completed, 1) << "lost part " << lost;
    // The sizes must match too: when the 84-byte last part is the lost one, the padding in the
    // parity must not reach the buffer.
    EXPECT_EQ(Bytes(receiver.Buffer().begin(), receiver.Buffer().end()), frame);
    // Index 4 is the parity part. Losing it leaves the four data parts, which complete the frame
    // without any rebuilding.
    EXPECT_EQ(receiver.CompletedWithParity(), lost < 4) << "lost part " << lost;
  }
}

TEST(AuthorityFragmentsTest, ParityFirstIsKeptAndDuplicatesOrStalePartsAreIgnored) {
  const Bytes frame = Frame(2000);  // three data parts
  const auto p = Packets(frame, 2);
  AuthorityGameFragments receiver(Scope, AuthorityGameStream::State, 1, 65536);
  const auto take = [&](const Bytes& b) {
    return receiver.Receive(true, b, static_cast<int>(b.size()));
  };
  // Receive returns false both for a refused part and for a stored part that leaves the frame
  // unfinished. That this parity part was kept shows only when the frame completes below.
  EXPECT_FALSE(take(p[3]));
  EXPECT_FALSE(take(p[0]));
  EXPECT_FALSE(take(p[0]));  // duplicate
  EXPECT_TRUE(take(p[2]));   // the last data part but one completes it
  EXPECT_TRUE(receiver.CompletedWithParity());
  EXPECT_EQ(Bytes(receiver.Buffer().begin(), receiver.Buffer().end()), frame);
  // This is the part that parity stood in for. Arriving late, it must not report the same frame a
  // second time.
  EXPECT_FALSE(take(p[1]));  // already completed
  // Foreign envelopes and a missing authentication are refused.
  const auto next = Packets(Frame(10), 3);
  EXPECT_FALSE(receiver.Receive(false, next[0], static_cast<int>(next[0].size())));
  // One low bit is flipped in a fresh copy each time, so a refusal can be traced to that one
  // envelope field.
  for (const int field : {4, 8, 12, 16, 20, 24, 28}) {
    Bytes changed = next[0];
    changed[static_cast<std::size_t>(field)] ^= 1;
    EXPECT_FALSE(take(changed)) << field;
  }
  // The two headers take 32 + 20 = 52 bytes, so a length of 51 cannot hold them.
  EXPECT_FALSE(receiver.Receive(true, next[0], 51));
  // The unchanged packet still completes, which shows that none of the refusals above used up
  // sequence 3.
  EXPECT_TRUE(take(next[0]));
}

TEST(AuthorityFragmentsTest, SequencesThreeApartShareASlotAndTheLossIsCounted) {
  AuthorityFragments fragments;
  // The bare layer carries 1000 bytes per part by default, so 2500 bytes make data parts of 1000,
  // 1000 and 500.
  const Bytes a = Frame(2500);
  Bytes packet(1020);
  const auto part = [&](const Bytes& frame, int sequence, int index) {
    const int n =
        AuthorityFragments::Write(frame, static_cast<int>(frame.size()), sequence, index, packet);
    return fragments.Receive(packet, n);
  };
  EXPECT_FALSE(part(a, 4, 0));
  // The slot is the sequence modulo 3, so 4 and 7 both land in slot 1. The newer one wins, and
  // unfinished frame 4 counts as discarded.
  EXPECT_FALSE(part(a, 7, 0));  // slot 1 taken over
  EXPECT_EQ(fragments.Discarded(), 1);
  EXPECT_FALSE(part(a, 4, 1));  // older than the slot: ignored
  EXPECT_FALSE(part(a, 7, 1));
  EXPECT_TRUE(part(a, 7, 2));
  EXPECT_FALSE(fragments.CompletedWithParity());
  EXPECT_EQ(fragments.Length(), 2500);
  // Sequence 5 belongs to slot 2, which frame 7 never used, so it is the published sequence that
  // rules it out and not a slot conflict.
  EXPECT_FALSE(part(a, 5, 0));  // older than the published frame
  // A part whose total length differs from its slot's is ignored.
  EXPECT_FALSE(part(a, 8, 0));
  const Bytes shorter = Frame(1500);
  // A 1500-byte frame has two parts, so its part 1 beside the stored part 0 of the 2500-byte frame
  // could pass for a complete frame if lengths were not compared.
  EXPECT_FALSE(part(shorter, 8, 1));
  fragments.Clear();
  EXPECT_EQ(fragments.Length(), 0);
  // Clear keeps the loss count, and the unfinished frame 8 it drops is not added to it.
  EXPECT_EQ(fragments.Discarded(), 1);
  EXPECT_FALSE(part(a, 2, 0));  // published sequence forgotten
}

TEST(AuthorityFragmentsTest, WritersAndConstructorsNameTheirArgument) {
  const Bytes frame = Frame(100);
  Bytes packet(1020), small(1019);
  using E = sim::ArgumentOutOfRangeException;
  // Write reports "length" whichever argument is wrong. The cases below cover an empty frame, a
  // length past the data, sequence 0, a part index that does not exist, a packet under 20 + 1000
  // bytes and a payload size of 99.
  EXPECT_THAT([&] { AuthorityFragments::Write(frame, 0, 1, 0, packet); },
              ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([&] { AuthorityFragments::Write(frame, 101, 1, 0, packet); },
              ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([&] { AuthorityFragments::Write(frame, 100, 0, 0, packet); },
              ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([&] { AuthorityFragments::Write(frame, 100, 1, 2, packet); },
              ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([&] { AuthorityFragments::Write(frame, 100, 1, 0, small); },
              ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([&] { AuthorityFragments::Write(frame, 100, 1, 0, packet, 99); },
              ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([&] { AuthorityFragments::Count(-1); }, ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([&] { AuthorityFragments::Count(5, 1001); }, ThrowsSim<E>(Range, "length"));
  EXPECT_THAT([] { AuthorityFragments(8388609); }, ThrowsSim<E>(Range, "maximumBytes"));
  EXPECT_THAT([] { AuthorityFragments(100, 0); }, ThrowsSim<E>(Range, "payloadBytes"));
  EXPECT_THAT(
      [] {
        AuthorityGameFragments(AuthorityActionScope(1, 5, 1, 1, 1), AuthorityGameStream::State, 1,
                               10);
      },
      ThrowsSim<E>(Range, "scope"));
  // The scope is valid here, yet a phase of 0 is reported under the name "scope", as is the
  // undefined stream value below.
  EXPECT_THAT([] { AuthorityGameFragments(Scope, AuthorityGameStream::State, 0, 10); },
              ThrowsSim<E>(Range, "scope"));
  EXPECT_THAT([] { AuthorityGameFragments(Scope, static_cast<AuthorityGameStream>(4), 1, 10); },
              ThrowsSim<E>(Range, "scope"));
  EXPECT_THAT([] { AuthorityGameFragments(Scope, AuthorityGameStream::Control, 1, 0); },
              ThrowsSim<E>(Range, "maximumBytes"));
  AuthorityGameFragments writer(Scope, AuthorityGameStream::State, 1, 4096);
  Bytes own(1024);
  // Source and target are the same buffer. Writing the headers first would overwrite frame bytes
  // not yet copied, so the overlap is refused.
  EXPECT_THAT([&] { writer.Write(own, 10, 1, 0, own); }, ThrowsSim<E>(Range, "packet"));
  EXPECT_THAT([&] { writer.Write(frame, 10, 1, 0, small); }, ThrowsSim<E>(Range, "packet"));
  EXPECT_EQ(AuthorityFragments::Packets(1000), 1);
  // 1001 bytes need two data parts and so also a parity part, which is why the number jumps from 1
  // to 3.
  EXPECT_EQ(AuthorityFragments::Packets(1001), 3);
  EXPECT_EQ(AuthorityFragments::Count(0), 0);
}

// Sends every datagram the queue has; returns the frame sequences in the order
// their parts went out (one entry per datagram).
std::vector<int> Drain(AuthorityGameSendQueue& queue) {
  std::vector<int> sequences;
  std::span<const std::uint8_t> packet;
  int length = 0;
  while (queue.TryPeek(packet, length)) {
    // The sequence follows the 32-byte envelope and the 4-byte fragment magic, hence offset 36.
    sequences.push_back(net::AuthorityGameStateWire::Int(packet, 36));
    queue.AcceptPacket();
  }
  return sequences;
}

TEST(AuthorityFragmentsTest, SendQueueKeepsOneInFlightAndOneWaiting) {
  AuthorityGameSendQueue queue(Scope, 1, 65536);
  EXPECT_THAT([&] { queue.AcceptPacket(); },
              ThrowsSim<sim::InvalidOperationException>("No prepared state packet to accept."));
  const Bytes big = Frame(2000), small = Frame(100);
  EXPECT_TRUE(queue.Offer(big, 2000, 1, 1));
  EXPECT_TRUE(queue.Offer(small, 100, 2, 1));
  // Frame 1 is already in front, so frame 3 replaces the waiting frame 2, which never goes out.
  EXPECT_TRUE(queue.Offer(small, 100, 3, 1));
  EXPECT_EQ(queue.ReplacedFrames(), 1);
  EXPECT_EQ(queue.QueuedFrames(), 2);
  EXPECT_EQ(queue.StartingSequence(), 1);
  std::span<const std::uint8_t> first, again;
  int n = 0, m = 0;
  ASSERT_TRUE(queue.TryPeek(first, n));
  // Peeking twice must give the same bytes: the queue moves on with AcceptPacket alone, so a
  // failed send can be tried again.
  ASSERT_TRUE(queue.TryPeek(again, m));
  EXPECT_EQ(first.data(), again.data());
  EXPECT_EQ(n, m);
  EXPECT_THAT(Drain(queue), testing::ElementsAre(1, 1, 1, 1, 3));
  EXPECT_EQ(queue.CompletedFrames(), 2);
  EXPECT_EQ(queue.SentPackets(), 5);
  // 2000 bytes: two full parts, 56 bytes and a full parity part; then 100.
  EXPECT_EQ(queue.SentBytes(), (52 + 972) * 3 + 52 + 56 + 52 + 100);
  EXPECT_EQ(queue.QueuedFrames(), 0);
  EXPECT_EQ(queue.StartingSequence(), 0);
  // Stale, bad and lower-room offers fail.
  EXPECT_FALSE(queue.Offer(small, 100, 3, 1));
  // These refused offers use sequence 4, and the valid offer further down uses it again, so a
  // refusal must not consume the sequence.
  EXPECT_FALSE(queue.Offer(small, 0, 4, 1));
  EXPECT_FALSE(queue.Offer(small, 101, 4, 1));
  EXPECT_FALSE(queue.Offer(small, 100, 4, 0));
  EXPECT_FALSE(queue.Offer({}, 1, 4, 1));
  EXPECT_FALSE(queue.Offer(Frame(65537), 65537, 4, 1));
  // A higher room replaces the frame in flight mid-way.
  EXPECT_TRUE(queue.Offer(big, 2000, 4, 2));
  std::span<const std::uint8_t> packet;
  ASSERT_TRUE(queue.TryPeek(packet, n));
  queue.AcceptPacket();
  // StartingSequence names the front frame only while none of its datagrams has been accepted, so
  // it drops to 0 after the first.
  EXPECT_EQ(queue.StartingSequence(), 0);
  EXPECT_TRUE(queue.Offer(small, 100, 5, 2));
  // Room 3 drops both the half-sent frame 4 and the waiting frame 5, taking the replaced count
  // from 1 to 3.
  EXPECT_TRUE(queue.Offer(small, 100, 6, 3));
  EXPECT_EQ(queue.ReplacedFrames(), 3);
  // The sequence is newer, but room 2 is lower than the current room 3, and that decides.
  EXPECT_FALSE(queue.Offer(small, 100, 7, 2));
  EXPECT_EQ(queue.StartingSequence(), 6);
  EXPECT_THAT(Drain(queue), testing::ElementsAre(6));
}

TEST(AuthorityFragmentsTest, QueueDatagramsReassembleUnderLoss) {
  AuthorityGameSendQueue queue(Scope, 1, 65536);
  AuthorityGameFragments receiver(Scope, AuthorityGameStream::State, 1, 65536);
  const Bytes frame = Frame(9000);
  ASSERT_TRUE(queue.Offer(frame, 9000, 1, 1));
  std::span<const std::uint8_t> packet;
  int length = 0, index = 0, completed = 0;
  while (queue.TryPeek(packet, length)) {
    // The 9000 bytes give ten data parts and parity. The index advances for each datagram, and the
    // fifth one never reaches the receiver.
    if (index++ != 4 && receiver.Receive(true, packet, length)) ++completed;
    // The dropped datagram is accepted as well: the queue treats it as sent and does not learn of
    // the loss.
    queue.AcceptPacket();
  }
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(receiver.CompletedWithParity());
  EXPECT_EQ(Bytes(receiver.Buffer().begin(), receiver.Buffer().end()), frame);
}

}  // namespace

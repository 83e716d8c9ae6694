// The presentation transfer: the journal's window and sizes, APF1 parts
// and APA1 acknowledgements between a send stream and a receiver, over a
// lossy channel and against malformed packets.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "net/authority/AuthorityGamePresentationJournal.h"
#include "net/authority/AuthorityGamePresentationReceive.h"
#include "net/authority/AuthorityGamePresentationSend.h"
#include "net/authority/AuthorityGamePresentationWire.h"
#include "net/authority/AuthorityPresentationCodec.h"
#include "platform/sys/Deflate.h"
#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"
#include "tests/support/RawLcg.h"

namespace {

namespace Wire = net::AuthorityGamePresentationWire;
using net::AuthorityGamePresentationJournal;
using net::AuthorityGamePresentationReceive;
using net::AuthorityGamePresentationSend;
using net::AuthorityPresentationBatch;

constexpr std::int32_t Phase = 3;
constexpr std::int32_t Room = 2;
constexpr std::int32_t Recovery = 1;
// Holds session 9, seat 2, occupant 1, the phase and connection 1. Packets carry these in their
// first words, and the table of malformed parts changes them one at a time.
const net::AuthorityActionScope Scope(9, 2, 1, Phase, 1);

// A batch of `events` events at `tick`, each with its own amount.
std::unique_ptr<AuthorityPresentationBatch> Events(std::int32_t tick, int events,
                                                   std::int32_t salt = 0) {
  // Phase and room are written on the batch and again on each event. The amount is salt × 1000 +
  // i, so salt 2 and event 5 give 2005, and batches of fewer than 1000 events with different salts
  // share no amount. Zero events give an empty batch that still has a tick.
  auto batch = std::make_unique<AuthorityPresentationBatch>();
  batch->PhaseEpoch = Phase;
  batch->RoomGeneration = Room;
  batch->LastTick = tick;
  for (int i = 0; i < events; ++i)
    batch->AddEvent(Phase, Room, tick, i,
                    sim::SimEvent{.Type = sim::SimEventType::EnemyHit,
                                  .Subject = 3 + i % 5,
                                  .Other = 40 + i,
                                  .Amount = sim::SimScalar(salt * 1000 + i)});
  return batch;
}

// A batch coded in exactly `bytes` bytes: one event and a context padded to fit.
std::unique_ptr<AuthorityPresentationBatch> Sized(std::int32_t tick, int bytes) {
  const auto make = [&](int payload) {
    auto batch = Events(tick, 1);
    batch->AddContext(8, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(payload), 7));
    return batch;
  };
  // Measures a batch with one payload byte and takes that byte off, which leaves the fixed cost.
  // The rest of `bytes` becomes payload, so `bytes` must be above that cost: a negative payload
  // would turn into a huge size in the cast. The check below confirms that each payload byte costs
  // one coded byte.
  const int base = net::AuthorityPresentationCodec::BytesFor(*make(1)) - 1;
  auto batch = make(bytes - base);
  EXPECT_EQ(net::AuthorityPresentationCodec::BytesFor(*batch), bytes);
  return batch;
}

// The 0, -1 and 1 are the floor tick, floor ordinal and state floor, the same values that Part
// writes into its packets by hand.
AuthorityGamePresentationSend Sender(std::int32_t start, std::int32_t generation = 1) {
  return AuthorityGamePresentationSend(Scope, Recovery, Room, start, 0, -1, generation, 1);
}

// Every part of the first due entry, as (index, packet length).
std::vector<std::pair<int, int>> OnePass(AuthorityGamePresentationSend& send,
                                         const AuthorityGamePresentationJournal& journal,
                                         double now) {
  std::vector<std::pair<int, int>> parts;
  std::span<const std::uint8_t> packet;
  int length = 0;
  std::int32_t sequence = -1;
  // TryPacket prepares a part and AcceptPacket records it as sent, so the two have to alternate
  // for the stream to move on. Word 44 is the entry's sequence and word 52 the part's index. The
  // loop ends when nothing more is due at `now`, or when a packet of another entry turns up, which
  // is then left unaccepted.
  while (send.TryPacket(journal, now, packet, length)) {
    if (sequence >= 0 && Wire::Get(packet, 44) != sequence) break;
    sequence = Wire::Get(packet, 44);
    parts.emplace_back(Wire::Get(packet, 52), length);
    send.AcceptPacket(now, 0.1);
  }
  return parts;
}

TEST(AuthorityGamePresentationTransfer, EntriesAreCutIntoPartsOf948Bytes) {
  EXPECT_EQ(Wire::Parts(948), 1);
  EXPECT_EQ(Wire::Parts(949), 2);
  EXPECT_EQ(Wire::Parts(131072), Wire::MaximumParts);
  struct Case {
    int Bytes;
    int Parts;
    int LastPacket;
  };
  // A packet is a 76-byte header and up to 948 bytes of the entry. 949 bytes leave one for the
  // second part, 76 + 1 = 77. 131072 is 138 × 948 + 248, so there are 139 parts and the last
  // packet has 324 bytes.
  for (const Case& c : {Case{948, 1, 1024}, Case{949, 2, 77}, Case{131072, 139, 76 + 248}}) {
    // With false the journal stores batches without deflating them, so the entry has exactly the
    // size that Sized produced.
    AuthorityGamePresentationJournal journal(false);
    ASSERT_TRUE(journal.Store(*Sized(5, c.Bytes)));
    ASSERT_EQ(journal.Find(1)->Length, c.Bytes);
    AuthorityGamePresentationSend send = Sender(1);
    const auto parts = OnePass(send, journal, 0);
    ASSERT_EQ(static_cast<int>(parts.size()), c.Parts) << c.Bytes;
    EXPECT_EQ(parts.back().first, c.Parts - 1);
    EXPECT_EQ(parts.back().second, c.LastPacket) << c.Bytes;
  }
}

TEST(AuthorityGamePresentationTransfer, TheJournalRefusesWhatItCannotHoldAndKeepsItsState) {
  AuthorityGamePresentationJournal journal(true);
  ASSERT_TRUE(journal.Store(*Events(4, 3)));
  const std::int64_t allocated = journal.AllocatedBytes();
  EXPECT_EQ(allocated, 1024);
  // One byte over the limit is enough for a refusal. The checks at the end show that neither
  // refusal used up a sequence number or memory.
  EXPECT_FALSE(journal.Store(*Sized(5, Wire::MaximumBatchBytes + 1)));
  auto discontinuity = Events(6, 1);
  discontinuity->Clear(true);
  // Phase and room are set again after Clear, so the refusal comes from the discontinuity and not
  // from a batch that belongs elsewhere.
  discontinuity->PhaseEpoch = Phase;
  discontinuity->RoomGeneration = Room;
  EXPECT_FALSE(journal.Store(*discontinuity));
  EXPECT_TRUE(journal.Store(*Events(7, 0)));  // empty: nothing stored
  EXPECT_EQ(journal.Last(), 1);
  EXPECT_EQ(journal.Count(), 1);
  EXPECT_EQ(journal.AllocatedBytes(), allocated);
  EXPECT_EQ(journal.Find(1)->Tick, 4);
}

TEST(AuthorityGamePresentationTransfer, TheJournalKeepsThe32NewestOfOnePhaseAndRoom) {
  AuthorityGamePresentationJournal journal(true);
  // The batches have ticks 10 to 330. Storing the 33rd pushes out the first, and its tick 10
  // becomes the point through which events are lost.
  for (int i = 1; i <= 33; ++i) ASSERT_TRUE(journal.Store(*Events(10 * i, 2)));
  EXPECT_EQ(journal.First(), 2);
  EXPECT_EQ(journal.Last(), 33);
  EXPECT_EQ(journal.LostThroughTick(), 10);
  EXPECT_EQ(journal.Find(1), nullptr);
  std::int32_t start = 0;
  // Tick 10 is not past the lost tick, so the journal cannot offer a full sequel from there. Tick
  // 11 is, and it starts at the oldest entry held.
  EXPECT_FALSE(journal.StartAfter(10, start));
  ASSERT_TRUE(journal.StartAfter(11, start));
  EXPECT_EQ(start, 2);
  // With nothing held after tick 1000, the start is the sequence that the next stored batch will
  // get: 33 + 1.
  ASSERT_TRUE(journal.StartAfter(1000, start));
  EXPECT_EQ(start, 34);
  // Built by hand because Events uses the fixed room.
  auto moved = std::make_unique<AuthorityPresentationBatch>();
  moved->PhaseEpoch = Phase;
  moved->RoomGeneration = Room + 1;
  moved->LastTick = 400;
  moved->AddEvent(Phase, Room + 1, 400, 0, sim::SimEvent{.Type = sim::SimEventType::EnemyHit});
  ASSERT_TRUE(journal.Store(*moved));
  EXPECT_EQ(journal.Count(), 1);
  // The old room's entries go, but the numbering runs on from 34, so a sequence number is not used
  // again for other content. The lost tick goes back to -1, since nothing of the new room is
  // missing.
  EXPECT_EQ(journal.First(), 34);
  EXPECT_EQ(journal.LostThroughTick(), -1);
}

TEST(AuthorityGamePresentationTransfer, BigBatchesAreDeflatedWhenThatSavesAPart) {
  AuthorityGamePresentationJournal journal(true);
  ASSERT_TRUE(journal.Store(*Events(20, 200)));
  const auto* entry = journal.Find(1);
  ASSERT_NE(entry, nullptr);
  // A deflated entry begins with its raw length as a negative number, which is how a reader tells
  // it from a plain one.
  const std::int32_t first = Wire::Get(entry->View(), 0);
  ASSERT_LT(first, 0);
  // Deflating pays when it saves a packet, so the parts are compared and not the bytes.
  EXPECT_GT(Wire::Parts(-first), Wire::Parts(entry->Length));
  AuthorityGamePresentationJournal plain(false);
  ASSERT_TRUE(plain.Store(*Events(20, 200)));
  // The length in the deflated entry has to be that of the same batch stored plain.
  EXPECT_EQ(plain.Find(1)->Length, -first);
}

// A host journal, one send stream and one receiver joined by a seeded lossy
// channel both ways; every batch comes out once, in order, equal to its input.
TEST(AuthorityGamePresentationTransfer, UnderLossEveryBatchArrivesOnceAndInOrder) {
  // Loss is in thousandths, so the channel drops nothing, 15 % or 30 %. The seed depends on the
  // loss, which makes a failing case repeat exactly.
  for (const int loss : {0, 150, 300}) {
    SCOPED_TRACE(loss);
    AuthorityGamePresentationJournal journal(true);
    AuthorityGamePresentationSend send = Sender(1);
    AuthorityGamePresentationReceive receive(Scope, Recovery, Room);
    sim_testing::RawLcg random{static_cast<std::uint64_t>(loss) + 5};
    std::vector<std::unique_ptr<AuthorityPresentationBatch>> inputs;
    std::vector<std::int32_t> taken;
    std::array<std::uint8_t, Wire::AckBytes> ack{};
    double now = 0;
    // The 3000 frames are 50 s of channel time, a limit that keeps a stalled stream from looping
    // forever.
    for (int frame = 0; frame < 3000 && taken.size() < 60; ++frame, now += 1.0 / 60) {
      if (frame % 2 == 0 && inputs.size() < 60) {
        // Every seventh batch has 260 events, mixing large entries with small ones of 1 to 9
        // events.
        const int size = static_cast<int>(inputs.size() % 7 == 3 ? 260 : 1 + inputs.size() % 9);
        inputs.push_back(Events(static_cast<std::int32_t>(inputs.size()) + 1, size,
                                static_cast<std::int32_t>(inputs.size())));
        ASSERT_TRUE(journal.Store(*inputs.back()));
      }
      std::span<const std::uint8_t> packet;
      int length = 0;
      for (int i = 0; i < 4 && send.TryPacket(journal, now, packet, length); ++i) {
        // The confirmed tick of 100000 lies above all the batch ticks, so no part is refused for
        // being ahead of the game.
        if (random.Next(0, 999) >= loss) receive.Receive(packet, length, 100000, 1);
        // Runs for lost packets too: the sender cannot see the loss and has to learn of it from
        // the acknowledgements.
        send.AcceptPacket(now, 0.05);
      }
      const AuthorityPresentationBatch* batch = nullptr;
      // Peek and accept go in pairs. TryPeek shows the next batch in order and Accept moves past
      // it, so an entry that arrived early waits here for the ones before it.
      while (receive.TryPeek(100000, batch)) {
        const auto& input = *inputs.at(taken.size());
        ASSERT_EQ(batch->LastTick, input.LastTick);
        ASSERT_EQ(batch->EventCount(), input.EventCount());
        for (int e = 0; e < batch->EventCount(); ++e)
          ASSERT_TRUE(net::AuthorityPresentationCodec::SameEvent(batch->Event(e).Value,
                                                                 input.Event(e).Value));
        taken.push_back(batch->LastTick);
        receive.Accept();
      }
      if (frame % 6 == 0) {
        // A result of 0 means that there is nothing to acknowledge, and then no packet is sent.
        const int n = receive.WriteAck(ack);
        if (n > 0 && random.Next(0, 999) >= loss) send.AcceptAck(ack, n);
      }
      // Lost and repeated packets are normal and must not be taken for a contradiction.
      ASSERT_FALSE(receive.NeedsRecovery());
    }
    ASSERT_EQ(taken.size(), 60u);
    for (std::size_t i = 0; i < taken.size(); ++i)
      EXPECT_EQ(taken[i], static_cast<std::int32_t>(i) + 1);
    EXPECT_EQ(receive.ReplayFloorTick(), 60);
  }
}

// An acknowledgement the send stream `send` would accept: cumulative `c`,
// the given complete bits and part words.
std::vector<std::uint8_t> Ack(const AuthorityGamePresentationSend& send, std::int32_t c,
                              std::uint32_t complete,
                              std::vector<std::pair<int, std::uint32_t>> words = {}) {
  int entries = 0;
  // An entry has five words of part bits, 160 bits for up to 139 parts, and the first group
  // belongs to the entry after the cumulative one. Word 7 is in the second group, 7 / 5 + 1 = 2,
  // so 40 bytes follow the header.
  for (const auto& [index, word] : words) entries = std::max(entries, index / 5 + 1);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Wire::AckHeader + 20 * entries));
  Wire::Scope(bytes, Wire::AckMagic, Scope, Recovery, Room);
  const std::int32_t fields[] = {send.Start(),
                                 send.FloorTick(),
                                 c,
                                 send.FloorOrdinal(),
                                 send.Generation(),
                                 send.StateFloor(),
                                 static_cast<std::int32_t>(complete)};
  // Scope fills the first 36 bytes. These seven words take bytes 36 to 63, and the part words
  // start right behind them.
  for (int i = 0; i < 7; ++i) Wire::Put(bytes, 36 + 4 * i, fields[i]);
  for (const auto& [index, word] : words)
    Wire::Put(bytes, Wire::AckHeader + 4 * index, static_cast<std::int32_t>(word));
  return bytes;
}

TEST(AuthorityGamePresentationTransfer, AnEntryOvertakenByThreeCompleteOnesIsSentAgainAtOnce) {
  AuthorityGamePresentationJournal journal(false);
  for (int i = 1; i <= 12; ++i) ASSERT_TRUE(journal.Store(*Events(i, 2)));
  AuthorityGamePresentationSend send = Sender(5);
  std::span<const std::uint8_t> packet;
  int length = 0;
  std::vector<std::int32_t> sent;
  // All packets go out at time 0, so the loop ends once entries 5 to 12 have been sent and no
  // resend is due yet.
  while (send.TryPacket(journal, 0, packet, length)) {
    sent.push_back(Wire::Get(packet, 44));
    send.AcceptPacket(0, 1.0);
  }
  ASSERT_EQ(sent, (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10, 11, 12}));
  // Bit 0 stands for the entry after the cumulative 4. 0b1110 therefore reports 6, 7 and 8
  // complete and leaves 5 missing.
  ASSERT_TRUE(send.AcceptAck(Ack(send, 4, 0b1110), Wire::AckHeader));
  ASSERT_TRUE(send.TryPacket(journal, 0.01, packet, length));
  EXPECT_EQ(Wire::Get(packet, 44), 5);
  EXPECT_TRUE(send.PreparedRetransmission());
  send.AcceptPacket(0.01, 1.0);
  // After this resend the entry rests for 0.15 s. It went out at 0.01, so it is due at 0.16, and
  // the two times tried lie just before and just after that.
  EXPECT_FALSE(send.TryPacket(journal, 0.159, packet, length));
  ASSERT_TRUE(send.TryPacket(journal, 0.161, packet, length));
  EXPECT_EQ(Wire::Get(packet, 44), 5);
}

TEST(AuthorityGamePresentationTransfer, AcknowledgementsThatContradictTheStreamChangeNothing) {
  AuthorityGamePresentationJournal journal(false);
  ASSERT_TRUE(journal.Store(*Events(1, 2)));
  // 2000 bytes are cut into 948, 948 and 104. One of these parts is sent below, which leaves an
  // entry that is partly out.
  ASSERT_TRUE(journal.Store(*Sized(2, 2000)));  // three parts
  AuthorityGamePresentationSend send = Sender(1);
  std::span<const std::uint8_t> packet;
  int length = 0;
  ASSERT_TRUE(send.TryPacket(journal, 0, packet, length));
  send.AcceptPacket(0, 1.0);  // entry 1 whole
  ASSERT_TRUE(send.TryPacket(journal, 0, packet, length));
  send.AcceptPacket(0, 1.0);  // entry 2, part 0 only
  struct Case {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
  };
  const auto retargeted = [&](int at, std::int32_t value) {
    // Starts from an acknowledgement that would be accepted and changes one word, so the refusal
    // is due to that word alone.
    auto bytes = Ack(send, 0, 0);
    Wire::Put(bytes, at, value);
    return bytes;
  };
  // At this point entry 1 is fully sent and entry 2 has part 0 out. A claim about anything beyond
  // that cannot be true: a cumulative 2, the complete bit 0b10 for entry 2, or bit 1 of its part
  // word.
  const std::vector<Case> cases{
      {"cumulative below the acknowledged", Ack(send, -1, 0)},
      {"cumulative above the sent", Ack(send, 2, 0)},
      {"complete bit 16", Ack(send, 0, 1u << 16)},
      {"complete entry not fully sent", Ack(send, 0, 0b10)},
      {"a part never sent", Ack(send, 1, 0, {{0, 0b10}})},
      {"part bits of a complete entry", Ack(send, 0, 0b1, {{0, 0b1}})},
      {"another generation", retargeted(52, 2)},
      {"another start", retargeted(36, 2)},
      {"another room", retargeted(32, Room + 1)},
      {"revision 3", retargeted(4, 3)},
      {"another magic", retargeted(0, Wire::Magic)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(send.AcceptAck(c.Bytes, static_cast<int>(c.Bytes.size()))) << c.Name;
    // A refused acknowledgement must not be applied in part either, so the cumulative number stays
    // at 0.
    EXPECT_EQ(send.Acknowledged(), 0) << c.Name;
  }
  auto shortened = Ack(send, 0, 0);
  // The size has to be the header and whole groups of 20 bytes. Four bytes short and seven bytes
  // over both break that.
  EXPECT_FALSE(send.AcceptAck(shortened, Wire::AckHeader - 4));
  EXPECT_FALSE(send.AcceptAck(shortened, Wire::AckHeader + 7));
  // A valid one: entry 1 consumed, part 0 of entry 2 received.
  ASSERT_TRUE(send.AcceptAck(Ack(send, 1, 0, {{0, 0b1}}), Wire::AckHeader + 20));
  EXPECT_EQ(send.Acknowledged(), 1);
  ASSERT_TRUE(send.TryPacket(journal, 0, packet, length));
  EXPECT_EQ(Wire::Get(packet, 44), 2);
  // Part 0 of entry 2 is acknowledged, so the stream goes on with part 1 and does not start the
  // entry again.
  EXPECT_EQ(Wire::Get(packet, 52), 1);
}

// One part packet of a stream, written by hand.
std::vector<std::uint8_t> Part(std::span<const std::uint8_t> entry, std::int32_t sequence, int part,
                               std::int32_t tick, std::int32_t generation = 1,
                               std::int32_t start = 1) {
  // `entry` is the whole coded entry, and the part is cut from it. `part` must be below
  // Wire::Parts(length), or the payload would come out negative. For 2000 bytes, part 2 starts at
  // 1896 and has 104 bytes.
  const auto length = static_cast<std::int32_t>(entry.size());
  const int offset = part * Wire::Payload;
  const int payload = std::min(Wire::Payload, length - offset);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Wire::Header + payload));
  Wire::Scope(bytes, Wire::Magic, Scope, Recovery, Room);
  const std::int32_t fields[] = {start, 0,  sequence,   length, part, Wire::Parts(length),
                                 tick,  -1, generation, 1};
  // The ten words take bytes 36 to 75 and complete the 76-byte header. The malformed cases below
  // patch them by these offsets.
  for (int i = 0; i < 10; ++i) Wire::Put(bytes, 36 + 4 * i, fields[i]);
  std::copy(entry.begin() + offset, entry.begin() + offset + payload, bytes.begin() + Wire::Header);
  return bytes;
}

std::vector<std::uint8_t> Coded(const AuthorityPresentationBatch& batch) {
  // The result is the plain form of an entry, without the negative length that marks a deflated
  // one.
  std::vector<std::uint8_t> bytes(
      static_cast<std::size_t>(net::AuthorityPresentationCodec::BytesFor(batch)));
  net::AuthorityPresentationCodec::Write(batch, bytes, 0);
  return bytes;
}

TEST(AuthorityGamePresentationTransfer, TheReceiverDropsMalformedParts) {
  const auto entry = Coded(*Events(5, 3));
  struct Case {
    const char* Name;
    int At;
    std::int32_t Value;
  };
  // Each row spoils one word of a good packet. The receiver is told that tick 5000 and state 1 are
  // confirmed, so a floor tick of 6000 and a state floor of 2 are too high. With start 1 and a
  // window of 16 entries, sequence 17 is the first one outside.
  const std::vector<Case> cases{
      {"magic", 0, Wire::AckMagic},
      {"revision", 4, 3},
      {"session", 8, 10},
      {"seat", 12, 3},
      {"occupant", 16, 2},
      {"phase", 20, Phase + 1},
      {"connection", 24, 2},
      {"recovery", 28, 2},
      {"room", 32, Room + 1},
      {"start 0", 36, 0},
      {"floor tick negative", 40, -1},
      {"floor tick above confirmed", 40, 6000},
      {"sequence outside the window", 44, 17},
      {"length 0", 48, 0},
      {"length above 131072", 48, 131073},
      {"part 1 of 1", 52, 1},
      {"parts 2", 56, 2},
      {"tick below the floor", 60, -1},
      {"floor ordinal -2", 64, -2},
      {"generation 0", 68, 0},
      {"state floor 0", 72, 0},
      {"state floor above confirmed", 72, 2},
  };
  for (const Case& c : cases) {
    AuthorityGamePresentationReceive receive(Scope, Recovery, Room);
    auto bytes = Part(entry, 1, 0, 5);
    Wire::Put(bytes, c.At, c.Value);
    EXPECT_FALSE(receive.Receive(bytes, static_cast<int>(bytes.size()), 5000, 1)) << c.Name;
    // A malformed packet is dropped without further effect. It neither asks for recovery nor sets
    // the stream's start, so a good packet can still open the stream afterwards.
    EXPECT_FALSE(receive.NeedsRecovery()) << c.Name;
    EXPECT_EQ(receive.Start(), 0) << c.Name;
  }
  AuthorityGamePresentationReceive receive(Scope, Recovery, Room);
  auto good = Part(entry, 1, 0, 5);
  // The length must be exactly the header and the payload that the part should have, so one byte
  // less and one byte more both fail.
  EXPECT_FALSE(receive.Receive(good, static_cast<int>(good.size()) - 1, 5000, 1));
  good.push_back(0);
  EXPECT_FALSE(receive.Receive(good, static_cast<int>(good.size()), 5000, 1));
  good.pop_back();
  EXPECT_TRUE(receive.Receive(good, static_cast<int>(good.size()), 5000, 1));
  EXPECT_TRUE(receive.Receive(good, static_cast<int>(good.size()), 5000, 1));  // same bytes again
  const AuthorityPresentationBatch* batch = nullptr;
  // The argument is the tick being shown. A complete batch of tick 5 is held back at 4 and handed
  // out at 5.
  EXPECT_FALSE(receive.TryPeek(4, batch));  // not due yet
  ASSERT_TRUE(receive.TryPeek(5, batch));
  EXPECT_EQ(batch->EventCount(), 3);
}

TEST(AuthorityGamePresentationTransfer, ContradictionsFreezeTheReceiverUntilANewGeneration) {
  const auto entry = Coded(*Sized(5, 2000));
  AuthorityGamePresentationReceive receive(Scope, Recovery, Room);
  const auto first = Part(entry, 1, 0, 5);
  ASSERT_TRUE(receive.Receive(first, static_cast<int>(first.size()), 5000, 1));
  auto changed = first;
  // The last byte is payload, so the header still fits and the same part now arrives with other
  // content.
  changed.back() ^= 1;
  EXPECT_FALSE(receive.Receive(changed, static_cast<int>(changed.size()), 5000, 1));
  EXPECT_TRUE(receive.NeedsRecovery());
  const auto second = Part(entry, 1, 1, 5);
  // This part is correct in itself, but once a contradiction is seen nothing more of that
  // generation is taken.
  EXPECT_FALSE(receive.Receive(second, static_cast<int>(second.size()), 5000, 1));
  std::array<std::uint8_t, Wire::AckBytes> ack{};
  EXPECT_EQ(receive.WriteAck(ack), Wire::AckHeader);  // only the cumulative sequence
  EXPECT_EQ(receive.Discontinuities(), 0);
  // Generation 2 begins the stream afresh, which clears the freeze and counts as one
  // discontinuity.
  const auto restarted = Part(entry, 1, 0, 5, 2);
  ASSERT_TRUE(receive.Receive(restarted, static_cast<int>(restarted.size()), 5000, 1));
  EXPECT_FALSE(receive.NeedsRecovery());
  EXPECT_EQ(receive.Discontinuities(), 1);
  const auto older = Part(entry, 1, 1, 5, 1);
  // Late packets of generation 1 must not mix with the new stream.
  EXPECT_FALSE(receive.Receive(older, static_cast<int>(older.size()), 5000, 1));
  // Another tick or length for a held sequence is a contradiction too.
  auto ticked = Part(entry, 1, 1, 6, 2);
  EXPECT_FALSE(receive.Receive(ticked, static_cast<int>(ticked.size()), 5000, 1));
  EXPECT_TRUE(receive.NeedsRecovery());
}

TEST(AuthorityGamePresentationTransfer, ADeflateStreamOfTheWrongLengthNeedsRecovery) {
  const auto raw = Coded(*Events(5, 40));
  for (const int delta : {-1, 0, 1}) {
    std::vector<std::uint8_t> inflated = raw;
    // Makes the deflated data one byte short, exact or one byte long, while the entry's first word
    // below claims the true length each time.
    inflated.resize(static_cast<std::size_t>(static_cast<int>(raw.size()) + delta), 0);
    std::vector<std::uint8_t> packed;
    platform::Deflate(inflated, platform::DeflateFastest, packed);
    std::vector<std::uint8_t> entry(4);
    Wire::Put(entry, 0, -static_cast<std::int32_t>(raw.size()));
    entry.insert(entry.end(), packed.begin(), packed.end());
    AuthorityGamePresentationReceive receive(Scope, Recovery, Room);
    for (int part = 0; part < Wire::Parts(static_cast<std::int32_t>(entry.size())); ++part) {
      const auto bytes = Part(entry, 1, part, 5);
      // The parts are well formed, so they are all accepted. The wrong length shows when the
      // finished entry is inflated in TryPeek.
      ASSERT_TRUE(receive.Receive(bytes, static_cast<int>(bytes.size()), 5000, 1));
    }
    const AuthorityPresentationBatch* batch = nullptr;
    EXPECT_EQ(receive.TryPeek(5, batch), delta == 0) << delta;
    EXPECT_EQ(receive.NeedsRecovery(), delta != 0) << delta;
  }
}

TEST(AuthorityGamePresentationTransfer, AcknowledgementsCarryCompleteBitsAndPartBits) {
  const auto small = Coded(*Events(5, 2));
  const auto large = Coded(*Sized(5, 2000));
  AuthorityGamePresentationReceive receive(Scope, Recovery, Room);
  const auto a = Part(small, 1, 0, 5);
  // The third and last part of sequence 4, while 2 and 3 are still missing.
  const auto b = Part(large, 4, 2, 5);
  ASSERT_TRUE(receive.Receive(a, static_cast<int>(a.size()), 5000, 1));
  ASSERT_TRUE(receive.Receive(b, static_cast<int>(b.size()), 5000, 1));
  std::array<std::uint8_t, Wire::AckBytes> ack{};
  // The 64-byte header and four groups of 20, because the highest sequence with parts is 4 and the
  // groups run from sequence 1.
  ASSERT_EQ(receive.WriteAck(ack), 144);
  EXPECT_EQ(Wire::Get(ack, 0), Wire::AckMagic);
  // Sequence 1 is complete but has not been accepted, so the cumulative number is 0 and bit 0 of
  // word 60 reports it instead.
  EXPECT_EQ(Wire::Get(ack, 44), 0);
  EXPECT_EQ(Wire::Get(ack, 60), 1);
  // The fourth group starts at 64 + 3 × 20 = 124, and bit 2 of its first word is part 2.
  EXPECT_EQ(Wire::Get(ack, 124), 0b100);
  for (int at = 128; at <= 140; at += 4) EXPECT_EQ(Wire::Get(ack, at), 0) << at;
  EXPECT_EQ(Wire::FragmentMask(ack, 144, 3, 0), 0b100);
  // The packet has groups 0 to 3, so asking for group 4 gives 0 and does not read past its end.
  EXPECT_EQ(Wire::FragmentMask(ack, 144, 4, 0), 0);
  try {
    // Accept is allowed after a successful TryPeek, so a batch cannot be skipped unseen.
    receive.Accept();
    ADD_FAILURE() << "accepted without a peek";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "No presentation batch was peeked.");
  }
  const AuthorityPresentationBatch* batch = nullptr;
  ASSERT_TRUE(receive.TryPeek(5, batch));
  receive.Accept();
  EXPECT_EQ(receive.Next(), 2);
  EXPECT_EQ(receive.ReplayFloorTick(), 5);
  // The batch had two events, ordinals 0 and 1, so the replay floor is the last event taken: tick
  // 5, ordinal 1.
  EXPECT_EQ(receive.ReplayFloorOrdinal(), 1);
}

}  // namespace

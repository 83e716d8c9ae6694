/*
 * Covers the envelope that hands a joiner the host's state, from its byte layout to the chunks
 * that carry it. Hand-built envelopes probe the reader's refusals, while a written one is read
 * back and its world restored and compared by hash. Splitting and assembling are tested on
 * patterned bytes, independent of what an envelope contains. The fingerprint tests pin down which
 * parts of a room and seat make two worlds count as different.
 */
#include "net/lockstep/JoinEnvelope.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "net/wire/FullSnapshot.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/space/RoomShape.h"

namespace {

namespace Envelope = net::JoinEnvelope;
using net::lockstep::ArrivalKind;
using net::lockstep::ChunkAssembler;
using net::lockstep::NetLoop;
using net::lockstep::Session;
using net::lockstep::TickBarrier;
namespace JoinChunks = net::lockstep::JoinChunks;
using Bytes = std::vector<std::uint8_t>;

// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
// 1. Swapped or misplaced chunks therefore show up when the result is compared.
Bytes Counting(int size) {
  Bytes bytes(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// Appends the value lowest byte first, so 0x0301 becomes 01 03 00 00. The cast to unsigned makes
// the shifts well defined for negative values too.
void Put(Bytes& b, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}

// A header, then the given 32-bit words.
Bytes EnvelopeOf(std::initializer_list<std::int32_t> words, int padding = 0) {
  // The header takes 21 bytes, so the first word starts at offset 21. The padding is zero bytes
  // after the words, used to control how many bytes the reader has left.
  Bytes b(21, 0);
  b[0] = 8;
  for (const auto w : words) Put(b, w);
  b.resize(b.size() + static_cast<std::size_t>(padding));
  return b;
}

TEST(JoinChunksTest, AnEnvelopeIsCutIntoFrameSizedChunks) {
  // A chunk has 13 bytes of its own, leaving 1,011 of 1,024 for the envelope. 2,022 bytes fill two
  // chunks exactly, and one byte more makes a third chunk of 14 bytes.
  const auto two = JoinChunks::Split(Counting(2022), 3, 1, 1024);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].size(), 1024u);
  EXPECT_EQ(two[1].size(), 1024u);
  const auto three = JoinChunks::Split(Counting(2023), 3, 1, 1024);
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[2].size(), 14u);
  EXPECT_EQ(JoinChunks::RecipientOf(three[2], 14), 3);
  // Twelve bytes are less than a chunk's own 13, so no recipient can be read and the answer is -1.
  EXPECT_EQ(JoinChunks::RecipientOf(three[2], 12), -1);
  EXPECT_EQ(JoinChunks::Split(Counting(JoinChunks::MaxEnvelopeBytes), 3, 1, 1024).size(), 1038u);
  EXPECT_THROW(JoinChunks::Split(Bytes(), 3, 1, 1024), sim::ArgumentException);
  // A frame of 13 bytes would have no room for any envelope byte, so the size itself is refused.
  EXPECT_THROW(JoinChunks::Split(Counting(10), 3, 1, 13), sim::ArgumentOutOfRangeException);
}

TEST(JoinChunksTest, ChunksAssembleInAnyOrderAndStrangersChangeNothing) {
  const Bytes envelope = Counting(5000);
  auto chunks = JoinChunks::Split(envelope, 3, 9, 1024);
  // Same recipient and same size, but number 10 instead of 9, so only that number tells these
  // chunks from the wanted ones.
  const auto other = JoinChunks::Split(Counting(5000), 3, 10, 1024);
  std::reverse(chunks.begin(), chunks.end());
  ChunkAssembler assembler;
  EXPECT_FALSE(assembler.Started());
  std::optional<Bytes> out;
  // After the reversal the envelope's first chunk comes last and is held back here. Each other
  // chunk is added twice with a stranger in between, and neither the repeat nor the stranger may
  // complete the envelope.
  for (std::size_t i = 0; i + 1 < chunks.size(); ++i) {
    EXPECT_FALSE(assembler.Add(chunks[i], static_cast<int>(chunks[i].size()), out));
    EXPECT_FALSE(assembler.Add(chunks[i], static_cast<int>(chunks[i].size()), out));
    EXPECT_FALSE(assembler.Add(other.back(), static_cast<int>(other.back().size()), out));
  }
  EXPECT_TRUE(assembler.Started());
  ASSERT_TRUE(assembler.Add(chunks.back(), static_cast<int>(chunks.back().size()), out));
  EXPECT_EQ(out, envelope);
  // Once the envelope has been handed out, a repeated chunk does not deliver it again, and the
  // earlier result is cleared from out.
  EXPECT_FALSE(assembler.Add(chunks.back(), static_cast<int>(chunks.back().size()), out));
  EXPECT_FALSE(out.has_value());
}

TEST(JoinChunksTest, TheAssemblerTakesOneMebibyteAndNotAByteMore) {
  for (const int size : {JoinChunks::MaxEnvelopeBytes, JoinChunks::MaxEnvelopeBytes + 1}) {
    // Split itself accepts the extra byte, so the limit is enforced while assembling. Both sizes
    // need 1,038 chunks, which means the chunk count alone does not tell them apart.
    const auto chunks = JoinChunks::Split(Counting(size), 3, 1, 1024);
    ChunkAssembler assembler;
    std::optional<Bytes> out;
    bool done = false;
    for (const auto& chunk : chunks)
      done = assembler.Add(chunk, static_cast<int>(chunk.size()), out);
    EXPECT_EQ(done, size == JoinChunks::MaxEnvelopeBytes) << size;
  }
}

TEST(JoinEnvelopeTest, TheReaderRefusesImpossibleCountsAndRecords) {
  const struct {
    Bytes Data;
    std::string Why;
  } cases[] = {
      {EnvelopeOf({0, 0, 0, 0}),
       "an envelope's transport map holds at least the host that wrote it"},
      {EnvelopeOf({1, 0, 0, 1000}, 71), "a count of 1000 does not fit the 71 bytes left"},
      {EnvelopeOf({1, 0}), "the envelope ran out 29 bytes in, wanting 4 more"},
      {EnvelopeOf({1, 0, 0, 0, 1, 2, 0x0301, 40}),
       "arrival record 0 is of no kind and class this build knows (769)"},
      {EnvelopeOf({1, 0, 0, 0, 1, 2, 0x10000, 40}),
       "arrival record 0 is of no kind and class this build knows (65536)"},
  };
  // Every refusal must also name its reason. The third case has the header and two words, 21 + 8
  // bytes, hence the 29 in its text.
  for (const auto& c : cases) {
    Envelope::Contents contents;
    std::string why;
    EXPECT_FALSE(Envelope::TryRead(c.Data, static_cast<int>(c.Data.size()), contents, why));
    EXPECT_EQ(why, c.Why);
  }
  // The same layout as the refused records, but with 0x0201, which decodes to a rejoin as
  // Stormcaller. The record's other words are player 2 and tick 40.
  const Bytes rejoin = EnvelopeOf({1, 0, 0, 0, 1, 2, 0x0201, 40});
  Envelope::Contents contents;
  std::string why;
  ASSERT_TRUE(Envelope::TryRead(rejoin, static_cast<int>(rejoin.size()), contents, why)) << why;
  ASSERT_EQ(contents.Arrivals.size(), 1u);
  EXPECT_EQ(contents.Arrivals[0],
            NetLoop::ArrivalRecord(2, 40, ArrivalKind::Rejoin, sim::ClassId::Stormcaller));
  // The world begins right after the arrival records. TryRead only locates it, so an envelope that
  // ends there still reads successfully.
  EXPECT_EQ(contents.WorldOffset, static_cast<int>(rejoin.size()));
}

TEST(JoinEnvelopeTest, AnEnvelopeCarriesTheRosterAndTheWorldWhole) {
  sim::Simulation simulation(nullptr, 7);
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer, sim::ClassId::Cryomancer};
  simulation.StartRun(7, classes);
  for (int t = 0; t < 40; ++t) simulation.Step({});
  auto session = std::make_shared<Session>(1, true);
  session->Add(2);
  session->MapTransportIds(std::vector<std::int32_t>{0, 4});
  NetLoop loop(session, std::make_shared<TickBarrier>(3));
  const sim::Vec2 seat(sim::SimScalar(3), sim::SimScalar(-2));
  // The new player's id is not passed in: with players 1 and 2 in the session, the envelope names
  // 3. The final 12 comes back as the effective tick.
  const Bytes bytes = Envelope::Write(*session, loop, simulation.World(), seat, 6, 12);
  EXPECT_EQ(static_cast<int>(bytes.size()), Envelope::BytesFor(*session, loop, simulation.World()));
  Envelope::Contents contents;
  std::string why;
  ASSERT_TRUE(Envelope::TryRead(bytes, static_cast<int>(bytes.size()), contents, why)) << why;
  EXPECT_EQ(contents.PlayerId, 3);
  EXPECT_EQ(contents.EffectiveTick, 12);
  EXPECT_EQ(contents.Map, (std::vector<std::int32_t>{0, 4}));
  EXPECT_EQ(contents.Players, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(contents.HostTransportId(), 0);
  EXPECT_EQ(contents.Fingerprint, Envelope::FingerprintOf(simulation.World(), seat));
  // The seat is part of the fingerprint, so the same world with another seat must give a different
  // value.
  EXPECT_NE(contents.Fingerprint, Envelope::FingerprintOf(simulation.World(), sim::Vec2()));

  // Started from seed 1 and never run, this world can match the hash of the one from seed 7 only
  // through the bytes read into it.
  sim::Simulation restored(nullptr, 1);
  int consumed = 0;
  ASSERT_TRUE(net::WorldSnapshot::TryRead(&restored.World(), bytes, contents.WorldOffset,
                                          static_cast<int>(bytes.size()) - contents.WorldOffset,
                                          consumed, nullptr));
  EXPECT_EQ(net::WorldHash::Of(restored.World()), net::WorldHash::Of(simulation.World()));
  EXPECT_EQ(Envelope::FingerprintOf(restored.World(), seat), contents.Fingerprint);
}

TEST(JoinEnvelopeTest, TheFingerprintFeedsWallsInOrderAndOpeningsOnlyWithABound) {
  const sim::Box a(sim::Vec2(0, 0), sim::Vec2(1, 1));
  const sim::Box b(sim::Vec2(2, 2), sim::Vec2(3, 4));
  const sim::Box gap(sim::Vec2(5, 5), sim::Vec2(6, 6));
  const auto print = [](std::vector<sim::Box> walls, std::optional<sim::Circle> bound,
                        std::vector<sim::Box> openings) {
    return Envelope::Fingerprint(sim::RoomShape(std::move(walls), bound, std::move(openings), -1),
                                 sim::Vec2(), nullptr);
  };
  EXPECT_NE(print({a, b}, std::nullopt, {}), print({b, a}, std::nullopt, {}));
  // Without a bound the opening is ignored and the fingerprints are equal. With a bound, as below,
  // the same opening changes the result.
  EXPECT_EQ(print({a, b}, std::nullopt, {}), print({a, b}, std::nullopt, {gap}));
  const sim::Circle bound(sim::Vec2(), sim::SimScalar(20));
  EXPECT_NE(print({a, b}, bound, {}), print({a, b}, bound, {gap}));
}

}  // namespace

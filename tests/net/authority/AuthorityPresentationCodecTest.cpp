/*
 * Builds presentation batches by hand, turns them into bytes and reads those back, checking the
 * byte layout as well as the round trip. Contexts are encoded object states that events and bursts
 * refer to by index, so a test adds contexts first and passes the returned indexes on. Most
 * malformed packets come from writing a valid batch and then changing a byte or the length, while
 * ordering errors are built as batches, because the writer lets them through and the reader
 * refuses them. The last tests cover the checks on output buffers and record keys, and the packed
 * form of a single event.
 */
#include "net/authority/AuthorityPresentationCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "net/wire/MinorRecords.h"
#include "sim/core/Errors.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::AuthorityGameFailure;
using net::AuthorityPresentationBatch;
using net::AuthorityPresentationCodec;
using Codec = AuthorityPresentationCodec;
namespace Records = net::AuthorityPresentationRecords;
using Bytes = std::vector<std::uint8_t>;

// Encodes into a scratch buffer of 256 KiB and then cuts it to the length Write returned, so the
// vector's size is the record's size.
template <class T>
Bytes RecordOf(const T& object) {
  Bytes b(262144);
  b.resize(static_cast<std::size_t>(Records::Write(object, b)));
  return b;
}

// Two calls with one id give records with the same key that differ only in the position's x, which
// is what the patch and duplicate-reference tests need.
Bytes Hazard(int id, int x) {
  sim::HazardState h;
  h.Id = id;
  h.Position = sim::Vec2(x, 2);
  return RecordOf(h);
}

// Sizes the buffer from BytesFor, so every batch written through here also checks that the
// predicted size equals the count Write returns.
Bytes Written(const AuthorityPresentationBatch& batch) {
  Bytes b(static_cast<std::size_t>(Codec::BytesFor(batch)));
  EXPECT_EQ(Codec::Write(batch, b, 0), static_cast<int>(b.size()));
  return b;
}

// The writer refuses a room generation of 0, so batches are stamped before they are written.
void Stamp(AuthorityPresentationBatch& b, int phase, int room, int tick) {
  b.PhaseEpoch = phase;
  b.RoomGeneration = room;
  b.LastTick = tick;
}

// Exact equality of two batches, field by field.
void ExpectSame(const AuthorityPresentationBatch& a, const AuthorityPresentationBatch& b) {
  EXPECT_EQ(a.PhaseEpoch, b.PhaseEpoch);
  EXPECT_EQ(a.RoomGeneration, b.RoomGeneration);
  EXPECT_EQ(a.LastTick, b.LastTick);
  EXPECT_EQ(a.Discontinuity(), b.Discontinuity());
  // A fatal count mismatch returns from this helper before the loop can index past the end of b.
  // It does not end the calling test, which goes on with its next statement.
  ASSERT_EQ(a.ContextCount(), b.ContextCount());
  for (int i = 0; i < a.ContextCount(); ++i) {
    EXPECT_EQ(a.Context(i).Kind, b.Context(i).Kind);
    EXPECT_EQ(a.Context(i).Id, b.Context(i).Id);
    // Compares length and content, so a patched context must have been expanded to its full
    // payload by the time it is read back.
    EXPECT_TRUE(std::ranges::equal(a.Payload(i), b.Payload(i)));
  }
  ASSERT_EQ(a.EventCount(), b.EventCount());
  for (int i = 0; i < a.EventCount(); ++i) {
    const auto x = a.Event(i), y = b.Event(i);
    EXPECT_EQ(x.Tick, y.Tick);
    EXPECT_EQ(x.Ordinal, y.Ordinal);
    EXPECT_EQ(x.RoomGeneration, y.RoomGeneration);
    EXPECT_TRUE(Codec::SameEvent(x.Value, y.Value));
    ASSERT_EQ(x.ContextCount, y.ContextCount);
    for (int r = 0; r < x.ContextCount; ++r) EXPECT_EQ(a.EventContext(i, r), b.EventContext(i, r));
  }
  ASSERT_EQ(a.EndedCount(), b.EndedCount());
  for (int i = 0; i < a.EndedCount(); ++i) EXPECT_EQ(a.Ended(i).Context, b.Ended(i).Context);
  // Bursts are compared by hazard context, attack radius and whether frost is present, and strikes
  // by their number.
  ASSERT_EQ(a.BurstCount(), b.BurstCount());
  for (int i = 0; i < a.BurstCount(); ++i) {
    EXPECT_EQ(a.Burst(i).HazardContext, b.Burst(i).HazardContext);
    EXPECT_EQ(a.Burst(i).Value.Attack.Radius, b.Burst(i).Value.Attack.Radius);
    EXPECT_EQ(a.Burst(i).Value.Frost.has_value(), b.Burst(i).Value.Frost.has_value());
  }
  ASSERT_EQ(a.StrikeCount(), b.StrikeCount());
}

TEST(AuthorityPresentationCodecTest, AnEmptyBatchIsTheFortyOneByteHeader) {
  AuthorityPresentationBatch batch;
  Stamp(batch, 1, 1, 0);
  const Bytes b = Written(batch);
  ASSERT_EQ(b.size(), 41u);
  // The four magic letters are followed by the revision, 2, as a little-endian 32-bit integer.
  EXPECT_THAT(Bytes(b.begin(), b.begin() + 8),
              testing::ElementsAre('V', 'Q', 'X', 'P', 2, 0, 0, 0));
  Codec codec;
  AuthorityPresentationBatch back;
  AuthorityGameFailure failure{};
  ASSERT_TRUE(codec.TryRead(b, &back, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::None);
  ExpectSame(back, batch);

  // A discontinuity reads back as one; with a count it is refused.
  batch.Clear(true);
  // No new Stamp comes before this write, so it relies on Clear leaving a stamp that Write
  // accepts.
  Bytes gap = Written(batch);
  ASSERT_TRUE(codec.TryRead(gap, &back, failure));
  EXPECT_TRUE(back.Discontinuity());
  // Claims one record in a packet that is marked as a discontinuity and ends after its 41 header
  // bytes.
  gap[25] = 1;
  EXPECT_FALSE(codec.TryRead(gap, &back, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidPacket);
}

TEST(AuthorityPresentationCodecTest, ALaterContextTravelsAsAPatchOfTheEarlierOne) {
  AuthorityPresentationBatch raw;
  Stamp(raw, 1, 1, 0);
  Bytes a(18, 1), b(18, 1);
  b[5] = 9;
  raw.AddContext(8, 3, a);
  raw.AddContext(8, 3, b);
  // Each context has 10 bytes in front of its payload. The first is sent whole, 10 + 18 = 28
  // bytes; the second differs in one byte and as a patch takes 27, one less than whole.
  EXPECT_EQ(Codec::BytesFor(raw), 41 + 10 + 18 + 27);
  Bytes seventeen(17, 1), other(17, 1);
  other[5] = 9;
  AuthorityPresentationBatch whole;
  Stamp(whole, 1, 1, 0);
  whole.AddContext(8, 3, seventeen);
  whole.AddContext(8, 3, other);
  // One payload byte fewer and the patch no longer pays: both contexts go whole, 41 + 2 * 27 = 95
  // bytes. Together with the 18-byte case this pins the exact length where the encoding changes.
  EXPECT_EQ(Codec::BytesFor(whole), 41 + 2 * (10 + 17));

  // Real hazard records round trip, the second as a patch.
  AuthorityPresentationBatch batch;
  Stamp(batch, 2, 3, 40);
  // Both contexts have kind 8 and id 5 and stay separate entries, h1 with x = 1 and h2 with x = 7.
  // The event refers to the earlier state and the burst to the later one, so mixed-up indexes
  // would show in ExpectSame.
  const int h1 = batch.AddContext(8, 5, (Hazard(5, 1)));
  const int h2 = batch.AddContext(8, 5, (Hazard(5, 7)));
  const int e = batch.AddEvent(
      2, 3, 40, 0, sim::SimEvent{.Type = sim::SimEventType::EffectSpawned, .Subject = 5});
  batch.AddEventContext(e, h1);
  sim::BurstLabel label;
  label.Tick = 40;
  label.Attack.Radius = sim::SimScalar(3);
  label.Frost = sim::FrostPatch{};
  batch.TryAddBurst(net::AuthorityPresentationBurst(2, 3, label, h2));
  batch.TryAddStrike(net::AuthorityPresentationStrike(2, 3, sim::StrikeLabel{}, -1));
  const Bytes bytes = Written(batch);
  // The last of the 10 bytes before a context's payload tells how it is encoded. The sum skips the
  // header, the whole first context and nine bytes of the second.
  EXPECT_EQ(bytes[41 + 10 + static_cast<std::size_t>(batch.Context(0).Length) + 9], Codec::Patch);
  Codec codec;
  AuthorityPresentationBatch back;
  AuthorityGameFailure failure{};
  ASSERT_TRUE(codec.TryRead(bytes, &back, failure));
  ExpectSame(back, batch);

  // One byte more or less is refused and leaves the target as it was.
  Bytes longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(codec.TryRead(longer, &back, failure));
  EXPECT_FALSE(codec.TryRead(std::span(bytes).first(bytes.size() - 1), &back, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidPacket);
  // The target still holds the batch from the good read, so a refused packet has not been partly
  // applied to it.
  ExpectSame(back, batch);
}

TEST(AuthorityPresentationCodecTest, SelectorsOutsideTheirEnumerationsAreRefused) {
  AuthorityPresentationBatch batch;
  Stamp(batch, 1, 1, 5);
  batch.AddEvent(1, 1, 5, 0, sim::SimEvent{});
  sim::BurstLabel label;
  label.Tick = 5;
  label.Frost = sim::FrostPatch{};
  batch.TryAddBurst(net::AuthorityPresentationBurst(1, 1, label, -1));
  const Bytes good = Written(batch);
  Codec codec;
  AuthorityPresentationBatch back;
  AuthorityGameFailure failure{};
  ASSERT_TRUE(codec.TryRead(good, &back, failure));
  // With no contexts in the batch, the event record starts right after the 41-byte header, and its
  // raw event 16 bytes further on, at 57.
  const int event = 41 + 16;          // the raw event of the only event record
  // The single event record takes 110 bytes, so the burst starts at 151 and the frost shape byte
  // is at 151 + 293 + 1 = 445. A change to either record's layout moves these offsets.
  const int burst = 41 + 110 + 0;     // the burst record
  const int frost = burst + 293 + 1;  // the frost shape byte
  struct Case {
    const char* Name;
    int At;
    std::uint8_t Value;
  };
  for (const Case& k : {Case{"type 124", event + 0, 124}, Case{"group 3", event + 73, 3},
                        Case{"frost shape 2", frost, 2}, Case{"bool 2", event + 72, 2},
                        Case{"ordinal -1", 41 + 15, 0xFF}, Case{"magic", 0, 'W'}}) {
    // Starting from a fresh copy keeps each case down to one changed byte, so a refusal can only
    // come from that byte.
    Bytes bad = good;
    bad[static_cast<std::size_t>(k.At)] = k.Value;
    EXPECT_FALSE(codec.TryRead(bad, &back, failure)) << k.Name;
    EXPECT_EQ(failure, AuthorityGameFailure::InvalidPacket) << k.Name;
  }
  Bytes revision = good;
  // A newer revision has its own failure code, whereas a wrong magic letter counts as an invalid
  // packet.
  revision[4] = 3;
  EXPECT_FALSE(codec.TryRead(revision, &back, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::UnsupportedRevision);
  // The bytes are valid here, but the target's limits differ from those of the default codec. That
  // is reported apart from a bad packet, as is the null target below.
  AuthorityPresentationBatch other(net::AuthorityPresentationLimits(1, 1, 1, 1, 1));
  EXPECT_FALSE(codec.TryRead(good, &other, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::CapacityMismatch);
  EXPECT_FALSE(codec.TryRead(good, nullptr, failure));
  EXPECT_EQ(failure, AuthorityGameFailure::InvalidArgument);
}

TEST(AuthorityPresentationCodecTest, EventOrderAndReferencesAreChecked) {
  AuthorityPresentationBatch batch;
  Stamp(batch, 1, 1, 9);
  // The table may hold two states of one hazard, but a single event may not refer to both, since
  // its kind and id would then name two objects.
  const int h1 = batch.AddContext(8, 5, (Hazard(5, 1)));
  const int h2 = batch.AddContext(8, 5, (Hazard(5, 2)));
  batch.AddEvent(1, 1, 8, 3, sim::SimEvent{});
  const int second = batch.AddEvent(1, 1, 8, 4, sim::SimEvent{});
  batch.AddEventContext(second, h1);
  batch.AddEventContext(second, h2);
  Codec codec;
  AuthorityPresentationBatch back;
  AuthorityGameFailure failure{};
  // Two references to one kind and key.
  EXPECT_FALSE(codec.TryRead(Written(batch), &back, failure));
  AuthorityPresentationBatch repeated;
  Stamp(repeated, 1, 1, 9);
  repeated.AddEvent(1, 1, 8, 3, sim::SimEvent{});
  repeated.AddEvent(1, 1, 8, 3, sim::SimEvent{});
  EXPECT_FALSE(codec.TryRead(Written(repeated), &back, failure));
  AuthorityPresentationBatch next;
  Stamp(next, 1, 1, 9);
  // Order goes by tick first and ordinal second, so (8, 3) may be followed by (9, 0). The ordinal
  // may start above 0, and an event at the batch's last tick, 9, is still accepted.
  next.AddEvent(1, 1, 8, 3, sim::SimEvent{});
  next.AddEvent(1, 1, 9, 0, sim::SimEvent{});
  EXPECT_TRUE(codec.TryRead(Written(next), &back, failure));
  AuthorityPresentationBatch late;
  Stamp(late, 1, 1, 9);
  late.AddEvent(1, 1, 10, 0, sim::SimEvent{});  // past the batch's last tick
  EXPECT_FALSE(codec.TryRead(Written(late), &back, failure));
}

TEST(AuthorityPresentationCodecTest, WritingChecksItsBufferAndStamp) {
  AuthorityPresentationBatch batch;
  Stamp(batch, 1, 1, 0);
  // An empty batch needs 41 bytes. The first buffer is one short; the second is large enough only
  // from offset 0, because offset 1 leaves 40.
  Bytes small(40), fine(41);
  EXPECT_THAT([&] { Codec::Write(batch, small, 0); },
              ThrowsSim<sim::ArgumentException>("Presentation output buffer too small"));
  EXPECT_THAT([&] { Codec::Write(batch, fine, 1); },
              ThrowsSim<sim::ArgumentException>("Presentation output buffer too small"));
  batch.RoomGeneration = 0;
  EXPECT_THAT([&] { Codec::Write(batch, fine, 0); },
              ThrowsSim<sim::ArgumentException>("Invalid presentation stamp"));
  // The span is empty, yet the error names the type: an unsupported object is refused before the
  // buffer size matters.
  EXPECT_THAT([] { Records::Write(sim::RecentBurst{}, std::span<std::uint8_t>()); },
              ThrowsSim<sim::ArgumentException>("Unsupported presentation context"));
  sim::HazardState four;
  four.Id = 4;
  EXPECT_EQ(Records::Kind(four), 8);
  EXPECT_EQ(Records::Id(four), 4);
  net::AuthorityPresentationObject slot;
  const Bytes hazard = Hazard(4, 0);
  // The key given to Read must match the record itself, which holds id 4 while 5 is asked for. The
  // next case passes the right id, so only the kind is at fault.
  EXPECT_THAT(
      [&] {
        Records::Read(8, 5, hazard, static_cast<int>(hazard.size()), slot, sim::SkillTree::Full());
      },
      ThrowsSim<sim::ArgumentException>("Presentation context key mismatch"));
  EXPECT_THAT(
      [&] {
        Records::Read(12, 4, hazard, static_cast<int>(hazard.size()), slot, sim::SkillTree::Full());
      },
      ThrowsSim<sim::ArgumentException>("Unknown presentation context kind"));
}

// Sets to zero the enum fields that the packing test needs cleared, so that all 90 raw bytes are
// zero. A new event field with a nonzero default has to be cleared here too, or the 12-byte
// expectation fails.
sim::SimEvent ZeroEvent() {
  sim::SimEvent e;
  e.Element = static_cast<sim::Element>(0);
  e.Reaction = static_cast<sim::ReactedState>(0);
  e.Ability = static_cast<sim::AbilityId>(0);
  e.Status = static_cast<sim::StatusKind>(0);
  e.OtherElement = static_cast<sim::Element>(0);
  e.Group = static_cast<sim::DamageGroup>(0);
  return e;
}

TEST(AuthorityPresentationCodecTest, PackedEventsDropTheirZeroBytes) {
  // Room for the worst case: a 12-byte mask with one bit per raw byte, then all 90 bytes.
  Bytes out(12 + 90);
  // An empty span only asks for the packed size and nothing is written.
  EXPECT_EQ(Codec::PackSimEvent({}, ZeroEvent()), 12);
  ASSERT_EQ(Codec::PackSimEvent(out, ZeroEvent()), 12);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 12), Bytes(12, 0));
  int consumed = -1;
  EXPECT_TRUE(
      Codec::SameEvent(Codec::ReadPackedSimEvent(std::span(out).first(12), consumed), ZeroEvent()));
  EXPECT_EQ(consumed, 12);

  sim::SimEvent e = ZeroEvent();
  e.Type = sim::SimEventType::EffectSpawned;  // byte 0 = 1
  e.Subject = 0x0200;                         // byte 5 = 2
  e.Crit = true;                              // byte 89 = 1
  ASSERT_EQ(Codec::PackSimEvent(out, e), 15);
  // Raw byte i sets bit i % 8 of mask byte i / 8. Bytes 0 and 5 give 0x01 + 0x20 = 0x21 in the
  // first mask byte, and byte 89 gives 0x02 in the twelfth. The nonzero values 1, 2 and 1 follow
  // in order, 12 + 3 = 15 bytes.
  EXPECT_THAT(Bytes(out.begin(), out.begin() + 15),
              testing::ElementsAre(0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x02, 1, 2, 1));
  // The whole 102-byte buffer is passed in, so the reader must find the packed end from the mask
  // and report it in consumed.
  EXPECT_TRUE(Codec::SameEvent(Codec::ReadPackedSimEvent(out, consumed), e));
  EXPECT_EQ(consumed, 15);

  Bytes mask(12, 0);
  // Bit 2 of mask byte 11 is 11 * 8 + 2 = 90, one past the last raw byte, 89. The 12 mask bytes
  // have six such spare bits.
  mask[11] = 4;  // bit 90
  EXPECT_THAT([&] { Codec::ReadPackedSimEvent(mask, consumed); },
              ThrowsSim<sim::ArgumentException>("Incomplete sim event mask"));
  EXPECT_THAT([&] { Codec::ReadPackedSimEvent(Bytes(11, 0), consumed); },
              ThrowsSim<sim::ArgumentException>("Incomplete sim event mask"));
  Bytes zero(13, 0);
  // The mask announces raw byte 0, but the value that follows is zero. The packer would have
  // dropped it, so the reader refuses this second spelling of the same event.
  zero[0] = 1;
  EXPECT_THAT([&] { Codec::ReadPackedSimEvent(zero, consumed); },
              ThrowsSim<sim::ArgumentException>("Invalid packed sim event"));
  // Here the mask is complete but the byte it announces is cut off.
  EXPECT_THAT([&] { Codec::ReadPackedSimEvent(std::span(zero).first(12), consumed); },
              ThrowsSim<sim::ArgumentException>("Invalid packed sim event"));
  // Too short even for the mask.
  Bytes tiny(11);
  EXPECT_THROW(Codec::PackSimEvent(tiny, e), sim::ArgumentOutOfRangeException);
}

}  // namespace

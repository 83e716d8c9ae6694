/*
 * Tests the delta codec and the frame container it works on. Most tests encode a frame, check the
 * packet size or single words, decode the bytes and compare the result with the source. Header,
 * Add and Payload build the frames, Encode and Decode wrap the codec calls, and ExpectSameFrame
 * closes the round trip. A delta has to be decoded against a baseline that matches the one it was
 * encoded from, so those tests hand the same frame to both sides. The refusal tests pass bad
 * arguments or edited packets and check the failure code and what the call left untouched.
 */
#include "net/authority/AuthorityGameDeltaCodec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "sim/core/Errors.h"
#include "tests/support/SimMatchers.h"

namespace {

using net::AuthorityGameDeltaCodec;
using net::AuthorityGameFailure;
using net::AuthorityGameFrame;
using net::AuthorityGameLimits;
using Bytes = std::vector<std::uint8_t>;
using F = AuthorityGameFailure;

// Message shared by the ThrowsSim checks; the parameter name given beside it tells the cases
// apart.
const char* const Range = "Specified argument was out of the range of valid values.";

void Header(AuthorityGameFrame& f, int sequence, int tick, int epoch = 1, int revision = 1) {
  f.Epoch = epoch;
  f.MetadataRevision = revision;
  f.Sequence = sequence;
  f.Tick = tick;
}

// The assertion returns from this helper only. After a refused record the calling test runs on
// with a shorter frame, though it is already marked as failed.
void Add(AuthorityGameFrame& f, std::uint8_t kind, int id, int order, const Bytes& payload) {
  F failure = F::None;
  ASSERT_TRUE(f.TryAdd(kind, id, order, payload, failure)) << static_cast<int>(failure);
}

// Byte i is seed + 13 * i modulo 256, so Payload(3, 1) is {1, 14, 27}. Equal lengths with seeds
// one apart differ in every byte, which makes a patch larger than the whole record.
Bytes Payload(int length, int seed) {
  Bytes b(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i)
    b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

struct Coded {
  bool Ok = false;
  F Failure = F::None;
  Bytes Wire;
};

// The baseline sequence comes from the baseline itself, or is 0 for a full frame. Testing a pair
// that disagrees therefore needs a direct TryEncode call, as in EncoderRefusals.
Coded Encode(AuthorityGameDeltaCodec& codec, const AuthorityGameFrame& frame,
             const AuthorityGameFrame* baseline) {
  Coded c;
  // These 1048576 bytes are fewer than MaximumWireBytes reports, so the helper suits the small
  // frames used here, not one at the limits.
  c.Wire.resize(1 << 20);
  int written = 0;
  c.Ok = codec.TryEncode(&frame, baseline, baseline ? baseline->Sequence : 0, c.Wire, written,
                         c.Failure);
  c.Wire.resize(static_cast<std::size_t>(written));
  return c;
}

// The bool result is dropped; F::None is what callers take as success.
F Decode(AuthorityGameDeltaCodec& codec, const Bytes& wire, const AuthorityGameFrame* baseline,
         AuthorityGameFrame& into) {
  F failure = F::None;
  codec.TryDecode(wire, static_cast<int>(wire.size()), baseline, &into, failure);
  return failure;
}

// The count is asserted before the loop because the loop indexes both frames by a's count. Records
// are compared by position, so their sequence in the frame must survive the round trip as well.
void ExpectSameFrame(const AuthorityGameFrame& a, const AuthorityGameFrame& b) {
  EXPECT_EQ(a.Epoch, b.Epoch);
  EXPECT_EQ(a.MetadataRevision, b.MetadataRevision);
  EXPECT_EQ(a.Sequence, b.Sequence);
  EXPECT_EQ(a.Tick, b.Tick);
  ASSERT_EQ(a.RecordCount(), b.RecordCount());
  for (int i = 0; i < a.RecordCount(); ++i) {
    EXPECT_EQ(a.Record(i).Kind, b.Record(i).Kind);
    EXPECT_EQ(a.Record(i).Id, b.Record(i).Id);
    EXPECT_EQ(a.Record(i).Order, b.Record(i).Order);
    EXPECT_TRUE(std::ranges::equal(a.Payload(i), b.Payload(i))) << i;
  }
  EXPECT_EQ(AuthorityGameDeltaCodec::Digest(a), AuthorityGameDeltaCodec::Digest(b));
}

int Word(const Bytes& b, int at) { return net::AuthorityGameStateWire::Int(b, at); }

TEST(AuthorityGameDeltaCodecTest, AnEmptyFullFrameIsTheHeaderAlone) {
  AuthorityGameDeltaCodec codec;
  EXPECT_EQ(codec.MaximumWireBytes(), 1087540);
  AuthorityGameFrame frame;
  Header(frame, 3, 10, 2, 5);
  const Coded c = Encode(codec, frame, nullptr);
  ASSERT_TRUE(c.Ok);
  ASSERT_EQ(c.Wire.size(), 52u);
  EXPECT_THAT(Bytes(c.Wire.begin(), c.Wire.begin() + 4), testing::ElementsAre('V', 'H', 'A', 'G'));
  std::vector<int> words;
  // From offset 4 come the revision 8 and the four Header values: epoch 2, metadata revision 5,
  // sequence 3, tick 10. Later tests read the baseline's epoch, metadata revision and sequence at
  // 24, 28 and 32, and the directory word at 40; all are zero in an empty full frame.
  for (int at = 4; at < 44; at += 4) words.push_back(Word(c.Wire, at));
  EXPECT_THAT(words, testing::ElementsAre(8, 2, 5, 3, 10, 0, 0, 0, 0, 0));
  // FNV-1a over the five header integers, low half first.
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  // Each integer is hashed low byte first; the unsigned cast keeps sign bits out of the shift.
  for (const int v : {2, 5, 3, 10, 0})
    for (int k = 0; k < 4; ++k)
      hash = (hash ^ ((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF)) * 0x100000001B3ULL;
  EXPECT_EQ(static_cast<std::uint32_t>(Word(c.Wire, 44)), static_cast<std::uint32_t>(hash));
  EXPECT_EQ(static_cast<std::uint32_t>(Word(c.Wire, 48)), static_cast<std::uint32_t>(hash >> 32));
  AuthorityGameFrame back;
  EXPECT_EQ(Decode(codec, c.Wire, nullptr, back), F::None);
  ExpectSameFrame(back, frame);
}

TEST(AuthorityGameDeltaCodecTest, AnUnchangedDeltaIsOneMaskBitPerRecord) {
  AuthorityGameDeltaCodec codec;
  AuthorityGameFrame base, next;
  Header(base, 1, 10);
  for (int i = 0; i < 11; ++i) Add(base, 1 + i % 3, i, i, Payload(20 + i, i));
  Header(next, 2, 12);
  for (int i = 0; i < 11; ++i) Add(next, 1 + i % 3, i, i, Payload(20 + i, i));
  const Coded c = Encode(codec, next, &base);
  ASSERT_TRUE(c.Ok);
  // Eleven records need eleven bits, rounded up to 2 bytes, where 2-byte references would take 22.
  // A clear bit means the record is taken from the baseline unchanged.
  EXPECT_EQ(c.Wire.size(), 52u + 2);
  EXPECT_EQ(Word(c.Wire, 40), AuthorityGameDeltaCodec::BaselineMask);
  EXPECT_THAT(std::vector<int>({Word(c.Wire, 24), Word(c.Wire, 28), Word(c.Wire, 32)}),
              testing::ElementsAre(1, 1, 1));
  EXPECT_EQ(c.Wire[52], 0);
  EXPECT_EQ(c.Wire[53], 0);
  AuthorityGameFrame back;
  EXPECT_EQ(Decode(codec, c.Wire, &base, back), F::None);
  ExpectSameFrame(back, next);
  EXPECT_EQ(back.Tick, 12);
}

TEST(AuthorityGameDeltaCodecTest, PatchesPayOnlyAboveTheirCost) {
  struct Case {
    int Length;
    // Payload offsets to alter; neighbouring offsets form one run and so one span.
    std::vector<int> Changed;
    int ExpectedBody;  // bytes after the header and the one-byte mask
  };
  // One changed run of four bytes: 4 + 8 + 4 = 16 bytes of patch.
  const std::vector<Case> cases = {
      {17, {3, 4, 5, 6}, 5 + 16},         // patch is smaller than 17
      {16, {3, 4, 5, 6}, 5 + 16},         // equal: the whole record
      {16, {3}, 5 + 13},                  // one byte: 4 + 8 + 1 < 16
      {40, {3, 5}, 5 + 4 + 2 * (8 + 1)},  // split by one equal byte: two spans
      {40, {3, 4}, 5 + 4 + 8 + 2},
  };
  // Spans are not joined across an equal byte: {3, 5} costs 4 + 9 + 9 = 22 bytes of patch, giving
  // a packet of 52 + 1 + 5 + 22 = 80.
  for (const Case& k : cases) {
    AuthorityGameDeltaCodec codec;
    AuthorityGameFrame base, next;
    Header(base, 1, 0);
    Add(base, 2, 9, 0, Payload(k.Length, 1));
    Header(next, 2, 0);
    Bytes changed = Payload(k.Length, 1);
    // XOR with a nonzero value always alters the byte, so exactly the listed offsets differ from
    // the baseline.
    for (const int at : k.Changed) changed[static_cast<std::size_t>(at)] ^= 0x5A;
    Add(next, 2, 9, 0, changed);
    const Coded c = Encode(codec, next, &base);
    ASSERT_TRUE(c.Ok);
    EXPECT_EQ(static_cast<int>(c.Wire.size()), 52 + 1 + k.ExpectedBody) << k.Length;
    AuthorityGameFrame back;
    EXPECT_EQ(Decode(codec, c.Wire, &base, back), F::None);
    ExpectSameFrame(back, next);
  }
}

TEST(AuthorityGameDeltaCodecTest, ChangedListsTakeTheSmallerForm) {
  AuthorityGameDeltaCodec codec;
  AuthorityGameFrame base, next;
  Header(base, 4, 100);
  for (int i = 0; i < 30; ++i) Add(base, 5, i, i, Payload(24, i));
  // Going from sequence 4 to 6 shows that the baseline need not be the frame directly before.
  Header(next, 6, 101);
  // Starting at 1 drops record 0. Record 7 changes only its order, record 9 takes the bytes of
  // seed 10 and so differs throughout, and the other 27 stay as they were.
  for (int i = 1; i < 30; ++i) Add(next, 5, i, i == 7 ? 99 : i, Payload(24, i + (i == 9 ? 1 : 0)));
  Add(next, 6, 0, 0, Payload(3, 0));
  const Coded refs = Encode(codec, next, &base);
  ASSERT_TRUE(refs.Ok);
  EXPECT_EQ(Word(refs.Wire, 40), AuthorityGameDeltaCodec::BaselineReferences);
  // 2 per record; +4 for the new order; +4 length and 24 bytes for the whole
  // changed record; 13 + 3 for the new one.
  EXPECT_EQ(static_cast<int>(refs.Wire.size()), 52 + 2 * 30 + 4 + 4 + 24 + 13 + 3);
  AuthorityGameFrame back;
  EXPECT_EQ(Decode(codec, refs.Wire, &base, back), F::None);
  ExpectSameFrame(back, next);

  // Removals cost nothing in the references form.
  AuthorityGameFrame small;
  Header(small, 7, 101);
  // 29 of the 30 baseline records are gone. Naming them would take 29 * 5 = 145 bytes, while a
  // single 2-byte reference to record 3 implies their removal.
  Add(small, 5, 3, 3, Payload(24, 3));
  const Coded implied = Encode(codec, small, &base);
  ASSERT_TRUE(implied.Ok);
  EXPECT_EQ(Word(implied.Wire, 40), AuthorityGameDeltaCodec::BaselineReferences);
  EXPECT_EQ(implied.Wire.size(), 52u + 2);
  EXPECT_EQ(Decode(codec, implied.Wire, &base, back), F::None);
  ExpectSameFrame(back, small);

  // Only new records: 14 + length each in the list against 15 + length.
  AuthorityGameFrame empty, fresh;
  Header(empty, 1, 0);
  Header(fresh, 2, 0);
  Add(fresh, 1, 1, 0, Payload(5, 0));
  Add(fresh, 1, 2, 0, Payload(6, 0));
  const Coded list = Encode(codec, fresh, &empty);
  ASSERT_TRUE(list.Ok);
  // In the list form this word counts the removals: none here, one in the tie below. The list
  // takes 14 + 5 + 14 + 6 = 39 bytes against 41 for references.
  EXPECT_EQ(Word(list.Wire, 40), 0);
  EXPECT_EQ(list.Wire.size(), 52u + 14 + 5 + 14 + 6);
  EXPECT_EQ(Decode(codec, list.Wire, &empty, back), F::None);
  ExpectSameFrame(back, fresh);

  // One removal and five new records cost the same in both forms (5 + 5 * 14
  // against 5 * 15): the list wins the tie and names the removal.
  AuthorityGameFrame gone, five;
  Header(gone, 1, 0);
  Add(gone, 3, 8, 0, Payload(4, 0));
  Header(five, 2, 0);
  for (int i = 0; i < 5; ++i) Add(five, 1, i, 0, Payload(2, i));
  const Coded tie = Encode(codec, five, &gone);
  ASSERT_TRUE(tie.Ok);
  EXPECT_EQ(Word(tie.Wire, 40), 1);
  EXPECT_EQ(tie.Wire.size(), 52u + 5 + 5 * 16);
  // A removal is the kind byte followed by the four-byte id, placed directly after the header.
  EXPECT_EQ(tie.Wire[52], 3);
  EXPECT_EQ(Word(tie.Wire, 53), 8);
  EXPECT_EQ(Decode(codec, tie.Wire, &gone, back), F::None);
  ExpectSameFrame(back, five);

  // A new epoch restarts from a full frame even with a valid baseline.
  AuthorityGameFrame epoch;
  Header(epoch, 8, 101, 2);
  Add(epoch, 5, 3, 3, Payload(24, 3));
  const Coded full = Encode(codec, epoch, &base);
  ASSERT_TRUE(full.Ok);
  // A baseline sequence of 0 marks a full frame. A changed epoch is thus handled by falling back,
  // whereas a wrong sequence or an older tick is refused.
  EXPECT_EQ(Word(full.Wire, 32), 0);
  EXPECT_EQ(static_cast<int>(full.Wire.size()), 52 + 14 + 24);
}

TEST(AuthorityGameDeltaCodecTest, EncoderRefusals) {
  AuthorityGameDeltaCodec codec;
  // `other` has limits unlike the codec's and `unset` never gets a header, which leads to
  // CapacityMismatch and InvalidMetadata.
  AuthorityGameFrame base, next, other(AuthorityGameLimits(4, 100, 100)), unset;
  Header(base, 5, 50);
  Header(next, 6, 49);
  Header(other, 6, 50);
  Bytes buffer(1024), tiny(51);
  // Starts nonzero so that the 0 expected after a refusal must have been written by the codec.
  int written = 7;
  F failure = F::None;
  const auto code = [&](const AuthorityGameFrame* f, const AuthorityGameFrame* b, int seq,
                        std::span<std::uint8_t> out) {
    codec.TryEncode(f, b, seq, out, written, failure);
    return failure;
  };
  EXPECT_EQ(code(nullptr, nullptr, 0, buffer), F::InvalidArgument);
  EXPECT_EQ(code(&base, nullptr, 0, {}), F::InvalidArgument);
  EXPECT_EQ(code(&other, nullptr, 0, buffer), F::CapacityMismatch);
  EXPECT_EQ(code(&unset, nullptr, 0, buffer), F::InvalidMetadata);
  // Without a baseline the sequence argument must be 0; with one it must equal the baseline's own,
  // here 5.
  EXPECT_EQ(code(&next, nullptr, 5, buffer), F::BaselineMismatch);
  EXPECT_EQ(code(&next, &base, 4, buffer), F::BaselineMismatch);
  EXPECT_EQ(code(&next, &base, 5, buffer), F::BaselineMismatch);  // older tick
  // With the tick now equal to the baseline's, the sequence is the one thing left to refuse: ticks
  // may repeat, sequences must rise.
  next.Tick = 50;
  next.Sequence = 5;
  EXPECT_EQ(code(&next, &base, 5, buffer), F::BaselineMismatch);  // sequence not above
  next.Sequence = 6;
  // One byte short of the header. Neither frame has records, so the mask is empty and 52 bytes are
  // the whole delta.
  EXPECT_EQ(code(&next, &base, 5, tiny), F::BufferTooSmall);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(code(&next, &base, 5, buffer), F::None);
  EXPECT_EQ(written, 52);
}

TEST(AuthorityGameDeltaCodecTest, DecoderRefusalsLeaveTheDestinationAlone) {
  AuthorityGameDeltaCodec codec;
  AuthorityGameFrame base, next;
  Header(base, 5, 50);
  for (int i = 0; i < 3; ++i) Add(base, 1, i, 0, Payload(40, i));
  Header(next, 6, 51);
  for (int i = 0; i < 3; ++i) Add(next, 1, i, 0, Payload(40, i + (i == 1 ? 1 : 0)));
  const Coded full = Encode(codec, base, nullptr);
  Coded patched;
  {
    Bytes changed = Payload(40, 2);
    changed[10] ^= 1;
    AuthorityGameFrame p;
    Header(p, 6, 51);
    for (int i = 0; i < 3; ++i) Add(p, 1, i, 0, i == 2 ? changed : Payload(40, i));
    patched = Encode(codec, p, &base);
    // The size of 71 bytes confirms a patch with one span. The edits at 58, 62 and 66 below rely
    // on this layout.
    ASSERT_EQ(patched.Wire.size(), 52u + 1 + 5 + 4 + 8 + 1);
  }
  const Coded delta = Encode(codec, next, &base);
  ASSERT_TRUE(full.Ok && delta.Ok && patched.Ok);

  AuthorityGameFrame otherEpoch;
  // Each of these baselines has the sequence the delta names but one wrong header value: epoch 2
  // here, and in `newer` tick 52, which is later than the packet's 51.
  Header(otherEpoch, 5, 50, 2);
  AuthorityGameFrame newer;
  Header(newer, 5, 52);
  // Takes the packet by value, so an edit never reaches the packet the other cases start from.
  const auto with = [](Bytes b, int at, int value) {
    net::AuthorityGameStateWire::Put(b, at, value);
    return b;
  };
  Bytes trailing = full.Wire;
  trailing.push_back(0);
  Bytes flipped = full.Wire;
  flipped[60] ^= 1;
  // The patch: span count at 58, offset 62, length 66, byte 70.
  struct Case {
    const char* Name;
    Bytes Wire;
    const AuthorityGameFrame* Baseline;
    F Expected;
  };
  // The span case shows the first offset that does not fit: offset 40 with length 1 ends at 41 in
  // a 40-byte record.
  const std::vector<Case> cases = {
      {"no baseline", delta.Wire, nullptr, F::BaselineMismatch},
      {"other epoch", delta.Wire, &otherEpoch, F::BaselineMismatch},
      {"older baseline tick", delta.Wire, &newer, F::BaselineMismatch},
      {"trailing byte", trailing, nullptr, F::InvalidPacket},
      {"full with mask directory", with(full.Wire, 40, -1), nullptr, F::InvalidPacket},
      {"full with baseline epoch", with(full.Wire, 24, 1), nullptr, F::InvalidPacket},
      {"directory below -2", with(full.Wire, 40, -3), nullptr, F::InvalidPacket},
      {"short", Bytes(full.Wire.begin(), full.Wire.begin() + 51), nullptr, F::InvalidPacket},
      {"magic", with(full.Wire, 0, 0), nullptr, F::InvalidPacket},
      {"revision", with(full.Wire, 4, 7), nullptr, F::UnsupportedRevision},
      {"metadata", with(full.Wire, 8, 0), nullptr, F::InvalidMetadata},
      {"flipped payload byte", flipped, nullptr, F::IntegrityMismatch},
      {"span past the end", with(patched.Wire, 62, 40), &base, F::InvalidPacket},
      {"span of zero", with(patched.Wire, 66, 0), &base, F::InvalidPacket},
      {"no spans", with(patched.Wire, 58, 0), &base, F::InvalidPacket},
  };
  for (const Case& k : cases) {
    AuthorityGameFrame into;
    // The frame is filled beforehand so that a refusal which cleared or partly overwrote it would
    // show, including one found late through the digest.
    Header(into, 99, 99);
    Add(into, 9, 9, 9, Payload(5, 5));
    EXPECT_EQ(Decode(codec, k.Wire, k.Baseline, into), k.Expected) << k.Name;
    EXPECT_EQ(into.Sequence, 99) << k.Name;
    EXPECT_EQ(into.RecordCount(), 1) << k.Name;
  }
  AuthorityGameFrame into;
  // The same codec still decodes a good packet after all these refusals.
  EXPECT_EQ(Decode(codec, patched.Wire, &base, into), F::None);
  AuthorityGameFrame other(AuthorityGameLimits(4, 100, 100));
  EXPECT_EQ(Decode(codec, full.Wire, nullptr, other), F::CapacityMismatch);
  F failure = F::None;
  // The null destination is what gets reported, although a length of 52 also cuts off the three
  // records.
  EXPECT_FALSE(codec.TryDecode(full.Wire, 52, nullptr, nullptr, failure));
  EXPECT_EQ(failure, F::InvalidArgument);
}

TEST(AuthorityGameDeltaCodecTest, FrameAdditionChecksInOrder) {
  AuthorityGameFrame frame;
  F failure = F::None;
  EXPECT_FALSE(frame.TryAdd(0, 1, 0, {}, failure));
  EXPECT_EQ(failure, F::InvalidKey);
  EXPECT_FALSE(frame.TryAdd(1, -1, 0, {}, failure));
  EXPECT_EQ(failure, F::InvalidKey);
  EXPECT_FALSE(frame.TryAdd(1, 1, -1, {}, failure));
  EXPECT_EQ(failure, F::InvalidKey);
  const Bytes huge(300000);
  EXPECT_FALSE(frame.TryAdd(1, 1, 0, huge, failure));
  EXPECT_EQ(failure, F::RecordTooLarge);
  ASSERT_TRUE(frame.TryAdd(1, 1, 0, Payload(3, 1), failure));
  // Kind and id form the key; a different order does not make it a new record.
  EXPECT_FALSE(frame.TryAdd(1, 1, 5, {}, failure));
  EXPECT_EQ(failure, F::DuplicateKey);
  EXPECT_TRUE(frame.TryAdd(2, 1, 0, {}, failure));  // same id, other kind
  // 2046 records join the two above to reach 2048. Since (1, 1) and (2, 1) hold indices 0 and 1,
  // record (3, i) lands at index i, hence 700 from Find below.
  for (int i = 2; i < 2048; ++i) ASSERT_TRUE(frame.TryAdd(3, i, 0, {}, failure));
  EXPECT_EQ(frame.RecordCount(), 2048);
  EXPECT_FALSE(frame.TryAdd(4, 0, 0, {}, failure));
  EXPECT_EQ(failure, F::RecordLimit);
  EXPECT_EQ(frame.Find(3, 700), 700);
  EXPECT_EQ(frame.Find(4, 0), -1);

  AuthorityGameFrame tight(AuthorityGameLimits(4, 10, 8));
  // 8 bytes just meet the record limit. 3 more would need 11 in an arena of 10, so the arena
  // refuses while record slots are still free, and ArenaUsed stays at 8.
  ASSERT_TRUE(tight.TryAdd(1, 0, 0, Payload(8, 0), failure));
  EXPECT_FALSE(tight.TryAdd(1, 1, 0, Payload(3, 0), failure));
  EXPECT_EQ(failure, F::ArenaLimit);
  EXPECT_EQ(tight.ArenaUsed(), 8);

  using E = sim::ArgumentOutOfRangeException;
  EXPECT_THAT([] { AuthorityGameLimits(0, 1, 1); }, ThrowsSim<E>(Range, "records"));
  EXPECT_THAT([] { AuthorityGameLimits(67108865, 1, 1); }, ThrowsSim<E>(Range, "records"));
  EXPECT_THAT([] { AuthorityGameLimits(1, 0, 1); }, ThrowsSim<E>(Range, "records"));
  AuthorityGameLimits bad;
  // The fields stay writable after the limits are built, so the frame checks them again and names
  // its own argument.
  bad.RecordBytes = 0;
  EXPECT_THAT([&] { AuthorityGameFrame f(bad); }, ThrowsSim<E>(Range, "limits"));
  EXPECT_THAT([&] { frame.Record(2048); }, ThrowsSim<E>(Range, "index"));
  EXPECT_THAT([&] { frame.Payload(-1); }, ThrowsSim<E>(Range, "index"));
  // Clearing must empty the key lookup too, or Find would still return an index beyond the count.
  frame.Clear();
  EXPECT_EQ(frame.RecordCount(), 0);
  EXPECT_EQ(frame.Find(1, 1), -1);
}

}  // namespace

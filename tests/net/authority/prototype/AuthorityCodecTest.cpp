/*
 * Checks the byte format of authority frames: a 68-byte header, entity records, then events packed
 * as varints. The helpers build frames with predictable bodies, and the tests write one, read it
 * into a second frame and compare. Given a baseline frame, Write stores only the differences, so
 * Read needs that same baseline. Read answers a bad packet with false, while Write throws on bad
 * arguments. Offsets and sizes stand here as plain numbers, so a layout change has to be carried
 * into these tests.
 */
#include "net/authority/prototype/AuthorityCodec.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/authority/prototype/AuthorityReplication.h"
#include "sim/core/Errors.h"

namespace net {
namespace {

AuthorityEntity Body(std::int32_t id, std::int32_t x) {
  AuthorityEntity e;
  e.Id = id;
  e.Tag = AuthorityEntity::MakeTag(AuthorityKind::Enemy, 3);
  e.X = x;
  e.Y = -x;
  e.Radius = 32768;
  e.Health = 10 << 16;
  e.MaxHealth = 10 << 16;
  return e;
}

// Slot i holds id i + 1 at X = i * 65536, so slot 2 has id 3, X 131072 and Y -131072. Two calls
// with the same body count give equal entities, which the delta tests rely on.
std::unique_ptr<AuthorityFrame> Frame(std::int32_t tick, int bodies) {
  auto f = std::make_unique<AuthorityFrame>();
  f->Epoch = 1;
  f->Tick = tick;
  f->EventFloor = 1;
  for (int i = 0; i < bodies; ++i)
    f->Entities[static_cast<std::size_t>(i)] = Body(i + 1, i * 65536);
  f->Count = bodies;
  return f;
}

// Leaves EventFloor alone. Read wants the first sequence to match the floor and later ones to
// follow without gaps, so a test that starts above 1 sets the floor itself.
void AddEvent(AuthorityFrame& f, std::int32_t sequence, std::int32_t tick) {
  AuthorityEvent& e = f.Events[static_cast<std::size_t>(f.EventCount++)];
  e = AuthorityEvent{sequence, tick, 5, 1, 2, 100, -100, 7};
  f.LatestEvent = sequence;
}

struct Bytes {
  std::vector<std::uint8_t> b = std::vector<std::uint8_t>(AuthorityCodec::MaxBytes + 64);
};

TEST(AuthorityEntity, QuantisesToSixteenFractionBitsAndClamps) {
  static_assert(AuthorityEntity::Q(sim::SimScalar(1)) == 65536);
  EXPECT_EQ(AuthorityEntity::Q(sim::SimScalar::FromRaw(-1)), -1);  // shifts toward minus infinity
  EXPECT_EQ(AuthorityEntity::Q(sim::SimScalar::FromRaw(98303)), 1);
  // 40000 * 65536 is 2621440000, past the 32-bit maximum, so the result stops at the limit instead
  // of wrapping to a negative position.
  EXPECT_EQ(AuthorityEntity::Q(sim::SimScalar(40000)), 2147483647);
  EXPECT_EQ(AuthorityEntity::Q(sim::SimScalar(-40000)), -2147483647 - 1);
  EXPECT_EQ(AuthorityEntity::U(-65536), sim::SimScalar(-1));
  AuthorityEntity e;
  // The flag shares one integer with category and kind and must disturb neither. It stays set when
  // Health drops to 0 below, yet BlocksPlayer then turns false.
  e.Tag = AuthorityEntity::MakeTag(AuthorityKind::Enemy, 300) | AuthorityEntity::BlocksPlayerFlag;
  e.Health = 1;
  EXPECT_EQ(e.Category(), 2);
  EXPECT_EQ(e.Kind(), 300);
  EXPECT_TRUE(e.BlocksPlayer());
  e.Health = 0;
  EXPECT_FALSE(e.BlocksPlayer());
  e.Tag = AuthorityEntity::MakeTag(AuthorityKind::Player, 0) | AuthorityEntity::ImmediateDashFlag;
  EXPECT_TRUE(e.ImmediateDash());
}

TEST(AuthorityCodec, ConstantsAndVarintForms) {
  EXPECT_EQ(AuthorityCodec::EventTypes(), 124);
  EXPECT_EQ(AuthorityCodec::MaxBytes, 68 + 512 * 8 + 512 * AuthorityCodec::EntityBytes + 128 * 40);
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::int32_t value;
  };
  // Signed values are mapped so that small magnitudes stay short: 0, -1, 1 become 0, 1, 2. Each
  // byte then takes seven bits, lowest first, and its top bit says that another follows.
  // 2147483647 maps to 0xFFFFFFFE: four bytes take 28 bits and the fifth the last four, hence its
  // ceiling of 15. Only the shortest form of a value is accepted.
  const std::vector<Case> cases = {
      {{0x00}, true, 0},
      {{0x01}, true, -1},
      {{0x02}, true, 1},
      {{0xFE, 0xFF, 0xFF, 0xFF, 0x0F}, true, 2147483647},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, true, -2147483647 - 1},
      {{0x80, 0x00}, false, 0},                    // zero in two bytes
      {{0x82, 0x80, 0x00}, false, 0},              // 1 padded to three bytes
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, false, 0},  // fifth byte above 15
      {{0x80}, false, 0},                          // runs past the end
  };
  for (const Case& c : cases) {
    AuthorityCodec::Reader r{c.bytes, 0};
    std::int32_t v = 0;
    EXPECT_EQ(AuthorityCodec::Unpack(r, static_cast<int>(c.bytes.size()), v), c.ok);
    if (c.ok) {
      EXPECT_EQ(v, c.value);
      std::vector<std::uint8_t> out(5);
      AuthorityCodec::Writer w{out, 0};
      AuthorityCodec::Pack(w, c.value);
      EXPECT_EQ(w.At, static_cast<int>(c.bytes.size()));
      EXPECT_EQ(AuthorityCodec::PackedBytes(c.value), w.At);
    }
  }
}

TEST(AuthorityCodec, FullFrameRoundTripsWithEventsAndHeader) {
  auto f = Frame(40, 3);
  f->Ack = 9;
  f->PressAck = 2;
  // Bits 0, 1, 32 and 63 are set, so losing either half of the mask would show in the comparison.
  f->InputMask = 0x8000000100000003ull;
  f->Reset = true;
  AddEvent(*f, 1, 39);
  AddEvent(*f, 2, 40);
  Bytes out;
  const int n = AuthorityCodec::Write(*f, out.b);
  EXPECT_EQ(n, AuthorityCodec::BytesFor(*f));
  EXPECT_EQ(AuthorityCodec::BaselineTick(out.b, n), -1);
  auto back = std::make_unique<AuthorityFrame>();
  ASSERT_TRUE(AuthorityCodec::Read(out.b, n, *back));
  EXPECT_EQ(back->Count, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back->Entities[i], f->Entities[i]);
  EXPECT_EQ(back->Events[1], f->Events[1]);
  EXPECT_EQ(back->InputMask, f->InputMask);
  EXPECT_TRUE(back->Reset);
  EXPECT_EQ(back->Ack, 9);
  EXPECT_FALSE(AuthorityCodec::Read(out.b, n - 1, *back));
}

TEST(AuthorityCodec, UnchangedFrameIsTheHeaderAndDecodesToTheBaseline) {
  auto base = Frame(10, 5);
  auto f = Frame(11, 5);
  Bytes out;
  EXPECT_EQ(AuthorityCodec::Write(*f, out.b, base.get()), 68);
  EXPECT_EQ(AuthorityGameStateWire::Int(out.b, 64), 0);  // record count
  AddEvent(*f, 1, 11);
  const int n = AuthorityCodec::Write(*f, out.b, base.get());
  EXPECT_EQ(n, 68 + AuthorityCodec::EventSize(f->Events[0]));
  EXPECT_EQ(AuthorityCodec::BaselineTick(out.b, n), 10);
  auto back = std::make_unique<AuthorityFrame>();
  ASSERT_TRUE(AuthorityCodec::Read(out.b, n, *back, base.get()));
  EXPECT_EQ(back->Count, 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(back->Entities[i], base->Entities[i]);
  EXPECT_EQ(back->Tick, 11);
  EXPECT_FALSE(AuthorityCodec::Read(out.b, n, *back));  // a delta needs its baseline
}

TEST(AuthorityCodec, RemovedEntityTravelsAsMinusOneAndTheLastTakesItsSlot) {
  auto base = Frame(10, 4);
  auto f = Frame(12, 4);
  // The slots now hold ids 1, 4, 3. Read makes the same move on the baseline when it removes id 2,
  // so id 4 needs no record although its slot changes.
  f->Entities[1] = f->Entities[3];  // id 2 is gone
  f->Count = 3;
  f->Entities[0].X += 5;
  Bytes out;
  const int n = AuthorityCodec::Write(*f, out.b, base.get());
  // One record removes id 2 and one changes X of id 1. The removal comes first although id 1 has
  // the lower slot.
  EXPECT_EQ(AuthorityGameStateWire::Int(out.b, 64), 2);
  EXPECT_EQ(AuthorityGameStateWire::Int(out.b, 68), 2);
  EXPECT_EQ(AuthorityGameStateWire::Int(out.b, 72), -1);
  auto back = std::make_unique<AuthorityFrame>();
  ASSERT_TRUE(AuthorityCodec::Read(out.b, n, *back, base.get()));
  ASSERT_EQ(back->Count, 3);
  EXPECT_EQ(back->Entities[0], f->Entities[0]);
  EXPECT_EQ(back->Entities[1].Id, 4);
  EXPECT_EQ(back->Entities[2].Id, 3);
}

TEST(AuthorityCodec, RefusesDefectsOfReceivedPackets) {
  auto f = Frame(20, 2);
  AddEvent(*f, 4, 19);
  f->EventFloor = 4;
  AddEvent(*f, 5, 20);
  Bytes good;
  const int n = AuthorityCodec::Write(*f, good.b);
  auto back = std::make_unique<AuthorityFrame>();
  ASSERT_TRUE(AuthorityCodec::Read(good.b, n, *back));
  struct Case {
    const char* what;
    int offset;
    std::int32_t value;
  };
  const Case cases[] = {
      {"magic", 0, 0},
      {"revision", 4, 10},
      {"entity ints", 40, 23},
      {"epoch 0", 8, 0},
      {"floor past latest", 20, 7},
      {"count", 28, 3},
      {"reset 2", 36, 2},
      {"records", 64, 1},
      {"baseline tick", 60, -2},
      {"skipped sequence", 20, 3},
  };
  // Each case overwrites one header integer in a fresh copy, so that value is the only reason to
  // refuse. Offset 20 is the event floor: 7 lies past the latest event, 5, and 3 leaves a gap
  // before the first, 4.
  for (const Case& c : cases) {
    Bytes bad = good;
    AuthorityCodec::Writer w{bad.b, c.offset};
    w.Put(c.value);
    EXPECT_FALSE(AuthorityCodec::Read(bad.b, n, *back)) << c.what;
  }
  // The second event's sequence skips one.
  auto skip = Frame(20, 2);
  skip->EventFloor = 4;
  AddEvent(*skip, 4, 19);
  AddEvent(*skip, 6, 20);
  Bytes s;
  EXPECT_FALSE(AuthorityCodec::Read(s.b, AuthorityCodec::Write(*skip, s.b), *back));
  // A varint in a longer form than needed: the first event's sequence 4 as [0x88 0x00].
  Bytes longer;
  const int m = AuthorityCodec::Write(*f, longer.b);
  const int at =
      m - AuthorityCodec::EventSize(f->Events[0]) - AuthorityCodec::EventSize(f->Events[1]);
  ASSERT_EQ(longer.b[static_cast<std::size_t>(at)], 8);
  longer.b.insert(longer.b.begin() + at + 1, 0x00);
  // 0x88 is 8 with the continuation bit set, and the 0x00 after it adds nothing, so the bytes
  // still mean 4. Only their form can cause the refusal.
  longer.b[static_cast<std::size_t>(at)] = 0x88;
  EXPECT_FALSE(AuthorityCodec::Read(longer.b, m + 1, *back));
  // A repeated id and an unknown removal.
  auto twice = Frame(20, 2);
  twice->Entities[1].Id = 1;
  Bytes t;
  EXPECT_FALSE(AuthorityCodec::Read(t.b, AuthorityCodec::Write(*twice, t.b), *back));
}

TEST(AuthorityCodec, LargestPacketIsWithinTheLimitAndOneMoreByteIsRefused) {
  // 512 removals and 512 new entities whose every field needs five bytes.
  auto base = Frame(1 << 28, 512);
  auto f = Frame((1 << 28) + 1, 0);
  for (int i = 0; i < 512; ++i) {
    AuthorityEntity e;
    // Ids from 100000 up share nothing with the baseline's 1 to 512, so every old entity needs a
    // removal and every new one a full record.
    e.Id = 100000 + i;
    for (int k = 0; k < AuthorityCodec::Fields; ++k) AuthorityCodec::SetField(e, k, -(1 << 29) - k);
    // Five bytes are needed from 1 << 27 upwards, since the mapping doubles it to 1 << 28, the
    // first value that 28 bits cannot hold.
    e.Tag = (1 << 27) | 2;
    e.Radius = 1 << 28;
    f->Entities[static_cast<std::size_t>(i)] = e;
  }
  f->Count = 512;
  f->EventFloor = 1 << 28;
  for (int i = 0; i < 128; ++i) {
    AuthorityEvent& e = f->Events[static_cast<std::size_t>(f->EventCount++)];
    e = AuthorityEvent{(1 << 28) + i, 1 << 28,    123,        -(1 << 29),
                       -(1 << 29),    -(1 << 29), -(1 << 29), -(1 << 29)};
    f->LatestEvent = e.Sequence;
  }
  // A removal takes 8 bytes and a new entity 123. Seven of an event's eight fields take five bytes
  // and type 123 takes two, which makes 37.
  EXPECT_EQ(AuthorityCodec::BytesFor(*f, base.get()), 68 + 512 * 8 + 512 * 123 + 128 * 37);
  Bytes out;
  const int n = AuthorityCodec::Write(*f, out.b, base.get());
  auto back = std::make_unique<AuthorityFrame>();
  ASSERT_TRUE(AuthorityCodec::Read(out.b, n, *back, base.get()));
  EXPECT_EQ(back->Count, 512);
  EXPECT_EQ(back->Entities[511], f->Entities[511]);
  // Only an event type no reader takes reaches the limit itself: 40 bytes an event.
  for (int i = 0; i < 128; ++i) f->Events[static_cast<std::size_t>(i)].Type = -(1 << 29);
  EXPECT_EQ(AuthorityCodec::Write(*f, out.b, base.get()), AuthorityCodec::MaxBytes);
  // Padded past the limit, the header is refused before anything else is read.
  std::vector<std::uint8_t> over(AuthorityCodec::MaxBytes + 1);
  std::copy(out.b.begin(), out.b.begin() + AuthorityCodec::MaxBytes, over.begin());
  EXPECT_FALSE(AuthorityCodec::Read(over, AuthorityCodec::MaxBytes + 1, *back, base.get()));
}

TEST(AuthorityCodec, WriteRefusesMisuse) {
  auto f = Frame(10, 1);
  auto base = Frame(10, 1);
  Bytes out;
  EXPECT_THROW(AuthorityCodec::Write(*f, out.b, base.get()), sim::ArgumentOutOfRangeException);
  // Tick 9 makes the baseline usable, so the recovery token is the only cause left: a frame with a
  // token cannot be written as a delta.
  base->Tick = 9;
  f->RecoveryToken = 2;
  EXPECT_THROW(AuthorityCodec::Write(*f, out.b, base.get()), sim::ArgumentOutOfRangeException);
  f->RecoveryToken = 0;
  std::vector<std::uint8_t> small(60);
  EXPECT_THROW(AuthorityCodec::Write(*f, small), sim::ArgumentOutOfRangeException);
  f->Count = 513;
  EXPECT_THROW(AuthorityCodec::Write(*f, out.b), sim::ArgumentOutOfRangeException);
}

}  // namespace
}  // namespace net

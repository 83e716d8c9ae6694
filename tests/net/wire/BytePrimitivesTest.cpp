/*
 * Pins the byte-level rules that the wire records are built on: scalars, ticks, counts, id sets,
 * wave orders and enum checks. The writers take a buffer and a running offset, while Cursor reads
 * within a window and refuses a value or count that does not fit. Several tests compare literal
 * bytes, so a change in byte order or width fails here even if reading and writing still agree
 * with each other.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/wire/BytePrimitives.h"
#include "net/wire/SimScalarCodec.h"
#include "net/wire/SimulationFormat.h"
#include "sim/core/ids/RunEnums.h"
#include "tests/support/SimMatchers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using net::WorldSnapshot::Cursor;
using sim::ArgumentException;
using sim::SimScalar;

// Lays the values end to end, four bytes each with the low byte first, so {3, 2} gives 3, 0, 0, 0,
// 2, 0, 0, 0.
Bytes Int32s(std::initializer_list<std::int32_t> values) {
  Bytes out(values.size() * 4);
  int at = 0;
  for (const auto v : values) net::WorldSnapshot::WriteInt32(out, at, v);
  return out;
}

TEST(SimScalarCodec, WritesTheRawValueLowByteFirstAndRoundTripsNegatives) {
  Bytes bytes(8);
  EXPECT_EQ(net::SimScalarCodec::Write(bytes, 0, SimScalar::One), 8);
  // One has the raw value 2^32, so with the low byte first its single set bit lands in the fifth
  // byte.
  EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 1, 0, 0, 0}));
  const SimScalar negative = SimScalar::FromRaw(-0x123456789ABCDEFLL);
  net::SimScalarCodec::Write(bytes, 0, negative);
  int consumed = 0;
  EXPECT_EQ(net::SimScalarCodec::Read(bytes, 0, consumed).Raw, negative.Raw);
  EXPECT_EQ(consumed, 8);
}

TEST(SimScalarCodec, RefusesTruncatedSlices) {
  Bytes bytes(10);
  // Eight bytes from offset 3 would end at 11, one past the ten available.
  EXPECT_THAT([&] { net::SimScalarCodec::Write(bytes, 3, SimScalar::One); },
              ThrowsSim<ArgumentException>("Scalar destination is truncated."));
  EXPECT_THAT([&] { net::SimScalarCodec::Write(bytes, -1, SimScalar::One); },
              ThrowsSim<ArgumentException>("Scalar destination is truncated."));
  int consumed = 5;
  EXPECT_THAT([&] { net::SimScalarCodec::Read(bytes, 3, consumed); },
              ThrowsSim<ArgumentException>("Scalar source is truncated."));
  SimScalar value = SimScalar::One;
  // A length of 11 exceeds the buffer. Both outputs held nonzero values before the call, so the
  // zeros below show that a failed TryRead resets them.
  EXPECT_FALSE(net::SimScalarCodec::TryRead(bytes, 0, 11, value, consumed));
  EXPECT_EQ(value.Raw, 0);
  EXPECT_EQ(consumed, 0);
  EXPECT_FALSE(net::SimScalarCodec::TryRead(bytes, 0, 7, value, consumed));
  EXPECT_FALSE(net::SimScalarCodec::TryRead({}, 0, 8, value, consumed));
  // An empty slice may start right at the end of the buffer, but not beyond it.
  EXPECT_TRUE(net::SimScalarCodec::ValidSlice(bytes, 10, 0));
  EXPECT_FALSE(net::SimScalarCodec::ValidSlice(bytes, 11, 0));
}

TEST(SimulationFormat, MagicSpellsItsLettersAndTheVersionCarriesTheRevision) {
  const Bytes magic = Int32s({net::SimulationFormat::Magic});
  EXPECT_EQ(std::string(magic.begin(), magic.end()), "VQXQ");
  EXPECT_EQ(net::SimulationFormat::AdmissionVersion(""), "~q32-24");
  EXPECT_EQ(net::SimulationFormat::AdmissionVersion("1.4.0"), "1.4.0~q32-24");
}

TEST(StatusTick, StoresTicksRelativeWithANoneMarkerAndClamps) {
  Bytes bytes(2);
  int at = 0;
  net::WorldSnapshot::WriteStatusTick(bytes, at, 0, 500);
  // Tick 0 means none and is stored as 0x8000, whatever the base tick, so it also reads back as 0
  // against 777.
  EXPECT_EQ(bytes, (Bytes{0x00, 0x80}));
  EXPECT_EQ(at, 2);
  Cursor none(bytes, 0, 2);
  EXPECT_EQ(none.StatusTick(777), 0);

  at = 0;
  net::WorldSnapshot::WriteStatusTick(bytes, at, 500, 500);
  EXPECT_EQ(bytes, (Bytes{0, 0}));
  Cursor same(bytes, 0, 2);
  EXPECT_EQ(same.StatusTick(500), 500);

  // Differences are held to 32767 either way, which leaves -32768 free for the none marker. From
  // base 1000, +40000 comes back as 33767 and -40000 as -31767.
  for (const int delta : {40000, -40000}) {
    at = 0;
    net::WorldSnapshot::WriteStatusTick(bytes, at, 1000 + delta, 1000);
    Cursor far(bytes, 0, 2);
    EXPECT_EQ(far.StatusTick(1000), 1000 + (delta > 0 ? 32767 : -32767));
  }
}

TEST(Cursor, CountsAreBoundedByTheBytesLeft) {
  Bytes bytes = Int32s({1, 0});
  // After the four count bytes, seven are left. One item of at least 4 bytes fits, while two would
  // need 8, so the loop below sees 2 refused along with the negative count.
  bytes.resize(4 + 7);
  Cursor one(bytes, 0, 11);
  EXPECT_EQ(one.Count(4), 1);

  for (const std::int32_t n : {2, -1}) {
    SCOPED_TRACE(n);
    Bytes b = Int32s({n});
    b.resize(11);
    Cursor c(b, 0, 11);
    EXPECT_THAT([&] { c.Count(4); },
                ThrowsSim<ArgumentException>("a count of " + std::to_string(n) +
                                             " needs more bytes than the 7 left"));
  }
}

TEST(Cursor, CountWithExtensionReadsTheComplementAsAFlag) {
  // A negative value is the complement of the count with the flag set, so -1 stands for 0 items.
  // The 3 needs 12 of the 16 bytes left; the 5 comes last, with none left to back it.
  Bytes bytes = Int32s({-1, 3, 0, 0, 0, 5});
  Cursor c(bytes, 0, static_cast<int>(bytes.size()));
  bool extension = false;
  EXPECT_EQ(c.CountWithExtension(4, extension), 0);
  EXPECT_TRUE(extension);
  EXPECT_EQ(c.CountWithExtension(4, extension), 3);
  EXPECT_FALSE(extension);
  c.Int32();
  c.Int32();
  c.Int32();
  EXPECT_THAT([&] { c.CountWithExtension(4, extension); },
              ThrowsSim<ArgumentException>("a record count of 5 exceeds the bytes left"));
}

TEST(Cursor, ReportsShortReadsAndBadBools) {
  Bytes bytes(13, 0);
  bytes[0] = 2;
  Cursor c(bytes, 0, 13);
  EXPECT_THAT([&] { c.Bool(); },
              ThrowsSim<ArgumentException>("a bool on the wire is 0 or 1, not 2"));
  Cursor d(bytes, 0, 13);
  for (int i = 0; i < 10; ++i) d.Byte();
  EXPECT_EQ(d.Consumed(), 10);
  EXPECT_THAT([&] { d.Need(4); },
              ThrowsSim<ArgumentException>("snapshot ran out of bytes 10 in: wanted 4 more"));
  // The message still says 10 bytes in after the failed Need, so a refused read leaves the cursor
  // where it was.
  EXPECT_THAT([&] { d.Int32(); },
              ThrowsSim<ArgumentException>("snapshot ran out of bytes 10 in: wanted 4 more"));
  EXPECT_THAT([&] { d.Scalar(); },
              ThrowsSim<ArgumentException>("snapshot ran out of bytes 10 in: wanted 8 more"));
}

TEST(Cursor, AWindowReachingPastTheBufferNeverReadsOutsideIt) {
  Bytes bytes(4, 0);
  Cursor c(bytes, 2, 8);  // the caller got the window wrong
  // Four bytes from offset 2 fit the claimed window but not the buffer, so the buffer's own bounds
  // must stop the read.
  EXPECT_THROW(c.Int32(), sim::IndexOutOfRangeException);
}

TEST(IdSetWire, WritesAscendingAndReadsWithOrWithoutDuplicates) {
  sim::IdSet ids;
  for (const int id : {9, 2, 5}) ids.Add(id);
  Bytes bytes(16);
  int at = 0;
  net::WorldSnapshot::WriteIdSet(bytes, at, ids);
  EXPECT_EQ(bytes, Int32s({3, 2, 5, 9}));

  const Bytes repeated = Int32s({3, 2, 7, 7});
  sim::IdSet merged;
  Cursor lenient(repeated, 0, 16);
  net::WorldSnapshot::ReadIdSet(lenient, merged, false);
  EXPECT_EQ(std::vector<int>(merged.begin(), merged.end()), (std::vector<int>{2, 7}));
  Cursor strict(repeated, 0, 16);
  EXPECT_THAT([&] { net::WorldSnapshot::ReadIdSet(strict, merged, true); },
              ThrowsSim<ArgumentException>("Duplicate game record id"));
}

TEST(OrderWire, WritesKindWaveThenTheDropFlag) {
  Bytes bytes(9);
  int at = 0;
  // The struct declares OrbitalDrop before Wave, but the wire puts the flag last, so the members
  // cannot simply be copied in order.
  net::WorldSnapshot::WriteOrder(
      bytes, at, sim::WaveOrder{.Kind = sim::EnemyKind::Bruiser, .OrbitalDrop = true, .Wave = 3});
  EXPECT_EQ(bytes, (Bytes{2, 0, 0, 0, 3, 0, 0, 0, 1}));
  Cursor c(bytes, 0, 9);
  const sim::WaveOrder back = net::WorldSnapshot::ReadOrder(c);
  EXPECT_EQ(back,
            (sim::WaveOrder{.Kind = sim::EnemyKind::Bruiser, .OrbitalDrop = true, .Wave = 3}));
}

TEST(GameEnum, RefusesUndefinedMembers) {
  EXPECT_NO_THROW(net::WorldSnapshot::RequireGameEnum(sim::RoomPhase::Cleared));
  EXPECT_THAT([] { net::WorldSnapshot::RequireGameEnum(static_cast<sim::RoomPhase>(2)); },
              ThrowsSim<sim::ArgumentOutOfRangeException>("Unknown game record selector", "value"));
}

}  // namespace

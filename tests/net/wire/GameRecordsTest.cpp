/*
 * Checks the rules of the run, member, statistics and practice records, and the bounds on the
 * buffer they are read from. A state is written to bytes, sometimes patched, and read into another
 * state with an explicit byte count, which the read must use up exactly. Some bad values are
 * already stopped by the writer, others only by the reader.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/wire/GameRecords.h"
#include "net/wire/RunSection.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/support/SimMatchers.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;

Bytes RunBytes(const RunState& run) {
  Bytes b(50);
  EXPECT_EQ(WS::WriteGameRecord(run, b, 0), 50);
  return b;
}

TEST(GameRecords, TheRunRecordIsFiftyBytesReadFromExactlyThoseBytes) {
  RunState run(nullptr, nullptr);
  run.VotedDoor = 2;
  run.MomentumRecovery = 999;
  Bytes b = RunBytes(run);
  RunState into(nullptr, nullptr);
  EXPECT_EQ(WS::ReadGameRecordInto(&into, b, 0, 50), 50);
  EXPECT_EQ(into.VotedDoor, 2);
  b.push_back(0);
  EXPECT_THAT([&] { WS::ReadGameRecordInto(&into, b, 0, 51); },
              ThrowsSim<ArgumentException>("Game record has trailing bytes"));
  // The last field is four bytes wide and starts at 46, so 49 bytes leave it one short.
  EXPECT_THAT([&] { WS::ReadGameRecordInto(&into, b, 0, 49); },
              ThrowsSim<ArgumentException>("snapshot ran out of bytes 46 in: wanted 4 more"));
}

// Together with the test above this marks the upper edges: door 2 and a recovery of 999 pass, door
// 3 and a recovery of 1000 do not.
TEST(GameRecords, TheRunCheckRefusesOutOfRangeScalars) {
  for (const int door : {3, -2}) {
    RunState run(nullptr, nullptr);
    run.VotedDoor = door;
    Bytes b(50);
    EXPECT_THAT([&] { WS::WriteGameRecord(run, b, 0); },
                ThrowsSim<ArgumentException>("Invalid game run scalars"));
  }
  RunState run(nullptr, nullptr);
  run.MomentumRecovery = 1000;
  Bytes b(50);
  EXPECT_THAT([&] { WS::WriteGameRecord(run, b, 0); },
              ThrowsSim<ArgumentException>("Invalid game run scalars"));
  run.MomentumRecovery = 0;
  b = RunBytes(run);
  b[0] = 2;           // phase
  run.VotedDoor = 7;  // not read: the selector fails first
  EXPECT_THAT([&] { WS::ReadGameRecordInto(&run, b, 0, 50); },
              ThrowsSim<ArgumentOutOfRangeException>("Unknown game record selector", "value"));
}

TEST(GameRecords, TheBufferCheckBoundsEveryRegion) {
  // One byte more than the limit of 262144, so the refused count does fit the buffer and fails on
  // the limit alone. The small buffer fails on its real end instead: offset 1 plus 10 is 11.
  Bytes big(262145);
  EXPECT_NO_THROW(WS::RequireGameBuffer(big, 0, 262144));
  EXPECT_THAT(
      [&] { WS::RequireGameBuffer(big, 0, 262145); },
      ThrowsSim<ArgumentOutOfRangeException>("Game record exceeds its bounded payload", "count"));
  Bytes small(10);
  EXPECT_THAT(
      [&] { WS::RequireGameBuffer(small, 1, 10); },
      ThrowsSim<ArgumentOutOfRangeException>("Game record exceeds its bounded payload", "count"));
  EXPECT_THAT(
      [&] { WS::RequireGameBuffer(small, -1, 2); },
      ThrowsSim<ArgumentOutOfRangeException>("Game record exceeds its bounded payload", "count"));
  // An empty buffer counts as null, even when no bytes are asked for.
  EXPECT_THROW(WS::RequireGameBuffer({}, 0, 0), ArgumentNullException);
  EXPECT_THAT([] { WS::RequirePositiveId(0); },
              ThrowsSim<ArgumentOutOfRangeException>("Game entity id must be positive", "id"));
}

class MemberRecord : public testing::Test {
 protected:
  MemberRecord() {
    member.PlayerId = 3;
    const auto nodes = SkillTree::Full()->Nodes();
    member.Learned = {nodes[0].Id, nodes[1].Id};
  }
  Bytes Write() {
    Bytes b(static_cast<std::size_t>(WS::GameRecordBytes(&member)));
    WS::WriteGameRecord(member, b, 0);
    return b;
  }
  int Read(const Bytes& b, RunPlayer& into, bool rebuild = false) {
    return WS::ReadGameRecordInto(&into, b, 0, static_cast<int>(b.size()), SkillTree::Full().get(),
                                  rebuild);
  }
  RunPlayer member;
};

// The sheet is derived from the member, and the read makes a new one if there is none or if
// something it depends on differs. Gold does not count, learned nodes do. Comparing pointers shows
// whether the old sheet was kept.
TEST_F(MemberRecord, TheSheetIsRebuiltOnlyWhenWhatItReadsChanged) {
  RunPlayer into;
  into.Sheet = nullptr;
  const Bytes b = Write();
  EXPECT_EQ(Read(b, into), static_cast<int>(b.size()));
  ASSERT_NE(into.Sheet, nullptr);
  const auto first = into.Sheet;
  Read(b, into);
  EXPECT_EQ(into.Sheet, first);
  member.Gold = 500;
  Read(Write(), into);
  EXPECT_EQ(into.Sheet, first);
  member.Learned.pop_back();
  Read(Write(), into);
  EXPECT_NE(into.Sheet, first);
}

TEST_F(MemberRecord, MalformedMembersGetTheirTexts) {
  RunPlayer into;
  const int node = member.Learned[0];
  member.Learned = {node, member.Learned[1], node};
  // Write and Read run inside the same lambda, so this pins the text but not which of the two
  // threw it.
  EXPECT_THAT([&] { Read(Write(), into); }, ThrowsSim<ArgumentException>("Repeated learned node"));
  member.Learned = {987654};
  EXPECT_THAT([&] { Read(Write(), into); }, ThrowsSim<ArgumentException>("Unknown learned node"));
  member.Learned = {};
  member.Tiers[0] = 1;
  EXPECT_THAT([&] { Read(Write(), into); }, ThrowsSim<ArgumentException>("Empty equipment tier"));
  member.Tiers[0] = 0;
  // The check is called directly here, without bytes. The facet's text is the one reported even
  // though the id is zero as well.
  member.UltimateFacet = 3;
  member.PlayerId = 0;
  EXPECT_THAT([&] { WS::RequireGameMember(member); },
              ThrowsSim<ArgumentException>("Invalid ultimate facet"));
}

TEST(GameRecords, StatisticsAndPracticeRecordsCheckTheirTotals) {
  RunStats stats;
  stats.DamageDealt = SimScalar(-1);
  Bytes b(112);
  // The writer takes the negative total; the reader is the one that refuses it.
  EXPECT_EQ(WS::WriteGameRecord(stats, b, 0), 112);
  RunStats into;
  EXPECT_THAT([&] { WS::ReadGameRecordInto(&into, b, 0, 112); },
              ThrowsSim<ArgumentException>("Invalid game totals"));

  PracticeState practice;
  for (int i = 0; i < 3; ++i) practice.Dummies.push_back(std::make_unique<DummyMeter>(10 + i));
  Bytes p(static_cast<std::size_t>(WS::GameRecordBytes(practice)));
  WS::WriteGameRecord(practice, p, 0);
  practice.Dummies.pop_back();
  Bytes two(static_cast<std::size_t>(WS::GameRecordBytes(practice)));
  WS::WriteGameRecord(practice, two, 0);
  // This object is read into twice. The second record has one dummy fewer, so the list shrinks to
  // two, and its first meter is still the same object: a read reuses meters instead of allocating
  // them again.
  PracticeState staging;
  WS::ReadGameRecordInto(&staging, p, 0, static_cast<int>(p.size()));
  const DummyMeter* kept = staging.Dummies[0].get();
  WS::ReadGameRecordInto(&staging, two, 0, static_cast<int>(two.size()));
  EXPECT_EQ(staging.Dummies.size(), 2u);
  EXPECT_EQ(staging.Dummies[0].get(), kept);

  // A fourth dummy: patch the count of the three-dummy record.
  p[21 - 4 + 0] = 4;
  p.resize(p.size() + 380);
  EXPECT_THAT([&] { WS::ReadGameRecordInto(&staging, p, 0, static_cast<int>(p.size())); },
              ThrowsSim<ArgumentException>("Too many practice dummies"));
}

}  // namespace

/*
 * Checks how Warden and boss fight states are written to bytes and read back: the exact sizes, the
 * fields carried, and the values refused. The fixture supplies one valid state of each type, which
 * a test then alters. Some tests write a whole record through Record, while others call the body
 * writer directly so that bad data reaches the reader. Refusals are matched by message and
 * parameter name, so rewording an error breaks these tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/wire/BossRecords.h"
#include "net/wire/GameRecords.h"
#include "sim/bosses/BossFights.h"
#include "tests/net/wire/RecordBytes.h"
#include "tests/support/RecordFields.h"
#include "tests/support/SimMatchers.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;
using sim_testing::FillFields;
using sim_testing::SameFields;

using wire_testing::Read;
using wire_testing::Record;

class BossRecords : public testing::Test {
 protected:
  BossRecords() {
    RegisterBossFights();
    warden.EnemyId = 4;
    warden.Floor = 1;
    Boss(boss, EnemyKind::ForgeBoss);
  }
  // Sets the kind, an enemy id and a floor within 1 to 9999; a floor of 0 would be refused by the
  // restore check.
  static void Boss(BossState& b, EnemyKind kind) {
    b.Kind = kind;
    b.EnemyId = 5;
    b.Floor = 2;
  }
  // A Hound whose body is written without the record check, so the
  // reader's own checks are what a test sees.
  Bytes HoundBody() {
    Bytes b(static_cast<std::size_t>(WS::BossBytesFor(boss)));
    int offset = 0;
    WS::WriteBoss(b, offset, boss);
    return b;
  }
  WardenState warden;
  BossState boss;
};

TEST_F(BossRecords, EmptyBodiesHaveTheirFixedSizes) {
  // These numbers pin the wire layout. A LibraryBoss body is 116 bytes longer than the others even
  // with an empty Hound, since 619 - 503 = 116, and one frost patch adds 548 - 503 = 45.
  EXPECT_EQ(Record(warden).size(), 217u);
  EXPECT_EQ(Record(boss).size(), 503u);
  boss.Kind = EnemyKind::CatacombBoss;
  EXPECT_EQ(Record(boss).size(), 503u);
  boss.Kind = EnemyKind::LibraryBoss;
  EXPECT_EQ(Record(boss).size(), 619u);
  boss.Kind = EnemyKind::ForgeBoss;
  boss.Lich.Frost.push_back({});
  EXPECT_EQ(Record(boss).size(), 548u);
}

TEST_F(BossRecords, BodiesCarryEveryListedField) {
  WardenState w;
  FillFields(w);
  FillFields(w);
  // The generated values are replaced where the field must name a real element or machine state,
  // so that the reader accepts the body.
  w.Chain.LastElement = Element::Frost;
  w.Ai.State = StateId(AiAttack::None, AiStage::Idle);
  Bytes b(static_cast<std::size_t>(WS::WardenBytesFor(w)));
  int offset = 0;
  WS::WriteWarden(b, offset, w);
  EXPECT_EQ(offset, static_cast<int>(b.size()));
  WardenState wb;
  WS::Cursor at(b, 0, offset);
  WS::ReadWardenInto(at, wb);
  EXPECT_EQ(at.Consumed(), offset);
  EXPECT_TRUE(SameFields(w, wb));

  BossState s;
  FillFields(s);
  FillFields(s);
  // The Hound part is written for this kind, so with another one the comparison of Hound fields at
  // the end would fail.
  s.Kind = EnemyKind::LibraryBoss;
  s.Chain.LastElement = Element::Storm;
  s.Ai.State = StateId(AiAttack::None, AiStage::Idle);
  // The reader refuses more than one trail start, and a start without its end, so both lists are
  // cut to one entry.
  s.Hound.TrailStarts.resize(1);
  s.Hound.TrailEnds.resize(1);
  b.assign(static_cast<std::size_t>(WS::BossBytesFor(s)), 0);
  offset = 0;
  WS::WriteBoss(b, offset, s);
  EXPECT_EQ(offset, static_cast<int>(b.size()));
  BossState sb;
  WS::Cursor bat(b, 0, offset);
  WS::ReadBossInto(bat, sb);
  EXPECT_EQ(bat.Consumed(), offset);
  EXPECT_TRUE(SameFields(s, sb));
  EXPECT_TRUE(SameFields(s.Hound, sb.Hound));
}

TEST_F(BossRecords, ABossBodyNamesAnElementBossFirst) {
  for (const std::uint8_t kind : {9, 13}) {
    Bytes b = Record(boss);
    // The kind comes first, as four bytes with the low byte leading, so changing b[0] is enough to
    // change it. Consumed stays at 4 because the reader refuses the kind before it reads on.
    b[0] = kind;
    BossState into;
    WS::Cursor at(b, 0, static_cast<int>(b.size()));
    EXPECT_THAT(
        [&] { WS::ReadBossInto(at, into); },
        ThrowsSim<ArgumentOutOfRangeException>("a boss fight names no element boss kind", "b"));
    EXPECT_EQ(at.Consumed(), 4);
  }
}

TEST_F(BossRecords, AnotherBossClearsTheHoundOfAnEarlierFight) {
  BossState into;
  Boss(into, EnemyKind::LibraryBoss);
  into.Hound.Books.resize(2);
  into.Hound.Tomes = 3;
  into.Hound.RackReturnTick[1] = 40;
  // A ForgeBoss record is 503 bytes and carries no Hound part, so nothing in it could overwrite
  // the old values. The reader has to clear them itself, or an earlier fight would leak into this
  // one.
  EXPECT_EQ(Read(into, Record(boss)), 503);
  EXPECT_TRUE(into.Hound.Books.empty());
  EXPECT_EQ(into.Hound.Tomes, 0);
  EXPECT_EQ(into.Hound.RackReturnTick[1], 0);
}

TEST_F(BossRecords, HoundOrbsAndTrailsAreBounded) {
  boss.Kind = EnemyKind::LibraryBoss;
  boss.Hound.Orbs.resize(720);
  BossState into;
  // Each orb without hit clocks takes 64 bytes, so 720 of them make 619 + 46080 = 46699. One more
  // orb is refused.
  EXPECT_EQ(Read(into, HoundBody()), 619 + 720 * 64);
  boss.Hound.Orbs.resize(721);
  EXPECT_THAT([&] { Read(into, HoundBody()); },
              ThrowsSim<ArgumentOutOfRangeException>("too many Hound orbs", "s"));
  boss.Hound.Orbs.resize(1);
  struct Case {
    const char* name;
    void (*change)(HoundState&);
    const char* message;
  };
  const Case cases[] = {
      {"17 hit clocks",
       [](HoundState& s) {
         // Both lists get 17 entries, so their lengths agree and the count alone is wrong; the
         // next case has a small count but unequal lengths.
         s.Orbs[0].HitPlayers.assign(17, 1);
         s.Orbs[0].NextHitTicks.assign(17, 1);
       },
       "invalid Hound orb hit clocks"},
      {"2 players, 1 clock",
       [](HoundState& s) {
         s.Orbs[0].HitPlayers = {1, 2};
         s.Orbs[0].NextHitTicks = {5};
       },
       "invalid Hound orb hit clocks"},
      {"two trail starts",
       [](HoundState& s) {
         s.TrailStarts.resize(2);
         s.TrailEnds.resize(2);
       },
       "invalid Hound trail bookkeeping"},
      {"a start without an end", [](HoundState& s) { s.TrailStarts.resize(1); },
       "invalid Hound trail bookkeeping"},
      {"17 trail hits", [](HoundState& s) { s.TrailHit.assign(17, 3); },
       "invalid Hound trail bookkeeping"},
  };
  for (const Case& c : cases) {
    // Starts each case from a clean Hound, so a fault from the case before cannot cause the error.
    // The single orb is there for the cases that index Orbs[0].
    boss.Hound.Clear();
    boss.Hound.Orbs.resize(1);
    c.change(boss.Hound);
    EXPECT_THAT([&] { Read(into, HoundBody()); },
                ThrowsSim<ArgumentOutOfRangeException>(c.message, "s"))
        << c.name;
  }
}

TEST_F(BossRecords, TheRestoreChecksNameWhatIsWrong) {
  struct Case {
    const char* name;
    void (*change)(BossState&);
    const char* message;  // nullptr: accepted
    const char* param;
  };
  const Case cases[] = {
      {"1024 frost patches", [](BossState& b) { b.Lich.Frost.resize(1024); }, nullptr, ""},
      {"1025 frost patches", [](BossState& b) { b.Lich.Frost.resize(1025); },
       "the Lich holds more frost patches than LichFrostCap", "l"},
      {"frost shape 2",
       [](BossState& b) {
         b.Lich.Frost.resize(1);
         b.Lich.Frost[0].Shape = static_cast<FrostShape>(2);
       },
       "a frost patch names no FrostShape", "l"},
      {"web picks -1 and 5", [](BossState& b) { b.Lich.WebPick = {-1, 5, 0, 1, 2, 3}; }, nullptr,
       ""},
      {"web pick 6", [](BossState& b) { b.Lich.WebPick[2] = 6; },
       "a web pick is -1 or a pillar index 0 to 5", "l"},
      {"web pick -2", [](BossState& b) { b.Lich.WebPick[0] = -2; },
       "a web pick is -1 or a pillar index 0 to 5", "l"},
      {"spin sign 2", [](BossState& b) { b.Lich.SpinSign = 2; },
       "the Lich's spin sign is -1, 0 or 1", "l"},
      {"a full history",
       [](BossState& b) {
         b.Lich.History.resize(1);
         // With 20 samples, Count may reach 20 but Head is an index and stops at 19, so the next
         // case refuses a Head of 20.
         b.Lich.History[0].Count = 20;
         b.Lich.History[0].Head = 19;
       },
       nullptr, ""},
      {"history head 20",
       [](BossState& b) {
         b.Lich.History.resize(1);
         b.Lich.History[0].Head = 20;
       },
       "a position history's Head and Count are within 0 to LichTraceSamples", "l"},
      {"history count 21",
       [](BossState& b) {
         b.Lich.History.resize(1);
         b.Lich.History[0].Count = 21;
       },
       "a position history's Head and Count are within 0 to LichTraceSamples", "l"},
      {"five histories", [](BossState& b) { b.Lich.History.resize(5); },
       "the Lich keeps at most 4 position histories", "l"},
      {"nine walls", [](BossState& b) { b.Lich.Walls.resize(9); },
       "the Lich raises at most 8 walls", "l"},
      {"loop sign 0", [](BossState& b) { b.LoopSign = 0; }, "the boss's loop direction is +1 or -1",
       "b"},
      {"floor 0", [](BossState& b) { b.Floor = 0; }, "a boss fight is on floor 1 to 9999", "b"},
      {"floor 10000", [](BossState& b) { b.Floor = 10000; }, "a boss fight is on floor 1 to 9999",
       "b"},
      {"phase 4", [](BossState& b) { b.Phase = static_cast<BossPhase>(4); },
       "the boss names no BossPhase", "b"},
      {"an unknown machine state",
       [](BossState& b) { b.Ai.State = StateId(static_cast<AiAttack>(54), AiStage::Active); },
       "the boss's machine has no such state", "b"},
  };
  for (const Case& c : cases) {
    // Built anew for each case, so the one change is the only thing that can be refused.
    BossState b;
    Boss(b, EnemyKind::CatacombBoss);
    c.change(b);
    if (c.message == nullptr) {
      BossState into;
      // An accepted state must also survive the trip: the reader has to consume as many bytes as
      // BossBytesFor predicts.
      EXPECT_EQ(Read(into, Record(b)), WS::BossBytesFor(b)) << c.name;
    } else {
      EXPECT_THAT([&] { WS::RequireRestorableBoss(b); },
                  ThrowsSim<ArgumentOutOfRangeException>(c.message, c.param))
          << c.name;
    }
  }
  warden.Current = Element::None;
  EXPECT_THAT([&] { WS::RequireRestorableWarden(warden); },
              ThrowsSim<ArgumentOutOfRangeException>(
                  "the Warden's current element is Fire, Frost or Storm", "w"));
  // A valid element again, so that the floor is the only thing wrong in the loop.
  warden.Current = Element::Fire;
  for (const int floor : {0, 10000}) {
    warden.Floor = floor;
    EXPECT_THAT(
        [&] { WS::RequireRestorableWarden(warden); },
        ThrowsSim<ArgumentOutOfRangeException>("a Warden fight is on floor 1 to 9999", "w"));
  }
}

TEST_F(BossRecords, NestedElementsAreReusedByPosition) {
  boss.Lich.History.resize(2);
  boss.Lich.History[1].PlayerId = 3;
  BossState into;
  Boss(into, EnemyKind::ForgeBoss);
  into.Lich.History.resize(3);
  const TraceHistory* first = &into.Lich.History[0];
  // Each history adds 332 bytes, so two make 503 + 664 = 1167. The target starts with three and
  // must shrink to two.
  EXPECT_EQ(Read(into, Record(boss)), 503 + 2 * 332);
  ASSERT_EQ(into.Lich.History.size(), 2u);
  // The same address shows that the list was resized in place; reading into a new list and
  // swapping it in would move the element.
  EXPECT_EQ(&into.Lich.History[0], first);
  EXPECT_EQ(into.Lich.History[1].PlayerId, 3);
}

TEST_F(BossRecords, AWardenRecordIsReadFromExactlyItsBytes) {
  Bytes b = Record(warden);
  b.push_back(0);
  WardenState into;
  // One byte too many is enough to refuse the record, so a longer layout cannot pass as this one.
  EXPECT_THAT([&] { Read(into, b); },
              ThrowsSim<ArgumentException>("Game record has trailing bytes"));
}

}  // namespace

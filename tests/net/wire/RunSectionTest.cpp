/*
 * Tests how a whole run is written, read back and checked before it is restored. SampleRun builds
 * one valid run, and the tables break a single rule in a fresh copy of it. ReadRun refuses some
 * states while it parses, and RequireRestorableRun, called afterwards, checks others on the
 * finished object. The remaining tests take the parts one by one: statistics, kits, room specs,
 * practice rooms and the element sizes that readers use to judge a count.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "net/wire/RunSection.h"
#include "net/wire/WorldHash.h"
#include "net/wire/WorldRecords.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/progression/Kits.h"
#include "tests/support/SimMatchers.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;

// Fills the lists and optional parts on purpose, because the exact size test adds up their bytes.
// Changing what is in here changes that sum, and may make a case below break a second rule.
std::unique_ptr<RunState> SampleRun() {
  auto run = std::make_unique<RunState>(nullptr, SkillTree::Full());
  run->Generated = true;
  run->Floor = 2;
  run->Room = 3;
  run->RunSeed = -99;
  // 15 sets the four lowest bits, the largest mask that is accepted; 16 is refused below.
  run->BotActors = 15;
  run->Current = RoomSpec(RoomReward::Gold,
                          std::vector<RoomMod>{{RoomModifier::Horde, 2}, {RoomModifier::Swift, 1}});
  run->Offer = {RoomSpec(RoomReward::Xp), RoomSpec(RoomReward::Shop)};
  run->VotedDoor = 1;
  auto m = std::make_unique<RunPlayer>();
  m->PlayerId = 2;
  m->Class = ClassId::Cryomancer;
  m->Level = 5;
  m->Spellbook = {AbilityId::Meteor};
  m->Learned = {1, 4};
  // A level 5 player has passed two even levels, 2 and 4, so this list is as long as it may be.
  m->OverflowLevels = {2, 4};
  m->HeldHealth = SimScalar::Decimal("0.75");
  const FacetDef* meteor = FacetCatalog::For(AbilityId::Meteor)[0];
  m->Facets[2] = meteor->Id;
  m->FacetTiers[2] = 2;
  run->Players.push_back(std::move(m));
  run->Stats.Kills[3] = 11;
  run->Stats.DamageDealt = SimScalar(1234);
  run->Practice = std::make_unique<PracticeState>();
  run->Practice->Pending.push_back(
      PracticeSpawn{EnemyKind::Bruiser, EnemyModifier::Warded, Vec2(1, 2), 40});
  run->Practice->Dummies.push_back(std::make_unique<DummyMeter>(17));
  return run;
}

Bytes Write(const RunState& run) {
  Bytes bytes(static_cast<std::size_t>(WS::BytesForRun(run)));
  int at = 0;
  WS::WriteRun(bytes, at, run);
  EXPECT_EQ(at, static_cast<int>(bytes.size()));
  return bytes;
}

// Reading must use up all the bytes. The arena is handed over by the caller because only a
// generated run can be read without one.
std::unique_ptr<RunState> Read(const Bytes& bytes,
                               std::shared_ptr<const RoomPoints> arena = nullptr) {
  WS::Cursor cursor(bytes, 0, static_cast<int>(bytes.size()));
  auto run = WS::ReadRun(cursor, std::move(arena));
  EXPECT_EQ(cursor.Consumed(), static_cast<int>(bytes.size()));
  return run;
}

TEST(RunSection, ARunRoundTripsAtItsExactSize) {
  const auto run = SampleRun();
  const Bytes bytes = Write(*run);
  // Two offers take 44 bytes each. The member's five extra numbers are one spellbook entry, two
  // learned and two overflow levels. The statistics take 112, and a practice room takes 21, with
  // 28 for its spawn and 380 for its dummy.
  EXPECT_EQ(bytes.size(), 123u + 44u * 2 + (315u + 4u * 5) + 112u + 1u + (21u + 28u + 380u));
  const auto back = Read(bytes);
  WS::RequireRestorableRun(*back);
  // Writing the copy again and comparing bytes covers each field on the wire, without naming them
  // here.
  EXPECT_EQ(Write(*back), bytes);
  EXPECT_EQ(back->Players[0]->OverflowLevels, (std::vector<std::int32_t>{2, 4}));
  EXPECT_EQ(back->Practice->Dummies[0]->EnemyId, 17);
  EXPECT_EQ(back->Tree, SkillTree::Full());
}

TEST(RunSection, AFixedArenaRunNeedsItsArena) {
  auto run = SampleRun();
  run->Generated = false;
  const Bytes bytes = Write(*run);
  WS::Cursor cursor(bytes, 0, static_cast<int>(bytes.size()));
  EXPECT_THAT(
      [&] { WS::ReadRun(cursor, nullptr); },
      ThrowsSim<InvalidOperationException>("this snapshot carries a fixed-arena run, and "
                                           "RunState.Arena is not on the wire: pass the arena "
                                           "this room was built from"));
}

struct Case {
  const char* Name;
  std::function<void(RunState&)> Break;
  const char* Message;
};

TEST(RunSection, ReadingRefusesWhatNoRunHolds) {
  const Case cases[] = {
      {"bot mask 16", [](RunState& r) { r.BotActors = 16; }, "Invalid bot actor mask"},
      {"bot mask -1", [](RunState& r) { r.BotActors = -1; }, "Invalid bot actor mask"},
      {"ultimate facet 3", [](RunState& r) { r.Players[0]->UltimateFacet = 3; },
       "Invalid ultimate facet"},
      {"overflow out of order",
       [](RunState& r) {
         // Both levels are allowed for this player, so only their order is wrong.
         r.Players[0]->OverflowLevels = {4, 2};
       },
       "Invalid overflow level"},
      {"three overflow levels",
       [](RunState& r) {
         r.Players[0]->OverflowLevels = {2, 4, 6};
       },
       "More overflow levels than even levels"},
      {"repeated facet",
       [](RunState& r) {
         // The copied facet gets a tier too, so that the repeat is what is refused and not a
         // missing tier.
         r.Players[0]->Facets[3] = r.Players[0]->Facets[2];
         r.Players[0]->FacetTiers[3] = 1;
       },
       "A repeated facet"},
      {"tier on empty facet", [](RunState& r) { r.Players[0]->FacetTiers[5] = 1; },
       "A tier on an empty facet"},
      {"undraftable active",
       [](RunState& r) { r.Players[0]->Spellbook.push_back(AbilityId::Bolt); },
       "A drafted active that is not draftable"},
      {"reroll without hand", [](RunState& r) { r.Players[0]->HandRerolled = true; },
       "A reroll without a hand"},
      {"invalid ultimate", [](RunState& r) { r.Players[0]->Ultimate = AbilityId::Meteor; },
       "Invalid ultimate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto run = SampleRun();
    c.Break(*run);
    // Writing succeeds even for a broken run. These rules are kept by the reader, and a writer
    // gives no sign that its bytes will be refused.
    const Bytes bytes = Write(*run);
    WS::Cursor cursor(bytes, 0, static_cast<int>(bytes.size()));
    EXPECT_THAT([&] { WS::ReadRun(cursor, nullptr); }, ThrowsSim<ArgumentException>(c.Message));
  }
}

TEST(RunSection, TheRestorableRunCheckNamesTheRunAndTheValue) {
  const Case cases[] = {
      {"floor 0", [](RunState& r) { r.Floor = 0; }, "a run is on floor 1 to 9999"},
      {"floor 10000", [](RunState& r) { r.Floor = 10000; }, "a run is on floor 1 to 9999"},
      {"room 7", [](RunState& r) { r.Room = 7; }, "a floor has rooms 1 to 6"},
      {"voted door", [](RunState& r) { r.VotedDoor = 2; },
       "the voted door is none or one of the 2 on offer"},
      {"reviver", [](RunState& r) { r.Players[0]->ReviverId = 5; },
       "a reviver is none or a player id up to 4"},
      {"empty slot tier", [](RunState& r) { r.Players[0]->Tiers[1] = 1; },
       "an empty equipment slot has tier 0"},
      {"practice floor", [](RunState& r) { r.Practice->Floor = 31; }, "a practice floor is 1..30"},
      {"four dummies",
       [](RunState& r) {
         // The sample already has one dummy, so three more make four, one over the limit.
         for (int i = 0; i < 3; ++i)
           r.Practice->Dummies.push_back(std::make_unique<DummyMeter>(20 + i));
       },
       "a practice room has 3 dummies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto run = SampleRun();
    c.Break(*run);
    EXPECT_THAT([&] { WS::RequireRestorableRun(*run); },
                ThrowsSim<ArgumentOutOfRangeException>(c.Message, "run"));
  }
  auto run = SampleRun();
  // -1 stands for no vote. With two doors on offer the valid votes are 0 and 1, which is why 2 is
  // refused above.
  run->VotedDoor = -1;
  EXPECT_NO_THROW(WS::RequireRestorableRun(*run));
}

TEST(RunSection, StatisticsMustCountThisBuildsKinds) {
  Bytes bytes(112);
  int at = 0;
  WS::WriteStats(bytes, at, RunStats{});
  // The section starts with the number of enemy kinds it counts, 17 here. Lowering it to 16 must
  // be refused, since the counts after it would no longer line up.
  bytes[0] = 16;
  WS::Cursor cursor(bytes, 0, 112);
  RunStats stats;
  EXPECT_THAT([&] { WS::ReadStats(cursor, stats); },
              ThrowsSim<ArgumentException>("this build counts kills for 17 enemy kinds, not 16"));
}

TEST(RunSection, HandKeyCarriesTheRerollInItsLowBit) {
  RunPlayer m;
  m.Level = 6;
  Bytes kit(WS::KitBytes + 4);
  int at = 0;
  WS::WriteKit(kit, at, m);
  ASSERT_EQ(at, WS::KitBytes + 4);
  kit[64] = 1;  // one pending card
  // Card levels are even, which leaves the lowest bit free for the reroll: 7 is 6 with that bit
  // set.
  kit[68] = 7;  // hand key: level 6, rerolled
  WS::Cursor cursor(kit, 0, static_cast<int>(kit.size()));
  RunPlayer into;
  into.Level = 6;
  // The key is decoded before the kit as a whole is judged, so the two fields are checked even if
  // the read ends in an exception.
  try {
    WS::ReadKit(cursor, into);  // whether level 6 is owed is the kit check's business
  } catch (const ArgumentException&) {
  }
  EXPECT_EQ(into.HandLevel, 6);
  EXPECT_TRUE(into.HandRerolled);
}

TEST(RunSection, TheOwedCardLevelMatchesTheKitRulesWithoutWalking) {
  // Compares the two functions over 18 levels, 10 pending counts and 5 overflow lists, 900 players
  // in all, including levels below 1 and lists that reach past the level.
  for (int level = -3; level <= 14; ++level)
    for (int pending = 0; pending <= 9; ++pending)
      for (const std::vector<std::int32_t>& overflow :
           {std::vector<std::int32_t>{}, {2}, {4, 6}, {2, 4, 8, 10}, {6, 12, 14}}) {
        RunPlayer m;
        m.Level = level;
        m.PendingCards = pending;
        m.OverflowLevels = overflow;
        ASSERT_EQ(WS::OwedCardLevel(m), Kits::NextCardLevel(m)) << level << " " << pending;
      }
  // The highest even level is 0x7FFFFFFE, and each further pending card goes back by 2. The
  // doubled count does not fit in 32 bits, so the sum needs 64, and a loop over the cards would
  // take about two billion steps.
  RunPlayer huge;
  huge.Level = 0x7FFFFFFF;
  huge.PendingCards = 0x7FFFFFFF;
  EXPECT_EQ(WS::OwedCardLevel(huge), 0x7FFFFFFELL - 2 * (0x7FFFFFFFLL - 1));
}

TEST(RoomSpecWire, SlotsAreCheckedAndReorderedByModifier) {
  // Builds a spec by hand: a 4-byte reward and then pairs of modifier and tier. The 44 bytes have
  // room for five pairs, and those not given stay zero, which is an empty slot.
  auto spec = [](std::vector<std::pair<int, int>> slots) {
    Bytes b(44, 0);
    int at = 0;
    WS::WriteInt32(b, at, 1);
    for (auto [kind, tier] : slots) {
      WS::WriteInt32(b, at, kind);
      WS::WriteInt32(b, at, tier);
    }
    return b;
  };
  auto read = [](const Bytes& b) {
    WS::Cursor c(b, 0, 44);
    return WS::ReadSpec(c);
  };
  const int horde = static_cast<int>(RoomModifier::Horde),
            enrage = static_cast<int>(RoomModifier::Enrage);
  EXPECT_THAT(
      [&] {
        // The empty slot in the middle is the fault; at the end of the list it would be accepted.
        read(spec({{horde, 2}, {0, 0}, {enrage, 1}}));
      },
      ThrowsSim<ArgumentOutOfRangeException>("a spec's filled slots come before its empty ones",
                                             "at"));
  EXPECT_THAT(
      [&] {
        read(spec({{0, 1}}));
      },
      ThrowsSim<ArgumentOutOfRangeException>(
          "an empty spec slot has tier 0, and a filled one a tier of 1 or more", "at"));
  EXPECT_THAT(
      [&] {
        read(spec({{horde, 6}}));
      },
      ThrowsSim<ArgumentOutOfRangeException>("a spec slot's tier is 0 to 5", "at"));
  EXPECT_THAT(
      [&] {
        read(spec({{horde, 2}, {horde, 1}}));
      },
      ThrowsSim<ArgumentException>("a room holds at most one of each modifier", "mods"));
  // The wire has Horde first and the spec has Enrage first, so slot numbers after a read need not
  // match those in the bytes.
  const RoomSpec ordered = read(spec({{horde, 2}, {enrage, 1}}));
  EXPECT_EQ(ordered[0], RoomMod(RoomModifier::Enrage, 1));
  EXPECT_EQ(ordered[1], RoomMod(RoomModifier::Horde, 2));
  // The 0xFF fill shows that an empty spec still writes all 44 bytes, and does not leave old ones
  // in its unused slots.
  Bytes empty(44, 0xFF);
  int at = 0;
  WS::WriteSpec(empty, at, RoomSpec());
  EXPECT_EQ(empty, Bytes(44, 0));
}

TEST(PracticeWire, TheRecordCheckKeepsNoStampAndRefusesOtherNegatives) {
  PracticeState p;
  p.Dummies.push_back(std::make_unique<DummyMeter>(4));
  p.Dummies[0]->Stamps[3] = DummyMeter::NoStamp;
  EXPECT_NO_THROW(WS::RequireGamePractice(p));
  p.Dummies[0]->Stamps[3] = -1;
  EXPECT_THAT([&] { WS::RequireGamePractice(p); },
              ThrowsSim<ArgumentException>("Invalid dummy meter"));
  // The first dummy still has its bad stamp, so this message also shows that the number of dummies
  // is checked before the dummies themselves.
  for (int i = 0; i < 3; ++i) p.Dummies.push_back(std::make_unique<DummyMeter>(10 + i));
  EXPECT_THAT([&] { WS::RequireGamePractice(p); },
              ThrowsSim<ArgumentException>("Invalid practice roots"));
}

// Readers refuse a count that the bytes left cannot hold, at these element
// sizes; each must be what the writing body gives its smallest element.
TEST(RunSection, TheElementSizesReadersCountWithAreTheBodiesSmallest) {
  RunPlayer member;
  int kit = 0;
  // Both bodies are written from the start of the same buffer. Only the offsets they end at are
  // used, not the bytes.
  Bytes scratch(1024);
  WS::WriteKit(scratch, kit, member);
  int spec = 0;
  WS::WriteSpec(scratch, spec, RoomSpec(RoomReward::Gold));
  PracticeState practice;
  // Each size is the growth from adding one element, so the fixed part of the practice room drops
  // out.
  const int bare = WS::PracticeBytes(practice);
  practice.Pending.push_back(PracticeSpawn{});
  const int withSpawn = WS::PracticeBytes(practice);
  practice.Dummies.push_back(std::make_unique<DummyMeter>(3));
  const int withDummy = WS::PracticeBytes(practice);
  WaveDirectorState director;
  // The lists must exist before anything is pushed to them. Creating them all first also keeps
  // their own overhead out of the differences measured below.
  director.SpawnPoints.emplace();
  director.Budgets.emplace();
  director.Elites.emplace();
  director.ToWarn.emplace();
  director.Pending.emplace();
  const int empty = WS::BytesForDirector(director);
  director.Elites->push_back(WaveOrder{});
  const int withOrder = WS::BytesForDirector(director);
  director.Pending->push_back(WavePending{});
  const int withPending = WS::BytesForDirector(director);
  struct Size {
    const char* name;
    int constant;
    int measured;
  };
  // A constant that is too large would refuse valid records, and one that is too small would let
  // through counts the bytes cannot hold. The kit is measured with the 4-byte count of its empty
  // overflow list, so that is added to its constant.
  for (const Size& c : {Size{"run player", WS::RunPlayerBytes, WS::RunPlayerBytesFor(member)},
                        Size{"kit and its empty overflow list", WS::KitBytes + WS::Int32Size, kit},
                        Size{"spec", WS::SpecBytes, spec},
                        Size{"practice spawn", WS::PracticeSpawnBytes, withSpawn - bare},
                        Size{"dummy meter", WS::DummyMeterBytes, withDummy - withSpawn},
                        Size{"wave order", WS::OrderBytes, withOrder - empty},
                        Size{"pending order", WS::PendingOrderBytes, withPending - withOrder}})
    EXPECT_EQ(c.constant, c.measured) << c.name;
}

}  // namespace

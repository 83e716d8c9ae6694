/*
 * Checks the wire records of players, enemies and effects, and the chain and AI blocks, at two
 * levels. Body functions such as WriteEnemy and ReadEnemyInto move fields at an offset or cursor,
 * while WriteGameRecord and the record read add checks on the whole entity. The tests pin offsets
 * and widths, then read the bytes into a second state and compare. Bad input comes from spoiling a
 * good record, or from a body written without checks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/wire/EntityRecords.h"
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

// These overloads give a default state what the record checks ask for: a positive id, and for an
// effect also a source ability that the catalog knows.
void Valid(PlayerState& p) { p.Id = 2; }
void Valid(EnemyState& e) { e.Id = 11; }
void Valid(EffectState& f) {
  f.Id = 21;
  f.Source = AbilityId::Fireball;
}

// Every listed field but the ones the wire leaves out comes back: the
// record read carries them over from the target.
TEST(EntityRecords, BodiesCarryEveryFieldButTheExcludedOnes) {
  PlayerState p;
  FillFields(p);
  PlayerState pb;
  // MoveVelocity is not on the wire, so the target is given it beforehand; otherwise the
  // comparison of all fields would fail.
  pb.MoveVelocity = p.MoveVelocity;
  Bytes b(WS::MaxPlayerGameBytes);
  int offset = 0;
  WS::WritePlayer(b, offset, p, 0, true);
  EXPECT_EQ(offset, WS::MaxPlayerGameBytes);
  WS::Cursor at(b, 0, offset);
  WS::ReadPlayerInto(at, pb, 0, true);
  EXPECT_EQ(at.Consumed(), offset);
  EXPECT_TRUE(SameFields(p, pb));

  EnemyState e;
  FillFields(e);
  // The reader checks these fields, so they get values it accepts: named elements, a known machine
  // state, a multiplier of 1.5 (0x180000000 with 32 fractional bits) and a kind that may have heal
  // targets.
  e.VolatileElement = Element::Fire;
  e.BlindElement = Element::Frost;
  e.BrittleElement = Element::Storm;
  e.ElementalAffinity = Element::None;
  e.Kind = EnemyKind::Mender;
  e.AttackMultiplier = SimScalar::FromRaw(0x180000000);
  e.Ai.State = StateId(AiAttack::None, AiStage::Idle);
  Bytes eb(WS::EnemyBytes);
  offset = 0;
  WS::WriteEnemy(eb, offset, e);
  EXPECT_EQ(offset, WS::EnemyBytes);
  EnemyState ebk;
  WS::Cursor eat(eb, 0, offset);
  WS::ReadEnemyInto(eat, ebk);
  EXPECT_TRUE(SameFields(e, ebk));

  EffectState f;
  FillFields(f);
  EffectState fb;
  fb.IsOverlapRegion = f.IsOverlapRegion;
  fb.OverlapA = f.OverlapA;
  fb.OverlapB = f.OverlapB;
  Bytes fbytes(static_cast<std::size_t>(WS::EffectBytesFor(f)));
  offset = 0;
  WS::WriteEffect(fbytes, offset, f);
  EXPECT_EQ(offset, WS::EffectBytes + 8);
  WS::Cursor fat(fbytes, 0, offset);
  WS::ReadEffectInto(fat, fb, true);
  EXPECT_TRUE(SameFields(f, fb));
}

// Byte 319 is a set of flags: 1 for DashDodged, 2 for a four-byte UnyieldingEndTick that follows
// it. The record is 320 bytes without that tick and 324 with it, and 900 is stored as 0x84, 0x03
// from byte 320.
TEST(EntityRecords, PlayerFlagsAnnounceTheUnyieldingTick) {
  PlayerState p;
  Valid(p);
  p.DashDodged = true;
  Bytes b = Record(p);
  ASSERT_EQ(b.size(), 320u);
  EXPECT_EQ(b[319], 1);
  p.UnyieldingEndTick = 900;
  b = Record(p);
  ASSERT_EQ(b.size(), 324u);
  EXPECT_EQ(b[319], 3);
  EXPECT_EQ(b[320] | b[321] << 8, 900);

  PlayerState back;
  back.MoveVelocity = Vec2(3, 4);
  EXPECT_EQ(Read(back, b), 324);
  EXPECT_EQ(back.UnyieldingEndTick, 900);
  EXPECT_EQ(back.MoveVelocity, Vec2(3, 4));

  b[319] = 4;
  EXPECT_THAT([&] { Read(back, b); }, ThrowsSim<ArgumentException>("Unknown player flags"));
  // Flag 2 with a tick of zero is still accepted. DashDodged was set in this target by the first
  // read, so the read has to clear it and not merely skip it.
  b[319] = 2;
  b[320] = b[321] = 0;
  EXPECT_EQ(Read(back, b), 324);
  EXPECT_EQ(back.UnyieldingEndTick, 0);
  EXPECT_FALSE(back.DashDodged);
}

// With false as the last argument, statuses are stored as 16-bit distances from the given tick:
// 1010 - 1000 = 10. A status that is absent has the end tick 0 and is stored as 0x8000, the lowest
// 16-bit value, so it comes back as 0 and not as some tick near 1000.
TEST(EntityRecords, ASnapshotSectionCarriesStatusesRelativeToTheTick) {
  PlayerState p;
  Valid(p);
  p.BrittleEndTick = 1010;
  Bytes b(WS::PlayerBytes);
  int offset = 0;
  WS::WritePlayer(b, offset, p, 1000, false);
  EXPECT_EQ(offset, 314);
  EXPECT_EQ(b[286], 0x00);
  EXPECT_EQ(b[287], 0x80);  // no blind
  EXPECT_EQ(b[288], 10);
  PlayerState back;
  WS::Cursor at(b, 0, offset);
  WS::ReadPlayerInto(at, back, 1000, false);
  EXPECT_EQ(back.BrittleEndTick, 1010);
  EXPECT_EQ(back.BlindEndTick, 0);
}

TEST(EntityRecords, PlayerRecordsAreCastable) {
  PlayerState p;
  Valid(p);
  p.ChannelEffectId = 4;
  Bytes b(320);
  EXPECT_THAT([&] { WS::WriteGameRecord(&p, b, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("a player cannot be channelling an empty slot",
                                                     "player"));
  p.ChannelEffectId = 0;
  p.Id = 0;
  EXPECT_THAT([&] { WS::WriteGameRecord(&p, b, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("Game entity id must be positive", "id"));
}

class EnemyRecord : public testing::Test {
 protected:
  EnemyRecord() {
    RegisterBossFights();
    Valid(enemy);
  }
  // Spoils a byte after the write, so that the writer's own checks pass and it is the reader that
  // meets the bad value.
  Bytes Spoiled(int at, std::uint8_t byte) {
    Bytes b = Record(enemy);
    b[static_cast<std::size_t>(at)] = byte;
    return b;
  }
  EnemyState enemy;
};

TEST_F(EnemyRecord, ElementsAreCheckedAsTheyArrive) {
  struct Case {
    int at;
    const char* message;
  };
  for (const Case c :
       {Case{357, "a Volatile names no Element"}, Case{377, "a Blind names no Element"},
        Case{397, "a Brittle names no Element"}, Case{469, "an elite names no Element"}}) {
    // The target is filled in place, and fields behind the bad byte keep what they had. A failure
    // at 357, the Volatile element, comes before the blind fields are read, so 77 survives there.
    EnemyState into;
    into.BlindOwnerId = 77;
    into.Ai.StateEndTick = 88;
    EXPECT_THAT([&] { Read(into, Spoiled(c.at, 7)); },
                ThrowsSim<ArgumentOutOfRangeException>(c.message, "at"));
    EXPECT_EQ(into.Ai.StateEndTick, 88);  // read last, never reached
    if (c.at == 357) {
      EXPECT_EQ(into.BlindOwnerId, 77);
    }
  }
}

TEST_F(EnemyRecord, BoonsAndHealTargetsFollowTheirRules) {
  struct Case {
    const char* name;
    void (*change)(EnemyState&);
    const char* message;  // nullptr: accepted
  };
  // Multipliers 1 and 1.5 pass while 1.25 between them does not, so the reader takes set values
  // and not a range. Zero in HealTargets is an empty place, which a Runner may have.
  const Case cases[] = {
      {"multiplier 1.5",
       [](EnemyState& e) { e.AttackMultiplier = SimScalar::FromRaw(0x180000000); }, nullptr},
      {"multiplier 1.25",
       [](EnemyState& e) { e.AttackMultiplier = SimScalar::FromRaw(0x140000000); },
       "invalid enemy boon state"},
      {"negative boon", [](EnemyState& e) { e.GuardedEndTick = -1; }, "invalid enemy boon state"},
      {"runner with a heal target",
       [](EnemyState& e) {
         e.HealTargets = {12, 0, 0};
       },
       "invalid heal target"},
      {"mender with a heal target",
       [](EnemyState& e) {
         e.Kind = EnemyKind::Mender;
         e.HealTargets = {12, 0, 0};
       },
       nullptr},
      {"mender with a negative heal target",
       [](EnemyState& e) {
         e.Kind = EnemyKind::Mender;
         e.HealTargets = {0, -1, 0};
       },
       "invalid heal target"},
  };
  for (const Case& c : cases) {
    // The cases share the fixture's enemy, so what one of them changed is reset before the next.
    Valid(enemy);
    enemy.Kind = EnemyKind::Runner;
    enemy.AttackMultiplier = 1;
    enemy.GuardedEndTick = 0;
    enemy.HealTargets = {0, 0, 0};
    c.change(enemy);
    // The write checks nothing of the body, so the reader's checks are seen.
    Bytes b(515);
    int offset = 0;
    WS::WriteEnemy(b, offset, enemy);
    EnemyState into;
    if (c.message == nullptr) {
      EXPECT_EQ(Read(into, b), 515) << c.name;
    } else {
      EXPECT_THAT([&] { Read(into, b); }, ThrowsSim<ArgumentOutOfRangeException>(c.message, "at"))
          << c.name;
    }
  }
}

TEST_F(EnemyRecord, TheRecordCheckNamesKindMachineAndBurns) {
  // The AI block is the last 10 of the 515 bytes: attack at 505, stage at 506, then two four-byte
  // ticks.
  EnemyState into;
  EXPECT_THAT([&] { Read(into, Spoiled(505, 55)); },
              ThrowsSim<ArgumentOutOfRangeException>("a state names no AiAttack", "at"));
  EXPECT_THAT([&] { Read(into, Spoiled(506, 37)); },
              ThrowsSim<ArgumentOutOfRangeException>("a state names no AiStage", "at"));
  Bytes b(515);
  enemy.BurnSources = {AbilityId::None, AbilityId::Fireball, AbilityId::None, AbilityId::None};
  EXPECT_EQ(WS::WriteGameRecord(&enemy, b, 0), 515);
  enemy.BurnSources[3] = static_cast<AbilityId>(9999);
  EXPECT_THAT([&] { WS::WriteGameRecord(&enemy, b, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("enemy burn names no ability in the catalog",
                                                     "ability"));
  // From here on a bad field is put right before the next one is broken, so that each expected
  // failure has a single cause.
  enemy.BurnSources[3] = AbilityId::None;
  // None and Active are both known names; it is the pair that is refused.
  enemy.Ai.State = StateId(AiAttack::None, AiStage::Active);
  EXPECT_THAT([&] { WS::WriteGameRecord(&enemy, b, 0); },
              ThrowsSim<ArgumentException>("Unknown enemy machine state"));
  enemy.Ai.State = {};
  enemy.Kind = static_cast<EnemyKind>(4);
  EXPECT_THAT(
      [&] { WS::WriteGameRecord(&enemy, b, 0); },
      ThrowsSim<ArgumentOutOfRangeException>("game enemy names no enemy in the catalog", "kind"));
  enemy.Kind = EnemyKind::Runner;
  enemy.Modifier = static_cast<EnemyModifier>(5);
  EXPECT_THAT([&] { WS::WriteGameRecord(&enemy, b, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("Unknown game record selector", "value"));
}

TEST(EntityRecords, EffectsCarryTheirHitSetAscendingAndPartnersAsListed) {
  EffectState f;
  Valid(f);
  // Added as 9, 2, 5 and written as 2, 5, 9, four bytes each from 291, after the count at 287. The
  // partners are a list, so the repeated 4 is kept.
  for (const int id : {9, 2, 5}) f.HitEnemies.Add(id);
  f.LabelledPartners = {4, 4};
  const Bytes b = Record(f);
  ASSERT_EQ(b.size(), 315u);
  EXPECT_EQ(b[287], 3);
  EXPECT_EQ(b[291], 2);
  EXPECT_EQ(b[295], 5);
  EXPECT_EQ(b[299], 9);
  EffectState back;
  EXPECT_EQ(Read(back, b), 315);
  EXPECT_TRUE(SameFields(f, back));

  Bytes repeated = b;
  repeated[295] = 2;  // {2, 2, 9}
  EXPECT_THAT([&] { Read(back, repeated); },
              ThrowsSim<ArgumentException>("Duplicate game record id"));
  // With false as its last argument the body read lets the repeat through, and the set folds {2,
  // 2, 9} into two ids. The record read refuses the same bytes.
  WS::Cursor at(repeated, 0, 315);
  WS::ReadEffectInto(at, back, false);
  EXPECT_EQ(back.HitEnemies.Count(), 2u);

  f.Source = AbilityId::None;
  Bytes out(315);
  EXPECT_THAT([&] { WS::WriteGameRecord(&f, out, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("game effect names no ability in the catalog",
                                                     "ability"));
  f.Source = AbilityId::Fireball;
  f.EndReason = static_cast<EndReason>(9);
  EXPECT_THAT([&] { WS::WriteGameRecord(&f, out, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("Unknown game record selector", "value"));
}

TEST(EntityRecords, AiAndChainBlocksHaveTheirWidths) {
  ChainState c;
  c.Planned = 3;
  // The lone top and bottom bits must land in bytes 10 and 3, which shows that the mask is written
  // in its full 64 bits, low byte first.
  c.DrawMask = 0x8000000000000001ull;
  c.PrevDrawMask = 0x0102030405060708ull;
  c.LinkTargetId = -2;
  c.LastElement = Element::Storm;
  Bytes b(WS::ChainBytes);
  int offset = 0;
  WS::WriteChain(b, offset, c);
  EXPECT_EQ(offset, 24);
  EXPECT_EQ(Bytes(b.begin() + 3, b.begin() + 11), (Bytes{0x01, 0, 0, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(b[23], 2);
  WS::Cursor at(b, 0, 24);
  EXPECT_EQ(WS::ReadChain(at), c);
  b[23] = 4;
  WS::Cursor bad(b, 0, 24);
  EXPECT_THAT([&] { WS::ReadChain(bad); },
              ThrowsSim<ArgumentOutOfRangeException>("a chain names no Element", "at"));

  AiState ai;
  ai.State = StateId(AiAttack::None, AiStage::Idle);
  ai.StateStartTick = 5;
  ai.StateEndTick = 0;
  Bytes a(WS::AiBytes);
  offset = 0;
  WS::WriteAi(a, offset, ai);
  EXPECT_EQ(offset, 10);
  WS::Cursor aat(a, 0, 10);
  EXPECT_EQ(WS::ReadAi(aat), ai);
}

}  // namespace

/*
 * Takes the smaller game records through their byte layouts and pins the offsets, sizes and
 * refusals on the writing and reading sides. Whole records go through Record and Read, which size
 * a buffer exactly and then read all of it, while the field test calls the bare body functions at
 * an offset. The refusal tables start from a valid record and spoil it, so a message points to one
 * rule. Some limits are kept by writer and reader alike, with different exceptions for each.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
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

void MakeShot(HostileState& s) {
  s.Id = 7;
  s.OwnerId = 3;
}

// Every listed field travels, whatever order the wire keeps: a body filled
// through the field list reads back equal, and fills exactly its size.
template <class R, class Write, class ReadInto>
void ExpectBodyCarriesEveryField(R& record, int size, Write write, ReadInto read) {
  // The body sits two bytes into the buffer, with two spare bytes after it. A writer or reader
  // that ignored its offset would show in the counts or the comparison below.
  Bytes b(static_cast<std::size_t>(size) + 4);
  int offset = 2;
  write(b, offset, record);
  EXPECT_EQ(offset, size + 2);
  WS::Cursor at(b, 2, size);
  R back;
  read(at, back);
  EXPECT_EQ(at.Consumed(), size);
  EXPECT_TRUE(SameFields(record, back));
}

TEST(MinorRecords, EveryBodyCarriesEveryListedField) {
  HostileState shot;
  FillFields(shot);
  // Set by name after the fill, because the reader refuses a selector that it has no name for,
  // such as 5 for BossShot or 4 for Element.
  shot.BossShot = BossShot::SpiralLine;
  shot.Reacted = ReactedState::Velmora;
  shot.ReflectedElement = Element::Storm;
  ExpectBodyCarriesEveryField(shot, WS::HostileBytes, WS::WriteHostile, WS::ReadHostileInto);
  EnemyDeliveryState delivery;
  FillFields(delivery);
  ExpectBodyCarriesEveryField(delivery, WS::EnemyDeliveryBytes, WS::WriteEnemyDelivery,
                              WS::ReadEnemyDeliveryInto);
  PickupState pickup;
  FillFields(pickup);
  ExpectBodyCarriesEveryField(pickup, WS::PickupBytes, WS::WritePickup, WS::ReadPickupInto);
  HazardState hazard;
  FillFields(hazard);
  ExpectBodyCarriesEveryField(hazard, WS::HazardBytes, WS::WriteHazard, WS::ReadHazardInto);
  PendingSplit split;
  FillFields(split);
  split.Children = 8;
  ExpectBodyCarriesEveryField(split, WS::PendingSplitBytes, WS::WritePendingSplit,
                              WS::ReadPendingSplitInto);
  EffigyState effigy;
  FillFields(effigy);
  ExpectBodyCarriesEveryField(effigy, WS::EffigyBytes, WS::WriteEffigy, WS::ReadEffigyInto);
  OrbitState orbit;
  FillFields(orbit);
  FillFields(orbit);  // two marks and two partners
  ASSERT_EQ(orbit.Marks.size(), 2u);
  // An orbit has no fixed size: 61 bytes with empty lists, then 12 for each mark and 4 for each
  // partner, so two of each give 93.
  ExpectBodyCarriesEveryField(orbit, 61 + 24 + 8, WS::WriteOrbit, WS::ReadOrbitInto);
  RecentBurst burst;
  FillFields(burst);
  ExpectBodyCarriesEveryField(
      burst, WS::RecentBurstBytes, WS::WriteRecentBurst,
      [](WS::Cursor& at, RecentBurst& into) { into = WS::ReadRecentBurst(at); });
}

// A round trip cannot see two fields swapped in both the writer and the reader. Fixed offsets can,
// so moving a field fails here even when the two sides still agree.
TEST(MinorRecords, TheWireKeepsItsOwnOrderWhereTheDeclarationsDiffer) {
  HostileState s;
  MakeShot(s);
  s.Reacted = ReactedState::Velmora;
  // The eight bytes all differ, so the byte order shows: the raw value starts at 88 with its
  // lowest byte, 0x08, right after the single byte of Reacted at 87.
  s.ReactionB = SimScalar::FromRaw(0x0102030405060708);
  s.ReflectedElement = Element::Fire;
  s.EndTick = 0x11223344;
  const Bytes b = Record(s);
  EXPECT_EQ(b[87], 4);
  EXPECT_EQ(b[88], 0x08);
  EXPECT_EQ(b[104], 0);
  EXPECT_EQ(b[108], 0x44);
  HostileState back;
  EXPECT_EQ(Read(back, b), 112);
  EXPECT_EQ(back.Reacted, ReactedState::Velmora);

  EnemyDeliveryState d;
  d.HitMask = 0x1F;
  d.Element = Element::Frost;
  d.Kind = EnemyDeliveryKind::ShieldWave;
  d.Id = d.OwnerId = 1;
  d.ArrivalTick = 2;
  const Bytes db = Record(d);
  EXPECT_EQ(db[20], 2);     // Kind
  EXPECT_EQ(db[68], 0x1F);  // HitMask last

  // The last three fields sit together: OwnerEnemyId at 72, DropEnemy at 76 and the one byte of
  // ChargePending at 80, which ends an 81-byte record.
  HazardState h;
  h.Id = 1;
  h.Kind = HazardKind::OrbitalDrop;
  h.DropEnemy = EnemyKind::Leaper;
  h.OwnerEnemyId = 9;
  h.ChargePending = true;
  const Bytes hb = Record(h);
  EXPECT_EQ(hb[4], 22);
  EXPECT_EQ(hb[72], 9);
  EXPECT_EQ(hb[76], 7);
  EXPECT_EQ(hb[80], 1);

  EffigyState e;
  e.Id = e.OwnerId = 2;
  e.SentinelBonusTime = 0x55;
  EXPECT_EQ(Record(e)[94], 0x55);
}

TEST(MinorRecords, ShotSelectorsAreCheckedAsTheyAreRead) {
  HostileState shot;
  MakeShot(shot);
  const Bytes good = Record(shot);
  struct Case {
    int at;
    std::uint8_t byte;
    const char* message;
  };
  // Each case changes one byte of a good record. ReactedState 4 is Velmora, so the 5 at byte 87 is
  // just past a known name.
  for (const Case c :
       {Case{86, 5, "a shot names no BossShot"}, Case{87, 5, "a shot names no ReactedState"},
        Case{104, 4, "a reflection names no Element"}}) {
    Bytes b = good;
    b[static_cast<std::size_t>(c.at)] = c.byte;
    HostileState into;
    EXPECT_THAT([&] { Read(into, b); }, ThrowsSim<ArgumentOutOfRangeException>(c.message, "at"))
        << c.at;
  }
  HostileState into;
  Bytes longer = good;
  longer.push_back(0);
  EXPECT_THAT([&] { Read(into, longer); },
              ThrowsSim<ArgumentException>("Game record has trailing bytes"));
}

TEST(MinorRecords, AWriteThatFailsItsCheckWritesNothing) {
  HostileState s;
  MakeShot(s);
  s.Id = 0;
  // The 0xEE fill makes a partial write visible: the id is checked before the first byte goes out,
  // so a refused record leaves the buffer as it was.
  Bytes b(112, 0xEE);
  EXPECT_THAT([&] { WS::WriteGameRecord(&s, b, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("Game entity id must be positive", "id"));
  EXPECT_EQ(b, Bytes(112, 0xEE));
  // The pointer needs a type because these functions serve several record kinds, and a bare
  // nullptr would not say which one is meant.
  const HostileState* none = nullptr;
  EXPECT_THAT([&] { WS::GameRecordBytes(none); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "record"));
  HostileState* into = nullptr;
  EXPECT_THAT([&] { WS::ReadGameRecordInto(into, b, 0, 112); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "into"));
}

TEST(MinorRecords, DeliveriesFollowTheirKindsRules) {
  // The valid starting point for each case: no element, no target, and an arrival one tick after
  // the release.
  auto bombardment = [](EnemyDeliveryState& d) {
    d.Id = 4;
    d.OwnerId = 2;
    d.Kind = EnemyDeliveryKind::Bombardment;
    d.Element = Element::None;
    d.ReleaseTick = 10;
    d.ArrivalTick = 11;
  };
  struct Case {
    const char* name;
    void (*change)(EnemyDeliveryState&);
    bool valid;
  };
  const Case cases[] = {
      {"bombardment", [](EnemyDeliveryState&) {}, true},
      {"bombardment with an element", [](EnemyDeliveryState& d) { d.Element = Element::Fire; },
       false},
      {"bombardment with a target", [](EnemyDeliveryState& d) { d.TargetId = 1; }, false},
      {"arrival at release", [](EnemyDeliveryState& d) { d.ArrivalTick = 10; }, false},
      {"negative release",
       [](EnemyDeliveryState& d) {
         // The arrival moves too, so that it stays later than the release and the negative release
         // is all that is wrong.
         d.ReleaseTick = -1;
         d.ArrivalTick = 0;
       },
       false},
      {"negative amount", [](EnemyDeliveryState& d) { d.Amount = SimScalar::FromRaw(-1); }, false},
      {"heal without a target", [](EnemyDeliveryState& d) { d.Kind = EnemyDeliveryKind::Heal; },
       false},
      {"heal",
       [](EnemyDeliveryState& d) {
         d.Kind = EnemyDeliveryKind::Heal;
         d.TargetId = 1;
         d.Element = Element::Fire;
       },
       true},
      {"shield wave, full mask, no target",
       [](EnemyDeliveryState& d) {
         d.Kind = EnemyDeliveryKind::ShieldWave;
         d.Element = Element::Storm;
         // 31 is 0b11111, the five lowest bits. The next case sets the sixth bit, 32, and is
         // refused.
         d.HitMask = 31;
       },
       true},
      {"shield wave, mask 32",
       [](EnemyDeliveryState& d) {
         d.Kind = EnemyDeliveryKind::ShieldWave;
         d.Element = Element::Storm;
         d.HitMask = 32;
       },
       false},
      {"shield wave without an element",
       [](EnemyDeliveryState& d) { d.Kind = EnemyDeliveryKind::ShieldWave; }, false},
  };
  for (const Case& c : cases) {
    EnemyDeliveryState d;
    bombardment(d);
    c.change(d);
    if (c.valid) {
      EnemyDeliveryState back;
      EXPECT_EQ(Read(back, Record(d)), 72) << c.name;
      EXPECT_TRUE(SameFields(d, back)) << c.name;
    } else {
      Bytes b(72);
      EXPECT_THAT([&] { WS::WriteGameRecord(&d, b, 0); },
                  ThrowsSim<ArgumentException>("Invalid game enemy delivery"))
          << c.name;
    }
  }
  EnemyDeliveryState d;
  bombardment(d);
  // A kind without a name fails as a selector, with its own exception type and message, and not as
  // a delivery that breaks its kind's rules.
  d.Kind = static_cast<EnemyDeliveryKind>(3);
  Bytes b(72);
  EXPECT_THAT([&] { WS::WriteGameRecord(&d, b, 0); },
              ThrowsSim<ArgumentOutOfRangeException>("Unknown game record selector", "value"));
}

TEST(MinorRecords, HazardsMustBeRestorable) {
  HazardState h;
  h.Id = 5;
  h.Kind = HazardKind::Lava;
  // A lava patch may end on the very tick it rises, so 40 and 40 pass while 39 is one too early.
  h.LiveTick = 40;
  h.EndTick = 40;
  HazardState back;
  EXPECT_EQ(Read(back, Record(h)), 81);
  h.EndTick = 39;
  EXPECT_THAT(
      [&] { WS::RequireRestorableHazard(h); },
      ThrowsSim<ArgumentOutOfRangeException>("a lava patch ends before it rises at 40", "h"));
  // The matcher is given the message and the parameter name, so the value carried by the exception
  // is read by hand. The assertion above already shows that this call throws.
  try {
    WS::RequireRestorableHazard(h);
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_EQ(e.ActualValue(), "39");
  }
  h.Kind = HazardKind::RiftEruption;
  EXPECT_THAT([&] { WS::RequireRestorableHazard(h); },
              ThrowsSim<ArgumentOutOfRangeException>(
                  "a RiftEruption is unused since 0.15.0's hazard pairs", "h"));
  h.Kind = static_cast<HazardKind>(23);
  EXPECT_THAT([&] { WS::RequireRestorableHazard(h); },
              ThrowsSim<ArgumentOutOfRangeException>("a hazard names no HazardKind", "h"));
  h.Kind = HazardKind::OrbitalDrop;
  h.DropEnemy = static_cast<EnemyKind>(4);
  EXPECT_THAT(
      [&] { WS::RequireRestorableHazard(h); },
      ThrowsSim<ArgumentOutOfRangeException>("Orbital Drop names no enemy in the catalog", "kind"));
  // EndTick is still 39 and LiveTick 40, so passing here also shows that the lava patch's order of
  // ticks is not asked of an orbital drop.
  h.DropEnemy = EnemyKind::Bombardier;
  EXPECT_NO_THROW(WS::RequireRestorableHazard(h));
  // A bad hazard read from the wire fails after its body.
  HazardState rift;
  rift.Id = 1;
  Bytes b = Record(rift);
  // Byte 4 is the low byte of Kind, and 6 is RiftEruption. Patching the bytes puts the reader to
  // the test, whatever the writer would say of such a hazard.
  b[4] = 6;
  EXPECT_THAT([&] { Read(back, b); },
              ThrowsSim<ArgumentOutOfRangeException>(
                  "a RiftEruption is unused since 0.15.0's hazard pairs", "h"));
}

TEST(MinorRecords, SplitsNeedOneToEightChildren) {
  PendingSplit s;
  s.ParentId = 12;
  for (const int children : {1, 8}) {
    s.Children = children;
    PendingSplit back;
    EXPECT_EQ(Read(back, Record(s)), 48);
    EXPECT_EQ(back.Children, children);
  }
  const Bytes good = Record(s);
  for (const std::uint8_t children : {0, 9}) {
    s.Children = children;
    Bytes b(48);
    EXPECT_THAT([&] { WS::WriteGameRecord(&s, b, 0); },
                ThrowsSim<ArgumentException>("Invalid split child count"));
    // The good bytes, with eight children, replace the buffer of the refused write before the
    // count at byte 40 is changed. The reader has its own exception type and message for the same
    // limit.
    b = good;
    b[40] = children;
    PendingSplit back;
    EXPECT_THAT([&] { Read(back, b); }, ThrowsSim<ArgumentOutOfRangeException>(
                                            "a pending split needs 1 to 8 children", "at"));
  }
}

TEST(MinorRecords, EffigiesAndOrbitsNameOneOfTheFourSlots) {
  EffigyState e;
  e.Id = e.OwnerId = 1;
  OrbitState o;
  o.Id = o.OwnerId = 1;
  for (const int slot : {-1, 4}) {
    e.CastSlot = o.CastSlot = slot;
    Bytes b(128);
    EXPECT_THAT([&] { WS::WriteGameRecord(&e, b, 0); },
                ThrowsSim<ArgumentException>("Invalid effigy slot"));
    EXPECT_THAT([&] { WS::WriteGameRecord(&o, b, 0); },
                ThrowsSim<ArgumentException>("Invalid orbit slot"));
  }
  e.CastSlot = o.CastSlot = 3;
  EffigyState eb;
  EXPECT_EQ(Read(eb, Record(e)), 98);
  EXPECT_EQ(WS::GameRecordBytes(&o), 61);
  o.Marks = {{0, 5, 100}, {2, 6, 101}};
  o.LabelledPartners = {7, 8, 9};
  const Bytes b = Record(o);
  ASSERT_EQ(b.size(), 97u);
  OrbitState back;
  // Old marks are left in place because a read has to replace the lists; appending would give five
  // marks.
  back.Marks = {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}};
  EXPECT_EQ(Read(back, b), 97);
  EXPECT_TRUE(SameFields(o, back));
  Bytes lying = b;
  // The mark count takes bytes 53 to 56, so 97 - 57 = 40 bytes follow it: 24 of marks, 4 for the
  // partner count and 12 of partners. Four marks would need 48.
  lying[53] = 4;  // four marks where only the bytes of two and the partners remain
  EXPECT_THAT([&] { Read(back, lying); },
              ThrowsSim<ArgumentException>("a count of 4 needs more bytes than the 40 left"));
}

TEST(MinorRecords, RecentBurstsAreValuesOfAnElement) {
  RecentBurst burst(3, Element::Frost, Capsule(Vec2(1, 2), Vec2(3, 4), SimScalar(1)), SimScalar(5),
                    0);
  Bytes b(60);
  EXPECT_EQ(WS::WriteGameRecord(burst, b, 0), 60);
  const RecentBurst back = WS::ReadGameRecentBurst(b, 0, 60);
  EXPECT_TRUE(SameFields(burst, back));
  // Shape.A.X starts at byte 8 as a 64-bit number with 32 fraction bits, so the value 1 has zeros
  // in bytes 8 to 11 and its 1 in byte 12.
  EXPECT_EQ(b[8], 0);
  EXPECT_EQ(b[12], 1);  // Shape.A.X's whole part
  void (*const spoil[])(RecentBurst&) = {
      [](RecentBurst& r) { r.Element = Element::None; },
      [](RecentBurst& r) { r.Shape.Radius = SimScalar::FromRaw(-1); },
      [](RecentBurst& r) { r.HitValue = SimScalar::FromRaw(-1); },
      [](RecentBurst& r) { r.FiredTick = -1; },
  };
  for (const auto change : spoil) {
    RecentBurst bad = burst;
    change(bad);
    EXPECT_THAT([&] { WS::WriteGameRecord(bad, b, 0); },
                ThrowsSim<ArgumentException>("Invalid game recent burst"));
  }
}

// Writes the refill value, the count and the spots, which is 8 bytes and then 36 for each spot. A
// claimed of 0 or more overwrites the low byte of the count, at 4, without adding any spots; -1
// leaves the true count.
Bytes Barrels(const std::vector<BarrelSpot>& spots, int refill, int claimed = -1) {
  Bytes b(static_cast<std::size_t>(WS::BarrelBytesFor(spots)));
  int offset = 0;
  WS::WriteBarrels(b, offset, spots, refill);
  EXPECT_EQ(offset, static_cast<int>(b.size()));
  if (claimed >= 0) b[4] = static_cast<std::uint8_t>(claimed);
  return b;
}

int ReadBarrels(const Bytes& b, std::vector<BarrelSpot>& into) {
  WS::Cursor at(b, 0, static_cast<int>(b.size()));
  return WS::ReadBarrels(at, into);
}

TEST(MinorRecords, BarrelSpotsAreStandingBurningOrEmpty) {
  std::vector<BarrelSpot> into(3);
  EXPECT_EQ(ReadBarrels(Barrels({}, 90), into), 90);
  EXPECT_TRUE(into.empty());
  // After the position come health, fuse, refill and cue. Health alone means standing, a fuse
  // without health means burning, and neither of them, with a refill and a cue, means empty.
  const BarrelSpot standing{Vec2(1, 1), SimScalar(30), 0, 0, 0};
  const BarrelSpot burning{Vec2(2, 1), SimScalar::Zero, 50, 0, 0};
  const BarrelSpot empty{Vec2(3, 1), SimScalar::Zero, 0, 400, 410};
  const std::vector<BarrelSpot> spots = {standing, burning, empty};
  EXPECT_EQ(ReadBarrels(Barrels(spots, 0), into), 0);
  EXPECT_EQ(into, spots);

  const std::vector<BarrelSpot> thirteen(13, standing);
  EXPECT_THAT([&] { ReadBarrels(Barrels(thirteen, 0), into); },
              ThrowsSim<ArgumentException>("Invalid demolition state"));
  // The thirteen spots above had their bytes and broke the limit on spots. Here the same count
  // fails for want of bytes: 13 * 36 = 468 are claimed and 3 * 36 = 108 are left.
  EXPECT_THAT([&] { ReadBarrels(Barrels(spots, 0, 13), into); },
              ThrowsSim<ArgumentException>("a count of 13 needs more bytes than the 108 left"));
  EXPECT_THAT([&] { ReadBarrels(Barrels({}, -1), into); },
              ThrowsSim<ArgumentException>("Invalid demolition state"));
  const BarrelSpot bad[] = {
      {Vec2(), SimScalar(1), 5, 0, 0},            // standing with a fuse
      {Vec2(), SimScalar::FromRaw(-1), 0, 0, 0},  // negative health
      {Vec2(), SimScalar::Zero, 5, 1, 0},         // burning with a refill
      {Vec2(), SimScalar(1), 0, 0, 2},            // standing with a cue
      {Vec2(), SimScalar::Zero, 0, -1, 0},
  };
  for (const BarrelSpot& spot : bad) {
    EXPECT_THAT(
        [&] {
          ReadBarrels(Barrels({standing, spot}, 0), into);
        },
        ThrowsSim<ArgumentException>("Invalid barrel spot"));
    // Spots go into the caller's vector as they are read, and a failure does not take them back.
    // After an exception it holds the spots before the bad one, not its old contents.
    EXPECT_EQ(into, std::vector<BarrelSpot>{standing});
  }
}

TEST(MinorRecords, CastablePlayersNameKnownAbilitiesAndAFilledChannel) {
  PlayerState p;
  p.Slots = {AbilityId::Fireball, AbilityId::None, AbilityId::IceLance, AbilityId::None};
  // Slot 1 is empty, but that only matters once ChannelEffectId is set, since that is what marks
  // the player as channelling.
  p.ChannelSlot = 1;
  EXPECT_NO_THROW(WS::RequireCastable(p));  // not channelling
  p.ChannelEffectId = 8;
  EXPECT_THAT([&] { WS::RequireCastable(p); },
              ThrowsSim<ArgumentOutOfRangeException>("a player cannot be channelling an empty slot",
                                                     "player"));
  p.ChannelSlot = 4;
  EXPECT_THAT(
      [&] { WS::RequireCastable(p); },
      ThrowsSim<ArgumentOutOfRangeException>("a channel slot is one of the 4 slots", "player"));
  p.ChannelSlot = 0;
  EXPECT_NO_THROW(WS::RequireCastable(p));
  // Slot 2 is not the one being channelled, so its ability is checked for its own sake. The
  // message counts slots from 0.
  p.Slots[2] = static_cast<AbilityId>(9999);
  EXPECT_THAT(
      [&] { WS::RequireCastable(p); },
      ThrowsSim<ArgumentOutOfRangeException>("slot 2 names no ability in the catalog", "player"));
}

}  // namespace

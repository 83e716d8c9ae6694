/*
 * Checks that a simulation world written to bytes and read back carries on exactly like the world
 * it came from, and that damaged bytes are refused without touching the world they were meant for.
 * Host, Snapshot and Restored build the worlds and make the round trip, and PlayAndCompare steps a
 * host and its restored copy on the same commands. The refusal tests use both readers: TryRead
 * returns false, which shows whether its target stayed as it was, while Read throws and so gives
 * the message. Worlds are compared by hash, or by their written bytes where the hash leaves a
 * field out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/wire/FullSnapshot.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RecentBurst.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/FlowField.h"
#include "tests/support/SimMatchers.h"
#include "tools/common/SeatDriver.h"
#include "tools/headless/EventDigest.h"

namespace {

using namespace sim;
using Bytes = std::vector<std::uint8_t>;
namespace WS = net::WorldSnapshot;

// BytesFor sizes the buffer before anything is written, and Write must return exactly that size. A
// field counted in one and not in the other fails here, in whichever test took the snapshot.
Bytes Snapshot(const SimWorld& world) {
  Bytes b(static_cast<std::size_t>(WS::BytesFor(&world)));
  EXPECT_EQ(WS::Write(&world, b, 0), static_cast<int>(b.size()));
  return b;
}

// Reads into a simulation built with seed 1 that has not started a run, so what matches the host
// afterwards came from the bytes. consumed starts at -1, which no byte count can equal, so a read
// that left it unset fails the check. A refused snapshot leaves as Read's exception, not as a null
// pointer.
std::unique_ptr<Simulation> Restored(const Bytes& b) {
  auto copy = std::make_unique<Simulation>(nullptr, 1);
  int consumed = -1;
  WS::Read(&copy->World(), b, 0, consumed, nullptr);
  EXPECT_EQ(consumed, static_cast<int>(b.size()));
  return copy;
}

// Classes go round by seat as i % 3, so four seats get 0, 1, 2 and 0 again.
std::unique_ptr<Simulation> Host(std::int32_t seed, int seats) {
  auto host = std::make_unique<Simulation>(nullptr, seed);
  std::vector<ClassId> classes;
  for (int i = 0; i < seats; ++i) classes.push_back(static_cast<ClassId>(i % 3));
  host->StartRun(seed, classes);
  return host;
}

bool InBossFight(const SimWorld& w) { return w.Warden != nullptr || w.Boss != nullptr; }

// Ticks counts the steps the host took, including one that diverged. BossSnapshots is the part of
// Snapshots taken while a Warden or Boss was present, so it can't exceed it.
struct Played {
  int Ticks = 0;
  int Snapshots = 0;
  int BossSnapshots = 0;
};

// The host plays on; at each snapshot tick the current copy is written and
// a fresh simulation restored from it takes its place, so every restore is
// stepped to the run's end beside the host, compared tick by tick.
Played PlayAndCompare(Simulation& host, std::int32_t seed, int seats, std::vector<int> at,
                      int limit) {
  headless::SeatDriver driver(seats);
  std::unique_ptr<Simulation> copy;
  Played played;
  // Set once and never cleared, so a second boss fight in the same run adds no extra restore.
  bool bossSeen = false;
  // Events raised outside a step (staging a room) are the last results, which
  // a snapshot does not carry; the host reports them with its next step.
  bool pendingEvents = false;
  for (int tick = 0; tick < limit && !(host.World().Run != nullptr && host.World().Run->Over);
       ++tick) {
    const bool boss = InBossFight(host.World());
    // The first tick of a boss fight is due even when it is not listed in at. If it is listed too,
    // the two conditions still give one snapshot. bossSeen must be updated after this line, or the
    // first boss tick would already count as seen.
    const bool due = std::find(at.begin(), at.end(), tick) != at.end() || (boss && !bossSeen);
    bossSeen |= boss;
    if (due) {
      // From the second restore on, the bytes come from the previous copy and not from the host,
      // so a small loss is carried through the later restores instead of being repaired by them.
      // The reference is used up before copy is replaced: Snapshot finishes reading the old world
      // first, and the assignment then destroys it.
      const SimWorld& from = copy != nullptr ? copy->World() : host.World();
      copy = Restored(Snapshot(from));
      pendingEvents = !host.World().Events.empty();
      // Comparing before any step tells a bad round trip from worlds that only part once they are
      // stepped.
      EXPECT_EQ(net::WorldHash::Of(copy->World()), net::WorldHash::Of(host.World()))
          << "seed " << seed << " restored at " << tick;
      ++played.Snapshots;
      played.BossSnapshots += boss ? 1 : 0;
    }
    // The bots look only at the host, and both worlds get the same commands. A copy that drifts
    // therefore can't change its own input, and the first difference shows up as a divergence.
    const std::vector<PlayerCommand> commands = driver.Commands(host.World());
    headless::EventDigest hostEvents;
    hostEvents.Add(host.Step(commands));
    ++played.Ticks;
    if (copy == nullptr) continue;
    headless::EventDigest copyEvents;
    copyEvents.Add(copy->Step(commands));
    // State is compared after each step, events only when none were waiting at the restore. Events
    // are compared as digests, since they can differ while the worlds still hash alike.
    if (net::WorldHash::Of(copy->World()) != net::WorldHash::Of(host.World()) ||
        (!pendingEvents && copyEvents.Value() != hostEvents.Value())) {
      ADD_FAILURE() << "seed " << seed << " seats " << seats << " diverged at tick " << tick + 1;
      // Stops at the first difference, since the ticks after it would only repeat the failure.
      break;
    }
    // The exemption lasts for one step: the host has now reported its waiting events, so the
    // digests must agree from the next tick on.
    pendingEvents = false;
  }
  // Holds trivially when no tick was due and no copy was made.
  EXPECT_TRUE(copy == nullptr || copy->World().Tick == host.World().Tick);
  return played;
}

TEST(WorldSnapshot, RestoredWorldsContinueInStepWithTheirHost) {
  // Every fifth run is followed to its end; the rest, to keep the test
  // short, for its first rooms. A bot party may end its run early, so each
  // run is held to the snapshot ticks it lived to.
  const std::vector<int> at = {1, 300, 1200, 2400};
  // Seats run 1, 2, 3, 4 and round again while each fifth run gets the long limit. The long runs,
  // n = 5, 10, 15 and 20, thus have 1, 2, 3 and 4 seats, one for each party size.
  for (std::int32_t n = 1; n <= 20; ++n) {
    const int seats = 1 + (n - 1) % 4;
    const std::int32_t seed = n * 7919 - 40;
    auto host = Host(seed, seats);
    const int limit = n % 5 == 0 ? 20000 : 2600;
    const Played played = PlayAndCompare(*host, seed, seats, at, limit);
    // A listed tick was restored only if the loop reached it, which means it is below Ticks. A run
    // that ended after 1500 steps owes the restores at 1, 300 and 1200, so due is 3 and the
    // snapshots may number 3 or 4.
    const auto due = static_cast<int>(
        std::count_if(at.begin(), at.end(), [&](int tick) { return tick < played.Ticks; }));
    // The first tick of a boss fight adds at most one restore.
    EXPECT_GE(played.Snapshots, due) << "seed " << seed << " ended at " << played.Ticks;
    EXPECT_LE(played.Snapshots, due + 1) << "seed " << seed;
    // Keeps a run that died almost at once from passing with next to nothing compared.
    EXPECT_GE(played.Snapshots, 2) << "seed " << seed << " ended at " << played.Ticks;
    // A lone bot ends its run within the limit; a larger party may outlive it.
    if (limit == 20000 && seats == 1) {
      // Only n = 5 gets here: one seat, the long limit and seed 5 * 7919 - 40 = 39555.
      EXPECT_TRUE(host->World().Run->Over) << seed;
    }
  }
}

TEST(WorldSnapshot, BossFightsContinueInStepWithTheirHost) {
  // Each run is staged into the finale of a floor and played until the
  // party falls or the tick limit; snapshots land inside the fight.
  int bossSnapshots = 0;
  int wardens = 0;
  int elementBosses = 0;
  for (const std::int32_t seed : {3, 11, 20240, -7}) {
    for (int floor = 1; floor <= 3; ++floor) {
      // The low two bits of the seed pick the party: 3 and 11 give four seats, 20240 gives one,
      // and -7, whose low bits are 01 in two's complement, gives two.
      const int seats = 1 + (seed & 3);
      auto host = Host(seed, seats);
      // Staging happens outside a step, so its events are still waiting when tick 0 is restored.
      // This is the case pendingEvents exists for.
      host->StageRoom(floor, 6, RoomSpec{}, false);
      wardens += host->World().Warden != nullptr ? 1 : 0;
      elementBosses += host->World().Boss != nullptr ? 1 : 0;
      bossSnapshots += PlayAndCompare(*host, seed, seats, {0, 90, 400, 900}, 1200).BossSnapshots;
    }
  }
  // A floor's finale may hold a Warden or a Boss. Both kinds must turn up among the stagings, or
  // one of the two records would go through no round trip here.
  EXPECT_GT(wardens, 0);
  EXPECT_GT(elementBosses, 0);
  // Four seeds on three floors make 12 runs, so this asks for two restores inside the fight per
  // run on average. One at tick 0 alone would not be enough.
  EXPECT_GE(bossSnapshots, 24);
}

}  // namespace

namespace {

// Every failure text a snapshot reader may give, as the start of the text.
bool KnownFailure(const std::string& message) {
  // Entries are looked for anywhere in the message, which lets those with a leading space match
  // texts that open with a number, such as "5 orbits for at most 4 players". A new reader text
  // needs an entry here unless it already contains one, or the changed-byte test fails when it
  // meets it.
  static const char* const known[] = {"snapshot ran out of bytes",
                                      "a player id names no seat",
                                      "A player's health lies outside",
                                      "An enemy's speed lies outside",
                                      "a bool on the wire is 0 or 1",
                                      "a count of ",
                                      "a record count of",
                                      "Duplicate game record id",
                                      "Incompatible simulation format.",
                                      "invalid enemy delivery",
                                      "A barrel extension must contain spots",
                                      " orbits for at most",
                                      "A burst extension must contain records",
                                      "Invalid recent burst record",
                                      "the hub's voted zone",
                                      "this build generates room seed",
                                      "this room has ",
                                      "ids start at 1",
                                      "xorshift is never on state 0",
                                      "this room's grid has",
                                      "unknown heal target id",
                                      "duplicate heal target",
                                      "an enemy's machine has no such state",
                                      "a shot names no",
                                      "a reflection names no Element",
                                      "a pending split needs",
                                      "a hazard names no HazardKind",
                                      "a RiftEruption is unused",
                                      "a lava patch ends before",
                                      " names no enemy in the catalog",
                                      "a channel slot is one of",
                                      "slot ",
                                      "a player cannot be channelling",
                                      "Unknown player flags",
                                      "a Volatile names no",
                                      "a Blind names no",
                                      "a Brittle names no",
                                      "an elite names no",
                                      "invalid enemy boon state",
                                      "invalid heal target",
                                      "a state names no",
                                      "a chain names no",
                                      "Invalid demolition state",
                                      "Invalid barrel spot",
                                      "a boss fight names no",
                                      "a boss fight is on floor",
                                      "the boss names no",
                                      "the boss's machine",
                                      "the boss's loop",
                                      "the Lich",
                                      "a frost patch names no",
                                      "a web pick is",
                                      "a position history's",
                                      "too many Hound orbs",
                                      "invalid Hound",
                                      "a Warden fight is on floor",
                                      "the Warden",
                                      "a room runs at least one wave",
                                      "a wave is -1 to",
                                      "an effect's source",
                                      "Unknown game record selector",
                                      "Value cannot be null.",
                                      "a run",
                                      "a floor has rooms",
                                      "a room opens at most",
                                      "the voted door",
                                      "the current room's reward",
                                      "a door's reward",
                                      "a run player's",
                                      "a spellbook entry",
                                      "a held slot",
                                      "an equipped item",
                                      "an empty equipment slot",
                                      "a relic offer",
                                      "an offered relic",
                                      "a Fortify percent",
                                      "a reviver is",
                                      "a revive",
                                      "a ring-entered tick",
                                      "runGateRadius",
                                      "A card of an unknown facet",
                                      "A drafted active that is not draftable",
                                      "A facet of another ability",
                                      "A facet tier outside",
                                      "A fallback card with",
                                      "A hand without a pending card",
                                      "A tier on an empty facet",
                                      "An ultimate rank outside",
                                      "Invalid Practice ultimate facet tier",
                                      "Invalid bot actor mask",
                                      "Invalid ultimate",
                                      "More overflow levels than even levels",
                                      "More than three drafted actives",
                                      "Unknown card kind",
                                      "a spec slot's tier is",
                                      "flow seeds ascend without repeats"};
  for (const char* k : known)
    if (message.find(k) != std::string::npos) return true;
  return false;
}

// The flow seeds are written in ascending order; a list in any other order,
// or with a repeat, would read as a world that writes other bytes.
TEST(WorldSnapshot, FlowSeedsOutOfOrderOrRepeatedAreRefused) {
  auto host = Host(8, 2);
  // Both values fit in one byte, so the test can swap them by writing only the low byte of each
  // four-byte entry.
  std::vector<std::int32_t> seeds{10, 20};
  host->World().Flow().RestoreSeeds(host->World().Flow().BuiltTick, &seeds);
  const Bytes good = Snapshot(host->World());
  // Header: magic, revision, tick, next id, random state, scale (8), built tick, then the list.
  constexpr std::size_t list = 32;
  // These checks pin the offset. If the header changes its size, the test stops here instead of
  // damaging some other field.
  ASSERT_EQ(good[list], 2);
  ASSERT_EQ(good[list + 4], 10);
  ASSERT_EQ(good[list + 8], 20);
  auto target = Host(2, 1);
  // One pair descends and the other repeats. The count stays 2 in both, so the order of the
  // entries is all that differs from the good bytes.
  for (const auto& [first, second] : {std::pair{20, 10}, std::pair{20, 20}}) {
    Bytes b = good;
    b[list + 4] = static_cast<std::uint8_t>(first);
    b[list + 8] = static_cast<std::uint8_t>(second);
    int consumed = -1;
    EXPECT_FALSE(WS::TryRead(&target->World(), b, 0, static_cast<int>(b.size()), consumed, nullptr))
        << first << ", " << second;
    Simulation probe(nullptr, 1);
    int c = 0;
    try {
      WS::Read(&probe.World(), b, 0, c, nullptr);
      ADD_FAILURE() << "read " << first << ", " << second;
    } catch (const ArgumentException& e) {
      EXPECT_THAT(e.Message(), ::testing::HasSubstr("flow seeds ascend without repeats"));
    }
  }
  // The same target then takes the unchanged bytes, which shows that the refusals came from the
  // list and not from the target.
  int consumed = -1;
  EXPECT_TRUE(
      WS::TryRead(&target->World(), good, 0, static_cast<int>(good.size()), consumed, nullptr));
}

// One byte changed anywhere: refused with a known text and the target as it
// was, or accepted as a world that is not the host's (its hash differs, or,
// for the few fields the hash leaves out, it writes back the changed bytes).
TEST(WorldSnapshot, AnyOneChangedByteIsRefusedOrRestoredAsAnotherWorld) {
  auto host = Host(8, 4);
  headless::SeatDriver driver(4);
  for (int i = 0; i < 900; ++i) host->Step(driver.Commands(host->World()));
  const Bytes good = Snapshot(host->World());
  const std::uint64_t hostHash = net::WorldHash::Of(host->World());

  // The target comes from another seed, party size and tick than the host, so a partly applied
  // snapshot would show in its bytes.
  auto target = Host(2, 1);
  headless::SeatDriver other(1);
  for (int i = 0; i < 50; ++i) target->Step(other.Commands(target->World()));
  const Bytes targetBefore = Snapshot(target->World());

  int refused = 0;
  int differentHash = 0;
  int outsideTheHash = 0;
  // Every byte of the header and the first sections, then a stride that
  // lands on each field width in turn.
  std::vector<int> positions;
  // Positions run 0 to 600 one by one, then 607, 614 and so on. Since 7 is odd, they reach each
  // remainder of a four-byte or eight-byte field in turn.
  for (int i = 0; i < static_cast<int>(good.size()); i += i < 600 ? 1 : 7) positions.push_back(i);
  for (const int at : positions) {
    Bytes b = good;
    // XOR with a value other than zero always changes the byte. A bool of 0 or 1 becomes 0x5A or
    // 0x5B, which the reader must refuse.
    b[static_cast<std::size_t>(at)] ^= 0x5A;
    int consumed = -1;
    if (!WS::TryRead(&target->World(), b, 0, static_cast<int>(b.size()), consumed, nullptr)) {
      ++refused;
      EXPECT_EQ(consumed, 0);
      // The same bytes go through Read to get the message TryRead does not give. A new probe each
      // time keeps one failed read from affecting the next. An exception of any type not caught
      // here fails the test.
      Simulation probe(nullptr, 1);
      try {
        int c = 0;
        WS::Read(&probe.World(), b, 0, c, nullptr);
        ADD_FAILURE() << "Read accepted what TryRead refused at byte " << at;
      } catch (const ArgumentException& e) {
        EXPECT_TRUE(KnownFailure(e.Message())) << "byte " << at << ": " << e.Message();
      } catch (const InvalidOperationException& e) {
        EXPECT_TRUE(KnownFailure(e.Message())) << "byte " << at << ": " << e.Message();
      }
      // No reset is needed after a refusal, because the target must still be as it was.
      continue;
    }
    // Accepted: compare, then put the target back for the next position.
    if (net::WorldHash::Of(target->World()) != hostHash) {
      ++differentHash;
    } else {
      ++outsideTheHash;
      // An equal hash means the change fell in a field the hash leaves out. Writing the world
      // again must give back the changed byte, or the reader dropped the field.
      EXPECT_EQ(Snapshot(target->World()), b) << "byte " << at << " was lost";
    }
    // ASSERT and not EXPECT, since the later positions rely on a target in its known state.
    ASSERT_TRUE(WS::TryRead(&target->World(), targetBefore, 0,
                            static_cast<int>(targetBefore.size()), consumed, nullptr));
  }
  EXPECT_EQ(Snapshot(target->World()), targetBefore);
  // Both outcomes must occur, so neither a reader that refuses everything nor one that accepts
  // everything can pass. The count outside the hash is only reported.
  EXPECT_GT(refused, 0);
  EXPECT_GT(differentHash, 0);
  RecordProperty("positions", static_cast<int>(positions.size()));
  RecordProperty("refused", refused);
  RecordProperty("outsideTheHash", outsideTheHash);
  std::printf("snapshot %zu bytes, %zu positions: %d refused, %d other hash, %d outside the hash\n",
              good.size(), positions.size(), refused, differentHash, outsideTheHash);
}

TEST(WorldSnapshot, ARefusedSnapshotLeavesTheWorldAsItWas) {
  auto host = Host(5, 2);
  headless::SeatDriver driver(2);
  for (int i = 0; i < 200; ++i) host->Step(driver.Commands(host->World()));
  Bytes b = Snapshot(host->World());
  const Bytes before = b;
  // The revision follows the four-byte magic, so its low byte is at offset 4.
  b[4] = 23;  // format 23
  int consumed = -1;
  // The target is the very world the bytes were taken from, so its next snapshot can be compared
  // with before byte for byte.
  EXPECT_FALSE(WS::TryRead(&host->World(), b, 0, static_cast<int>(b.size()), consumed, nullptr));
  EXPECT_EQ(consumed, 0);
  EXPECT_EQ(Snapshot(host->World()), before);
  Simulation fresh(nullptr, 1);
  EXPECT_THAT([&] { WS::Read(&fresh.World(), b, 0, consumed, nullptr); },
              ThrowsSim<ArgumentOutOfRangeException>("Incompatible simulation format.", "buffer"));
  // Bytes after the snapshot are not read.
  Bytes longer = before;
  // A snapshot can lie inside a larger buffer: consumed must be the size of the world, not of the
  // buffer, so that a caller knows where the next data starts.
  longer.resize(longer.size() + 9, 0xAB);
  WS::Read(&fresh.World(), longer, 0, consumed, nullptr);
  EXPECT_EQ(consumed, static_cast<int>(before.size()));
  EXPECT_EQ(net::WorldHash::Of(fresh.World()), net::WorldHash::Of(host->World()));
  // Starting at the end of the buffer leaves nothing for the first four-byte field. The message
  // counts from the given offset, hence "0 in".
  EXPECT_THAT(
      [&] { WS::Read(&fresh.World(), before, static_cast<int>(before.size()), consumed, nullptr); },
      ThrowsSim<ArgumentException>("snapshot ran out of bytes 0 in: wanted 4 more"));
  // One byte short is the tightest buffer Write must refuse, and its message has to name both
  // sizes.
  Bytes small(before.size() - 1);
  EXPECT_THAT([&] { WS::Write(&host->World(), small, 0); },
              ThrowsSim<ArgumentException>("this world needs " + std::to_string(before.size()) +
                                               " bytes and the buffer has " +
                                               std::to_string(small.size()) + " from 0",
                                           "buffer"));
}

TEST(WorldSnapshot, ABareWorldIsNinetyBytesAndExtensionsCarryTheirSections) {
  Simulation bare(nullptr, 3);
  EXPECT_EQ(WS::BytesFor(&bare.World()), 90);
  EXPECT_EQ(Snapshot(bare.World()).size(), 90u);
  SimWorld& w = bare.World();
  // The two lists are optional sections, which take no bytes while empty. With one record in each,
  // the snapshot grows by 44 and 64 bytes, from 90 to 198.
  w.BarrelSpots = {{Vec2(1, 1), SimScalar(5), 0, 0, 0}};
  w.RecentBursts = {RecentBurst(3, Element::Fire, {}, SimScalar(1), 0)};
  const Bytes b = Snapshot(w);
  EXPECT_EQ(b.size(), 90u + 44 + 64);
  Simulation back(nullptr, 1);
  int consumed = 0;
  WS::Read(&back.World(), b, 0, consumed, nullptr);
  EXPECT_EQ(back.World().BarrelSpots, w.BarrelSpots);
  ASSERT_EQ(back.World().RecentBursts.size(), 1u);

  // The world still holds its barrel spot and burst here, so the 44 bytes of the barrel section
  // count towards the offset below, which comes to 124. The burst section lies after it and adds
  // nothing.
  Bytes orbits = Snapshot(bare.World());
  // The orbit count sits after the effigies and the barrel section.
  const std::size_t at = 8 + 4 + 4 + 4 + 8 + 4 + 4 + 6 * 4 + 8 + 4 + 4 + 4 + 44;
  // A count of 0 confirms the offset before the byte is overwritten.
  ASSERT_EQ(orbits[at], 0);
  orbits[at] = 5;
  EXPECT_THAT([&] { WS::Read(&back.World(), orbits, 0, consumed, nullptr); },
              ThrowsSim<ArgumentException>("5 orbits for at most 4 players"));
}

}  // namespace

namespace {

// Values no play reaches, each one field of a seeded run's snapshot: the
// reader refuses them, and the bots stay sound when a world holds them.
TEST(WorldSnapshot, ValuesPlayNeverReachesAreRefused) {
  auto host = Host(8, 4);
  headless::SeatDriver driver(4);
  // Both conditions matter: the enemy cases change Enemies.front(), which needs a living entry, so
  // play goes on past tick 300 if the room is empty just then.
  while (host->World().Enemies.empty() || host->World().Tick < 300)
    host->Step(driver.Commands(host->World()));
  const struct {
    const char* Name;
    std::function<void(SimWorld&)> Change;
    const char* Message;
  } cases[] = {
      {"a health of 33.5 million",
       [](SimWorld& w) { w.Players.front()->Health = SimScalar(33'500'000); },
       "A player's health lies outside 0 to 1000000"},
      {"a player id of 65283", [](SimWorld& w) { w.Players.front()->Id = 65283; },
       "a player id names no seat"},
      {"an enemy speed of 1.7e8 m/s",
       [](SimWorld& w) { w.Enemies.front()->Speed = SimScalar(170'000'000); },
       "An enemy's speed lies outside 0 to 100"},
      // Found by the step fuzzer: either one made a tick's movement run on
      // without end.
      {"an enemy knockback of 2e6 m/s",
       [](SimWorld& w) {
         w.Enemies.front()->Velocity = Vec2(SimScalar(2'000'000), SimScalar::Zero);
       },
       "An enemy's knockback lies outside -1000 to 1000"},
      {"an enemy radius of 4e4 m",
       [](SimWorld& w) { w.Enemies.front()->Radius = SimScalar(40'000); },
       "An enemy's radius lies outside 0 to 16"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case restores the host's world into a new simulation and changes one field there. The
    // host stays as it was, so no case sees the change of another.
    auto changed = Host(8, 4);
    int consumed = 0;
    ASSERT_TRUE(WS::TryRead(&changed->World(), Snapshot(host->World()), 0,
                            WS::BytesFor(&host->World()), consumed, nullptr));
    c.Change(changed->World());
    // The writer stores the value as it stands and Snapshot's size check still holds. The range is
    // enforced when the bytes are read.
    const Bytes bytes = Snapshot(changed->World());
    auto into = Host(1, 1);
    const std::uint64_t before = net::WorldHash::Of(into->World());
    EXPECT_FALSE(
        WS::TryRead(&into->World(), bytes, 0, static_cast<int>(bytes.size()), consumed, nullptr));
    EXPECT_EQ(net::WorldHash::Of(into->World()), before);
    try {
      Simulation probe(nullptr, 1);
      int c2 = 0;
      WS::Read(&probe.World(), bytes, 0, c2, nullptr);
      ADD_FAILURE() << "read";
    } catch (const ArgumentException& e) {
      EXPECT_THAT(e.Message(), testing::HasSubstr(c.Message));
    }
  }
  // The bots' caution compares health wide: a health a hundred times over
  // the scalar's range does not throw inside them.
  host->World().Players.front()->Health = SimScalar(33'500'000);
  // The maximum is raised along with the health, so the player is still at full health and not
  // above it.
  host->World().Players.front()->MaxHealth = SimScalar(33'500'000);
  // Choosing the commands is inside the macro too, so a throw from the bots is caught as well as
  // one from the step.
  for (int i = 0; i < 60; ++i) EXPECT_NO_THROW(host->Step(driver.Commands(host->World())));
}

}  // namespace

/*
 * Pins how a room's waves are planned and what the director then reports, from the first plan to
 * the adds of a boss fight. A generator made from seed, floor and room goes into the constructor,
 * and the plan is read back through Capture() and the indexed accessors. An edited
 * WaveDirectorState goes back in to set up a fight midway without simulating one. Expected kinds
 * and generator states are exact values, so one extra or missing draw fails here even when the
 * kinds still match. Boss rooms take another path: their adds are drawn from the world's
 * generator, and not before StartAdds.
 */
#include "sim/runs/waves/WaveDirector.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "tests/support/SimMatchers.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
using K = EnemyKind;

// The flag stays false for every order built here, including those compared with the Elites list.
// A test that needs true has to write the order out by hand.
std::vector<WaveOrder> Orders(std::initializer_list<std::pair<EnemyKind, int>> orders) {
  std::vector<WaveOrder> out;
  for (const auto& [kind, wave] : orders) out.push_back(WaveOrder{kind, false, wave});
  return out;
}

// A tier of 0 leaves the modifier out of the list instead of adding it with tier 0, so Spec(0, 0)
// is a Gold room with no modifiers at all.
RoomSpec Spec(int horde, int escort) {
  std::vector<RoomMod> mods;
  if (horde > 0) mods.emplace_back(RoomModifier::Horde, horde);
  if (escort > 0) mods.emplace_back(RoomModifier::Escort, escort);
  return RoomSpec(RoomReward::Gold, mods);
}

const std::vector<Vec2> kPoints{{3, 4}, {-5, 0}, {0, 9}};

// The generator is local, so its end state is lost on return; a test that checks the draws must
// build its own. The 40 is the start tick, which a normal room reports from WaveStartTick().
WaveDirector Plan(int room, int floor, std::int32_t seed, const RoomSpec& spec, bool boss = false) {
  SimRandom random = WaveDirector::RosterRandom(seed, floor, room);
  return WaveDirector(room, kPoints, random, floor, spec, boss, 40);
}

TEST(WaveDirector, PlansARoomFromItsSeed) {
  struct Case {
    int Room;
    int Floor;
    std::int32_t Seed;
    int Horde;
    int Escort;
    std::vector<int> Budgets;
    // Despite the name, a Runner can stand here: the list holds the forced kinds first, then the
    // Horde extras, then the Escort extras. The extras are not paid from the budget: with seed 99
    // the 8 points still buy four enemies of price 2, and the extra Runner is a fifth.
    std::vector<WaveOrder> Elites;
    std::vector<WaveOrder> ToWarn;
    std::uint32_t EndState;  // of the roster generator: the number of draws
  };
  // The last case traced: the baseline sums to 37, and 19 * 11 / 37 is 5 with remainder 24, the
  // largest of the four, so the Horde floors 3, 4, 5, 6 become 3, 4, 6, 6. The nine Escort extras
  // have floors 1, 1, 2, 2, and the three left over go to waves 1, 3 and 2 with remainders 35, 34
  // and 25; wave 0 has only 17.
  const std::vector<Case> cases{
      // Only Runner and Spitter are open: four enemies of price 2.
      {1,
       1,
       1337,
       0,
       0,
       {8},
       {},
       Orders({{K::Runner, 0}, {K::Spitter, 0}, {K::Spitter, 0}, {K::Spitter, 0}}),
       3184841978u},
      // The Bombardier and Shielder open here and are forced, leaving 9.
      {3,
       1,
       1337,
       0,
       0,
       {9},
       Orders({{K::Bombardier, 0}, {K::Shielder, 0}}),
       Orders({{K::Spitter, 0}, {K::Spitter, 0}, {K::Spitter, 0}, {K::Runner, 0}}),
       3103818965u},
      // The Mender and Charger are paid from the last wave: 15 - 9 = 6.
      {5,
       1,
       1337,
       0,
       0,
       {9, 6},
       Orders({{K::Mender, 1}, {K::Charger, 1}}),
       Orders({{K::Spitter, 0},
               {K::Spitter, 0},
               {K::Bruiser, 0},
               {K::Runner, 1},
               {K::Runner, 1},
               {K::Runner, 1}}),
       3607579373u},
      // Horde tier 1 over four enemies still brings one.
      {1,
       1,
       99,
       1,
       0,
       {8},
       Orders({{K::Runner, 0}}),
       Orders({{K::Runner, 0}, {K::Spitter, 0}, {K::Spitter, 0}, {K::Spitter, 0}}),
       3972591985u},
      // No elite is open in room 2 of floor 1: the Escort extra is a Shielder.
      {2,
       1,
       7,
       0,
       3,
       {10},
       Orders({{K::Leaper, 0}, {K::Shielder, 0}}),
       Orders({{K::Spitter, 0}, {K::Runner, 0}, {K::Leaper, 0}, {K::Runner, 0}, {K::Runner, 0}}),
       701370215u},
      // Floor 2 opens every kind; 20 % of 15 is 3 Horde extras (1 + 2), 5 %
      // is one Escort extra for the wave with the larger remainder.
      {3,
       2,
       1337,
       2,
       1,
       {16, 24},
       Orders({{K::Runner, 0}, {K::Bombardier, 1}, {K::Bombardier, 1}, {K::Shielder, 1}}),
       Orders({{K::Spitter, 0},
               {K::Leaper, 0},
               {K::Runner, 0},
               {K::Bruiser, 0},
               {K::Spitter, 0},
               {K::Leaper, 0},
               {K::Bombardier, 1},
               {K::Runner, 1},
               {K::Mender, 1},
               {K::Bombardier, 1},
               {K::Spitter, 1},
               {K::Bombardier, 1},
               {K::Spitter, 1},
               {K::Spitter, 1},
               {K::Leaper, 1}}),
       2604408237u},
      // Baseline {6, 8, 11, 12}: 19 Horde extras spread 3, 4, 6, 6 and 9
      // Escort extras 1, 2, 3, 3 by largest remainder.
      {5,
       4,
       2026,
       5,
       5,
       {17, 21, 26, 32},
       Orders({{K::Runner, 0},     {K::Spitter, 0},    {K::Runner, 0},     {K::Leaper, 1},
               {K::Spitter, 1},    {K::Bombardier, 1}, {K::Bombardier, 1}, {K::Spitter, 2},
               {K::Leaper, 2},     {K::Bombardier, 2}, {K::Bombardier, 2}, {K::Leaper, 2},
               {K::Bombardier, 2}, {K::Leaper, 3},     {K::Bombardier, 3}, {K::Spitter, 3},
               {K::Runner, 3},     {K::Bombardier, 3}, {K::Spitter, 3},    {K::Shielder, 0},
               {K::Charger, 1},    {K::Mender, 1},     {K::Mender, 2},     {K::Bruiser, 2},
               {K::Mender, 2},     {K::Bruiser, 3},    {K::Bruiser, 3},    {K::Mender, 3}}),
       Orders({{K::Leaper, 0},     {K::Mender, 0},     {K::Leaper, 0},   {K::Runner, 0},
               {K::Bombardier, 0}, {K::Bombardier, 0}, {K::Leaper, 1},   {K::Spitter, 1},
               {K::Shielder, 1},   {K::Leaper, 1},     {K::Bruiser, 1},  {K::Runner, 1},
               {K::Leaper, 1},     {K::Spitter, 1},    {K::Spitter, 2},  {K::Runner, 2},
               {K::Charger, 2},    {K::Leaper, 2},     {K::Spitter, 2},  {K::Bombardier, 2},
               {K::Leaper, 2},     {K::Runner, 2},     {K::Spitter, 2},  {K::Spitter, 2},
               {K::Spitter, 2},    {K::Bruiser, 3},    {K::Runner, 3},   {K::Runner, 3},
               {K::Runner, 3},     {K::Spitter, 3},    {K::Shielder, 3}, {K::Bombardier, 3},
               {K::Leaper, 3},     {K::Runner, 3},     {K::Runner, 3},   {K::Shielder, 3},
               {K::Runner, 3}}),
       395738557u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("room " + std::to_string(c.Room) + " floor " + std::to_string(c.Floor) + " seed " +
                 std::to_string(c.Seed));
    // The constructor advances this generator in place, so it needs a name here: its state
    // afterwards is what shows how many draws the plan took.
    SimRandom random = WaveDirector::RosterRandom(c.Seed, c.Floor, c.Room);
    const WaveDirector director(c.Room, kPoints, random, c.Floor, Spec(c.Horde, c.Escort), false,
                                40);
    EXPECT_EQ(random.State(), c.EndState);

    EXPECT_FALSE(director.IsBoss());
    EXPECT_FALSE(director.Cleared());
    EXPECT_EQ(director.Room(), c.Room);
    EXPECT_EQ(director.Floor(), c.Floor);
    // -1 stands for a planned room whose first wave has not begun. The start tick is then simply
    // the one handed to the constructor.
    EXPECT_EQ(director.Wave(), -1);
    EXPECT_EQ(director.WaveStartTick(), 40);
    EXPECT_EQ(director.WaveCount(), static_cast<int>(c.Budgets.size()));
    EXPECT_EQ(std::vector<int>(director.WaveBudgets().begin(), director.WaveBudgets().end()),
              c.Budgets);

    const WaveDirectorState state = director.Capture();
    EXPECT_EQ(*state.Budgets, c.Budgets);
    EXPECT_EQ(*state.Elites, c.Elites);
    EXPECT_EQ(*state.ToWarn, c.ToWarn);
    EXPECT_EQ(*state.SpawnPoints, kPoints);
    EXPECT_TRUE(state.Pending->empty());
    EXPECT_EQ(state.NextPoint, 0);

    // The sizes are asserted, not just expected, because the loops below index both the director
    // and the expected list. A mismatch ends the whole test, so later cases do not run.
    ASSERT_EQ(director.EliteCount(), static_cast<int>(c.Elites.size()));
    for (int i = 0; i < director.EliteCount(); ++i) {
      EXPECT_EQ(director.FixedOrderAt(i), c.Elites[static_cast<std::size_t>(i)]);
      EXPECT_EQ(director.EliteKindAt(i), c.Elites[static_cast<std::size_t>(i)].Kind);
    }
    ASSERT_EQ(director.QueuedCount(), static_cast<int>(c.ToWarn.size()));
    for (int i = 0; i < director.QueuedCount(); ++i)
      EXPECT_EQ(director.QueuedOrderAt(i), c.ToWarn[static_cast<std::size_t>(i)]);
  }
}

TEST(WaveDirector, EqualArgumentsGiveEqualPlans) {
  // Floors 1 to 5 with rooms 1 to 6 cover both the floor where kinds open room by room and the
  // floors where all of them are open, with both modifiers active.
  for (int floor = 1; floor <= 5; ++floor)
    for (int room = 1; room <= 6; ++room) {
      SCOPED_TRACE("floor " + std::to_string(floor) + " room " + std::to_string(room));
      const RoomSpec spec = Spec(3, 2);
      const WaveDirector first = Plan(room, floor, 424242, spec);
      const WaveDirector second = Plan(room, floor, 424242, spec);
      EXPECT_EQ(first.Capture(), second.Capture());
      // Neighbouring seeds differ for these thirty rooms, but two seeds could well roll the same
      // small plan. After a change to the roster a failure here may be such a coincidence, while a
      // failure of the line above means that planning is no longer repeatable.
      EXPECT_NE(first.Capture(), Plan(room, floor, 424243, spec).Capture());
    }
}

TEST(WaveDirector, SpawnPointsMayBeAbsent) {
  // The seed does not matter for the count: room 1 of floor 1 offers only kinds of price 2, so its
  // 8 points always buy four enemies.
  SimRandom random(3);
  const WaveDirector director(1, {}, random, 1, RoomSpec(), false, 0);
  EXPECT_TRUE(director.Capture().SpawnPoints->empty());
  EXPECT_EQ(director.QueuedCount(), 4);
}

TEST(WaveDirector, BossRoomDrawsNothingAndShowsTheAddWaves) {
  SimRandom random(3);
  // The room has both modifiers, yet no extras are planned for it in the constructor. Comparing
  // with a fresh generator of the same seed proves that nothing was drawn.
  const WaveDirector director(6, kPoints, random, 2, Spec(2, 2), true, 77);
  EXPECT_EQ(random.State(), SimRandom(3).State());
  EXPECT_TRUE(director.IsBoss());
  // A boss room starts in wave 0 at tick 0, unlike a normal room: there is no -1 phase, and the 77
  // passed above is not taken over.
  EXPECT_EQ(director.Wave(), 0);
  EXPECT_EQ(director.WaveStartTick(), 0);
  EXPECT_EQ(director.WaveCount(), 3);
  EXPECT_EQ(std::vector<int>(director.WaveBudgets().begin(), director.WaveBudgets().end()),
            (std::vector<int>{13, 17, 22}));
  EXPECT_EQ(director.EliteCount(), 0);
  EXPECT_EQ(director.QueuedCount(), 0);
  EXPECT_EQ(director.PendingCount(), 0);

  const WaveDirectorState state = director.Capture();
  // The captured list holds a single 0, while WaveBudgets() shows the three add waves. The
  // restored director shows them again, so they cannot come from this list; code that reads a
  // captured boss state must not expect them there.
  EXPECT_EQ(*state.Budgets, std::vector<int>{0});

  const WaveDirector restored(&state);
  EXPECT_TRUE(restored.IsBoss());
  EXPECT_EQ(std::vector<int>(restored.WaveBudgets().begin(), restored.WaveBudgets().end()),
            (std::vector<int>{13, 17, 22}));
  EXPECT_EQ(restored.Capture(), state);
}

TEST(WaveDirector, RestoredDirectorCapturesEqually) {
  const WaveDirector planned = Plan(5, 3, 9001, Spec(4, 3));
  WaveDirectorState state = planned.Capture();
  // A director in the middle of its fight.
  state.Wave = 1;
  state.WaveStartTick = 912;
  state.NextPoint = 2;
  // Each entry is an order, its spawn point and a tick. The order's flag returns as the last field
  // of WarnedSpawn, so one true and one false entry show that it is carried over and not set to a
  // constant.
  state.Pending = std::vector<WavePending>{{{K::Leaper, true, 1}, {-5, 0}, 940},
                                           {{K::Runner, false, 1}, {0, 9}, 941}};
  const WaveDirector restored(&state);
  EXPECT_EQ(restored.Capture(), state);
  EXPECT_EQ(restored.Wave(), 1);
  EXPECT_EQ(restored.WaveStartTick(), 912);
  EXPECT_FALSE(restored.Cleared());
  EXPECT_EQ(restored.WarnedSpawnCount(), 2);
  EXPECT_EQ(restored.WarnedSpawnAt(0), (WaveDirector::WarnedSpawn{K::Leaper, {-5, 0}, 940, true}));
  EXPECT_EQ(restored.WarnedSpawnAt(1), (WaveDirector::WarnedSpawn{K::Runner, {0, 9}, 941, false}));

  state.Cleared = true;
  EXPECT_TRUE(WaveDirector(&state).Cleared());
}

TEST(WaveDirector, RestoreRefusesAMissingStateOrList) {
  EXPECT_THAT([] { WaveDirector director(nullptr); },
              ThrowsSim<ArgumentNullException>("Value cannot be null.", "state"));

  // A complete state is the starting point, so that the list dropped by a case is the only reason
  // for its exception.
  const WaveDirectorState full = Plan(3, 1, 5, RoomSpec()).Capture();
  struct Case {
    const char* Message;
    // A captureless lambda converts to this plain function pointer, so a case can drop more than
    // one list. The three order lists share one message and can only be told apart by their place
    // in the table.
    void (*Drop)(WaveDirectorState&);
  };
  const Case cases[] = {
      {"a director's spawn points", [](WaveDirectorState& s) { s.SpawnPoints.reset(); }},
      {"a director's wave budgets", [](WaveDirectorState& s) { s.Budgets.reset(); }},
      {"a director's orders", [](WaveDirectorState& s) { s.Elites.reset(); }},
      {"a director's orders", [](WaveDirectorState& s) { s.ToWarn.reset(); }},
      {"a director's orders", [](WaveDirectorState& s) { s.Pending.reset(); }},
      // The first missing list names the failure.
      {"a director's spawn points",
       [](WaveDirectorState& s) {
         s.SpawnPoints.reset();
         s.Pending.reset();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Message);
    // Each case drops lists from its own copy; dropping them from the shared state would let an
    // earlier case decide the message of a later one.
    WaveDirectorState state = full;
    c.Drop(state);
    EXPECT_THAT([&] { WaveDirector director(&state); },
                ThrowsSim<ArgumentNullException>(c.Message, "state"));
  }
}

constexpr const char* kOutside = "Index was outside the bounds of the array.";

TEST(WaveDirector, IndexedAccessorsRefuseIndexesOutsideTheirList) {
  const WaveDirector director = Plan(3, 1, 1337, RoomSpec());  // 2 fixed, 4 queued, none warned
  // The bounds are tested at their edges: 2 of two fixed orders, 4 of four queued ones, 0 of an
  // empty warned list, and -1 for the negative side.
  EXPECT_THAT([&] { director.FixedOrderAt(2); }, ThrowsSim<IndexOutOfRangeException>(kOutside));
  EXPECT_THAT([&] { director.EliteKindAt(-1); }, ThrowsSim<IndexOutOfRangeException>(kOutside));
  EXPECT_THAT([&] { director.QueuedOrderAt(4); }, ThrowsSim<IndexOutOfRangeException>(kOutside));
  EXPECT_THAT([&] { director.WarnedSpawnAt(0); }, ThrowsSim<IndexOutOfRangeException>(kOutside));
  EXPECT_EQ(director.ElitesIn(0), 2);
  // Unlike the accessors above, a count by wave does not throw: this room has a single wave, and
  // asking for wave 1 gives 0.
  EXPECT_EQ(director.ElitesIn(1), 0);
}

// Floor 1, room 5, seed 1337: wave 0 queues Spitter, Spitter, Bruiser;
// wave 1 queues three Runners and holds the forced Mender and Charger.
WaveDirectorState MidFight() {
  WaveDirectorState state = Plan(5, 1, 1337, RoomSpec()).Capture();
  state.Wave = 0;
  // The first Spitter of wave 0 was warned.
  state.ToWarn->erase(state.ToWarn->begin());
  // The Spitter moves from ToWarn to Pending and is not copied. PendingCount() adds up both lists,
  // so an order left in both would be counted twice.
  state.Pending = std::vector<WavePending>{{{K::Spitter, false, 0}, {3, 4}, 100}};
  return state;
}

TEST(WaveDirector, PendingCountSkipsWavesNotStarted) {
  // Six orders are queued here, but with Wave at -1 even those of wave 0 do not count yet.
  EXPECT_EQ(Plan(5, 1, 1337, RoomSpec()).PendingCount(), 0);
  const WaveDirectorState state = MidFight();
  EXPECT_EQ(WaveDirector(&state).PendingCount(), 3);  // one warned, Spitter and Bruiser queued
}

// The table's kinds that may still appear, for comparing.
std::map<EnemyKind, int> Appearing(const WaveDirector::KindCounts& counts) {
  std::map<EnemyKind, int> appearing;
  // Zero entries are left out because two maps are equal only when their keys match too. The index
  // into the table is the numeric value of the kind.
  for (std::size_t kind = 0; kind < counts.size(); ++kind)
    if (counts[kind] != 0) appearing[static_cast<EnemyKind>(kind)] = counts[kind];
  return appearing;
}

TEST(WaveDirector, PreparationCountsWhatMayStillAppear) {
  const WaveDirectorState state = MidFight();
  const WaveDirector director(&state);
  WaveDirector::KindCounts counts{};
  // No plan here contains a Warden, so this stale 9 disappears only if the call clears the whole
  // table before counting. That lets callers reuse one table, as the calls below do.
  counts[static_cast<std::size_t>(K::Warden)] = 9;
  director.PreparationCounts(counts, 0);
  EXPECT_EQ(Appearing(counts), (std::map<EnemyKind, int>{{K::Spitter, 2}, {K::Bruiser, 1}}));
  // The limit is inclusive and cumulative: wave 0's Spitters and Bruiser stay in the table and
  // wave 1 is added, its fixed orders included.
  director.PreparationCounts(counts, 1);
  EXPECT_EQ(
      Appearing(counts),
      (std::map<EnemyKind, int>{
          {K::Runner, 3}, {K::Spitter, 2}, {K::Bruiser, 1}, {K::Charger, 1}, {K::Mender, 1}}));
  // A limit below wave 0 leaves out the already warned Spitter as well, since it belongs to wave
  // 0.
  director.PreparationCounts(counts, -1);
  EXPECT_TRUE(Appearing(counts).empty());

  // Before the first wave the fixed orders of wave 0 count too.
  const WaveDirector fresh = Plan(3, 1, 1337, RoomSpec());
  fresh.PreparationCounts(counts, 0);
  EXPECT_EQ(Appearing(counts),
            (std::map<EnemyKind, int>{
                {K::Runner, 1}, {K::Spitter, 3}, {K::Shielder, 1}, {K::Bombardier, 1}}));
}

TEST(WaveDirector, PreparationValueIsTheWaveAndWhatOfItLives) {
  SimWorld world(nullptr, 1);
  auto enemy = [&](int wave, int price, int health) {
    auto e = std::make_shared<EnemyState>();
    e->Wave = wave;
    e->Price = price;
    e->Health = health;
    world.Enemies.push_back(e);
  };
  enemy(0, 5, 10);   // counts
  enemy(0, 2, 0);    // dead
  enemy(1, 4, 10);   // another wave
  enemy(-1, 2, 10);  // from before the room

  // Starting at -1 shows that the call writes both results, even when they are 0.
  int total = -1;
  int remaining = -1;
  // The world holds a living enemy whose Wave is -1, the same number as the director's Wave before
  // the start. It must not be taken for a member of the current wave, so both values are 0.
  Plan(5, 1, 1337, RoomSpec()).PreparationValue(world, total, remaining);
  EXPECT_EQ(total, 0);
  EXPECT_EQ(remaining, 0);

  const WaveDirectorState state = MidFight();
  // The total is the planned budget of 9, while the rest is summed from what is there. It can be
  // larger than the total, here 14, because the living enemy of price 5 was added on top of the
  // plan.
  WaveDirector(&state).PreparationValue(world, total, remaining);
  EXPECT_EQ(total, 9);
  EXPECT_EQ(remaining,
            5 + 2 + 5 + 2);  // the living enemy, queued Spitter and Bruiser, warned Spitter

  // Wave 1's fixed Mender and Charger add to its value.
  WaveDirectorState second = MidFight();
  second.Wave = 1;
  WaveDirector(&second).PreparationValue(world, total, remaining);
  EXPECT_EQ(total, 6 + 5 + 4);
  // The rest of wave 1 is its living enemy and three queued Runners. The fixed Mender and Charger
  // are part of the total only, and what is left over from wave 0 no longer counts.
  EXPECT_EQ(remaining, 4 + 3 * 2);
}

std::vector<SimEvent> WaveStarts(const SimWorld& world) {
  return sim_testing::EventsOf(world, SimEventType::WaveStarted);
}

TEST(WaveDirector, StartAddsPlansHalfTheBossWavesPerPhaseChange) {
  SimWorld world(nullptr, 21);
  // The states pinned below hold only if the world's generator starts exactly like SimRandom(21),
  // so this is checked first.
  ASSERT_EQ(world.Random.State(), SimRandom(21).State());
  world.Tick = 500;
  WaveDirector director = Plan(6, 3, 1, RoomSpec(), true);  // adds {19, 25, 32}

  // Three waves are split by whole division: the first change brings 3 / 2 = 1 wave and the second
  // the other two. The director's own seed has no influence, because the draws come from
  // world.Random.
  director.StartAdds(world, 1);
  EXPECT_EQ(world.Random.State(), 2625753494u);
  EXPECT_EQ(director.Capture().ToWarn, Orders({{K::Leaper, 0},
                                               {K::Bombardier, 0},
                                               {K::Bombardier, 0},
                                               {K::Spitter, 0},
                                               {K::Spitter, 0},
                                               {K::Spitter, 0},
                                               {K::Charger, 0}}));
  EXPECT_EQ(director.Wave(), 0);
  EXPECT_EQ(director.WaveStartTick(), 500);
  EXPECT_EQ(director.PendingCount(), 7);
  ASSERT_EQ(WaveStarts(world).size(), 1u);
  EXPECT_EQ(WaveStarts(world)[0].Subject, 1);
  EXPECT_EQ(WaveStarts(world)[0].Other, 3);
  EXPECT_EQ(WaveStarts(world)[0].Position, Vec2::Zero);
  EXPECT_EQ(WaveStarts(world)[0].Element, Element::None);

  world.Tick = 900;
  director.StartAdds(world, 2);
  EXPECT_EQ(world.Random.State(), 978979089u);
  EXPECT_EQ(director.QueuedCount(), 7 + 18);
  // Indexes 7 and 14 are the first orders of waves 1 and 2, so wave 1 has seven orders and wave 2
  // has eleven. New orders go behind the seven still queued.
  EXPECT_EQ(director.QueuedOrderAt(7), (WaveOrder{K::Shielder, false, 1}));
  EXPECT_EQ(director.QueuedOrderAt(14), (WaveOrder{K::Runner, false, 2}));
  EXPECT_EQ(director.Wave(), 1);
  EXPECT_EQ(director.WaveStartTick(), 900);
  EXPECT_EQ(director.PendingCount(), 7 + 7);  // wave 2 has not begun
  ASSERT_EQ(WaveStarts(world).size(), 2u);
  EXPECT_EQ(WaveStarts(world)[1].Subject, 2);
  EXPECT_EQ(WaveStarts(world)[1].Other, 3);
  // Adds go into the queue alone; the fixed list of a boss room stays empty.
  EXPECT_EQ(director.EliteCount(), 0);
}

TEST(WaveDirector, StartAddsJoinsTheRoomModifierExtrasToTheQueue) {
  SimWorld world(nullptr, 21);
  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  // The director itself is built without modifiers, so the extras below can only come from the
  // run's current room.
  world.Run->Current = Spec(2, 1);
  WaveDirector director = Plan(6, 3, 1, RoomSpec(), true);
  director.StartAdds(world, 1);
  // 20 % of 7 is 1 Horde extra, 5 % rounds up to 1 Escort extra.
  const std::vector<WaveOrder> queue = *director.Capture().ToWarn;
  ASSERT_EQ(queue.size(), 9u);
  // The extras stand behind the seven regular orders, Horde before Escort, in the same wave. Those
  // seven are not reduced to make room for them.
  EXPECT_EQ(queue[7], (WaveOrder{K::Leaper, false, 0}));
  EXPECT_EQ(queue[8], (WaveOrder{K::Bruiser, false, 0}));
  EXPECT_EQ(world.Random.State(), 1684057328u);
}

TEST(WaveDirector, StartAddsIgnoresOtherCalls) {
  struct Case {
    const char* Name;
    int Room;
    bool Boss;
    int PhaseChange;
  };
  // Each row fails one condition: the room is no boss room, the change is not 1 or 2, or half of a
  // single wave rounds down to no wave.
  const Case cases[] = {{"normal room", 6, false, 1},
                        {"phase change 0", 6, true, 0},
                        {"phase change 3", 6, true, 3},
                        {"one wave, first change", 1, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SimWorld world(nullptr, 21);
    WaveDirector director = Plan(c.Room, 1, 1, RoomSpec(), c.Boss);
    const WaveDirectorState before = director.Capture();
    director.StartAdds(world, c.PhaseChange);
    // An ignored call must leave no trace. A stray draw would shift all later random results of
    // the world even with an unchanged plan.
    EXPECT_EQ(director.Capture(), before);
    EXPECT_EQ(world.Random.State(), SimRandom(21).State());
    EXPECT_TRUE(world.Events.empty());
  }

  // With a single wave the second change brings it.
  SimWorld world(nullptr, 21);
  WaveDirector director = Plan(1, 1, 1, RoomSpec(), true);
  director.StartAdds(world, 2);
  EXPECT_EQ(director.QueuedCount(), 4);
  ASSERT_EQ(WaveStarts(world).size(), 1u);
  EXPECT_EQ(WaveStarts(world)[0].Subject, 1);
  EXPECT_EQ(WaveStarts(world)[0].Other, 1);
}

}  // namespace

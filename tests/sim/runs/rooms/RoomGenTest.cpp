/*
 * Builds whole rooms from a seed, floor, room number and offer, and checks that they repeat
 * exactly, can be played and carry the right theme, doors and identity. In the sweep, OfferInto
 * picks an offer from the doors of the room before, Build runs twice on the same keys,
 * ExpectSameLayout compares the two results and ExpectPlayable examines one of them. Other tests
 * pin seeded results to exact values, so a changed hash, shuffle or order of draws fails here.
 * PlainRoom supplies an intact room that is then damaged in one way at a time to see what Problem
 * reports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "sim/core/SimMath.h"
#include "sim/runs/DoorOffers.h"
#include "sim/runs/rooms/RoomExits.h"
#include "sim/runs/rooms/RoomGen.h"
#include "sim/runs/rooms/StampFootprints.h"

namespace sim {
namespace {

using RoomGen::GridCell;

// These names keep the theme orders below readable as rows. They also serve as case labels, which
// need constant expressions.
constexpr RoomTheme S = RoomTheme::Sanctum;
constexpr RoomTheme L = RoomTheme::Library;
constexpr RoomTheme F = RoomTheme::Forge;
constexpr RoomTheme C = RoomTheme::Catacomb;

Vec2 V(int x, int y) { return Vec2(SimScalar(x), SimScalar(y)); }

// The offer a party could have taken into the room: one of the doors rolled
// when the room before it was cleared.
RoomSpec OfferInto(int seed, int floor, int room) {
  // No room comes before the very first one, so it gets the default offer.
  if (room == 1 && floor == 1) return RoomSpec();
  // Room 1 of a later floor is entered through the doors of room 6 on the floor below it in
  // number; other rooms through those of the room just before.
  const std::vector<RoomSpec> offers =
      room == 1 ? DoorOffers::Roll(seed, floor - 1, 6) : DoorOffers::Roll(seed, floor, room - 1);
  // The cast to unsigned keeps the index from going negative for a negative seed. Seed 5 with
  // three offers takes 5 % 3 = 2, the last one. The list must not be empty, or the remainder would
  // divide by zero.
  return offers[static_cast<std::size_t>(static_cast<unsigned>(seed) % offers.size())];
}

// Order counts: two lists with the same boxes in another order differ. The size check returns
// early so that the loop stays within both lists.
void ExpectSameBoxes(const std::vector<Box>& a, const std::vector<Box>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].Min, b[i].Min) << i;
    EXPECT_EQ(a[i].Max, b[i].Max) << i;
  }
}

// Two builds own separate grids and shapes, so what these pointers lead to is compared, not the
// pointers. A new layout field needs a line here, or the repeatability sweep will not notice when
// it varies.
void ExpectSameLayout(const RoomLayout& a, const RoomLayout& b) {
  EXPECT_EQ(a.Seed, b.Seed);
  EXPECT_EQ(a.Fallback, b.Fallback);
  EXPECT_EQ(a.Archetype, b.Archetype);
  EXPECT_EQ(a.Size, b.Size);
  EXPECT_EQ(a.Theme, b.Theme);
  EXPECT_EQ(a.Reward, b.Reward);
  EXPECT_EQ(a.IdentityIndex, b.IdentityIndex);
  EXPECT_TRUE(std::ranges::equal(a.Grid->Cells(), b.Grid->Cells()));
  EXPECT_EQ(a.PlayerSpawn, b.PlayerSpawn);
  EXPECT_EQ(a.EnemySpawns, b.EnemySpawns);
  EXPECT_EQ(a.Entry, b.Entry);
  EXPECT_EQ(a.Doors, b.Doors);
  EXPECT_EQ(a.Offers, b.Offers);
  EXPECT_EQ(a.RewardPoint, b.RewardPoint);
  EXPECT_EQ(a.Dressing, b.Dressing);
  EXPECT_EQ(a.Stamps, b.Stamps);
  ExpectSameBoxes(a.Shape->Walls, b.Shape->Walls);
  ExpectSameBoxes(a.Shape->Openings, b.Shape->Openings);
  EXPECT_EQ(a.Shape->OuterCount, b.Shape->OuterCount);
  ExpectSameBoxes(a.Seals, b.Seals);
  // Both layouts must have a sealed shape or neither; this stops the helper before the next line
  // could follow a null pointer in the second one.
  ASSERT_EQ(a.SealedShape == nullptr, b.SealedShape == nullptr);
  if (a.SealedShape) ExpectSameBoxes(a.SealedShape->Walls, b.SealedShape->Walls);
}

// What a played room needs, checked here without the generator's own test:
// all floor reachable from the spawn, every doorway's front walkable and
// free of stamps, enough enemy spawns on open ground.
void ExpectPlayable(const RoomLayout& layout) {
  const RoomGrid& grid = *layout.Grid;
  const bool round = layout.Archetype == RoomArchetype::Round;
  const int spawnC = grid.ColumnOf(layout.PlayerSpawn.X);
  const int spawnR = grid.RowOf(layout.PlayerSpawn.Y);
  EXPECT_TRUE(grid.IsOpen(spawnC, spawnR));
  // Connectivity is counted from the spawn cell, so that cell has to be open for the answer to
  // mean anything.
  EXPECT_TRUE(grid.Connected(spawnC, spawnR)) << "floor not connected to the player spawn";

  // The entry comes first, so index 0 is the entry in the trace and the doors count from 1.
  std::vector<DoorSlot> slots{layout.Entry};
  slots.insert(slots.end(), layout.Doors.begin(), layout.Doors.end());
  const std::vector<Box> solids = RoomStamps::BoxesOf(grid, layout.Stamps);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(i == 0 ? std::string("entry") : "door " + std::to_string(i));
    int open = 0;
    for (const GridCell& cell : RoomGen::FrontCells(grid, slots[i])) {
      const std::uint8_t code = grid.Cell(cell.Column, cell.Row);
      if (grid.IsOpen(cell.Column, cell.Row)) {
        ++open;
      } else {
        // In a round room the curved edge may cut into a front, so rock is accepted there. A stamp
        // is not, whatever the archetype.
        EXPECT_TRUE(round && code == RoomGrid::Outside)
            << "front cell " << cell.Column << "," << cell.Row;
      }
    }
    // Since a round room may have rock in its fronts, the loop alone would pass a doorway that
    // faces nothing but rock; at least one cell must be walkable.
    EXPECT_GT(open, 0);
    const Box zone = slots[i].Zone();
    // This compares the stamps' solid boxes with the doorway zone in world positions, while the
    // loop over the stamps further down compares whole cells.
    for (const Box& solid : solids)
      EXPECT_FALSE(RoomGen::Overlap(zone, solid)) << "a stamp stands on a doorway";
  }
  for (const PlacedStamp& stamp : layout.Stamps) {
    int c0, r0, c1, r1;
    // The bounds are inclusive at both ends, hence the <= in the test below.
    RoomStamps::Bounds(stamp, c0, r0, c1, r1);
    for (const DoorSlot& slot : slots)
      for (const GridCell& cell : RoomGen::FrontCells(grid, slot))
        EXPECT_FALSE(cell.Column >= c0 && cell.Column <= c1 && cell.Row >= r0 && cell.Row <= r1)
            << "a stamp covers a doorway's front";
  }
  // Four is also the smallest number of spawns that Problem accepts.
  EXPECT_GE(layout.EnemySpawns.size(), 4u);
  for (const Vec2& spawn : layout.EnemySpawns)
    EXPECT_TRUE(grid.IsOpen(grid.ColumnOf(spawn.X), grid.RowOf(spawn.Y)));
  EXPECT_GE(layout.Doors.size(), 1u);
  EXPECT_LE(layout.Doors.size(), 3u);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in its own nested #if because a preprocessor without __has_feature could
// not parse it in one condition with defined().
#define VELMORA_ROOMGEN_SLOW 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
// An unoptimised build with the address sanitizer can reach both definitions. That is legal only
// while their replacement text is identical, so change them together.
#define VELMORA_ROOMGEN_SLOW 1
#endif

// Fewer seeds where the build is slow (sanitizers, no optimisation);
// VELMORA_ROOMGEN_SEEDS asks for any number.
int SweepSeeds() {
  // Text that is not a number reads as 0 and is raised to 1, so the sweep runs at least one seed.
  if (const char* text = std::getenv("VELMORA_ROOMGEN_SEEDS")) return std::max(1, std::atoi(text));
#if defined(VELMORA_ROOMGEN_SLOW)
  return 50;
#else
  return 200;
#endif
}

TEST(RoomGen, EveryRoomOfTheFirstSixFloorsIsPlayableAndRepeatable) {
  const int seeds = SweepSeeds();
  std::set<RoomTheme> themes;
  std::set<EnemyKind> bosses;
  int fallbacks = 0;
  // Each seed covers 6 x 6 = 36 rooms, each built twice. The first six floors already include a
  // full cycle of the four themes, so a single seed is enough for the theme and boss sets checked
  // at the end.
  for (int seed = 1; seed <= seeds; ++seed)
    for (int floor = 1; floor <= 6; ++floor) {
      themes.insert(sim::RoomThemes::ThemeFor(seed, floor));
      if (const auto boss = sim::RoomThemes::BossFor(seed, floor)) bosses.insert(*boss);
      for (int room = 1; room <= 6; ++room) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " floor " + std::to_string(floor) + " room " +
                     std::to_string(room));
        const RoomSpec offer = OfferInto(seed, floor, room);
        const auto layout = RoomGen::Build(seed, floor, room, offer);
        ASSERT_NE(layout, nullptr);
        // The second build gets the same arguments, so a difference means that state outside them
        // has leaked into the result.
        ExpectSameLayout(*layout, *RoomGen::Build(seed, floor, room, offer));
        ExpectPlayable(*layout);

        const std::vector<RoomSpec> ahead = DoorOffers::Roll(seed, floor, room);
        // A room has at most three exits, so when more offers are rolled, the first three are kept
        // in their order.
        const std::size_t exits = std::min<std::size_t>(ahead.size(), 3);
        ASSERT_TRUE(layout->Offers.has_value());
        EXPECT_EQ(*layout->Offers, std::vector<RoomSpec>(ahead.begin(), ahead.begin() + exits));
        EXPECT_EQ(layout->Doors.size(), exits);
        EXPECT_EQ(layout->Theme, sim::RoomThemes::ThemeFor(seed, floor));
        EXPECT_EQ(layout->Reward, offer.Reward);
        // Size follows the room number alone, so a fallback in room 6 is large too.
        EXPECT_EQ(layout->Size, room == 6 ? RoomSize::Large : RoomSize::Normal);
        // A fallback is exempt from Problem but has already passed ExpectPlayable. Its seed is the
        // sub-seed with 8 as the last key, which ties it to the same room keys as a regular
        // layout.
        if (layout->Fallback) {
          ++fallbacks;
          EXPECT_EQ(layout->Archetype, RoomArchetype::Plain);
          EXPECT_EQ(layout->Seed, RoomGen::SubSeed(seed, floor, room, offer, 8));
        } else {
          EXPECT_EQ(RoomGen::Problem(*layout), std::nullopt);
          // Holds in both directions: room 6 is round, and no other room is. A fallback is plain
          // even in room 6, so it is left out of this check.
          EXPECT_EQ(layout->Archetype == RoomArchetype::Round, room == 6);
        }
        // Round rooms have no identity and carry -1. The test asks for the archetype rather than
        // for room 6, because a fallback there does have one.
        EXPECT_EQ(layout->IdentityIndex, layout->Archetype == RoomArchetype::Round
                                             ? -1
                                             : RoomIdentity::For(seed, floor, room));
      }
    }
  EXPECT_EQ(themes.size(), 4u);
  EXPECT_EQ(bosses, (std::set<EnemyKind>{EnemyKind::Warden, EnemyKind::ForgeBoss,
                                         EnemyKind::CatacombBoss, EnemyKind::LibraryBoss}));
  // The fallback is a safety net, not a regular room.
  EXPECT_LT(fallbacks, seeds * 36 / 100 + 1);
}

TEST(RoomGen, SubSeedHashesTheKeysAndTheRewardButNotTheModifiers) {
  // The exact values hold the hash still. A different one would turn existing seeds into different
  // rooms, even if each room were still playable.
  EXPECT_EQ(RoomGen::SubSeed(0, 0, 0, RoomSpec(), 0), -1174477739);
  EXPECT_EQ(RoomGen::SubSeed(1337, 1, 1, RoomSpec(), 0), 1644462731);
  EXPECT_EQ(RoomGen::SubSeed(1337, 2, 3, RoomSpec(RoomReward::Shop), 7), 1629805694);
  const std::vector<RoomMod> mods{RoomMod(RoomModifier::Horde, 2), RoomMod(RoomModifier::Swift, 1)};
  // Same keys and reward as the line before the modifiers, and the same hash: the modifiers must
  // stay out of it.
  EXPECT_EQ(RoomGen::SubSeed(1337, 2, 3, RoomSpec(RoomReward::Shop, mods), 7), 1629805694);
}

TEST(RoomGen, TwoOffersThatDifferOnlyInModifiersLeadIntoTheSameRoom) {
  const std::vector<RoomMod> mods{RoomMod(RoomModifier::LavaFloor, 3)};
  // Room 2 stands for the normal rooms and room 6 for the large round ones.
  for (const int room : {2, 6}) {
    SCOPED_TRACE(room);
    const auto bare = RoomGen::Build(77, 3, room, RoomSpec(RoomReward::None));
    const auto modded = RoomGen::Build(77, 3, room, RoomSpec(RoomReward::None, mods));
    ExpectSameLayout(*bare, *modded);
  }
}

TEST(RoomGen, ThemeOrderIsASeededShuffleRepeatedEveryFourFloors) {
  struct Case {
    int Seed;
    std::array<RoomTheme, 4> Order;
  };
  // The order is a property of the seed alone. For seed 0, floors 1 to 4 are F, S, L, C and floor
  // 5 starts again with F.
  const Case cases[] = {
      {0, {F, S, L, C}}, {1, {C, F, S, L}}, {1337, {C, L, F, S}}, {-5, {C, S, L, F}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Seed);
    EXPECT_EQ(sim::RoomThemes::Permutation(c.Seed), c.Order);
    for (int floor = 1; floor <= 8; ++floor) {
      EXPECT_EQ(sim::RoomThemes::ThemeFor(c.Seed, floor),
                c.Order[static_cast<std::size_t>((floor - 1) % 4)]);
      EXPECT_EQ(sim::RoomThemes::IsWardenFloor(c.Seed, floor),
                sim::RoomThemes::ThemeFor(c.Seed, floor) == S);
      // The encounter counts passes through the four themes: floors 1 to 4 are the first, 5 to 8
      // the second, and floor 9 below opens the third.
      EXPECT_EQ(sim::RoomThemes::Encounter(c.Seed, floor), floor <= 4 ? 1 : 2);
    }
    // Floors below 1 are treated as floor 1, so neither the order's index nor the encounter drops
    // under its first value.
    for (const int low : {0, -3}) {
      EXPECT_EQ(sim::RoomThemes::ThemeFor(c.Seed, low), c.Order[0]);
      EXPECT_EQ(sim::RoomThemes::Encounter(c.Seed, low), 1);
    }
    EXPECT_EQ(sim::RoomThemes::Encounter(c.Seed, 9), 3);
  }
}

TEST(RoomGen, EachThemeHasItsShippedBoss) {
  // Four floors in a row show each theme once, so each case below runs. For this seed the order is
  // C, L, F, S, as pinned above.
  for (int floor = 1; floor <= 4; ++floor) {
    const RoomTheme theme = sim::RoomThemes::ThemeFor(1337, floor);
    const std::optional<EnemyKind> boss = sim::RoomThemes::BossFor(1337, floor);
    ASSERT_TRUE(boss.has_value());
    switch (theme) {
      case S:
        EXPECT_EQ(*boss, EnemyKind::Warden);
        break;
      case L:
        EXPECT_EQ(*boss, EnemyKind::LibraryBoss);
        break;
      case F:
        EXPECT_EQ(*boss, EnemyKind::ForgeBoss);
        break;
      case C:
        EXPECT_EQ(*boss, EnemyKind::CatacombBoss);
        break;
    }
  }
}

TEST(RoomGen, RollArchetypeWeighsArenaThreeAndTheOthersTwoOfNine) {
  using A = RoomArchetype;
  // The archetypes for seeds 0 to 11 in turn. They fix the exact draw, which the counts below,
  // with their tolerance, could not.
  const std::vector<A> first{A::Cross,    A::LongHall, A::Arena, A::Arena, A::LongHall, A::Arena,
                             A::LongHall, A::Cross,    A::Cross, A::Arena, A::Arena,    A::Arena};
  for (int seed = 0; seed < static_cast<int>(first.size()); ++seed)
    EXPECT_EQ(RoomGen::RollArchetype(seed), first[static_cast<std::size_t>(seed)]) << seed;
  // Indexed by the archetype's enum value, so it needs a slot for each value that can be rolled.
  std::array<int, 6> counts{};
  for (int seed = 0; seed < 9000; ++seed)
    ++counts[static_cast<std::size_t>(RoomGen::RollArchetype(seed * 7919))];
  // The weights are 3, 2, 2 and 2 of 9, so 9000 rolls should give about 3000 and three times 2000.
  // The last two enum values must not come up at all.
  EXPECT_EQ(counts[4] + counts[5], 0);
  EXPECT_NEAR(counts[0], 3000, 200);
  for (int k = 1; k <= 3; ++k) EXPECT_NEAR(counts[static_cast<std::size_t>(k)], 2000, 200) << k;
}

TEST(RoomGen, BossRoomsAreRoundAndLargeUnlessAnArchetypeIsForced) {
  const auto boss = RoomGen::Build(1337, 1, 6, RoomSpec(RoomReward::Boss));
  EXPECT_EQ(boss->Archetype, RoomArchetype::Round);
  EXPECT_EQ(boss->Size, RoomSize::Large);
  EXPECT_EQ(boss->IdentityIndex, -1);
  EXPECT_TRUE(boss->Stamps.empty());

  // The forced archetype replaces the round shape but not the large size, which still comes from
  // room 6. No longer round, the room gets an identity again. A forced build may still end in the
  // plain fallback, so either result passes.
  const auto forced = RoomGen::Build(1337, 1, 6, RoomSpec(RoomReward::Boss), RoomArchetype::Arena);
  EXPECT_TRUE(forced->Archetype == RoomArchetype::Arena || forced->Fallback);
  EXPECT_EQ(forced->Size, RoomSize::Large);
  EXPECT_EQ(forced->IdentityIndex, RoomIdentity::For(1337, 1, 6));

  // The stress scene's room.
  const auto stress = RoomGen::Build(1337, 1, 1, RoomSpec(), RoomArchetype::Arena);
  EXPECT_TRUE(stress->Archetype == RoomArchetype::Arena || stress->Fallback);
  EXPECT_EQ(stress->Size, RoomSize::Normal);
}

TEST(RoomGen, PlainIsAStamplessFallbackRectangle) {
  const auto plain = RoomGen::Plain(424242, RoomSize::Large, RoomReward::Boss, C, 1, false);
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->Fallback);
  EXPECT_EQ(plain->Archetype, RoomArchetype::Plain);
  EXPECT_EQ(plain->Size, RoomSize::Large);
  EXPECT_EQ(plain->Seed, 424242);
  EXPECT_TRUE(plain->Stamps.empty());
  EXPECT_EQ(plain->Doors.size(), 1u);
  // Asking for one exit does not take the first of the list sorted from west to east, but its
  // middle one, here in the north wall.
  EXPECT_EQ(plain->Doors[0].Position, V(0, 15));  // the middle exit of three
}

TEST(RoomGen, IdentitiesAreDealtPerThreeRoomsWithoutARepeatAcrossTheBoundary) {
  EXPECT_EQ(RoomIdentity::Deal(1337, 1, 0), (std::array<int, 3>{0, 2, 1}));
  // Deal returns the plain shuffle of a cycle. The swap that avoids a repeat is made in For, so
  // this still starts with 1 although cycle 0 ended with 1.
  EXPECT_EQ(RoomIdentity::Deal(1337, 1, 1), (std::array<int, 3>{1, 2, 0}));
  EXPECT_EQ(RoomIdentity::Deal(0, 0, 0), (std::array<int, 3>{2, 1, 0}));
  EXPECT_EQ(RoomIdentity::ForSeed(0), 2);
  // Cycle 1 starts with the look that closed cycle 0, so its first two swap.
  const int expected[] = {0, 2, 1, 2, 1, 0};
  for (int room = 1; room <= 6; ++room)
    EXPECT_EQ(RoomIdentity::For(1337, 1, room), expected[room - 1]) << room;
  for (int seed = 0; seed < 300; ++seed) {
    SCOPED_TRACE(seed);
    // Rooms 3 and 4 are the boundary between two cycles. Within a cycle a repeat cannot occur, as
    // each deal is a permutation of three looks.
    EXPECT_NE(RoomIdentity::For(seed, 2, 4), RoomIdentity::For(seed, 2, 3));
    // Room numbers below 1 count as room 1.
    EXPECT_EQ(RoomIdentity::For(seed, 2, 0), RoomIdentity::For(seed, 2, 1));
    EXPECT_EQ(RoomIdentity::For(seed, 2, -4), RoomIdentity::For(seed, 2, 1));
  }
}

TEST(RoomGen, GravePillarsRingTheCentreAtNineMetres) {
  const Vec2 centre = V(3, -2);
  const std::array<Vec2, 6> pillars = RoomGen::GravePillars(centre);
  EXPECT_EQ(pillars[0].Y, centre.Y);                        // the table's sine of 0 is exact
  const SimScalar tolerance = SimScalar::FromRaw(4294967);  // 0.001
  for (std::size_t i = 0; i < pillars.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(SimMath::Abs(Vec2::Distance(pillars[i], centre) - SimScalar(9)), tolerance);
    if (i > 0) {
      // In a regular hexagon the side equals the radius, so neighbours are 9 m apart as well. The
      // distance to the centre alone would also accept pillars bunched on one side.
      EXPECT_LE(SimMath::Abs(Vec2::Distance(pillars[i], pillars[i - 1]) - SimScalar(9)), tolerance);
    }
  }
  // Pillar 3 is half a turn from pillar 0 and should be level with the centre, but only within the
  // tolerance, unlike the exact match for pillar 0.
  EXPECT_LE(SimMath::Abs(pillars[3].Y - centre.Y), tolerance);
}

// A 15 x 15 plain room: entry at (0, -15), exits west, north and east.
std::shared_ptr<RoomLayout> PlainRoom() {
  // Designated initialisers must follow the order in which the fields are declared; fields not
  // named here keep their defaults.
  return RoomGen::Assemble({.SubSeed = 1,
                            .Archetype = RoomArchetype::Plain,
                            .Theme = F,
                            .ExitCount = 3,
                            .RequireKitingCircle = true});
}

TEST(RoomGen, ProblemReportsTheFirstFailureInOrder) {
  const auto room = PlainRoom();
  ASSERT_NE(room, nullptr);
  const RoomGrid& grid = *room->Grid;
  EXPECT_EQ(RoomGen::Problem(*room), std::nullopt);

  // Each case damages a copy of the grid and leaves the slots, spawns and stamp list as they were,
  // so only the checks that read cells can object.
  struct Case {
    const char* Name;
    std::vector<GridCell> Stamped;  // cells turned to Stamp
    bool CentreSpawn;               // test from (0, 0) instead of the layout's spawn
    std::string Message;
  };
  std::vector<GridCell> wall;
  // Stamps row 4 from border to border, which cuts the strip by the entry off from the rest of the
  // room.
  for (int c = 0; c < grid.Columns; ++c) wall.emplace_back(c, 4);
  const std::vector<Case> cases = {
      {"cut", wall, false, "the open floor is not all reachable from the player spawn"},
      {"ring", {GridCell(8, 3)}, false, "the spawn ring is blocked"},
      {"entry", {GridCell(8, 1)}, true, "the entry's front is blocked"},
      {"door", {GridCell(8, 15)}, true, "a door's front is blocked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    RoomGrid copy = grid;
    for (const GridCell& cell : c.Stamped) copy.SetCell(cell.Column, cell.Row, RoomGrid::Stamp);
    // For the two doorway cases the spawn moves to the centre, where the stamped cell is outside
    // the spawn ring. The ring is checked before the doorways and would otherwise be able to
    // answer first.
    const Vec2 spawn = c.CentreSpawn ? V(0, 0) : room->PlayerSpawn;
    EXPECT_EQ(RoomGen::Problem(copy, spawn, room->Entry, room->Doors, room->EnemySpawns,
                               room->Stamps, false),
              c.Message);
  }

  // The grid and the spawn stay intact here, so the checks that read cells pass and the arguments
  // alone decide the message.
  const auto problem = [&](const DoorSlot& entry, std::span<const DoorSlot> doors,
                           std::span<const Vec2> spawns, std::span<const PlacedStamp> stamps) {
    return RoomGen::Problem(grid, room->PlayerSpawn, entry, doors, spawns, stamps, false);
  };
  // The entry passed as its own only exit: the number of exits is valid, but the two recesses
  // coincide.
  const std::vector<DoorSlot> twice{room->Entry};
  EXPECT_EQ(problem(room->Entry, twice, room->EnemySpawns, room->Stamps),
            "two rift bays' recesses overlap");
  // Moved 2 m, one cell, into the room, the doorway stands at (0, -13), and the recess behind it
  // covers floor.
  const DoorSlot inside(room->Entry.Position + V(0, 2), room->Entry.Facing, WallSide::South, false,
                        false);
  EXPECT_EQ(problem(inside, room->Doors, room->EnemySpawns, room->Stamps),
            "a rift bay's recess reaches the floor");
  // A flush doorway's footprint is a point and never reaches the floor.
  const DoorSlot flush(inside.Position, inside.Facing, WallSide::South, true, false);
  EXPECT_EQ(problem(flush, room->Doors, room->EnemySpawns, room->Stamps), std::nullopt);

  // The pillar is only in the stamp list. Its cell, column 1 and row 8, is in front of the west
  // exit, yet the grid still shows floor there, so the front check passes and the clearance check
  // reports it.
  const std::vector<PlacedStamp> crowded{PlacedStamp(StampKind::Pillar, 1, 8, false)};
  EXPECT_EQ(problem(room->Entry, room->Doors, room->EnemySpawns, crowded),
            "a Pillar lacks its 4 m of clear floor");
  EXPECT_EQ(problem(room->Entry, {}, room->EnemySpawns, room->Stamps), "0 exit slots, not 1 to 3");

  // Taking the first four of a span with fewer elements is undefined, so the test stops here if
  // the room has too few.
  ASSERT_GE(room->EnemySpawns.size(), 4u);
  const std::span<const Vec2> spawns(room->EnemySpawns);
  EXPECT_EQ(problem(room->Entry, room->Doors, spawns.first(3), room->Stamps),
            "only 3 enemy spawns");
  // Four is the smallest number that passes, one more than the failing case above.
  EXPECT_EQ(problem(room->Entry, room->Doors, spawns.first(4), room->Stamps), std::nullopt);
}

TEST(RoomGen, DoorOffersRollTakesTheFloorsBossFacts) {
  for (int floor = 1; floor <= 6; ++floor) {
    SCOPED_TRACE(floor);
    // Rolling without boss facts must equal rolling with these: a boss on the floor, and the
    // floor's encounter, which is 1 up to floor 4 and 2 on floors 5 and 6.
    const DoorOffers::FloorBoss boss{true, sim::RoomThemes::Encounter(9, floor)};
    for (int room = 1; room <= 6; ++room)
      EXPECT_EQ(DoorOffers::Roll(9, floor, room), DoorOffers::Roll(9, floor, room, boss));
    // The doors of room 5 lead into room 6, the boss room, so the first offer has to be the boss.
    EXPECT_EQ(DoorOffers::Roll(9, floor, 5)[0].Reward, RoomReward::Boss);
  }
}

}  // namespace
}  // namespace sim

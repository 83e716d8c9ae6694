/*
 * Checks how elite enemies get an element from a hash of run seed, floor, room and enemy id. One
 * salted hash decides whether an enemy gets an element, and a second can pick which, within what
 * the room's theme allows. The tests pin the hash first, then For over themes, kinds and floors,
 * and last Assign, which feeds For from a world and writes the enemy. Results are fixed by the
 * inputs, so exact counts can be expected.
 */
#include "sim/core/EliteElements.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomShape.h"

namespace {

using namespace sim;
using K = EnemyKind;

// Pins exact outputs, one with a negative seed, because a changed hash would give the same run
// different elements. The salts must differ, or both decisions would use the same number.
TEST(EliteElements, MixIsTheSaltedHash) {
  EXPECT_EQ(EliteElements::Mix(-1, 2, 3, 4, EliteElements::ChanceSalt), 2725839895u);
  EXPECT_EQ(EliteElements::Mix(123456789, 7, 5, 1001, EliteElements::ElementSalt), 272806870u);
  EXPECT_NE(EliteElements::ChanceSalt, EliteElements::ElementSalt);
}

// Seed 2026, floor 3 (10 %), room 2: of ids 1 to 12 only 7, 10 and 12 pass
// the chance; their second hashes pick Frost, Frost and Storm.
TEST(EliteElements, ElitesThatPassTheChanceTakeTheThemesElement) {
  struct Case {
    RoomTheme Theme;
    std::array<Element, 3> Passing;  // ids 7, 10, 12
  };
  const Element F = Element::Fire;
  const Element I = Element::Frost;
  const Element S = Element::Storm;
  const Case cases[] = {{RoomTheme::Forge, {F, F, F}},
                        {RoomTheme::Library, {S, S, S}},
                        {RoomTheme::Catacomb, {I, I, I}},
                        {RoomTheme::Sanctum, {I, I, S}}};
  // Forge, Library and Catacomb force a single element, so only Sanctum shows the second hash at
  // work.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Theme));
    for (int id = 1; id <= 12; ++id) {
      SCOPED_TRACE(id);
      const Element expected = id == 7    ? c.Passing[0]
                               : id == 10 ? c.Passing[1]
                               : id == 12 ? c.Passing[2]
                                          : Element::None;
      // The four elite kinds share one expected value because the kind only opens the gate and
      // does not alter the result.
      for (const K kind : {K::Bruiser, K::Shielder, K::Charger, K::Mender})
        EXPECT_EQ(EliteElements::For(2026, 3, 2, id, kind, c.Theme), expected);
      // Kinds that are not elite never get one.
      for (const K kind : {K::Runner, K::Spitter, K::Leaper, K::Bombardier})
        EXPECT_EQ(EliteElements::For(2026, 3, 2, id, kind, c.Theme), Element::None);
    }
  }
}

// The chance is 0 on floor 1, 5 % on floor 2 and 10 % on floor 3. The count of 53 belongs to this
// seed and room.
TEST(EliteElements, ChanceGrowsWithTheFloor) {
  int floorOne = 0;
  int floorTwo = 0;
  for (int id = 1; id <= 1000; ++id) {
    if (EliteElements::For(2026, 1, 2, id, K::Bruiser, RoomTheme::Forge) != Element::None)
      ++floorOne;
    if (EliteElements::For(2026, 2, 2, id, K::Bruiser, RoomTheme::Forge) != Element::None)
      ++floorTwo;
  }
  EXPECT_EQ(floorOne, 0);
  EXPECT_EQ(floorTwo, 53);  // about 5 in 100
}

std::shared_ptr<const RoomLayout> Layout(RoomTheme theme) {
  return std::make_shared<RoomLayout>(RoomLayout::Parts{
      .Seed = 1,
      .Archetype = RoomArchetype::Cross,
      .Theme = theme,
      .Reward = RoomReward::Gold,
      .Grid = std::make_shared<const RoomGrid>(2, 2, std::vector<std::uint8_t>(4, 1)),
      .Shape = RoomShape::Empty()});
}

TEST(EliteElements, AssignNeedsAGeneratedRunOutsidePractice) {
  SimWorld world(nullptr, 1);
  EnemyState enemy;
  enemy.Id = 7;
  enemy.Kind = K::Mender;
  // Starts with an element so that the check proves Assign clears it, rather than leaving it
  // untouched when there is no run.
  enemy.ElementalAffinity = Element::Fire;
  EliteElements::Assign(world, enemy);
  EXPECT_EQ(enemy.ElementalAffinity, Element::None);  // no run

  world.Run = std::make_unique<RunState>(nullptr, nullptr);
  // Seed, floor, room and id 7 repeat a case known to pass the chance, so a None below can only
  // come from the missing layout.
  world.Run->RunSeed = 2026;
  world.Run->Floor = 3;
  world.Run->Room = 2;
  enemy.ElementalAffinity = Element::Fire;
  EliteElements::Assign(world, enemy);
  EXPECT_EQ(enemy.ElementalAffinity, Element::None);  // no layout

  world.Run->Layout = Layout(RoomTheme::Library);
  EliteElements::Assign(world, enemy);
  EXPECT_EQ(enemy.ElementalAffinity, Element::Storm);
  // Id 8 fails the chance, and the Storm left from the call before must be overwritten.
  enemy.Id = 8;
  EliteElements::Assign(world, enemy);
  EXPECT_EQ(enemy.ElementalAffinity, Element::None);

  // Practice scales by its own floor but never gives an element.
  enemy.Id = 7;
  world.Run->Practice = std::make_unique<PracticeState>();
  world.Run->Practice->Floor = 3;
  EliteElements::Assign(world, enemy);
  EXPECT_EQ(enemy.ElementalAffinity, Element::None);
}

}  // namespace

/*
 * Checks the two directions of the element rules: two elements give a reaction, and a reaction
 * gives the element its pair leaves out. A full table fixes the first direction, including the
 * None element and the symmetry of the pairs. The second is checked by value and then by feeding
 * its answer back into the first.
 */
#include "sim/core/ReactionRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace sim {
namespace {

TEST(ReactionRules, ForGivesThePairReactionOfEveryPair) {
  using E = Element;
  using R = ReactedState;
  // Rows a, columns b: Fire, Frost, Storm, None. None pairs like a non-fire element.
  const R expected[4][4] = {
      {R::None, R::Steam, R::Plasma, R::Steam},
      {R::Steam, R::None, R::Blizzard, R::Blizzard},
      {R::Plasma, R::Blizzard, R::None, R::Blizzard},
      {R::Steam, R::Blizzard, R::Blizzard, R::None},
  };
  // This order must match the rows and columns of the table, since the same index reads both.
  const E elements[] = {E::Fire, E::Frost, E::Storm, E::None};
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      SCOPED_TRACE(std::string(NameOf(elements[a])) + "+" + std::string(NameOf(elements[b])));
      EXPECT_EQ(ReactionRules::For(elements[a], elements[b]), expected[a][b]);
    }
  }
}

TEST(ReactionRules, ForNeverMakesVelmora) {
  for (int a = 0; a < 4; ++a)
    for (int b = 0; b < 4; ++b) {
      EXPECT_NE(ReactionRules::For(Element{a}, Element{b}), ReactedState::Velmora);
    }
}

TEST(ReactionRules, MissingNamesTheElementAPairLacks) {
  // Plasma comes from Fire and Storm, so Frost is the one left over.
  EXPECT_EQ(ReactionRules::Missing(ReactedState::Plasma), std::optional<Element>(Element::Frost));
  EXPECT_EQ(ReactionRules::Missing(ReactedState::Steam), std::optional<Element>(Element::Storm));
  EXPECT_EQ(ReactionRules::Missing(ReactedState::Blizzard), std::optional<Element>(Element::Fire));
  EXPECT_EQ(ReactionRules::Missing(ReactedState::None), std::nullopt);
  EXPECT_EQ(ReactionRules::Missing(ReactedState::Velmora), std::nullopt);
  // Numbers outside the named reactions get an empty answer, like None and Velmora.
  EXPECT_EQ(ReactionRules::Missing(ReactedState{5}), std::nullopt);
  EXPECT_EQ(ReactionRules::Missing(ReactedState{-1}), std::nullopt);
  // The missing element completes the pair: each pair plus it covers all three.
  for (ReactedState pair : {ReactedState::Plasma, ReactedState::Steam, ReactedState::Blizzard}) {
    const Element missing = *ReactionRules::Missing(pair);
    for (Element other : {Element::Fire, Element::Frost, Element::Storm}) {
      if (other != missing) {
        // For Plasma the missing element is Frost: with Fire it gives Steam and with Storm
        // Blizzard, so neither result is Plasma again.
        EXPECT_NE(ReactionRules::For(missing, other), pair);
      }
    }
  }
}

}  // namespace
}  // namespace sim

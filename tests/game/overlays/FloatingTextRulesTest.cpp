// Who sees a damage number or a reaction label under each visibility.
#include <gtest/gtest.h>

#include "game/overlays/FloatingTextRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/records/EffectState.h"

namespace velmora::testing {
namespace {

using game::FloatingTextVisibility;
namespace Rules = game::FloatingTextRules;

// The arguments are the visibility, the owner's id and the local player's id. Self needs the two
// ids to match and to be other than 0, so two unknown ids do not count as a match.
TEST(FloatingTextRules, ShowsByVisibility) {
  EXPECT_TRUE(Rules::Shows(FloatingTextVisibility::On, 3, 0));
  EXPECT_TRUE(Rules::Shows(FloatingTextVisibility::Self, 2, 2));
  EXPECT_FALSE(Rules::Shows(FloatingTextVisibility::Self, 0, 0));  // not yet seated
  EXPECT_FALSE(Rules::Shows(FloatingTextVisibility::Self, 1, 2));
  EXPECT_FALSE(Rules::Shows(FloatingTextVisibility::Off, 2, 2));
  // A value outside the enum hides the text, just as Off does.
  EXPECT_FALSE(Rules::Shows(static_cast<FloatingTextVisibility>(9), 2, 2));
}

TEST(FloatingTextRules, DamageOwnerFallsBackToTheEffect) {
  sim::EffectState effect;
  effect.Id = 40;
  effect.OwnerId = 2;
  // The lambda refers to the local effect, so the finder must not outlive it. It returns null for
  // an unknown id.
  const Rules::EffectFinder find = [&](int id) { return id == 40 ? &effect : nullptr; };
  // The hit names no owner, so the answer has to come from effect 40, which belongs to player 2.
  const sim::SimEvent hit{.Other = 40, .Owner = 0};
  EXPECT_EQ(Rules::DamageOwner(hit, find), 2);
  EXPECT_TRUE(Rules::Shows(FloatingTextVisibility::Self, Rules::DamageOwner(hit, find), 2));
  EXPECT_EQ(Rules::DamageOwner(hit, {}), 0);  // no finder: not ours
  // Effect 41 is not found, and the owner stays 0.
  EXPECT_EQ(Rules::DamageOwner(sim::SimEvent{.Other = 41, .Owner = 0}, find), 0);
  // An owner given by the event wins: 3 is returned although effect 40 belongs to 2.
  EXPECT_EQ(Rules::DamageOwner(sim::SimEvent{.Other = 40, .Owner = 3}, find), 3);
}

TEST(FloatingTextRules, ReactionsOfOrbitsWorldAndOwners) {
  sim::EffectState enemyShot;
  enemyShot.Id = 7;
  enemyShot.OwnerId = -1;
  const Rules::EffectFinder find = [&](int id) { return id == 7 ? &enemyShot : nullptr; };
  const Rules::OrbitOwnerFinder orbits = [](int id) { return id == 90 ? 2 : 0; };
  // The event has no owner and the effect belongs to -1, so the match with player 2 comes through
  // orbit 90. Without the orbit finder the label is hidden.
  const sim::SimEvent reaction{.Subject = 90, .Other = 7, .Owner = 0};
  EXPECT_TRUE(Rules::ShowsReaction(FloatingTextVisibility::Self, reaction, 2, find, orbits));
  EXPECT_FALSE(Rules::ShowsReaction(FloatingTextVisibility::Self, reaction, 2, find, {}));
  EXPECT_FALSE(Rules::ShowsReaction(FloatingTextVisibility::Self, reaction, 0, find, orbits));
  // A reaction of the world belongs to no player: Self hides it, while On shows it even to a local
  // id of 0.
  const sim::SimEvent world{.Owner = sim::SimEvent::WorldOwner};
  EXPECT_FALSE(Rules::ShowsReaction(FloatingTextVisibility::Self, world, 2, find, orbits));
  EXPECT_TRUE(Rules::ShowsReaction(FloatingTextVisibility::On, world, 0, find, orbits));
  EXPECT_TRUE(
      Rules::ShowsReaction(FloatingTextVisibility::Self, sim::SimEvent{.Owner = 2}, 2, find, {}));
  EXPECT_FALSE(Rules::ShowsReaction(FloatingTextVisibility::Off, reaction, 2, find, orbits));
  // Id 0 resolves to no owner even with both finders given.
  EXPECT_EQ(Rules::Owner(0, find, orbits), 0);
}

}  // namespace
}  // namespace velmora::testing

/*
 * Checks which contexts a Modifier applies to. A For... method returns a copy of a modifier
 * narrowed to one scope and its keys, and Matches compares that scope with a StatContext of
 * element, ability, slot, reaction and status. Scopes do not stack: a later narrowing replaces an
 * earlier one. A key of None, an unknown scope or an ability outside the table gives no match
 * instead of an error.
 */
#include "sim/core/stats/Modifier.h"

#include <gtest/gtest.h>

#include <vector>

namespace sim {
namespace {

using E = sim::Element;

// Shared by the tests as the modifier to narrow. It is const, so each narrowing has to yield a new
// object, and its value plays no part in whether a context matches.
const Modifier kDamage = Modifier::Increased(StatId::Damage, SimScalar::FromRaw(257698032));

// Builds the context of a cast, where slot -1 means none. Reaction and status stay None, so scopes
// for those two cannot match it.
StatContext Cast(E element, AbilityId ability, int slot) {
  return StatContext(element, ability, slot, ReactedState::None, StatusKind::None);
}

TEST(Modifier, NarrowingResetsEveryOtherKey) {
  // Sets both element keys first, so the checks below can tell that ForStatus clears them. Had
  // they been kept, the result would carry keys its scope does not use.
  const Modifier pair = kDamage.ForPair(E::Storm, E::Fire);
  const Modifier status = pair.ForStatus(StatusKind::Burn);
  EXPECT_EQ(status.Stat, StatId::Damage);
  EXPECT_EQ(status.Kind, ModKind::Increased);
  // Stat, kind and value pass through both narrowings unchanged.
  EXPECT_EQ(status.Value.Raw, 257698032);
  EXPECT_EQ(status.Scope, ScopeKind::Status);
  EXPECT_EQ(status.Status, StatusKind::Burn);
  EXPECT_EQ(status.Element, E::None);
  EXPECT_EQ(status.OtherElement, E::None);

  const Modifier all = Modifier::Flat(StatId::MaxHealth, 6);
  // A modifier that was never narrowed has scope All and every key at None.
  EXPECT_EQ(all.Scope, ScopeKind::All);
  EXPECT_EQ(all.Kind, ModKind::Flat);
  EXPECT_EQ(all.Element, E::None);
  EXPECT_EQ(all.Ability, AbilityId::None);
  EXPECT_EQ(all.Reaction, ReactedState::None);
  EXPECT_EQ(all.Form, AbilityForm::None);
}

TEST(Modifier, MatchesTheContextsItsScopeNames) {
  struct Case {
    const char* name;
    Modifier modifier;
    StatContext context;
    bool matches;
  };
  // Reaction contexts are not symmetrical: a modifier for Steam also applies on Velmora, but one
  // for Velmora does not apply on Steam. With None as its key it applies to neither None nor
  // Velmora.
  const auto reaction = [](ReactedState r) { return StatContext::ForReaction(r); };
  const auto status = [](StatusKind s) { return StatContext::ForStatus(s); };
  // Slot scopes: the basic attack is slot 0, Q and E are slots 2 and 3, and ForAbilities takes
  // slots 1 to 3 plus an ultimate in whatever slot, even -1 or 0. A pair needs just one of its
  // elements, so Storm and Fire accepts a Fire cast and refuses Frost. Forms are looked up by
  // ability, which is why ids -1 and 500 are tried: they have to end in no match, not in a read
  // past the table.
  const std::vector<Case> cases = {
      {"all, none", kDamage, StatContext::None, true},
      {"element, same", kDamage.ForElement(E::Fire), Cast(E::Fire, AbilityId::Fireball, 1), true},
      {"element, other", kDamage.ForElement(E::Fire), Cast(E::Frost, AbilityId::IceLance, 1),
       false},
      {"pair, first key", kDamage.ForPair(E::Storm, E::Fire), Cast(E::Fire, AbilityId::None, -1),
       true},
      {"pair, second key", kDamage.ForPair(E::Storm, E::Fire), Cast(E::Storm, AbilityId::None, -1),
       true},
      {"pair, outside", kDamage.ForPair(E::Storm, E::Fire), Cast(E::Frost, AbilityId::None, -1),
       false},
      {"pair, no element", kDamage.ForPair(E::Storm, E::Fire), StatContext::None, false},
      {"ability, same", kDamage.ForAbility(AbilityId::Meteor), Cast(E::Fire, AbilityId::Meteor, 2),
       true},
      {"ability, other", kDamage.ForAbility(AbilityId::Meteor),
       Cast(E::Fire, AbilityId::Fireball, 2), false},
      {"steam on steam", kDamage.ForReaction(ReactedState::Steam), reaction(ReactedState::Steam),
       true},
      {"steam on velmora", kDamage.ForReaction(ReactedState::Steam),
       reaction(ReactedState::Velmora), true},
      {"steam on plasma", kDamage.ForReaction(ReactedState::Steam), reaction(ReactedState::Plasma),
       false},
      {"steam on none", kDamage.ForReaction(ReactedState::Steam), reaction(ReactedState::None),
       false},
      {"velmora on velmora", kDamage.ForReaction(ReactedState::Velmora),
       reaction(ReactedState::Velmora), true},
      {"velmora on steam", kDamage.ForReaction(ReactedState::Velmora),
       reaction(ReactedState::Steam), false},
      {"reaction key none", kDamage.ForReaction(ReactedState::None), reaction(ReactedState::None),
       false},
      {"reaction key none, velmora", kDamage.ForReaction(ReactedState::None),
       reaction(ReactedState::Velmora), false},
      {"basic, slot 0", kDamage.ForBasicAttack(), Cast(E::Fire, AbilityId::Bolt, 0), true},
      {"basic, slot 1", kDamage.ForBasicAttack(), Cast(E::Fire, AbilityId::Bolt, 1), false},
      {"basic, no slot", kDamage.ForBasicAttack(), StatContext::None, false},
      {"q and e, slot 1", kDamage.ForQAndE(), Cast(E::Fire, AbilityId::Meteor, 1), false},
      {"q and e, slot 2", kDamage.ForQAndE(), Cast(E::Fire, AbilityId::Meteor, 2), true},
      {"q and e, slot 3", kDamage.ForQAndE(), Cast(E::Fire, AbilityId::Meteor, 3), true},
      {"status, same", kDamage.ForStatus(StatusKind::Burn), status(StatusKind::Burn), true},
      {"status, other", kDamage.ForStatus(StatusKind::Burn), status(StatusKind::Chill), false},
      {"status, none context", kDamage.ForStatus(StatusKind::Burn), StatContext::None, false},
      {"status key none", kDamage.ForStatus(StatusKind::None), StatContext::None, false},
      {"abilities, slot 0", kDamage.ForAbilities(), Cast(E::Fire, AbilityId::Bolt, 0), false},
      {"abilities, slot 1", kDamage.ForAbilities(), Cast(E::Fire, AbilityId::Fireball, 1), true},
      {"abilities, slot 3", kDamage.ForAbilities(), Cast(E::Fire, AbilityId::Meteor, 3), true},
      {"abilities, slot 4", kDamage.ForAbilities(), Cast(E::Fire, AbilityId::Meteor, 4), false},
      {"abilities, ultimate without slot", kDamage.ForAbilities(),
       Cast(E::Frost, AbilityId::Whiteout, -1), true},
      {"abilities, ultimate in slot 0", kDamage.ForAbilities(),
       Cast(E::Fire, AbilityId::Inferno, 0), true},
      {"ultimates, tempest", kDamage.ForUltimates(), Cast(E::Storm, AbilityId::Tempest, -1), true},
      {"ultimates, bolt", kDamage.ForUltimates(), Cast(E::Storm, AbilityId::Bolt, 0), false},
      {"ultimates, after tempest", kDamage.ForUltimates(), Cast(E::Fire, AbilityId::EmberTrail, 1),
       false},
      {"form, fireball projectile", kDamage.ForForm(AbilityForm::Projectile),
       Cast(E::Fire, AbilityId::Fireball, 1), true},
      {"form, meteor burst", kDamage.ForForm(AbilityForm::Burst),
       Cast(E::Fire, AbilityId::Meteor, 2), true},
      {"form, meteor is no zone", kDamage.ForForm(AbilityForm::Zone),
       Cast(E::Fire, AbilityId::Meteor, 2), false},
      {"form, arc beam sustained", kDamage.ForForm(AbilityForm::Sustained),
       Cast(E::Storm, AbilityId::ArcBeam, 3), true},
      {"form key none", kDamage.ForForm(AbilityForm::None), Cast(E::Fire, AbilityId::None, 1),
       false},
      {"form, negative ability", kDamage.ForForm(AbilityForm::Projectile),
       Cast(E::Fire, AbilityId{-1}, 1), false},
      {"form, ability beyond the table", kDamage.ForForm(AbilityForm::Projectile),
       Cast(E::Fire, AbilityId{500}, 1), false},
  };
  for (const Case& c : cases) {
    // The name tells apart the rows of the table when a check fails, since the loop shares one
    // line.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.modifier.Matches(c.context), c.matches);
  }
}

TEST(Modifier, UnknownScopeMatchesNothing) {
  Modifier m = kDamage;
  // Values 11 and -1 lie on either side of the named scopes. The None context is used because
  // scope All would match it, so an unknown scope must not be treated like All.
  m.Scope = ScopeKind{11};
  EXPECT_FALSE(m.Matches(StatContext::None));
  m.Scope = ScopeKind{-1};
  EXPECT_FALSE(m.Matches(Cast(E::Fire, AbilityId::Fireball, 1)));
}

TEST(StatContext, FactoriesLeaveEverythingElseAtNone) {
  // The slot has to be -1 and not 0: a 0 would make a reaction or status context count as a basic
  // attack, and modifiers from ForBasicAttack would apply to it.
  const StatContext r = StatContext::ForReaction(ReactedState::Blizzard);
  EXPECT_EQ(r, StatContext(E::None, AbilityId::None, -1, ReactedState::Blizzard, StatusKind::None));
  const StatContext s = StatContext::ForStatus(StatusKind::Brittle);
  EXPECT_EQ(s, StatContext(E::None, AbilityId::None, -1, ReactedState::None, StatusKind::Brittle));
  // The None context follows the same rule, with slot -1 and every other field at None.
  EXPECT_EQ(StatContext::None,
            StatContext(E::None, AbilityId::None, -1, ReactedState::None, StatusKind::None));
}

}  // namespace
}  // namespace sim

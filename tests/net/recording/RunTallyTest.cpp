/*
 * Feeds hand-made simulation events to a run tally and checks who is credited and under which
 * heading. A hit becomes an amount on a player's line and, within that line, on a part whose key
 * depends on the kind of hit; kills, reactions and gold are counts on the line. Event order
 * matters: a shock spread changes how the next status hit is filed, and the end of the run stops
 * counting until a reset. Owners missing from an event are looked up through callbacks, which the
 * tests replace with small tables. Expected damage is compared as exact floats, so the amounts are
 * chosen to convert cleanly.
 */
#include "net/recording/RunTally.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/OrbitState.h"
#include "tests/net/recording/Events.h"

namespace {

using net::DamageSection;
using net::RunTally;
using net_testing::Event;
using sim::AbilityId;
using sim::DamageGroup;
using sim::Element;
using sim::ReactedState;
using sim::SimEventType;
using sim::SimScalar;
using sim::StatusKind;

// Effects by id with their owners, for the effect lookup.
class Effects {
 public:
  // Adding an id again overwrites its owner. Returning the object lets calls be chained.
  Effects& Add(int id, int owner) {
    sim::EffectState& effect = _effects[id];
    effect.Id = id;
    effect.OwnerId = owner;
    return *this;
  }
  // The returned function keeps a pointer to this object, so the object must outlive it. Unknown
  // ids give null, which the tally must tell apart from an effect that exists with owner 0.
  RunTally::EffectLookup Lookup() const {
    return [this](int id) -> const sim::EffectState* {
      const auto found = _effects.find(id);
      return found != _effects.end() ? &found->second : nullptr;
    };
  }

 private:
  std::map<int, sim::EffectState> _effects;
};

// Passes no effect or orbit lookup, so hits read this way are credited by the owner in the event
// alone.
void Read(RunTally& tally, const std::vector<sim::SimEvent>& events,
          bool includeUnattributed = true) {
  tally.Read(events, nullptr, nullptr, includeUnattributed);
}

// The defaults describe a plain direct hit with neither ability nor element; tests name only what
// they vary.
sim::SimEvent Hit(int enemy, int owner, SimScalar amount, DamageGroup group = DamageGroup::Direct,
                  AbilityId ability = AbilityId::None, Element element = Element::None) {
  return Event({.Type = SimEventType::EnemyHit,
                .Subject = enemy,
                .Amount = amount,
                .Element = element,
                .Ability = ability,
                .Group = group,
                .Owner = owner});
}

// Skill damage is grouped by ability alone. The hit carries Fire and Steam, yet the part's element
// and reaction stay None; the reaction survives only in the split. Of the 100 points 30 came from
// the reaction, leaving 100 - 30 = 70 direct, and the 30 also land in the Steam slot, index 2 of
// ByReaction.
TEST(RunTally, AReactionHitOfASkillSplitsIntoDirectAndReactedOfOnePart) {
  RunTally tally;
  Read(tally, {Event({.Type = SimEventType::EnemyHit,
                      .Subject = 9,
                      .Amount = 100,
                      .Element = Element::Fire,
                      .Reaction = ReactedState::Steam,
                      .Ability = AbilityId::Fireball,
                      .Group = DamageGroup::Reaction,
                      .Owner = 1,
                      .ReactionAmount = 30})});

  ASSERT_EQ(tally.Lines().size(), 1u);
  const RunTally::Line& line = tally.Lines()[0];
  EXPECT_EQ(line.PlayerId, 1);
  EXPECT_EQ(line.Damage, 100.0f);
  ASSERT_EQ(line.Breakdown().size(), 1u);
  const RunTally::Part& part = line.Breakdown()[0];
  EXPECT_EQ(part.Section, DamageSection::Skills);
  EXPECT_EQ(part.Ability, AbilityId::Fireball);
  EXPECT_EQ(part.Element, Element::None);
  EXPECT_EQ(part.Reaction, ReactedState::None);
  EXPECT_EQ(part.Amount, 100.0f);
  EXPECT_EQ(part.Direct, 70.0f);
  EXPECT_EQ(part.Reacted, 30.0f);
  EXPECT_THAT(part.ByReaction, testing::ElementsAre(0.0f, 0.0f, 30.0f, 0.0f, 0.0f));
}

TEST(RunTally, EachKindOfHitLandsInItsPart) {
  // The raw value is 429496730 / 2^32, a hair above 0.1. It checks that the conversion to float
  // lands on exactly 0.1f, both in the part and in the line's total.
  const SimScalar tenth = SimScalar::FromRaw(0x1999999A);  // 0.1
  const struct {
    const char* Name;
    sim::SimEvent Hit;
    DamageSection Section;
    AbilityId Ability;
    // The qualifier is needed because the member has the same name as the type, which would
    // otherwise change meaning inside the struct.
    sim::Element Element;
    ReactedState Reaction;
    bool IsStatus;
    // Only parts in the Skills section split their amount into direct and reacted; elsewhere this
    // stays 0 although the amount is counted.
    float Direct;
  } cases[] = {
      {"a direct hit of a skill",
       Hit(5, 1, tenth, DamageGroup::Direct, AbilityId::IceLance, Element::Frost),
       DamageSection::Skills, AbilityId::IceLance, Element::None, ReactedState::None, false, 0.1f},
      {"a direct hit without ability",
       Hit(5, 1, tenth, DamageGroup::Direct, AbilityId::None, Element::Storm), DamageSection::Other,
       AbilityId::None, Element::None, ReactedState::None, false, 0},
      {"a reaction of a skill with no reacted part",
       Event({.Type = SimEventType::EnemyHit,
              .Subject = 5,
              .Amount = tenth,
              .Reaction = ReactedState::Plasma,
              .Ability = AbilityId::Fireball,
              .Group = DamageGroup::Reaction,
              .Owner = 1}),
       DamageSection::Skills, AbilityId::Fireball, Element::None, ReactedState::None, false, 0.1f},
      {"a reaction without ability",
       Event({.Type = SimEventType::EnemyHit,
              .Subject = 5,
              .Amount = tenth,
              .Element = Element::Fire,
              .Reaction = ReactedState::Velmora,
              .Group = DamageGroup::Reaction,
              .Owner = 1,
              .ReactionAmount = 1}),
       DamageSection::Other, AbilityId::None, Element::None, ReactedState::Velmora, false, 0},
      {"a burn", Hit(5, 1, tenth, DamageGroup::Status, AbilityId::None, Element::Fire),
       DamageSection::Statuses, AbilityId::None, Element::Fire, ReactedState::None, false, 0},
      {"a status hit naming an ability",
       Hit(5, 1, tenth, DamageGroup::Status, AbilityId::IceLance, Element::Frost),
       DamageSection::Statuses, AbilityId::None, Element::Frost, ReactedState::None, false, 0},
      {"a frost status hit without ability",
       Hit(5, 1, tenth, DamageGroup::Status, AbilityId::None, Element::Frost), DamageSection::Other,
       AbilityId::None, Element::None, ReactedState::None, true, 0},
  };
  // A fresh tally per case keeps one line with one part, so the checks can index 0 directly. The
  // table shows how the key is chosen: a status hit is filed by element and drops its ability, but
  // a frost status hit without an ability goes to Other with the status flag set. A reaction
  // without an ability also goes to Other, keyed by its reaction.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    RunTally tally;
    Read(tally, {c.Hit});
    ASSERT_EQ(tally.Lines().size(), 1u);
    ASSERT_EQ(tally.Lines()[0].Breakdown().size(), 1u);
    const RunTally::Part& part = tally.Lines()[0].Breakdown()[0];
    EXPECT_EQ(part.Section, c.Section);
    EXPECT_EQ(part.Ability, c.Ability);
    EXPECT_EQ(part.Element, c.Element);
    EXPECT_EQ(part.Reaction, c.Reaction);
    EXPECT_FALSE(part.Spread);
    EXPECT_EQ(part.IsStatus, c.IsStatus);
    EXPECT_EQ(part.Amount, 0.1f);
    EXPECT_EQ(part.Direct, c.Direct);
    EXPECT_EQ(tally.Lines()[0].Damage, 0.1f);
  }
}

// A spread event marks the next status hit, and that mark serves one hit at most. The 4 follows a
// spread on enemy 5 and is filed as a spread. The 2 comes after the mark was used. The second mark
// is spent by the hit on enemy 6 without matching, so the later 8 on enemy 5 is ordinary again.
TEST(RunTally, OnlyTheStatusHitRightAfterAShockSpreadOnThatEnemyIsASpread) {
  RunTally tally;
  Read(tally, {
                  Event({.Type = SimEventType::ShockSpread, .Subject = 5}),
                  Hit(5, 1, 4, DamageGroup::Status, AbilityId::None, Element::Frost),
                  Hit(5, 1, 2, DamageGroup::Status, AbilityId::None, Element::Frost),
                  Event({.Type = SimEventType::ShockSpread, .Subject = 5}),
                  Hit(6, 1, 1, DamageGroup::Status, AbilityId::None, Element::Frost),
                  Hit(5, 1, 8, DamageGroup::Status, AbilityId::None, Element::Frost),
              });

  const auto& parts = tally.Lines()[0].Breakdown();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].Section, DamageSection::Statuses);
  // The hit itself says Frost; a spread is filed under Storm regardless.
  EXPECT_EQ(parts[0].Element, Element::Storm);
  EXPECT_TRUE(parts[0].Spread);
  EXPECT_EQ(parts[0].Amount, 4.0f);
  // The hit on another enemy used up the second spread.
  EXPECT_EQ(parts[1].Section, DamageSection::Other);
  EXPECT_TRUE(parts[1].IsStatus);
  // The three hits that are not spreads share one key, across both enemies: 2 + 1 + 8 = 11.
  EXPECT_EQ(parts[1].Amount, 11.0f);
  EXPECT_EQ(tally.Lines()[0].Damage, 15.0f);
}

TEST(RunTally, AHitGoesToItsOwnerElseItsEffectsOwnerElseToLineZeroWhenAsked) {
  Effects effects;
  effects.Add(40, 3).Add(41, 0);
  // The amounts are powers of two, so a total shows which hits went into it: 28 can only be 4 + 8
  // + 16. The first hit names owner 2 and also effect 40 of player 3, and the owner in the event
  // must win.
  const std::vector<sim::SimEvent> events = {
      Event({.Type = SimEventType::EnemyHit, .Subject = 5, .Other = 40, .Amount = 1, .Owner = 2}),
      Event({.Type = SimEventType::EnemyHit, .Subject = 5, .Other = 40, .Amount = 2}),
      Event({.Type = SimEventType::EnemyHit, .Subject = 5, .Other = 41, .Amount = 4}),
      Event({.Type = SimEventType::EnemyHit, .Subject = 5, .Other = 99, .Amount = 8}),
      Event({.Type = SimEventType::EnemyHit, .Subject = 5, .Amount = 16}),
      Event({.Type = SimEventType::EnemyHit,
             .Subject = 5,
             .Amount = 32,
             .Owner = sim::SimEvent::WorldOwner}),
  };

  // Sorts the lines by player id, so these comparisons do not depend on the order in which lines
  // were created.
  const auto damage = [](const RunTally& tally) {
    std::map<int, float> byPlayer;
    for (const RunTally::Line& line : tally.Lines()) byPlayer[line.PlayerId] = line.Damage;
    return byPlayer;
  };
  RunTally included;
  included.Read(events, effects.Lookup(), nullptr, true);
  EXPECT_EQ(damage(included), (std::map<int, float>{{-2, 32}, {0, 28}, {2, 1}, {3, 2}}));

  RunTally left;
  left.Read(events, effects.Lookup(), nullptr, false);
  EXPECT_EQ(damage(left), (std::map<int, float>{{-2, 32}, {2, 1}, {3, 2}}));

  // Without an effect lookup only the owner counts.
  RunTally blind;
  // The 2 points dealt through effect 40 can no longer be traced to player 3, so that line
  // disappears too.
  blind.Read(events, nullptr, nullptr, false);
  EXPECT_EQ(damage(blind), (std::map<int, float>{{-2, 32}, {2, 1}}));
}

TEST(RunTally, CountsKillsReactionsAndGoldRoundedHalfToEven) {
  Effects effects;
  effects.Add(40, 3).Add(41, 0);
  RunTally tally;
  // Effect 41 exists but belongs to nobody, and the orbit callback would answer 2 for it. Player 2
  // must still end with no reactions, because orbits are asked only when no effect has the id, as
  // for 77. A kill credited to 0 is dropped even though unattributed hits are included here.
  tally.Read(
      std::vector<sim::SimEvent>{
          Event({.Type = SimEventType::EnemyDied, .Subject = 5, .Other = 1}),
          Event({.Type = SimEventType::EnemyDied, .Subject = 6, .Other = 0}),
          Event({.Type = SimEventType::EnemyDied, .Subject = 7, .Other = 1}),
          Event({.Type = SimEventType::Reaction, .Subject = 40}),
          Event({.Type = SimEventType::Reaction,
                 .Subject = 41}),  // found, owned by nobody: no orbit asked
          Event({.Type = SimEventType::Reaction, .Subject = 77}),  // an orbit
          Event({.Type = SimEventType::GoldGained,
                 .Subject = 2,
                 .Amount = SimScalar::Decimal("2.5")}),
          Event({.Type = SimEventType::GoldGained,
                 .Subject = 4,
                 .Amount = SimScalar::Decimal("3.5")}),
          Event({.Type = SimEventType::GoldGained,
                 .Subject = 4,
                 .Amount = SimScalar::Decimal("0.75")}),
      },
      effects.Lookup(), [](int orbitId) { return orbitId == 41   ? 2
                                                 : orbitId == 77 ? 4
                                                                 : 0; },
      true);

  // Listed in the order the lines are first needed. Player 4 comes before 2 because the reaction
  // of orbit 77 precedes the gold. Each gold amount is rounded on its own before it is added: 2.5
  // gives 2, while 3.5 gives 4 and 0.75 gives 1, making 5. Rounding the sum 4.25 instead would
  // give 4.
  const struct {
    int PlayerId, Kills, Reactions, Gold;
  } expected[] = {{1, 2, 0, 0}, {3, 0, 1, 0}, {4, 0, 1, 5}, {2, 0, 0, 2}};
  ASSERT_EQ(tally.Lines().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tally.Lines()[i].PlayerId, expected[i].PlayerId);
    EXPECT_EQ(tally.Lines()[i].Kills, expected[i].Kills);
    EXPECT_EQ(tally.Lines()[i].Reactions, expected[i].Reactions);
    EXPECT_EQ(tally.Lines()[i].Gold, expected[i].Gold);
  }
}

TEST(RunTally, RunEndedClosesTheTallyUntilReset) {
  RunTally tally;
  // Events after the end are ignored even within the same batch, so the 5 damage and the kill do
  // not count.
  Read(tally, {Hit(5, 1, 3), Event({.Type = SimEventType::RunEnded}), Hit(5, 1, 5),
               Event({.Type = SimEventType::EnemyDied, .Other = 1})});
  EXPECT_TRUE(tally.Closed());
  // Later batches are ignored as well, without creating a line for player 2.
  Read(tally, {Hit(5, 2, 7)});
  ASSERT_EQ(tally.Lines().size(), 1u);
  EXPECT_EQ(tally.Lines()[0].Damage, 3.0f);
  EXPECT_EQ(tally.Lines()[0].Kills, 0);

  tally.Reset();
  EXPECT_FALSE(tally.Closed());
  EXPECT_THAT(tally.Lines(), testing::IsEmpty());
  Read(tally, {Hit(5, 2, 7)});
  ASSERT_EQ(tally.Lines().size(), 1u);
  EXPECT_EQ(tally.Lines()[0].PlayerId, 2);
}

TEST(RunTally, LinesKeepTheirPlaceAndPartsTheirKeys) {
  RunTally tally;
  // The reference is held while 36 more lines are created and is then written through, so For must
  // hand out lines whose address does not change as the tally grows.
  RunTally::Line& first = tally.For(3);
  for (int id = 4; id < 40; ++id) tally.For(id);
  // The reaction is not part of a skill's key: the 2, 3 and 1 for Fireball merge into one part of
  // 6, with 2 + 3 = 5 reacted and 1 direct. The spread flag is part of the key for statuses, so
  // the two Storm amounts below stay apart.
  first.Add(DamageSection::Skills, AbilityId::Fireball, Element::None, ReactedState::Plasma, false,
            2, false);
  first.Add(DamageSection::Skills, AbilityId::Fireball, Element::None, ReactedState::Steam, false,
            3, false);
  first.Add(DamageSection::Skills, AbilityId::Fireball, Element::None, ReactedState::None, false, 1,
            false);
  first.Add(DamageSection::Statuses, AbilityId::None, Element::Storm, ReactedState::None, true, 5,
            false);
  first.Add(DamageSection::Statuses, AbilityId::None, Element::Storm, ReactedState::None, false, 6,
            false);

  // Asking for an existing id returns the same line rather than adding another.
  EXPECT_EQ(&tally.For(3), &tally.Lines()[0]);
  EXPECT_EQ(tally.Lines()[0].Damage, 17.0f);
  const auto& parts = tally.Lines()[0].Breakdown();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].Amount, 6.0f);
  EXPECT_EQ(parts[0].Direct, 1.0f);
  EXPECT_EQ(parts[0].Reacted, 5.0f);
  EXPECT_TRUE(parts[1].Spread);
  EXPECT_FALSE(parts[2].Spread);
}

TEST(RunTally, ReactionsByAmountAreLargestFirstWithTiesInReactionOrder) {
  RunTally::Part part;
  // Slots are indexed by reaction. The 5 comes first, the two equal 2s keep their slot order, and
  // slots holding zero are left out, so an untouched part gives an empty list.
  part.ByReaction = {0, 2, 5, 0, 2};
  EXPECT_THAT(
      part.ReactionsByAmount(),
      testing::ElementsAre(ReactedState::Steam, ReactedState::Plasma, ReactedState::Velmora));
  EXPECT_THAT(RunTally::Part{}.ReactionsByAmount(), testing::IsEmpty());
}

TEST(RunTally, OrbitOwnerIsTheFirstOrbitWithTheId) {
  sim::SimWorld world(nullptr, 1);
  // Id 7 appears twice with different owners, so the answer depends on the order of the list and
  // must come from the earlier entry.
  for (const auto& [id, owner] : {std::pair{7, 2}, std::pair{7, 3}, std::pair{8, 4}}) {
    auto orbit = std::make_shared<sim::OrbitState>();
    orbit->Id = id;
    orbit->OwnerId = owner;
    world.Orbits.push_back(orbit);
  }
  EXPECT_EQ(RunTally::OrbitOwner(&world, 7), 2);
  EXPECT_EQ(RunTally::OrbitOwner(&world, 8), 4);
  // An unknown orbit and a missing world both answer 0, the value that stands for no owner, so
  // callers need no separate check.
  EXPECT_EQ(RunTally::OrbitOwner(&world, 9), 0);
  EXPECT_EQ(RunTally::OrbitOwner(nullptr, 7), 0);
}

}  // namespace

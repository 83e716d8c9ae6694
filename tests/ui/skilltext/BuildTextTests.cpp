/*
 * Pins the exact wording that build texts give for relics, room modifiers, stat modifiers, names
 * and tree nodes, together with the number formatting beneath them. The larger tests walk a table
 * of inputs and expected strings, so a new case is a new row. Relic and room texts are asked for
 * by id and tier alone, so a changed number behind them shows up here as a text mismatch. Input
 * without a text is expected to give an empty string and not to throw.
 */
#include <gtest/gtest.h>

#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/skilltext/BuildText.h"

namespace {

namespace B = ui::BuildText;
using sim::RelicId;
using sim::RoomModifier;

// N keeps at most two decimals and sends an exact half to the even neighbour. 0.125 is exact in
// binary, so it is a true tie and prints 0.12. SkillText's Format sends the same value to 0.13, so
// the two formatters are not interchangeable.
TEST(BuildTextNumbers, MidpointsRoundToEven) {
  struct Case {
    // Holding the result as a std::string makes the comparison below go by characters; two char
    // pointers would be compared by address.
    std::string Got;
    const char* Want;
  };
  // S keeps at least one decimal (2.0) where N drops it (3). More and Less take a factor and print
  // its distance from 1 in percent: 1.25 gives 25 and 0.8 gives 20. P leaves the percent sign to
  // the caller, while Percent adds it.
  const Case cases[] = {
      {B::N(0.125f), "0.12"}, {B::N(2.5f), "2.5"},       {B::N(3.0f), "3"},
      {B::S(2.0f), "2.0"},    {B::S(0.5f), "0.5"},       {B::S(0.25f), "0.25"},
      {B::P(0.125f), "12.5"}, {B::Percent(0.3f), "30%"}, {B::More(1.25f), "25"},
      {B::Less(0.8f), "20"},  {B::N(-0.125f), "-0.12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Got, c.Want);
}

TEST(BuildTextNumbers, OrdinalsOnlyMakeElevenToThirteenTh) {
  struct Case {
    float N;
    const char* Text;
  };
  // The suffix follows the last digit, so 21 takes "st", but 11 to 13 take "th". A fraction is
  // dropped before the suffix is chosen: 2.5 prints as 2nd.
  const Case cases[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},   {4, "4th"},
                        {11, "11th"},   {12, "12th"},   {13, "13th"}, {21, "21st"},
                        {111, "111st"}, {112, "112nd"}, {2.5f, "2nd"}};
  for (const Case& c : cases) EXPECT_EQ(B::Ord(c.N), c.Text) << c.N;
}

TEST(BuildTextItems, TiersOutsideOneToThreeHaveNoText) {
  for (int tier : {0, 4, -1}) {
    EXPECT_EQ(B::Item(RelicId::PhantomVeil, tier), "") << tier;
  }
  // Tier 1 is in range here, so the empty text comes from the relic itself and not from the tier
  // check.
  EXPECT_EQ(B::Item(RelicId::FirstSpark, 1), "");
  EXPECT_EQ(B::Item(RelicId::None, 1), "");
  // A change text compares a tier with the one below it. Tier 1 has nothing below it and tier 4 is
  // out of range, so both are empty.
  EXPECT_EQ(B::ItemChange(RelicId::PhantomVeil, 1), "");
  EXPECT_EQ(B::ItemChange(RelicId::PhantomVeil, 4), "");
}

TEST(BuildTextItems, RelicTextsAtTheirTiers) {
  struct Case {
    RelicId Id;
    int Tier;
    const char* Text;
  };
  // Whole sentences are compared, so units, plurals and punctuation are pinned along with the
  // numbers.
  const Case cases[] = {
      {RelicId::FrostShell, 1,
       "When hit, deals 100% of the hit as Frost dmg to enemies within 3 m and Chills them. At "
       "most once per second."},
      {RelicId::LastBreath, 1, "Once per room, a killing hit leaves you at 1 health."},
      {RelicId::EchoStone, 3, "Every 3rd basic attack fires 2 copies, 0.1 s and 0.2 s later."},
      {RelicId::EmberTreads, 3,
       "Each dash leaves a line of fire for 3 s, dealing 15 Fire dmg/s, and ends in a 3 m, 60 "
       "Fire dmg explosion. Immune to fire ground."},
      {RelicId::WardStone, 2,
       "A ward worth 20% of your max health, refilled when bought and when you are fully healed. "
       "When it breaks, it stuns enemies within 5 m for 2 s."},
      {RelicId::SprintersLaces, 1, "20% more dash recharge rate."},
      {RelicId::PlasmaPrism, 2, "Hits deal 30% more dmg to Volatile enemies."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(B::Item(c.Id, c.Tier), c.Text) << sim::ToString(c.Id) << " " << c.Tier;
  // The tier is the one being reached: 2 describes the step from 1 to 2. A number that grows
  // prints as old, arrow, new, while an effect the lower tier lacks starts with "New:". The minus
  // signs are U+2212 and not hyphens, so retyping them with a keyboard hyphen breaks the match.
  const Case changes[] = {
      {RelicId::PhantomVeil, 2, "Dodge 10% \u2192 20%"},
      {RelicId::EchoStone, 3, "New: 2 copies, 0.1 s apart"},
      {RelicId::IronCharm, 2, "Damage taken \u221210% \u2192 \u221220%"},
      {RelicId::StormTreads, 2, "New: 3 m, 60 dmg explosion at dash end"},
      {RelicId::StormTreads, 3, "New: immune to storm ground"},
  };
  for (const Case& c : changes)
    EXPECT_EQ(B::ItemChange(c.Id, c.Tier), c.Text) << sim::ToString(c.Id) << " " << c.Tier;
}

TEST(BuildTextRooms, ModifiersReadTheirTierTables) {
  struct Case {
    RoomModifier Kind;
    int Tier;
    const char* Text;
  };
  // Tier 0 still yields a sentence for Enrage, with 0% in it, whereas Horde at tier 9 and None
  // yield nothing. The two Stormfront rows check that the noun follows the count: 1 strike, 2
  // strikes.
  const Case cases[] = {
      {RoomModifier::Demolition, 3,
       "Up to 6 explosive barrels replenish during combat. Blasts hit players and enemies."},
      {RoomModifier::OrbitalDrop, 2,
       "40% of enemies land from above, dealing 20 base damage on impact, scaled by floor."},
      {RoomModifier::Enrage, 0, "Enemies below half health attack and wind up 0% faster."},
      {RoomModifier::Stormfront, 1,
       "1 lightning strike every 8 s for 16 base dmg (+12.5% per floor). A hit Shocks."},
      {RoomModifier::Stormfront, 3,
       "2 lightning strikes every 7 s for 16 base dmg (+12.5% per floor). A hit Shocks."},
      {RoomModifier::VolatileDead, 2,
       "Slain enemies explode after 0.9 s, dealing 12 base dmg (+12.5% per floor): 1.5 m for "
       "small runners, 2 m for most enemies, 2.5 m for elites."},
      {RoomModifier::Brood, 1, "20% of kills split into 2 Small Runners."},
      {RoomModifier::Horde, 9, ""},
      {RoomModifier::None, 1, ""},
  };
  // B::RoomModifier is the text function, while the bare RoomModifier is the sim enum. The braces
  // build the function's argument from kind and tier.
  for (const Case& c : cases)
    EXPECT_EQ(B::RoomModifier({c.Kind, c.Tier}), c.Text) << sim::ToString(c.Kind) << c.Tier;
}

TEST(BuildTextModifiers, PhrasesNameTheirScope) {
  using sim::Modifier;
  using sim::StatId;
  struct Case {
    Modifier M;
    const char* Text;
  };
  // Increased takes the added fraction, so 0.5 reads "50% increased". More takes a factor, so 1.5
  // reads "50% more" and 0.75 turns into "25% less". Each scope also changes the noun phrase: a
  // status limit reads "Shock effect" on one stat and "against Chilled enemies" on another.
  const Case cases[] = {
      {Modifier::Increased(StatId::Damage, sim::SimScalar::Decimal("0.25"))
           .ForElement(sim::Element::Fire),
       "25% increased Fire dmg"},
      {Modifier::More(StatId::Area, sim::SimScalar::Decimal("1.5"))
           .ForForm(sim::AbilityForm::Sustained),
       "50% more summon and channel area"},
      {Modifier::More(StatId::DamageTaken, sim::SimScalar::Decimal("0.75")),
       "25% less damage taken"},
      {Modifier::Flat(StatId::DashCharges, 1), "+1 dash charges"},
      {Modifier::Increased(StatId::StatusEffect, sim::SimScalar::Decimal("0.5"))
           .ForStatus(sim::StatusKind::Shocked),
       "50% increased Shock effect"},
      {Modifier::Increased(StatId::HitDamageVsStatus, sim::SimScalar::Decimal("0.5"))
           .ForStatus(sim::StatusKind::Chill),
       "50% increased dmg with hits against Chilled enemies"},
      {Modifier::Increased(StatId::Duration, sim::SimScalar::Decimal("0.5")).ForUltimates(),
       "50% increased ultimate duration"},
      {Modifier::Increased(StatId::Damage, sim::SimScalar::Decimal("0.5"))
           .ForAbility(sim::AbilityId::StormTreads),
       "50% increased StormTreads dmg"},
      {Modifier::Increased(StatId::CooldownRecovery, sim::SimScalar::Decimal("0.5"))
           .ForBasicAttack(),
       "50% increased Bolt cooldown recovery rate"},
  };
  for (const Case& c : cases) EXPECT_EQ(B::Modifier(c.M), c.Text);
}

TEST(BuildTextNames, NamesAndTheirFallbacks) {
  EXPECT_EQ(B::AbilityName(sim::AbilityId::FrostShell), "Frost Talisman");
  EXPECT_EQ(B::AbilityName(sim::AbilityId::Bolt), "Bolt");
  // Without a display name of its own the ability shows its joined identifier, unlike FrostShell
  // above, which has a different one.
  EXPECT_EQ(B::AbilityName(sim::AbilityId::StormTreads), "StormTreads");
  EXPECT_EQ(B::SlotName(sim::EquipSlot::Amulet), "Amulet");
  EXPECT_EQ(B::TierName(3), "III");
  EXPECT_EQ(B::TierName(0), "");
  // Three functions name a status for different sentences, and their answers differ: Blind is
  // "Blinded" in an item text but "Blind" in a hit text.
  EXPECT_EQ(B::StatusName(sim::StatusKind::Shocked), "Shock");
  EXPECT_EQ(B::StatusName(sim::StatusKind::Brittle), "Brittle");
  EXPECT_EQ(B::ItemStatusName(sim::StatusKind::Blind), "Blinded");
  EXPECT_EQ(B::HitStatusName(sim::StatusKind::Blind), "Blind");
  EXPECT_EQ(B::FormName(sim::AbilityForm::Sustained), "summon and channel");
  EXPECT_EQ(B::FormName(sim::AbilityForm::None), "None");
  // The price line appears only once Price is set, so a node without one ends after its text with
  // no trailing newline.
  sim::SkillNode node;
  node.Text = "+10% area";
  EXPECT_EQ(B::Node(node), "+10% area");
  node.Price = "-5% speed";
  EXPECT_EQ(B::Node(node), "+10% area\nPrice: -5% speed");
}

}  // namespace

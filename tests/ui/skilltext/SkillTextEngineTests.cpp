/*
 * Drives the template engine that swaps tokens in braces for numbers. A test builds a stat sheet,
 * resolves a short template against an ability or facet, and compares the finished markup. When
 * the sheet changes a value, the base number comes first and the changed one follows in an ember
 * bracket; otherwise the base stands alone. Most expectations rest on live catalog values, such as
 * a radius of 4, so retuning an ability can break them. One test changes the process-wide locale
 * and must put it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>

#include "Sheets.h"
#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "ui/skilltext/SkillText.h"

namespace {

using namespace skilltext_test;
using sim::AbilityId;
using ui::SkillText::Format;
using ui::SkillText::Resolve;
using ui::SkillText::Unit;

const sim::AbilityDef& Nova() { return sim::AbilityCatalog::Get(AbilityId::FrostNova); }

// Shorthand for templates that need no facet. The default ability is Nova, with a radius of 4 and
// 120 damage; passing null instead resolves tokens that need no ability.
std::string R(std::string_view text, const sim::StatSheet* sheet = nullptr,
              const sim::AbilityDef* def = &Nova()) {
  return Resolve(text, def, sheet, -1, nullptr, 0, sim::Element::None, 1, false).Text;
}

// A facet of the Corona's shape with its own tier values.
sim::FacetDef Counting(sim::SimScalar a1, sim::SimScalar a2, sim::SimScalar a3) {
  // Id, ability and rule stay those of the Corona, so its own tokens apply while the three tier
  // values are free to choose.
  return sim::FacetDef(sim::FacetId::Corona, AbilityId::CinderOrbit, sim::RuleId::Corona, {},
                       {a1, a2, a3}, {0, 0, 0});
}

TEST(SkillTextFormat, RoundsToTwoDecimalsAwayFromZeroInvariantly) {
  struct Case {
    float Value;
    Unit U;
    const char* Text;
  };
  // Percent scales before rounding, so 0.125 becomes 12.5% while the same value as damage becomes
  // 0.13. Only percent adds a sign; seconds and metres leave the unit to the template. A value
  // that rounds to zero loses its minus, and large numbers get no grouping marks.
  const Case cases[] = {
      {0.25f, Unit::Percent, "25%"},
      {0.125f, Unit::Percent, "12.5%"},
      {0.125f, Unit::Damage, "0.13"},
      {-0.125f, Unit::Damage, "-0.13"},
      {0.0f, Unit::Seconds, "0"},
      {2.50f, Unit::Metres, "2.5"},
      {3.0f, Unit::Damage, "3"},
      {-0.001f, Unit::Damage, "0"},
      {1234567.0f, Unit::Damage, "1234567"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.Value, c.U), c.Text) << c.Value;
}

TEST(SkillTextFormat, ArticlesFollowHowTheNumberIsSpoken) {
  // The choice follows speech, not just the first digit: 11000 is "eleven thousand" and takes
  // "an", but 1100 starts with "one" and takes "a". Empty and negative text take "a" as well.
  for (const char* an : {"8", "8.5", "11", "18", "80", "11000"})
    EXPECT_TRUE(ui::SkillText::TakesAn(an)) << an;
  for (const char* a : {"1", "1.5", "10", "110", "1100", "", "-8"})
    EXPECT_FALSE(ui::SkillText::TakesAn(a)) << a;
}

TEST(SkillTextResolve, PlainTokensShowTheSheetsValueInEmberBrackets) {
  const sim::StatSheet wider = AreaUp(sim::SimScalar::Decimal("0.5"));
  // An increase so slight that the two-decimal text stays the same. It shows that the bracket
  // depends on the printed text and not on the raw values.
  const sim::StatSheet hair = AreaUp(sim::SimScalar::FromRaw(429497));
  struct Case {
    const char* Template;
    const sim::StatSheet* Sheet;
    std::string Text;
  };
  // The number decides the article, not the word in the token: "an" before 4 becomes "a", and a
  // capital A stays a capital. A plain space between a number and a lone m or s becomes a no-break
  // space, in literal text too, so the unit cannot wrap onto the next line.
  const Case cases[] = {
      {"", nullptr, ""},
      {"Every 0.33 s and 4 m, 2 mi", nullptr, "Every 0.33\u00A0s and 4\u00A0m, 2 mi"},
      {"Deals {damage} Frost dmg within {radius} m.", nullptr,
       "Deals 120 Frost dmg within 4\u00A0m."},
      {"within {radius} m.", &wider,
       std::string("within 4") + Nb + Ember + "(6)</color>" + Nb + "m."},
      // Both values print alike: no bracket.
      {"within {radius} m.", &hair, "within 4\u00A0m."},
      // A word that merely begins with m or s keeps its plain space.
      {"{radius} seconds, {radius} mi, {radius} s", nullptr, "4 seconds, 4 mi, 4\u00A0s"},
      // The bare form keeps only the bracket, with its unit.
      {"within {=radius}", &wider, std::string("within") + Nb + Ember + "(6\u00A0m)</color>"},
      {"{a:radius} and {A:radius}", nullptr, "a 4 and A 4"},
      {"{an:radius} m", &wider, std::string("a 4") + Nb + Ember + "(6)</color>" + Nb + "m"},
      // No tier token yet: the spoken number is empty, so plural.
      {"orb{s}", nullptr, "orbs"},
  };
  for (const Case& c : cases) EXPECT_EQ(R(c.Template, c.Sheet), c.Text) << c.Template;
}

TEST(SkillTextResolve, ArticlesReadTheNumberItself) {
  const sim::AbilityDef& meteor = sim::AbilityCatalog::Get(AbilityId::ArcBeam);  // length 8
  EXPECT_EQ(R("Channels {an:length} m beam", nullptr, &meteor), "Channels an 8\u00A0m beam");
  // Area also stretches the beam: 8 times 1.375 is 11. The token asks for "a", but 8 is spoken
  // with a vowel, so "an" comes out.
  const sim::StatSheet eleven = AreaUp(sim::SimScalar::Decimal("0.375"));  // 8 -> 11
  EXPECT_EQ(R("{a:length}", &eleven, &meteor), std::string("an 8") + Nb + Ember + "(11)</color>");
}

TEST(SkillTextResolve, FacetTiersShowAllThreeWithTheActiveOneBold) {
  const sim::FacetDef rising = Counting(1, 2, 3);
  const sim::FacetDef flat = Counting(1, 1, 1);
  // The orbs token shows three more than the n token, so tiers 1, 2, 3 give 4, 5, 6. The plural
  // marker reads the tier number before it.
  const char* corona = "{a-n} more orb{s}, {a-orbs} in all.";
  const auto at = [&](const sim::FacetDef& f, int tier) {
    return Resolve(corona, &sim::AbilityCatalog::Get(AbilityId::CinderOrbit), nullptr, -1, &f, tier,
                   sim::Element::None, 1, false)
        .Text;
  };
  // The noun stays plural although the bold value is 1, since three differing numbers are shown.
  const std::string tierOne = std::string("<b>1</b> / ") + Dim + "2</color> / " + Dim +
                              "3</color> more orbs, <b>4</b> / " + Dim + "5</color> / " + Dim +
                              "6</color> in all.";
  EXPECT_EQ(at(rising, 1), tierOne);
  // A facet not yet held shows tier 1 in bold.
  EXPECT_EQ(at(rising, 0), tierOne);
  EXPECT_EQ(at(rising, 3), std::string(Dim) + "1</color> / " + Dim +
                               "2</color> / <b>3</b> more orbs, " + Dim + "4</color> / " + Dim +
                               "5</color> / <b>6</b> in all.");
  // Equal tiers collapse into one unmarked number, and a lone 1 makes the noun singular.
  EXPECT_EQ(at(flat, 2), "1 more orb, 4 in all.");
}

TEST(SkillTextResolve, FacetDamageTiersFoldTheSheetIntoTheActiveTier) {
  const sim::FacetDef& backdraft = sim::FacetCatalog::Get(sim::FacetId::Backdraft);
  const sim::StatSheet doubled = Sheet({sim::Modifier::More(sim::StatId::Damage, 2)});
  // The expected text is built from the catalog's tier 2 value, so retuning the facet does not
  // break the test. Only the active tier is searched for: its bold tags must enclose both the base
  // and the doubled number.
  const std::string text = Resolve("{a-dmg}", &sim::AbilityCatalog::Get(AbilityId::FlameWall),
                                   &doubled, -1, &backdraft, 2, sim::Element::None, 1, false)
                               .Text;
  EXPECT_NE(
      text.find(std::string("<b>") +
                ui::SkillText::Format(sim::ToSingle(backdraft.A(2)), Unit::Damage) + Nb + Ember +
                "(" + ui::SkillText::Format(2 * sim::ToSingle(backdraft.A(2)), Unit::Damage) +
                ")</color></b>"),
      std::string::npos)
      << text;
}

TEST(SkillTextResolve, EachFoldReadsItsOwnStat) {
  using sim::Modifier;
  using sim::StatId;
  const auto half = sim::SimScalar::Decimal("0.5");
  // These two sheets carry only a rule and no modifier: WideArc adds a chain and FocusedBolt takes
  // one away, so a base of 2 becomes 3 or 1.
  const sim::StatSheet wide = Sheet({}, {sim::RuleId::WideArc});
  const sim::StatSheet focused = Sheet({}, {sim::RuleId::FocusedBolt});
  const sim::StatSheet fireArea =
      Sheet({Modifier::Increased(StatId::Area, half).ForElement(sim::Element::Fire)});
  const sim::StatSheet stormArea =
      Sheet({Modifier::Increased(StatId::Area, half).ForElement(sim::Element::Storm)});
  const sim::StatSheet status = Sheet({Modifier::Increased(StatId::StatusEffect, half)});
  const sim::StatSheet longer = Sheet({Modifier::Increased(StatId::Duration, half)});
  const sim::StatSheet direct = Sheet({Modifier::More(StatId::DirectDamage, 2)});
  const sim::StatSheet dash = Sheet({Modifier::Increased(StatId::DashRecharge, 1)});
  const sim::AbilityDef& arc = sim::AbilityCatalog::Get(AbilityId::ArcLightning);
  const sim::AbilityDef& field = sim::AbilityCatalog::Get(AbilityId::GlacialField);
  // Builds the expected "base (changed)" text, with the no-break space and ember tag between the
  // two numbers.
  const auto moved = [](const char* base, const char* to) {
    return std::string(base) + Nb + Ember + "(" + to + ")</color>";
  };
  struct Case {
    const char* Template;
    const sim::StatSheet* Sheet;
    const sim::AbilityDef* Def;
    std::string Text;
  };
  // Each row pairs a token with a sheet that should or should not reach it. Dash recharge is a
  // rate, so an increase of 1 doubles it and halves the time from 5 to 2.5. The last row gives a
  // duration bonus to a time that must ignore it.
  const Case cases[] = {
      {"{chain-count}", &wide, &arc, moved("2", "3")},
      {"{chain-count}", &focused, &arc, moved("2", "1")},
      {"{chain-range}", &stormArea, &arc, moved("4", "6")},
      // A fire-only area does not reach the storm chain, and the other way round.
      {"{chain-range}", &fireArea, &arc, "4"},
      {"{lingering-range}", &fireArea, nullptr, moved("2.5", "3.75")},
      {"{lingering-range}", &stormArea, nullptr, "2.5"},
      {"{duration}", &longer, &field, moved("6", "9")},
      {"{dps}", &direct, &field, moved("21", "42")},
      {"{damage}", &direct, &field, moved("7", "14")},
      {"{dash-recharge}", &dash, nullptr, moved("5", "2.5")},
      // Fixed tokens never move.
      {"{freeze-seconds} {chain-loss}", &longer, nullptr, "3 50%"},
  };
  for (const Case& c : cases) EXPECT_EQ(R(c.Template, c.Sheet, c.Def), c.Text) << c.Template;
  const sim::FacetDef& brand = sim::FacetCatalog::Get(sim::FacetId::SearingBrand);
  const std::string spct = Resolve("{a-spct}", &sim::AbilityCatalog::Get(AbilityId::CinderOrbit),
                                   &status, -1, &brand, 1, sim::Element::None, 1, false)
                               .Text;
  const std::string base = Format(sim::ToSingle(brand.A(1)), Unit::Percent);
  // The sheet's 0.5 increase to status effect makes the factor 1.5, applied to the fraction before
  // it is formatted as a percent.
  const std::string up = Format(1.5f * sim::ToSingle(brand.A(1)), Unit::Percent);
  EXPECT_NE(spct.find("<b>" + base + Nb + Ember + "(" + up + ")</color></b>"), std::string::npos)
      << spct;
}

TEST(SkillTextResolve, TheTokenTableHoldsEightySixNames) {
  const auto& names = ui::SkillText::TokenNames();
  // Adding or removing a token means updating this count, and the order matters for the two names
  // below. The assert also keeps front and back from being called on an empty list.
  ASSERT_EQ(names.size(), 86u);
  EXPECT_EQ(names.front(), "firestorm-radius");
  EXPECT_EQ(names.back(), "ground-seconds");
}

TEST(SkillTextResolve, BadInputThrows) {
  EXPECT_THROW(R("{no-such-token}"), std::out_of_range);
  EXPECT_THROW(R("{damage"), std::out_of_range);
  // Without a facet an "a-" name is a plain name and fails the lookup.
  EXPECT_THROW(R("{a-n}"), std::out_of_range);
  // This name fails with a different exception type than an unknown one, so the two failures can
  // be told apart.
  EXPECT_THROW(R("{fork-fan}"), std::invalid_argument);
  // A plain throw check could not look at the message and parameter name, so the exception is
  // caught by hand. If nothing is thrown, FAIL reports it.
  try {
    ui::SkillText::FacetToken("bogus", 1.0f);
    FAIL() << "no throw";
  } catch (const sim::ArgumentException& e) {
    EXPECT_EQ(e.Message(), "No facet token kind 'bogus'.");
    EXPECT_EQ(e.ParamName(), "kind");
  }
}

struct CommaPoint : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(SkillTextResolve, NumbersKeepTheirPointUnderADecimalCommaLocale) {
  // The locale takes ownership of the new facet, so nothing here deletes it. The combined locale
  // has no name, so the C library's locale is switched separately below.
  const std::locale before =
      std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  // Copied into a string because a later setlocale call may overwrite the buffer it returned.
  const std::string cBefore = std::setlocale(LC_ALL, nullptr);
  // Null means that locale is not installed, and the C locale then stays as it was.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  const sim::StatSheet wider = AreaUp(sim::SimScalar::Decimal("0.125"));
  const std::string text = R("{radius} m, {=radius}, 0.33 s", &wider);
  const std::string percent = Format(0.125f, Unit::Percent);
  // Both locales go back before the checks, so neither failure output nor later tests see the
  // decimal comma. The texts were already made while it was active.
  std::setlocale(LC_ALL, cBefore.c_str());
  std::locale::global(before);
  EXPECT_EQ(text, std::string("4") + Nb + Ember + "(4.5)</color>" + Nb + "m," + Nb + Ember +
                      "(4.5\u00A0m)</color>, 0.33\u00A0s");
  EXPECT_EQ(percent, "12.5%");
  if (!german) GTEST_LOG_(INFO) << "de_DE.UTF-8 is not installed; only the C++ locale was changed";
}

}  // namespace

/*
 * Turns a skill template into rich text by swapping names in braces for numbers drawn from an
 * ability definition, facet tiers or fixed tuning. Resolve walks the template once from left to
 * right and gets a Token for a name from the static table, from Dynamic or from FacetToken. The
 * token supplies a base value, a unit for printing and a Fold that tells Evaluate how the stat
 * sheet changes it. Base and evaluated values both go through Format and are compared as text,
 * which decides whether a bracket follows. The table and the colour tags are built on first use
 * and then kept.
 */
#include "ui/skilltext/SkillText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "platform/sys/Regex.h"
#include "presentation/kit/UiPalette.h"
#include "sim/combat/UltimateRules.h"
#include "sim/core/Errors.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace ui::SkillText {

using sim::AbilityDef;
using sim::SimScalar;
using sim::StatId;

// Leaves Fold at Fixed, so Evaluate returns the base untouched and Stat and Element are not read.
Token::Token(BaseFn base, SkillText::Unit unit) : Base(std::move(base)), Unit(unit) {}

// Evaluate builds its own stat context from this element and ignores the caller's, so the number
// follows the element's area even in another ability's text.
Token::Token(sim::Element element, BaseFn base)
    : Fold(Fold::ElementArea),
      Stat(StatId::Area),
      Base(std::move(base)),
      Unit(Unit::Metres),
      Element(element) {}

Token::Token(SkillText::Fold fold, sim::StatId stat, BaseFn base, SkillText::Unit unit,
             sim::Element element)
    : Fold(fold), Stat(stat), Base(std::move(base)), Unit(unit), Element(element) {}

namespace {

float F(SimScalar value) { return sim::ToSingle(value); }

// Table tokens may be built with no ability at hand; the null check runs only when a base function
// is called, so a text without an ability may use constant tokens but throws on these.
const AbilityDef& Need(const AbilityDef* def) {
  if (def == nullptr) throw std::invalid_argument("This token reads an ability definition.");
  return *def;
}

// Converts once and captures the float, so the token ignores the definition and works when it is
// null.
BaseFn Const(SimScalar value) {
  const float v = F(value);
  return [v](const AbilityDef*) { return v; };
}
// Turns a kept fraction into the loss shown to the player: a kept 0.75 becomes 0.25 and prints as
// 25%.
BaseFn OneMinus(SimScalar value) {
  const float v = 1.0f - F(value);
  return [v](const AbilityDef*) { return v; };
}
template <class Field>
BaseFn FromDef(Field field) {
  return [field](const AbilityDef* def) { return F(Need(def).*field); };
}
// The product is taken in SimScalar and converted afterwards, so rounding follows the simulation's
// arithmetic, not float's.
template <class Field>
BaseFn FromDefTimes(Field field, SimScalar factor) {
  return [field, factor](const AbilityDef* def) { return F(Need(def).*field * factor); };
}

Token Plain(BaseFn base, Unit unit) { return Token(std::move(base), unit); }
// Fire only fills the constructor's last argument; Evaluate reads Element for the ElementArea fold
// alone, which needs the two-argument constructor instead.
Token Folded(Fold fold, StatId stat, BaseFn base, Unit unit) {
  return Token(fold, stat, std::move(base), unit, sim::Element::Fire);
}
Token Area(BaseFn base) {
  return Folded(Fold::Scaled, StatId::Area, std::move(base), Unit::Metres);
}
Token HitOf(BaseFn base) {
  return Folded(Fold::Hit, StatId::Damage, std::move(base), Unit::Damage);
}

// Keeps the tokens twice over: a map for finding one by name and a vector for the order of set-up,
// which a sorted map would lose.
struct Table {
  // The transparent comparison lets find take a string_view, so a lookup builds no temporary
  // string.
  std::map<std::string, Token, std::less<>> Tokens;
  std::vector<std::string> Names;
  // The name is copied into the list before it is moved into the map; the other order would list
  // an empty or unspecified string. Names must be unique, since emplace keeps the first token
  // while the list would gain a second entry.
  void Add(std::string name, Token token) {
    Names.push_back(name);
    Tokens.emplace(std::move(name), std::move(token));
  }
};

const Table& Tokens() {
  static const Table table = [] {
    namespace T = sim::Tuning;
    using A = AbilityDef;
    Table t;
    // Damage, Metres and Seconds print alike in Format and only Percent changes the text. Metres
    // and Seconds matter in Resolve's bare form, which appends the unit, so plain counts use D to
    // get no suffix.
    const Unit D = Unit::Damage, M = Unit::Metres, S = Unit::Seconds, P = Unit::Percent;
    t.Add("firestorm-radius", Area(Const(3)));
    t.Add("icebreak-width", Area(Const(8)));
    t.Add("icebreak-travel", Area(Const(10)));
    t.Add("icebreak-freeze", Plain(Const(3), S));
    t.Add("stormline-width", Plain(Const(4), M));
    t.Add("damage", HitOf(FromDef(&A::Damage)));
    t.Add("dps", Folded(Fold::HitPerSecond, StatId::Damage, FromDef(&A::Damage), D));
    t.Add("radius", Area(FromDef(&A::Radius)));
    t.Add("length", Area(FromDef(&A::Length)));
    t.Add("splash", Area(FromDef(&A::SplashRadius)));
    t.Add("duration", Folded(Fold::Value, StatId::Duration, FromDef(&A::Duration), S));
    t.Add("delay", Plain(FromDef(&A::Delay), S));
    t.Add("knockback", Plain(FromDef(&A::Knockback), M));
    t.Add("cooldown", Folded(Fold::Time, StatId::CooldownRecovery, FromDef(&A::Cooldown), S));
    t.Add("dash-recharge",
          Folded(Fold::TimeNoContext, StatId::DashRecharge, Const(T::DashRecharge), S));
    t.Add("dash-distance", Plain(Const(T::DashSpeed * T::DashDuration), M));
    t.Add("dash-safe", Plain(Const(T::DashInvulnerable), S));
    t.Add("strike-range", Folded(Fold::Value, StatId::Area, Const(T::TempestRange), M));
    t.Add("strike-splash", Folded(Fold::Value, StatId::Area, Const(T::TempestSplashRadius), M));
    t.Add("strike-duration", Folded(Fold::Value, StatId::Duration, Const(T::TempestDuration), S));
    t.Add("sweep-distance", Plain(Const(T::FiresweepDistance), M));
    t.Add("freeze-seconds", Plain(Const(T::FreezeDuration), S));
    t.Add("shower-delay", Plain(Const(T::AfterfallDelay), S));
    t.Add("shower-damage", HitOf(Const(T::AfterfallDamage)));
    t.Add("shower-radius", Area(Const(T::AfterfallRadius)));
    t.Add("nova-radius", Area(Const(T::WideNovaRadius)));
    t.Add("lance-damage", HitOf(Const(T::ThunderlanceDamage)));
    t.Add("lance-length", Area(Const(T::ThunderlanceLength)));
    t.Add("lance-width", Area(Const(SimScalar(2) * T::ThunderlanceRadius)));
    t.Add("backdraft-damage", HitOf(Const(T::BackdraftDamage)));
    t.Add("backdraft-radius", Area(Const(T::BackdraftRadius)));
    t.Add("crater-dps", HitOf(Const(T::ImpactCraterDps)));
    t.Add("crater-radius", Area(Const(T::ImpactCraterRadius)));
    t.Add("lingering-frost-seconds", Plain(Const(T::LingeringFrostSeconds), S));
    t.Add("crater-seconds", Plain(Const(T::ImpactCraterSeconds), S));
    t.Add("pyro-splash", Area(FromDefTimes(&A::SplashRadius, T::PyroblastArea)));
    t.Add("pyro-damage", HitOf(FromDefTimes(&A::Damage, T::PyroblastMore)));
    // The stat given here is a filler: the ChainCount fold looks at rules on the sheet, not at a
    // stat.
    t.Add("chain-count", Folded(Fold::ChainCount, StatId::Damage, Const(2), D));
    t.Add("chain-range", Folded(Fold::ChainRange, StatId::Damage, Const(T::ArcChainRange), M));
    t.Add("chain-loss", Plain(OneMinus(T::ArcChainFraction), P));
    t.Add("ramp-step", Folded(Fold::HitPerSecond, StatId::Damage,
                              FromDefTimes(&A::Damage, T::DeepeningColdPerSecond), D));
    t.Add("ramp-cap", Folded(Fold::HitPerSecond, StatId::Damage,
                             FromDefTimes(&A::Damage, T::DeepeningColdCap), D));
    t.Add("taunt-radius", Area(Const(T::EffigyTauntRadius)));
    t.Add("fire-dance-travel", Area(Const(4)));
    t.Add("lifeline-range", Area(Const(10)));
    t.Add("summon-damage", HitOf(Const(T::EffigySummonDamage)));
    t.Add("orbs", Plain(Const(3), D));
    t.Add("orb-radius", Area(Const(T::CinderOrbHitRadius)));
    t.Add("orbit-radius", Plain(Const(T::CinderOrbitRadius), M));
    t.Add("sling-reach", Plain(Const(T::SlingshotReach), M));
    t.Add("sling-damage", HitOf(Const(T::SlingshotDamageByTier[0])));
    t.Add("lance-knockback", Plain(Const(1), M));
    t.Add("sling-radius", Area(Const(T::SlingshotRadius)));
    t.Add("echo-delay", Plain(Const(T::EchoingNovaDelay), S));
    t.Add("echo-damage", HitOf(Const(T::EchoingNovaDamageByTier[0])));
    t.Add("shatter-damage", HitOf(Const(T::ShatteringEffigyDamage)));
    t.Add("pulse-damage", HitOf(Const(T::FrozenIdolPulseDamage)));
    t.Add("idol-seconds", Plain(Const(T::FrozenIdolSeconds), S));
    t.Add("thunder-radius", Area(Const(T::DistantThunderRadius)));
    t.Add("effigy-health", Plain(Const(T::EffigyHealthFraction), P));
    t.Add("idol-health", Plain(Const(T::FrozenIdolHealthFraction), P));
    t.Add("stun-seconds", Plain(Const(T::ThunderstruckSecondsByTier[0]), S));
    t.Add("aftershock-delay", Plain(Const(T::AftershockDelay), S));
    t.Add("aftershock-damage", HitOf(Const(T::AftershockDamageByTier[0])));
    t.Add("shock-range", Plain(Const(T::ShockRange), M));
    t.Add("overload-range", Plain(Const(T::OverloadShockRange), M));
    t.Add("lingering-range", Token(sim::Element::Fire, Const(T::LingeringFlamesRange)));
    t.Add("wildfire-radius", Token(sim::Element::Fire, Const(T::WildfireSplashRadius)));
    t.Add("wildfire-share", Plain(Const(T::WildfireShare), P));
    t.Add("quickening-share", Plain(Const(T::QuickeningShare), P));
    t.Add("unyielding-less", Plain(OneMinus(T::UnyieldingReviveMore), P));
    t.Add("unyielding-seconds", Plain(Const(T::UnyieldingInvulnerableSeconds), S));
    t.Add("closecall-share", Plain(Const(T::CloseCallShare), P));
    t.Add("spread-radius", Plain(Const(T::VolatileExplosionRadius), M));
    t.Add("chain-share", Plain(Const(T::ChainReactionStoreShare), P));
    t.Add("fork-share", Plain(Const(T::BoltForkFraction), P));
    t.Add("pierce-loss", Plain(OneMinus(T::BoltPierceFade), P));
    t.Add("explosive-share", Plain(Const(T::BoltExplosiveFraction), P));
    t.Add("boulder-damage", HitOf(Const(T::RollingBoulderDamage)));
    t.Add("brand-seconds", Plain(Const(T::SearingBrandSeconds), S));
    t.Add("sentinel-damage", HitOf(Const(T::SentinelDamage)));
    t.Add("detonation-radius", Area(Const(T::DetonationRadius)));
    t.Add("discharge-radius", Area(Const(T::DischargeRadius)));
    t.Add("discharge-interval", Plain(Const(T::DischargeInterval), S));
    t.Add("trail-seconds", Plain(Const(T::ChargedTrailSeconds), S));
    t.Add("ground-seconds", Plain(Const(T::StaticGroundSeconds), S));
    return t;
  }();
  return table;
}

// Names whose value needs a tier and so cannot sit in the static table. Each must have a matching
// branch in Dynamic, and a new branch must be added here too, or Resolve sends the name to Lookup
// outside ultimate facet texts.
constexpr std::array<std::string_view, 10> DynamicNames{
    "fork-fan",           "icebreak-damage",    "firestorm-damage",
    "stormline-damage",   "heatshock-radius",   "eruption-interval",
    "heatshock-seconds",  "glacial-draw-speed", "lightning-rod-bonus",
    "glacial-draw-freeze"};

bool IsDynamic(std::string_view name) {
  for (std::string_view d : DynamicNames)
    if (d == name) return true;
  return false;
}

// Builds the token for one tier on each call; TierNumbers calls it for tiers 1 to 3, while
// Resolve's single-number path calls it once with the ultimate's tier.
Token Dynamic(std::string_view name, int tier, const sim::FacetDef* facet) {
  namespace U = sim::UltimateRules;
  if (name == "fork-fan") {
    if (facet == nullptr) throw std::invalid_argument("fork-fan reads a facet.");
    // Takes one from the facet's value before multiplying by the spread, so a value of 3 gives
    // twice BoltForkSpreadDegrees and a value of 1 gives zero.
    return FacetToken("n", F((facet->A(tier) - 1) * sim::Tuning::BoltForkSpreadDegrees));
  }
  if (name == "icebreak-damage") return FacetToken("dmg", F(U::IcebreakDamage(tier)));
  if (name == "firestorm-damage") return FacetToken("dmg", F(U::FirestormDamage(tier)));
  if (name == "stormline-damage") return FacetToken("dmg", F(U::StormlineDamageAt(tier)));
  // The same at each tier, so TierNumbers folds the three into a single number.
  if (name == "heatshock-radius") return FacetToken("area", 3.0f);
  if (name == "eruption-interval") return FacetToken("s", F(U::EruptionInterval(tier)));
  if (name == "heatshock-seconds") return FacetToken("stun", F(U::HeatShockSeconds(tier)));
  if (name == "glacial-draw-speed") return Plain(Const(U::GlacialDrawSpeedAt(tier)), Unit::Metres);
  if (name == "lightning-rod-bonus") return FacetToken("pct", F(U::LightningRodBonus(tier)));
  if (name == "glacial-draw-freeze")
    return FacetToken("freeze", F(U::GlacialDrawFreezeSeconds(tier)));
  throw std::out_of_range("No skill text token '" + std::string(name) + "'.");
}

// The reference stays valid because the table is static and never changed after it is built.
const Token& Lookup(std::string_view name) {
  const auto& tokens = Tokens().Tokens;
  const auto it = tokens.find(name);
  if (it == tokens.end())
    throw std::out_of_range("No skill text token '" + std::string(name) + "'.");
  return it->second;
}

// Clamping keeps each channel within 0 to 255, so it takes exactly two hex digits and the tag
// always fits the buffer. A channel of 0.5 gives 127.5, rounds to 128 and prints as 80.
std::string HexTag(const presentation::Colour& c) {
  const auto byte = [](float v) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "<color=#%02X%02X%02X>", byte(c.r), byte(c.g), byte(c.b));
  return buffer;
}

const std::string& DimOpen() {
  static const std::string tag = HexTag(presentation::UiPalette::SandstoneDim);
  return tag;
}

// The template's word decides only the capital; the number decides between the two forms. "A"
// before 8 gives "An ", and "an" before 5 gives "a ". The space after the article is part of the
// result.
std::string Article(std::string_view word, std::string_view number) {
  const bool an = TakesAn(number);
  const bool upper = !word.empty() && word[0] >= 'A' && word[0] <= 'Z';
  if (upper) return an ? "An " : "A ";
  return an ? "an " : "a ";
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

const std::vector<std::string>& TokenNames() { return Tokens().Names; }

// The kind picks both unit and fold, so it decides whether the sheet can move the number: "m", "s"
// and "push" stay fixed, while "area", "duration" and "dmg" follow a stat.
Token FacetToken(std::string_view kind, float value) {
  const auto base = [value](const AbilityDef*) { return value; };
  const auto fixed = [&](Unit unit) { return Plain(base, unit); };
  if (kind == "n") return fixed(Unit::Damage);
  if (kind == "m") return fixed(Unit::Metres);
  if (kind == "s") return fixed(Unit::Seconds);
  if (kind == "pct") return fixed(Unit::Percent);
  // Both kinds use Hit, not HitPerSecond, so a facet's "dps" value is taken as already per second
  // and is not divided by the ability's tick interval.
  if (kind == "dmg" || kind == "dps") return Folded(Fold::Hit, StatId::Damage, base, Unit::Damage);
  if (kind == "orbs") {
    // The facet value is an addition to three orbs, so a value of 2 reads as 5.
    const float v = value + 3.0f;
    return Plain([v](const AbilityDef*) { return v; }, Unit::Damage);
  }
  if (kind == "spct")
    return Folded(Fold::GeneralStatusEffect, StatId::StatusEffect, base, Unit::Percent);
  if (kind == "area") return Folded(Fold::Scaled, StatId::Area, base, Unit::Metres);
  if (kind == "push") return fixed(Unit::Metres);
  if (kind == "stun" || kind == "freeze") return fixed(Unit::Seconds);
  if (kind == "duration") return Folded(Fold::Value, StatId::Duration, base, Unit::Seconds);
  throw sim::ArgumentException("No facet token kind '" + std::string(kind) + "'.", "kind");
}

// Number of ticks in a second for a per-second token, otherwise 1: an interval of 0.25 gives 4. A
// null definition or a zero interval also gives 1, which avoids a division by zero.
float PerSecond(const Token& token, const AbilityDef* def) {
  if (def != nullptr && token.Fold == Fold::HitPerSecond && def->TickInterval > SimScalar::Zero)
    return 1.0f / F(def->TickInterval);
  return 1.0f;
}

// Takes the base before any per-second factor, because the Hit folds apply PerSecond themselves;
// passing a multiplied base would count the ticks twice.
float Evaluate(const Token& token, const AbilityDef* def, const sim::StatSheet& sheet,
               const sim::StatContext& context, float baseValue) {
  const SimScalar base = sim::FromSingle(baseValue);
  switch (token.Fold) {
    case Fold::Hit:
    case Fold::HitPerSecond:
      // DirectDamage is read as a multiplier on 1 and without the context. If the sheet turns a
      // base of 20 into 30 and DirectDamage is 1.1, a hit shows 33, and a per-second token ticking
      // every 0.5 s shows 66.
      return F(sheet.Value(StatId::Damage, base, context) *
               sheet.Value(StatId::DirectDamage, SimScalar::One)) *
             PerSecond(token, def);
    case Fold::Scaled:
      // Asks the sheet what becomes of 1 and multiplies the base by that, whereas the Value fold
      // hands the base itself to the sheet. The two agree only while the sheet's result is
      // proportional to the base.
      return F(sheet.Value(token.Stat, SimScalar::One, context)) * baseValue;
    case Fold::Value:
      return F(sheet.Value(token.Stat, base, context));
    case Fold::Time:
      return F(sheet.Time(token.Stat, base, context));
    case Fold::TimeNoContext:
      return F(sheet.Time(token.Stat, base));
    case Fold::ChainCount:
      // WideArc replaces the base count with 3 and FocusedBolt then takes one away, so a base of 2
      // gives 3, 1, or 2 again when both rules are held.
      return (sheet.Has(sim::RuleId::WideArc) ? 3.0f : baseValue) -
             (sheet.Has(sim::RuleId::FocusedBolt) ? 1.0f : 0.0f);
    case Fold::ChainRange: {
      // WideArc replaces the range outright, and the area multiplier then applies to whichever
      // range was chosen.
      const float range =
          sheet.Has(sim::RuleId::WideArc) ? F(sim::Tuning::WideArcRange) : baseValue;
      // A fixed context for ArcLightning with no slot, so the range reads the same in whichever
      // ability's text it appears.
      const sim::StatContext storm(sim::Element::Storm, sim::AbilityId::ArcLightning, -1,
                                   sim::ReactedState::None, sim::StatusKind::None);
      return range * F(sheet.Value(StatId::Area, SimScalar::One, storm));
    }
    case Fold::GeneralStatusEffect:
      return F(sheet.Value(token.Stat, SimScalar::One)) * baseValue;
    case Fold::ElementArea: {
      const sim::StatContext area(token.Element, sim::AbilityId::None, -1, sim::ReactedState::None,
                                  sim::StatusKind::None);
      return F(sheet.Value(StatId::Area, SimScalar::One, area)) * baseValue;
    }
    case Fold::Fixed:
      break;
  }
  return baseValue;
}

std::string Format(float value, Unit unit) {
  if (unit == Unit::Percent) value *= 100.0f;
  double v = static_cast<double>(value);
  // Two decimals, midpoints away from zero, as the invariant culture prints.
  v = std::round(v * 100.0) / 100.0;
  // A small negative such as -0.001 rounds to negative zero, which would print a minus sign; this
  // makes it plain zero. Infinity and NaN pass through and print as words.
  if (v == 0.0 || !std::isfinite(v)) v = std::isfinite(v) ? 0.0 : v;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  // Trimming runs only when there is a point, so "100.00" becomes "100" and stops there, and text
  // without a point keeps its last characters.
  if (const auto dot = text.find('.'); dot != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  if (unit == Unit::Percent) text += '%';
  return text;
}

// Judges by the sound of the whole part, so anything after the point is ignored and "8.5" takes
// "an" like "8", "80" and "800". An empty whole part gives "a".
bool TakesAn(std::string_view number) {
  const std::string_view whole = number.substr(0, number.find('.'));
  if (whole.empty()) return false;
  if (whole[0] == '8') return true;
  // The length test asks whether the leading two digits are spoken as eleven or eighteen: "11" and
  // "18000" are, while "110" and "1800" start with "one".
  return whole.size() % 3 == 2 && (whole.starts_with("11") || whole.starts_with("18"));
}

const std::string& EmberOpen() {
  static const std::string tag = HexTag(presentation::UiPalette::Ember);
  return tag;
}

std::string Ember(std::string_view text) {
  std::string out = EmberOpen();
  out += text;
  out += "</color>";
  return out;
}

std::string Moved(float baseValue, float effective, Unit unit) {
  std::string base = Format(baseValue, unit);
  const std::string moved = Format(effective, unit);
  // Compares the printed text, not the floats, so a move from 5 to 5.001 shows no bracket.
  if (moved == base) return base;
  base += Nb;
  base += Ember("(" + moved + ")");
  return base;
}

// Builds the three-tier list and reports through spoken the number that a following article or
// plural should agree with. The sheet is applied to the active tier alone. With bases 10, 15 and
// 20, tier 2 active and moved to 18, the result is a dim 10, a bold 15 with (18) in ember, and a
// dim 20.
std::string TierNumbers(const std::function<Token(int)>& tokenAt, int active, const AbilityDef* def,
                        const sim::StatSheet& sheet, const sim::StatContext& context,
                        std::string& spoken) {
  std::array<std::string, 3> items;
  // A tier outside 1 to 3 is pulled to the nearest end, so 0 marks the first tier and one entry is
  // always active.
  const int a = std::clamp(active, 1, 3);
  std::string current;
  for (int t = 1; t <= 3; ++t) {
    const Token token = tokenAt(t);
    const float base = token.Base(def);
    // Evaluate includes the per-second factor, so the base needs it too, or the two texts would
    // differ without any bonus.
    items[t - 1] = Format(base * PerSecond(token, def), token.Unit);
    if (t == a) {
      const std::string moved = Format(Evaluate(token, def, sheet, context, base), token.Unit);
      current = items[t - 1];
      if (moved != current) {
        current += Nb;
        current += Ember("(" + moved + ")");
      }
    }
  }
  // Tiers that print alike collapse to one number without bold or dim tags, though the active
  // tier's bracket stays.
  if (items[0] == items[1] && items[1] == items[2]) {
    spoken = items[a - 1];
    return current;
  }
  // A list that begins with 1 still names larger numbers, so "1 / 2 / 3" must read as plural;
  // reporting "2" makes a later {s} print its letter.
  spoken = items[0] == "1" ? "2" : items[0];
  std::string out;
  for (int t = 1; t <= 3; ++t) {
    if (t > 1) out += " / ";
    if (t == a) {
      out += "<b>" + current + "</b>";
    } else {
      out += DimOpen();
      out += items[t - 1];
      out += "</color>";
    }
  }
  return out;
}

SkillDescription Resolve(std::string_view templateText, const AbilityDef* def,
                         const sim::StatSheet* sheet, int slot, const sim::FacetDef* facet,
                         int tier, sim::Element element, int ultimateTier, bool ultimateFacet) {
  // Without a sheet the neutral one stands in, so the rest of the code needs no null check.
  const sim::StatSheet& s = sheet != nullptr ? *sheet : *sim::StatSheet::Neutral();
  sim::StatContext context = sim::StatContext::None;
  // An ability with no element of its own takes the caller's, so stats tied to an element are read
  // for the one in use. Without a definition the context stays None.
  if (def != nullptr)
    context = sim::StatContext(def->Element == sim::Element::None ? element : def->Element, def->Id,
                               slot, sim::ReactedState::None, sim::StatusKind::None);
  // Glues a digit to a lone "m" or "s" in the template's literal text, so "3 m" cannot break
  // across lines while "3 seconds" still can. Numbers from tokens are not there yet; unitSpacing
  // handles those.
  const std::string text =
      platform::Regex::ReplaceAll("(?<=\\d) (?=[ms](?![A-Za-z{]))", templateText, Nb);
  const std::string_view t = text;
  std::string out;
  out.reserve(t.size() + 32);
  std::string spoken;
  std::size_t cursor = 0;
  // Does the same for a unit right after a token, so it must run once the cursor has passed the
  // closing brace and the number is written. It consumes only the space; the letter is copied with
  // the next stretch of text.
  const auto unitSpacing = [&] {
    if (cursor + 1 < t.size() && t[cursor] == ' ' &&
        (t[cursor + 1] == 'm' || t[cursor + 1] == 's') &&
        (cursor + 2 == t.size() || !IsLetter(t[cursor + 2]))) {
      out += Nb;
      cursor += 1;
    }
  };
  while (cursor < t.size()) {
    const std::size_t open = t.find('{', cursor);
    if (open == std::string_view::npos) {
      out += t.substr(cursor);
      break;
    }
    const std::size_t close = t.find('}', open);
    if (close == std::string_view::npos)
      throw std::out_of_range("A '{' at " + std::to_string(open) + " has no closing '}'.");
    out += t.substr(cursor, open - cursor);
    std::string_view name = t.substr(open + 1, close - open - 1);
    cursor = close + 1;
    // Plural ending for the last spoken number: only the exact text "1" drops the letter, so "1.5"
    // or no number yet keeps it.
    if (name == "s") {
      if (spoken != "1") out += 's';
      continue;
    }
    bool bare = false;
    // The "=" mark must come off before the article is split, since it stands first in the braces.
    if (name.starts_with('=')) {
      bare = true;
      name.remove_prefix(1);
    }
    std::string_view article;
    // Splits at the first colon, so "A:damage" gives the article "A" and the name "damage".
    if (const auto colon = name.find(':'); colon != std::string_view::npos) {
      article = name.substr(0, colon);
      name = name.substr(colon + 1);
    }
    // The prefix picks the facet's value and the rest is the kind for FacetToken, so "a-dmg" reads
    // A at each tier as damage. Without a facet such a name goes on to the lookups below.
    if (facet != nullptr && (name.starts_with("a-") || name.starts_with("b-"))) {
      const bool first = name[0] == 'a';
      const std::string_view kind = name.substr(2);
      const auto at = [&](int tierAt) {
        return FacetToken(kind, F(first ? facet->A(tierAt) : facet->B(tierAt)));
      };
      std::string said;
      // The list is built before the article is written, because the article depends on the number
      // it reports.
      const std::string numbers = TierNumbers(at, tier, def, s, context, said);
      if (!article.empty()) out += Article(article, said);
      out += numbers;
      spoken = said;
      unitSpacing();
      continue;
    }
    // The static table wins over the tier list, so a fixed token in an ultimate facet's text keeps
    // its single number, and a name found in neither place throws in Dynamic.
    const bool missing = Tokens().Tokens.find(name) == Tokens().Tokens.end();
    if ((ultimateFacet && missing) || (facet != nullptr && name == "fork-fan")) {
      // A facet's own tier takes precedence; the ultimate's tier is used only when no facet is
      // given.
      const int active = facet != nullptr ? tier : ultimateTier;
      const auto at = [&](int tierAt) { return Dynamic(name, tierAt, facet); };
      std::string said;
      out += TierNumbers(at, active, def, s, context, said);
      spoken = said;
      unitSpacing();
      continue;
    }
    // Outside a tier list a tier-dependent name shows just the value for the ultimate's tier. A
    // "fork-fan" without a facet arrives here and throws.
    const Token token = IsDynamic(name) ? Dynamic(name, ultimateTier, facet) : Lookup(name);
    const float base = token.Base(def);
    const std::string number = Format(base * PerSecond(token, def), token.Unit);
    const std::string moved = Format(Evaluate(token, def, s, context, base), token.Unit);
    // The bare form prints the evaluated number alone, in brackets even when it equals the base.
    // The preceding space becomes non-breaking to hold it to the word before, and the unit goes
    // inside the brackets.
    if (bare) {
      if (!out.empty() && out.back() == ' ') {
        out.pop_back();
        out += Nb;
      }
      std::string suffix;
      if (token.Unit == Unit::Metres) suffix = std::string(Nb) + "m";
      if (token.Unit == Unit::Seconds) suffix = std::string(Nb) + "s";
      out += Ember("(" + moved + suffix + ")");
      continue;
    }
    if (!article.empty()) out += Article(article, number);
    out += number;
    if (moved != number) {
      out += Nb;
      out += Ember("(" + moved + ")");
    }
    unitSpacing();
  }
  return SkillDescription(std::move(out));
}

}  // namespace ui::SkillText

/*
 * Turns relic tiers, room modifiers, stat modifiers and skill nodes into English text, taking
 * numbers mostly from the catalogs and tuning constants. Small formatters round and trim the
 * numbers, name helpers supply the nouns, and the larger functions join them into sentences. Item
 * describes one relic tier through Text, while ItemChange describes the step between two tiers
 * through Change; both send the treads and prism relics to shared wording before their switch.
 * Missing definitions and unhandled relics, room kinds or modifier kinds give an empty string. The
 * functions keep no state between calls apart from a constant name table.
 */
#include "ui/skilltext/BuildText.h"

#include <charconv>
#include <cmath>
#include <map>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/Tuning.h"
#include "ui/skilltext/SkillText.h"

namespace ui::BuildText {

namespace {

using sim::AbilityId;
using sim::RelicId;
using sim::SimScalar;

// Simulation values become float here, for display only; comparisons that choose a wording are
// mostly made on the SimScalar itself.
float Fl(SimScalar v) { return sim::ToSingle(v); }

// Rounded to `decimals` with midpoints to even, printed with at least
// `least` decimals and no trailing zeros beyond them.
std::string Fixed(double v, int decimals, int least) {
  // Rounds before printing, using the current rounding mode, which is to even by default. With two
  // decimals 0.125 becomes 12.5, then 12, and prints as 0.12.
  const double scale = std::pow(10.0, decimals);
  v = std::nearbyint(v * scale) / scale;
  // Looks idle but replaces negative zero with positive zero, since the two compare equal. Without
  // it a tiny negative value would print with a minus sign.
  if (v == 0.0) v = 0.0;
  // The largest float has 39 digits before the point, or 41 after P multiplies by 100, so 64
  // characters also leave room for the sign and decimals.
  char buffer[64];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
  std::string text(buffer, r.ptr);
  if (decimals > 0) {
    const std::size_t dot = text.find('.');
    // Stops once `least` decimals remain. With least 0, "2.00" shrinks to "2." and the next step
    // drops the point; with least 1 it stops at "2.0".
    while (text.size() > dot + 1 + static_cast<std::size_t>(least) && text.back() == '0')
      text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  if (text == "-0") text = "0";
  return text;
}

std::string Int(int v) { return std::to_string(v); }

// Null when the catalog has no such ability, so callers must test the result before reading it.
const sim::AbilityDef* Def(AbilityId id) {
  const sim::AbilityDef* def = nullptr;
  return sim::AbilityCatalog::TryGet(id, def) ? def : nullptr;
}

// A modifier the tier lacks reads as 0. More would print that multiplier as -100, so an optional
// modifier needs a size test first, as Text does for the second one of a prism.
float M(const sim::TierDef& t, std::size_t i) {
  return i < t.Modifiers.size() ? Fl(t.Modifiers[i].Value) : 0.0f;
}

sim::StatusKind FirstStatus(const sim::TierDef& t) {
  return t.Modifiers.empty() ? sim::StatusKind::None : t.Modifiers[0].Status;
}

// These relics share one wording, with the status taken from their first modifier, so they need no
// case in the switches below.
bool IsPrism(RelicId id) {
  return id == RelicId::PlasmaPrism || id == RelicId::EmberHeart || id == RelicId::RimeHeart ||
         id == RelicId::StormHeart || id == RelicId::SteamPrism || id == RelicId::BlizzardPrism;
}

// Holds three words because they can differ: the storm set deals "Storm" damage, leaves a line of
// "lightning" and gives immunity to "storm" ground. Text uses the first two and Change uses
// Ground.
struct TreadsOf {
  AbilityId Line;
  AbilityId Blast;
  const char* Element;
  const char* LineName;
  const char* Ground;
};

// Doubles as the test for a treads relic; `out` is left untouched when the result is false.
bool TreadsFor(RelicId id, TreadsOf& out) {
  switch (id) {
    case RelicId::EmberTreads:
      out = {AbilityId::EmberTrail, AbilityId::EmberBlast, "Fire", "fire", "fire"};
      return true;
    case RelicId::FrostTreads:
      out = {AbilityId::FrostTrail, AbilityId::FrostBlast, "Frost", "frost", "frost"};
      return true;
    case RelicId::StormTreads:
      out = {AbilityId::StormTrail, AbilityId::StormBlast, "Storm", "lightning", "storm"};
      return true;
    default:
      return false;
  }
}

// A and B have no fixed meaning: depending on the relic they are a fraction, a multiplier, a
// count, a time, a distance or an on/off flag. Check the relic's case before changing its tier
// values.
std::string Text(RelicId id, const sim::TierDef& t) {
  namespace T = sim::Tuning;
  const float a = Fl(t.A), b = Fl(t.B);
  TreadsOf treads{};
  if (TreadsFor(id, treads))
    return Treads(t, treads.Line, treads.Blast, treads.Element, treads.LineName);
  if (IsPrism(id)) {
    std::string text = "Hits deal " + More(M(t, 0)) + "% more dmg to " +
                       ItemStatusName(FirstStatus(t)) + " enemies.";
    if (t.Modifiers.size() > 1)
      text += " " + More(M(t, 1)) + "% more " + StatusNoun(t.Modifiers[1].Status) + " effect.";
    return text;
  }
  switch (id) {
    case RelicId::FrostShell:
      // A cooldown of exactly 1 gets its own phrase, which avoids "once every 1 s".
      return "When hit, deals " + P(a) + "% of the hit as Frost dmg to enemies within " + N(b) +
             " m and Chills them. " +
             (T::FrostTalismanCooldown == SimScalar(1)
                  ? std::string("At most once per second.")
                  : "At most once every " + N(Fl(T::FrostTalismanCooldown)) + " s.");
    case RelicId::BloodVial:
      return "Regain " + P(a) + "% of the health you lose over " + N(b) + " s.";
    case RelicId::SigilOfRecovery:
      // The rule on the tier, not the tier number, decides whether the reset sentence appears.
      // OverchargeRod, SwiftWraps and IronCharm add their extra sentence the same way.
      return More(M(t, 0)) + "% more ability cooldown recovery rate." +
             (t.Rule == sim::RuleId::WandReset
                  ? " Each cast has a " + P(a) + "% chance to reset its cooldown."
                  : std::string());
    case RelicId::LastBreath:
      // A is a count of saves and B a time in seconds, where zero drops the second sentence.
      return std::string(t.A >= SimScalar(2) ? "Twice" : "Once") +
             " per room, a killing hit leaves you at 1 health." +
             (t.B > SimScalar::Zero ? " You can't be hurt for " + N(b) + " s after."
                                    : std::string());
    case RelicId::EchoStone:
      // B is the number of copies. From 2 up, the text lists the delay and twice the delay: 0.15
      // would read "0.15 s and 0.3 s later".
      if (t.B >= SimScalar(2))
        return "Every " + Ord(a) + " basic attack fires " + N(b) + " copies, " +
               S(Fl(T::EchoStoneDelay)) + " s and " + S(Fl(SimScalar(2) * T::EchoStoneDelay)) +
               " s later.";
      return "Every " + Ord(a) + " basic attack fires a copy " + S(Fl(T::EchoStoneDelay)) +
             " s later.";
    case RelicId::FarLens:
      return "Basic attacks deal more dmg the farther the target: none at " + N(Fl(T::LensNear)) +
             " m, up to " + P(a) + "% more at " + N(Fl(T::LensFar)) + " m and beyond.";
    case RelicId::NearLens:
      return "Basic attacks deal more dmg the nearer the target: none at " + N(Fl(T::LensNear)) +
             " m, up to " + P(a) + "% more at point-blank.";
    case RelicId::OverchargeRod:
      return More(M(t, 0)) + "% more ability dmg." +
             (t.Rule == sim::RuleId::OverchargeCrit
                  ? " Their hits have a " + P(a) + "% chance to crit for " +
                        N(Fl(T::CritMultiplier)) + "x dmg."
                  : std::string());
    case RelicId::ConductorsBaton:
      return "Ability hits mark enemies for " + N(Fl(T::MarkSeconds)) + " s. Marked enemies take " +
             P(a) + "% more dmg from all sources.";
    case RelicId::SwiftWraps:
      return More(M(t, 0)) + "% more move speed." +
             (t.Rule == sim::RuleId::SwiftWraps
                  ? std::string(" Free Pathing lets you move through enemies. Walls and "
                                "obstacles still block you.")
                  : std::string());
    case RelicId::SprintersLaces:
      // The mere presence of a second modifier adds the dash charge text; its value is not read,
      // so the +1 is fixed wording.
      return More(M(t, 0)) + "% more dash recharge rate." +
             (t.Modifiers.size() > 1 ? std::string(" +1 dash charge.") : std::string());
    case RelicId::RallyBoots:
      // A and B are multipliers here: 1.2 prints as 20% more. B counts as a damage bonus only
      // above 1, the value that changes nothing.
      return "At the end of each dash, you and living allies within " + N(Fl(T::RallyRadius)) +
             " m gain " + More(a) + "% more move speed" +
             (t.B > SimScalar(1) ? " and " + More(b) + "% more dmg" : std::string()) + " for " +
             N(Fl(T::RallySeconds)) + " s.";
    case RelicId::IronCharm:
      // The first modifier and A are damage multipliers, so 0.9 prints as 10% less, while B is a
      // plain fraction of health.
      return Less(M(t, 0)) + "% less dmg taken." +
             (t.Rule == sim::RuleId::IronPendantLow
                  ? " Another " + Less(a) + "% less while under " + P(b) + "% health."
                  : std::string());
    // B serves as a flag that picks the refill wording; its size is not shown.
    case RelicId::WardStone:
      return "A ward worth " + P(a) + "% of your max health, " +
             (t.B > SimScalar::Zero
                  ? std::string("refilled at the start of every room.")
                  : std::string("refilled when bought and when you are fully healed.")) +
             " When it breaks, it stuns enemies within " + N(Fl(T::WardStunRadius)) + " m for " +
             N(Fl(T::WardStunSeconds)) + " s.";
    case RelicId::PhantomVeil:
      return P(a) + "% chance to dodge a hit." +
             (t.B > SimScalar::Zero ? " A dodge returns a dash charge, at most once every " +
                                          N(Fl(T::PhantomRefundCooldown)) + " s."
                                    : std::string());
    default:
      return {};
  }
}

// `third` means the step from tier 2 to 3, otherwise it is 1 to 2. Most relics word the two steps
// differently: one raises a number and the other announces a new effect through New.
std::string Change(RelicId id, const sim::TierDef& from, const sim::TierDef& to, bool third) {
  namespace T = sim::Tuning;
  TreadsOf treads{};
  if (TreadsFor(id, treads)) {
    if (third) return New("immune to " + std::string(treads.Ground) + " ground");
    // The explosion's size and damage come from the blast ability, not from the tier, so a missing
    // definition leaves nothing to print.
    const sim::AbilityDef* blast = Def(treads.Blast);
    if (blast == nullptr) return {};
    return New(N(Fl(blast->Radius)) + " m, " + N(Fl(blast->Damage)) + " dmg explosion at dash end");
  }
  if (IsPrism(id)) {
    const std::string line = Move("vs " + ItemStatusName(FirstStatus(to)),
                                  "+" + More(M(from, 0)) + "%", "+" + More(M(to, 0)) + "%");
    return third ? line + ", +" + More(M(to, 1)) + "% effect" : line;
  }
  const float fa = Fl(from.A), ta = Fl(to.A), fb = Fl(from.B), tb = Fl(to.B);
  // Shared by relics whose first modifier is a growing multiplier. Going from 1.1 to 1.2 with the
  // label "Move speed" gives "Move speed +10% → +20%".
  const auto more1 = [&](std::string_view label) {
    return Move(label, "+" + More(M(from, 0)) + "%", "+" + More(M(to, 0)) + "%");
  };
  switch (id) {
    case RelicId::FrostShell:
      return third ? Move("Burst radius", N(fb) + " m", N(tb) + " m")
                   : Move("Burst", P(fa) + "%", P(ta) + "%") + " of the hit";
    case RelicId::BloodVial: {
      const std::string line = Move("Regained", P(fa) + "%", P(ta) + "%");
      return third ? line + ", over " + N(tb) + " s" : line;
    }
    case RelicId::SigilOfRecovery:
      return third ? New(P(ta) + "% chance to reset on cast") : more1("Cooldown recovery");
    case RelicId::LastBreath:
      // The counts 1 and 2 are written out here, while Text picks Once or Twice from A. Changing
      // the number of saves means updating both places.
      return third ? Move("Saves per room", "1", "2")
                   : New("can't be hurt for " + N(tb) + " s after");
    case RelicId::EchoStone:
      // The copy count is fixed wording too, whereas Text prints it from B.
      return third ? New("2 copies, " + S(Fl(T::EchoStoneDelay)) + " s apart")
                   : Move("Copy every", Ord(fa), Ord(ta));
    case RelicId::FarLens:
    case RelicId::NearLens:
      return Move("Max bonus", "+" + P(fa) + "%", "+" + P(ta) + "%");
    case RelicId::OverchargeRod:
      return third ? New(P(ta) + "% chance to crit for " + N(Fl(T::CritMultiplier)) + "x dmg")
                   : more1("Damage");
    case RelicId::ConductorsBaton:
      return Move("Mark bonus", "+" + P(fa) + "%", "+" + P(ta) + "%");
    case RelicId::SwiftWraps:
      return third ? New("Free Pathing through enemies") : more1("Move speed");
    case RelicId::SprintersLaces:
      return third ? New("+1 dash charge") : more1("Dash recharge");
    case RelicId::RallyBoots:
      return third ? New("buff adds " + More(tb) + "% more dmg")
                   : Move("Speed buff", "+" + More(fa) + "%", "+" + More(ta) + "%");
    case RelicId::IronCharm:
      // Less returns a bare number, so the sign is added here, as a true minus character rather
      // than a hyphen.
      return third ? New(Less(ta) + "% less again under " + P(tb) + "% health")
                   : Move("Damage taken", "\u2212" + Less(M(from, 0)) + "%",
                          "\u2212" + Less(M(to, 0)) + "%");
    case RelicId::WardStone:
      return third ? New("ward refills at the start of every room")
                   : Move("Ward", P(fa) + "%", P(ta) + "%") + " of max health";
    case RelicId::PhantomVeil: {
      const std::string line = Move("Dodge", P(fa) + "%", P(ta) + "%");
      return third ? line + ", refunds a dash" : line;
    }
    default:
      return {};
  }
}

// The entry of a tier table, 0 below tier 1; false past the table.
template <class V, std::size_t K>
bool TierOf(const std::array<V, K>& table, int tier, V& out) {
  // Only the upper end is refused. With a table of three, tier 4 returns false and leaves `out`
  // alone, while tier 0 passes and yields 0.
  if (tier > static_cast<int>(K)) return false;
  out = sim::Tuning::Tier(std::span<const V>(table), tier);
  return true;
}

}  // namespace

// Up to two decimals with none forced: 3 prints as "3" and 2.5 as "2.5".
std::string N(float value) { return Fixed(value, 2, 0); }
std::string Number(float value) { return N(value); }
// Keeps at least one decimal, so 1 prints as "1.0".
std::string S(float value) { return Fixed(value, 2, 1); }
// Takes a fraction and leaves off the percent sign. One decimal is coarse enough to absorb float
// error: 1.15f minus 1 is about 0.14999998, which still prints as "15".
std::string P(float fraction) { return Fixed(static_cast<double>(fraction) * 100.0, 1, 0); }
std::string Percent(float fraction) { return P(fraction) + "%"; }
// Expects a multiplier, not a fraction: 1.25 gives "25". Less is the mirror for reductions, where
// 0.8 gives "20".
std::string More(float multiplier) { return P(multiplier - 1.0f); }
std::string Less(float multiplier) { return P(1.0f - multiplier); }

std::string Ord(float n) {
  // Rounds to a whole number first, so the digits and the suffix are taken from the same value.
  const long long v = std::llrint(static_cast<double>(n));
  // The extra add and remainder keep the digit within 0 to 9, because % in C++ gives a negative
  // result for a negative left side.
  const long long last = ((v % 10) + 10) % 10;
  const char* suffix = "th";
  // 23 ends in 3 and becomes "23rd", while 13 is excluded here and keeps "th".
  if (last == 3 && v != 13) suffix = "rd";
  if (last == 2 && v != 12) suffix = "nd";
  if (last == 1 && v != 11) suffix = "st";
  return std::to_string(v) + suffix;
}

// The tier is checked before the lookup, so def->Tier is reached only with 1 to 3 and a definition
// that was found.
std::string Item(RelicId id, int tier) {
  const sim::RelicDef* def = nullptr;
  if (tier < 1 || tier > 3 || !sim::RelicCatalog::TryGet(id, def) || def == nullptr) return {};
  return Text(id, def->Tier(tier));
}

// Takes the tier being reached. Tier 1 is refused because there is no tier below it to compare
// with.
std::string ItemChange(RelicId id, int toTier) {
  const sim::RelicDef* def = nullptr;
  if ((toTier != 2 && toTier != 3) || !sim::RelicCatalog::TryGet(id, def) || def == nullptr)
    return {};
  return Change(id, def->Tier(toTier - 1), def->Tier(toTier), toTier == 3);
}

// The wording depends on the kind and the tier. Where a tuning table supplies the number, a tier
// past its end gives an empty string instead of a sentence with a made-up value.
std::string RoomModifier(const sim::RoomMod& mod) {
  namespace T = sim::Tuning;
  using K = sim::RoomModifier;
  const int t = mod.Tier;
  // Growth per floor as a percentage: a FloorScale of 1.5 would print as 50.
  const std::string step = Number(Fl((T::FloorScale - SimScalar(1)) * SimScalar(100)));
  // Two outputs are needed because TierOf deduces its type from both the table and the variable:
  // `s` goes with SimScalar tables and `i` with int tables.
  SimScalar s{};
  int i = 0;
  switch (mod.Kind) {
    case K::VolatileDead:
      if (!TierOf(T::VolatileDeadFuse, t, s)) return {};
      return "Slain enemies explode after " + Number(Fl(s)) + " s, dealing " +
             Number(Fl(T::VolatileDeadBaseDamage)) + " base dmg (+" + step +
             "% per floor): " + Number(Fl(T::VolatileDeadRadiusRunner)) + " m for small runners, " +
             Number(Fl(T::VolatileDeadRadiusNormal)) + " m for most enemies, " +
             Number(Fl(T::VolatileDeadRadiusElite)) + " m for elites.";
    case K::Brood:
      // Both tables must cover the tier, since the sentence needs the chance and the count
      // together.
      if (!TierOf(T::BroodSplitChance, t, s) || !TierOf(T::BroodChildren, t, i)) return {};
      return Percent(Fl(s)) + " of kills split into " + Int(i) + " Small Runners.";
    case K::Shrouded:
      if (!TierOf(T::ShroudShare, t, s)) return {};
      return Percent(Fl(s)) + " of normal enemies carry a " + Percent(Fl(T::WardFraction)) +
             " Ward.";
    case K::Swift:
      if (!TierOf(T::SwiftSpeed, t, s)) return {};
      return "Enemies move " + Percent(Fl(s)) + " faster.";
    case K::Enrage:
      if (!TierOf(T::EnrageCutPercent, t, i)) return {};
      return "Enemies below half health attack and wind up " + Int(i) + "% faster.";
    case K::LavaFloor:
      if (!TierOf(T::GrateSharePercent, t, i)) return {};
      return "Grates cover " + Int(i) + "% of the floor. Half erupt every " +
             Number(Fl(T::LavaCycle)) + " s for " + Number(Fl(T::LavaBaseDps)) +
             " base Fire dmg/s (+" + step + "% per floor).";
    case K::Stormfront:
      if (!TierOf(T::StormStrikes, t, i) || !TierOf(T::StormInterval, t, s)) return {};
      // The count is compared with 1 to choose the singular or plural noun.
      return Int(i) + " lightning " + (i == 1 ? "strike" : "strikes") + " every " + Number(Fl(s)) +
             " s for " + Number(Fl(T::StormBaseDamage)) + " base dmg (+" + step +
             "% per floor). A hit Shocks.";
    case K::Permafrost:
      if (!TierOf(T::PermafrostSharePercent, t, i)) return {};
      return Int(i) + "% of the floor is frost. It Chills you.";
    case K::Horde:
      if (!TierOf(T::HordeCountPercent, t, i)) return {};
      return "Adds normal enemies equal to " + Int(i) + "% of the original monster count.";
    case K::Escort:
      if (!TierOf(T::EscortCountPercent, t, i)) return {};
      return "Adds elites equal to " + Int(i) + "% of the original monster count.";
    case K::Demolition:
      // Computed straight from the tier instead of a table, so tier 3 prints 6. No upper limit
      // applies here, and a change to the barrel count must be repeated in this factor.
      return "Up to " + Int(2 * t) +
             " explosive barrels replenish during combat. Blasts hit players and enemies.";
    case K::OrbitalDrop:
      // Also computed from the tier: tier 3 prints 60%. The 20 base damage is fixed text and
      // follows no constant.
      return Int(20 * t) +
             "% of enemies land from above, dealing 20 base damage on impact, scaled by floor.";
    default:
      return {};
  }
}

// Gives the bare noun for a stat; Subject puts the scope in front. A stat without a case falls out
// of the switch and prints as its number, which keeps the gap visible in the text.
std::string Noun(const sim::Modifier& m) {
  using sim::StatId;
  switch (m.Stat) {
    case StatId::Damage:
      return "dmg";
    case StatId::CooldownRecovery:
      return "cooldown recovery rate";
    case StatId::Area:
      return "area";
    case StatId::StatusEffect:
      // Under a status scope Subject adds the status name, giving "Burn effect" rather than "Burn
      // status effect".
      return m.Scope == sim::ScopeKind::Status ? "effect" : "status effect";
    case StatId::StatusSeconds:
      return "duration";
    case StatId::DirectDamage:
      return "direct dmg";
    case StatId::ReactionDamage:
      return "reaction dmg";
    case StatId::StatusDamage:
      return "status dmg";
    case StatId::MaxHealth:
      return "max health";
    case StatId::MoveSpeed:
      return "move speed";
    case StatId::DashRecharge:
      return "dash recharge rate";
    case StatId::DashCharges:
      return "dash charges";
    case StatId::UltimateCooldownRecovery:
      return "ultimate charge";
    case StatId::GoldGain:
      return "gold from kills";
    case StatId::OrbChance:
      return "healing orb chance";
    case StatId::HitDamageVsStatus:
      return "dmg with hits against " + HitStatusName(m.Status) + " enemies";
    case StatId::DamageTaken:
      return "damage taken";
    case StatId::Duration:
      return "Duration";
  }
  return std::to_string(static_cast<int>(m.Stat));
}

std::string Subject(const sim::Modifier& m) {
  using sim::ScopeKind;
  const std::string noun = Noun(m);
  switch (m.Scope) {
    case ScopeKind::Element:
      return std::string(sim::NameOf(m.Element)) + " " + noun;
    case ScopeKind::ElementPair:
      return std::string(sim::NameOf(m.Element)) + " and " +
             std::string(sim::NameOf(m.OtherElement)) + " " + noun;
    case ScopeKind::Ability:
      return AbilityName(m.Ability) + " " + noun;
    case ScopeKind::Reaction:
      return std::string(sim::NameOf(m.Reaction)) + " " + noun;
    case ScopeKind::BasicAttack:
      return "Bolt " + noun;
    case ScopeKind::QAndE:
      return "Q and E " + noun;
    case ScopeKind::Status:
      // This noun already names the status, as in "dmg with hits against Burning enemies", so a
      // prefix would name it twice.
      if (m.Stat == sim::StatId::HitDamageVsStatus) return noun;
      return StatusName(m.Status) + " " + noun;
    case ScopeKind::Abilities:
      return "ability " + noun;
    case ScopeKind::Form:
      return FormName(m.Form) + " " + noun;
    case ScopeKind::Ultimates:
      // Nouns such as "ultimate charge" already carry the word; only the duration needs the scope
      // spelled out.
      return m.Stat == sim::StatId::Duration ? "ultimate duration" : noun;
    default:
      return noun;
  }
}

// The meaning of Value depends on Kind: a fraction for Increased, where 0.15 reads 15%, a
// multiplier for More, and a plain amount for Flat.
std::string Modifier(const sim::Modifier& m) {
  const float value = Fl(m.Value);
  switch (m.Kind) {
    case sim::ModKind::Increased:
      return Percent(value) + " increased " + Subject(m);
    case sim::ModKind::More:
      // 1.2 reads "20% more" and 0.8 reads "20% less". Exactly 1 takes this branch and prints "0%
      // more".
      if (m.Value >= SimScalar(1)) return Percent(value - 1.0f) + " more " + Subject(m);
      return Percent(1.0f - value) + " less " + Subject(m);
    case sim::ModKind::Flat:
      return "+" + Number(value) + " " + Subject(m);
  }
  return {};
}

std::string Ability(AbilityId id) {
  return SkillText::Ability(id, nullptr, -1, sim::Element::None).Text;
}

std::string AbilityName(AbilityId id) {
  // Built on the first call and kept. The values are views of string literals, which live as long
  // as the program. Display names need not match the identifiers: FrostShell shows as "Frost
  // Talisman".
  static const std::map<AbilityId, std::string_view> names{
      {AbilityId::Fireball, "Fireball"},
      {AbilityId::FlameWall, "Flame Wall"},
      {AbilityId::Meteor, "Meteor"},
      {AbilityId::IceLance, "Ice Lance"},
      {AbilityId::FrostNova, "Frost Nova"},
      {AbilityId::GlacialField, "Glacial Field"},
      {AbilityId::ArcLightning, "Arc Lightning"},
      {AbilityId::ArcBeam, "Arc Beam"},
      {AbilityId::LightningOrb, "Lightning Orb"},
      {AbilityId::Inferno, "Inferno"},
      {AbilityId::Whiteout, "Whiteout"},
      {AbilityId::Tempest, "Tempest"},
      {AbilityId::EmberTrail, "Ember Trail"},
      {AbilityId::StormTrail, "Storm Trail"},
      {AbilityId::EmberBlast, "Ember Blast"},
      {AbilityId::FrostBlast, "Frost Blast"},
      {AbilityId::StormBlast, "Storm Blast"},
      {AbilityId::FrostTrail, "Frost Trail"},
      {AbilityId::FrostShell, "Frost Talisman"},
      {AbilityId::CinderOrbit, "Cinder Orbit"},
      {AbilityId::IceEffigy, "Ice Effigy"},
      {AbilityId::Thunderclap, "Thunderclap"},
  };
  const auto it = names.find(id);
  // An id without an entry falls back to the simulation's own name for it.
  return it != names.end() ? std::string(it->second) : sim::ToString(id);
}

std::string SlotName(sim::EquipSlot slot) {
  const std::string_view name = sim::NameOf(slot);
  // An empty name means the value has no label, so its number is printed instead of a blank. The
  // status and form names below do the same.
  return name.empty() ? std::to_string(static_cast<int>(slot)) : std::string(name);
}

std::string_view TierName(int tier) {
  switch (tier) {
    case 1:
      return "I";
    case 2:
      return "II";
    case 3:
      return "III";
    default:
      return {};
  }
}

std::string StatusName(sim::StatusKind status) {
  // The noun form is needed for phrases like "Shock effect"; HitStatusName supplies "Shocked" for
  // describing enemies.
  if (status == sim::StatusKind::Shocked) return "Shock";
  const std::string_view name = sim::NameOf(status);
  return name.empty() ? std::to_string(static_cast<int>(status)) : std::string(name);
}

std::string StatusNoun(sim::StatusKind status) { return StatusName(status); }

// Gives the adjective that goes before "enemies", as in "Burning enemies".
std::string HitStatusName(sim::StatusKind status) {
  switch (status) {
    case sim::StatusKind::Burn:
      return "Burning";
    case sim::StatusKind::Chill:
      return "Chilled";
    case sim::StatusKind::Shocked:
      return "Shocked";
    default: {
      const std::string_view name = sim::NameOf(status);
      return name.empty() ? std::to_string(static_cast<int>(status)) : std::string(name);
    }
  }
}

// Relic text adds "Blinded" on top of the shared adjectives. Stat modifiers call HitStatusName
// directly and so do not get this form.
std::string ItemStatusName(sim::StatusKind status) {
  return status == sim::StatusKind::Blind ? "Blinded" : HitStatusName(status);
}

std::string FormName(sim::AbilityForm form) {
  switch (form) {
    case sim::AbilityForm::Projectile:
      return "projectile";
    case sim::AbilityForm::Zone:
      return "zone";
    case sim::AbilityForm::Burst:
      return "burst";
    case sim::AbilityForm::Sustained:
      return "summon and channel";
    default: {
      const std::string_view name = sim::NameOf(form);
      return name.empty() ? std::to_string(static_cast<int>(form)) : std::string(name);
    }
  }
}

// Joins a label and two ready-made values with an arrow. Units and signs must already be in the
// strings, as in "Ward 10% → 15%".
std::string Move(std::string_view label, std::string_view from, std::string_view to) {
  return std::string(label) + " " + std::string(from) + " \u2192 " + std::string(to);
}

std::string New(std::string_view clause) { return "New: " + std::string(clause); }

std::string Treads(const sim::TierDef& t, AbilityId line, AbilityId blast, std::string_view element,
                   std::string_view lineName) {
  const sim::AbilityDef* lineDef = Def(line);
  const sim::AbilityDef* blastDef = Def(blast);
  if (lineDef == nullptr || blastDef == nullptr) return {};
  // Turns damage per tick into damage per second: 5 every 0.5 s prints as 10. The test also
  // prevents division by zero; without a positive interval the damage is printed as it stands.
  const std::string dps = lineDef->TickInterval > SimScalar::Zero
                              ? N(Fl(lineDef->Damage / lineDef->TickInterval))
                              : N(Fl(lineDef->Damage));
  std::string text = "Each dash leaves a line of " + std::string(lineName) + " for " + N(Fl(t.A)) +
                     " s, dealing " + dps + " " + std::string(element) + " dmg/s";
  // B only switches the explosion on. Returning here also means that C has no effect on the text
  // unless B is above zero.
  if (t.B <= SimScalar::Zero) return text + ".";
  text += ", and ends in a " + N(Fl(blastDef->Radius)) + " m, " + N(Fl(blastDef->Damage)) + " " +
          std::string(element) + " dmg explosion.";
  if (t.C > SimScalar::Zero) {
    std::string lower(element);
    // The cast to unsigned char is required because tolower has undefined behavior for negative
    // values other than EOF, and char may be signed. It works on a copy, as `element` is a
    // read-only view.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    text += " Immune to " + lower + " ground.";
  }
  return text;
}

// The price goes on its own line and is left out entirely when empty, so no bare "Price:" label
// appears.
std::string Node(const sim::SkillNode& node) {
  if (node.Price.empty()) return node.Text;
  return node.Text + "\nPrice: " + node.Price;
}

}  // namespace ui::BuildText

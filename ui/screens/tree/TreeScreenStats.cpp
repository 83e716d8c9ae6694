// The tree screen's stats inspector: the member's stats folded from its
// sheet, and beside each the value after learning the inspected node.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <tuple>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/core/tuning/TuningSpells.h"
#include "ui/kit/Kit.h"
#include "ui/screens/tree/TreeScreen.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillText.h"

namespace ui {

using sim::StatContext;
using sim::StatId;

namespace {

// "0.#" style: at most `decimals` decimals, trailing zeros dropped.
std::string Fixed(double value, int decimals) {
  // Rounding is done here so that ties move away from zero: 0.25 at one decimal scales to 2.5,
  // rounds to 3 and gives 0.3.
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;  // midpoints away from zero
  if (rounded == 0.0) rounded = 0.0;                   // no "-0"
  char buffer[64];
  auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, decimals);
  // If the number does not fit the buffer, the text comes out empty.
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // Zeros are stripped only after a decimal point, since otherwise 100 with no decimals would
  // shrink to 1. "12.50" becomes "12.5", and "100.0" becomes "100." and then "100".
  if (text.find('.') != std::string::npos) {
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

// Changes ASCII letters only, so the bytes of multi-byte UTF-8 characters stay as they are.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Several stats share a word, so the result is not unique; callers put the element, reaction or
// status in front of it or after it.
std::string LabelBase(StatId stat) {
  switch (stat) {
    case StatId::Damage:
    case StatId::DirectDamage:
    case StatId::ReactionDamage:
    case StatId::StatusDamage:
      return "Damage";
    case StatId::CooldownRecovery:
      return "Cooldown recovery";
    case StatId::Duration:
    case StatId::StatusSeconds:
      return "Duration";
    case StatId::StatusEffect:
      return "Status effect";
    case StatId::MaxHealth:
      return "Max health";
    case StatId::MoveSpeed:
      return "Base movement speed";
    case StatId::DashRecharge:
      return "Dash recharge";
    case StatId::DashCharges:
      return "Dash charges";
    case StatId::UltimateCooldownRecovery:
      return "Ultimate charge rate";
    case StatId::GoldGain:
      return "Gold gain";
    case StatId::OrbChance:
      return "Orb chance";
    case StatId::HitDamageVsStatus:
      return "Hit damage";
    case StatId::DamageTaken:
      return "Damage taken";
    // Every stat without a case above reads as "Area", so a new stat needs its own case to be
    // labelled correctly.
    default:
      return "Area";
  }
}

constexpr std::array<sim::Element, 3> Elements{sim::Element::Fire, sim::Element::Frost,
                                               sim::Element::Storm};

// One line of the inspector before it is drawn. Stat and Context are kept for sorting, and After
// is empty when no node is being compared.
struct Row {
  std::string Label;
  StatId Stat;
  StatContext Context;
  std::string Current;
  std::optional<std::string> After;
};

using ContextKey = std::tuple<int, int, int, int, int, int>;

// Two rows with the same stat and context show the same value, so this key identifies duplicates.
// The label is not part of it.
ContextKey KeyOf(StatId stat, const StatContext& c) {
  return {static_cast<int>(stat),       static_cast<int>(c.Element),
          static_cast<int>(c.Ability),  c.Slot,
          static_cast<int>(c.Reaction), static_cast<int>(c.Status)};
}

}  // namespace

StatContext TreeScreen::ElementContext(StatId stat, sim::Element element) {
  // Cooldown recovery is asked for slot 1, the rest for no particular slot. The element rows built
  // from modifiers in RefreshStats use the same rule; if the two differed, their keys would too,
  // and an element's cooldown row could appear twice.
  return StatContext(element, sim::AbilityId::None, stat == StatId::CooldownRecovery ? 1 : -1,
                     sim::ReactedState::None, sim::StatusKind::None);
}

// Four stats are shown in their own units and the rest as a percentage. The health argument is the
// base before modifiers and matters only for MaxHealth.
std::string TreeScreen::StatValue(const sim::StatSheet& sheet, StatId stat,
                                  const StatContext& context, sim::SimScalar health) {
  switch (stat) {
    case StatId::MaxHealth:
      return Fixed(sim::ToDouble(sheet.Value(StatId::MaxHealth, health)), 1);
    case StatId::MoveSpeed:
      return Fixed(sim::ToDouble(sheet.Value(StatId::MoveSpeed, sim::Tuning::PlayerSpeed)), 2) +
             " m/s";
    case StatId::DashRecharge:
      return Fixed(sim::ToDouble(sheet.Time(StatId::DashRecharge, sim::Tuning::DashRecharge)), 2) +
             " s";
    case StatId::DashCharges: {
      // Starting from 0 gives only the extra charges, and the base count is added as a whole
      // number. Rounding first keeps a value such as 0.9999 from being cut to 0.
      const double extra = sim::ToDouble(sheet.Value(StatId::DashCharges, sim::SimScalar(0)));
      return std::to_string(static_cast<int>(std::nearbyint(extra)) + sim::Tuning::DashCharges);
    }
    default:
      // A base of 1 turns the result into a multiplier: 1.15 shows as "115%". A plain 1 gives
      // exactly "100%", the text RefreshStats looks for when it hides unchanged rows.
      return Fixed(sim::ToDouble(sheet.Value(stat, sim::SimScalar(1), context)) * 100.0, 1) + "%";
  }
}

// Builds a sort key compared from left to right: group, element or effect within it, row, slot.
// Groups run from character and basic attack (0) through ultimate, elements, reactions and
// statuses to the rest (5).
std::array<int, 4> TreeScreen::StatRowOrder(StatId stat, const StatContext& context) {
  switch (stat) {
    case StatId::MaxHealth:
      return {0, 0, 0, 0};
    case StatId::MoveSpeed:
      return {0, 0, 1, 0};
    case StatId::DashRecharge:
      return {0, 0, 2, 0};
    case StatId::DashCharges:
      return {0, 0, 3, 0};
    case StatId::DamageTaken:
      return {0, 0, 4, 0};
    default:
      break;
  }
  // Must come before the element test: the basic attack's context can carry an element too, and
  // would otherwise sort among that element's rows. The ultimate check below stands early for the
  // same reason.
  if (context.Ability == sim::AbilityId::Bolt) return {0, 0, stat == StatId::Damage ? 5 : 6, 0};
  // This row has no ability in its context, so it is recognised by its stat and placed between
  // ultimate damage (0) and the other ultimate rows (2).
  if (stat == StatId::UltimateCooldownRecovery) return {1, 0, 1, 0};
  if (context.Ability != sim::AbilityId::None && sim::UltimateCatalog::IsUltimate(context.Ability))
    return {1, 0, stat == StatId::Damage ? 0 : 2, 0};
  if (context.Element != sim::Element::None) {
    // Stats beyond these three share rank 3, and their labels then decide the order.
    const int kind = stat == StatId::Damage             ? 0
                     : stat == StatId::Area             ? 1
                     : stat == StatId::CooldownRecovery ? 2
                                                        : 3;
    return {2, static_cast<int>(context.Element), kind, context.Slot};
  }
  if (context.Reaction != sim::ReactedState::None)
    return {3, static_cast<int>(context.Reaction), static_cast<int>(stat), 0};
  if (context.Status != sim::StatusKind::None)
    return {4, static_cast<int>(context.Status), static_cast<int>(stat), 0};
  return {5, 0, static_cast<int>(stat), 0};
}

void TreeScreen::AddStatRow(std::string_view name, const std::string& current,
                            const std::string* after) {
  Element& row = Child(*_stats, "tree-stat-row");
  row.SetPicking(platform::ui::PickingMode::Ignore);
  // The displayed texts are compared, not the numbers, so a change too small to survive rounding
  // is not highlighted.
  const bool changed = after != nullptr && *after != current;
  row.EnableClass("tree-stat-row--changed", changed);
  row.Add(Kit::Text("tree-stat-name", name));
  // The non-breaking space keeps both values on one line, as in "100% (115%)".
  row.Add(Kit::Text("tree-stat-value",
                    changed ? current + "\u00A0" + SkillText::Ember("(" + *after + ")") : current));
}

std::int64_t TreeScreen::SheetSerial(const sim::RunPlayer& member) {
  // Neither side ordering before the other means the same owner. _sheetSeen still refers to the
  // old control block, so a new sheet is told apart even at a reused address. Changes made inside
  // the same sheet do not raise the serial.
  if (_sheetSeen.owner_before(member.Sheet) || member.Sheet.owner_before(_sheetSeen)) {
    _sheetSeen = member.Sheet;
    ++_sheetSerial;
  }
  return _sheetSerial;
}

void TreeScreen::RefreshStats(const sim::RunPlayer& member, const sim::SkillNode* node) {
  const sim::StatSheet* sheet = member.Sheet.get();
  const std::int64_t nodeId = node != nullptr ? node->Id : -1;
  const std::int64_t serial = SheetSerial(member);
  // Skips the rebuild while the sheet, inspected node, level and hearts are unchanged. Level and
  // hearts are compared separately because they feed the base health below, not the sheet.
  if (serial == _statsSheet && nodeId == _statsNode && member.Level == _statsLevel &&
      member.HeartsBought == _statsHearts)
    return;
  _statsSheet = serial;
  _statsNode = nodeId;
  _statsLevel = member.Level;
  _statsHearts = member.HeartsBought;
  _stats->Clear();
  _stats->Add(Kit::Text("tree-stats-title", "Character stats"));
  // The keys are already stored, so a member without a sheet keeps just the title until one of
  // them changes.
  if (sheet == nullptr) return;

  // A learned node is taken as already counted in the sheet; adding its modifiers again would
  // count them twice.
  const bool compare =
      node != nullptr && !node->Modifiers.empty() &&
      std::find(member.Learned.begin(), member.Learned.end(), node->Id) == member.Learned.end();
  std::unique_ptr<sim::StatSheet> built;
  if (compare) {
    std::vector<sim::Modifier> all(sheet->Modifiers().begin(), sheet->Modifiers().end());
    all.insert(all.end(), node->Modifiers.begin(), node->Modifiers.end());
    // The trial sheet gets copied modifiers and no rules, leaving the member's own sheet
    // untouched. The relic rows further down ask the live sheet for rules instead.
    built = std::make_unique<sim::StatSheet>(all, std::span<const sim::RuleId>());
  }
  const sim::StatSheet& after = compare ? *built : *sheet;
  // Level 1 adds nothing: a level 4 member with 2 hearts gets the base plus 2 heart steps and 3
  // level steps.
  const sim::SimScalar health = sim::Tuning::PlayerHealth +
                                sim::SimScalar(member.HeartsBought) * sim::Tuning::HeartHealth +
                                sim::SimScalar(member.Level - 1) * sim::Tuning::LevelHealth;
  sim::AbilityId ultimate = member.Ultimate;
  // A member who has not picked an ultimate is shown the values of the class's default one.
  if (ultimate == sim::AbilityId::None) ultimate = sim::ClassCatalog::Get(member.Class).Ultimate;
  const StatContext ultimateContext(sim::KitsQueries::ElementOf(member, ultimate), ultimate, -1,
                                    sim::ReactedState::None, sim::StatusKind::None);

  std::set<ContextKey> seen;
  std::vector<Row> rows;
  const auto add = [&](std::string label, StatId stat, const StatContext& context, bool inspected) {
    // The first call for a key wins, label included. The key is recorded even if the row is then
    // hidden, so a later call cannot bring it back.
    if (!seen.insert(KeyOf(stat, context)).second) return;
    std::string current = StatValue(*sheet, stat, context, health);
    std::optional<std::string> afterText;
    if (compare) afterText = StatValue(after, stat, context, health);
    // Rows at "100%" are noise unless the inspected node touches or changes them. Health, speed
    // and dash rows are not percentages, so this never hides them.
    if (!inspected && current == "100%" && (!afterText || *afterText == current)) return;
    rows.push_back(Row{std::move(label), stat, context, std::move(current), std::move(afterText)});
  };
  const auto name = [](sim::Element e) { return std::string(sim::NameOf(e)); };
  // Turns one modifier into the rows where its effect can be seen, choosing each context so that
  // the sheet lookup matches the modifier's scope.
  const auto scoped = [&](const sim::Modifier& m, bool inspected) {
    const std::string base = LabelBase(m.Stat);
    const std::string lower = Lower(base);
    const int slot = m.Stat == StatId::CooldownRecovery ? 1 : -1;
    const auto elementRow = [&](sim::Element e) {
      add(name(e) + " " + lower, m.Stat,
          StatContext(e, sim::AbilityId::None, slot, sim::ReactedState::None,
                      sim::StatusKind::None),
          inspected);
    };
    switch (m.Scope) {
      case sim::ScopeKind::All:
        // These three stats are listed per element, so a global bonus appears in each element's
        // row instead of one of its own.
        if (m.Stat == StatId::Damage || m.Stat == StatId::CooldownRecovery ||
            m.Stat == StatId::Area)
          for (sim::Element e : Elements) elementRow(e);
        else
          add(base, m.Stat, StatContext::None, inspected);
        break;
      case sim::ScopeKind::Element:
        elementRow(m.Element);
        break;
      case sim::ScopeKind::ElementPair:
        elementRow(m.Element);
        elementRow(m.OtherElement);
        break;
      case sim::ScopeKind::Reaction:
        add(std::string(sim::NameOf(m.Reaction)) + " " + lower, m.Stat,
            StatContext::ForReaction(m.Reaction), inspected);
        // Each of these three reactions also asks for the Velmora row; for a given stat the
        // duplicate check keeps only the first.
        if (m.Reaction == sim::ReactedState::Plasma || m.Reaction == sim::ReactedState::Steam ||
            m.Reaction == sim::ReactedState::Blizzard)
          add("Velmora " + lower, m.Stat, StatContext::ForReaction(sim::ReactedState::Velmora),
              inspected);
        break;
      case sim::ScopeKind::Status:
        add(m.Stat == StatId::HitDamageVsStatus ? "Hit damage vs " + BuildText::StatusName(m.Status)
                                                : BuildText::StatusName(m.Status) + " " + lower,
            m.Stat, StatContext::ForStatus(m.Status), inspected);
        break;
      case sim::ScopeKind::Abilities:
        // Slot 1 keeps these apart from the general element rows, so "Fire damage" and "Fire
        // ability damage" can both appear. Cooldown recovery uses slot 1 in both places, so the
        // label drops "ability" and the rows merge.
        for (sim::Element e : Elements)
          add((m.Stat == StatId::CooldownRecovery ? name(e) : name(e) + " ability") + " " + lower,
              m.Stat,
              StatContext(e, sim::AbilityId::None, 1, sim::ReactedState::None,
                          sim::StatusKind::None),
              inspected);
        // The ultimate's recharge has a stat and row of its own, so ability cooldown recovery adds
        // no ultimate row.
        if (m.Stat != StatId::CooldownRecovery)
          add("Ultimate " + lower, m.Stat, ultimateContext, inspected);
        break;
      case sim::ScopeKind::Ultimates:
        add("Ultimate " + lower, m.Stat, ultimateContext, inspected);
        break;
      default:
        break;
    }
  };

  // Must run before the other rows are added: if a key were first seen uninspected at "100%" with
  // no change, it would be hidden and the inspected call then ignored.
  if (compare)
    for (const sim::Modifier& m : node->Modifiers) scoped(m, true);
  const sim::AbilityId bolt = sim::AbilityId::Bolt;
  const StatContext basic(sim::KitsQueries::ElementOf(member, bolt), bolt, 0,
                          sim::ReactedState::None, sim::StatusKind::None);
  // These fixed rows give the common stats their wording before the sheet's modifiers are walked.
  add("Max health", StatId::MaxHealth, StatContext::None, false);
  add("Base movement speed", StatId::MoveSpeed, StatContext::None, false);
  add("Dash recharge", StatId::DashRecharge, StatContext::None, false);
  add("Dash charges", StatId::DashCharges, StatContext::None, false);
  add("Damage taken", StatId::DamageTaken, StatContext::None, false);
  add("Basic attack damage", StatId::Damage, basic, false);
  add("Basic attack cooldown recovery", StatId::CooldownRecovery, basic, false);
  add("Ultimate damage", StatId::Damage, ultimateContext, false);
  add("Ultimate charge rate", StatId::UltimateCooldownRecovery, StatContext::None, false);
  add("Ultimate duration", StatId::Duration, ultimateContext, false);
  for (sim::Element e : Elements) {
    add(name(e) + " damage", StatId::Damage, ElementContext(StatId::Damage, e), false);
    add(name(e) + " area", StatId::Area, ElementContext(StatId::Area, e), false);
    add(name(e) + " cooldown recovery", StatId::CooldownRecovery,
        ElementContext(StatId::CooldownRecovery, e), false);
  }
  // Adds only what the fixed rows did not cover, such as reaction and status bonuses, because keys
  // seen before are dropped.
  for (const sim::Modifier& m : sheet->Modifiers()) scoped(m, false);

  // Rows were added in lookup order, so display order is set here, with labels breaking ties
  // between equal keys.
  std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    const auto ka = StatRowOrder(a.Stat, a.Context), kb = StatRowOrder(b.Stat, b.Context);
    if (ka != kb) return ka < kb;
    return a.Label < b.Label;
  });
  for (const Row& row : rows) AddStatRow(row.Label, row.Current, row.After ? &*row.After : nullptr);

  // Relic chances have no stat of their own: they follow as plain rows.
  const auto tierOf = [&](sim::RelicId relic, sim::RuleId rule) -> const sim::TierDef* {
    // Both must hold: the member owns the relic at tier 1 or higher, and the sheet carries its
    // rule. Otherwise the null result leaves the row out.
    const int tier = member.TierOf(relic);
    if (tier <= 0 || !sheet->Has(rule)) return nullptr;
    return &sim::RelicCatalog::Get(relic).Tier(tier);
  };
  const auto percent = [](sim::SimScalar value) {
    return Fixed(sim::ToDouble(value) * 100.0, 1) + "%";
  };
  // Added after the sort, so relic rows stay at the bottom. They pass no after value, so
  // inspecting a node never highlights them.
  if (const sim::TierDef* t = tierOf(sim::RelicId::PhantomVeil, sim::RuleId::PhantomVeil))
    AddStatRow("Dodge chance", percent(t->A), nullptr);
  // The chance comes from the relic's tier but the damage from a shared tuning constant, shown
  // only while the relic makes crits possible here.
  if (const sim::TierDef* t = tierOf(sim::RelicId::OverchargeRod, sim::RuleId::OverchargeCrit)) {
    AddStatRow("Ability crit chance", percent(t->A), nullptr);
    AddStatRow("Ability crit damage", percent(sim::Tuning::CritMultiplier), nullptr);
  }
  if (const sim::TierDef* t = tierOf(sim::RelicId::SigilOfRecovery, sim::RuleId::WandReset))
    AddStatRow("Active spell cooldown reset chance", percent(t->A), nullptr);
}

}  // namespace ui

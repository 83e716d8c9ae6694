/*
 * Derives the keyword tags of an ability and draws them as labels in a row. Facts from the
 * ability's definition set flags first, then the held facet rules add or remove some, and the
 * flags are read out in the fixed display order. The overload that takes a stat sheet only gathers
 * the active rules and hands them to the other one. Fill accepts any tag list, including the
 * constant one for the dash.
 */
#include "ui/skilltext/SkillTags.h"

#include <algorithm>

#include "platform/ui/Element.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/stats/StatSheet.h"
#include "ui/kit/Kit.h"

namespace ui::SkillTags {

namespace {

// The flag arrays are indexed by enum value but sized by Order, so a new tag must be added to both
// or its flag falls outside the array.
constexpr std::size_t Count = Order.size();

void Put(std::array<bool, Count>& set, SkillTag tag) { set[static_cast<std::size_t>(tag)] = true; }
void Drop(std::array<bool, Count>& set, SkillTag tag) {
  set[static_cast<std::size_t>(tag)] = false;
}

}  // namespace

const std::vector<SkillTag>& Dash() {
  static const std::vector<SkillTag> dash{SkillTag::Movement};
  return dash;
}

std::vector<SkillTag> For(sim::AbilityId id, const std::vector<sim::RuleId>& forks) {
  using sim::AbilityId;
  using sim::Body;
  const sim::AbilityDef& def = sim::AbilityCatalog::Get(id);
  std::array<bool, Count> set{};
  bool basic = false;
  // An ability counts as basic when some class names it as its basic; this wins over the ultimate
  // test below, so one type tag is set.
  for (const sim::ClassDef& c : sim::ClassCatalog::All()) basic = basic || c.Basic == id;
  Put(set, basic                                  ? SkillTag::Basic
           : sim::UltimateCatalog::IsUltimate(id) ? SkillTag::Ultimate
                                                  : SkillTag::Ability);
  if (def.Element == sim::Element::Fire) Put(set, SkillTag::Fire);
  if (def.Element == sim::Element::Frost) Put(set, SkillTag::Frost);
  if (def.Element == sim::Element::Storm) Put(set, SkillTag::Storm);
  if (def.Body == Body::Projectile) Put(set, SkillTag::Projectile);
  if (def.Body == Body::Beam) Put(set, SkillTag::Channel);
  if (def.Body == Body::Burst) Put(set, SkillTag::Burst);
  const sim::SimScalar zero = sim::SimScalar::Zero;
  // A splash makes any body an area. Radius and length count only for bodies other than
  // projectiles, so a projectile with a radius but no splash gets no area tag.
  if (def.SplashRadius > zero ||
      (def.Body != Body::Projectile && (def.Radius > zero || def.Length > zero)))
    Put(set, SkillTag::Area);
  // Tempest strikes over time; Arc Lightning chains on hit.
  if ((def.HitsOnTicks() && def.Body != Body::Beam) || id == AbilityId::CinderOrbit ||
      id == AbilityId::Tempest)
    Put(set, SkillTag::Duration);
  if (def.Delay > zero) Put(set, SkillTag::Delayed);
  if (def.Pierce > 0) Put(set, SkillTag::Pierce);
  if (def.Knockback > zero) Put(set, SkillTag::Knockback);
  if (id == AbilityId::ArcLightning) Put(set, SkillTag::Chain);
  // Rules run after the definition so that they can take away what it set. No rule here sets a tag
  // that another one drops, so the order of the list does not matter.
  for (sim::RuleId rule : forks) {
    switch (rule) {
      case sim::RuleId::Firesweep:
        Put(set, SkillTag::Knockback);
        break;
      case sim::RuleId::Backdraft:
        Put(set, SkillTag::Burst);
        break;
      case sim::RuleId::ImpactCrater:
      case sim::RuleId::LingeringFrost:
        Put(set, SkillTag::Duration);
        break;
      case sim::RuleId::Thunderlance:
        Put(set, SkillTag::Burst);
        Put(set, SkillTag::Delayed);
        // The tag came from the beam body above; with this rule the ability is shown as a delayed
        // burst instead.
        Drop(set, SkillTag::Channel);
        break;
      case sim::RuleId::HeavyLance:
        Drop(set, SkillTag::Pierce);
        break;
      case sim::RuleId::Slingshot:
        Put(set, SkillTag::Recast);
        break;
      default:
        break;
    }
  }
  std::vector<SkillTag> tags;
  // Walking Order fixes the sequence, and a flag set twice still yields one tag.
  for (SkillTag tag : Order)
    if (set[static_cast<std::size_t>(tag)]) tags.push_back(tag);
  return tags;
}

std::vector<SkillTag> For(sim::AbilityId id, const sim::StatSheet* sheet) {
  std::vector<sim::RuleId> rules;
  if (sheet != nullptr) {
    for (const sim::FacetDef* facet : sim::FacetCatalog::For(id)) {
      const sim::RuleId rule = facet->Rule;
      // Facets without a rule, or whose rule the sheet lacks, change no tags. A null sheet leaves
      // the list empty and gives the plain definition's tags.
      if (rule == sim::RuleId::None || !sheet->Has(rule)) continue;
      if (std::find(rules.begin(), rules.end(), rule) == rules.end()) rules.push_back(rule);
    }
  }
  return For(id, rules);
}

const char* Name(SkillTag tag) {
  // Indexed by enum value, so the names must follow the enum and not Order, where Recast stands
  // earlier.
  static constexpr const char* Names[] = {
      "BASIC", "ABILITY",    "ULTIMATE", "MOVEMENT",  "FIRE",    "FROST",
      "STORM", "PROJECTILE", "BURST",    "DELAYED",   "CHANNEL", "DURATION",
      "CHAIN", "PIERCE",     "AREA",     "KNOCKBACK", "RECAST"};
  const auto i = static_cast<std::size_t>(tag);
  return i < std::size(Names) ? Names[i] : "";
}

void Fill(platform::ui::Element& row, const std::vector<SkillTag>* tags) {
  // Clearing first lets the same row be filled again without piling up labels; a null or empty
  // list also hides it.
  row.Clear();
  const bool any = tags != nullptr && !tags->empty();
  row.SetStyle("display", any ? "flex" : "none");
  if (!any) return;
  for (SkillTag tag : *tags) {
    auto label = Kit::Text("skill-tag", Name(tag));
    switch (tag) {
      case SkillTag::Basic:
      case SkillTag::Ability:
      case SkillTag::Ultimate:
      case SkillTag::Movement:
        label->AddClass("skill-tag--type");
        break;
      case SkillTag::Fire:
        label->AddClass("skill-tag--fire");
        break;
      case SkillTag::Frost:
        label->AddClass("skill-tag--frost");
        break;
      case SkillTag::Storm:
        label->AddClass("skill-tag--storm");
        break;
      default:
        break;
    }
    row.Add(std::move(label));
  }
}

}  // namespace ui::SkillTags

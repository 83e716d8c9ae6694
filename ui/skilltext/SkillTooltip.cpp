/*
 * Builds the tooltip's element tree once, then reuses it: later calls rewrite the labels, rebuild
 * the tag and facet rows and switch elements' display on or off. Abilities, ultimates and dashes
 * go through Fill, which also reveals the tooltip. The empty-slot and item forms go through Empty,
 * which leaves the tags and the reveal to its caller. Both routes reset the facet list first, so
 * facets have to be filled after them, as ShowAbility does.
 */
#include "ui/skilltext/SkillTooltip.h"

#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillText.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

// The first class goes to Kit::Text and the rest are added after it, so the list must hold at
// least one. The parent owns the label; the returned reference lasts as long as the label stays in
// the tree.
Label& TextIn(Element& parent, std::initializer_list<std::string_view> classes) {
  auto label = Kit::Text(*classes.begin(), "");
  for (auto it = classes.begin() + 1; it != classes.end(); ++it) label->AddClass(*it);
  return static_cast<Label&>(parent.Add(std::move(label)));
}

void Show(Element& e, bool on) { e.SetStyle("display", on ? "flex" : "none"); }

// Empty text hides the label as well as clearing it, so an unused row takes up no space in the
// card.
void SetShown(Label& label, std::string_view text) {
  label.SetText(text);
  Show(label, !text.empty());
}

}  // namespace

// The stored pointers refer to children owned by the element tree and are never freed here. The
// order of the calls fixes the order of the rows in the card. Picking is ignored so that the tip
// does not take the pointer from what it describes.
SkillTooltip::SkillTooltip() {
  AddClass("hud-skill-tip");
  SetPicking(PickingMode::Ignore);
  auto& card = Add(Kit::Tooltip());
  _card = &card;
  auto& heading = card.Make<Element>();
  heading.AddClass("ultimate-tip-heading");
  heading.SetPicking(PickingMode::Ignore);
  _icon = &heading.Make<Element>();
  _icon->AddClass("ultimate-tip-icon");
  _icon->SetPicking(PickingMode::Ignore);
  Show(*_icon, false);
  _name = &TextIn(heading, {"k-title", "t-display", "hud-skill-tip-name"});
  _tags = &card.Make<Element>();
  _tags->AddClass("skill-tags");
  _tags->SetPicking(PickingMode::Ignore);
  _body = &TextIn(card, {"k-body", "hud-skill-tip-body"});
  _extra = &TextIn(card, {"k-body", "hud-skill-tip-body"});
  _facets = &card.Add(FacetList());
  _keywords = &TextIn(card, {"k-muted", "hud-skill-tip-body"});
  _cooldown = &TextIn(card, {"k-muted", "t-num", "hud-skill-tip-cooldown"});
  Show(*this, false);
}

// Returns a detached, hidden list that the caller owns until it adds it to a parent; FillFacets
// reveals it once there is an entry.
std::unique_ptr<Element> SkillTooltip::FacetList() {
  auto list = std::make_unique<Element>();
  list->AddClass("skill-tip-facets");
  list->SetPicking(PickingMode::Ignore);
  Show(*list, false);
  return list;
}

void SkillTooltip::FillFacets(Element& list, const sim::RunPlayer* member, sim::AbilityId id,
                              const sim::StatSheet* sheet, int slot) {
  list.Clear();
  for (const SkillText::HeldFacet& held : SkillText::HeldFacets(member, id, sheet, slot)) {
    auto& entry = list.Make<Element>();
    entry.SetPicking(PickingMode::Ignore);
    entry.AddClass("skill-tip-facet");
    // The new entry is already counted here, so the first sees a count of 1 and stays plain, while
    // the second sees 2 and gets the class.
    if (list.ChildCount() > 1) entry.AddClass("skill-tip-facet--following");
    auto& heading = entry.Make<Element>();
    heading.AddClass("skill-tip-facet-heading");
    heading.SetPicking(PickingMode::Ignore);
    heading.Add(Kit::Text("skill-tip-facet-name", CardText::FacetName(held.Facet)));
    heading.Add(
        Kit::Text("skill-tip-facet-tier", "Tier " + std::string(BuildText::TierName(held.Tier))));
    entry.Add(Kit::Text("k-body", held.Text));
  }
  Show(list, list.ChildCount() > 0);
}

void SkillTooltip::SetIcon(const IconImage& icon) {
  _iconShown = icon;
  if (icon.empty()) {
    // The old image is removed as well as hidden, so it cannot reappear when the element is next
    // shown.
    _icon->SetStyle("background-image", "none");
    Show(*_icon, false);
  } else {
    _icon->SetStyle("background-image", ImageUrl(icon));
    Show(*_icon, true);
  }
}

void SkillTooltip::Fill(std::string_view name, const std::vector<SkillTag>& tags,
                        std::string_view body, std::string_view extra, std::string_view cooldown,
                        const sim::StatSheet* sheet, const IconImage& icon) {
  // Refilling for no member and no ability drops the facets of the skill shown before.
  FillFacets(*_facets, nullptr, sim::AbilityId::None, nullptr, -1);
  SetIcon(icon);
  _name->SetText(name);
  SkillTags::Fill(*_tags, &tags);
  _body->SetText(body);
  SetShown(*_extra, extra);
  // Keywords are looked up in the body text only; a status named just in the extra text adds
  // nothing here.
  SetShown(*_keywords, SkillText::StatusKeywords(body, sheet));
  SetShown(*_cooldown, cooldown);
  Show(*this, true);
}

void SkillTooltip::ShowAbility(sim::AbilityId id, int slot, const sim::StatSheet* sheet,
                               int comboPercent, const sim::RunPlayer* member,
                               sim::Element boltElement) {
  // A member's class element takes precedence; boltElement counts only when there is no member.
  const sim::Element element = member != nullptr ? CardText::ClassElement(member) : boltElement;
  Fill(BuildText::AbilityName(id), SkillTags::For(id, sheet),
       SkillText::Ability(id, sheet, slot, element).Text, "",
       SkillText::CooldownRow(id, sheet, slot, comboPercent, element), sheet, IconImage());
  // This must follow Fill, which resets the facet list.
  FillFacets(*_facets, member, id, sheet, slot);
}

void SkillTooltip::ShowUltimate(sim::AbilityId id, const sim::StatSheet* sheet, int facet,
                                const IconImage& icon, const std::string* row, int tier) {
  // Slot -1 stands for no slot. The facet's segment goes into the extra row, and a non-null but
  // empty row hides the cooldown line instead of falling back to the default.
  Fill(BuildText::AbilityName(id), SkillTags::For(id, sheet),
       SkillText::Ability(id, sheet, -1, sim::Element::None).Text,
       SkillText::UltimateFacetSegment(id, facet, sheet, tier),
       row != nullptr ? *row : SkillText::UltimateRow(), sheet, icon);
}

void SkillTooltip::ShowDash(const sim::StatSheet* sheet, int charges) {
  Fill("Dash", SkillTags::Dash(), SkillText::Dash(sheet).Text, "",
       SkillText::DashRow(sheet, charges), sheet, IconImage());
}

// Leaves the tag row and the tooltip's own display untouched, so each caller has to set both
// afterwards.
void SkillTooltip::Empty(std::string_view name, std::string_view body) {
  FillFacets(*_facets, nullptr, sim::AbilityId::None, nullptr, -1);
  SetIcon(IconImage());
  _name->SetText(name);
  _body->SetText(body);
  SetShown(*_extra, "");
  SetShown(*_keywords, "");
  SetShown(*_cooldown, "");
}

void SkillTooltip::ShowEmpty(std::string_view text) {
  Empty("Empty", text);
  SkillTags::Fill(*_tags, nullptr);
  Show(*this, true);
}

void SkillTooltip::ShowItem(std::string_view nameAndTier, std::string_view slot,
                            std::string_view text) {
  Empty(nameAndTier, text);
  // The tag row is built by hand with the slot name as its one entry, so it is also displayed here
  // rather than through SkillTags::Fill.
  _tags->Clear();
  _tags->Add(Kit::Text("k-muted", slot));
  Show(*_tags, true);
  Show(*this, true);
}

void SkillTooltip::Hide() { Show(*this, false); }

}  // namespace ui

/*
 * Builds a tooltip card once, with its rows in a fixed order, and then refills those same elements
 * instead of making new ones. The class keeps plain pointers to the rows, which live in the
 * element tree. Show writes the texts and position, empties the skill list and hides the facet
 * list, so AddSkill and ShowFacets have to come after it for the same node. Hide just turns off
 * display and leaves the contents in place until the next Show.
 */
#include "ui/screens/tree/TreeTooltip.h"

#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"
#include "ui/kit/ShapeElement.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;

namespace {

// Picking is off so that the label does not catch the pointer meant for what lies under the card.
Label& AddLabel(Element& parent, std::initializer_list<std::string_view> classes) {
  Label& label = parent.Make<Label>();
  label.SetPicking(PickingMode::Ignore);
  for (std::string_view c : classes) label.AddClass(c);
  return label;
}

// Uses display rather than visibility, so a hidden row gives up its space in the layout instead of
// leaving a gap.
void Shown(Element& element, bool on) { element.SetStyle("display", on ? "flex" : "none"); }

}  // namespace

TreeTooltip::TreeTooltip() {
  SetPicking(PickingMode::Ignore);
  AddClass("k-tooltip");
  AddClass("tree-tooltip");
  Kit::Framed(*this, ShapeKind::Chamfer);
  Shown(*this, false);

  Element& heading = Make<Element>();
  heading.SetPicking(PickingMode::Ignore);
  heading.AddClass("ultimate-tip-heading");
  // Null gives an icon element without a picture; Show sets its background later.
  _icon = &heading.Add(SkillIcon(nullptr));
  Shown(*_icon, false);
  _name = &AddLabel(heading, {"k-title", "t-display", "tree-tooltip-name"});
  _tags = &Make<Element>();
  _tags->SetPicking(PickingMode::Ignore);
  _tags->AddClass("skill-tags");
  _kind = &AddLabel(*this, {"k-label"});
  _effect = &AddLabel(*this, {"k-body", "tree-tooltip-effect"});
  _fork = &AddLabel(*this, {"k-body", "tree-tooltip-fork"});
  _facets = &Add(SkillTooltip::FacetList());
  _cooldown = &AddLabel(*this, {"k-muted", "t-num"});
  _skills = &Make<Element>();
  _skills->SetPicking(PickingMode::Ignore);
  _skills->AddClass("tree-tooltip-skills");
  _price = &AddLabel(*this, {"k-warning"});
  _warning = &AddLabel(*this, {"k-warning"});
  _cost = &AddLabel(*this, {"k-muted", "tree-tooltip-cost"});
  _reason = &AddLabel(*this, {"k-warning", "tree-tooltip-reason"});
}

// The element comes back unattached, and the caller hands over ownership through Add. A null or
// empty sprite still yields an element with the icon class, only without a background image.
std::unique_ptr<Element> TreeTooltip::SkillIcon(const IconImage* sprite) {
  auto icon = std::make_unique<Element>();
  icon->SetPicking(PickingMode::Ignore);
  icon->AddClass("ultimate-tip-icon");
  if (sprite != nullptr && !sprite->empty()) icon->SetStyle("background-image", ImageUrl(*sprite));
  return icon;
}

// Null also clears the text, so nothing lingers from an earlier node.
void TreeTooltip::Set(Label& label, const std::string* text) {
  label.SetText(text != nullptr ? std::string_view(*text) : std::string_view());
  Shown(label, text != nullptr && !text->empty());
}

void TreeTooltip::Show(const std::string* name, const std::string* kind, const std::string* effect,
                       const std::string* price, const std::string* cost, const std::string* reason,
                       const std::string* warning, platform::Vector2 at,
                       const std::string* cooldown, const std::vector<SkillTag>* tags,
                       const std::string* fork, const IconImage* icon) {
  const bool hasIcon = icon != nullptr && !icon->empty();
  // Without an icon the old background stays set, and the next line hides it.
  if (hasIcon) _icon->SetStyle("background-image", ImageUrl(*icon));
  Shown(*_icon, hasIcon);
  _name->SetText(name != nullptr ? std::string_view(*name) : std::string_view());
  _kind->SetText(kind != nullptr ? std::string_view(*kind) : std::string_view());
  // A non-null tags pointer hides the kind line even when the vector is empty.
  Shown(*_kind, tags == nullptr && kind != nullptr && !kind->empty());
  SkillTags::Fill(*_tags, tags);
  Set(*_effect, effect);
  Set(*_fork, fork);
  SkillTooltip::FillFacets(*_facets, nullptr, sim::AbilityId::None, nullptr, -1);
  Shown(*_facets, false);
  Set(*_cooldown, cooldown);
  // AddSkill appends, so rows from the previous call have to go here.
  _skills->Clear();
  Shown(*_skills, false);
  Set(*_price, price);
  Set(*_warning, warning);
  Set(*_cost, cost);
  Set(*_reason, reason);
  SetStyle("left", Invariant(at.x) + "px");
  SetStyle("top", Invariant(at.y) + "px");
  Shown(*this, true);
}

void TreeTooltip::AddSkill(std::string_view name, std::string_view key, std::string_view text,
                           const IconImage* icon) {
  Element& row = _skills->Make<Element>();
  row.SetPicking(PickingMode::Ignore);
  row.AddClass("tree-tooltip-skill");
  const bool hasKey = !key.empty();
  // Tests the pointer alone: an empty sprite still takes up an icon element, and the name then
  // goes without the flush class.
  const bool hasIcon = icon != nullptr;
  if (hasKey) row.Make<KeyCap>(key).SetPicking(PickingMode::Ignore);
  if (hasIcon) row.Add(SkillIcon(icon));
  Label& label = AddLabel(row, {"tree-tooltip-skill-name", "t-display"});
  label.SetText(name);
  if (!hasKey && !hasIcon) label.AddClass("tree-tooltip-skill-name--flush");
  AddLabel(*_skills, {"k-body", "tree-tooltip-skill-text"}).SetText(text);
  Shown(*_skills, true);
}

void TreeTooltip::ShowFacets(const sim::RunPlayer* member, sim::AbilityId id,
                             const sim::StatSheet* sheet, int slot) {
  SkillTooltip::FillFacets(*_facets, member, id, sheet, slot);
}

void TreeTooltip::Hide() { Shown(*this, false); }

}  // namespace ui

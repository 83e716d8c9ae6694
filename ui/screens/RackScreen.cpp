/*
 * Draws the practice rack and turns presses into actions, with a wide layout of four slot columns
 * and a touch layout of one tabbed slot. Show compares the member's gear with what was last drawn
 * and calls Rebuild on a difference, which refills _rows from RackModel and remakes the cards,
 * tier buttons and clear buttons. Those elements belong to the panel tree, so the raw pointers
 * kept to them are dropped at each rebuild. Hover targets address relics by slot and index into
 * _rows, and one shared tip follows the hovered card or button.
 */
#include "ui/screens/RackScreen.h"

#include <algorithm>
#include <cmath>

#include "game/input/MobileInputMode.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Events.h"
#include "sim/core/RunState.h"
#include "ui/kit/Invariant.h"
#include "ui/screens/Displayed.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {

using platform::ui::Event;
using platform::ui::EventPhase;
using platform::ui::EventType;
using platform::ui::PickingMode;

namespace {

// Just ASCII a to z change; the bytes of a multi-byte UTF-8 character fall outside that range and
// pass through whole.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

Element& Quiet(Element& parent, std::string_view className) {
  auto& e = parent.Make<Element>();
  e.AddClass(className);
  e.SetPicking(PickingMode::Ignore);
  return e;
}

Label& QuietText(Element& parent, std::string_view className, std::string_view text) {
  auto& label = parent.Make<Label>(text);
  label.AddClass(className);
  label.SetPicking(PickingMode::Ignore);
  return label;
}

// The layout is in panel units already; only transforms move it further.
platform::Rect PanelBounds(const Element& e) { return e.PanelTransform().Bounds(e.Layout()); }

}  // namespace

RackScreen::RackScreen(const RunIcons* icons) : ScreenPanel("Equipment Rack"), _icons(icons) {
  AddClass("rack-screen");
  Corner().SetText("practice");
  _columns = &Body().Make<Element>();
  _columns->AddClass("eq-slots");
  _tabs = &Body().Make<Element>();
  _tabs->AddClass("eq-touch-tabs");
  for (int s = 0; s < 4; ++s) {
    auto tab = Kit::Button(BuildText::SlotName(static_cast<sim::EquipSlot>(s)),
                           [this, s] { ChooseTab(s); });
    tab->SetName("mobile-rack-category-" + std::to_string(s));
    _tabButtons[static_cast<std::size_t>(s)] = static_cast<KitButton*>(&_tabs->Add(std::move(tab)));
  }
  _loadout = &Body().Make<Element>();
  _loadout->AddClass("rack-touch-loadout");
  _scroll = &Body().Make<platform::ui::ScrollView>();
  _scroll->AddClass("practice-scroll");
  auto close = Kit::Button("Close", [this] {
    if (CloseRequested) CloseRequested();
  });
  close->SetName("mobile-rack-close");
  close->AddClass("practice-close");
  _close = static_cast<KitButton*>(&Corner().Parent()->Add(std::move(close)));
  SetTouchHint(std::string(TouchHintText));
  Configure();
  CanChoose(false);
  _tip = &Make<SkillTooltip>();
  _tip->SetStyle("translate", "0px 0px");
  _tip->SetStyle("margin-top", "0px");
  // A new text changes the tip's size after ShowTip has already placed it, so the position is
  // worked out again once the layout is known.
  _tip->OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) { PlaceTip(); });
  On(EventType::DetachFromPanel, [this](Event&) { HideTip(); });
  // Trickle-down records the pointer on its way to a child, so Reshow knows where it rests even
  // when it is over a card or button.
  On(
      EventType::PointerMove, [this](Event& e) { _pointer = e.Position; }, EventPhase::TrickleDown);
}

KitButton* RackScreen::ClearButton(int slot) const {
  return slot >= 0 && slot < 4 ? _clearButtons[static_cast<std::size_t>(slot)] : nullptr;
}

// _touch starts empty, so the constructor's call sets up the layout whatever the mode is; later
// calls return at once until the mode changes. Dropping _seenItems makes the Show that called this
// rebuild in the new layout. The column container is moved, not remade, which keeps _columns
// valid.
void RackScreen::Configure() {
  const bool touch = game::MobileInputMode::Enabled();
  if (_touch == touch) return;
  _touch = touch;
  _seenItems.reset();
  EnableClass("practice-touch", touch);
  Display(*_tabs, touch);
  Display(*_loadout, touch);
  Display(*_scroll, touch);
  Display(*_close, touch);
  auto columns = _columns->RemoveFromParent();
  if (touch)
    _scroll->Content().Add(std::move(columns));
  else
    Body().Insert(0, std::move(columns));
}

void RackScreen::Show(const sim::RunPlayer& member) {
  _member = &member;
  Configure();
  if (_seenItems && *_seenItems == member.Equipped && _seenTiers == member.Tiers) return;
  _seenItems = member.Equipped;
  _seenTiers = member.Tiers;
  Rebuild(member);
}

// HideTip and the clearing of _hovers come before the old elements are cleared away, because
// _tipAnchor and _hovers point into them. A press that equips a relic leads here with the tip
// open; the tip is looked for again after a short delay, when the new cards have had time to be
// laid out.
void RackScreen::Rebuild(const sim::RunPlayer& member) {
  _rows = RackModel::Rows(member);
  const bool hadTip = _tipAnchor != nullptr;
  HideTip();
  _hovers.clear();
  _columns->Clear();
  _loadout->Clear();
  _tierButtons.clear();
  _clearButtons = {};
  for (int s = 0; s < 4; ++s)
    if (!*_touch || s == _category) BuildColumn(s);
  CanChoose(false);
  if (hadTip) Schedule(0.05f, [this] { Reshow(); });
}

void RackScreen::BuildColumn(int slot) {
  for (int s = 0; s < 4; ++s)
    _tabButtons[static_cast<std::size_t>(s)]->EnableClass("eq-category--selected", s == _category);
  const auto& row = _rows[static_cast<std::size_t>(slot)];
  auto& column = _columns->Make<Element>();
  column.AddClass("eq-slot");
  const std::string slotName = BuildText::SlotName(row.Slot);
  if (!*_touch) {
    auto& label = Quiet(column, "eq-label");
    QuietText(label, "eq-label-text", Upper(slotName));
    Quiet(label, "eq-label-line");
  }
  for (std::size_t i = 0; i < row.Items.size(); ++i) ItemCard(column, slot, static_cast<int>(i));
  const bool can = row.CanClear;
  // Copied into the callback, so a press does not depend on _rows.
  const auto clear = row.Clear;
  auto button = Kit::Button("Clear " + slotName, [this, can, clear] {
    if (can && Act) Act(clear);
  });
  button->AddClass("rack-clear");
  button->SetEnabled(can);
  if (!*_touch) {
    _clearButtons[static_cast<std::size_t>(slot)] =
        static_cast<KitButton*>(&column.Add(std::move(button)));
  } else {
    std::string equipped = "Empty slot";
    // RackModel gives a non-zero tier to the equipped relic alone, so the first match is the
    // answer.
    for (const auto& item : row.Items)
      if (item.Tier != 0) {
        equipped =
            "Equipped \u00B7 " + item.Name + " " + std::string(BuildText::TierName(item.Tier));
        break;
      }
    _loadout->Add(Kit::Text("rack-touch-equipped", equipped));
    _clearButtons[static_cast<std::size_t>(slot)] =
        static_cast<KitButton*>(&_loadout->Add(std::move(button)));
  }
}

void RackScreen::ItemCard(Element& column, int slot, int index) {
  const auto& item = _rows[static_cast<std::size_t>(slot)].Items[static_cast<std::size_t>(index)];
  auto& card = column.Add(Kit::Card("eq-card"));
  card.AddClass("rack-card");
  card.AddClass(item.Tier > 0 ? "eq-card--owned" : "eq-card--offer");
  Register(card, slot, index, 0);
  auto& top = Quiet(card, "eq-top");
  top.AddClass("rack-top");
  auto& frame = Quiet(top, "eq-icon-frame");
  frame.AddClass("rack-icon-frame");
  auto& icon =
      ScreenPanel::Icon(frame, "eq-icon", _icons != nullptr ? _icons->For(item.Item) : IconImage());
  icon.AddClass("rack-icon");
  auto& words = Quiet(top, "eq-words");
  QuietText(words, "eq-name", item.Name);
  if (*_touch) {
    auto& pips = Quiet(words, "eq-pips");
    for (int k = 1; k <= 3; ++k) {
      auto& pip = Quiet(pips, "eq-pip");
      if (k <= item.Tier) pip.AddClass("eq-pip--on");
    }
    // An unequipped relic is described at tier 1: tier 0 becomes 1, while 2 and 3 stay as they
    // are.
    QuietText(card, "rack-description", BuildText::Item(item.Item, item.Tier < 2 ? 1 : item.Tier));
  } else if (item.Tier > 0) {
    QuietText(words, "rack-equipped", "Equipped");
  }
  auto& tiers = Quiet(card, "rack-tiers");
  for (int t = 1; t <= 3; ++t) {
    std::string text(BuildText::TierName(t));
    if (*_touch) text = (t == item.Tier ? "Equipped " : "Equip ") + text;
    const auto action = item.Set[static_cast<std::size_t>(t - 1)];
    auto& button = static_cast<KitButton&>(tiers.Add(Kit::Button(text, [this, action] {
      if (Act) Act(action);
    })));
    button.AddClass("rack-tier");
    if (t == item.Tier) button.AddClass("k-button--main");
    Register(button, slot, index, t);
    _tierButtons.push_back(&button);
  }
}

// A tier of 0 stands for the card itself, whose tip shows the held tier, or tier 1 when the relic
// is not held. ItemCard registers the card before its buttons, an order Reshow relies on.
void RackScreen::Register(Element& target, int slot, int index, int tier) {
  _hovers.push_back({&target, slot, index, tier});
  const auto tipTier = [this, slot, index, tier] {
    if (tier > 0) return tier;
    const int held =
        _rows[static_cast<std::size_t>(slot)].Items[static_cast<std::size_t>(index)].Tier;
    return held > 0 ? held : 1;
  };
  target.On(EventType::PointerEnter, [this, &target, slot, index, tipTier](Event& e) {
    if (e.Target != &target) return;
    const auto& row = _rows[static_cast<std::size_t>(slot)];
    ShowTip(row, row.Items[static_cast<std::size_t>(index)], tipTier(), target);
  });
  target.On(EventType::PointerLeave, [this, &target, slot, index, tier](Event& e) {
    if (e.Target != &target || _tipAnchor == nullptr) return;
    // The tip counts as ours when its anchor is the target or sits inside it. Leaving one button
    // after another has taken the tip therefore leaves the newer tip alone, while leaving a card
    // also closes a tip on one of its buttons.
    bool ours = false;
    for (const Element* at = _tipAnchor; at != nullptr; at = at->Parent())
      if (at == &target) ours = true;
    if (!ours) return;
    if (tier > 0) {
      // Leaving a tier button for its own card shows the card's tip.
      Element* card = target.Parent() != nullptr ? target.Parent()->Parent() : nullptr;
      if (card != nullptr) {
        const auto b = PanelBounds(*card);
        if (e.Position.x >= b.X && e.Position.x <= b.XMax() && e.Position.y >= b.Y &&
            e.Position.y <= b.YMax()) {
          const auto& row = _rows[static_cast<std::size_t>(slot)];
          const auto& item = row.Items[static_cast<std::size_t>(index)];
          ShowTip(row, item, item.Tier > 0 ? item.Tier : 1, *card);
          return;
        }
      }
    }
    HideTip();
  });
}

void RackScreen::ShowTip(const RackSlot& row, const RackItem& item, int tier, Element& anchor) {
  if (game::MobileInputMode::Enabled()) return;
  _tipAnchor = &anchor;
  _tip->ShowItem(item.Name + " " + std::string(BuildText::TierName(tier)),
                 BuildText::SlotName(row.Slot), BuildText::Item(item.Item, tier));
  PlaceTip();
}

void RackScreen::HideTip() {
  _tipAnchor = nullptr;
  _tip->Hide();
}

void RackScreen::Reshow() {
  if (_tipAnchor != nullptr) return;
  // Goes backwards so that a tier button, registered after its card, is found before the card that
  // encloses it.
  for (auto it = _hovers.rbegin(); it != _hovers.rend(); ++it) {
    const auto b = PanelBounds(*it->Target);
    if (_pointer.x >= b.X && _pointer.x < b.XMax() && _pointer.y >= b.Y && _pointer.y < b.YMax()) {
      const auto& row = _rows[static_cast<std::size_t>(it->Slot)];
      const auto& item = row.Items[static_cast<std::size_t>(it->Item)];
      ShowTip(row, item, it->Tier >= 1 ? it->Tier : (item.Tier > 0 ? item.Tier : 1), *it->Target);
      return;
    }
  }
}

// Resetting _seenItems is what makes Show rebuild, since the gear itself has not changed. Before
// the first Show there is no member, and the choice just waits in _category.
void RackScreen::ChooseTab(int slot) {
  if (slot < 0 || slot > 3 || slot == _category) return;
  _category = slot;
  _seenItems.reset();
  _scroll->SetOffset(0.0f);
  if (_member != nullptr) Show(*_member);
}

// Centres the tip above the anchor, keeping 8 units from the edges. In a screen 1000 wide with a
// tip 200 wide, an anchor 60 wide at x 20 gives -50, raised to 8; at x 950 it gives 880, lowered
// to 792.
void RackScreen::PlaceTip() {
  if (_tipAnchor == nullptr || !_tip->Visible()) return;
  const float h = _tip->Layout().Height;
  const float w = _tip->Layout().Width;
  const float pw = Layout().Width;
  const float ph = Layout().Height;
  if (std::isnan(h) || std::isnan(pw)) return;
  const auto a = _tipAnchor->Layout();
  // The anchor's top left in this screen's own box, where the tip's left
  // and top count from.
  const auto p = PanelToLocal(_tipAnchor->PanelTransform().Apply({a.X, a.Y})) -
                 platform::Vector2{Layout().X, Layout().Y};
  float x = p.x + a.Width / 2.0f - w / 2.0f;
  x = x < 8.0f ? 8.0f : std::min(x, std::max(8.0f, pw - w - 8.0f));
  // When there is no room above, the tip goes below: with p.y at 50, a tip 120 high gives -78, so
  // an anchor 40 high puts it at 98.
  float y = p.y - h - 8.0f;
  if (y < 8.0f) y = p.y + a.Height + 8.0f;
  y = std::min(y, std::max(8.0f, ph - h - 8.0f));
  _tip->SetStyle("left", Invariant(x) + "px");
  _tip->SetStyle("top", Invariant(y) + "px");
}

}  // namespace ui

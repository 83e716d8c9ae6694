/*
 * Draws the shop for one run member and turns presses into player actions handed to the Act
 * callback; gold and items are never changed here. Show is called repeatedly, folds the displayed
 * state into a key, and calls Rebuild only when that key changes. Rebuild discards the old cards
 * and the pointers to them, then creates new ones from ShopModel's records, which the press
 * handlers look up again by slot or index. Hovering drives a gold preview and, outside the touch
 * layout, a tooltip; both must be cleared before the elements they point at are destroyed. Selling
 * takes two presses, tracked by _armed.
 */
#include "ui/screens/ShopScreen.h"

#include <algorithm>
#include <cmath>

#include "game/input/MobileInputMode.h"
#include "game/overlays/UiSounds.h"
#include "platform/core/Time.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Events.h"
#include "sim/core/RunState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "ui/kit/Invariant.h"
#include "ui/screens/Displayed.h"
#include "ui/skilltext/BuildText.h"

namespace ui {

using platform::ui::Event;
using platform::ui::EventPhase;
using platform::ui::EventType;
using platform::ui::PickingMode;

namespace {

// Splits the class list at spaces, so "eq-pips eq-pips--small" adds two classes. The element
// ignores picking, which leaves pointer events to the control it decorates.
Element& Plain(Element& parent, std::string_view classes) {
  auto& e = parent.Make<Element>();
  std::size_t start = 0;
  while (start < classes.size()) {
    // At the last name find returns npos, which min turns into the text's length; the next test
    // skips empty names left by doubled spaces.
    const auto end = std::min(classes.find(' ', start), classes.size());
    if (end > start) e.AddClass(classes.substr(start, end - start));
    start = end + 1;
  }
  e.SetPicking(PickingMode::Ignore);
  return e;
}

Label& Words(Element& parent, std::string_view className, std::string_view text) {
  auto& label = parent.Make<Label>(text);
  label.AddClass(className);
  label.SetPicking(PickingMode::Ignore);
  return label;
}

// Changes only the letters a to z. Other bytes pass through untouched, so the middle dot in the
// touch heading survives.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The "delta" group: a signed gold amount and a coin.
Element& Delta(Element& parent, std::int64_t amount) {
  auto& box = Plain(parent, "delta");
  auto& text = Words(box, "delta-text", ShopModel::DeltaText(amount));
  // Zero counts as a gain, in line with its "+0" text.
  text.AddClass(amount < 0 ? "delta-text--spend" : "delta-text--gain");
  Plain(box, "coin");
  return box;
}

// An element counts as inside itself, and a null target or ancestor gives false.
bool Inside(const Element* target, const Element* ancestor) {
  for (const Element* e = target; e != nullptr; e = e->Parent())
    if (e == ancestor) return true;
  return false;
}

// Where the element paints, in panel units (its layout is in panel units
// already, before its and its ancestors' transforms).
platform::Rect PanelBounds(const Element& e) { return e.PanelTransform().Bounds(e.Layout()); }

}  // namespace

// Builds the parts that last as long as the screen: gold box, tabs, scroll area, bottom row and
// tooltip. The columns and the reroll row are left for Rebuild. The icon source is not owned and
// may be null, which the card builders check.
ShopScreen::ShopScreen(const RunIcons* icons) : ScreenPanel("Equipment"), _icons(icons) {
  AddClass("shop-screen");
  // The corner becomes the gold number inside its own box.
  auto& titleRow = *Corner().Parent();
  // Read before the corner is removed, so the gold box can take exactly its place in the title
  // row.
  const int cornerAt = titleRow.IndexOf(Corner());
  auto corner = Corner().RemoveFromParent();
  auto goldBox = std::make_unique<Element>();
  goldBox->AddClass("gold-box");
  _goldBox = &titleRow.Insert(static_cast<std::size_t>(cornerAt), std::move(goldBox));
  _goldBox->Add(std::move(corner));
  Plain(*_goldBox, "coin");
  _goldAfter = &Plain(*_goldBox, "gold-after");
  Words(*_goldAfter, "gold-arrow", "\u2192");
  _goldAfterNum = &Words(*_goldAfter, "gold-after-num", "");
  Plain(*_goldAfter, "coin");
  auto close = Kit::Button("Close", [this] {
    // Tested at press time, so the callback can be assigned after construction.
    if (CloseRequested) CloseRequested();
  });
  close->SetName("mobile-shop-close");
  close->AddClass("eq-touch-close");
  _close = static_cast<KitButton*>(&titleRow.Add(std::move(close)));

  _tabs = &Body().Make<Element>();
  _tabs->AddClass("eq-touch-tabs");
  for (int s = 0; s < 4; ++s) {
    auto tab = Kit::Button(BuildText::SlotName(static_cast<sim::EquipSlot>(s)),
                           [this, s] { ChooseTab(s); });
    _tabButtons[static_cast<std::size_t>(s)] = static_cast<KitButton*>(&_tabs->Add(std::move(tab)));
  }
  _scroll = &Body().Make<platform::ui::ScrollView>();
  _scroll->AddClass("eq-shop-scroll");
  _columns = &_scroll->Content().Make<Element>();
  _columns->AddClass("eq-slots");
  _bottom = &Body().Make<Element>();
  _bottom->AddClass("eq-bottom");
  _bottom->Add(Footer().RemoveFromParent());

  _tip = &Plain(*this, "eq-tip");
  Display(*_tip, false);
  auto& card = _tip->Add(Kit::Tooltip());
  auto& head = Plain(card, "eq-tip-head");
  _tipName = static_cast<Label*>(&head.Add(Kit::Text("k-title", "")));
  _tipName->AddClass("t-display");
  _tipSlot = static_cast<Label*>(&head.Add(Kit::Text("k-muted", "")));
  _tipSlot->AddClass("eq-tip-slot");
  // The three rows are created once and only refilled later, so the pointers kept in _tipRows stay
  // good across rebuilds.
  for (auto& row : _tipRows) {
    row.Row = &Plain(card, "eq-tip-row");
    auto& top = Plain(*row.Row, "eq-tip-top");
    row.Numeral = &Words(top, "eq-tip-numeral", "");
    row.Tag = &Words(top, "eq-tip-tag", "");
    row.Price = &Plain(top, "eq-tip-price");
    row.Text = &Words(*row.Row, "eq-tip-text", "");
  }
  CanChoose(false);

  // Scrolling moves the cards under a resting pointer, so a tip or preview could otherwise stay up
  // for a card that has moved away.
  _scroll->On(EventType::Wheel, [this](Event&) {
    HideTip();
    ClearPreview();
  });
  // The tip's size is known only after a layout pass, so it is placed again whenever its layout
  // changes.
  _tip->OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) { PlaceTip(); });
  // Before the clicked control's own handlers, so pressing another Sell
  // disarms the first and then arms the second.
  On(
      EventType::Click,
      [this](Event& e) {
        if (_armed < 0) return;
        const Element* link = _sellLinks[static_cast<std::size_t>(_armed)];
        // A click inside the armed link is left alone; disarming here would make PressSell treat
        // the second press as a first one and the sale would never happen.
        if (!Inside(e.Target, link)) Disarm();
      },
      EventPhase::TrickleDown);
}

// Null for a slot outside 0 to 3, for an empty or top-tier slot, and in the touch layout for a
// slot whose tab is not chosen. A returned pointer is good only until the next rebuild.
KitButton* ShopScreen::UpgradeButton(int slot) const {
  return slot >= 0 && slot < 4 ? _upgradeButtons[static_cast<std::size_t>(slot)] : nullptr;
}

// Keyed by position in _offers. Sold offers get no card and so have no entry.
KitButton* ShopScreen::OfferButton(int index) const {
  const auto it = _offerButtons.find(index);
  return it == _offerButtons.end() ? nullptr : it->second;
}

std::optional<int> ShopScreen::ArmedSlot() const {
  return _armed >= 0 ? std::optional<int>(_armed) : std::nullopt;
}

Element* ShopScreen::SellLink(int slot) const {
  return slot >= 0 && slot < 4 ? _sellLinks[static_cast<std::size_t>(slot)] : nullptr;
}

Label* ShopScreen::SellLabel(int slot) const {
  return slot >= 0 && slot < 4 ? _sellLabels[static_cast<std::size_t>(slot)] : nullptr;
}

// The old text stays in the label after a preview ends, so the class decides whether there is one
// to report.
std::string ShopScreen::PreviewGold() const {
  return _goldAfter->HasClass("gold-after--show") ? _goldAfterNum->Text() : std::string();
}

bool ShopScreen::Leaving(int slot) const {
  const Element* overlay =
      slot >= 0 && slot < 4 ? _leaveOverlays[static_cast<std::size_t>(slot)] : nullptr;
  return overlay != nullptr && overlay->HasClass("eq-leave--show");
}

bool ShopScreen::TipOpen() const { return _tip->Visible(); }

// Keeps a pointer to the member, which ChooseTab uses to draw again, so the member must stay alive
// between calls.
void ShopScreen::Show(const sim::RunPlayer& member) {
  _member = &member;
  const bool touch = game::MobileInputMode::Enabled();
  if (touch != _touchLayout) {
    _touchLayout = touch;
    // The two layouts build different cards from the same data, so the key is reset to force a
    // rebuild.
    _key = Sentinel;
    _scroll->SetOffset(0.0f);
    HideTip();
  }
  EnableClass("shop-screen--touch", touch);
  Display(*_tabs, touch);
  Display(*_close, touch);
  // A footer that carries a message is not overwritten by the standing touch hint.
  if (touch && !Footer().HasClass("panel-footer--message")) Footer().SetText(TouchFooter);

  const int frame = platform::Time::FrameCount();
  // A gap of two or more frames means the screen was not being shown. After frame 100, a call on
  // 101 carries on, while one on 102 counts as reopening: the cards are rebuilt and a
  // half-finished sale is dropped.
  if (_lastShownFrame != Sentinel && frame - _lastShownFrame >= 2) {
    _key = Sentinel;
    _armed = -1;
    HideTip();
  }
  _lastShownFrame = frame;

  // The key has to cover whatever the cards display; a value that is drawn but not folded in would
  // stay stale on screen. The arithmetic is unsigned so that it may wrap.
  std::uint32_t h = static_cast<std::uint32_t>(member.Gold);
  const auto fold = [&h](std::int32_t v) { h = h * 31u + static_cast<std::uint32_t>(v); };
  fold(member.Rerolls);
  for (const auto relic : member.OfferedRelics) fold(static_cast<std::int32_t>(relic));
  // The constants folded between the lists mark where one ends and the next starts.
  fold(7);
  for (const auto relic : member.RelicOffers) fold(static_cast<std::int32_t>(relic));
  fold(11);
  // Multiplying by 4 leaves room for tiers 0 to 3, so relic 5 at tier 2 folds as 22 and no other
  // pair of relic and tier gives the same number.
  for (std::size_t s = 0; s < 4; ++s)
    fold(static_cast<std::int32_t>(member.Equipped[s]) * 4 + member.Tiers[s]);
  const auto key = static_cast<std::int32_t>(h);
  if (key == _key) return;
  _key = key;
  Rebuild(member);
}

// Recreates the columns and the bottom row from the member's present state. The order matters: tip
// and preview are reset first, because they hold pointers into cards that Clear is about to
// destroy.
void ShopScreen::Rebuild(const sim::RunPlayer& member) {
  // The total is copied because Preview adds its delta to the amount drawn here.
  _gold = member.Gold;
  Corner().SetText(ShopModel::Grouped(_gold));
  HideTip();
  ClearPreview();
  if (_pulse >= 0) CancelTimer(_pulse);
  _pulse = -1;
  _columns->Clear();
  // The footer lives in the bottom row; keep it while emptying the row.
  auto footer = Footer().RemoveFromParent();
  _bottom->Clear();
  _cards.clear();
  _offers.clear();
  _offerButtons.clear();
  // Nulled before building, because not every slot is filled again: an empty slot gets no upgrade
  // button, and the touch layout builds a single slot.
  _upgradeButtons = {};
  _sellLinks = {};
  _sellLabels = {};
  _ownedCards = {};
  _leaveOverlays = {};
  for (auto& pips : _pips) pips.clear();
  _armed = -1;
  _rerollButton = nullptr;
  for (int s = 0; s < 4; ++s)
    _tabButtons[static_cast<std::size_t>(s)]->EnableClass("eq-category--selected",
                                                          s == _touchCategory);

  // Both lists must be ready before the columns, which are built from them, and they stay in place
  // for the press handlers.
  _offers = ShopModel::Offers(member);
  _tiles = ShopModel::Slots(member);
  _tilesBuilt = true;
  for (int s = 0; s < 4; ++s)
    if (!_touchLayout || s == _touchCategory) BuildColumn(s);

  const auto reroll = ShopModel::Reroll(member);
  auto& row = _bottom->Make<Element>();
  row.AddClass("eq-reroll");
  // The cost is passed as a negative change. The two -1 arguments to Preview mean that no item
  // leaves and no pip pulses.
  _rerollButton = &ActionButton(
      row, "Reroll offers", -static_cast<std::int64_t>(reroll.Cost), reroll.Payable,
      [this] { PressReroll(); },
      [this, cost = reroll.Cost] { Preview(-static_cast<std::int64_t>(cost), -1, -1); });
  if (!reroll.Payable) Words(row, "eq-need", reroll.Need);
  _rerollEnabled = reroll.Payable;
  // Added back after the reroll row, so the footer stays last in the bottom row.
  _bottom->Add(std::move(footer));
  CanChoose(false);
  if (_touchLayout && !Footer().HasClass("panel-footer--message")) Footer().SetText(TouchFooter);
}

void ShopScreen::Rule(Element& parent, std::string_view classes, std::string_view text) {
  auto& rule = Plain(parent, classes);
  Words(rule, "eq-label-text", Upper(text));
  Plain(rule, "eq-label-line");
}

// Builds one slot's owned card and the offers that fit it. The desktop layout stacks them in one
// column, while the touch layout uses two halves and writes the tier rows into the cards.
void ShopScreen::BuildColumn(int slot) {
  const auto& tile = _tiles[static_cast<std::size_t>(slot)];
  auto& column = _columns->Make<Element>();
  column.AddClass("eq-slot");
  const std::string slotName = BuildText::SlotName(tile.Slot);
  Element* last = &column;
  bool any = false;
  const auto offersInto = [&](Element& parent) {
    for (std::size_t i = 0; i < _offers.size(); ++i) {
      const auto& offer = _offers[i];
      // Offers are filtered but keep their index in _offers, which the button map and PressOffer
      // rely on.
      if (offer.Sold || offer.Slot != tile.Slot) continue;
      auto& card = OfferCardElement(parent, static_cast<int>(i));
      // The touch layout wires no hover tip, so the tier rows go into the card; owned tier 0 makes
      // them read as an offer.
      if (_touchLayout) InlineTiers(card, offer.Item, 0);
      any = true;
    }
  };
  if (!_touchLayout) {
    Rule(column, "eq-label", slotName);
    OwnedCard(column, slot);
    Rule(column, "eq-label eq-label--sale", "For sale");
    offersInto(column);
  } else {
    column.AddClass("eq-slot--touch");
    auto& first = column.Make<Element>();
    first.AddClass("eq-touch-half");
    Rule(first, "eq-label", "Equipped \u00B7 " + slotName);
    auto& owned = OwnedCard(first, slot);
    if (tile.Filled()) InlineTiers(owned, tile.Item, tile.Tier);
    auto& second = column.Make<Element>();
    second.AddClass("eq-touch-half");
    Rule(second, "eq-label", "For sale");
    offersInto(second);
    // Puts the "Nothing this visit" line under the sale heading and not beside both halves.
    last = &second;
  }
  if (!any) Words(*last, "eq-none", "Nothing this visit");
}

// Makes the icon, name and three pips, the first "lit" of them switched on. When a list is passed
// in, the pips are appended to it in tier order, so it must be empty beforehand: Preview expects
// exactly three.
Element& ShopScreen::Top(Element& parent, const IconImage& icon, std::string_view name, int lit,
                         bool empty, std::vector<Element*>* pips) {
  auto& top = Plain(parent, "eq-top");
  auto& frame = Plain(top, "eq-icon-frame");
  if (empty) frame.AddClass("eq-icon-frame--empty");
  auto& image = ScreenPanel::Icon(frame, "eq-icon", icon);
  if (empty) image.AddClass("eq-icon--empty");
  auto& words = Plain(top, "eq-words");
  auto& label = Words(words, "eq-name", name);
  if (empty) label.AddClass("eq-name--empty");
  auto& row = Plain(words, "eq-pips");
  for (int k = 1; k <= 3; ++k) {
    auto& pip = Plain(row, "eq-pip");
    if (k <= lit) pip.AddClass("eq-pip--on");
    if (pips != nullptr) pips->push_back(&pip);
  }
  return top;
}

// Has three forms: empty, top tier, and upgradable. Handlers capture the slot and plain values,
// never a reference to the tile, since _tiles is replaced by each rebuild.
Element& ShopScreen::OwnedCard(Element& parent, int slot) {
  const auto s = static_cast<std::size_t>(slot);
  const auto& tile = _tiles[s];
  auto& card = parent.Add(Kit::Card("eq-card"));
  card.AddClass(tile.Filled() ? "eq-card--owned" : "eq-card--empty");
  _ownedCards[s] = &card;
  const auto still = [](Element& into, std::string_view text) {
    auto& box = Plain(into, "eq-still");
    Words(box, "eq-still-text", Upper(text));
  };
  if (!tile.Filled()) {
    const IconImage icon = _icons != nullptr ? _icons->For(tile.Slot) : IconImage();
    Top(card, icon, "Empty", 0, true, nullptr);
    auto& text =
        Words(card, "eq-text",
              "No " + BuildText::SlotName(tile.Slot) + " item. Buy one below to fill this slot.");
    text.AddClass("eq-text--empty");
    still(card, "Empty slot");
    // Blank rows stand in for the change line and the foot, so an empty card has those rows just
    // like a filled one.
    Plain(card, "eq-change-row");
    Plain(card, "eq-foot");
    return card;
  }
  const sim::RelicDef* def = nullptr;
  const std::string name =
      sim::RelicCatalog::TryGet(tile.Item, def) ? std::string(def->Name) : std::string();
  const IconImage icon = _icons != nullptr ? _icons->For(tile.Item) : IconImage();
  Top(card, icon, name, tile.Tier, false, &_pips[s]);
  Words(card, "eq-text", tile.Text);
  if (tile.Tier >= 3) {
    still(card, "Max tier");
    Plain(card, "eq-change-row");
  } else {
    auto& act = Plain(card, "eq-act-row");
    _upgradeButtons[s] = &ActionButton(
        act, "Upgrade to " + std::string(BuildText::TierName(tile.Tier + 1)),
        -static_cast<std::int64_t>(tile.UpgradePrice), tile.CanUpgrade,
        [this, slot] { PressUpgrade(slot); },
        [this, slot, price = tile.UpgradePrice] {
          Preview(-static_cast<std::int64_t>(price), -1, slot);
        });
    auto& change = Plain(card, "eq-change-row");
    Words(change, "eq-change", tile.ChangeLine);
  }
  auto& foot = Plain(card, "eq-foot");
  // At tier 3 the reason text is just "Max", and the box above already says so.
  if (tile.Tier < 3 && !tile.CanUpgrade) Words(foot, "eq-need", tile.UpgradeWhy);
  const std::int64_t back = tile.SellBack;
  if (!_touchLayout) {
    // This link is a bare element and not a kit button, so it plays its own click sound and wires
    // its own preview. The touch layout uses ActionButton, which brings the hover handlers with
    // it.
    auto& link = foot.Make<Element>();
    link.AddClass("sell-link");
    _sellLabels[s] = &Words(link, "sell-text", "Sell");
    Delta(link, back);
    link.On(EventType::Click, [this, slot](Event&) {
      game::UiSounds::Play(game::UiCue::Click);
      PressSell(slot);
    });
    link.On(EventType::PointerEnter, [this, back](Event&) { Preview(back, -1, -1); });
    link.On(EventType::PointerLeave, [this](Event&) { ClearPreview(); });
    _sellLinks[s] = &link;
  } else {
    auto& button = ActionButton(
        foot, "Sell", back, true, [this, slot] { PressSell(slot); },
        [this, back] { Preview(back, -1, -1); });
    button.SetName("mobile-shop-sell-" + std::to_string(slot));
    button.AddClass("sell-link");
    button.TextLabel().AddClass("sell-text");
    _sellLinks[s] = &button;
    _sellLabels[s] = &button.TextLabel();
  }
  // Each filled card carries this overlay, but it shows only while a swap that would replace the
  // item is being previewed.
  auto& leave = Plain(card, "eq-leave");
  Words(leave, "eq-leave-text", "Sold in the swap");
  Delta(leave, back);
  _leaveOverlays[s] = &leave;
  if (!_touchLayout) {
    card.On(EventType::PointerEnter, [this, &card, item = tile.Item, tier = tile.Tier](Event&) {
      ShowTipFor(card, item, tier);
    });
    card.On(EventType::PointerLeave, [this, &card](Event&) {
      // Another card may have taken the tip over by now, and its tip must not be closed by this
      // one.
      if (_tipFor == &card) HideTip();
    });
  }
  return card;
}

Element& ShopScreen::OfferCardElement(Element& parent, int index) {
  const auto& offer = _offers[static_cast<std::size_t>(index)];
  auto& card = parent.Add(Kit::Card("eq-card"));
  card.AddClass("eq-card--offer");
  _cards.push_back(&card);
  const IconImage icon = _icons != nullptr ? _icons->For(offer.Item) : IconImage();
  // One pip is lit because the offer's text also describes the relic at tier 1.
  Top(card, icon, offer.Name, 1, false, nullptr);
  Words(card, "eq-text", offer.Text);
  auto& replaces = Plain(card, "eq-replaces");
  if (offer.Swap) {
    ScreenPanel::Icon(replaces, "eq-replaces-icon",
                      _icons != nullptr ? _icons->For(offer.Replaces) : IconImage());
    Words(replaces, "eq-replaces-text", offer.Context);
    auto& pips = Plain(replaces, "eq-pips eq-pips--small");
    for (int k = 1; k <= 3; ++k) {
      auto& pip = Plain(pips, "eq-pip");
      if (k <= offer.ReplacesTier) pip.AddClass("eq-pip--on");
    }
  } else {
    Words(replaces, "eq-replaces-text", offer.Context);
  }
  auto& act = Plain(card, "eq-act-row");
  // For a swap, the preview also marks the owned card in this slot as leaving; -1 marks none.
  const int leaving = offer.Swap ? static_cast<int>(offer.Slot) : -1;
  _offerButtons[index] = &ActionButton(
      act, offer.Swap ? "Swap" : "Buy", offer.Delta, offer.Enabled,
      [this, index] { PressOffer(index); },
      [this, delta = offer.Delta, leaving] { Preview(delta, leaving, -1); });
  auto& terms = Plain(card, "eq-terms");
  if (offer.Swap) Words(terms, "eq-term", offer.Terms);
  if (!offer.Lost.empty()) Words(terms, "eq-term", offer.Lost).AddClass("eq-term--bad");
  // Need is filled in only for an unsold offer the member cannot afford, even after the sell-back.
  if (!offer.Need.empty()) Words(terms, "eq-term", offer.Need).AddClass("eq-term--bad");
  if (!_touchLayout) {
    card.On(EventType::PointerEnter,
            [this, &card, item = offer.Item](Event&) { ShowTipFor(card, item, 0); });
    card.On(EventType::PointerLeave, [this, &card](Event&) {
      if (_tipFor == &card) HideTip();
    });
  }
  return card;
}

// Shows the same rows as the hover tip, but built afresh inside the card, so there is nothing to
// place or update later.
void ShopScreen::InlineTiers(Element& card, sim::RelicId item, int ownedTier) {
  auto& box = Plain(card, "eq-inline-tiers");
  Words(box, "eq-inline-title", "Tier progression");
  for (const auto& row : ShopModel::TierRows(item, ownedTier)) {
    auto& line = Plain(box, "eq-tip-row");
    line.EnableClass("eq-tip-row--current",
                     row.State == TierState::Offer || row.State == TierState::Current);
    line.EnableClass("eq-tip-row--dim", row.State == TierState::Future);
    auto& top = Plain(line, "eq-tip-top");
    Words(top, "eq-tip-numeral", row.Numeral);
    Words(top, "eq-tip-tag", ShopModel::TagOf(row.State));
    if (row.Price > 0) Delta(Plain(top, "eq-tip-price"), -static_cast<std::int64_t>(row.Price));
    Words(line, "eq-tip-text", row.Text);
  }
}

// Combines a button with its gold change and hover preview. The press callback goes to the kit
// button; the preview is kept by the enter handler.
KitButton& ShopScreen::ActionButton(Element& parent, std::string_view text, std::int64_t delta,
                                    bool enabled, std::function<void()> press,
                                    std::function<void()> preview) {
  auto& button = static_cast<KitButton&>(parent.Add(Kit::Button(text, std::move(press))));
  button.AddClass("shop-act");
  Delta(button, delta);
  button.SetEnabled(enabled);
  button.On(EventType::PointerEnter, [&button, preview = std::move(preview)](Event& e) {
    // The target test ignores enter events coming from a child, and a disabled button previews
    // nothing.
    if (e.Target == &button && button.EnabledInHierarchy()) preview();
  });
  button.On(EventType::PointerLeave, [this](Event&) { ClearPreview(); });
  return button;
}

// Looks the offer up at press time, so the action comes from the latest rebuild. Enabled is tested
// again here, so the check doesn't rest on the button's own state.
void ShopScreen::PressOffer(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= _offers.size()) return;
  const auto& offer = _offers[static_cast<std::size_t>(index)];
  if (offer.Enabled && Act) Act(offer.Action);
}

void ShopScreen::PressReroll() {
  if (_rerollEnabled && Act) Act(sim::PlayerAction::RerollOffers());
}

void ShopScreen::PressUpgrade(int slot) {
  // Before the first rebuild _tiles holds no real data, so presses are ignored until _tilesBuilt
  // is set.
  if (!_tilesBuilt || slot < 0 || slot >= 4) return;
  const auto& tile = _tiles[static_cast<std::size_t>(slot)];
  if (tile.CanUpgrade && Act) Act(tile.Upgrade);
}

// The first press arms the slot and the second sends the sale. With nothing armed, pressing slot 2
// sets _armed to 2 and changes the label; pressing it again finds armed == 2 and sends tile.Sell.
void ShopScreen::PressSell(int slot) {
  if (!_tilesBuilt || slot < 0 || slot >= 4) return;
  const auto& tile = _tiles[static_cast<std::size_t>(slot)];
  if (!tile.Filled()) return;
  // Copied first, because Disarm resets _armed and the comparison below needs the earlier value.
  const int armed = _armed;
  Disarm();
  if (armed == slot) {
    if (Act) Act(tile.Sell);
    return;
  }
  _armed = slot;
  if (auto* label = _sellLabels[static_cast<std::size_t>(slot)])
    label->SetText(_touchLayout ? "Tap again to sell" : "Click again to sell");
  if (auto* link = _sellLinks[static_cast<std::size_t>(slot)]) link->AddClass("sell-link--arm");
}

void ShopScreen::Disarm() {
  if (_armed < 0) return;
  const auto s = static_cast<std::size_t>(_armed);
  // The pointers can be null, because a rebuild clears them and need not build this slot again.
  if (_sellLabels[s] != nullptr) _sellLabels[s]->SetText("Sell");
  if (_sellLinks[s] != nullptr) _sellLinks[s]->RemoveClass("sell-link--arm");
  _armed = -1;
}

// Switches the slot shown in the touch layout. Disarm runs while the old labels still exist, and
// the reset key makes Show rebuild although the member has not changed. Before the first Show,
// only the choice is remembered.
void ShopScreen::ChooseTab(int slot) {
  if (slot < 0 || slot > 3) return;
  Disarm();
  _touchCategory = slot;
  _key = Sentinel;
  HideTip();
  ClearPreview();
  for (int s = 0; s < 4; ++s)
    _tabButtons[static_cast<std::size_t>(s)]->EnableClass("eq-category--selected", s == slot);
  _scroll->SetOffset(0.0f);
  if (_member != nullptr) Show(*_member);
}

// Displays the gold left after an action: 900 gold with a delta of -400 shows 500. The earlier
// preview is cleared first, so two never overlap. A value of -1 for leaving or upgrading switches
// that part off.
void ShopScreen::Preview(std::int64_t delta, int leaving, int upgrading) {
  ClearPreview();
  _goldAfterNum->SetText(ShopModel::Grouped(static_cast<std::int64_t>(_gold) + delta));
  _goldAfterNum->EnableClass("gold-after-num--spend", delta < 0);
  _goldAfterNum->EnableClass("gold-after-num--gain", delta >= 0);
  _goldAfter->AddClass("gold-after--show");
  Corner().AddClass("gold-now--dim");
  if (leaving >= 0 && leaving < 4 && _leaveOverlays[static_cast<std::size_t>(leaving)] != nullptr)
    _leaveOverlays[static_cast<std::size_t>(leaving)]->AddClass("eq-leave--show");
  if (upgrading >= 0 && upgrading < 4) {
    const auto& tile = _tiles[static_cast<std::size_t>(upgrading)];
    auto& pips = _pips[static_cast<std::size_t>(upgrading)];
    if (tile.Filled() && tile.Tier < 3 && pips.size() == 3) {
      // Pips count from 0 and tiers from 1, so the tier itself is the index of the first unlit
      // pip: at tier 1 it is pips[1], the second one.
      _pulsing = pips[static_cast<std::size_t>(tile.Tier)];
      _pulsing->AddClass("eq-pip--next");
      _pulse = Schedule(BlinkSeconds, [this] { Blink(); });
    }
  }
}

void ShopScreen::Blink() {
  // The timer that called this has fired, so its id is dropped before anything could cancel it.
  // Each run schedules the next, and the chain lasts until ClearPreview cancels it.
  _pulse = -1;
  if (_pulsing == nullptr) return;
  _pulsing->ToggleClass("eq-pip--blink");
  _pulse = Schedule(BlinkSeconds, [this] { Blink(); });
}

// Can be called with no preview showing. It has to run before cards are destroyed, since it
// removes classes through _pulsing and the overlay pointers.
void ShopScreen::ClearPreview() {
  _goldAfter->RemoveClass("gold-after--show");
  Corner().RemoveClass("gold-now--dim");
  for (auto* overlay : _leaveOverlays)
    if (overlay != nullptr) overlay->RemoveClass("eq-leave--show");
  if (_pulse >= 0) CancelTimer(_pulse);
  _pulse = -1;
  if (_pulsing != nullptr) {
    _pulsing->RemoveClass("eq-pip--next");
    _pulsing->RemoveClass("eq-pip--blink");
  }
  _pulsing = nullptr;
}

// Fills, raises and places the shared tip for one card. An ownedTier of 0 describes an offer.
void ShopScreen::ShowTipFor(Element& card, sim::RelicId item, int ownedTier) {
  if (game::MobileInputMode::Enabled()) return;
  _tipFor = &card;
  // Packs relic and tier into one number: relic 5 at tier 2 gives 2 + 40 + 1 = 43. The extra 1
  // keeps relic id 0 at tier 0 apart from 0, the value HideTip stores to force a refill.
  const int key = ownedTier + static_cast<int>(item) * 8 + 1;
  if (key != _tipKey) {
    _tipKey = key;
    const sim::RelicDef* def = nullptr;
    const bool known = sim::RelicCatalog::TryGet(item, def);
    _tipName->SetText(known ? std::string(def->Name) : std::string());
    _tipSlot->SetText(known ? BuildText::SlotName(def->Slot) : std::string());
    const auto rows = ShopModel::TierRows(item, ownedTier);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto& row = rows[i];
      auto& tip = _tipRows[i];
      tip.Numeral->SetText(row.Numeral);
      tip.Tag->SetText(ShopModel::TagOf(row.State));
      tip.Text->SetText(row.Text);
      tip.Row->EnableClass("eq-tip-row--current",
                           row.State == TierState::Offer || row.State == TierState::Current);
      tip.Row->EnableClass("eq-tip-row--dim", row.State == TierState::Future);
      // The previous price group is removed first, or the amounts would pile up with each new
      // item.
      tip.Price->Clear();
      Display(*tip.Price, row.Price >= 1);
      if (row.Price >= 1) Delta(*tip.Price, -static_cast<std::int64_t>(row.Price));
    }
  }
  Display(*_tip, true);
  // Displayed but transparent, so layout can measure it without a flash at the old position;
  // PlaceTip makes it opaque.
  _tip->SetStyle("opacity", "0");
  // Adding it again makes the tip its parent's last child, so it paints over its siblings.
  if (auto* parent = _tip->Parent()) parent->Add(_tip->RemoveFromParent());
  PlaceTip();
}

// Puts the tip 8 units right of the card, or left of it when that would overflow. With a screen
// from 0 to 1000, a card from 600 to 900 and a tip 360 wide, 908 + 360 passes 992, so x becomes
// 600 - 8 - 360 = 232.
void ShopScreen::PlaceTip() {
  // The layout handler can call this after the tip was hidden or while the screen is in no panel;
  // there is then nothing to place against.
  if (_tipFor == nullptr || OwnerPanel() == nullptr) return;
  _tip->ClearStyle("bottom");
  float w = _tip->Layout().Width;
  float h = _tip->Layout().Height;
  const bool measured = w >= 1.0f && h >= 1.0f;
  // Written as a negated test so that NaN also falls back to the stand-by size.
  if (!(w >= 1.0f)) w = 360.0f;
  if (!(h >= 1.0f)) h = 240.0f;
  const auto root = PanelBounds(*this);
  const auto card = PanelBounds(*_tipFor);
  float x = card.XMax() + 8.0f;
  if (x + w > root.XMax() - 8.0f) x = card.X - 8.0f - w;
  // The inner max keeps the upper bound from dropping below the lower one when the tip is wider
  // than the screen, which std::clamp does not allow.
  x = std::clamp(x, root.X + 8.0f, std::max(root.X + 8.0f, root.XMax() - 8.0f - w));
  const float y =
      std::clamp(card.Y, root.Y + 8.0f, std::max(root.Y + 8.0f, root.YMax() - 8.0f - h));
  // The tip's left and top count from this screen's own box.
  const auto local = PanelToLocal({x, y}) - platform::Vector2{Layout().X, Layout().Y};
  _tip->SetStyle("left", Invariant(local.x) + "px");
  _tip->SetStyle("top", Invariant(local.y) + "px");
  // Placement from a stand-by size stays invisible; once layout gives a real size, the layout
  // handler calls this again and the tip appears.
  if (measured) _tip->SetStyle("opacity", "1");
}

// Resetting the key makes the next ShowTipFor refill the rows, even for the same relic and tier.
void ShopScreen::HideTip() {
  _tipFor = nullptr;
  _tipKey = 0;
  Display(*_tip, false);
}

}  // namespace ui

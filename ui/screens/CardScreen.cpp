/*
 * Shows up to three cards to choose from, which are a level-up hand, the ultimates or the two
 * facets of the chosen ultimate, and sends the choice through Act. The constructor builds three
 * buttons once, and Show refills them when the offer differs from the one on display. Select marks
 * a card and Confirm or Reroll sends the action; an accepted action locks the screen until Show
 * brings a new offer, or Refused or Reset unlocks it. The arrays of labels, pips, slots and images
 * are parallel, with one index per card.
 */
#include "ui/screens/CardScreen.h"

#include <string>

#include "game/input/MobileInputMode.h"
#include "platform/render/Texture.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/stats/CardOffers.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/runs/progression/Kits.h"
#include "ui/kit/Invariant.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillText.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;
using platform::ui::PickingMode;
using sim::AbilityId;
using sim::CardKind;
using sim::PickKind;

namespace {

// Letters a to z only: the texts' own case rules do not depend on the device.
std::string UpperInvariant(std::string_view text) {
  std::string out(text);
  // Other bytes pass unchanged, including those of multi-byte characters, so UTF-8 text stays
  // intact.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// For the decorations inside a card: they ignore the pointer so that a press lands on the card's
// button.
Element& Plain(Element& parent, std::string_view className) {
  auto& e = ScreenPanel::Child(parent, className);
  e.SetPicking(PickingMode::Ignore);
  return e;
}

// A chip: the class, a chamfer face ("<class>-shape"), then its label.
Label& Chip(Element& parent, std::string_view className, std::string_view labelClass,
            Element*& chip) {
  // The outer element goes back through the reference, so a caller can switch state classes on it
  // while writing its text through the returned label.
  chip = &Plain(parent, className);
  auto& face = chip->Make<ShapeElement>(ShapeKind::Chamfer);
  face.SetPicking(PickingMode::Ignore);
  face.AddClass("shape--fill");
  face.AddClass(std::string(className) + "-shape");
  auto& label = chip->Make<Label>();
  label.SetPicking(PickingMode::Ignore);
  label.AddClass(labelClass);
  return label;
}

void Write(Label& label, std::string_view text) {
  if (label.Text() != text) label.SetText(text);
}

// A Bolt takes the picture of another ability that matches its element, such as Fireball for fire;
// without one of the three elements it keeps its own.
AbilityId IconAbility(AbilityId ability, sim::Element element) {
  if (ability != AbilityId::Bolt) return ability;
  switch (element) {
    case sim::Element::Fire:
      return AbilityId::Fireball;
    case sim::Element::Frost:
      return AbilityId::IceLance;
    case sim::Element::Storm:
      return AbilityId::ArcLightning;
    default:
      return AbilityId::Bolt;
  }
}

// An empty image clears the style, otherwise a reused card would go on showing its previous
// picture.
void SetImage(Element& element, const std::string& image) {
  if (image.empty())
    element.ClearStyle("background-image");
  else
    element.SetStyle("background-image", ImageUrl(image));
}

}  // namespace

CardScreen::CardScreen(const AbilityIcons* abilityIcons, const RunIcons* runIcons)
    : ScreenPanel(LevelUpTitle), _abilityIcons(abilityIcons), _runIcons(runIcons) {
  AddClass("enlightenment-panel");
  AddClass("pick-panel");
  SetHint(Hint);

  _row = &Child(Body(), "enlightenment-cards");
  _row->SetPicking(PickingMode::Ignore);
  Plain(*_row, "pick-spacer");
  // The buttons are made once and reused for each offer, so the fill methods must overwrite
  // whatever an earlier offer left on them.
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<std::size_t>(i);
    auto& button = static_cast<KitButton&>(_row->Add(Kit::Button("", [this, i] { Select(i); })));
    button.AddClass("enlightenment-choice");
    button.AddClass("pick-card");
    ChoiceCard& card = _cards[n];
    card.Button = &button;

    card.Preview = &Plain(button, "enlightenment-preview");
    _tierBoxes[n] = &Plain(*card.Preview, "pick-emblem");
    auto& hex = _tierBoxes[n]->Make<ShapeElement>(ShapeKind::Hex);
    hex.SetPicking(PickingMode::Ignore);
    hex.AddClass("shape--fill");
    hex.AddClass("pick-emblem-hex");
    _tierChanges[n] = &Text(*_tierBoxes[n], "pick-emblem-text", "");
    _tierChanges[n]->SetPicking(PickingMode::Ignore);
    _tierChanges[n]->AddClass("t-num");

    auto& tagRow = Plain(button, "pick-tag-row");
    Element* tagChip = nullptr;
    _tags[n] = &Chip(tagRow, "pick-chip", "pick-tag", tagChip);
    _pipRows[n] = &Plain(tagRow, "pick-pips");
    for (int p = 0; p < 3; ++p) {
      auto& pip = _pipRows[n]->Make<ShapeElement>(ShapeKind::Chamfer);
      pip.SetPicking(PickingMode::Ignore);
      pip.AddClass("pick-pip");
      _pips[n][static_cast<std::size_t>(p)] = &pip;
    }

    auto& heading = Plain(button, "enlightenment-heading");
    card.Icon = &Plain(heading, "enlightenment-icon");
    auto& titles = Plain(heading, "pick-titles");
    _overlines[n] = &Text(titles, "pick-overline", "");
    _overlines[n]->SetPicking(PickingMode::Ignore);
    // The button's own label is moved under the overline instead of adding a second one for the
    // name.
    titles.Add(button.TextLabel().RemoveFromParent());

    card.Description = &Text(button, "enlightenment-description", "");
    card.Description->SetPicking(PickingMode::Ignore);

    _slotRows[n] = &Plain(button, "pick-slots");
    for (int s = 0; s < 2; ++s) {
      Element* slot = nullptr;
      _slotTexts[n][static_cast<std::size_t>(s)] =
          &Chip(*_slotRows[n], "pick-slot", "pick-slot-text", slot);
      _slots[n][static_cast<std::size_t>(s)] = slot;
    }
  }
  Plain(*_row, "pick-spacer");

  auto footer = std::make_unique<Element>();
  footer->AddClass("enlightenment-footer");
  // The panel's footer is taken out of its old place and becomes the left part of a bar shared
  // with the action buttons.
  footer->Add(Footer().RemoveFromParent());
  auto& actions = Child(*footer, "enlightenment-actions");
  actions.Add(Kit::Button("Close", [this] {
    if (CloseRequested) CloseRequested();
  }));
  _reroll = &static_cast<KitButton&>(actions.Add(Kit::Button("Free reroll", [this] { Reroll(); })));
  _reroll->AddClass("pick-reroll");
  _reroll->SetVisible(false);
  _confirm = &static_cast<KitButton&>(actions.Add(Kit::Button(
      "Confirm", [this] { Confirm(); }, true)));
  // Confirm stays disabled until Select has marked a card.
  _confirm->SetEnabled(false);
  Add(std::move(footer));
}

// May be called again and again with the same state. If the offer is unchanged it returns before
// the refill, which keeps the player's selection and the lock of a pick already sent.
void CardScreen::Show(const sim::RunPlayer* member, int picksLeft, int ultimateTier) {
  const bool touch = game::MobileInputMode::Enabled();
  EnableClass("enlightenment-touch", touch);
  if (touch != _touchHint) {
    _touchHint = touch;
    SetHint(touch ? TouchHintText : Hint);
  }
  if (member == nullptr) return;

  const PickKind pick = sim::Kits::UltimatePick(*member);
  const bool ult = pick == PickKind::Ultimate || pick == PickKind::UltimateFacet;
  // Whatever is not one of the two ultimate picks is shown as a level-up hand.
  const int mode = static_cast<int>(ult ? pick : PickKind::Card);

  std::string corner;
  // The count appears from two picks on: level 7 with 2 left reads "Level 7 · 2 picks left", with
  // 1 left just "Level 7". It is written before the early returns below, so it stays current while
  // the cards do not change.
  if (ult) {
    if (picksLeft >= 2) corner = std::to_string(picksLeft) + " picks left";
  } else if (member->HandLevel >= 1) {
    corner = "Level " + std::to_string(member->HandLevel);
    if (picksLeft >= 2) corner += " \u00B7 " + std::to_string(picksLeft) + " picks left";
  }
  Write(Corner(), corner);

  bool canReroll = false;
  const auto takeCard = [&] {
    _rerolled = member->HandRerolled;
    canReroll = sim::CardOffers::CanReroll(*member);
  };
  // A change of mode always refills. The branches after it compare what identifies the offer
  // within the same mode.
  if (_mode != mode) {
    _shownUltimateTier = ultimateTier;
    if (mode == static_cast<int>(PickKind::Card))
      takeCard();
    else
      _rerolled = false;
  } else if (mode == static_cast<int>(PickKind::Card)) {
    // Level and reroll flag together identify a hand. An accepted reroll keeps the level but sets
    // the flag, so the new cards are still noticed.
    if (member->HandLevel == _level && member->HandRerolled == _rerolled) return;
    _shownUltimateTier = ultimateTier;
    takeCard();
  } else if (mode == static_cast<int>(PickKind::UltimateFacet)) {
    // The facet texts depend on both the ultimate and its tier, so a change in either one refills
    // the cards.
    if (member->Ultimate == _shownUltimate && ultimateTier == _shownUltimateTier) return;
    _shownUltimateTier = ultimateTier;
    _rerolled = false;
  } else {
    return;
  }
  _mode = mode;

  // Kept for later: Unlock at the end applies it to the button, and Reroll checks it again.
  _canReroll = canReroll;
  _reroll->SetVisible(!ult && member->HandLevel >= 1);
  _reroll->SetText(_rerolled ? "Reroll used" : "Free reroll");
  Write(Title(), pick == PickKind::Ultimate        ? UltimateTitle
                 : pick == PickKind::UltimateFacet ? UltimateFacetTitle
                                                   : LevelUpTitle);

  int count = 3;
  if (pick == PickKind::Ultimate) {
    _level = 0;
    _shownUltimate = AbilityId::None;
    const auto all = sim::UltimateCatalog::All();
    for (int i = 0; i < 3; ++i) {
      // The catalog may hold fewer than three ultimates; the buttons beyond its end are hidden.
      if (static_cast<std::size_t>(i) < all.size())
        FillUltimateCard(i, *member, all[static_cast<std::size_t>(i)], 0, 1);
      else
        HideCard(i);
    }
  } else if (pick == PickKind::UltimateFacet) {
    _level = 0;
    _shownUltimate = member->Ultimate;
    count = 2;
    // Facet options are numbered from 1, so button 0 shows option 1 and button 1 shows option 2.
    // Confirm adds the same 1 back.
    FillUltimateCard(0, *member, member->Ultimate, 1, ultimateTier);
    FillUltimateCard(1, *member, member->Ultimate, 2, ultimateTier);
    HideCard(2);
  } else {
    _shownUltimate = AbilityId::None;
    _level = member->HandLevel;
    for (int i = 0; i < 3; ++i) {
      const sim::Card& card = member->Hand[static_cast<std::size_t>(i)];
      FillHandCard(i, *member, card);
      // Empty cards are hidden by FillHandCard and also leave the count: one empty card of three
      // gives 2, and the row takes the pair class.
      if (card.Kind == CardKind::None) --count;
    }
  }
  _row->EnableClass(PairClass, count == 2);
  _row->EnableClass(SingleClass, count == 1);
  // Comes last, since a new offer starts with no selection and no lock, and the reroll button
  // needs the value stored above.
  Unlock();
}

// Sets or clears each class that FillUltimateCard may have left, because the same button can go
// from an ultimate to a hand card. An empty card is hidden and its texts are blanked.
void CardScreen::FillHandCard(int i, const sim::RunPlayer& member, const sim::Card& card) {
  const auto n = static_cast<std::size_t>(i);
  KitButton& button = *_cards[n].Button;
  const bool none = card.Kind == CardKind::None;
  button.SetVisible(!none);
  Write(*_tags[n], none ? std::string() : UpperInvariant(CardText::Tag(card)));
  button.EnableClass(AbilityClass, card.Kind == CardKind::NewAbility);
  button.EnableClass(FacetClass, card.Kind == CardKind::NewFacet);
  button.EnableClass(UpgradeClass, card.Kind == CardKind::TierUp);
  button.RemoveClass(UltimateClass);
  button.RemoveClass(UltimateFacetClass);

  const bool tiered = card.Kind == CardKind::NewFacet || card.Kind == CardKind::TierUp;
  _tierBoxes[n]->SetVisible(tiered);
  _pipRows[n]->SetVisible(tiered);
  Write(*_tierChanges[n], tiered ? std::string(BuildText::TierName(card.Tier)) : std::string());
  for (int j = 0; j < 3; ++j) {
    Element& pip = *_pips[n][static_cast<std::size_t>(j)];
    // Pips count from 1 up to the card's tier. Tier 3 marks the first two as held and the third as
    // new, tier 1 marks just the first as new, and later pips stay plain.
    pip.EnableClass("pick-pip--held", tiered && j + 1 < card.Tier);
    pip.EnableClass("pick-pip--new", tiered && j + 1 == card.Tier);
  }

  button.SetText(none ? std::string() : CardText::Name(card));
  Write(*_cards[n].Description, none ? std::string() : CardText::Description(&member, card));
  const std::string overline = none ? std::string() : UpperInvariant(CardText::Overline(card));
  Write(*_overlines[n], overline);
  _overlines[n]->SetVisible(!overline.empty());

  const auto slots = none ? std::vector<CardText::FacetSlot>{} : CardText::Slots(&member, card);
  _slotRows[n]->SetVisible(!slots.empty());
  // Both chips are written even when the card has fewer slots, so no text or state remains from
  // the previous card.
  for (std::size_t s = 0; s < 2; ++s) {
    const bool has = s < slots.size();
    Write(*_slotTexts[n][s], has ? slots[s].Text : std::string());
    _slots[n][s]->EnableClass("pick-slot--held",
                              has && slots[s].State == CardText::SlotState::Held);
    _slots[n][s]->EnableClass("pick-slot--gaining",
                              has && slots[s].State == CardText::SlotState::Gaining);
  }

  const sim::Element element = card.Ability == AbilityId::None
                                   ? sim::Element::None
                                   : sim::KitsQueries::ElementOf(member, card.Ability);
  // The element's numeric value is the index into ElementClasses, so the array must follow the
  // enum's order. At most one of the classes stays on.
  for (std::size_t e = 0; e < ElementClasses.size(); ++e)
    button.EnableClass(ElementClasses[e], static_cast<std::size_t>(element) == e);
  // A real card without an ability is styled as a boon; its icon comes from BoonIcon below.
  button.EnableClass(BoonClass, !none && card.Ability == AbilityId::None);

  const AbilityId icon = IconAbility(card.Ability, element);
  IconImage facetArt;
  IconImage cardIcon;
  IconImage large;
  if (_abilityIcons != nullptr) {
    if (tiered) facetArt = _abilityIcons->ForFacet(card.Facet);
    if (card.Ability != AbilityId::None) {
      cardIcon = _abilityIcons->For(icon, 0);
      large = _abilityIcons->Large(icon, 0);
    }
  }
  if (!none && card.Ability == AbilityId::None) cardIcon = BoonIcon(card.Kind);
  // The big picture prefers facet art, then the large ability image, then the small icon. The icon
  // beside the name passes over the large image.
  _art[n] = !facetArt.empty() ? facetArt : !large.empty() ? large : cardIcon;
  SetIcon(i, !facetArt.empty() ? facetArt : cardIcon);
  // Must follow the assignment to _art, which SetPreview falls back to when given no texture. It
  // also drops the live texture of the card shown before.
  SetPreview(i, nullptr);
}

// Kinds other than Heal and Gold give an empty image, which SetIcon turns into no picture.
IconImage CardScreen::BoonIcon(CardKind kind) const {
  if (_runIcons == nullptr) return {};
  if (kind == CardKind::Heal) return _runIcons->For(sim::RoomType::Rest);
  if (kind == CardKind::Gold) return _runIcons->Gold();
  return {};
}

// Option 0 describes the ultimate itself, a higher one the facet with that number; the same number
// picks the icon. Tier matters for the facet's effect text alone.
void CardScreen::FillUltimateCard(int i, const sim::RunPlayer& member, AbilityId ultimate,
                                  int option, int tier) {
  const auto n = static_cast<std::size_t>(i);
  KitButton& button = *_cards[n].Button;
  button.SetVisible(true);
  Write(*_tags[n], UpperInvariant(option == 0 ? UltimateTag : UltimateFacetTag));
  button.EnableClass(AbilityClass, option == 0);
  button.EnableClass(UltimateClass, option == 0);
  button.EnableClass(UltimateFacetClass, option != 0);
  button.RemoveClass(FacetClass);
  button.RemoveClass(UpgradeClass);
  button.RemoveClass(BoonClass);
  // Tier, pips and slots belong to hand cards. Hiding them is enough, as FillHandCard rewrites
  // their contents before they show again.
  _tierBoxes[n]->SetVisible(false);
  _pipRows[n]->SetVisible(false);
  _slotRows[n]->SetVisible(false);
  Write(*_tierChanges[n], "");

  const sim::StatSheet* sheet = member.Sheet.get();
  if (option == 0) {
    button.SetText(BuildText::AbilityName(ultimate));
    Write(*_cards[n].Description, SkillText::Ability(ultimate, sheet, -1, sim::Element::None).Text);
    Write(*_overlines[n], "");
    _overlines[n]->SetVisible(false);
  } else {
    button.SetText(SkillText::UltimateFacetName(ultimate, option));
    Write(*_cards[n].Description,
          SkillText::UltimateFacetEffect(ultimate, option, sheet, tier).Text);
    Write(*_overlines[n], UpperInvariant(BuildText::AbilityName(ultimate)));
    _overlines[n]->SetVisible(true);
  }
  const sim::Element element = sim::KitsQueries::ElementOf(member, ultimate);
  for (std::size_t e = 0; e < ElementClasses.size(); ++e)
    button.EnableClass(ElementClasses[e], static_cast<std::size_t>(element) == e);

  IconImage icon;
  IconImage large;
  if (_abilityIcons != nullptr) {
    icon = _abilityIcons->For(ultimate, option);
    large = _abilityIcons->Large(ultimate, option);
  }
  _art[n] = !large.empty() ? large : icon;
  SetIcon(i, icon);
  SetPreview(i, nullptr);
}

void CardScreen::HideCard(int i) {
  const auto n = static_cast<std::size_t>(i);
  _cards[n].Button->SetVisible(false);
  _cards[n].Button->SetText("");
  Write(*_cards[n].Description, "");
  // Emptied before SetPreview, which would otherwise put the old picture back on the hidden card.
  _art[n].clear();
  SetPreview(i, nullptr);
}

void CardScreen::SetIcon(int i, const IconImage& image) {
  const auto n = static_cast<std::size_t>(i);
  _iconImages[n] = image;
  SetImage(*_cards[n].Icon, image);
}

void CardScreen::SetPreview(int index, std::shared_ptr<const platform::Texture> texture) {
  if (index < 0 || index >= 3) return;
  const auto n = static_cast<std::size_t>(index);
  ChoiceCard& card = _cards[n];
  // A live texture is referred to by its name, and LiveImage finds the texture for that name
  // again. Without a texture the still art is shown.
  _previewImages[n] = texture ? texture->Name() : _art[n];
  SetImage(*card.Preview, _previewImages[n]);
  card.Button->EnableClass(LiveClass, texture != nullptr);
  // The move comes last because the lines above still read the pointer. Holding it here keeps the
  // texture alive while the card shows it.
  _live[n] = std::move(texture);
}

// Looks through the three cards' live textures and gives null for a name none of them carries.
std::shared_ptr<const platform::Texture> CardScreen::LiveImage(std::string_view name) const {
  for (const auto& live : _live)
    if (live && live->Name() == name) return live;
  return nullptr;
}

// Returns to the state before a choice. Reroll becomes usable again only if the current hand still
// allows it.
void CardScreen::Unlock() {
  _locked = false;
  _reroll->SetEnabled(_canReroll);
  _selection = -1;
  _confirm->SetEnabled(false);
  for (ChoiceCard& card : _cards) {
    card.Button->SetEnabled(true);
    card.Button->RemoveClass("pick-card--taken");
    card.Button->RemoveClass("enlightenment-selected");
  }
}

// For an action that Act accepted but that was then turned down: the same cards stay, and the
// player can choose again.
void CardScreen::Refused() { Unlock(); }

void CardScreen::Reset() {
  _shownUltimate = AbilityId::None;
  // With the level at 0 a hand of level 1 or more counts as new in the next Show, and Confirm
  // sends no card pick until then.
  _level = 0;
  _mode = 0;
  Unlock();
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<std::size_t>(i);
    _art[n].clear();
    _live[n].reset();
    _previewImages[n].clear();
    SetImage(*_cards[n].Preview, "");
    _cards[n].Button->RemoveClass(LiveClass);
    SetIcon(i, "");
  }
}

void CardScreen::Select(int index) {
  if (index < 0 || _locked || index >= static_cast<int>(_cards.size())) return;
  // A hidden button may still hold an earlier offer's data, so its index must not become the
  // selection.
  if (!_cards[static_cast<std::size_t>(index)].Button->Visible()) return;
  _selection = index;
  for (std::size_t i = 0; i < _cards.size(); ++i)
    _cards[i].Button->EnableClass("enlightenment-selected", static_cast<int>(i) == index);
  _confirm->SetEnabled(true);
}

void CardScreen::Confirm() {
  if (_locked || _selection < 0) return;
  const PickKind mode = Mode();
  // Level 0 means no hand has been shown yet, so there is nothing to pick from.
  if (mode == PickKind::Card && _level == 0) return;
  sim::PlayerAction action;
  if (mode == PickKind::Ultimate) {
    const auto all = sim::UltimateCatalog::All();
    if (static_cast<std::size_t>(_selection) >= all.size()) return;
    action = sim::PlayerAction::ChooseUltimate(all[static_cast<std::size_t>(_selection)]);
  } else if (mode == PickKind::UltimateFacet) {
    action = sim::PlayerAction::ChooseUltimateFacet(_selection + 1);
  } else {
    // Level and reroll flag go along with the index, so the pick names the very hand the player
    // was looking at.
    action = sim::PlayerAction::PickCard(_level, _selection, _rerolled);
  }
  // If Act is unset or returns false, nothing is locked and the selection stays, so Confirm can be
  // pressed again.
  if (!Act || !Act(action)) return;
  _locked = true;
  _reroll->SetEnabled(false);
  _confirm->SetEnabled(false);
  for (std::size_t i = 0; i < _cards.size(); ++i) {
    const bool chosen = static_cast<int>(i) == _selection;
    // The chosen card stays enabled and is marked as taken while the others are disabled; the lock
    // makes further presses on it do nothing.
    _cards[i].Button->SetEnabled(chosen);
    _cards[i].Button->EnableClass("pick-card--taken", chosen);
  }
}

void CardScreen::Reroll() {
  if (_locked || !_canReroll || !Act) return;
  if (!Act(sim::PlayerAction::RerollCard(_level))) return;
  // Locked until Show sees the hand's reroll flag change or the request is refused. The old cards
  // can no longer be picked in the meantime, so the selection is dropped too.
  _locked = true;
  _selection = -1;
  _reroll->SetEnabled(false);
  _confirm->SetEnabled(false);
  for (ChoiceCard& card : _cards) {
    card.Button->SetEnabled(false);
    card.Button->RemoveClass("enlightenment-selected");
  }
}

}  // namespace ui

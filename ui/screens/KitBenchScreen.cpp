/*
 * Draws the practice bench from the model's records and sends the action of a pressed button
 * through Act. Show is the entry point: it folds what the cards depend on into a key and rebuilds
 * the cards only when that key changes. Card and UltimateRow create the buttons and give them
 * hover handlers, and these share one tooltip that PlaceTip positions. The hover callbacks read
 * the member stored by the last Show, so that member must outlive the time the screen can be
 * hovered.
 */
#include "ui/screens/KitBenchScreen.h"

#include <algorithm>
#include <cmath>

#include "game/input/MobileInputMode.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Events.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/stats/KitsQueries.h"
#include "ui/kit/Invariant.h"
#include "ui/screens/Displayed.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {

using platform::ui::Event;
using platform::ui::EventType;
using platform::ui::PickingMode;

namespace {

// Gives the suffix of the card's style class. Any element other than Fire and Frost falls into
// storm.
std::string_view ElementInk(sim::Element element) {
  switch (element) {
    case sim::Element::Fire:
      return "fire";
    case sim::Element::Frost:
      return "frost";
    default:
      return "storm";
  }
}

std::string_view ElementName(sim::Element element) {
  switch (element) {
    case sim::Element::Fire:
      return "Fire";
    case sim::Element::Frost:
      return "Frost";
    default:
      return "Storm";
  }
}

// Changes ASCII letters only; the bytes of other UTF-8 characters pass through untouched.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// Makes a label that ignores the pointer, so the element beneath it stays the event target. Hover
// depends on this, as it reacts only when the target is the anchor itself.
Label& Quiet(Element& parent, std::string_view className, std::string_view text) {
  auto& label = parent.Make<Label>(text);
  label.AddClass(className);
  label.SetPicking(PickingMode::Ignore);
  return label;
}

// The pointer is borrowed from the member and is fetched anew for each tooltip, so it is never
// kept across frames.
const sim::StatSheet* SheetOf(const sim::RunPlayer& member) { return member.Sheet.get(); }

}  // namespace

// Builds the fixed frame once: title buttons, count line, columns, ultimate card, scroll view and
// tooltip. Later rebuilds replace only what lies inside the columns and the ultimate row, which is
// why those pointers can be kept.
KitBenchScreen::KitBenchScreen(const AbilityIcons* icons)
    : ScreenPanel("Kit Bench"), _icons(icons) {
  AddClass("bench-screen");
  Corner().SetText("practice");
  auto& titleRow = *Corner().Parent();
  auto tree = Kit::Button("Skill tree", [this] {
    if (TreeRequested) TreeRequested();
  });
  tree->SetName("bench-tree");
  tree->AddClass("bench-tree");
  titleRow.Add(std::move(tree));
  auto close = Kit::Button("Close", [this] {
    if (CloseRequested) CloseRequested();
  });
  close->SetName("mobile-bench-close");
  close->AddClass("practice-close");
  _close = static_cast<KitButton*>(&titleRow.Add(std::move(close)));

  _count = &Body().Make<Label>();
  _count->AddClass("bench-actives");
  _content = &Body().Make<Element>();
  _content->AddClass("bench-content");
  _columns = &_content->Make<Element>();
  _columns->AddClass("bench-columns");
  _ultimateCard = &_content->Add(Kit::Card("eq-card"));
  _ultimateCard->AddClass("bench-card");
  _ultimateCard->AddClass("bench-ultimate");
  _ultimateRow = &_ultimateCard->Make<Element>();
  _ultimateRow->AddClass("bench-ultimate-row");
  _scroll = &Body().Make<platform::ui::ScrollView>();
  _scroll->AddClass("practice-scroll");
  SetTouchHint(std::string(TouchHintText));
  // Has to come after the close button, the content and the scroll view exist, because it touches
  // all three.
  ConfigureTouch();

  _tip = &Make<SkillTooltip>();
  _tip->SetStyle("translate", "0px 0px");
  _tip->SetStyle("margin-top", "0px");
  // The tip's size is known only after its text has been laid out, so it is placed again whenever
  // its layout changes.
  _tip->OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) { PlaceTip(); });
  // Drops the anchor when the screen leaves the panel, so no tip is still open when it returns.
  On(EventType::DetachFromPanel, [this](Event&) { HideTip(); });
}

// Null for Bolt, which has no toggle, and for any ability before the first Show. The button is
// valid only until the next rebuild.
KitButton* KitBenchScreen::Toggle(sim::AbilityId ability) const {
  const auto it = _toggles.find(ability);
  return it == _toggles.end() ? nullptr : it->second;
}

// Nothing on the screen changes here; the cards follow once Show sees the member's changed state.
void KitBenchScreen::Press(const sim::PlayerAction& action) {
  if (Act) Act(action);
}

// Moves the whole content between the body and the scroll view when the input mode changes. Show
// calls it every time, so the early return keeps the usual case cheap.
void KitBenchScreen::ConfigureTouch() {
  const bool touch = game::MobileInputMode::Enabled();
  if (_touch == touch) return;
  _touch = touch;
  // Forgetting the key makes the next Show rebuild the cards for the new mode.
  _seen.reset();
  EnableClass("practice-touch", touch);
  Display(*_scroll, touch);
  Display(*_close, touch);
  // The content is moved and not rebuilt, so the pointers to the columns and the ultimate card
  // inside it stay valid.
  auto content = _content->RemoveFromParent();
  if (touch)
    _scroll->Content().Add(std::move(content));
  else
    Body().Add(std::move(content));
  SetHint(touch ? TouchHintText : Hint);
}

void KitBenchScreen::Show(const sim::RunPlayer& member, int ultimateTier) {
  // Stored before the key check, because a different member object with an equal key must still
  // replace the old pointer.
  _member = &member;
  _ultimateTier = ultimateTier;
  ConfigureTouch();
  std::vector<std::int32_t> key;
  // The 5 covers the spellbook size, ultimate, ultimate facet, class and ultimate tier. With 3
  // spells and 6 facet slots the key has 3 + 12 + 5 = 20 entries.
  key.reserve(member.Spellbook.size() + 2 * member.Facets.size() + 5);
  // The length comes first, so a longer spellbook cannot be mistaken for a shorter one followed by
  // facet values.
  key.push_back(static_cast<std::int32_t>(member.Spellbook.size()));
  for (const auto id : member.Spellbook) key.push_back(static_cast<std::int32_t>(id));
  for (std::size_t i = 0; i < member.Facets.size(); ++i) {
    key.push_back(static_cast<std::int32_t>(member.Facets[i]));
    key.push_back(member.FacetTiers[i]);
  }
  key.push_back(static_cast<std::int32_t>(member.Ultimate));
  key.push_back(member.UltimateFacet);
  key.push_back(static_cast<std::int32_t>(member.Class));
  key.push_back(ultimateTier);
  // Rebuilding on every call would destroy buttons in the middle of a hover or press. Anything new
  // that the cards display must also enter the key, or they will go stale; the stat sheet is left
  // out because tooltips read it when they open.
  if (_seen && *_seen == key) return;
  _seen = std::move(key);
  // Must precede the clearing below, since the anchor may be one of the elements about to be
  // destroyed.
  HideTip();
  _columns->Clear();
  _tierButtons.clear();
  _toggles.clear();
  _count->SetText(KitBenchModel::ActivesText(member));
  const auto rows = KitBenchModel::Rows(member);
  // Bolt is drawn in the element of the member's class, while the other abilities use the element
  // from their catalog entry.
  const sim::Element classElement = sim::ClassCatalog::Get(member.Class).Element;
  auto& basic = Column("Basic");
  for (const auto& row : rows)
    if (row.Ability == sim::AbilityId::Bolt) Card(basic, row, classElement);
  for (const auto element : Columns) {
    auto& column = Column(ElementName(element));
    for (const auto& row : rows)
      if (row.Ability != sim::AbilityId::Bolt &&
          sim::AbilityCatalog::Get(row.Ability).Element == element)
        Card(column, row, element);
  }
  UltimateRow(member);
}

Element& KitBenchScreen::Column(std::string_view label) {
  auto& column = _columns->Make<Element>();
  column.AddClass("bench-column");
  auto& heading = column.Make<Element>();
  heading.AddClass("eq-label");
  heading.SetPicking(PickingMode::Ignore);
  Quiet(heading, "eq-label-text", Upper(label));
  auto& line = heading.Make<Element>();
  line.AddClass("eq-label-line");
  line.SetPicking(PickingMode::Ignore);
  return column;
}

// Adds one ability card: icon and name, then the toggle, then a line with three tier buttons for
// each facet. The row lives only as long as Show runs, so the callbacks copy the values they need
// from it.
void KitBenchScreen::Card(Element& column, const BenchAbility& row, sim::Element element) {
  auto& card = column.Add(Kit::Card("eq-card"));
  card.AddClass("bench-card");
  card.AddClass(row.Held ? "eq-card--owned" : "eq-card--offer");
  card.AddClass("bench-card--" + std::string(ElementInk(element)));
  auto& top = card.Make<Element>();
  top.AddClass("bench-top");
  auto& frame = top.Make<Element>();
  frame.AddClass("eq-icon-frame");
  frame.AddClass("bench-icon-frame");
  const IconImage art =
      _icons != nullptr ? _icons->For(AbilityIcons::Art(row.Ability, element), 0) : IconImage();
  ScreenPanel::Icon(frame, "bench-icon", art);
  auto& name = top.Make<Label>(BuildText::AbilityName(row.Ability));
  name.AddClass("bench-name");
  const sim::AbilityId ability = row.Ability;
  const auto showAbility = [this, ability] {
    _tip->ShowAbility(ability, ability == sim::AbilityId::Bolt ? 0 : -1, SheetOf(*_member), 0,
                      _member, sim::Element::None);
  };
  Hover(frame, showAbility);
  Hover(name, showAbility);
  if (ability == sim::AbilityId::Bolt) {
    Quiet(top, "bench-always", "Always held");
  } else {
    // The action is fixed at build time. It cannot fall behind the member, because adding or
    // removing an ability changes the key and rebuilds the card.
    const auto toggle = row.Toggle;
    const bool can = row.CanToggle;
    auto& button = static_cast<KitButton&>(
        top.Add(Kit::Button(row.Held ? "Remove" : "Add", [this, toggle, can] {
          if (can) Press(toggle);
        })));
    button.AddClass("bench-toggle");
    button.SetEnabled(can);
    _toggles[ability] = &button;
  }
  for (const auto& facet : row.Facets) {
    auto& line = card.Make<Element>();
    line.AddClass("bench-facet");
    if (!facet.CanSet) line.AddClass("bench-facet--off");
    if (facet.Tier > 0) line.AddClass("bench-facet--on");
    Quiet(line, "bench-facet-name", CardText::FacetName(facet.Facet));
    const auto showFacet = [this, ability, id = facet.Facet](int tier) {
      const sim::Element classElement = sim::ClassCatalog::Get(_member->Class).Element;
      _tip->ShowItem(CardText::FacetName(id) + " " + std::string(BuildText::TierName(tier)),
                     BuildText::AbilityName(ability),
                     SkillText::Facet(id, tier, SheetOf(*_member), -1, classElement).Text);
    };
    // A facet not yet taken previews tier 1; a taken one shows its current tier.
    Hover(line, [showFacet, tier = facet.Tier] { showFacet(tier > 0 ? tier : 1); });
    for (int t = 1; t <= 3; ++t) {
      const bool lit = t == facet.Tier;
      // Pressing the lit tier takes the facet off. At tier 2, button 2 sends entry 0, while
      // buttons 1 and 3 send entries 1 and 3.
      const auto action = facet.Set[static_cast<std::size_t>(lit ? 0 : t)];
      const bool can = facet.CanSet;
      auto& button =
          static_cast<KitButton&>(line.Add(Kit::Button(BuildText::TierName(t), [this, action, can] {
            if (can) Press(action);
          })));
      button.AddClass("bench-tier");
      if (lit) button.AddClass("k-button--main");
      button.SetEnabled(can);
      Hover(button, [showFacet, t] { showFacet(t); });
      _tierButtons.push_back(&button);
    }
  }
}

// Prefers the large picture and falls back to the normal icon when there is none; without an icon
// table the result is empty.
IconImage KitBenchScreen::Art(sim::AbilityId ultimate, int option) const {
  if (_icons == nullptr) return {};
  const auto& large = _icons->Large(ultimate, option);
  return large.empty() ? _icons->For(ultimate, option) : large;
}

// Rebuilds the ultimate's row: its picture, a disabled button with its name, and a line for each
// real facet option. Without an ultimate the same layout remains, with an empty frame and disabled
// tier buttons.
void KitBenchScreen::UltimateRow(const sim::RunPlayer& member) {
  _ultimateRow->Clear();
  _ultimateButtons.clear();
  _ultimateFacetButtons.clear();
  const auto model = KitBenchModel::Ultimate(member);
  const sim::AbilityId u = model.Ultimate;
  const bool none = u == sim::AbilityId::None;
  // The card itself survives rebuilds, so the colour of the previous ultimate has to be taken off
  // before a new one is added.
  for (const auto* ink : {"bench-card--fire", "bench-card--frost", "bench-card--storm"})
    _ultimateCard->RemoveClass(ink);
  if (!none)
    _ultimateCard->AddClass("bench-card--" +
                            std::string(ElementInk(sim::KitsQueries::ElementOf(member, u))));
  _ultimateCard->EnableClass("eq-card--owned", !none);
  _ultimateCard->EnableClass("eq-card--offer", none);
  auto& frame = _ultimateRow->Make<Element>();
  frame.AddClass("eq-icon-frame");
  frame.AddClass("bench-ultimate-frame");
  frame.SetPicking(PickingMode::Ignore);
  if (none)
    frame.AddClass("eq-icon-frame--empty");
  else
    ScreenPanel::Icon(frame, "bench-ultimate-art", Art(u, model.Facet));

  auto& group = _ultimateRow->Make<Element>();
  group.AddClass("bench-ultimate-group");
  Quiet(group, "bench-ultimate-label", "ULTIMATE");
  auto& self = static_cast<KitButton&>(group.Add(Kit::Button(model.Ultimates[0].Name, nullptr)));
  self.AddClass("bench-choice");
  if (!none) self.AddClass("k-button--main");
  // The button only displays the held ultimate; it has no callback.
  self.SetEnabled(false);
  auto icon = std::make_unique<Element>();
  icon->AddClass("bench-choice-icon");
  icon->SetPicking(PickingMode::Ignore);
  const IconImage choiceArt = none ? IconImage() : Art(u, 0);
  if (!choiceArt.empty()) icon->SetStyle("background-image", ImageUrl(choiceArt));
  // Inserting at the label's own index puts the icon in front of the text.
  self.Insert(static_cast<std::size_t>(self.IndexOf(self.TextLabel())), std::move(icon));
  _ultimateButtons.push_back(&self);
  if (!none)
    Hover(self, [this, u] {
      _tip->ShowItem(BuildText::AbilityName(u), "Ultimate",
                     SkillText::Ability(u, SheetOf(*_member), -1, sim::Element::None).Text);
    });

  auto& facets = _ultimateRow->Make<Element>();
  facets.AddClass("bench-ultimate-group");
  Quiet(facets, "bench-ultimate-label", "FACET");
  // The action of option 0, used below to clear the facet. It is copied because the model is local
  // to this call.
  const auto off = model.Facets[0].Set;
  for (const auto& choice : model.Facets) {
    // The empty option gets no line of its own; pressing the lit tier of the held facet leads to
    // it.
    if (choice.Option == 0) continue;
    auto& line = facets.Make<Element>();
    line.AddClass("bench-facet");
    if (choice.Held) line.AddClass("bench-facet--on");
    if (!choice.CanSet) line.AddClass("bench-facet--off");
    ScreenPanel::Icon(line, "bench-ultimate-facet-icon",
                      none ? IconImage() : Art(u, choice.Option));
    Quiet(line, "bench-facet-name", choice.Name);
    const auto showFacet = [this, u, option = choice.Option](int tier) {
      _tip->ShowItem(std::string(SkillText::UltimateFacetName(u, option)) + " " +
                         std::string(BuildText::TierName(tier)),
                     BuildText::AbilityName(u) + " \u00B7 Ultimate facet",
                     SkillText::UltimateFacetEffect(u, option, SheetOf(*_member), tier).Text);
    };
    if (!none)
      Hover(line, [showFacet, held = choice.Held, this] { showFacet(held ? _ultimateTier : 1); });
    for (int t = 1; t <= 3; ++t) {
      // The tier belongs to the ultimate as a whole, so it lights a button only on the held
      // option's line. With option 2 held at tier 3, just that line's third button is lit, and
      // pressing it sends the action for option 0.
      const bool lit = choice.Held && t == _ultimateTier;
      const auto action = lit ? off : sim::PlayerAction::ChooseUltimateFacet(choice.Option, t);
      const bool can = choice.CanSet;
      auto& button =
          static_cast<KitButton&>(line.Add(Kit::Button(BuildText::TierName(t), [this, action, can] {
            if (can) Press(action);
          })));
      button.AddClass("bench-tier");
      if (lit) button.AddClass("k-button--main");
      button.SetEnabled(can);
      if (!none) Hover(button, [showFacet, t] { showFacet(t); });
      _ultimateFacetButtons.push_back(&button);
    }
  }
}

// Opens the shared tip when the pointer enters the anchor and closes it on leave. The target test
// ignores events meant for a child, and touch mode shows no tips.
void KitBenchScreen::Hover(Element& anchor, std::function<void()> fill) {
  anchor.On(EventType::PointerEnter, [this, &anchor, fill = std::move(fill)](Event& e) {
    if (e.Target != &anchor || _member == nullptr || game::MobileInputMode::Enabled()) return;
    // Set before filling, because PlaceTip returns at once without an anchor, including when a
    // layout change calls it.
    _tipAnchor = &anchor;
    fill();
    PlaceTip();
  });
  anchor.On(EventType::PointerLeave, [this, &anchor](Event& e) {
    // If another anchor has already taken the tip over, a late leave from this one must not close
    // it.
    if (e.Target == &anchor && _tipAnchor == &anchor) HideTip();
  });
}

void KitBenchScreen::HideTip() {
  _tipAnchor = nullptr;
  _tip->Hide();
}

// Centres the tip above its anchor, or puts it below when there is no room, and keeps it within
// the screen with a margin of 8.
void KitBenchScreen::PlaceTip() {
  if (_tipAnchor == nullptr || !_tip->Visible()) return;
  const float th = _tip->Layout().Height;
  const float tw = _tip->Layout().Width;
  const float pw = Layout().Width;
  const float ph = Layout().Height;
  // Sizes are NaN until the first layout; the tip's layout callback then calls this again.
  if (std::isnan(th) || std::isnan(pw)) return;
  const float m = 8.0f;
  const auto a = _tipAnchor->Layout();
  // The anchor's top left in this screen's own box, where the tip's left
  // and top count from.
  const auto p = PanelToLocal(_tipAnchor->PanelTransform().Apply({a.X, a.Y})) -
                 platform::Vector2{Layout().X, Layout().Y};
  // For a screen 800 wide and a tip 300 wide the limit is 800 - 300 - 8 = 492. An anchor centred
  // at 700 asks for 550 and gets 492. The max keeps the limit from dropping below the margin when
  // the tip is wider than the screen.
  const float rightLimit = std::max(m, pw - tw - m);
  float left = p.x + a.Width * 0.5f - tw * 0.5f;
  if (left < m)
    left = m;
  else if (left > rightLimit)
    left = rightLimit;
  float top = p.y - th - m;
  // With an anchor 40 high at y 150 and a tip 200 high, above would be 150 - 200 - 8 = -58, so the
  // tip goes below at 150 + 40 + 8 = 198.
  if (top < m) top = p.y + a.Height + m;
  // Pulls a tip that would run off the bottom back up, even over its anchor. In a screen 360 high,
  // that 198 becomes 360 - 200 - 8 = 152.
  top = std::min(top, std::max(m, ph - th - m));
  _tip->SetStyle("left", Invariant(left) + "px");
  _tip->SetStyle("top", Invariant(top) + "px");
}

}  // namespace ui

/*
 * Builds a style guide of pages that show the game's interface pieces with fixed sample data.
 * RegisterScene sets up the scene, OnEnable passes the panel's root to Build, and Build makes all
 * the pages at once and shows the first; later page turns only switch which one is displayed. The
 * element tree owns what is built, while _root, _scroll and _pages merely point into it, so
 * Teardown drops them together. The icon sets in _setup may be null, and the code here checks each
 * before it asks for an image.
 */
#include "ui/guide/UiKitView.h"

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>

#include "game/hub/WaystoneMenu.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "platform/render/Camera.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScreenPanel.h"
#include "platform/ui/style/StyleSheet.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/catalogs/UltimateCatalog.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "ui/hub/CodeDisplay.h"
#include "ui/hub/CodeEntry.h"
#include "ui/hub/ConfirmRow.h"
#include "ui/hud/HudModel.h"
#include "ui/hud/HudVitals.h"
#include "ui/hud/HudWrite.h"
#include "ui/hud/PartyList.h"
#include "ui/hud/RoomChip.h"
#include "ui/kit/Invariant.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SlotElement.h"
#include "ui/kit/SmallLabels.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/overlays/DamageNumberMerger.h"
#include "ui/overlays/KeyPrompt.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/overlays/StatusFrame.h"
#include "ui/overlays/UltimateName.h"
#include "ui/reports/RunReportView.h"
#include "ui/reports/SummaryScreen.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/RackScreen.h"
#include "ui/screens/tree/TreeGraph.h"
#include "ui/screens/tree/TreeScreenModel.h"
#include "ui/screens/tree/TreeTooltip.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {

// Declared by hand, so the definitions must keep exactly these signatures in namespace ui or the
// program will not link.
void RegisterHubStyles();

void RegisterKitStyles();
void RegisterHudStyles();
void RegisterUiKitStyles();
void RegisterOverlayStyles();

using platform::ui::Element;
using platform::ui::Label;

namespace {

// Captions for the icon page. The size is fixed at 18: a further entry will not compile until it
// is raised, while a missing one would leave a zero-valued pair with an empty name. The order
// matters too, since AddIcon keeps the first name it meets for an image that several statuses
// share. StatusVisual::None has no entry here; BuildIcons adds it separately.
constexpr std::array<std::pair<presentation::StatusVisual, std::string_view>, 18> StatusNames{{
    {presentation::StatusVisual::Burning, "Burning"},
    {presentation::StatusVisual::Chilled, "Chilled"},
    {presentation::StatusVisual::Shocked, "Shocked"},
    {presentation::StatusVisual::Volatile, "Volatile"},
    {presentation::StatusVisual::Blind, "Blind"},
    {presentation::StatusVisual::Frozen, "Frozen"},
    {presentation::StatusVisual::Rooted, "Rooted"},
    {presentation::StatusVisual::Brittle, "Brittle"},
    {presentation::StatusVisual::Stunned, "Stunned"},
    {presentation::StatusVisual::Marked, "Marked"},
    {presentation::StatusVisual::Rally, "Rally"},
    {presentation::StatusVisual::Empowered, "Empowered"},
    {presentation::StatusVisual::Guarded, "Guarded"},
    {presentation::StatusVisual::Hastened, "Hastened"},
    {presentation::StatusVisual::Bastion, "Bastion"},
    {presentation::StatusVisual::Frostwind, "Frostwind"},
    {presentation::StatusVisual::Branded, "Branded"},
    {presentation::StatusVisual::Unyielding, "Unyielding"},
}};

// Makes a bare box for layout or drawing that the pointer passes by, so it does not take hover or
// clicks. The parent owns it, and the reference lasts as long as the parent keeps it.
Element& Plain(Element& parent, std::string_view className) {
  auto& e = parent.Make<Element>();
  e.AddClass(className);
  e.SetPicking(platform::ui::PickingMode::Ignore);
  return e;
}

// The one number the guide formats, in the invariant form.
std::string Count(std::size_t n) { return std::to_string(n); }

}  // namespace

UiKitView::UiKitView(Setup setup) : _setup(std::move(setup)) {}

// Defined in this file, where the types that the owning pointers hold are complete, as deleting
// them requires.
UiKitView::~UiKitView() = default;

// The view draws into a ScreenPanel on its own game object and builds nothing when there is none,
// which is why RegisterScene adds that panel before it adds this view.
void UiKitView::OnEnable() {
  if (auto* panel = GameObject().GetComponent<platform::ui::ScreenPanel>()) Build(panel->Root());
}

void UiKitView::OnDisable() { Teardown(); }

// A second call does nothing until Teardown has cleared _root, so enabling the view twice cannot
// stack two guides. The order inside counts: the pages are made in _scroll, so the scroll view
// comes first, and Show(0) comes last because it needs the complete page list.
void UiKitView::Build(Element& documentRoot) {
  if (_root != nullptr) return;
  if (platform::ui::Panel* panel = documentRoot.OwnerPanel()) {
    for (const std::string& name : _setup.Styles) {
      auto sheet = platform::ui::StyleSheet::Load(name);
      // A sheet that does not load is skipped, and the guide is still built without its rules.
      if (sheet == nullptr) continue;
      // Asked for anew with each name, so a sheet added a moment ago is seen as well. Teardown
      // leaves the sheets on the panel; when the view is disabled and enabled again, this check
      // keeps them from being attached a second time.
      const auto attached = panel->StyleSheets();
      if (std::find(attached.begin(), attached.end(), sheet) == attached.end())
        panel->AddStyleSheet(std::move(sheet));
    }
  }
  auto root = std::make_unique<Element>(std::string(RootName));
  root->AddClass("kit-root");
  // Add takes ownership and returns the element in its new place; the local unique_ptr is empty
  // from here on.
  _root = &documentRoot.Add(std::move(root));
  _scroll = &_root->Make<platform::ui::ScrollView>();
  _scroll->AddClass("kit-scroll");
  _pages.clear();
  // Forgets the last fitted values. FitSafeArea returns early when nothing changed, so after a
  // rebuild on the same screen the stale values would leave the new scroll view without its
  // margins.
  _safe = {};
  _size = {};
  // Fitted once by hand, so the first margins do not depend on the panel reporting a change.
  FitSafeArea();
  if (platform::ui::Panel* panel = _root->OwnerPanel()) {
    // The panel is remembered along with the handler so that Teardown can unsubscribe from the
    // same one, even if the root has left it by then.
    _fitPanel = panel;
    _fitHandler = panel->AddSafeAreaChanged([this] { FitSafeArea(); });
  }

  // The order of these calls sets the page numbers that Show and GuidePages use, counted from 0. A
  // page inserted in the middle shifts all those after it.
  BuildTokens(AddPage("Tokens and text"));
  BuildSlots(AddPage("Slots and controls"));
  BuildIcons(AddPage("Icons"));
  BuildHudPieces(AddPage("HUD pieces"));
  BuildWorld(AddPage("In the world"));
  BuildSkillTree(AddPage("Skill tree"));
  // Takes no page because it adds seven of its own, numbers 6 to 12, so the run summary is page 13
  // and the last page is 16.
  BuildTooltipPages();
  BuildSummary(AddPage("Run summary"));
  BuildHub(AddPage("Hub"));
  BuildRack(AddPage("Equipment rack"));
  BuildWard(AddPage("Ward bar and Dodged"));
  Show(0);
}

// May be called repeatedly, as a null _root ends it at once. The safe area handler goes first: it
// captures this and writes to _scroll, so it must not fire once the tree is gone. Only then is the
// root taken out of its parent and are the pointers into it cleared. _rackPlayer and _summaryTally
// are left alone and are replaced by the next Build.
void UiKitView::Teardown() {
  if (_root == nullptr) return;
  if (_fitPanel != nullptr) _fitPanel->RemoveSafeAreaChanged(_fitHandler);
  _fitPanel = nullptr;
  if (_root->Parent() != nullptr) _root->RemoveFromParent();
  _root = nullptr;
  _scroll = nullptr;
  _pages.clear();
}

// Only display styles change, so hidden pages keep their elements and state. A number outside the
// list matches no page and hides them all; GuidePages wraps its number before it calls. The scroll
// offset goes back to the top because the pages share one scroll view, and a long page would
// otherwise leave the next one scrolled down.
void UiKitView::Show(int page) {
  for (std::size_t i = 0; i < _pages.size(); ++i)
    _pages[i]->SetStyle("display", static_cast<int>(i) == page ? "flex" : "none");
  if (_scroll != nullptr) _scroll->SetOffset(0.0f);
}

// Turns the safe rectangle into margins on the scroll view. On a panel 1920 wide whose safe area
// runs from 60 to 1840, the left margin is 60 and the right one 1920 - 1840 = 80. The margins are
// held at 0 or more, so a safe area that reaches past the panel does not push the content
// outwards.
void UiKitView::FitSafeArea() {
  const platform::ui::Panel* panel = _root != nullptr ? _root->OwnerPanel() : nullptr;
  if (panel == nullptr) return;
  const platform::Rect safe = panel->SafeArea();
  const platform::Vector2 size = panel->Size();
  // The size is compared as well as the rectangle, since the right and bottom margins are measured
  // from the panel's far edges: the same safe area on a wider panel needs a new right margin.
  if (safe == _safe && size.x == _size.x && size.y == _size.y) return;
  _safe = safe;
  _size = size;
  // The root's page colour still fills the screen to its edges.
  using presentation::UiPalette;
  _scroll->SetStyle("margin-left", UiPalette::Px(std::max(0.0f, safe.X)));
  _scroll->SetStyle("margin-top", UiPalette::Px(std::max(0.0f, safe.Y)));
  _scroll->SetStyle("margin-right", UiPalette::Px(std::max(0.0f, size.x - safe.XMax())));
  _scroll->SetStyle("margin-bottom", UiPalette::Px(std::max(0.0f, size.y - safe.YMax())));
}

// The page's place in _pages is its number. It is made without a display style and stays visible
// until the Show(0) at the end of Build hides all but the first.
Element& UiKitView::AddPage(std::string_view title) {
  auto& page = _scroll->Content().Make<Element>();
  page.AddClass("kit-page");
  auto label = Kit::Text("k-title", title);
  label->AddClass("t-display");
  page.Add(std::move(label));
  _pages.push_back(&page);
  return page;
}

// Returns the row under the heading and not the heading itself, so callers can put cells straight
// into the result.
Element& UiKitView::Heading(Element& page, std::string_view text) {
  auto label = Kit::Text("kit-heading", text);
  label->AddClass("t-display");
  page.Add(std::move(label));
  return Plain(page, "kit-row");
}

// The caption goes in after the content and so comes second in the cell. Null content is allowed
// and leaves a cell with the caption alone.
Element& UiKitView::Cell(Element& row, std::unique_ptr<Element> content, std::string_view caption) {
  Element& cell = Plain(row, "kit-cell");
  if (content != nullptr) cell.Add(std::move(content));
  cell.Add(Kit::Text("kit-caption", caption));
  return cell;
}

// Size and typeface come from the two classes, while the colour is set inline from the value
// passed in. The sample thus shows what the game's palette functions return and not a colour
// written in a sheet.
std::unique_ptr<Element> UiKitView::Tier(std::string_view text, std::string_view tier,
                                         std::string_view face, platform::Color colour) {
  auto label = Kit::Text(tier, text);
  label->AddClass(face);
  label->SetStyle("color", HudWrite::Css(colour));
  return label;
}

// Goes through SlotStates::Pick, so a sample gives the raw inputs and the shared rules choose the
// state. AbilityId::None or a missing icon set gives an empty image, which the "Empty" sample
// relies on.
std::unique_ptr<SlotElement> UiKitView::Slot(sim::AbilityId ability, sim::Element element,
                                             std::string_view key, const SlotInput& look) const {
  auto slot = std::make_unique<SlotElement>(key);
  slot->SetIcon(ability != sim::AbilityId::None && _setup.Abilities != nullptr
                    ? _setup.Abilities->For(ability, 0)
                    : IconImage{});
  slot->SetElement(element);
  slot->Apply(SlotStates::Pick(look));
  return slot;
}

// The counterpart of Slot for the dash, whose icon comes from the run icons and not from an
// ability, and which has a fixed key and no element.
std::unique_ptr<SlotElement> UiKitView::Dash(const SlotInput& look) const {
  auto slot = std::make_unique<SlotElement>("SPACE");
  slot->SetIcon(_setup.Run != nullptr ? _setup.Run->Dash() : IconImage{});
  slot->SetElement(sim::Element::None);
  slot->Apply(SlotStates::Pick(look));
  return slot;
}

void UiKitView::AddIcon(Element& row, std::set<IconImage>& seen, const IconImage& image,
                        std::string_view name) {
  // insert reports whether the image was new. A repeat is dropped, so the first name given to an
  // image is the one shown, and an empty image never enters the set. That lets BuildIcons use the
  // size of the set as its count of distinct icons.
  if (image.empty() || !seen.insert(image).second) return;
  auto icon = std::make_unique<Element>();
  icon->AddClass("kit-icon");
  icon->SetPicking(platform::ui::PickingMode::Ignore);
  icon->SetStyle("background-image", ImageUrl(image));
  Cell(row, std::move(icon), name);
}

// Brings a piece that its own sheet would place on the screen or over a character into the normal
// flow of a cell. Inline styles override the sheet, so position, the four offsets and the
// translation are all neutralised here. Margins are not touched; a piece that has one must clear
// it itself, as SkillTip does.
Element& UiKitView::Relative(Element& piece) {
  piece.SetStyle("position", "relative");
  for (std::string_view side : {"left", "right", "top", "bottom"}) piece.SetStyle(side, "0");
  piece.SetStyle("translate", "0 0");
  return piece;
}

// Each frame is given the same 0.6, so the samples differ by status alone. burningStacks gives
// Burning a count of 3 while the others stay at 1; EnemySample asks for it and PlayerSample does
// not. Without an icon set the frames get a null image.
void UiKitView::StatusRow(Element& parent, std::span<const presentation::StatusVisual> statuses,
                          bool burningStacks) const {
  Element& row = Plain(parent, "status-row");
  for (const presentation::StatusVisual status : statuses) {
    auto& frame = row.Make<StatusFrame>();
    frame.SetStatus(status, _setup.Statuses != nullptr ? &_setup.Statuses->For(status) : nullptr);
    frame.Set(0.6f, burningStacks && status == presentation::StatusVisual::Burning ? 3 : 1);
  }
}

// Puts the status row above the bar by adding it first. name is a pointer because null has a
// meaning: it is the player's own bar, which carries no name.
std::unique_ptr<Element> UiKitView::PlayerSample(
    const std::string* name, float fill,
    std::initializer_list<presentation::StatusVisual> statuses) const {
  auto sample = std::make_unique<Element>();
  sample->SetPicking(platform::ui::PickingMode::Ignore);
  sample->SetStyle("align-items", "center");
  StatusRow(*sample, statuses, false);
  sample->Add(SampleBar(PlayerBars::Sample(name, fill, 5, false)));
  return sample;
}

// Relative returns a reference, so this wrapper passes ownership through and lets a bar be made
// and placed within one call to Cell.
std::unique_ptr<Element> UiKitView::SampleBar(std::unique_ptr<Element> bar) {
  Relative(*bar);
  return bar;
}

std::unique_ptr<Element> UiKitView::EnemySample(
    bool elite, float fill, std::initializer_list<presentation::StatusVisual> statuses) const {
  auto panel = std::make_unique<Element>();
  panel->AddClass("enemy-panel");
  Relative(*panel);
  StatusRow(*panel, statuses, true);
  Element& bar = Plain(*panel, "enemy-bar");
  if (elite) bar.AddClass("enemy-bar--elite");
  // The trail stands for health just lost and reaches 0.2 past the fill, capped at the full bar: a
  // fill of 0.35 gets a trail of 0.55, and one of 0.9 would get 1.0 and not 1.1.
  Plain(bar, "enemy-bar-trail").SetStyle("width", Percent(std::min(fill + 0.2f, 1.0f)));
  Plain(bar, "enemy-bar-fill").SetStyle("width", Percent(fill));
  return panel;
}

std::unique_ptr<SkillTooltip> UiKitView::SkillTip() {
  auto tip = std::make_unique<SkillTooltip>();
  Relative(*tip);
  tip->SetStyle("margin-top", "0");
  return tip;
}

// The build behind the tooltip samples: fixed increases to damage, area, cooldown recovery and
// dash recharge, and at most one rule. As the modifiers are the same each time, two tooltips of
// one ability differ only through the facet's rule. RuleId::None leaves the rule list empty
// instead of adding None as a rule.
sim::StatSheet UiKitView::SampleBuild(sim::RuleId rule) {
  // Divides in the simulation's own number type, so 25 becomes a quarter without a floating-point
  // value in between.
  const auto share = [](int percent) { return sim::SimScalar(percent) / sim::SimScalar(100); };
  const std::array<sim::Modifier, 4> modifiers{
      sim::Modifier::Increased(sim::StatId::Damage, share(25)),
      sim::Modifier::Increased(sim::StatId::Area, share(20)),
      sim::Modifier::Increased(sim::StatId::CooldownRecovery, share(25)),
      sim::Modifier::Increased(sim::StatId::DashRecharge, share(20))};
  std::vector<sim::RuleId> rules;
  if (rule != sim::RuleId::None) rules.push_back(rule);
  return sim::StatSheet(modifiers, rules);
}

// Shows one ability three times: with no facet, then with either of its two. The stat sheet knows
// rules and not facets, so each facet is first looked up in the catalog for its rule. The basic
// attack is shown as slot 0 and any other ability as slot 1.
void UiKitView::SkillTooltipRow(Element& page, sim::AbilityId id, bool isBasic, sim::FacetId facet1,
                                sim::FacetId facet2) {
  Element& row = Heading(page, BuildText::AbilityName(id));
  row.SetStyle("align-items", "flex-start");
  const int slot = isBasic ? 0 : 1;
  const std::array<std::pair<sim::RuleId, std::string>, 3> cells{{
      {sim::RuleId::None, "no facet"},
      {sim::FacetCatalog::Get(facet1).Rule, CardText::FacetName(facet1)},
      {sim::FacetCatalog::Get(facet2).Rule, CardText::FacetName(facet2)},
  }};
  for (const auto& [rule, caption] : cells) {
    // Lives for this pass of the loop alone, so the tooltip must be done with the pointer by the
    // time ShowAbility returns.
    const sim::StatSheet sheet = SampleBuild(rule);
    auto tip = SkillTip();
    tip->ShowAbility(id, slot, &sheet, 0, nullptr, sim::Element::None);
    Cell(row, std::move(tip), caption);
  }
}

void UiKitView::BuildTokens(Element& page) {
  // Rows of a fixed count: a wrapped row does not grow to hold its lines.
  Element* swatches = &Heading(page, "Colour tokens");
  for (const auto& [name, colour] : presentation::UiPalette::ColourTokens()) {
    // Ten swatches fill a row and the next one opens another: 23 colours would make rows of 10, 10
    // and 3.
    if (swatches->ChildCount() >= 10) swatches = &Plain(page, "kit-row");
    auto swatch = std::make_unique<Element>();
    swatch->AddClass("kit-swatch");
    swatch->SetStyle("background-color", HudWrite::Css(colour));
    Cell(*swatches, std::move(swatch), "--c-" + std::string(name));
  }
  using presentation::ElementPalette::TextTone;
  constexpr auto none = sim::ReactedState::None;
  Element& tiers = Heading(page, "Text tiers");
  Cell(tiers, Tier("128", "tier-hit", "t-num", TextTone(sim::Element::Fire, none)),
       "1 \u00B7 your hit");
  Cell(tiers, Tier("128", "tier-teammate", "t-num", TextTone(sim::Element::Frost, none)),
       "2 \u00B7 a teammate's hit");
  Cell(tiers,
       Tier("STEAM", "tier-reaction", "t-display",
            TextTone(sim::Element::None, sim::ReactedState::Steam)),
       "3 \u00B7 reaction");
  Cell(tiers, Tier("46", "tier-dot", "t-num", TextTone(sim::Element::Fire, none)),
       "4 \u00B7 damage over time");
  auto name = UltimateName::Sample(sim::AbilityId::Inferno);
  // The name is made to float over its caster, so it has to be put back into the flow before it
  // can sit in a cell.
  Relative(*name);
  Cell(tiers, std::move(name), "5 \u00B7 ultimate name (over the caster)");
  Cell(tiers, Tier("64", "tier-hit", "t-num", TextTone(sim::Element::None, none)),
       "neutral is Bone");
}

void UiKitView::BuildSlots(Element& page) {
  Element& states = Heading(page, "Slot states");
  using sim::AbilityId;
  using sim::Element;
  // The inputs name just the fields that make the state; the rest keep their defaults. Designated
  // initialisers must follow the order in which SlotInput declares its fields, or the code will
  // not compile.
  Cell(states, Slot(AbilityId::Meteor, Element::Fire, "Q", {.HasAbility = true}), "Ready");
  Cell(states,
       Slot(AbilityId::FlameWall, Element::Fire, "RMB",
            {.HasAbility = true, .Active = true, .ActiveLeft = 0.58f}),
       "Active");
  Cell(states,
       Slot(AbilityId::FlameWall, Element::Fire, "RMB",
            {.HasAbility = true, .Active = true, .ActiveLeft = 0.3f, .Recastable = true}),
       "Active, recast");
  Cell(states,
       Slot(AbilityId::Meteor, Element::Fire, "Q",
            {.HasAbility = true, .CooldownFraction = 0.62f, .SecondsLeft = 7.0f}),
       "Cooling");
  Cell(states,
       Slot(AbilityId::GlacialField, Element::Frost, "R",
            {.HasAbility = true, .CooldownFraction = 0.9f, .SecondsLeft = 12.0f}),
       "Cooling, 12 s");
  Cell(states,
       Slot(AbilityId::LightningOrb, Element::Storm, "E", {.HasAbility = true, .Blocked = true}),
       "Blocked");
  Cell(states, Slot(AbilityId::None, Element::None, "E", {}), "Empty");
  Cell(states, Dash({.HasAbility = true, .MaxCharges = 2, .ChargesReady = 2}), "Charges, 2 of 2");
  // With a charge still ready the refill has a fraction but no seconds. The next sample has no
  // charge left, so it gives the seconds as well.
  Cell(states,
       Dash({.HasAbility = true, .CooldownFraction = 0.4f, .MaxCharges = 2, .ChargesReady = 1}),
       "1 of 2, refilling");
  Cell(states,
       Dash({.HasAbility = true,
             .CooldownFraction = 0.4f,
             .SecondsLeft = 2.0f,
             .MaxCharges = 2,
             .ChargesReady = 0}),
       "0 of 2, cooling");

  // Spelled out in full because the using declaration above makes plain Element mean sim::Element
  // for the rest of this method. The same goes for the materials row.
  platform::ui::Element& buttons = Heading(page, "Buttons");
  Cell(buttons, Kit::Button("Resume", {}), "normal");
  auto hover = Kit::Button("Settings", {});
  // A pointer can be over one button at a time and would have to stay there, so the hover look is
  // forced with a class.
  hover->AddClass("is-hover");
  Cell(buttons, std::move(hover), "hover");
  Cell(buttons, Kit::Button("Confirm", {}, true), "main");
  Cell(buttons, Kit::Button("Abandon run", {}, false, true), "danger");
  auto disabled = Kit::Button("Unavailable", {});
  disabled->SetEnabled(false);
  Cell(buttons, std::move(disabled), "disabled");
  Cell(buttons, std::make_unique<KeyCap>("F"), "key cap");
  Cell(buttons, Kit::Hex("", "3"), "hex counter");

  platform::ui::Element& materials = Heading(page, "Materials");
  auto panel = Kit::Panel("");
  // Panel and card get a width here because a cell sets none for them.
  panel->SetStyle("width", "360px");
  auto title = Kit::Text("k-title", "Menu");
  title->AddClass("t-display");
  panel->Add(std::move(title));
  panel->Add(Kit::Text("k-muted", "The world keeps going."));
  Cell(materials, std::move(panel), "panel");
  auto card = Kit::Card("");
  card->SetStyle("width", "260px");
  card->Add(Kit::Text("k-body", "Heart of Embers"));
  card->Add(Kit::Text("k-muted", "+20 max health"));
  card->Add(Kit::Hex("", "60"));
  Cell(materials, std::move(card), "card");
  auto tip = Kit::Tooltip();
  auto tipTitle = Kit::Text("k-title", "Wildfire");
  tipTitle->AddClass("t-display");
  tip->Add(std::move(tipTitle));
  tip->Add(Kit::Text("k-label", "MAJOR \u00B7 BURN"));
  tip->Add(Kit::Text("k-body",
                     "Each tick of your Burn also deals 50% of its dmg to other enemies within 2 m "
                     "of the burning enemy."));
  tip->Add(Kit::Text("k-muted", "Costs 1 point"));
  Cell(materials, std::move(tip), "tooltip");
}

// Runs through the ability, status and rule icons and lets AddIcon drop the repeats, so each image
// appears once under the first name that used it.
void UiKitView::BuildIcons(Element& page) {
  Element* rowAt = &Heading(page, "The approved set");
  // Hands out the row to fill and opens a new one once 15 icons are in it. rowAt is captured by
  // reference, so the change lasts into the next call; it must therefore be asked anew for each
  // icon and not kept.
  const auto row = [&page, &rowAt]() -> Element& {
    if (rowAt->ChildCount() >= 15) rowAt = &Plain(page, "kit-row");
    return *rowAt;
  };
  std::set<IconImage> seen;
  // A named object, so both branches of the conditionals below are of the same kind and no image
  // is copied.
  static const IconImage none;
  // Bolt and, further down, EyeOfTheStorm serve as the end of their enums. A value declared after
  // either would not be shown until the bound is moved.
  for (int i = 0; i <= static_cast<int>(sim::AbilityId::Bolt); ++i) {
    const auto id = static_cast<sim::AbilityId>(i);
    AddIcon(row(), seen, _setup.Abilities != nullptr ? _setup.Abilities->Large(id, 0) : none,
            sim::NameOf(id));
  }
  AddIcon(
      row(), seen,
      _setup.Statuses != nullptr ? _setup.Statuses->For(presentation::StatusVisual::None) : none,
      "None");
  for (const auto& [status, name] : StatusNames)
    AddIcon(row(), seen, _setup.Statuses != nullptr ? _setup.Statuses->For(status) : none, name);
  for (int i = 0; i <= static_cast<int>(sim::RuleId::EyeOfTheStorm); ++i) {
    const auto rule = static_cast<sim::RuleId>(i);
    AddIcon(row(), seen, _setup.Run != nullptr ? _setup.Run->Large(rule) : none, sim::NameOf(rule));
  }
  AddIcon(row(), seen, _setup.Run != nullptr ? _setup.Run->Dash() : none, "Dash");
  AddIcon(row(), seen, _setup.Run != nullptr ? _setup.Run->Gold() : none, "Gold");
  // The expected 30 is plain text that nothing compares with the count; whoever adds an icon has
  // to change it here.
  page.Add(Kit::Text("k-muted", Count(seen.size()) + " distinct icons (30 expected)"));
}

void UiKitView::BuildHudPieces(Element& page) {
  Element& row = Heading(page, "Vitals, chip, party (sample data)");
  const IconImage gold = _setup.Run != nullptr ? _setup.Run->Gold() : IconImage{};
  auto vitals = std::make_unique<HudVitals>(gold);
  // 84 of 120 is a fill of 0.7. The ghost is then set to 0.85, which is 102 health, so it shows
  // beyond the fill as recently lost health.
  vitals->ShowValues(84.0f, 120.0f, 3, 0.4f, 1240, 0.0f, 0.0f);
  vitals->Health().SetGhost(0.85f);
  Relative(*vitals);
  Cell(row, std::move(vitals), "health 84/120, ghost, Lv 3, gold");
  auto chip = std::make_unique<RoomChip>(_setup.Run);
  chip->ShowText("Floor 2 \u00B7 Room 4", "Wave 2/3", sim::RoomType::Combat, sim::RoomReward::Gold);
  Relative(*chip);
  Cell(row, std::move(chip), "room chip (gold reward)");
  auto party = std::make_unique<PartyList>(_setup.Abilities, _setup.Run);
  const auto icon = [this](sim::AbilityId id) {
    return _setup.Abilities != nullptr ? _setup.Abilities->For(id, 0) : IconImage{};
  };
  // Named strings, because ShowRow takes the address of the name and a temporary has none to give.
  const std::string owl = "Glacial Owl", badger = "Stormborn Badger", p4 = "P4";
  // Fill and health are passed separately and have to agree by hand: 84 of 120 is 0.7, and 20 of
  // 100 in the next row is 0.2. The third row is the player who is down, with no health and both
  // fractions at 0.
  party->ShowRow(0, &owl, icon(sim::AbilityId::Whiteout), 5, false, false, 1240, 0.7f, 0.6f, 84,
                 120);
  party->ShowRow(1, &badger, icon(sim::AbilityId::Tempest), 4, false, true, 85, 0.2f, 1.0f, 20,
                 100);
  party->ShowRow(2, &p4, icon(sim::AbilityId::Inferno), 4, true, false, 256, 0.0f, 0.0f, 0, 100);
  Relative(*party);
  Cell(row, std::move(party), "party list (P4 down)");

  Element& dock = Heading(page, "New actives in the dock");
  Cell(dock, Slot(sim::AbilityId::CinderOrbit, sim::Element::Fire, "Q", {.HasAbility = true}),
       "Cinder Orbit, ready");
  Cell(dock,
       Slot(sim::AbilityId::Thunderclap, sim::Element::Storm, "E",
            {.HasAbility = true, .CooldownFraction = 0.55f, .SecondsLeft = 8.0f}),
       "Thunderclap, cooling");
  Cell(dock,
       Slot(sim::AbilityId::IceEffigy, sim::Element::Frost, "R",
            {.HasAbility = true, .Active = true, .ActiveLeft = 0.6f, .Recastable = true}),
       "Ice Effigy, recast up");

  Element& ultimates = Heading(page, "Ultimate");
  auto cooling = std::make_unique<UltimateSlot>();
  // CooldownFraction is the part still to wait, so 0.4 reads as 60% recovered in the caption.
  cooling->Show({.HasAbility = true,
                 .CooldownFraction = 0.4f,
                 .SecondsLeft = 36.0f,
                 .MaxCharges = 1,
                 .ChargesReady = 0,
                 .Refills = true},
                icon(sim::AbilityId::Inferno), sim::Element::Fire, false);
  Relative(*cooling);
  Cell(ultimates, std::move(cooling), "cooling, 60% recovered");
  auto ready = std::make_unique<UltimateSlot>();
  ready->Show({.HasAbility = true}, icon(sim::AbilityId::Whiteout), sim::Element::Frost, false);
  Relative(*ready);
  Cell(ultimates, std::move(ready), "ready");
}

void UiKitView::BuildWorld(Element& page) {
  using presentation::StatusVisual;
  const std::string wren = "Ashen Wren", heron = "Glacial Heron";
  Element& players = Heading(page, "Player bars");
  // The last argument marks a player as down; that sample also has a fill of 0.
  Cell(players, SampleBar(PlayerBars::Sample(nullptr, 0.8f, 5, false)), "you (no name)");
  Cell(players, SampleBar(PlayerBars::Sample(&wren, 0.45f, 5, false)), "teammate");
  Cell(players, SampleBar(PlayerBars::Sample(&heron, 0.0f, 4, true)), "down");
  Cell(players,
       PlayerSample(nullptr, 0.8f,
                    {StatusVisual::Blind, StatusVisual::Chilled, StatusVisual::Volatile}),
       "you, Blind + Chilled + Volatile");
  Cell(players, PlayerSample(&wren, 0.45f, {StatusVisual::Brittle, StatusVisual::Burning}),
       "teammate, Burning + Brittle");

  Element& enemies = Heading(page, "Enemy bars and statuses");
  Cell(enemies, EnemySample(false, 0.6f, {StatusVisual::Burning, StatusVisual::Chilled}),
       "regular, Burning + Chilled");
  Cell(enemies, EnemySample(true, 0.35f, {StatusVisual::Shocked, StatusVisual::Brittle}),
       "elite, Shocked + Brittle");

  Element& remaining = Heading(page, "Remaining enemies");
  auto chip = std::make_unique<RoomChip>(_setup.Run);
  chip->ShowText("Floor 3 \u00B7 Room 2", "Wave 1/2", sim::RoomType::Combat, sim::RoomReward::Xp);
  chip->ShowEnemies(18);
  Relative(*chip);
  Cell(remaining, std::move(chip), "room chip with enemy counter");

  Element& numbers = Heading(page, "Numbers and names");
  constexpr auto none = sim::ReactedState::None;
  // The colours here come from the damage numbers' own code, whereas the text tiers on the first
  // page take theirs from the element palette. A change to how the merger picks colours therefore
  // shows up on this page.
  Cell(numbers,
       Tier("128", "tier-hit", "t-num", DamageNumberMerger::Colour(sim::Element::Fire, none)),
       "your hit");
  Cell(numbers,
       Tier("96", "tier-teammate", "t-num", DamageNumberMerger::Colour(sim::Element::Storm, none)),
       "a teammate's hit");
  Cell(numbers,
       Tier("12", "tier-dot", "t-num", DamageNumberMerger::Colour(sim::Element::Fire, none)),
       "Burn tick");
  // Same element and tier as "your hit" above; the reaction passed in is what may change the
  // colour.
  Cell(numbers,
       Tier("210", "tier-hit", "t-num",
            DamageNumberMerger::Colour(sim::Element::Fire, sim::ReactedState::Plasma)),
       "reacted hit");
  Cell(numbers,
       Tier("PLASMA", "tier-reaction", "t-display",
            HudModel::ReactionLabelColour(sim::ReactedState::Plasma)),
       "reaction name");

  Element& prompts = Heading(page, "Prompts");
  // The pair type is written out because a range-for cannot deduce a type from nested braces.
  for (const auto& [text, caption] :
       {std::pair<std::string_view, std::string_view>{"[F] Shop", "interact"},
        std::pair<std::string_view, std::string_view>{"[G] Host a party", "rebound key"}}) {
    auto prompt = std::make_unique<KeyPrompt>();
    Relative(*prompt);
    prompt->Set(text);
    // Set inline, so the sample is visible even if the sheet keeps a prompt hidden until it is
    // needed.
    prompt->SetStyle("display", "flex");
    Cell(prompts, std::move(prompt), caption);
  }
}

// Shows a rack for a made-up player with tiers 2, 0, 1 and 3, the second slot being empty. The
// player is a member and not a local because the scheduled callback below reads it long after this
// method has returned.
void UiKitView::BuildRack(Element& page) {
  _rackPlayer = std::make_unique<sim::RunPlayer>();
  _rackPlayer->PlayerId = 1;
  _rackPlayer->Class = sim::ClassId::Pyromancer;
  const std::array<std::pair<sim::RelicId, std::int32_t>, 4> equipped{{
      {sim::RelicId::NearLens, 2},
      {sim::RelicId::None, 0},
      {sim::RelicId::FrostTreads, 1},
      {sim::RelicId::WardStone, 3},
  }};
  for (std::size_t slot = 0; slot < equipped.size(); ++slot) {
    _rackPlayer->Equipped[slot] = equipped[slot].first;
    _rackPlayer->Tiers[slot] = equipped[slot].second;
  }
  auto rack = std::make_unique<RackScreen>(_setup.Run);
  Relative(*rack);
  rack->AddClass("kit-rack");
  rack->Show(*_rackPlayer);
  // The unique_ptr is empty after the move, so the reference comes from what Add returns. The cast
  // down is valid because the element handed over is a RackScreen.
  RackScreen& shown = static_cast<RackScreen&>(page.Add(std::move(rack)));
  // Drawn at the sheet's scale but laid out at its full height: a negative
  // bottom margin gives the difference back, so that the page ends where
  // the drawn rack does instead of scrolling on over nothing.
  shown.OnLayoutChanged([](Element& e, platform::Rect before, platform::Rect after) {
    // Setting the margin can bring about another layout. The height stays the same in that one, so
    // this test ends the chain.
    if (before.Height == after.Height) return;
    const float drawn = e.Resolved().Scale.y;
    // At a scale of 0.6 a rack laid out 1000 high is drawn 600 high, and the margin becomes (0.6 -
    // 1) * 1000 = -400.
    e.SetStyle("margin-bottom", presentation::UiPalette::Px((drawn - 1.0f) * after.Height));
  });
  // Tier III of the third relic of the last row: three tier buttons an item.
  shown.Schedule(RackTipDelay, [this, &shown] {
    const auto rows = RackModel::Rows(*_rackPlayer);
    std::size_t before = 0;
    // Counts the relics in the three rows above the last, since the tier buttons are one flat list
    // over all the rows.
    for (std::size_t r = 0; r < 3; ++r) before += rows[r].Items.size();
    // Relic 2 of the last row, tier button 2, both counted from 0, is 3 * 2 + 2 = 8 buttons into
    // that row. With 12 relics above it, the button is number 44.
    const std::size_t button = 3 * before + 8;
    // With fewer buttons than expected the page simply shows no tip.
    if (button >= shown.TierButtons().size()) return;
    KitButton& anchor = *shown.TierButtons()[button];
    // Reads the rows afresh on each call, because the ones used above are gone when the layout
    // callback runs. It is copied into that callback and captures shown and anchor by reference,
    // so both must live as long as the callback can fire.
    const auto open = [this, &shown, &anchor] {
      const auto current = RackModel::Rows(*_rackPlayer);
      shown.ShowTip(current[3], current[3].Items[2], 3, anchor);
    };
    open();
    // On a hidden page the button has no place yet: the tip follows it
    // once the page is shown.
    anchor.OnLayoutChanged([open](Element&, auto, auto) { open(); });
  });
}

// Adds its own pages, so the order here is also the page order. The active abilities go through
// SkillTooltipRow; only Bolt is passed as a basic attack. Ultimates and the dash have no facet
// pairs here and get one tooltip each, all from one sheet without a rule.
void UiKitView::BuildTooltipPages() {
  using sim::AbilityId;
  using sim::FacetId;
  Element& bolt = AddPage("Tooltips: Bolt");
  SkillTooltipRow(bolt, AbilityId::Bolt, true, FacetId::Fork, FacetId::Pierce);
  Element& fire = AddPage("Tooltips: Fire abilities");
  SkillTooltipRow(fire, AbilityId::FlameWall, false, FacetId::Firesweep, FacetId::Backdraft);
  SkillTooltipRow(fire, AbilityId::Meteor, false, FacetId::Afterfall, FacetId::ImpactCrater);
  Element& frost = AddPage("Tooltips: Frost abilities");
  SkillTooltipRow(frost, AbilityId::FrostNova, false, FacetId::EchoingNova, FacetId::DeepFreeze);
  SkillTooltipRow(frost, AbilityId::GlacialField, false, FacetId::DeepeningCold,
                  FacetId::GlacialBastion);
  Element& storm = AddPage("Tooltips: Storm abilities");
  SkillTooltipRow(storm, AbilityId::ArcBeam, false, FacetId::Thunderlance, FacetId::RunningCurrent);
  SkillTooltipRow(storm, AbilityId::LightningOrb, false, FacetId::Magnetic, FacetId::Detonation);
  Element& actives = AddPage("Tooltips: new actives (Fire, Frost)");
  SkillTooltipRow(actives, AbilityId::CinderOrbit, false, FacetId::Corona, FacetId::Slingshot);
  SkillTooltipRow(actives, AbilityId::IceEffigy, false, FacetId::ShatteringEffigy,
                  FacetId::FrozenIdol);
  Element& stormActives = AddPage("Tooltips: new actives (Storm)");
  SkillTooltipRow(stormActives, AbilityId::Thunderclap, false, FacetId::Aftershock,
                  FacetId::Thunderstruck);

  Element& ultimates = AddPage("Tooltips: ultimates and dash");
  Element& row = Heading(ultimates, "Ultimates and dash");
  row.SetStyle("align-items", "flex-start");
  const sim::StatSheet sheet = SampleBuild(sim::RuleId::None);
  for (const AbilityId ultimate : {AbilityId::Inferno, AbilityId::Whiteout, AbilityId::Tempest}) {
    auto tip = SkillTip();
    const IconImage icon =
        _setup.Abilities != nullptr ? _setup.Abilities->Large(ultimate, 0) : IconImage{};
    tip->ShowUltimate(ultimate, &sheet, 0, icon, nullptr, 1);
    Cell(row, std::move(tip), BuildText::AbilityName(ultimate));
  }
  auto dash = SkillTip();
  dash->ShowDash(&sheet, 3);
  Cell(row, std::move(dash), "Dash");
}

// Shows the ward in its two forms. The HUD bar takes it as a share of maximum health, so 24 on 120
// is passed as 0.2, while the over-head bar takes the points themselves.
void UiKitView::BuildWard(Element& page) {
  Element& bars = Heading(page, "HUD bar: Ward Gem III (ward 24 on 120 max)");
  const IconImage gold = _setup.Run != nullptr ? _setup.Run->Gold() : IconImage{};
  for (const auto& [health, caption] :
       {std::pair<float, std::string_view>{120.0f, "full health, 120 + 24"},
        std::pair<float, std::string_view>{50.0f, "mid health, 50 + 24"}}) {
    auto vitals = std::make_unique<HudVitals>(gold);
    vitals->ShowValues(health, 120.0f, 3, 0.4f, 1240, 0.0f, 0.2f);
    // The ghost is set level with the health, 50 / 120 or about 0.42 in the second sample, so no
    // lost health shows beside the ward.
    vitals->Health().SetGhost(health / 120.0f);
    Relative(*vitals);
    Cell(bars, std::move(vitals), caption);
  }
  Element& overhead = Heading(page, "Over-head bar, same cases");
  for (const auto& [health, ward, caption] :
       {std::tuple<float, float, std::string_view>{120.0f, 24.0f, "full health + ward"},
        std::tuple<float, float, std::string_view>{50.0f, 24.0f, "mid health + ward"},
        std::tuple<float, float, std::string_view>{120.0f, 0.0f, "no ward (unchanged)"}})
    Cell(overhead, SampleBar(PlayerBars::SampleWard(nullptr, health, 120.0f, ward)), caption);
  Element& numbers = Heading(page, "Numbers under the player");
  // A default number with a single flag set, so ColourOf chooses by that flag. Both numbers are
  // declared outside the loop because the list below holds their addresses.
  DamageNumberMerger::Number dodged;
  dodged.Dodged = true;
  DamageNumberMerger::Number blocked;
  blocked.Blocked = true;
  for (const auto& [number, text, caption] :
       {std::tuple<const DamageNumberMerger::Number*, std::string_view, std::string_view>{
            &dodged, DamageNumberMerger::DodgedText, "Phantom Talisman dodge"},
        std::tuple<const DamageNumberMerger::Number*, std::string_view, std::string_view>{
            &blocked, DamageNumberMerger::BlockedText, "Ward Gem whole-hit block"}}) {
    auto label = Kit::Text("taken-number", text);
    Relative(*label);
    label->SetStyle("color", HudWrite::Css(DamageNumberMerger::ColourOf(*number)));
    Cell(numbers, std::move(label), caption);
  }
}

void UiKitView::BuildSkillTree(Element& page) {
  using sim::NodeKind;
  const RunIcons* run = _setup.Run;
  // Points at the image inside the icon set, so the set has to outlive the uses below. Without a
  // set it is null, and the keystones are made without an icon.
  const IconImage* wildfire = run != nullptr ? &run->Large(sim::RuleId::Wildfire) : nullptr;
  struct StateRow {
    NodeState State;
    const char* Name;
  };
  const StateRow states[] = {{NodeState::Learned, "Learned"},
                             {NodeState::Available, "Available"},
                             {NodeState::Reachable, "Reachable"},
                             {NodeState::Locked, "Locked"},
                             {NodeState::Planned, "Planned"}};
  Element& rows = Heading(page, "Node states");
  for (const StateRow& state : states) {
    auto row = std::make_unique<Element>();
    row->AddClass("kit-row");
    // Adds one node of the current state to the current row. The three calls below cover the sizes
    // small, notable and keystone, and just the keystone is given an icon.
    const auto add = [&](NodeKind kind, TreeRegion region, const IconImage* icon) {
      auto node = TreeGraph::SampleNode(kind, region, state.State, icon);
      node->SetStyle("margin-right", "16px");
      row->Add(std::move(node));
    };
    add(NodeKind::Small, TreeRegion::Fire, nullptr);
    add(NodeKind::Notable, TreeRegion::Frost, nullptr);
    add(NodeKind::Keystone, TreeRegion::Burst, wildfire);
    Cell(rows, std::move(row), state.Name);
  }

  struct Ink {
    TreeRegion Region;
    const char* Name;
  };
  const Ink inks[] = {{TreeRegion::Fire, "Fire"},    {TreeRegion::Zone, "Zone"},
                      {TreeRegion::Frost, "Frost"},  {TreeRegion::Sustained, "Sustained"},
                      {TreeRegion::Storm, "Storm"},  {TreeRegion::Projectile, "Projectile"},
                      {TreeRegion::Burst, "Burst"},  {TreeRegion::Survival, "Survival"},
                      {TreeRegion::Arcane, "Arcane"}};
  Element& regions = Heading(page, "Region inks (learned)");
  // Kind and state are the same for all nine, which leaves the region as the one thing that
  // changes the look.
  for (const Ink& ink : inks)
    Cell(regions, TreeGraph::SampleNode(NodeKind::Notable, ink.Region, NodeState::Learned, nullptr),
         ink.Name);

  SkillTreeTips(page);
}

// Fills real tooltips from the real skill tree, so names, effects and prices follow the game's
// data. Only the cost, the reason and the captions are chosen here.
void UiKitView::SkillTreeTips(Element& page) {
  const sim::SkillTree& tree = *sim::SkillTree::Full();
  const auto upper = [](std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return text;
  };
  Element& tips = Heading(page, "Tooltip");
  const auto nodeTip = [&](const char* nodeName, const std::string* cost, const std::string* reason,
                           const char* caption) {
    const sim::SkillNode* node = tree.Find(nodeName);
    // Nodes are found by name, so renaming one in the tree makes its sample disappear here without
    // an error.
    if (node == nullptr) return;
    auto tip = std::make_unique<TreeTooltip>();
    tip->SetStyle("position", "relative");
    // Held in locals because Show takes pointers, where null stands for a part that this tooltip
    // does not have, such as the cost or the reason.
    const std::string name = node->Name;
    const std::string kind = upper(TreeScreenModel::Label(*node));
    const std::string effect = SkillText::Node(*node, nullptr, -1).Text;
    const std::string price = node->Price;
    tip->Show(&name, &kind, &effect, &price, cost, reason, nullptr, {0.0f, 0.0f}, nullptr, nullptr,
              nullptr, nullptr);
    Cell(tips, std::move(tip), caption);
  };
  const std::string plan = "Click to plan \u00B7 11 points";
  nodeTip("Wildfire", &plan, nullptr, "keystone: the cost");
  const std::string missing = TreeScreenModel::MissingPointsText(3);
  nodeTip("Lingering Flames", nullptr, &missing, "notable: the reason");
  const std::string learned = "Learned";
  nodeTip("Fire Damage", &learned, nullptr, "minor: learned");

  const sim::ClassId pyromancer = sim::ClassId::Pyromancer;
  // The start node is looked up by class and not by name. It has no price line, its label depends
  // on the class, and the skills it grants are appended after Show.
  if (const sim::SkillNode* start = tree.Get(tree.StartFor(pyromancer))) {
    auto tip = std::make_unique<TreeTooltip>();
    tip->SetStyle("position", "relative");
    const std::string name = start->Name;
    const std::string kind = upper(TreeScreenModel::Label(*start, pyromancer));
    const std::string effect = start->Text;
    tip->Show(&name, &kind, &effect, nullptr, &learned, nullptr, nullptr, {0.0f, 0.0f}, nullptr,
              nullptr, nullptr, nullptr);
    const sim::ClassDef& cls = sim::ClassCatalog::Get(pyromancer);
    // The art is chosen by the class's element as well as the ability, so the icon shown is the
    // class's own form of the basic attack.
    const IconImage* basicIcon =
        _setup.Abilities != nullptr
            ? &_setup.Abilities->Large(AbilityIcons::Art(cls.Basic, cls.Element), 0)
            : nullptr;
    tip->AddSkill(BuildText::AbilityName(cls.Basic), "LMB",
                  SkillText::Ability(cls.Basic, nullptr, 0, cls.Element).Text, basicIcon);
    const sim::AbilityId inferno = sim::AbilityId::Inferno;
    const IconImage* infernoIcon =
        _setup.Abilities != nullptr ? &_setup.Abilities->Large(inferno, 0) : nullptr;
    tip->AddSkill(BuildText::AbilityName(inferno), "R",
                  SkillText::Ability(inferno, nullptr, -1, sim::Element::None).Text, infernoIcon);
    tip->AddSkill(SkillText::UltimateFacetName(inferno, 1), BuildText::TierName(1),
                  SkillText::UltimateFacetEffect(inferno, 1, nullptr, 1).Text, nullptr);
    Cell(tips, std::move(tip), "the start: Bolt, the ultimate and its facet");
  }

  auto ultimates = std::make_unique<TreeTooltip>();
  ultimates->SetStyle("position", "relative");
  const std::string title = "Ultimates";
  const std::string ultimateKind = "ULTIMATE \u00B7 R";
  const std::string note = "Chosen after the floor 1 boss; facet after floor 4";
  ultimates->Show(&title, &ultimateKind, &note, nullptr, nullptr, nullptr, nullptr, {0.0f, 0.0f},
                  nullptr, nullptr, nullptr, nullptr);
  // Goes over the catalog, so a new ultimate joins the tooltip by itself; the number in the
  // caption below is fixed text.
  for (const sim::AbilityId ultimate : sim::UltimateCatalog::All()) {
    const IconImage* icon =
        _setup.Abilities != nullptr ? &_setup.Abilities->Large(ultimate, 0) : nullptr;
    ultimates->AddSkill(BuildText::AbilityName(ultimate), "R",
                        SkillText::Ability(ultimate, nullptr, -1, sim::Element::None).Text, icon);
  }
  Cell(tips, std::move(ultimates), "the three ultimates, with the note");
}

// Fills a tally for three players, then shows the summary screen with it. Player 1 has entries in
// all the sections used here, players 2 and 3 just enough to make columns beside it.
void UiKitView::BuildSummary(Element& page) {
  using net::DamageSection;
  using sim::AbilityId;
  using sim::ReactedState;
  _summaryTally = std::make_unique<net::RunTally>();
  // The last argument of Add follows from the section, so it is worked out here and cannot
  // disagree with it in a single call.
  const auto add = [this](int id, DamageSection section, AbilityId ability, sim::Element element,
                          ReactedState reaction, bool spread, float amount) {
    _summaryTally->For(id).Add(section, ability, element, reaction, spread, amount,
                               section == DamageSection::Statuses);
  };
  const auto fire = sim::Element::Fire;
  add(1, DamageSection::Skills, AbilityId::Fireball, fire, ReactedState::None, false, 7260);
  add(1, DamageSection::Skills, AbilityId::Meteor, fire, ReactedState::None, false, 4180);
  add(1, DamageSection::Skills, AbilityId::FlameWall, fire, ReactedState::None, false, 1320);
  add(1, DamageSection::Statuses, AbilityId::None, fire, ReactedState::None, false, 2840);
  add(1, DamageSection::Statuses, AbilityId::None, sim::Element::Storm, ReactedState::None, true,
      610);
  // Abilities already added come again with a reaction, so the breakdown has plain and reacted
  // damage of one ability to show: Fireball has 7260 plain, 520 with Plasma and 310 with Steam.
  add(1, DamageSection::Skills, AbilityId::FlameWall, fire, ReactedState::Steam, false, 1450);
  add(1, DamageSection::Skills, AbilityId::Fireball, fire, ReactedState::Plasma, false, 520);
  add(1, DamageSection::Skills, AbilityId::Fireball, fire, ReactedState::Steam, false, 310);
  add(1, DamageSection::Other, AbilityId::None, sim::Element::None, ReactedState::None, false, 240);
  add(2, DamageSection::Skills, AbilityId::IceLance, sim::Element::Frost, ReactedState::None, false,
      6120);
  add(2, DamageSection::Skills, AbilityId::IceLance, sim::Element::Frost, ReactedState::Blizzard,
      false, 3190);
  add(3, DamageSection::Skills, AbilityId::ArcLightning, sim::Element::Storm, ReactedState::None,
      false, 3900);
  add(3, DamageSection::Statuses, AbilityId::None, sim::Element::Storm, ReactedState::None, true,
      775);
  // Each line is id, gold, kills, reactions. The team figures below are typed in separately and
  // must be kept in step: gold 212 + 131 + 74 = 417, kills 64 + 38 + 19 = 121, reactions 41 + 27 +
  // 12 = 80.
  const std::array<std::array<int, 4>, 3> totals{
      {{1, 212, 64, 41}, {2, 131, 38, 27}, {3, 74, 19, 12}}};
  for (const auto& [id, gold, kills, reactions] : totals) {
    auto& line = _summaryTally->For(id);
    line.Gold = gold;
    line.Kills = kills;
    line.Reactions = reactions;
  }
  net::RunSummary summary;
  summary.Where = "Floor 3 \u00B7 Room 5 \u00B7 14:32 survived";
  summary.BuildLine = "Pyromancer \u00B7 Level 9";
  summary.DamageText = "32.4k";
  summary.Kills = 121;
  summary.Elites = 6;
  summary.Gold = 417;
  summary.Reactions = 80;

  Element& row = Heading(page, "Co-op summary columns");
  auto& screen = row.Make<SummaryScreen>();
  screen.SetStyle("position", "relative");
  screen.Show(summary, _setup.Run, _summaryTally.get(), 1, _setup.Abilities, nullptr,
              _setup.Statuses);
  // Comes after Show, which gives the screen the tally that the breakdown is drawn from.
  screen.OpenBreakdown(1, true);
}

void UiKitView::BuildHub(Element& page) {
  constexpr std::string_view sample = "K7QX2M";
  Element& waystone = Heading(page, "Waystone code, markers, panel");
  auto codePanel = MenuKit::Panel("hub-code-panel");
  codePanel->Make<CodeDisplay>().SetCode(std::string(sample));
  Cell(waystone, std::move(codePanel), "code display");
  // Makes a prompt in the look of the portal's countdown. Only a counting card gets the vote rim,
  // drawn full at 1.0, so the two samples show the card with and without it.
  const auto card = [](std::string_view text, bool counting) {
    auto prompt = std::make_unique<KeyPrompt>();
    Relative(*prompt);
    prompt->AddClass("portal-countdown");
    prompt->EnableClass("vote-counting", counting);
    prompt->Set(text);
    prompt->SetStyle("display", "flex");
    if (counting) VoteRim::Show(&VoteRim::Add(*prompt), true, 1.0f);
    return prompt;
  };
  Cell(waystone, card("Waiting for 1 more", false), "vote card");
  Cell(waystone, card("Rift", true), "countdown");

  Element& join = Heading(page, "Join pieces");
  // An empty join action: the entry is there to be looked at and has nothing to call.
  auto entry = std::make_unique<CodeEntry>(CodeEntry::JoinAction{}, true);
  entry->Field().SetValue(std::string(sample));
  entry->SetStyle("width", "420px");
  Cell(join, std::move(entry), "code entry");
  auto confirm =
      std::make_unique<ConfirmRow>("Joining closes your own party. Everyone in it goes home.",
                                   "Close my party and join", nullptr, nullptr, "Cancel");
  confirm->SetStyle("width", "440px");
  // Opened by hand, since no button on this page would ask for the confirmation.
  confirm->Show();
  Cell(join, std::move(confirm), "confirm row");
  auto panel = MenuKit::Panel("hub-waystone-panel");
  panel->AddClass("hub-panel");
  panel->Add(MenuKit::Title(game::WaystoneMenu::Title(game::HubRole::Solo)));
  panel->Add(MenuKit::Text("m-note", game::WaystoneMenu::Note(game::HubRole::Solo, 0)));
  panel->Make<CodeEntry>();
  std::vector<std::unique_ptr<Element>> buttons;
  // Title, note and buttons all come from WaystoneMenu for a solo player, so the panel follows the
  // game's menu when its actions or wording change. The buttons get a null action.
  for (const game::WaystoneAction action : game::WaystoneMenu::For(game::HubRole::Solo, 0))
    buttons.push_back(MenuKit::ButtonFor(game::WaystoneMenu::Label(action), nullptr,
                                         game::WaystoneMenu::IsMain(action),
                                         game::WaystoneMenu::IsDanger(action)));
  auto row = MenuKit::Row(std::move(buttons));
  row->AddClass("hub-join-row");
  panel->Add(std::move(row));
  Cell(join, std::move(panel), "Waystone panel");
}

void UiKitView::RegisterStyles() { RegisterUiKitStyles(); }

// Only stores the function that builds the scene. When it runs, icons and styles are registered
// first, because Build later loads the sheets by name and the setup points at the icon sets.
void UiKitView::RegisterScene() {
  platform::Scenes::Register(std::string(SceneName), [] {
    KitIcons::Register();
    RegisterKitStyles();
    RegisterHudStyles();
    RegisterSkillTextStyles();
    RegisterOverlayStyles();
    RegisterScreenStyles();
    RegisterReportStyles();
    RegisterHubStyles();
    RegisterStyles();
    auto& camera = platform::GameObject::Create("Main Camera").AddComponent<platform::Camera>();
    camera.SetBackground(presentation::UiPalette::Page);
    auto& object = platform::GameObject::Create("Interface");
    // One unit to the pixel: the sheets are reviewed at the size they are
    // written in.
    auto& screen = object.AddComponent<platform::ui::ScreenPanel>(
        "Interface",
        platform::ui::PanelSettings{.Mode = platform::ui::PanelScale::ConstantPixelSize});
    // Set before the view is added, so the panel can already resolve image URLs such as those
    // AddIcon writes.
    screen.Panel().SetImageSource(KitIcons::ImageSource());
    // Added last, since OnEnable looks for the ScreenPanel on this same object. The setup holds
    // plain pointers to the icon sets, which must outlive the view. Build attaches the sheets in
    // the order listed, the guide's own at the end.
    object.AddComponent<UiKitView>(Setup{
        .Abilities = &KitIcons::Abilities(),
        .Statuses = &KitIcons::Statuses(),
        .Run = &KitIcons::Run(),
        .Styles = {"styles/Kit", "styles/Hud", "styles/SkillText", "styles/Overlays",
                   "styles/RunScreens", "styles/Summary", "styles/Hub", "tree/styles/Tree",
                   "styles/UiKit"},
    });
  });
}

}  // namespace ui

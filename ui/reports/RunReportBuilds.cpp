// The report screen's player builds tab: one mage's final loadout, keystones,
// relics and status durations, the inspector that explains the selected tile
// against the mage's own recomposed stats, and the mage's ranked damage.
#include <algorithm>
#include <memory>
#include <utility>

#include "game/input/KeyNames.h"
#include "game/input/MobileInputMode.h"
#include "platform/ui/Panel.h"
#include "presentation/kit/ElementPalette.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/reports/ReportText.h"
#include "ui/reports/RunReportTree.h"
#include "ui/reports/RunReportView.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillText.h"

namespace ui {

using platform::ui::Element;
using presentation::UiPalette;

namespace {

// Hands back the added label so a caller can style it further, as SpellDamage does when it colours
// its legend entries.
Element& Note(Element& parent, std::string_view text) {
  return parent.Add(Kit::Text("report-note", text));
}

Element& Eyebrow(Element& parent, std::string_view text) {
  return parent.Add(Kit::Text("report-eyebrow", text));
}

// A keystone or relic pill reads icon, then name, on one line.
void IconFirst(KitButton& item, std::string_view image) {
  // Without an image the pill stays as it is, with only its name.
  if (image.empty()) return;
  Element& icon = ScreenPanel::Icon(item, "report-build-item-icon", image);
  // Icon has already put the new icon in the pill; here it is taken out and put back at the
  // label's index, which moves the label one place behind it.
  item.Insert(static_cast<std::size_t>(item.IndexOf(item.TextLabel())), icon.RemoveFromParent());
}

// The button's own empty label is hidden and taken out of the layout, so the key, icon, name and
// facet that LoadoutTiles adds are all the tile shows.
KitButton& TileButton(Element& parent, std::function<void()> press) {
  auto& button = static_cast<KitButton&>(parent.Add(Kit::Button("", std::move(press))));
  button.TextLabel().SetVisible(false);
  button.TextLabel().SetStyle("display", "none");
  return button;
}

// Saved lists can be shorter than the slots asked for. A missing entry reads as 0, the value this
// screen also treats as an empty slot: index 3 of a two-entry list gives 0 and never reads past
// the end.
std::int32_t EntryOf(const std::vector<std::int32_t>& values, std::size_t i) {
  return i < values.size() ? values[i] : 0;
}

}  // namespace

// On touch devices slot 0 reads "Attack" and slot 2 reads "Skill 2"; elsewhere the label is the
// name of the key for that slot.
std::string RunReportView::SlotLabel(int slot) {
  if (game::MobileInputMode::Enabled())
    return slot == 0 ? std::string("Attack") : "Skill " + std::to_string(slot);
  return game::KeyNames::Slot(slot);
}

// Rebuilds the mage's stats from the report alone: a preview run supplies a member of the right
// class, the saved nodes, relics and tiers overwrite its own, and Compose turns the result into a
// sheet. Each call composes anew, so callers keep the returned pointer for as long as they pass
// its raw address on.
std::shared_ptr<const sim::StatSheet> RunReportView::SavedSheet(
    const net::RunReportPlayer& player) {
  const auto& tree = sim::SkillTree::Full();
  const auto cls = static_cast<sim::ClassId>(player.Class);
  auto run = sim::RunState::Preview(tree, player.PlayerId, cls);
  sim::RunPlayer& member = *run->Players.front();
  const net::RunReportBuild& build = player.Build;
  member.Learned = build.CurrentLearnedNodes();
  // The bound is the member's slot count, not the saved list's. Extra saved entries are ignored,
  // and slots without a saved entry are set to 0 instead of keeping what the preview put there.
  for (std::size_t i = 0; i < member.Equipped.size(); ++i) {
    member.Equipped[i] = static_cast<sim::RelicId>(EntryOf(build.Equipment, i));
    member.Tiers[i] = EntryOf(build.Tiers, i);
  }
  return sim::Builds::Compose(*tree, member);
}

// Looks the mage up again on each call, so the press handlers need no pointer into the report.
// Null means there is no report or the chosen id is not in it, and callers must check for that.
const net::RunReportPlayer* RunReportView::BuildPlayer() const {
  if (!_report) return nullptr;
  for (const auto& p : _report->Players)
    if (p.PlayerId == _player) return &p;
  return nullptr;
}

// Draws the tab in a fixed order: the inspector and loadout containers first, then the tiles and
// pills, and only then the action that fills the inspector. The three item builders share that one
// action, and a later builder may replace it.
void RunReportView::Builds() {
  // Both pointers are cleared before anything can return early, so a draw without a build leaves
  // none from the previous draw. The Select methods and MarkLoadout test them for null.
  _inspector = nullptr;
  _loadout = nullptr;
  // The picker comes before the check for a build, so another mage can still be chosen when this
  // one has none.
  PlayerPicker(*_contextBar, [this] { Draw(); });
  const net::RunReportPlayer* p = BuildPlayer();
  if (p == nullptr) {
    Note(*_content, "No build was recorded.");
    return;
  }
  auto& columns = ScreenPanel::Child(*_content, "report-columns");
  auto& final = Card(columns, "Final build");
  final.AddClass("report-wide");
  final.Add(Kit::Text("report-subtitle",
                      PlayerName(*p) + " \u00B7 " +
                          std::string(sim::NameOf(static_cast<sim::ClassId>(p->Class))) +
                          " \u00B7 Level " + std::to_string(p->Level)));
  Note(final, Number(p->Damage) + " damage dealt \u00B7 " + Number(p->DamageTaken) + " taken");
  auto& inspectorCard = Card(columns, "Build inspector");
  inspectorCard.AddClass("report-narrow");
  _inspector = &ScreenPanel::Child(inspectorCard, "report-inspector");
  // This hint stays only when no action was found below; otherwise the chosen Select method clears
  // it at once.
  Note(*_inspector, "Select a spell, facet, keystone or item to learn what it does.");

  const net::RunReportBuild& build = p->Build;
  _loadout = &ScreenPanel::Child(final, "report-loadout");
  std::function<void()> action = LoadoutTiles(*p);

  auto& sections = ScreenPanel::Child(final, "report-build-sections");
  auto& keystones = ScreenPanel::Child(sections, "report-build-section");
  auto& equipment = ScreenPanel::Child(sections, "report-build-section");
  equipment.AddClass("report-build-equipment");

  KeystoneItems(keystones, build, action);
  EquipmentItems(equipment, build, action);

  // Runs once, after all tiles exist, because the Select methods mark tiles in _loadout and fill
  // _inspector. The last match wins: a remembered keystone or item replaces the first-spell
  // default that LoadoutTiles set.
  if (action) action();
  // The tree can be opened only when the report holds a current tree and a maker is registered;
  // the same answer decides the button here and the one in Shortcuts.
  const bool treeButtons = build.HasCurrentTree() && static_cast<bool>(RunReportTree::Maker());
  // The closures carry the id, not the player pointer, and OpenTree finds the player again when
  // pressed.
  const int playerId = p->PlayerId;
  if (treeButtons)
    keystones.Add(Kit::Button("View learned skill tree", [this, playerId] { OpenTree(playerId); }))
        .AddClass("report-small-action");
  Statuses(final, {p}, true);
  BuildDamage(*_content, *p);

  Shortcuts(treeButtons, playerId);
}

// Adds the spell tiles and returns what the inspector should open. With abilities 5, 0, 9 and a
// remembered 9, the first tile sets the action to 5 and the third replaces it with 9; with nothing
// remembered it stays 5. The result is empty when there is no spell tile and no remembered spell.
std::function<void()> RunReportView::LoadoutTiles(const net::RunReportPlayer& player) {
  const net::RunReportBuild& build = player.Build;
  const int requestedAbility = _inspectAbility;
  std::function<void()> action;
  // At most the first four recorded abilities get tiles; further entries are left out.
  const std::size_t slots = std::min<std::size_t>(build.Abilities.size(), 4);
  bool requestedShown = false;
  for (std::size_t i = 0; i < slots; ++i) {
    const int ability = build.Abilities[i];
    // An empty slot gets no tile, but the index still counts it, so later spells keep the key
    // label of their real slot.
    if (ability == 0) continue;
    const int slot = static_cast<int>(i);
    const std::string name = BuildText::AbilityName(static_cast<sim::AbilityId>(ability));
    auto& tile = TileButton(*_loadout, [this, ability, slot] { SelectSpell(ability, slot); });
    tile.AddClass("report-spell");
    // MarkLoadout compares this tag with the selected ability to decide which tile is highlighted.
    tile.UserData() = ability;
    tile.Add(Kit::Text("report-spell-key", SlotLabel(slot)));
    if (const std::string icon = SpellIcon(ability, &player); !icon.empty())
      ScreenPanel::Icon(tile, "report-spell-icon", icon);
    tile.Add(Kit::Text("report-spell-name", name));
    const std::vector<std::int32_t> one{ability};
    const std::string facets = KitFacetNames(&build, &one);
    tile.Add(Kit::Text("report-spell-facet", facets.empty() ? "No facet" : facets));
    tile.SetTooltip(SlotLabel(slot) + " \u00B7 " + name);
    // The first tile serves as the default, and a later tile replaces it only when its ability is
    // the remembered one.
    if (!action || ability == requestedAbility)
      action = [this, ability, slot] { SelectSpell(ability, slot); };
    requestedShown = requestedShown || ability == requestedAbility;
  }

  // Zero means that no ultimate is known for this mage, and then no tile is added.
  const std::int32_t ultimate = net::RunReport::UltimateOf(&*_report, player, &build);
  if (ultimate != 0) {
    (void)sim::ClassCatalog::Get(static_cast<sim::ClassId>(player.Class));
    const auto id = static_cast<sim::AbilityId>(ultimate);
    const std::string name = BuildText::AbilityName(id);
    auto& tile = TileButton(*_loadout, [this, ultimate] { SelectUltimate(ultimate); });
    tile.AddClass("report-spell");
    tile.UserData() = static_cast<int>(ultimate);
    tile.Add(Kit::Text("report-spell-key", "Ultimate"));
    if (_abilities != nullptr) ScreenPanel::Icon(tile, "report-spell-icon", _abilities->For(id, 0));
    tile.Add(Kit::Text("report-spell-name", name));
    const std::string facet = RecordedFacet(&player, ultimate);
    tile.Add(Kit::Text("report-spell-facet", facet.empty() ? "No facet recorded" : facet));
    tile.SetTooltip("Ultimate \u00B7 " + name);
    // Unlike the slots above, the ultimate never becomes the default; it opens only when it was
    // the one being inspected.
    if (ultimate == requestedAbility) action = [this, ultimate] { SelectUltimate(ultimate); };
    requestedShown = requestedShown || ultimate == requestedAbility;
  }
  // A remembered spell that has no tile was used in the run but is not in the final loadout. Its
  // damage is still shown, in place of the default spell.
  if (requestedAbility != 0 && !requestedShown)
    action = [this, requestedAbility] { EarlierSpell(requestedAbility); };
  return action;
}

// Adds one pill per learned keystone, and replaces the caller's action when one of them is the
// node last inspected.
void RunReportView::KeystoneItems(Element& keystones, const net::RunReportBuild& build,
                                  std::function<void()>& action) {
  const int requestedNode = _inspectNode;
  keystones.Add(Kit::Text("report-build-heading", "Keystones & learned nodes"));
  const auto learned = build.CurrentLearnedNodes();
  const auto& tree = *sim::SkillTree::Full();
  bool anyKeystone = false;
  for (const std::int32_t id : learned) {
    const sim::SkillNode* node = tree.Get(id);
    // Learned ids that the tree does not know are skipped, as are ordinary nodes, which only enter
    // the count below.
    if (node == nullptr || node->Kind != sim::NodeKind::Keystone) continue;
    anyKeystone = true;
    auto& item = static_cast<KitButton&>(
        keystones.Add(Kit::Button(node->Name, [this, id] { SelectKeystone(id); })));
    item.AddClass("report-build-item");
    item.UserData() = static_cast<int>(id);
    if (_icons != nullptr) IconFirst(item, _icons->For(node->Rule));
    if (id == requestedNode) action = [this, id] { SelectKeystone(id); };
  }
  if (!anyKeystone) Note(keystones, "No keystones taken");
  // The number covers every learned node, not just the pills above: 30 learned nodes with 2
  // keystones show two pills and "30 learned nodes".
  if (build.HasCurrentTree())
    Note(keystones, std::to_string(learned.size()) + " learned nodes \u00B7 Read-only build");
}

// Adds one pill per recorded relic. Pills are tied to their equipment slot, not to the relic, so
// the remembered slot decides which one reopens after a redraw.
void RunReportView::EquipmentItems(Element& equipment, const net::RunReportBuild& build,
                                   std::function<void()>& action) {
  const int requestedEquipment = _inspectEquipment;
  equipment.Add(Kit::Text("report-build-heading", "Equipment"));
  bool anyRelic = false;
  for (std::size_t i = 0; i < build.Equipment.size(); ++i) {
    const sim::RelicDef* relic = nullptr;
    // Skips empty slots and relic ids the catalog cannot find; past this test relic points at the
    // catalog's entry.
    if (build.Equipment[i] == 0 ||
        !sim::RelicCatalog::TryGet(static_cast<sim::RelicId>(build.Equipment[i]), relic))
      continue;
    anyRelic = true;
    const int slot = static_cast<int>(i);
    const int tier = EntryOf(build.Tiers, i);
    auto& item = static_cast<KitButton&>(
        equipment.Add(Kit::Button(std::string(relic->Name) + " \u00B7 Tier " + std::to_string(tier),
                                  [this, slot] { SelectEquipment(slot); })));
    item.AddClass("report-build-item");
    item.UserData() = slot;
    item.SetTooltip(std::string(sim::NameOf(relic->Slot)));
    if (_icons != nullptr) IconFirst(item, _icons->For(relic->Id));
    if (slot == requestedEquipment) action = [this, slot] { SelectEquipment(slot); };
  }
  if (!anyRelic) Note(equipment, "No equipment recorded");
}

void RunReportView::Shortcuts(bool treeButtons, int playerId) {
  auto& shortcuts = ScreenPanel::Child(*_contextBar, "report-build-shortcuts");
  shortcuts.Add(Kit::Button("Build details", [this] { _scroll->SetOffset(0.0f); }));
  shortcuts.Add(Kit::Button("Damage breakdown", [this] {
    // The damage card is searched for at the press, from the content down, so no pointer to an
    // element has to survive a redraw. The first match ends the search, and without one the press
    // does nothing.
    std::vector<Element*> stack{_content};
    while (!stack.empty()) {
      Element* e = stack.back();
      stack.pop_back();
      if (e->HasClass("report-build-damage")) return ScrollIntoView(*e);
      for (const auto& child : e->Children()) stack.push_back(child.get());
    }
  }));
  if (treeButtons)
    shortcuts.Add(Kit::Button("Learned skill tree", [this, playerId] { OpenTree(playerId); }));
}

// Shows the mage's learned tree in an overlay above the report. The player is looked up by id, and
// an unknown id or an absent maker leaves the screen as it was.
void RunReportView::OpenTree(int playerId) {
  const net::RunReportPlayer* p = nullptr;
  for (const auto& player : _report->Players)
    if (player.PlayerId == playerId) p = &player;
  if (p == nullptr || !RunReportTree::Maker()) return;
  // A tree that is still open is closed first, so _tree refers to one overlay at a time.
  CloseTree();
  _sourceTooltip->SetVisible(false);
  auto& overlay = OpenOverlay();
  overlay.SetName("report-tree-overlay");
  overlay.SetFocusable(true);
  auto& toolbar = ScreenPanel::Child(overlay, "report-tree-toolbar");
  toolbar.Add(Kit::Text("report-section-title", PlayerName(*p) + " \u00B7 Learned skill tree"))
      .AddClass("t-display");
  auto tree = std::make_unique<RunReportTree>(&p->Build, p->Class, _abilities, _icons,
                                              SavedSheet(*p), RunReportTree::Maker());
  // Taken before the tree is moved into the overlay, which leaves the unique_ptr empty. The
  // toolbar buttons sit in the same overlay as the tree, so this pointer serves them while they
  // can be pressed.
  RunReportTree* shown = tree.get();
  toolbar.Add(Kit::Button("Fit learned nodes", [shown] { shown->FitLearned(); }));
  toolbar.Add(Kit::Button("Fit whole tree", [shown] { shown->FitWholeTree(); }));
  toolbar.Add(Kit::Button("Back to build", [this] {
    // Closing destroys this button and its closure: nothing of it after.
    RunReportView* self = this;
    self->CloseTree();
  }));
  _tree = &static_cast<RunReportTree&>(overlay.Add(std::move(tree)));
  // Focus moves to the overlay, which was made focusable above, so that key presses reach it.
  // Without an owning panel there is nothing to focus.
  if (platform::ui::Panel* panel = OwnerPanel()) panel->Focus(&overlay);
}

// Highlights the tile whose tag equals the ability and clears the others. Passing 0 clears them
// all, which the keystone and equipment selections rely on.
void RunReportView::MarkLoadout(int ability) {
  if (_loadout == nullptr) return;
  for (const auto& tile : _loadout->Children())
    tile->EnableClass("report-spell--selected", ability != 0 && TagOf(*tile) == ability);
}

void RunReportView::InspectionHeading(Element& parent, std::string_view title,
                                      const std::string& icon, bool spell) {
  auto& heading = ScreenPanel::Child(parent, "report-inspection-heading");
  if (!icon.empty()) ScreenPanel::Icon(heading, "report-detail-icon", icon);
  auto& text = heading.Add(Kit::Text(spell ? "report-inspected-spell" : "report-subtitle", title));
  text.AddClass("t-display");
}

// Fills the inspector with one spell's text, its facets and its damage. Like the other Select
// methods it first records the choice, so the next Builds call can open the same item again.
void RunReportView::SelectSpell(int ability, int slot) {
  const net::RunReportPlayer* p = BuildPlayer();
  if (p == nullptr || _inspector == nullptr) return;
  _inspectAbility = ability;
  // Only one kind of choice is remembered at a time. "None" is 0 for abilities but -1 for nodes
  // and equipment, because 0 is a real equipment slot.
  _inspectNode = -1;
  _inspectEquipment = -1;
  MarkLoadout(ability);
  _inspector->Clear();
  const auto id = static_cast<sim::AbilityId>(ability);
  Eyebrow(*_inspector, "Selected spell \u00B7 " + SlotLabel(slot));
  InspectionHeading(*_inspector, BuildText::AbilityName(id), SpellIcon(ability, p), true);
  // Held in a local for the whole method, since the text calls below only receive its raw pointer.
  const auto sheet = SavedSheet(*p);
  // The class's element is used only when the report recorded a kit; without one the spell text is
  // asked for with no element.
  const sim::Element element =
      p->Build.Kit.empty() ? sim::Element::None
                           : sim::ClassCatalog::Get(static_cast<sim::ClassId>(p->Class)).Element;
  Note(*_inspector, SkillText::Ability(id, sheet.get(), slot, element).Text);
  const auto facets = p->Build.KitFacets(ability);
  if (facets.empty()) Note(*_inspector, "No facet chosen.");
  for (const auto& [facet, tier] : facets) {
    const auto fid = static_cast<sim::FacetId>(facet);
    auto& detail = ScreenPanel::Child(*_inspector, "report-facet-detail");
    Eyebrow(detail, "Facet \u00B7 Tier " + std::string(BuildText::TierName(tier)));
    detail.Add(Kit::Text("report-build-heading", CardText::FacetName(fid)));
    // A facet without text still shows its tier and name, and only the description is left out.
    if (SkillText::HasFacet(fid))
      Note(detail, SkillText::Facet(fid, tier, sheet.get(), slot, element).Text);
  }
  SpellDamage(*_inspector, *p, ability);
}

// Differs from SelectSpell in that the text is asked for with slot -1 and no element, and the
// build holds a single ultimate facet instead of a list of facets with tiers.
void RunReportView::SelectUltimate(int ultimate) {
  const net::RunReportPlayer* p = BuildPlayer();
  if (p == nullptr || _inspector == nullptr) return;
  _inspectAbility = ultimate;
  _inspectNode = -1;
  _inspectEquipment = -1;
  MarkLoadout(ultimate);
  _inspector->Clear();
  const auto id = static_cast<sim::AbilityId>(ultimate);
  Eyebrow(*_inspector, "Selected spell \u00B7 Ultimate");
  InspectionHeading(*_inspector, BuildText::AbilityName(id),
                    _abilities != nullptr ? _abilities->For(id, 0) : std::string(), true);
  const auto sheet = SavedSheet(*p);
  Note(*_inspector, SkillText::Ability(id, sheet.get(), -1, sim::Element::None).Text);
  Note(*_inspector, SkillText::UltimateRow());
  const std::string_view facet = SkillText::UltimateFacetName(id, p->Build.UltimateFacet);
  // An empty name means that the recorded facet could not be named for this ultimate, so the note
  // replaces the whole facet block.
  if (facet.empty()) {
    Note(*_inspector, "No ultimate facet recorded.");
  } else {
    auto& detail = ScreenPanel::Child(*_inspector, "report-facet-detail");
    Eyebrow(detail, "Chosen facet");
    detail.Add(Kit::Text("report-build-heading", facet));
    Note(detail, SkillText::UltimateFacetEffect(id, p->Build.UltimateFacet, sheet.get(), 1).Text);
  }
  SpellDamage(*_inspector, *p, ultimate);
}

// Needs no player, because name, text and price all come from the shared skill tree. There is no
// damage section, unlike for the spells.
void RunReportView::SelectKeystone(int nodeId) {
  const sim::SkillNode* node = sim::SkillTree::Full()->Get(nodeId);
  if (node == nullptr || _inspector == nullptr) return;
  _inspectAbility = 0;
  _inspectEquipment = -1;
  _inspectNode = nodeId;
  MarkLoadout(0);
  _inspector->Clear();
  std::string icon;
  if (_icons != nullptr) {
    icon = _icons->Large(node->Rule);
    // The ordinary icon stands in when there is no large one; if that is missing too, the heading
    // shows only its title.
    if (icon.empty()) icon = _icons->For(node->Rule);
  }
  InspectionHeading(*_inspector, node->Name, icon, false);
  Note(*_inspector, node->Text);
  Note(*_inspector, node->Price);
}

void RunReportView::SelectEquipment(int slot) {
  const net::RunReportPlayer* p = BuildPlayer();
  if (p == nullptr || _inspector == nullptr) return;
  const sim::RelicDef* relic = nullptr;
  const auto i = static_cast<std::size_t>(slot);
  // Checked before any state changes, so a slot that holds no known relic leaves the current
  // inspection and highlight untouched. The negative test comes first, and a slot beyond the saved
  // list reads as relic 0.
  if (slot < 0 ||
      !sim::RelicCatalog::TryGet(static_cast<sim::RelicId>(EntryOf(p->Build.Equipment, i)), relic))
    return;
  _inspectAbility = 0;
  _inspectNode = -1;
  _inspectEquipment = slot;
  MarkLoadout(0);
  _inspector->Clear();
  std::string icon;
  if (_icons != nullptr) {
    icon = _icons->Large(relic->Id);
    if (icon.empty()) icon = _icons->For(relic->Id);
  }
  InspectionHeading(*_inspector, relic->Name, icon, false);
  Note(*_inspector, BuildText::Item(relic->Id, EntryOf(p->Build.Tiers, i)));
}

// Reached only through the action LoadoutTiles returns. It leaves _inspectAbility as it is, so a
// redraw comes back here while the spell still has no tile, and it marks none, because the loadout
// has no tile for it.
void RunReportView::EarlierSpell(int ability) {
  const net::RunReportPlayer* p = BuildPlayer();
  if (p == nullptr || _inspector == nullptr) return;
  _inspector->Clear();
  Eyebrow(*_inspector, "Spell used earlier in this run");
  InspectionHeading(*_inspector, BuildText::AbilityName(static_cast<sim::AbilityId>(ability)),
                    SpellIcon(ability, p), true);
  Note(*_inspector,
       "This spell was no longer equipped at the end. The final loadout is shown on the left.");
  SpellDamage(*_inspector, *p, ability);
}

// Adds up the player's sources for one ability, then shows the total, its share of the player's
// damage, and a bar split by source section. An ability without sources gives zeros throughout.
void RunReportView::SpellDamage(Element& parent, const net::RunReportPlayer& player, int ability) {
  std::vector<const net::RunReportSource*> mine;
  double amount = 0.0;
  for (const auto& source : player.Sources)
    if (source.Ability == ability) {
      mine.push_back(&source);
      amount += source.Amount;
    }
  auto& stats = ScreenPanel::Child(parent, "report-spell-stats");
  const auto stat = [&stats](std::string_view label, std::string_view cls, std::string value) {
    auto& cell = ScreenPanel::Child(stats, "report-detail-stat");
    cell.Add(Kit::Text("report-small", label));
    cell.Add(Kit::Text(cls, value)).AddClass("t-num");
  };
  stat("Damage dealt", "report-spell-damage", Number(amount));
  stat("Share of player damage", "report-spell-share", Percent(amount, player.Damage));

  auto& bar = ScreenPanel::Child(parent, "report-bar");
  bar.AddClass("report-spell-split");
  auto& legend = ScreenPanel::Child(parent, "report-spell-split-legend");
  static constexpr std::array<std::string_view, 3> Names{"Direct", "Reaction", "Status"};
  for (int section = 0; section < 3; ++section) {
    double b = 0.0;
    // Sources of 60 in section 0, 30 in section 1 and 10 in section 2 give widths of 60%, 30% and
    // 10%. A zero total gives three empty segments and avoids dividing by zero.
    for (const auto* source : mine)
      if (source->Section == section) b += source->Amount;
    presentation::Colour tone = UiPalette::Sandstone;
    if (section == 0) {
      // The direct segment takes the element colour of the first direct source, or Fire's when
      // there is none. Reactions use Ember, and status damage keeps Sandstone.
      sim::Element element = sim::Element::Fire;
      for (const auto* source : mine)
        if (source->Section == 0) {
          element = static_cast<sim::Element>(source->Element);
          break;
        }
      tone = presentation::ElementPalette::Ink(element);
    } else if (section == 1) {
      tone = UiPalette::Ember;
    }
    auto& segment = ScreenPanel::Child(bar, "report-damage-segment");
    segment.SetStyle("width",
                     ReportText::OneDecimal(amount > 0.0 ? b / amount * 100.0 : 0.0) + "%");
    segment.SetStyle("background-color", ReportColour(tone));
    auto& note =
        Note(legend, std::string(Names[static_cast<std::size_t>(section)]) + " " + Number(b));
    note.SetStyle("color", ReportColour(tone));
  }

  // Copied because the button outlives this call; its closure must not hold the player reference.
  const int id = player.PlayerId;
  auto& compare = parent.Add(Kit::Button("Compare damage sources", [this, id] {
    // The redraw destroys this button and its closure: only locals after it.
    RunReportView* self = this;
    self->Navigate(2, id, 0);
    self->ScrollToSourcesOnce();
  }));
  compare.AddClass("report-small-action");
}

// Scrolls to the source card after a redraw. The freshly built card has no size yet, so the scroll
// waits for its first layout instead of happening here.
void RunReportView::ScrollToSourcesOnce() {
  const int version = _drawVersion;
  Element* card = nullptr;
  std::vector<Element*> stack{_content};
  while (!stack.empty() && card == nullptr) {
    Element* e = stack.back();
    stack.pop_back();
    if (e->HasClass("report-combat-sources")) card = e;
    for (const auto& child : e->Children()) stack.push_back(child.get());
  }
  if (card == nullptr) return;
  // The handler stays registered after it has run, so this flag makes it act once. It is shared so
  // that all copies of the closure see the same value.
  auto once = std::make_shared<bool>(false);
  card->OnLayoutChanged(
      [this, version, once](Element& e, platform::Rect before, platform::Rect after) {
        // A change of position alone is ignored; the first change of size is the one that counts.
        if (*once || (before.Width == after.Width && before.Height == after.Height)) return;
        *once = true;
        // If the screen was redrawn in the meantime, the version differs and the old card no
        // longer moves the scroll.
        if (_drawVersion == version) ScrollIntoView(e);
      });
}

}  // namespace ui

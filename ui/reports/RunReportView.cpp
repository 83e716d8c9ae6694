/*
 * Runs the report screen: it takes in a report, draws one of three tabs and remembers where the
 * reader was. Show copies the report, resets the state and draws; Draw empties the content and
 * hands over to Team, Builds or Combat. ShowTab saves one place per tab, while Navigate also
 * pushes the place onto a history that the back button pops. RestoreLocation sets the saved
 * fields, redraws, and puts the scroll positions back a step later. Show has to come before these,
 * since drawing reads the report directly.
 */
#include "ui/reports/RunReportView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/input/MobileInputMode.h"
#include "platform/core/Errors.h"
#include "platform/core/Screen.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "ui/reports/ReportText.h"
#include "ui/reports/RunSummaryModel.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/CardText.h"
#include "ui/skilltext/SkillText.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

namespace {

// Turns channels from 0 to 1 into a #RRGGBB style value, without alpha. Red 0.5, green 1 and blue
// 0 become 128, 255 and 0, which gives #80FF00.
std::string ColourValue(presentation::Colour c) {
  const auto byte = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out = "#";
  for (const int b : {byte(c.r), byte(c.g), byte(c.b)}) {
    // The high four bits give the first digit and the low four the second, so 128 writes 8 and
    // then 0.
    out += Hex[b >> 4];
    out += Hex[b & 15];
  }
  return out;
}

}  // namespace

std::string ReportColour(presentation::Colour colour) { return ColourValue(colour); }

// Reads the id or number a drawing method left on an element. The pointer form of any_cast gives
// null for a missing tag or another type instead of throwing, and -999 then stands apart from the
// -1 used for the whole party.
int TagOf(const Element& element) {
  const int* tag = std::any_cast<int>(&element.UserData());
  return tag != nullptr ? *tag : -999;
}

double RunReportView::BuildDamageEntry::Total() const noexcept {
  double total = 0.0;
  for (const auto& source : Sources) total += source.Amount;
  return total;
}

// Builds the frame that lasts as long as the view: header, tabs, scroller, footer and tooltip. The
// parts that depend on a report are filled in by Show and Draw.
RunReportView::RunReportView() : ScreenPanel("Velmora") {
  SetName("run-report");
  AddClass("run-report");
  AddClass("report-document");
  Corner().SetText("Expedition report");
  Footer().SetVisible(false);
  Footer().SetStyle("display", "none");
  SetTouchClasses();

  auto& body = Body();
  _header = &ScreenPanel::Child(body, "report-header");
  auto& hero = ScreenPanel::Child(*_header, "report-hero");
  auto& intro = ScreenPanel::Child(hero, "report-introduction");
  _outcome = &Text(intro, "report-outcome", "");
  _outcome->AddClass("t-display");
  _where = &Text(intro, "report-where", "");
  _coverage = &Text(intro, "report-coverage", "");
  _metrics = &ScreenPanel::Child(hero, "report-metrics");
  _tabs = &ScreenPanel::Child(*_header, "report-tabs");
  _contextBar = &ScreenPanel::Child(*_header, "report-context-bar");

  _scroll = &body.Make<platform::ui::ScrollView>("report-scroll");
  _scroll->AddClass("report-scroll");
  _content = &_scroll->Content();
  _content->AddClass("report-content");
  _scroll->OnLayoutChanged([this](Element&, platform::Rect before, platform::Rect after) {
    if (before.Height != after.Height) ResizeChart(after.Height);
  });

  _actions = &ScreenPanel::Child(body, "report-actions");
  _archiveStatus = &Text(*_actions, "report-note", "");
  _archiveStatus->AddClass("report-footer-status");
  _returnStatus = &Text(*_actions, "report-return-status", "Joining the multiplayer hub\u2026");
  _returnStatus->SetVisible(false);
  _returnStatus->SetStyle("display", "none");
  _returnToHub = &static_cast<KitButton&>(_actions->Add(Kit::Button(
      "Return to hub", [this] { PressReturnToHub(); }, true)));

  // The tooltip belongs to the panel and not to the scrolled content, so it survives Draw, which
  // only hides it.
  auto tooltip = Kit::Tooltip();
  tooltip->AddClass("report-source-tooltip");
  tooltip->SetVisible(false);
  tooltip->SetStyle("position", "absolute");
  _sourceTooltip = &Add(std::move(tooltip));

  OnLayoutChanged([this](Element&, platform::Rect before, platform::Rect after) {
    if (before.Width != after.Width || before.Height != after.Height)
      FitToSize(after.Width, after.Height);
  });
  // Repeats every tenth of a second by scheduling itself again. It is a member so that the
  // callback can name itself. Polling catches a change of safe area or touch mode that brings no
  // layout change here.
  _fitTick = [this] {
    FitTouchSafeArea();
    Schedule(0.1f, _fitTick);
  };
  Schedule(0.1f, _fitTick);
}

// In touch mode, keeps the panel 12 units inside the device's safe area. Without it, the four
// edges are cleared once, and only if this method had set them.
void RunReportView::FitTouchSafeArea() {
  if (!game::MobileInputMode::Enabled()) {
    if (_touchFitApplied)
      for (const char* side : {"left", "right", "top", "bottom"}) ClearStyle(side);
    _touchFitApplied = false;
    return;
  }
  const Element* parent = Parent();
  if (parent == nullptr) return;
  const platform::Vector2 size{parent->Layout().Width, parent->Layout().Height};
  // A parent that has no size yet can't be used for scaling, so nothing is recorded and the next
  // tick tries again.
  if (!(size.x > 0.0f && size.y > 0.0f)) return;
  // The device's safe area (screen pixels, y up) in the parent's units, y down.
  const platform::Rect area = platform::Screen::SafeArea();
  const float sw = static_cast<float>(std::max(1, platform::Screen::Width()));
  const float sh = static_cast<float>(std::max(1, platform::Screen::Height()));
  // On a 2000 by 1000 screen with a 1000 by 500 parent, an area at X 100, Y 40, sized 1800 by 940,
  // becomes X 50, Y 10, sized 900 by 470. The edges are then left 62, right 62, top 22 and bottom
  // 32, each with its 12 units of margin.
  const platform::Rect safe{area.X * size.x / sw, (sh - (area.Y + area.Height)) * size.y / sh,
                            area.Width * size.x / sw, area.Height * size.y / sh};
  const auto moved = [](platform::Vector2 a, platform::Vector2 b) {
    const platform::Vector2 d = a - b;
    return d.x * d.x + d.y * d.y >= 1e-10f;
  };
  // Skips setting the styles again when nothing moved, as this runs ten times a second.
  const bool same = _touchFitApplied && safe.X == _touchSafeBounds.X &&
                    safe.Y == _touchSafeBounds.Y && safe.Width == _touchSafeBounds.Width &&
                    safe.Height == _touchSafeBounds.Height && !moved(size, _touchParentSize);
  if (same) return;
  using presentation::UiPalette;
  // The lower limit of 0 keeps the margin at 12 units or more when the safe area reaches past the
  // parent.
  SetStyle("left", UiPalette::Px(std::max(0.0f, safe.X) + 12.0f));
  SetStyle("right", UiPalette::Px(std::max(0.0f, size.x - (safe.X + safe.Width)) + 12.0f));
  SetStyle("top", UiPalette::Px(std::max(0.0f, safe.Y) + 12.0f));
  SetStyle("bottom", UiPalette::Px(std::max(0.0f, size.y - (safe.Y + safe.Height)) + 12.0f));
  _touchSafeBounds = safe;
  _touchParentSize = size;
  _touchFitApplied = true;
}

RunReportView::~RunReportView() {
  // The chart's scroller goes before the chart.
  if (_chart != nullptr) _chart->AttachScroll(nullptr);
}

void RunReportView::SetTouchClasses() {
  const bool touch = game::MobileInputMode::Enabled();
  EnableClass("report-touch", touch);
  EnableClass("report-dense", !touch);
}

// The two width classes add up: at 1000 only the compact one is on, at 700 both are.
void RunReportView::FitToSize(float width, float height) {
  EnableClass("report-compact", width < 1100.0f);
  EnableClass("report-narrow-viewport", width < 760.0f);
  FitReportHeader(height);
}

// On a touch screen lower than 460 units the header moves into the scrolled content, so it can be
// scrolled away to leave room. A height of 0 means there is no layout yet and counts as tall.
void RunReportView::FitReportHeader(float height) {
  const bool inScroll = game::MobileInputMode::Enabled() && height > 0.0f && height < 460.0f;
  Element& target = inScroll ? *_content : Body();
  // A header already in place is left alone, which avoids needless layout work on each size
  // change.
  if (_header->Parent() == &target && target.IndexOf(*_header) == 0) return;
  // Removing the header hands over its ownership and inserting it passes that on, so the _header
  // pointer stays valid throughout.
  auto header = _header->RemoveFromParent();
  target.Insert(0, std::move(header));
}

std::string RunReportView::TicksText(std::int32_t ticks) {
  return RunSummaryModel::TimeText(RunSummaryModel::TicksToSeconds(std::max(0, ticks)));
}

// Can be called again for another report. The report is copied, but the icon catalogs are kept as
// plain pointers and must outlive their use here. A null report throws before the stored one is
// touched.
void RunReportView::Show(const net::RunReport* report, int localId, const AbilityIcons* abilities,
                         const RunIcons* icons, bool historical, const StatusIcons* statuses) {
  SetTouchClasses();
  FitReportHeader(Layout().Height);
  if (report == nullptr) throw platform::ArgumentError("report");
  _report = *report;
  _abilities = abilities;
  _icons = icons;
  _statuses = statuses;
  _historical = historical;
  // An archived report has no local player, so PlayerName marks nobody as the reader.
  _localPlayer = historical ? 0 : localId;
  _inspectNode = -1;
  _inspectEquipment = -1;
  _killsContribution = false;
  _checkpoint = -1;
  _inspectAbility = 0;
  _tab = 0;
  // Places saved for the previous report would point at its players and checkpoints, so they are
  // dropped along with the history.
  _locations = {};
  _history.clear();

  const auto members = PartyMembers();
  // Selects the local player if present in the party, otherwise the first member, and 0 for an
  // empty party. With local id 3 and members 1 and 2, the choice is 1.
  _player = 0;
  for (const auto* member : members)
    if (member->PlayerId == localId) _player = localId;
  if (_player == 0 && !members.empty()) _player = members.front()->PlayerId;

  const auto& r = *_report;
  _outcome->SetText(r.Outcome == "Abandoned" ? "Run abandoned"
                    : r.Outcome == "Victory" ? "Expedition complete"
                                             : "The expedition ends");
  _where->SetText("Floor " + std::to_string(r.Floor) + " \u00B7 Room " + std::to_string(r.Room) +
                  " reached   /   " + std::to_string(r.PartySize) + " mage" +
                  (r.PartySize == 1 ? "" : "s"));
  Corner().SetText("Expedition report \u00B7 v" + r.Version);
  if (r.Complete) {
    _coverage->SetText((r.ClearedFloor >= 1
                            ? "Deepest clear: Floor " + std::to_string(r.ClearedFloor) + ", Room " +
                                  std::to_string(r.ClearedRoom)
                            : std::string("No rooms cleared")) +
                       "   \u00B7   Seed " + std::to_string(r.Seed));
  } else {
    // Recording began after the run did, so the text gives the time that had passed at that point.
    _coverage->SetText("Partial report \u00B7 Recorded from " +
                       TicksText(r.CoverageStartTick - r.StartTick) + " \u00B7 Not ranked");
  }

  _metrics->Clear();
  double damage = 0.0;
  long long kills = 0;
  // Sums all records, including those with an id of 0 or below, as the team tab's total does.
  for (const auto& player : r.Players) {
    damage += player.Damage;
    kills += player.Kills;
  }
  Metric(*_metrics, "Time survived", TicksText(r.EndTick - r.StartTick));
  Metric(*_metrics, "Party damage", Number(damage));
  Metric(*_metrics, "Enemies defeated", Number(static_cast<double>(kills)));

  _archiveStatus->SetText("");
  _returnStatus->SetVisible(false);
  _returnStatus->SetStyle("display", "none");
  _returnToHub->SetText(historical        ? "Back to archive"
                        : r.PartySize > 1 ? "Return to multiplayer hub"
                                          : "Return to hub");
  // Undoes ShowHubJoining, which may have hidden and disabled the button.
  _returnToHub->SetVisible(true);
  _returnToHub->ClearStyle("display");
  _returnToHub->SetEnabled(true);
  DrawTabs();
  Draw();
}

// Returns true only if there was an overlay to close, so the caller can tell whether anything
// happened.
bool RunReportView::Unpin() {
  if (_treeOverlay == nullptr) return false;
  CloseTree();
  return true;
}

void RunReportView::ShowHubJoining() {
  _returnToHub->SetEnabled(false);
  _returnToHub->SetVisible(false);
  _returnToHub->SetStyle("display", "none");
  _returnStatus->SetVisible(true);
  _returnStatus->ClearStyle("display");
}

void RunReportView::SetArchiveStatus(std::string_view text) { _archiveStatus->SetText(text); }

void RunReportView::PressReturnToHub() {
  // The button's state is tested here as well, so a direct call does nothing while the hub is
  // being joined.
  if (_returnToHub->EnabledSelf() && ReturnToHub) ReturnToHub();
}

// Rebuilds the buttons from _tab, so _tab has to be set before this is called.
void RunReportView::DrawTabs() {
  _tabs->Clear();
  static constexpr std::array<std::string_view, 3> Names{"Team overview", "Player builds",
                                                         "Combat analysis"};
  for (int tab = 0; tab < 3; ++tab) {
    auto& button = _tabs->Add(
        Kit::Button(Names[static_cast<std::size_t>(tab)], [this, tab] { ShowTab(tab); }));
    button.AddClass("report-tab");
    button.EnableClass("report-tab--active", tab == _tab);
    button.UserData() = tab;
  }
}

void RunReportView::Draw() {
  // Scheduled scroll work compares this number and gives up if another draw has happened since.
  ++_drawVersion;
  CloseTree();
  _sourceTooltip->SetVisible(false);
  _scroll->SetOffset(0.0f);
  _contextBar->Clear();
  _contextBar->EnableClass("report-context-build", _tab == 1);
  _contextBar->EnableClass("report-context-combat", _tab == 2);
  // The chart has to let go of its scroller before the content holding both is cleared.
  if (_chart != nullptr) _chart->AttachScroll(nullptr);
  // On low touch screens the header sits inside the content. It is held here during the clearing,
  // or it would be destroyed with the rest.
  std::unique_ptr<Element> header;
  if (_header->Parent() == _content) header = _header->RemoveFromParent();
  _content->Clear();
  if (header) _content->Add(std::move(header));
  // These pointed into the content or context bar just cleared. They stay null unless the tab
  // drawn below sets them again, which is why other methods test them.
  _chart = nullptr;
  _chartScroll = nullptr;
  _inspector = nullptr;
  _loadout = nullptr;
  _sources = nullptr;
  _scopeTotals = nullptr;
  _scope = nullptr;
  _clearCheckpoint = nullptr;

  if (!_history.empty()) {
    const int back = _history.back().Tab;
    auto& button = _contextBar->Add(Kit::Button(back == 2   ? "Back to combat analysis"
                                                : back == 1 ? "Back to player build"
                                                            : "Back to team overview",
                                                [this] {
                                                  if (_history.empty()) return;
                                                  RememberLocation();
                                                  // Copied before the pop, which destroys the entry.
                                                  // The pop comes before the restore because Draw
                                                  // looks at the history to decide whether to show
                                                  // another back button.
                                                  const ReportLocation location = _history.back();
                                                  _history.pop_back();
                                                  RestoreLocation(location);
                                                }));
    button.SetName("report-back-to-context");
    button.AddClass("report-back-context");
  }
  if (_tab == 2)
    Combat();
  else if (_tab == 1)
    Builds();
  else
    Team();
}

// Reads the live scroller and chart, so it must run before Draw resets the one and removes the
// other.
RunReportView::ReportLocation RunReportView::CaptureLocation() const {
  ReportLocation location;
  location.Tab = _tab;
  location.Player = _player;
  location.Checkpoint = _checkpoint;
  location.Ability = _inspectAbility;
  location.Node = _inspectNode;
  location.Equipment = _inspectEquipment;
  location.Scroll = {0.0f, _scroll->Offset()};
  if (_chart != nullptr) {
    if (_chart->Scroll() != nullptr) location.ChartScroll = {_chart->Scroll()->Offset(), 0.0f};
    location.HiddenPlayers.assign(_chart->HiddenPlayers().begin(), _chart->HiddenPlayers().end());
  }
  return location;
}

void RunReportView::RememberLocation() {
  _locations[static_cast<std::size_t>(std::clamp(_tab, 0, 2))] = CaptureLocation();
}

// A direct choice of tab starts a new path, so the history is cleared and no back button appears.
// A tab visited before returns to its saved place, others start fresh.
void RunReportView::ShowTab(int tab) {
  tab = std::clamp(tab, 0, 2);
  if (tab == _tab) return;
  RememberLocation();
  _history.clear();
  if (const auto& slot = _locations[static_cast<std::size_t>(tab)]) {
    RestoreLocation(*slot);
    return;
  }
  ReportLocation fresh;
  fresh.Tab = tab;
  fresh.Checkpoint = -1;
  // Combat starts with the whole party, id -1. The other tabs need one mage: the current one if in
  // the party, otherwise the first, as happens when coming from combat with -1 selected.
  if (tab == 2) {
    fresh.Player = -1;
  } else {
    const auto members = PartyMembers();
    bool known = false;
    for (const auto* member : members) known = known || member->PlayerId == _player;
    fresh.Player = known ? _player : members.empty() ? 0 : members.front()->PlayerId;
  }
  RestoreLocation(fresh);
}

// Follows a link inside the report, such as a row of the team table. Unlike ShowTab it adds the
// current place to the history, so steps can be undone one at a time.
void RunReportView::Navigate(int tab, int player, int ability) {
  const ReportLocation here = CaptureLocation();
  _locations[static_cast<std::size_t>(std::clamp(_tab, 0, 2))] = here;
  _history.push_back(here);
  _tab = std::clamp(tab, 0, 2);
  _player = player;
  _inspectAbility = ability;
  _inspectNode = -1;
  _inspectEquipment = -1;
  // Combat opened by a link covers the whole run, while the other tabs keep the chosen checkpoint.
  if (_tab == 2) _checkpoint = -1;
  DrawTabs();
  Draw();
}

void RunReportView::RestoreLocation(const ReportLocation& location) {
  _tab = location.Tab;
  _player = location.Player;
  _checkpoint = location.Checkpoint;
  _inspectAbility = location.Ability;
  _inspectNode = location.Node;
  _inspectEquipment = location.Equipment;
  DrawTabs();
  Draw();
  for (const int id : location.HiddenPlayers) {
    // Draw makes a new chart, so hidden players must be hidden again. The test matters because
    // toggling one who is already hidden would bring them back.
    if (_chart != nullptr && !_chart->HiddenPlayers().contains(id)) _chart->TogglePlayer(id);
    // Walks all elements under the content and the context bar to find the player's legend
    // entries, which were also made anew and need their hidden look and tooltip.
    std::vector<Element*> stack{_content, _contextBar};
    while (!stack.empty()) {
      Element* e = stack.back();
      stack.pop_back();
      if (e->HasClass("report-legend-item") && TagOf(*e) == id) {
        e->AddClass("report-legend--hidden");
        std::string name = "Player " + std::to_string(id);
        for (const auto& p : _report->Players)
          if (p.PlayerId == id) name = PlayerName(p);
        e->SetTooltip("Show " + name + " on the chart");
      }
      for (const auto& child : e->Children()) stack.push_back(child.get());
    }
  }
  const auto squared = [](platform::Vector2 v) { return v.x * v.x + v.y * v.y; };
  // Draw has already scrolled to the top, so a saved place near zero needs no further work.
  if (squared(location.Scroll) < 1e-10f && squared(location.ChartScroll) < 1e-10f) return;
  const int version = _drawVersion;
  // Waits for a later step so the new content can be laid out before it is scrolled. The location
  // is captured by copy because the caller's may be gone by then. If version 5 was scheduled and
  // another draw made it 6, the old position is dropped.
  _content->Schedule(0.0f, [this, version, location] {
    if (_drawVersion != version) return;
    _scroll->SetOffset(location.Scroll.y);
    if (_chart != nullptr && _chart->Scroll() != nullptr)
      _chart->Scroll()->SetOffset(location.ChartScroll.x);
  });
}

// Closes an open overlay first, so there is at most one.
platform::ui::Element& RunReportView::OpenOverlay() {
  CloseTree();
  auto& overlay = ScreenPanel::Child(*this, "report-tree-overlay");
  _treeOverlay = &overlay;
  return overlay;
}

void RunReportView::CloseTree() {
  if (_treeOverlay == nullptr) return;
  Element* overlay = _treeOverlay;
  // Cleared before the removal, so code that runs during it already sees no overlay.
  _treeOverlay = nullptr;
  overlay->RemoveFromParent();
}

// Adds one button per mage, plus the whole party on the combat tab. A pick updates _player and the
// highlight before it calls the given function, which can therefore redraw from the new selection.
platform::ui::Element& RunReportView::PlayerPicker(Element& parent, std::function<void()> changed) {
  auto& picker = ScreenPanel::Child(parent, "report-player-picker");
  // Moves the back button to the front of the picker so they share one line, but only if it is a
  // direct child of the same parent.
  if (Element* back = parent.Find("report-back-to-context");
      back != nullptr && back->Parent() == &parent)
    picker.Insert(0, back->RemoveFromParent());
  auto pick = std::make_shared<std::function<void(int)>>();
  const auto add = [this, &picker, pick](std::string_view text, int id) {
    auto& button = picker.Add(Kit::Button(text, [pick, id] { (*pick)(id); }));
    button.UserData() = id;
    button.EnableClass("report-tab--active", id == _player);
  };
  if (_tab == 2) add("Whole party", -1);
  for (const auto* member : PartyMembers()) add(PlayerName(*member), member->PlayerId);
  *pick = [this, &picker, changed = std::move(changed)](int id) {
    if (id == _player) return;
    // The chosen spell, node and equipment belong to the mage shown so far and are dropped with
    // the change.
    if (_tab == 1) {
      _inspectAbility = 0;
      _inspectNode = -1;
      _inspectEquipment = -1;
    }
    _player = id;
    for (const auto& child : picker.Children())
      if (child->HasClass("k-button"))
        child->EnableClass("report-tab--active", TagOf(*child) == id);
    if (changed) changed();
  };
  return picker;
}

std::string RunReportView::ScopeText() const {
  if (_report && _checkpoint >= 0 && _checkpoint < static_cast<int>(_report->Checkpoints.size())) {
    const auto& c = _report->Checkpoints[static_cast<std::size_t>(_checkpoint)];
    return "Through Floor " + std::to_string(c.Floor) + " \u00B7 Room " + std::to_string(c.Room);
  }
  return !_report || _report->Complete ? "Whole run" : "Recorded portion";
}

// With no checkpoint, -1, it gives the final records, otherwise those stored at that checkpoint.
// An index past the end gives an empty list. The pointers lead into the stored report and hold
// until Show replaces it.
std::vector<const net::RunReportPlayer*> RunReportView::ScopedPlayers() const {
  std::vector<const net::RunReportPlayer*> out;
  if (!_report) return out;
  const std::vector<net::RunReportPlayer>* players = &_report->Players;
  if (_checkpoint >= 0) {
    if (_checkpoint >= static_cast<int>(_report->Checkpoints.size())) return out;
    players = &_report->Checkpoints[static_cast<std::size_t>(_checkpoint)].Players;
  }
  for (const auto& p : *players) out.push_back(&p);
  return out;
}

// Leaves out records with an id of 0 or below, so rows, cards and pickers list only numbered
// players.
std::vector<const net::RunReportPlayer*> RunReportView::PartyMembers() const {
  std::vector<const net::RunReportPlayer*> out;
  if (!_report) return out;
  for (const auto& p : _report->Players)
    if (p.PlayerId > 0) out.push_back(&p);
  return out;
}

std::string RunReportView::PlayerName(const net::RunReportPlayer& player) const {
  std::string name =
      player.Name.empty() ? "Player " + std::to_string(player.PlayerId) : player.Name;
  if (_localPlayer > 0 && player.PlayerId == _localPlayer) name += " \u00B7 You";
  return name;
}

Element& RunReportView::Card(Element& parent, std::string_view title) {
  auto& card = parent.Add(Kit::Card("report-card"));
  auto& heading = card.Add(Kit::Text("report-section-title", title));
  heading.AddClass("t-display");
  return card;
}

Element& RunReportView::Metric(Element& parent, std::string_view label, std::string_view value) {
  auto& metric = ScreenPanel::Child(parent, "report-metric");
  metric.Add(Kit::Text("report-eyebrow", label));
  auto& v = metric.Add(Kit::Text("report-metric-value", value));
  v.AddClass("t-num");
  return metric;
}

std::string RunReportView::Number(double value) { return ReportText::Number(value); }

std::string RunReportView::Percent(double amount, double total) {
  return ReportText::Percent(amount, total);
}

Element& RunReportView::Bar(Element& parent, double fraction, presentation::Colour tone) {
  auto& bar = ScreenPanel::Child(parent, "report-bar");
  auto& fill = ScreenPanel::Child(bar, "report-bar-fill");
  fill.SetPicking(platform::ui::PickingMode::Ignore);
  // The limits keep the fill within its bar: a fraction of 1.2 fills it completely, and a negative
  // one leaves it empty.
  fill.SetStyle("width", ReportText::OneDecimal(std::clamp(fraction, 0.0, 1.0) * 100.0) + "%");
  fill.SetStyle("background-color", ColourValue(tone));
  return bar;
}

// The picture depends on the element of the player's class. A null player or a class not in the
// catalog gives the version without an element.
std::string RunReportView::SpellIcon(int ability, const net::RunReportPlayer* player) const {
  if (_abilities == nullptr) return {};
  sim::Element element = sim::Element::None;
  if (player != nullptr) {
    for (const auto& def : sim::ClassCatalog::All())
      if (static_cast<int>(def.Id) == player->Class) element = def.Element;
  }
  return _abilities->For(AbilityIcons::Art(static_cast<sim::AbilityId>(ability), element), 0);
}

// Joins facet names with their tiers, separated by commas, in the order of the abilities. Null
// input or no facets gives an empty text, which BuildPreview replaces with a sentence of its own.
std::string RunReportView::KitFacetNames(const net::RunReportBuild* build,
                                         const std::vector<std::int32_t>* abilities) {
  std::string out;
  if (build == nullptr || abilities == nullptr) return out;
  for (const std::int32_t ability : *abilities)
    for (const auto& [facet, tier] : build->KitFacets(ability)) {
      if (!out.empty()) out += ", ";
      out += CardText::FacetName(static_cast<sim::FacetId>(facet)) + " " +
             std::string(BuildText::TierName(tier));
    }
  return out;
}

// Names the facets recorded for one ability, without tiers. The ultimate keeps its facet in a
// field of its own, so it is tested first.
std::string RunReportView::RecordedFacet(const net::RunReportPlayer* player, int ability) const {
  if (player == nullptr) return {};
  const net::RunReportBuild& build = player->Build;
  std::int32_t ultimate = 0;
  try {
    ultimate = net::RunReport::UltimateOf(_report ? &*_report : nullptr, *player, &build);
  } catch (const std::exception&) {
    ultimate = 0;
  }
  // A failed lookup leaves the ultimate at 0. Without the first test, asking about ability 0 would
  // then match it.
  if (ability != 0 && ability == ultimate)
    return std::string(
        SkillText::UltimateFacetName(static_cast<sim::AbilityId>(ultimate), build.UltimateFacet));
  std::string out;
  for (const auto& [facet, tier] : build.KitFacets(ability)) {
    (void)tier;
    if (!out.empty()) out += ", ";
    out += CardText::FacetName(static_cast<sim::FacetId>(facet));
  }
  return out;
}

}  // namespace ui

// The report screen's team overview tab: the contribution table, where the
// party's damage came from, status durations and one build card per mage.
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "game/input/MobileInputMode.h"
#include "presentation/looks/EnemyStatusLook.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/ClassId.h"
#include "ui/reports/ReportText.h"
#include "ui/reports/RunReportView.h"
#include "ui/skilltext/BuildText.h"

namespace ui {

using platform::ui::Element;
using platform::ui::Label;

namespace {

// Shared by the contribution rows and the build cards, so a mage's class and level read the same
// in both.
std::string ClassLine(const net::RunReportPlayer& player) {
  return std::string(sim::NameOf(static_cast<sim::ClassId>(player.Class))) + " \u00B7 Level " +
         std::to_string(player.Level);
}

}  // namespace

// Appends at the end of the row and returns the cell rather than its text, so the caller can add a
// share bar inside it or take it out again and move it.
Element& RunReportView::PartyCell(Element& row, std::string_view role, std::string_view text) {
  auto& cell = ScreenPanel::Child(row, role);
  cell.Add(Kit::Text("report-party-value", text)).AddClass("t-num");
  return cell;
}

// Runs from Draw when tab 0 is showing, after the content has been cleared. It only appends, so
// calling it without that clearing would show a second set of cards.
void RunReportView::Team() {
  auto& columns = ScreenPanel::Child(*_content, "report-columns");
  columns.AddClass("report-overview");
  auto& main = ScreenPanel::Child(columns, "report-overview-main");
  auto& aside = ScreenPanel::Child(columns, "report-overview-aside");

  auto& card = main.Add(Kit::Card("report-card"));
  auto& heading = ScreenPanel::Child(card, "report-team-heading");
  heading.Add(Kit::Text("report-section-title", "Team contribution")).AddClass("t-display");
  auto& metrics = ScreenPanel::Child(heading, "report-team-metrics");
  card.Add(Kit::Text("report-note", "Select a mage to explore their build and damage breakdown."));
  auto& head = ScreenPanel::Child(card, "report-party-head");
  for (const auto& [role, text] :
       {std::pair{"report-party-person", "Party member"},
        std::pair{"report-party-damage", "Damage"}, std::pair{"report-party-taken", "Taken"},
        std::pair{"report-party-count", "Kills"}, std::pair{"report-party-count", "Revives"}})
    ScreenPanel::Child(head, role).Add(Kit::Text("report-party-label", text));
  auto& rows = ScreenPanel::Child(card, "report-party-rows");

  // The buttons need a callback before the function they call can be written, because that
  // function refers to both buttons. The shared holder breaks the circle: the buttons capture the
  // holder, and its function is filled in below. That function refers to the rows and buttons by
  // plain reference, which is enough because they share one card and go together.
  auto select = std::make_shared<std::function<void(bool)>>();
  auto& damage =
      static_cast<KitButton&>(metrics.Add(Kit::Button("Damage", [select] { (*select)(false); })));
  damage.SetTooltip("Show each mage\u2019s share of party damage");
  auto& kills =
      static_cast<KitButton&>(metrics.Add(Kit::Button("Kills", [select] { (*select)(true); })));
  kills.SetTooltip("Show each mage\u2019s share of party kills");
  *select = [this, &rows, &damage, &kills](bool showKills) {
    // A press on the measure already showing is ignored. The row count is tested too, because the
    // first call passes the current value of the flag and must still draw.
    if (rows.ChildCount() > 0 && showKills == _killsContribution) return;
    _killsContribution = showKills;
    damage.EnableClass("report-tab--active", !showKills);
    kills.EnableClass("report-tab--active", showKills);
    // The old rows must go first, since DrawContributionRows only appends.
    rows.Clear();
    DrawContributionRows(rows);
  };
  (*select)(_killsContribution);

  auto& details = ScreenPanel::Child(main, "report-overview-details");
  auto& where = Card(details, "Where damage came from");
  where.AddClass("report-damage-card");
  // Takes every record in the report, also those with an id of 0 or below, which PartyMembers
  // leaves out. Damage sources and status times can therefore hold more than the rows and build
  // cards account for.
  std::vector<const net::RunReportPlayer*> all;
  for (const auto& player : _report->Players) all.push_back(&player);
  Sources(&where, all);
  Statuses(details, all, false);

  const auto members = PartyMembers();
  Element* builds = &aside;
  // In touch mode the build cards go into a fold that starts closed and names the number of mages.
  // Otherwise they sit directly in the side column.
  if (game::MobileInputMode::Enabled()) {
    auto& fold = aside.Make<platform::ui::Foldout>("Final builds \u00B7 " +
                                                   std::to_string(members.size()) + " mages");
    fold.AddClass("report-build-details");
    fold.SetOpen(false);
    builds = &fold.Content();
  }
  aside.EnableClass("report-builds-stack", members.size() > 1);
  for (const auto* member : members) BuildPreview(*builds, *member);
}

// Fills an empty container with one row per party member, measured by damage or kills as
// _killsContribution says. The share bar and percentage go under the chosen figure, so switching
// the measure needs a full redraw of the rows.
void RunReportView::DrawContributionRows(Element& rows) {
  double total = 0.0;
  // The total covers all records while the rows cover only ids above 0. With damage of 600 and 300
  // from two mages and 100 from a record with id 0, the total is 1000 and the bars fill to 60% and
  // 30%, which leaves 10% without a row.
  for (const auto& player : _report->Players)
    total += _killsContribution ? static_cast<double>(player.Kills) : player.Damage;
  for (const auto* member : PartyMembers()) {
    // The click handler keeps this copy of the id instead of the record pointer, so it doesn't
    // depend on the report's storage.
    const int id = member->PlayerId;
    // The whole row is one button, which opens the build tab on this mage with no spell chosen.
    // Its own label stays empty and is hidden below, so that it takes no room beside the cells.
    auto& row = rows.Add(Kit::Button("", [this, id] { Navigate(1, id, 0); }));
    static_cast<KitButton&>(row).TextLabel().SetVisible(false);
    static_cast<KitButton&>(row).TextLabel().SetStyle("display", "none");
    row.AddClass("report-party-row");
    row.UserData() = id;

    auto& person = ScreenPanel::Child(row, "report-party-person");
    if (_icons != nullptr) {
      // Only class values 0 to 2 are looked up. For others the icon element is still added, with
      // an empty name.
      const std::string portrait = member->Class >= 0 && member->Class < 3
                                       ? _icons->ForClass(static_cast<sim::ClassId>(member->Class))
                                       : std::string();
      ScreenPanel::Icon(person, "report-portrait", portrait);
    }
    auto& words = ScreenPanel::Child(person, "report-person-words");
    words.Add(Kit::Text("report-person-name", PlayerName(*member)));
    words.Add(Kit::Text("report-person-class", ClassLine(*member)));

    auto& damageCell = PartyCell(row, "report-party-damage", Number(member->Damage));
    auto& killsCell = PartyCell(row, "report-party-count", std::to_string(member->Kills));
    const double amount = _killsContribution ? static_cast<double>(member->Kills) : member->Damage;
    Element& shareCell = _killsContribution ? killsCell : damageCell;
    // A run without damage or kills has a total of 0. The test avoids dividing by it and leaves
    // the bar empty.
    Bar(shareCell, total > 0.0 ? amount / total : 0.0, RunReportChart::PlayerColor(*_report, id));
    shareCell.Add(Kit::Text("report-party-share",
                            Percent(amount, total) + (_killsContribution ? "" : " of party")));
    // PartyCell can only append, so this cell first lands after the kills. It is taken out and put
    // back in front of them to match the header order: damage, taken, kills, revives. The position
    // is looked up, so it holds however many children come earlier in the row.
    auto taken =
        PartyCell(row, "report-party-taken", Number(member->DamageTaken)).RemoveFromParent();
    row.Insert(static_cast<std::size_t>(row.IndexOf(killsCell)), std::move(taken));
    PartyCell(row, "report-party-count", std::to_string(member->Revives));
  }
}

void RunReportView::BuildPreview(Element& parent, const net::RunReportPlayer& player) {
  auto& card = parent.Add(Kit::Card("report-build-preview"));
  auto& heading = ScreenPanel::Child(card, "report-preview-heading");
  if (_icons != nullptr) {
    const std::string portrait = player.Class >= 0 && player.Class < 3
                                     ? _icons->ForClass(static_cast<sim::ClassId>(player.Class))
                                     : std::string();
    ScreenPanel::Icon(heading, "report-portrait", portrait);
  }
  auto& words = ScreenPanel::Child(heading, "report-person-words");
  words.Add(Kit::Text("report-person-name", PlayerName(player)));
  words.Add(Kit::Text("report-person-class", ClassLine(player)));

  auto& spells = ScreenPanel::Child(card, "report-preview-spells");
  // A copy, because the ultimate is appended to it below and the report must stay as recorded.
  std::vector<std::int32_t> abilities = player.Build.Abilities;
  std::int32_t ultimate = 0;
  // Finding the ultimate can throw. The card is then drawn without it, since 0 stands for no
  // ability and the loop below skips it.
  try {
    ultimate = net::RunReport::UltimateOf(&*_report, player, &player.Build);
  } catch (const std::exception&) {
    ultimate = 0;
  }
  abilities.push_back(ultimate);
  const int id = player.PlayerId;
  for (const std::int32_t ability : abilities) {
    if (ability == 0) continue;
    auto& spell = spells.Make<platform::ui::Button>();
    spell.AddClass("report-preview-spell");
    spell.SetTooltip("Inspect " + BuildText::AbilityName(static_cast<sim::AbilityId>(ability)));
    // Stored as an int because TagOf only recognises that exact type.
    spell.UserData() = static_cast<int>(ability);
    if (_abilities != nullptr)
      ScreenPanel::Icon(spell, "report-preview-icon", SpellIcon(ability, &player));
    spell.Clicked = [this, id, ability] { OpenSpell(id, ability); };
  }
  // Uses the recorded list and not the extended copy, so the appended ultimate is not looked up
  // for facets here.
  const std::string facets = KitFacetNames(&player.Build, &player.Build.Abilities);
  card.Add(Kit::Text("report-preview-facets", facets.empty() ? "No facets taken" : facets));
  card.Add(Kit::Button("Explore build", [this, id] { Navigate(1, id, 0); }))
      .AddClass("report-preview-link-button");
}

presentation::StatusVisual RunReportView::StatusLook(sim::StatusKind kind) noexcept {
  // The applied look of a mark or a stun is none (neither shows on the
  // body's status emitters), yet each has its own icon.
  if (kind == sim::StatusKind::Marked) return presentation::StatusVisual::Marked;
  if (kind == sim::StatusKind::Stun) return presentation::StatusVisual::Stunned;
  return presentation::EnemyStatusLook::FromApplied(kind);
}

// Gives one column per full 155 units of width, at least 1 and at most 3, or 5 when inset. A width
// of 500 gives 3, 800 gives 5 inset but 3 otherwise, and 100 gives 1. The lower limit also keeps
// the caller's division by the column count valid.
int RunReportView::StatusColumns(float width, bool inset) noexcept {
  const int columns = static_cast<int>(std::floor(std::max(0.0f, width) / 155.0f));
  return std::clamp(columns, 1, inset ? 5 : 3);
}

// Adds up each status over the given players and shows the longest first. The inset form is a
// plain section within its parent, the other a titled card.
void RunReportView::Statuses(Element& parent,
                             const std::vector<const net::RunReportPlayer*>& players, bool inset) {
  Element* block = nullptr;
  if (inset) {
    block = &ScreenPanel::Child(parent, "report-build-status");
    block->Add(Kit::Text("report-build-heading", "Status durations applied"));
  } else {
    block = &Card(parent, "Status durations");
  }
  block->AddClass("report-status-card");
  block->Add(Kit::Text("report-note",
                       "Time applied to enemies \u00B7 seconds summed across affected enemies"));
  block->SetTooltip(
      "One enemy chilled for 4 seconds contributes 4 enemy-seconds; three contribute 12. Each "
      "interval is counted once. Credit uses the status applier; unknown owners remain "
      "unattributed. Overlapping Burns credit one active owner.");
  auto& row = ScreenPanel::Child(*block, "report-statuses");
  row.OnLayoutChanged([inset](Element& e, platform::Rect before, platform::Rect after) {
    // New cell widths can change the row's height and bring this callback back. The column count
    // depends on width alone, so the second pass sets the same values and the layout settles.
    if (before.Width == after.Width && before.Height == after.Height) return;
    const int columns = StatusColumns(after.Width, inset);
    for (const auto& child : e.Children())
      if (child->HasClass("report-status-duration"))
        child->SetStyle("width", ReportText::OneDecimal(100.0 / columns) + "%");
  });

  std::vector<std::pair<int, double>> totals;
  for (const auto* player : players) {
    if (player == nullptr) continue;
    // The index is the status kind's number, and entry 0 is left out.
    for (std::size_t k = 1; k < player->StatusSeconds.size(); ++k) {
      const float seconds = player->StatusSeconds[k];
      // Written as a negated comparison so that a NaN is skipped along with zero and negative
      // times.
      if (!(seconds > 0.0f)) continue;
      // Each kind gets one entry: 4 seconds from one mage and 2.5 from another become a single
      // 6.5.
      auto at = std::find_if(totals.begin(), totals.end(),
                             [k](const auto& t) { return t.first == static_cast<int>(k); });
      if (at == totals.end())
        totals.emplace_back(static_cast<int>(k), seconds);
      else
        at->second += seconds;
    }
  }
  // The stable sort keeps kinds with equal times in the order they were first met, so the cells
  // don't swap places between draws.
  std::stable_sort(totals.begin(), totals.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (const auto& [kind, seconds] : totals) {
    auto& cell = ScreenPanel::Child(row, "report-status-duration");
    cell.UserData() = kind;
    if (_statuses != nullptr)
      ScreenPanel::Icon(cell, "report-status-icon",
                        _statuses->For(StatusLook(static_cast<sim::StatusKind>(kind))));
    auto& words = ScreenPanel::Child(cell, "report-status-words");
    words.Add(Kit::Text("report-status-name",
                        std::string(sim::NameOf(static_cast<sim::StatusKind>(kind)))));
    words.Add(Kit::Text("report-status-value", ReportText::OneDecimal(seconds) + " s"))
        .AddClass("t-num");
  }
  if (totals.empty()) row.Add(Kit::Text("report-note", "No applied status time recorded."));
}

}  // namespace ui

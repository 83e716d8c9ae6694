// The report screen's player builds and combat analysis tabs, headless.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/ui/reports/ReportFixture.h"
#include "ui/kit/icons/KitIcons.h"
#include "ui/reports/RunReportTree.h"

namespace velmora::testing {
namespace {

using net::RunReport;
using net::RunReportCheckpoint;
using net::RunReportSource;
using ui::RunReportView;

// Reports hold abilities as plain ints, so the ids are cast once here.
constexpr int Fireball = static_cast<int>(sim::AbilityId::Fireball);
constexpr int FlameWall = static_cast<int>(sim::AbilityId::FlameWall);
constexpr int Meteor = static_cast<int>(sim::AbilityId::Meteor);
constexpr int IceLance = static_cast<int>(sim::AbilityId::IceLance);
constexpr int FrostNova = static_cast<int>(sim::AbilityId::FrostNova);
constexpr int Inferno = static_cast<int>(sim::AbilityId::Inferno);

// Section 0 is what the spell inspector lists as "Direct".
RunReportSource Src(int section, int ability, int element, float amount) {
  return {.Section = section, .Ability = ability, .Element = element, .Amount = amount};
}

// Two mages, three rooms of history on two floors.
RunReport Duo(bool complete = true) {
  // Ash deals 900 and Rime 600, and the sources of each add up to the same figure, so the totals
  // and the source panel can be checked against each other.
  RunReport r;
  r.Outcome = "Defeat";
  r.PartySize = 2;
  r.Complete = complete;
  r.Version = "0.30.0";
  r.Players = {Mage(1, 0, 900, "Ash"), Mage(2, 1, 600, "Rime")};
  r.Players[0].DamageTaken = 120;
  r.Players[0].Kills = 12;
  r.Players[0].Revives = 1;
  r.Players[1].DamageTaken = 80;
  r.Players[1].Kills = 8;
  r.Players[0].Sources = {Src(0, Fireball, 0, 900)};
  r.Players[1].Sources = {Src(0, IceLance, 1, 600)};
  // A row is floor, room, Ash's damage and Rime's damage. The figures are cumulative and grow from
  // room to room. The last pair, 500 and 400, stays below the run's 900 and 600, so a room's scope
  // can't be mistaken for the whole run.
  const std::array<std::array<int, 4>, 3> rooms{
      {{1, 1, 100, 50}, {1, 2, 300, 150}, {2, 1, 500, 400}}};
  for (const auto& [floor, room, a, b] : rooms) {
    RunReportCheckpoint c;
    c.Floor = floor;
    c.Room = room;
    c.Players = {Mage(1, 0, static_cast<float>(a), "Ash"),
                 Mage(2, 1, static_cast<float>(b), "Rime")};
    // Gives Ash 1, 3 and 5 kills. Rime's kills, and the damage taken and revives of both, are not
    // set here and show as 0 in a room's totals.
    c.Players[0].Kills = a / 100;
    c.Players[0].Sources = {Src(0, Fireball, 0, static_cast<float>(a))};
    c.Players[1].Sources = {Src(0, IceLance, 1, static_cast<float>(b))};
    r.Checkpoints.push_back(c);
  }
  return r;
}

std::vector<std::string> MetricValues(const platform::ui::Element& e) {
  std::vector<std::string> out;
  for (auto* v : All(e, "report-metric-value")) out.push_back(v->Text());
  return out;
}

// Matches the exact text and returns the first hit in tree order, or null. The cast passes over an
// element that has the class without being a KitButton. Tests that click the result directly rely
// on the button being there.
ui::KitButton* ButtonNamed(const platform::ui::Element& root, std::string_view text) {
  for (auto* e : All(root, "k-button"))
    if (auto* button = dynamic_cast<ui::KitButton*>(e); button != nullptr && button->Text() == text)
      return button;
  return nullptr;
}

using ReportCombatTest = ReportTest;

TEST_F(ReportCombatTest, WithoutCheckpointsOnlyTotalsAndSources) {
  RunReport r = Duo();
  r.Checkpoints.clear();
  Show(r);
  View->ShowTab(2);
  EXPECT_EQ(TextOf(View->Content(), "report-section-title"), "Combat totals");
  EXPECT_EQ(TextOf(View->Content(), "report-note"), "No room history recorded.");
  // With no rooms there is nothing to plot or to reset, so the chart, its button and the reset
  // button are absent, not just disabled.
  EXPECT_EQ(View->Chart(), nullptr);
  EXPECT_EQ(View->ContextBar().Find("report-reset-room"), nullptr);
  EXPECT_EQ(ButtonNamed(View->ContextBar(), "Chart"), nullptr);
  EXPECT_NE(ButtonNamed(View->ContextBar(), "Damage sources"), nullptr);
  const auto stats = All(View->Content(), "report-analysis-stats");
  ASSERT_EQ(stats.size(), 1u);
  // Both mages together: 900 + 600 damage, 120 + 80 taken, 12 + 8 kills and Ash's one revive.
  EXPECT_EQ(MetricValues(*stats[0]), (std::vector<std::string>{"1,500", "200", "20", "1"}));
  EXPECT_EQ(TextOf(View->Content(), "report-source-total-value"), "1,500");
  // With an empty history even index 0 is out of range.
  EXPECT_FALSE(View->SelectCheckpoint(0));
}

TEST_F(ReportCombatTest, ARoomPointScopesTotalsLegendAndSources) {
  Show(Duo());
  View->ShowTab(2);
  ASSERT_NE(View->Chart(), nullptr);
  EXPECT_EQ(TextOf(View->Content(), "report-section-title"), "Damage through the run");
  // This pointer is read again after the scope changes, so the test needs the view to update the
  // button in place and not to replace it.
  auto* reset = static_cast<ui::KitButton*>(View->ContextBar().Find("report-reset-room"));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->Text(), "Show whole run");
  EXPECT_FALSE(reset->EnabledSelf());
  // A lambda, because the line is read afresh after a scope change; it is the first note inside
  // the plot.
  const auto scopeLine = [&] {
    return All(*All(View->Content(), "report-plot").front(), "report-note").front()->Text();
  };
  EXPECT_EQ(All(View->Content(), "report-plot").size(), 1u);
  EXPECT_EQ(scopeLine(), "Whole run \u00B7 Cumulative damage");

  View->Chart()->Point(2).Clicked();  // the third room
  // Index 2 is the row {2, 1, 500, 400} of the history.
  EXPECT_EQ(View->SelectedCheckpoint(), 2);
  EXPECT_EQ(View->Chart()->Selection(), 2);
  EXPECT_EQ(scopeLine(), "Through Floor 2 \u00B7 Room 1 \u00B7 Cumulative damage");
  EXPECT_TRUE(reset->EnabledSelf());
  const auto stats = All(View->Content(), "report-analysis-stats");
  // 500 + 400 damage and Ash's 5 kills. The same stats element is read again after the player
  // filter below, so it too has to be refreshed in place.
  EXPECT_EQ(MetricValues(*stats[0]), (std::vector<std::string>{"900", "0", "5", "0"}));
  std::vector<std::string> legend;
  for (auto* v : All(View->Content(), "report-legend-value")) legend.push_back(v->Text());
  EXPECT_EQ(legend, (std::vector<std::string>{"500", "400"}));
  EXPECT_EQ(TextOf(View->Content(), "report-source-total-value"), "900");

  // One mage: the totals narrow, the legend keeps following the room only.
  ui::KitButton* rime = ButtonNamed(View->ContextBar(), "Rime");
  ASSERT_NE(rime, nullptr);
  rime->Clicked();
  // Rime alone at that room: 400 damage, and no kills were recorded there.
  EXPECT_EQ(MetricValues(*stats[0]), (std::vector<std::string>{"400", "0", "0", "0"}));
  EXPECT_EQ(All(View->Content(), "report-legend-value")[0]->Text(), "500");
  EXPECT_EQ(TextOf(View->Content(), "report-source-total-value"), "400");

  reset->Clicked();
  // -1 stands for the whole run, and with it Ash's legend value goes from 500 back to 900.
  EXPECT_EQ(View->SelectedCheckpoint(), -1);
  EXPECT_FALSE(reset->EnabledSelf());
  EXPECT_EQ(All(View->Content(), "report-legend-value")[0]->Text(), "900");

  // Refused: the scope stays.
  EXPECT_TRUE(View->SelectCheckpoint(1));
  // Index 3 is one past the last of the three rooms, and -2 lies below the whole-run value of -1.
  EXPECT_FALSE(View->SelectCheckpoint(3));
  EXPECT_FALSE(View->SelectCheckpoint(-2));
  EXPECT_EQ(View->SelectedCheckpoint(), 1);
}

TEST_F(ReportCombatTest, LegendHidesLinesAndAPartialReportSaysRecorded) {
  Show(Duo(false));
  View->ShowTab(2);
  EXPECT_EQ(All(View->Content(), "report-plot").size(), 1u);
  // With Complete false, "Whole run" gives way to "Recorded portion", and the reset button changes
  // its wording to match.
  EXPECT_EQ(All(*All(View->Content(), "report-plot")[0], "report-note")[0]->Text(),
            "Recorded portion \u00B7 Cumulative damage");
  EXPECT_EQ(static_cast<ui::KitButton*>(View->ContextBar().Find("report-reset-room"))->Text(),
            "Show recorded totals");
  auto items = All(View->Content(), "report-legend-item");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->Tooltip(), "Hide Rime on the chart");
  static_cast<platform::ui::Button*>(items[1])->Clicked();
  // Hidden lines are kept by player id: Rime is 2 here, though the legend entry has index 1.
  EXPECT_TRUE(View->Chart()->HiddenPlayers().contains(2));
  EXPECT_TRUE(items[1]->HasClass("report-legend--hidden"));
  EXPECT_EQ(items[1]->Tooltip(), "Show Rime on the chart");
  // Remembered with the tab.
  View->ShowTab(0);
  View->ShowTab(2);
  // The chart is asked for again after the trip to another tab; the hidden set must have been
  // carried over to whatever chart is there now.
  ASSERT_NE(View->Chart(), nullptr);
  EXPECT_TRUE(View->Chart()->HiddenPlayers().contains(2));
}

TEST_F(ReportCombatTest, ChartFitsTheViewportHeight) {
  Show(Duo());
  View->ShowTab(2);
  ASSERT_NE(View->Chart(), nullptr);
  View->ResizeChart(700.0f);
  // In both states tested the chart is 20 lower than its scroll area: 420 and 400 here, 228 and
  // 208 below.
  EXPECT_EQ(View->ChartScrollHeight(), 420.0f);
  EXPECT_EQ(View->Chart()->Height(), 400.0f);
  // The header moved into the scroll view (short touch screens).
  game::MobileInputMode::SetPreview(true);
  View->FitToSize(700, 400);
  ASSERT_EQ(View->Header().Parent(), &View->Content());
  View->ResizeChart(300.0f);
  // Viewports of 300 and of 0 both end at 228, a least height that keeps the chart from collapsing
  // when there is no room.
  EXPECT_EQ(View->ChartScrollHeight(), 228.0f);
  EXPECT_EQ(View->Chart()->Height(), 208.0f);
  View->ResizeChart(0.0f);
  EXPECT_EQ(View->ChartScrollHeight(), 228.0f);
  // A frame fits the chart to the panel's real viewport, and what its layout
  // handler writes is laid out in that frame.
  Ui.Update(0.0f);
  EXPECT_EQ(View->ChartScroll()->Layout().Height, View->ChartScrollHeight());
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// Returns the id of a keystone in node order after passing over skip others, or -1 when there are
// too few. The kind is tested first, so skip drops on keystones alone: with 1, the first keystone
// compares 1 with 0 and lowers it, and the second one matches.
int FirstKeystone(int skip = 0) {
  for (const auto& node : sim::SkillTree::Full()->Nodes())
    if (node.Kind == sim::NodeKind::Keystone && skip-- == 0) return node.Id;
  return -1;
}

// Ash's build mixes usable entries with ones the view must pass over: an empty slot 0, node id
// 999999 and relic id 9999. Rime learned the same first keystone, but under revision 1, which the
// view treats as an older tree.
RunReport Builders() {
  RunReport r = Duo();
  auto& b = r.Players[0].Build;
  b.Abilities = {Fireball, 0, FlameWall, Meteor, IceLance, FrostNova};
  b.Ultimate = Inferno;
  b.TreeRevision = 2;
  b.LearnedNodes = {FirstKeystone(0), 999999, FirstKeystone(1)};
  b.Equipment = {static_cast<int>(sim::RelicId::EmberTreads), 9999, 0, 0};
  // Tiers pair with equipment by position, so the 2 belongs to EmberTreads in the first slot.
  b.Tiers = {2};
  // 700 + 200 equals Ash's total of 900. EmberTrail is in the sources but not among the equipped
  // abilities, which makes it a spell used earlier in the run.
  r.Players[0].Sources = {Src(0, Fireball, 0, 700),
                          Src(0, static_cast<int>(sim::AbilityId::EmberTrail), 0, 200)};
  r.Players[1].Build.Abilities = {IceLance};
  r.Players[1].Build.TreeRevision = 1;
  r.Players[1].Build.LearnedNodes = {FirstKeystone(0)};
  return r;
}

// Needs the builds tab to be showing, since the loadout is dereferenced. The tiles come in panel
// order, and with Ash's build the ultimate is the last, at index 3.
std::vector<ui::KitButton*> Tiles(const RunReportView& view) {
  std::vector<ui::KitButton*> out;
  for (auto* e : All(*view.Loadout(), "report-spell"))
    out.push_back(static_cast<ui::KitButton*>(e));
  return out;
}

using ReportBuildsTest = ReportTest;

TEST_F(ReportBuildsTest, LoadoutKeystonesAndEquipment) {
  // Two keystones are needed: with fewer, FirstKeystone(1) would put -1 among the learned nodes
  // and the counts below would mean nothing.
  ASSERT_GE(FirstKeystone(1), 0);
  Show(Builders());
  View->ShowTab(1);
  ASSERT_NE(View->Loadout(), nullptr);
  const auto tiles = Tiles(*View);
  // Four slots of six, the zero one left out; then the ultimate.
  ASSERT_EQ(tiles.size(), 4u);
  std::vector<std::string> keys;
  for (auto* t : tiles) keys.push_back(TextOf(*t, "report-spell-key"));
  // A key follows the slot and not the tile's position. Slot 1, RMB, is empty, so the second tile
  // is slot 2 with Q and the third is slot 3 with E.
  EXPECT_EQ(keys, (std::vector<std::string>{"LMB", "Q", "E", "Ultimate"}));
  EXPECT_EQ(TextOf(*tiles[0], "report-spell-facet"), "No facet");
  EXPECT_EQ(TextOf(*tiles[3], "report-spell-facet"), "No facet recorded");
  EXPECT_EQ(TagOf(*tiles[3]), Inferno);
  // The first tile opens the inspector.
  EXPECT_TRUE(tiles[0]->HasClass("report-spell--selected"));
  EXPECT_EQ(TextOf(*View->Inspector(), "report-eyebrow"), "Selected spell \u00B7 LMB");
  EXPECT_EQ(TextOf(*View->Inspector(), "report-spell-damage"), "700");
  // 700 of Ash's 900 is 77.77 percent, rounded to one decimal.
  EXPECT_EQ(TextOf(*View->Inspector(), "report-spell-share"), "77.8%");
  std::vector<std::string> legend;
  for (auto* n : All(*All(*View->Inspector(), "report-spell-split-legend").front(), "report-note"))
    legend.push_back(n->Text());
  EXPECT_NE(std::find(legend.begin(), legend.end(), "Direct 700"), legend.end());
  EXPECT_NE(std::find(legend.begin(), legend.end(), "Reaction 0"), legend.end());
  EXPECT_NE(std::find(legend.begin(), legend.end(), "Status 0"), legend.end());
  const auto segments = All(*View->Inspector(), "report-damage-segment");
  // Direct, reaction and status get a segment even at zero. Widths are read after a frame, and the
  // empty reaction part must then take no space.
  ASSERT_EQ(segments.size(), 3u);
  Ui.Update(0.0f);
  EXPECT_GT(segments[0]->Layout().Width, 0.0f);
  EXPECT_EQ(segments[1]->Layout().Width, 0.0f);

  // Two keystones, the unknown id skipped (but counted as learned); the known relic only.
  const auto items = All(View->Content(), "report-build-item");
  ASSERT_EQ(items.size(), 3u);
  // The pills come as the two keystones in learned order and then the relic at index 2.
  EXPECT_EQ(static_cast<ui::KitButton*>(items[0])->Text(),
            sim::SkillTree::Full()->Get(FirstKeystone(0))->Name);
  const std::string relic = static_cast<ui::KitButton*>(items[2])->Text();
  EXPECT_NE(relic.find(" \u00B7 Tier 2"), std::string::npos) << relic;
  EXPECT_EQ(items[2]->Tooltip(), "Boots");
  const auto texts = Texts(View->Content());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "3 learned nodes \u00B7 Read-only build"),
            texts.end());
  static_cast<ui::KitButton*>(items[2])->Clicked();
  // 0 is the relic's place in the equipment list, not the pill's index of 2. Inspecting it takes
  // the selected mark off the spell tile.
  EXPECT_EQ(View->InspectedEquipment(), 0);
  EXPECT_FALSE(tiles[0]->HasClass("report-spell--selected"));

  // The keystone outlives a trip to the combat tab; another mage clears it.
  static_cast<ui::KitButton*>(items[1])->Clicked();
  EXPECT_EQ(View->InspectedNode(), FirstKeystone(1));
  View->ShowTab(2);
  View->ShowTab(1);
  EXPECT_EQ(View->InspectedNode(), FirstKeystone(1));
  EXPECT_EQ(TextOf(*View->Inspector(), "report-subtitle"),
            sim::SkillTree::Full()->Get(FirstKeystone(1))->Name);
  ButtonNamed(View->ContextBar(), "Rime")->Clicked();
  EXPECT_EQ(View->SelectedPlayer(), 2);
  // Changing the player clears the node to -1 and falls back to a spell of that player, here the
  // single IceLance.
  EXPECT_EQ(View->InspectedNode(), -1);
  EXPECT_EQ(View->InspectedAbility(), IceLance);
  // An older tree revision: no keystones, no learned count.
  const auto after = Texts(View->Content());
  // Rime did learn a keystone, but node ids of another revision are not matched against the
  // present tree, so none is listed.
  EXPECT_NE(std::find(after.begin(), after.end(), "No keystones taken"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "No equipment recorded"), after.end());
  for (const auto& t : after) EXPECT_EQ(t.find("learned nodes \u00B7"), std::string::npos) << t;
}

// A relic pill reads icon, then name, on one line inside the pill.
TEST_F(ReportBuildsTest, ARelicPillShowsItsIconBeforeItsName) {
  const RunReport r = Builders();
  // Calls the view directly because the fixture's Show passes no run icons, and the pill's icon is
  // what is tested here.
  View->Show(&r, 1, nullptr, &ui::KitIcons::Run(), false, nullptr);
  View->ShowTab(1);
  Ui.Update(0.0f);
  const auto items = All(View->Content(), "report-build-item");
  ASSERT_EQ(items.size(), 3u);
  auto& pill = static_cast<ui::KitButton&>(*items[2]);
  const auto icons = All(pill, "report-build-item-icon");
  ASSERT_EQ(icons.size(), 1u);
  // Child order is checked first and the laid-out boxes after it: the name has to start at or
  // beyond the icon's right edge, and both have to stay within the pill's height.
  EXPECT_LT(pill.IndexOf(*icons[0]), pill.IndexOf(pill.TextLabel()));
  const platform::Rect box = pill.Layout(), icon = icons[0]->Layout(),
                       name = pill.TextLabel().Layout();
  EXPECT_EQ(icon.Width, 18.0f);
  EXPECT_EQ(icon.Height, 18.0f);
  EXPECT_GE(icon.Y, box.Y);
  EXPECT_LE(icon.Y + icon.Height, box.Y + box.Height);
  EXPECT_GE(name.X, icon.X + icon.Width);
  EXPECT_GE(name.Y, box.Y);
  EXPECT_LE(name.Y + name.Height, box.Y + box.Height);
}

TEST_F(ReportBuildsTest, RequestedSpellsAndTheCompareJump) {
  Show(Builders());
  // A spell swapped out before the end.
  View->OpenSpell(1, static_cast<int>(sim::AbilityId::EmberTrail));
  EXPECT_EQ(TextOf(*View->Inspector(), "report-eyebrow"), "Spell used earlier in this run");
  // The 200 comes from the source list. The spell is no longer equipped, so there is no tile to
  // mark as selected.
  EXPECT_EQ(TextOf(*View->Inspector(), "report-spell-damage"), "200");
  for (auto* t : Tiles(*View)) EXPECT_FALSE(t->HasClass("report-spell--selected"));
  // The ultimate.
  View->OpenSpell(1, Inferno);
  // Tile 3 is the ultimate, after the three equipped spells.
  EXPECT_TRUE(Tiles(*View)[3]->HasClass("report-spell--selected"));
  EXPECT_EQ(TextOf(*View->Inspector(), "report-eyebrow"), "Selected spell \u00B7 Ultimate");
  const auto notes = Texts(*View->Inspector());
  EXPECT_NE(std::find(notes.begin(), notes.end(), "No ultimate facet recorded."), notes.end());

  // "Compare damage sources": this mage, the whole run, the way back.
  View->SelectCheckpoint(1);
  // Room 1 was chosen just before so that the jump has a scope to clear. The -1 below shows that
  // the comparison returns to the whole run, where Ash's sources make 700 + 200 = 900.
  ButtonNamed(*View->Inspector(), "Compare damage sources")->Clicked();
  EXPECT_EQ(View->CurrentTab(), 2);
  EXPECT_EQ(View->SelectedPlayer(), 1);
  EXPECT_EQ(View->SelectedCheckpoint(), -1);
  auto* back = static_cast<ui::KitButton*>(View->ContextBar().Find("report-back-to-context"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Text(), "Back to player build");
  EXPECT_EQ(TextOf(View->Content(), "report-source-total-value"), "900");
  Ui.Update(0.0f);
  Ui.Update(0.016f);
  // Pressed two frames after it was found, so the button has to outlast ordinary updates.
  back->Clicked();
  EXPECT_EQ(View->CurrentTab(), 1);
}

TEST_F(ReportBuildsTest, MissingPlayerAndMissingBuild) {
  RunReport r = Duo();
  Show(r);
  View->ShowTab(1);
  const auto texts = Texts(View->Content());
  // Nothing is equipped in this report, so more than one tile would mean that empty slots are
  // being drawn.
  EXPECT_TRUE(Tiles(*View).size() <= 1u);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "No keystones taken"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "No equipment recorded"), texts.end());
  // Slot labels depend on the input mode: slot 1 is "RMB" by default, while the touch preview
  // below names slot 0 "Attack" and numbers slot 2. The fixture's destructor takes the preview off
  // again.
  EXPECT_EQ(RunReportView::SlotLabel(1), "RMB");
  game::MobileInputMode::SetPreview(true);
  EXPECT_EQ(RunReportView::SlotLabel(0), "Attack");
  EXPECT_EQ(RunReportView::SlotLabel(2), "Skill 2");
  // Player 7 is not in the report, so the builds tab shows a note in place of a build.
  View->Navigate(1, 7, 0);
  EXPECT_EQ(TextOf(View->Content(), "report-note"), "No build was recorded.");
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// Stands in for the tree screen's graph: records what the tree asks of it.
class FakeGraph : public ui::RunReportTree::Graph {
 public:
  // The caller takes ownership and View stays a plain pointer to the element: it is null before
  // this call and usable for as long as the new owner keeps the element.
  std::unique_ptr<platform::ui::Element> TakeView() override {
    auto view = std::make_unique<platform::ui::Element>("fake-graph");
    View = view.get();
    return view;
  }
  void ShowStartClass(sim::ClassId cls) override { StartClass = static_cast<int>(cls); }
  // Asks the predicate about each node of the full tree during the call and keeps the learned ids
  // in tree order. An id that is no node is not asked about, so it can't turn up in Lit.
  void Refresh(const std::function<bool(int)>& learned, const std::vector<int>& nodes) override {
    Lit.clear();
    for (const auto& node : sim::SkillTree::Full()->Nodes())
      if (learned(node.Id)) Lit.push_back(node.Id);
    Nodes = nodes;
  }
  void Frame(const std::set<int>& nodes, int start) override {
    Framed = nodes;
    FramedStart = start;
  }
  void ZoomBy(float factor, platform::Vector2) override {
    ++Zooms;
    Factor = factor;
  }
  // Needs TakeView to have run, since View is null until then.
  platform::Rect ContentRect() const override { return View->ContentRect(); }

  platform::ui::Element* View = nullptr;
  int StartClass = -1;
  std::vector<int> Lit;
  std::vector<int> Nodes;
  std::set<int> Framed;
  // Starts at -2 because -1 already means a tree without a start node; this way "not framed yet"
  // can be told apart.
  int FramedStart = -2;
  int Zooms = 0;
  float Factor = 0;
};

// The graph maker is static state of RunReportTree and captures this fixture, so the destructor
// has to clear it, or a later tree would call into a destroyed object. Last points to the newest
// graph, which was handed over to the tree that asked for it, so it is read while that tree is
// open.
class ReportTreeTest : public ReportTest {
 public:
  ReportTreeTest() {
    ui::RunReportTree::SetGraphMaker(
        [this](const sim::SkillTree&, const ui::AbilityIcons*, const ui::RunIcons*) {
          auto graph = std::make_unique<FakeGraph>();
          Last = graph.get();
          return graph;
        });
  }
  ~ReportTreeTest() override { ui::RunReportTree::SetGraphMaker({}); }
  FakeGraph* Last = nullptr;
};

TEST_F(ReportTreeTest, TheLearnedTreeOverTheBuildsTab) {
  Show(Builders());
  View->ShowTab(1);
  ui::KitButton* open = ButtonNamed(View->Content(), "View learned skill tree");
  ASSERT_NE(open, nullptr);
  EXPECT_NE(ButtonNamed(View->ContextBar(), "Learned skill tree"), nullptr);
  open->Clicked();
  ASSERT_NE(View->Tree(), nullptr);
  ui::RunReportTree& tree = *View->Tree();
  ASSERT_NE(View->Find("report-tree-overlay"), nullptr);
  // The heading is the player's name, then "You" because player 1 is the local one, then the
  // title.
  EXPECT_EQ(TextOf(*View->Find("report-tree-overlay"), "report-section-title"),
            "Ash \u00B7 You \u00B7 Learned skill tree");
  EXPECT_EQ(Last->StartClass, 0);
  EXPECT_EQ(tree.Start(), FirstKeystone(0));
  // The unknown id is in the set but no node of the tree is lit by it.
  EXPECT_EQ(Last->Lit, (std::vector<int>{FirstKeystone(0), FirstKeystone(1)}));
  EXPECT_EQ(tree.Description().Text(), ui::RunReportTree::Hint);

  // The whole-tree fit happens once, on the first layout with a size.
  Ui.Update(0.0f);
  EXPECT_EQ(Last->Zooms, 1);
  EXPECT_FLOAT_EQ(Last->Factor, 0.001f);
  View->SetStyle("width", "900px");
  Ui.Update(0.0f);
  // The new width brings another layout, which must not fit again: that would throw away a zoom
  // the reader has set.
  EXPECT_EQ(Last->Zooms, 1);
  ButtonNamed(View->Tree()->Parent()->Child(0), "Fit learned nodes")->Clicked();
  // The button frames the learned set as recorded, including the id that matches no node.
  EXPECT_EQ(Last->Framed, tree.Learned());
  EXPECT_EQ(Last->FramedStart, FirstKeystone(0));

  // A hovered learned node; moving off every node keeps the text; unknown ids change nothing.
  const sim::SkillNode* node = sim::SkillTree::Full()->Get(FirstKeystone(1));
  // The test raises the graph's Hovered and Clicked itself, which is how the tree hears from a
  // graph.
  Last->Hovered(node->Id);
  const std::string text = tree.Description().Text();
  EXPECT_EQ(text.rfind(node->Name + " \u00B7 Learned\n", 0), 0u) << text;
  Last->Hovered(-1);
  Last->Clicked(999999);
  EXPECT_EQ(tree.Description().Text(), text);
  // The first node outside the learned set is enough, hence the break.
  for (const auto& other : sim::SkillTree::Full()->Nodes())
    if (!tree.Learned().contains(other.Id)) {
      Last->Clicked(other.Id);
      EXPECT_NE(tree.Description().Text().find(" \u00B7 Not learned\n"), std::string::npos);
      break;
    }

  // Back to the build; Unpin closes it too.
  ButtonNamed(View->Tree()->Parent()->Child(0), "Back to build")->Clicked();
  EXPECT_EQ(View->Tree(), nullptr);
  ButtonNamed(View->ContextBar(), "Learned skill tree")->Clicked();
  // The tree was opened again from the context bar, the second way in, so that Unpin has something
  // to close.
  EXPECT_TRUE(View->Unpin());
  EXPECT_EQ(View->Tree(), nullptr);
}

TEST_F(ReportTreeTest, AnotherRevisionOrNoBuildLocksEveryNode) {
  net::RunReportBuild older;
  older.TreeRevision = 1;
  older.LearnedNodes = {FirstKeystone(0)};
  // A braced list in a range-for needs elements of one type, which is why both the address and the
  // null are cast.
  for (const net::RunReportBuild* build : {static_cast<const net::RunReportBuild*>(&older),
                                           static_cast<const net::RunReportBuild*>(nullptr)}) {
    // The tree is built without a view around it. Last is read inside the loop because the tree,
    // and the graph with it, goes at the end of a pass. A start of -1 means that no node was found
    // to begin from.
    ui::RunReportTree tree(build, 1, nullptr, nullptr, nullptr, ui::RunReportTree::Maker());
    EXPECT_EQ(tree.Start(), -1);
    EXPECT_TRUE(Last->Lit.empty());
  }
  // The older build offers no tree at all.
  Show(Builders());
  // The first argument is the tab and the second the player id: this opens the builds tab for
  // Rime, whose build has revision 1.
  View->Navigate(1, 2, 0);
  EXPECT_EQ(ButtonNamed(View->Content(), "View learned skill tree"), nullptr);
  EXPECT_EQ(ButtonNamed(View->ContextBar(), "Learned skill tree"), nullptr);
  // Without a graph installed the current build offers none either.
  ui::RunReportTree::SetGraphMaker({});
  // Ash's build has the current revision, so here the cleared maker alone takes the offer away.
  View->Navigate(1, 1, 0);
  EXPECT_EQ(ButtonNamed(View->Content(), "View learned skill tree"), nullptr);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

// The status tallies show a status's look as an applied status maps it,
// but Marked and Stun, which have no applied look, show their own.
TEST_F(ReportBuildsTest, StatusIconsFollowTheStatusLook) {
  using presentation::StatusVisual;
  ui::StatusIcons icons;
  icons.Configure({{StatusVisual::Burning, "burn"},
                   {StatusVisual::Marked, "marked"},
                   {StatusVisual::Stunned, "stunned"}},
                  "revive");
  RunReport r = Duo();
  // Ten entries indexed by status kind; the seven left at zero must produce no cell.
  r.Players[0].StatusSeconds.assign(10, 0.0f);
  // The falling totals 9, 5 and 2 fix the order of the cells, so the three images can be checked
  // by index.
  r.Players[0].StatusSeconds[static_cast<int>(sim::StatusKind::Burn)] = 9.0f;
  r.Players[0].StatusSeconds[static_cast<int>(sim::StatusKind::Marked)] = 5.0f;
  r.Players[0].StatusSeconds[static_cast<int>(sim::StatusKind::Stun)] = 2.0f;
  View->Show(&r, 1, nullptr, nullptr, false, &icons);
  View->ShowTab(1);
  // The resolved background images are read after this frame.
  Ui.Update(0.0f);
  const auto cells = All(View->Content(), "report-status-duration");
  ASSERT_EQ(cells.size(), 3u);
  std::vector<std::string> images;
  for (auto* cell : cells)
    images.push_back(All(*cell, "report-status-icon").front()->Resolved().BackgroundImage);
  EXPECT_NE(images[0].find("burn"), std::string::npos) << images[0];
  EXPECT_NE(images[1].find("marked"), std::string::npos) << images[1];
  EXPECT_NE(images[2].find("stunned"), std::string::npos) << images[2];
}

// Every status kind a report can tally, under the game's own status icons:
// each cell's icon is a registered picture with ink in it, never the empty
// frame a status without art leaves.
TEST_F(ReportBuildsTest, EveryTalliedStatusShowsAPaintedIcon) {
  ui::KitIcons::Register();
  const auto images = ui::KitIcons::ImageSource();
  // Takes Stun as the last kind, so a kind added after it is not covered until this line changes.
  // Kind 0 keeps a zero total and gets no cell, which leaves Kinds - 1 cells.
  constexpr int Kinds = static_cast<int>(sim::StatusKind::Stun) + 1;
  RunReport r = Duo();
  r.Players[0].StatusSeconds.assign(Kinds, 0.0f);
  // Totals falling with the kind keep the cells in the kinds' order.
  for (int k = 1; k < Kinds; ++k)
    r.Players[0].StatusSeconds[static_cast<std::size_t>(k)] = static_cast<float>(Kinds - k);
  View->Show(&r, 1, nullptr, nullptr, false, &ui::KitIcons::Statuses());
  View->ShowTab(1);
  Ui.Update(0.0f);
  const auto cells = All(View->Content(), "report-status-duration");
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(Kinds - 1));
  std::printf("%-10s %-18s %s\n", "status", "icon", "inked pixels");
  for (int k = 1; k < Kinds; ++k) {
    const auto kind = static_cast<sim::StatusKind>(k);
    // Cell 0 is kind 1: kind k was given Kinds - k seconds, so the longest total comes first and
    // the order of the kinds is kept.
    const auto& cell = *cells[static_cast<std::size_t>(k - 1)];
    // Adds the status name to a failure message, which a check inside the loop would not give by
    // itself.
    SCOPED_TRACE(std::string(sim::NameOf(kind)));
    EXPECT_EQ(TextOf(cell, "report-status-name"), sim::NameOf(kind));
    const auto icon = All(cell, "report-status-icon");
    ASSERT_EQ(icon.size(), 1u);
    const std::string& image = icon.front()->Resolved().BackgroundImage;
    // Null when the lookup yields nothing or something other than a Texture2D; the count then
    // stays 0 and the last check fails for this kind without a null access.
    const auto texture = std::dynamic_pointer_cast<platform::Texture2D>(images(image));
    // Pixels are four bytes with alpha as the fourth, so the walk starts at 3 and steps by 4. A
    // pixel counts as inked from 128 of 255, about half opaque.
    int inked = 0;
    if (texture)
      for (std::size_t i = 3; i < texture->Pixels().size(); i += 4)
        if (texture->Pixels()[i] >= 128) ++inked;
    std::printf("%-10s %-18s %d\n", std::string(sim::NameOf(kind)).c_str(),
                image.empty() ? "(none)" : image.c_str(), inked);
    // A tenth of the 64 x 64 picture at the least: a painted glyph, not a speck.
    EXPECT_GE(inked, 410) << image;
  }
}

}  // namespace
}  // namespace velmora::testing

// The report screen's player builds and combat analysis tabs, headless.
#include <gtest/gtest.h>

#include "sim/core/catalogs/AbilityId.h"
#include "sim/core/catalogs/RelicId.h"
#include "sim/core/stats/SkillTree.h"
#include "tests/ui/reports/ReportFixture.h"

namespace velmora::testing {
namespace {

using net::RunReport;
using net::RunReportCheckpoint;
using net::RunReportSource;
using ui::RunReportView;

constexpr int Fireball = static_cast<int>(sim::AbilityId::Fireball);
constexpr int FlameWall = static_cast<int>(sim::AbilityId::FlameWall);
constexpr int Meteor = static_cast<int>(sim::AbilityId::Meteor);
constexpr int IceLance = static_cast<int>(sim::AbilityId::IceLance);
constexpr int FrostNova = static_cast<int>(sim::AbilityId::FrostNova);
constexpr int Inferno = static_cast<int>(sim::AbilityId::Inferno);

RunReportSource Src(int section, int ability, int element, float amount) {
  return {.Section = section, .Ability = ability, .Element = element, .Amount = amount};
}

// Two mages, three rooms of history on two floors.
RunReport Duo(bool complete = true) {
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
  const std::array<std::array<int, 4>, 3> rooms{
      {{1, 1, 100, 50}, {1, 2, 300, 150}, {2, 1, 500, 400}}};
  for (const auto& [floor, room, a, b] : rooms) {
    RunReportCheckpoint c;
    c.Floor = floor;
    c.Room = room;
    c.Players = {Mage(1, 0, static_cast<float>(a), "Ash"),
                 Mage(2, 1, static_cast<float>(b), "Rime")};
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

ui::KitButton* ButtonNamed(const platform::ui::Element& root, std::string_view text) {
  for (auto* e : All(root, "k-button"))
    if (static_cast<ui::KitButton*>(e)->Text() == text) return static_cast<ui::KitButton*>(e);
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
  EXPECT_EQ(View->Chart(), nullptr);
  EXPECT_EQ(View->ContextBar().Find("report-reset-room"), nullptr);
  EXPECT_EQ(ButtonNamed(View->ContextBar(), "Chart"), nullptr);
  EXPECT_NE(ButtonNamed(View->ContextBar(), "Damage sources"), nullptr);
  const auto stats = All(View->Content(), "report-analysis-stats");
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(MetricValues(*stats[0]), (std::vector<std::string>{"1,500", "200", "20", "1"}));
  EXPECT_EQ(TextOf(View->Content(), "report-source-total-value"), "1,500");
  EXPECT_FALSE(View->SelectCheckpoint(0));
}

TEST_F(ReportCombatTest, ARoomPointScopesTotalsLegendAndSources) {
  Show(Duo());
  View->ShowTab(2);
  ASSERT_NE(View->Chart(), nullptr);
  EXPECT_EQ(TextOf(View->Content(), "report-section-title"), "Damage through the run");
  auto* reset = static_cast<ui::KitButton*>(View->ContextBar().Find("report-reset-room"));
  ASSERT_NE(reset, nullptr);
  EXPECT_EQ(reset->Text(), "Show whole run");
  EXPECT_FALSE(reset->EnabledSelf());
  const auto scopeLine = [&] {
    return All(*All(View->Content(), "report-plot").front(), "report-note").front()->Text();
  };
  EXPECT_EQ(All(View->Content(), "report-plot").size(), 1u);
  EXPECT_EQ(scopeLine(), "Whole run \u00B7 Cumulative damage");

  View->Chart()->Point(2).Clicked();  // the third room
  EXPECT_EQ(View->SelectedCheckpoint(), 2);
  EXPECT_EQ(View->Chart()->Selection(), 2);
  EXPECT_EQ(scopeLine(), "Through Floor 2 \u00B7 Room 1 \u00B7 Cumulative damage");
  EXPECT_TRUE(reset->EnabledSelf());
  const auto stats = All(View->Content(), "report-analysis-stats");
  EXPECT_EQ(MetricValues(*stats[0]), (std::vector<std::string>{"900", "0", "5", "0"}));
  std::vector<std::string> legend;
  for (auto* v : All(View->Content(), "report-legend-value")) legend.push_back(v->Text());
  EXPECT_EQ(legend, (std::vector<std::string>{"500", "400"}));
  EXPECT_EQ(TextOf(View->Content(), "report-source-total-value"), "900");

  // One mage: the totals narrow, the legend keeps following the room only.
  ui::KitButton* rime = ButtonNamed(View->ContextBar(), "Rime");
  ASSERT_NE(rime, nullptr);
  rime->Clicked();
  EXPECT_EQ(MetricValues(*stats[0]), (std::vector<std::string>{"400", "0", "0", "0"}));
  EXPECT_EQ(All(View->Content(), "report-legend-value")[0]->Text(), "500");
  EXPECT_EQ(TextOf(View->Content(), "report-source-total-value"), "400");

  reset->Clicked();
  EXPECT_EQ(View->SelectedCheckpoint(), -1);
  EXPECT_FALSE(reset->EnabledSelf());
  EXPECT_EQ(All(View->Content(), "report-legend-value")[0]->Text(), "900");

  // Refused: the scope stays.
  EXPECT_TRUE(View->SelectCheckpoint(1));
  EXPECT_FALSE(View->SelectCheckpoint(3));
  EXPECT_FALSE(View->SelectCheckpoint(-2));
  EXPECT_EQ(View->SelectedCheckpoint(), 1);
}

TEST_F(ReportCombatTest, LegendHidesLinesAndAPartialReportSaysRecorded) {
  Show(Duo(false));
  View->ShowTab(2);
  EXPECT_EQ(All(View->Content(), "report-plot").size(), 1u);
  EXPECT_EQ(All(*All(View->Content(), "report-plot")[0], "report-note")[0]->Text(),
            "Recorded portion \u00B7 Cumulative damage");
  EXPECT_EQ(static_cast<ui::KitButton*>(View->ContextBar().Find("report-reset-room"))->Text(),
            "Show recorded totals");
  auto items = All(View->Content(), "report-legend-item");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[1]->Tooltip(), "Hide Rime on the chart");
  static_cast<platform::ui::Button*>(items[1])->Clicked();
  EXPECT_TRUE(View->Chart()->HiddenPlayers().contains(2));
  EXPECT_TRUE(items[1]->HasClass("report-legend--hidden"));
  EXPECT_EQ(items[1]->Tooltip(), "Show Rime on the chart");
  // Remembered with the tab.
  View->ShowTab(0);
  View->ShowTab(2);
  ASSERT_NE(View->Chart(), nullptr);
  EXPECT_TRUE(View->Chart()->HiddenPlayers().contains(2));
}

TEST_F(ReportCombatTest, ChartFitsTheViewportHeight) {
  Show(Duo());
  View->ShowTab(2);
  ASSERT_NE(View->Chart(), nullptr);
  View->ResizeChart(700.0f);
  EXPECT_EQ(View->ChartScrollHeight(), 420.0f);
  EXPECT_EQ(View->Chart()->Height(), 400.0f);
  // The header moved into the scroll view (short touch screens).
  game::MobileInputMode::SetPreview(true);
  View->FitToSize(700, 400);
  ASSERT_EQ(View->Header().Parent(), &View->Content());
  View->ResizeChart(300.0f);
  EXPECT_EQ(View->ChartScrollHeight(), 228.0f);
  EXPECT_EQ(View->Chart()->Height(), 208.0f);
  View->ResizeChart(0.0f);
  EXPECT_EQ(View->ChartScrollHeight(), 228.0f);
  Ui.Update(0.0f);
  EXPECT_EQ(View->ChartScroll()->Layout().Height, 228.0f);
}

}  // namespace
}  // namespace velmora::testing

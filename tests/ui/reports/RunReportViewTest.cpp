// The report screen headless: the seed-7 report's header, tabs, team tab and
// chart; the frame's texts, tab memory and back stack; the damage rows and
// sources; the team tab's shares and status durations.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Errors.h"
#include "presentation/kit/UiPalette.h"
#include "tests/ui/reports/ReportFixture.h"

namespace velmora::testing {
namespace {

using net::RunReport;
using net::RunReportSource;
using presentation::UiPalette;
using ui::RunReportChart;
using ui::RunReportView;

// Builds one damage source by named fields, so a test row reads as section, ability, element,
// reaction, amount. The tests below show section 0 coming out as direct damage, 1 as reaction
// damage and 2 as status damage. Ability 0 means no spell, in which case the name comes from the
// other fields.
RunReportSource Src(int section, int ability, int element, int reaction, float amount,
                    bool spread = false) {
  return {.Section = section,
          .Ability = ability,
          .Element = element,
          .Reaction = reaction,
          .Spread = spread,
          .Amount = amount};
}

// Makes a finished run whose players have ids 1 to size, classes cycling 0, 1, 2 and damage of
// 1000 times the id. Party(3) therefore deals 1000, 2000 and 3000. It has no checkpoints, no ticks
// and no sources; tests that need them fill them in afterwards.
RunReport Party(int size, std::string outcome = "Defeat") {
  RunReport r;
  r.Outcome = std::move(outcome);
  r.PartySize = size;
  r.Complete = true;
  r.Floor = 2;
  r.Room = 3;
  r.Seed = 4242;
  for (int i = 1; i <= size; ++i) r.Players.push_back(Mage(i, (i - 1) % 3, 1000.0f * i));
  return r;
}

using ReportSeed7Test = ReportTest;

// Checks the whole first screen against a full report, so it also pins how the id-0 entry is
// treated: it counts in the totals but gets no party row, no build preview and no place in the
// mage count.
TEST_F(ReportSeed7Test, HeaderTabsAndTeamTabOfARealRun) {
  const RunReport report = Seed7Report();
  // As the run measured it: 15 checkpoints over floors 1 to 3, four mages of
  // classes 0, 1, 2 and 0, and an id-0 entry.
  ASSERT_EQ(report.Checkpoints.size(), 15u);
  ASSERT_EQ(report.Players.size(), 5u);
  // The id-0 entry sits first, so a player's index in the list is not the id minus one here, and
  // the screen has to skip it by id.
  EXPECT_EQ(report.Players[0].PlayerId, 0);
  Show(report, 1);
  EXPECT_EQ(View->Outcome().Text(), "The expedition ends");
  EXPECT_EQ(View->Where().Text(), "Floor 3 \u00B7 Room 4 reached   /   4 mages");
  EXPECT_EQ(View->Coverage().Text(), "Deepest clear: Floor 3, Room 3   \u00B7   Seed 7");
  ASSERT_EQ(View->Tabs().ChildCount(), 3u);
  EXPECT_EQ(TabButton(0).Text(), "Team overview");
  EXPECT_EQ(TabButton(1).Text(), "Player builds");
  EXPECT_EQ(TabButton(2).Text(), "Combat analysis");
  EXPECT_TRUE(TabButton(0).HasClass("report-tab--active"));
  EXPECT_EQ(View->Corner().Text(), "Expedition report \u00B7 v0.9.0");
  // Each tab keeps its 140 px floor and its name on one line.
  for (int tab = 0; tab < 3; ++tab) {
    EXPECT_GE(TabButton(tab).Layout().Width, 140.0f) << tab;
    EXPECT_EQ(TabButton(tab).TextLabel().TextRun().Lines, 1) << TabButton(tab).Text();
  }
  const auto metrics = All(View->Metrics(), "report-metric-value");
  ASSERT_EQ(metrics.size(), 3u);
  // At 30 ticks a second, 20,000 ticks are 666.7 s, which is cut down to 666 s, or 11 minutes and
  // 6 seconds.
  EXPECT_EQ(metrics[0]->Text(), "11:06");  // 20,000 ticks
  // The expected totals run over all five entries, the id-0 one included, because the metrics
  // count its damage too.
  double damage = 0;
  int kills = 0;
  for (const auto& p : report.Players) {
    damage += p.Damage;
    kills += p.Kills;
  }
  EXPECT_EQ(metrics[1]->Text(), RunReportView::Number(damage));
  EXPECT_EQ(metrics[2]->Text(), std::to_string(kills));

  const auto rows = All(View->Content(), "report-party-row");
  ASSERT_EQ(rows.size(), 4u);
  // The four shares add up to a little under 100 because the id-0 entry's damage is in the
  // denominator but has no row. The bounds 99 and 100 keep that remainder above zero and below one
  // percent.
  double shares = 0;
  for (auto* row : rows) {
    const std::string share = TextOf(*row, "report-party-share");
    ASSERT_NE(share.find("% of party"), std::string::npos) << share;
    // std::stod reads the leading number and stops at the percent sign, so the rest of the text
    // needs no trimming. The assertion before it makes sure the expected wording is there first.
    shares += std::stod(share);
    EXPECT_GT(row->Layout().Width, 0.0f);
  }
  EXPECT_LT(shares, 100.0);
  EXPECT_GT(shares, 99.0);
  EXPECT_EQ(TextOf(*rows[0], "report-person-name"), "Player 1 \u00B7 You");
  EXPECT_EQ(TextOf(*rows[3], "report-person-class"), "Pyromancer \u00B7 Level 15");
  EXPECT_EQ(All(View->Content(), "report-source-button").size(), 3u);
  EXPECT_FALSE(All(View->Content(), "report-status-duration").empty());
  EXPECT_EQ(All(View->Content(), "report-build-preview").size(), 4u);
  // The header, the tabs and the content are laid out top to bottom.
  EXPECT_LT(View->Header().Layout().Y, View->Tabs().Layout().Y);
  // The bottom edge of the tabs may touch the top of the scroll area but not pass it.
  EXPECT_LE(View->Tabs().Layout().Y + View->Tabs().Layout().Height, View->MainScroll().Layout().Y);
}

// Builds the chart straight from the report, without the screen around it, and checks floor bands,
// colours, tooltip and line geometry as plain numbers.
TEST_F(ReportSeed7Test, ChartOfARealRun) {
  const RunReport report = Seed7Report();
  RunReportChart chart(report, nullptr);
  EXPECT_EQ(chart.Count(), 15);
  ASSERT_EQ(chart.Floors().size(), 3u);
  EXPECT_EQ(chart.Floors()[0].Label->Text(), "Floor 1");
  // First and Last are inclusive checkpoint indexes. The bands 0 to 5, 6 to 11 and 12 to 14 hold
  // 6, 6 and 3 checkpoints, which adds up to the 15 counted above with no gap or overlap.
  EXPECT_EQ(chart.Floors()[0].First, 0);
  EXPECT_EQ(chart.Floors()[0].Last, 5);
  EXPECT_EQ(chart.Floors()[1].First, 6);
  EXPECT_EQ(chart.Floors()[1].Last, 11);
  EXPECT_EQ(chart.Floors()[2].First, 12);
  EXPECT_EQ(chart.Floors()[2].Last, 14);
  // A checkpoint takes a slot of 56 px and the remaining 94 px are fixed, so 15 of them give 934.
  EXPECT_EQ(chart.Width(), 56.0f * 15 + 94);
  EXPECT_EQ(chart.Spacing(), 56.0f);
  // The second Pyromancer (id 4) is the fire ink mixed 30 % toward Bone.
  const auto fire = UiPalette::Fire.Ink;
  const auto bone = UiPalette::Bone;
  const auto second = RunReportChart::PlayerColor(report, 4);
  EXPECT_FLOAT_EQ(second.r, fire.r + (bone.r - fire.r) * 0.3f);
  EXPECT_FLOAT_EQ(second.g, fire.g + (bone.g - fire.g) * 0.3f);
  EXPECT_FLOAT_EQ(second.b, fire.b + (bone.b - fire.b) * 0.3f);
  // Id 1 is the first player of that class and keeps the pure ink; the mix above applies to the
  // second one, so two mages of a class can be told apart. Id 0 has no class colour and gets a dim
  // neutral one.
  EXPECT_EQ(RunReportChart::PlayerColor(report, 1), fire);
  EXPECT_EQ(RunReportChart::PlayerColor(report, 0), UiPalette::SandstoneDim);
  // The id-0 records' tooltip line.
  const std::string tip = chart.Point(14).Tooltip();
  // rfind with position 0 can match at the start only, so this is a starts-with test. Point 14 is
  // the third checkpoint of the band that starts at 12, hence Room 3.
  EXPECT_EQ(tip.rfind("Floor 3 \u00B7 Room 3 \u00B7 cumulative damage\n", 0), 0u);
  EXPECT_NE(tip.find("\nUnattributed: "), std::string::npos) << tip;
  // Every line ends at the last checkpoint's cumulative damage.
  const auto series = chart.Series(3);
  // A line has one point more than there are checkpoints, because it starts from zero damage at
  // the left edge of the plot, (78, 344).
  ASSERT_EQ(series.size(), 16u);
  EXPECT_EQ(series[0], platform::Vector2(78.0f, 344.0f));
  float last = 0;
  // The player is looked up by id, since the checkpoint's list need not be ordered so that an
  // index could stand for the id.
  for (const auto& p : report.Checkpoints[14].Players)
    if (p.PlayerId == 3) last = p.Damage;
  // Zero damage lies at y 344 and the axis maximum 316 px higher, at y 28, as y grows downwards.
  EXPECT_FLOAT_EQ(series[15].y, 344.0f - 316.0f * last / chart.Max());
  // A checkpoint is drawn in the middle of its slot, so index 14 lies at 14.5 times 56 plus the 78
  // px left margin, which is 890.
  EXPECT_FLOAT_EQ(series[15].x, 14.5f * 56.0f + 78.0f);
}

using ReportFrameTest = ReportTest;

// Covers the three outcomes with their differing texts. Party size decides between the two hub
// labels, while a view opened as an archive replaces both with the way back to the archive.
TEST_F(ReportFrameTest, OutcomeWhereAndReturnTexts) {
  RunReport solo = Party(1, "Victory");
  Show(solo);
  EXPECT_EQ(View->Outcome().Text(), "Expedition complete");
  EXPECT_EQ(View->Where().Text(), "Floor 2 \u00B7 Room 3 reached   /   1 mage");
  EXPECT_EQ(View->ReturnButton().Text(), "Return to hub");
  EXPECT_EQ(View->Coverage().Text(), "No rooms cleared   \u00B7   Seed 4242");

  Show(Party(3));
  EXPECT_EQ(View->Outcome().Text(), "The expedition ends");
  EXPECT_NE(View->Where().Text().find("3 mages"), std::string::npos);
  EXPECT_EQ(View->ReturnButton().Text(), "Return to multiplayer hub");

  RunReport abandoned = Party(2, "Abandoned");
  abandoned.Complete = false;
  abandoned.StartTick = 300;
  // Recording begins 245 seconds of 30 ticks after the start tick. The text has to subtract the
  // start tick: 7350 ticks are 245 s, or 4:05. Dividing the raw 7650 would give 4:15.
  abandoned.CoverageStartTick = 300 + 245 * 30;
  Show(abandoned, 1, true);
  EXPECT_EQ(View->Outcome().Text(), "Run abandoned");
  EXPECT_EQ(View->Coverage().Text(), "Partial report \u00B7 Recorded from 4:05 \u00B7 Not ranked");
  EXPECT_EQ(View->ScopeText(), "Recorded portion");
  EXPECT_EQ(View->ReturnButton().Text(), "Back to archive");
  // Player 1 is passed as the viewer here as well, yet an archived report must not mark anyone as
  // the reader.
  for (const auto& text : Texts(View->Content()))
    EXPECT_EQ(text.find(" \u00B7 You"), std::string::npos) << text;
}

// A null report has to be rejected before the screen touches its state. Both the shown report and
// the chosen tab are compared afterwards, so a check placed after part of the reset would fail
// here.
TEST_F(ReportFrameTest, ShowWithoutAReportIsRefusedAndKeepsTheShownOne) {
  Show(Party(2));
  View->ShowTab(2);
  try {
    View->Show(nullptr, 1, nullptr, nullptr, false, nullptr);
    // FAIL leaves the test at once, so the checks after the catch block run only when the error
    // was thrown.
    FAIL() << "no error";
  } catch (const platform::ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("report"), std::string::npos);
  }
  ASSERT_NE(View->Report(), nullptr);
  EXPECT_EQ(View->Report()->PartySize, 2);
  EXPECT_EQ(View->CurrentTab(), 2);
}

// An empty report must still draw: with no players, ticks or checkpoints the metrics read zero and
// the party list is empty.
TEST_F(ReportFrameTest, MissingListsNamesAndNegativeDamage) {
  RunReport r;
  r.Outcome = "Defeat";
  r.PartySize = 1;
  Show(r);
  const auto metrics = All(View->Metrics(), "report-metric-value");
  EXPECT_EQ(metrics[0]->Text(), "0:00");
  EXPECT_EQ(metrics[1]->Text(), "0");
  EXPECT_EQ(metrics[2]->Text(), "0");
  EXPECT_TRUE(All(View->Content(), "report-party-row").empty());

  RunReport named = Party(1);
  // The id no longer matches the viewer's id 1, so the fallback name appears without the mark for
  // the reader. The damage of -3 is shown as 0, not as a negative number.
  named.Players[0].PlayerId = 3;
  named.Players[0].Damage = -3;
  Show(named, 1);
  EXPECT_EQ(View->PlayerName(named.Players[0]), "Player 3");
  EXPECT_EQ(TextOf(View->Content(), "report-party-value"), "0");
}

// Follows the selection through the tabs. A tab has its own slot of player, inspected spell and
// scroll position; OpenSpell also pushes the present place on a back stack, which the back button
// pops and a plain tab change empties.
TEST_F(ReportFrameTest, TabsRememberWhereTheReaderWasAndJumpsGoBack) {
  RunReport r = Party(3);
  Show(r, 2);
  EXPECT_EQ(View->SelectedPlayer(), 2);
  // DrawVersion changes when the screen is redrawn, so an equal value shows that nothing was
  // rebuilt.
  const int drawn = View->DrawVersion();
  TabButton(0).Clicked();
  EXPECT_EQ(View->DrawVersion(), drawn);  // the current tab: nothing

  View->ShowTab(2);
  // -1 stands for the whole party. The combat tab starts there on its first visit instead of
  // taking over player 2, and the overview's own choice of 2 is still there on return.
  EXPECT_EQ(View->SelectedPlayer(), -1);
  EXPECT_EQ(View->ScopeText(), "Whole run");
  View->ShowTab(0);
  EXPECT_EQ(View->SelectedPlayer(), 2);
  View->ShowTab(2);
  EXPECT_EQ(View->SelectedPlayer(), -1);
  // A fresh slot falls back to the first mage when the whole party was chosen.
  View->ShowTab(1);
  // The reader comes from the combat tab with -1 selected, but the builds tab shows a single mage,
  // so it picks id 1 and not the overview's 2.
  EXPECT_EQ(View->SelectedPlayer(), 1);

  // A spell jump from the overview and back.
  View->ShowTab(0);
  // The scroll area needs a layout pass before it has a content height to scroll in. The offset is
  // then read back, so the later comparison uses what the scroll area really accepted.
  Ui.Update(0.0f);
  View->MainScroll().SetOffset(40.0f);
  const float offset = View->MainScroll().Offset();
  View->OpenSpell(3, 7);
  EXPECT_EQ(View->CurrentTab(), 1);
  EXPECT_EQ(View->SelectedPlayer(), 3);
  EXPECT_EQ(View->InspectedAbility(), 7);
  auto* back = View->ContextBar().Find("report-back-to-context");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(static_cast<ui::KitButton*>(back)->Text(), "Back to team overview");
  // The click redraws the context bar, so the pointer is not used again; the bar is searched
  // afresh to see that the button is gone.
  static_cast<ui::KitButton*>(back)->Clicked();
  EXPECT_EQ(View->CurrentTab(), 0);
  EXPECT_EQ(View->SelectedPlayer(), 2);
  EXPECT_EQ(View->ContextBar().Find("report-back-to-context"), nullptr);
  // The old scroll position comes back after a layout pass, not within the click, so an update has
  // to run before it can be compared.
  Ui.Update(0.016f);
  EXPECT_EQ(View->MainScroll().Offset(), offset);

  // Another tab clears the back stack.
  View->OpenSpell(1, 5);
  ASSERT_NE(View->ContextBar().Find("report-back-to-context"), nullptr);
  View->ShowTab(2);
  EXPECT_EQ(View->HistoryDepth(), 0u);
  EXPECT_EQ(View->ContextBar().Find("report-back-to-context"), nullptr);
}

// Unpin reports whether there was something to close, so a caller can tell a used key press from
// an unused one: false, then true once after the overlay opened, then false again.
TEST_F(ReportFrameTest, UnpinJoiningAndArchiveStatus) {
  Show(Party(2));
  EXPECT_FALSE(View->Unpin());
  View->OpenOverlay();
  EXPECT_TRUE(View->Unpin());
  EXPECT_FALSE(View->Unpin());

  int raised = 0;
  View->ReturnToHub = [&raised] { ++raised; };
  View->PressReturnToHub();
  EXPECT_EQ(raised, 1);
  // Once joining has begun, neither the method nor the button's click may raise the callback
  // again, so the counter stays at 1.
  View->ShowHubJoining();
  View->PressReturnToHub();
  View->ReturnButton().Clicked();
  EXPECT_EQ(raised, 1);
  EXPECT_TRUE(View->ReturnStatus().Visible());
  EXPECT_EQ(View->ReturnStatus().Text(), "Joining the multiplayer hub\u2026");
  View->SetArchiveStatus("Saved on this device");
  EXPECT_EQ(View->ArchiveStatus().Text(), "Saved on this device");
  // Showing a report anew resets what the last one left behind: the archive text, the disabled
  // return button and the joining message.
  Show(Party(2));
  EXPECT_EQ(View->ArchiveStatus().Text(), "");
  EXPECT_TRUE(View->ReturnButton().EnabledSelf());
  EXPECT_FALSE(View->ReturnStatus().Visible());
}

using ReportRowsTest = ReportTest;

TEST_F(ReportRowsTest, ASpellMergesItsSectionsIntoOneEntry) {
  // Fireball is ability 1 in the catalogue's numbering as stored in reports.
  const int spell = static_cast<int>(sim::AbilityId::Fireball);
  // Three sources of one spell: 600 direct, and 100 and 300 from two reactions. They merge by
  // ability into a single entry of 1000, while the sections survive as the two segments 600 and
  // 400.
  const std::vector<RunReportSource> sources{Src(0, spell, 0, 0, 600), Src(1, spell, 0, 2, 100),
                                             Src(1, spell, 0, 1, 300)};
  const auto entries = RunReportView::DamageEntries(sources);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Total(), 1000.0);
  Show(Party(1));
  auto& holder = View->Content().Make<platform::ui::Element>();
  // With a player given, the row becomes a link to that player's build. The share is measured
  // against the fifth argument, so 1000 of 1000 reads 100%.
  auto& row = View->BuildDamageRow(holder, &View->Report()->Players[0], entries[0], 1, 1000, false);
  EXPECT_TRUE(row.HasClass("report-source-link"));
  EXPECT_EQ(All(row, "report-damage-segment").size(), 2u);
  const auto legend = All(row, "report-build-damage-split-value");
  ASSERT_EQ(legend.size(), 2u);
  EXPECT_EQ(legend[0]->Text(), "Direct 600");
  EXPECT_EQ(legend[1]->Text(), "Reaction 400");
  const auto kinds = All(row, "report-source-kind");
  ASSERT_EQ(kinds.size(), 2u);
  EXPECT_EQ(kinds[0]->Text().rfind("Spell", 0), 0u);
  // The reactions are listed with the larger one first, although the 100 of Steam was put in
  // before the 300 of Plasma.
  EXPECT_EQ(kinds[1]->Text(), "Reaction detail: Plasma 300 \u00B7 Steam 100");
  EXPECT_EQ(TextOf(row, "report-source-share"), "100%");
  EXPECT_NE(row.Tooltip().find(" \u00B7 Inspect Player 1 \u00B7 You's final build"),
            std::string::npos);
  // Without an icon set the glyph is the first letter in the element's ink.
  EXPECT_EQ(TextOf(row, "report-source-glyph"), entries[0].Name.substr(0, 1));

  // Without a player there is nobody to inspect, so the row is plain. A scale of 0 must give 0%
  // and zero-width segments instead of a division by zero.
  auto& plain = View->BuildDamageRow(holder, nullptr, entries[0], 2, 0, false);
  EXPECT_FALSE(plain.HasClass("report-source-link"));
  EXPECT_EQ(plain.Tooltip().find("Inspect"), std::string::npos);
  EXPECT_EQ(TextOf(plain, "report-source-share"), "0%");
  for (auto* segment : All(plain, "report-damage-segment"))
    EXPECT_EQ(segment->Resolved().Width.Value, 0.0f);
}

// Sources without a spell are grouped by their derived name. The two of 50 and 25 merge into Other
// damage with 75, which puts it ahead of Storm's 70, though neither part alone would be. The two
// entries of 40 tie.
TEST_F(ReportRowsTest, NamesAndRankingOfOtherDamage) {
  const std::vector<RunReportSource> sources{Src(0, 0, 3, 0, 50), Src(0, 0, 2, 0, 70),
                                             Src(0, 0, 3, 0, 25), Src(2, 0, 0, 0, 40),
                                             Src(1, 0, 1, 4, 40)};
  const auto entries = RunReportView::DamageEntries(sources);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Name, "Other damage");
  EXPECT_EQ(entries[0].Total(), 75.0);
  EXPECT_EQ(entries[1].Name, "Storm");
  // Equal totals in ordinal name order.
  EXPECT_EQ(entries[2].Name, "Burn");
  EXPECT_EQ(entries[3].Name, "Velmora");
  EXPECT_EQ(RunReportView::SourceName(Src(2, 0, 3, 0, 1)), "Volatile");
  EXPECT_EQ(RunReportView::SourceName(Src(2, 0, 2, 0, 1, true)), "Shock spread");
  EXPECT_EQ(RunReportView::SourceName(Src(2, 0, 1, 0, 1)), "Frost status");

  // Three equal amounts go in as Burn, Steam, Plasma and come out by name, so a tie does not
  // depend on the order of the input.
  const auto ordered =
      RunReportView::DamageEntries({Src(2, 0, 0, 0, 10), Src(1, 0, 0, 2, 10), Src(1, 0, 0, 1, 10)});
  ASSERT_EQ(ordered.size(), 3u);
  EXPECT_EQ(ordered[0].Name, "Burn");
  EXPECT_EQ(ordered[1].Name, "Plasma");
  EXPECT_EQ(ordered[2].Name, "Steam");
}

TEST_F(ReportRowsTest, TouchShowsThreeLeadingSourcesAndFoldsTheRest) {
  game::MobileInputMode::SetPreview(true);
  // The amounts fall from 100 to 94 without a tie, so it is fixed which three lead and which four
  // are folded.
  RunReport r = Party(1);
  // Seven names: Burn, Frost status, Storm status, Shock spread, Volatile, Plasma, Steam.
  r.Players[0].Sources = {Src(2, 0, 0, 0, 100),      Src(2, 0, 1, 0, 99), Src(2, 0, 2, 0, 98),
                          Src(2, 0, 2, 0, 97, true), Src(2, 0, 3, 0, 96), Src(1, 0, 0, 1, 95),
                          Src(1, 0, 0, 2, 94)};
  Show(r);
  auto* card = All(View->Content(), "report-damage-card").front();
  auto* content = All(*card, "report-source-content").front();
  std::size_t direct = 0;
  // Adds 1 per direct child with the class. The rows inside the fold are nested deeper, and a
  // search through the whole tree would count them as well.
  for (const auto& child : content->Children()) direct += child->HasClass("report-skill-source");
  EXPECT_EQ(direct, 3u);
  const auto folds = All(*content, "report-source-details");
  ASSERT_EQ(folds.size(), 1u);
  auto& fold = static_cast<platform::ui::Foldout&>(*folds[0]);
  EXPECT_EQ(fold.Header().Text(), "All 7 damage sources");
  EXPECT_FALSE(fold.Open());
  EXPECT_EQ(All(fold.Content(), "report-skill-source").size(), 4u);
}

// Walks the category bars through hover, edge clamping and press. The nine sources have distinct
// spells and section 0, so they make nine entries, all in the first category, and the second one
// stays empty.
TEST_F(ReportRowsTest, CategoryTooltipListsSixAndClampsToThePanel) {
  RunReport r = Party(1);
  for (int i = 0; i < 9; ++i) r.Players[0].Sources.push_back(Src(0, 1 + i, 0, 0, 100.0f + i));
  Show(r);
  auto buttons = All(View->Content(), "report-source-button");
  ASSERT_EQ(buttons.size(), 3u);
  const auto box = buttons[0]->Layout();
  Ui.PointerMove({box.X + box.Width / 2, box.Y + box.Height / 2});
  auto& tip = View->SourceTooltip();
  EXPECT_TRUE(tip.Visible());
  // The tooltip has to be the last child of the screen, so no sibling comes after it and covers
  // it.
  EXPECT_EQ(View->IndexOf(tip), static_cast<int>(View->ChildCount()) - 1);
  EXPECT_EQ(TextOf(tip, "report-tooltip-title"), "Direct hits");
  EXPECT_EQ(All(tip, "report-skill-source").size(), 6u);
  const auto notes = All(tip, "report-note");
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back()->Text(), "Select this bar to inspect all 9 sources.");
  // Over the bar and over one of its segments, the panel's own tooltip
  // (the segment's, the content's) never opens on top of it.
  Ui.Update(1.0f);
  EXPECT_EQ(Ui.ShownTooltip(), nullptr);
  const auto segment = All(*buttons[0], "report-damage-segment").front()->Layout();
  Ui.PointerMove({segment.X + 2.0f, segment.Y + segment.Height / 2});
  Ui.Update(1.0f);
  EXPECT_EQ(Ui.ShownTooltip(), nullptr);
  // A point near the right edge would push the tooltip out, so its left is held at the view's
  // width less 330 and at no less than 8. For a view 1280 wide that is 950.
  View->PositionSourceTooltip({1270, 700});
  Ui.Update(0.0f);
  const float width = View->Layout().Width;
  EXPECT_EQ(tip.Resolved().Inset.Left.Value, std::max(8.0f, width - 330.0f));
  View->PositionSourceTooltip({-100, -100});
  Ui.Update(0.0f);
  EXPECT_EQ(tip.Resolved().Inset.Left.Value, 8.0f);
  EXPECT_EQ(tip.Resolved().Inset.Top.Value, 8.0f);

  // A press keeps the drill-down open; a second press closes it.
  static_cast<platform::ui::Button*>(buttons[1])->Clicked();
  auto* drill = View->Content().Find("report-source-detail");
  ASSERT_NE(drill, nullptr);
  EXPECT_TRUE(drill->Visible());
  EXPECT_FALSE(tip.Visible());
  EXPECT_EQ(TextOf(*drill, "report-note"), "No damage recorded.");
  static_cast<platform::ui::Button*>(buttons[0])->Clicked();
  // The drill-down lists all nine sources, where the tooltip stopped at six.
  EXPECT_EQ(All(*drill, "report-skill-source").size(), 9u);
  static_cast<platform::ui::Button*>(buttons[0])->Clicked();
  EXPECT_FALSE(drill->Visible());
}

using ReportTeamTest = ReportTest;

TEST_F(ReportTeamTest, SharesCountTheUnattributedEntryAndKillsModeSticks) {
  RunReport r = Party(2);
  r.Players[0].Damage = 3000;
  r.Players[1].Damage = 1000;
  r.Players[0].Kills = 3;
  r.Players[1].Kills = 1;
  // The unattributed entry brings the total to 5000, so 3000 reads 60% and 1000 reads 20%. Without
  // it they would be 75% and 25%.
  r.Players.insert(r.Players.begin(), Mage(0, 0, 1000, "Unattributed"));
  Show(r);
  auto shares = All(View->Content(), "report-party-share");
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ(shares[0]->Text(), "60% of party");
  EXPECT_EQ(shares[1]->Text(), "20% of party");
  auto* row = All(View->Content(), "report-party-row").front();
  // Collects the roles of the row's direct children in order, so a swapped, missing or extra
  // column shows up in the comparison.
  std::vector<std::string> roles;
  for (const auto& cell : row->Children())
    for (const char* role :
         {"report-party-person", "report-party-damage", "report-party-taken", "report-party-count"})
      if (cell->HasClass(role)) roles.emplace_back(role);
  EXPECT_EQ(roles, (std::vector<std::string>{"report-party-person", "report-party-damage",
                                             "report-party-taken", "report-party-count",
                                             "report-party-count"}));

  const int drawn = View->DrawVersion();
  auto* kills = static_cast<ui::KitButton*>(
      All(View->Content(), "report-team-metrics").front()->Children()[1].get());
  // Switching to kills changes the row texts in place: the draw version stays the same and the
  // share becomes 3 of 4 kills, 75%. The mode outlasts a tab change but a new Show sets it back to
  // damage.
  kills->Clicked();
  EXPECT_EQ(View->DrawVersion(), drawn);
  EXPECT_TRUE(kills->HasClass("report-tab--active"));
  shares = All(View->Content(), "report-party-share");
  EXPECT_EQ(shares[0]->Text(), "75%");
  View->ShowTab(1);
  View->ShowTab(0);
  EXPECT_TRUE(View->KillsContribution());
  EXPECT_EQ(All(View->Content(), "report-party-share")[0]->Text(), "75%");
  Show(r);
  EXPECT_FALSE(View->KillsContribution());
}

// Durations are added over the players and sorted by total: Burn 6 + 2 = 8, Chill 4 + 4 = 8,
// Freeze 3. A status with zero seconds gets no cell.
TEST_F(ReportTeamTest, StatusDurationsByTotalAndColumns) {
  RunReport r = Party(2);
  r.Players[0].StatusSeconds.assign(10, 0.0f);
  r.Players[0].StatusSeconds[6] = 3;  // Freeze
  r.Players[0].StatusSeconds[1] = 6;  // Burn
  r.Players[0].StatusSeconds[2] = 4;  // Chill
  // This list ends at index 2 while the other has ten values, so summing must respect the length
  // of the shorter one.
  r.Players[1].StatusSeconds = {0, 2, 4};
  Show(r);
  const auto cells = All(View->Content(), "report-status-duration");
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(TextOf(*cells[0], "report-status-name"), "Burn");
  EXPECT_EQ(TextOf(*cells[0], "report-status-value"), "8.0 s");
  EXPECT_EQ(TextOf(*cells[1], "report-status-name"), "Chill");
  EXPECT_EQ(TextOf(*cells[2], "report-status-name"), "Freeze");
  EXPECT_EQ(TextOf(*cells[2], "report-status-value"), "3.0 s");

  // The same 700 px hold four columns with the flag set and three without it. The count stays
  // between 1 and 5: 100 px still give one column, and 2000 px no more than five.
  EXPECT_EQ(RunReportView::StatusColumns(700, true), 4);
  EXPECT_EQ(RunReportView::StatusColumns(700, false), 3);
  EXPECT_EQ(RunReportView::StatusColumns(100, false), 1);
  EXPECT_EQ(RunReportView::StatusColumns(2000, true), 5);

  auto& holder = View->Content().Make<platform::ui::Element>();
  holder.SetStyle("width", "700px");
  // The pointers lead into the report on show, so they are used before the next Show replaces it.
  std::vector<const net::RunReportPlayer*> players{&View->Report()->Players[0]};
  View->Statuses(holder, players, true);
  // The column count follows from the holder's measured width, so layout has to run before the
  // cells are read. Four columns at 700 px make a cell 25 percent wide.
  Ui.Update(0.0f);
  Ui.Update(0.0f);
  const auto inset = All(holder, "report-status-duration");
  ASSERT_FALSE(inset.empty());
  EXPECT_EQ(inset[0]->Resolved().Width.Value, 25.0f);

  RunReport none = Party(1);
  Show(none);
  const auto notes = All(*All(View->Content(), "report-statuses").front(), "report-note");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0]->Text(), "No applied status time recorded.");
}

using ReportChartTest = ReportTest;

// Makes rooms in floors of six: index 7 is Floor 2, Room 2, and index 19 is Floor 4, Room 2.
// Damage is cumulative and grows evenly, so after 20 checkpoints player 1 stands at 2000 and
// player 2 at 1000.
RunReport Checkpoints(int count) {
  RunReport r = Party(2);
  for (int i = 0; i < count; ++i) {
    net::RunReportCheckpoint c;
    c.Floor = 1 + i / 6;
    c.Room = 1 + i % 6;
    c.Players = {Mage(1, 0, 100.0f * (i + 1)), Mage(2, 1, 50.0f * (i + 1))};
    r.Checkpoints.push_back(c);
  }
  return r;
}

TEST_F(ReportChartTest, WidthsAxisKeysAndHeight) {
  game::MobileInputMode::SetPreview(true);
  RunReportChart touch(Checkpoints(3), nullptr);
  EXPECT_EQ(touch.Width(), 460.0f);
  // Three slots of 56 plus the fixed 94 would need just 262 px. The chart is 460 wide, so the
  // slots are stretched to (460 - 94) / 3 = 122.
  EXPECT_EQ(touch.Spacing(), 122.0f);
  game::MobileInputMode::Reset();

  std::vector<int> picked;
  RunReportChart chart(Checkpoints(20), [&picked](int i) { picked.push_back(i); });
  EXPECT_EQ(chart.Width(), 1214.0f);
  EXPECT_EQ(chart.Spacing(), 56.0f);
  // A top of 2,000 gives step 500.
  EXPECT_EQ(chart.Axis()[0]->Text(), "2,000");
  EXPECT_EQ(chart.Axis()[3]->Text(), "500");
  // TogglePlayer returns whether the player is visible after the call. With both hidden there is
  // no maximum to scale by, and the axis falls back to 4 down to 0 instead of dividing by nothing.
  EXPECT_FALSE(chart.TogglePlayer(1));
  EXPECT_FALSE(chart.TogglePlayer(2));
  std::vector<std::string> axis;
  for (auto* label : chart.Axis()) axis.push_back(label->Text());
  EXPECT_EQ(axis, (std::vector<std::string>{"4", "3", "2", "1", "0"}));
  EXPECT_TRUE(chart.Series(1).empty());
  EXPECT_TRUE(chart.TogglePlayer(1));

  // With nothing selected, the right arrow reports checkpoint 0. At either end an arrow reports
  // the end again, and Select itself reports nothing, which gives the four picks 0, 19, 0, 19.
  EXPECT_TRUE(chart.PressKey(platform::Key::RightArrow));
  chart.Select(19);
  EXPECT_TRUE(chart.PressKey(platform::Key::RightArrow));
  chart.Select(0);
  EXPECT_TRUE(chart.PressKey(platform::Key::LeftArrow));
  EXPECT_TRUE(chart.PressKey(platform::Key::End));
  EXPECT_FALSE(chart.PressKey(platform::Key::A));
  EXPECT_EQ(picked, (std::vector<int>{0, 19, 0, 19}));
  // PressKey reports the target but does not select it: End reported 19, yet point 0 is still
  // marked from the last Select. The owner of the callback has to call Select.
  EXPECT_TRUE(chart.Point(0).HasClass("report-chart-point--selected"));
  // An index outside 0 to 19 clears the selection and takes the mark off the point.
  chart.Select(20);
  EXPECT_EQ(chart.Selection(), -1);
  chart.Select(-2);
  EXPECT_FALSE(chart.Point(0).HasClass("report-chart-point--selected"));

  // The height has a floor of 160, and the baseline lies 56 px above the bottom, at 104. A
  // difference of 0.3 px afterwards leaves the height as it is.
  chart.SetViewportHeight(100);
  EXPECT_EQ(chart.Height(), 160.0f);
  EXPECT_EQ(chart.Bottom(), 104.0f);
  chart.SetViewportHeight(160.3f);
  EXPECT_EQ(chart.Height(), 160.0f);
}

TEST_F(ReportChartTest, ScrollsSidewaysWithThePinnedAxis) {
  auto& scroll = Root().Make<ui::ReportChartScroll>();
  scroll.SetStyle("width", "600px");
  auto& chart = scroll.Content().Make<RunReportChart>(Checkpoints(20), nullptr);
  chart.AttachScroll(&scroll);
  Ui.Update(0.0f);
  Ui.Update(0.0f);
  EXPECT_EQ(chart.Width(), 1214.0f);
  chart.RevealCheckpoint(19);
  // The scroll moves just far enough to bring the right edge of slot 19 into view: 1064 + 78 + 56
  // = 1198, less the 600 px of the viewport, is 598.
  EXPECT_EQ(scroll.Offset(), 56.0f * 19 + 78 + 56 - 600);
  Ui.Update(0.0f);
  // The gutter lies within the scrolled content, so its left inset has to equal the offset for the
  // axis to stay put on screen. It is read after an update, once the new style is resolved.
  EXPECT_EQ(chart.AxisGutter().Resolved().Inset.Left.Value, scroll.Offset());
  chart.RevealCheckpoint(0);
  EXPECT_EQ(scroll.Offset(), 0.0f);
  chart.AttachScroll(nullptr);
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(ReportFrameTest, TouchFitsTheSafeAreaAndUndoesItOffTouch) {
  Show(Party(1));
  // On a screen of 1280 by 720 this leaves 40 px free at the left and right, 20 at the top and 0
  // at the bottom. With a 12 px margin added, the insets are 52, 52, 32 and 12; mixing up the y
  // direction would swap top and bottom.
  Host.SetSafeArea({40, 0, 1200, 700});  // screen pixels, y up
  game::MobileInputMode::SetPreview(true);
  // The fit is not applied at once but as time passes; the two steps add up to 0.11 s, the same
  // time given below for undoing it. One more update resolves the new insets.
  Ui.Update(0.05f);
  Ui.Update(0.06f);
  ASSERT_TRUE(View->TouchFitApplied());
  Ui.Update(0.0f);
  const auto& inset = View->Resolved().Inset;
  EXPECT_EQ(inset.Left.Value, 52.0f);
  EXPECT_EQ(inset.Right.Value, 52.0f);
  EXPECT_EQ(inset.Top.Value, 32.0f);
  EXPECT_EQ(inset.Bottom.Value, 12.0f);
  game::MobileInputMode::Reset();
  Ui.Update(0.11f);
  EXPECT_FALSE(View->TouchFitApplied());
  Ui.Update(0.0f);
  EXPECT_EQ(View->Resolved().Inset.Left.Value, 0.0f);
}

// Width alone sets the compact and narrow classes. The header leaves the fixed body for the
// scrolled content when touch is on and the view is small, and it returns to first place in the
// body when there is room again.
TEST_F(ReportFrameTest, CompactClassesFollowTheWidthAndTouchHeadersScrollAway) {
  Show(Party(1));
  View->FitToSize(1000, 700);
  EXPECT_TRUE(View->HasClass("report-compact"));
  EXPECT_FALSE(View->HasClass("report-narrow-viewport"));
  View->FitToSize(700, 700);
  EXPECT_TRUE(View->HasClass("report-narrow-viewport"));
  EXPECT_EQ(View->Header().Parent(), &View->Body());
  game::MobileInputMode::SetPreview(true);
  View->FitToSize(700, 400);
  EXPECT_EQ(View->Header().Parent(), &View->Content());
  // A draw refills the content, so the header living inside it must be kept and put back as the
  // first child.
  View->Draw();
  EXPECT_EQ(View->Header().Parent(), &View->Content());
  EXPECT_EQ(View->Content().IndexOf(View->Header()), 0);
  View->FitToSize(1200, 700);
  EXPECT_EQ(View->Header().Parent(), &View->Body());
  EXPECT_EQ(View->Body().IndexOf(View->Header()), 0);
  EXPECT_FALSE(View->HasClass("report-compact"));
}

}  // namespace
}  // namespace velmora::testing

namespace velmora::testing {
namespace {

TEST_F(ReportFrameTest, TabSlotsKeepTheInspectedItemAndTheScroll) {
  Show(Party(3), 1);
  Ui.Update(0.0f);
  View->MainScroll().SetOffset(60.0f);
  const float offset = View->MainScroll().Offset();
  // An offset of 0 would make the later checks meaningless, since a restored position could not be
  // told from a reset one.
  ASSERT_GT(offset, 0.0f);
  // Leaves the overview for player 3 and ability 9 on the builds tab. These belong to that tab's
  // slot: the overview comes back with player 1 and no ability, the builds tab with 3 and 9.
  View->Navigate(1, 3, 9);
  View->ShowTab(2);
  EXPECT_EQ(View->SelectedCheckpoint(), -1);
  View->ShowTab(1);
  EXPECT_EQ(View->SelectedPlayer(), 3);
  EXPECT_EQ(View->InspectedAbility(), 9);
  View->ShowTab(0);
  EXPECT_EQ(View->SelectedPlayer(), 1);
  EXPECT_EQ(View->InspectedAbility(), 0);
  EXPECT_EQ(View->MainScroll().Offset(), 0.0f);  // restored after the next pass
  Ui.Update(0.016f);
  EXPECT_EQ(View->MainScroll().Offset(), offset);
  // A later draw cancels a pending restore.
  View->ShowTab(1);
  View->ShowTab(0);
  // The draw comes before the update that would have restored the offset, so the position stays at
  // 0.
  View->Draw();
  Ui.Update(0.016f);
  EXPECT_EQ(View->MainScroll().Offset(), 0.0f);
}

TEST_F(ReportTeamTest, RowsAndCardsJumpIntoTheBuildsTab) {
  RunReport r = Party(2);
  r.Players[1].Build.Abilities = {static_cast<int>(sim::AbilityId::IceLance)};
  Show(r, 1);
  const auto previews = All(View->Content(), "report-build-preview");
  ASSERT_EQ(previews.size(), 2u);
  EXPECT_EQ(TextOf(*previews[0], "report-preview-facets"), "No facets taken");
  const auto spells = All(*previews[1], "report-preview-spell");
  ASSERT_FALSE(spells.empty());
  EXPECT_EQ(spells[0]->Tooltip().rfind("Inspect ", 0), 0u);
  // The jump redraws the content, so the pointers found before it are not used again. After the
  // way back, the party rows are searched anew.
  static_cast<platform::ui::Button*>(spells[0])->Clicked();
  EXPECT_EQ(View->CurrentTab(), 1);
  EXPECT_EQ(View->SelectedPlayer(), 2);
  EXPECT_EQ(View->InspectedAbility(), static_cast<int>(sim::AbilityId::IceLance));
  static_cast<ui::KitButton*>(View->ContextBar().Find("report-back-to-context"))->Clicked();
  static_cast<ui::KitButton*>(All(View->Content(), "report-party-row")[1])->Clicked();
  EXPECT_EQ(View->CurrentTab(), 1);
  EXPECT_EQ(View->SelectedPlayer(), 2);
  // No spell requested: the inspector opens on the first loadout tile.
  EXPECT_EQ(View->InspectedAbility(), static_cast<int>(sim::AbilityId::IceLance));
  EXPECT_EQ(TextOf(*View->Inspector(), "report-eyebrow"), "Selected spell \u00B7 LMB");
}

// Two players cast the same spell and one also has damage without a spell. The three sources make
// two rows, 400 and 50, because the spell is merged over its owners.
TEST_F(ReportRowsTest, CombatScopeListsEntriesWithTheirOwners) {
  const int spell = static_cast<int>(sim::AbilityId::Fireball);
  RunReport r = Party(2);
  r.Players[0].Sources = {Src(0, spell, 0, 0, 100)};
  r.Players[1].Sources = {Src(0, spell, 0, 0, 300), Src(0, 0, 2, 0, 50)};
  Show(r, 1);
  View->ShowTab(2);
  auto& holder = Root().Make<platform::ui::Element>();  // outlives the screen's redraws
  View->Sources(&holder, View->ScopedPlayers());
  EXPECT_EQ(TextOf(holder, "report-note"), "Whole party \u00B7 Whole run");
  EXPECT_EQ(TextOf(holder, "report-source-total-value"), "450");
  const auto rows = All(holder, "report-build-damage-row");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0]->HasClass("report-source-link"));
  // The merged row can link to one build only, and here it is that of player 2, who dealt 300 of
  // the 400. The row without a spell has nothing to inspect and is no link.
  EXPECT_NE(rows[0]->Tooltip().find("Inspect Player 2's final build"), std::string::npos);
  EXPECT_FALSE(rows[1]->HasClass("report-source-link"));
  EXPECT_EQ(TextOf(*rows[1], "report-source-kind"), "Other damage");
  EXPECT_EQ(TextOf(*rows[1], "report-source-name"), "Storm");

  // A second fill replaces the first; an empty scope says so.
  RunReport quiet = Party(1);
  Show(quiet, 1);
  View->ShowTab(2);
  View->Sources(&holder, View->ScopedPlayers());
  EXPECT_EQ(All(holder, "report-source-content").size(), 1u);
  EXPECT_TRUE(All(holder, "report-build-damage-row").empty());
  EXPECT_EQ(All(holder, "report-note").back()->Text(), "No damage recorded in this scope.");
}

}  // namespace
}  // namespace velmora::testing

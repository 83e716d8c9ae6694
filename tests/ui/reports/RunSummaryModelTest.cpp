// The summary model's clock and damage texts, the shared report figures, and
// a summary made from a run.
#include <gtest/gtest.h>

#include "sim/core/RunState.h"
#include "sim/core/stats/SkillTree.h"
#include "ui/reports/ReportText.h"
#include "ui/reports/RunSummaryModel.h"

namespace {

using ui::RunSummaryModel::DamageText;
using ui::RunSummaryModel::TimeText;

// Seconds are cut, not rounded, so 3599.9 stays 59:59, and negative input reads 0:00. From 3600 on
// an hours field appears and minutes are padded: 3723 is 3600 + 2 * 60 + 3, hence 1:02:03.
TEST(RunSummaryModelTest, TimeTextTruncatesAndSwitchesFormAtAnHour) {
  const std::vector<std::pair<float, std::string>> cases{
      {-5.0f, "0:00"},      {0.9f, "0:00"},       {247.0f, "4:07"},      {3599.9f, "59:59"},
      {3600.0f, "1:00:00"}, {3723.0f, "1:02:03"}, {36000.0f, "10:00:00"}};
  for (const auto& [seconds, text] : cases) EXPECT_EQ(TimeText(seconds), text) << seconds;
}

TEST(RunSummaryModelTest, DamageTextRoundsAndTurnsToThousandsAtTenThousand) {
  // The raw value has 32 fraction bits, so this is 9999.5. The form is chosen before rounding: the
  // value is still below ten thousand, so it becomes 10000 and not 10.0k.
  EXPECT_EQ(DamageText(sim::SimScalar::FromRaw((9999LL << 32) + (1LL << 31))), "10000");
  EXPECT_EQ(DamageText(sim::SimScalar(10000)), "10.0k");
  EXPECT_EQ(DamageText(sim::SimScalar(32450)), "32.5k");
  EXPECT_EQ(DamageText(sim::SimScalar(0)), "0");
}

TEST(RunSummaryModelTest, ReportFiguresAreInvariant) {
  using ui::ReportText::Number;
  using ui::ReportText::Percent;
  EXPECT_EQ(Number(12480.4), "12,480");
  EXPECT_EQ(Number(-3.0), "0");
  // Rounding comes before grouping, so 999.5 gains a comma.
  EXPECT_EQ(Number(999.5), "1,000");
  EXPECT_EQ(Number(1234567.0), "1,234,567");
  EXPECT_EQ(Percent(42.46, 100.0), "42.5%");
  EXPECT_EQ(Percent(100.0, 100.0), "100%");
  // A zero total gives 0% instead of a division by zero.
  EXPECT_EQ(Percent(5.0, 0.0), "0%");
  EXPECT_EQ(ui::ReportText::OneDecimal(9.0), "9.0");
}

TEST(RunSummaryModelTest, FromSkipsUnknownNodesAndSumsThePartysTotals) {
  const auto& tree = sim::SkillTree::Full();
  // -1 means not found yet. Taking ids from the tree keeps the test independent of how nodes are
  // numbered.
  std::int32_t keystone = -1;
  std::int32_t small = -1;
  for (const auto& node : tree->Nodes()) {
    if (keystone < 0 && node.Kind == sim::NodeKind::Keystone) keystone = node.Id;
    if (small < 0 && node.Kind == sim::NodeKind::Small) small = node.Id;
  }
  ASSERT_GE(keystone, 0);
  sim::RunState run(nullptr, tree);
  run.Floor = 3;
  run.Room = 5;
  run.Stats.Kills[0] = 4;
  run.Stats.Kills[2] = 3;
  run.Stats.ElitesKilled = 2;
  run.Stats.DamageDealt = sim::SimScalar(32400);
  run.Stats.Reactions[1] = 2;
  run.Stats.Reactions[3] = 5;
  run.Stats.GoldEarned = 77;
  sim::RunPlayer member;
  member.Class = sim::ClassId::Cryomancer;
  member.Level = 9;
  // Just the keystone may come back: the small node is of another kind, and 987654 plays the id
  // the tree lacks.
  member.Learned = {small, 987654, keystone};
  member.Equipped[1] = static_cast<sim::RelicId>(3);
  member.Tiers[1] = 2;
  const auto summary = ui::RunSummaryModel::From(run, member, 0, "Ada");
  EXPECT_EQ(summary.Keystones, std::vector<std::int32_t>{keystone});
  EXPECT_EQ(summary.BuildLine, "Cryomancer \u00B7 Level 9");
  EXPECT_EQ(summary.Kills, 7);
  EXPECT_EQ(summary.Elites, 2);
  EXPECT_EQ(summary.DamageText, "32.4k");
  EXPECT_EQ(summary.Gold, 77);
  // 2 + 5 from indices 1 and 3; the pairs below keep those indices and drop the zero counts.
  EXPECT_EQ(summary.Reactions, 7);
  EXPECT_EQ(summary.ReactionCounts,
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 2}, {3, 5}}));
  EXPECT_EQ(summary.Equipment, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 2}}));
  EXPECT_EQ(summary.Name, "Ada");
  // rfind from position 0 can match only at the start, so the text after this prefix is left open.
  EXPECT_EQ(summary.Where.rfind("Floor 3 \u00B7 Room 5 \u00B7 ", 0), 0u);
}

}  // namespace

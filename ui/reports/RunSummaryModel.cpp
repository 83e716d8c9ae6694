/*
 * Condenses a run's state and one member into a net::RunSummary of ready-made text, counts and
 * ids. From does the assembly and calls the other functions for the time, damage and equipment
 * parts. Kills, damage, gold and reactions come from the run's own statistics, while the build
 * line, keystones and equipment come from the member passed in.
 */
#include "ui/reports/RunSummaryModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sim/core/RunState.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/TuningCore.h"
#include "ui/reports/ReportText.h"

namespace ui::RunSummaryModel {

std::string TimeText(float seconds) {
  // NaN and negatives read as zero; truncation toward zero is what a clock shows.
  const double whole = std::isfinite(seconds) ? std::trunc(static_cast<double>(seconds)) : 0.0;
  // Infinity also becomes 0, so the cast never sees a non-finite value. 3725.9 seconds gives 3725
  // and prints as 1:02:05; 59.9 prints as 0:59.
  const long long total = whole > 0.0 ? static_cast<long long>(whole) : 0;
  char text[48];
  if (total < 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  return text;
}

float TicksToSeconds(std::int32_t ticks) {
  return sim::ToSingle(sim::SimScalar(ticks) * sim::Tuning::TickSeconds);
}

std::string DamageText(sim::SimScalar damage) {
  char text[48];
  // The test uses the unrounded value: 9999.6 stays below it and prints as 10000 without the k,
  // while 12345 is passed on as 12.345.
  if (damage >= sim::SimScalar(10000)) {
    const double thousands = sim::ToSingle(damage / sim::SimScalar(1000));
    return ReportText::OneDecimal(thousands) + "k";
  }
  {
    // Rounding first sends halves away from zero, so 2.5 prints as 3; %.0f alone would typically
    // give 2.
    std::snprintf(text, sizeof text, "%.0f",
                  std::round(static_cast<double>(sim::ToSingle(damage))));
  }
  return text;
}

std::vector<std::pair<std::int32_t, std::int32_t>> EquipmentOf(const sim::RunPlayer& member) {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (std::size_t slot = 0; slot < member.Equipped.size(); ++slot) {
    const auto relic = static_cast<std::int32_t>(member.Equipped[slot]);
    // Empty slots are dropped, so a pair's position in the result is not its slot number.
    if (relic != 0) out.emplace_back(relic, member.Tiers[slot]);
  }
  return out;
}

net::RunSummary From(const sim::RunState& run, const sim::RunPlayer& member, std::int32_t tick,
                     const std::string& name) {
  net::RunSummary summary;
  // Index 0 is left out here and therefore also from the total below, which sums these pairs.
  for (std::size_t r = 1; r < run.Stats.Reactions.size(); ++r)
    if (run.Stats.Reactions[r] >= 1)
      summary.ReactionCounts.emplace_back(static_cast<std::int32_t>(r), run.Stats.Reactions[r]);
  summary.Where = "Floor " + std::to_string(run.Floor) + " \u00B7 Room " +
                  std::to_string(run.Room) + " \u00B7 " +
                  TimeText(TicksToSeconds(run.SurvivedTicks(tick))) + " survived";
  summary.Name = name;
  summary.BuildLine =
      std::string(sim::NameOf(member.Class)) + " \u00B7 Level " + std::to_string(member.Level);
  // Without a tree the keystones stay empty; learned ids the tree doesn't find are skipped.
  if (run.Tree)
    for (const std::int32_t id : member.Learned)
      if (const sim::SkillNode* node = run.Tree->Get(id);
          node != nullptr && node->Kind == sim::NodeKind::Keystone)
        summary.Keystones.push_back(id);
  summary.Equipment = EquipmentOf(member);
  for (const std::int32_t kills : run.Stats.Kills) summary.Kills += kills;
  summary.Elites = run.Stats.ElitesKilled;
  summary.DamageText = DamageText(run.Stats.DamageDealt);
  summary.Gold = run.Stats.GoldEarned;
  for (const auto& pair : summary.ReactionCounts) summary.Reactions += pair.second;
  return summary;
}

}  // namespace ui::RunSummaryModel

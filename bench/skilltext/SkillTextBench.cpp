// Resolving each ability's description against a full sheet (every tree
// node's modifiers and rules), the regular-expression pre-pass included.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "ui/skilltext/SkillText.h"

namespace {

// Static initialisation registers one benchmark for each ability whose template isn't empty; each
// run then resolves that ability's text against one shared sheet, built on first call and reused
// by later benchmarks.
const sim::StatSheet& FullSheet() {
  static const sim::StatSheet sheet = [] {
    std::vector<sim::Modifier> modifiers;
    std::vector<sim::RuleId> rules;
    for (const sim::SkillNode& node : sim::SkillTree::Full()->Nodes()) {
      modifiers.insert(modifiers.end(), node.Modifiers.begin(), node.Modifiers.end());
      // One entry per node, unfiltered, so repeated rules stay in.
      rules.push_back(node.Rule);
    }
    return sim::StatSheet(modifiers, rules);
  }();
  return sheet;
}

void Describe(benchmark::State& state, sim::AbilityId id) {
  // Fetched before the loop, so building the sheet stays out of the timings.
  const sim::StatSheet& sheet = FullSheet();
  for (auto _ : state) {
    ui::SkillDescription d = ui::SkillText::Ability(id, &sheet, 1, sim::Element::Fire);
    benchmark::DoNotOptimize(d.Text.data());
  }
}

const bool Registered = [] {
  // Ids run from 1 through Bolt; an enumerator valued above Bolt would get no benchmark.
  for (int a = 1; a <= static_cast<int>(sim::AbilityId::Bolt); ++a) {
    const auto id = static_cast<sim::AbilityId>(a);
    if (ui::SkillText::AbilityTemplate(id).empty()) continue;
    // The lambda copies id because it runs after this loop has ended.
    benchmark::RegisterBenchmark(("Describe/" + sim::ToString(id)).c_str(),
                                 [id](benchmark::State& s) { Describe(s, id); })
        ->Unit(benchmark::kMicrosecond);
  }
  return true;
}();

}  // namespace

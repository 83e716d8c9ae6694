/*
 * Turns a run member into plain records for the bench screen to draw, without changing the member.
 * Rows puts Bolt first and then the draftable abilities, building each through Row, while Ultimate
 * describes the held ultimate and its facet options. The toggle and facet records carry ready-made
 * actions, so a button only has to send one.
 */
#include "ui/screens/KitBenchModel.h"

#include "sim/core/RunState.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/stats/KitsQueries.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillText.h"

namespace ui::KitBenchModel {

BenchAbility Row(const sim::RunPlayer& member, sim::AbilityId id) {
  BenchAbility row;
  row.Ability = id;
  const int position = sim::KitsQueries::Position(member, id);
  row.Held = position >= 0;
  int filled = 0;
  if (row.Held) {
    const auto p = static_cast<std::size_t>(position);
    // Facets keeps two slots per held ability: the one at position 1 owns entries 2 and 3. An
    // ability that is not held has no position, so its slots are not read.
    filled = (member.Facets[2 * p] != sim::FacetId::None ? 1 : 0) +
             (member.Facets[2 * p + 1] != sim::FacetId::None ? 1 : 0);
  }
  for (const sim::FacetDef* def : sim::FacetCatalog::For(id)) {
    BenchFacet facet;
    facet.Facet = def->Id;
    facet.Tier = row.Held ? sim::KitsQueries::Tier(member, id, def->Id) : 0;
    // With both slots taken, only a facet already at tier 1 or higher stays settable.
    facet.CanSet = row.Held && (facet.Tier > 0 || filled < 2);
    for (int t = 0; t < 4; ++t)
      facet.Set[static_cast<std::size_t>(t)] = sim::PlayerAction::SetKit(id, def->Id, t);
    row.Facets.push_back(facet);
  }
  // The limit matters only for adding; a held ability can be removed even when the spellbook is
  // full.
  row.CanToggle = id != sim::AbilityId::Bolt &&
                  (row.Held || static_cast<int>(member.Spellbook.size()) < ActiveLimit);
  row.Toggle = sim::PlayerAction::SetKit(id, sim::FacetId::None, row.Held ? 0 : 1);
  return row;
}

std::vector<BenchAbility> Rows(const sim::RunPlayer& member) {
  std::vector<BenchAbility> rows;
  rows.push_back(Row(member, sim::AbilityId::Bolt));
  for (const auto id : sim::FacetCatalog::Draftable()) rows.push_back(Row(member, id));
  return rows;
}

BenchUltimate Ultimate(const sim::RunPlayer& member) {
  BenchUltimate out;
  const sim::AbilityId u = member.Ultimate;
  out.Ultimate = u;
  out.Facet = member.UltimateFacet;
  BenchChoice self;
  self.Ultimate = u;
  self.Name = BuildText::AbilityName(u);
  self.Held = true;
  // A placeholder action: the screen draws this entry as a disabled button with no callback.
  self.Set = sim::PlayerAction(static_cast<sim::ActionKind>(0), 0, sim::AbilityId::None);
  out.Ultimates.push_back(self);
  for (int option = 0; option < 3; ++option) {
    BenchChoice choice;
    choice.Ultimate = u;
    choice.Option = option;
    choice.Name =
        option == 0 ? std::string(NoneName) : std::string(SkillText::UltimateFacetName(u, option));
    // Option 0 counts as held while the member has no ultimate facet.
    choice.Held = option == member.UltimateFacet;
    choice.CanSet = u != sim::AbilityId::None;
    choice.Set = sim::PlayerAction::ChooseUltimateFacet(option);
    out.Facets.push_back(choice);
  }
  return out;
}

std::string ActivesText(const sim::RunPlayer& member) {
  return std::to_string(member.Spellbook.size()) + " / " + std::to_string(ActiveLimit) + " actives";
}

}  // namespace ui::KitBenchModel

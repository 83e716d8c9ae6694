#pragma once
// The game's one passive skill tree: its 106 nodes, links, effects, layout and
// texts. Ids, links and effects travel in saves and reports: never change them.
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/SkillTree.h"

namespace sim::SkillTreeData {

// New node objects on every call, index equal to id.
std::vector<SkillNode> Nodes();
SkillTree Build();

constexpr Modifier Inc(StatId stat, SimScalar fraction) noexcept {
  return Modifier::Increased(stat, fraction);
}
constexpr Modifier Flat(StatId stat, SimScalar amount) noexcept {
  return Modifier::Flat(stat, amount);
}
constexpr Modifier More(StatId stat, SimScalar multiplier) noexcept {
  return Modifier::More(stat, multiplier);
}

}  // namespace sim::SkillTreeData

/*
 * Builds one immutable tree of eleven nodes whose ids, links and positions the tests beside it
 * spell out in their expected paths, so a changed link or id changes those numbers too. TreeNode
 * fills in one plain Fire node, and SmallTree pushes them in id order, patching area, class limit
 * and exclusions onto the node just pushed.
 */
#pragma once
// A small hand-made tree for the plan, state and graph tests.
//
//   0 Start ── 1 ── 2 ── 3          10 Keystone (links 3 and 5)
//   │
//   ├── 4 ── 5
//   └── 6 (Cryomancer only) ── 7 (excludes 8 and 9) ── 8      9 (no links)
#include <memory>
#include <vector>

#include "sim/core/stats/SkillTree.h"

namespace ui::testing {

inline sim::SkillNode TreeNode(std::int32_t id, sim::NodeKind kind, std::vector<std::int32_t> links,
                               int x = 0, int y = 0) {
  sim::SkillNode node;
  node.Id = id;
  node.Kind = kind;
  node.Name = "Node " + std::to_string(id);
  node.Neighbours = std::move(links);
  node.Layout = sim::Vec2(sim::SimScalar(x), sim::SimScalar(y));
  node.Area = sim::TreeArea::Fire;
  return node;
}

inline std::shared_ptr<const sim::SkillTree> SmallTree() {
  using K = sim::NodeKind;
  std::vector<sim::SkillNode> nodes;
  // Each link is written at one end only: 1 lists 2 but 2 does not list 1, and 10 lists nothing
  // although 3 and 5 lead to it.
  nodes.push_back(TreeNode(0, K::Start, {1, 4, 6}, 500, 470));
  nodes.back().Area = sim::TreeArea::Hub;
  nodes.push_back(TreeNode(1, K::Small, {2}, 560, 470));
  nodes.push_back(TreeNode(2, K::Small, {3}, 620, 470));
  nodes.push_back(TreeNode(3, K::Notable, {10}, 680, 470));
  nodes.push_back(TreeNode(4, K::Small, {5}, 500, 530));
  nodes.push_back(TreeNode(5, K::Small, {10}, 560, 590));
  nodes.push_back(TreeNode(6, K::Small, {7}, 440, 470));
  nodes.back().ClassOnly = sim::ClassId::Cryomancer;
  nodes.push_back(TreeNode(7, K::Small, {8}, 380, 470));
  nodes.back().ExclusiveWith = {8, 9};
  nodes.push_back(TreeNode(8, K::Small, {}, 320, 470));
  // Exclusion is written at both ends: 7 names 8 and 9, and each of them names 7.
  nodes.back().ExclusiveWith = {7};
  nodes.push_back(TreeNode(9, K::Small, {}, 320, 530));  // linked to nothing
  nodes.back().ExclusiveWith = {7};
  nodes.push_back(TreeNode(10, K::Keystone, {}, 680, 590));
  return std::make_shared<const sim::SkillTree>(std::move(nodes));
}

}  // namespace ui::testing

/*
 * Keeps a draft list of skill nodes and tests whether a target can join it. Check asks for a path
 * from the learned and planned nodes together, then tests that path; Plan appends it. Removal goes
 * through Reconnect, which runs the breadth-first Reach and drops planned nodes it did not get to.
 * Changes to the list raise Version, which callers can put in a cache key. Reach refills shared
 * scratch members, so _reached and _order hold the result of the latest search only.
 */
#include "ui/screens/tree/TreePlan.h"

#include <algorithm>

namespace ui {

namespace {

bool Holds(TreePlan::Ids ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

TreePlan::TreePlan() {
  _nodes.reserve(32);
  _seeds.reserve(64);
  _order.reserve(32);
}

bool TreePlan::Contains(std::int32_t id) const {
  return std::find(_nodes.begin(), _nodes.end(), id) != _nodes.end();
}

void TreePlan::Clear() {
  // An empty plan leaves Version alone, so views keyed on it do not recompute for nothing.
  if (_nodes.empty()) return;
  _nodes.clear();
  ++Version;
}

PlanRefusal TreePlan::Check(const sim::SkillTree& tree, Ids learned, int points, sim::ClassId cls,
                            std::int32_t target, std::vector<std::int32_t>& path) const {
  path.clear();
  if (tree.Get(target) == nullptr) return PlanRefusal::Unknown;
  if (Holds(learned, target)) return PlanRefusal::Learned;
  // None with an empty path means already planned; Plan takes that as nothing to do and does not
  // raise Version.
  if (Contains(target)) return PlanRefusal::None;
  std::vector<std::int32_t> list = PathFor(tree, learned, target);
  if (list.empty()) return PlanRefusal::NotConnected;
  for (std::int32_t id : list) {
    const sim::SkillNode* node = tree.Get(id);
    if (node == nullptr) continue;
    // The first blocked step on the path decides the refusal, so an open target can still be
    // refused for a node it must pass through. The budget is tested after the loop: with 5 points,
    // 3 planned and a path of 3, 2 < 3 gives NoPoints.
    if (node->ClassOnly.has_value() && *node->ClassOnly != cls) return PlanRefusal::ClassOnly;
    if (ExcludedBy(tree, learned, *node) != nullptr) return PlanRefusal::Excluded;
  }
  // In 64 bits: the budget is often the largest int.
  if (static_cast<std::int64_t>(points) - Count() < static_cast<std::int64_t>(list.size()))
    return PlanRefusal::NoPoints;
  path = std::move(list);
  return PlanRefusal::None;
}

PlanRefusal TreePlan::Plan(const sim::SkillTree& tree, Ids learned, int points, sim::ClassId cls,
                           std::int32_t target) {
  std::vector<std::int32_t> path;
  const PlanRefusal refusal = Check(tree, learned, points, cls, target, path);
  if (refusal != PlanRefusal::None || path.empty()) return refusal;
  _nodes.insert(_nodes.end(), path.begin(), path.end());
  ++Version;
  return PlanRefusal::None;
}

std::vector<std::int32_t> TreePlan::PathFor(const sim::SkillTree& tree, Ids learned,
                                            std::int32_t target) const {
  std::vector<std::int32_t> set(learned.begin(), learned.end());
  set.insert(set.end(), _nodes.begin(), _nodes.end());
  return tree.PathTo(target, set);
}

const sim::SkillNode* TreePlan::ExcludedBy(const sim::SkillTree& tree, Ids learned,
                                           const sim::SkillNode& node) const {
  for (std::int32_t partner : node.ExclusiveWith)
    if (Holds(learned, partner) || Contains(partner)) return tree.Get(partner);
  return nullptr;
}

void TreePlan::Unplan(const sim::SkillTree& tree, Ids learned, std::int32_t id) {
  const auto at = std::find(_nodes.begin(), _nodes.end(), id);
  if (at == _nodes.end()) return;
  _nodes.erase(at);
  Reconnect(tree, learned);
  ++Version;
}

void TreePlan::Reconnect(const sim::SkillTree& tree, Ids learned) {
  Reach(tree, learned, nullptr);
  // Backwards, so an erase does not shift the entries still to be visited.
  for (std::size_t i = _nodes.size(); i-- > 0;)
    if (!_reached.contains(_nodes[i]))
      _nodes.erase(_nodes.begin() + static_cast<std::ptrdiff_t>(i));
}

std::vector<sim::PlayerAction> TreePlan::ConfirmActions(const sim::SkillTree& tree, Ids learned) {
  Reach(tree, learned, &_order);
  std::vector<sim::PlayerAction> actions;
  actions.reserve(_order.size());
  for (std::int32_t id : _order) actions.push_back(sim::PlayerAction::Learn(id));
  return actions;
}

void TreePlan::Reach(const sim::SkillTree& tree, Ids learned, std::vector<std::int32_t>* order) {
  _reached.clear();
  _seen.clear();
  _queue.clear();
  _seeds.clear();
  if (order != nullptr) order->clear();
  _seeds.assign(learned.begin(), learned.end());
  // Sorted seeds make the visiting order independent of the order of the learned list; the insert
  // below drops duplicates.
  std::sort(_seeds.begin(), _seeds.end());
  for (std::int32_t seed : _seeds)
    if (_seen.insert(seed).second) _queue.push_back(seed);

  // SkillTree::Reachable over the seen set: any link seen, or for a keystone
  // every link.
  const auto reachable = [&](std::int32_t id) {
    const sim::SkillNode* node = tree.Get(id);
    if (node == nullptr) return false;
    const auto links = tree.Links(id);
    const auto seen = [&](std::int32_t other) { return _seen.contains(other); };
    if (node->Kind != sim::NodeKind::Keystone) return std::any_of(links.begin(), links.end(), seen);
    return !links.empty() && std::all_of(links.begin(), links.end(), seen);
  };

  while (!_queue.empty()) {
    const std::int32_t id = _queue.front();
    _queue.pop_front();
    for (std::int32_t linked : tree.Links(id)) {
      // A node that fails here is not marked seen, so it is tried again from its other links. A
      // keystone linked to A and B fails at A while B is unseen, then passes once B has been seen
      // too.
      if (!Contains(linked) || _seen.contains(linked) || !reachable(linked)) continue;
      _seen.insert(linked);
      _reached.insert(linked);
      if (order != nullptr) order->push_back(linked);
      _queue.push_back(linked);
    }
  }
}

void TreePlan::Prune(const sim::SkillTree& tree, Ids learned, int points) {
  if (_nodes.empty()) return;
  bool removed = false;
  for (std::size_t i = _nodes.size(); i-- > 0;) {
    const sim::SkillNode* node = tree.Get(_nodes[i]);
    if (node == nullptr || Holds(learned, _nodes[i]) || LearnedPartner(*node, learned)) {
      _nodes.erase(_nodes.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  if (removed) Reconnect(tree, learned);
  // A negative budget keeps nothing. With a budget of 2, a plan of 7, 9, 12 keeps 7 and 9, the
  // earliest entries; Reconnect then drops whichever of them hung on 12.
  const std::size_t keep = static_cast<std::size_t>(std::max(0, points));
  if (_nodes.size() > keep) {
    _nodes.resize(keep);
    Reconnect(tree, learned);
    removed = true;
  }
  if (removed) ++Version;
}

// Looks at learned partners only, whereas ExcludedBy also counts planned ones. Prune uses it to
// drop a planned node whose partner has since been learned.
bool TreePlan::LearnedPartner(const sim::SkillNode& node, Ids learned) {
  return std::any_of(node.ExclusiveWith.begin(), node.ExclusiveWith.end(),
                     [&](std::int32_t partner) { return Holds(learned, partner); });
}

}  // namespace ui

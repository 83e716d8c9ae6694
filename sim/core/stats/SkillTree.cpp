/*
 * Holds the skill tree as an undirected graph and answers which nodes can be learned and by what
 * path. The constructor checks the nodes, indexes them by id and name, and turns their neighbour
 * lists into sorted two-way links that the other methods rely on. PathTo plans a route from the
 * learned nodes by running ShortestPath once, or repeatedly for a keystone, whose neighbours must
 * all be learned first. Working lists live in a scratch object the caller can reuse, and the tree
 * itself stays unchanged by queries.
 */
#include "sim/core/stats/SkillTree.h"

#include <algorithm>
#include <utility>

#include "sim/core/Errors.h"
#include "sim/core/stats/SkillTreeData.h"

namespace sim {

SkillNode SkillNode::Start(std::int32_t id, ClassId cls, std::vector<std::int32_t> neighbours) {
  return SkillNode{.Id = id,
                   .Kind = NodeKind::Start,
                   .Name = ToString(cls),
                   .StartClass = cls,
                   .Neighbours = std::move(neighbours)};
}

SkillNode SkillNode::ForAbility(std::int32_t id, AbilityId ability,
                                std::vector<std::int32_t> neighbours) {
  return SkillNode{.Id = id,
                   .Kind = NodeKind::Ability,
                   .Name = ToString(ability),
                   .Ability = ability,
                   .Neighbours = std::move(neighbours)};
}

SkillTree::SkillTree(std::vector<SkillNode> nodes) : _nodes(std::move(nodes)) {
  _links.resize(_nodes.size());
  // Every id must be indexed before the links are built, because a node may name a neighbour that
  // comes later in the list.
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    const SkillNode& node = _nodes[i];
    if (!_byId.emplace(node.Id, static_cast<int>(i)).second)
      throw ArgumentException("An item with the same key has already been added. Key: " +
                              std::to_string(node.Id));
    // The first node keeps its entry; Find asks the shared set first.
    if (!_byName.emplace(node.Name, static_cast<int>(i)).second) _sharedNames.insert(node.Name);
  }
  // Links go in from both ends without duplicates: if 4 lists 7 and 7 lists 4, each still holds
  // the other once.
  const auto link = [](std::vector<std::int32_t>& list, std::int32_t id) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  };
  for (std::size_t i = 0; i < _nodes.size(); ++i) {
    const SkillNode& node = _nodes[i];
    for (std::int32_t other : node.Neighbours) {
      const int j = IndexOf(other);
      if (j < 0)
        throw ArgumentException(
            "Node '" + node.Name + "' links to unknown node " + std::to_string(other) + ".",
            "nodes");
      link(_links[i], other);
      link(_links[static_cast<std::size_t>(j)], node.Id);
    }
  }
  // The ascending order decides ties in the path search, so equal routes resolve the same way on
  // each run.
  for (auto& list : _links) std::sort(list.begin(), list.end());
}

const std::shared_ptr<const SkillTree>& SkillTree::Full() {
  static const std::shared_ptr<const SkillTree> full =
      std::make_shared<const SkillTree>(SkillTreeData::Nodes());
  return full;
}

int SkillTree::IndexOf(std::int32_t id) const {
  const auto at = _byId.find(id);
  return at == _byId.end() ? -1 : at->second;
}

const SkillNode* SkillTree::Get(std::int32_t id) const {
  const int i = IndexOf(id);
  return i < 0 ? nullptr : &_nodes[static_cast<std::size_t>(i)];
}

const SkillNode* SkillTree::Find(std::string_view name) const {
  // A name carried by several nodes is ambiguous and finds nothing, rather than the first of them.
  if (_sharedNames.find(name) != _sharedNames.end()) return nullptr;
  const auto at = _byName.find(name);
  return at == _byName.end() ? nullptr : &_nodes[static_cast<std::size_t>(at->second)];
}

const SkillNode* SkillTree::Find(const char* name) const {
  // Building a string_view from a null pointer is undefined, so null is answered here.
  return name == nullptr ? nullptr : Find(std::string_view(name));
}

std::span<const std::int32_t> SkillTree::Links(std::int32_t id) const {
  const int i = IndexOf(id);
  if (i < 0) return {};
  return _links[static_cast<std::size_t>(i)];
}

bool SkillTree::Reachable(std::int32_t id, std::span<const std::int32_t> learned) const {
  const int i = IndexOf(id);
  if (i < 0) return false;
  const auto isLearned = [&](std::int32_t other) {
    return std::find(learned.begin(), learned.end(), other) != learned.end();
  };
  const auto& links = _links[static_cast<std::size_t>(i)];
  if (_nodes[static_cast<std::size_t>(i)].Kind != NodeKind::Keystone)
    return std::any_of(links.begin(), links.end(), isLearned);
  // A keystone needs every neighbour learned, other nodes just one. The empty test matters because
  // all_of is true for an empty list.
  return !links.empty() && std::all_of(links.begin(), links.end(), isLearned);
}

std::int32_t SkillTree::Start() const noexcept {
  for (const SkillNode& node : _nodes)
    if (node.Kind == NodeKind::Start) return node.Id;
  return -1;
}

std::int32_t SkillTree::StartFor(ClassId cls) const {
  for (const SkillNode& node : _nodes)
    if (node.Kind == NodeKind::Start && node.StartClass == cls) return node.Id;
  // A class without a start of its own uses the first start in node order.
  const std::int32_t start = Start();
  if (start < 0) throw InvalidOperationException("The tree has no start.");
  return start;
}

const SkillNode* SkillTree::KeystoneOf(TreeArea area) const {
  if (area == TreeArea::Hub) return nullptr;
  for (const SkillNode& node : _nodes)
    if (node.Kind == NodeKind::Keystone && node.Area == area) return &node;
  return nullptr;
}

void TreePathScratch::Reserve(std::size_t nodes) {
  // Kept and Step swap buffers in PathTo, so both need the same capacity.
  for (std::vector<std::int32_t>* list : {&Seeds, &Known, &Kept, &Step, &Path})
    list->reserve(nodes + 1);
  From.reserve(nodes);
  Queue.reserve(nodes);
}

// Breadth-first from the whole learned set; ties go to the first dequeued
// predecessor, with learned ids dequeued in ascending order and each id's
// links examined in ascending order.
void SkillTree::ShortestPath(std::int32_t target, std::span<const std::int32_t> learned,
                             TreePathScratch& scratch, std::vector<std::int32_t>& path) const {
  // An empty path covers several outcomes: the target is unknown, already learned or out of reach,
  // or nothing is learned. The learned span must not view this path or scratch.Seeds, as both are
  // overwritten.
  path.clear();
  const int targetIndex = IndexOf(target);
  if (targetIndex < 0) return;
  if (std::find(learned.begin(), learned.end(), target) != learned.end()) return;

  std::vector<std::int32_t>& seeds = scratch.Seeds;
  seeds.assign(learned.begin(), learned.end());
  std::sort(seeds.begin(), seeds.end());
  // Removing duplicates puts each seed in the queue once.
  seeds.erase(std::unique(seeds.begin(), seeds.end()), seeds.end());
  if (seeds.empty()) return;

  constexpr int kUnseen = -2;
  constexpr int kSeed = -1;
  std::vector<int>& from = scratch.From;  // predecessor index, by node index
  from.assign(_nodes.size(), kUnseen);
  std::vector<int>& queue = scratch.Queue;
  queue.clear();
  for (std::int32_t id : seeds) {
    const int i = IndexOf(id);
    if (i < 0) continue;  // an unknown id has no links to follow
    from[static_cast<std::size_t>(i)] = kSeed;
    queue.push_back(i);
  }

  for (std::size_t head = 0; head < queue.size(); ++head) {
    const int current = queue[head];
    for (std::int32_t id : _links[static_cast<std::size_t>(current)]) {
      const int next = IndexOf(id);
      // The index cannot be -1, since the constructor rejects links to unknown nodes.
      if (from[static_cast<std::size_t>(next)] != kUnseen) continue;
      const NodeKind kind = _nodes[static_cast<std::size_t>(next)].Kind;
      // Keystones and forks can end a path but not be passed through, unless already learned and
      // thus a seed.
      if (next != targetIndex && (kind == NodeKind::Keystone || kind == NodeKind::Fork)) continue;
      from[static_cast<std::size_t>(next)] = current;
      if (next == targetIndex) {
        // Walks back to the seed, which is left out. With 1 learned and links 1-2 and 2-5, target
        // 5 collects 5, 2 and is reversed to 2, 5.
        for (int at = next; from[static_cast<std::size_t>(at)] != kSeed;
             at = from[static_cast<std::size_t>(at)])
          path.push_back(_nodes[static_cast<std::size_t>(at)].Id);
        std::reverse(path.begin(), path.end());
        return;
      }
      queue.push_back(next);
    }
  }
}

std::vector<std::int32_t> SkillTree::PathTo(std::int32_t target,
                                            std::span<const std::int32_t> learned) const {
  TreePathScratch scratch;
  const std::span<const std::int32_t> path = PathTo(target, learned, scratch);
  // The span views the local scratch, so the ids are copied out before it is destroyed.
  return {path.begin(), path.end()};
}

std::span<const std::int32_t> SkillTree::PathTo(std::int32_t target,
                                                std::span<const std::int32_t> learned,
                                                TreePathScratch& scratch) const {
  // The returned span views scratch.Path and holds only until the scratch is used again. Don't
  // pass it back as the learned set with the same scratch.
  std::vector<std::int32_t>& result = scratch.Path;
  const SkillNode* node = Get(target);
  if (node == nullptr || node->Kind != NodeKind::Keystone ||
      std::find(learned.begin(), learned.end(), target) != learned.end()) {
    ShortestPath(target, learned, scratch, result);
    return result;
  }

  // A keystone needs its whole ring first: take the nearest missing ring node
  // again and again, each time from everything learned so far.
  std::vector<std::int32_t>& known = scratch.Known;
  known.assign(learned.begin(), learned.end());
  result.clear();
  std::vector<std::int32_t>& kept = scratch.Kept;
  std::vector<std::int32_t>& path = scratch.Step;
  const std::span<const std::int32_t> links = Links(target);
  for (;;) {
    kept.clear();
    bool anyLeft = false;
    for (std::int32_t id : links) {
      if (std::find(known.begin(), known.end(), id) != known.end()) continue;
      anyLeft = true;
      ShortestPath(id, known, scratch, path);
      // One unreachable ring node makes the keystone unreachable, so the partial route is dropped.
      if (path.empty()) {
        result.clear();
        return result;
      }
      // The strict comparison leaves ties to the lowest ring id. The swap avoids a copy, and
      // ShortestPath clears the old contents next time.
      if (kept.empty() || path.size() < kept.size()) kept.swap(path);
    }
    if (!anyLeft) break;
    result.insert(result.end(), kept.begin(), kept.end());
    // Each round adds at least one ring node, so the loop ends. With 1 learned, links 1-3 and 3-4
    // and a ring of 3 and 4, the rounds add 3, then 4, and the target follows.
    known.insert(known.end(), kept.begin(), kept.end());
  }
  // A keystone without links gets no path, in line with Reachable.
  if (!links.empty()) result.push_back(target);
  return result;
}

std::int32_t SkillTree::NextStepToward(std::int32_t target,
                                       std::span<const std::int32_t> learned) const {
  const std::vector<std::int32_t> path = PathTo(target, learned);
  // The result is -1 whenever PathTo is empty, so it does not tell a learned target from an
  // unreachable one.
  return path.empty() ? -1 : path.front();
}

}  // namespace sim

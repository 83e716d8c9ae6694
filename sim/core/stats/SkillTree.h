#pragma once
// The passive skill tree: its nodes, their symmetric links, and the rules all
// users share for where classes start, what may be learned next and which
// nodes lead to a target. Immutable after construction.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/RuleId.h"
#include "sim/core/stats/Modifier.h"
#include "sim/core/stats/TreeAreas.h"

namespace sim {

// Keystones and forks are only ever reached as targets, never passed through.
enum class NodeKind : std::int32_t {
  Start = 0,
  Small = 1,
  Notable = 2,
  Ability = 3,
  Keystone = 4,
  Fork = 5,
  Medium = 6,
};

struct SkillNode {
  std::int32_t Id = 0;
  NodeKind Kind = NodeKind::Small;
  std::string Name{};
  AbilityId Ability = AbilityId::None;  // what an Ability node grants
  std::vector<Modifier> Modifiers{};
  RuleId Rule = RuleId::None;
  ClassId StartClass = ClassId::Pyromancer;   // read only on start nodes
  sim::Vec2 Layout{};                         // tree screen position
  std::vector<std::int32_t> Neighbours{};     // the links this node declares
  std::vector<std::int32_t> ExclusiveWith{};  // learned, any of these forbids this node
  std::optional<ClassId> ClassOnly{};
  AbilityId Of = AbilityId::None;  // carried, read by nothing
  bool BasicAttack = false;        // carried, read by nothing
  std::string Text{};
  std::string Price{};  // carried, read by nothing
  TreeArea Area = TreeArea::Hub;

  // Named after the class, at the origin, in the hub.
  static SkillNode Start(std::int32_t id, ClassId cls, std::vector<std::int32_t> neighbours);
  // Named after the ability, in the hub.
  static SkillNode ForAbility(std::int32_t id, AbilityId ability,
                              std::vector<std::int32_t> neighbours);
};

// What a path search works in, kept by a caller that searches every tick so
// that, once it holds room for the tree, searching allocates nothing. Only
// valid within the call that filled it.
struct TreePathScratch {
  std::vector<std::int32_t> Seeds{};
  std::vector<int> From{};
  std::vector<int> Queue{};
  std::vector<std::int32_t> Known{};
  std::vector<std::int32_t> Kept{};
  std::vector<std::int32_t> Step{};
  std::vector<std::int32_t> Path{};

  // Room for a search of a tree of this many nodes.
  void Reserve(std::size_t nodes);
};

class SkillTree {
 public:
  // The version of the ids and layout that run reports store with learned ids.
  static constexpr int Revision = 2;

  // Throws ArgumentException for a duplicate id, and ArgumentException
  // ("nodes") for a link to an id no node has.
  explicit SkillTree(std::vector<SkillNode> nodes);

  // The game's tree, built on first use and shared by every simulation.
  static const std::shared_ptr<const SkillTree>& Full();

  std::span<const SkillNode> Nodes() const noexcept { return _nodes; }
  const SkillNode* Get(std::int32_t id) const;
  // Null for a null name, an unknown name, or a name several nodes share.
  const SkillNode* Find(std::string_view name) const;
  const SkillNode* Find(const char* name) const;
  // Ascending; empty for an id not in the tree.
  std::span<const std::int32_t> Links(std::int32_t id) const;

  // Whether the node may be learned next. Its own learned state, class and
  // exclusions are the learning action's to check.
  bool Reachable(std::int32_t id, std::span<const std::int32_t> learned) const;

  // The first start node, or -1 without one.
  std::int32_t Start() const noexcept;
  // The class's first start node, else Start(); throws
  // InvalidOperationException when the tree has no start node at all.
  std::int32_t StartFor(ClassId cls) const;
  // Null for the hub and for an area without a keystone.
  const SkillNode* KeystoneOf(TreeArea area) const;

  // The nodes to learn, in order, to learn the target; empty when it is
  // learned already, unknown, or out of reach.
  std::vector<std::int32_t> PathTo(std::int32_t target,
                                   std::span<const std::int32_t> learned) const;
  // PathTo in the scratch's storage; the span lives until the scratch is next used.
  std::span<const std::int32_t> PathTo(std::int32_t target, std::span<const std::int32_t> learned,
                                       TreePathScratch& scratch) const;
  // The first step of PathTo, or -1.
  std::int32_t NextStepToward(std::int32_t target, std::span<const std::int32_t> learned) const;

 private:
  int IndexOf(std::int32_t id) const;
  // Leaves the path in `path`, which must be none of the scratch's search lists.
  void ShortestPath(std::int32_t target, std::span<const std::int32_t> learned,
                    TreePathScratch& scratch, std::vector<std::int32_t>& path) const;

  std::vector<SkillNode> _nodes;
  std::unordered_map<std::int32_t, int> _byId;  // lookup only, never walked
  std::map<std::string, int, std::less<>> _byName;
  std::set<std::string, std::less<>> _sharedNames;
  std::vector<std::vector<std::int32_t>> _links;  // by node index, ascending ids
};

}  // namespace sim

#pragma once
// The nodes a player means to learn before confirming them. Client-side only:
// nothing here reaches the simulation until ConfirmActions turns the plan into
// learn actions. Main thread only: the reach search keeps its scratch here.
#include <cstdint>
#include <deque>
#include <span>
#include <unordered_set>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/stats/SkillTree.h"

namespace ui {

enum class PlanRefusal : std::int32_t {
  None = 0,
  Unknown = 1,
  Learned = 2,
  NotConnected = 3,
  NoPoints = 4,
  Excluded = 5,
  ClassOnly = 6,
};

class TreePlan {
 public:
  using Ids = std::span<const std::int32_t>;

  TreePlan();

  const std::vector<std::int32_t>& Nodes() const noexcept { return _nodes; }
  int Count() const noexcept { return static_cast<int>(_nodes.size()); }
  bool Contains(std::int32_t id) const;

  std::uint32_t Version = 0;

  void Clear();
  // Leaves the plan untouched; path is empty unless the result is None with
  // something new to plan.
  PlanRefusal Check(const sim::SkillTree& tree, Ids learned, int points, sim::ClassId cls,
                    std::int32_t target, std::vector<std::int32_t>& path) const;
  PlanRefusal Plan(const sim::SkillTree& tree, Ids learned, int points, sim::ClassId cls,
                   std::int32_t target);
  // From the learned and planned nodes together.
  std::vector<std::int32_t> PathFor(const sim::SkillTree& tree, Ids learned,
                                    std::int32_t target) const;
  // The first exclusive partner that is learned or planned, or null.
  const sim::SkillNode* ExcludedBy(const sim::SkillTree& tree, Ids learned,
                                   const sim::SkillNode& node) const;
  // Removes the node and everything that no longer connects.
  void Unplan(const sim::SkillTree& tree, Ids learned, std::int32_t id);
  void Reconnect(const sim::SkillTree& tree, Ids learned);
  // One learn action per reachable planned node, parents first.
  std::vector<sim::PlayerAction> ConfirmActions(const sim::SkillTree& tree, Ids learned);
  // Breadth-first from the learned nodes through planned ones only.
  void Reach(const sim::SkillTree& tree, Ids learned, std::vector<std::int32_t>* order);
  void Prune(const sim::SkillTree& tree, Ids learned, int points);

  static bool LearnedPartner(const sim::SkillNode& node, Ids learned);

 private:
  std::vector<std::int32_t> _nodes;
  std::unordered_set<std::int32_t> _reached;  // look-up only
  std::unordered_set<std::int32_t> _seen;     // look-up only
  std::deque<std::int32_t> _queue;
  std::vector<std::int32_t> _seeds;
  std::vector<std::int32_t> _order;
};

}  // namespace ui

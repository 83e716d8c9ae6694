/*
 * Turns run, member, node and plan data into node states and display strings for the skill tree,
 * keeping no state of its own. States and previews test a fixed chain of conditions, learned nodes
 * before class and partner blocks, and those before reachability, so a node with several obstacles
 * gets the first that matches. Overloads that take a plan handle what the plan changes, then fall
 * back to the plain ones. Preview finds a path from the learned nodes to a target, and
 * LearnActions turns the front of that path into player actions.
 */
#include "ui/screens/tree/TreeScreenModel.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "sim/runs/progression/Kits.h"

namespace ui::TreeScreenModel {

namespace {

// Indexed by the numeric value of sim::RefuseReason, so the order must follow that enum: value 6
// reads "Not enough points". Inserting a line in the middle shifts each text after it.
constexpr std::array<std::string_view, 33> Texts{
    "The run is over",
    "You are down",
    "Clear the room first",
    "Not here",
    "Unknown node",
    "Already learned",
    "Not enough points",
    "Not reachable yet",
    "Learn it first",
    "Can't equip there",
    "Stop channelling first",
    "Not enough gold",
    "Already rested",
    "Class start",
    "Locked by another keystone",
    "Can't do that",
    "Already sold",
    "Another class's node",
    "Wait for it to end",
    "Choose a class first",
    "Only the host can do that",
    "Only in the practice arena",
    "Your class's start can't be unlearned",
    "Other nodes depend on this one",
    "A Warden is already out",
    "That slot is empty",
    "That item is at its highest tier",
    "That slot already holds an item",
    "Move closer to the shop",
    "Ability is on cooldown",
    "Those cards were already replaced",
    "No pick is waiting",
    "Take your picks in level order",
};

}  // namespace

std::string RefuseText(int reason) {
  // Both bounds are tested before the cast to size_t, where a negative value would turn into a
  // huge index. A reason of 33 already falls through to ToString.
  if (reason >= 0 && reason < static_cast<int>(Texts.size()))
    return std::string(Texts[static_cast<std::size_t>(reason)]);
  return sim::ToString(static_cast<sim::RefuseReason>(reason));
}

std::string RefuseText(sim::RefuseReason reason) { return RefuseText(static_cast<int>(reason)); }

namespace {

bool Holds(Ids ids, std::int32_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

std::string ClassName(sim::ClassId cls) { return std::string(sim::NameOf(cls)); }

// A node without ClassOnly is open to every class; the optional must be tested before it is read.
bool OtherClass(const sim::SkillNode& node, sim::ClassId cls) {
  return node.ClassOnly.has_value() && *node.ClassOnly != cls;
}

}  // namespace

// The reference does not own the tree, so the tree must outlive its use. Accepting a null run is
// what lets the state and preview functions work outside a run.
const sim::SkillTree& TreeOf(const sim::RunState* run) {
  if (run != nullptr && run->Tree != nullptr) return *run->Tree;
  return *sim::SkillTree::Full();
}

// A count of 0 or less drops the number: 0 gives "Confirm", 3 gives "Confirm (3)".
std::string ConfirmText(int count) {
  if (count < 1) return "Confirm";
  return "Confirm (" + std::to_string(count) + ")";
}

int PlanPoints(const sim::RunState* run, const sim::RunPlayer& member) {
  if (run == nullptr) return member.Points;
  // PlanBudget is the largest 32-bit int, so adding to it in int would overflow; PlanText works in
  // 64 bits for that reason.
  if (run->Practice != nullptr) return PlanBudget;
  return sim::Kits::PointsBeforeNextCard(member, TreeOf(run));
}

std::string Header(const sim::RunPlayer& member) {
  return ClassName(member.Class) + " · Level " + std::to_string(member.Level);
}

std::string BrowseHeader(const sim::RunPlayer& member) {
  return ClassName(member.Class) + " · Browsing";
}

NodeState StateOf(const sim::RunState* run, const sim::RunPlayer& member,
                  const sim::SkillNode& node) {
  if (Holds(member.Learned, node.Id)) return NodeState::Learned;
  // Tested before the class check, so an unlearned start shows as Start whichever class it belongs
  // to.
  if (node.Kind == sim::NodeKind::Start) return NodeState::Start;
  if (OtherClass(node, member.Class)) return NodeState::Locked;
  if (LockedByPartner(member, node)) return NodeState::Locked;
  // Being connected is not enough to be Available: with no point to spend the node stays
  // Reachable.
  if (TreeOf(run).Reachable(node.Id, member.Learned))
    return PlanPoints(run, member) < 1 ? NodeState::Reachable : NodeState::Available;
  // Reachable therefore also covers ordinary nodes that are not connected yet, while an
  // unconnected keystone shows as Locked.
  return node.Kind == sim::NodeKind::Keystone ? NodeState::Locked : NodeState::Reachable;
}

NodeState StateOf(const sim::RunState* run, const sim::RunPlayer& member,
                  const sim::SkillNode& node, const TreePlan* plan) {
  // Comes before the plan lookup, so a learned node never shows as Planned.
  if (Holds(member.Learned, node.Id)) return NodeState::Learned;
  if (plan == nullptr) return StateOf(run, member, node);
  if (plan->Contains(node.Id)) return NodeState::Planned;
  const sim::SkillTree& tree = TreeOf(run);
  if (!node.ExclusiveWith.empty() && plan->ExcludedBy(tree, member.Learned, node) != nullptr)
    return NodeState::Excluded;
  const NodeState state = StateOf(run, member, node);
  // Planned nodes are not learned yet, so the plain rules miss what they open up. With A learned,
  // B planned and C linked only to B, C comes back as Reachable and is raised to Available here.
  if (state == NodeState::Reachable && plan->Count() < PlanBudget &&
      NextToPlanned(tree, node.Id, *plan))
    return NodeState::Available;
  return state;
}

std::string PlanText(PlanRefusal refusal) {
  switch (refusal) {
    case PlanRefusal::None:
      return "";
    case PlanRefusal::Unknown:
      return "Unknown node";
    case PlanRefusal::Learned:
      return "Already learned";
    case PlanRefusal::NotConnected:
      return "Not connected to your tree";
    case PlanRefusal::NoPoints:
      return "Not enough points";
    case PlanRefusal::Excluded:
      return "Locked by another keystone";
    case PlanRefusal::ClassOnly:
      return "Another class's node";
  }
  // Reached only by a value outside the listed refusals, which then shows no text.
  return "";
}

std::string PlanText(PlanRefusal refusal, const sim::SkillTree& tree, const TreePlan& plan,
                     Ids learned, const sim::SkillNode* node, int points) {
  if (node != nullptr && refusal == PlanRefusal::Excluded) {
    // A learned blocker is final for the plan, but a planned one can be taken out again, so the
    // two cases get different advice.
    if (const sim::SkillNode* by = plan.ExcludedBy(tree, learned, *node)) {
      if (Holds(learned, by->Id)) return "Locked by " + by->Name;
      return "Remove " + by->Name + " from your plan to unlock";
    }
  }
  if (node != nullptr && refusal == PlanRefusal::NoPoints) {
    // The new path comes on top of what is already planned: a path of 3 with 2 planned and 4
    // points gives 1 missing. The sum is 64-bit so that it cannot overflow.
    const std::int64_t missing =
        static_cast<std::int64_t>(plan.PathFor(tree, learned, node->Id).size()) + plan.Count() -
        points;
    // Zero or less means the points would suffice by this count, so the general text is used. The
    // cap keeps the cast to int in range.
    if (missing > 0)
      return MissingPointsText(static_cast<int>(std::min<std::int64_t>(missing, PlanBudget)));
  }
  return PlanText(refusal);
}

std::string MissingPointsText(int missing) {
  if (missing == 1) return "Need 1 more point";
  return "Need " + std::to_string(missing) + " more points";
}

std::string LockWarning(const sim::RunState* run, const sim::RunPlayer& member,
                        const sim::SkillNode& node, const TreePlan* plan) {
  // With a partner already planned, the choice between them has been made, so the warning is
  // dropped.
  if (plan != nullptr)
    for (std::int32_t partner : node.ExclusiveWith)
      if (plan->Contains(partner)) return "";
  return LockWarning(run, member, node);
}

std::string LockWarning(const sim::RunState* run, const sim::RunPlayer& member,
                        const sim::SkillNode& node) {
  // Nothing is left to warn about when the node has no partners, is already learned, or is itself
  // locked by a learned partner.
  if (node.ExclusiveWith.empty() || Holds(member.Learned, node.Id) || LockedByPartner(member, node))
    return "";
  const sim::SkillTree& tree = TreeOf(run);
  std::string names;
  for (std::int32_t partner : node.ExclusiveWith) {
    const sim::SkillNode* other = tree.Get(partner);
    // Partner ids that the current tree does not hold are skipped; if none is left, there is no
    // warning at all.
    if (other == nullptr) continue;
    if (!names.empty()) names += " and ";
    names += other->Name;
  }
  if (names.empty()) return "";
  return "Locks " + names + " for this run";
}

std::string KindName(sim::NodeKind kind) {
  switch (kind) {
    case sim::NodeKind::Small:
      return "Minor";
    case sim::NodeKind::Notable:
      return "Major";
    case sim::NodeKind::Start:
      return "Start";
    case sim::NodeKind::Ability:
      return "Ability";
    case sim::NodeKind::Keystone:
      return "Keystone";
    case sim::NodeKind::Fork:
      return "Fork";
    case sim::NodeKind::Medium:
      return "Medium";
  }
  // A kind without a name here shows as its number.
  return std::to_string(static_cast<int>(kind));
}

std::string Label(const sim::SkillNode& node) {
  return KindName(node.Kind) + " · " + std::string(sim::TreeAreas::Name(node.Area));
}

std::string Label(const sim::SkillNode& node, sim::ClassId cls) {
  if (node.Kind == sim::NodeKind::Start) return "Start · " + ClassName(cls);
  return Label(node);
}

// Reads only this node's own ExclusiveWith list, so a pair blocks both ways only if each node
// names the other. An empty list gives false.
bool LockedByPartner(const sim::RunPlayer& member, const sim::SkillNode& node) {
  return std::any_of(node.ExclusiveWith.begin(), node.ExclusiveWith.end(),
                     [&](std::int32_t partner) { return Holds(member.Learned, partner); });
}

bool NextToPlanned(const sim::SkillTree& tree, std::int32_t id, const TreePlan& plan) {
  const auto links = tree.Links(id);
  return std::any_of(links.begin(), links.end(),
                     [&](std::int32_t linked) { return plan.Contains(linked); });
}

// Returns the first learned partner in list order. Null means that none is learned, or that the
// learned one is not in this tree.
const sim::SkillNode* LearnedPartner(const sim::SkillTree& tree, const sim::RunPlayer& member,
                                     const sim::SkillNode& node) {
  for (std::int32_t partner : node.ExclusiveWith)
    if (Holds(member.Learned, partner)) return tree.Get(partner);
  return nullptr;
}

LearnPreview Preview(const sim::RunState* run, const sim::RunPlayer& member, bool alive,
                     std::int32_t target) {
  const sim::SkillTree& tree = TreeOf(run);
  std::vector<std::int32_t> path = tree.PathTo(target, member.Learned);
  const int cost = static_cast<int>(path.size());
  const sim::SkillNode* node = tree.Get(target);
  std::string reason;
  // The first matching branch sets the reason, and an empty reason at the end means the target can
  // be learned. A new check must leave it empty when it passes.
  if (node == nullptr) {
    reason = "Unknown node";
  } else if (Holds(member.Learned, target)) {
    reason = "Already learned";
  } else if (node->Kind == sim::NodeKind::Start) {
    reason = "Class start";
  } else if (OtherClass(*node, member.Class)) {
    reason = ClassName(*node->ClassOnly) + " only";
  } else if (const sim::SkillNode* partner = LearnedPartner(tree, member, *node)) {
    reason = "Locked by " + partner->Name;
  } else if (path.empty()) {
    reason = "Not reachable";
  } else if (run != nullptr && run->Over) {
    reason = "The run is over";
  } else if (!alive) {
    reason = "You are down";
  } else {
    const bool practice = run != nullptr && run->Practice != nullptr;
    // PlanPoints would give PlanBudget in practice, so the member's own points are used there.
    // Otherwise a negative result is raised to 0: with cost 2 and -1 points the text asks for 2
    // more, not 3.
    const int points = practice ? member.Points : std::max(0, PlanPoints(run, member));
    if (points < cost) reason = MissingPointsText(cost - points);
  }
  // Must be read before the reason is overwritten with the click prompt.
  const bool canLearn = reason.empty();
  if (canLearn)
    reason = cost == 1 ? "Click to learn · 1 point"
                       : "Click to learn · " + std::to_string(cost) + " points";
  return LearnPreview(std::move(path), cost, canLearn, std::move(reason));
}

std::vector<sim::PlayerAction> LearnActions(const LearnPreview& preview, int limit) {
  std::vector<sim::PlayerAction> actions;
  // A negative limit becomes 0 before the cast, where it would otherwise turn into a huge size. A
  // path of 5 with limit 3 gives its first three nodes, in path order; whether the preview allows
  // learning is not checked here.
  const std::size_t n = std::min(preview.Path.size(), static_cast<std::size_t>(std::max(0, limit)));
  for (std::size_t i = 0; i < n; ++i) actions.push_back(sim::PlayerAction::Learn(preview.Path[i]));
  return actions;
}

std::string PathText(const sim::SkillTree& tree, Ids path) {
  std::string text;
  for (std::int32_t id : path) {
    const sim::SkillNode* node = tree.Get(id);
    if (node == nullptr) continue;
    if (!text.empty()) text += " » ";
    text += node->Name;
  }
  return text;
}

std::string PointsPill(int points) {
  if (points == 1) return "1 point to spend";
  return std::to_string(points) + " points to spend";
}

}  // namespace ui::TreeScreenModel

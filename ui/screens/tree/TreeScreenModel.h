#pragma once
// The skill tree screen's rules and texts: the state each node is drawn in,
// the points a plan may spend, and every planning and refusal text. Reads
// only; the run screen switcher also shows RefuseText in other panels.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/RunActions.h"
#include "ui/screens/tree/LearnPreview.h"
#include "ui/screens/tree/NodeState.h"
#include "ui/screens/tree/TreePlan.h"

namespace ui::TreeScreenModel {

using Ids = std::span<const std::int32_t>;

inline constexpr int PlanBudget = 2147483647;
inline constexpr std::string_view PracticePill = "Practice · unlimited points";
inline constexpr std::string_view UnlearnHint = "Right-click to unlearn";

std::string ConfirmText(int count);
// Without a run the member's points; in practice PlanBudget; else the points
// owed before the next card.
int PlanPoints(const sim::RunState* run, const sim::RunPlayer& member);
std::string Header(const sim::RunPlayer& member);
std::string BrowseHeader(const sim::RunPlayer& member);

NodeState StateOf(const sim::RunState* run, const sim::RunPlayer& member,
                  const sim::SkillNode& node, const TreePlan* plan);
NodeState StateOf(const sim::RunState* run, const sim::RunPlayer& member,
                  const sim::SkillNode& node);

std::string PlanText(PlanRefusal refusal, const sim::SkillTree& tree, const TreePlan& plan,
                     Ids learned, const sim::SkillNode* node, int points);
std::string PlanText(PlanRefusal refusal);
std::string MissingPointsText(int missing);
std::string LockWarning(const sim::RunState* run, const sim::RunPlayer& member,
                        const sim::SkillNode& node, const TreePlan* plan);
std::string LockWarning(const sim::RunState* run, const sim::RunPlayer& member,
                        const sim::SkillNode& node);
std::string Label(const sim::SkillNode& node);
std::string Label(const sim::SkillNode& node, sim::ClassId cls);
std::string KindName(sim::NodeKind kind);

// A value outside the known reasons gives its name, or its number.
std::string RefuseText(sim::RefuseReason reason);
std::string RefuseText(int reason);

bool LockedByPartner(const sim::RunPlayer& member, const sim::SkillNode& node);
bool NextToPlanned(const sim::SkillTree& tree, std::int32_t id, const TreePlan& plan);
const sim::SkillNode* LearnedPartner(const sim::SkillTree& tree, const sim::RunPlayer& member,
                                     const sim::SkillNode& node);

LearnPreview Preview(const sim::RunState* run, const sim::RunPlayer& member, bool alive,
                     std::int32_t target);
std::vector<sim::PlayerAction> LearnActions(const LearnPreview& preview, int limit);
std::string PathText(const sim::SkillTree& tree, Ids path);
std::string PointsPill(int points);

// The run's tree, else the game's.
const sim::SkillTree& TreeOf(const sim::RunState* run);

}  // namespace ui::TreeScreenModel

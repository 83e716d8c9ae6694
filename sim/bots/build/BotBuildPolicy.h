#pragma once
// How a bot grows its character in a run: the skill node it learns with a
// point, the abilities it puts in its three slots and what it does in the
// shop, all shaped by its play theme. Pure rules over the run; each answers
// one action for the bot's command, or none.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "sim/core/BotTheme.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEnums.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/TreeAreas.h"

namespace sim {

class RunPlayer;
class RunState;
class SimWorld;
class SkillTree;
struct PlayerState;
struct SkillNode;

namespace BotBuildPolicy {

// Bonus of a relic first, second or third in the theme's list for its slot.
inline constexpr std::array<std::int32_t, 3> RankBonus{20, 12, 6};
// How much better another keystone area must fit before the bot leaves the
// one it has invested in.
inline constexpr std::int32_t LockMargin = 12;
inline constexpr std::int32_t MatchWeight = 6;
inline constexpr std::int32_t ThemeWeight = 3;
inline constexpr std::int32_t LearnedWeight = 4;
// Entries of a candidate table: one per tree area value.
inline constexpr std::size_t AreaSlots = static_cast<std::size_t>(TreeArea::Volatile) + 1;

// The largest area among the keystone clusters.
TreeArea MaxArea();

// The storage Learn searches in, kept by the bot across ticks: a point stays
// pending for many ticks, and Learn weighs every node a point could buy.
struct LearnScratch {
  std::vector<std::int32_t> Trial{};  // the learned ids with one candidate after them
  TreePathScratch Paths{};

  // Room for searches of a tree of this many nodes.
  void Reserve(std::size_t nodes);
};

std::optional<PlayerAction> Learn(const RunState& run, const RunPlayer& member, BotTheme theme,
                                  LearnScratch& scratch);
std::optional<PlayerAction> Equip(const SimWorld& world, const PlayerState& player,
                                  const RunPlayer& member);
std::optional<PlayerAction> Shop(const RunPlayer& member, BotTheme theme);
// The class's own ultimate while the choice of one is the member's next pick:
// no other rule answers that pick, and every later pick waits on it.
std::optional<PlayerAction> Ultimate(const RunState& run, const RunPlayer& member);

// The keystone node the bot works toward, -1 for none.
std::int32_t Target(const SkillTree& tree, const RunPlayer& member, BotTheme theme);
// candidates is indexed by area value; Hub when none is chosen.
TreeArea Choose(const SkillTree& tree, const RunPlayer& member, BotTheme theme,
                std::span<const bool> candidates);
bool Legal(const RunState& run, const RunPlayer& member, const SkillNode* node);
bool Eligible(const RunPlayer& member, TreeArea area);
std::int32_t Fit(const SkillTree& tree, const RunPlayer& member, BotTheme theme, TreeArea area);
std::int32_t KitMatches(const RunPlayer& member, BotTheme theme, TreeArea area);
std::int32_t ElementPositions(const RunPlayer& member, Element element);
std::int32_t ReactionMatches(const RunPlayer& member, TreeArea reaction);
std::int32_t LearnedIn(const SkillTree& tree, const RunPlayer& member, TreeArea cluster);
std::int32_t Quality(RelicId relic, std::int32_t tier, BotTheme theme);
// The relic's place in the list; -1 when absent or for no relic.
std::int32_t Rank(std::span<const RelicId> preference, RelicId relic);

}  // namespace BotBuildPolicy
}  // namespace sim

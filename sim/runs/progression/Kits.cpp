#include "sim/runs/progression/Kits.h"

#include <algorithm>
#include <cstddef>

#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/runs/RunState.h"
#include "sim/runs/progression/SkillTree.h"

namespace sim::Kits {

namespace {

// Levels as 64-bit, so a walk below the lowest int level stays defined.
bool InOverflow(const RunPlayer& member, std::int64_t level) noexcept {
  return std::find(member.OverflowLevels.begin(), member.OverflowLevels.end(), level) !=
         member.OverflowLevels.end();
}

bool Even(std::int64_t level) noexcept { return (level & 1) == 0; }

bool CardLevel(const RunPlayer& member, std::int64_t level) noexcept {
  return Even(level) && !InOverflow(member, level);
}

bool PointLevel(const RunPlayer& member, std::int64_t level) noexcept {
  return Even(level) ? InOverflow(member, level) : level > 2;
}

bool UltimateOwed(const RunPlayer& member) noexcept {
  return member.UltimateRewards >= 1 && member.Ultimate == AbilityId::None;
}

bool FacetOwed(const RunPlayer& member) noexcept {
  return member.UltimateRewards >= 2 && member.Ultimate != AbilityId::None && member.UltimateFacet == 0;
}

// Whether the pick to offer now is a skill point: no ultimate pick is owed
// and the oldest owed point is older than the oldest owed card.
bool PointIsNext(const RunPlayer& member, std::int32_t card, std::int32_t point) noexcept {
  if (UltimateOwed(member) || FacetOwed(member)) return false;
  if (point == 0) return false;
  return card == 0 || point < card;
}

}  // namespace

AbilityId AbilityAt(const RunPlayer& member, std::int32_t position) noexcept {
  if (position == 0) return AbilityId::Bolt;
  if (position < 1 || position >= RunPlayer::KitPositions) return AbilityId::None;
  const std::size_t index = static_cast<std::size_t>(position - 1);
  return index < member.Spellbook.size() ? member.Spellbook[index] : AbilityId::None;
}

std::int32_t Position(const RunPlayer& member, AbilityId ability) noexcept {
  if (ability == AbilityId::Bolt) return 0;
  const auto found = std::find(member.Spellbook.begin(), member.Spellbook.end(), ability);
  if (found == member.Spellbook.end()) return -1;
  return static_cast<std::int32_t>(found - member.Spellbook.begin()) + 1;
}

std::int32_t Tier(const RunPlayer& member, AbilityId ability, FacetId facet) noexcept {
  if (facet == FacetId::None) return 0;
  const std::int32_t p = Position(member, ability);
  // A spellbook longer than the kit has no slots past the last position.
  if (p < 0 || p >= RunPlayer::KitPositions) return 0;
  for (int j = 0; j < 2; ++j) {
    const std::size_t slot = static_cast<std::size_t>(2 * p + j);
    if (member.Facets[slot] == facet) return member.FacetTiers[slot];
  }
  return 0;
}

Element ElementOf(const RunPlayer& member, AbilityId ability) {
  if (ability == AbilityId::Bolt) return ClassCatalog::Get(member.Class).Element;
  return AbilityCatalog::Get(ability).Element;
}

std::int32_t UltimatePicksOwed(const RunPlayer& member) noexcept {
  if (UltimateOwed(member)) return member.UltimateRewards < 2 ? 1 : 2;
  return FacetOwed(member) ? 1 : 0;
}

std::int32_t OwedPoints(const RunPlayer& member, const SkillTree& tree) {
  if (member.Points < 1) return 0;
  std::int32_t open = 0;
  for (const SkillNode& node : tree.Nodes()) {
    if (node.Kind == NodeKind::Start) continue;
    if (std::find(member.Learned.begin(), member.Learned.end(), node.Id) != member.Learned.end()) continue;
    ++open;
  }
  return std::min(member.Points, open);
}

std::int32_t KitCardsLeft(const RunPlayer& member) {
  std::int32_t result = 21 - 7 * static_cast<std::int32_t>(member.Spellbook.size());
  for (int p = 0; p < RunPlayer::KitPositions; ++p) {
    const AbilityId ability = AbilityAt(member, p);
    if (ability == AbilityId::None) continue;
    const int n = static_cast<int>(std::min<std::size_t>(2, FacetCatalog::For(ability).size()));
    for (int j = 0; j < n; ++j) {
      const std::size_t slot = static_cast<std::size_t>(2 * p + j);
      const std::int32_t tier = member.Facets[slot] == FacetId::None ? 0 : member.FacetTiers[slot];
      result += 3 - tier;
    }
  }
  return result;
}

bool IsCardLevel(const RunPlayer& member, std::int32_t level) noexcept { return CardLevel(member, level); }

bool IsPointLevel(const RunPlayer& member, std::int32_t level) noexcept { return PointLevel(member, level); }

std::int32_t NextCardLevel(const RunPlayer& member) noexcept {
  if (member.PendingCards < 1) return 0;
  // No lower stop: every even level below 2 counts as a card level, so the
  // walk ends within about twice the pending cards plus the overflow levels.
  std::int32_t count = 0;
  for (std::int64_t level = member.Level;; --level) {
    if (!CardLevel(member, level)) continue;
    if (++count == member.PendingCards) return static_cast<std::int32_t>(level);
  }
}

std::int32_t NextPointLevel(const RunPlayer& member, std::int32_t owed) noexcept {
  if (owed < 1) return 0;
  std::int32_t count = 0;
  for (std::int64_t level = member.Level; level > 2; --level) {
    if (!PointLevel(member, level)) continue;
    if (++count == owed) return static_cast<std::int32_t>(level);
  }
  // Points granted outside the schedule rank before every card.
  return 1;
}

std::int32_t PointsBeforeNextCard(const RunPlayer& member, const SkillTree& tree) {
  const std::int32_t a = OwedPoints(member, tree);
  const std::int32_t c = NextCardLevel(member);
  if (!PointIsNext(member, c, NextPointLevel(member, a))) return 0;
  if (c == 0) return a;
  std::int32_t sum = 0;
  std::int32_t before = 0;
  if (member.Level > 2 && a >= 1) {
    for (std::int64_t level = member.Level;; --level) {
      const std::int32_t k = PointLevel(member, level) ? 1 : 0;
      sum += k;
      if (level < c) before += k;
      if (level <= 3 || sum >= a) break;
    }
  }
  return c > 1 ? a - sum + before : before;
}

}  // namespace sim::Kits

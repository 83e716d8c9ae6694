/*
 * Works out which picks a run member is owed and in what order, deals the card hand, and writes
 * picked cards or direct edits into the kit. No schedule is stored: the next card or point level
 * is found by walking down from the member's level. Facets lie in two parallel lists, where
 * position p owns slots 2p and 2p + 1, position 0 is the Bolt and Spellbook[i] is position i + 1.
 * Code that changes the spellbook must keep those slots in step, and Apply and Set both finish by
 * refreshing the member's build.
 */
#include "sim/runs/progression/Kits.h"

#include <algorithm>
#include <cstddef>

#include <string>

#include "sim/combat/CastingSystem.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/RunActions.h"

namespace sim::Kits {

namespace {

// Levels as 64-bit, so a walk below the lowest int level stays defined.
bool InOverflow(const RunPlayer& member, std::int64_t level) noexcept {
  return std::find(member.OverflowLevels.begin(), member.OverflowLevels.end(), level) !=
         member.OverflowLevels.end();
}

// Holds below zero too, where NextCardLevel may walk: -4 is even and -3 is odd.
bool Even(std::int64_t level) noexcept { return (level & 1) == 0; }

// An even level listed in OverflowLevels is a point level instead, so no level is both. With 6 in
// the list, levels 4 and 8 grant cards and 6 grants a point.
bool CardLevel(const RunPlayer& member, std::int64_t level) noexcept {
  return Even(level) && !InOverflow(member, level);
}

// Level 1 grants nothing, so 3 is the first odd level that pays a point.
bool PointLevel(const RunPlayer& member, std::int64_t level) noexcept {
  return Even(level) ? InOverflow(member, level) : level > 2;
}

bool UltimateOwed(const RunPlayer& member) noexcept {
  return member.UltimateRewards >= 1 && member.Ultimate == AbilityId::None;
}

// Needs the ultimate to be held already, so this and UltimateOwed are never true together.
bool FacetOwed(const RunPlayer& member) noexcept {
  return member.UltimateRewards >= 2 && member.Ultimate != AbilityId::None &&
         member.UltimateFacet == 0;
}

// The first of the position's two slots that holds the facet, else -1.
int SlotHolding(const RunPlayer& member, std::int32_t position, FacetId facet) noexcept {
  // The index is not checked here, so callers test HasSlots first. Passing FacetId::None finds an
  // empty slot.
  for (int j = 0; j < 2; ++j)
    if (member.Facets[static_cast<std::size_t>(2 * position + j)] == facet) return 2 * position + j;
  return -1;
}

// Whether the position has facet slots at all: a spellbook longer than the
// kit has none for its extra entries.
bool HasSlots(std::int32_t position) noexcept {
  return position >= 0 && position < RunPlayer::KitPositions;
}

bool InPractice(const RunState& run) noexcept { return run.Practice != nullptr; }

// A new ability goes into the first empty slot 1 to 3; with none free it stays unequipped.
void PutInFreeSlot(SimWorld& world, PlayerState& player, AbilityId ability) {
  for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
    if (player.Slots[static_cast<std::size_t>(slot)] != AbilityId::None) continue;
    RunActions::Put(world, player, slot, ability);
    return;
  }
}

}  // namespace

std::int32_t UltimatePicksOwed(const RunPlayer& member) noexcept {
  if (UltimateOwed(member)) return member.UltimateRewards < 2 ? 1 : 2;
  return FacetOwed(member) ? 1 : 0;
}

std::int32_t OwedPoints(const RunPlayer& member, const SkillTree& tree) {
  if (member.Points < 1) return 0;
  std::int32_t open = 0;
  for (const SkillNode& node : tree.Nodes()) {
    if (node.Kind == NodeKind::Start) continue;
    if (std::find(member.Learned.begin(), member.Learned.end(), node.Id) != member.Learned.end())
      continue;
    ++open;
  }
  // Points beyond the open nodes are not owed, since nothing is left to spend them on: 5 points
  // with 2 open nodes give 2.
  return std::min(member.Points, open);
}

std::int32_t Pending(const SimWorld& world, const RunPlayer& member) {
  const RunState* run = world.Run.get();
  // In practice neither points nor ultimate picks count as pending, whatever the member holds.
  if (run != nullptr && InPractice(*run)) return member.PendingCards;
  std::int32_t owed = member.PendingCards + UltimatePicksOwed(member);
  if (run != nullptr && run->Tree) owed += OwedPoints(member, *run->Tree);
  return owed;
}

PickKind UltimatePick(const RunPlayer& member) noexcept {
  if (UltimateOwed(member)) return PickKind::Ultimate;
  if (FacetOwed(member)) return PickKind::UltimateFacet;
  return PickKind::None;
}

// An undrafted ability counts 7: one card to learn it and three tiers for each of two facets. Once
// learned, its share comes from the loop instead.
std::int32_t KitCardsLeft(const RunPlayer& member) {
  std::int32_t result = 21 - 7 * static_cast<std::int32_t>(member.Spellbook.size());
  for (int p = 0; p < RunPlayer::KitPositions; ++p) {
    const AbilityId ability = KitsQueries::AbilityAt(member, p);
    if (ability == AbilityId::None) continue;
    const int n = static_cast<int>(std::min<std::size_t>(2, FacetCatalog::For(ability).size()));
    for (int j = 0; j < n; ++j) {
      const std::size_t slot = static_cast<std::size_t>(2 * p + j);
      const std::int32_t tier = member.Facets[slot] == FacetId::None ? 0 : member.FacetTiers[slot];
      // An empty slot counts as tier 0. A position with one facet at tier 2 and one empty slot
      // adds 1 + 3 = 4.
      result += 3 - tier;
    }
  }
  return result;
}

bool IsCardLevel(const RunPlayer& member, std::int32_t level) noexcept {
  return CardLevel(member, level);
}

bool IsPointLevel(const RunPlayer& member, std::int32_t level) noexcept {
  return PointLevel(member, level);
}

std::int32_t NextCardLevel(const RunPlayer& member) noexcept {
  if (member.PendingCards < 1) return 0;
  // No lower stop: every even level below 2 counts as a card level, so the
  // walk ends within about twice the pending cards plus the overflow levels.
  std::int32_t count = 0;
  // Counting down from the newest level reaches the oldest owed card last. At level 8 with 2
  // pending cards and no overflow levels, 8 counts one and 6 counts two, so the result is 6.
  for (std::int64_t level = member.Level;; --level) {
    if (!CardLevel(member, level)) continue;
    if (++count == member.PendingCards) return static_cast<std::int32_t>(level);
  }
}

std::int32_t NextPointLevel(const RunPlayer& member, std::int32_t owed) noexcept {
  if (owed < 1) return 0;
  std::int32_t count = 0;
  // At level 7 with 2 points owed the walk passes 7 and returns 5. With 4 owed it finds only 7, 5
  // and 3, and falls through to 1.
  for (std::int64_t level = member.Level; level > 2; --level) {
    if (!PointLevel(member, level)) continue;
    if (++count == owed) return static_cast<std::int32_t>(level);
  }
  // Points granted outside the schedule rank before every card.
  return 1;
}

// At level 8 with one card and one point owed, the card is from level 8 and the point from 7, so
// the point comes first. With two cards owed the older card is from level 6 and goes ahead of that
// point.
PickKind NextPick(const RunPlayer& member, const SkillTree& tree) {
  const PickKind ultimate = UltimatePick(member);
  if (ultimate != PickKind::None) return ultimate;
  const std::int32_t c = NextCardLevel(member);
  const std::int32_t p = NextPointLevel(member, OwedPoints(member, tree));
  // Card and point levels never coincide, so there is no tie.
  if (c != 0) return p != 0 && p < c ? PickKind::Point : PickKind::Card;
  return p != 0 ? PickKind::Point : PickKind::None;
}

std::int32_t PointsBeforeNextCard(const RunPlayer& member, const SkillTree& tree) {
  if (NextPick(member, tree) != PickKind::Point) return 0;
  const std::int32_t a = OwedPoints(member, tree);
  const std::int32_t c = NextCardLevel(member);
  if (c == 0) return a;
  std::int32_t sum = 0;
  std::int32_t before = 0;
  // The walk covers the newest point levels until all owed points are placed or level 3 is
  // reached. sum counts the placed points, and before counts those older than the card.
  if (member.Level > 2 && a >= 1) {
    for (std::int64_t level = member.Level;; --level) {
      const std::int32_t k = PointLevel(member, level) ? 1 : 0;
      sum += k;
      if (level < c) before += k;
      if (level <= 3 || sum >= a) break;
    }
  }
  // a - sum is the number of points that no level accounts for, and they all precede the card. At
  // level 8 with the card from level 6 and 5 points owed, levels 7, 5 and 3 give sum 3 and before
  // 2, so the result is 5 - 3 + 2 = 4.
  return c > 1 ? a - sum + before : before;
}

void DealHand(SimWorld& world, const RunState& run, RunPlayer& member) {
  DealHand(world, run, member, member.Hand);
}

void DealHand(SimWorld& world, const RunState& run, RunPlayer& member, CardOffers::HandView hand) {
  (void)world;
  if (!InPractice(run)) {
    const std::int32_t c = NextCardLevel(member);
    if (c != 0) {
      // Keeps a hand already dealt for this level, including a rerolled one. Once a pick lowers
      // PendingCards the oldest owed level moves up, from 6 to 8 in the example above, and the
      // next call rolls anew.
      if (c == member.HandLevel) return;
      CardOffers::Roll(run.RunSeed, member.PlayerId, c, member, hand);
      member.HandLevel = c;
      member.HandRerolled = false;
      return;
    }
  }
  // Reached in practice or when no card is owed. Level 0 matches no owed card, so the next one is
  // sure to be rolled.
  member.HandLevel = 0;
  member.HandRerolled = false;
  for (Card& card : hand) card = Card::None;
}

// Does not touch PendingCards or HandLevel itself. The position is looked up only for the two
// facet kinds, and card.Tier is the new tier to store, not a step to add.
void Apply(SimWorld& world, RunPlayer& member, PlayerState& player, const Card& card) {
  const std::int32_t p = card.Kind == CardKind::NewFacet || card.Kind == CardKind::TierUp
                             ? KitsQueries::Position(member, card.Ability)
                             : -1;
  switch (card.Kind) {
    case CardKind::NewAbility:
      member.Spellbook.push_back(card.Ability);
      PutInFreeSlot(world, player, card.Ability);
      break;
    case CardKind::NewFacet:
      if (HasSlots(p)) {
        const int slot = SlotHolding(member, p, FacetId::None);
        if (slot >= 0) {
          member.Facets[static_cast<std::size_t>(slot)] = card.Facet;
          member.FacetTiers[static_cast<std::size_t>(slot)] = card.Tier;
        }
      }
      break;
    case CardKind::TierUp:
      // Without the test for None, SlotHolding would find an empty slot and give it a tier with no
      // facet.
      if (HasSlots(p) && card.Facet != FacetId::None) {
        const int slot = SlotHolding(member, p, card.Facet);
        if (slot >= 0) member.FacetTiers[static_cast<std::size_t>(slot)] = card.Tier;
      }
      break;
    case CardKind::Gold:
      // For a gold card the Tier field carries the amount of gold.
      member.Gold += card.Tier;
      world.Emit(SimEvent{.Type = SimEventType::GoldGained,
                          .Subject = member.PlayerId,
                          .Other = 0,
                          .Position = player.Position,
                          .Amount = SimScalar(card.Tier)});
      break;
    case CardKind::Might:
      ++member.MightStacks;
      break;
    case CardKind::Heal:
    case CardKind::None:
      break;
  }
  // Runs even when the card changed nothing, as with Heal or a facet card that found no slot.
  Builds::Refresh(world, member);
}

void Set(SimWorld& world, RunPlayer& member, PlayerState& player, AbilityId ability, FacetId facet,
         std::int32_t tier) {
  if (facet == FacetId::None && tier >= 1) {
    if (member.Spellbook.size() >= static_cast<std::size_t>(RunPlayer::KitPositions - 1))
      throw ArgumentOutOfRangeException("ability", "the kit holds three abilities already");
    member.Spellbook.push_back(ability);
    // Taken after the push, so the size equals the new ability's position: the second ability
    // learned gets slots 4 and 5. Both are emptied so that it starts without facets.
    const std::size_t first = 2 * member.Spellbook.size();
    for (std::size_t slot = first; slot < first + 2; ++slot) {
      member.Facets[slot] = FacetId::None;
      member.FacetTiers[slot] = 0;
    }
    PutInFreeSlot(world, player, ability);
  } else if (facet != FacetId::None) {
    const std::int32_t p = KitsQueries::Position(member, ability);
    if (!HasSlots(p)) throw ArgumentOutOfRangeException("ability", "the ability is not held");
    // The slot already holding the facet is tried before an empty one, so setting a new tier never
    // stores the facet twice.
    int slot = SlotHolding(member, p, facet);
    if (slot < 0) slot = SlotHolding(member, p, FacetId::None);
    if (slot < 0) throw ArgumentOutOfRangeException("facet", "no free facet slot");
    member.Facets[static_cast<std::size_t>(slot)] = tier == 0 ? FacetId::None : facet;
    member.FacetTiers[static_cast<std::size_t>(slot)] = tier;
  } else if (tier == 0) {
    const auto found = std::find(member.Spellbook.begin(), member.Spellbook.end(), ability);
    if (found == member.Spellbook.end())
      throw ArgumentOutOfRangeException("ability", "the ability is not held");
    const std::size_t i = static_cast<std::size_t>(found - member.Spellbook.begin());
    // The later positions' facet pairs move down one position.
    for (std::size_t k = 2 * i + 2; k < member.Facets.size(); ++k) {
      // Copying upward reads each pair before it is overwritten. With eight slots, removing the
      // first drafted ability moves 4 and 5 into 2 and 3, then 6 and 7 into 4 and 5, and clears 6
      // and 7. The Bolt's slots 0 and 1 are never touched.
      const bool moved = k + 2 < member.Facets.size();
      member.Facets[k] = moved ? member.Facets[k + 2] : FacetId::None;
      member.FacetTiers[k] = moved ? member.FacetTiers[k + 2] : 0;
    }
    member.Spellbook.erase(found);
    // Must come before the slots are emptied, because it recognises the channel by the ability
    // still in its slot.
    if (player.ChannelEffectId != 0 && player.ChannelSlot >= 0 &&
        player.ChannelSlot < PlayerState::SlotCount &&
        player.Slots[static_cast<std::size_t>(player.ChannelSlot)] == ability)
      CastingSystem::EndChannel(world, player, false);
    // Every slot holding the ability is emptied. The player's effects tied to such a slot are
    // released first, so they do not stay bound to whatever is put there next.
    for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
      if (player.Slots[static_cast<std::size_t>(slot)] != ability) continue;
      for (const auto& effect : world.Effects)
        if (effect->OwnerId == player.Id && effect->HoldSlot == slot) effect->HoldSlot = -1;
      RunActions::Put(world, player, slot, AbilityId::None);
    }
  }
  Builds::Refresh(world, member);
}

}  // namespace sim::Kits

/*
 * Chooses a bot's next build step: a tree node, a spell slot, a shop deal or an ultimate. Each of
 * the four choosers returns one action or nothing and changes no run state, so a whole build comes
 * from asking again after each action is applied. Tree choices go from the kit to a score per
 * area, from there to a target keystone, and then to the single node that brings it closer. Shop
 * choices compare relics by one quality number. Ties are settled by fixed rules, so equal inputs
 * give equal choices.
 */
#include "sim/bots/build/BotBuildPolicy.h"

#include <algorithm>
#include <cstddef>

#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/core/RunState.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/ItemShop.h"
#include "sim/runs/RunActions.h"
#include "sim/runs/progression/Kits.h"

namespace sim::BotBuildPolicy {

namespace {

bool IsLearned(const RunPlayer& member, std::int32_t id) {
  return std::find(member.Learned.begin(), member.Learned.end(), id) != member.Learned.end();
}

// The legal node of the group with the best theme score, ties to the lower id.
// Legality is asked first: it is the cheaper test, and the one that rules out
// most of the tree, so a group as dear as a path search asks only the few
// nodes a point could buy.
template <class Group>
const SkillNode* Best(const RunState& run, const RunPlayer& member, BotTheme theme, Group group) {
  // Null means that no legal node is in the group. The tree is read before Legal can test it for
  // null, so the caller must have checked it.
  const SkillNode* best = nullptr;
  std::int32_t bestScore = 0;
  for (const SkillNode& node : run.Tree->Nodes()) {
    if (!Legal(run, member, &node) || !group(node)) continue;
    const std::int32_t score = BotDraftPolicy::TreeScore(node, member, theme);
    // The null test lets the first node in whatever its score, so a group with only negative
    // scores still yields a node. The id rule makes the result independent of the order of the
    // nodes.
    if (best == nullptr || score > bestScore || (score == bestScore && node.Id < best->Id)) {
      best = &node;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

// The highest numeric value among the cluster areas, worked out once on the first call and kept.
// The comparison is on the enum's number, not on any worth of the area.
TreeArea MaxArea() {
  static const TreeArea largest = [] {
    TreeArea most = TreeArea::Hub;
    for (const TreeArea area : TreeAreas::Clusters())
      if (static_cast<int>(area) > static_cast<int>(most)) most = area;
    return most;
  }();
  return largest;
}

// The class counts as one position and each spell of the element as one more, so a Fire class with
// two Fire spells has 3. Spells not in the catalog are passed over.
std::int32_t ElementPositions(const RunPlayer& member, Element element) {
  std::int32_t positions = ClassCatalog::Get(member.Class).Element == element ? 1 : 0;
  for (const AbilityId ability : member.Spellbook) {
    const AbilityDef* def = nullptr;
    if (AbilityCatalog::TryGet(ability, def) && def->Element == element) ++positions;
  }
  return positions;
}

// A reaction needs both its elements, so the scarcer one decides: counts of 3 and 1 give 1. The
// result is capped at 2.
std::int32_t ReactionMatches(const RunPlayer& member, TreeArea reaction) {
  const auto [a, b] = TreeAreas::PairOf(reaction);
  const std::int32_t m = std::min(ElementPositions(member, a), ElementPositions(member, b));
  return m >= 2 ? 2 : m;
}

// How well the kit feeds an area. Element areas and their ailments return the uncapped position
// count, reactions at most 2, and the ailments tied to a reaction at most 1. The last group of
// areas gets 0, which also makes them ineligible below.
std::int32_t KitMatches(const RunPlayer& member, BotTheme theme, TreeArea area) {
  switch (area) {
    case TreeArea::Fire:
    case TreeArea::Frost:
    case TreeArea::Storm:
      return ElementPositions(member, TreeAreas::ElementOf(area));
    case TreeArea::Survival:
      return theme == BotTheme::Support ? 2 : 1;
    case TreeArea::Arcane:
    case TreeArea::Mobility:
      return 1;
    case TreeArea::Steam:
    case TreeArea::Blizzard:
    case TreeArea::Plasma:
      return ReactionMatches(member, area);
    case TreeArea::Burn:
      return ElementPositions(member, Element::Fire);
    case TreeArea::Chill:
      return ElementPositions(member, Element::Frost);
    case TreeArea::Shock:
      return ElementPositions(member, Element::Storm);
    case TreeArea::Blind:
      return std::min(1, ReactionMatches(member, TreeArea::Steam));
    case TreeArea::Brittle:
      return std::min(1, ReactionMatches(member, TreeArea::Blizzard));
    case TreeArea::Volatile:
      return std::min(1, ReactionMatches(member, TreeArea::Plasma));
    case TreeArea::Hub:
    case TreeArea::Projectile:
    case TreeArea::Zone:
    case TreeArea::Burst:
    case TreeArea::Sustained:
      break;
  }
  return 0;
}

// Stricter than KitMatches for the three elements: one position, such as the class alone, is not
// enough. The theme passed on in the default case doesn't matter, because only Survival depends on
// it and that is answered above.
bool Eligible(const RunPlayer& member, TreeArea area) {
  switch (area) {
    case TreeArea::Fire:
    case TreeArea::Frost:
    case TreeArea::Storm:
      return ElementPositions(member, TreeAreas::ElementOf(area)) > 1;
    case TreeArea::Survival:
    case TreeArea::Arcane:
    case TreeArea::Mobility:
      return true;
    case TreeArea::Hub:
      return false;
    default:
      return KitMatches(member, BotTheme::None, area) > 0;
  }
}

// Counts the learned nodes that lead to the cluster, not just those inside it, so one node may
// count for several clusters. Ids the tree doesn't know are skipped.
std::int32_t LearnedIn(const SkillTree& tree, const RunPlayer& member, TreeArea cluster) {
  std::int32_t count = 0;
  for (const std::int32_t id : member.Learned) {
    const SkillNode* node = tree.Get(id);
    if (node != nullptr && TreeAreas::Leads(node->Area, cluster)) ++count;
  }
  return count;
}

// A weighted sum of what the theme wants, what the kit supports and what is already learned. The
// last part makes an area more attractive with each point put into it.
std::int32_t Fit(const SkillTree& tree, const RunPlayer& member, BotTheme theme, TreeArea area) {
  return TreeAreas::Weight(area, theme) * ThemeWeight +
         KitMatches(member, theme, area) * MatchWeight +
         LearnedIn(tree, member, area) * LearnedWeight;
}

// Tests the node itself: not yet learned, reachable from the learned set, open to the class and
// not excluded by a learned node. It does not look at the points available; Learn does that first.
bool Legal(const RunState& run, const RunPlayer& member, const SkillNode* node) {
  if (node == nullptr || run.Tree == nullptr || IsLearned(member, node->Id)) return false;
  if (!run.Tree->Reachable(node->Id, member.Learned)) return false;
  if (node->ClassOnly.has_value() && *node->ClassOnly != member.Class) return false;
  for (const std::int32_t other : node->ExclusiveWith)
    if (IsLearned(member, other)) return false;
  return true;
}

// Tracks two winners in one pass: the best fit overall, and the lock, which is the candidate with
// the most learned nodes, ties going to the better fit. Returns Hub if there is no candidate.
TreeArea Choose(const SkillTree& tree, const RunPlayer& member, BotTheme theme,
                std::span<const bool> candidates) {
  bool anyBest = false;
  TreeArea best = TreeArea::Hub;
  std::int32_t bestFit = 0;
  bool anyLock = false;
  TreeArea lock = TreeArea::Hub;
  std::int32_t lockFit = 0;
  std::int32_t lockLearned = 0;
  for (const TreeArea area : TreeAreas::Clusters()) {
    const auto index = static_cast<std::size_t>(area);
    if (index >= candidates.size() || !candidates[index]) continue;
    const std::int32_t fit = Fit(tree, member, theme, area);
    const std::int32_t learned = LearnedIn(tree, member, area);
    if (!anyBest || fit > bestFit) {
      anyBest = true;
      best = area;
      bestFit = fit;
    }
    if (learned > 0 &&
        (!anyLock || learned > lockLearned || (learned == lockLearned && fit > lockFit))) {
      anyLock = true;
      lock = area;
      lockFit = fit;
      lockLearned = learned;
    }
  }
  // Stops the bot from changing course over a small gain. If the margin were 10, a lock with fit
  // 50 would hold against 59 and give way at 60.
  if (anyLock && bestFit < lockFit + LockMargin) return lock;
  return best;
}

// Returns the id of the keystone to work towards, or -1 for none.
std::int32_t Target(const SkillTree& tree, const RunPlayer& member, BotTheme theme) {
  std::array<bool, AreaSlots> candidates{};
  bool any = false;
  std::int32_t keystones = 0;
  for (const TreeArea area : TreeAreas::Clusters()) {
    const SkillNode* keystone = tree.KeystoneOf(area);
    if (keystone == nullptr) continue;
    // A learned keystone is counted and never becomes a candidate, so its area can't be chosen
    // again.
    if (IsLearned(member, keystone->Id)) {
      ++keystones;
    } else if (Eligible(member, area) && static_cast<std::size_t>(area) < candidates.size()) {
      candidates[static_cast<std::size_t>(area)] = true;
      any = true;
    }
  }
  // Two learned keystones end the search for a target; further points go to the general choice in
  // Learn.
  if (keystones >= 2 || !any) return -1;
  const TreeArea area = Choose(tree, member, theme, candidates);
  if (area == TreeArea::Hub) return -1;
  // Not null here, because only areas with a keystone were made candidates.
  return tree.KeystoneOf(area)->Id;
}

// One more than the node count, since Learn adds a trial node after the learned ones.
void LearnScratch::Reserve(std::size_t nodes) {
  Trial.reserve(nodes + 1);
  Paths.Reserve(nodes);
}

// Spends one point, if the next pick due is a point. It first tries a step towards the target
// keystone and, failing that, takes the best legal node anywhere. The scratch is overwritten by
// each call, so it must not be shared by calls running at once.
std::optional<PlayerAction> Learn(const RunState& run, const RunPlayer& member, BotTheme theme,
                                  LearnScratch& scratch) {
  if (run.Tree == nullptr || member.Points <= 0 ||
      Kits::NextPick(member, *run.Tree) != PickKind::Point)
    return std::nullopt;
  const SkillTree& tree = *run.Tree;
  // Grows only for a tree larger than any searched before.
  scratch.Reserve(tree.Nodes().size());
  const std::int32_t target = Target(tree, member, theme);
  if (target >= 0) {
    // Only the length is kept, because the searches below use the same scratch again.
    const std::size_t steps = tree.PathTo(target, member.Learned, scratch.Paths).size();
    if (steps > 0) {
      std::vector<std::int32_t>& trial = scratch.Trial;
      trial.assign(member.Learned.begin(), member.Learned.end());
      // A placeholder slot at the end. The test below writes each candidate's id into it, which
      // saves copying the learned list for every node.
      trial.push_back(0);
      const SkillNode* step = Best(run, member, theme, [&](const SkillNode& node) {
        trial.back() = node.Id;
        // A node is on a shortest way if learning it makes the path exactly one shorter: with 4
        // steps to go, 3 must remain. Adding 1 on the left avoids subtracting from an unsigned
        // size.
        return tree.PathTo(target, trial, scratch.Paths).size() + 1 == steps;
      });
      if (step != nullptr) return PlayerAction::Learn(step->Id);
    }
  }
  // Keystones of areas the kit doesn't support are held back at first. The second search allows
  // just those, so the point is still spent when nothing else is legal.
  const auto preferred = [&](const SkillNode& node) {
    return node.Kind != NodeKind::Keystone || Eligible(member, node.Area);
  };
  const SkillNode* chosen = Best(run, member, theme, preferred);
  if (chosen == nullptr)
    chosen = Best(run, member, theme, [&](const SkillNode& node) { return !preferred(node); });
  if (chosen == nullptr) return std::nullopt;
  return PlayerAction::Learn(chosen->Id);
}

// Wants the first three different spells of the spellbook in slots 1 to 3, in that order. One
// change is returned per call, for the lowest slot that differs and isn't blocked.
std::optional<PlayerAction> Equip(const SimWorld& world, const PlayerState& player,
                                  const RunPlayer& member) {
  std::array<AbilityId, 3> wanted{};
  std::size_t count = 0;
  for (const AbilityId ability : member.Spellbook) {
    if (count == wanted.size()) break;
    // Only the filled part of the array is searched, so the unset entries can't be taken for a
    // repeat.
    if (std::find(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(count), ability) !=
        wanted.begin() + static_cast<std::ptrdiff_t>(count))
      continue;
    wanted[count++] = ability;
  }
  for (std::size_t s = 1; s <= count; ++s) {
    const AbilityId ability = wanted[s - 1];
    const int slot = static_cast<int>(s);
    // A blocked slot is passed over, so it does not hold up the slots after it.
    if (player.Slots[s] == ability || EquipRules::Blocked(world, player, slot, ability).has_value())
      continue;
    return PlayerAction::Equip(slot, ability);
  }
  return std::nullopt;
}

// Position in the preference list, 0 being the most wanted; -1 for no relic or one not listed.
std::int32_t Rank(std::span<const RelicId> preference, RelicId relic) {
  if (relic == RelicId::None) return -1;
  const auto found = std::find(preference.begin(), preference.end(), relic);
  return found == preference.end() ? -1 : static_cast<std::int32_t>(found - preference.begin());
}

// Tier 1 is worth 40 and tier 2 is worth 70, plus a bonus if the relic ranks high enough in the
// theme's list for its slot. No relic, or an unknown one, is worth 0, so an empty slot loses to
// any known offer without a negative bonus.
std::int32_t Quality(RelicId relic, std::int32_t tier, BotTheme theme) {
  const RelicDef* def = nullptr;
  if (relic == RelicId::None || !RelicCatalog::TryGet(relic, def)) return 0;
  const std::int32_t rank =
      Rank(BotDraftPolicy::Items(theme)[static_cast<std::size_t>(def->Slot)], relic);
  std::int32_t worth = 30 * tier + 10;
  if (rank >= 0 && rank < static_cast<std::int32_t>(RankBonus.size()))
    worth += RankBonus[static_cast<std::size_t>(rank)];
  return worth;
}

// Returns the first step that applies: visit, buy, upgrade, then reroll. Buying comes before
// upgrading, so gold is not put into a relic that an offer would replace.
std::optional<PlayerAction> Shop(const RunPlayer& member, BotTheme theme) {
  if (!member.ShopVisited) return PlayerAction::VisitShop();

  int buy = -1;
  std::int32_t bestGain = 0;
  for (std::size_t i = 0; i < member.RelicOffers.size(); ++i) {
    const RelicId offer = member.RelicOffers[i];
    const RelicDef* def = nullptr;
    if (offer == RelicId::None || !RelicCatalog::TryGet(offer, def)) continue;
    const auto slot = static_cast<std::size_t>(def->Slot);
    const RelicId held = member.Equipped[slot];
    // An offer is judged at tier 1 against the held relic at its real tier. An offer worth 40 + 20
    // loses to an unlisted tier 2 relic worth 70.
    const std::int32_t gain = Quality(offer, 1, theme) - Quality(held, member.Tiers[slot], theme);
    const std::int32_t refund = held != RelicId::None ? ItemShop::SellBack(member.Tiers[slot]) : 0;
    // Selling the held relic helps to pay: at a price of 100, 70 gold and a refund of 30 are
    // enough. The sum is made in 64 bits so that it can't overflow. A gain of 0 is not bought,
    // which prevents swapping between equals.
    if (gain <= bestGain || std::int64_t{member.Gold} + refund < ItemShop::BuyPrice) continue;
    buy = static_cast<int>(i);
    bestGain = gain;
  }
  if (buy >= 0) return PlayerAction::BuyRelic(buy);

  int upgrade = -1;
  std::int32_t bestQuality = 0;
  for (std::size_t i = 0; i < member.Equipped.size(); ++i) {
    const RelicId held = member.Equipped[i];
    const std::int32_t tier = member.Tiers[i];
    // Only tiers up to 2 are upgraded, and empty slots have nothing to upgrade.
    if (held == RelicId::None || tier > 2) continue;
    const std::int32_t price = ItemShop::UpgradePrice(tier);
    const std::int32_t quality = Quality(held, tier, theme);
    // Among the affordable upgrades the relic of highest quality wins, not the cheapest; on a tie
    // the lower slot stays.
    if (price < 1 || member.Gold < price || quality <= bestQuality) continue;
    upgrade = static_cast<int>(i);
    bestQuality = quality;
  }
  if (upgrade >= 0) return PlayerAction::UpgradeItem(upgrade);

  const auto lists = BotDraftPolicy::Items(theme);
  bool misfit = false;
  // An empty slot also counts as a misfit, since Rank gives -1 for no relic. Slots for which the
  // theme has no list are ignored.
  for (std::size_t i = 0; i < member.Equipped.size(); ++i)
    if (!lists[i].empty() && Rank(lists[i], member.Equipped[i]) < 0) misfit = true;
  // Rerolls only if none has been made yet, and only when the gold covers both the reroll and a
  // purchase afterwards.
  if (misfit && member.Rerolls == 0 &&
      std::int64_t{member.Gold} >= std::int64_t{ItemShop::RerollPrice(0)} + ItemShop::BuyPrice)
    return PlayerAction::RerollOffers();
  return std::nullopt;
}

// There is nothing to weigh up: the class has one ultimate. Nothing is returned unless the next
// pick due is the ultimate, or if the class has none.
std::optional<PlayerAction> Ultimate(const RunState& run, const RunPlayer& member) {
  if (run.Tree == nullptr || Kits::NextPick(member, *run.Tree) != PickKind::Ultimate)
    return std::nullopt;
  const AbilityId ultimate = ClassCatalog::Get(member.Class).Ultimate;
  if (ultimate == AbilityId::None) return std::nullopt;
  return PlayerAction::ChooseUltimate(ultimate);
}

}  // namespace sim::BotBuildPolicy

/*
 * Pins down the choices a bot makes while building its character: which node to learn, which area
 * to commit to, what to equip, and what to do in the shop. Small builders make a tree and a run
 * player, and most tests then walk a table of cases. Each case goes straight to a policy function,
 * and the answer is compared as a whole optional action, so an empty result is checked as strictly
 * as a real one. No returned action is ever applied, so every case states its full starting
 * position. Many cases sit one step either side of a threshold, so a change to a weight or price
 * shows up here first.
 */
#include "sim/bots/build/BotBuildPolicy.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/Simulation.h"
#include "sim/bots/draft/BotDraftPolicy.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/runs/ItemShop.h"
#include "tests/support/WorldBuilder.h"

namespace {

using namespace sim;
namespace Build = BotBuildPolicy;

// Leaves class limits, exclusions and modifiers at their defaults; Tree sets those on the few
// nodes that need them. Links are taken by value and moved in, so callers can pass a braced list.
SkillNode Node(std::int32_t id, NodeKind kind, TreeArea area, std::vector<std::int32_t> links) {
  SkillNode node;
  node.Id = id;
  node.Kind = kind;
  node.Area = area;
  node.Name = "n" + std::to_string(id);
  node.Neighbours = std::move(links);
  return node;
}

// A Pyromancer's start (1) with three arms, each ending in its area's
// keystone: Fire 2-3-4, Survival 5-6-7, Storm 8-9. Hub nodes hang off the
// start: 10 (worth more to any theme), 11, 12 (Cryomancers only) and 13
// (shut out by 11). Storm nodes 14 and 15 are out of reach.
std::shared_ptr<const SkillTree> Tree() {
  std::vector<SkillNode> nodes;
  nodes.push_back(SkillNode::Start(1, ClassId::Pyromancer, {2, 5, 8, 10, 11, 12, 13}));
  nodes.push_back(Node(2, NodeKind::Small, TreeArea::Fire, {3}));
  nodes.push_back(Node(3, NodeKind::Small, TreeArea::Fire, {4}));
  nodes.push_back(Node(4, NodeKind::Keystone, TreeArea::Fire, {}));
  nodes.push_back(Node(5, NodeKind::Small, TreeArea::Survival, {6}));
  nodes.push_back(Node(6, NodeKind::Small, TreeArea::Survival, {7}));
  nodes.push_back(Node(7, NodeKind::Keystone, TreeArea::Survival, {}));
  nodes.push_back(Node(8, NodeKind::Small, TreeArea::Storm, {9}));
  nodes.push_back(Node(9, NodeKind::Keystone, TreeArea::Storm, {}));
  SkillNode worth = Node(10, NodeKind::Small, TreeArea::Hub, {});
  // This modifier is what lifts 10 above the plain nodes. Without it, 8 would win the case that
  // expects 10, since equal scores go to the lower id.
  worth.Modifiers.push_back(Modifier::Increased(StatId::MaxHealth, SimScalar::One));
  nodes.push_back(worth);
  nodes.push_back(Node(11, NodeKind::Small, TreeArea::Hub, {}));
  SkillNode cryo = Node(12, NodeKind::Small, TreeArea::Hub, {});
  cryo.ClassOnly = ClassId::Cryomancer;
  nodes.push_back(cryo);
  SkillNode shut = Node(13, NodeKind::Small, TreeArea::Hub, {});
  // Only 13 names the exclusion; 11 carries no matching entry. The cases learn 11 first and then
  // expect 13 to be passed over.
  shut.ExclusiveWith = {11};
  nodes.push_back(shut);
  // These two let a player hold three storm nodes (8, 14 and 15) without the storm keystone, which
  // the locked-area test needs. No link leads here from the start's side, so the learning cases
  // never expect them.
  nodes.push_back(Node(14, NodeKind::Small, TreeArea::Storm, {15}));
  nodes.push_back(Node(15, NodeKind::Small, TreeArea::Storm, {}));
  return std::make_shared<const SkillTree>(std::move(nodes));
}

// Starts with one point to spend, so a refusal to learn comes from whatever the test changes.
// Callers put the start node, 1, in the learned list themselves. The spellbook's order is kept,
// and the equip cases depend on it.
std::unique_ptr<RunPlayer> Pyromancer(std::vector<AbilityId> spellbook,
                                      std::vector<std::int32_t> learned) {
  auto member = std::make_unique<RunPlayer>();
  member->PlayerId = 1;
  member->Class = ClassId::Pyromancer;
  member->Points = 1;
  member->Spellbook = std::move(spellbook);
  member->Learned = std::move(learned);
  return member;
}

// One position and the two answers expected from it: the keystone aimed at, with -1 for no target,
// and the node learned next.
struct LearnCase {
  const char* Name;
  std::vector<AbilityId> Spellbook;
  std::vector<std::int32_t> Learned;
  std::int32_t Target;
  std::int32_t Learns;  // -1: nothing
};

TEST(BotBuildPolicy, LearnsTowardItsKeystoneThenByScore) {
  const RunState run(nullptr, Tree());
  // The rows follow one bot as its tree fills. With only the start learned it aims at 7 and so
  // takes 5, the first step of 5-6-7. With 4 and 7 both held there is no target, and score
  // decides: 10, then 8 ahead of 11 on the lower id, then 11, and the storm keystone 9 last
  // although 8 had already opened it. In the final row 12 and 13 still touch the start, yet
  // nothing is learned.
  const std::vector<LearnCase> cases = {
      {"a fresh bot aims at the best-fitting keystone", {AbilityId::Fireball}, {1}, 7, 5},
      {"two nodes toward fire lock the bot to fire", {AbilityId::Fireball}, {1, 2, 3}, 4, 4},
      {"two keystones learned: the best score",
       {AbilityId::Fireball},
       {1, 2, 3, 4, 5, 6, 7},
       -1,
       10},
      {"equal scores go to the lower id", {AbilityId::Fireball}, {1, 2, 3, 4, 5, 6, 7, 10}, -1, 8},
      {"an ill-suited keystone waits for every other node",
       {AbilityId::Fireball},
       {1, 2, 3, 4, 5, 6, 7, 8, 10},
       -1,
       11},
      {"class-only and excluded nodes are never taken",
       {AbilityId::Fireball},
       {1, 2, 3, 4, 5, 6, 7, 8, 10, 11},
       -1,
       9},
      {"nothing left to learn", {AbilityId::Fireball}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, -1, -1},
  };
  // One scratch for every case, as a bot keeps it across ticks: nothing a
  // search leaves in it may change the next answer.
  Build::LearnScratch scratch;
  for (const LearnCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The owner needs a name of its own: the reference below points into it and would dangle if
    // the builder's result were dereferenced directly.
    const auto held = Pyromancer(c.Spellbook, c.Learned);
    const RunPlayer& member = *held;
    EXPECT_EQ(Build::Target(*run.Tree, member, BotTheme::Support), c.Target);
    const std::optional<PlayerAction> action =
        Build::Learn(run, member, BotTheme::Support, scratch);
    // A negative id expects no action at all, and the case ends here because there is no value to
    // compare.
    if (c.Learns < 0) {
      EXPECT_FALSE(action.has_value());
      continue;
    }
    // ASSERT rather than EXPECT, since the next line reads the optional. A failure here ends the
    // whole test, so later cases don't run.
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(*action, PlayerAction::Learn(c.Learns));
  }
}

// Learning needs a free point and no ultimate owed. Each condition is broken alone, with the other
// one met.
TEST(BotBuildPolicy, LearnsNothingWithoutAPointOrWhileAnotherPickComesFirst) {
  const RunState run(nullptr, Tree());
  const auto held = Pyromancer({AbilityId::Fireball}, {1});
  RunPlayer& member = *held;
  Build::LearnScratch scratch;
  member.Points = 0;
  EXPECT_FALSE(Build::Learn(run, member, BotTheme::Support, scratch).has_value());
  // The point is given back so that the owed ultimate is the only thing left that can stop the
  // learning.
  member.Points = 1;
  member.UltimateRewards = 1;
  EXPECT_FALSE(Build::Learn(run, member, BotTheme::Support, scratch).has_value());
  // The owed ultimate is the class's own, and only while it is the next pick.
  EXPECT_EQ(Build::Ultimate(run, member), PlayerAction::ChooseUltimate(AbilityId::Inferno));
  member.UltimateRewards = 0;
  EXPECT_FALSE(Build::Ultimate(run, member).has_value());
}

// Covers both sides of the switching margin. Fire at 10 against survival at 21 is a gap of 11, so
// the bot stays with fire; storm at 12 against fire at 24 is a gap of exactly 12, so it moves.
TEST(BotBuildPolicy, ALockedAreaYieldsOnlyToAFitTwelveHigher) {
  const std::shared_ptr<const SkillTree> tree = Tree();
  // Indexed by the area's enum value and all false at first, so an area takes part only once it is
  // marked.
  std::array<bool, Build::AreaSlots> candidates{};
  candidates[static_cast<std::size_t>(TreeArea::Fire)] = true;
  candidates[static_cast<std::size_t>(TreeArea::Survival)] = true;
  candidates[static_cast<std::size_t>(TreeArea::Storm)] = true;

  // One fire node against an untouched survival area 11 better.
  const auto oneFireHeld = Pyromancer({}, {1, 2});
  const RunPlayer& oneFire = *oneFireHeld;
  EXPECT_EQ(Build::Fit(*tree, oneFire, BotTheme::Support, TreeArea::Fire), 10);
  EXPECT_EQ(Build::Fit(*tree, oneFire, BotTheme::Support, TreeArea::Survival), 21);
  EXPECT_EQ(Build::Choose(*tree, oneFire, BotTheme::Support, candidates), TreeArea::Fire);

  // Three storm nodes against an untouched fire area 12 better.
  const auto stormHeld =
      Pyromancer({AbilityId::Fireball, AbilityId::FlameWall, AbilityId::Meteor}, {1, 8, 14, 15});
  const RunPlayer& storm = *stormHeld;
  // Survival is taken out so that fire is the only rival to storm, and the result rests on that
  // one gap.
  candidates[static_cast<std::size_t>(TreeArea::Survival)] = false;
  EXPECT_EQ(Build::Fit(*tree, storm, BotTheme::Support, TreeArea::Storm), 12);
  EXPECT_EQ(Build::Fit(*tree, storm, BotTheme::Support, TreeArea::Fire), 24);
  EXPECT_EQ(Build::Choose(*tree, storm, BotTheme::Support, candidates), TreeArea::Fire);

  // With no area marked, Choose falls back to Hub instead of keeping the area the player has
  // already invested in.
  const std::array<bool, Build::AreaSlots> none{};
  EXPECT_EQ(Build::Choose(*tree, storm, BotTheme::Support, none), TreeArea::Hub);
  EXPECT_EQ(Build::MaxArea(), TreeArea::Volatile);
}

// Matches and eligibility are separate answers, and one match isn't enough everywhere: Frost with
// 1 is not eligible, while Steam and Survival with 1 are. Eligible takes no theme, but KitMatches
// does: Survival counts 1 under AreaClear and 2 under Support.
TEST(BotBuildPolicy, KitMatchesAndEligibility) {
  // Fire: the class and a fireball; frost: one ice lance; no storm.
  const auto held = Pyromancer({AbilityId::Fireball, AbilityId::IceLance}, {1});
  const RunPlayer& member = *held;
  const struct {
    TreeArea Area;
    std::int32_t Matches;
    bool Eligible;
  } cases[] = {
      {TreeArea::Fire, 2, true},     {TreeArea::Frost, 1, false},    {TreeArea::Storm, 0, false},
      {TreeArea::Steam, 1, true},    {TreeArea::Plasma, 0, false},   {TreeArea::Burn, 2, true},
      {TreeArea::Blind, 1, true},    {TreeArea::Volatile, 0, false}, {TreeArea::Survival, 1, true},
      {TreeArea::Mobility, 1, true}, {TreeArea::Zone, 0, false},     {TreeArea::Hub, 0, false},
  };
  for (const auto& c : cases) {
    // The trace prints the area's numeric value, so a failing row has to be looked up in the enum.
    SCOPED_TRACE(static_cast<int>(c.Area));
    EXPECT_EQ(Build::KitMatches(member, BotTheme::AreaClear, c.Area), c.Matches);
    EXPECT_EQ(Build::Eligible(member, c.Area), c.Eligible);
  }
  EXPECT_EQ(Build::KitMatches(member, BotTheme::Support, TreeArea::Survival), 2);
  const auto twoEachHeld =
      Pyromancer({AbilityId::Fireball, AbilityId::IceLance, AbilityId::FrostNova}, {1});
  const RunPlayer& twoEach = *twoEachHeld;
  // Fire and frost now have two matches each, and Steam counts 2. Blind stays at 1 in the line
  // below, even with the second frost ability.
  EXPECT_EQ(Build::ReactionMatches(twoEach, TreeArea::Steam), 2);
  EXPECT_EQ(Build::KitMatches(twoEach, BotTheme::None, TreeArea::Blind), 1);
}

// Slots holds ability slots 1 to 3 from index 0, while CoolingSlot uses the player's own numbering
// from 1, which frees 0 to mean none.
struct EquipCase {
  const char* Name;
  std::vector<AbilityId> Spellbook;
  std::array<AbilityId, 3> Slots;
  int CoolingSlot;  // 0: none
  std::optional<PlayerAction> Equips;
};

// Equip returns one action per call, for the first slot that is wrong and can be changed. With
// Flame Wall and Fireball swapped, only slot 1 is answered; slot 2 would wait for a later call.
// Repeats are dropped before slots are matched, so Fireball, Fireball, Flame Wall puts Flame Wall
// in slot 2, not 3.
TEST(BotBuildPolicy, EquipsTheSpellbookInOrder) {
  const AbilityId none = AbilityId::None;
  const std::vector<EquipCase> cases = {
      {"one ability fills slot 1",
       {AbilityId::Fireball},
       {none, none, none},
       0,
       PlayerAction::Equip(1, AbilityId::Fireball)},
      {"one ability in place leaves the rest",
       {AbilityId::Fireball},
       {AbilityId::Fireball, none, none},
       0,
       std::nullopt},
      {"a repeated ability counts once",
       {AbilityId::Fireball, AbilityId::Fireball, AbilityId::FlameWall},
       {AbilityId::Fireball, none, none},
       0,
       PlayerAction::Equip(2, AbilityId::FlameWall)},
      {"swapped slots are put back in order",
       {AbilityId::Fireball, AbilityId::FlameWall, AbilityId::Meteor},
       {AbilityId::FlameWall, AbilityId::Fireball, AbilityId::Meteor},
       0,
       PlayerAction::Equip(1, AbilityId::Fireball)},
      {"a slot cooling down is passed over",
       {AbilityId::Fireball, AbilityId::FlameWall},
       {AbilityId::Meteor, none, none},
       1,
       PlayerAction::Equip(2, AbilityId::FlameWall)},
      {"everything in place or blocked",
       {AbilityId::Fireball},
       {AbilityId::Meteor, none, none},
       1,
       std::nullopt},
  };
  for (const EquipCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The simulation must outlive the two references taken from it below.
    auto simulation = sim_testing::WorldBuilder().Player(sim_testing::At(0, 0)).Build();
    SimWorld& world = simulation->World();
    PlayerState& player = *world.Players[0];
    // Shifted by one to match the player's numbering; index 0 is left as the builder made it.
    for (std::size_t s = 0; s < 3; ++s) player.Slots[s + 1] = c.Slots[s];
    // A ready tick later than the current one is what marks the slot as cooling down.
    if (c.CoolingSlot > 0)
      player.CooldownReadyTick[static_cast<std::size_t>(c.CoolingSlot)] = world.Tick + 30;
    const auto member = Pyromancer(c.Spellbook, {1});
    EXPECT_EQ(Build::Equip(world, player, *member), c.Equips);
  }
}

// Echo Stone goes from 40 at tier 1 to 100 at tier 3, or 30 a tier. Taking 30 for each extra tier
// off the others leaves 60 for Overcharge Rod, 52 for Far Lens and 46 for Sigil of Recovery, so a
// listed relic gains 20, 12 or 6 over the unlisted 40.
TEST(BotBuildPolicy, RelicQualityByTierAndRank) {
  EXPECT_EQ(Build::Quality(RelicId::OverchargeRod, 1, BotTheme::SingleTarget), 60);
  EXPECT_EQ(Build::Quality(RelicId::FarLens, 2, BotTheme::SingleTarget), 82);
  EXPECT_EQ(Build::Quality(RelicId::SigilOfRecovery, 3, BotTheme::SingleTarget), 106);
  EXPECT_EQ(Build::Quality(RelicId::EchoStone, 1, BotTheme::SingleTarget), 40);
  EXPECT_EQ(Build::Quality(RelicId::EchoStone, 3, BotTheme::SingleTarget), 100);
  EXPECT_EQ(Build::Quality(RelicId::None, 1, BotTheme::SingleTarget), 0);
  // Out-of-range themes read the area theme's lists.
  EXPECT_EQ(Build::Quality(RelicId::SigilOfRecovery, 1, BotTheme::None), 60);
  // None gets -1, which can't be mistaken for a position in the list.
  EXPECT_EQ(Build::Rank(BotDraftPolicy::Items(BotTheme::SingleTarget)[0], RelicId::None), -1);
}

// Equipped and Tiers run in parallel, one entry per slot, with tier 0 beside an empty slot. In the
// expected action, BuyRelic takes an index into Offers, while UpgradeItem takes a slot index, both
// from 0.
struct ShopCase {
  const char* Name;
  bool Visited;
  std::int32_t Gold;
  std::vector<RelicId> Offers;
  std::array<RelicId, 4> Equipped;
  std::array<std::int32_t, 4> Tiers;
  std::int32_t Rerolls;
  std::optional<PlayerAction> Does;
};

TEST(BotBuildPolicy, ShopsAtExactPrices) {
  using R = RelicId;
  const R none = R::None;
  // Slots: focus, charm, boots, amulet; the single-target lists lead with
  // Overcharge Rod, Storm Heart, Storm Treads and Last Breath.
  const std::array<R, 4> full{R::OverchargeRod, R::StormHeart, R::StormTreads, R::LastBreath};
  const std::array<std::int32_t, 4> maxed{3, 3, 3, 3};
  // The order is visit, buy, upgrade, then reroll. A sale counts toward a purchase: 399 gold plus
  // 200 for the tier 1 Echo Stone covers 400, and quality rises from 40 to 60. At 1600 gold the
  // tier 2 boots are upgraded even though two slots are empty, which alone would justify a reroll.
  // A reroll must leave the price of a relic, so 500 passes (100 + 400) and 499 doesn't.
  const std::vector<ShopCase> cases = {
      {"the shop is visited first",
       false,
       5000,
       {R::OverchargeRod},
       {},
       {},
       0,
       PlayerAction::VisitShop()},
      {"399 gold and nothing to sell buys nothing",
       true,
       399,
       {R::OverchargeRod},
       {},
       {},
       0,
       std::nullopt},
      {"400 gold buys a relic",
       true,
       400,
       {R::OverchargeRod},
       {},
       {},
       0,
       PlayerAction::BuyRelic(0)},
      {"399 gold buys once the slot's relic sells back",
       true,
       399,
       {R::OverchargeRod},
       {R::EchoStone, none, none, none},
       {1, 0, 0, 0},
       0,
       PlayerAction::BuyRelic(0)},
      {"the greatest gain is bought",
       true,
       400,
       {R::EchoStone, R::FarLens, R::OverchargeRod},
       {},
       {},
       0,
       PlayerAction::BuyRelic(2)},
      {"an equal gain keeps the earlier offer",
       true,
       400,
       {none, R::FarLens, R::FarLens},
       {},
       {},
       0,
       PlayerAction::BuyRelic(1)},
      {"a worse offer is left; the held relic is upgraded for 800",
       true,
       800,
       {R::EchoStone},
       {R::OverchargeRod, none, none, none},
       {1, 0, 0, 0},
       0,
       PlayerAction::UpgradeItem(0)},
      {"799 gold upgrades nothing",
       true,
       799,
       {},
       {R::OverchargeRod, R::StormHeart, R::StormTreads, R::LastBreath},
       {1, 3, 3, 3},
       0,
       std::nullopt},
      {"the best relic is upgraded first: 1600 to tier 3",
       true,
       1600,
       {},
       {R::OverchargeRod, none, R::StormTreads, none},
       {1, 0, 2, 0},
       0,
       PlayerAction::UpgradeItem(2)},
      {"short of 1600 the cheaper upgrade",
       true,
       1599,
       {},
       {R::OverchargeRod, none, R::StormTreads, none},
       {1, 0, 2, 0},
       0,
       PlayerAction::UpgradeItem(0)},
      {"tier 3 is never upgraded", true, 100000, {}, full, maxed, 0, std::nullopt},
      {"an ill-fitting slot rerolls for 100 with 400 to spare",
       true,
       500,
       {},
       {R::EchoStone, R::StormHeart, R::StormTreads, R::LastBreath},
       {3, 3, 3, 3},
       0,
       PlayerAction::RerollOffers()},
      {"an empty slot rerolls too", true, 500, {}, {}, {}, 0, PlayerAction::RerollOffers()},
      {"499 gold does not reroll", true, 499, {}, {}, {}, 0, std::nullopt},
      {"one reroll is the last", true, 100000, {}, {}, {}, 1, std::nullopt},
  };
  for (const ShopCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh player for each case, so gold, tiers and rerolls can't carry over into the next one.
    RunPlayer member;
    member.ShopVisited = c.Visited;
    member.Gold = c.Gold;
    member.RelicOffers = c.Offers;
    member.Equipped = c.Equipped;
    member.Tiers = c.Tiers;
    member.Rerolls = c.Rerolls;
    EXPECT_EQ(Build::Shop(member, BotTheme::SingleTarget), c.Does);
  }
  // The table's gold amounts are built on these prices. If one changes, this check names it, and
  // the boundary rows above need new numbers.
  EXPECT_EQ(ItemShop::SellBack(1), 200);
  EXPECT_EQ(ItemShop::UpgradePrice(1), 800);
  EXPECT_EQ(ItemShop::UpgradePrice(2), 1600);
}

}  // namespace

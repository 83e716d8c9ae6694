/*
 * Checks the skill tree at three levels: the node table from SkillTreeData::Nodes(), the shared
 * tree behind Full(), and a tree made by Build(). The first tests establish the structure, namely
 * that ids equal indices, links run both ways and each keystone closes a ring of six nodes. The
 * next ones pin selected nodes to exact names, texts, raw modifier values and layout positions.
 * The last two feed one cluster's modifiers through a StatSheet to see their combined result, and
 * compare a fresh tree with the shared one.
 */
#include "sim/core/stats/SkillTreeData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "sim/core/stats/StatSheet.h"

namespace sim {
namespace {

using ::testing::ElementsAre;
using E = sim::Element;

// Returns a reference into the shared tree, so it depends on SkillTree::Full() handing out one
// lasting object. The last test checks that two calls give the same address.
const SkillTree& Full() { return *SkillTree::Full(); }

TEST(SkillTreeData, NodesAreIndexedByIdWithTheTablesKinds) {
  const std::vector<SkillNode> nodes = SkillTreeData::Nodes();
  ASSERT_EQ(nodes.size(), 106u);
  std::map<NodeKind, int> kinds;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    SCOPED_TRACE(i);
    // Ids double as indices. The link test below relies on this when it uses a neighbour's id
    // directly as a position in the vector.
    EXPECT_EQ(nodes[i].Id, static_cast<int>(i));
    ++kinds[nodes[i].Kind];
    // One modifier or one rule each; the start node grants nothing.
    const bool grants = nodes[i].Rule != RuleId::None;
    if (nodes[i].Kind == NodeKind::Start) {
      EXPECT_TRUE(nodes[i].Modifiers.empty());
      EXPECT_FALSE(grants);
    } else {
      // The sum allows exactly one grant. Node 1 has one modifier and no rule, 1 + 0; node 28 has
      // a rule and no modifier, 0 + 1. A node with both gives 2 and one with neither gives 0, and
      // both fail.
      EXPECT_EQ(nodes[i].Modifiers.size() + (grants ? 1u : 0u), 1u);
    }
    EXPECT_FALSE(nodes[i].Text.empty());
    // The table's nodes use none of these optional fields, so price, ability, class limit and
    // exclusions must stay at their empty values.
    EXPECT_TRUE(nodes[i].Price.empty());
    EXPECT_EQ(nodes[i].Ability, AbilityId::None);
    EXPECT_FALSE(nodes[i].ClassOnly.has_value());
    EXPECT_TRUE(nodes[i].ExclusiveWith.empty());
  }
  // The five counts add up to the 106 nodes: 1 + 66 + 18 + 6 + 15. A node moved to another kind
  // therefore breaks two of them.
  EXPECT_EQ(kinds[NodeKind::Start], 1);
  EXPECT_EQ(kinds[NodeKind::Small], 66);
  EXPECT_EQ(kinds[NodeKind::Medium], 18);
  EXPECT_EQ(kinds[NodeKind::Notable], 6);
  EXPECT_EQ(kinds[NodeKind::Keystone], 15);
  EXPECT_EQ(SkillTree::Revision, 2);
}

TEST(SkillTreeData, EveryLinkIsDeclaredAtBothEnds) {
  const std::vector<SkillNode> nodes = SkillTreeData::Nodes();
  for (const SkillNode& node : nodes) {
    for (int other : node.Neighbours) {
      SCOPED_TRACE(std::to_string(node.Id) + " -> " + std::to_string(other));
      // Looks up the other end and searches its list for this node. Node 0 links to 1, for
      // example, so node 1 must list 0 as well; a link added at one end alone fails here.
      const auto& back = nodes[static_cast<std::size_t>(other)].Neighbours;
      EXPECT_NE(std::find(back.begin(), back.end(), node.Id), back.end());
    }
    // Links gives its ids in ascending order while the table may declare them in any order, so a
    // sorted copy is compared.
    std::vector<int> declared = node.Neighbours;
    std::sort(declared.begin(), declared.end());
    EXPECT_THAT(Full().Links(node.Id), ::testing::ElementsAreArray(declared)) << node.Id;
  }
}

TEST(SkillTreeData, EachKeystoneLinksExactlyItsRingInItsArea) {
  int keystones = 0;
  for (const SkillNode& node : Full().Nodes()) {
    if (node.Kind != NodeKind::Keystone) continue;
    ++keystones;
    SCOPED_TRACE(node.Name);
    const auto links = Full().Links(node.Id);
    // Must hold before the loop, which reads six links by position.
    ASSERT_EQ(links.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      // A keystone comes directly after its six ring nodes. For keystone 84 the expected links are
      // 78, 79, 80, 81, 82 and 83, in that order. Placing a node inside a cluster without
      // renumbering breaks this.
      EXPECT_EQ(links[static_cast<std::size_t>(i)], node.Id - 6 + i);
      EXPECT_EQ(Full().Get(links[static_cast<std::size_t>(i)])->Area, node.Area);
    }
    // Compares addresses, so node has to be a reference into the shared tree; a copy made in the
    // loop would fail even with equal contents.
    EXPECT_EQ(Full().KeystoneOf(node.Area), &node);
  }
  EXPECT_EQ(keystones, 15);
}

TEST(SkillTreeData, TheClustersMeetWhereTheTableSays) {
  // The start node touches the first node of six clusters, whose ids are seven apart because a
  // cluster is six ring nodes plus a keystone.
  EXPECT_THAT(Full().Links(0), ElementsAre(1, 8, 15, 22, 29, 36));
  EXPECT_THAT(Full().Links(2), ElementsAre(1, 3, 7, 83));
  EXPECT_THAT(Full().Links(9), ElementsAre(8, 10, 14, 69));
  // Shows how to read these rows: node 20 ends the ring 15 to 20, so it links back to 15 and to
  // 19, then to its keystone 21, and finally to 79 in another cluster.
  EXPECT_THAT(Full().Links(20), ElementsAre(15, 19, 21, 79));
  EXPECT_THAT(Full().Links(67), ElementsAre(66, 68, 70, 85));
  EXPECT_THAT(Full().Links(99), ElementsAre(74, 100, 104, 105));
  EXPECT_THAT(Full().Links(92), ElementsAre(81, 93, 97, 98));
}

TEST(SkillTreeData, SharedNamesAreNotFound) {
  // Names carried by more than one node, with the number of nodes that carry them.
  const std::map<std::string, int> shared = {
      {"Ultimate Charge", 3},   {"Ultimate Duration", 3}, {"Max Health", 3},
      {"Damage Reduction", 3},  {"Move Speed", 3},        {"Dash Recharge", 3},
      {"Burn Effect", 2},       {"Burn Duration", 2},     {"Chill Effect", 2},
      {"Chill Duration", 2},    {"Shock Effect", 2},      {"Shock Duration", 2},
      {"Blind Effect", 2},      {"Blind Duration", 2},    {"Volatile Effect", 2},
      {"Volatile Duration", 2}, {"Brittle Effect", 2},    {"Brittle Duration", 2}};
  for (const auto& entry : shared) {
    const std::string& name = entry.first;
    const int count = entry.second;
    SCOPED_TRACE(name);
    const auto n = std::count_if(Full().Nodes().begin(), Full().Nodes().end(),
                                 [&](const SkillNode& node) { return node.Name == name; });
    // Counting first shows that the name does exist, so the null from Find below comes from the
    // name being shared and not from a misspelt entry in this list.
    EXPECT_EQ(n, count);
    EXPECT_EQ(Full().Find(name), nullptr);
  }
}

// One modifier per row, spread over every cluster pattern.
TEST(SkillTreeData, NodeFigures) {
  // One expected node that grants a modifier. Layout positions are raw values with 32 fraction
  // bits: for node 1, 2147483648000 is 500 and 1178968522752 is 274.5.
  struct Case {
    int id;
    const char* name;
    NodeKind kind;
    TreeArea area;
    Modifier modifier;
    std::int64_t layoutX;
    std::int64_t layoutY;
    const char* text;
  };
  using M = Modifier;
  using S = StatId;
  // Builds a scalar straight from its raw value. Increased takes the added share, so 257698032 is
  // about 0.06 for 6%. More takes the whole factor, so 5068061184 is about 1.18 for 18% more, and
  // 4123168512 is about 0.96 for 4% less.
  const auto raw = [](std::int64_t r) { return SimScalar::FromRaw(r); };
  const std::vector<Case> cases = {
      {1, "Fire Damage", NodeKind::Small, TreeArea::Fire,
       M::Increased(S::Damage, raw(257698032)).ForElement(E::Fire), 2147483648000, 1178968522752,
       "6% increased Fire dmg"},
      {2, "Greater Fire Area", NodeKind::Medium, TreeArea::Fire,
       M::Increased(S::Area, raw(515396064)).ForElement(E::Fire), 1916843851776, 1045824536576,
       "12% increased Fire area"},
      {8, "Frost Damage", NodeKind::Small, TreeArea::Frost,
       M::Increased(S::Damage, raw(257698032)).ForElement(E::Frost), 2986290708480, 2631955906560,
       "6% increased Frost dmg"},
      {20, "Greater Storm Cooldown", NodeKind::Medium, TreeArea::Storm,
       M::Increased(S::CooldownRecovery, raw(644245120)).ForElement(E::Storm), 1078036791296,
       2498811920384, "15% increased Storm cooldown recovery rate"},
      {21, "Eye of the Storm", NodeKind::Keystone, TreeArea::Storm,
       M::More(S::Damage, raw(5068061184)).ForElement(E::Storm), 1078036791296, 2765099892736,
       "18% more Storm dmg."},
      {23, "Ultimate Duration", NodeKind::Small, TreeArea::Arcane,
       M::Increased(S::Duration, raw(429496736)).ForUltimates(), 2344622751744, 1767379042304,
       "10% increased ultimate duration"},
      {26, "Ultimate Charge", NodeKind::Small, TreeArea::Arcane,
       M::Increased(S::UltimateCooldownRecovery, raw(429496736)), 2805902082048, 2033667014656,
       "10% increased ultimate charge"},
      {32, "Damage Reduction", NodeKind::Small, TreeArea::Survival,
       M::More(S::DamageTaken, raw(4123168512)), 2147483648000, 2907692859392,
       "4% less damage taken"},
      {33, "Max Health", NodeKind::Small, TreeArea::Survival,
       M::Increased(S::MaxHealth, raw(257698032)), 1916843851776, 2774548873216,
       "6% increased max health"},
      {36, "Move Speed", NodeKind::Small, TreeArea::Mobility,
       M::Increased(S::MoveSpeed, raw(171798688)), 1950344675328, 2033667014656,
       "4% increased move speed"},
      {41, "Dash Recharge", NodeKind::Small, TreeArea::Mobility,
       M::Increased(S::DashRecharge, raw(343597376)), 1950344675328, 1767379042304,
       "8% increased dash recharge rate"},
      {45, "Burn Duration", NodeKind::Small, TreeArea::Burn,
       M::Increased(S::StatusSeconds, raw(858993472)).ForStatus(StatusKind::Burn), 1916843851776,
       38654705664, "20% increased Burn duration"},
      {57, "Damage vs Shocked", NodeKind::Small, TreeArea::Shock,
       M::Increased(S::HitDamageVsStatus, raw(429496736)).ForStatus(StatusKind::Shocked),
       667008434176, 3002182139904, "10% increased dmg with hits against Shocked enemies"},
      {62, "Shock Effect", NodeKind::Small, TreeArea::Shock,
       M::Increased(S::StatusEffect, raw(644245120)).ForStatus(StatusKind::Shocked), 436368670720,
       2869038153728, "15% increased Shock effect"},
      {64, "Greater Steam Damage", NodeKind::Medium, TreeArea::Steam,
       M::Increased(S::ReactionDamage, raw(644245120)).ForReaction(ReactedState::Steam),
       2986290708480, 1663011389440, "15% increased Steam reaction dmg"},
      {72, "Blizzard Area", NodeKind::Small, TreeArea::Blizzard,
       M::Increased(S::Area, raw(257698032)).ForPair(E::Frost, E::Storm), 2378123444224,
       3249142759424, "6% increased Frost and Storm area"},
      {80, "Greater Plasma Cooldown", NodeKind::Medium, TreeArea::Plasma,
       M::Increased(S::CooldownRecovery, raw(515396064)).ForPair(E::Storm, E::Fire), 847397060608,
       1663011389440, "12% increased Storm and Fire cooldown recovery rate"},
      {82, "Greater Plasma Area", NodeKind::Medium, TreeArea::Plasma,
       M::Increased(S::Area, raw(386547072)).ForPair(E::Storm, E::Fire), 1078036791296,
       1263579430912, "9% increased Storm and Fire area"},
      {84, "Star Core", NodeKind::Keystone, TreeArea::Plasma,
       M::More(S::ReactionDamage, raw(5583457280)).ForReaction(ReactedState::Plasma), 1078036791296,
       1529867403264, "30% more Plasma reaction dmg."},
      {85, "Damage vs Blinded", NodeKind::Small, TreeArea::Blind,
       M::Increased(S::HitDamageVsStatus, raw(429496736)).ForStatus(StatusKind::Blind),
       3627958927360, 1292785156096, "10% increased dmg with hits against Blind enemies"},
      {104, "Brittle Effect", NodeKind::Small, TreeArea::Brittle,
       M::Increased(S::StatusEffect, raw(644245120)).ForStatus(StatusKind::Brittle), 1916843851776,
       3990024617984, "15% increased Brittle effect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const SkillNode& node = *Full().Get(c.id);
    EXPECT_EQ(node.Name, c.name);
    EXPECT_EQ(node.Kind, c.kind);
    EXPECT_EQ(node.Area, c.area);
    // Guards the index below. Being in the test body, a failure here ends the test and skips the
    // remaining rows.
    ASSERT_EQ(node.Modifiers.size(), 1u);
    EXPECT_EQ(node.Modifiers[0], c.modifier);
    EXPECT_EQ(node.Rule, RuleId::None);
    EXPECT_EQ(node.Layout.X.Raw, c.layoutX);
    EXPECT_EQ(node.Layout.Y.Raw, c.layoutY);
    EXPECT_EQ(node.Text, c.text);
  }
}

TEST(SkillTreeData, RuleNodes) {
  // One expected node that grants a rule in place of a modifier. Not every keystone belongs here:
  // 21 and 84 carry modifiers and are checked above.
  struct Case {
    int id;
    NodeKind kind;
    RuleId rule;
    // Raw vertical position, which may be negative: -94489280512 for node 46 is -22.
    std::int64_t layoutY;
    const char* text;
  };
  const std::vector<Case> cases = {
      {28, NodeKind::Keystone, RuleId::Quickening, 1900523028480,
       "Casting your ultimate hastens all your cooldown by 50% of their full cooldown."},
      {35, NodeKind::Keystone, RuleId::Unyielding, 2641404887040,
       "Others revive you 30% faster. Grants invulnerability for 4s after getting revived."},
      {42, NodeKind::Keystone, RuleId::CloseCall, 1900523028480,
       "Dodging a hit with dash replenishes 50% of a dash charge."},
      {46, NodeKind::Notable, RuleId::LingeringFlames, -94489280512,
       "When an enemy with your Burn dies, its remaining Burn dmg passes to the nearest enemy "
       "within 2.5 m "
       "(scaled by Fire area)."},
      {53, NodeKind::Notable, RuleId::Frostbound, 3268470112256,
       "Your Chill also slows enemies' dashes, leaps and charges."},
      {63, NodeKind::Keystone, RuleId::Conduction, 3135326126080,
       "Your Shock spreads to up to 5 enemies instead of 3."},
      {91, NodeKind::Keystone, RuleId::BlindMiss, 1159641169920,
       "Your Blinded enemies' hits miss 25% of the time (except bosses)."},
      {95, NodeKind::Notable, RuleId::ChainReaction, 1026497183744,
       "Your Volatile blast (2.5 m, scaled by area) makes the enemies it hits Volatile, storing "
       "50% of what the "
       "dead enemy stored."},
      {98, NodeKind::Keystone, RuleId::VolatileCull, 1159641169920,
       "Your Volatile enemies at 15% health or less die at once (except bosses)."},
      {102, NodeKind::Notable, RuleId::Splinter, 4389456576512,
       "A Brittle enemy that dies spreads your Brittle to enemies within 2.5 m (scaled by area)."},
      {105, NodeKind::Keystone, RuleId::BrittleWeaken, 4123168604160,
       "Your Brittle enemies deal 25% less dmg (except bosses)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const SkillNode& node = *Full().Get(c.id);
    EXPECT_EQ(node.Kind, c.kind);
    EXPECT_EQ(node.Rule, c.rule);
    // A rule node must carry no modifier, which is the other half of the one-grant check in the
    // first test.
    EXPECT_TRUE(node.Modifiers.empty());
    EXPECT_EQ(node.Layout.Y.Raw, c.layoutY);
    EXPECT_EQ(node.Text, c.text);
  }
  const SkillNode& start = *Full().Get(0);
  EXPECT_EQ(start.Name, "Start");
  EXPECT_EQ(start.Kind, NodeKind::Start);
  EXPECT_EQ(start.StartClass, ClassId::Pyromancer);
  EXPECT_EQ(start.Area, TreeArea::Hub);
  // Vec2 is built from whole units here, so this 500 is the same position as raw 2147483648000 in
  // the rows above.
  EXPECT_EQ(start.Layout, Vec2(500, 500));
  EXPECT_EQ(start.Text, "Every build begins here. Links to the six primary clusters.");
}

TEST(SkillTreeData, TheFireClusterScalesFireCastsOnly) {
  std::vector<Modifier> modifiers;
  // Ids 1 to 7 are the whole Fire cluster, six ring nodes and the keystone, so the sheet sees them
  // as if all had been taken.
  for (int id = 1; id <= 7; ++id)
    for (const Modifier& m : Full().Get(id)->Modifiers) modifiers.push_back(m);
  // The rule list is empty, so the results below come from the modifiers alone.
  const StatSheet sheet(modifiers, std::vector<RuleId>{});
  const StatContext fire(E::Fire, AbilityId::Fireball, 1, ReactedState::None, StatusKind::None);
  const StatContext frost(E::Frost, AbilityId::IceLance, 1, ReactedState::None, StatusKind::None);
  // Increases are summed before the More factor multiplies the result: 20 * 1.15 * 1.18 = 27.14.
  // Multiplying the increases one by one would give a larger number.
  EXPECT_EQ(sheet.Value(StatId::Damage, 20, fire).Raw, 116565407458);          // 20 * 1.15 * 1.18
  EXPECT_EQ(sheet.Value(StatId::Area, 1, fire).Raw, 5153960736);               // 1.2
  // Time divides by the recovery rate instead of multiplying, so 25% more recovery turns 10 into
  // 8. The raw value lies 205 below an exact 8, which is 34359738368, so comparing with a whole 8
  // would fail.
  EXPECT_EQ(sheet.Time(StatId::CooldownRecovery, 10, fire).Raw, 34359738163);  // 10 / 1.25
  // The cluster's modifiers are tied to Fire, so a Frost context must return the base values
  // exactly, with no rounding left behind.
  EXPECT_EQ(sheet.Value(StatId::Damage, 20, frost), SimScalar(20));
  EXPECT_EQ(sheet.Value(StatId::Area, 1, frost), SimScalar(1));
  EXPECT_EQ(sheet.Time(StatId::CooldownRecovery, 10, frost), SimScalar(10));
}

TEST(SkillTreeData, BuildMakesAFreshEqualTree) {
  const SkillTree tree = SkillTreeData::Build();
  ASSERT_EQ(tree.Nodes().size(), 106u);
  // Different storage addresses show that Build made its own nodes and did not hand back the
  // shared ones.
  EXPECT_NE(tree.Nodes().data(), Full().Nodes().data());
  // Node 70 is the keystone that closes the ring 64 to 69, so finding it by id also samples the
  // numbering of the new tree.
  EXPECT_EQ(tree.Get(70)->Name, "Pressure Cooker");
  // The shared tree, in contrast, must be one object: two calls have to return the same address,
  // which the references from the helper at the top depend on.
  EXPECT_EQ(SkillTree::Full().get(), SkillTree::Full().get());
}

}  // namespace
}  // namespace sim

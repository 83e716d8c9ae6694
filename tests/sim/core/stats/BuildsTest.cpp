/*
 * Checks how a run member's nodes, facets, might and relics become one StatSheet, and what that
 * sheet then does to the avatar. Compose turns a tree and a member into a sheet without changing
 * the member; Refresh stores such a sheet on the member and then adjusts the avatar's health,
 * maximum health and dash charges, if there is an avatar. SheetFor and the dash and cooldown
 * queries read the stored sheet, so tests set Learned first, call Refresh, and query last. The
 * fixtures are a five-node tree and a world with a single member.
 */
#include "sim/core/stats/Builds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/combat/BuildsCooldowns.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/ids/RelicId.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/RelicCatalog.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/support/SimMatchers.h"

namespace sim {
namespace {

using S = SimScalar;

// Starts from an ability node for AbilityId::None to get the id and links, then overwrites
// Modifiers and Rule, so a test node contributes what the caller lists.
SkillNode NodeWith(int id, std::vector<Modifier> modifiers, RuleId rule,
                   std::vector<int> neighbours) {
  SkillNode node = SkillNode::ForAbility(id, AbilityId::None, std::move(neighbours));
  node.Modifiers = std::move(modifiers);
  node.Rule = rule;
  return node;
}

// Start node 1; node 2: Flat MaxHealth 6, Increased Damage 0.25, Precision;
// node 3: More Damage 2; node 4: Flat DashCharges 1, Increased DashRecharge
// 0.25; node 5: More CooldownRecovery 2 for fire.
std::shared_ptr<const SkillTree> TestTree() {
  // Links are written at both ends: node 1 lists 2 to 5, and each of those lists 1 back. Nodes 2
  // and 3 both change Damage, so together they show Increased and More combining: 1 x 1.25 x 2 =
  // 2.5.
  return std::make_shared<const SkillTree>(std::vector<SkillNode>{
      SkillNode::Start(1, ClassId::Pyromancer, {2, 3, 4, 5}),
      NodeWith(2,
               {Modifier::Flat(StatId::MaxHealth, 6),
                Modifier::Increased(StatId::Damage, S::Decimal("0.25"))},
               RuleId::Precision, {1}),
      NodeWith(3, {Modifier::More(StatId::Damage, 2)}, RuleId::None, {1}),
      NodeWith(4,
               {Modifier::Flat(StatId::DashCharges, 1),
                Modifier::Increased(StatId::DashRecharge, S::Decimal("0.25"))},
               RuleId::None, {1}),
      NodeWith(5, {Modifier::More(StatId::CooldownRecovery, 2).ForElement(Element::Fire)},
               RuleId::None, {1}),
  });
}

// A world with a run over the test tree and one member (player 1) with an avatar.
struct RunWorld {
  SimWorld World{nullptr, 1};
  // Member and Avatar are borrowed pointers to objects that World owns, so they must not outlive
  // this struct. Avatar stays null when the constructor is given false.
  RunPlayer* Member = nullptr;
  PlayerState* Avatar = nullptr;

  explicit RunWorld(bool avatar = true) {
    World.Run = std::make_unique<RunState>(nullptr, TestTree());
    auto member = std::make_unique<RunPlayer>();
    member->PlayerId = 1;
    member->Learned = {1};
    // Taken before the move, since member is null afterwards. Moving a unique_ptr passes on
    // ownership without relocating the RunPlayer, so the pointer stays valid.
    Member = member.get();
    World.Run->Players.push_back(std::move(member));
    // The avatar gets the same id 1 as the member. That id ties the two together, as Refresh is
    // handed only the world and the member.
    if (avatar) Avatar = &World.AddPlayer(1, Vec2::Zero, AbilityId::Bolt, AbilityId::None);
  }
};

TEST(Builds, ComposeFoldsNodesFacetsMightAndRelicsInThatOrder) {
  const auto tree = TestTree();
  RunPlayer member;
  // Learned out of id order on purpose of the check below: node 3's modifier must come before the
  // two of node 2, so folding follows Learned and not the tree. The unknown id adds nothing and
  // raises no error.
  member.Learned = {1, 3, 2, 99};  // 99 is not in the tree
  member.Facets[0] = FacetId::Fork;
  member.FacetTiers[0] = 1;
  member.Facets[1] = FacetId::Pierce;  // tier 0: nothing
  member.Facets[3] = FacetId::Backdraft;
  member.FacetTiers[3] = 2;
  member.MightStacks = 3;
  member.Equipped[0] = RelicId::SigilOfRecovery;
  member.Tiers[0] = 3;
  member.Equipped[2] = RelicId::SwiftWraps;  // tier 0: nothing

  const auto sheet = Builds::Compose(*tree, member);

  // The relic's modifier is read from the catalog at the equipped tier, so the expectation follows
  // the catalog data. The ASSERT stops the test before index 0 is read from an empty list.
  const TierDef& sigil = RelicCatalog::Get(RelicId::SigilOfRecovery).Tier(3);
  ASSERT_EQ(sigil.Modifiers.size(), 1u);
  // Raw values have 32 fractional bits: 1.09 x 4294967296 = 4681514352.64, held as 4681514353. The
  // facets in slots 0 and 3 bring rules but no modifiers.
  const std::vector<Modifier> expected = {
      Modifier::More(StatId::Damage, 2),
      Modifier::Flat(StatId::MaxHealth, 6),
      Modifier::Increased(StatId::Damage, S::Decimal("0.25")),
      Modifier::More(StatId::Damage, S::FromRaw(4681514353)),  // 1 + 3 x 0.03
      sigil.Modifiers[0],
  };
  EXPECT_EQ(std::vector<Modifier>(sheet->Modifiers().begin(), sheet->Modifiers().end()), expected);
  // Precision comes from node 2. WandReset belongs to no node of the test tree, so it has to
  // arrive with the catalog content of the slots that pass.
  for (const RuleId rule :
       {RuleId::Precision, RuleId::Fork, RuleId::Backdraft, RuleId::WandReset}) {
    SCOPED_TRACE(ToString(rule));
    EXPECT_TRUE(sheet->Has(rule));
  }
  EXPECT_FALSE(sheet->Has(RuleId::Pierce));
  EXPECT_FALSE(sheet->Has(RuleId::SwiftWraps));
  // (1 x 1.25) x 2 x 1.09.
  EXPECT_EQ(sheet->Value(StatId::Damage, 1).Raw, 11703785882);
  // The caller supplies the base: 100 plus the flat 6 of node 2.
  EXPECT_EQ(sheet->Value(StatId::MaxHealth, 100), S(106));
  // Pure: the member is untouched.
  EXPECT_EQ(member.Sheet, StatSheet::Neutral());
}

TEST(Builds, ComposeOfAFreshMemberIsNeutral) {
  RunWorld run;
  // Only the start node is learned and it carries no modifiers, so every query below returns its
  // base: 2 dash charges, 5 seconds, 100 health.
  Builds::Refresh(run.World, *run.Member);
  const StatSheet& sheet = Builds::SheetFor(run.World, 1);
  EXPECT_TRUE(sheet.Modifiers().empty());
  EXPECT_EQ(sheet.Value(StatId::Damage, 7), S(7));
  EXPECT_EQ(Builds::DashCharges(run.World, 1), 2);
  EXPECT_EQ(Builds::DashRechargeSeconds(run.World, 1), S(5));
  EXPECT_EQ(run.Avatar->MaxHealth, S(100));
  EXPECT_EQ(run.Avatar->Health, S(100));
}

TEST(Builds, MightAddsOneMoreDamageModifier) {
  const auto tree = TestTree();
  struct Case {
    int stacks;
    std::int64_t raw;  // 0: no modifier
  };
  // Stacks add up before they multiply: three give 1 + 0.09 = 1.09, not 1.03 cubed (about 1.0927).
  // Zero stacks leave the modifier out instead of adding a More of 1.
  for (const Case c : {Case{0, 0}, Case{1, 4423816315}, Case{3, 4681514353}}) {
    SCOPED_TRACE(c.stacks);
    RunPlayer member;
    member.MightStacks = c.stacks;
    const auto sheet = Builds::Compose(*tree, member);
    if (c.raw == 0) {
      EXPECT_TRUE(sheet->Modifiers().empty());
      continue;
    }
    ASSERT_EQ(sheet->Modifiers().size(), 1u);
    EXPECT_EQ(sheet->Modifiers()[0], Modifier::More(StatId::Damage, S::FromRaw(c.raw)));
  }
}

TEST(Builds, BrokenContentInAPassingSlotThrows) {
  const auto tree = TestTree();
  RunPlayer facet;
  // Compose tests a slot's tier before it looks up the content, so an unknown id throws only at a
  // tier above 0. The last two checks rely on the same order.
  facet.Facets[2] = static_cast<FacetId>(99);
  facet.FacetTiers[2] = 1;
  EXPECT_THAT([&] { Builds::Compose(*tree, facet); },
              ThrowsSim<ArgumentException>("No facet '99' in the catalog.", "id"));
  RunPlayer relic;
  relic.Equipped[1] = static_cast<RelicId>(99);
  relic.Tiers[1] = 1;
  EXPECT_THAT([&] { Builds::Compose(*tree, relic); },
              ThrowsSim<ArgumentException>("No relic '99'.", "id"));
  RunPlayer tier;
  tier.Equipped[0] = RelicId::SigilOfRecovery;
  // The relic is known here but has no tier 4, so the failure is an index error and not the
  // ArgumentException of an unknown id.
  tier.Tiers[0] = 4;
  EXPECT_THROW(Builds::Compose(*tree, tier), IndexOutOfRangeException);

  // The same content at tier 0 is skipped.
  facet.FacetTiers[2] = 0;
  relic.Tiers[1] = 0;
  EXPECT_TRUE(Builds::Compose(*tree, facet)->Modifiers().empty());
  EXPECT_TRUE(Builds::Compose(*tree, relic)->Modifiers().empty());
}

TEST(Builds, MaxDashChargesRoundsHalvesToEven) {
  struct Case {
    S flat;
    int charges;
  };
  // The flat amount joins a base of 2 before rounding: 2.5 gives 2, 3.5 gives 4, 4.5 gives 4, and
  // 1.5 gives 2. Rounding the flat part alone would turn 1.5 into 2 as well, but 2.5 into 2 only
  // by the same tie rule.
  for (const Case c :
       {Case{S(0), 2}, Case{S::Decimal("0.5"), 2}, Case{S(1), 3}, Case{S::Decimal("1.5"), 4},
        Case{S::Decimal("2.5"), 4}, Case{S::Decimal("-0.5"), 2}}) {
    SCOPED_TRACE(c.flat.Raw);
    const Modifier modifier = Modifier::Flat(StatId::DashCharges, c.flat);
    // A span over one local; the modifier is declared first and therefore outlives the sheet.
    const StatSheet sheet(std::span<const Modifier>(&modifier, 1), {});
    EXPECT_EQ(Builds::MaxDashCharges(sheet), c.charges);
  }
}

TEST(Builds, RefreshScalesHealthToTheNewMaximum) {
  struct Case {
    const char* name;
    int level;
    int hearts;
    std::vector<int> learned;
    S health;
    S maxHealth;
    S expectedHealth;
    S expectedMax;
  };
  // Health keeps its share of the maximum: 50 x 106 / 100 = 53, and back again 53 x 100 / 106 =
  // 50. In the first case two levels above 1 and two hearts together add 30.
  const std::vector<Case> cases = {
      {"level 3 with 2 hearts, at full health", 3, 2, {1}, 100, 100, 130, 130},
      {"50 of 100 becomes 53 of 106", 1, 0, {1, 2}, 50, 100, 53, 106},
      {"full health stays full", 1, 0, {1, 2}, 100, 100, 106, 106},
      {"an unchanged maximum leaves health alone", 1, 0, {1}, 37, 100, 37, 100},
      {"a lower maximum scales down", 1, 0, {1}, 53, 106, 50, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunWorld run;
    run.Member->Level = c.level;
    run.Member->HeartsBought = c.hearts;
    run.Member->Learned = c.learned;
    // Both values must be in place before Refresh, which takes the old maximum from the avatar to
    // work out the ratio.
    run.Avatar->Health = c.health;
    run.Avatar->MaxHealth = c.maxHealth;
    Builds::Refresh(run.World, *run.Member);
    EXPECT_EQ(run.Avatar->Health, c.expectedHealth);
    EXPECT_EQ(run.Avatar->MaxHealth, c.expectedMax);
  }
}

TEST(Builds, RefreshCutsDashChargesButNeverAddsThem) {
  struct Case {
    std::vector<int> learned;
    int held;
    int expected;
  };
  // The result is the smaller of the held charges and the sheet's maximum, which is 2 without node
  // 4 and 3 with it. Holding 1 with room for 3 stays at 1, so learning the node grants no charge.
  for (const Case& c :
       {Case{{1}, 3, 2}, Case{{1, 4}, 1, 1}, Case{{1, 4}, 3, 3}, Case{{1, 4}, 4, 3}}) {
    SCOPED_TRACE(std::to_string(c.learned.size()) + " nodes, " + std::to_string(c.held) + " held");
    RunWorld run;
    run.Member->Learned = c.learned;
    run.Avatar->DashCharges = c.held;
    Builds::Refresh(run.World, *run.Member);
    EXPECT_EQ(run.Avatar->DashCharges, c.expected);
  }
}

TEST(Builds, RefreshWithoutAvatarOnlyComposes) {
  RunWorld run(false);
  run.Member->Learned = {1, 2};
  Builds::Refresh(run.World, *run.Member);
  EXPECT_TRUE(run.Member->Sheet->Has(RuleId::Precision));
  // Compares addresses: SheetFor returns the member's stored sheet itself, not a fresh
  // composition.
  EXPECT_EQ(&Builds::SheetFor(run.World, 1), run.Member->Sheet.get());
}

TEST(Builds, RefreshNeedsARun) {
  SimWorld world(nullptr, 1);
  RunPlayer member;
  // This world has no Run, and the call throws instead of falling back to the neutral sheet as
  // SheetFor does.
  EXPECT_THAT([&] { Builds::Refresh(world, member); },
              ThrowsSim<InvalidOperationException>("A sheet is composed only in a run."));
}

TEST(Builds, SheetForIsNeutralInTheHubAndForPlayersWithoutMember) {
  SimWorld hub(nullptr, 1);
  // Neutral hands out one shared sheet, so comparing addresses works.
  EXPECT_EQ(&Builds::SheetFor(hub, 1), StatSheet::Neutral().get());
  EXPECT_EQ(Builds::DashCharges(hub, 1), 2);

  RunWorld run;
  run.Member->Learned = {1, 4};
  Builds::Refresh(run.World, *run.Member);
  EXPECT_EQ(&Builds::SheetFor(run.World, 2), StatSheet::Neutral().get());
  EXPECT_EQ(&Builds::SheetFor(run.World, 1), run.Member->Sheet.get());
  EXPECT_EQ(Builds::DashCharges(run.World, 1), 3);
  EXPECT_EQ(Builds::DashRechargeSeconds(run.World, 1), S(4));  // 5 / 1.25
}

TEST(Builds, CooldownSecondsUsesTheAbilitysContextForThisPlayer) {
  RunWorld run;
  run.Member->Learned = {1, 5};  // More CooldownRecovery 2 for fire
  Builds::Refresh(run.World, *run.Member);
  // Base cooldowns come from the catalog, so the checks below fix only the ratio: a More of 2 on
  // recovery halves the time.
  const S bolt = AbilityCatalog::Get(AbilityId::Bolt).Cooldown;
  const S fireball = AbilityCatalog::Get(AbilityId::Fireball).Cooldown;
  run.Avatar->Slots = {AbilityId::Bolt, AbilityId::None, AbilityId::Fireball, AbilityId::IceLance};

  // The Bolt takes the Pyromancer's fire.
  EXPECT_EQ(Builds::CooldownSeconds(run.World, *run.Avatar, 0), bolt / S(2));
  // An empty slot has no cooldown and yields zero rather than an error.
  EXPECT_EQ(Builds::CooldownSeconds(run.World, *run.Avatar, 1), S::Zero);
  EXPECT_EQ(Builds::CooldownSeconds(run.World, *run.Avatar, 2), fireball / S(2));
  EXPECT_EQ(Builds::CooldownSeconds(run.World, *run.Avatar, 3),
            AbilityCatalog::Get(AbilityId::IceLance).Cooldown);

  // No Refresh follows: the sheet is unchanged, and the Bolt's element is worked out from Class at
  // the time of the query. As a non-fire cast it no longer matches node 5.
  run.Member->Class = ClassId::Cryomancer;
  EXPECT_EQ(Builds::CooldownSeconds(run.World, *run.Avatar, 0), bolt);

  // Valid slots are 0 to 3; both neighbours of that range throw.
  EXPECT_THROW(Builds::CooldownSeconds(run.World, *run.Avatar, 4), IndexOutOfRangeException);
  EXPECT_THROW(Builds::CooldownSeconds(run.World, *run.Avatar, -1), IndexOutOfRangeException);
}

}  // namespace
}  // namespace sim

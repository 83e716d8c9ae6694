// The practice panels, headless: the kit bench's counts, enabling and tier
// actions, the rack's equipped line and clear action, and the spawner's pack
// bytes, floor stepper and alive count against a practice simulation.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/input/MobileInputMode.h"
#include "sim/Simulation.h"
#include "sim/core/PracticeRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/FacetCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/PracticeState.h"
#include "ui/screens/KitBenchModel.h"
#include "ui/screens/KitBenchScreen.h"
#include "ui/screens/RackModel.h"
#include "ui/screens/RackScreen.h"
#include "ui/screens/SpawnerModel.h"
#include "ui/screens/SpawnerScreen.h"

namespace {

using sim::AbilityId;
using sim::ActionKind;
using sim::FacetId;
using sim::PlayerAction;
using sim::RelicId;

// A member with the basic attack and nothing else: no actives, facets or ultimate, so a test adds
// just what it needs.
std::unique_ptr<sim::RunPlayer> BoltOnly() {
  auto member = std::make_unique<sim::RunPlayer>();
  member->PlayerId = 1;
  member->Class = sim::ClassId::Pyromancer;
  return member;
}

// Collects what a screen sends, in order. Sink captures this object's address, so the object must
// stay in place for as long as the screen may call it. Actions is not emptied between clicks,
// which is why later checks use rising indices.
struct Sent {
  std::vector<PlayerAction> Actions;
  std::function<void(const PlayerAction&)> Sink() {
    return [this](const PlayerAction& a) { Actions.push_back(a); };
  }
};

TEST(KitBenchTest, CountsActivesAndEnablesAddWhileThereIsRoom) {
  auto member = BoltOnly();
  EXPECT_EQ(ui::KitBenchModel::ActivesText(*member), "0 / 3 actives");
  ui::KitBenchScreen bench(nullptr);
  Sent sent;
  bench.Act = sent.Sink();
  bench.Show(*member, 1);
  EXPECT_EQ(bench.Count().Text(), "0 / 3 actives");
  ASSERT_NE(bench.Toggle(AbilityId::Meteor), nullptr);
  EXPECT_TRUE(bench.Toggle(AbilityId::Meteor)->EnabledSelf());
  EXPECT_EQ(bench.Toggle(AbilityId::Meteor)->Text(), "Add");
  // The Bolt is basic: it has no add or remove button and does not count towards the three
  // actives.
  EXPECT_EQ(bench.Toggle(AbilityId::Bolt), nullptr);
  EXPECT_EQ(bench.ColumnsElement().ChildCount(), 4u);  // BASIC, FIRE, FROST, STORM
  // The Bolt's five facets can be set (3 tiers each); the other cards' cannot.
  int enabled = 0;
  // With an empty spellbook the Bolt alone can take facets, which gives 5 facets x 3 tiers = 15
  // enabled buttons.
  for (const auto* b : bench.TierButtons()) enabled += b->EnabledSelf() ? 1 : 0;
  EXPECT_EQ(enabled, 15);
  bench.Toggle(AbilityId::Meteor)->Clicked();
  ASSERT_EQ(sent.Actions.size(), 1u);
  EXPECT_EQ(sent.Actions[0], PlayerAction::SetKit(AbilityId::Meteor, FacetId::None, 1));
  // SetKit packs the tier and the facet into one number, tier + facet x 4. Adding an ability uses
  // no facet and tier 1, which leaves 1.
  EXPECT_EQ(sent.Actions[0].Value, 1);

  // Fills all three places. Held abilities must stay enabled so that they can be removed; the rest
  // keep the "Add" text but are disabled.
  member->Spellbook = {AbilityId::Meteor, AbilityId::FrostNova, AbilityId::ArcBeam};
  bench.Show(*member, 1);
  EXPECT_EQ(bench.Count().Text(), "3 / 3 actives");
  for (const auto id : sim::FacetCatalog::Draftable()) {
    const bool held =
        id == AbilityId::Meteor || id == AbilityId::FrostNova || id == AbilityId::ArcBeam;
    EXPECT_EQ(bench.Toggle(id)->EnabledSelf(), held) << static_cast<int>(id);
    EXPECT_EQ(bench.Toggle(id)->Text(), held ? "Remove" : "Add");
  }
}

TEST(KitBenchTest, ALitTierRemovesTheFacetAndTheUltimateFacetCarriesItsTier) {
  auto member = BoltOnly();
  member->Spellbook = {AbilityId::Meteor};
  const auto facets = sim::FacetCatalog::For(AbilityId::Meteor);
  // Guards the indexing below, which reads the first three facets.
  ASSERT_GE(facets.size(), 3u);
  const FacetId held = facets[0]->Id;
  // The Bolt takes position 0 with slots 0 and 1, so the first spellbook entry is position 1 and
  // its pair starts at slot 2.
  member->Facets[2] = held;  // position 1 uses slots 2 and 3
  member->FacetTiers[2] = 2;
  member->Facets[3] = facets[1]->Id;
  member->FacetTiers[3] = 1;
  member->Ultimate = AbilityId::Inferno;
  member->UltimateFacet = 2;
  const auto row = ui::KitBenchModel::Row(*member, AbilityId::Meteor);
  // A held facet can still change its tier, because that needs no further slot. A third facet
  // would need one, so it is blocked.
  EXPECT_TRUE(row.Facets[0].CanSet);
  EXPECT_FALSE(row.Facets[2].CanSet);  // both slots used

  ui::KitBenchScreen bench(nullptr);
  Sent sent;
  bench.Act = sent.Sink();
  bench.Show(*member, 3);
  // Bolt and Flame Wall come first (15 buttons each); then Meteor.
  auto* lit = bench.TierButtons()[30 + 1];
  // Within Meteor's block the buttons run facet by facet with three tiers each, so offset 1 is
  // tier II of the first facet, the tier that is held.
  EXPECT_TRUE(lit->HasClass("k-button--main"));
  lit->Clicked();
  ASSERT_EQ(sent.Actions.size(), 1u);
  EXPECT_EQ(sent.Actions[0].Kind, ActionKind::SetKit);
  // Clicking the lit tier removes the facet: the tier part of the packed value is 0 and only the
  // facet part remains.
  EXPECT_EQ(sent.Actions[0].Value, static_cast<int>(held) * 4);
  EXPECT_EQ(sent.Actions[0].Ability, AbilityId::Meteor);
  bench.TierButtons()[30 + 2]->Clicked();
  // Offset 2 is tier III of the same facet, hence 3 + facet x 4. The member is not changed between
  // the clicks, so both are judged against the held tier II.
  EXPECT_EQ(sent.Actions[1].Value, 3 + static_cast<int>(held) * 4);

  const auto& ult = bench.UltimateFacetButtons();
  // Two facets with three tiers each. Facet 2 at tier 3 is index (2 - 1) x 3 + (3 - 1) = 5, the
  // one lit button.
  ASSERT_EQ(ult.size(), 6u);
  EXPECT_TRUE(ult[5]->HasClass("k-button--main"));
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(ult[static_cast<std::size_t>(i)]->HasClass("k-button--main"));
  ult[5]->Clicked();
  // Clicking the lit button sends 0, which clears the ultimate facet.
  EXPECT_EQ(sent.Actions[2], PlayerAction::ChooseUltimateFacet(0));
  ult[0]->Clicked();
  EXPECT_EQ(sent.Actions[3].Kind, ActionKind::ChooseUltimateFacet);
  // The first button stands for facet 1 at tier 1. The two are packed with a factor of four,
  // giving 1 + 1 x 4 = 5.
  EXPECT_EQ(sent.Actions[3].Value, 5);

  // No ultimate: nothing is set from the facet rows.
  member->Ultimate = AbilityId::None;
  member->UltimateFacet = 0;
  bench.Show(*member, 1);
  EXPECT_TRUE(bench.UltimateCard().HasClass("eq-card--offer"));
  EXPECT_EQ(bench.UltimateButtons()[0]->Text(), "None");
  // Without an ultimate there is nothing for a facet to attach to, so all of these buttons are
  // disabled.
  for (auto* b : bench.UltimateFacetButtons()) EXPECT_FALSE(b->EnabledSelf());
}

TEST(RackTest, RowsFollowTheDisplayOrderAndTheTouchStripNamesTheItem) {
  auto member = BoltOnly();
  const auto rows = ui::RackModel::Rows(*member);
  ASSERT_EQ(rows[0].Items.size(), 6u);
  EXPECT_EQ(rows[0].Items[0].Item, RelicId::EchoStone);
  EXPECT_EQ(rows[0].Items[1].Item, RelicId::NearLens);
  EXPECT_EQ(rows[3].Items[5].Item, RelicId::LastBreath);
  EXPECT_FALSE(rows[0].CanClear);
  // An item that does not belong to the slot gets the largest int, which places it after every
  // listed item.
  EXPECT_EQ(ui::RackModel::OrderOf(sim::EquipSlot::Focus, RelicId::EmberHeart), 2147483647);

  // The mode is global state, so it is set before the rack is built and reset at the end to keep
  // it from reaching later tests. The inner block destroys the rack before that reset.
  game::MobileInputMode::SetPreview(true);
  {
    ui::RackScreen rack(nullptr);
    Sent sent;
    rack.Act = sent.Sink();
    rack.Show(*member);
    EXPECT_EQ(rack.Loadout().Child(0).Text(), "Empty slot");
    member->Equipped[0] = RelicId::NearLens;
    member->Tiers[0] = 2;
    rack.Show(*member);
    EXPECT_EQ(rack.Loadout().Child(0).Text(), "Equipped \u00B7 Near Lens II");
    ASSERT_NE(rack.ClearButton(0), nullptr);
    EXPECT_TRUE(rack.ClearButton(0)->EnabledSelf());
    rack.ClearButton(0)->Clicked();
    ASSERT_EQ(sent.Actions.size(), 1u);
    // Clearing a slot has no action of its own: it is SetItem with the equipped item and tier 0.
    EXPECT_EQ(sent.Actions[0], PlayerAction::SetItem(RelicId::NearLens, 0));
    // Near Lens is second in the Focus column: its II button is lit.
    auto* two = rack.TierButtons()[3 + 1];
    // Three buttons per item: Echo Stone has 0 to 2 and Near Lens 3 to 5, so index 4 is Near Lens
    // II.
    EXPECT_EQ(two->Text(), "Equipped II");
    EXPECT_TRUE(two->HasClass("k-button--main"));
    two->Clicked();
    // Unlike the kit bench, a lit tier here sends its own tier again instead of removing the item.
    // Removal goes through the clear button.
    EXPECT_EQ(sent.Actions[1], PlayerAction::SetItem(RelicId::NearLens, 2));
  }
  game::MobileInputMode::Reset();
}

TEST(SpawnerTest, FloorTextsAndTheStepper) {
  EXPECT_EQ(ui::SpawnerModel::FloorText(1),
            "Floor 1  \u00D7"
            "1.00");
  EXPECT_EQ(ui::SpawnerModel::FloorText(3),
            "Floor 3  \u00D7"
            "1.27");
  EXPECT_EQ(ui::SpawnerModel::FloorText(4),
            "Floor 4  \u00D7"
            "1.42");
  ui::SpawnerScreen spawner;
  Sent sent;
  spawner.Act = sent.Sink();
  EXPECT_TRUE(spawner.KindButton(0).HasClass("k-button--main"));
  EXPECT_EQ(spawner.Status().Text(),
            "1 \u00D7 Runner \u00B7 Floor 1  \u00D7"
            "1.00 \u00B7 0 alive");
  // Floor 1 is the lowest, so a step down sends no action at all.
  spawner.StepFloor(-1);
  EXPECT_TRUE(sent.Actions.empty());
  spawner.StepFloor(1);
  spawner.StepFloor(1);
  spawner.StepFloor(1);
  EXPECT_EQ(spawner.FloorLabel().Text(),
            "Floor 4  \u00D7"
            "1.42");
  ASSERT_EQ(sent.Actions.size(), 3u);
  // The action carries the floor reached and not the step: three presses from floor 1 send 2, 3
  // and 4.
  EXPECT_EQ(sent.Actions[2], PlayerAction::SetPracticeFloor(4));
  spawner.SelectModifier(4);
  EXPECT_NE(spawner.Status().Text().find("Brood Runner"), std::string::npos);
}

TEST(SpawnerTest, ASpawnCountsAsAliveBeforeTheEnemiesAppearAndClearLeavesDummies) {
  sim::Simulation simulation(nullptr, 7);
  const std::vector<sim::ClassId> classes{sim::ClassId::Pyromancer};
  simulation.StartPractice(classes);
  // The id is read back from the world, since the commands below must name the player that the
  // simulation created.
  const int id = simulation.World().Players.front()->Id;
  // Runs one simulation step with the given actions as this player's only command.
  const auto step = [&](std::vector<PlayerAction> actions) {
    std::vector<sim::PlayerCommand> commands{
        sim::PlayerCommand(id, {}, {}, sim::Buttons::None, std::move(actions), {})};
    simulation.Step(commands);
  };
  step({});
  ui::SpawnerScreen spawner;
  Sent sent;
  spawner.Act = sent.Sink();
  spawner.Show(simulation.World());
  EXPECT_NE(spawner.Status().Text().find("0 alive"), std::string::npos);
  spawner.SelectKind(3);      // Bombardier
  spawner.SelectModifier(4);  // Brood
  spawner.SelectCount(2);     // 5
  spawner.Spawn();
  ASSERT_EQ(sent.Actions.size(), 1u);
  const int value = sent.Actions[0].Value;
  EXPECT_EQ(sent.Actions[0].Kind, ActionKind::SpawnEnemies);
  // The value packs three bytes: kind, then modifier, then count. The picker positions are not the
  // bytes themselves: kind position 3 sends 14 and count position 2 sends 5. The whole value is (5
  // << 16) + (4 << 8) + 14 = 328718.
  EXPECT_EQ(value & 255, 14);
  EXPECT_EQ((value >> 8) & 255, 4);
  EXPECT_EQ((value >> 16) & 255, 5);
  const auto enemiesBefore = simulation.World().Enemies.size();
  step(sent.Actions);
  EXPECT_EQ(simulation.World().Enemies.size(), enemiesBefore);  // still warned, not there
  spawner.Show(simulation.World());
  // The enemy list has not grown, yet the status already says five, so the count includes enemies
  // that are announced but have not appeared.
  EXPECT_NE(spawner.Status().Text().find("5 alive"), std::string::npos);
  spawner.ClearRoom();
  // Only the newest action is passed on. The list still holds the spawn from before, and sending
  // it all would spawn the pack again.
  step({sent.Actions.back()});
  spawner.Show(simulation.World());
  EXPECT_NE(spawner.Status().Text().find("0 alive"), std::string::npos);
  // Compares two yes-or-no answers: enemies remain after the clear exactly when there are practice
  // dummies. The status still reads "0 alive", so dummies are not counted.
  EXPECT_EQ(simulation.World().Run->Practice->Dummies.size() > 0,
            simulation.World().Enemies.size() > 0);  // the dummies stay

  spawner.StepFloor(1);
  step({sent.Actions.back()});
  EXPECT_EQ(simulation.World().Run->Practice->Floor, 2);
}

}  // namespace

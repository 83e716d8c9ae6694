// The tree screen over the run of seed 1, hosted as the run screens'
// switcher hosts it: planning changes nothing in the world, Confirm raises
// the learn actions, and the next ticks learn them and prune the plan.
#include "ui/screens/tree/TreeScreen.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/input/MobileInputMode.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/stats/KitsQueries.h"
#include "sim/core/stats/StatSheet.h"
#include "tests/platform/ui/UiFixture.h"
#include "ui/hud/HudBadges.h"
#include "ui/kit/Kit.h"
#include "ui/kit/SlotElement.h"
#include "ui/screens/CardScreen.h"
#include "ui/screens/tree/SpellbookModel.h"
#include "ui/screens/tree/TreeScreenModel.h"
#include "ui/skilltext/BuildText.h"
#include "ui/skilltext/SkillText.h"
#include "ui/skilltext/SkillTooltip.h"

namespace ui {
// Declared here by hand, so the signatures must match the definitions or the test will not link.
void RegisterKitStyles();
void RegisterHudStyles();
}  // namespace ui

namespace ui {
namespace {

using Ids = std::vector<std::int32_t>;

// Reads the element's own resolved style, so a change shows only after the next Frame, and a
// hidden parent is not taken into account.
bool Hidden(const platform::ui::Element& e) {
  return e.Resolved().DisplayMode == platform::ui::Display::None;
}

// Puts a screen over a live simulation with player 1 as its only member. Clicks change the plan,
// Confirm hands actions to Act, which only queues them, Tick feeds the queue to the simulation,
// and the next Frame shows the result. A test can therefore look at each stage on its own.
class TreeScreenRun : public velmora::testing::UiTest {
 protected:
  sim::Simulation simulation{nullptr, 1};
  // Shared with the screen by address, so tests see what a click planned without asking the
  // screen.
  TreePlan plan;
  TreeScreen* screen = nullptr;
  sim::RunState* run = nullptr;
  sim::RunPlayer* member = nullptr;
  // Actions the screen has raised and the simulation has not yet received.
  std::vector<sim::PlayerAction> queued;
  // Stands in for real time, in seconds, so a test can let a message run out without waiting.
  double clock = 100.0;

  void SetUp() override {
    Host.SetStrict(true);
    // Registration comes first, because the loop below asks for the sheets by name and stops the
    // test if one is not accepted.
    RegisterKitStyles();
    RegisterHudStyles();
    RegisterSkillTextStyles();
    RegisterScreenStyles();
    for (const char* sheet : {"styles/Kit", "styles/Hud", "styles/SkillText", "tree/styles/Tree"})
      ASSERT_TRUE(Ui.AddStyleSheet(sheet)) << sheet;
    const std::array<sim::ClassId, 1> classes{sim::ClassId::Pyromancer};
    run = &simulation.StartRun(1, classes);
    member = run->For(1);
    ASSERT_NE(member, nullptr);
    member->Points = 2;  // two points to spend before the next card
    screen = &Root().Make<TreeScreen>(run->Tree, nullptr, nullptr, &plan);
    screen->RealClock = [this] { return clock; };
    // Only collects the actions. Applying them here would hide whether the screen itself had
    // touched the world.
    screen->Act = [this](const std::vector<sim::PlayerAction>& actions) {
      queued.insert(queued.end(), actions.begin(), actions.end());
    };
    screen->Opened(*member, Player(), true);
    // The graph needs a laid-out size first: the zoom factor of 0.001 below is meant to stop at
    // the minimum zoom, which depends on the size of the view.
    Frame();
    // The whole tree in view, so that every node can be clicked.
    screen->Graph().ZoomBy(0.001f, {640.0f, 360.0f});
    // Brings the layout up to date with the new zoom before a test starts clicking.
    Frame();
  }

  const sim::PlayerState* Player() const { return simulation.World().FindPlayer(1); }

  // Show passes in the current state, and Update then resolves styles and layout. A test that
  // changes the run, member or player calls this before it reads texts, visibility or positions.
  void Frame() {
    screen->Show(&simulation.World(), run, *member, Player());
    Ui.Update(1.0f / 60.0f);
  }

  // Queued actions travel with the first tick only, and the remaining ticks send a command without
  // any.
  void Tick(int ticks) {
    for (int i = 0; i < ticks; ++i) {
      // Stays empty when nothing is queued, so the command carries no list at all rather than an
      // empty one.
      std::optional<std::vector<sim::PlayerAction>> actions;
      if (!queued.empty()) actions = std::move(queued);
      // A moved-from vector has unspecified contents, so it is cleared before it is used again.
      queued.clear();
      const std::array<sim::PlayerCommand, 1> commands{
          sim::PlayerCommand(1, {}, {}, sim::Buttons::None, std::move(actions), {})};
      simulation.Step(commands);
    }
  }

  // The first node whose path from the learned set has `links` nodes and
  // which may be planned.
  std::int32_t NodeAtDistance(std::size_t links) const {
    const sim::SkillTree& tree = *run->Tree;
    for (const sim::SkillNode& node : tree.Nodes()) {
      // Keystones are passed over because they need all their neighbours, which makes their path
      // more than a simple chain of links.
      if (node.Kind == sim::NodeKind::Keystone) continue;
      // Checks against PlanBudget instead of the member's points, so nodes that cost more than the
      // two points at hand are found too. Nodes already planned do not count towards the path, so
      // the distance is from the learned set only while the plan is empty.
      std::vector<std::int32_t> path;
      if (plan.Check(tree, member->Learned, TreeScreenModel::PlanBudget, member->Class, node.Id,
                     path) == PlanRefusal::None &&
          path.size() == links)
        return node.Id;
    }
    return -1;
  }

  // Repeats the graph's transform to find the node in the panel: the graph's corner plus its
  // offset plus the layout point times the zoom. With the corner at 0, 0, an offset of 100, 50 and
  // a zoom of 0.5, a node at 500, 470 is clicked at 350, 285.
  void ClickNode(std::int32_t id) {
    const sim::SkillNode& node = *run->Tree->Get(id);
    const TreeGraph& g = screen->Graph();
    const platform::Vector2 at =
        platform::Vector2(g.Layout().X, g.Layout().Y) + g.Offset() +
        platform::Vector2(sim::ToSingle(node.Layout.X), sim::ToSingle(node.Layout.Y)) * g.Zoom;
    Ui.PointerDown(0, at);
    Ui.PointerUp(0, at);
  }

  // Sends real pointer events to the middle of the element, so the press passes through the panel
  // as a player's would.
  void ClickCentre(const platform::ui::Element& e) {
    const platform::Rect r = e.Layout();
    const platform::Vector2 at{r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f};
    Ui.PointerDown(0, at);
    Ui.PointerUp(0, at);
  }
};

TEST_F(TreeScreenRun, PlansThreeLinksOutAndLearnsWhatThePointsAllow) {
  ASSERT_EQ(TreeScreenModel::PlanPoints(run, *member), 2);
  const std::int32_t target = NodeAtDistance(3);
  ASSERT_GE(target, 0);
  // Worked out before anything is planned or learned, because the result depends on the learned
  // set and the later checks need all three nodes.
  const Ids path = run->Tree->PathTo(target, member->Learned);
  const Ids learnedBefore = member->Learned;
  // Taken before the click, to compare with the world once the plan is made.
  const std::uint64_t hash = net::WorldHash::Of(simulation.World());

  ClickNode(target);
  Frame();
  EXPECT_EQ(plan.Nodes(), path);
  EXPECT_EQ(net::WorldHash::Of(simulation.World()), hash);  // planning alone changes nothing
  EXPECT_TRUE(screen->Graph().NodeElement(path[0])->HasClass("node--planned"));
  // Three nodes are planned, but the label counts only those that the two points can pay for.
  EXPECT_EQ(screen->ConfirmButton().Text(), "Confirm (2)");
  EXPECT_TRUE(screen->ConfirmButton().EnabledSelf());

  ClickCentre(screen->ConfirmButton());
  ASSERT_EQ(queued.size(), 2U);
  EXPECT_EQ(queued[0], sim::PlayerAction::Learn(path[0]));
  EXPECT_EQ(queued[1], sim::PlayerAction::Learn(path[1]));

  // The first tick carries both actions, and the Frame after it lets the screen see the new
  // learned set.
  Tick(3);
  Frame();
  Ids expected = learnedBefore;
  expected.push_back(path[0]);
  expected.push_back(path[1]);
  EXPECT_EQ(member->Learned, expected);
  // The simulation knows nothing of the plan. The two learned nodes leave it when Frame shows the
  // member again.
  EXPECT_EQ(plan.Nodes(), (Ids{path[2]}));  // pruned of what was learned
  // One node is still planned, but the points are spent, so the count is gone and the button is
  // off.
  EXPECT_EQ(screen->ConfirmButton().Text(), "Confirm");
  EXPECT_FALSE(screen->ConfirmButton().EnabledSelf());
}

TEST_F(TreeScreenRun, ConfirmSendsOnlyWhatThePointsAllow) {
  const std::int32_t target = NodeAtDistance(5);
  ASSERT_GE(target, 0);
  ClickNode(target);
  Frame();
  ASSERT_EQ(plan.Count(), 5);
  EXPECT_EQ(screen->ConfirmButton().Text(), "Confirm (2)");
  screen->Confirm();
  EXPECT_EQ(queued.size(), 2U);
  // Confirming does not empty the plan. Nodes leave it when they turn up as learned, and no tick
  // has run here.
  EXPECT_EQ(plan.Count(), 5);  // the rest stays planned

  // With no point to spend before the next card, Confirm is off.
  queued.clear();
  // Written straight into the member, so it takes the next Frame to reach the button.
  member->Points = 0;
  Frame();
  EXPECT_FALSE(screen->ConfirmButton().EnabledSelf());
  // A direct call goes round the disabled button, so Confirm has to refuse by itself.
  screen->Confirm();
  EXPECT_TRUE(queued.empty());
}

TEST_F(TreeScreenRun, RefusalsAndMessages) {
  // Clicking a planned node unplans it; a refused plan shows its text.
  const std::int32_t target = NodeAtDistance(1);
  ClickNode(target);
  EXPECT_TRUE(plan.Contains(target));
  ClickNode(target);
  EXPECT_FALSE(plan.Contains(target));

  // Takes the time from the same clock that the screen reads, so the moment the message ends can
  // be worked out.
  screen->Refused(sim::RefuseReason::WrongPhase, clock);
  Frame();
  EXPECT_EQ(screen->MessageText().Text(), "Clear the room first");
  EXPECT_FALSE(Hidden(screen->MessageText()));
  clock += 2.0;
  screen->ShowMessage("Not here");  // a later message restarts the 3 s
  // Now 4.5 s after the first message but only 2.5 s after the second, so the text is still up.
  // The 0.6 s that follow bring the second to 3.1 s and hide it.
  clock += 2.5;
  Frame();
  EXPECT_FALSE(Hidden(screen->MessageText()));
  clock += 0.6;
  Frame();
  EXPECT_TRUE(Hidden(screen->MessageText()));

  // The run is over, even for a player who is down.
  ClickNode(target);
  // A copy is marked as over, so the simulation's own run goes on unchanged.
  auto over = run->Clone();
  over->Over = true;
  sim::PlayerState& down = *simulation.World().FindPlayer(1);
  down.Health = sim::SimScalar::Zero;
  // Called by hand, because Frame would pass the simulation's run in place of the ended copy.
  // Confirm has to follow before the next Frame for the same reason.
  screen->Show(&simulation.World(), over.get(), *member, &down);
  screen->Confirm();
  EXPECT_TRUE(queued.empty());
  // The player is down as well, and the end of the run is the reason that wins.
  EXPECT_EQ(screen->MessageText().Text(), "The run is over");
  Frame();
}

TEST_F(TreeScreenRun, BrowseOnlyHidesConfirmBadgeAndDock) {
  screen->SetBrowseOnly(true);
  Frame();
  EXPECT_TRUE(Hidden(screen->ConfirmButton()));
  EXPECT_TRUE(Hidden(screen->Badge()));
  EXPECT_TRUE(Hidden(screen->Dock()));
  EXPECT_TRUE(Hidden(screen->ClearButton()));  // nothing planned yet
  EXPECT_EQ(screen->Title().Text(), "Pyromancer · Browsing");
  // Planning still works while browsing, and it is what brings the Clear button out.
  ClickNode(NodeAtDistance(1));
  Frame();
  EXPECT_FALSE(Hidden(screen->ClearButton()));
  // Hiding the button is not enough: Confirm itself must raise nothing while browsing, even with a
  // node planned.
  screen->Confirm();
  EXPECT_TRUE(queued.empty());
  // A click on the empty background clears the plan.
  const platform::Vector2 empty{20.0f, 200.0f};
  // Makes sure that no node lies within reach of this point, or the click would plan one instead
  // of clearing.
  ASSERT_EQ(screen->Graph().NodeAt(empty, TreeGraph::HitGrace), -1);
  Ui.PointerDown(0, empty);
  Ui.PointerUp(0, empty);
  EXPECT_EQ(plan.Count(), 0);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Adds dragging to the screen fixture, for the tests of the ability dock.
class TreeDock : public TreeScreenRun {
 protected:
  // Uses the last laid-out position, so a Frame has to come before it.
  platform::Vector2 Centre(const platform::ui::Element& e) const {
    const platform::Rect r = e.Layout();
    return {r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f};
  }
  // Moves by way of the midpoint, so the drag is already under way when the pointer arrives, as
  // with a real hand. With equal ends the pointer does not move at all.
  void Drag(platform::Vector2 from, platform::Vector2 to) {
    Ui.PointerDown(0, from);
    Ui.PointerMove(0, (from + to) / 2.0f);
    Ui.PointerMove(0, to);
    Ui.PointerUp(0, to);
  }
};

TEST_F(TreeDock, DropsBecomeOneEquipAction) {
  sim::PlayerState& player = *simulation.World().FindPlayer(1);
  // Set directly in the world so that the drags below have something to lift out of slot 2.
  player.Slots[2] = sim::AbilityId::Fireball;
  Frame();
  const platform::Vector2 two = Centre(screen->Slot(2));

  // One drop gives one action that names the target slot and the ability, and nothing for the slot
  // it came from.
  Drag(two, Centre(screen->Slot(3)));
  EXPECT_EQ(
      queued,
      (std::vector<sim::PlayerAction>{sim::PlayerAction::Equip(3, sim::AbilityId::Fireball)}));
  EXPECT_FALSE(screen->Dragging());
  // The ghost's visibility is read from resolved styles, so it needs this update after the drop.
  Frame();
  EXPECT_TRUE(Hidden(screen->Ghost()));

  // No tick has run, so the equip above was never carried out and slot 2 still holds Fireball for
  // the next drag.
  queued.clear();
  Drag(two, {640.0f, 200.0f});  // off the dock
  // Dropping an ability off the dock empties its slot, which is sent as equipping None there.
  EXPECT_EQ(queued,
            (std::vector<sim::PlayerAction>{sim::PlayerAction::Equip(2, sim::AbilityId::None)}));

  queued.clear();
  // The gap 3 px to the left of the ultimate belongs to the dock but to no slot, so a drop there
  // neither equips nor empties anything.
  const platform::Rect ult = screen->DockUltimate().Layout();
  Drag(two, {ult.X - 3.0f, ult.Y + ult.Height / 2.0f});  // the dock between slots
  Drag(two, two);                                        // back onto its own slot
  Ui.PointerDown(0, two);                                // moves 5 px: no drag
  Ui.PointerMove(0, two + platform::Vector2(5.0f, 0.0f));
  EXPECT_FALSE(screen->Dragging());
  Ui.PointerUp(0, two + platform::Vector2(5.0f, 0.0f));
  // Covers all three gestures: the drop in the gap, the press on the own slot and the 5 px wobble.
  EXPECT_TRUE(queued.empty());
  Frame();
  EXPECT_TRUE(Hidden(screen->MessageText()));  // and no message

  // The equip rule refuses while the slot channels.
  player.ChannelEffectId = 1;
  // The channel runs from slot 2, the one being dragged. The refusal comes with a message, unlike
  // the harmless drops above.
  player.ChannelSlot = 2;
  Drag(two, Centre(screen->Slot(3)));
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(screen->MessageText().Text(), "Stop channelling first");
}

// Whether a label under the element reads `text`.
bool Reads(const platform::ui::Element& e, const std::string& text) {
  // Searches depth first for a label with exactly this text. The cast gives null for other
  // elements, which are then only walked through.
  if (const auto* label = dynamic_cast<const platform::ui::Label*>(&e))
    if (label->Text() == text) return true;
  for (const auto& child : e.Children())
    if (Reads(*child, text)) return true;
  return false;
}

TEST_F(TreeDock, AFacetPickedLaterForASlottedAbilityReachesTheDock) {
  sim::PlayerState& player = *simulation.World().FindPlayer(1);
  const int position = 0;
  const sim::AbilityId slotted = sim::KitsQueries::AbilityAt(*member, position);
  ASSERT_NE(slotted, sim::AbilityId::None);
  // Puts the ability from kit position 0 into dock slot 1, so the facets chosen for that position
  // belong to what the slot shows.
  player.Slots[1] = slotted;
  Frame();
  const std::string fork = SlotElement::Initials(sim::NameOf(sim::FacetId::Fork));
  // Taken before the facet is picked, as otherwise finding the initials later would prove nothing.
  EXPECT_FALSE(Reads(screen->Slot(1).Facets(), fork));
  // The same ability in the same slot, with a facet and then its next tier.
  member->Facets[static_cast<std::size_t>(2 * position)] = sim::FacetId::Fork;
  member->FacetTiers[static_cast<std::size_t>(2 * position)] = 1;
  Frame();
  // The slot's ability is the same as before, so a dock that redrew only on a new ability would
  // still lack the facet here.
  EXPECT_TRUE(Reads(screen->Slot(1).Facets(), fork));
}

TEST_F(TreeDock, ADragThatChangesNothingGivesTheSlotUnderThePointerItsTipBack) {
  sim::PlayerState& player = *simulation.World().FindPlayer(1);
  player.Slots[2] = sim::AbilityId::Fireball;
  Frame();
  screen->EnterSlot(2);
  Frame();
  // Without a tooltip to begin with, its return at the end would mean nothing.
  ASSERT_FALSE(Hidden(screen->Tooltip()));
  const platform::Vector2 two = Centre(screen->Slot(2));
  // Lifted and carried off the slot, then back over it, and the drag
  // cancelled there.
  screen->BeginDrag(sim::AbilityId::Fireball, 2, two.x, two.y - 40.0f);
  Frame();
  // The tooltip stays out of the way while an ability is being carried.
  EXPECT_TRUE(Hidden(screen->Tooltip()));
  screen->MoveDrag(two.x, two.y);
  // The pointer enters the slot during the drag, when no tooltip may show. The screen has to
  // remember the slot, because cancelling brings no new enter event.
  screen->EnterSlot(2);
  // Returns true because there was a drag to cancel.
  EXPECT_TRUE(screen->CancelDrag());
  EXPECT_TRUE(queued.empty());
  Frame();
  EXPECT_FALSE(Hidden(screen->Tooltip()));
  EXPECT_EQ(screen->Tooltip().Name().Text(), BuildText::AbilityName(sim::AbilityId::Fireball));
}

TEST(SpellbookModel, TheRunIsOverEvenForTheDown) {
  sim::Simulation simulation(nullptr, 1);
  const std::array<sim::ClassId, 1> classes{sim::ClassId::Pyromancer};
  sim::RunState& run = simulation.StartRun(1, classes);
  sim::PlayerState& player = *simulation.World().FindPlayer(1);
  // Slot 0 holds the class's basic attack and takes no drops.
  EXPECT_FALSE(SpellbookModel::CanDrop(0));
  EXPECT_TRUE(SpellbookModel::CanDrop(3));
  // Equipping what the slot already holds is no change, so no action comes back.
  EXPECT_FALSE(SpellbookModel::EquipAction(player, player.Slots[1], 1).has_value());
  EXPECT_EQ(SpellbookModel::EquipAction(player, sim::AbilityId::Fireball, 1),
            sim::PlayerAction::Equip(1, sim::AbilityId::Fireball));
  // At the start of the run nothing stands in the way, and that is reported as no reason at all.
  EXPECT_EQ(
      SpellbookModel::EquipBlocked(simulation.World(), &run, player, 1, sim::AbilityId::Fireball),
      std::nullopt);
  player.Health = sim::SimScalar::Zero;
  EXPECT_EQ(SpellbookModel::EquipBlocked(&run, player), "You are down");
  // The player's health is still zero here, so this shows that the end of the run is checked
  // before being down.
  run.Over = true;
  EXPECT_EQ(SpellbookModel::EquipBlocked(&run, player), "The run is over");
  // A null run is treated like one that has ended.
  EXPECT_EQ(SpellbookModel::EquipBlocked(nullptr, player), "The run is over");
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

// Gathers name and value from the first two children of each stat row. Children without the row
// class, such as the title, are skipped, so in the tests below row 6 is child 7 of the list.
std::vector<std::pair<std::string, std::string>> StatRows(const platform::ui::Element& stats) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& row : stats.Children())
    if (row->HasClass("tree-stat-row"))
      rows.emplace_back(row->Child(0).Text(), row->Child(1).Text());
  return rows;
}

TEST_F(TreeScreenRun, StatsListTheSheetAndTheInspectedNode) {
  // A sheet without modifiers or rules, so the four rows show the plain base values.
  member->Sheet = std::make_shared<const sim::StatSheet>(std::span<const sim::Modifier>(),
                                                         std::span<const sim::RuleId>());
  screen->RefreshStats(*member, nullptr);
  ASSERT_GE(screen->Stats().ChildCount(), 1U);
  EXPECT_EQ(screen->Stats().Child(0).Text(), "Character stats");
  using Rows = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(StatRows(screen->Stats()), (Rows{{"Max health", "100"},
                                             {"Base movement speed", "7 m/s"},
                                             {"Dash recharge", "5 s"},
                                             {"Dash charges", "2"}}));

  // Works on a copy, because the tree is shared and const and the modifiers are about to be
  // replaced.
  sim::SkillNode node = *run->Tree->Get(NodeAtDistance(1));
  sim::Modifier fire;
  fire.Stat = sim::StatId::Damage;
  fire.Kind = sim::ModKind::Increased;
  // Scale is the raw value of one, so a tenth of it is 0.1, a 10 % increase.
  fire.Value = sim::SimScalar::FromRaw(sim::SimScalar::Scale / 10);
  fire.Scope = sim::ScopeKind::Element;
  fire.Element = sim::Element::Fire;
  node.Modifiers = {fire, fire};  // the same stat and context twice: one row
  screen->RefreshStats(*member, &node);
  const Rows rows = StatRows(screen->Stats());
  // The Pyromancer's bolt and ultimate are fire too: their rows change with it.
  ASSERT_EQ(rows.size(), 7U);
  EXPECT_EQ(rows[4].first, "Basic attack damage");
  EXPECT_EQ(rows[5].first, "Ultimate damage");
  EXPECT_EQ(rows[6].first, "Fire damage");
  // Increases of the same kind add up before they apply: 100 % + 10 % + 10 % = 120 %, not the 121
  // % that multiplying would give. The bracket holds the value with the inspected node learned.
  EXPECT_EQ(rows[6].second, "100%\u00A0" + SkillText::Ember("(120%)"));
  EXPECT_TRUE(screen->Stats().Child(7).HasClass("tree-stat-row--changed"));

  node.Modifiers = {fire};
  node.Id = -5;  // another node: the list is rebuilt
  screen->RefreshStats(*member, &node);
  // With a single modifier left the comparison drops to 110 %, so the rows were worked out again
  // and not kept from the last node.
  EXPECT_EQ(StatRows(screen->Stats())[6].second, "100%\u00A0" + SkillText::Ember("(110%)"));

  // A learned node shows no comparison.
  member->Learned.push_back(node.Id);
  // A new id once more, so the list cannot be left over from node -5. Since it is learned, its
  // modifiers add no rows and only the four base ones remain.
  node.Id = -6;
  member->Learned.push_back(-6);
  screen->RefreshStats(*member, &node);
  EXPECT_EQ(StatRows(screen->Stats()).size(), 4U);
}

// Relic rows follow the sorted rows, each only with the relic equipped and
// its rule on the sheet, at the equipped tier's numbers.
TEST_F(TreeScreenRun, ASheetComposedAfterTheLastOneWasFreedIsShownAfresh) {
  // Makes a sheet whose single flat modifier raises maximum health by the given amount.
  const auto sheetOf = [](sim::SimScalar health) {
    sim::Modifier more;
    more.Stat = sim::StatId::MaxHealth;
    more.Kind = sim::ModKind::Flat;
    more.Value = health;
    const std::array<sim::Modifier, 1> modifiers{more};
    return std::make_shared<const sim::StatSheet>(modifiers, std::span<const sim::RuleId>());
  };
  // Once a sheet is freed, the next may be placed at the very same address. A screen that compared
  // bare addresses could then take the new sheet for the old one and keep the stale number, so
  // several rounds are run.
  for (int health : {10, 20, 30}) {
    // The sheet shown goes before the next is made, as a rebuild does.
    member->Sheet.reset();
    member->Sheet = sheetOf(sim::SimScalar(health));
    screen->RefreshStats(*member, nullptr);
    ASSERT_FALSE(StatRows(screen->Stats()).empty());
    // The base is 100, so the rounds must read 110, 120 and 130.
    EXPECT_EQ(StatRows(screen->Stats())[0].second, std::to_string(100 + health)) << health;
  }
}

TEST_F(TreeScreenRun, RelicRowsFollowAtTheEquippedTiersNumbers) {
  using R = sim::RelicId;
  using Rule = sim::RuleId;
  using Rows = std::vector<std::pair<std::string, std::string>>;
  // One loadout: relics with their tiers, placed in slots in the order listed, the rules on the
  // sheet, and the rows expected after the four base ones.
  struct Case {
    std::vector<std::pair<R, int>> equipped;
    std::vector<Rule> rules;
    Rows relicRows;
  };
  // Phantom Veil's dodge grows by 10 % a tier, which the cases with tiers 1, 2 and 3 pin at 10 %,
  // 20 % and 30 %.
  const Case cases[] = {
      {{{R::PhantomVeil, 1}}, {Rule::PhantomVeil}, {{"Dodge chance", "10%"}}},
      {{{R::PhantomVeil, 3}}, {Rule::PhantomVeil}, {{"Dodge chance", "30%"}}},
      {{{R::OverchargeRod, 3}},
       {Rule::OverchargeCrit},
       {{"Ability crit chance", "30%"}, {"Ability crit damage", "200%"}}},
      {{{R::SigilOfRecovery, 3}},
       {Rule::WandReset},
       {{"Active spell cooldown reset chance", "20%"}}},
      // Equipped below the tier that grants the rule, or the rule without
      // the relic: no row.
      {{{R::OverchargeRod, 2}}, {}, {}},
      {{}, {Rule::PhantomVeil, Rule::OverchargeCrit, Rule::WandReset}, {}},
      // All three, in their fixed order whatever the slots.
      {{{R::SigilOfRecovery, 3}, {R::OverchargeRod, 3}, {R::PhantomVeil, 2}},
       {Rule::WandReset, Rule::OverchargeCrit, Rule::PhantomVeil},
       {{"Dodge chance", "20%"},
        {"Ability crit chance", "30%"},
        {"Ability crit damage", "200%"},
        {"Active spell cooldown reset chance", "20%"}}},
  };
  const Rows base{{"Max health", "100"},
                  {"Base movement speed", "7 m/s"},
                  {"Dash recharge", "5 s"},
                  {"Dash charges", "2"}};
  for (const Case& c : cases) {
    // Slots and tiers are emptied first, so a relic from the previous case cannot add a row to
    // this one.
    member->Equipped = {};
    member->Tiers = {};
    for (std::size_t slot = 0; slot < c.equipped.size(); ++slot) {
      // Relic and tier are matched by slot index, so both arrays are filled at the same place.
      member->Equipped[slot] = c.equipped[slot].first;
      member->Tiers[slot] = c.equipped[slot].second;
    }
    // The sheet carries only the rules, so the base rows stay the same in every case.
    member->Sheet = std::make_shared<const sim::StatSheet>(std::span<const sim::Modifier>(),
                                                           std::span<const sim::RuleId>(c.rules));
    screen->RefreshStats(*member, nullptr);
    Rows expected = base;
    expected.insert(expected.end(), c.relicRows.begin(), c.relicRows.end());
    EXPECT_EQ(StatRows(screen->Stats()), expected) << c.rules.size() << " rules";
  }

  // Relic rows come after every sorted row, however the sheet sorts, and
  // never compare.
  const std::array<sim::Modifier, 1> storm{
      sim::Modifier::More(sim::StatId::Damage, sim::SimScalar(2)).ForElement(sim::Element::Storm)};
  const std::array<sim::RuleId, 1> veil{Rule::PhantomVeil};
  member->Equipped = {};
  member->Tiers = {};
  // Slot 3 rather than the first, to show that the relic is found wherever it sits.
  member->Equipped[3] = R::PhantomVeil;
  member->Tiers[3] = 1;
  member->Sheet = std::make_shared<const sim::StatSheet>(storm, veil);
  sim::SkillNode node = *run->Tree->Get(NodeAtDistance(1));
  // The node carries the same modifier as the sheet. Such modifiers multiply, so the row goes from
  // 200 % to 2 * 2 = 400 %.
  node.Modifiers = {storm[0]};
  screen->RefreshStats(*member, &node);
  const Rows rows = StatRows(screen->Stats());
  // Four base rows, the Storm row and the relic row.
  ASSERT_EQ(rows.size(), 6U);
  EXPECT_EQ(rows[4], (std::pair<std::string, std::string>{
                         "Storm damage", "200%\u00A0" + SkillText::Ember("(400%)")}));
  EXPECT_EQ(rows[5], (std::pair<std::string, std::string>{"Dodge chance", "10%"}));
  // Child 6 is the dodge row, because the title is child 0. It stays unmarked although a node is
  // being compared.
  EXPECT_FALSE(screen->Stats().Child(6).HasClass("tree-stat-row--changed"));
}

// The sort key of a row: character rows, basic attack, ultimate, elements,
// reactions, statuses, the rest.
TEST(TreeScreenStats, RowOrderKeys) {
  using sim::StatId;
  using Key = std::array<int, 4>;
  // Builds a context without a reaction or status, which leaves element, ability and slot to
  // decide the key.
  const auto context = [](sim::Element e, sim::AbilityId a, int slot) {
    return sim::StatContext(e, a, slot, sim::ReactedState::None, sim::StatusKind::None);
  };
  const sim::StatContext none = sim::StatContext::None;
  const sim::AbilityId ultimate = sim::ClassCatalog::Get(sim::ClassId::Pyromancer).Ultimate;
  // A key is read from left to right: first the group, then the element, reaction or status within
  // it, then the stat's place, and for the element rows the slot. So the ultimate's damage at {1,
  // 0, 0, 0} comes before its cooldown at {1, 0, 1, 0}, and both come before any element row,
  // whose key starts with 2.
  const struct {
    StatId stat;
    sim::StatContext context;
    Key key;
  } cases[] = {
      {StatId::MaxHealth, none, {0, 0, 0, 0}},
      {StatId::DashCharges, none, {0, 0, 3, 0}},
      {StatId::DamageTaken, none, {0, 0, 4, 0}},
      {StatId::Damage, context(sim::Element::Fire, sim::AbilityId::Bolt, 0), {0, 0, 5, 0}},
      {StatId::CooldownRecovery,
       context(sim::Element::Fire, sim::AbilityId::Bolt, 0),
       {0, 0, 6, 0}},
      {StatId::UltimateCooldownRecovery, none, {1, 0, 1, 0}},
      {StatId::Damage, context(sim::Element::Fire, ultimate, -1), {1, 0, 0, 0}},
      {StatId::Duration, context(sim::Element::Fire, ultimate, -1), {1, 0, 2, 0}},
      {StatId::CooldownRecovery,
       context(sim::Element::Frost, sim::AbilityId::None, 1),
       {2, static_cast<int>(sim::Element::Frost), 2, 1}},
      {StatId::Area,
       context(sim::Element::Storm, sim::AbilityId::None, -1),
       {2, static_cast<int>(sim::Element::Storm), 1, -1}},
      {StatId::Damage,
       sim::StatContext::ForReaction(sim::ReactedState::Plasma),
       {3, static_cast<int>(sim::ReactedState::Plasma), static_cast<int>(StatId::Damage), 0}},
      {StatId::HitDamageVsStatus,
       sim::StatContext::ForStatus(sim::StatusKind::Burn),
       {4, static_cast<int>(sim::StatusKind::Burn), static_cast<int>(StatId::HitDamageVsStatus),
        0}},
      {StatId::GoldGain, none, {5, 0, static_cast<int>(StatId::GoldGain), 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TreeScreen::StatRowOrder(c.stat, c.context), c.key) << static_cast<int>(c.stat);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

class TreeTouch : public TreeScreenRun {
 protected:
  // The touch preview is switched on before the base set-up, because that is where the screen is
  // created and first shown.
  void SetUp() override {
    game::MobileInputMode::SetPreview(true);
    TreeScreenRun::SetUp();
  }
  // The mode is static and would outlive the test, so it is reset for those that follow.
  void TearDown() override { game::MobileInputMode::Reset(); }

  // The same transform as in ClickNode, but returning the point, so that several fingers can be
  // placed around it.
  platform::Vector2 NodePoint(std::int32_t id) const {
    const sim::SkillNode& node = *run->Tree->Get(id);
    const TreeGraph& g = screen->Graph();
    return platform::Vector2(g.Layout().X, g.Layout().Y) + g.Offset() +
           platform::Vector2(sim::ToSingle(node.Layout.X), sim::ToSingle(node.Layout.Y)) * g.Zoom;
  }
};

TEST_F(TreeTouch, TapsPlanAndASecondTapUnplans) {
  const std::int32_t target = NodeAtDistance(1);
  screen->TapTouchNode(target, 10.0);
  EXPECT_TRUE(plan.Contains(target));
  EXPECT_EQ(screen->SelectedNode(), target);
  // The second tap comes 0.3 s after the first. Times are passed in directly, so the fixture's
  // clock plays no part.
  screen->TapTouchNode(target, 10.3);
  EXPECT_FALSE(plan.Contains(target));

  // A finger's tap through the panel plans too.
  const platform::Vector2 at = NodePoint(target);
  // Pointer 3 acts as a finger here, where the mouse tests use pointer 0.
  Ui.PointerDown(3, at);
  Ui.PointerUp(3, at);
  EXPECT_TRUE(plan.Contains(target));
}

TEST_F(TreeTouch, ASecondFingerPinchesAndTapsNothing) {
  const std::int32_t target = NodeAtDistance(1);
  const platform::Vector2 at = NodePoint(target);
  const float zoom = screen->Graph().Zoom;
  Ui.PointerDown(3, at);
  Ui.PointerDown(4, at + platform::Vector2(120.0f, 0.0f));
  // The fingers spread from 120 to 200 px apart, which should zoom in.
  Ui.PointerMove(4, at + platform::Vector2(200.0f, 0.0f));
  Ui.PointerUp(3, at);
  Ui.PointerUp(4, at + platform::Vector2(200.0f, 0.0f));
  // The first finger went down and up on the node without moving, so only the presence of the
  // second keeps it from being a tap.
  EXPECT_EQ(plan.Count(), 0);
  EXPECT_GT(screen->Graph().Zoom, zoom);
}

TEST_F(TreeTouch, KeyCapsAndStagedUnlearns) {
  Frame();
  // In touch mode the caps name the on-screen buttons instead of mouse buttons and keys.
  EXPECT_EQ(screen->Slot(0).Key().Key(), "ATK");
  EXPECT_EQ(screen->Slot(2).Key().Key(), "2");
  EXPECT_EQ(screen->DockUltimate().Key().Key(), "ULT");
  EXPECT_TRUE(screen->HasClass("tree-screen--touch"));
  EXPECT_EQ(screen->Hint().Text(), "Pinch to zoom · tap a node to plan");

  run->Practice = std::make_unique<sim::PracticeState>();
  // Looked up before it is added to the learned ids, since a learned node would no longer be found
  // as one step away.
  const std::int32_t learned = NodeAtDistance(1);
  member->Learned.push_back(learned);
  // Shows the member again, so the screen knows the node as learned when the tap arrives.
  Frame();
  screen->TapTouchNode(learned, 20.0);
  EXPECT_TRUE(screen->StagedUnlearns().empty());  // one tap only selects
  Frame();
  EXPECT_EQ(screen->Tooltip().Cost().Text(), "Learned · tap Unlearn to stage");
  // The second tap, 0.2 s later, stages the unlearn. Nothing is taken away yet, as the text below
  // still asks for a confirmation.
  screen->TapTouchNode(learned, 20.2);
  EXPECT_EQ(screen->StagedUnlearns(), (Ids{learned}));
  Frame();
  EXPECT_EQ(screen->Tooltip().Cost().Text(), "Unlearning staged · confirm to apply");
  EXPECT_TRUE(screen->Graph().NodeElement(learned)->HasClass("tree-node--unlearning"));
  EXPECT_EQ(screen->TouchPlanButton().Text(), "Keep skill");
  // Acts on the selected node. With an unlearn staged the button means keep, so it withdraws the
  // unlearn, and the mark leaves the node at once, without another Frame.
  screen->PlanTouchNode();
  EXPECT_TRUE(screen->StagedUnlearns().empty());
  EXPECT_FALSE(screen->Graph().NodeElement(learned)->HasClass("tree-node--unlearning"));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(TreeScreenRun, DockSlotsShowTheirTooltips) {
  // Called directly in place of a pointer event, with the slot's index.
  screen->EnterSlot(0);
  Frame();
  EXPECT_FALSE(Hidden(screen->Tooltip()));
  EXPECT_EQ(screen->Tooltip().Name().Text(), BuildText::AbilityName(Player()->Slots[0]));
  EXPECT_EQ(screen->Tooltip().Cost().Text(), "The class's basic attack stays on LMB");
  // Placed once it has a height, the card stands above its slot in its first
  // frame.
  EXPECT_EQ(screen->Tooltip().Resolved().VisibilityMode, platform::ui::Visibility::Visible);
  // The card's lower edge lies above the slot, and the next check keeps it at least 8 px from the
  // top of the panel.
  EXPECT_LT(screen->Tooltip().Layout().YMax(), screen->Slot(0).Layout().Y);
  EXPECT_GE(screen->Tooltip().Layout().Y, 8.0f);

  // Each slot is left before the next is entered, as a moving pointer would do.
  screen->LeaveSlot(0);
  screen->EnterSlot(1);
  Frame();
  EXPECT_EQ(screen->Tooltip().Name().Text(), "Empty");
  EXPECT_EQ(screen->Tooltip().Kind().Text(), "RMB · SLOT");
  EXPECT_EQ(screen->Tooltip().Cost().Text(), "Drag a learned ability here");

  screen->LeaveSlot(1);
  // The ultimate is not one of the numbered slots, so it is hovered through an index of its own.
  screen->EnterSlot(TreeScreen::UltimateDockIndex);
  const sim::AbilityId ultimate = member->Ultimate;
  // Taken away for a moment to get the empty card, and put back below.
  member->Ultimate = sim::AbilityId::None;
  Frame();
  EXPECT_EQ(screen->Tooltip().Name().Text(), "Empty");
  EXPECT_EQ(screen->Tooltip().Kind().Text(), "R · ULTIMATE");
  member->Ultimate = ultimate;
  screen->LeaveSlot(TreeScreen::UltimateDockIndex);
  Frame();
  EXPECT_TRUE(Hidden(screen->Tooltip()));
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(TreeScreenRun, TheStartNodesTooltipListsTheClassSkills) {
  const std::int32_t start = run->Tree->StartFor(member->Class);
  // Hovers by id, so the test does not depend on where the start node is drawn.
  screen->Hover(start);
  Frame();
  EXPECT_EQ(screen->Tooltip().Kind().Text(), "START · PYROMANCER");
  EXPECT_EQ(screen->Tooltip().Cost().Text(), "Learned");
  // The start node is already learned, so there is no price to show.
  EXPECT_TRUE(Hidden(screen->Tooltip().Price()));
  ASSERT_GE(screen->Tooltip().Skills().ChildCount(), 2U);  // the basic attack's row and text
  const auto& row = screen->Tooltip().Skills().Child(0);
  // The name is the last child of the row, whatever stands before it.
  EXPECT_EQ(row.Child(row.ChildCount() - 1).Text(),
            BuildText::AbilityName(sim::ClassCatalog::Get(member->Class).Basic));
  // The skill's text wraps at the tooltip's width and is laid out tall
  // enough for every line, inside the tooltip.
  const auto& text = screen->Tooltip().Skills().Child(1);
  EXPECT_EQ(text.Layout().Width, screen->Tooltip().Skills().Layout().Width);
  // More than one line is required first, as a text that fits on a single line would say nothing
  // about wrapping.
  EXPECT_GT(text.TextRun().Lines, 1);
  EXPECT_GE(text.Layout().Height, text.TextRun().Size.y);
  const platform::Rect tip = screen->Tooltip().Layout();
  EXPECT_LE(text.Layout().Y + text.Layout().Height, tip.Y + tip.Height);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(TreeScreenRun, TheInspectorSitsBesideTheDock) {
  // At 1280 px the inspector's column starts right of the ultimate slot.
  const platform::ui::Element* inspector = screen->Stats().Parent();
  // Climbs from the stats list to the enclosing inspector and ends with null if there is none,
  // which the assertion below catches.
  while (inspector != nullptr && !inspector->HasClass("tree-inspector"))
    inspector = inspector->Parent();
  ASSERT_NE(inspector, nullptr);
  EXPECT_TRUE(inspector->HasClass("tree-inspector--beside-dock"));
  // The two placements exclude each other, so the other class must not be left on.
  EXPECT_FALSE(inspector->HasClass("tree-inspector--above-plan"));
}

}  // namespace
}  // namespace ui

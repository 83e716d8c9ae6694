/*
 * Checks the tools that put a run into a chosen state: BossTestReplay builds a class kit and
 * captures, compares and places skill slots, while RoomStaging moves a live run to a given room or
 * clears it. The first works on a bare simulation; the second needs a runner whose loop has
 * started, which the headless platform brings about by stepping. Refused requests are expected to
 * leave the run or player as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/devtools/RoomStaging.h"
#include "game/diagnostics/BossTestReplay.h"
#include "game/diagnostics/StressMode.h"
#include "game/session/GameLoop.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scenes.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/ClassCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "tests/game/session/StillInput.h"

namespace game {
namespace {

using sim::AbilityId;
using sim::ClassId;

TEST(BossTestReplayTest, ClassKitAddsTheClassesOwnUltimate) {
  std::optional<sim::KitSpec> kit;
  // Empty text is valid: it gives a kit that holds the class's ultimate and no entries.
  ASSERT_TRUE(BossTestReplay::ClassKit("", ClassId::Cryomancer, kit));
  ASSERT_TRUE(kit);
  EXPECT_TRUE(kit->Entries.empty());
  EXPECT_EQ(kit->Ultimate, sim::ClassCatalog::Get(ClassId::Cryomancer).Ultimate);

  ASSERT_TRUE(BossTestReplay::ClassKit("Bolt:Fork2;Meteor", ClassId::Pyromancer, kit));
  EXPECT_EQ(kit->Ultimate, sim::ClassCatalog::Get(ClassId::Pyromancer).Ultimate);
  EXPECT_FALSE(kit->Entries.empty());

  // Another class's ultimate, and text that does not parse.
  const std::string other(sim::NameOf(sim::ClassCatalog::Get(ClassId::Stormcaller).Ultimate));
  EXPECT_FALSE(BossTestReplay::ClassKit("Meteor;" + other, ClassId::Pyromancer, kit));
  // The kit was filled by the earlier success, so a failure must reset it and not leave the old
  // one behind.
  EXPECT_FALSE(kit);
  EXPECT_FALSE(BossTestReplay::ClassKit("Nothing:At:All", ClassId::Pyromancer, kit));
}

TEST(BossTestReplayTest, CaptureMatchesAndPlaceTouchOnlyTheThreeSkillSlots) {
  sim::Simulation simulation(sim::RoomShape::Empty(), 7);
  const ClassId classes[] = {ClassId::Pyromancer};
  sim::RunState& run = simulation.StartRun(1337, classes);
  // The spellbook belongs to the run's member and the slots to the world's player, so Place needs
  // both.
  sim::RunPlayer& member = *run.Players.front();
  sim::PlayerState& player = *simulation.World().FindPlayer(member.PlayerId);
  player.Slots = {AbilityId::Bolt, AbilityId::FlameWall, AbilityId::None, AbilityId::None};

  BossTestReplay::SlotArray slots{};
  BossTestReplay::Capture(player, slots);
  EXPECT_EQ(slots[0], AbilityId::None);  // slot 0 is never taken
  // Slot 0 holds Bolt in the player and None in the capture, yet they match, since slot 0 is left
  // out of the comparison.
  EXPECT_TRUE(BossTestReplay::Matches(player, slots));
  player.Slots[2] = AbilityId::Meteor;
  EXPECT_FALSE(BossTestReplay::Matches(player, slots));

  // An unlearned skill changes nothing.
  member.Spellbook = {AbilityId::Bolt, AbilityId::FlameWall};
  player.CooldownReadyTick = {5, 50, 60, 70};
  const auto before = player.Slots;
  const BossTestReplay::SlotArray wanted{AbilityId::None, AbilityId::FlameWall, AbilityId::ArcBeam,
                                         AbilityId::None};
  // FlameWall is known but ArcBeam is not. Place refuses the whole set, so neither slots nor
  // cooldowns are half changed.
  EXPECT_FALSE(BossTestReplay::Place(member, player, wanted));
  EXPECT_EQ(player.Slots, before);
  EXPECT_EQ(player.CooldownReadyTick, (std::array<int, 4>{5, 50, 60, 70}));

  member.Spellbook.push_back(AbilityId::ArcBeam);
  EXPECT_TRUE(BossTestReplay::Place(member, player, wanted));
  EXPECT_EQ(player.Slots[0], AbilityId::Bolt);
  EXPECT_EQ(player.Slots[1], AbilityId::FlameWall);
  EXPECT_EQ(player.Slots[2], AbilityId::ArcBeam);
  EXPECT_EQ(player.Slots[3], AbilityId::None);
  // Slots 1 to 3 become ready at once, even slot 1, whose skill stayed the same; slot 0 keeps its
  // 5.
  EXPECT_EQ(player.CooldownReadyTick, (std::array<int, 4>{5, 0, 0, 0}));
}

using game_testing::StillInput;

TEST(RoomStagingTest, StagesTheRunnersSimulationAndRefusesBadRooms) {
  platform::Platform backend;
  platform::Scenes::Register("Empty", [] {});
  backend.Start("Empty");
  EXPECT_THROW(RoomStaging::Sim(nullptr), sim::ArgumentNullException);

  // Built directly and never stepped, so it has no loop to stage.
  SimRunner idle(SceneSetup{});
  try {
    RoomStaging::Sim(&idle);
    ADD_FAILURE() << "a runner without a loop was staged";
  } catch (const sim::InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "The runner has no simulation yet.");
  }

  // The worst-room stress scene is a run that any test can stand up.
  StressMode::SetArguments({"-velmora-stress-worst"});
  SimRunner& runner = platform::GameObject::Create("Stress").AddComponent<SimRunner>(SceneSetup{
      .Input = std::make_shared<StillInput>(), .Mode = SceneMode::Stress, .Hub = nullptr});
  backend.Step(1.0 / 60.0, 2);
  // The arguments are static state, so they are emptied once the runner has started, or later
  // tests in this process would see them.
  StressMode::SetArguments({});
  ASSERT_NE(runner.Loop(), nullptr);
  // A reference to the live run: the checks below see what each staging call changes.
  const sim::RunState& run = *runner.Run();

  RoomStaging::Enter(&runner, 3, 2, sim::RoomSpec(sim::RoomReward::Gold));
  EXPECT_EQ(run.Floor, 3);
  EXPECT_EQ(run.Room, 2);
  EXPECT_EQ(run.Current.Reward, sim::RoomReward::Gold);
  EXPECT_EQ(run.Phase, sim::RoomPhase::Fighting);

  // Clearing ends the fight in place: floor and room stay, and the enemies are gone from the
  // world.
  RoomStaging::Clear(&runner);
  EXPECT_EQ(run.Floor, 3);
  EXPECT_EQ(run.Room, 2);
  EXPECT_EQ(run.Phase, sim::RoomPhase::Cleared);
  EXPECT_TRUE(runner.Loop()->World().Enemies.empty());

  EXPECT_THROW(RoomStaging::Enter(&runner, 3, 7, sim::RoomSpec()),
               sim::ArgumentOutOfRangeException);
  EXPECT_THROW(RoomStaging::Enter(&runner, 0, 1, sim::RoomSpec()),
               sim::ArgumentOutOfRangeException);
  // Both refused calls, one for the room and one for the floor, must leave the run in floor 3,
  // room 2.
  EXPECT_EQ(run.Floor, 3);
  EXPECT_EQ(run.Room, 2);
}

}  // namespace
}  // namespace game

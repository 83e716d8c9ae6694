// Door info over a cleared room's doors, with a camera looking at them.
#include <gmock/gmock.h>

#include <array>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "sim/core/space/RoomPoints.h"
#include "tests/ui/hud/HudFixture.h"
#include "ui/hud/DoorInfo.h"
#include "ui/kit/icons/KitIcons.h"

namespace velmora::testing {
namespace {

using platform::ui::Display;

// Reads the resolved display, so a layout must have run since the last change for the answer to be
// current.
bool Hidden(const platform::ui::Element& e) { return e.Resolved().DisplayMode == Display::None; }

// Seats one player in a cleared room with three door slots, north, east and west, and keeps one
// DoorInfo across a test's Show calls. Tests vary the run's Offer and lock, then call Show() and
// read the panels. Sim is declared before Doors and so is built first and destroyed last.
class DoorInfoTest : public HudTest {
 protected:
  DoorInfoTest() : Sim(Players(1)), Doors(Root(), &ui::KitIcons::Run()) {
    const std::array<sim::DoorSlot, 3> doors{
        sim::DoorSlot(sim_testing::At(0, 10), sim_testing::At(0, -1), sim::WallSide::North, false,
                      false),
        sim::DoorSlot(sim_testing::At(10, 0), sim_testing::At(-1, 0), sim::WallSide::East, false,
                      false),
        sim::DoorSlot(sim_testing::At(-10, 0), sim_testing::At(1, 0), sim::WallSide::West, false,
                      false)};
    auto arena = std::make_shared<const sim::RoomPoints>(
        sim_testing::At(0, -5), std::vector<sim::Vec2>{}, doors, sim_testing::At(0, 0),
        sim_testing::At(0, 0));
    auto run = std::make_unique<sim::RunState>(arena, nullptr);
    // The seated members must be moved over before the next line replaces the old run, which
    // destroys it along with whatever it still holds.
    run->Players = std::move(World().Run->Players);
    World().Run = std::move(run);
    // The captions name the room behind the door, so room 2 makes them read "ROOM 3".
    Run().Room = 2;
    Run().Phase = sim::RoomPhase::Cleared;
    auto& camera = platform::GameObject::Create("Main Camera");
    // From height 30 at a pitch of 50 degrees the view's centre meets the ground 30 / tan 50,
    // about 25.2, ahead of z = -25: close to the room's origin, with the doors around it.
    camera.Transform().SetPosition({0.0f, 30.0f, -25.0f});
    camera.Transform().SetRotation(platform::Euler(50.0f, 0.0f, 0.0f));
    Camera = &camera.AddComponent<platform::Camera>();
  }
  sim::SimWorld& World() { return Sim->World(); }
  sim::RunState& Run() { return *World().Run; }
  // Shows the doors to player 1 and lays the panel out, so Hidden() can be asked straight after. A
  // null camera stands for the fixture's own, so a test without any camera has to call Doors.Show
  // itself.
  void Show(bool levelUps = false, const platform::Camera* camera = nullptr) {
    Doors.Show(&World(), 1, camera == nullptr ? Camera : camera, false, {}, {}, std::nullopt,
               levelUps);
    Layout();
  }

  std::unique_ptr<sim::Simulation> Sim;
  ui::DoorInfo Doors;
  platform::Camera* Camera = nullptr;
};

TEST_F(DoorInfoTest, FewerThanThreeDoorsLeaveTheExtraPanelsHidden) {
  sim::RoomMod mods[] = {{sim::RoomModifier::Brood, 2}, {sim::RoomModifier::Swift, 1}};
  // Two offers for three door slots: the panels follow the offers, so the third door's panel and
  // hint stay hidden although the slot exists.
  Run().Offer = {sim::RoomSpec(sim::RoomReward::Gold, mods), sim::RoomSpec(sim::RoomReward::Boss)};
  Show();
  EXPECT_FALSE(Hidden(*Doors.PanelOf(0)));
  EXPECT_FALSE(Hidden(*Doors.PanelOf(1)));
  EXPECT_TRUE(Hidden(*Doors.PanelOf(2)));
  EXPECT_TRUE(Hidden(*Doors.PanelAt(2).Hint));
  EXPECT_EQ(Doors.PanelAt(0).Caption->Text(), "ROOM 3");
  // Two modifiers fill rows 0 and 1 and leave row 2 hidden. The level is written as a Roman
  // numeral, so Brood at 2 reads "Brood II".
  EXPECT_FALSE(Hidden(*Doors.PanelAt(0).ModRows[1]));
  EXPECT_TRUE(Hidden(*Doors.PanelAt(0).ModRows[2]));
  EXPECT_EQ(Doors.PanelAt(0).ModNames[0]->Text(), "Brood II");
  EXPECT_TRUE(Hidden(*Doors.PanelAt(1).Mods));      // no modifiers
  EXPECT_FALSE(Hidden(*Doors.PanelAt(1).NameRow));  // the boss door names the boss
  // There are panels for indices 0 to 2; past them PanelOf answers null, which callers must check
  // before dereferencing.
  EXPECT_EQ(Doors.PanelOf(3), nullptr);
}

TEST_F(DoorInfoTest, LockedDoorsShowTheLockAndTheTextOnlyWhilePicksAreOwed) {
  Run().Offer = {sim::RoomSpec(sim::RoomReward::Gold), sim::RoomSpec(sim::RoomReward::Xp),
                 sim::RoomSpec(sim::RoomReward::Shop)};
  // The lock swaps each door's panel for its hint. The hint's text also depends on the levelUps
  // flag, which is why the same lock is shown with true and then false.
  Run().DoorsLocked = true;
  Show(true);
  for (int door = 0; door < 3; ++door) {
    EXPECT_TRUE(Hidden(*Doors.PanelOf(door))) << door;
    EXPECT_FALSE(Hidden(*Doors.PanelAt(door).Hint)) << door;
    EXPECT_FALSE(Hidden(*Doors.PanelAt(door).HintText)) << door;
  }
  Show(false);
  EXPECT_TRUE(Hidden(*Doors.PanelAt(0).HintText));
  EXPECT_FALSE(Hidden(*Doors.PanelAt(0).Hint));
  // The doors are still locked and picks still owed, yet the pending heal, 30 ticks ahead, takes
  // the whole hint away. It outranks both.
  Run().BossHealTick = World().Tick + 30;  // a pending heal after a floor boss
  Show(true);
  EXPECT_TRUE(Hidden(*Doors.PanelAt(0).Hint));
}

// Each row's line and icon are written only as its modifier changes, and
// the lock only once: a new tier, a new kind and a shown lock all still read.
TEST_F(DoorInfoTest, ModifierRowsFollowANewTierOrKindAndTheLockStaysShown) {
  struct Case {
    sim::RoomMod Mod;
    const char* Line;
    const char* Icon;  // "" for a kind without one, whose icon is hidden
  };
  // The order matters, as each case is shown over the one before: first only the level changes,
  // then the kind at the same level and the icon goes, then an icon must come back after a hidden
  // one, and last the first case returns.
  const Case cases[] = {{{sim::RoomModifier::Shrouded, 2}, "Shrouded II", "Blind"},
                        {{sim::RoomModifier::Shrouded, 4}, "Shrouded IV", "Blind"},
                        {{sim::RoomModifier::Brood, 4}, "Brood IV", ""},
                        {{sim::RoomModifier::LavaFloor, 1}, "Lava floor I", "EmberPool"},
                        {{sim::RoomModifier::Shrouded, 2}, "Shrouded II", "Blind"}};
  for (const Case& c : cases) {
    sim::RoomMod mods[] = {c.Mod};
    Run().Offer = {sim::RoomSpec(sim::RoomReward::Gold, mods)};
    Show();
    const platform::ui::Element& icon = *Doors.PanelAt(0).ModIcons[0];
    EXPECT_EQ(Doors.PanelAt(0).ModNames[0]->Text(), c.Line);
    // Compares two truths, so it catches an icon missing where one is due as well as one left
    // visible from the previous kind.
    EXPECT_EQ(Hidden(icon), *c.Icon == '\0') << c.Line;
    if (*c.Icon != '\0') {
      EXPECT_THAT(icon.Resolved().BackgroundImage, ::testing::HasSubstr(c.Icon)) << c.Line;
    }
  }
  Run().DoorsLocked = true;
  // The second pass shows a lock that is already set, so nothing is written again and the icon
  // must still be there.
  for (int frame = 0; frame < 2; ++frame) {
    Show(true);
    EXPECT_THAT(Doors.PanelAt(0).HintIcon->Resolved().BackgroundImage, ::testing::HasSubstr("Lock"))
        << frame;
    EXPECT_FALSE(Hidden(*Doors.PanelAt(0).HintIcon)) << frame;
  }
}

TEST_F(DoorInfoTest, NoCameraShowsNothing) {
  Run().Offer = {sim::RoomSpec(sim::RoomReward::Gold)};
  // Called directly because the fixture's Show would put its own camera in place of null. Without
  // a camera a door has no place on the screen, so even an offered one stays hidden.
  Doors.Show(&World(), 1, nullptr, false, {}, {}, std::nullopt, false);
  Layout();
  EXPECT_TRUE(Hidden(*Doors.PanelOf(0)));
}

}  // namespace
}  // namespace velmora::testing

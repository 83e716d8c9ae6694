// A solo run of seed 1 with three bot companions, its local seat played by
// the bots' controller as velmora-headless plays every seat, and the HUD on
// the run scene's interface panel: room 1's vitals, ability row, party list
// and room chip, then the floor boss's bar. Then the HUD's frame as the
// runner fills it: the tree open, and the local player fallen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/RunnerNames.h"
#include "game/session/SimRunner.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/FloorIntroRules.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"
#include "tools/common/SeatDriver.h"
#include "ui/hudview/HudView.h"
#include "ui/touch/MobileControls.h"

namespace {

using game::SimRunner;

constexpr double kFrame = 1.0 / 60.0;

SimRunner* Runner() {
  auto runners = platform::Objects::FindAll<SimRunner>(true);
  return runners.empty() ? nullptr : runners.front();
}

// The local seat asks the bots' controller for its command, walking to the
// first door offered as an all-bot party does, and queues its choices.
class BotSeatInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr || runner->Run() == nullptr)
      return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
    // The controller plays every seat as for an all-bot party; the runner's
    // own bots keep seats 2 to 4, so only seat 1's command is taken.
    // Its picks and purchases go through the runner's queue, as the local
    // player's choices do.
    for (const sim::PlayerCommand& c : _driver.Commands(runner->Loop()->World())) {
      if (c.PlayerId != playerId) continue;
      if (c.Actions)
        for (const sim::PlayerAction& action : *c.Actions) runner->Queue(action);
      return c;
    }
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }

 private:
  headless::SeatDriver _driver{4};
};

class HudRun : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    Backend.reset();
    game::GameScenes::SetInterfaceDressing(nullptr);
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    TempFolderTest::TearDown();
  }

  // A run of seed 1 with seats 2 to 4 bots, past its floor intro, the
  // local seat fed by `input`, or by the game's own input (a person's keys,
  // mouse and touches) without one; `device` sets the device up first.
  void StartRun(std::shared_ptr<game::LocalInput> input,
                void (*device)(platform::Platform&) = nullptr) {
    Backend = std::make_unique<platform::Platform>();
    if (device != nullptr) device(*Backend);
    game::GameScenes::SetSceneDressing(nullptr);
    game::GameScenes::SetInterfaceDressing(ui::AddHudView);
    game::GameScenes::Register(
        game_testing::OpenHub(),
        [input](platform::GameObject& runner) -> std::shared_ptr<game::LocalInput> {
          return input != nullptr ? input : game::PlayerInputSource::AddTo(runner);
        });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    Backend->Step(kFrame);
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(1);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(SimRunner::RunSceneName);
    Backend->Step(kFrame, 4);
    ASSERT_NE(Runner(), nullptr);
    const sim::SimWorld& world = Runner()->Loop()->World();
    for (int f = 0; f < 600 && sim::FloorIntroRules::Active(&world, sim::SimScalar(world.Tick));
         ++f)
      Backend->Step(kFrame);
    Backend->Step(kFrame, 2);
  }

  std::unique_ptr<platform::Platform> Backend;
};

// The local seat stands still.
class IdleInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    return Neutral(playerId, currentAim);
  }
};

TEST_F(HudRun, Seed1Room1AndTheFloorBoss) {
  StartRun(std::make_shared<BotSeatInput>());
  const auto* hud = platform::Objects::FindFirst<ui::HudView>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->Built());

  const sim::SimWorld& world = Runner()->Loop()->World();
  Backend->Step(kFrame, 28);
  ASSERT_EQ(world.Run->Floor, 1);
  ASSERT_EQ(world.Run->Room, 1);
  const sim::PlayerState* me = world.FindPlayer(Runner()->PlayerId());
  ASSERT_NE(me, nullptr);
  const int health = static_cast<int>(std::ceil(sim::ToSingle(me->Health)));
  const int max = static_cast<int>(std::ceil(sim::ToSingle(me->MaxHealth)));
  EXPECT_EQ(hud->Vitals()->HealthText().Text(),
            std::to_string(health) + " / " + std::to_string(max));
  int skills = 0;
  for (int i = 0; i < 4; ++i)
    if (hud->Abilities()->Slot(i).State() != static_cast<int>(ui::SlotState::Empty)) ++skills;
  EXPECT_GE(skills, 1);
  EXPECT_EQ(hud->Abilities()->ChildCount(), 6u);  // four skills, the dash, the combo meter
  EXPECT_NE(hud->Abilities()->Dash().State(), static_cast<int>(ui::SlotState::Empty));
  EXPECT_EQ(hud->Party()->Shown(), 3);
  for (int row = 0; row < 3; ++row)
    EXPECT_FALSE(hud->Party()->RowAt(row).Preset->Text().empty()) << row;  // the build's title
  EXPECT_EQ(hud->Room()->Where().Text(), "Floor 1 \u00B7 Room 1");

  // The floor boss, found from the run's own state.
  int bossTick = -1;
  for (int f = 0; f < 16000 && bossTick < 0; ++f) {
    Backend->Step(kFrame);
    if (world.Boss != nullptr && world.Boss->EnemyId != 0) bossTick = world.Tick;
  }
  ASSERT_GE(bossTick, 0) << "no boss by tick " << world.Tick << ", floor " << world.Run->Floor
                         << " room " << world.Run->Room;
  Backend->Step(kFrame, 150);  // the card has flown into the bar
  EXPECT_EQ(hud->Boss()->Title().Text(), "The Rime Lich");
  std::printf("floor-1 boss body at tick %d\n", bossTick);
}

TEST_F(HudRun, TheRunnersFrameHidesTheSkillsUnderTheTreeAndShowsTheFallenBanner) {
  StartRun(std::make_shared<IdleInput>());
  SimRunner& runner = *Runner();
  auto* hud = platform::Objects::FindFirst<ui::HudView>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->Built());
  EXPECT_TRUE(ui::HudView::Shown(hud->Abilities()));
  ui::HudFrame frame = hud->Gather();
  EXPECT_FALSE(frame.ScreenOpen || frame.TreeOpen || frame.Fallen || frame.Spectating);

  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  ASSERT_EQ(runner.Screens().Current(), game::RunScreen::Tree);
  Backend->Step(kFrame);
  frame = hud->Gather();
  EXPECT_TRUE(frame.ScreenOpen);
  EXPECT_TRUE(frame.TreeOpen);
  EXPECT_FALSE(ui::HudView::Shown(hud->Abilities()));
  EXPECT_FALSE(ui::HudView::Shown(hud->Ultimate()));
  runner.Screens().Apply(game::ScreenInput::Tree, game::Service::None);
  Backend->Step(kFrame);
  EXPECT_TRUE(ui::HudView::Shown(hud->Abilities()));

  sim::SimWorld& world = runner.Loop()->World();
  world.FindPlayer(runner.PlayerId())->Health = sim::SimScalar::Zero;
  Backend->Step(kFrame);
  frame = hud->Gather();
  EXPECT_TRUE(frame.Fallen);
  EXPECT_FALSE(frame.Spectating);
  EXPECT_EQ(frame.Watching, 2);
  EXPECT_TRUE(ui::HudView::Shown(hud->Spectate()));
  EXPECT_FALSE(ui::HudView::Shown(hud->Abilities()));
  EXPECT_EQ(hud->Spectate()->Heading().Text(), ui::SpectateBanner::FallenTitle);
  EXPECT_EQ(hud->Spectate()->Watching().Text(),
            "Watching " + game::PlayerNames::For(2) + "  \u00B7  Click to switch");
  EXPECT_EQ(hud->Spectate()->Body().Picking(), platform::ui::PickingMode::Position);
  // What the revive markers and the reaction words keep clear of is where
  // the banner paints, centred over the HUD by its translate, not where
  // its box was laid out before it.
  Backend->Step(kFrame);
  const platform::Rect banner = static_cast<const ui::ReviveClearance&>(*hud).BannerBox();
  const platform::Rect hudBox = hud->Container()->Layout();
  EXPECT_EQ(banner.Width, hud->Spectate()->Layout().Width);
  EXPECT_NEAR(banner.X + 0.5f * banner.Width, hudBox.X + 0.5f * hudBox.Width, 0.5f);
}

// On a phone the on-screen SKILLS and MENU buttons stand in the top-right
// corner: the relic row keeps to their left, NavigationGap short of SKILLS,
// and stays there while an open menu hides them.
TEST_F(HudRun, OnAPhoneTheRelicRowKeepsLeftOfSkillsAndMenu) {
  StartRun(nullptr, [](platform::Platform& phone) {
    phone.SetPlatformKind(platform::PlatformKind::Android);
    phone.SetScreenSize(1280, 720);
    // A phone's bars: 48 px at the sides, 24 above and below.
    phone.SetSafeArea({48.0f, 24.0f, 1184.0f, 672.0f});
  });
  Backend->Step(kFrame, 4);
  auto* hud = platform::Objects::FindFirst<ui::HudView>();
  ASSERT_NE(hud, nullptr);
  ui::MobileControls* controls = hud->TouchControls();
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(controls->Shown());
  const platform::Rect skills = controls->SkillsButton->Layout();
  const platform::Rect menu = controls->Navigation().Layout();
  const platform::Rect panel = hud->Container()->Parent()->Layout();
  const float k = panel.Width / 1280.0f;
  // The navigation row: max(48, right gap) + 24 in from the right edge.
  EXPECT_NEAR(panel.Width - menu.XMax(), 48.0f * k + 24.0f, 0.5f);
  ASSERT_EQ(hud->RelicRow()->ChildCount(), 4u);
  const platform::Rect relics = hud->RelicRow()->Layout();
  EXPECT_NEAR(relics.XMax(), skills.X - ui::HudView::NavigationGap, 0.5f);
  for (std::size_t i = 0; i < 4; ++i) {
    const platform::Rect relic = hud->RelicRow()->Child(i).Layout();
    EXPECT_GT(relic.Width, 0.0f) << i;
    EXPECT_LT(relic.XMax(), skills.X) << i;
    EXPECT_GE(relic.Y, menu.Y - 0.5f) << i;  // on the navigation row's line
  }
  // The points badge rides on SKILLS; the spectate banner waits in the
  // controls' safe area.
  EXPECT_EQ(hud->Points()->Parent(), controls->SkillsButton);
  EXPECT_EQ(hud->Spectate()->Parent(), &controls->SafeContent());
  // A touch on the room chip is the HUD's, not the aim's or the ping's.
  ASSERT_TRUE(controls->HudTarget);
  // Where the chip paints: its style's translate moves it half its width
  // left of where it is laid out, and a touch anywhere on it is the HUD's;
  // the pinned markers keep clear of the same box.
  const platform::Rect chip = hud->Room()->PanelTransform().Bounds(hud->Room()->Layout());
  for (const float x : {0.1f, 0.5f, 0.9f})
    EXPECT_TRUE(controls->HudTarget({chip.X + chip.Width * x, chip.Y + chip.Height / 2})) << x;
  EXPECT_FALSE(controls->HudTarget({chip.XMax() + 20.0f, chip.Y + chip.Height / 2}));
  const std::vector<platform::Rect>& hudBlockers = hud->Blockers(true);
  EXPECT_TRUE(std::any_of(hudBlockers.begin(), hudBlockers.end(), [&](const platform::Rect& b) {
    return std::abs(b.X - chip.X) < 0.5f && std::abs(b.Width - chip.Width) < 0.5f;
  }));
  EXPECT_FALSE(controls->HudTarget({panel.Width / 2, panel.Height / 2}));
  // Pinned callouts keep 16 clear of a camera hole, after the HUD's own.
  EXPECT_EQ(hud->PinnedCalloutBlockers({}), nullptr);
  platform::Screen::SetCutouts({{0.0f, 300.0f, 40.0f, 120.0f}});
  Backend->Step(kFrame, 2);
  const std::vector<platform::Rect> own{{1.0f, 2.0f, 3.0f, 4.0f}};
  const std::vector<platform::Rect>* blockers = hud->PinnedCalloutBlockers(own);
  ASSERT_NE(blockers, nullptr);
  ASSERT_EQ(blockers->size(), 2u);
  EXPECT_EQ(blockers->front(), own.front());
  const platform::Rect hole = blockers->back();
  EXPECT_NEAR(hole.Width, 40.0f * k + 32.0f, 0.5f);
  EXPECT_NEAR(hole.X, -16.0f, 0.5f);
  platform::Screen::SetCutouts({});
  // The pause menu hides the navigation row; the relic row stays put.
  Runner()->Overlays().Menu().Open();
  Backend->Step(kFrame, 2);
  EXPECT_FALSE(ui::HudView::Shown(&controls->Navigation()));
  EXPECT_NEAR(hud->RelicRow()->Layout().XMax(), relics.XMax(), 0.5f);
  // On the settings page the controls show, unusable, as a preview of
  // their scale, opacity and side.
  Runner()->Overlays().Menu().Go(game::MenuPage::Settings);
  Backend->Step(kFrame, 2);
  EXPECT_TRUE(ui::HudView::Shown(&controls->Navigation()));
  EXPECT_TRUE(ui::HudView::Shown(&controls->ActionsBox()));
  EXPECT_FALSE(controls->Navigation().EnabledSelf());
  EXPECT_FALSE(controls->Shown());
  Runner()->Overlays().Menu().Close();
  Backend->Step(kFrame, 2);
  EXPECT_TRUE(ui::HudView::Shown(&controls->Navigation()));
}

TEST(HudTouchCorners, TheTopRightInsetClearsTheNavigationRow) {
  // No navigation row: the corner band's inset.
  EXPECT_FLOAT_EQ(ui::HudView::TopRightInset(48.0f, 0.0f), 48.0f);
  // SKILLS 340 in from the edge: the cluster, 24 further in than the inset,
  // ends 12 short of it.
  EXPECT_FLOAT_EQ(ui::HudView::TopRightInset(48.0f, 340.0f), 328.0f);
  // A cut-out pushing the band further in than the row wins.
  EXPECT_FLOAT_EQ(ui::HudView::TopRightInset(400.0f, 340.0f), 400.0f);
}

}  // namespace

#include "tools/velmora/GameRegistration.h"

#include "game/archive/RunArchiveUploads.h"
#include "game/devtools/RunServiceProbe.h"
#include "game/hub/HubCourtyard.h"
#include "game/input/MobileInputMode.h"
#include "game/presence/DiscordPresence.h"
#include "game/profile/Preferences.h"
#include "game/session/GameScenes.h"
#include "game/session/PartyStartUp.h"
#include "game/session/PlayerInputSource.h"
#include "platform/core/Application.h"
#include "presentation/kit/DisplayOptions.h"
#include "presentation/preview/CardPreviewSet.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/scene/RoomScene.h"
#include "tools/velmora/PartyDriver.h"
#include "ui/guide/UiKitView.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/menu/MenuView.h"
#include "ui/overlays/GameCursor.h"
#include "ui/screens/ReportTreeGraph.h"
#include "ui/screens/ScreensView.h"

namespace velmora_tool {
namespace {

void ApplyTouch(game::TouchControls choice) {
  using game::MobileInputMode::DesktopTouch;
  game::MobileInputMode::SetDesktop(choice == game::TouchControls::On ? DesktopTouch::On
                                    : choice == game::TouchControls::Automatic
                                        ? DesktopTouch::Automatic
                                        : DesktopTouch::Off);
}

// The profile's touch choice, or the session's until the profile's changes.
void FollowTouchChoice(std::optional<game::TouchControls> session) {
  platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene, [session] {
    const game::TouchControls saved = game::Preferences::Current().touchControls;
    ApplyTouch(session.value_or(saved));
    game::Preferences::AddChanged([last = saved]() mutable {
      const game::TouchControls now = game::Preferences::Current().touchControls;
      if (now == last) return;
      last = now;
      ApplyTouch(now);
    });
  });
}

}  // namespace

void RegisterGame(const GameRegistration& registration) {
  // Through the panels the hub is dressed as in the window, over the
  // headless renderer; a party client headless still plays its hub through
  // the hub flow, as the window does.
  const bool hubView = registration.Window || registration.HubView;
  if (hubView || registration.PartyClient) {
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
  } else {
    game::GameScenes::SetSceneDressing(presentation::AddScenePresentation);
  }
  game::GameScenes::SetInterfaceDressing([hubView](platform::GameObject& runner) {
    ui::AddHudView(runner);
    // Headless, the party driver reads the home message the hub view would
    // take, unless it plays through the panels.
    if (hubView) ui::AddHubView(runner);
    ui::AddScreensView(runner, [] { return std::make_unique<presentation::CardPreviewSet>(); });
    ui::AddMenuView(runner);
  });
  ui::MenuView::AddStartUpHooks();
  // The run report draws its learned tree with the tree screen's graph.
  ui::InstallReportTreeGraph();
  // The style guide's scene, for reviewing the sheets: -velmora-style-guide
  // opens it in place of the hub.
  ui::UiKitView::RegisterScene();
  game::GameScenes::Register(
      std::make_shared<const game::HubData>(game::HubCourtyard()),
      [bots = registration.Bots, gate = registration.BotsGateFile](platform::GameObject& runner) {
        return bots ? velmora_tool::BotInput(gate) : game::PlayerInputSource::AddTo(runner);
      });
  game::GameScenes::AddStartUpHooks(registration.Arguments);
  FollowTouchChoice(registration.Touch);
  // The combat cursor goes in before the first scene, after the profile.
  ui::GameCursor::RegisterCursorAssets();
  ui::GameCursor::AddStartUpHook();
  game::PartyStartUp::AddHooks(registration.Arguments);
  game::RunArchiveUploads::AddStartUpHooks();
  game::RunServiceProbe::AddStartUpHooks(registration.Arguments);
  // Made on Windows desktops only, and only for a build given its id.
  game::DiscordPresence::Configure({.ApplicationId = VELMORA_DISCORD_APPLICATION_ID});
  game::DiscordPresence::AddStartUpHooks();
  if (registration.Window)
    platform::Application::AddLoadHook(
        platform::LoadHookTime::BeforeFirstScene, [arguments = registration.Arguments] {
          presentation::DisplayOptions::ApplyAtBoot(game::Preferences::Current(), arguments);
          presentation::DisplayOptions::FollowChanges();
          presentation::BootFadeLevel::SetOpacity(0.0f);
        });
}

}  // namespace velmora_tool

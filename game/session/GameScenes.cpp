/*
 * Registers one builder per scene for the hub, run and stress scenes, and adds the start-up hooks.
 * A builder runs at each load of its scene: it creates the runner's object, asks for the local
 * input, adds the runner component with both the input and the shared hub data, then applies the
 * two dressings. The dressings live in process-wide slots read at load time, so they may be set
 * before or after Register, as long as that is before the load that needs them.
 */
#include "game/session/GameScenes.h"

#include <string>
#include <utility>
#include <vector>

#include "game/diagnostics/DevelopmentDiagnostics.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/session/AuthorityRunReports.h"
#include "game/session/SimRunner.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"

namespace game::GameScenes {

namespace {
// A function-local static is built on first use, so a caller running during static initialisation
// still finds a constructed slot.
std::function<void(platform::GameObject&)>& Dressing() {
  static std::function<void(platform::GameObject&)> dress;
  return dress;
}
std::function<void(platform::GameObject&)>& Interface() {
  static std::function<void(platform::GameObject&)> dress;
  return dress;
}
}  // namespace

void SetSceneDressing(std::function<void(platform::GameObject& runner)> dress) {
  Dressing() = std::move(dress);
}

void SetInterfaceDressing(std::function<void(platform::GameObject& runner)> dress) {
  Interface() = std::move(dress);
}

void Register(std::shared_ptr<const HubData> hub,
              std::function<std::shared_ptr<LocalInput>()> makeInput) {
  // Adapts the parameterless factory to the overload below by ignoring the runner's object; both
  // forms share one build path.
  Register(std::move(hub),
           [makeInput = std::move(makeInput)](platform::GameObject&) { return makeInput(); });
}

void Register(std::shared_ptr<const HubData> hub,
              std::function<std::shared_ptr<LocalInput>(platform::GameObject&)> makeInput) {
  // Each builder holds its own copies of hub and makeInput, because it runs long after Register
  // has returned. The hub copy is a shared pointer, so the three scenes read the same data.
  const auto scene = [hub, makeInput](SceneMode mode) {
    return [hub, makeInput, mode] {
      platform::GameObject& runner = platform::GameObject::Create("SimRunner");
      // The input must exist before the runner component, which takes it over through SceneSetup.
      std::shared_ptr<LocalInput> input = makeInput(runner);
      runner.AddComponent<SimRunner>(
          SceneSetup{.Input = std::move(input), .Mode = mode, .Hub = hub});
      // Calling an empty std::function throws, so an unset dressing is skipped and the scene loads
      // with the bare runner.
      if (Dressing()) Dressing()(runner);
      if (Interface()) Interface()(runner);
    };
  };
  platform::Scenes::Register(std::string(SimRunner::HubSceneName), scene(SceneMode::Hub));
  platform::Scenes::Register(std::string(SimRunner::RunSceneName), scene(SceneMode::Run));
  platform::Scenes::Register(std::string(SimRunner::StressSceneName), scene(SceneMode::Stress));
}

void AddStartUpHooks(std::span<const std::string> arguments) {
  RegisterRecordingTexts();
  DevelopmentDiagnostics::ResetState();
  RunLaunch::OnGuestNetworkRenewed(AuthorityRunReports::AdoptAcross);
  // Looks the runner up at each call instead of keeping a pointer, since every scene load creates
  // a new one.
  DevelopmentDiagnostics::SetSourceFinder([]() -> const FrameSpikeProbe::FrameSource* {
    return platform::Objects::FindFirst<SimRunner>();
  });
  platform::Application::AddLoadHook(
      platform::LoadHookTime::BeforeFirstScene,
      [kept = std::vector<std::string>(arguments.begin(), arguments.end())] {
        Preferences::Boot(kept);
      });
  platform::Application::AddLoadHook(platform::LoadHookTime::BeforeFirstScene,
                                     RunLaunch::ResetTransportStateOnLoad);
  // A capture that was on when the game last ended starts again.
  platform::Application::AddLoadHook(platform::LoadHookTime::AfterFirstScene,
                                     DevelopmentDiagnostics::ResumeHitchCapture);
}

}  // namespace game::GameScenes

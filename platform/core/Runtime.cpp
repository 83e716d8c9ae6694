/*
 * Drives the application from start to quit by calling the clocks, scheduler, scenes and lifecycle
 * in a fixed order. Start runs once, then each frame is BeginFrame followed by RunFrame. A quit
 * request is only a flag in ApplicationState, acted on at the end of RunFrame.
 */
#include "platform/core/Runtime.h"

#include <exception>
#include <string>
#include <utility>

#include "platform/core/ApplicationState.h"
#include "platform/core/Layers.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scenes.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Screen.h"
#include "platform/core/StrictNames.h"
#include "platform/core/Time.h"

namespace platform::Runtime {

namespace {

// A hook that throws is logged and the next one still runs; empty hooks are skipped.
void RunHooks(const std::vector<std::function<void()>>& hooks, const char* when) {
  for (const auto& hook : hooks) {
    try {
      if (hook) hook();
    } catch (const std::exception& error) {
      Log::Error("Core", std::string("a load hook ") + when + " threw: " + error.what());
    } catch (...) {
      Log::Error("Core",
                 std::string("a load hook ") + when + " threw something that is not an exception");
    }
  }
}

std::function<void()>& GuiBegin() {
  static std::function<void()> hook;
  return hook;
}

std::function<void()>& GuiEnd() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetGuiPass(std::function<void()> begin, std::function<void()> end) {
  GuiBegin() = std::move(begin);
  GuiEnd() = std::move(end);
}

void Reset() {
  Lifecycle::Reset();
  Scheduler::Reset();
  Scenes::Reset();
  Time::Reset();
  Screen::Reset();
  Layers::Reset();
  StrictNames::SetEnabled(false);
  Random::Global().Reseed(Random::GlobalSeed);
  ApplicationState::Get() = ApplicationState{};
}

void Start(std::string_view firstScene) {
  ApplicationState& app = ApplicationState::Get();
  if (app.Started) return;
  // Set before the hooks run, so a hook that calls Start again returns at once. Quit leaves it
  // set; only Reset allows another start.
  app.Started = true;
  Lifecycle::SetPlaying(true);
  // Copied, so a hook may add to the list without disturbing the walk. The second list is copied
  // only after the scene is loaded, so hooks added by then still run.
  const auto before = app.BeforeFirstScene;
  RunHooks(before, "before the first scene");
  if (!firstScene.empty()) {
    Scenes::Load(firstScene);
    Lifecycle::Settle();
  }
  const auto after = app.AfterFirstScene;
  RunHooks(after, "after the first scene");
}

bool Started() noexcept { return ApplicationState::Get().Started; }

void BeginFrame(double realDeltaSeconds) {
  Time::BeginFrame(realDeltaSeconds);
  // Advances the frame number that RunFrameWork compares against: without this call, work queued
  // since the last frame would not count as due.
  Scheduler::BeginFrame();
}

void RunFrame() {
  if (!Lifecycle::Playing()) return;
  {
    Lifecycle::Scope scope;
    Lifecycle::RunFirstFrames();
    Lifecycle::RunFrames();
    Scheduler::RunFrameWork();
    Lifecycle::RunAfterFrames();
    // Calling an empty std::function throws, hence the test.
    if (GuiBegin()) GuiBegin()();
    Lifecycle::RunGuis();
    if (GuiEnd()) GuiEnd()();
    Scheduler::RunEndOfFrame();
  }
  Lifecycle::Settle();
  // Checked after settling, so a quit asked for during the frame's hooks lets the frame finish
  // first.
  if (ApplicationState::Get().QuitRequested) Quit();
}

void Quit() {
  if (!Lifecycle::Playing()) return;
  Lifecycle::NotifyQuit();
  // True takes the objects that outlive scene loads as well, unlike the false a scene load passes.
  Lifecycle::MarkScene(true);
  Lifecycle::Flush();
  // Nothing more is built on the way out, whatever a hook asked for.
  SceneWork::DropPending();
  Lifecycle::SetPlaying(false);
  Lifecycle::Compact();
  ApplicationState::Get().QuitRequested = false;
}

void NotifyFocus(bool focused) {
  // Stored before the notice goes out, so a component that reads the state in its hook sees the
  // new value.
  ApplicationState::Get().Focused = focused;
  Lifecycle::NotifyFocus(focused);
}

void NotifyPause(bool paused) {
  ApplicationState::Get().Paused = paused;
  Lifecycle::NotifyPause(paused);
}

}  // namespace platform::Runtime

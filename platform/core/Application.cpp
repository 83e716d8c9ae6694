/*
 * Answers queries about the application and records requests in the one ApplicationState, which
 * the frame driver shares. Nothing here acts on a change: Quit merely raises a flag and
 * AddLoadHook merely queues a function. Whether the application plays comes from Lifecycle, not
 * from that state.
 */
#include "platform/core/Application.h"

#include <utility>
#include <vector>

#include "platform/core/ApplicationState.h"
#include "platform/core/Lifecycle.h"

namespace platform {

std::string_view NameOf(PlatformKind kind) noexcept {
  switch (kind) {
    case PlatformKind::Linux:
      return "Linux";
    case PlatformKind::Windows:
      return "Windows";
    case PlatformKind::MacOS:
      return "MacOS";
    case PlatformKind::Android:
      return "Android";
    case PlatformKind::IPhone:
      return "IPhone";
  }
  // Reached only by a value outside the enum; having no default lets compilers warn of an
  // unhandled new kind.
  return "";
}

// Built on first use, so it is ready even for calls made during static initialisation.
ApplicationState& ApplicationState::Get() {
  static ApplicationState state;
  return state;
}

namespace Application {

void AddLoadHook(LoadHookTime time, std::function<void()> hook) {
  auto& hooks = time == LoadHookTime::BeforeFirstScene ? ApplicationState::Get().BeforeFirstScene
                                                       : ApplicationState::Get().AfterFirstScene;
  hooks.push_back(std::move(hook));
}

bool Playing() noexcept { return Lifecycle::Playing(); }
bool Focused() noexcept { return ApplicationState::Get().Focused; }
bool Paused() noexcept { return ApplicationState::Get().Paused; }

PlatformKind Kind() noexcept { return ApplicationState::Get().Kind; }

bool IsMobile() noexcept {
  const PlatformKind kind = Kind();
  return kind == PlatformKind::Android || kind == PlatformKind::IPhone;
}

void Quit() noexcept {
  // Ignored while not playing, so a request made before the start leaves no flag behind.
  if (Lifecycle::Playing()) ApplicationState::Get().QuitRequested = true;
}

bool QuitRequested() noexcept { return ApplicationState::Get().QuitRequested; }

void SetKind(PlatformKind kind) noexcept { ApplicationState::Get().Kind = kind; }

bool BatchMode() noexcept { return ApplicationState::Get().Batch; }

void SetBatchMode(bool batch) noexcept { ApplicationState::Get().Batch = batch; }

}  // namespace Application

}  // namespace platform

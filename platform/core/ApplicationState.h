#pragma once
// Internal to platform/core: the application's state, shared by Application
// and the frame driver.
#include <functional>
#include <vector>

#include "platform/core/Application.h"

namespace platform {

struct ApplicationState {
  std::vector<std::function<void()>> BeforeFirstScene;
  std::vector<std::function<void()>> AfterFirstScene;
  PlatformKind Kind = PlatformKind::Linux;
  bool Batch = false;
  bool Started = false;
  bool Focused = true;
  bool Paused = false;
  bool QuitRequested = false;

  static ApplicationState& Get();
};

}  // namespace platform

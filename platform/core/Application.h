#pragma once
// The running application: whether it plays, which kind of platform it runs
// on, focus and pause state, quitting, and the hooks that run once around
// the first scene.
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

enum class PlatformKind : std::int32_t {
  Linux = 0,
  Windows = 1,
  MacOS = 2,
  Android = 3,
  IPhone = 4
};

enum class LoadHookTime : std::int32_t { BeforeFirstScene = 0, AfterFirstScene = 1 };

std::string_view NameOf(PlatformKind kind) noexcept;

namespace Application {

// Hooks run in the order added, once, when the application starts.
void AddLoadHook(LoadHookTime time, std::function<void()> hook);

// From the start until quitting has finished.
bool Playing() noexcept;
bool Focused() noexcept;
bool Paused() noexcept;

PlatformKind Kind() noexcept;
bool IsMobile() noexcept;
// Whether the application runs without graphics (the headless backend).
bool BatchMode() noexcept;

// Asks to quit: at the end of the frame every live component hears OnQuit,
// then every object is destroyed and the application stops playing.
void Quit() noexcept;
bool QuitRequested() noexcept;

// Set by backends.
void SetKind(PlatformKind kind) noexcept;
void SetBatchMode(bool batch) noexcept;

}  // namespace Application

}  // namespace platform

/*
 * Keeps display settings in one static. SetResolution only files a request, which TakeRequest
 * hands over; Mode() changes when SetMode reports the outcome.
 */
#include "platform/render/Display.h"

#include <utility>

#include "platform/core/Errors.h"

namespace platform::Display {

namespace {
struct State {
  WindowMode mode = WindowMode::Windowed;
  std::vector<Resolution> resolutions;
  std::optional<DisplayRequest> request;
  int vsync = 1;
  int target = -1;
};
State& Get() {
  static State state;
  return state;
}
}  // namespace

WindowMode Mode() noexcept { return Get().mode; }
const std::vector<Resolution>& Resolutions() noexcept { return Get().resolutions; }

void SetResolution(int width, int height, WindowMode mode) {
  if (width < 1 || height < 1) throw ArgumentError("A resolution is at least 1 x 1.");
  // One request is held: asking for 1920 x 1080 and then 1280 x 720 before it is taken leaves only
  // the second.
  Get().request = DisplayRequest{width, height, mode};
}

int VSyncCount() noexcept { return Get().vsync; }
void SetVSyncCount(int count) {
  if (count < 0 || count > 4) throw ArgumentError("A vsync count lies in 0..4.");
  Get().vsync = count;
}
int TargetFrameRate() noexcept { return Get().target; }
void SetTargetFrameRate(int framesPerSecond) noexcept {
  // 0 and every negative become -1, the one value for no target; 60 stays 60.
  Get().target = framesPerSecond < 1 ? -1 : framesPerSecond;
}

// Reading empties the slot, so a request is handed out once.
std::optional<DisplayRequest> TakeRequest() noexcept { return std::exchange(Get().request, {}); }
void SetMode(WindowMode mode) noexcept { Get().mode = mode; }
void SetResolutions(std::vector<Resolution> resolutions) {
  Get().resolutions = std::move(resolutions);
}
// Also drops a pending request and empties the resolutions until they are set again.
void Reset() noexcept { Get() = State{}; }

}  // namespace platform::Display

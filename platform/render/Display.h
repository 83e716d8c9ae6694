#pragma once
// The display: window mode and resolution, the resolutions on offer,
// vertical sync and the target frame rate. Game code asks; the backend
// carries a request out at the start of the next frame and reports what it
// got. The safe area and cut-outs live in Screen.
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

enum class WindowMode : std::int32_t {
  ExclusiveFullscreen = 0,
  FullscreenWindow = 1,
  MaximizedWindow = 2,
  Windowed = 3
};

struct Resolution {
  int Width = 0;
  int Height = 0;
  int RefreshRate = 60;
  friend bool operator==(const Resolution&, const Resolution&) = default;
};

struct DisplayRequest {
  int Width = 0;
  int Height = 0;
  WindowMode Mode = WindowMode::Windowed;
};

namespace Display {

WindowMode Mode() noexcept;
// In the display's order; the backend fills it.
const std::vector<Resolution>& Resolutions() noexcept;
// Throws ArgumentError for a size below 1.
void SetResolution(int width, int height, WindowMode mode);
// 0 off, 1 every refresh.
int VSyncCount() noexcept;
// Throws ArgumentError outside 0..4.
void SetVSyncCount(int count);
// -1 for none.
int TargetFrameRate() noexcept;
void SetTargetFrameRate(int framesPerSecond) noexcept;

// For backends.
std::optional<DisplayRequest> TakeRequest() noexcept;
void SetMode(WindowMode mode) noexcept;
void SetResolutions(std::vector<Resolution> resolutions);
void Reset() noexcept;

}  // namespace Display

}  // namespace platform

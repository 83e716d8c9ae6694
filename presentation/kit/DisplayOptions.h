#pragma once
// The player's stored display settings applied to the window and the
// renderer: once at start-up, and again by the settings page after a
// change. On phones the graphics preset stands in for anti-aliasing and
// the window is the phone's own.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "game/profile/ProfileData.h"
#include "platform/render/Display.h"

namespace presentation::DisplayOptions {

inline constexpr int MsaaSamples = 4;

// Anti-aliasing (or the phone's preset), shadows, the frame pacing, and
// the window unless an argument begins with "-screen-".
void ApplyAtBoot(const game::ProfileData& profile, std::span<const std::string> args);
void ApplyAntiAliasing();
void ApplyShadows(const game::ProfileData& profile);
void ApplyFrame(const game::ProfileData& profile);
// -1 for no target.
int FrameTarget(const game::ProfileData& profile, bool mobile);
void ApplyDisplay(const game::ProfileData& profile);
platform::WindowMode ModeOf(game::WindowMode windowMode);
game::WindowMode WindowModeOf(platform::WindowMode engineMode);
// From now on, a change of the stored display settings applies the part
// it touches (frame pacing, shadows, window, phone preset) once more.
// Returns the preferences' subscription token.
std::size_t FollowChanges();
// Distinct sizes in the display's order.
std::vector<std::pair<int, int>> Resolutions();

}  // namespace presentation::DisplayOptions

namespace presentation::BootFadeLevel {

// 1 while the start-up fade covers the screen; the sound layer plays at
// 1 - Opacity. 0 when the process starts.
float Opacity() noexcept;
void SetOpacity(float opacity) noexcept;

}  // namespace presentation::BootFadeLevel

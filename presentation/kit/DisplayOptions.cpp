/*
 * Carries the stored profile over to the display, the render pipeline and the camera rig.
 * ApplyAtBoot runs the separate steps once, and FollowChanges subscribes to the preferences and
 * reruns just the steps whose fields differ from the last profile it saw. The boot fade level at
 * the end is a separate value shared by the whole process.
 */
#include "presentation/kit/DisplayOptions.h"

#include <algorithm>
#include <memory>

#include "game/profile/Preferences.h"

#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/render/Pipeline.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/MobileGraphicsOptions.h"

namespace presentation::DisplayOptions {

void ApplyAtBoot(const game::ProfileData& profile, std::span<const std::string> args) {
  if (platform::Application::IsMobile()) {
    MobileGraphicsOptions::Apply(profile);
  } else {
    ApplyAntiAliasing();
  }
  ApplyShadows(profile);
  ApplyFrame(profile);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test:
  // "-screen-width" counts, "x-screen-width" does not. FollowChanges makes no such test, so a
  // later change of the window settings still applies.
  const bool screenArgument = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg.rfind("-screen-", 0) == 0;
  });
  if (!screenArgument) ApplyDisplay(profile);
}

void ApplyAntiAliasing() {
  // Starts from the current settings so that everything except the sample count is put back
  // unchanged.
  platform::PipelineSettings settings = platform::Pipeline::Current();
  settings.MsaaSamples = MsaaSamples;
  platform::Pipeline::Apply(settings);
}

void ApplyShadows(const game::ProfileData& profile) {
  CameraRig::SetShadowsEnabled(!profile.disableShadows);
}

void ApplyFrame(const game::ProfileData& profile) {
  const bool mobile = platform::Application::IsMobile();
  platform::Display::SetVSyncCount(mobile ? 0 : (profile.vsync ? 1 : 0));
  platform::Display::SetTargetFrameRate(FrameTarget(profile, mobile));
}

int FrameTarget(const game::ProfileData& profile, bool mobile) {
  // With vsync on, ApplyFrame lets the display pace the frames, so a stored cap of 144 is ignored
  // on desktop. A phone ignores vsync: cap 30 gives 30, cap 0 gives 60.
  if (!mobile && profile.vsync) return -1;
  if (profile.frameCap >= 1) return profile.frameCap;
  return mobile ? 60 : -1;
}

void ApplyDisplay(const game::ProfileData& profile) {
  // Until displaySet is true the window is left as it is.
  if (platform::Application::IsMobile() || !profile.displaySet) return;
  const int width = profile.width >= 1 ? profile.width : platform::Screen::Width();
  const int height = profile.height >= 1 ? profile.height : platform::Screen::Height();
  platform::Display::SetResolution(width, height, ModeOf(profile.windowMode));
}

platform::WindowMode ModeOf(game::WindowMode windowMode) {
  switch (windowMode) {
    case game::WindowMode::Fullscreen:
      return platform::WindowMode::ExclusiveFullscreen;
    case game::WindowMode::Borderless:
      return platform::WindowMode::FullscreenWindow;
    default:
      return platform::WindowMode::Windowed;
  }
}

game::WindowMode WindowModeOf(platform::WindowMode engineMode) {
  switch (engineMode) {
    case platform::WindowMode::ExclusiveFullscreen:
      return game::WindowMode::Fullscreen;
    case platform::WindowMode::FullscreenWindow:
      return game::WindowMode::Borderless;
    default:
      return game::WindowMode::Windowed;
  }
}

std::size_t FollowChanges() {
  struct Applied {
    game::ProfileData Last;
  };
  // The callback outlives this call, so the last seen profile lives on the heap and the captured
  // pointer keeps it alive.
  auto applied = std::make_shared<Applied>(Applied{game::Preferences::Current()});
  return game::Preferences::AddChanged([applied] {
    const game::ProfileData& now = game::Preferences::Current();
    game::ProfileData& last = applied->Last;
    if (now.vsync != last.vsync || now.frameCap != last.frameCap) ApplyFrame(now);
    if (now.disableShadows != last.disableShadows) ApplyShadows(now);
    if (now.windowMode != last.windowMode || now.width != last.width || now.height != last.height ||
        now.displaySet != last.displaySet)
      ApplyDisplay(now);
    if (now.mobileGraphicsQuality != last.mobileGraphicsQuality) MobileGraphicsOptions::Apply(now);
    // Must come after the comparisons; any earlier and no field would ever differ.
    last = now;
  });
}

std::vector<std::pair<int, int>> Resolutions() {
  std::vector<std::pair<int, int>> sizes;
  for (const platform::Resolution& r : platform::Display::Resolutions()) {
    const std::pair<int, int> size{r.Width, r.Height};
    // Keeps the first of equal sizes, so 1920 by 1080 listed twice appears once.
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  return sizes;
}

}  // namespace presentation::DisplayOptions

namespace presentation::BootFadeLevel {

namespace {
float opacity = 0.0f;
}

float Opacity() noexcept { return opacity; }
void SetOpacity(float value) noexcept { opacity = std::clamp(value, 0.0f, 1.0f); }

}  // namespace presentation::BootFadeLevel

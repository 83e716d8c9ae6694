/*
 * Answers whether touch controls are in use from the platform and two process-wide settings. A
 * mobile platform or the preview outranks the desktop choice. Enabled works the answer out on each
 * call, so it can change between frames, which LocalPlayerInput checks for in OnFrame.
 */
#include "game/input/MobileInputMode.h"

#include "platform/core/Application.h"
#include "platform/input/InputSystem.h"

namespace game::MobileInputMode {
namespace {

bool preview = false;
DesktopTouch desktop = DesktopTouch::Off;

}  // namespace

bool Enabled() noexcept {
  if (platform::Application::IsMobile() || preview) return true;
  switch (desktop) {
    case DesktopTouch::On:
      return true;
    case DesktopTouch::Automatic:
      return platform::InputSystem::TouchedLast();
    case DesktopTouch::Off:
      break;
  }
  return false;
}
bool Preview() noexcept { return preview; }
void SetPreview(bool value) noexcept { preview = value; }
DesktopTouch Desktop() noexcept { return desktop; }
void SetDesktop(DesktopTouch choice) noexcept { desktop = choice; }
void Reset() noexcept {
  preview = false;
  desktop = DesktopTouch::Off;
}

}  // namespace game::MobileInputMode

#pragma once
// The process-wide switch between the touch controls and device input
// (keyboard, mouse, pad). Phones always use touch; a desktop uses it while
// the preview switch is on, or as the player's touch choice says: always, or
// automatically from a touch until the next key or mouse button press.
namespace game::MobileInputMode {

enum class DesktopTouch { Off, On, Automatic };

bool Enabled() noexcept;
bool Preview() noexcept;
void SetPreview(bool preview) noexcept;
DesktopTouch Desktop() noexcept;
void SetDesktop(DesktopTouch choice) noexcept;
// Preview off, the desktop choice off.
void Reset() noexcept;

}  // namespace game::MobileInputMode

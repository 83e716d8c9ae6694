#pragma once
// The process-wide switch between the touch controls and device input
// (keyboard, mouse, pad). Phones always use touch; a desktop uses it only
// while the preview switch is on.
namespace game::MobileInputMode {

bool Enabled() noexcept;
bool Preview() noexcept;
void SetPreview(bool preview) noexcept;
// Preview off.
void Reset() noexcept;

}  // namespace game::MobileInputMode

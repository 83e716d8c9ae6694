#include "game/input/MobileInputMode.h"

#include "platform/core/Application.h"

namespace game::MobileInputMode {
namespace {

bool preview = false;

}  // namespace

bool Enabled() noexcept { return platform::Application::IsMobile() || preview; }
bool Preview() noexcept { return preview; }
void SetPreview(bool value) noexcept { preview = value; }
void Reset() noexcept { preview = false; }

}  // namespace game::MobileInputMode

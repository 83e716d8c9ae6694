/*
 * Fades a cover out from a timer that re-arms itself for as long as Tick returns true. Each step
 * writes one opacity to the element's style and to BootFadeLevel. Finishing, leaving the panel and
 * destruction all bring that level to 0, and _done keeps a later exit from publishing again. The
 * played flag belongs to the process, not to a panel.
 */
#include "ui/menu/BootFade.h"

#include <algorithm>
#include <string>

#include "platform/core/Time.h"
#include "presentation/kit/DisplayOptions.h"
#include "ui/kit/UiLayers.h"

namespace ui {

namespace {

bool played = false;

float Smooth(float x) noexcept {
  const float t = std::clamp(x, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

BootFade::BootFade() : Element("boot-fade") {
  SetPicking(platform::ui::PickingMode::Ignore);
  AddClass("boot-fade");
  SetStyle("opacity", "1");
  // A cover that leaves the panel must never leave the sound muted.
  On(platform::ui::EventType::DetachFromPanel, [this](platform::ui::Event&) {
    if (!_done) presentation::BootFadeLevel::SetOpacity(0.0f);
    _done = true;
  });
  ScheduleTick();
}

BootFade::~BootFade() {
  if (!_done) presentation::BootFadeLevel::SetOpacity(0.0f);
}

BootFade* BootFade::AttachOnce(platform::ui::Element* root) {
  if (root == nullptr || played) return nullptr;
  played = true;
  auto fade = std::make_unique<BootFade>();
  BootFade* made = fade.get();
  presentation::BootFadeLevel::SetOpacity(1.0f);
  UiLayers::Add(*root, std::move(fade), UiLayer::Boot);
  return made;
}

void BootFade::ResetForDomainReloadOff() noexcept { played = false; }

bool BootFade::Played() noexcept { return played; }

void BootFade::ScheduleTick() {
  Schedule(0.0f, [this] {
    // Tick may have destroyed this object, so after false nothing of it may be touched here.
    if (Tick(platform::Time::FrameCount(), platform::Time::UnscaledDeltaTime())) ScheduleTick();
  });
}

// Ticks in frames 7, 7, 8 and 9: the first records 7, the second waits, frame 8 sets the elapsed
// time to 0 and frame 9 is the first to add time.
bool BootFade::Tick(int frame, float unscaledDelta) {
  if (_done) return false;
  if (_shownFrame < 0) {
    _shownFrame = frame;
    return true;
  }
  if (_elapsed < 0.0f) {
    if (frame == _shownFrame) return true;
    _elapsed = 0.0f;
  } else {
    _elapsed += std::clamp(unscaledDelta, 0.0f, MaxStep);
  }
  _opacity = 1.0f - Smooth(_elapsed / Seconds);
  SetStyle("opacity", std::to_string(_opacity));
  presentation::BootFadeLevel::SetOpacity(_opacity);
  if (_elapsed < Seconds) return true;
  Finish();
  return false;
}

void BootFade::Finish() {
  // Set before the removal, so the detach handler finds the fade over and does not publish again.
  _done = true;
  presentation::BootFadeLevel::SetOpacity(0.0f);
  // Removing ourselves from a timer of our own is allowed; nothing of us is
  // touched afterwards.
  if (Parent() != nullptr) {
    auto self = RemoveFromParent();
    self.reset();
  }
}

}  // namespace ui

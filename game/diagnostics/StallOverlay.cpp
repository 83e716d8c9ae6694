#include "game/diagnostics/StallOverlay.h"

#include <cstdio>

#include "game/profile/Preferences.h"
#include "game/session/SimRunner.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/devgui/DevGui.h"
#include "platform/input/Keyboard.h"

namespace game {

bool StallOverlay::Shown() { return Preferences::Current().performanceOverlay; }

void StallOverlay::OnFrame() {
  Tick(platform::Time::UnscaledDeltaTime(),
       platform::Keyboard::Current().WasPressedThisFrame(platform::Key::F3));
}

void StallOverlay::Tick(float unscaledDeltaSeconds, bool f3Pressed) {
  _clock += unscaledDeltaSeconds;
  bool refreshNow = false;
  if (f3Pressed) {
    Preferences::Change(
        [](ProfileData& profile) { profile.performanceOverlay = !profile.performanceOverlay; });
    refreshNow = true;
  }
  if (!_measured) {
    _frameSeconds = unscaledDeltaSeconds;
    _measured = true;
  } else {
    _frameSeconds += (unscaledDeltaSeconds - _frameSeconds) * 0.1f;
  }
  if (!Shown() || _runner == nullptr) return;
  if (refreshNow || _clock >= _refreshAt) {
    _refreshAt = _clock + RefreshSeconds;
    Refresh();
  }
}

void StallOverlay::Refresh() {
  char head[96];
  const double fps = _frameSeconds > 0 ? 1.0 / static_cast<double>(_frameSeconds) : 0.0;
  std::snprintf(head, sizeof head, "Performance  (F3)\n%.0f fps  %.1f ms\n", fps,
                static_cast<double>(_frameSeconds) * 1000.0);
  _content = head + _runner->CoopReport();
}

void StallOverlay::OnGui() {
  // No retained recovery layer here: the immediate-mode cover stands in.
  if (_runner != nullptr && _runner->PresentationSuppressed()) {
    platform::DevGui::Cover(ReconnectingText);
    return;
  }
  if (!Shown() || _content.empty()) return;
  const platform::Vector2 size = platform::DevGui::BoxSize(_content, FontSize);
  const float left = static_cast<float>(platform::Screen::Width()) - Margin - size.x;
  platform::DevGui::Box("Performance", {left, Margin}, _content, FontSize);
}

}  // namespace game

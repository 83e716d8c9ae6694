#include "game/diagnostics/StallOverlay.h"

#include <cstdio>

#include "game/profile/Preferences.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/devgui/DevGui.h"
#include "platform/input/Keyboard.h"
#include "platform/ui/Element.h"
#include "platform/ui/Events.h"
#include "platform/ui/ScreenPanel.h"

namespace game {

bool StallOverlay::Shown() { return Preferences::Current().performanceOverlay; }

void StallOverlay::OnFrame() {
  Tick(platform::Time::UnscaledDeltaTime(),
       platform::Keyboard::Current().WasPressedThisFrame(platform::Key::F3));
}

void StallOverlay::Tick(float unscaledDeltaSeconds, bool f3Pressed) {
  UpdateRecovery();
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

void StallOverlay::UpdateRecovery() {
  const bool held = _runner != nullptr && _runner->PresentationSuppressed();
  if (held && _recovery == nullptr) MakeRecovery();
  if (_recovery == nullptr) return;
  const int shown = held ? 1 : 0;
  if (shown == _recoveryShown) return;
  _recoveryShown = shown;
  _recovery->SetStyle("display", held ? platform::ui::Display::Flex : platform::ui::Display::None);
  // A hidden cover lets the focus go, or the keys would still find it.
  _recoveryDocument->Panel().Focus(held ? _recovery : nullptr);
}

// On the settings of the scene's first screen layer, so the cover scales
// as the rest of the interface does.
void StallOverlay::MakeRecovery() {
  platform::ui::ScreenPanel* model = nullptr;
  for (auto* screen : platform::Objects::FindAll<platform::ui::ScreenPanel>())
    if (screen->GameObject().Name() != RecoveryName) {
      model = screen;
      break;
    }
  if (model == nullptr) return;
  platform::ui::PanelSettings settings = model->Panel().Settings();
  settings.SortOrder = RecoveryOrder;
  auto& object = platform::GameObject::Create(std::string(RecoveryName), &GameObject().Transform());
  _recoveryDocument =
      &object.AddComponent<platform::ui::ScreenPanel>(std::string(RecoveryName), settings);
  platform::ui::Element& root = _recoveryDocument->Root();
  // Only the cover takes the pointer: the layer's bare root would sit over
  // the whole screen, hidden cover or not, and eat every press.
  root.SetPicking(platform::ui::PickingMode::Ignore);
  auto cover = std::make_unique<platform::ui::Element>(std::string(RecoveryName));
  cover->SetStyle("position", "absolute");
  for (const char* side : {"left", "right", "top", "bottom"}) cover->SetStyle(side, "0px");
  cover->SetStyle("background-color", platform::Color{0.025f, 0.03f, 0.045f, 1.0f});
  cover->SetStyle("align-items", "center");
  cover->SetStyle("justify-content", "center");
  cover->SetFocusable(true);
  // Every key and every press stops here, so nothing under the cover acts.
  for (const auto type : {platform::ui::EventType::KeyDown, platform::ui::EventType::PointerDown,
                          platform::ui::EventType::Click})
    cover->On(
        type, [](platform::ui::Event& e) { e.StopPropagation(); },
        platform::ui::EventPhase::TrickleDown);
  auto text = std::make_unique<platform::ui::Label>(ReconnectingText);
  text->SetPicking(platform::ui::PickingMode::Ignore);
  text->SetStyle("font-size", "24px");
  text->SetStyle("color", platform::Color{0.92f, 0.89f, 0.82f, 1.0f});
  cover->Add(std::move(text));
  _recovery = &root.Add(std::move(cover));
}

void StallOverlay::OnGui() {
  if (_runner != nullptr && _runner->PresentationSuppressed()) {
    // In a scene with no interface layer the immediate-mode cover stands in.
    if (_recovery == nullptr) platform::DevGui::Cover(ReconnectingText);
    return;
  }
  if (!Shown() || _content.empty()) return;
  const platform::Vector2 size = platform::DevGui::BoxSize(_content, FontSize);
  const float left = static_cast<float>(platform::Screen::Width()) - Margin - size.x;
  platform::DevGui::Box("Performance", {left, Margin}, _content, FontSize);
}

}  // namespace game

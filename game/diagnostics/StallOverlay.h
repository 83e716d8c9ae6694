#pragma once
// The runner's performance box (frames per second, frame time and the co-op
// report) in the top right corner, toggled with F3 and kept in the profile,
// and the "Reconnecting…" cover while the runner holds presentation back:
// a full-screen interface layer of its own above every other, or, in a
// scene without an interface layer, a cover drawn in immediate mode.
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace platform::ui {
class Element;
class ScreenPanel;
}  // namespace platform::ui

namespace game {

// What the overlay watches: the session's runner is one.
class StallSource {
 public:
  virtual std::string CoopReport() const = 0;
  virtual bool PresentationSuppressed() const noexcept = 0;

 protected:
  ~StallSource() = default;
};

class StallOverlay final : public platform::Component {
 public:
  static constexpr float RefreshSeconds = 0.25f;
  static constexpr std::string_view ReconnectingText = "Reconnecting…";
  static constexpr float FontSize = 14.0f;
  static constexpr float Margin = 12.0f;
  static constexpr std::string_view RecoveryName = "Connection recovery";
  static constexpr float RecoveryOrder = 1'000'000.0f;

  // The profile's performanceOverlay flag.
  static bool Shown();

  void Bind(const StallSource* runner) noexcept { _runner = runner; }
  const std::string& Content() const noexcept { return _content; }
  float FrameSeconds() const noexcept { return _frameSeconds; }
  // The recovery layer's root, once made.
  platform::ui::Element* Recovery() const noexcept { return _recovery; }
  // Shows the recovery layer while presentation is held back (making it on
  // first need), hides it otherwise.
  void UpdateRecovery();

  // The frame's work with the given unscaled frame time and F3 press.
  void Tick(float unscaledDeltaSeconds, bool f3Pressed);
  void OnFrame() override;
  void OnGui() override;

 private:
  void Refresh();
  void MakeRecovery();

  const StallSource* _runner = nullptr;
  float _refreshAt = 0;
  float _clock = 0;
  float _frameSeconds = 0;
  bool _measured = false;
  std::string _content;
  platform::ui::ScreenPanel* _recoveryDocument = nullptr;
  platform::ui::Element* _recovery = nullptr;
  int _recoveryShown = -1;
};

}  // namespace game

#pragma once
// The full-screen cover over the first frames of the process: it waits for
// one complete frame, then fades out over a second of capped frame time and
// removes itself, publishing its opacity for the sound layer's master fade.
// Only the first attach of a process makes one.
#include <memory>

#include "platform/ui/Element.h"

namespace ui {

class BootFade final : public platform::ui::Element {
 public:
  static constexpr float Seconds = 1.0f;
  // A slow frame counts as no more than this.
  static constexpr float MaxStep = 1.0f / 30.0f;

  BootFade();
  ~BootFade() override;

  // Null (and nothing made) without a root or once a fade was attached in
  // this process.
  static BootFade* AttachOnce(platform::ui::Element* root);
  // The start-up hook: the next attach makes a fade again.
  static void ResetForDomainReloadOff() noexcept;
  static bool Played() noexcept;

  // One panel update: frame number and unscaled frame time. False once the
  // fade is over: the cover has then removed (and destroyed) itself when it
  // had a parent.
  bool Tick(int frame, float unscaledDelta);
  int ShownFrame() const noexcept { return _shownFrame; }
  float Elapsed() const noexcept { return _elapsed; }
  float Opacity() const noexcept { return _opacity; }

 private:
  void ScheduleTick();
  void Finish();

  int _shownFrame = -1;
  float _elapsed = -1.0f;
  float _opacity = 1.0f;
  bool _done = false;
};

}  // namespace ui

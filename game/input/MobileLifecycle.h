#pragma once
// What happens to input when the window or the phone takes the game away:
// losing focus drops all input; a pause or resume drops it too and tells
// the runner of each change once. The component sits on the runner's
// object beside LocalPlayerInput. Main thread only.
#include <functional>

#include "platform/core/Component.h"

namespace game {

class MobileLifecyclePolicy {
 public:
  // pauseChanged may be empty.
  MobileLifecyclePolicy(std::function<void()> clear, std::function<void(bool)> pauseChanged)
      : _clear(std::move(clear)), _pauseChanged(std::move(pauseChanged)) {}

  void Focus(bool focused);
  void Pause(bool paused);
  bool Paused() const noexcept { return _paused; }

 private:
  std::function<void()> _clear;
  std::function<void(bool)> _pauseChanged;
  bool _paused = false;
};

class MobileLifecycle final : public platform::Component {
 public:
  // The runner lives a layer up, so whoever places the component tells it
  // how to reach the runner's pause (the runner is looked up when a change
  // comes; without one the change is ignored).
  explicit MobileLifecycle(std::function<void(bool)> tellRunner);
  const MobileLifecyclePolicy& Policy() const noexcept { return _policy; }

 protected:
  void OnFocus(bool focused) override { _policy.Focus(focused); }
  void OnPause(bool paused) override { _policy.Pause(paused); }

 private:
  void Clear();

  std::function<void(bool)> _tellRunner;
  MobileLifecyclePolicy _policy;
};

}  // namespace game

/*
 * Passes focus and pause changes on as an interrupt of the local player's input and, for pauses, a
 * call to the runner.
 */
#include "game/input/MobileLifecycle.h"

#include "game/input/LocalPlayerInput.h"

namespace game {

void MobileLifecyclePolicy::Focus(bool focused) {
  if (!focused && _clear) _clear();
}

void MobileLifecyclePolicy::Pause(bool paused) {
  // Clears before the duplicate check, so a repeated pause still drops input though the runner
  // hears nothing.
  if (_clear) _clear();
  if (paused == _paused) return;
  _paused = paused;
  if (_pauseChanged) _pauseChanged(paused);
}

// The policy copies _tellRunner, so that member must stay declared before _policy.
MobileLifecycle::MobileLifecycle(std::function<void(bool)> tellRunner)
    : _tellRunner(std::move(tellRunner)), _policy([this] { Clear(); }, _tellRunner) {}

void MobileLifecycle::Clear() {
  if (auto* input = GetComponent<LocalPlayerInput>()) input->Interrupt();
}

}  // namespace game

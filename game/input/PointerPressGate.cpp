/*
 * Decides once, as a press begins, whether it is blocked, and repeats that verdict every frame
 * until release.
 */
#include "game/input/PointerPressGate.h"

namespace game {

bool PointerPressGate::Admit(bool pressedNow, bool held, bool fromPointer,
                             const std::function<bool()>& overUi) {
  // A hold whose press event was missed also counts as a beginning.
  const bool begins = pressedNow || (held && !_held);
  _held = held;
  if (begins) {
    _blocked = fromPointer && overUi && overUi();
    return !_blocked;
  }
  if (held) return !_blocked;
  _blocked = false;
  return true;
}

void PointerPressGate::Reset() noexcept {
  _held = false;
  _blocked = false;
}

}  // namespace game

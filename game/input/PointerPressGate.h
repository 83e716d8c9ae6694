#pragma once
// Keeps a press that began over the interface out of combat until it is
// released, wherever the pointer goes meanwhile; one per button action.
#include <functional>

namespace game {

class PointerPressGate {
 public:
  // Asked every frame. overUi may be empty (nothing is over the interface).
  bool Admit(bool pressedNow, bool held, bool fromPointer, const std::function<bool()>& overUi);
  void Reset() noexcept;
  bool Blocked() const noexcept { return _blocked; }

 private:
  bool _held = false;
  bool _blocked = false;
};

}  // namespace game

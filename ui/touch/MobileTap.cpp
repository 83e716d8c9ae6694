/*
 * Recognises a tap on a target element and runs a callback when the finger lifts close to where it
 * landed. _pointer and _start follow one finger from press to release; straying, leaving the
 * element, losing capture or detaching abandons the attempt. Registration and removal are paired
 * through _target and _handlers.
 */
#include "ui/touch/MobileTap.h"

#include "game/input/MobileInputMode.h"

namespace ui {

using platform::Vector2;
using platform::ui::Event;
using platform::ui::EventType;

MobileTap::MobileTap(std::function<void()> opened) : _opened(std::move(opened)) {}

// The registered handlers capture this object, so they must come off the target before it is
// destroyed.
MobileTap::~MobileTap() { UnregisterCallbacksFromTarget(); }

void MobileTap::RegisterCallbacksOnTarget(platform::ui::Element& target) {
  // Detaching first lets the tap move to another target, or register twice on one, without leaving
  // duplicate handlers.
  UnregisterCallbacksFromTarget();
  _target = &target;
  const auto forget = [this](Event& e) {
    if (e.PointerId == _pointer) Cancel();
  };
  _handlers = {
      target.On(EventType::PointerDown,
                [this](Event& e) {
                  if (e.Button == 0) BeginPointer(e.PointerId, e.Position);
                }),
      target.On(EventType::PointerMove, [this](Event& e) { MovePointer(e.PointerId, e.Position); }),
      target.On(EventType::PointerUp, [this](Event& e) { EndPointer(e.PointerId, e.Position); }),
      target.On(EventType::PointerCancel, forget),
      target.On(EventType::PointerCaptureLost, forget),
      target.On(EventType::PointerLeave, forget),
      target.On(EventType::DetachFromPanel, [this](Event&) { Cancel(); }),
  };
}

void MobileTap::UnregisterCallbacksFromTarget() {
  if (_target == nullptr) return;
  for (int id : _handlers) _target->Off(id);
  _handlers = {};
  _target = nullptr;
  Cancel();
}

bool MobileTap::Strayed(Vector2 position) const noexcept {
  const float dx = position.x - _start.x;
  const float dy = position.y - _start.y;
  // Compares squared lengths to avoid a square root. A distance exactly equal to the tolerance
  // still counts as a tap.
  return dx * dx + dy * dy > MovementTolerance * MovementTolerance;
}

bool MobileTap::BeginPointer(int pointer, Vector2 position) {
  if (!game::MobileInputMode::Enabled() || _pointer >= 0) return false;
  if (_target != nullptr && !_target->EnabledInHierarchy()) return false;
  _pointer = pointer;
  _start = position;
  return true;
}

void MobileTap::MovePointer(int pointer, Vector2 position) {
  if (pointer == _pointer && Strayed(position)) Cancel();
}

void MobileTap::EndPointer(int pointer, Vector2 position) {
  if (pointer != _pointer) return;
  // The release point is tested as well, since it can lie further out than the last move reported.
  if (Strayed(position)) {
    Cancel();
    return;
  }
  Cancel();
  // Mode and enabled state were checked at the press but may have changed while the finger was
  // down.
  if (!game::MobileInputMode::Enabled()) return;
  if (_target != nullptr && !_target->EnabledInHierarchy()) return;
  if (_opened) _opened();
}

}  // namespace ui

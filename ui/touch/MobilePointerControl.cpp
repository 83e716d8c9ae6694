/*
 * Turns panel pointer events into began, moved, ended and cancelled notifications for a single
 * finger. The id in _pointer is the shared state: BeginPointer claims it, the move and end paths
 * ignore other ids, and Free returns it to -1. Panel capture keeps events coming after the finger
 * slides off. Each accepted press finishes with one end or one cancel, because the id is freed
 * before anyone is told.
 */
#include "ui/touch/MobilePointerControl.h"

#include <algorithm>

#include "platform/ui/Panel.h"

namespace ui {

using platform::Vector2;
using platform::ui::Event;
using platform::ui::EventType;
using platform::ui::Panel;

MobilePointerControl::MobilePointerControl(std::string name) : Element(std::move(name)) {
  On(EventType::PointerDown, [this](Event& e) {
    // Other buttons and refused presses return before StopPropagation, so the event stays
    // available to other elements.
    if (e.Button != 0 || !BeginPointer(e.PointerId, e.Position)) return;
    if (Panel* panel = OwnerPanel()) panel->CapturePointer(e.PointerId, *this);
    e.StopPropagation();
  });
  On(EventType::PointerMove, [this](Event& e) {
    if (MovePointer(e.PointerId, e.Position)) e.StopPropagation();
  });
  On(EventType::PointerUp, [this](Event& e) {
    if (!EndPointer(e.PointerId, e.Position)) return;
    // EndPointer has already freed the id, so a capture-lost event caused by this release no
    // longer matches and cannot add a cancel after the end.
    if (Panel* panel = OwnerPanel(); panel != nullptr && panel->Capturing(e.PointerId) == this)
      panel->ReleasePointer(e.PointerId);
    e.StopPropagation();
  });
  const auto cancel = [this](Event& e) {
    if (e.PointerId == _pointer) CancelPointer();
  };
  On(EventType::PointerCancel, cancel);
  On(EventType::PointerCaptureLost, cancel);
  On(EventType::DetachFromPanel, [this](Event&) { CancelPointer(); });
}

int MobilePointerControl::Subscribe(std::vector<Subscriber>& list, Handler handler) {
  // One counter serves all four lists, so an id is unique across them and Unsubscribe can sweep
  // every list.
  list.push_back({_nextId, std::move(handler)});
  return _nextId++;
}

void MobilePointerControl::Unsubscribe(int id) {
  for (auto* list : {&_began, &_moved, &_ended, &_cancelled})
    std::erase_if(*list, [id](const Subscriber& s) { return s.Id == id; });
}

void MobilePointerControl::Raise(const std::vector<Subscriber>& list, int pointer, Vector2 at) {
  // A handler may subscribe or unsubscribe; walk a copy.
  const std::vector<Subscriber> copy = list;
  // Because of the copy, a handler removed during this pass still runs in it, and one added waits
  // for the next event.
  for (const Subscriber& s : copy) s.Run(pointer, at);
}

bool MobilePointerControl::ContainsPoint(Vector2 local) const noexcept {
  if (Hit && !Hit(local)) return false;
  if (!HasClass("mobile-control") && !HasClass("mobile-ping")) return Element::ContainsPoint(local);
  const platform::Rect box = Layout();
  // The circle's radius is half the shorter side. A 120x80 box has centre (60, 40) and radius 40,
  // so (100, 40) hits and (101, 40) misses.
  const float radius = std::min(box.Width, box.Height) * 0.5f;
  const float dx = local.x - box.Width * 0.5f;
  const float dy = local.y - box.Height * 0.5f;
  return dx * dx + dy * dy <= radius * radius;
}

bool MobilePointerControl::BeginPointer(int pointer, Vector2 position) {
  // A second finger is refused while the first is held.
  if (_pointer >= 0 || !EnabledInHierarchy()) return false;
  _pointer = pointer;
  _position = position;
  if (HasClass("mobile-control")) AddClass("mobile-control--pressed");
  Raise(_began, pointer, position);
  return true;
}

bool MobilePointerControl::MovePointer(int pointer, Vector2 position) {
  if (_pointer < 0 || pointer != _pointer) return false;
  _position = position;
  Raise(_moved, pointer, position);
  return true;
}

void MobilePointerControl::Free() {
  _pointer = -1;
  RemoveClass("mobile-control--pressed");
}

bool MobilePointerControl::EndPointer(int pointer, Vector2 position) {
  if (_pointer < 0 || pointer != _pointer) return false;
  _position = position;
  Free();
  Raise(_ended, pointer, position);
  return true;
}

bool MobilePointerControl::CancelPointer() {
  if (_pointer < 0) return false;
  // Free resets _pointer, so the id is copied first for the release and the handlers.
  const int pointer = _pointer;
  Free();
  if (Panel* panel = OwnerPanel(); panel != nullptr && panel->Capturing(pointer) == this)
    panel->ReleasePointer(pointer);
  // A cancel carries no position of its own, so the last recorded one is reported.
  Raise(_cancelled, pointer, _position);
  return true;
}

}  // namespace ui

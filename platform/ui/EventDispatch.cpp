// The panel's pointer, key and focus books and the event dispatch.
#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Panel.h"

namespace platform::ui {

// Turns pointer, wheel, key and text input into events for elements, and keeps what each pointer
// is over, has pressed and has captured. A move or a press first brings the layout up to date and
// finds its target, a captor before the element underneath, then sends enter and leave events and
// only then its own. Delivery goes through Dispatch, which asks Bubbles whether an event runs
// along the parent chain or reaches the target alone. Handlers may change the tree, so Dispatch
// and Retarget register the lists they walk in _dispatching, where Forget replaces a departing
// element with null.
bool Bubbles(EventType type) noexcept {
  switch (type) {
    case EventType::PointerEnter:
    case EventType::PointerLeave:
    case EventType::PointerCaptureLost:
    case EventType::FocusIn:
    case EventType::FocusOut:
    case EventType::DetachFromPanel:
      return false;
    default:
      return true;
  }
}

namespace {

// `element` is null when the handler that threw had also taken its element out of the panel, so
// there is no path left to name.
void Report(const Element* element, const char* what) {
  std::string line = "A ";
  line += element != nullptr ? element->Path() : std::string("removed element");
  line += " handler threw: ";
  line += what;
  Log::Error("UI", line);
}

}  // namespace

// The route is fixed before the first handler runs: elements that leave become null and are passed
// over, and moving one elsewhere does not change who hears this event. A target outside this panel
// gets nothing.
void Panel::Dispatch(Event& event) {
  if (event.Target == nullptr || event.Target->_panel != this) return;
  // Each nesting level has its own scratch, as a handler may send further events while this path
  // and these ids are still in use.
  if (_dispatchDepth == _dispatchScratch.size()) AddDispatchScratch();
  DispatchScratch& scratch = *_dispatchScratch[_dispatchDepth++];
  std::vector<Element*>& path = scratch.Path;  // target first
  path.clear();
  for (Element* e = event.Target; e != nullptr; e = e->_parent) path.push_back(e);
  _dispatching.push_back(&path);
  std::vector<int>& ids = scratch.Ids;
  auto visit = [&](std::size_t index, EventPhase phase) {
    Element* element = path[index];
    if (element == nullptr) return;
    event.Phase = phase;
    event.CurrentTarget = element;
    // Ids are gathered before anything runs, so a handler added during the visit waits for a later
    // event. At the target both passes collect, which puts trickle handlers ahead of bubble
    // handlers there, whatever order they were registered in.
    ids.clear();
    for (int pass = 0; pass < 2; ++pass) {
      const bool trickle = pass == 0;
      if ((phase == EventPhase::TrickleDown && !trickle) ||
          (phase == EventPhase::BubbleUp && trickle))
        continue;
      for (const Element::Handler& h : element->_handlers)
        if (h.Type == event.Type && h.Trickle == trickle) ids.push_back(h.Id);
    }
    for (int id : ids) {
      // Tested before `element` is touched again: once its slot is null, the previous handler has
      // removed it and the pointer may no longer be good.
      if (path[index] == nullptr || event.Immediate) return;
      auto found = std::find_if(element->_handlers.begin(), element->_handlers.end(),
                                [id](const Element::Handler& h) { return h.Id == id; });
      if (found == element->_handlers.end()) continue;
      // A copy, so a handler may add or remove handlers, or its own element.
      EventHandler run = found->Run;
      // A fault is logged and the next handler still runs, so one bad handler neither ends the
      // dispatch nor skips the bookkeeping after it.
      try {
        run(event);
      } catch (const std::exception& fault) {
        Report(path[index], fault.what());
      } catch (...) {
        Report(path[index], "an unknown exception");
      }
    }
  };
  if (Bubbles(event.Type)) {
    // The path is target first, so the trickle counts down and stops short of index 0. With
    // target, parent and root at 0, 1 and 2 it visits 2 then 1; a root target has no trickle at
    // all.
    for (std::size_t i = path.size(); i-- > 1 && !event.Stopped;) visit(i, EventPhase::TrickleDown);
    if (!event.Stopped) visit(0, EventPhase::AtTarget);
    for (std::size_t i = 1; i < path.size() && !event.Stopped; ++i) visit(i, EventPhase::BubbleUp);
  } else {
    visit(0, EventPhase::AtTarget);
  }
  event.Phase = EventPhase::None;
  event.CurrentTarget = nullptr;
  _dispatching.pop_back();
  --_dispatchDepth;
}

void Panel::SendTo(Element& target, Event& event) {
  event.Target = &target;
  Dispatch(event);
}

// Has to run while the element still belongs to this panel, or Dispatch would drop both events.
// Each capture is cleared before its loss is announced, so a handler that asks already finds the
// pointer free.
void Panel::Leaving(Element& element) {
  for (PointerState& pointer : _pointers) {
    if (pointer.Capture != &element) continue;
    pointer.Capture = nullptr;
    Event lost{.Type = EventType::PointerCaptureLost, .PointerId = pointer.Id};
    SendTo(element, lost);
  }
  Event left{.Type = EventType::DetachFromPanel};
  SendTo(element, left);
}

// Asking for an unknown id registers it with empty state; Capturing is the lookup that adds
// nothing.
Panel::PointerState& Panel::Pointer(int id) {
  for (PointerState& p : _pointers)
    if (p.Id == id) return p;
  _pointers.push_back({.Id = id});
  return _pointers.back();
}

// Only the difference between the old and new parent chains hears anything. Going from A to its
// sibling B under P, A gets a leave and B an enter, while P and the root, being in both chains,
// get neither. Leaves run innermost first, enters outermost first.
void Panel::Retarget(PointerState& pointer, Element* target) {
  std::vector<Element*> chain;
  for (Element* e = target; e != nullptr; e = e->_parent) chain.push_back(e);
  std::vector<Element*> leaving;
  std::vector<Element*> entering;
  for (Element* e : pointer.Over)
    if (std::find(chain.begin(), chain.end(), e) == chain.end()) leaving.push_back(e);
  for (auto e = chain.rbegin(); e != chain.rend(); ++e)
    if (std::find(pointer.Over.begin(), pointer.Over.end(), *e) == pointer.Over.end())
      entering.push_back(*e);
  // Stored before any event goes out, so a nested Retarget compares against the new chain and does
  // not repeat these events.
  pointer.Over = std::move(chain);
  const int id = pointer.Id;
  _dispatching.push_back(&leaving);
  _dispatching.push_back(&entering);
  for (Element* e : leaving) {
    if (e == nullptr) continue;
    Event left{.Type = EventType::PointerLeave, .PointerId = id};
    SendTo(*e, left);
  }
  for (Element* e : entering) {
    if (e == nullptr) continue;
    Event entered{.Type = EventType::PointerEnter, .PointerId = id};
    SendTo(*e, entered);
  }
  _dispatching.pop_back();
  _dispatching.pop_back();
}

void Panel::PointerMove(Vector2 position) { PointerMove(MousePointerId, position); }
void Panel::PointerDown() { PointerDown(MousePointerId, _pointer); }
void Panel::PointerUp() { PointerUp(MousePointerId, _pointer); }

void Panel::PointerLeave() {
  _pointerIn = false;
  SetHover(nullptr);
  PointerState& mouse = Pointer(MousePointerId);
  // A captured mouse keeps its chain, so the captor gets no leave while a drag runs outside the
  // panel.
  if (mouse.Capture == nullptr) Retarget(mouse, nullptr);
}

// Picking reads resolved styles and rectangles, hence the refresh first. Hover belongs to the
// mouse alone and follows what is really beneath it, even while a captor receives the events.
Panel::Tracked Panel::Track(int id, Vector2 position) {
  Refresh();
  if (id == MousePointerId) {
    _pointer = position;
    _pointerIn = true;
    SetHover(Pick(position));
  }
  PointerState& pointer = Pointer(id);
  pointer.Position = position;
  Element* target = pointer.Capture != nullptr ? pointer.Capture : Pick(position);
  Retarget(pointer, target);
  return {pointer, target};
}

void Panel::PointerMove(int id, Vector2 position) {
  Element* target = Track(id, position).Target;
  if (target == nullptr || target->_panel != this) return;
  Event moved{.Type = EventType::PointerMove, .PointerId = id, .Position = position};
  SendTo(*target, moved);
}

void Panel::PointerDown(int id, Vector2 position, int button) {
  auto [pointer, target] = Track(id, position);
  pointer.Pressed = target;
  for (Element* e = target; e != nullptr; e = e->_parent) e->SetState(StateActive, true);
  // Focus goes to the nearest focusable element at or above the target, before the press itself is
  // sent; a press with none there leaves the focus where it was.
  Element* focusable = target;
  while (focusable != nullptr && !focusable->_focusable) focusable = focusable->_parent;
  if (focusable != nullptr) Focus(focusable);
  if (target == nullptr || target->_panel != this) return;
  Event down{
      .Type = EventType::PointerDown, .PointerId = id, .Button = button, .Position = position};
  SendTo(*target, down);
}

// The release goes to the captor if there is one, but the click depends on what lies under the
// release point. Capture is let go only after the click, so click handlers can still see it.
void Panel::PointerUp(int id, Vector2 position, int button) {
  Refresh();
  PointerState& pointer = Pointer(id);
  pointer.Position = position;
  Element* picked = Pick(position);
  Element* target = pointer.Capture != nullptr ? pointer.Capture : picked;
  if (target != nullptr) {
    Event up{.Type = EventType::PointerUp, .PointerId = id, .Button = button, .Position = position};
    SendTo(*target, up);
  }
  Element* pressed = pointer.Pressed;
  pointer.Pressed = nullptr;
  for (Element* e = pressed; e != nullptr; e = e->_parent) e->SetState(StateActive, false);
  // Pressed chains share ancestors, so clearing one may take the active state from an element
  // another pointer still holds. With two fingers on sibling buttons, lifting one clears their
  // parent and this loop sets it again.
  for (const PointerState& other : _pointers)
    for (Element* e = other.Pressed; e != nullptr; e = e->_parent) e->SetState(StateActive, true);
  bool over = false;
  // A click needs the pressed element to be the picked one or an ancestor of it: pressing a button
  // and releasing over its label clicks the button, but not the other way round. With nothing
  // pressed no `e` matches, so `over` stays false and `pressed` is not followed.
  for (Element* e = picked; e != nullptr && !over; e = e->_parent) over = e == pressed;
  if (over && pressed->_panel == this) {
    Event click{.Type = EventType::Click, .PointerId = id, .Button = button, .Position = position};
    SendTo(*pressed, click);
  }
  ReleasePointer(id);
  if (id != MousePointerId) {
    // A lifted finger is gone.
    Retarget(Pointer(id), nullptr);
    std::erase_if(_pointers, [id](const PointerState& p) { return p.Id == id; });
  } else {
    // During a capture the mouse's chain was the captor's; this brings it back to what is under
    // the mouse, with the enters and leaves that were held back.
    Retarget(Pointer(id), Pick(position));
  }
}

// Ends a press without a click. The captor hears of it, or else the pressed element, and the
// pointer's entry is dropped, to be made anew if the id returns.
void Panel::PointerCancel(int id) {
  PointerState& pointer = Pointer(id);
  Element* target = pointer.Capture != nullptr ? pointer.Capture : pointer.Pressed;
  if (target != nullptr) {
    Event cancelled{
        .Type = EventType::PointerCancel, .PointerId = id, .Position = pointer.Position};
    SendTo(*target, cancelled);
  }
  // Read again after the event, since ForgetPointer clears Pressed when a handler removes that
  // element.
  Element* pressed = Pointer(id).Pressed;
  Pointer(id).Pressed = nullptr;
  for (Element* e = pressed; e != nullptr; e = e->_parent) e->SetState(StateActive, false);
  ReleasePointer(id);
  Retarget(Pointer(id), nullptr);
  std::erase_if(_pointers, [id](const PointerState& p) { return p.Id == id; });
}

void Panel::Wheel(Vector2 position, Vector2 delta) {
  Refresh();
  Element* target = Pick(position);
  if (target == nullptr) return;
  Event wheel{.Type = EventType::Wheel, .Position = position, .Delta = delta};
  SendTo(*target, wheel);
}

// The new captor is in place before the old one hears of its loss. Enter and leave events follow
// at the pointer's next tracked move or press, not here; capturing again for the same element does
// nothing.
void Panel::CapturePointer(int id, Element& element) {
  if (element._panel != this) return;
  PointerState& pointer = Pointer(id);
  Element* previous = pointer.Capture;
  if (previous == &element) return;
  pointer.Capture = &element;
  if (previous != nullptr) {
    Event lost{.Type = EventType::PointerCaptureLost, .PointerId = id};
    SendTo(*previous, lost);
  }
}

void Panel::ReleasePointer(int id) {
  PointerState& pointer = Pointer(id);
  Element* previous = pointer.Capture;
  if (previous == nullptr) return;
  // Cleared first, so a handler that releases again stops at the null test above instead of
  // sending a second loss.
  pointer.Capture = nullptr;
  Event lost{.Type = EventType::PointerCaptureLost, .PointerId = id};
  SendTo(*previous, lost);
}

Element* Panel::Capturing(int id) const noexcept {
  for (const PointerState& p : _pointers)
    if (p.Id == id) return p.Capture;
  return nullptr;
}

void Panel::KeyDown(platform::Key key, bool shift, bool control) {
  Element* target = _focus != nullptr ? _focus : _root.get();
  Event down{.Type = EventType::KeyDown, .KeyCode = key, .Shift = shift, .Control = control};
  SendTo(*target, down);
  // Tab moves the focus only after the handlers have run and none stopped the event, so a control
  // can keep Tab for itself.
  if (key == platform::Key::Tab && !down.Stopped && _keyNavigation) FocusNext(shift);
}

void Panel::KeyUp(platform::Key key, bool shift, bool control) {
  // Asks for the focus at the time of release: after a Tab the old element heard the key go down
  // and the new one hears it come up.
  Element* target = _focus != nullptr ? _focus : _root.get();
  Event up{.Type = EventType::KeyUp, .KeyCode = key, .Shift = shift, .Control = control};
  SendTo(*target, up);
}

void Panel::TextInput(std::string_view text) {
  Element* target = _focus != nullptr ? _focus : _root.get();
  Event typed{.Type = EventType::TextInput, .Text = std::string(text)};
  SendTo(*target, typed);
}

// The order is the tree's, parents before children, and wraps at both ends. A focus that is null
// or can no longer be focused is not in the list, so the walk starts at the first element, or at
// the last going backwards.
void Panel::FocusNext(bool backwards) {
  Refresh();
  std::vector<Element*> order;
  auto collect = [&](auto&& self, Element& e) -> void {
    if (e.CanFocus()) order.push_back(&e);
    for (auto& child : e._children) self(self, *child);
  };
  collect(collect, *_root);
  if (order.empty()) return;
  auto at = std::find(order.begin(), order.end(), _focus);
  std::size_t next = 0;
  if (at == order.end())
    next = backwards ? order.size() - 1 : 0;
  else {
    const auto index = static_cast<std::size_t>(at - order.begin());
    // Adding the size first keeps the unsigned index from dropping below zero: from 0 of 3
    // backwards, (0 + 3 - 1) % 3 gives 2.
    next = backwards ? (index + order.size() - 1) % order.size() : (index + 1) % order.size();
  }
  Focus(order[next]);
}

// Null, or an element of another panel, clears the focus. Both states and _focus are changed
// before any event, so handlers see the finished move.
void Panel::Focus(Element* element) {
  if (element == _focus) return;
  Element* previous = _focus;
  if (previous != nullptr) previous->SetState(StateFocus, false);
  _focus = element != nullptr && element->_panel == this ? element : nullptr;
  Element* now = _focus;
  if (now != nullptr) now->SetState(StateFocus, true);
  if (previous != nullptr) {
    Event out{.Type = EventType::FocusOut};
    SendTo(*previous, out);
  }
  // A FocusOut handler may have moved the focus on or removed `now`, which sets _focus to null;
  // comparing the pointers catches both without following `now`.
  if (now != nullptr && now == _focus) {
    Event in{.Type = EventType::FocusIn};
    SendTo(*now, in);
  }
  // Key navigation may land on a row scrolled out of sight: bring it in.
  if (now != nullptr && now == _focus)
    for (Element* e = now->_parent; e != nullptr; e = e->_parent)
      if (auto* view = dynamic_cast<ScrollView*>(e)) view->ShowChild(*now);
}

}  // namespace platform::ui

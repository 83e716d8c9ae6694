/*
 * Translates SDL's keyboard, mouse and touch events into calls on the input system's queue. Queue
 * picks the branch by event type, and the helpers turn SDL's scancodes, button numbers, finger ids
 * and coordinates into the platform's own. Nothing is kept between calls, so the caller passes the
 * current window and drawable sizes with every event. The result says whether the kind of event
 * belongs to input, not whether anything was queued: a dropped repeat still answers true.
 */
#include "platform/backend/sdl_gl/SdlInput.h"

#include <algorithm>

#include "platform/input/InputSystem.h"

namespace platform::SdlInput {

// Inverts KeyOf by trying the scancodes in rising order, so the two need no second table to keep
// in step. Where several scancodes share a key the lowest wins: Key::Enter gives
// SDL_SCANCODE_RETURN, not the keypad's Enter.
SDL_Scancode ScancodeOf(Key key) noexcept {
  // KeyOf answers Key::None for every scancode it does not name, so None is settled before the
  // search.
  if (key == Key::None) return SDL_SCANCODE_UNKNOWN;
  for (int code = 0; code < SDL_NUM_SCANCODES; ++code)
    if (KeyOf(static_cast<SDL_Scancode>(code)) == key) return static_cast<SDL_Scancode>(code);
  return SDL_SCANCODE_UNKNOWN;
}

// Letters, digits and function keys are mapped by offset, which holds only while Key lists them
// without gaps in SDL's order: SDL_SCANCODE_C lies two past A and gives Key::A plus 2. Scancodes
// name positions on the keyboard, so the user's layout does not change the result.
Key KeyOf(SDL_Scancode code) noexcept {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  // SDL orders the digit row 1 to 9 then 0, as the keys do.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
  // SDL numbers F13 and above in a separate block, so they drop through to Key::None.
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
      return Key::Enter;
    // Both Enter keys become one key, so what reads the queue cannot tell them apart.
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_GRAVE:
      return Key::Backquote;
    case SDL_SCANCODE_APOSTROPHE:
      return Key::Quote;
    case SDL_SCANCODE_SEMICOLON:
      return Key::Semicolon;
    case SDL_SCANCODE_COMMA:
      return Key::Comma;
    case SDL_SCANCODE_PERIOD:
      return Key::Period;
    case SDL_SCANCODE_SLASH:
      return Key::Slash;
    case SDL_SCANCODE_BACKSLASH:
      return Key::Backslash;
    case SDL_SCANCODE_LEFTBRACKET:
      return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return Key::RightBracket;
    case SDL_SCANCODE_MINUS:
      return Key::Minus;
    case SDL_SCANCODE_EQUALS:
      return Key::Equals;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightCtrl;
    case SDL_SCANCODE_LGUI:
      return Key::LeftMeta;
    case SDL_SCANCODE_RGUI:
      return Key::RightMeta;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_LEFT:
      return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return Key::RightArrow;
    case SDL_SCANCODE_UP:
      return Key::UpArrow;
    case SDL_SCANCODE_DOWN:
      return Key::DownArrow;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_PAGEDOWN:
      return Key::PageDown;
    case SDL_SCANCODE_PAGEUP:
      return Key::PageUp;
    case SDL_SCANCODE_HOME:
      return Key::Home;
    case SDL_SCANCODE_END:
      return Key::End;
    case SDL_SCANCODE_INSERT:
      return Key::Insert;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_CAPSLOCK:
      return Key::CapsLock;
    default:
      return Key::None;
  }
}

namespace {

// Scales window coordinates to drawable pixels and turns y over. With an 800x600 window over
// 1600x1200 pixels, the point (100, 50) becomes (200, 1100).
Vector2 FromWindow(int x, int y, const Surface& s) {
  // A minimised window may report no size.
  const float sx =
      static_cast<float>(s.PixelWidth) / static_cast<float>(std::max(s.WindowWidth, 1));
  const float sy =
      static_cast<float>(s.PixelHeight) / static_cast<float>(std::max(s.WindowHeight, 1));
  return {static_cast<float>(x) * sx,
          static_cast<float>(s.PixelHeight) - static_cast<float>(y) * sy};
}

// SDL gives touches as fractions of the window, top down.
Vector2 FromTouch(float x, float y, const Surface& s) {
  // The fractions need no window size: y = 0.25 on 1200 pixels of height gives 900 from the
  // bottom.
  return {x * static_cast<float>(s.PixelWidth), (1.0f - y) * static_cast<float>(s.PixelHeight)};
}

// On false, out is left unset, so the caller must not read it.
bool ButtonOf(Uint8 button, MouseButton& out) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      out = MouseButton::Left;
      return true;
    case SDL_BUTTON_RIGHT:
      out = MouseButton::Right;
      return true;
    case SDL_BUTTON_MIDDLE:
      out = MouseButton::Middle;
      return true;
    case SDL_BUTTON_X1:
      out = MouseButton::Back;
      return true;
    case SDL_BUTTON_X2:
      out = MouseButton::Forward;
      return true;
    default:
      return false;
  }
}

// SDL's finger ids are 64 bits wide; keeping the low 31 makes an int that is never negative.
int TouchIdOf(SDL_FingerID finger) { return static_cast<int>(finger & 0x7FFFFFFF); }

}  // namespace

bool Queue(const SDL_Event& event, const Surface& surface) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A repeat is still input, so it answers true, but queues nothing.
      if (event.key.repeat != 0) return true;
      const Key key = KeyOf(event.key.keysym.scancode);
      if (key != Key::None) InputSystem::QueueKey(key, event.type == SDL_KEYDOWN);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The finger events carry the same touch, so letting this through would count it twice.
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;
      MouseButton button;
      if (ButtonOf(event.button.button, button)) {
        // The move goes first so that the press lands where SDL says it happened, even if no
        // motion event came before it.
        InputSystem::QueueMouseMove(FromWindow(event.button.x, event.button.y, surface));
        InputSystem::QueueMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID)
        InputSystem::QueueMouseMove(FromWindow(event.motion.x, event.motion.y, surface));
      return true;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // With flipped scrolling SDL reports both axes with the opposite sign; multiplying by -1
      // brings them back to the usual direction.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InputSystem::QueueWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
      // A screen without pressure reports 0 or 1; a touch with none is
      // still a touch.
      const float pressure = event.tfinger.pressure > 0.0f ? event.tfinger.pressure : 1.0f;
      InputSystem::QueueTouch(TouchIdOf(event.tfinger.fingerId), phase,
                              FromTouch(event.tfinger.x, event.tfinger.y, surface), pressure);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace platform::SdlInput

/*
 * Translates SDL events into pointer, wheel, key and text entries for the interface's queue,
 * working beside SdlInput::Queue on the same events. Mouse and fingers share one pointer path and
 * are told apart by id. Unlike the devices' feed it lets key repeats through, and it also hears
 * text and the mouse leaving the window. No state is kept between calls.
 */
#include "platform/backend/sdl_gl/SdlUiInput.h"

#include <algorithm>

#include "platform/ui/Events.h"
#include "platform/ui/UiInput.h"

namespace platform::SdlUiInput {

namespace {

using ui::UiInput::PointerPhase;

// Drawable pixels, origin at the bottom left, as the devices see them.
Vector2 FromWindow(int x, int y, const SdlInput::Surface& s) {
  const float sx =
      static_cast<float>(s.PixelWidth) / static_cast<float>(std::max(s.WindowWidth, 1));
  const float sy =
      static_cast<float>(s.PixelHeight) / static_cast<float>(std::max(s.WindowHeight, 1));
  return {static_cast<float>(x) * sx,
          static_cast<float>(s.PixelHeight) - static_cast<float>(y) * sy};
}

Vector2 FromTouch(float x, float y, const SdlInput::Surface& s) {
  return {x * static_cast<float>(s.PixelWidth), (1.0f - y) * static_cast<float>(s.PixelHeight)};
}

// Gives -1 for the side buttons, which the interface does not hear.
int ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// Thirty bits are kept so that adding 1 cannot overflow an int. The ids run from 1 to 2^30: finger
// 0 becomes 1, clear of the mouse's 0.
int PointerIdOf(SDL_FingerID finger) noexcept { return static_cast<int>(finger & 0x3FFFFFFF) + 1; }

bool Queue(const SDL_Event& event, const SdlInput::Surface& surface) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) return true;
      const int button = ButtonOf(event.button.button);
      // An unheard button is still a mouse event, so it answers true with nothing queued.
      if (button < 0) return true;
      ui::UiInput::QueuePointer(
          event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
          ui::MousePointerId, FromWindow(event.button.x, event.button.y, surface), button);
      return true;
    }
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID)
        ui::UiInput::QueuePointer(PointerPhase::Move, ui::MousePointerId,
                                  FromWindow(event.motion.x, event.motion.y, surface));
      return true;
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      ui::UiInput::QueueWheel({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
      return true;
    }
    case SDL_WINDOWEVENT:
      // Other window events, such as focus or resize, are not for the interface and answer false.
      if (event.window.event != SDL_WINDOWEVENT_LEAVE) return false;
      ui::UiInput::QueueMouseLeave();
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const PointerPhase phase = event.type == SDL_FINGERDOWN ? PointerPhase::Down
                                 : event.type == SDL_FINGERUP ? PointerPhase::Up
                                                              : PointerPhase::Move;
      ui::UiInput::QueuePointer(phase, PointerIdOf(event.tfinger.fingerId),
                                FromTouch(event.tfinger.x, event.tfinger.y, surface));
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = SdlInput::KeyOf(event.key.keysym.scancode);
      // The repeat flag is not looked at, so a held key queues a down each time SDL repeats it.
      if (key == Key::None) return true;
      // The modifiers come from the event itself, so they are those held at the press, not those
      // held when the queue is read.
      const Uint16 mod = event.key.keysym.mod;
      ui::UiInput::QueueKey(key, event.type == SDL_KEYDOWN, (mod & KMOD_SHIFT) != 0,
                            (mod & KMOD_CTRL) != 0);
      return true;
    }
    case SDL_TEXTINPUT:
      // SDL gives typed text as UTF-8, already shaped by layout and input method, which the key
      // events are not.
      ui::UiInput::QueueText(event.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace platform::SdlUiInput

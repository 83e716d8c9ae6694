/*
 * Owns the SDL window, its GL context, the renderer and the sound output, and drives the game one
 * frame at a time. Frame polls events into the input queues, applies display requests, measures
 * the time step, runs the game, then draws and swaps, or marks the frame as skipped when drawing
 * is off. DrawSkippedFrame can still render such a frame before the next Frame call. The Push
 * methods put made-up events into SDL's own queue, so they take the same path as real ones at the
 * next poll.
 */
#include "platform/backend/sdl_gl/Window.h"

#include <GL/glew.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "platform/audio/Audio.h"
#include "platform/backend/sdl_gl/AudioOut.h"
#include "platform/backend/sdl_gl/GlRenderer.h"
#include "platform/backend/sdl_gl/SdlInput.h"
#include "platform/backend/sdl_gl/SdlUiInput.h"
#include "platform/capture/Capture.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/devgui/DevGui.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Cursor.h"
#include "platform/render/Display.h"
#include "platform/render/DrawList.h"
#include "platform/render/Graphics.h"
#include "platform/sys/Clipboard.h"
#include "platform/ui/TouchKeyboard.h"
#include "platform/ui/UiInput.h"

namespace platform {

namespace {
// Set once the GL context has been accepted and cleared at the very end of the destructor; the
// constructor refuses to run while it is set.
bool open = false;

SDL_Window* AsWindow(void* w) { return static_cast<SDL_Window*>(w); }

// A mouse press on the developer overlay, and the release that ends it, stay
// away from the interface panels too.
bool OverlayTakes(const SDL_Event& event, const SdlInput::Surface& surface) {
  // One bit for each mouse button whose press the overlay took; the left button, number 1, is bit
  // value 2. It lasts between calls because the release comes in a later event.
  static std::uint32_t held = 0;
  if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP) return false;
  // The mask has 32 bits, so a higher button number could not be shifted into it.
  if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button >= 32) return false;
  const std::uint32_t bit = 1u << event.button.button;
  if (event.type == SDL_MOUSEBUTTONUP) {
    // A release follows its press, wherever the pointer is by now. The interface thus never gets
    // an up for a press it did not see, nor misses the up of one it did.
    const bool taken = (held & bit) != 0;
    held &= ~bit;
    return taken;
  }
  // The overlay is asked in drawable pixels counted from the top, so y is scaled but not turned
  // over as it is for the input queues.
  const float sx = static_cast<float>(surface.PixelWidth) / static_cast<float>(surface.WindowWidth);
  const float sy =
      static_cast<float>(surface.PixelHeight) / static_cast<float>(surface.WindowHeight);
  const bool taken = DevGui::TakesPointer(
      {static_cast<float>(event.button.x) * sx, static_cast<float>(event.button.y) * sy});
  if (taken) held |= bit;
  return taken;
}
}  // namespace

Window::Window(const WindowOptions& options) : _width(options.Width), _height(options.Height) {
  if (open) throw Error("Only one window may exist at a time.");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw Error(std::string("SDL cannot start: ") + SDL_GetError());
  // SDL reads these attributes when it makes the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  _window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.Width, options.Height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  // A constructor that throws does not get its destructor run, so these early exits undo the
  // finished steps by hand, latest first.
  if (_window == nullptr) {
    SDL_Quit();
    throw Error(std::string("SDL cannot open a window: ") + SDL_GetError());
  }
  _context = SDL_GL_CreateContext(AsWindow(_window));
  if (_context == nullptr) {
    SDL_DestroyWindow(AsWindow(_window));
    SDL_Quit();
    throw Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
  }
  // Makes GLEW load entry points even where its extension check does not find them, as happens in
  // core contexts.
  glewExperimental = GL_TRUE;
  const GLenum glew = glewInit();
  // GLEW asks for extensions the old way, which a core context refuses.
  glGetError();
  // The attributes above were only a request; these lines ask what the driver really gave.
  int profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  glGetIntegerv(GL_MAJOR_VERSION, &_major);
  glGetIntegerv(GL_MINOR_VERSION, &_minor);
  _core = profile == SDL_GL_CONTEXT_PROFILE_CORE;
  // Version 4.1 counts as 41 and passes, 3.2 counts as 32 and is refused.
  if (glew != GLEW_OK || _major * 10 + _minor < 33 || !_core) {
    SDL_GL_DeleteContext(_context);
    SDL_DestroyWindow(AsWindow(_window));
    SDL_Quit();
    throw Error("An OpenGL 3.3 core context is needed.");
  }
  Clipboard::Install(
      {.Get =
           [] {
             // SDL hands over memory that the caller must return with SDL_free, so the text is
             // copied first. A null result becomes an empty string.
             char* text = SDL_GetClipboardText();
             std::string copy = text != nullptr ? text : "";
             SDL_free(text);
             return copy;
           },
       .Set = [](std::string_view text) { SDL_SetClipboardText(std::string(text).c_str()); }});
  open = true;
  SDL_GL_SetSwapInterval(Display::VSyncCount() > 0 ? 1 : 0);
  Runtime::Reset();
  InputSystem::Reset();
  ResetRendering();
  DevGui::Install();
  Screen::SetSize(_width, _height);
#if defined(_WIN32)
  Application::SetKind(PlatformKind::Windows);
#elif defined(__APPLE__)
  Application::SetKind(PlatformKind::MacOS);
#else
  Application::SetKind(PlatformKind::Linux);
#endif
  SDL_DisplayMode mode;
  // Only the first display's current mode is offered as a resolution; when SDL cannot tell, the
  // list is left as it was.
  if (SDL_GetCurrentDisplayMode(0, &mode) == 0)
    Display::SetResolutions({{mode.w, mode.h, mode.refresh_rate}});
  // The renderer compiles its shaders here, so the context must be current and GLEW loaded by now.
  _renderer = std::make_unique<GlRenderer>(options.ShaderDirectory);
  // Sound is optional: an Error on the way to opening the device is logged and the game goes on
  // without it.
  try {
    auto device = std::make_unique<AudioOut>();
    platform::Audio::Reset(device->Rate(), true);
    device->SetSource([](std::span<float> samples, int channels, int) {
      platform::Audio::Render(samples, channels);
    });
    // The hold callback keeps a plain pointer to the device. Moving the unique_ptr into _audio
    // leaves the device at the same address, but the callback must be cleared before _audio is, as
    // the destructor does.
    Capture::SetAudioOutput({.Rate = device->Rate(),
                             .Mode = Capture::SpeakerModeFor(device->Channels()),
                             .Hold = [out = device.get()](bool hold) { out->SetPaused(hold); }});
    _audio = std::move(device);
  } catch (const Error& e) {
    Log::Warning("audio", std::string(e.what()) + "; the game plays silent.", nullptr);
    _audio = std::make_unique<NullAudioOut>();
    _silent = true;
  }
  // The first frame's time step counts from here, so the loading above is not part of it.
  _lastTicks = SDL_GetPerformanceCounter();
  ui::UiInput::Reset();
  // A phone's keyboard shows while a text field has the focus; SDL has no
  // kinds of keyboard, so every field gets the device's default.
  ui::TouchKeyboard::SetPresenter([](const ui::KeyboardRequest* shown) {
    // A null request means that no field wants the keyboard.
    if (shown != nullptr)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
  });
}

// Brings SDL's cursor in line with what the game asked for. The image is rebuilt only when
// Cursor::Revision has moved, and visibility is sent only when it changes, so calling this every
// frame costs little.
void Window::ApplyCursor() {
  if (Cursor::Revision() != _cursorRevision) {
    _cursorRevision = Cursor::Revision();
    SDL_Cursor* made = nullptr;
    const auto& texture = Cursor::Texture();
    // Without a texture, or with one that is empty or not Rgba8, made stays null and the system's
    // default cursor is shown.
    if (texture != nullptr && texture->Format() == TextureFormat::Rgba8 && texture->Width() > 0 &&
        texture->Height() > 0) {
      const int w = texture->Width(), h = texture->Height();
      // Textures hold their rows from the bottom; a surface from the top.
      std::vector<std::uint8_t> rows(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
      const std::vector<std::uint8_t>& pixels = texture->Pixels();
      const std::size_t stride = static_cast<std::size_t>(w) * 4;
      // With h = 32, row 0 of the surface is filled from row 31 of the texture.
      for (int y = 0; y < h; ++y)
        std::copy_n(
            pixels.begin() +
                static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(h - 1 - y)),
            stride,
            rows.begin() + static_cast<std::ptrdiff_t>(stride * static_cast<std::size_t>(y)));
      // The surface borrows the memory of rows rather than copying it, so it must be freed before
      // rows goes out of scope.
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          rows.data(), w, h, 32, static_cast<int>(stride), SDL_PIXELFORMAT_RGBA32);
      if (surface != nullptr) {
        const Vector2 hot = Cursor::Hotspot();
        made = SDL_CreateColorCursor(surface, static_cast<int>(hot.x), static_cast<int>(hot.y));
        SDL_FreeSurface(surface);
      }
      if (made == nullptr)
        Log::Warning("Window",
                     std::string("The hardware cursor could not be made: ") + SDL_GetError(),
                     nullptr);
    }
    // The new cursor is set before the old one is freed, so the one in use is never destroyed
    // under SDL.
    SDL_SetCursor(made != nullptr ? made : SDL_GetDefaultCursor());
    if (_cursor != nullptr) SDL_FreeCursor(static_cast<SDL_Cursor*>(_cursor));
    _cursor = made;
    // Reports what was really installed: nothing when the default cursor stands in, even if a
    // texture was asked for.
    Cursor::ReportInstalled(made != nullptr
                                ? std::optional<Cursor::Installed>(Cursor::Installed{
                                      texture->Width(), texture->Height(), Cursor::Hotspot()})
                                : std::nullopt);
  }
  const int shown = Cursor::Visible() ? 1 : 0;
  if (shown != _cursorShown) {
    _cursorShown = shown;
    SDL_ShowCursor(shown != 0 ? SDL_ENABLE : SDL_DISABLE);
  }
}

// Takes things down in dependency order: callbacks that point into this window or SDL first, then
// the running game, then sound and renderer, and SDL itself last.
Window::~Window() {
  if (_cursor != nullptr) SDL_FreeCursor(static_cast<SDL_Cursor*>(_cursor));
  _cursor = nullptr;
  // Drops the hold callback, whose pointer to the device would dangle once _audio is reset.
  Capture::SetAudioOutput({});
  ui::UiInput::Reset();
  ui::TouchKeyboard::SetPresenter({});
  Clipboard::Install({});
  Runtime::Quit();
  DevGui::Uninstall();
  Runtime::Reset();
  _audio.reset();
  platform::Audio::DetachDevice();
  // GL objects can be released only while their context lives, so the renderer goes before the
  // context.
  _renderer.reset();
  SDL_GL_DeleteContext(_context);
  SDL_DestroyWindow(AsWindow(_window));
  SDL_Quit();
  open = false;
}

void Window::Start(const std::string& firstScene) { Runtime::Start(firstScene); }

// Runs one frame and answers whether the game is still playing. The order matters: events are
// queued before InputSystem::Update, and the interface gets its own only after that update.
bool Window::Frame() {
  // The flag is still set only if DrawSkippedFrame has not drawn that frame in the meantime.
  if (std::exchange(_skipped, false))
    Graphics::EndFrame();  // the skipped frame's draws went unseen
  // Without an earlier call to Start, the game starts here with an empty scene name.
  if (!Runtime::Started()) Runtime::Start({});
  if (!Application::Playing()) return false;
  SDL_Event event;
  SdlInput::Surface surface;
  // Both sizes are read before polling, because the queues need their ratio to turn event
  // positions into pixels.
  SDL_GetWindowSize(AsWindow(_window), &surface.WindowWidth, &surface.WindowHeight);
  SDL_GL_GetDrawableSize(AsWindow(_window), &surface.PixelWidth, &surface.PixelHeight);
  while (SDL_PollEvent(&event) != 0) {
    // The loop does not stop here: the remaining events and the rest of the frame still run.
    if (event.type == SDL_QUIT) Application::Quit();
    if (event.type == SDL_WINDOWEVENT) WindowEvent(event.window.event);
    SdlInput::Queue(event, surface);
    if (event.type == SDL_TEXTINPUT) DevGui::QueueText(event.text.text);
    // Only the interface is kept from a click the overlay takes; the devices above have already
    // been given it.
    if (!OverlayTakes(event, surface)) SdlUiInput::Queue(event, surface);
  }
  // The size is set before the mode. A request for neither fullscreen mode leaves flags at 0,
  // which puts SDL back into a plain window.
  if (auto request = Display::TakeRequest()) {
    SDL_SetWindowSize(AsWindow(_window), request->Width, request->Height);
    Uint32 flags = 0;
    if (request->Mode == WindowMode::ExclusiveFullscreen) flags = SDL_WINDOW_FULLSCREEN;
    if (request->Mode == WindowMode::FullscreenWindow) flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(AsWindow(_window), flags);
    Display::SetMode(request->Mode);
  }
  // Read again, since the events or the request above may have changed the size. Screen is given
  // at least 1 by 1.
  SDL_GL_GetDrawableSize(AsWindow(_window), &_width, &_height);
  Screen::SetSize(std::max(_width, 1), std::max(_height, 1));
  // Set every frame so that a change of VSyncCount takes effect without a restart.
  SDL_GL_SetSwapInterval(Display::VSyncCount() > 0 ? 1 : 0);

  std::uint64_t now = SDL_GetPerformanceCounter();
  const int target = Display::TargetFrameRate();
  if (target > 0 && Display::VSyncCount() == 0) {
    // The frame cap: wait out what is left of this frame's share.
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // At a target of 50 a frame's share is 20 ms; if 12 ms have gone by, 8 are left to wait. The
    // delay is cut down to whole milliseconds.
    const double left = 1.0 / target - static_cast<double>(now - _lastTicks) / frequency;
    if (left > 0.0) {
      SDL_Delay(static_cast<Uint32>(left * 1000.0));
      // The clock is read again so that dt includes the wait.
      now = SDL_GetPerformanceCounter();
    }
  }
  const double dt =
      static_cast<double>(now - _lastTicks) / static_cast<double>(SDL_GetPerformanceFrequency());
  _lastTicks = now;
  Runtime::BeginFrame(dt);
  InputSystem::Update();
  ui::UiInput::Deliver(Cameras::Main());
  Runtime::RunFrame();
  // Comes after the game's own code, so a cursor it changed shows in this same frame.
  ApplyCursor();
  _audio->Frame(Time::UnscaledDeltaTime());
  platform::Audio::Update();
  const std::vector<std::string> screenshots = Capture::TakeScreenshotRequests();
  // A capture or a screenshot needs pixels, so it turns drawing on, and nothing in this method
  // turns it off again.
  if (_capture || !screenshots.empty()) _drawing = true;
  if (!_drawing) {
    // A skipped frame is neither rendered nor swapped; the flag lets DrawSkippedFrame draw it late
    // or the next Frame discard its draws.
    _skipped = true;
    return Application::Playing();
  }
  _renderer->Render(_width, _height);
  // Must come before the swap, after which the back buffer's contents are undefined. One read
  // serves every screenshot path below.
  if (_capture || !screenshots.empty()) ReadBack();
  _capture = false;
  for (const std::string& path : screenshots)
    if (!Capture::WritePng(path, _width, _height, _pixels))
      Log::Error("capture", "Could not write the screenshot " + path, nullptr);
  SDL_GL_SwapWindow(AsWindow(_window));
  return Application::Playing();
}

// Renders the last frame if Frame skipped it and leaves the picture in _pixels, without swapping
// it to the screen. Clearing the flag makes a second call answer false and keeps the next Frame
// from ending the frame's draws itself.
bool Window::DrawSkippedFrame() {
  if (!std::exchange(_skipped, false)) return false;
  _renderer->Render(_width, _height);
  ReadBack();
  return true;
}

void Window::WindowEvent(int kind) {
  switch (kind) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      Runtime::NotifyFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      Runtime::NotifyFocus(false);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      _minimised = true;
      Runtime::NotifyPause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // SDL also reports a restore when a maximised window returns to its size, so the pause is
      // lifted only if a minimise began it.
      if (std::exchange(_minimised, false)) Runtime::NotifyPause(false);
      break;
    default:
      break;
  }
}

// Goes through SDL's queue, so the key is seen at the next Frame. The zeroed event carries no
// repeat and no modifiers: pushing Shift and then a letter does not mark the letter as shifted for
// the interface.
void Window::PushKey(Key key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.windowID = SDL_GetWindowID(AsWindow(_window));
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  // A key without a scancode becomes SDL_SCANCODE_UNKNOWN, which both queues drop.
  event.key.keysym.scancode = SdlInput::ScancodeOf(key);
  SDL_PushEvent(&event);
}

void Window::PushMouseMove(Vector2 pixel) {
  // Pixels from the bottom left, as the input devices count them.
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(AsWindow(_window));
  event.motion.x = static_cast<Sint32>(pixel.x);
  // SDL counts y from the top: at a height of 600, pixel y 100 becomes 500.
  event.motion.y = static_cast<Sint32>(static_cast<float>(_height) - pixel.y);
  // Remembered for PushMouseButton, since a button event carries a position and the queue moves
  // the mouse to it.
  _pushedX = event.motion.x;
  _pushedY = event.motion.y;
  SDL_PushEvent(&event);
}

void Window::PushMouseButton(MouseButton button, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = SDL_GetWindowID(AsWindow(_window));
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // A button not named here is sent as the left one.
  event.button.button = button == MouseButton::Right     ? SDL_BUTTON_RIGHT
                        : button == MouseButton::Middle  ? SDL_BUTTON_MIDDLE
                        : button == MouseButton::Forward ? SDL_BUTTON_X2
                        : button == MouseButton::Back    ? SDL_BUTTON_X1
                                                         : SDL_BUTTON_LEFT;
  event.button.clicks = 1;
  event.button.x = _pushedX;
  event.button.y = _pushedY;
  SDL_PushEvent(&event);
}

void Window::PushFinger(TouchPhase phase, int finger, Vector2 pixel, float pressure) {
  // SDL counts a finger in fractions of the window, top down.
  SDL_Event event{};
  // SDL has no cancelled finger event, so a cancelled touch ends like a lifted one; the remaining
  // phases count as motion.
  event.type = phase == TouchPhase::Began                                    ? SDL_FINGERDOWN
               : phase == TouchPhase::Ended || phase == TouchPhase::Canceled ? SDL_FINGERUP
                                                                             : SDL_FINGERMOTION;
  event.tfinger.windowID = SDL_GetWindowID(AsWindow(_window));
  event.tfinger.touchId = 1;
  event.tfinger.fingerId = finger;
  // The reverse of FromTouch in the input queues: at a height of 600, y 150 becomes 0.75 and is
  // read back as 150.
  event.tfinger.x = pixel.x / static_cast<float>(std::max(_width, 1));
  event.tfinger.y = 1.0f - pixel.y / static_cast<float>(std::max(_height, 1));
  // A pressure of 0 arrives at the devices as 1, because SdlInput::Queue reads it as a screen that
  // does not measure it.
  event.tfinger.pressure = pressure;
  SDL_PushEvent(&event);
}

std::string Window::Renderer() const {
  const auto* text = glGetString(GL_RENDERER);
  return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

std::vector<std::uint32_t> Window::TakeGlErrors() {
  std::vector<std::uint32_t> errors;
  // GL may hold several errors and gives one a call. The limit of 64 ends the loop even if
  // glGetError keeps reporting, as it can without a working context.
  for (GLenum e = glGetError(); e != GL_NO_ERROR && errors.size() < 64; e = glGetError())
    errors.push_back(e);
  return errors;
}

// Copies the window's back buffer into _pixels as RGBA rows from the top. It reads _width by
// _height, the size the frame was rendered at.
void Window::ReadBack() {
  std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(_width) *
                                     static_cast<std::size_t>(_height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows come without padding, which the row length used below counts on.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  const std::size_t row = static_cast<std::size_t>(_width) * 4;
  // GL gives the bottom row first, so row 0 goes to the last row of the result.
  for (int y = 0; y < _height; ++y)
    std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row),
                row,
                topDown.begin() +
                    static_cast<std::ptrdiff_t>(static_cast<std::size_t>(_height - 1 - y) * row));
  _pixels = std::move(topDown);
}

}  // namespace platform

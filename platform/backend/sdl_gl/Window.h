#pragma once
// The real backend's window: SDL2 with an OpenGL 3.3 core context through
// GLEW, the forward renderer, and the frame loop that drives the platform
// (events to input, clocks, frame hooks, drawing, swap). One at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/input/Key.h"

namespace platform {

class IAudioOut;
class GlRenderer;

struct WindowOptions {
  std::string Title = "Velmora";
  int Width = 1280;
  int Height = 720;
  // Where the GLSL sources lie.
  std::string ShaderDirectory;
};

class Window {
 public:
  // Throws Error when SDL, the context or GLEW cannot start, or the context
  // is older than 3.3 core.
  explicit Window(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // One frame: events, clocks, hooks, drawing, swap. False once quitting.
  bool Frame();
  void Start(const std::string& firstScene = {});

  int ContextMajor() const noexcept { return _major; }
  int ContextMinor() const noexcept { return _minor; }
  bool CoreProfile() const noexcept { return _core; }
  std::string Renderer() const;
  // Every pending GL error code, oldest first; the queue is emptied.
  std::vector<std::uint32_t> TakeGlErrors();
  // The next frame's pixels are read back before the swap (RGBA rows from
  // the top) and kept until the next capture.
  void CaptureNextFrame() noexcept { _capture = true; }
  const std::vector<std::uint8_t>& CapturedPixels() const noexcept { return _pixels; }
  // From here until the next captured frame (or screenshot), frames run
  // everything but the drawing and the swap; from that frame on every frame
  // is drawn again. A scripted test brings its scene to the moment it looks
  // at without paying the renderer for frames nobody sees. The renderer
  // keeps no picture from frame to frame, so the frame drawn looks as it
  // would with every frame before it drawn (a test that compares pictures
  // still shows that for its scene: a view may keep state of its own).
  void SkipDrawingUntilCapture() noexcept { _drawing = false; }
  // Every frame from the coming one on is drawn again, as after a capture
  // (for frames a test times rather than looks at).
  void ResumeDrawing() noexcept { _drawing = true; }
  // Draws and reads back, as a captured frame is, the frame Frame just ran
  // undrawn, from the scene as that frame left it (its queued draws are kept
  // until the next frame): a test that learns only from a frame's outcome
  // that it is one to look at draws it then, before it moves the camera.
  // False, drawing nothing, when that frame was drawn.
  bool DrawSkippedFrame();
  int Width() const noexcept { return _width; }
  // The sound device, pulling the mixer; the null device when none would
  // open (the game runs silent, its audio clock on the frame's unscaled time).
  IAudioOut& AudioDevice() const noexcept { return *_audio; }
  bool AudioSilent() const noexcept { return _silent; }
  int Height() const noexcept { return _height; }

  // Puts input on SDL's own event queue, as a device would (for scripted
  // runs); the next Frame reads it with everything else.
  void PushKey(Key key, bool down);
  // A pixel from the bottom left of the drawable.
  void PushMouseMove(Vector2 pixel);
  // At the pixel the mouse was last moved to, as a device's press is.
  void PushMouseButton(MouseButton button, bool down);
  // A finger down (Began), moved (Moved) or lifted (Ended or Canceled) at a
  // drawable pixel from the bottom left.
  void PushFinger(TouchPhase phase, int finger, Vector2 pixel, float pressure = 1.0f);

 private:
  void WindowEvent(int kind);
  // The installed hardware cursor and its visibility onto SDL.
  void ApplyCursor();

  void* _window = nullptr;
  void* _cursor = nullptr;
  std::uint64_t _cursorRevision = 0;
  int _cursorShown = -1;
  void* _context = nullptr;
  std::unique_ptr<GlRenderer> _renderer;
  std::unique_ptr<IAudioOut> _audio;
  bool _silent = false;
  int _width;
  int _height;
  // Where PushMouseMove last put the mouse, in window pixels from the top left.
  int _pushedX = 0;
  int _pushedY = 0;
  int _major = 0;
  int _minor = 0;
  bool _core = false;
  std::uint64_t _lastTicks = 0;
  std::vector<std::uint8_t> _pixels;
  bool _capture = false;
  bool _drawing = true;
  // The last frame went undrawn and its queued draws wait for DrawSkippedFrame.
  bool _skipped = false;
  bool _minimised = false;

  void ReadBack();
};

}  // namespace platform

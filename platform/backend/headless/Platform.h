#pragma once
// The headless backend: no window, no device. The clock is manual (Step),
// input is handed in by the caller, and the screen, platform kind, safe area
// and cut-outs are whatever the caller sets, so phone paths run in tests.
// One Platform at a time; making one starts a fresh process (every object,
// clock, queue, scene, device and setting back to its start), and so does
// its end. After each frame it records what every camera would draw.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/backend/headless/DrawRecord.h"
#include "platform/core/Application.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Rect.h"
#include "platform/input/Key.h"
#include "platform/render/ScreenOverlay.h"

namespace platform {

class Platform {
 public:
  // Throws Error while another Platform exists.
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // The load hooks around the first scene (none when empty); once.
  void Start(std::string_view firstScene = {});
  // `frames` frames that each took dt seconds; starts the application first
  // when it has not started, and does nothing once it has quit.
  void Step(double dt, int frames = 1);
  void Quit();
  bool Playing() const noexcept;

  // The parts of a frame in Step's order; a benchmark's observer is called
  // as each begins (and with End once the frame is done) to split its time.
  enum class StepPart { Input, Frame, DrawList, Overlays, Audio, End };
  using StepObserver = void (*)(StepPart part);
  void ObserveSteps(StepObserver observer) noexcept { _observer = observer; }

  // Input, taken in at the start of the next frame, in the order given.
  void KeyDown(Key key);
  void KeyUp(Key key);
  void MouseMove(Vector2 position);
  void MouseDown(MouseButton button = MouseButton::Left);
  void MouseUp(MouseButton button = MouseButton::Left);
  void Wheel(Vector2 delta);
  void TouchBegin(int id, Vector2 position);
  void TouchMove(int id, Vector2 position);
  void TouchEnd(int id, Vector2 position);
  void TouchCancel(int id, Vector2 position);

  void SetScreenSize(int width, int height);
  void SetPlatformKind(PlatformKind kind) noexcept;
  void SetSafeArea(Rect area) noexcept;
  void SetCutouts(std::vector<Rect> cutouts);
  // Application notices, delivered at once.
  void SetFocus(bool focused);
  void SetPaused(bool paused);
  // Unknown scene, layer, action map, action and asset names throw when strict.
  void SetStrict(bool strict) noexcept;
  void SeedRandom(std::uint64_t seed) noexcept;

  // The draws of the last frame: every live camera in depth order, each
  // camera's draws in its sorted order, then the developer overlay's, which
  // go after the screen interface. Rendering errors (strict names)
  // pass out of Step.
  const std::vector<DrawRecord>& DrawRecords() const noexcept { return _draws; }
  // The hardware cursor as the last frame left it: the installed texture's
  // size and hotspot (0 by 0 for the system cursor) and its visibility.
  struct CursorRecord {
    int Width = 0;
    int Height = 0;
    Vector2 Hotspot{0.0f};
    bool Visible = true;
    int Installs = 0;
  };
  const CursorRecord& HardwareCursor() const noexcept { return _cursor; }
  // The screen interface of the last frame, drawn after every camera.
  const OverlayFrame& Overlay() const noexcept { return _overlay; }

  // Audio: each Step renders dt of the mix at 48 kHz (fractions of a frame
  // carried), so the audio clock follows the manual clock. The voices in
  // use, and, while capturing, the rendered stereo samples.
  std::vector<VoiceInfo> Voices() const { return Audio::VoiceTable(); }
  void CaptureAudio(bool capture);
  const std::vector<float>& RenderedAudio() const noexcept { return _audio; }

 private:
  void Render();
  void GiveBackTraded();
  void Observe(StepPart part) const {
    if (_observer != nullptr) _observer(part);
  }

  std::vector<DrawRecord> _draws;
  // Kept from frame to frame for their storage.
  std::vector<DrawRecord> _spareDraws;
  std::vector<Camera*> _cameras;
  // Each camera's list kept apart, so its items meet their own last frame.
  std::unordered_map<const Camera*, std::vector<DrawItem>> _items;
  // Which records each camera's items were traded into last frame, so they
  // are traded back before its list is built again.
  struct Traded {
    const platform::Camera* Viewer;
    std::size_t First;
    std::size_t Count;
  };
  std::vector<Traded> _traded;
  StepObserver _observer = nullptr;
  OverlayFrame _overlay;
  CursorRecord _cursor;
  std::uint64_t _cursorRevision = 0;
  bool _captureAudio = false;
  std::vector<float> _audio;
};

}  // namespace platform

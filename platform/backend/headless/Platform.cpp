/*
 * Drives the runtime frame by frame on a clock the caller sets, and records what would be drawn
 * instead of drawing it. Step takes in the queued input, runs the game's frame, renders into
 * records and then advances the audio. Render trades buffers between each camera's draw items and
 * the records, and _traded remembers which went where so that the next Render can hand them back
 * first. Since the runtime, input, rendering and audio are global, the flag alive allows one
 * Platform at a time, and both its ends reset them.
 */
#include "platform/backend/headless/Platform.h"

#include <algorithm>
#include <utility>

#include "platform/audio/Audio.h"
#include "platform/capture/Capture.h"
#include "platform/core/Errors.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/core/StrictNames.h"
#include "platform/devgui/DevGui.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Cursor.h"
#include "platform/render/DrawList.h"
#include "platform/render/Graphics.h"

namespace platform {

namespace {
bool alive = false;

void FreshProcess() {
  Runtime::Reset();
  InputSystem::Reset();
  ResetRendering();
  Audio::Reset();
}
}  // namespace

Platform::Platform() {
  // Thrown before alive is touched: a constructor that throws runs no destructor, so the flag
  // still belongs to the Platform that exists.
  if (alive) throw Error("Only one headless Platform may exist at a time.");
  alive = true;
  FreshProcess();
  Application::SetBatchMode(true);
  DevGui::Install();
  _overlay.ReserveGlyphs(OverlayFrame::ScreenGlyphRoom);
  // The rate is read after FreshProcess has reset the audio. Hold does nothing, as there is no
  // device to hold.
  Capture::SetAudioOutput(
      {.Rate = Audio::Rate(), .Mode = Capture::SpeakerMode::Stereo, .Hold = [](bool) {}});
}

Platform::~Platform() {
  Capture::SetAudioOutput({});
  // The application quits while the overlay is still installed and before the reset; alive clears
  // last, so no new Platform can begin halfway through.
  Runtime::Quit();
  DevGui::Uninstall();
  FreshProcess();
  alive = false;
}

void Platform::Start(std::string_view firstScene) { Runtime::Start(firstScene); }

void Platform::Step(double dt, int frames) {
  if (!Runtime::Started()) Runtime::Start({});
  // Playing is asked before each frame: a quit during frame 3 of 10 still lets that frame render
  // and advance its audio, and frames 4 to 10 do not run.
  for (int i = 0; i < frames && Application::Playing(); ++i) {
    Observe(StepPart::Input);
    Runtime::BeginFrame(dt);
    InputSystem::Update();
    Observe(StepPart::Frame);
    Runtime::RunFrame();
    Render();
    Observe(StepPart::Audio);
    // While the mix is captured the capture renders it, frame by frame.
    if (!Capture::AudioCapturing()) Audio::Advance(dt, _captureAudio ? &_audio : nullptr);
    Audio::Update();
    Observe(StepPart::End);
  }
}

void Platform::CaptureAudio(bool capture) {
  _captureAudio = capture;
  // Cleared when capturing stops as well as when it starts, so the samples must be read before it
  // is turned off.
  _audio.clear();
}

void Platform::Render() {
  std::size_t drawn = 0;
  // Records are written over last frame's, so the buffers they trade with
  // the items keep their storage; the records no longer needed wait in
  // _spareDraws. A new record holds nothing on the heap (its names are
  // views, its buffers empty until an overlay draw writes them), so a new
  // peak of draws costs only the list's own growth.
  const auto next = [&]() -> DrawRecord& {
    // The list grows from the spare records first, since those bring buffers that already have
    // storage.
    if (drawn == _draws.size()) {
      if (_spareDraws.empty()) {
        _draws.emplace_back();
      } else {
        _draws.push_back(std::move(_spareDraws.back()));
        _spareDraws.pop_back();
      }
    }
    return _draws[drawn++];
  };
  struct Trim {
    std::vector<DrawRecord>& Draws;
    std::vector<DrawRecord>& Spare;
    const std::size_t& Drawn;
    // Runs on every way out, a strict-name error included, so DrawRecords ends with the last
    // record begun in this frame and shows none from the frame before.
    ~Trim() {
      while (Draws.size() > Drawn) {
        Spare.push_back(std::move(Draws.back()));
        Draws.pop_back();
      }
    }
  } trim{_draws, _spareDraws, drawn};
  if (Cursor::Revision() != _cursorRevision) {
    _cursorRevision = Cursor::Revision();
    const auto& texture = Cursor::Texture();
    _cursor.Width = texture != nullptr ? texture->Width() : 0;
    _cursor.Height = texture != nullptr ? texture->Height() : 0;
    _cursor.Hotspot = texture != nullptr ? Cursor::Hotspot() : Vector2(0.0f);
    // Counts textures only; going back to the system cursor changes the revision but is no
    // install.
    if (texture != nullptr) ++_cursor.Installs;
    Cursor::ReportInstalled(texture != nullptr
                                ? std::optional<Cursor::Installed>(Cursor::Installed{
                                      _cursor.Width, _cursor.Height, _cursor.Hotspot})
                                : std::nullopt);
  }
  _cursor.Visible = Cursor::Visible();
  // One-off draws go whatever happens, as they would after a real frame.
  struct EndFrame {
    ~EndFrame() { Graphics::EndFrame(); }
  } end;
  // Nothing here has pixels to save.
  Capture::TakeScreenshotRequests();
  Observe(StepPart::DrawList);
  // Must come before BuildDrawList fills the lists and before next() hands out a record that still
  // holds an item's buffers.
  GiveBackTraded();
  Cameras::All(_cameras);
  // When one camera goes as another comes the counts match, so the old list stays for this frame
  // and is dropped on the next. The pointers are only compared, since the camera behind one may be
  // gone.
  if (_items.size() > _cameras.size())
    std::erase_if(_items, [&](const auto& entry) {
      return std::find(_cameras.begin(), _cameras.end(), entry.first) == _cameras.end();
    });
  for (Camera* camera : _cameras) {
    Cameras::BeginRender(*camera);
    std::vector<DrawItem>& items = _items[camera];
    BuildDrawList(*camera, items);
    // Noted before the records are written, so an error partway still leaves an entry;
    // GiveBackTraded cuts its count down to the records that exist.
    _traded.push_back({camera, drawn, items.size()});
    const CameraNames names = NamesOf(*camera);
    for (DrawItem& item : items) RecordInto(next(), names, item);
    Cameras::EndRender(*camera);
  }
  Observe(StepPart::Overlays);
  // Collected after the cameras, so DrawRecords holds no screen interface draws; those are read
  // through Overlay.
  Overlays::Collect(_overlay, Screen::Width(), Screen::Height());
  const DevGuiFrame& gui = DevGui::Frame();
  for (std::size_t i = 0; i < gui.Commands.size(); ++i)
    RecordInto(next(), gui, gui.Commands[i], static_cast<int>(i));
}

// Every camera's at once, before any record is written over.
void Platform::GiveBackTraded() {
  for (const Traded& traded : _traded) {
    const auto found = _items.find(traded.Viewer);
    if (found == _items.end()) continue;
    std::vector<DrawItem>& items = found->second;
    // Takes the smallest of three counts. With First 8, Count 5 and 10 records left, 2 are traded
    // back. The inner min keeps the subtraction from wrapping when First lies past the end: with 6
    // records it gives 0.
    const std::size_t count = std::min(
        {traded.Count, items.size(), _draws.size() - std::min(_draws.size(), traded.First)});
    for (std::size_t i = 0; i < count; ++i) GiveBack(_draws[traded.First + i], items[i]);
  }
  _traded.clear();
}

void Platform::Quit() { Runtime::Quit(); }

bool Platform::Playing() const noexcept { return Application::Playing(); }

void Platform::KeyDown(Key key) { InputSystem::QueueKey(key, true); }
void Platform::KeyUp(Key key) { InputSystem::QueueKey(key, false); }
void Platform::MouseMove(Vector2 position) { InputSystem::QueueMouseMove(position); }
void Platform::MouseDown(MouseButton button) { InputSystem::QueueMouseButton(button, true); }
void Platform::MouseUp(MouseButton button) { InputSystem::QueueMouseButton(button, false); }
void Platform::Wheel(Vector2 delta) { InputSystem::QueueWheel(delta); }
void Platform::TouchBegin(int id, Vector2 position) {
  InputSystem::QueueTouch(id, TouchPhase::Began, position);
}
void Platform::TouchMove(int id, Vector2 position) {
  InputSystem::QueueTouch(id, TouchPhase::Moved, position);
}
void Platform::TouchEnd(int id, Vector2 position) {
  InputSystem::QueueTouch(id, TouchPhase::Ended, position);
}
void Platform::TouchCancel(int id, Vector2 position) {
  InputSystem::QueueTouch(id, TouchPhase::Canceled, position);
}

void Platform::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }
void Platform::SetPlatformKind(PlatformKind kind) noexcept { Application::SetKind(kind); }
void Platform::SetSafeArea(Rect area) noexcept { Screen::SetSafeArea(area); }
void Platform::SetCutouts(std::vector<Rect> cutouts) { Screen::SetCutouts(std::move(cutouts)); }
void Platform::SetFocus(bool focused) { Runtime::NotifyFocus(focused); }
void Platform::SetPaused(bool paused) { Runtime::NotifyPause(paused); }
void Platform::SetStrict(bool strict) noexcept { StrictNames::SetEnabled(strict); }
void Platform::SeedRandom(std::uint64_t seed) noexcept { Random::Global().Reseed(seed); }

}  // namespace platform

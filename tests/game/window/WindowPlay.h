#pragma once
// What the window play tests share: the window as a person's keys and
// mouse, the local seat's input that the bots' controller can take over,
// cameras that stop drawing while a test only steps, checks that print
// "ok" or "FAIL", and captures that must be written and varied.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>
#include "game/hub/HubCourtyard.h"
#include "game/overlays/PauseMenu.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "platform/audio/Audio.h"
#include "platform/audio/WavFile.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Panel.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/players/PlayerView.h"
#include "presentation/preview/CardPreviewSet.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/game/input/touch/TouchScript.h"
#include "tests/game/window/LayoutCheck.h"
#include "tools/common/SeatDriver.h"
#include "ui/hub/HubView.h"
#include "ui/hudview/HudView.h"
#include "ui/kit/Kit.h"
#include "ui/menu/MenuView.h"
#include "ui/reports/RunReportView.h"
#include "ui/screens/ReportTreeGraph.h"
#include "ui/screens/ScreensView.h"

namespace window_play {

inline constexpr std::string_view kCourtyardRoot = "Room View";
inline constexpr std::string_view kMageRoot = "WorldView/";

// Each frame's sound is rendered after the frame, at the capture rate, so
// the sound keeps the game's fixed clock however slowly the frames are
// drawn; the sound device is held meanwhile (without one, the null device
// renders the frame's time itself).
class WindowBackend {
 public:
  explicit WindowBackend(platform::Window& window)
      : _window(window), _rendering(platform::Capture::StartAudio()) {}
  ~WindowBackend() {
    if (_rendering) platform::Capture::StopAudio();
  }
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;
  void KeyDown(platform::Key key) { _window.PushKey(key, true); }
  void KeyUp(platform::Key key) { _window.PushKey(key, false); }
  void MouseMove(platform::Vector2 pixel) { _window.PushMouseMove(pixel); }
  void MouseDown(platform::MouseButton button) { _window.PushMouseButton(button, true); }
  void MouseUp(platform::MouseButton button) { _window.PushMouseButton(button, false); }
  void Step(double, int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Frame() {
    _window.Frame();
    if (!_rendering) return;
    _sound.clear();
    platform::Capture::AppendFrameAudio(2, _sound);
  }

 private:
  platform::Window& _window;
  bool _rendering;
  std::vector<float> _sound;
};

using Script = game::test::BasicKeyMouseScript<WindowBackend>;

// The window's own input, or, while `Bots` is set, the bots' controller
// playing the local seat; its picks go through the runner's queue.
class RoadInput final : public game::LocalInput {
 public:
  static inline bool Bots = false;
  // While set, the bots' controller leaves the card and ultimate picks to
  // the person.
  static inline bool LeavePicks = false;

  explicit RoadInput(std::shared_ptr<game::LocalInput> player) : _player(std::move(player)) {}

  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    if (!Bots) return _player->Read(playerId, currentAim);
    return Bot(playerId, currentAim);
  }
  sim::PlayerCommand ReadCommand(int playerId, const platform::Camera* camera, sim::Vec2 currentAim,
                                 bool blockCombat, bool neutral) override {
    if (!Bots) return _player->ReadCommand(playerId, camera, currentAim, blockCombat, neutral);
    if (neutral) return Neutral(playerId, currentAim);
    return Bot(playerId, currentAim);
  }
  sim::Buttons PressedThisFrame() const override { return _player->PressedThisFrame(); }
  sim::Vec2 HeldMove() const override { return _player->HeldMove(); }
  bool TryPointOnGround(const platform::Camera* camera, sim::Vec2& aim) override {
    return _player->TryPointOnGround(camera, aim);
  }
  void ClearAllInput() override { _player->ClearAllInput(); }
  void SetTouchCasterPosition(sim::Vec2 position) override {
    _player->SetTouchCasterPosition(position);
  }
  bool TouchEnabled() const override { return _player->TouchEnabled(); }
  void SetRecastResolver(game::RecastResolver resolve) override {
    _player->SetRecastResolver(std::move(resolve));
  }
  bool TakeTree() override { return _player->TakeTree(); }
  bool TakeInteract() override { return _player->TakeInteract(); }
  bool TakeCancel() override { return _player->TakeCancel(); }

 private:
  static bool IsPick(sim::ActionKind kind) {
    return kind == sim::ActionKind::PickCard || kind == sim::ActionKind::RerollCard ||
           kind == sim::ActionKind::ChooseUltimate || kind == sim::ActionKind::ChooseUltimateFacet;
  }
  sim::PlayerCommand Bot(int playerId, sim::Vec2 currentAim) {
    game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
    if (runner != nullptr && runner->Loop() != nullptr && runner->Run() != nullptr)
      for (const sim::PlayerCommand& c : _driver.Commands(runner->Loop()->World())) {
        if (c.PlayerId != playerId) continue;
        if (c.Actions)
          for (const sim::PlayerAction& action : *c.Actions)
            if (!LeavePicks || !IsPick(action.Kind)) runner->Queue(action);
        return c;
      }
    return Neutral(playerId, currentAim);
  }

  std::shared_ptr<game::LocalInput> _player;
  headless::SeatDriver _driver{4};
};

// Cameras that cull everything while the road only steps: the software
// renderer then draws the interface alone.
inline std::map<platform::Camera*, int> culled;
inline void Draw(bool on) {
  for (platform::Camera* camera : platform::Objects::FindAll<platform::Camera>(true)) {
    if (on) {
      if (auto it = culled.find(camera); it != culled.end()) camera->SetCullingMask(it->second);
    } else if (camera->CullingMask() != 0) {
      culled[camera] = camera->CullingMask();
      camera->SetCullingMask(0);
    }
  }
  if (on) culled.clear();
}

// Frames at five ticks each with the world's cameras off, while `more`.
template <class More>
void FastFrames(Script& script, More more, int maxFrames) {
  Draw(false);
  platform::Capture::SetFrameRate(6);
  for (int f = 0; f < maxFrames && more(); ++f) script.Frames();
  platform::Capture::SetFrameRate(60);
  Draw(true);
}

inline int failures = 0;

inline void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

// The frame written, then none drawn until the next: the layout check reads
// the interface's own boxes and glyph runs, which every frame lays out
// whether or not it is drawn.
inline void Capture(platform::Window& window, const std::string& path) {
  window.CaptureNextFrame();
  window.Frame();
  Check(platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels()),
        path + " is written");
  window.SkipDrawingUntilCapture();
}

// A layout test's end: its table printed, any fault in it a failure, then
// the count of failures and the program's exit status.
inline int Finish(const layout_check::Table& table) {
  table.Print();
  Check(table.Faults() == 0,
        "the layout check finds no fault (" + std::to_string(table.Faults()) + ")");
  std::printf("%d failure(s)\n", failures);
  return failures == 0 ? 0 : 1;
}

inline game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }
inline const sim::SimWorld& World() { return Runner()->Loop()->World(); }
inline presentation::WorldView* View() {
  return platform::Objects::FindFirst<presentation::WorldView>();
}

inline int CountDraws(const std::vector<platform::DrawItem>& items, std::string_view root) {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const auto& item) {
    return item.Path.find(root) != std::string::npos;
  }));
}

inline bool Varied(const std::vector<std::uint8_t>& rgba, std::string& detail) {
  std::map<std::uint32_t, int> counts;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    ++counts[(std::uint32_t{rgba[i]} << 16) | (std::uint32_t{rgba[i + 1]} << 8) | rgba[i + 2]];
  int most = 0;
  for (const auto& [colour, count] : counts) most = std::max(most, count);
  const int pixels = static_cast<int>(rgba.size() / 4);
  const double other = 1.0 - static_cast<double>(most) / std::max(pixels, 1);
  detail = std::to_string(counts.size()) + " colours, " +
           std::to_string(static_cast<int>(other * 100.0)) + "% off the commonest";
  return counts.size() > 64 && other > 0.05;
}

inline void Capture(platform::Window& window, WindowBackend& backend, const std::string& path,
                    std::vector<platform::DrawItem>& draws) {
  window.CaptureNextFrame();
  backend.Frame();
  draws.clear();
  if (platform::Camera* camera = platform::Cameras::Main())
    draws = platform::BuildDrawList(*camera);
  const bool written =
      platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels());
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> back;
  std::string detail;
  const bool read = written && platform::Capture::ReadPng(path, w, h, back);
  Check(read && w == window.Width() && h == window.Height(), path + " is written at its size");
  const bool varied = read && Varied(back, detail);
  Check(varied, path + " is neither uniform nor only the clear colour (" + detail + ")");
  // Nobody sees the frames between two pictures: they run everything but the
  // renderer, which under the software rasteriser is most of a play test's time.
  window.SkipDrawingUntilCapture();
}

// A press on a button through its panel's pointer, at the button's centre.
inline void ClickOn(Script& script, const platform::ui::Element& button) {
  platform::ui::Panel* panel = button.OwnerPanel();
  if (panel == nullptr) return;
  const platform::Rect box = button.Layout();
  const platform::Vector2 at{box.X + box.Width / 2.0f, box.Y + box.Height / 2.0f};
  panel->PointerDown(platform::ui::MousePointerId, at, 0);
  panel->PointerUp(platform::ui::MousePointerId, at, 0);
  script.Frames(2);
}

// A person's click at an element's centre: the mouse moves there, presses
// and lifts (window pixels run up from the bottom).
inline void PressAt(Script& script, const platform::ui::Element& element) {
  const platform::ui::Panel* panel = element.OwnerPanel();
  if (panel == nullptr) return;
  const platform::Rect box = element.Layout();
  const platform::Vector2 centre =
      element.PanelTransform().Apply({box.X + box.Width / 2.0f, box.Y + box.Height / 2.0f});
  const float k = panel->ScaleFactor();
  const float height = static_cast<float>(platform::Screen::Height());
  script.Point({centre.x * k, height - centre.y * k});
  script.Frames(2).Press().Frames(2).Lift().Frames(3);
}

// The first kit button below `root` that reads `text`.
const ui::KitButton* ButtonReading(const platform::ui::Element& root, std::string_view text) {
  if (const auto* b = dynamic_cast<const ui::KitButton*>(&root); b != nullptr && b->Text() == text)
    return b;
  for (const auto& child : root.Children())
    if (const ui::KitButton* found = ButtonReading(*child, text)) return found;
  return nullptr;
}

inline const sim::PlayerState* Me() {
  game::SimRunner* runner = Runner();
  return runner != nullptr && runner->Loop() != nullptr
             ? runner->Loop()->World().FindPlayer(runner->PlayerId())
             : nullptr;
}

// Walks the mage onto a ground point on the keys, a frame at a time, or
// with `fingers` on the touch stick; with `there`, stops as soon as it holds
// (a solid prop's reach is met before its centre).
inline bool WalkTo(Script& script, float x, float y, game_testing::TouchScript* fingers = nullptr,
                   const std::function<bool()>& there = nullptr) {
  const auto stop = [&] {
    script.ReleaseAll();
    if (fingers != nullptr) fingers->Stick(sim::Vec2::Zero);
  };
  for (int f = 0; f < 900; ++f) {
    const sim::PlayerState* me = Me();
    if (me == nullptr) break;
    const float dx = x - sim::ToSingle(me->Position.X);
    const float dy = y - sim::ToSingle(me->Position.Y);
    // Within half a metre: inside the station's reach, and slow frames
    // (a big software-drawn window) step too far to come nearer.
    if (dx * dx + dy * dy < 0.25f || (there && there())) {
      stop();
      script.Frames(6);
      return true;
    }
    const int sx = dx > 0.3f ? 1 : (dx < -0.3f ? -1 : 0);
    const int sy = dy > 0.3f ? 1 : (dy < -0.3f ? -1 : 0);
    if (fingers != nullptr) {
      fingers->CasterPosition = me->Position;
      fingers->Stick(sim::Vec2(sim::SimScalar(sx), sim::SimScalar(sy)).Normalized());
    } else {
      script.Walk(sx, sy);
    }
    script.Frames();
  }
  stop();
  script.Frames(2);
  return false;
}

// From the hub, a pyromancer's run of `seed` with the three companions
// that seed gives.
inline void StartPyromancerRun(Script& script, int seed) {
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
  game::RunLaunch::QueueNew(seed);
  game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(seed);
  platform::Scenes::Load(game::SimRunner::RunSceneName);
  script.Frames(2);
}

inline int LiveBodies() {
  int bodies = 0;
  for (const auto* body : platform::Objects::FindAll<presentation::EnemyView>())
    if (body->EnemyId() != 0 && !body->IsDying()) ++bodies;
  return bodies;
}

// From the hub's start point into the rift's zone, until its countdown
// starts; whether it did.
inline bool WalkIntoRift(Script& script) {
  script.Walk(1, 0).Frames(17).Walk(0, 0).Frames(10).Walk(0, 1).Frames(60);
  script.Walk(-1, 0).Frames(17).Walk(0, 1);
  bool counting = false;
  for (int f = 0; f < 300 && !counting; ++f) {
    script.Frames();
    const sim::HubState* hub = World().Hub();
    counting = hub != nullptr && hub->Counting();
  }
  script.ReleaseAll();
  return counting;
}

// Holds the keys that walk the player toward the nearest living enemy,
// none once within about 0.7 m or with no enemy up.
inline void WalkToNearestEnemy(Script& script, int playerId) {
  const sim::PlayerState* self = World().FindPlayer(playerId);
  const sim::EnemyState* nearest = nullptr;
  float best = 1e9f;
  for (const auto& enemy : World().Enemies) {
    if (!enemy->Alive() || self == nullptr) continue;
    const float dx = sim::ToSingle(enemy->Position.X - self->Position.X);
    const float dy = sim::ToSingle(enemy->Position.Y - self->Position.Y);
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = enemy.get();
    }
  }
  if (nearest != nullptr && self != nullptr && best > 0.5f) {
    const float dx = sim::ToSingle(nearest->Position.X - self->Position.X);
    const float dy = sim::ToSingle(nearest->Position.Y - self->Position.Y);
    script.Walk(dx > 0.4f ? 1 : (dx < -0.4f ? -1 : 0), dy > 0.4f ? 1 : (dy < -0.4f ? -1 : 0));
  } else {
    script.Walk(0, 0);
  }
}

// The game's scenes and interface as tools/velmora registers them, with the
// local seat's input in a RoadInput.
inline void RegisterGame() {
  game::GameScenes::SetSceneDressing(presentation::DressGameScene);
  game::GameScenes::SetInterfaceDressing([](platform::GameObject& runner) {
    ui::AddHudView(runner);
    ui::AddHubView(runner);
    ui::AddScreensView(runner, [] { return std::make_unique<presentation::CardPreviewSet>(); });
    ui::AddMenuView(runner);
  });
  ui::MenuView::AddStartUpHooks();
  ui::InstallReportTreeGraph();
  game::GameScenes::Register(
      std::make_shared<const game::HubData>(game::HubCourtyard()),
      [](platform::GameObject& runner) -> std::shared_ptr<game::LocalInput> {
        return std::make_shared<RoadInput>(game::PlayerInputSource::AddTo(runner));
      });
  const std::vector<std::string> arguments;
  game::GameScenes::AddStartUpHooks(arguments);
}

}  // namespace window_play

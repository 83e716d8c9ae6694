// The game's real scenes in a real window, driven through SDL's own event
// queue with the key and mouse script; needs a display server (run it
// under xvfb-run). It checks, in order: a 3.3 core context and no GL
// error; hub.png at frame 60, neither uniform nor only the clear colour, on
// a frame whose draw list holds the mage and the courtyard's pieces; a
// second of W moving the player north by 30 ticks of movement; the rift
// zone starting the 90-tick countdown and "DungeonRoom" loading with seats
// 2 to 4 bots; floor-intro.png, taken 1 s into the floor intro, drawn from
// the overview. Then it times frames in the hub and in room 1 of seed 1,
// writes enemies.png once three enemy bodies stand in that room,
// spells.png once it draws two live effect views, hud.png once the intro
// is over and the HUD shows the local player's vitals, touch.png with the
// touch preview's on-screen controls around an inset safe area, and overlays.png once
// damage numbers and the local player's bar show over the fight; then
// revive-ring.png with a revive ring staged at the local player's feet, drawn
// by its own shader, its sweep ember-red where it has filled. Past hub.png
// only the frames it writes and those it times are drawn: the software
// renderer would spend most of the test on frames nobody sees.
//   velmora_window_test --out FOLDER
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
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
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/ReviveLook.h"
#include "presentation/players/revive/ReviveViews.h"
#include "presentation/rooms/FloorIntroLook.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/FloorIntroRules.h"
#include "tests/game/input/KeyMouseScript.h"
#include "ui/hudview/HudView.h"
#include "ui/overlays/EnemyOverlay.h"
#include "ui/overlays/PlayerBars.h"
#include "ui/touch/MobileControls.h"

namespace {

// Every piece of the courtyard sits under the room view's root object.
constexpr std::string_view kCourtyardRoot = "Room View";
// The player views are made under the world view's object.
constexpr std::string_view kMageRoot = "WorldView/";

// The window as the script's backend: keys and buttons go onto SDL's event
// queue, frames are the window's own (each 1/60 s of game time under the
// fixed capture rate).
class WindowBackend {
 public:
  explicit WindowBackend(platform::Window& window) : _window(window) {}
  void KeyDown(platform::Key key) { _window.PushKey(key, true); }
  void KeyUp(platform::Key key) { _window.PushKey(key, false); }
  void MouseMove(platform::Vector2 pixel) { _window.PushMouseMove(pixel); }
  void MouseDown(platform::MouseButton button) { _window.PushMouseButton(button, true); }
  void MouseUp(platform::MouseButton button) { _window.PushMouseButton(button, false); }
  void Step(double, int frames) {
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Frame() {
    ++_frames;
    _window.Frame();
  }
  int Frames() const noexcept { return _frames; }

 private:
  platform::Window& _window;
  int _frames = 0;
};

using Script = game::test::BasicKeyMouseScript<WindowBackend>;

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }

const sim::SimWorld& World() { return Runner()->Loop()->World(); }

const sim::PlayerState& LocalPlayer() { return *World().FindPlayer(Runner()->PlayerId()); }

int CountDraws(const std::vector<platform::DrawItem>& items, std::string_view root) {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const auto& item) {
    return item.Path.find(root) != std::string::npos;
  }));
}

// Neither one colour nor only the clear colour: a fair share of pixels
// differ from the commonest one, and there are many colours.
bool Varied(const std::vector<std::uint8_t>& rgba, std::string& detail) {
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

bool Capture(platform::Window& window, WindowBackend& backend, const std::string& path,
             std::vector<platform::DrawItem>& draws) {
  window.CaptureNextFrame();
  backend.Frame();
  if (platform::Camera* camera = platform::Cameras::Main())
    draws = platform::BuildDrawList(*camera);
  const auto& pixels = window.CapturedPixels();
  if (!platform::Capture::WritePng(path, window.Width(), window.Height(), pixels)) return false;
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> back;
  std::string detail;
  const bool read = platform::Capture::ReadPng(path, w, h, back);
  Check(read && w == window.Width() && h == window.Height(), path + " reads back at its size");
  const bool varied = read && Varied(back, detail);
  Check(varied, path + " is neither uniform nor only the clear colour (" + detail + ")");
  window.SkipDrawingUntilCapture();
  return true;
}

// Mean real milliseconds a frame over the next count frames, each drawn.
double TimeFrames(platform::Window& window, WindowBackend& backend, int count) {
  window.ResumeDrawing();
  const auto start = std::chrono::steady_clock::now();
  backend.Step(0.0, count);
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  window.SkipDrawingUntilCapture();
  return spent.count() / count;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora window test",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    Check(window.ContextMajor() * 10 + window.ContextMinor() >= 33 && window.CoreProfile(),
          "an OpenGL 3.3 core context (" + window.Renderer() + ")");
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
    game::GameScenes::SetInterfaceDressing(ui::AddHudView);
    game::GameScenes::Register(
        std::make_shared<const game::HubData>(game::HubCourtyard()),
        [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
    const std::vector<std::string> arguments;
    game::GameScenes::AddStartUpHooks(arguments);
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    WindowBackend backend(window);
    Script script(backend);

    // The hub at frame 60, every frame to it drawn (its lamps light
    // differently otherwise).
    script.Frames(59);
    std::vector<platform::DrawItem> draws;
    Check(Capture(window, backend, out + "/hub.png", draws), "hub.png is written");
    Check(backend.Frames() == 60, "hub.png is frame 60");
    Check(CountDraws(draws, kMageRoot) > 0,
          "the frame draws the mage (" + std::to_string(CountDraws(draws, kMageRoot)) + " draws)");
    Check(CountDraws(draws, kCourtyardRoot) > 0,
          "the frame draws the courtyard's pieces (" +
              std::to_string(CountDraws(draws, kCourtyardRoot)) + " draws)");
    const auto errors = window.TakeGlErrors();
    Check(errors.empty(), "no GL error (" + std::to_string(errors.size()) + ")");

    // Out of the pedestals' way, then a second of W.
    script.Walk(1, 0).Frames(17).Walk(0, 0).Frames(10);
    const float startY = sim::ToSingle(LocalPlayer().Position.Y);
    const int startTick = World().Tick;
    script.Walk(0, 1).Frames(60).Walk(0, 0).Frames(4);
    const float moved = sim::ToSingle(LocalPlayer().Position.Y) - startY;
    const float perTick = sim::ToSingle(sim::Tuning::PlayerSpeed * sim::Tuning::TickSeconds);
    char line[160];
    std::snprintf(line, sizeof line, "a second of W moves the player %.3f m north (30 ticks: %.3f)",
                  static_cast<double>(moved), static_cast<double>(30.0f * perTick));
    Check(std::abs(moved - 30.0f * perTick) <= perTick + 1e-3f, line);
    Check(World().Tick - startTick >= 60 / 2, "the hub stepped 30 ticks a second");
    const double hubFrame = TimeFrames(window, backend, 40);

    // Into the rift's zone: the countdown, then the run scene.
    script.Walk(-1, 0).Frames(17).Walk(0, 1);
    int counting = -1;
    for (int f = 0; f < 240 && counting < 0; ++f) {
      script.Frames();
      const sim::HubState* hub = World().Hub();
      if (hub != nullptr && hub->Counting()) counting = World().Tick;
    }
    script.ReleaseAll();
    Check(counting >= 0, "walking into the rift zone starts the countdown");
    if (counting >= 0)
      Check(World().Hub()->CountdownEndTick - counting == 90,
            "the countdown is 90 ticks (" +
                std::to_string(World().Hub()->CountdownEndTick - counting) + ")");
    for (int f = 0; f < 400 && platform::Scenes::ActiveName() != game::SimRunner::RunSceneName; ++f)
      script.Frames();
    Check(platform::Scenes::ActiveName() == game::SimRunner::RunSceneName, "DungeonRoom loads");
    const sim::RunState* run = Runner() != nullptr ? Runner()->Run() : nullptr;
    Check(run != nullptr && run->Players.size() == 4, "the run seats four players");
    if (run != nullptr && run->Players.size() == 4) {
      bool bots = !run->IsBot(run->Players[0]->PlayerId);
      for (std::size_t i = 1; i < 4; ++i) bots = bots && run->IsBot(run->Players[i]->PlayerId);
      Check(bots, "seats 2 to 4 are bots, seat 1 the player");
    }

    // One second into the floor intro.
    float elapsed = 0.0f;
    for (int f = 0; f < 200; ++f) {
      const sim::SimWorld& world = World();
      elapsed = sim::ToSingle(sim::FloorIntroRules::Elapsed(&world, sim::SimScalar(world.Tick)));
      if (elapsed >= 1.0f - 1.0f / 60.0f) break;
      script.Frames();
    }
    Check(sim::FloorIntroRules::Active(&World(), sim::SimScalar(World().Tick)),
          "the floor intro holds the room");
    Check(Capture(window, backend, out + "/floor-intro.png", draws), "floor-intro.png is written");
    {
      const sim::SimWorld& world = World();
      elapsed = sim::ToSingle(sim::FloorIntroRules::Elapsed(&world, sim::SimScalar(world.Tick)));
      std::snprintf(line, sizeof line, "floor-intro.png is %.2f s into the intro, blend %.2f",
                    static_cast<double>(elapsed),
                    static_cast<double>(presentation::FloorIntroLook::CameraBlend(elapsed)));
      Check(std::abs(elapsed - 1.0f) < 0.05f &&
                presentation::FloorIntroLook::CameraBlend(elapsed) == 0.0f,
            line);
      auto* rig = platform::Objects::FindFirst<presentation::CameraRig>();
      platform::Camera* camera = platform::Cameras::Main();
      if (rig != nullptr && camera != nullptr && world.Run != nullptr && world.Run->Layout) {
        const platform::Bounds bounds =
            presentation::FloorIntroLook::OverviewBounds(*world.Run->Layout);
        const platform::Vector3 centre{bounds.Center.x, 0.0f, bounds.Center.z};
        const float fit =
            std::max(presentation::CameraRig::FitDistance(bounds, centre, rig->PitchDegrees(),
                                                          camera->FieldOfView(), camera->Aspect()) *
                         1.08f,
                     rig->Distance());
        const platform::Vector3 expected =
            presentation::CameraRig::DesiredPosition(centre, rig->PitchDegrees(), fit);
        const platform::Vector3 at = rig->Transform().Position();
        const float off = glm::length(at - expected);
        std::snprintf(line, sizeof line,
                      "the camera frames the overview (%.1f m out, %.2f m from its spot)",
                      static_cast<double>(fit), static_cast<double>(off));
        Check(off < 0.5f && fit > rig->Distance(), line);
      }
    }
    const auto runErrors = window.TakeGlErrors();
    Check(runErrors.empty(), "no GL error in the run");

    // Room 1 of seed 1, for its frame time.
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueNew(1);
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    script.Frames(2);
    const sim::RunState* seeded = Runner() != nullptr ? Runner()->Run() : nullptr;
    Check(seeded != nullptr && seeded->RunSeed == 1 && seeded->Room == 1, "room 1 of seed 1");
    script.Frames(20);
    const double roomFrame = TimeFrames(window, backend, 60);
    std::printf("frame time at %dx%d: hub %.1f ms, room 1 of seed 1 %.1f ms\n", window.Width(),
                window.Height(), hubFrame, roomFrame);

    // Room 1's enemies: enemies.png once three bodies stand in the room.
    int bodies = 0;
    for (int f = 0; f < 900 && bodies < 3; ++f) {
      script.Frames();
      bodies = 0;
      for (const auto* body : platform::Objects::FindAll<presentation::EnemyView>())
        if (body->EnemyId() != 0 && !body->IsDying()) ++bodies;
    }
    Check(bodies >= 3, "three enemy bodies in room 1 (" + std::to_string(bodies) + ")");
    Check(Capture(window, backend, out + "/enemies.png", draws), "enemies.png is written");

    // The room's fight: spells.png on a frame that draws two live effects.
    int live = 0;
    for (int f = 0; f < 1500 && live < 2; ++f) {
      script.Frames();
      const auto* view = platform::Objects::FindFirst<presentation::WorldView>();
      live = view != nullptr ? view->EffectViewCount() : 0;
    }
    Check(live >= 2, "two live effect views in room 1 (" + std::to_string(live) + ")");
    Check(Capture(window, backend, out + "/spells.png", draws), "spells.png is written");

    // The HUD over room 1: the vitals, the ability row and the party list.
    for (int f = 0; f < 600 && sim::FloorIntroRules::Active(&World(), sim::SimScalar(World().Tick));
         ++f)
      script.Frames();
    script.Frames(30);
    const auto* hud = platform::Objects::FindFirst<ui::HudView>();
    Check(hud != nullptr && hud->Built(), "the run scene carries a built HUD");
    if (hud != nullptr && hud->Built()) {
      Check(hud->Vitals()->HealthText().Text().find(" / ") != std::string::npos,
            "the vitals show the local mage's health (" + hud->Vitals()->HealthText().Text() + ")");
      Check(hud->Party()->Shown() == 3,
            "the party list shows three bot rows (" + std::to_string(hud->Party()->Shown()) + ")");
    }
    Check(Capture(window, backend, out + "/hud.png", draws), "hud.png is written");

    // The touch preview: the HUD hosts the on-screen controls, laid out
    // around a phone-like safe area with a gap on each side.
    game::MobileInputMode::SetPreview(true);
    platform::Screen::SetSafeArea(platform::Rect{60.0f, 30.0f,
                                                 static_cast<float>(window.Width()) - 120.0f,
                                                 static_cast<float>(window.Height()) - 30.0f});
    script.Frames(4);
    Check(hud != nullptr && hud->TouchControls() != nullptr && hud->TouchControls()->Shown(),
          "the touch preview shows the on-screen controls");
    Check(Capture(window, backend, out + "/touch.png", draws), "touch.png is written");
    platform::Screen::SetSafeArea(std::nullopt);
    game::MobileInputMode::Reset();
    script.Frames(2);
    Check(hud == nullptr || hud->TouchControls() == nullptr,
          "the controls go when the preview ends");

    // The overlays over room 1's fight: overlays.png on a frame with live
    // damage numbers and the local player's bar, whose box is not one colour.
    const auto* overlay = platform::Objects::FindFirst<ui::EnemyOverlay>();
    const auto* bars = platform::Objects::FindFirst<ui::PlayerBars>();
    for (int f = 0; f < 1500 && overlay != nullptr && overlay->ShownNumbers() < 3; ++f)
      script.Frames();
    Check(overlay != nullptr && overlay->ShownNumbers() >= 1,
          "live damage numbers over room 1 (" +
              std::to_string(overlay != nullptr ? overlay->ShownNumbers() : 0) + ")");
    Check(Capture(window, backend, out + "/overlays.png", draws), "overlays.png is written");
    const auto* localBar =
        bars != nullptr && Runner() != nullptr ? bars->BarOf(Runner()->PlayerId()) : nullptr;
    Check(localBar != nullptr, "the local player has an over-head bar");
    if (localBar != nullptr && localBar->Root->OwnerPanel() != nullptr) {
      const float scale = localBar->Root->OwnerPanel()->ScaleFactor();
      const platform::Rect box = localBar->Segments->Layout();
      int w = 0;
      int h = 0;
      std::vector<std::uint8_t> png;
      std::set<std::uint32_t> colours;
      if (platform::Capture::ReadPng(out + "/overlays.png", w, h, png))
        for (int y = static_cast<int>(box.Y * scale); y < static_cast<int>(box.YMax() * scale); ++y)
          for (int x = static_cast<int>(box.X * scale); x < static_cast<int>(box.XMax() * scale);
               ++x) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            colours.insert((std::uint32_t{png[i]} << 16) | (std::uint32_t{png[i + 1]} << 8) |
                           png[i + 2]);
          }
      Check(colours.size() > 1, "the local bar's box in overlays.png has " +
                                    std::to_string(colours.size()) + " colours");
    }

    // A revive ring at the local player's feet, 60 % filled: the sweep runs
    // clockwise from the ring's top (+z), so its +x side has filled.
    {
      auto& holder = platform::GameObject::Create("RingStage");
      presentation::ReviveRing ring(2.0f, &holder.Transform());
      const platform::Vector3 feet = game::SimSpace::ToWorld(LocalPlayer().Position, 0.0f);
      ring.Feed(true, feet, 0.6f);
      for (int f = 0; f < 24; ++f) {
        ring.Step(static_cast<float>(f) / 60.0f, 1.0f / 60.0f);
        script.Frames();
      }
      ring.Step(0.4f, 1.0f / 60.0f);
      Check(Capture(window, backend, out + "/revive-ring.png", draws),
            "revive-ring.png is written");
      Check(CountDraws(draws, "ReviveRing") == 1,
            "the frame draws the revive ring (" + std::to_string(CountDraws(draws, "ReviveRing")) +
                " draws)");
      const auto ringErrors = window.TakeGlErrors();
      Check(ringErrors.empty(), "no GL error drawing the revive ring");
      int w = 0;
      int h = 0;
      std::vector<std::uint8_t> png;
      const platform::Camera* camera = platform::Cameras::Main();
      if (camera != nullptr && platform::Capture::ReadPng(out + "/revive-ring.png", w, h, png)) {
        const platform::Vector3 at = camera->WorldToScreenPoint(
            feet + platform::Vector3{2.0f, presentation::ReviveLook::RingHeight, 0.0f});
        const int x = static_cast<int>(at.x);
        const int y = h - 1 - static_cast<int>(at.y);
        if (x >= 0 && y >= 0 && x < w && y < h) {
          const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
          std::snprintf(line, sizeof line, "the filled sweep at (%d, %d) is ember (%d, %d, %d)", x,
                        y, png[i], png[i + 1], png[i + 2]);
          Check(png[i] > 140 && png[i] > png[i + 2] + 40, line);
        } else {
          Check(false, "the ring's sweep is on screen");
        }
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "window test: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "window test passed" : "window test FAILED");
  return failures == 0 ? 0 : 1;
}

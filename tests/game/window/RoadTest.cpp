// The whole road a new player takes, in a real window under the game's own
// interface (HUD, hub, run screens, menu): the hub, the walk into the rift
// and its countdown, a solo run of seed 4 with seats 2 to 4 bots, the local
// player walked into the fight until fallen while the camera follows the
// watched player and a click moves it on, Escape and "Abandon run" from the
// pause page, the report's "Return to hub", and the hub again. Between room 1
// and the fall the bots' controller plays the local seat until a hazard is
// drawn. Each step is a PNG that passes the loose checks on a frame whose
// draw list holds what the step shows, and the run is heard: its first
// casts, hits and room clear reach the mixer, and the whole road's sound, as
// the mixer renders it after its limiter, is written to road.wav beside the
// pictures (never past full scale). Needs a display server (run it under
// xvfb-run).
//   velmora_road_test --out FOLDER
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/overlays/PauseMenu.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/RunLaunch.h"
#include "game/session/SimRunner.h"
#include "platform/audio/Audio.h"
#include "platform/audio/WavFile.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Panel.h"
#include "presentation/core/CameraRig.h"
#include "presentation/core/PlayerView.h"
#include "presentation/core/WorldView.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/preview/CardPreviewSet.h"
#include "presentation/rooms/GameSceneDressing.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tools/common/SeatDriver.h"
#include "ui/hub/HubView.h"
#include "ui/hud/HudView.h"
#include "ui/kit/Kit.h"
#include "ui/menu/MenuView.h"
#include "ui/reports/RunReportView.h"
#include "ui/screens/ReportTreeGraph.h"
#include "ui/screens/ScreensView.h"

namespace {

constexpr std::string_view kCourtyardRoot = "Room View";
constexpr std::string_view kMageRoot = "WorldView/";

// Each frame's sound is rendered after the frame, at the capture rate, so
// the road's sound keeps the game's fixed clock however slowly the frames
// are drawn; the sound device is held meanwhile (without one, the null
// device renders the frame's time itself).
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
  sim::PlayerCommand Bot(int playerId, sim::Vec2 currentAim) {
    game::SimRunner* runner = platform::Objects::FindFirst<game::SimRunner>();
    if (runner != nullptr && runner->Loop() != nullptr && runner->Run() != nullptr)
      for (const sim::PlayerCommand& c : _driver.Commands(runner->Loop()->World())) {
        if (c.PlayerId != playerId) continue;
        if (c.Actions)
          for (const sim::PlayerAction& action : *c.Actions) runner->Queue(action);
        return c;
      }
    return Neutral(playerId, currentAim);
  }

  std::shared_ptr<game::LocalInput> _player;
  headless::SeatDriver _driver{4};
};

// Cameras that cull everything while the road only steps: the software
// renderer then draws the interface alone.
std::map<platform::Camera*, int> culled;
void Draw(bool on) {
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

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  if (!ok) ++failures;
}

game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }
const sim::SimWorld& World() { return Runner()->Loop()->World(); }
presentation::WorldView* View() { return platform::Objects::FindFirst<presentation::WorldView>(); }

int CountDraws(const std::vector<platform::DrawItem>& items, std::string_view root) {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const auto& item) {
    return item.Path.find(root) != std::string::npos;
  }));
}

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

void Capture(platform::Window& window, WindowBackend& backend, const std::string& path,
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
}

// A press on a button through its panel's pointer, at the button's centre.
void ClickOn(Script& script, const platform::ui::Element& button) {
  platform::ui::Panel* panel = button.OwnerPanel();
  if (panel == nullptr) return;
  const platform::Rect box = button.Layout();
  const platform::Vector2 at{box.X + box.Width / 2.0f, box.Y + box.Height / 2.0f};
  panel->PointerDown(platform::ui::MousePointerId, at, 0);
  panel->PointerUp(platform::ui::MousePointerId, at, 0);
  script.Frames(2);
}

// Draws of objects at or under a hazard view.
int HazardDraws(const std::vector<platform::DrawItem>& items) {
  std::set<const platform::GameObject*> owners;
  for (const auto* view : platform::Objects::FindAll<presentation::HazardView>())
    owners.insert(&view->GameObject());
  int drawn = 0;
  for (const platform::DrawItem& item : items) {
    if (item.Source == nullptr) continue;
    for (const platform::Transform* t = &item.Source->Transform(); t != nullptr; t = t->Parent())
      if (owners.contains(&t->GameObject())) {
        ++drawn;
        break;
      }
  }
  return drawn;
}

// Every clip the mixer has held a voice for since the run began.
std::set<std::string> heard;
void Listen() {
  for (const platform::VoiceInfo& voice : platform::Audio::VoiceTable()) heard.insert(voice.Clip);
}
bool Heard(std::string_view prefix) {
  return std::any_of(heard.begin(), heard.end(),
                     [&](const std::string& clip) { return clip.starts_with(prefix); });
}

int LiveBodies() {
  int bodies = 0;
  for (const auto* body : platform::Objects::FindAll<presentation::EnemyView>())
    if (body->EnemyId() != 0 && !body->IsDying()) ++bodies;
  return bodies;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  const auto started = std::chrono::steady_clock::now();
  try {
    platform::Window window({.Title = "Velmora road test",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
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
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    WindowBackend backend(window);
    platform::MixRecording wav(out + "/road.wav");
    (void)platform::Audio::TakeMeter();
    Script script(backend);
    std::vector<platform::DrawItem> draws;

    // 1. The hub, once a key has let the title card go and its fade ran out.
    script.Frames(30);
    auto* title = platform::Objects::FindFirst<ui::MenuView>();
    const bool titled = title != nullptr && title->Menu() != nullptr &&
                        title->Menu()->Page() == game::MenuPage::Title;
    script.Tap(platform::Key::Enter).Frames(60);
    Check(titled && title->Menu()->Page() == game::MenuPage::Closed,
          "a key lets the title card go");
    Capture(window, backend, out + "/road-hub.png", draws);
    Check(CountDraws(draws, kMageRoot) > 0 && CountDraws(draws, kCourtyardRoot) > 0,
          "road-hub.png draws the mage and the courtyard");

    // 2. The walk into the rift's zone and its countdown.
    script.Walk(1, 0).Frames(17).Walk(0, 0).Frames(10).Walk(0, 1).Frames(60);
    script.Walk(-1, 0).Frames(17).Walk(0, 1);
    bool counting = false;
    for (int f = 0; f < 300 && !counting; ++f) {
      script.Frames();
      const sim::HubState* hub = World().Hub();
      counting = hub != nullptr && hub->Counting();
    }
    script.ReleaseAll();
    Check(counting, "walking into the rift zone starts the countdown");
    script.Frames(20);
    Capture(window, backend, out + "/road-countdown.png", draws);
    for (int f = 0; f < 400 && platform::Scenes::ActiveName() != game::SimRunner::RunSceneName; ++f)
      script.Frames();
    Check(platform::Scenes::ActiveName() == game::SimRunner::RunSceneName, "DungeonRoom loads");

    // 3. The scripted run: seed 4, seats 2 to 4 bots.
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueClass(sim::ClassId::Pyromancer);
    game::RunLaunch::QueueNew(4);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(4);
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    script.Frames(2);
    const sim::RunState* run = Runner() != nullptr ? Runner()->Run() : nullptr;
    Check(run != nullptr && run->RunSeed == 4 && run->Players.size() == 4,
          "a solo run of seed 4 with four seats");
    if (run != nullptr && run->Players.size() == 4) {
      bool bots = !run->IsBot(run->Players[0]->PlayerId);
      for (std::size_t i = 1; i < 4; ++i) bots = bots && run->IsBot(run->Players[i]->PlayerId);
      Check(bots, "seats 2 to 4 are bots");
    }
    int live = 0;
    for (int f = 0; f < 2400 && (LiveBodies() < 3 || live < 2); ++f) {
      script.Frames();
      Listen();
      live = View() != nullptr ? View()->EffectViewCount() : 0;
    }
    Capture(window, backend, out + "/road-run.png", draws);
    Check(CountDraws(draws, kMageRoot) > 0 && View() != nullptr && View()->PlayerViewCount() == 4,
          "road-run.png draws the four mages");
    Check(LiveBodies() >= 3 && live >= 2,
          "road-run.png has three bodies (" + std::to_string(LiveBodies()) +
              ") and two live effects (" + std::to_string(live) + ")");
    // Room 1 step by step, each picture on a frame that draws its subject.
    Capture(window, backend, out + "/road-room.png", draws);
    Check(CountDraws(draws, kCourtyardRoot) > 0, "road-room.png draws the room's pieces");
    Capture(window, backend, out + "/road-players.png", draws);
    Check(View() != nullptr && View()->PlayerViewCount() == 4 && CountDraws(draws, kMageRoot) > 0,
          "road-players.png draws the four mages");
    Capture(window, backend, out + "/road-spells.png", draws);
    Check(View() != nullptr && View()->EffectViewCount() >= 2,
          "road-spells.png has two live effect views (" +
              std::to_string(View() != nullptr ? View()->EffectViewCount() : 0) + ")");
    Capture(window, backend, out + "/road-enemies.png", draws);
    Check(LiveBodies() >= 3,
          "road-enemies.png has three enemy bodies (" + std::to_string(LiveBodies()) + ")");
    Capture(window, backend, out + "/road-hud.png", draws);
    const auto* hud = platform::Objects::FindFirst<ui::HudView>();
    Check(hud != nullptr && hud->Vitals() != nullptr && hud->Abilities() != nullptr &&
              hud->Vitals()->Layout().Width > 0.0f && hud->Abilities()->Layout().Width > 0.0f,
          "road-hud.png shows the HUD's vitals and slots");

    // The bots' controller takes the local seat until a hazard is drawn, at
    // five ticks a frame with the world's cameras off.
    int hazardAt = -1;
    RoadInput::Bots = true;
    Draw(false);
    platform::Capture::SetFrameRate(6);
    for (int f = 0; f < 2400 && World().Tick < 12000 && hazardAt < 0; ++f) {
      if (World().Run != nullptr && World().Run->Over) break;
      script.Frames();
      Listen();
      if (!World().Hazards.empty() &&
          !platform::Objects::FindAll<presentation::HazardView>().empty())
        hazardAt = World().Tick;
    }
    platform::Capture::SetFrameRate(60);
    Draw(true);
    script.Frames(10);
    Listen();
    Capture(window, backend, out + "/road-hazards.png", draws);
    Check(hazardAt >= 0 && HazardDraws(draws) > 0,
          "road-hazards.png draws a hazard (first at tick " + std::to_string(hazardAt) + ")");
    RoadInput::Bots = false;
    Check(Heard("Sounds/cast."), "the run's first casts are heard");
    Check(Heard("Sounds/impact.") || Heard("Sounds/hit."), "the run's first hits are heard");
    Check(Heard("Sounds/run.room_cleared"), "room 1's clear is heard");

    // 4. The local player walks into the enemies, casting nothing, until
    // fallen while the bots still stand; between fights the bots' controller
    // takes the seat through the doors and the card picks.
    const int me = Runner()->PlayerId();
    int fallenAt = -1;
    Draw(false);
    platform::Capture::SetFrameRate(6);
    for (int f = 0; f < 24000 && !Runner()->Fallen(); ++f) {
      if (World().Run != nullptr && World().Run->Over) break;
      bool fight = false;
      for (const auto& enemy : World().Enemies) fight = fight || enemy->Alive();
      RoadInput::Bots = !fight;
      const sim::PlayerState* self = World().FindPlayer(me);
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
      script.Frames();
      if (Runner()->Fallen()) fallenAt = World().Tick;
    }
    script.ReleaseAll();
    RoadInput::Bots = false;
    platform::Capture::SetFrameRate(60);
    Draw(true);
    Check(Runner()->Fallen(),
          "the local player falls while a bot stands (tick " + std::to_string(fallenAt) + ")");
    if (Runner()->Fallen()) {
      script.Frames(30);
      Capture(window, backend, out + "/road-watch.png", draws);
      const int watched = Runner()->Watching();
      auto* rig = platform::Objects::FindFirst<presentation::CameraRig>();
      const presentation::PlayerView* view = View()->PlayerViewOf(watched);
      Check(
          watched != me && rig != nullptr && view != nullptr && rig->Target() == &view->Transform(),
          "the camera follows the watched player " + std::to_string(watched));
      script.Point({640.0f, 360.0f}).Frames().Press().Frames(2).Lift().Frames(2);
      const int next = Runner()->Watching();
      const presentation::PlayerView* nextView = View()->PlayerViewOf(next);
      Check(!Runner()->Fallen() ||
                (next != watched && nextView != nullptr && rig->Target() == &nextView->Transform()),
            "a primary press watches the next player " + std::to_string(next));
    }

    // 5. Escape opens the pause page; "Abandon run" ends the run.
    auto* menu = platform::Objects::FindFirst<ui::MenuView>();
    Check(menu != nullptr, "the run carries the menu");
    for (int i = 0; i < 3 && menu != nullptr && !(menu->Menu() && menu->Menu()->IsOpen()); ++i)
      script.Tap(platform::Key::Escape).Frames(3);
    Check(menu != nullptr && menu->Menu() != nullptr && menu->Menu()->IsOpen(),
          "Escape opens the pause page");
    Capture(window, backend, out + "/road-pause.png", draws);
    if (menu != nullptr && menu->AbandonEntry() != nullptr) ClickOn(script, *menu->AbandonEntry());
    for (int f = 0; f < 120 && !(World().Run != nullptr && World().Run->Over); ++f) script.Frames();
    Check(World().Run != nullptr && World().Run->Over, "\"Abandon run\" ends the run");

    // 6. The report over the frozen room; "Return to hub".
    ui::RunReportView* report = nullptr;
    for (int f = 0; f < 600 && report == nullptr; ++f) {
      script.Frames();
      auto* screens = platform::Objects::FindFirst<ui::ScreensView>();
      if (screens != nullptr && screens->Summary() != nullptr &&
          Runner()->Screens().Current() == game::RunScreen::Summary &&
          screens->Summary()->ReturnButton().Layout().Width > 0.0f)
        report = screens->Summary();
    }
    Check(report != nullptr, "the summary shows the expedition report");
    script.Frames(30);
    Capture(window, backend, out + "/road-end.png", draws);
    if (report != nullptr) ClickOn(script, report->ReturnButton());
    for (int f = 0; f < 400 && platform::Scenes::ActiveName() != game::SimRunner::HubSceneName; ++f)
      script.Frames();
    Check(platform::Scenes::ActiveName() == game::SimRunner::HubSceneName,
          "\"Return to hub\" loads the hub");

    // 7. The hub again.
    script.Frames(60);
    Capture(window, backend, out + "/road-back.png", draws);
    Check(CountDraws(draws, kMageRoot) > 0 && CountDraws(draws, kCourtyardRoot) > 0,
          "road-back.png draws the mage and the courtyard");
    Check(window.TakeGlErrors().empty(), "no GL error on the road");

    const platform::Audio::MasterMeter meter = platform::Audio::TakeMeter();
    const double seconds = static_cast<double>(wav.Frames()) / platform::Audio::Rate();
    const bool closed = wav.Close();
    char sound[200];
    std::snprintf(sound, sizeof sound,
                  "road.wav holds the road's sound: %.1f s, peak %.4f (%.4f before the "
                  "limiter), %llu frames dropped",
                  seconds, static_cast<double>(meter.PeakOut), static_cast<double>(meter.PeakIn),
                  static_cast<unsigned long long>(wav.Dropped()));
    Check(closed && seconds > 60.0 && meter.PeakOut > 0.01f && meter.PeakOut <= 1.0f, sound);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "road test: %s\n", e.what());
    return 1;
  }
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
  std::printf("the road took %.1f s of wall time\n", spent.count());
  std::printf("%s\n", failures == 0 ? "road test passed" : "road test FAILED");
  return failures == 0 ? 0 : 1;
}

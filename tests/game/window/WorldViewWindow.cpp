// A solo run in a window of the game's own size (1280 x 720), watched
// through the world view: mid-fight the window system unmaps the window and
// maps it again (xdotool, as a desktop minimises and restores it; SDL reports
// both) and every living enemy is drawn on the first frame back
// (resume.png). The local Stormcaller holds Q, a Frost Nova, and E, an Arc
// Lightning, with the mouse on the nearest enemy, as a person would.
// On the way it keeps a frame just after a spawn warning
// (spawn-warning.png, and the warning's neighbourhood enlarged four times in
// spawn-warning-zoom.png), and, when the fight has them, after a reaction
// burst (reaction.png) and once a Frost Nova's frost crack lies on the floor
// (floor-mark.png). Next, in a demolition room, a Fireball sets a barrel off
// and a second later its blast's scorch lies on the floor (scorch.png,
// scorch-zoom.png). Then the mage walks from the hub into practice and up to
// the three dummies, which stand 4 m apart and never move: an Arc Lightning
// strikes one and hops across open floor to the next (arc.png, arc-zoom.png).
// Last, the stress sandbox's Forge room: the camera drawn in on the boss's
// entrance (boss-intro.png).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "game/diagnostics/StressMode.h"
#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/ScreenFlow.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/GroundMarks.h"
#include "presentation/scene/GameSceneDressing.h"
#include "presentation/world/WorldView.h"
#include "sim/Simulation.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HubState.h"
#include "sim/core/records/PlayerState.h"
#include "ui/hudview/HudView.h"

namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

game::SimRunner* Runner() { return platform::Objects::FindFirst<game::SimRunner>(); }
presentation::WorldView* View() { return platform::Objects::FindFirst<presentation::WorldView>(); }
const sim::SimWorld& World() { return Runner()->Loop()->World(); }

std::vector<int> Living() {
  std::vector<int> ids;
  for (const auto& enemy : World().Enemies)
    if (enemy->Alive()) ids.push_back(enemy->Id);
  return ids;
}

// The window as the window system knows it: the X id xdotool finds by its
// title, empty when it finds none.
std::string WindowSystemId(const char* title) {
  const std::string command = std::string("xdotool search --name '^") + title + "$' 2>/dev/null";
  std::string id;
  if (FILE* found = popen(command.c_str(), "r")) {
    char line[64] = {};
    if (std::fgets(line, sizeof line, found) != nullptr) id = line;
    pclose(found);
  }
  while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
  return id;
}

// What a desktop does to a minimised window and back, from outside the
// game: with no window manager on the test's display the window system
// unmaps and maps the window itself (--sync waits until it has), and SDL
// turns those into its minimise and restore events.
bool WindowSystem(const char* verb, const std::string& id) {
  const std::string command = std::string("xdotool ") + verb + " --sync " + id;
  return !id.empty() && std::system(command.c_str()) == 0;
}

// The mouse on a point of the floor (the window and the camera both count
// pixels from the bottom left).
void AimAt(platform::Window& window, sim::Vec2 point) {
  if (const platform::Camera* camera = platform::Cameras::Main()) {
    const platform::Vector3 at = camera->WorldToScreenPoint(game::SimSpace::ToWorld(point, 0.0f));
    window.PushMouseMove({at.x, at.y});
  }
}

// The living enemy nearest the local mage that a test accepts; null when
// none lives.
template <class Accepts>
const sim::EnemyState* Nearest(Accepts accepts) {
  const sim::PlayerState* self = World().FindPlayer(Runner()->LocalPlayerId());
  if (self == nullptr) return nullptr;
  const sim::EnemyState* nearest = nullptr;
  sim::SimScalar best = sim::SimScalar::Zero;
  for (const auto& enemy : World().Enemies) {
    if (!enemy->Alive() || !accepts(*enemy)) continue;
    const sim::SimScalar d = (enemy->Position - self->Position).LengthSquared();
    if (nearest == nullptr || d < best) {
      nearest = enemy.get();
      best = d;
    }
  }
  return nearest;
}

const sim::EnemyState* NearestOfKind(sim::EnemyKind kind) {
  return Nearest([kind](const sim::EnemyState& e) { return e.Kind == kind; });
}

// The mouse on the living enemy nearest the local mage.
void AimAtNearestEnemy(platform::Window& window) {
  if (const sim::EnemyState* nearest = Nearest([](const sim::EnemyState&) { return true; }))
    AimAt(window, nearest->Position);
}

// Walks the local mage towards a goal with the movement keys until it has
// arrived, as a person steers: a short press of W first tells which way the
// camera turns it.
template <class Arrived>
bool WalkTo(platform::Window& window, sim::Vec2 goal, Arrived arrived) {
  const auto me = [] { return World().FindPlayer(Runner()->LocalPlayerId()); };
  if (me() == nullptr) return false;
  const float startY = sim::ToSingle(me()->Position.Y);
  window.PushKey(platform::Key::W, true);
  for (int f = 0; f < 8; ++f) window.Frame();
  window.PushKey(platform::Key::W, false);
  for (int f = 0; f < 4; ++f) window.Frame();
  const bool wRaisesY = sim::ToSingle(me()->Position.Y) > startY;
  bool held[4] = {false, false, false, false};
  const platform::Key keys[4] = {platform::Key::W, platform::Key::S, platform::Key::A,
                                 platform::Key::D};
  for (int f = 0; f < 900 && me() != nullptr && !arrived(me()->Position); ++f) {
    const float dx = sim::ToSingle(goal.X - me()->Position.X);
    const float dy = sim::ToSingle(goal.Y - me()->Position.Y);
    const bool up = wRaisesY ? dy > 0.3f : dy < -0.3f;
    const bool down = wRaisesY ? dy < -0.3f : dy > 0.3f;
    const bool left = dx < -0.3f;
    const bool right = dx > 0.3f;
    const bool want[4] = {up, down, left, right};
    for (int k = 0; k < 4; ++k)
      if (want[k] != held[k]) {
        window.PushKey(keys[k], want[k]);
        held[k] = want[k];
      }
    window.Frame();
  }
  for (int k = 0; k < 4; ++k)
    if (held[k]) window.PushKey(keys[k], false);
  window.Frame();
  return me() != nullptr && arrived(me()->Position);
}

bool WalkIntoPractice(platform::Window& window) {
  const sim::HubState* hub = World().Hub();
  if (hub == nullptr || hub->Zones().size() <= sim::HubState::PracticeZone) return false;
  const sim::HubZone& zone = hub->Zones()[sim::HubState::PracticeZone];
  return WalkTo(window, zone.Centre(), [&zone](sim::Vec2 at) { return zone.Contains(at); });
}

// A body is drawn when it is active with an active renderer.
bool Drawn(const presentation::EnemyView* body) {
  return body != nullptr && body->GameObject().ActiveInHierarchy() &&
         body->GameObject().GetComponentInChildren<platform::Renderer>() != nullptr;
}

// Only the kept frames are drawn: the software renderer takes a large share
// of a frame at the game's window size, and the checks read the views, not
// the pixels.
bool Capture(platform::Window& window, const std::string& path) {
  window.CaptureNextFrame();
  window.Frame();
  window.SkipDrawingUntilCapture();
  return platform::Capture::WritePng(path, window.Width(), window.Height(),
                                     window.CapturedPixels());
}

// The last captured frame's 160 x 90 pixels round a screen point (from the
// bottom left, as the camera answers), kept inside the frame and enlarged
// four times pixel for pixel, so a small mark reads in the picture.
bool WriteZoom(const platform::Window& window, platform::Vector2 centre, const std::string& path) {
  constexpr int W = 160, H = 90, Scale = 4;
  const int width = window.Width(), height = window.Height();
  const std::vector<std::uint8_t>& pixels = window.CapturedPixels();
  if (pixels.size() < static_cast<std::size_t>(width) * height * 4 || width < W || height < H)
    return false;
  const int left = std::clamp(static_cast<int>(centre.x) - W / 2, 0, width - W);
  const int top = std::clamp(height - static_cast<int>(centre.y) - H / 2, 0, height - H);
  std::vector<std::uint8_t> zoom(static_cast<std::size_t>(W) * Scale * H * Scale * 4);
  for (int y = 0; y < H * Scale; ++y)
    for (int x = 0; x < W * Scale; ++x) {
      const std::size_t from =
          (static_cast<std::size_t>(top + y / Scale) * width + left + x / Scale) * 4;
      const std::size_t to = (static_cast<std::size_t>(y) * W * Scale + x) * 4;
      std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  zoom.begin() + static_cast<std::ptrdiff_t>(to));
    }
  std::printf("%s enlarges pixels (%d, %d) to (%d, %d) from the top left\n", path.c_str(), left,
              top, left + W, top + H);
  return platform::Capture::WritePng(path, W * Scale, H * Scale, zoom);
}

// A moment's frame, kept once under its name a little after its event so
// its one-shot has grown; the log says where on screen it stands.
struct Moments {
  std::string Out;
  int Width = 0;
  int Height = 0;
  bool SpawnWarning = false;
  bool Reaction = false;
  bool Arc = false;
  bool Mark = false;
  // Every chain arc seen was drawn from the struck-from body to the struck one.
  bool ArcsDrawn = true;
  bool* Pending = nullptr;
  const char* Name = nullptr;
  int Arcs = 0;
  int ArcsFromFallen = 0;
  int Casts = 0;
  platform::Vector3 At{0.0f};
  // The kept arc's bolt, from chest to chest, in the world.
  std::pair<platform::Vector3, platform::Vector3> ArcEnds{};
  // The chest of the body the kept hop's bolt struck.
  platform::Vector3 Strike{0.0f};
  // The kept hop's span and its end's distance from the strike, in pixels.
  float ArcSpan = 0.0f;
  float ArcClear = 0.0f;
  int Wait = 0;

  void Note(bool& kept, const char* name, sim::Vec2 at, int wait, bool anywhere = false) {
    if (kept || Pending != nullptr) return;
    // Kept only well inside the frame, clear of the HUD's bars.
    const platform::Camera* camera = platform::Cameras::Main();
    const platform::Vector3 screen =
        camera != nullptr ? camera->WorldToScreenPoint(game::SimSpace::ToWorld(at, 0.0f))
                          : platform::Vector3(0.0f);
    const float w = static_cast<float>(Width), h = static_cast<float>(Height);
    if (!anywhere && (screen.x < 0.19f * w || screen.x > 0.81f * w || screen.y < 0.25f * h ||
                      screen.y > 0.83f * h))
      return;
    Pending = &kept;
    Name = name;
    At = game::SimSpace::ToWorld(at, 0.0f);
    Wait = wait;
  }

  // The world view draws a hop as a fresh arc whose bolt runs from the
  // chest of the enemy it left to the chest of the one it struck.
  // Answers that bolt, or null.
  static const presentation::BoltLines* ArcDrawnBetween(int from, int to) {
    const presentation::EnemyView* source = View()->EnemyViewOf(from);
    const presentation::EnemyView* target = View()->EnemyViewOf(to);
    if (source == nullptr || target == nullptr) return nullptr;
    const auto near = [](platform::Vector3 a, platform::Vector3 b) {
      return glm::length(a - b) < 0.5f;
    };
    const auto arcs = platform::Objects::FindAll<presentation::ArcHopView>(false);
    for (const presentation::ArcHopView* arc : arcs.List()) {
      const presentation::BoltLines* bolt = arc->Bolt();
      if (bolt == nullptr || bolt->Points().empty() || arc->Age() >= arc->Life()) continue;
      if (near(bolt->From(), source->Chest()) && near(bolt->To(), target->Chest())) return bolt;
    }
    return nullptr;
  }

  // A hop kept in the picture spans at least 60 pixels on screen (about two
  // and a half metres at the game's camera) and ends at least 40 pixels to
  // the side of the body the bolt struck, so it crosses open floor instead
  // of running up and down the strike's flash and the bodies at its ends.
  static constexpr float HopSpan = 60.0f;
  static constexpr float ClearOfStrike = 40.0f;
  static bool Legible(const presentation::BoltLines& bolt, platform::Vector3 strike) {
    const platform::Camera* camera = platform::Cameras::Main();
    if (camera == nullptr) return false;
    const platform::Vector3 a = camera->WorldToScreenPoint(bolt.From());
    const platform::Vector3 b = camera->WorldToScreenPoint(bolt.To());
    const platform::Vector3 column = camera->WorldToScreenPoint(strike);
    return glm::length(platform::Vector2(a.x - b.x, a.y - b.y)) >= HopSpan &&
           std::fabs(b.x - column.x) >= ClearOfStrike;
  }

  void After(platform::Window& window) {
    const game::GameLoop* loop = Runner() != nullptr ? Runner()->Loop() : nullptr;
    if (loop == nullptr) return;
    // A chain's events come in hop order, so a frame's first hop leaves the
    // body the bolt itself struck.
    const presentation::EnemyView* struck = nullptr;
    for (const sim::SimEvent& e : loop->FrameEvents())
      if (e.Type == sim::SimEventType::ArcStruck && struck == nullptr)
        struck = View()->EnemyViewOf(e.Subject);
    for (const sim::SimEvent& e : loop->FrameEvents()) {
      if (e.Type == sim::SimEventType::SpawnWarning)
        Note(SpawnWarning, "spawn-warning.png", e.Position, 12);
      if (presentation::FeedbackRules::PlaysReactionBurst(e) ||
          e.Type == sim::SimEventType::EnemyExploded)
        Note(Reaction, "reaction.png", e.Position, 4);
      if (e.Type == sim::SimEventType::ArcStruck) {
        ++Arcs;
        if (const presentation::BoltLines* bolt = ArcDrawnBetween(e.Subject, e.Other)) {
          if (struck != nullptr && Legible(*bolt, struck->Chest()) && !Arc && Pending == nullptr) {
            // Kept 0.1 s on, while the 0.24 s hop still shows.
            Note(Arc, "arc.png", e.Position, 6);
            if (Pending == &Arc) {
              ArcEnds = {bolt->From(), bolt->To()};
              Strike = struck->Chest();
            }
          }
        } else if (View()->EnemyViewOf(e.Subject) != nullptr) {
          ArcsDrawn = false;
        } else {
          // The arc left a body that died later in the same tick: its
          // view is retired by the end of the frame, so the check cannot
          // look up the chest the hop was drawn from.
          ++ArcsFromFallen;
        }
      }
      if (e.Type == sim::SimEventType::AbilityCast && e.Subject == Runner()->LocalPlayerId() &&
          e.Ability == sim::AbilityId::ArcLightning)
        ++Casts;
    }
    // The spells' one end mark: the frost crack a Frost Nova leaves, kept
    // once the nova's own burst has faded from around it (and after the
    // spawn warning, which the wait would otherwise miss).
    if (const presentation::GroundMarks* marks = View()->Marks(); marks != nullptr && SpawnWarning)
      if (const platform::ParticleSystem* system =
              marks->SystemFor(presentation::GroundMarkKind::FrostCrack);
          system != nullptr && system->ParticleCount() > 0 && !Mark && Pending == nullptr) {
        const platform::Particle& crack = system->Particles().front();
        Note(Mark, "floor-mark.png", sim::Vec2::Zero, 30, true);
        At = crack.Position;
        std::printf("a frost crack lands at (%.1f, %.1f), %.1f m across, alpha %d\n",
                    crack.Position.x, crack.Position.z, crack.StartSize(),
                    static_cast<int>(crack.StartColor.A));
      }
    if (Pending == nullptr || --Wait > 0) return;
    *Pending = Capture(window, Out + "/" + Name);
    const platform::Camera* camera = platform::Cameras::Main();
    const platform::Vector3 screen =
        camera != nullptr ? camera->WorldToScreenPoint(At) : platform::Vector3(0.0f);
    std::printf("kept %s (its event at screen %.0f, %.0f from the bottom left)\n", Name, screen.x,
                screen.y);
    if (Pending == &SpawnWarning && *Pending)
      *Pending = WriteZoom(window, {screen.x, screen.y}, Out + "/spawn-warning-zoom.png");
    if (Pending == &Arc && camera != nullptr) {
      const platform::Vector3 a = camera->WorldToScreenPoint(ArcEnds.first);
      const platform::Vector3 b = camera->WorldToScreenPoint(ArcEnds.second);
      const platform::Vector3 column = camera->WorldToScreenPoint(Strike);
      ArcSpan = glm::length(platform::Vector2(a.x - b.x, a.y - b.y));
      ArcClear = std::fabs(b.x - column.x);
      std::printf(
          "its arc runs from chest (%.0f, %.0f) to chest (%.0f, %.0f) on screen, %.0f px long, "
          "ending %.0f px beside the strike at (%.0f, %.0f)\n",
          a.x, a.y, b.x, b.y, ArcSpan, ArcClear, column.x, column.y);
      const auto arcs = platform::Objects::FindAll<presentation::ArcHopView>(false);
      for (const presentation::ArcHopView* arc : arcs.List())
        if (arc->Bolt() != nullptr && arc->Age() < arc->Life()) {
          const platform::Vector3 from = camera->WorldToScreenPoint(arc->Bolt()->From());
          const platform::Vector3 to = camera->WorldToScreenPoint(arc->Bolt()->To());
          std::printf("  a live arc view runs from (%.0f, %.0f) to (%.0f, %.0f), %.2f of %.2f s\n",
                      from.x, from.y, to.x, to.y, arc->Age(), arc->Life());
        }
      if (*Pending)
        *Pending =
            WriteZoom(window, {0.5f * (a.x + b.x), 0.5f * (a.y + b.y)}, Out + "/arc-zoom.png");
    }
    Pending = nullptr;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  std::string out = ".";
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora world view",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
    game::GameScenes::SetInterfaceDressing(ui::AddHudView);
    game::GameScenes::Register(
        std::make_shared<const game::HubData>(game::HubCourtyard()),
        [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
    game::GameScenes::AddStartUpHooks({});
    platform::Capture::SetFrameRate(60);
    window.SkipDrawingUntilCapture();
    window.Start(std::string(game::SimRunner::HubSceneName));
    for (int f = 0; f < 5; ++f) window.Frame();
    game::RunLaunch::Claim(sim::ClassId::Stormcaller);
    game::RunLaunch::StartRun();
    game::RunLaunch::QueueNew(1);
    game::RunLaunch::LocalBotChoices() = sim::BotConfiguration(1);
    platform::Scenes::Load(game::SimRunner::RunSceneName);

    // Frost Nova on Q and Arc Lightning on E, set up as if learned and
    // equipped by the player's own actions; they wait out the floor intro.
    const auto inRun = [] {
      return Runner() != nullptr && Runner()->Loop() != nullptr &&
             Runner()->Loop()->World().Run != nullptr;
    };
    for (int f = 0; f < 120 && !inRun(); ++f) window.Frame();
    Check(inRun(), "the run has started");
    if (!inRun()) return 1;
    const auto equip = [&window](int slot, sim::AbilityId ability) {
      for (const auto& member : Runner()->Loop()->World().Run->Players)
        if (member->PlayerId == Runner()->LocalPlayerId()) member->Spellbook.push_back(ability);
      bool equipped = false;
      for (int f = 0; f < 1200 && !equipped; ++f) {
        equipped = Runner()->Queue(sim::PlayerAction::Equip(slot, ability));
        window.Frame();
      }
      window.Frame();
      Check(equipped, sim::ToString(ability) + " is equipped on slot " + std::to_string(slot));
    };
    equip(2, sim::AbilityId::FrostNova);
    equip(3, sim::AbilityId::ArcLightning);
    window.PushKey(platform::Key::Q, true);
    window.PushKey(platform::Key::E, true);

    Moments moments{.Out = out, .Width = window.Width(), .Height = window.Height()};
    for (int f = 0; f < 2400; ++f) {
      AimAtNearestEnemy(window);
      window.Frame();
      moments.After(window);
      if (Runner() != nullptr && Runner()->Loop() != nullptr && Living().size() >= 3) break;
    }
    const std::size_t before = Living().size();
    Check(before >= 3, "a fight with " + std::to_string(before) + " living enemies");

    const std::string windowId = WindowSystemId("Velmora world view");
    Check(WindowSystem("windowunmap", windowId), "the window system unmaps window " + windowId);
    for (int f = 0; f < 3; ++f) window.Frame();
    Check(Runner()->PresentationSuppressed(), "minimising suppresses the presentation");
    Check(WindowSystem("windowmap", windowId), "the window system maps it again");
    const bool written = Capture(window, out + "/resume.png");
    Check(!Runner()->PresentationSuppressed(), "restoring shows the presentation again");
    const std::vector<int> alive = Living();
    int drawn = 0;
    for (const int id : alive)
      if (Drawn(View()->EnemyViewOf(id))) ++drawn;
    Check(!alive.empty() && drawn == static_cast<int>(alive.size()),
          "the first frame back draws " + std::to_string(drawn) + " of " +
              std::to_string(alive.size()) + " living enemies");
    Check(written, "resume.png is written");
    for (int f = 0; f < 240 && !(moments.Reaction && moments.Mark && moments.Arc &&
                                 moments.Pending == nullptr);
         ++f) {
      Runner()->Screens().Close(game::RunScreen::Cards);
      AimAtNearestEnemy(window);
      window.Frame();
      moments.After(window);
    }
    Check(moments.SpawnWarning, "a solo run's spawn warning is kept in spawn-warning.png");
    std::printf(
        "reaction.png %s, floor-mark.png %s, arc.png %s (%d local Arc Lightning casts, %d chain "
        "arcs)\n",
        moments.Reaction ? "kept" : "not seen", moments.Mark ? "kept" : "not seen",
        moments.Arc ? "kept" : "not seen", moments.Casts, moments.Arcs);

    // A demolition room, staged by the developer's driver (a run reaches
    // one only through a door's offer): Fireball on Q, held with the mouse
    // on the nearest barrel until one blows, and a second on the scorch its
    // blast leaves (scorch.png, scorch-zoom.png).
    window.PushKey(platform::Key::Q, false);
    window.PushKey(platform::Key::E, false);
    const sim::RoomMod demolition[] = {sim::RoomMod(sim::RoomModifier::Demolition, 1)};
    Runner()->Loop()->Sim()->StageRoom(1, 2, sim::RoomSpec(sim::RoomReward::None, demolition),
                                       false);
    for (int f = 0; f < 10; ++f) window.Frame();
    Check(!World().BarrelSpots.empty(), "the demolition room stands " +
                                            std::to_string(World().BarrelSpots.size()) +
                                            " barrel spots");
    equip(2, sim::AbilityId::Fireball);
    // Up to the first barrel, so its blast lands mid-frame.
    const sim::Vec2 first =
        World().BarrelSpots.empty() ? sim::Vec2::Zero : World().BarrelSpots.front().Position;
    WalkTo(window, first,
           [first](sim::Vec2 at) { return sim::Vec2::Distance(at, first) < sim::SimScalar(7); });
    // Q is let go once a barrel's fuse burns, and the blast must come from a
    // barrel the mouse was on.
    int fireballs = 0;
    bool blown = false, aimedAtIt = false, firing = true;
    sim::Vec2 blast;
    std::vector<sim::Vec2> aimed;
    window.PushKey(platform::Key::Q, true);
    for (int f = 0; f < 600 && !blown; ++f) {
      const sim::Vec2 self = World().FindPlayer(Runner()->LocalPlayerId())->Position;
      const sim::BarrelSpot* barrel = nullptr;
      for (const sim::BarrelSpot& spot : World().BarrelSpots) {
        if (spot.FuseTick > 0 && firing) {
          window.PushKey(platform::Key::Q, false);
          firing = false;
        }
        if (spot.Health > sim::SimScalar::Zero &&
            (barrel == nullptr ||
             (spot.Position - self).LengthSquared() < (barrel->Position - self).LengthSquared()))
          barrel = &spot;
      }
      if (barrel != nullptr && firing) {
        AimAt(window, barrel->Position);
        if (std::find(aimed.begin(), aimed.end(), barrel->Position) == aimed.end())
          aimed.push_back(barrel->Position);
      }
      window.Frame();
      for (const sim::SimEvent& e : Runner()->Loop()->FrameEvents()) {
        if (e.Type == sim::SimEventType::AbilityCast && e.Subject == Runner()->LocalPlayerId() &&
            e.Ability == sim::AbilityId::Fireball)
          ++fireballs;
        if (e.Type == sim::SimEventType::BarrelExploded && !blown) {
          blown = true;
          blast = e.Position;
          aimedAtIt = std::find(aimed.begin(), aimed.end(), e.Position) != aimed.end();
        }
      }
    }
    if (firing) window.PushKey(platform::Key::Q, false);
    Check(blown && aimedAtIt && fireballs > 0,
          "the mage's " + std::to_string(fireballs) + " Fireballs set off the barrel aimed at");
    if (blown) {
      for (int f = 0; f < 60; ++f) window.Frame();
      const platform::ParticleSystem* scorch =
          View()->Marks() != nullptr
              ? View()->Marks()->SystemFor(presentation::GroundMarkKind::Scorch)
              : nullptr;
      Check(scorch != nullptr && scorch->ParticleCount() > 0 &&
                scorch->GameObject().ActiveInHierarchy() &&
                scorch->GameObject().GetComponentInChildren<platform::Renderer>() != nullptr,
            "a second after the blast its scorch lies drawn on the floor");
      if (scorch != nullptr && scorch->ParticleCount() > 0) {
        const platform::Particle& mark = scorch->Particles().front();
        std::printf("the scorch lies at (%.1f, %.1f), %.1f m across, alpha %d\n", mark.Position.x,
                    mark.Position.z, mark.StartSize(), static_cast<int>(mark.StartColor.A));
      }
      const bool kept = Capture(window, out + "/scorch.png");
      const platform::Vector3 at =
          platform::Cameras::Main()->WorldToScreenPoint(game::SimSpace::ToWorld(blast, 0.0f));
      std::printf("kept scorch.png (the blast at screen %.0f, %.0f from the bottom left)\n", at.x,
                  at.y);
      Check(kept && WriteZoom(window, {at.x, at.y}, out + "/scorch-zoom.png"),
            "scorch.png and scorch-zoom.png are written");
    }

    // Room 1's bots cut its enemies down before two ever stand within the
    // arc's hop, so the chain arc is shown in practice: back in the hub the
    // mage walks into the practice portal and E is held with the mouse on
    // the nearest of the arena's three dummies, which stand 4 m apart on the
    // ring line and never move, so the bolt strikes one and hops across open
    // floor to the next.
    platform::Scenes::Load(game::SimRunner::HubSceneName);
    const auto inHub = [] {
      return Runner() != nullptr && Runner()->Loop() != nullptr && World().Hub() != nullptr &&
             World().FindPlayer(Runner()->LocalPlayerId()) != nullptr;
    };
    for (int f = 0; f < 240 && !inHub(); ++f) window.Frame();
    for (int f = 0; f < 10; ++f) window.Frame();
    Check(inHub() && WalkIntoPractice(window), "the movement keys walk the mage into practice");
    const auto inPractice = [] {
      return Runner() != nullptr && Runner()->Loop() != nullptr && World().Run != nullptr &&
             World().Run->Practice != nullptr &&
             World().FindPlayer(Runner()->LocalPlayerId()) != nullptr;
    };
    for (int f = 0; f < 900 && !inPractice(); ++f) window.Frame();
    Check(inPractice(), "the practice portal's countdown opens the practice arena");
    if (!inPractice()) return 1;
    equip(3, sim::AbilityId::ArcLightning);
    // Close enough that the dummies stand mid-frame.
    const sim::EnemyState* ring = NearestOfKind(sim::EnemyKind::Dummy);
    const sim::Vec2 dummy = ring != nullptr ? ring->Position : sim::Vec2::Zero;
    Check(ring != nullptr && WalkTo(window, dummy,
                                    [dummy](sim::Vec2 at) {
                                      return sim::Vec2::Distance(at, dummy) < sim::SimScalar(6);
                                    }),
          "the movement keys walk the mage up to the dummies");
    const int arcsBefore = moments.Arcs;
    window.PushKey(platform::Key::E, true);
    for (int f = 0; f < 900 && !(moments.Arc && moments.Pending == nullptr); ++f) {
      if (const sim::EnemyState* target = NearestOfKind(sim::EnemyKind::Dummy))
        AimAt(window, target->Position);
      window.Frame();
      moments.After(window);
    }
    window.PushKey(platform::Key::E, false);
    std::printf("practice: %d chain arcs, %d of them from a body that fell in its frame\n",
                moments.Arcs - arcsBefore, moments.ArcsFromFallen);
    Check(moments.Arc, "a chain arc between two dummies is drawn and kept in arc.png");
    Check(moments.ArcSpan >= Moments::HopSpan && moments.ArcClear >= Moments::ClearOfStrike,
          "the kept hop spans " + std::to_string(static_cast<int>(moments.ArcSpan)) +
              " px and ends " + std::to_string(static_cast<int>(moments.ArcClear)) +
              " px beside the strike");
    Check(moments.ArcsDrawn, "every chain arc seen is drawn between its two enemies");

    // A boss room of the stress sandbox, the Forge Colossus's: its entrance
    // draws the camera in (boss-intro.png).
    game::StressMode::SetArguments({std::string(game::StressMode::Argument),
                                    std::string(game::StressMode::BossArgument), "F"});
    platform::Scenes::Load(game::SimRunner::StressSceneName);
    bool drawnIn = false;
    for (int f = 0; f < 900 && !drawnIn; ++f) {
      window.Frame();
      const presentation::CameraRig* rig = View() != nullptr ? View()->Settings().Rig : nullptr;
      drawnIn = rig != nullptr && rig->Cue.Last().Focus > 0.5f;
    }
    Check(drawnIn, "a boss's entrance draws the camera in");
    if (drawnIn) {
      for (int f = 0; f < 20; ++f) window.Frame();
      const presentation::CameraCue::Output cue = View()->Settings().Rig->Cue.Last();
      std::printf("boss intro camera zoom %.2f focus %.2f\n", cue.Zoom, cue.Focus);
      Check(Capture(window, out + "/boss-intro.png"), "boss-intro.png is written");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "world view window: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "world view window passed" : "world view window FAILED");
  return failures == 0 ? 0 : 1;
}

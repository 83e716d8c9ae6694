// Seed 3's Warden fight through the real backend up to its nova and its
// death, written as two PNGs:
//   velmora_warden_nova_smoke [--out PATH] [--death PATH] [--frames N]
// The bots play every seat. The fight runs at six ticks a frame (the frame
// clock at 5 per second) under a fixed camera over the arena, and at one
// tick a frame through the nova's window and the death, so that both play
// on the view's own clocks. Checks: inside the arena's projected disc the
// frame 20 ticks into the nova's damage window differs from the last frame
// before its wind-up, and a small square at each safe mark's projected
// centre differs from the wave around it; then, 2.6 s into the death (seen
// from closer), the view has fired all six blasts and thrown its shards, and
// the pixels around the Warden differ from the first frame of the death.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/kit/CameraRig.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/TuningBossStaging.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;
using Frame = std::vector<std::uint8_t>;

constexpr int kWindowTicks = 20;  // into the damage window
constexpr int kDeathFrames = 78;  // 2.6 s at 30 frames a second
constexpr double kDiffers = 6.0;  // mean of |r| + |g| + |b| over the disc
constexpr double kHoleDiffers = 20.0;

struct Mean {
  double Rgb[3] = {0, 0, 0};
  long N = 0;
  void Add(const Frame& f, std::size_t at) {
    for (int k = 0; k < 3; ++k) Rgb[k] += f[at + k];
    ++N;
  }
  double Channel(int k) const { return N > 0 ? Rgb[k] / static_cast<double>(N) : 0.0; }
  double Distance(const Mean& o) const {
    double d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(Channel(k) - o.Channel(k));
    return d;
  }
};

std::size_t At(const Pixel& p, int w) { return (static_cast<std::size_t>(p.Y) * w + p.X) * 4; }

// The mean per-pixel difference of two frames over the floor of a disc.
double DiscDifference(const platform::Camera& camera, const Frame& a, const Frame& b, float cx,
                      float cy, float radius, int w, int h, long& points) {
  double sum = 0;
  points = 0;
  for (float y = cy - radius; y <= cy + radius; y += 0.25f)
    for (float x = cx - radius; x <= cx + radius; x += 0.25f) {
      if (std::hypot(x - cx, y - cy) > radius) continue;
      const Pixel p = Project(camera, platform::Vector3(x, 0.0f, y), w, h);
      if (!p.On) continue;
      const std::size_t at = At(p, w);
      for (int k = 0; k < 3; ++k) sum += std::abs(static_cast<int>(a[at + k]) - b[at + k]);
      ++points;
    }
  return points > 0 ? sum / static_cast<double>(points) : 0.0;
}

bool Write(const std::string& out, int w, int h, const Frame& rgba) {
  if (!platform::Capture::WritePng(out, w, h, rgba)) {
    std::fprintf(stderr, "warden nova smoke: cannot write %s\n", out.c_str());
    return false;
  }
  std::printf("screenshot %s\n", out.c_str());
  return true;
}

bool NovaFrame(const platform::Camera& camera, const presentation::WardenView& view,
               const sim::WardenState& s, const Frame& before, const Frame& now, int w, int h,
               int tick, const std::string& out) {
  const float cx = sim::ToSingle(view.Nova().Centre().X),
              cy = sim::ToSingle(view.Nova().Centre().Y);
  long points = 0;
  const double disc =
      DiscDifference(camera, before, now, cx, cy, view.Nova().Reach(), w, h, points);
  std::printf(
      "nova window at tick %d (pulse %d): the arena's disc differs from before the "
      "wind-up by %.1f over %ld points\n",
      tick, view.Nova().Pulse(), disc, points);
  bool ok = Write(out, w, h, now);
  if (!(disc > kDiffers)) {
    std::fprintf(stderr, "warden nova smoke: the arena looks as it did before the nova\n");
    ok = false;
  }
  const float safe = sim::ToSingle(sim::Tuning::NovaSafeRadius);
  const int marks = std::min<int>(3, static_cast<int>(s.Marks.size()));
  if (marks == 0) {
    std::fprintf(stderr, "warden nova smoke: the nova has no safe marks\n");
    ok = false;
  }
  for (int i = 0; i < marks; ++i) {
    const float mx = sim::ToSingle(s.Marks[static_cast<std::size_t>(i)].X);
    const float my = sim::ToSingle(s.Marks[static_cast<std::size_t>(i)].Y);
    const Pixel c = Project(camera, platform::Vector3(mx, 0.0f, my), w, h);
    Mean centre, around;
    if (c.On)
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const Pixel p{std::clamp(c.X + dx, 0, w - 1), std::clamp(c.Y + dy, 0, h - 1), true};
          centre.Add(now, At(p, w));
        }
    // The wave just outside the hole, where it lies inside the arena.
    for (int a = 0; a < 16; ++a) {
      const float t = 6.2831853f * static_cast<float>(a) / 16.0f;
      const float x = mx + (safe + 1.5f) * std::cos(t), y = my + (safe + 1.5f) * std::sin(t);
      if (std::hypot(x - cx, y - cy) > view.Nova().Reach() - 0.5f) continue;
      const Pixel p = Project(camera, platform::Vector3(x, 0.0f, y), w, h);
      if (p.On) around.Add(now, At(p, w));
    }
    const double d = centre.Distance(around);
    std::printf(
        "safe mark %d at (%.1f, %.1f): centre (%.0f, %.0f, %.0f), wave around (%.0f, %.0f, "
        "%.0f) over %ld points, difference %.1f\n",
        i, mx, my, centre.Channel(0), centre.Channel(1), centre.Channel(2), around.Channel(0),
        around.Channel(1), around.Channel(2), around.N, d);
    if (!c.On || around.N == 0 || !(d > kHoleDiffers)) {
      std::fprintf(stderr, "warden nova smoke: safe mark %d does not stand out of the wave\n", i);
      ok = false;
    }
  }
  return ok;
}

bool DeathFrame(const platform::Camera& camera, const presentation::WardenView& view,
                const Frame& before, const Frame& now, int w, int h, int deathTick,
                const std::string& out) {
  const platform::Vector3 at = view.DeadPosition();
  long points = 0;
  const double near = DiscDifference(camera, before, now, at.x, at.z, 6.0f, w, h, points);
  std::printf(
      "death at tick %d, %d frames on: %d blasts fired, %zu shards, the 6 m around the "
      "Warden differ from the death's first frame by %.1f over %ld points\n",
      deathTick, kDeathFrames, view.BlastsFired(), view.Shards().size(), near, points);
  bool ok = Write(out, w, h, now);
  if (view.BlastsFired() != 6 || !view.BurstDone() || view.Shards().empty()) {
    std::fprintf(stderr, "warden nova smoke: the death has not burst\n");
    ok = false;
  }
  if (!(near > kDiffers)) {
    std::fprintf(stderr, "warden nova smoke: the death looks like the frame before it\n");
    ok = false;
  }
  return ok;
}

bool Fight(platform::Window& window, const std::string& novaOut, const std::string& deathOut,
           int maxFrames) {
  boss_smoke::StartBotRun(window, 3, 3);
  bool fighting = false;
  bool novaDone = false;
  int deathTick = -1;
  int deathFrames = 0;
  Frame before, last;
  const int w = window.Width(), h = window.Height();
  for (int f = 0; f < maxFrames; ++f) {
    if (fighting) window.CaptureNextFrame();
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::WardenState* s = world.Warden.get();
    platform::Camera* camera = platform::Cameras::Main();
    const auto views = platform::Objects::FindAll<presentation::WardenView>(false);
    const presentation::WardenView* view = views.empty() ? nullptr : views.front();
    if (camera == nullptr) continue;
    if (!fighting) {
      const sim::EnemyState* body = s != nullptr ? world.FindEnemy(s->EnemyId) : nullptr;
      if (body == nullptr) continue;
      fighting = true;
      platform::Time::SetCaptureRate(5);
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      const platform::Vector3 rift = game::SimSpace::ToWorld(s->Rift, 0.0f);
      camera->Transform().SetPosition(rift + platform::Vector3(0.0f, 30.0f, -17.0f));
      camera->Transform().SetRotation(platform::Euler(60.0f, 0.0f, 0.0f));
      camera->SetFieldOfView(60.0f);
      std::printf("the Warden is up at tick %d\n", world.Tick);
      continue;
    }
    const Frame& pixels = window.CapturedPixels();
    if (view == nullptr) continue;
    if (deathTick < 0 && view->Dead()) {
      deathTick = world.Tick;
      platform::Time::SetCaptureRate(30);
    }
    if (deathTick >= 0) {
      // Closer over the body, whatever the camera's rig wants after a kill.
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      camera->Transform().SetPosition(view->DeadPosition() + platform::Vector3(0.0f, 16.0f, -9.0f));
      camera->Transform().SetRotation(platform::Euler(60.0f, 0.0f, 0.0f));
      if (deathFrames == 1) before = pixels;  // the first frame seen from there
      if (++deathFrames < kDeathFrames) continue;
      if (!novaDone) std::fprintf(stderr, "warden nova smoke: the Warden died without a nova\n");
      return DeathFrame(*camera, *view, before, pixels, w, h, deathTick, deathOut) && novaDone;
    }
    const bool novaUp =
        s != nullptr && s->Attack() == sim::WardenAttack::VelmoraNova &&
        (s->Ai.State.Stage == sim::AiStage::WindUp || s->Ai.State.Stage == sim::AiStage::Active);
    if (!novaDone && novaUp) {
      if (before.empty()) {
        before = last;
        platform::Time::SetCaptureRate(30);
        std::printf("nova wind-up seen at tick %d\n", world.Tick);
      }
      if (s->Ai.State.Stage == sim::AiStage::Active &&
          world.Tick - (s->Ai.StateEndTick - 60) >= kWindowTicks) {
        if (!NovaFrame(*camera, *view, *s, before, pixels, w, h, world.Tick, novaOut)) return false;
        novaDone = true;
        before.clear();
        platform::Time::SetCaptureRate(5);
      }
    }
    last = pixels;
    if (f % 100 == 0) std::printf("frame %d, tick %d\n", f, world.Tick);
  }
  std::fprintf(stderr, "warden nova smoke: %s\n",
               novaDone ? "no death seen" : "no nova window seen");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // progress shows while it runs
  std::string out = "warden-nova.png";
  std::string death = "warden-death.png";
  int frames = 6000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--death") == 0) death = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
  }
  try {
    platform::Window window({.Title = "Velmora Warden nova smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!Fight(window, out, death, frames)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warden nova smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

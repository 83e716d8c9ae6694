// A rift slam's wind-up of seed 3's Warden fight through the real backend,
// written as a PNG:
// and with --ring, later, a glacial ring's front running over the floor:
//   velmora_warden_smoke [--out PATH] [--frames N] [--ring PATH]
// The run is played by the bots (the local seat too), fast until the Warden
// rises, then one tick a frame under a fixed camera over the arena, drawn
// only about the frames looked at. At the first rift slam past 40 % of its
// wind-up the frame is written; the mean
// colour of the floor inside the cone's projected area must be redder than
// outside it, and the pixel at the Warden's projected centre must not be the
// clear colour.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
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
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/WardenState.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;

const sim::WardenState* Warden() {
  game::SimRunner* runner = Runner();
  if (runner == nullptr || runner->Loop() == nullptr) return nullptr;
  return runner->Loop()->World().Warden.get();
}

int Tick() { return Runner()->Loop()->World().Tick; }

// Whether the frame about to play (one tick a frame) may be the one looked
// at: a rift slam's wind-up 40 % through by its end or the next. The frames
// before it go undrawn.
bool SlamNear(const sim::WardenState& s, int tick) {
  if (s.Attack() != sim::WardenAttack::RiftSlam || s.Ai.State.Stage != sim::AiStage::WindUp)
    return false;
  return boss_smoke::ShareNear(tick, s.Ai.StateStartTick, s.Ai.StateEndTick, 0.4f);
}

// The same for a glacial ring's front 6 m out.
bool RingNear(const sim::WardenState& s, int tick) {
  for (int ahead = 1; ahead <= 2; ++ahead)
    if (sim::WardenAttacks::RingFrontRunning(s, tick + ahead, 0) &&
        sim::ToSingle(sim::WardenAttacks::RingRadius(s, tick + ahead, 0)) >= 6.0f)
      return true;
  return false;
}

bool Slam(platform::Window& window, const std::string& out, int maxFrames) {
  boss_smoke::StartBotRun(window, 3, 3);
  bool fighting = false;
  for (int f = 0; f < maxFrames; ++f) {
    const sim::WardenState* before = fighting ? Warden() : nullptr;
    const bool drawn = boss_smoke::DrawIf(window, before != nullptr && SlamNear(*before, Tick()));
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::WardenState* s = world.Warden.get();
    const sim::EnemyState* body = s != nullptr ? world.FindEnemy(s->EnemyId) : nullptr;
    platform::Camera* camera = platform::Cameras::Main();
    if (body == nullptr || camera == nullptr) continue;
    if (!fighting) {
      fighting = true;
      platform::Time::SetCaptureRate(30);
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      const platform::Vector3 rift = game::SimSpace::ToWorld(s->Rift, 0.0f);
      camera->Transform().SetPosition(rift + platform::Vector3(0.0f, 30.0f, -17.0f));
      camera->Transform().SetRotation(platform::Euler(60.0f, 0.0f, 0.0f));
      camera->SetFieldOfView(60.0f);
      continue;
    }
    const auto views = platform::Objects::FindAll<presentation::WardenView>(false);
    if (views.empty() || s->Attack() != sim::WardenAttack::RiftSlam ||
        s->Ai.State.Stage != sim::AiStage::WindUp || views.front()->Live().empty())
      continue;
    const float phase = (static_cast<float>(world.Tick - s->Ai.StateStartTick)) /
                        std::max(1, s->Ai.StateEndTick - s->Ai.StateStartTick);
    if (phase < 0.4f || !drawn) continue;
    const presentation::WardenView& view = *views.front();
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    // Floor points of the arena, inside the cone (cut at the wall) or not.
    const float fx = sim::ToSingle(s->Facing.X), fy = sim::ToSingle(s->Facing.Y);
    const float cx = sim::ToSingle(body->Position.X), cy = sim::ToSingle(body->Position.Y);
    const float wx = sim::ToSingle(view.WallCentre().X), wy = sim::ToSingle(view.WallCentre().Y);
    const float wr = view.WallRadius();
    const float cosHalf = std::cos(22.5f * 0.017453292f);
    double in[3] = {0, 0, 0}, outside[3] = {0, 0, 0};
    long nIn = 0, nOut = 0;
    for (float y = wy - wr; y <= wy + wr; y += 0.25f)
      for (float x = wx - wr; x <= wx + wr; x += 0.25f) {
        if (std::hypot(x - wx, y - wy) > wr - 0.3f) continue;
        const float dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
        if (d < sim::ToSingle(body->Radius) + 1.0f) continue;  // not the body
        const float c = (dx * fx + dy * fy) / std::max(d, 1e-4f);
        const bool inside = c > cosHalf + 0.02f;
        const bool clearOut = c < cosHalf - 0.1f;
        if (!inside && !clearOut) continue;
        const Pixel p = Project(*camera, platform::Vector3(x, 0.0f, y), w, h);
        if (!p.On) continue;
        const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
        double* sum = inside ? in : outside;
        for (int k = 0; k < 3; ++k) sum[k] += rgba[at + k];
        (inside ? nIn : nOut) += 1;
      }
    for (int k = 0; k < 3; ++k) {
      in[k] /= std::max(1L, nIn);
      outside[k] /= std::max(1L, nOut);
    }
    const double redIn = in[0] - 0.5 * (in[1] + in[2]);
    const double redOut = outside[0] - 0.5 * (outside[1] + outside[2]);
    const Pixel centre = Project(*camera, game::SimSpace::ToWorld(body->Position, 1.5f), w, h);
    const platform::Color clear = camera->Background();
    int centreRgb[3] = {0, 0, 0};
    bool isClear = false;
    if (centre.On) {
      const std::size_t at = (static_cast<std::size_t>(centre.Y) * w + centre.X) * 4;
      isClear = true;
      for (int k = 0; k < 3; ++k) {
        centreRgb[k] = rgba[at + k];
        isClear = isClear &&
                  std::abs(rgba[at + k] - static_cast<int>(std::lround(clear[k] * 255.0f))) <= 2;
      }
    }
    std::printf(
        "rift slam at tick %d, wind-up %.0f %%: inside the cone mean (%.1f, %.1f, %.1f) redness "
        "%.1f over %ld points, outside (%.1f, %.1f, %.1f) redness %.1f over %ld; Warden centre "
        "pixel (%d, %d) = (%d, %d, %d)%s\n",
        world.Tick, 100.0f * phase, in[0], in[1], in[2], redIn, nIn, outside[0], outside[1],
        outside[2], redOut, nOut, centre.X, centre.Y, centreRgb[0], centreRgb[1], centreRgb[2],
        isClear ? " (clear colour)" : "");
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "warden smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (!(redIn > redOut)) {
      std::fprintf(stderr, "warden smoke: the cone is not redder than the floor outside it\n");
      return false;
    }
    if (!centre.On || isClear) {
      std::fprintf(stderr, "warden smoke: nothing drawn at the Warden's centre\n");
      return false;
    }
    return true;
  }
  std::fprintf(stderr, "warden smoke: no rift slam seen\n");
  return false;
}

// Plays on under the same camera until a glacial ring's front has run 6 m
// out from its centre, and writes that frame: the floor under the front,
// inside the arena wall, must be bluer than red.
bool RingFront(platform::Window& window, const std::string& out, int maxFrames) {
  for (int f = 0; f < maxFrames; ++f) {
    const sim::WardenState* before = Warden();
    const bool drawn = boss_smoke::DrawIf(window, before != nullptr && RingNear(*before, Tick()));
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::WardenState* s = world.Warden.get();
    platform::Camera* camera = platform::Cameras::Main();
    const auto views = platform::Objects::FindAll<presentation::WardenView>(false);
    if (s == nullptr || camera == nullptr || views.empty() ||
        !sim::WardenAttacks::RingFrontRunning(*s, world.Tick, 0))
      continue;
    const float radius = sim::ToSingle(sim::WardenAttacks::RingRadius(*s, world.Tick, 0));
    const presentation::WardenView& view = *views.front();
    const platform::GameObject* front = view.WaveFront().Root.Get();
    if (radius < 6.0f || front == nullptr || !front->ActiveSelf() || !drawn) continue;
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    const float cx = sim::ToSingle(s->RingCentre.X), cy = sim::ToSingle(s->RingCentre.Y);
    const float wx = sim::ToSingle(view.WallCentre().X), wy = sim::ToSingle(view.WallCentre().Y);
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int k = 0; k < 72; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 72.0f;
      const float x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
      if (std::hypot(x - wx, y - wy) > view.WallRadius() - 0.5f) continue;
      const Pixel p = Project(*camera, platform::Vector3(x, 0.0f, y), w, h);
      if (!p.On) continue;
      const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += rgba[at + c];
      ++n;
    }
    for (double& v : sum) v /= static_cast<double>(std::max(1L, n));
    std::printf(
        "glacial ring front at tick %d, radius %.1f m: floor under it (%.1f, %.1f, %.1f) "
        "over %ld points\n",
        world.Tick, radius, sum[0], sum[1], sum[2], n);
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "warden smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (n == 0 || !(sum[2] > sum[0])) {
      std::fprintf(stderr, "warden smoke: the glacial ring front is not drawn on the floor\n");
      return false;
    }
    return true;
  }
  std::fprintf(stderr, "warden smoke: no glacial ring front seen\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "warden.png";
  std::string ring;
  int frames = 12000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--ring") == 0) ring = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
  }
  try {
    platform::Window window({.Title = "Velmora Warden smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!Slam(window, out, frames)) return 1;
    if (!ring.empty() && !RingFront(window, ring, frames)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "warden smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

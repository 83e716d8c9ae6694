// A thunder charge of seed 2's Library Hound fight through the real backend,
// with the charged ground it leaves on the floor, written as a PNG:
//   velmora_wake_smoke [--out PATH] [--before PATH] [--frames N]
//                      [--shell PATH] [--step PATH]
// The run is played by the bots (the local seat too), fast until the Hound
// stands, then one tick a frame under a fixed camera over the arena, drawn
// only about the frames looked at. The
// last frame before the charge's wind-up is kept; once the charge runs with
// a trail of at least 4 m drawn, the frame is written and the pixels inside
// the wake's projected band, away from the body, must differ from the same
// pixels of the kept frame. With --shell, the first frame whose untouchable
// shell stands fully shown round the Hound is written too, and with --step
// the first storm step past a third of its sweep with its live lane painted
// under the beam; the run goes on until every asked-for frame is written.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/hound/LibraryView.h"
#include "presentation/bosses/staging/UntouchableShell.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;

bool GroundShown(const presentation::LibraryView& view) {
  if (view.Attacks() == nullptr) return false;
  for (const auto& record : view.Attacks()->WakeGrounds())
    if (record.Surface != nullptr)
      for (const platform::MeshRenderer* layer : record.Surface->Layers())
        if (layer->Enabled()) return true;
  return false;
}

// The Hound's untouchable shell, once it stands fully shown.
const presentation::UntouchableShell* ShownShell(int bodyId) {
  for (const auto* shell : platform::Objects::FindAll<presentation::UntouchableShell>(false)) {
    const auto* view = shell->GameObject().GetComponent<presentation::EnemyView>();
    if (view != nullptr && view->EnemyId() == bodyId && shell->Shown() >= 0.95f &&
        shell->ShellRenderer() != nullptr && shell->ShellRenderer()->Enabled())
      return shell;
  }
  return nullptr;
}

// The storm step's live lane under the beam, once painted.
int PaintedLanes(const presentation::LibraryView& view) {
  int shown = 0;
  if (view.Telegraphs() != nullptr)
    for (const auto& quad : view.Telegraphs()->PaintedQuads())
      if (quad.Root.Get() != nullptr && quad.Root->ActiveSelf()) ++shown;
  return shown;
}

// Whether the frame about to play (one tick a frame) may be one looked at;
// the frames between go undrawn. A shell fades in over several frames, so
// one about to stand fully shown is already showing.
bool LookNear(const sim::SimWorld& world, const sim::BossState& s, bool charged, bool shelled,
              bool stepped) {
  const int tick = world.Tick;
  const sim::EnemyState* body = boss_smoke::BossBody(world, sim::EnemyKind::LibraryBoss);
  if (!shelled && body != nullptr)
    for (const auto* shell : platform::Objects::FindAll<presentation::UntouchableShell>(false)) {
      const auto* view = shell->GameObject().GetComponent<presentation::EnemyView>();
      if (view != nullptr && view->EnemyId() == body->Id && shell->Shown() > 0.0f) return true;
    }
  const sim::AiStage stage = s.Ai.State.Stage;
  if (!stepped && s.Attack() == sim::BossAttack::DoubleBack && stage == sim::AiStage::Active &&
      boss_smoke::ShareNear(tick, s.Ai.StateStartTick, s.Ai.StateEndTick, 1.0f / 3.0f))
    return true;
  if (charged) return false;
  if (s.Attack() == sim::BossAttack::ThunderCharge &&
      (stage == sim::AiStage::Active ||
       (stage == sim::AiStage::WindUp &&
        boss_smoke::ShareNear(tick, s.Ai.StateStartTick, s.Ai.StateEndTick, 1.0f))))
    return true;
  return boss_smoke::AttackMayStart(s, tick);  // the floor just before a charge is told
}

struct Asked {
  std::string Out, Before, Shell, Step;
  int Frames = 12000;
};

bool Write(const std::string& path, const platform::Window& window) {
  if (platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels())) {
    std::printf("screenshot %s\n", path.c_str());
    return true;
  }
  std::fprintf(stderr, "wake smoke: cannot write %s\n", path.c_str());
  return false;
}

bool Charge(platform::Window& window, const Asked& asked) {
  const std::string& out = asked.Out;
  const std::string& beforeOut = asked.Before;
  const int maxFrames = asked.Frames;
  boss_smoke::StartBotRun(window, 2, 2);
  bool fighting = false, charged = false, shelled = asked.Shell.empty(),
       stepped = asked.Step.empty();
  boss_smoke::LastDrawn before;
  for (int f = 0; f < maxFrames; ++f) {
    const sim::SimWorld* ahead = fighting && Runner() != nullptr && Runner()->Loop() != nullptr
                                     ? &Runner()->Loop()->World()
                                     : nullptr;
    const bool rendered =
        boss_smoke::DrawIf(window, ahead != nullptr && ahead->Boss != nullptr &&
                                       LookNear(*ahead, *ahead->Boss, charged, shelled, stepped));
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::BossState* s = world.Boss.get();
    const sim::EnemyState* body = boss_smoke::BossBody(world, sim::EnemyKind::LibraryBoss);
    platform::Camera* camera = platform::Cameras::Main();
    if (body == nullptr || camera == nullptr) continue;
    if (!fighting) {
      fighting = true;
      boss_smoke::OverArena(*camera, s->Seat);
      continue;
    }
    if (!shelled && rendered)
      if (const presentation::UntouchableShell* shell = ShownShell(body->Id)) {
        const platform::Vector3 size = shell->Shell()->LossyScale();
        std::printf("untouchable shell at tick %d: shown %.2f, %.2f m across round the Hound\n",
                    world.Tick, shell->Shown(), size.x);
        if (!Write(asked.Shell, window)) return false;
        shelled = true;
      }
    if (!stepped && rendered && s->Attack() == sim::BossAttack::DoubleBack &&
        s->Ai.State.Stage == sim::AiStage::Active &&
        3 * (world.Tick - s->Ai.StateStartTick) >= s->Ai.StateEndTick - s->Ai.StateStartTick) {
      const auto views = platform::Objects::FindAll<presentation::LibraryView>(false);
      if (!views.empty() && PaintedLanes(*views.front()) > 0) {
        std::printf("storm step at tick %d (active %d to %d): %d lane painted under the beam\n",
                    world.Tick, s->Ai.StateStartTick, s->Ai.StateEndTick,
                    PaintedLanes(*views.front()));
        if (!Write(asked.Step, window)) return false;
        stepped = true;
      }
    }
    if (charged) {
      if (shelled && stepped) return true;
      continue;
    }
    const bool charge = s->Attack() == sim::BossAttack::ThunderCharge;
    const sim::AiStage stage = s->Ai.State.Stage;
    // The floor as it was just before this charge was told.
    if (!charge || (stage != sim::AiStage::WindUp && stage != sim::AiStage::Active)) {
      if (s->Hound.TrailLiveTick == 0) before.Offer(rendered, window.CapturedPixels(), world.Tick);
      continue;
    }
    if (stage != sim::AiStage::Active || before.Pixels().empty() || !rendered) continue;
    const auto views = platform::Objects::FindAll<presentation::LibraryView>(false);
    if (views.empty() || !GroundShown(*views.front())) continue;
    const sim::HoundState& hound = s->Hound;
    const sim::Vec2 drawn = runner->Loop()->Interpolated(body->Id, body->Position);
    const float bx = sim::ToSingle(drawn.X), by = sim::ToSingle(drawn.Y);
    const float keep = sim::ToSingle(body->Radius) + 1.5f;
    const float half = sim::ToSingle(sim::HoundRules::TrailHalfWidth) - 0.3f;
    float drawnLength = 0.0f;
    const std::size_t segments = std::min(hound.TrailStarts.size(), hound.TrailEnds.size());
    for (std::size_t i = 0; i < segments; ++i) {
      const float sx = sim::ToSingle(hound.TrailStarts[i].X);
      const float sy = sim::ToSingle(hound.TrailStarts[i].Y);
      drawnLength += std::max(0.0f, std::hypot(bx - sx, by - sy) - keep);
    }
    if (drawnLength < 4.0f) continue;
    if (before.Missed()) {
      std::fprintf(stderr, "wake smoke: the frame before the charge went undrawn\n");
      return false;
    }
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    double differs = 0.0;
    long points = 0, changed = 0;
    for (std::size_t i = 0; i < segments; ++i) {
      const float sx = sim::ToSingle(hound.TrailStarts[i].X);
      const float sy = sim::ToSingle(hound.TrailStarts[i].Y);
      const float ex = i + 1 == segments ? bx : sim::ToSingle(hound.TrailEnds[i].X);
      const float ey = i + 1 == segments ? by : sim::ToSingle(hound.TrailEnds[i].Y);
      const float length = std::hypot(ex - sx, ey - sy);
      if (length < 0.5f) continue;
      const float dx = (ex - sx) / length, dy = (ey - sy) / length;
      for (float a = 0.0f; a <= length; a += 0.25f)
        for (float c = -half; c <= half; c += 0.25f) {
          const float x = sx + dx * a - dy * c, y = sy + dy * a + dx * c;
          if (std::hypot(x - bx, y - by) < keep) continue;  // not the body
          const Pixel p = Project(*camera, platform::Vector3(x, 0.0f, y), w, h);
          if (!p.On) continue;
          const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
          int delta = 0;
          for (int k = 0; k < 3; ++k) delta += std::abs(rgba[at + k] - before.Pixels()[at + k]);
          differs += delta / 3.0;
          changed += delta > 24 ? 1 : 0;
          ++points;
        }
    }
    const double mean = differs / std::max(1L, points);
    const double share = static_cast<double>(changed) / std::max(1L, points);
    std::printf(
        "thunder charge at tick %d (trail live from %d, %zu segments, %.1f m drawn): the band "
        "differs from tick %d by %.1f levels on average over %ld points, %.0f %% by more "
        "than 24\n",
        world.Tick, hound.TrailLiveTick, segments, drawnLength, before.Tick(), mean, points,
        100.0 * share);
    if (!platform::Capture::WritePng(out, w, h, rgba) ||
        (!beforeOut.empty() && !platform::Capture::WritePng(beforeOut, w, h, before.Pixels()))) {
      std::fprintf(stderr, "wake smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (points < 50 || share < 0.5) {
      std::fprintf(stderr, "wake smoke: the wake's band looks as it did before the charge\n");
      return false;
    }
    charged = true;
    if (shelled && stepped) return true;
  }
  if (!fighting)
    std::fprintf(stderr, "wake smoke: no Library Hound seen\n");
  else if (!charged)
    std::fprintf(stderr, "wake smoke: no thunder charge with its wake seen\n");
  if (!shelled) std::fprintf(stderr, "wake smoke: no fully shown untouchable shell seen\n");
  if (!stepped) std::fprintf(stderr, "wake smoke: no storm step with its lane seen\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Asked asked;
  asked.Out = "wake.png";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) asked.Out = argv[i + 1];
    if (std::strcmp(argv[i], "--before") == 0) asked.Before = argv[i + 1];
    if (std::strcmp(argv[i], "--shell") == 0) asked.Shell = argv[i + 1];
    if (std::strcmp(argv[i], "--step") == 0) asked.Step = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) asked.Frames = std::max(2, std::atoi(argv[i + 1]));
  }
  return boss_smoke::InWindow("Velmora wake smoke", "wake smoke",
                              [&](platform::Window& window) { return Charge(window, asked); });
}

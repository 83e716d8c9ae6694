// A sweep's wind-up of seed 8's Forge fight through the real backend,
// written as a PNG:
//   velmora_forge_smoke [--out PATH] [--frames N] [--strike PATH] [--cracks PATH]
//                       [--fire PATH] [--exhaust PATH]
// The run is played by the bots (the local seat too), fast until the Forge
// Colossus rises, then one tick a frame under a fixed camera over the arena.
// At the first forge sweep past 40 % of its wind-up the frame is written;
// the mean colour of the floor inside the sweep's half disc must be redder
// than outside it, and the pixel at the Colossus's chest must not be the
// clear colour. With --cracks the run goes on to the Great Forging and
// writes a second frame late in its fuse, its crack network on the floor.
// With --strike the frame a fifth of a second after the Colossus's next blow
// lands is written too, its one-shot alive; with --fire, once the forging burst has set its cracks
// burning, a frame with the crack fire alive; with --exhaust, the first frame whose exhaust flame
// has particles in flight. Both systems must lie in the Colossus's own copy.
// The run's frames go undrawn but for those written, each drawn once it has
// run and shown itself to be the one (the camera stays where the fight's
// start put it).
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
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/forge/ColossusRig.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/kit/OneShotEffect.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;

struct Outputs {
  std::string Sweep, Strike, Cracks, Fire, Exhaust;
};

bool Write(platform::Window& window, const std::string& path) {
  window.DrawSkippedFrame();
  if (!platform::Capture::WritePng(path, window.Width(), window.Height(),
                                   window.CapturedPixels())) {
    std::fprintf(stderr, "forge smoke: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("screenshot %s\n", path.c_str());
  return true;
}

const platform::Transform& RootOf(const platform::Transform& at) {
  const platform::Transform* root = &at;
  while (root->Parent() != nullptr) root = root->Parent();
  return *root;
}

// The part when it lies in the view's own copy, else nullptr.
const platform::ParticleSystem* Owned(const presentation::ForgeView& view,
                                      const platform::ParticleSystem* part) {
  if (part == nullptr || &RootOf(part->Transform()) != &RootOf(view.Transform())) return nullptr;
  return part;
}

bool Sweep(platform::Window& window, const Outputs& outputs, int maxFrames) {
  const std::string& out = outputs.Sweep;
  const std::string& cracksOut = outputs.Cracks;
  bool swept = false;
  int struck = outputs.Strike.empty() ? -1 : 0;  // 0 while waiting for a blow
  bool cracked = false;
  bool fired = false;
  bool exhausted = outputs.Exhaust.empty();
  boss_smoke::StartBotRun(window, 8, 3);
  bool fighting = false;
  for (int f = 0; f < maxFrames; ++f) {
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::BossState* s = world.Boss.get();
    const sim::EnemyState* body = s != nullptr && s->Kind == sim::EnemyKind::ForgeBoss
                                      ? world.FindEnemy(s->EnemyId)
                                      : nullptr;
    platform::Camera* camera = platform::Cameras::Main();
    if (body == nullptr || camera == nullptr) continue;
    if (!fighting) {
      fighting = true;
      platform::Time::SetCaptureRate(30);
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      const platform::Vector3 seat = game::SimSpace::ToWorld(s->Seat, 0.0f);
      camera->Transform().SetPosition(seat + platform::Vector3(0.0f, 34.0f, -20.0f));
      camera->Transform().SetRotation(platform::Euler(60.0f, 0.0f, 0.0f));
      camera->SetFieldOfView(60.0f);
      continue;
    }
    const auto views = platform::Objects::FindAll<presentation::ForgeView>(false);
    if (!exhausted && !views.empty()) {
      const platform::ParticleSystem* flame =
          Owned(*views.front(), views.front()->TemplateParts().ExhaustFlame.Get());
      if (flame != nullptr && flame->ParticleCount() >= 24) {
        std::printf("exhaust flame at tick %d: %d particles\n", world.Tick, flame->ParticleCount());
        if (!Write(window, outputs.Exhaust)) return false;
        exhausted = true;
        if (fired) return true;
      }
    }
    if (fired) continue;
    if (swept && struck >= 0) {
      // The Colossus's next blow, a fifth of a second after it lands.
      const presentation::OneShotEffect* blow = nullptr;
      for (const auto* shot : platform::Objects::FindAll<presentation::OneShotEffect>(false)) {
        const std::string& name = shot->GameObject().Name();
        if ((name == "Slam" || name == "Sweep" || name == "Vent" || name == "Stomp") &&
            shot->Age() >= 0.15f)
          blow = shot;
      }
      if (blow == nullptr) continue;
      int particles = 0;
      const platform::Transform& t = blow->Transform();
      for (int i = 0; i < t.ChildCount(); ++i)
        if (const auto* system = t.Child(i).GameObject().GetComponent<platform::ParticleSystem>())
          particles += system->ParticleCount();
      std::printf("forge %s at tick %d, %.2f s old: %d particles\n",
                  blow->GameObject().Name().c_str(), world.Tick, blow->Age(), particles);
      if (!Write(window, outputs.Strike)) return false;
      if (particles == 0) {
        std::fprintf(stderr, "forge smoke: the blow's one-shot shows nothing\n");
        return false;
      }
      struck = -1;
      if (cracksOut.empty()) return true;
      continue;
    }
    if (cracked) {
      const platform::ParticleSystem* fire =
          views.empty() ? nullptr
                        : Owned(*views.front(), views.front()->TemplateParts().CrackFire.Get());
      if (fire == nullptr) {
        std::fprintf(stderr, "forge smoke: the Colossus has no crack fire of its own\n");
        return false;
      }
      if (fire->ParticleCount() < 1500) continue;
      std::printf("crack fire at tick %d: %d particles\n", world.Tick, fire->ParticleCount());
      if (!Write(window, outputs.Fire)) return false;
      fired = true;
      if (exhausted) return true;
      continue;
    }
    if (swept) {
      const presentation::ForgingCracks* net = views.empty() ? nullptr : views.front()->Cracks();
      if (net == nullptr ||
          s->Ai.State != sim::StateId(sim::AiAttack::GreatForging, sim::AiStage::Fuse))
        continue;
      const float fuse = static_cast<float>(world.Tick - s->Ai.StateStartTick) /
                         std::max(1, s->Ai.StateEndTick - s->Ai.StateStartTick);
      if (fuse < 0.6f || !net->Root()->GameObject().ActiveInHierarchy()) continue;
      std::printf("great forging fuse %.0f %% at tick %d: %d band vertices\n", 100.0f * fuse,
                  world.Tick, net->BandMesh()->VertexCount());
      if (!Write(window, cracksOut)) return false;
      if (outputs.Fire.empty()) return true;
      cracked = true;
      continue;
    }
    if (views.empty() || s->Ai.State.Attack != sim::AiAttack::ForgeSweep ||
        s->Ai.State.Stage != sim::AiStage::WindUp || views.front()->Live().empty())
      continue;
    const float phase = (static_cast<float>(world.Tick - s->Ai.StateStartTick)) /
                        std::max(1, s->Ai.StateEndTick - s->Ai.StateStartTick);
    if (phase < 0.4f) continue;
    const presentation::ForgeView& view = *views.front();
    window.DrawSkippedFrame();
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    // Floor points of the arena: inside the sweep's half disc or clear of it.
    const float fx = sim::ToSingle(s->Facing.X), fy = sim::ToSingle(s->Facing.Y);
    const sim::Vec2 drawn = runner->Loop()->Interpolated(body->Id, body->Position);
    const float cx = sim::ToSingle(drawn.X), cy = sim::ToSingle(drawn.Y);
    const float ax = sim::ToSingle(s->Seat.X), ay = sim::ToSingle(s->Seat.Y);
    const float ar = sim::ToSingle(sim::Tuning::BossArenaRadius);
    const float reach = sim::ToSingle(sim::Tuning::ForgeSweepReachTier[0]);
    double in[3] = {0, 0, 0}, outside[3] = {0, 0, 0};
    long nIn = 0, nOut = 0;
    for (float y = ay - ar; y <= ay + ar; y += 0.25f)
      for (float x = ax - ar; x <= ax + ar; x += 0.25f) {
        if (std::hypot(x - ax, y - ay) > ar - 0.3f) continue;
        const float dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
        if (d < sim::ToSingle(body->Radius) + 1.5f) continue;  // not the body
        const float c = (dx * fx + dy * fy) / std::max(d, 1e-4f);
        const bool inside = c > 0.15f && d < reach - 0.6f;
        const bool clearOut = c < -0.25f || d > reach + 1.0f;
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
    const platform::Vector3 chestAt =
        view.Rig() != nullptr
            ? view.Rig()->Bone("Chest").Position() + view.Rig()->Bone("Chest").Up() * 0.6f
            : game::SimSpace::ToWorld(drawn, 4.0f);
    const Pixel chest = Project(*camera, chestAt, w, h);
    const platform::Color clear = camera->Background();
    int chestRgb[3] = {0, 0, 0};
    bool isClear = false;
    if (chest.On) {
      const std::size_t at = (static_cast<std::size_t>(chest.Y) * w + chest.X) * 4;
      isClear = true;
      for (int k = 0; k < 3; ++k) {
        chestRgb[k] = rgba[at + k];
        isClear = isClear &&
                  std::abs(rgba[at + k] - static_cast<int>(std::lround(clear[k] * 255.0f))) <= 2;
      }
    }
    std::printf(
        "forge sweep at tick %d, wind-up %.0f %%: inside the sweep mean (%.1f, %.1f, %.1f) "
        "redness %.1f over %ld points, outside (%.1f, %.1f, %.1f) redness %.1f over %ld; chest "
        "pixel (%d, %d) = (%d, %d, %d)%s\n",
        world.Tick, 100.0f * phase, in[0], in[1], in[2], redIn, nIn, outside[0], outside[1],
        outside[2], redOut, nOut, chest.X, chest.Y, chestRgb[0], chestRgb[1], chestRgb[2],
        isClear ? " (clear colour)" : "");
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "forge smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (!(redIn > redOut)) {
      std::fprintf(stderr, "forge smoke: the sweep is not redder than the floor outside it\n");
      return false;
    }
    if (!chest.On || isClear) {
      std::fprintf(stderr, "forge smoke: nothing drawn at the Colossus's chest\n");
      return false;
    }
    if (cracksOut.empty() && outputs.Strike.empty()) return true;
    swept = true;
  }
  std::fprintf(stderr, fired     ? "forge smoke: no exhaust flame seen\n"
                       : cracked ? "forge smoke: no crack fire seen\n"
                       : swept   ? "forge smoke: no great forging seen\n"
                                 : "forge smoke: no forge sweep seen\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  Outputs outputs;
  outputs.Sweep = "forge.png";
  int frames = 12000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) outputs.Sweep = argv[i + 1];
    if (std::strcmp(argv[i], "--strike") == 0) outputs.Strike = argv[i + 1];
    if (std::strcmp(argv[i], "--cracks") == 0) outputs.Cracks = argv[i + 1];
    if (std::strcmp(argv[i], "--fire") == 0) outputs.Fire = argv[i + 1];
    if (std::strcmp(argv[i], "--exhaust") == 0) outputs.Exhaust = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
  }
  try {
    platform::Window window({.Title = "Velmora Forge smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!Sweep(window, outputs, frames)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "forge smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

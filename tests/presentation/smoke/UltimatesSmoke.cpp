// The first Inferno or Whiteout of seed 1's bot run through the real backend,
// once its curtain has swelled to full, written as a PNG:
//   velmora_ultimates_smoke [--out PATH] [--second PATH] [--end PATH] [--frames N]
// The run is played by the bots (the local seat too), fast until an ultimate
// area opens, then one tick a frame under a camera high over it. The band
// just inside the area's rim, where the curtain stands, must be brighter
// than the floor beyond the rim. With --second the run goes on to the next
// area of the same ultimate, whose view the pool hands out again, and writes
// a frame while it swells in: its curtain must be built at its own radius
// and the swell begun afresh. With --end (and no --second) the camera stays
// on the first area until its effect has ended and writes a frame a third
// of a second after, when its stages have thrown their end burst. The run's
// frames go undrawn but for those it writes, each drawn once it has run and
// shown itself to be the one.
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
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/InfernoRing.h"
#include "presentation/effects/UltimateStages.h"
#include "presentation/effects/WhiteoutStorm.h"
#include "presentation/kit/CameraRig.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;

const sim::EffectState* UltimateArea(const sim::SimWorld& world) {
  for (const auto& e : world.Effects)
    if (e != nullptr && !e->Dead && e->HoldsUltimateCooldown &&
        (e->Source == sim::AbilityId::Inferno || e->Source == sim::AbilityId::Whiteout))
      return e.get();
  return nullptr;
}

// The area's curtain, once it stands at full size; else none.
const platform::MeshRenderer* FullCurtain(int effectId) {
  const auto shown = [effectId](const auto& look, float swell) -> const platform::MeshRenderer* {
    const presentation::EffectView* view = look.View.Get();
    const platform::MeshRenderer* curtain = look.Curtain.Get();
    if (view == nullptr || view->State() == nullptr || view->State()->Id != effectId ||
        look.Band() == nullptr || curtain == nullptr || !curtain->GameObject().ActiveInHierarchy())
      return nullptr;
    return swell >= 1.0f ? curtain : nullptr;
  };
  for (const auto* ring : platform::Objects::FindAll<presentation::InfernoRing>(false))
    if (const auto* c = shown(*ring, ring->Swell())) return c;
  for (const auto* storm : platform::Objects::FindAll<presentation::WhiteoutStorm>(false))
    if (const auto* c = shown(*storm, storm->Swell())) return c;
  return nullptr;
}

double Brightness(const platform::Camera& camera, const std::vector<std::uint8_t>& rgba, int w,
                  int h, platform::Vector2 centre, float from, float to, long& n) {
  double sum = 0.0;
  n = 0;
  for (float r = from; r <= to; r += 0.1f)
    for (int k = 0; k < 180; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / 180.0f;
      const Pixel p = Project(
          camera, platform::Vector3(centre.x + r * std::cos(a), 0.0f, centre.y + r * std::sin(a)),
          w, h);
      if (!p.On) continue;
      const std::size_t at = (static_cast<std::size_t>(p.Y) * w + p.X) * 4;
      sum += (rgba[at] + rgba[at + 1] + rgba[at + 2]) / 3.0;
      ++n;
    }
  return n > 0 ? sum / static_cast<double>(n) : 0.0;
}

// The ring or storm showing the effect, with its view; false when none does.
struct Shown {
  const presentation::EffectView* View = nullptr;
  const presentation::RingCurtain* Band = nullptr;
  float Age = 0.0f;
  float SwellSeconds = 0.0f;
};
Shown ShownFor(int effectId) {
  const auto of = [effectId](const auto& look, Shown& into) {
    const presentation::EffectView* view = look.View.Get();
    if (view == nullptr || view->State() == nullptr || view->State()->Id != effectId) return false;
    into = {view, look.Band(), look.Age(), look.SwellSeconds};
    return true;
  };
  Shown shown;
  for (const auto* ring : platform::Objects::FindAll<presentation::InfernoRing>(false))
    if (of(*ring, shown)) return shown;
  for (const auto* storm : platform::Objects::FindAll<presentation::WhiteoutStorm>(false))
    if (of(*storm, shown)) return shown;
  return shown;
}

bool Ultimate(platform::Window& window, const std::string& out, const std::string& secondOut,
              const std::string& endOut, int maxFrames) {
  boss_smoke::StartBotRun(window, 1, 1);
  int watching = -1;
  int settled = 0;
  bool firstWritten = false;
  std::vector<int> infernos;  // every Inferno seen, in order
  // The Inferno each view showed first, by the view's handle.
  struct ShownOn {
    platform::Ref<presentation::EffectView> View;
    int Effect = -1;
    float Radius = 0.0f;
  };
  std::vector<ShownOn> shownOn;
  float earlierRadius = 0.0f;
  int endedFrames = 0;
  for (int f = 0; f < maxFrames; ++f) {
    window.Frame();
    game::SimRunner* runner = Runner();
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const sim::SimWorld& world = runner->Loop()->World();
    const sim::EffectState* later = nullptr;
    for (const auto& e : world.Effects) {
      if (e == nullptr || e->Dead || !e->HoldsUltimateCooldown ||
          e->Source != sim::AbilityId::Inferno)
        continue;
      if (std::find(infernos.begin(), infernos.end(), e->Id) == infernos.end())
        infernos.push_back(e->Id);
      const platform::Ref<presentation::EffectView> view(
          const_cast<presentation::EffectView*>(ShownFor(e->Id).View));
      if (!view) continue;
      auto seen = std::find_if(shownOn.begin(), shownOn.end(),
                               [&view](const ShownOn& on) { return on.View == view; });
      if (seen == shownOn.end()) {
        shownOn.push_back({view, e->Id, sim::ToSingle(e->Radius)});
      } else if (seen->Effect != e->Id) {
        // A view that showed an earlier Inferno, handed out again.
        later = e.get();
        earlierRadius = seen->Radius;
      }
    }
    platform::Camera* camera = platform::Cameras::Main();
    if (camera == nullptr) continue;
    if (firstWritten && secondOut.empty()) {
      // The first area after its end, with the end burst of its stages.
      const sim::EffectState* shown = nullptr;
      for (const auto& e : world.Effects)
        if (e != nullptr && e->Id == watching) shown = e.get();
      if (shown != nullptr && !shown->Dead) continue;
      if (++endedFrames < 10) continue;
      window.DrawSkippedFrame();
      int bursts = 0;
      for (const auto* stages : platform::Objects::FindAll<presentation::UltimateStages>(false))
        if (stages->EndPlayed() && stages->EndBurst.Get() != nullptr)
          bursts += stages->EndBurst->ParticleCount();
      std::printf("area %d ended at tick %d: %d particles of end bursts shown\n", watching,
                  world.Tick, bursts);
      if (!platform::Capture::WritePng(endOut, window.Width(), window.Height(),
                                       window.CapturedPixels())) {
        std::fprintf(stderr, "ultimates smoke: cannot write %s\n", endOut.c_str());
        return false;
      }
      std::printf("screenshot %s\n", endOut.c_str());
      if (bursts == 0) {
        std::fprintf(stderr, "ultimates smoke: no end burst at the area's end\n");
        return false;
      }
      return true;
    }
    if (firstWritten) {
      // A later Inferno on an earlier one's view, while it swells in.
      if (later == nullptr) continue;
      const sim::EffectState& area = *later;
      const Shown shown = ShownFor(area.Id);
      const bool look =
          shown.View != nullptr && shown.Band != nullptr && shown.Age >= 0.4f * shown.SwellSeconds;
      // Drawn under the camera it ran under, before the camera follows on.
      if (look) window.DrawSkippedFrame();
      const platform::Vector3 focus = game::SimSpace::ToWorld(area.Position, 0.0f);
      camera->Transform().SetPosition(focus + platform::Vector3(0.0f, 15.0f, -10.0f));
      if (!look) continue;
      const float radius = sim::ToSingle(area.Radius);
      const float own = 0.9f * radius;
      std::printf(
          "Inferno %d (the run's Inferno number %zu) of seat %d at tick %d, radius %.2f, on the "
          "view of an earlier Inferno (radius %.2f) handed out again, %.2f s into its %.2f s "
          "swell: curtain built at %.3f (its own %.3f)\n",
          area.Id, infernos.size(), area.OwnerId, world.Tick, radius, earlierRadius, shown.Age,
          shown.SwellSeconds, shown.Band->Radius, own);
      if (!platform::Capture::WritePng(secondOut, window.Width(), window.Height(),
                                       window.CapturedPixels())) {
        std::fprintf(stderr, "ultimates smoke: cannot write %s\n", secondOut.c_str());
        return false;
      }
      std::printf("screenshot %s\n", secondOut.c_str());
      if (std::fabs(shown.Band->Radius - own) > 0.01f) {
        std::fprintf(stderr, "ultimates smoke: the second curtain is not at its own radius\n");
        return false;
      }
      if (shown.Age >= shown.SwellSeconds) {
        std::fprintf(stderr, "ultimates smoke: the second Inferno did not swell in afresh\n");
        return false;
      }
      return true;
    }
    const sim::EffectState* area = UltimateArea(world);
    if (area == nullptr || (watching >= 0 && area->Id != watching)) continue;
    // A few frames at full size, so the frame looked at is one drawn so.
    const bool full = FullCurtain(area->Id) != nullptr;
    if (full && settled + 1 >= 4) window.DrawSkippedFrame();
    if (watching < 0) {
      watching = area->Id;
      platform::Time::SetCaptureRate(30);
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      camera->SetFieldOfView(55.0f);
    }
    const platform::Vector3 focus = game::SimSpace::ToWorld(area->Position, 0.0f);
    camera->Transform().SetPosition(focus + platform::Vector3(0.0f, 15.0f, -10.0f));
    camera->Transform().SetRotation(platform::Euler(56.0f, 0.0f, 0.0f));
    if (!full || ++settled < 4) continue;
    const std::vector<std::uint8_t>& rgba = window.CapturedPixels();
    const int w = window.Width(), h = window.Height();
    const platform::Vector2 centre(sim::ToSingle(area->Position.X),
                                   sim::ToSingle(area->Position.Y));
    const float radius = sim::ToSingle(area->Radius);
    long nRim = 0, nBeyond = 0;
    const double rim = Brightness(*camera, rgba, w, h, centre, radius * 0.8f, radius, nRim);
    const double beyond =
        Brightness(*camera, rgba, w, h, centre, radius + 1.5f, radius + 2.5f, nBeyond);
    const bool inferno = area->Source == sim::AbilityId::Inferno;
    std::printf(
        "%s %d of seat %d at tick %d, radius %.2f: the curtain's band mean brightness %.1f over "
        "%ld points, the floor beyond the rim %.1f over %ld\n",
        inferno ? "Inferno" : "Whiteout", area->Id, area->OwnerId, world.Tick, radius, rim, nRim,
        beyond, nBeyond);
    if (!platform::Capture::WritePng(out, w, h, rgba)) {
      std::fprintf(stderr, "ultimates smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s\n", out.c_str());
    if (nRim == 0 || nBeyond == 0 || !(rim > beyond)) {
      std::fprintf(stderr, "ultimates smoke: the curtain is not brighter than the floor\n");
      return false;
    }
    if (secondOut.empty() && endOut.empty()) return true;
    firstWritten = true;
  }
  if (firstWritten)
    std::fprintf(stderr, secondOut.empty() ? "ultimates smoke: the area's end not seen\n"
                                           : "ultimates smoke: no Inferno on a reused view seen\n");
  else
    std::fprintf(stderr, "ultimates smoke: no Inferno or Whiteout curtain seen at full size\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "ultimates.png";
  std::string second;
  std::string end;
  int frames = 12000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--second") == 0) second = argv[i + 1];
    if (std::strcmp(argv[i], "--end") == 0) end = argv[i + 1];
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
  }
  try {
    platform::Window window({.Title = "Velmora ultimates smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!Ultimate(window, out, second, end, frames)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ultimates smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

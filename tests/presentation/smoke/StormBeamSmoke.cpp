// The storm beam of the caster arena through the real backend, as a PNG:
//   velmora_storm_smoke [--out PATH]
// A Stormcaller (a blue capsule) strafes and sweeps its beam across three
// dummies (grey capsules) on a stone floor. The frame before the cast is
// captured, then the frame 0.35 s into the beam: the pixels along the beam's
// projected line must differ from the same pixels before the cast.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/StandInAssets.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/storm/StormBeam.h"
#include "presentation/kit/BoltLines.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/presentation/smoke/BossFightSmoke.h"
#include "tests/presentation/smoke/SmokeMain.h"
#include "tests/presentation/smoke/StillStage.h"
#include "tests/presentation/support/StormCast.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using platform::Vector3;

constexpr int kLineSamples = 48;
// 21 frames into the beam (its tick comes on the second frame).
constexpr int kBeamFrames = 21;

// A body standing where the loop draws it.
platform::Transform& Body(const char* name, platform::Color colour) {
  auto& body = platform::GameObject::Create(name);
  auto material = std::make_shared<platform::Material>("Velmora/Lit", name);
  material->SetColor("_Color", colour);
  body.AddComponent<platform::MeshRenderer>(platform::MeshBuilders::Capsule(0.4f, 1.8f), material);
  return body.Transform();
}

void Stand(platform::Transform& body, const game::GameLoop& loop, int id, sim::Vec2 at) {
  body.SetPosition(game::SimSpace::ToWorld(loop.Interpolated(id, at), 0.9f));
}

const presentation::StormBeam* LiveBeam(const presentation_testing::StormCast& cast) {
  for (const auto& [id, ref] : cast.Effects) {
    const presentation::EffectView* view = ref.Get();
    const sim::EffectState* state = view != nullptr ? view->State() : nullptr;
    if (state == nullptr || state->Dead || view->Ended()) continue;
    if (const auto* beam = view->GetComponent<presentation::StormBeam>()) return beam;
  }
  return nullptr;
}

bool BeamFrame(platform::Window& window, const std::string& out) {
  still_smoke::Stage({.Camera = {3.0f, 9.0f, -7.5f},
                      .Pitch = 48.0f,
                      .FieldOfView = 50.0f,
                      .Stone = {0.36f, 0.34f, 0.31f, 1.0f}});
  presentation_testing::StormCast cast(true);
  platform::Transform& caster = Body("Stormcaller", {0.25f, 0.45f, 0.9f, 1.0f});
  std::map<int, platform::Transform*> dummies;
  for (const auto& enemy : cast.Arena.World.Enemies)
    dummies[enemy->Id] = &Body("Dummy", {0.55f, 0.55f, 0.58f, 1.0f});
  const auto stand = [&] {
    const sim::PlayerState& p = cast.Arena.Player;
    Stand(caster, cast.Loop, p.Id, p.Position);
    for (const auto& enemy : cast.Arena.World.Enemies)
      Stand(*dummies[enemy->Id], cast.Loop, enemy->Id, enemy->Position);
  };
  platform::Camera* camera = platform::Cameras::Main();
  if (camera == nullptr) {
    std::fprintf(stderr, "storm smoke: no camera\n");
    return false;
  }
  stand();
  for (int f = 0; f < 3; ++f) window.Frame();
  window.CaptureNextFrame();
  window.Frame();
  const std::vector<std::uint8_t> before = window.CapturedPixels();

  for (int f = 0; f < kBeamFrames - 1; ++f) {
    cast.Advance();
    stand();
    window.Frame();
  }
  cast.Advance();
  stand();
  window.CaptureNextFrame();
  window.Frame();
  const std::vector<std::uint8_t>& shown = window.CapturedPixels();
  const presentation::StormBeam* beam = LiveBeam(cast);
  if (beam == nullptr || beam->Spine() == nullptr) {
    std::fprintf(stderr, "storm smoke: no live beam after %d frames\n", kBeamFrames);
    return false;
  }
  const Vector3 hand = beam->Spine()->From(), tip = beam->Spine()->To();
  const int w = window.Width(), h = window.Height();
  int differ = 0, projected = 0;
  // From just past the hand, which the caster's body covers, to the tip.
  for (int i = 0; i < kLineSamples; ++i) {
    const float t = 0.1f + 0.9f * static_cast<float>(i) / static_cast<float>(kLineSamples - 1);
    const Pixel px = Project(*camera, hand + (tip - hand) * t, w, h);
    if (!px.On) continue;
    ++projected;
    const std::size_t at = (static_cast<std::size_t>(px.Y) * w + px.X) * 4;
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(shown[at + k] - before[at + k]);
    if (d > 24) ++differ;
  }
  if (!platform::Capture::WritePng(out, w, h, shown)) {
    std::fprintf(stderr, "storm smoke: cannot write %s\n", out.c_str());
    return false;
  }
  std::printf(
      "screenshot %s: beam from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f), %d strands; %d of %d "
      "points along it differ from the frame before the cast\n",
      out.c_str(), hand.x, hand.y, hand.z, tip.x, tip.y, tip.z, beam->LiveStrands(), differ,
      projected);
  // Jag and strands wander about the line; most of it must still be lit.
  if (projected < kLineSamples / 2 || differ * 3 < projected * 2) {
    std::fprintf(stderr, "storm smoke: the beam leaves its line as it was\n");
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "storm_beam.png");
  return smoke_main::InWindow("storm", "storm", [&](platform::Window& window) {
    window.Start("");
    platform::Time::SetCaptureRate(60);
    platform::StandInAssets::Register();
    if (!BeamFrame(window, out)) return false;
    return true;
  });
}

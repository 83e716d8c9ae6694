// Four mages from the mage template through the real backend, dressed in
// the three classes (the Cryomancer brittle, the Stormcaller warded; the
// fourth a Stormcaller in the master's hat, the adept's cape and the
// archmage's staff, burning), written as a PNG:
//   velmora_mages_smoke [--frames N] [--out PATH] [--fallen] [--storm]
// With --fallen the first mage lies dead, its hat and staff on the floor;
// with --storm both Stormcallers stand in a Tempest's storm aura.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/profile/PlayerLook.h"
#include "platform/assets/Templates.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilders.h"
#include "platform/render/Renderer.h"
#include "presentation/players/MageTemplate.h"
#include "presentation/players/PlayerView.h"
#include "tests/presentation/smoke/StillStage.h"

namespace {

void Scene(bool fallen, bool storm) {
  using platform::GameObject;
  still_smoke::Stage({.Camera = {0.0f, 4.2f, -6.4f},
                      .Pitch = 30.0f,
                      .FieldOfView = 40.0f,
                      .Stone = {0.36f, 0.34f, 0.31f, 1.0f}});

  presentation::RegisterMageTemplate();
  const float xs[] = {-2.4f, -0.8f, 0.8f, 2.4f};
  for (int i = 0; i < 4; ++i) {
    GameObject* mage = platform::Assets::Instantiate(std::string(presentation::MageTemplateName));
    if (mage == nullptr) continue;
    mage->Transform().SetPosition({xs[i], 0.0f, 0.0f});
    mage->Transform().SetRotation(
        platform::Euler(0.0f, i == 3 ? 125.0f : 180.0f + (i - 1.5f) * 12.0f, 0.0f));
    auto* view = mage->GetComponent<presentation::PlayerView>();
    view->Seated = false;
    view->Dress(i % 3);
    if (fallen && i == 0) view->TemplateParts().Animator->SetDead(true);
    if (i == 1) view->ShowStatus(static_cast<int>(sim::StatusKind::Brittle), true);
    if (i == 2) view->ShowWard(true);
    if (i == 3) {
      game::PlayerLook look("storm-master");
      look.Set(sim::ClassId::Stormcaller, game::CosmeticSlot::Cape, "storm-adept-cape");
      look.Set(sim::ClassId::Stormcaller, game::CosmeticSlot::Hat, "storm-master-hat");
      look.Set(sim::ClassId::Stormcaller, game::CosmeticSlot::Staff, "storm-archmage-staff");
      view->Dress(2);
      view->TemplateParts().Wear->Wear(sim::ClassId::Stormcaller, &look, true);
      view->ShowBurn(0.8f);
    }
    if (storm && i >= 2) view->SetStorm(true);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 45;
  std::string out = "mages.png";
  bool fallen = false;
  bool storm = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--fallen") == 0) fallen = true;
    if (std::strcmp(argv[i], "--storm") == 0) storm = true;
  }
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  try {
    platform::Window window({.Title = "Velmora mages smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    window.Start();
    Scene(fallen, storm);
    for (int f = 0; f < frames; ++f) {
      if (f == frames - 1) window.CaptureNextFrame();
      window.Frame();
    }
    if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                     window.CapturedPixels())) {
      std::fprintf(stderr, "mages smoke: cannot write %s\n", out.c_str());
      return 1;
    }
    std::printf("screenshot %s\n", out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mages smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

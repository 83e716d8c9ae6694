// A dash in seed 1's Lich fight through the real backend, written as a PNG:
//   velmora_dash_smoke [--out PATH] [--frames N]
// The run is played by the bots, fast until the Catacomb Lich rises, then at
// 60 frames a second. 0.05 s after the first dash of the fight, with time
// stopped, the frame is captured twice: as drawn, and with the dash look
// hidden. The pixels at the ghosts' projected positions must differ.
#include <algorithm>
#include <cmath>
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
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/mage/DashLook.h"
#include "presentation/players/PlayerView.h"
#include "presentation/world/WorldView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"

#include "tests/presentation/smoke/BossFightSmoke.h"

namespace {

using boss_smoke::Pixel;
using boss_smoke::Project;
using boss_smoke::Runner;

// Each pass runs one frame and then looks up runner, camera and boss afresh, moving on to the next
// pass until everything needed is there. The result is true only if the PNG was written and at
// least one ghost point changed colour. Running out of maxFrames, a dasher without a dash look and
// a failed write all give false.
bool DashFrame(platform::Window& window, const std::string& out, int maxFrames) {
  boss_smoke::StartBotRun(window, 1, 1);
  bool fighting = false;
  // A dasher of 0 stands for no dash seen yet, so this relies on player ids never being 0.
  int dasher = 0, after = -1;
  for (int f = 0; f < maxFrames; ++f) {
    window.Frame();
    game::SimRunner* runner = Runner();
    // A pass given up here or below still uses up one of the maxFrames.
    if (runner == nullptr || runner->Loop() == nullptr) continue;
    const game::GameLoop& loop = *runner->Loop();
    const sim::SimWorld& world = loop.World();
    const bool lich = world.Boss != nullptr && world.Boss->Kind == sim::EnemyKind::CatacombBoss;
    platform::Camera* camera = platform::Cameras::Main();
    if (!lich || camera == nullptr) continue;
    // Done once, on the first frame that has both the Lich and a camera. The rig is switched off
    // because the camera is placed by hand further down.
    if (!fighting) {
      fighting = true;
      platform::Time::SetCaptureRate(60);
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      camera->SetFieldOfView(50.0f);
    }
    // Only the events of the frame just run are searched, and only until a first dash is found.
    // The search comes after the Lich check, so dashes earlier in the run do not count.
    if (dasher == 0)
      for (const sim::SimEvent& e : loop.FrameEvents())
        if (e.Type == sim::SimEventType::PlayerDashed) {
          dasher = e.Subject;
          // The dash's own pass already counts: it takes 3 to 2, the next takes 2 to 1, and the
          // one after reaches 0 and goes on to the captures.
          after = 3;  // 0.05 s at 60 frames a second
          std::printf("dash of player %d at tick %d\n", dasher, world.Tick);
          break;
        }
    // While the dasher cannot be found in the world the countdown below stands still too.
    const sim::PlayerState* p = dasher != 0 ? world.FindPlayer(dasher) : nullptr;
    if (p == nullptr) continue;
    // The interpolated position is used, not the raw tick position, so the camera follows the
    // player between ticks.
    const platform::Vector3 focus =
        game::SimSpace::ToWorld(loop.Interpolated(p->Id, p->Position), 0.0f);
    // From 11 up and 8 back the player lies about 54 degrees below the horizontal, so the pitch of
    // 52 keeps them close to the middle of the picture.
    camera->Transform().SetPosition(focus + platform::Vector3(0.0f, 11.0f, -8.0f));
    camera->Transform().SetRotation(platform::Euler(52.0f, 0.0f, 0.0f));
    if (--after > 0) continue;

    const auto views = platform::Objects::FindAll<presentation::WorldView>(false);
    presentation::PlayerView* view = views.empty() ? nullptr : views.front()->PlayerViewOf(dasher);
    presentation::DashLook* look = view != nullptr ? view->DashLookOf() : nullptr;
    if (look == nullptr || look->Root() == nullptr) {
      std::fprintf(stderr, "dash smoke: player %d has no dash look\n", dasher);
      return false;
    }
    // Time stands still: the next two frames differ only by the dash look.
    platform::Time::SetTimeScale(0.0f);
    // A capture has to be asked for before the frame it records, here and for the second picture.
    window.CaptureNextFrame();
    window.Frame();
    // This is a copy, so the second capture cannot change it. The later one can be held by
    // reference, as no capture follows it.
    const std::vector<std::uint8_t> shown = window.CapturedPixels();
    std::vector<platform::Vector3> ghosts;
    for (const presentation::DashLook::Ghost& g : look->Ghosts()) {
      // Only active ghosts and enabled renderers give a sample point, since the others could not
      // change the picture. The point lies 0.9 above the part's origin.
      if (g.Root.Get() == nullptr || !g.Root->ActiveSelf()) continue;
      for (const auto& part : g.Renderers)
        if (part.Get() != nullptr && part->Enabled())
          ghosts.push_back(part->Transform().Position() + platform::Vector3(0.0f, 0.9f, 0.0f));
    }
    // The look is hidden only between the two captures. It and the time scale are put back before
    // the pixels are compared, so no exit below leaves them altered.
    look->Root()->SetActive(false);
    window.CaptureNextFrame();
    window.Frame();
    const std::vector<std::uint8_t>& hidden = window.CapturedPixels();
    look->Root()->SetActive(true);
    platform::Time::SetTimeScale(1.0f);
    const int w = window.Width(), h = window.Height();
    int differ = 0, projected = 0;
    for (const platform::Vector3& at : ghosts) {
      const Pixel px = Project(*camera, at, w, h);
      // Points off the screen are dropped before the index is computed, which keeps the index
      // inside the pixel buffers.
      if (!px.On) continue;
      ++projected;
      // Four bytes a pixel, row after row: at a width of 1280, pixel (10, 2) starts at byte (2 *
      // 1280 + 10) * 4 = 10280.
      const std::size_t i = (static_cast<std::size_t>(px.Y) * w + px.X) * 4;
      int d = 0;
      // Red, green and blue differences are summed and alpha is left out. The bytes are widened to
      // int before the subtraction, so a negative difference does not wrap.
      for (int k = 0; k < 3; ++k) d += std::abs(shown[i + k] - hidden[i + k]);
      std::printf(
          "ghost part at (%.2f, %.2f, %.2f) -> pixel (%d, %d): (%d, %d, %d) vs (%d, %d, "
          "%d) hidden\n",
          at.x, at.y, at.z, px.X, px.Y, shown[i], shown[i + 1], shown[i + 2], hidden[i],
          hidden[i + 1], hidden[i + 2]);
      // Differences of 2, 2 and 2 add up to 6 and do not count; 3, 2 and 2 make 7 and do.
      if (d > 6) ++differ;
    }
    // The picture is written before the verdict, so a run that fails the comparison still leaves
    // it to look at.
    if (!platform::Capture::WritePng(out, w, h, shown)) {
      std::fprintf(stderr, "dash smoke: cannot write %s\n", out.c_str());
      return false;
    }
    std::printf("screenshot %s: %d of %d ghost parts on screen differ from the hidden look\n",
                out.c_str(), differ, projected);
    // One differing point is enough to pass. With no point on the screen nothing was compared, and
    // that counts as failure.
    if (projected == 0 || differ == 0) {
      std::fprintf(stderr, "dash smoke: the ghosts change no pixel\n");
      return false;
    }
    return true;
  }
  // Also reached when the Lich never rose within maxFrames, or when the frames ran out during the
  // countdown.
  std::fprintf(stderr, "dash smoke: no dash seen in the Lich fight\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "dash.png";
  int frames = 12000;
  // Arguments are read as pairs of name and value. A last name without a value is ignored, and an
  // unknown pair is skipped without a message.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    // Text that is not a number gives 0 from atoi, which is then raised to 2.
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(2, std::atoi(argv[i + 1]));
  }
  try {
    platform::Window window({.Title = "Velmora dash smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    if (!DashFrame(window, out, frames)) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dash smoke: %s\n", e.what());
    return 1;
  }
  return 0;
}

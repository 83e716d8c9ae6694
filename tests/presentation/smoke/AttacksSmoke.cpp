// Enemy attacks through the real backend, written as a PNG:
//   velmora_attacks_smoke [--out PATH] [--frames N]
// Room 1 of a solo run of seed 1 (four bot mages) at the first frame with a
// hostile shot in flight and a wind-up telegraph on the ground, seen from
// above the two.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/enemies/HostileView.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "tests/presentation/smoke/RoomOneSmoke.h"

namespace {

// Steps the game frame by frame and looks up the shown world afresh after each, until one frame
// offers both subjects. The simulation's lists say which shots and enemies exist, and the view is
// asked for the object drawn for each id, so a subject counts only once it has a view. The camera
// then moves to hold both, and one more frame is run to be captured and written. Frames without a
// view count against maxFrames too.
bool Attacks(platform::Window& window, const std::string& out, int maxFrames) {
  room_one_smoke::StartRoomOne(window);
  window.SkipDrawingUntilCapture();  // the frames up to the one written go undrawn
  bool floored = false;
  for (int f = 0; f < maxFrames; ++f) {
    window.Frame();
    const room_one_smoke::Shown shown = room_one_smoke::Find();
    if (shown.View == nullptr) continue;
    const sim::SimWorld& world = *shown.World;
    if (!floored) {
      room_one_smoke::Floor(60.0f, {0.0f, -0.01f, 0.0f});
      floored = true;
    }
    const presentation::WorldView& view = *shown.View;
    const presentation::HostileView* shot = nullptr;
    for (const auto& hostile : world.Hostiles)
      if (const presentation::HostileView* v = view.ShotOf(hostile->Id)) shot = v;
    const presentation::TelegraphView* telegraph = nullptr;
    // Of several enemies that are winding up with a telegraph past 0.4, the last in the list is
    // kept.
    for (const auto& enemy : world.Enemies)
      if (const presentation::TelegraphView* t = view.TelegraphOf(enemy->Id);
          t != nullptr && enemy->WindingUp() && t->ShownProgress() > 0.4f)
        telegraph = t;
    if (shot == nullptr || telegraph == nullptr) continue;
    const platform::Vector3 a = shot->Transform().Position();
    const platform::Vector3 b = telegraph->Transform().Position();
    platform::Camera* camera = platform::Cameras::Main();
    if (camera != nullptr) {
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      const platform::Vector3 centre = (a + b) * 0.5f;
      // The wider ground gap plus 3, at least 6: gaps of 4 in x and 2 in z give 7, so the camera
      // stands 5.95 above and 4.9 behind the centre. That slope is about 50.5 degrees, which the
      // 50 degree pitch below nearly matches, keeping the centre mid-picture.
      const float span = std::max(6.0f, std::max(std::abs(a.x - b.x), std::abs(a.z - b.z)) + 3.0f);
      camera->Transform().SetPosition(centre + platform::Vector3(0.0f, span * 0.85f, -span * 0.7f));
      camera->Transform().SetRotation(platform::Euler(50.0f, 0.0f, 0.0f));
      camera->SetFieldOfView(50.0f);
    }
    std::printf("attacks: shot %d and telegraph of enemy %d at tick %d\n", shot->ActorId(),
                telegraph->EnemyId(), world.Tick);
    // The frame tested above went undrawn, so the picture is of the next one, taken with the new
    // camera pose.
    window.CaptureNextFrame();
    window.Frame();
    return room_one_smoke::Write(window, out, "attacks");
  }
  std::fprintf(stderr, "attacks smoke: no frame with a shot and a telegraph\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "attacks.png");
  const int frames = smoke_main::Frames(argc, argv, 3000);
  return smoke_main::InWindow(
      "attacks", "attacks", [&](platform::Window& window) { return Attacks(window, out, frames); });
}

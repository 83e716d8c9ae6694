// A wind-up on the floor through the real backend, written as a PNG:
//   velmora_windup_smoke [--out PATH] [--frames N]
// Room 1 of seed 1's four-bot run seen from a fixed camera above the room.
// Every frame is read back; at the first ordinary wind-up shown past 40 %
// the frame is written, and the mean colour inside the footprint's projected
// rectangle is compared with the same rectangle in the frame before the
// wind-up began: it must be redder.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "tests/presentation/smoke/RoomOneSmoke.h"

namespace {

struct Rect {
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// The screen rectangle (rows from the top) that holds the footprint quad.
Rect Projected(const platform::Camera& camera, const presentation::TelegraphView& view,
               int height) {
  const platform::Vector2 size = view.Shown().Size;
  Rect r{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
  for (int i = 0; i < 4; ++i) {
    const platform::Vector3 local((i & 1 ? 0.5f : -0.5f) * size.x, 0.0f,
                                  (i & 2 ? 0.5f : -0.5f) * size.y);
    const platform::Vector3 world =
        view.Transform().Position() + view.Transform().Rotation() * local;
    const platform::Vector3 s = camera.WorldToScreenPoint(world);
    const int x = static_cast<int>(s.x);
    const int y = height - 1 - static_cast<int>(s.y);
    r.X0 = std::min(r.X0, x);
    r.X1 = std::max(r.X1, x);
    r.Y0 = std::min(r.Y0, y);
    r.Y1 = std::max(r.Y1, y);
  }
  return r;
}

// Mean red minus the mean of green and blue inside r, and the mean colour.
float Redness(const std::vector<std::uint8_t>& rgba, int width, int height, Rect r, float mean[3]) {
  double sum[3] = {0, 0, 0};
  long n = 0;
  for (int y = std::max(0, r.Y0); y <= std::min(height - 1, r.Y1); ++y)
    for (int x = std::max(0, r.X0); x <= std::min(width - 1, r.X1); ++x) {
      const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
      for (int c = 0; c < 3; ++c) sum[c] += rgba[at + c];
      ++n;
    }
  for (int c = 0; c < 3; ++c) mean[c] = n > 0 ? static_cast<float>(sum[c] / n) : 0.0f;
  return mean[0] - 0.5f * (mean[1] + mean[2]);
}

bool WindUp(platform::Window& window, const std::string& out, int maxFrames) {
  room_one_smoke::StartRoomOne(window);
  std::vector<std::uint8_t> before;
  std::vector<std::uint8_t> previous;
  int windUpEnemy = 0;
  bool placed = false;
  for (int f = 0; f < maxFrames; ++f) {
    window.CaptureNextFrame();
    window.Frame();
    const room_one_smoke::Shown shown = room_one_smoke::Find();
    if (shown.View == nullptr) continue;
    const sim::SimWorld& world = *shown.World;
    platform::Camera* camera = platform::Cameras::Main();
    if (camera == nullptr) continue;
    if (!placed && !world.Players.empty()) {
      // A fixed camera over the middle of the room, so rectangles compare.
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      platform::Vector3 centre(0.0f);
      int n = 0;
      for (const auto& enemy : world.Enemies) {
        centre += platform::Vector3(sim::ToSingle(enemy->Position.X), 0.0f,
                                    sim::ToSingle(enemy->Position.Y));
        ++n;
      }
      for (const auto& player : world.Players) {
        centre += platform::Vector3(sim::ToSingle(player->Position.X), 0.0f,
                                    sim::ToSingle(player->Position.Y));
        ++n;
      }
      centre = centre / static_cast<float>(std::max(1, n));
      camera->Transform().SetPosition(centre + platform::Vector3(0.0f, 17.0f, -9.0f));
      camera->Transform().SetRotation(platform::Euler(62.0f, 0.0f, 0.0f));
      camera->SetFieldOfView(55.0f);
      placed = true;
      previous.clear();
      continue;
    }
    const presentation::WorldView& view = *shown.View;
    const presentation::TelegraphView* telegraph = nullptr;
    for (const auto& enemy : world.Enemies)
      if (const presentation::TelegraphView* t = view.TelegraphOf(enemy->Id);
          t != nullptr && enemy->WindingUp() && !enemy->IsBoss())
        if (windUpEnemy == 0 || windUpEnemy == enemy->Id) {
          telegraph = t;
          if (windUpEnemy == 0) {
            windUpEnemy = enemy->Id;
            before = previous;
          }
        }
    if (telegraph != nullptr && telegraph->ShownProgress() > 0.4f && !before.empty()) {
      const Rect r = Projected(*camera, *telegraph, window.Height());
      float was[3], now[3];
      const float a = Redness(before, window.Width(), window.Height(), r, was);
      const float b = Redness(window.CapturedPixels(), window.Width(), window.Height(), r, now);
      std::printf(
          "wind-up of enemy %d at tick %d, progress %.2f; rectangle (%d, %d)-(%d, %d); mean "
          "before (%.1f, %.1f, %.1f) redness %.1f, during (%.1f, %.1f, %.1f) redness %.1f\n",
          windUpEnemy, world.Tick, telegraph->ShownProgress(), r.X0, r.Y0, r.X1, r.Y1, was[0],
          was[1], was[2], a, now[0], now[1], now[2], b);
      if (!platform::Capture::WritePng(out, window.Width(), window.Height(),
                                       window.CapturedPixels())) {
        std::fprintf(stderr, "windup smoke: cannot write %s\n", out.c_str());
        return false;
      }
      std::printf("screenshot %s\n", out.c_str());
      if (b <= a) {
        std::fprintf(stderr, "windup smoke: the footprint is not redder than the floor before\n");
        return false;
      }
      return true;
    }
    previous = window.CapturedPixels();
  }
  std::fprintf(stderr, "windup smoke: no wind-up seen\n");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "windup.png");
  const int frames = smoke_main::Frames(argc, argv, 3000);
  return smoke_main::InWindow(
      "wind-up", "windup", [&](platform::Window& window) { return WindUp(window, out, frames); });
}

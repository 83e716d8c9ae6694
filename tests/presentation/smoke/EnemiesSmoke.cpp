// Enemy bodies through the real backend, written as PNGs:
//   velmora_enemies_smoke [--out PATH] [--lineup PATH] [--frames N]
// First room 1 of a solo run of seed 1 (four bot mages) once at least three
// enemy bodies are drawn, seen from above their middle; then, with --lineup,
// one body of every regular kind in a row, some burning, chilled, warded,
// frozen or stunned.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/render/Camera.h"
#include "presentation/bosses/templates/BossBodies.h"
#include "presentation/enemies/EnemyView.h"
#include "presentation/kit/CameraRig.h"
#include "sim/core/records/EnemyState.h"
#include "tests/presentation/smoke/RoomOneSmoke.h"

namespace {

// Room 1 until three bodies are drawn, then a look from above their middle.
bool RoomOne(platform::Window& window, const std::string& out, int maxFrames) {
  room_one_smoke::StartRoomOne(window);
  window.SkipDrawingUntilCapture();  // the frames up to the one written go undrawn
  // The floor is laid once, on the first pass that finds a view of the room. It lies just below
  // height 0, so surfaces at exactly 0 do not share its plane.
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
    // A first quick test; the bodies are counted again after the settling frames. Those 20 frames
    // are not counted in f, so a run can take more frames than maxFrames.
    if (shown.View->EnemyViewCount() < 3) continue;
    // Let them walk in a little, then frame every living body.
    for (int settle = 0; settle < 20; ++settle) window.Frame();
    // The box starts inside out, so the first body's position replaces both corners. Bodies at x =
    // -2 and x = 4 then leave lo.x = -2 and hi.x = 4.
    platform::Vector3 lo{1e9f}, hi{-1e9f};
    int bodies = 0;
    for (const auto& enemy : world.Enemies)
      if (const presentation::EnemyView* body = shown.View->EnemyViewOf(enemy->Id)) {
        lo = glm::min(lo, body->Transform().Position());
        hi = glm::max(hi, body->Transform().Position());
        ++bodies;
      }
    // The count can have changed during the settling frames. If too few are left, the outer loop
    // goes on waiting instead of failing.
    if (bodies < 3) continue;
    platform::Camera* camera = platform::Cameras::Main();
    if (camera != nullptr) {
      // The rig is switched off so that it does not move the camera away from the place set here.
      if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
      const platform::Vector3 centre = (lo + hi) * 0.5f;
      // The wider of the two ground extents sets the distance, with 5 as the least so that a tight
      // group is not seen from too near. Extents of 8 and 6 give a span of 8, and a camera 6.4 up
      // and 6 back. Height and distance grow together, so the centre stays about 47 degrees down
      // and the fixed pitch of 46 fits any span.
      const float span = std::max(5.0f, std::max(hi.x - lo.x, hi.z - lo.z));
      camera->Transform().SetPosition(centre + platform::Vector3(0.0f, span * 0.8f, -span * 0.75f));
      camera->Transform().SetRotation(platform::Euler(46.0f, 0.0f, 0.0f));
      camera->SetFieldOfView(50.0f);
    }
    std::printf("room 1: %d enemy bodies drawn at tick %d\n", bodies, world.Tick);
    // One frame runs with the new camera before the captured one.
    window.Frame();
    window.CaptureNextFrame();
    window.Frame();
    return room_one_smoke::Write(window, out, "enemies");
  }
  std::fprintf(stderr, "enemies smoke: fewer than three enemy bodies in room 1\n");
  return false;
}

// One body of every regular kind in a row, a few of them showing statuses.
bool Lineup(platform::Window& window, const std::string& out) {
  // Only objects without a parent are destroyed by hand, as their children go with them. The
  // room's camera goes too, which is why a new one is made below.
  for (platform::GameObject* object : platform::Objects::FindAll<platform::GameObject>(false))
    if (object->Transform().Parent() == nullptr) platform::Destroy(*object);
  window.Frame();
  auto& cameraObject = platform::GameObject::Create("Main Camera");
  cameraObject.Transform().SetPosition({0.0f, 4.6f, -9.5f});
  cameraObject.Transform().SetRotation(platform::Euler(22.0f, 0.0f, 0.0f));
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  camera.SetFieldOfView(42.0f);
  camera.SetBackground({0.08f, 0.08f, 0.1f, 1.0f});
  auto& sun = platform::GameObject::Create("Sun");
  sun.Transform().SetRotation(platform::Euler(50.0f, -30.0f, 0.0f));
  sun.AddComponent<platform::Light>().SetType(platform::LightType::Directional);
  room_one_smoke::Floor(30.0f, {0.0f, 0.0f, 4.0f});
  // The templates have to be registered before place can instantiate them by name.
  presentation::RegisterEnemyTemplates();
  using sim::EnemyKind;
  // The loops below use the fixed counts 6 and 4, so a kind added to either row needs its loop
  // bound, and the spacing, changed as well.
  const EnemyKind front[] = {EnemyKind::SmallRunner, EnemyKind::Runner, EnemyKind::Spitter,
                             EnemyKind::Leaper,      EnemyKind::Mender, EnemyKind::Bombardier};
  const EnemyKind back[] = {EnemyKind::Bruiser, EnemyKind::Shielder, EnemyKind::Charger,
                            EnemyKind::Dummy};
  // Gives nullptr when the kind's template cannot be instantiated. The front row ignores the
  // result and simply has a gap there, while the back row tests it before touching any parts.
  const auto place = [](EnemyKind kind, platform::Vector3 at, float yaw) {
    platform::GameObject* body =
        platform::Assets::Instantiate(presentation::EnemyTemplateName(kind));
    if (body == nullptr) return static_cast<presentation::EnemyView*>(nullptr);
    body->Transform().SetPosition(at);
    body->Transform().SetRotation(platform::Euler(0.0f, yaw, 0.0f));
    body->Transform().SetLocalScale(platform::Vector3(presentation::EnemyLook::Scale(kind)));
    return body->GetComponent<presentation::EnemyView>();
  };
  // The row runs from x = -5 to x = 5 in steps of 2. The yaw goes from 160 to 200 degrees, since
  // (0 - 2.5) * 8 = -20 and (5 - 2.5) * 8 = 20.
  for (int i = 0; i < 6; ++i)
    place(front[i], {-5.0f + 2.0f * i, 0.0f, 0.0f}, 180.0f + (i - 2.5f) * 8.0f);
  // The back row stands at x = -5.4, -1.8, 1.8 and 5.4, with yaws of 200, 188, 176 and 164
  // degrees.
  for (int i = 0; i < 4; ++i) {
    presentation::EnemyView* view =
        place(back[i], {-5.4f + 3.6f * i, 0.0f, 4.2f}, 200.0f - 12.0f * i);
    if (view == nullptr) continue;
    auto& parts = view->TemplateParts();
    // Statuses are set directly on the body's parts, as no enemy state drives these views. The
    // ward gets its size and centre for this kind before it is switched on.
    if (back[i] == EnemyKind::Shielder && parts.Ward.Get() != nullptr) {
      parts.Ward->Transform().SetLocalScale(
          presentation::EnemyLook::WardScale(EnemyKind::Shielder));
      parts.Ward->Transform().SetLocalPosition(
          presentation::EnemyLook::WardCentre(EnemyKind::Shielder));
      parts.Ward->SetEnabled(true);
    }
    if (back[i] == EnemyKind::Bruiser && !parts.StatusEmitters.empty()) {
      parts.StatusEmitters[0]->SetEmissionEnabled(true);
      parts.StatusEmitters[0]->Play();
    }
    if (back[i] == EnemyKind::Charger) {
      if (parts.StunStars.Get() != nullptr) parts.StunStars->GameObject().SetActive(true);
      for (int s = 0; s < presentation::EnemyLook::StunStarCount; ++s)
        if (platform::Transform* star =
                s < parts.StunStars->ChildCount() ? &parts.StunStars->Child(s) : nullptr)
          star->SetLocalPosition(presentation::EnemyLook::StunStarPosition(s, 0.3f));
    }
  }
  // These frames give the emitter started above time to put particles in the air before the
  // capture.
  for (int f = 0; f < 40; ++f) window.Frame();
  window.CaptureNextFrame();
  window.Frame();
  return room_one_smoke::Write(window, out, "enemies");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = smoke_main::Arg(argc, argv, "--out", "enemies.png");
  const std::string lineup = smoke_main::Arg(argc, argv, "--lineup", "");
  const int frames = smoke_main::Frames(argc, argv, 900);
  return smoke_main::InWindow("enemies", "enemies", [&](platform::Window& window) {
    // The lineup runs only once the room's picture has succeeded. With no lineup path the room
    // alone decides the result.
    return RoomOne(window, out, frames) && (lineup.empty() || Lineup(window, lineup));
  });
}

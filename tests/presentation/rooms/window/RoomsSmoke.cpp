// The dressed rooms in a real window: the hub courtyard with its masonry
// foundation, written as rooms-courtyard.png, then the practice arena with
// its lava distance rings and props, as rooms-practice.png, then the first
// room of seed 8's run, a Forge hall: its focal piece with the ambience
// that stands at it, as rooms-focal.png, and a door crown over its bay, as
// rooms-crown.png. The courtyard's mannequin wears the cape and hat
// equipped for its class.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Achievements.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/capture/Capture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/render/Camera.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/looks/mage/CosmeticWear.h"
#include "presentation/rooms/PracticeProps.h"
#include "presentation/rooms/PracticeRings.h"
#include "presentation/rooms/RoomAmbience.h"
#include "presentation/rooms/RoomBackdrop.h"
#include "presentation/rooms/RoomView.h"
#include "presentation/rooms/WardrobeMannequin.h"
#include "presentation/scene/GameSceneDressing.h"
#include "sim/core/ids/ClassId.h"

namespace {

// A failed check only raises this count and the run goes on, so one run reports every problem it
// reaches. The exit code is taken from it at the end.
int failures = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  if (!ok) ++failures;
}

// Writes the next frame and answers how many colours it holds.
std::size_t Shoot(platform::Window& window, const std::string& path) {
  // The capture has to be requested before the frame that it is to record.
  window.CaptureNextFrame();
  window.Frame();
  const bool written =
      platform::Capture::WritePng(path, window.Width(), window.Height(), window.CapturedPixels());
  Check(written, path + " is written");
  int w = 0, h = 0;
  std::vector<std::uint8_t> png;
  // The picture is read back from disk, so the count describes the file and not the buffer in
  // memory. A failed write or read answers 0, which also fails the callers' test for more than 50
  // colours.
  if (!written || !platform::Capture::ReadPng(path, w, h, png)) return 0;
  std::set<std::uint32_t> colours;
  // Steps over seven pixels of four bytes at a time, which is plenty to tell a drawn scene from a
  // blank one. A 1280 x 720 picture gives 131,658 samples; alpha is left out of the colour.
  for (std::size_t i = 0; i + 3 < png.size(); i += 4 * 7)
    colours.insert((std::uint32_t{png[i]} << 16) | (std::uint32_t{png[i + 1]} << 8) | png[i + 2]);
  return colours.size();
}

// The camera, taken from its rig, at eye looking at target.
void Look(platform::Vector3 eye, platform::Vector3 target) {
  platform::Camera* camera = platform::Cameras::Main();
  if (camera == nullptr) return;
  // The rig steers this camera, so it is switched off first or it could move the view away again
  // before the shot.
  if (auto* rig = camera->GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
  // Eye and target must differ, since a zero vector has no direction to normalize.
  const platform::Vector3 d = glm::normalize(target - eye);
  camera->Transform().SetPosition(eye);
  // Turns the direction into pitch and yaw in degrees. Looking along +z gives yaw 0 and along +x
  // gives 90; the minus sign makes a downward look a positive pitch.
  camera->Transform().SetRotation(
      platform::Euler(-std::asin(d.y) * 57.29578f, std::atan2(d.x, d.z) * 57.29578f, 0.0f));
}

// The first room of seed 8's run: a Forge hall with its focal piece, the
// crowns over its doors and ambience at the focal piece's light.
void ForgeHall(platform::Window& window, const std::string& out) {
  platform::Scenes::Load(game::SimRunner::HubSceneName);
  for (int f = 0; f < 30; ++f) window.Frame();
  // The class, the run and its seed are all set before the run scene loads, because the scene
  // starts from them.
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  game::RunLaunch::QueueNew(8);
  platform::Scenes::Load(game::SimRunner::RunSceneName);
  const presentation::RoomView* view = nullptr;
  // Waits at most 900 frames and leaves early once the room has a layout and a focal piece.
  // Running out is not an error here; the checks below report whatever is absent.
  for (int f = 0; f < 900; ++f) {
    window.Frame();
    view = presentation::RoomView::Find();
    if (view != nullptr && view->Layout() != nullptr && view->FocalObstacle() != nullptr) break;
  }
  for (int f = 0; f < 90; ++f) window.Frame();
  // Asked for again after the further 90 frames, so the shot uses the piece that stands now.
  const platform::GameObject* focal = view != nullptr ? view->FocalObstacle() : nullptr;
  Check(view != nullptr && view->Layout() != nullptr &&
            view->Layout()->Theme == sim::RoomTheme::Forge,
        "seed 8 opens in a Forge hall");
  Check(focal != nullptr, "the hall stands its focal piece");
  const presentation::RoomAmbience* ambience = view != nullptr ? view->Ambience() : nullptr;
  Check(ambience != nullptr && ambience->ActiveEmitters() > 0 && ambience->Emitter(0)->IsPlaying(),
        "the Forge hall's ambience plays");
  const platform::GameObject* crown = nullptr;
  // With several crowned doors the last one in the list is kept; any of them serves for the
  // picture.
  if (view != nullptr)
    for (platform::GameObject* piece : view->Pieces())
      if (piece->Name() == "Door Crown") crown = piece;
  Check(crown != nullptr, "a door of the hall wears its crown");
  if (focal != nullptr) {
    const platform::Vector3 at = focal->Transform().Position();
    // The eye is 9 up and 8 back and aims 1 above the piece, so the direction is (0, -8, 8): a
    // look 45 degrees down along +z.
    Look(at + platform::Vector3(0.0f, 9.0f, -8.0f), at + platform::Vector3(0.0f, 1.0f, 0.0f));
    Check(Shoot(window, out + "/rooms-focal.png") > 50, "the focal piece is drawn");
  }
  if (crown != nullptr) {
    // The crown faces out of the room; look at it from inside.
    const platform::Vector3 at = crown->Transform().Position() + platform::Vector3(0, 0.7f, 0);
    const platform::Vector3 into = -crown->Transform().Forward();
    // Ten units into the room and two below the aim point, so the crown is seen slightly from
    // underneath, as from the floor of the hall.
    Look(at + into * 10.0f + platform::Vector3(0.0f, -2.0f, 0.0f), at);
    Check(Shoot(window, out + "/rooms-crown.png") > 50, "the door crown is drawn");
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = ".";
  // Arguments are read in pairs of name and value. A last name without a value is passed over, and
  // a repeated --out takes the later folder.
  for (int i = 1; i + 1 < argc; i += 2)
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  try {
    platform::Window window({.Title = "Velmora rooms smoke",
                             .Width = 1280,
                             .Height = 720,
                             .ShaderDirectory = VELMORA_SHADER_DIR});
    // The dressing and the scenes are registered before the window starts, because starting it
    // loads the hub scene by name.
    game::GameScenes::SetSceneDressing(presentation::DressGameScene);
    game::GameScenes::Register(
        std::make_shared<const game::HubData>(game::HubCourtyard()),
        [](platform::GameObject& runner) { return game::PlayerInputSource::AddTo(runner); });
    game::GameScenes::AddStartUpHooks({});
    // A fixed rate makes the frame counts below mean a set time: 90 frames are one and a half
    // seconds.
    platform::Capture::SetFrameRate(60);
    window.Start(std::string(game::SimRunner::HubSceneName));
    // The mannequin stands in the Pyromancer's robe; a cape and hat earned
    // and equipped now reach it on a later frame.
    game::PlayerAchievements::Apply("smoke",
                                    std::vector<std::string>{"flame-adept", "flame-master"});
    game::PlayerAchievements::Equip(sim::ClassId::Pyromancer, game::CosmeticSlot::Cape,
                                    "flame-adept-cape");
    game::PlayerAchievements::Equip(sim::ClassId::Pyromancer, game::CosmeticSlot::Hat,
                                    "flame-master-hat");
    for (int f = 0; f < 90; ++f) window.Frame();
    const presentation::RoomView* hub = presentation::RoomView::Find();
    Check(hub != nullptr && hub->BuiltHub() != nullptr, "the courtyard is built");
    // Each step of the chain is tested before the next is used, so an absent view or backdrop
    // counts as a failed check instead of crashing the run.
    Check(hub != nullptr && hub->Backdrop() != nullptr &&
              hub->Backdrop()->Foundation() != nullptr &&
              hub->Backdrop()->Foundation()->Faces() == 4,
          "the courtyard stands on its foundation");
    const presentation::WardrobeMannequin* mannequin = hub != nullptr ? hub->Mannequin() : nullptr;
    const auto* wear =
        mannequin != nullptr ? mannequin->GetComponent<presentation::CosmeticWear>() : nullptr;
    Check(wear != nullptr && mannequin->Dressed() == sim::ClassId::Pyromancer &&
              wear->Worn(game::CosmeticSlot::Cape) == "flame-adept-cape" &&
              wear->Worn(game::CosmeticSlot::Hat) == "flame-master-hat",
          "the mannequin is a mage in the Pyromancer's cape and hat");
    const std::size_t courtyard = Shoot(window, out + "/rooms-courtyard.png");
    Check(courtyard > 50, "the courtyard shows " + std::to_string(courtyard) + " colours");

    game::RunLaunch::Claim(sim::ClassId::Cryomancer);
    game::RunLaunch::StartPractice();
    platform::Scenes::Load(game::SimRunner::RunSceneName);
    const presentation::PracticeRings* rings = nullptr;
    // The rings are looked up again each frame since they appear only some time after the load.
    // The wait ends when the first ring is enabled, or after 600 frames, and the checks below
    // settle the result.
    for (int f = 0; f < 600; ++f) {
      window.Frame();
      rings = platform::Objects::FindFirst<presentation::PracticeRings>();
      if (rings != nullptr && !rings->Rings().empty() && rings->Rings().front()->Enabled()) break;
    }
    for (int f = 0; f < 60; ++f) window.Frame();
    Check(rings != nullptr && rings->Rings().size() == 5, "five distance rings are laid");
    Check(rings != nullptr && rings->Numbers().size() == 5, "each ring has its number");
    const auto* props = platform::Objects::FindFirst<presentation::PracticeProps>();
    Check(props != nullptr && props->Shrine() != nullptr && props->Shrine()->ActiveSelf(),
          "the shrine stands in the arena");
    const std::size_t practice = Shoot(window, out + "/rooms-practice.png");
    Check(practice > 50, "the practice arena shows " + std::to_string(practice) + " colours");
    // Runs last because it loads other scenes, after which the hub and practice objects found
    // above are no longer to be used.
    ForgeHall(window, out);
  } catch (const std::exception& e) {
    // An exception ends the run with code 1 straight away, whatever the failure count says, and
    // skips the closing summary.
    std::fprintf(stderr, "rooms smoke: %s\n", e.what());
    return 1;
  }
  std::printf("%s\n", failures == 0 ? "rooms smoke passed" : "rooms smoke FAILED");
  return failures == 0 ? 0 : 1;
}

// A solo run played from the first room through a door vote into the second
// room by a script that only moves, aims, casts, dashes and picks a card,
// through the keys and the mouse; the recording it leaves replays to the
// world it ended with. The same run on the on-screen controls is in the
// touch controls' tests.
#include <optional>

#include <gtest/gtest.h>

#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/input/touch/TouchInputState.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Key.h"
#include "platform/render/Camera.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "tests/game/input/KeyMouseScript.h"
#include "tests/game/session/OpenHub.h"
#include "tests/game/session/ScriptedRun.h"

namespace {

using namespace game_testing;

class ScriptedRunTest : public ScriptedRun {};

// The camera looks straight down on the local player, so the mouse can
// point at any ground point near it.
class TopDownCamera {
 public:
  TopDownCamera() {
    platform::GameObject& object = platform::GameObject::Create("Main Camera");
    object.Transform().SetRotation(platform::Euler(90.0f, 0.0f, 0.0f));
    _camera = &object.AddComponent<platform::Camera>();
  }
  // The screen pixel over a ground point.
  platform::Vector2 Over(Vec2 ground, Vec2 player) {
    _camera->Transform().SetPosition(game::SimSpace::ToWorld(player, 25.0f));
    const platform::Vector3 screen =
        _camera->WorldToScreenPoint(game::SimSpace::ToWorld(ground, 0.0f));
    return {screen.x, screen.y};
  }

 private:
  platform::Camera* _camera = nullptr;
};

// WASD to move, the mouse to aim and hold the basic attack, Q to cast,
// Space to dash.
class KeysAndMouseDevice final : public Device {
 public:
  explicit KeysAndMouseDevice(platform::Platform& backend) : _keys(backend) {}
  void Play(const Intent& intent, const sim::PlayerState& me, game::LocalPlayerInput&) override {
    if (!_camera) _camera.emplace();
    _keys.Walk(static_cast<int>(intent.Move.X), static_cast<int>(intent.Move.Y));
    _keys.Point(_camera->Over(intent.Aim, me.Position));
    if (intent.Attack && !_attacking) _keys.Press();
    if (!intent.Attack && _attacking) _keys.Lift();
    _attacking = intent.Attack;
    if (sim::HasAny(intent.Taps & Buttons::SlotQ)) _keys.Tap(platform::Key::Q);
    if (sim::HasAny(intent.Taps & Buttons::Dash)) _keys.Tap(platform::Key::Space);
  }

 private:
  game::test::KeyMouseScript _keys;
  std::optional<TopDownCamera> _camera;
  bool _attacking = false;
};

TEST_F(ScriptedRunTest, KeysAndMousePlayIntoTheSecondRoomAndTheRecordingReplays) {
  Backend = std::make_unique<platform::Platform>();
  KeysAndMouseDevice device(*Backend);
  ExpectTheWholeWay(device);
}

TEST_F(ScriptedRunTest, APauseAndTheReturnFromTheBackgroundStepNothingAndLetGoOfHeldInput) {
  Backend = std::make_unique<platform::Platform>();
  game::MobileInputMode::SetPreview(true);
  game::GameScenes::Register(game_testing::OpenHub(), [](platform::GameObject& object) {
    return game::PlayerInputSource::AddTo(object);
  });
  game::GameScenes::AddStartUpHooks({});
  Backend->Start(SimRunner::HubSceneName);
  Backend->Step(kFrame, 2);
  SimRunner& runner = Runner();
  game::LocalPlayerInput& input = *runner.GameObject().GetComponent<game::LocalPlayerInput>();
  const sim::SimWorld& world = runner.Loop()->World();
  const Vec2 east(SimScalar(1), SimScalar(0));
  const Vec2 target(SimScalar(6), SimScalar(-4));
  // A finger on the stick and one resting on the attack button.
  game::TouchInputState& touch = input.Touch();
  touch.SetMove(east);
  touch.Begin(1, Buttons::Primary, platform::Time::UnscaledTimeAsDouble(), target, false, {}, 0);
  touch.Adjust(1, target, true, false, false);
  Backend->Step(kFrame, 4);
  ASSERT_EQ(input.HeldMove(), east);
  ASSERT_TRUE(sim::HasAny(world.FindPlayer(runner.PlayerId())->PreviousHeld & Buttons::Primary));

  runner.SetApplicationPaused(true);
  EXPECT_EQ(input.HeldMove(), Vec2::Zero);
  EXPECT_FALSE(input.Touch().HasAim());
  const int tick = world.Tick;
  const Vec2 at = world.FindPlayer(runner.PlayerId())->Position;
  Backend->Step(kFrame, 30);
  Backend->Step(2.0);  // a long frame while away
  EXPECT_EQ(world.Tick, tick);
  EXPECT_EQ(world.FindPlayer(runner.PlayerId())->Position, at);
  EXPECT_TRUE(runner.PresentationSuppressed());

  // Back in front: a finger that rested before the pause fires nothing.
  touch.SetMove(east);
  runner.SetApplicationPaused(false);
  EXPECT_EQ(input.HeldMove(), Vec2::Zero);
  Backend->Step(0.6);  // the clock gap of the return; solo, it starts no recovery
  EXPECT_GT(world.Tick, tick);
  EXPECT_LE(world.Tick, tick + game::GameLoop::MaxStepsPerFrame);
  const sim::PlayerState& me = *world.FindPlayer(runner.PlayerId());
  EXPECT_EQ(me.Position, at);
  EXPECT_FALSE(sim::HasAny(me.PreviousHeld & Buttons::Primary));
  EXPECT_FALSE(runner.PresentationSuppressed());
}

}  // namespace

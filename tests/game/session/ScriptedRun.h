#pragma once
// A solo run played from the first room through a door vote into the second
// room by a script that only moves, aims, casts, dashes and picks a card; a
// device turns the script's intent into input. The recording the run leaves
// replays to the world it ended with.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "game/input/LocalPlayerInput.h"
#include "game/input/MobileInputMode.h"
#include "game/party/RunLaunch.h"
#include "game/profile/Preferences.h"
#include "game/recording/RunRecordingFiles.h"
#include "game/session/GameScenes.h"
#include "game/session/PlayerInputSource.h"
#include "game/session/SimRunner.h"
#include "net/recording/RunVerifier.h"
#include "net/wire/WorldHash.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/FlowField.h"
#include "tests/game/session/OpenHub.h"
#include "tests/platform/sys/TempFolder.h"

namespace game_testing {

using game::SimRunner;
using sim::Buttons;
using sim::SimScalar;
using sim::Vec2;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrameLimit = 60 * 240;

// What the player means to do this frame, whatever the device.
struct Intent {
  Vec2 Move{};  // each axis -1, 0 or 1, as the movement keys give it
  Vec2 Aim{};
  bool Attack = false;           // the basic attack, held
  Buttons Taps = Buttons::None;  // pressed and let go this frame
};

// Plays an intent into the game through one kind of device.
class Device {
 public:
  virtual ~Device() = default;
  // Before the frame runs.
  virtual void Play(const Intent& intent, const sim::PlayerState& me,
                    game::LocalPlayerInput& input) = 0;
};

// What the script saw happen to the local player.
struct Seen {
  bool Cast = false;
  bool Dashed = false;
  bool Picked = false;
  bool Voted = false;
  bool Chosen = false;
  bool SecondRoom = false;
};

// Fights what is near, picks the first card of each hand, then walks into
// the first door's zone and stays there until the vote takes the party on.
class Script {
 public:
  Intent Next(SimRunner& runner, int frame) {
    const sim::SimWorld& world = runner.Loop()->World();
    const sim::RunState& run = *world.Run;
    const sim::PlayerState& me = *world.FindPlayer(runner.PlayerId());
    const sim::RunPlayer& member = *run.For(runner.PlayerId());
    if (member.PendingCards > 0 && member.HandLevel > 0 && member.HandLevel != _pickedHand &&
        runner.Queue(sim::PlayerAction::PickCard(member.HandLevel, 0, member.HandRerolled)))
      _pickedHand = member.HandLevel;

    Intent intent;
    intent.Aim = me.AimPoint;
    const sim::EnemyState* target = Nearest(world, me.Position);
    if (run.Phase == sim::RoomPhase::Fighting && target != nullptr) {
      intent.Aim = target->Position;
      intent.Attack = true;
      if (frame % 45 == 0) intent.Taps = intent.Taps | Buttons::SlotQ;
      if (frame % 150 == 75) intent.Taps = intent.Taps | Buttons::Dash;
      const SimScalar distance = (target->Position - me.Position).Length();
      if (distance > SimScalar(7)) intent.Move = Keys(Toward(world, me.Position, target->Position));
    } else if (run.Phase == sim::RoomPhase::Cleared && !run.DoorsLocked &&
               !run.DoorZones().empty()) {
      const sim::Box& zone = run.DoorZones()[0];
      const Vec2 door = (zone.Min + zone.Max) / SimScalar(2);
      intent.Aim = door;
      if (!Inside(zone, me.Position)) intent.Move = Keys(Toward(world, me.Position, door));
    }
    return intent;
  }

 private:
  static const sim::EnemyState* Nearest(const sim::SimWorld& world, Vec2 from) {
    const sim::EnemyState* best = nullptr;
    for (const auto& enemy : world.Enemies)
      if (enemy->Alive() && (best == nullptr || (enemy->Position - from).LengthSquared() <
                                                    (best->Position - from).LengthSquared()))
        best = enemy.get();
    return best;
  }
  static bool Inside(const sim::Box& zone, Vec2 p) {
    const SimScalar margin = SimScalar::Decimal("0.25");
    return p.X > zone.Min.X + margin && p.X < zone.Max.X - margin && p.Y > zone.Min.Y + margin &&
           p.Y < zone.Max.Y - margin;
  }
  Vec2 Toward(const sim::SimWorld& world, Vec2 from, Vec2 goal) {
    if (_field == nullptr || _room != world.Room().get()) {
      _room = world.Room().get();
      _field = std::make_unique<sim::FlowField>(*world.Room());
    }
    return _field->DirectionToPoint(from, goal);
  }
  // The movement keys give each axis fully or not at all.
  static Vec2 Keys(Vec2 direction) {
    const SimScalar dead = SimScalar::Decimal("0.375");
    const auto axis = [dead](SimScalar v) {
      return v > dead ? SimScalar(1) : v < -dead ? SimScalar(-1) : SimScalar(0);
    };
    return Vec2(axis(direction.X), axis(direction.Y));
  }

  int _pickedHand = 0;
  const sim::RoomShape* _room = nullptr;
  std::unique_ptr<sim::FlowField> _field;
};

class ScriptedRun : public platform::test::TempFolderTest {
 protected:
  void TearDown() override {
    Backend.reset();
    game::MobileInputMode::Reset();
    game::RunLaunch::Reset();
    game::Preferences::Use(nullptr);
    game::GameScenes::SetInterfaceDressing({});
    TempFolderTest::TearDown();
  }
  static SimRunner& Runner() { return *platform::Objects::FindAll<SimRunner>(true).front(); }

  // Plays the script through the device from the hub into the second room
  // and answers what it saw; the recording and the final hash are kept.
  Seen Play(Device& device) {
    game::GameScenes::Register(game_testing::OpenHub(), [](platform::GameObject& object) {
      return game::PlayerInputSource::AddTo(object);
    });
    game::GameScenes::AddStartUpHooks({});
    Backend->Start(SimRunner::HubSceneName);
    game::RunLaunch::Claim(sim::ClassId::Pyromancer);
    game::RunLaunch::StartRun();
    platform::Scenes::Load(SimRunner::RunSceneName);
    Backend->Step(kFrame);

    Seen seen;
    Script script;
    int secondRoomTicks = 0;
    for (int frame = 0; frame < kFrameLimit && secondRoomTicks < 60; ++frame) {
      SimRunner& runner = Runner();
      const sim::SimWorld& world = runner.Loop()->World();
      device.Play(script.Next(runner, frame), *world.FindPlayer(runner.PlayerId()),
                  *runner.GameObject().GetComponent<game::LocalPlayerInput>());
      Backend->Step(kFrame);
      const int me = runner.PlayerId();
      for (const sim::SimEvent& e : runner.Loop()->BookkeepingEvents()) {
        seen.Cast |= e.Type == sim::SimEventType::AbilityCast && e.Subject == me;
        seen.Dashed |= e.Type == sim::SimEventType::PlayerDashed && e.Subject == me;
        seen.Picked |= e.Type == sim::SimEventType::CardPicked && e.Subject == me;
        seen.Voted |= e.Type == sim::SimEventType::VoteChanged && e.Subject == me;
        seen.Chosen |= e.Type == sim::SimEventType::RoomChosen;
      }
      if (world.Run->Room >= 2) {
        seen.SecondRoom = true;
        ++secondRoomTicks;
      }
    }
    SimRunner& runner = Runner();
    RunId = runner.RunRecordingId().value_or("");
    // Paused, the frame that leaves for the hub steps nothing more.
    runner.SetApplicationPaused(true);
    FinalHash = net::WorldHash::Of(runner.Loop()->World());
    FinalTick = runner.Loop()->World().Tick;
    platform::Scenes::Load(SimRunner::HubSceneName);
    Backend->Step(kFrame);
    return seen;
  }

  net::RunVerdict Replay() const {
    const game::RunRecordingFiles files(game::RunRecordingFiles::DefaultFolder());
    const std::filesystem::path path = files.PathFor(RunId);
    EXPECT_TRUE(game::RunRecordingFiles::WaitForRecording(path).get());
    std::ifstream in(path, std::ios::binary);
    return net::RunVerifier::Verify(in);
  }

  void ExpectTheWholeWay(Device& device) {
    const Seen seen = Play(device);
    EXPECT_TRUE(seen.Cast);
    EXPECT_TRUE(seen.Dashed);
    EXPECT_TRUE(seen.Picked);
    EXPECT_TRUE(seen.Voted);
    EXPECT_TRUE(seen.Chosen);
    ASSERT_TRUE(seen.SecondRoom);
    ASSERT_FALSE(RunId.empty());
    const net::RunVerdict verdict = Replay();
    EXPECT_EQ(verdict.Kind, net::RunVerdictKind::Verified) << verdict.Detail;
    EXPECT_EQ(verdict.FinalHash, FinalHash);
    EXPECT_EQ(verdict.ClearedRoom, 1);
  }

  std::unique_ptr<platform::Platform> Backend;
  std::string RunId;
  std::uint64_t FinalHash = 0;
  int FinalTick = 0;
};

}  // namespace game_testing

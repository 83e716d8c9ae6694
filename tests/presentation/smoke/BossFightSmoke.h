#pragma once
// What the boss fight smokes share: a run of one seed played by the bots in
// all four seats through the real backend, the frames drawn only about the
// ones a smoke looks at, and the projection of a world point to a pixel of
// the written frame.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/hub/HubCourtyard.h"
#include "game/party/RunLaunch.h"
#include "game/session/GameLoop.h"
#include "game/session/GameScenes.h"
#include "game/session/LocalInput.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/backend/sdl_gl/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Objects.h"
#include "platform/core/Scenes.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "presentation/kit/CameraRig.h"
#include "presentation/scene/RoomScene.h"
#include "presentation/world/WorldScene.h"
#include "sim/bots/seats/BotConfiguration.h"
#include "sim/core/BotTheme.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "tools/common/SeatDriver.h"

namespace boss_smoke {

inline game::SimRunner* Runner() {
  auto runners = platform::Objects::FindAll<game::SimRunner>(false);
  return runners.empty() ? nullptr : runners.front();
}

// The local seat played by the bots, as the other three are.
class BotInput final : public game::LocalInput {
 public:
  sim::PlayerCommand Read(int playerId, sim::Vec2 currentAim) override {
    game::SimRunner* runner = Runner();
    if (runner != nullptr && runner->Loop() != nullptr && runner->Run() != nullptr)
      for (const sim::PlayerCommand& c : _driver.Commands(runner->Loop()->World())) {
        if (c.PlayerId != playerId) continue;
        if (c.Actions)
          for (const sim::PlayerAction& action : *c.Actions) runner->Queue(action);
        return c;
      }
    return sim::PlayerCommand(playerId, {}, currentAim, sim::Buttons::None, std::nullopt, {});
  }

 private:
  headless::SeatDriver _driver{4};
};

struct Pixel {
  int X = 0, Y = 0;
  bool On = false;
};

inline Pixel Project(const platform::Camera& camera, platform::Vector3 world, int width,
                     int height) {
  const platform::Vector3 s = camera.WorldToScreenPoint(world);
  Pixel p{static_cast<int>(s.x), height - 1 - static_cast<int>(s.y), s.z > 0.0f};
  p.On = p.On && p.X >= 0 && p.X < width && p.Y >= 0 && p.Y < height;
  return p;
}

// The body of the room's boss when it is of that kind, else none.
inline const sim::EnemyState* BossBody(const sim::SimWorld& world, sim::EnemyKind kind) {
  const sim::BossState* s = world.Boss.get();
  return s != nullptr && s->Kind == kind ? world.FindEnemy(s->EnemyId) : nullptr;
}

// One tick a frame from here on, the camera fixed high over the arena.
inline void OverArena(platform::Camera& camera, sim::Vec2 seat) {
  platform::Time::SetCaptureRate(30);
  if (auto* rig = camera.GetComponent<presentation::CameraRig>()) rig->SetEnabled(false);
  camera.Transform().SetPosition(game::SimSpace::ToWorld(seat, 0.0f) +
                                 platform::Vector3(0.0f, 34.0f, -20.0f));
  camera.Transform().SetRotation(platform::Euler(60.0f, 0.0f, 0.0f));
  camera.SetFieldOfView(60.0f);
}

// The hub under a sun, then the run scene of the seed with the bots' own
// choices of botSeed for every seat; with rooms, the room views too. The
// frames are drawn from the smoke's first captured frame on: the run up to
// the fight goes undrawn.
inline void StartBotRun(platform::Window& window, int seed, int botSeed, bool rooms = false) {
  game::GameScenes::SetSceneDressing([rooms](platform::GameObject& runner) {
    presentation::AddWorldPresentation(runner);
    if (rooms) presentation::AddRoomPresentation(runner);
    auto& sun = platform::GameObject::Create("Sun");
    sun.Transform().SetRotation(platform::Euler(55.0f, -30.0f, 0.0f));
    sun.AddComponent<platform::Light>().SetType(platform::LightType::Directional);
  });
  game::GameScenes::Register(std::make_shared<const game::HubData>(game::HubCourtyard()),
                             [] { return std::make_shared<BotInput>(); });
  window.Start(std::string(game::SimRunner::HubSceneName));
  platform::Time::SetCaptureRate(5);
  window.Frame();
  game::RunLaunch::Claim(sim::ClassId::Pyromancer);
  game::RunLaunch::StartRun();
  game::RunLaunch::QueueNew(seed);
  sim::BotConfiguration& choices = game::RunLaunch::LocalBotChoices();
  choices = sim::BotConfiguration(botSeed);
  for (int s = 2; s <= 4; ++s)
    choices.Select(s, (s - 1) % sim::BotConfiguration::ClassCount, sim::BotTheme::None, 1);
  platform::Scenes::Load(game::SimRunner::RunSceneName);
  window.SkipDrawingUntilCapture();
}

// Draws and reads back the coming frame when it may be the one a smoke
// looks at, else leaves it undrawn (the renderer keeps nothing from one
// frame to the next); whether it is drawn.
inline bool DrawIf(platform::Window& window, bool near) {
  if (near)
    window.CaptureNextFrame();
  else
    window.SkipDrawingUntilCapture();
  return near;
}

// Whether a wind-up (or any stage) running from start to end ticks is `share`
// through by the end of the coming frame or the next, at one tick a frame.
inline bool ShareNear(int tick, int start, int end, float share) {
  return static_cast<float>(tick + 2 - start) / std::max(1, end - start) >= share;
}

// Whether a wind-up may begin by the end of the coming frame or the next, at
// ticksAFrame ticks a frame: the boss is free to draw its next attack, or the
// stage it is in (a turn to face the next, or a chained attack's last) runs
// out.
inline bool AttackMayStart(const sim::BossState& s, int tick, int ticksAFrame = 1) {
  const int by = tick + 2 * ticksAFrame + 1;
  if (s.Attack() == sim::BossAttack::None) return by >= s.NextAttackTick;
  return by >= s.Ai.StateEndTick;
}

// The last drawn frame of a kind before a moment, and whether the last frame
// of that kind went undrawn: then the kept one is older than the frame the
// smoke means to look at, and the smoke must say so rather than compare.
class LastDrawn {
 public:
  void Offer(bool drawn, const std::vector<std::uint8_t>& pixels, int tick) {
    if (drawn) {
      _pixels.assign(pixels.begin(), pixels.end());
      _tick = tick;
    }
    _missed = !drawn;
  }
  bool Missed() const { return _missed; }
  const std::vector<std::uint8_t>& Pixels() const { return _pixels; }
  int Tick() const { return _tick; }

 private:
  std::vector<std::uint8_t> _pixels;
  int _tick = -1;
  bool _missed = false;
};

// Plays a smoke in a 1280 x 720 window: 0 when it passed, 1 when it failed
// or threw (said on stderr after name).
inline int InWindow(const char* title, const char* name,
                    const std::function<bool(platform::Window&)>& smoke) {
  try {
    platform::Window window(
        {.Title = title, .Width = 1280, .Height = 720, .ShaderDirectory = VELMORA_SHADER_DIR});
    return smoke(window) ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name, e.what());
    return 1;
  }
}

}  // namespace boss_smoke

// The Warden fight of a four-bot run of seed 3 played through the loop with
// the audio view on the headless backend, read from the voice table and the
// audio clock: the drone from its first frame, the death frame's layers, and
// every wind-up swell ending with its wind-up; and the Forge fight of seed 8
// in the game's scenes, a footfall heard in the frame of every landing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/audio/Audio.h"
#include "platform/backend/headless/Platform.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/SoundBank.h"
#include "presentation/audio/StandInSounds.h"
#include "presentation/bosses/forge/ForgeFootfalls.h"
#include "presentation/scene/GameSceneDressing.h"
#include "sim/Simulation.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"
#include "tests/support/BotRunLoop.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::AudioView;
using T = sim::SimEventType;

// Both the loop and the backend advance by this much per pass, so sim time and the audio clock
// stay in step.
constexpr double kFrame = 1.0 / 60.0;
// The headless backend renders one frame's audio per step.
constexpr double kBlock = kFrame;

// Matches by prefix, so a numbered variant such as "warden.drone#2" counts as the plain clip.
bool Playing(const std::vector<platform::VoiceInfo>& voices, std::string_view clip) {
  return std::any_of(voices.begin(), voices.end(), [clip](const platform::VoiceInfo& v) {
    return v.Playing && v.Clip.starts_with(clip);
  });
}

// The clip's own length: variants need not last alike.
double SecondsOf(const presentation::SoundBank& bank, std::string_view clip) {
  // The clip must begin with "Sounds/". That folder and any variant mark are cut off to get the
  // bank key: "Sounds/warden.drone#2" gives "warden.drone". Without a '#', find returns npos and
  // the whole key is kept.
  std::string_view key = clip.substr(std::string_view("Sounds/").size());
  key = key.substr(0, key.find('#'));
  const presentation::SoundBank::Entry* entry = nullptr;
  // Zero stands for both an unknown key and a clip missing from its entry; the caller asserts a
  // positive length.
  if (!bank.TryGet(key, entry)) return 0.0;
  for (const auto& c : entry->Clips)
    if (c->Name == clip) return c->Seconds();
  return 0.0;
}

// One swell voice as the table shows it, frame by frame.
struct Swell {
  std::size_t Slot = 0;
  std::string Clip;
  double Position = 0.0;
  float Volume = 0.0f;
  // Audio clock at which the swell ends: a prediction while it plays on, or the moment a fade was
  // seen.
  double End = 0.0;
  bool Open = true;
};

TEST(WardenFightRun, TheDroneTheDeathLayersAndEverySwellOnItsWindUpsEnd) {
  game::Preferences::Use(nullptr);
  platform::Platform backend;
  auto& cameraObject = platform::GameObject::Create("Main Camera");
  auto& camera = cameraObject.AddComponent<platform::Camera>();
  cameraObject.Transform().SetPosition({0.0f, 18.0f, -12.0f});
  cameraObject.Transform().SetRotation(platform::Euler(55.0f, 0.0f, 0.0f));
  auto& object = platform::GameObject::Create("Audio View");
  AudioView& view = object.AddComponent<AudioView>(
      AudioView::Setup{.Camera = &camera,
                       .Bank = presentation::StandInSounds::Bank(),
                       .Mixer = presentation::StandInSounds::Mixer()});
  // The view runs on the same audio clock that `now` is read from, so wind-up ends and swell ends
  // can be compared directly.
  view.Clock = [] { return platform::Audio::Clock(); };

  // As `velmora-headless --seed 3 --seats 4` seats them.
  const std::vector<sim::ClassId> classes = {sim::ClassId(0), sim::ClassId(1), sim::ClassId(2),
                                             sim::ClassId(0)};
  sim::Simulation simulation(nullptr, 3);
  simulation.StartRun(3, classes);
  headless::SeatDriver driver(4);
  game::GameLoop loop(&simulation);
  const sim::SimWorld& world = loop.World();
  const game::CommandSource commands = [&]() -> std::optional<std::span<const sim::PlayerCommand>> {
    return std::span<const sim::PlayerCommand>(driver.Commands(world));
  };

  int fightStart = 0;
  int deathTick = 0;
  double deathClock = -1.0;
  bool droneAtStart = false;
  bool deathLayers = false;
  double burstHeard = -1.0;
  // Latched on first sight, so that events naming the Warden can still be matched once
  // world.Warden is null.
  int wardenId = 0;
  std::vector<double> windUpEnds;   // audio clock at each swell's intended end
  std::vector<double> interrupted;  // audio clock of each interruption of the Warden
  std::vector<Swell> swells;
  std::vector<platform::VoiceInfo> before;
  // The cap is 20 minutes at 60 frames a second, 72,000 frames, so a run that never ends its fight
  // still stops.
  for (int frame = 0; frame < 60 * 60 * 20; ++frame) {
    loop.Advance(static_cast<float>(kFrame), commands);
    // Read before backend.Step, so this is the clock at the start of the frame's audio block;
    // voices read after the step are one kFrame further on.
    const double now = platform::Audio::Clock();
    const bool fight = world.Warden != nullptr;
    if (fight && wardenId == 0 && world.Warden->EnemyId != 0) wardenId = world.Warden->EnemyId;
    for (const sim::SimEvent& e : loop.FrameEvents()) {
      if (fight && e.Type == T::TelegraphStarted && e.Subject == world.Warden->EnemyId) {
        const float w = sim::ToSingle(e.Amount);
        const sim::WardenAttack attack = world.Warden->Attack();
        // Thunder has one wind-up end per bolt. With a wind-up of 1.0 s, a gap of 0.5 s and three
        // bolts, the ends lie 1.0, 1.5 and 2.0 s from now.
        if (attack == sim::WardenAttack::ThunderCall) {
          const float gap = sim::ToSingle(sim::WardenRules::ThunderGap(world.Warden->Floor));
          for (int i = 0; i < sim::WardenRules::ThunderBolts(world.Warden->Encounter); ++i)
            windUpEnds.push_back(now + w + i * gap);
        } else if (attack != sim::WardenAttack::EmberRain && attack != sim::WardenAttack::None) {
          windUpEnds.push_back(now + w);
        }
      }
      // The opening's slam swells from the rift's closing.
      if (fight && e.Type == T::BossRiftClosing && e.Subject == world.Warden->EnemyId &&
          world.Warden->InOpening())
        windUpEnds.push_back(now + sim::ToSingle(sim::Tuning::BossRiftCloseSeconds) +
                             sim::ToSingle(sim::Tuning::BossZoomInSeconds) + 0.75);
      // Uses the latched id instead of world.Warden, since these events can arrive as the Warden
      // goes away.
      if (e.Subject == wardenId &&
          (e.Type == T::TelegraphCancelled || e.Type == T::EnemyDied || e.Type == T::BossSank))
        interrupted.push_back(now);
      // A phase change with a negative Other is taken as the death; the burst's delay is measured
      // from this clock.
      if (e.Type == T::WardenPhaseChanged && e.Other < 0) {
        deathTick = world.Tick;
        deathClock = now;
      }
    }
    // Events and the per-frame update come before the step, so a sound they start is already in
    // the voice table read below. Stepping first would show it a frame late.
    view.PlayEvents(loop, world);
    view.EveryFrame(loop, world, view.Now());
    backend.Step(kFrame);
    const std::vector<platform::VoiceInfo> voices = backend.Voices();
    if (fight && fightStart == 0) {
      fightStart = world.Tick;
      droneAtStart = Playing(voices, "Sounds/warden.drone");
    }
    // Sampled just while the sim stands at the death tick, so a layer that starts later cannot
    // make up for a missing one.
    if (deathClock >= 0.0 && deathTick == world.Tick)
      deathLayers =
          Playing(voices, "Sounds/warden.death#") || Playing(voices, "Sounds/warden.death");
    if (deathClock >= 0.0 && burstHeard < 0.0 && Playing(voices, "Sounds/warden.death.burst"))
      burstHeard = now;
    // Swells: a fade is the held end, a stop the clip's own.
    for (Swell& s : swells) {
      if (!s.Open) continue;
      const platform::VoiceInfo* v = s.Slot < voices.size() ? &voices[s.Slot] : nullptr;
      // The slot is past the table, silent, holds another clip or has jumped back to an earlier
      // position: this play is over. End keeps the last prediction, which is the clip's natural
      // end.
      if (v == nullptr || !v->Playing || v->Clip != s.Clip || v->Position < s.Position) {
        s.Open = false;
        continue;
      }
      // Compared with the volume of the frame before, with 2% of slack: from 0.50, anything under
      // 0.49 is the start of a fade.
      if (v->Volume < s.Volume * 0.98f) {
        s.End = now;
        s.Open = false;
        continue;
      }
      s.Position = v->Position;
      s.Volume = v->Volume;
      // The position was read after the step, hence the extra kFrame. What is left of the clip is
      // divided by pitch: 1.2 s long, at 0.2 s and pitch 1.25, leaves 0.8 s.
      s.End = now + kFrame + (SecondsOf(*view.Bank(), s.Clip) - v->Position) / v->Pitch;
    }
    for (std::size_t slot = 0; slot < voices.size(); ++slot) {
      const platform::VoiceInfo& v = voices[slot];
      if (!v.Playing || !v.Clip.starts_with("Sounds/warden.windup.") ||
          v.Clip.starts_with("Sounds/warden.windup.ember_rain"))
        continue;
      // The same play as last frame: already followed.
      if (slot < before.size() && before[slot].Playing && before[slot].Clip == v.Clip &&
          before[slot].Position <= v.Position)
        continue;
      const double seconds = SecondsOf(*view.Bank(), v.Clip);
      ASSERT_GT(seconds, 0.0) << v.Clip;
      // End is predicted at once, so a swell that is gone by the next frame still has one to
      // check.
      swells.push_back(
          {slot, v.Clip, v.Position, v.Volume, now + kFrame + (seconds - v.Position) / v.Pitch});
    }
    before = voices;
    // Runs 120 ticks past the death, which leaves time for the delayed burst to be heard.
    if (world.Run == nullptr || world.Run->Over || (deathTick != 0 && world.Tick > deathTick + 120))
      break;
  }
  ASSERT_GT(fightStart, 0);
  ASSERT_GT(deathTick, fightStart);
  std::printf("Warden fight from tick %d, death at %d; %zu wind-up ends, %zu swells\n", fightStart,
              deathTick, windUpEnds.size(), swells.size());
  EXPECT_TRUE(droneAtStart);
  EXPECT_TRUE(deathLayers);
  // A burst that was never heard leaves burstHeard at -1, which lands far outside the tolerance
  // and fails here.
  EXPECT_NEAR(burstHeard - deathClock, 0.4, kBlock + 1e-3);
  ASSERT_FALSE(swells.empty());
  int matched = 0;
  double worst = 0.0;
  for (const Swell& s : swells) {
    // Stays huge when no wind-up end was recorded, so the check below fails instead of passing on
    // an empty list.
    double best = 1e9;
    for (double end : windUpEnds) best = std::min(best, std::abs(end - s.End));
    // A swell that ended within a block of an interruption was cut short along with its attack, so
    // it is neither checked nor counted as matched.
    const bool cut = std::any_of(interrupted.begin(), interrupted.end(),
                                 [&](double at) { return std::abs(at - s.End) <= kBlock + 1e-3; });
    if (cut) continue;
    EXPECT_LE(best, kBlock + 1e-3) << s.Clip << " ends at " << s.End;
    if (best <= kBlock + 1e-3) ++matched;
    worst = std::max(worst, best);
  }
  std::printf("%d swells on their wind-up's end, worst by %.1f ms\n", matched, worst * 1000.0);
  // If every swell had been cut, the loop above would have checked nothing.
  EXPECT_GT(matched, 0);
  game::Preferences::Use(nullptr);
}

class ForgeFightRun : public velmora_testing::BotRunLoopTest {};

TEST_F(ForgeFightRun, EveryLandingOfTheColossusIsHeardInItsFrame) {
  StartRun(presentation::DressGameScene, nullptr, 8);
  Present(false);
  // A non-zero EnemyId is part of the condition because bossId is read from it right after.
  const auto forgeUp = [] {
    const sim::SimWorld& w = World();
    return w.Boss != nullptr && w.Boss->Kind == sim::EnemyKind::ForgeBoss && w.Boss->EnemyId != 0;
  };
  // Skips ahead while the predicate holds: until the boss is up or the run is over, within the
  // 40000 limit. The assert below tells the two outcomes apart.
  FastForward([&] { return !forgeUp() && (World().Run == nullptr || !World().Run->Over); }, 40000);
  ASSERT_TRUE(forgeUp()) << "seed 8 reaches the Forge Colossus";
  ASSERT_NE(AudioView::Instance(), nullptr);
  const int fightFrom = World().Tick;
  const int bossId = World().Boss->EnemyId;
  int landed = 0;
  // The callback holds a reference to a local, so it must be removed before the test returns. Use
  // EXPECT, not ASSERT, until then: an ASSERT would return early and leave it registered.
  const int token =
      presentation::ForgeFootfalls::Landed.Add([&](platform::Vector3, float) { ++landed; });
  constexpr double kStep = 1.0 / 30.0;
  int landings = 0;
  int heard = 0;
  bool died = false;
  for (int f = 0; f < 20000 && !died; ++f) {
    // Cleared before each step, so that it holds the landings of this frame alone.
    landed = 0;
    Backend->Step(kStep);
    if (World().Run != nullptr && World().Run->Over) break;
    // The loop tests `died` at its head, so a landing in the death frame is still checked.
    for (const sim::SimEvent& e : Loop().FrameEvents())
      if (e.Subject == bossId && e.Type == T::EnemyDied) died = true;
    if (landed == 0) continue;
    landings += landed;
    // Started in this frame: no further in than one frame's audio.
    const auto voices = Backend->Voices();
    // The position bound, about 34 ms at pitch 1, rules out a footfall still ringing from an
    // earlier landing.
    const bool started =
        std::any_of(voices.begin(), voices.end(), [](const platform::VoiceInfo& v) {
          return v.Playing && v.Clip.starts_with("Sounds/forge.footfall") &&
                 v.Position <= kStep * v.Pitch + 1e-3;
        });
    // Counts frames, while landings counts each landing: two in one frame add 2 there and 1 here.
    if (started) ++heard;
    EXPECT_TRUE(started) << "landing at tick " << World().Tick;
  }
  presentation::ForgeFootfalls::Landed.Remove(token);
  std::printf("Forge fight of seed 8: from tick %d to %d, %d landings, %d heard\n", fightFrom,
              World().Tick, landings, heard);
  EXPECT_GT(landings, 10);
}

}  // namespace

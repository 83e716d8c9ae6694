// A whole run heard: five minutes of a four-bot run of seed 3 (the first
// floor, its Warden fight won, and the first rooms of the second), played
// through the game's sound layer (RunSound, as velmora-headless --wav plays
// it) and taken from the mixer's tap, which is what a device would be
// handed. No sample passes full scale, no second of a fight is silent, the
// run's cues sound and the music never stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/Preferences.h"
#include "platform/audio/Audio.h"
#include "platform/backend/headless/Platform.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/RunSound.h"
#include "presentation/audio/VoicePool.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RunEnums.h"
#include "tools/common/SeatDriver.h"

namespace {

using presentation::RunSound;

// The Warden rises at tick 3184 and falls at 6985; floor 2 opens at 7292.
constexpr int kTicks = 9000;

struct Second {
  double SumSquares = 0.0;
  std::size_t Frames = 0;
  float Peak = 0.0f;
  float PeakIn = 0.0f;
  float DeepestDb = 0.0f;
  int FightFrames = 0;
  int Frames60 = 0;
  bool Music = false;
  double Rms() const { return Frames > 0 ? std::sqrt(SumSquares / (2.0 * Frames)) : 0.0; }
};

struct Heard {
  std::vector<Second> Seconds;
  std::set<std::string> Cues;
  bool Drone = false;
  std::uint64_t Dropped = 0;
};

bool StartsWith(const std::set<std::string>& keys, std::string_view prefix) {
  return std::any_of(keys.begin(), keys.end(),
                     [prefix](const std::string& k) { return k.starts_with(prefix); });
}

Heard Listen() {
  Heard heard;
  game::Preferences::Use(nullptr);
  platform::Platform backend;
  backend.SetStrict(true);
  const int rate = platform::Audio::Rate();
  std::size_t frame = 0;
  platform::Audio::Tap([&](std::span<const float> samples) {
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2, ++frame) {
      const std::size_t s = frame / static_cast<std::size_t>(rate);
      if (s >= heard.Seconds.size()) heard.Seconds.resize(s + 1);
      Second& second = heard.Seconds[s];
      const float l = samples[i];
      const float r = samples[i + 1];
      second.SumSquares += static_cast<double>(l) * l + static_cast<double>(r) * r;
      second.Peak = std::max({second.Peak, std::fabs(l), std::fabs(r)});
      ++second.Frames;
    }
  });

  // As `velmora-headless --seed 3 --seats 4` seats them.
  const std::vector<sim::ClassId> classes = {sim::ClassId(0), sim::ClassId(1), sim::ClassId(2),
                                             sim::ClassId(0)};
  sim::Simulation simulation(nullptr, 3);
  simulation.StartRun(3, classes);
  headless::SeatDriver driver(4);
  const sim::SimWorld& world = simulation.World();
  {
    RunSound sound(simulation.World());
    const presentation::VoicePool& pool = *sound.View().Pool();
    for (int tick = 0; tick < kTicks && !world.Run->Over; ++tick) {
      const std::vector<sim::SimEvent> events = simulation.Step(driver.Commands(world));
      const bool fight = (world.Run->Phase == sim::RoomPhase::Fighting && !world.Enemies.empty()) ||
                         world.Warden != nullptr || world.Boss != nullptr;
      for (int f = 0; f < RunSound::FramesPerTick; ++f) {
        if (f == 0)
          sound.Tick(events);
        else
          sound.Between();
        backend.Step(RunSound::FrameSeconds);
        const platform::Audio::MasterMeter meter = platform::Audio::TakeMeter();
        const auto s = static_cast<std::size_t>(platform::Audio::Clock() - 1e-9);
        if (s >= heard.Seconds.size()) heard.Seconds.resize(s + 1);
        Second& second = heard.Seconds[s];
        second.PeakIn = std::max(second.PeakIn, meter.PeakIn);
        second.DeepestDb = std::min(second.DeepestDb, meter.DeepestGainDb);
        ++second.Frames60;
        if (fight) ++second.FightFrames;
        for (int slot = 0; slot < pool.Capacity(); ++slot) {
          const std::string_view cue = pool.Allocator()->CueOf(slot);
          if (!cue.empty()) heard.Cues.emplace(cue);
        }
        heard.Drone = heard.Drone || sound.View().Drone().Valid();
        // Once a second, at its middle: a music stem is heard.
        if (frame % static_cast<std::size_t>(rate) >= static_cast<std::size_t>(rate / 2) &&
            !second.Music) {
          for (const platform::VoiceInfo& v : backend.Voices())
            second.Music = second.Music || (v.Group == "Music" && v.Playing && v.Volume > 0.05f);
        }
      }
    }
  }
  heard.Dropped = platform::Audio::TapDropped();
  platform::Audio::Untap();
  // The last second is cut short by the run's end.
  if (!heard.Seconds.empty()) heard.Seconds.pop_back();
  return heard;
}

const Heard& TheRun() {
  static const Heard heard = Listen();
  return heard;
}

TEST(RunSound, NoSampleOfTheRunPassesFullScale) {
  const Heard& heard = TheRun();
  ASSERT_GE(heard.Seconds.size(), static_cast<std::size_t>(kTicks / 30 - 1));
  EXPECT_EQ(heard.Dropped, 0u);
  float peak = 0.0f;
  float peakIn = 0.0f;
  std::size_t loudest = 0;
  for (std::size_t s = 0; s < heard.Seconds.size(); ++s) {
    peak = std::max(peak, heard.Seconds[s].Peak);
    peakIn = std::max(peakIn, heard.Seconds[s].PeakIn);
    if (heard.Seconds[s].Rms() > heard.Seconds[loudest].Rms()) loudest = s;
  }
  EXPECT_LE(peak, 1.0f);
  std::vector<double> rms;
  for (const Second& s : heard.Seconds) rms.push_back(s.Rms());
  std::sort(rms.begin(), rms.end());
  float deepest = 0.0f;
  int limited = 0;
  for (const Second& s : heard.Seconds) {
    deepest = std::min(deepest, s.DeepestDb);
    if (s.DeepestDb < 0.0f) ++limited;
  }
  std::printf(
      "run sound: %zu s, peak %.4f (%.2f dBFS), before the limiter %.4f (%.2f dBFS); loudest "
      "second %zu: rms %.4f, gain reduction %.2f dB; deepest reduction %.2f dB, limited in %d "
      "seconds; rms per second min %.4f median %.4f max %.4f; %zu distinct cues\n",
      heard.Seconds.size(), static_cast<double>(peak), 20.0 * std::log10(peak),
      static_cast<double>(peakIn), 20.0 * std::log10(peakIn), loudest, heard.Seconds[loudest].Rms(),
      static_cast<double>(heard.Seconds[loudest].DeepestDb), static_cast<double>(deepest), limited,
      rms.front(), rms[rms.size() / 2], rms.back(), heard.Cues.size());
}

TEST(RunSound, EverySecondOfAFightSoundsAndTheMusicPlaysThroughout) {
  const Heard& heard = TheRun();
  int fights = 0;
  // The room's music is scheduled 0.1 s into the run.
  for (std::size_t s = 1; s < heard.Seconds.size(); ++s) {
    const Second& second = heard.Seconds[s];
    EXPECT_TRUE(second.Music) << "second " << s;
    if (second.FightFrames < second.Frames60) continue;
    ++fights;
    // -50 dBFS
    EXPECT_GT(second.Rms(), 0.00316) << "second " << s;
  }
  EXPECT_GT(fights, 60);
}

TEST(RunSound, TheRunsEventsAreHeard) {
  const Heard& heard = TheRun();
  EXPECT_TRUE(StartsWith(heard.Cues, "cast.")) << "a cast";
  EXPECT_TRUE(StartsWith(heard.Cues, "impact.") || StartsWith(heard.Cues, "hit."))
      << "a spell's hit";
  EXPECT_TRUE(heard.Cues.contains("enemy.death"));
  EXPECT_TRUE(heard.Cues.contains("run.room_cleared"));
  EXPECT_TRUE(heard.Cues.contains("warden.emerge"));
  EXPECT_TRUE(heard.Drone);
  EXPECT_TRUE(StartsWith(heard.Cues, "warden.strike."));
}

// The headless sound of a run makes the fight's clips on its first frame,
// as a scene's view does, so the run's first enemy cue waits for nothing.
TEST(RunSound, ARunsFirstFrameMakesTheFightsClips) {
  platform::Platform backend;
  sim::Simulation simulation(nullptr, 3);
  const std::vector<sim::ClassId> classes = {sim::ClassId(0)};
  simulation.StartRun(3, classes);
  RunSound sound(simulation.World());
  sound.Tick({});
  const presentation::AudioView& view = sound.View();
  const std::uint32_t fight =
      presentation::AudioView::EverySceneSounds | presentation::AudioView::FightSounds;
  EXPECT_EQ(view.PreparedSounds() & fight, fight);
  for (const presentation::SoundBank::Entry& entry : view.Bank()->Entries()) {
    if ((presentation::AudioView::SoundsOf(entry.Key) & fight) == 0) continue;
    for (const platform::AudioClipPtr& clip : entry.Clips)
      EXPECT_EQ(clip->DataState(), platform::AudioDataState::Loaded) << clip->Name;
  }
}

}  // namespace

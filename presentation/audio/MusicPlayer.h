#pragma once
// The music: a small state machine moved by room and run events and by a
// pressure rule measured every frame, and a player of looping stems on the
// audio clock (the hub ambience, and per floor theme a normal stem with a
// tense stem over it), crossfading between themes, starting tense stems on
// the next bar line and ducking everything while a sting plays.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "presentation/audio/SoundBank.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/RunEnums.h"

namespace presentation {

enum class MusicState : std::int32_t {
  Silent = 0,
  Hub = 1,
  Normal = 2,
  Tense = 3,
  Leaving = 4,
  RunEnd = 5
};

enum class MusicStem : std::int32_t { Hub = 0, Normal = 1, Tense = 2 };

class MusicClock {
 public:
  // The first bar line at or after `now` of music that started at `start`;
  // `now` itself for music without a tempo.
  static double NextBar(double start, double now, double barSeconds) noexcept;
};

class MusicDirector {
 public:
  static constexpr double CalmSeconds = 4.0;

  MusicState State = MusicState::Silent;
  sim::RoomTheme Theme = sim::RoomTheme::Sanctum;
  bool Boss = false;

  void SetBoss(bool boss) noexcept { Boss = boss; }
  void SeedHub() noexcept { Set(MusicState::Hub); }
  void SeedRun(sim::RoomTheme theme, sim::RoomPhase phase, bool over) noexcept;
  void RoomStarted(sim::RoomTheme theme) noexcept;
  void RoomCleared() noexcept;
  void Leaving() noexcept;
  void RunEnded() noexcept { Set(MusicState::RunEnd); }
  void Set(MusicState state) noexcept;
  void Tick(double now, bool pressured) noexcept;

  static bool Pressured(int livingCost, int waveBudget, double lowestHealthFraction) noexcept;
  float Level(MusicStem stem) const noexcept;
  std::string_view Track() const noexcept;
  // NaN while no calm is being counted.
  double CalmSince() const noexcept { return _calmSince; }

 private:
  double _calmSince = std::numeric_limits<double>::quiet_NaN();
};

class MusicPlayer final : public platform::Component {
 public:
  static constexpr double LeadSeconds = 0.1;
  static constexpr float CrossfadeSeconds = 1.5f;
  static constexpr float LeavingSeconds = 1.0f;
  static constexpr float TenseInSeconds = 2.0f;
  static constexpr float TenseOutSeconds = 4.0f;
  static constexpr double DuckSeconds = 0.6;
  static constexpr float DuckDb = -4.0f;

  struct Stem {
    std::optional<platform::AudioVoice> Source;
    float Level = 0.0f;
    double FadeInAt = -1.0;
  };

  struct Pair {
    sim::RoomTheme Theme = sim::RoomTheme::Sanctum;
    bool Boss = false;
    bool Live = false;
    double Start = 0.0;
    double Bar = 0.0;
    Stem Normal;
    Stem Tense;
  };

  void Build(const SoundBank* bank, platform::AudioGroup group);
  // Unscaled time while the music stays ducked under a sting.
  void Duck();
  // One frame: dt of unscaled time, dsp the audio clock, t unscaled time.
  void Step(float dt, double dsp, double t);

  MusicDirector Director;
  // Unscaled time, replaced by the audio view's clock.
  std::function<double()> Clock;

  const Stem& Hub() const noexcept { return _hub; }
  const Pair& PairAt(int index) const noexcept { return _pairs[static_cast<std::size_t>(index)]; }
  int Current() const noexcept { return _current; }
  double DuckUntil() const noexcept { return _duckUntil; }

 protected:
  void OnFrame() override;

 private:
  void StartPair(sim::RoomTheme theme, bool boss, double dsp);
  void Schedule(Stem& stem, const platform::AudioClipPtr& clip, double at);
  void Fade(Stem& stem, float target, float seconds, float dt, float duck);
  void FadeAmbience(Stem& stem, float target, float seconds, float dt, float duck);
  void StopPair(Pair& pair);
  void NewSource(Stem& stem, const platform::AudioClipPtr& clip);
  double Now() const;

  const SoundBank* _bank = nullptr;
  platform::AudioGroup _group;
  Stem _hub;
  std::array<Pair, 2> _pairs;
  int _current = -1;
  double _duckUntil = -1.0;
};

}  // namespace presentation

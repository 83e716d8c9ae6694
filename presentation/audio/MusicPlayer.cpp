/*
 * Decides which music should sound and eases the looping sources towards it. Room events and Tick
 * move the director between states, and Step reads that state each frame to set the target of
 * every stem. Run music lives in two pair slots, so a new theme can fade in on one while the old
 * fades out on the other; the hub has its own source. Build has to come first, since stems without
 * a source are passed over. Starts and bar lines use the audio clock, ducking uses the other
 * clock.
 */
#include "presentation/audio/MusicPlayer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "presentation/audio/SoundRules.h"
#include "presentation/kit/CueCatalog.h"

namespace presentation {

// Returns the first bar line at or after now. With start 10 and bars of 2 seconds, 13 gives 14,
// and 14 gives 14 again. A bar length that is zero, negative or not a number means no waiting.
double MusicClock::NextBar(double start, double now, double barSeconds) noexcept {
  if (start >= now) return start;
  if (!(barSeconds > 0.0)) return now;
  // The margin keeps a bar line that `now` sits on from being skipped.
  return start + std::ceil((now - start) / barSeconds - 1e-9) * barSeconds;
}

// Every change of state also clears the calm timer, where not-a-number means that no calm stretch
// is being timed.
void MusicDirector::Set(MusicState state) noexcept {
  State = state;
  _calmSince = std::numeric_limits<double>::quiet_NaN();
}

void MusicDirector::SeedRun(sim::RoomTheme theme, sim::RoomPhase phase, bool over) noexcept {
  Theme = theme;
  // A fought room that is tense stays tense.
  if (over || phase != sim::RoomPhase::Fighting || State != MusicState::Tense)
    Set(over ? MusicState::RunEnd : MusicState::Normal);
}

// Tension carries over into the next room; any other state, the hub included, becomes normal.
void MusicDirector::RoomStarted(sim::RoomTheme theme) noexcept {
  Theme = theme;
  if (State != MusicState::Tense) Set(MusicState::Normal);
}

// Drops tension at once, without the calm wait that Tick demands. Hub, leaving and run-end states
// are not disturbed.
void MusicDirector::RoomCleared() noexcept {
  if (State == MusicState::Normal || State == MusicState::Tense) Set(MusicState::Normal);
}

void MusicDirector::Leaving() noexcept {
  if (State == MusicState::Hub) Set(MusicState::Leaving);
}

// Rises and falls unevenly on purpose: one pressured tick is enough to become tense, but going
// back takes an unbroken calm stretch of CalmSeconds. Any pressure in between restarts the wait.
void MusicDirector::Tick(double now, bool pressured) noexcept {
  if (State == MusicState::Normal) {
    if (pressured) Set(MusicState::Tense);
    return;
  }
  if (State != MusicState::Tense) return;
  if (pressured) {
    _calmSince = std::numeric_limits<double>::quiet_NaN();
    return;
  }
  if (std::isnan(_calmSince)) _calmSince = now;
  if (now - _calmSince >= CalmSeconds) Set(MusicState::Normal);
}

// Crowded means the living cost is at least 75 percent of the wave budget: with a budget of 20, a
// cost of 15 counts and 14 does not. The products are widened to 64 bits so they cannot overflow.
// A budget below one is never crowded, and health of exactly 0.3 is not yet low.
bool MusicDirector::Pressured(int livingCost, int waveBudget,
                              double lowestHealthFraction) noexcept {
  const bool crowded = waveBudget >= 1 && static_cast<std::int64_t>(livingCost) * 100 >=
                                              static_cast<std::int64_t>(waveBudget) * 75;
  return crowded || lowestHealthFraction < 0.3;
}

// The tense stem is layered over the normal one, so both are at full level while tense.
float MusicDirector::Level(MusicStem stem) const noexcept {
  switch (State) {
    case MusicState::Tense:
      return stem == MusicStem::Normal || stem == MusicStem::Tense ? 1.0f : 0.0f;
    case MusicState::Normal:
      return stem == MusicStem::Normal ? 1.0f : 0.0f;
    case MusicState::Hub:
      return stem == MusicStem::Hub ? 1.0f : 0.0f;
    default:
      return 0.0f;
  }
}

// Boss music wins over the theme. The calm cue is dereferenced without a check, so every theme
// must have one.
std::string_view MusicDirector::Track() const noexcept {
  if (Boss) return Cues::MusicBossWarden;
  return *Cues::Music(Theme, false);
}

double MusicPlayer::Now() const { return Clock ? Clock() : platform::Time::UnscaledTimeAsDouble(); }

// Sources start silent, and their level must match, because Fade works from the stored level. A
// fade-in time of -1 means none is planned.
void MusicPlayer::NewSource(Stem& stem, const platform::AudioClipPtr& clip) {
  stem.Source.emplace();
  if (clip) stem.Source->SetClip(clip);
  stem.Source->SetLoop(true);
  stem.Source->SetGroup(_group);
  stem.Source->SetPan(0.0f);
  stem.Source->SetVolume(0.0f);
  stem.Level = 0.0f;
  stem.FadeInAt = -1.0;
}

// Pair sources get no clip until StartPair gives them one. If the bank has no hub music, the hub
// stem stays without a clip and is skipped when fading.
void MusicPlayer::Build(const SoundBank* bank, platform::AudioGroup group) {
  _bank = bank;
  _group = group;
  platform::AudioClipPtr hub;
  const SoundBank::Entry* entry = nullptr;
  if (_bank != nullptr && _bank->TryGet(Cues::MusicHub, entry)) hub = entry->Clips.front();
  NewSource(_hub, hub);
  for (Pair& pair : _pairs) {
    NewSource(pair.Normal, nullptr);
    NewSource(pair.Tense, nullptr);
  }
}

// Calling again during a duck restarts its full length; ducks do not add up.
void MusicPlayer::Duck() { _duckUntil = Now() + DuckSeconds; }

void MusicPlayer::OnFrame() {
  Step(platform::Time::UnscaledDeltaTime(), platform::Audio::Clock(), Now());
}

// Takes all its times as arguments: dt for fades, dsp for musical timing and t for the duck. A
// pair change is handled before the fades, so the new and old pairs both get the right targets in
// the same frame.
void MusicPlayer::Step(float dt, double dsp, double t) {
  const float duck = t < _duckUntil ? SoundRules::ToLinear(DuckDb) : 1.0f;
  const MusicState state = Director.State;
  FadeAmbience(_hub, state == MusicState::Hub ? 1.0f : 0.0f,
               state == MusicState::Leaving ? LeavingSeconds : CrossfadeSeconds, dt, duck);

  const bool inRun = state == MusicState::Normal || state == MusicState::Tense;
  if (inRun) {
    if (_current < 0) {
      StartPair(Director.Theme, Director.Boss, dsp);
    } else {
      const Pair& current = _pairs[static_cast<std::size_t>(_current)];
      if (current.Theme != Director.Theme)
        StartPair(Director.Theme, Director.Boss, dsp);
      else if (current.Boss != Director.Boss)
        StartPair(current.Theme, Director.Boss, dsp);
    }
  }

  for (int i = 0; i < static_cast<int>(_pairs.size()); ++i) {
    Pair& pair = _pairs[static_cast<std::size_t>(i)];
    if (!pair.Live) continue;
    const bool current = i == _current;
    Fade(pair.Normal, current && inRun ? 1.0f : 0.0f, CrossfadeSeconds, dt, duck);
    const float tense = current && state == MusicState::Tense ? 1.0f : 0.0f;
    if (tense > pair.Tense.Level) {
      // The bar line is chosen once and kept while the stem waits and rises; choosing it each
      // frame would keep moving it ahead.
      if (pair.Tense.FadeInAt < 0.0)
        pair.Tense.FadeInAt = MusicClock::NextBar(pair.Start, dsp, pair.Bar);
      // Held until the bar line, yet still ducked.
      Fade(pair.Tense, tense, TenseInSeconds, dsp >= pair.Tense.FadeInAt ? dt : 0.0f, duck);
    } else {
      // Also reached once the stem is at full level, where the fade merely holds it. Clearing the
      // time lets the next rise pick a new bar line.
      pair.Tense.FadeInAt = -1.0;
      Fade(pair.Tense, tense, TenseOutSeconds, dt, duck);
    }
    // A slot is released only when both stems are silent. The current pair is spared during a run,
    // since it starts at level zero. Outside a run it fades but stays current until silent, so an
    // early return picks it up again.
    if ((!current || !inRun) && pair.Normal.Level <= 0.0f && pair.Tense.Level <= 0.0f) {
      StopPair(pair);
      if (current) _current = -1;
    }
  }
}

void MusicPlayer::StartPair(sim::RoomTheme theme, bool boss, double dsp) {
  int index;
  // With no current pair, slot 0 is avoided if it is still fading out. Otherwise the other slot is
  // used, and anything still fading there is cut short.
  if (_current < 0)
    index = _pairs[0].Live ? 1 : 0;
  else
    index = 1 - _current;
  Pair& pair = _pairs[static_cast<std::size_t>(index)];
  StopPair(pair);
  // Recorded before the early returns, so Step sees a match and does not call this again every
  // frame.
  pair.Theme = theme;
  pair.Boss = boss;
  _current = index;
  if (_bank == nullptr) return;
  const std::string_view key = boss ? Cues::MusicBossWarden : *Cues::Music(theme, false);
  const SoundBank::Entry* entry = nullptr;
  // Without an entry the pair stays current but silent until the room changes.
  if (!_bank->TryGet(key, entry)) return;
  // The start lies slightly ahead, so both stems can be scheduled before that moment arrives.
  pair.Start = dsp + LeadSeconds;
  pair.Bar = entry->BarSeconds();
  Schedule(pair.Normal, entry->Clips.front(), pair.Start);
  if (!boss) {
    const SoundBank::Entry* tense = nullptr;
    if (const auto tenseKey = Cues::Music(theme, true); tenseKey && _bank->TryGet(*tenseKey, tense))
      Schedule(pair.Tense, tense->Clips.front(), pair.Start);
  }
  pair.Live = true;
}

void MusicPlayer::Schedule(Stem& stem, const platform::AudioClipPtr& clip, double at) {
  if (!stem.Source) return;
  stem.Source->SetClip(clip);
  stem.Source->SetLoop(true);
  stem.Source->SetVolume(0.0f);
  stem.Level = 0.0f;
  stem.FadeInAt = -1.0;
  // Both stems of a pair start on the same audio-clock frame and stay in step.
  stem.Source->PlayAt(at);
}

// Moves the level in a straight line, a full swing taking the given seconds: with dt 0.1 and 2
// seconds, each call adds 0.05. Limits keep time from running backwards and the divisor above
// zero. The duck scales only the volume, never the stored level, and is applied even when dt is
// zero.
void MusicPlayer::Fade(Stem& stem, float target, float seconds, float dt, float duck) {
  if (!stem.Source || !stem.Source->Clip()) return;
  const float step = std::max(dt, 0.0f) / std::max(seconds, 0.01f);
  if (stem.Level < target)
    stem.Level = std::min(target, stem.Level + step);
  else
    stem.Level = std::max(target, stem.Level - step);
  stem.Source->SetVolume(stem.Level * duck);
}

// Runs the source only while it is needed: started when wanted, stopped once it has faded to
// silence.
void MusicPlayer::FadeAmbience(Stem& stem, float target, float seconds, float dt, float duck) {
  if (!stem.Source || !stem.Source->Clip()) return;
  if (target > 0.0f && !stem.Source->Playing()) stem.Source->Play();
  Fade(stem, target, seconds, dt, duck);
  if (target <= 0.0f && stem.Level <= 0.0f && stem.Source->Playing()) stem.Source->Stop();
}

// Levels return to zero so that the next music in this slot fades in from silence. The slot's
// theme and boss flag are kept.
void MusicPlayer::StopPair(Pair& pair) {
  pair.Live = false;
  for (Stem* stem : {&pair.Normal, &pair.Tense}) {
    if (stem->Source) stem->Source->Stop();
    stem->Level = 0.0f;
    stem->FadeInAt = -1.0;
  }
}

}  // namespace presentation

/*
 * Mostly pure arithmetic on a cue's distance, owner and timing. For joins falloff and pan for one
 * voice, while OnePerKey thins a whole frame's calls. State lives with the caller, as the
 * remembered second, or in VariantPicker. Apply is the one that reaches outside, writing the
 * profile's volumes to the mixer.
 */
#include "presentation/audio/SoundRules.h"

#include <algorithm>
#include <cmath>

#include "game/profile/ProfileData.h"
#include "platform/audio/Audio.h"
#include "presentation/audio/SoundBank.h"

namespace presentation {

float SoundRules::FalloffDb(float distanceMetres) {
  // Written as a negation so that NaN also gives 0.
  if (!(distanceMetres > 4.0f)) return 0.0f;
  if (distanceMetres >= 18.0f) return -6.0f;
  // 11 m is halfway, so -3 dB.
  return (distanceMetres - 4.0f) / 14.0f * -6.0f;
}

float SoundRules::Pan(float viewportX) {
  // The middle of the view is 0 and 0.7 gives 0.4; the clamp keeps some sound in both ears.
  return std::clamp((viewportX - 0.5f) * 2.0f, -0.6f, 0.6f);
}

Mix SoundRules::For(CueMix mix, int ownerId, int localPlayerId, float viewportX,
                    float distanceMetres) {
  if (mix == CueMix::Centred) return {};
  float gain = FalloffDb(distanceMetres);
  // Another player's spell is 3 dB quieter; owner 0 is exempt.
  if (mix == CueMix::Spell && ownerId != 0 && ownerId != localPlayerId) gain -= 3.0f;
  return {gain, std::isfinite(viewportX) ? Pan(viewportX) : 0.0f};
}

float SoundRules::ToLinear(float db) { return platform::Audio::ToLinear(db); }

bool SoundRules::Own(const CueCall& call, int localPlayerId) noexcept {
  return localPlayerId != 0 && call.Owner == localPlayerId;
}

void SoundRules::OnePerKey(std::vector<CueCall>& calls,
                           const std::function<float(const CueCall&)>& distance,
                           int localPlayerId) {
  if (calls.size() < 2) return;
  // Sorting puts rivals side by side with the winner first, so the pass below keeps the first of
  // each run. The calls therefore leave in key order, not arrival order. Distance is asked
  // repeatedly and must give steady answers, never NaN, or the ordering breaks.
  std::sort(calls.begin(), calls.end(), [&](const CueCall& a, const CueCall& b) {
    if (a.Key != b.Key) return a.Key < b.Key;
    if (a.Delay != b.Delay) return a.Delay < b.Delay;
    const bool ownA = Own(a, localPlayerId);
    const bool ownB = Own(b, localPlayerId);
    if (ownA != ownB) return ownA;
    return distance(a) < distance(b);
  });
  std::size_t kept = 0;
  for (std::size_t i = 1; i < calls.size(); ++i) {
    const CueCall& last = calls[kept];
    if (calls[i].Key != last.Key || calls[i].Delay != last.Delay) calls[++kept] = calls[i];
  }
  calls.resize(kept + 1);
}

bool SoundRules::RoundRobin(std::string_view key) noexcept { return key == Cues::RollBoulder; }

bool SoundRules::CountdownTicks(int endTick, int tick, int& shown) noexcept {
  if (endTick == 0) {
    shown = -1;
    return false;
  }
  const int left = endTick - tick;
  if (left <= 0) return false;
  // Rounds up at 30 ticks a second: 61 ticks left show 3, 60 show 2.
  const int seconds = (left + 29) / 30;
  if (seconds == shown) return false;
  const int previous = shown;
  shown = seconds;
  // The first second seen after a reset to -1 is only remembered, without a tick.
  return previous >= 0;
}

float SoundRules::ReviveLoopPitch(float progress) noexcept {
  return 0.8f + 0.65f * std::clamp(progress, 0.0f, 1.0f);
}

float SoundRules::ReviveLoopGainDb(float progress) noexcept {
  return 14.0f * std::clamp(progress, 0.0f, 1.0f) - 14.0f;
}

SoundRules::VariantPicker::VariantPicker() : _random(platform::Random::Global().NextUInt()) {}
SoundRules::VariantPicker::VariantPicker(std::uint64_t seed) : _random(seed) {}

int SoundRules::VariantPicker::Pick(std::string_view key, int count) {
  if (count < 2) return 0;
  if (RoundRobin(key)) {
    auto found = _next.find(key);
    if (found == _next.end()) found = _next.emplace(std::string(key), 0).first;
    // The remainder keeps the index in range even if count has shrunk since the last pick.
    const int index = found->second % count;
    found->second = index + 1;
    return index;
  }
  return _random.Range(0, count);
}

namespace AudioVolumes {

float ToDb(float percent) noexcept {
  if (!(percent >= 1.0f)) return -80.0f;
  // 50 percent is 0 dB and 100 about +6 dB; below 1 percent is silence.
  return std::max(-80.0f, 20.0f * std::log10(std::min(percent, 100.0f) / 50.0f));
}

void Apply(const AudioMixer* mixer, const game::ProfileData* profile, bool focused,
           float bootLevel) {
  if (mixer == nullptr || profile == nullptr) return;
  const bool audible = focused || !profile->muteWhenUnfocused;
  float bootDb = 0.0f;
  // The logarithm needs a positive level, so zero, negative and NaN become -80 dB. A level of 0.5
  // lowers the master by about 6 dB.
  if (!(bootLevel > 0.0f))
    bootDb = -80.0f;
  else if (bootLevel < 1.0f)
    bootDb = 20.0f * std::log10(bootLevel);
  // Losing focus mutes through the master alone; the group volumes below are still written.
  const float master =
      audible ? std::max(-80.0f, bootDb + ToDb(static_cast<float>(profile->masterVolume))) : -80.0f;
  mixer->Set(Master, master);
  mixer->Set(Music, ToDb(static_cast<float>(profile->musicVolume)));
  mixer->Set(Sfx, ToDb(static_cast<float>(profile->sfxVolume)));
  mixer->Set(Ui, ToDb(static_cast<float>(profile->uiVolume)));
}

}  // namespace AudioVolumes

}  // namespace presentation

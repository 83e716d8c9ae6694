/*
 * Plays clips in slots won from the allocator, keeping each slot's source, current handle and fade
 * rate in arrays that share the slot's index. Methods that take a handle check its ownership
 * first, so a stale one cannot touch the sound now in its slot. Build has to run before Play can
 * return a voice. FadeFrame then moves the fades on and gives finished slots back.
 */
#include "presentation/audio/VoicePool.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace presentation {

void VoicePool::Build(int count) {
  _sources.clear();
  _sources.reserve(static_cast<std::size_t>(std::max(0, count)));
  for (int i = 0; i < count; ++i) {
    platform::GameObject::Create("Voice " + std::to_string(i), &Transform());
    _sources.emplace_back();
  }
  _voices.emplace(count);
  _held.assign(_sources.size(), Voice::None());
  _fadeRate.assign(_sources.size(), 0.0f);
}

Voice VoicePool::Play(const CueSpec& spec, const platform::AudioClipPtr& clip,
                      platform::AudioGroup group, float volume, float pitch, float pan) {
  if (!_voices || !clip) return Voice::None();
  const Voice voice = _voices->Claim(spec.Key, spec.MaxVoices, spec.Priority);
  if (!voice.Valid()) return Voice::None();
  const auto slot = static_cast<std::size_t>(voice.Slot);
  platform::AudioVoice& source = _sources[slot];
  // The slot may come from a sound that is still playing, so it is stopped before the clip is
  // changed.
  source.Stop();
  source.SetClip(clip);
  source.SetLoop(spec.Loop);
  source.SetGroup(group);
  // A clamp would let NaN through, so a volume that is not finite plays silent.
  source.SetVolume(std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f);
  source.SetPitch(pitch);
  source.SetPan(pan);
  source.Play();
  _held[slot] = voice;
  // Clears a fade left by the slot's last sound, which would otherwise silence this one.
  _fadeRate[slot] = 0.0f;
  return voice;
}

bool VoicePool::Owns(Voice voice) const noexcept { return _voices && _voices->Owns(voice); }

const platform::AudioVoice* VoicePool::Source(Voice voice) const noexcept {
  return Owns(voice) ? &_sources[static_cast<std::size_t>(voice.Slot)] : nullptr;
}

float VoicePool::FadeRate(Voice voice) const noexcept {
  return Owns(voice) ? _fadeRate[static_cast<std::size_t>(voice.Slot)] : 0.0f;
}

void VoicePool::Set(Voice voice, float volume, float pan) {
  if (!Owns(voice)) return;
  const auto slot = static_cast<std::size_t>(voice.Slot);
  // A caller that sets the volume each frame would otherwise undo the fade.
  if (_fadeRate[slot] != 0.0f) return;
  if (std::isfinite(volume)) _sources[slot].SetVolume(std::clamp(volume, 0.0f, 1.0f));
  _sources[slot].SetPan(pan);
}

void VoicePool::SetPitch(Voice voice, float pitch) {
  if (Owns(voice)) _sources[static_cast<std::size_t>(voice.Slot)].SetPitch(pitch);
}

void VoicePool::Pause(Voice voice, bool paused) {
  if (!Owns(voice)) return;
  platform::AudioVoice& source = _sources[static_cast<std::size_t>(voice.Slot)];
  if (paused)
    source.Pause();
  else
    source.Resume();
}

void VoicePool::Seek(Voice voice, double seconds) {
  if (!Owns(voice) || !std::isfinite(seconds)) return;
  platform::AudioVoice& source = _sources[static_cast<std::size_t>(voice.Slot)];
  const platform::AudioClipPtr& clip = source.Clip();
  if (!clip) return;
  const double length = clip->Seconds();
  if (length <= 0.0) return;
  // Just short of the end, so a wrapped time never lands on the seam.
  const double span = 0.999 * length;
  // With a 10 s clip the span is 9.99, so 25 s becomes 25 - 2 * 9.99 = 5.02 s; the floor also
  // brings a negative time into range.
  const double at = seconds - span * std::floor(seconds / span);
  source.Seek(std::clamp(at, 0.0, span));
}

void VoicePool::FadeOut(Voice voice, float seconds) {
  if (!Owns(voice)) return;
  const auto slot = static_cast<std::size_t>(voice.Slot);
  const float volume = _sources[slot].Volume();
  // Volume lost per second: 0.8 over 2 s gives 0.4. The floor on the volume keeps the rate above
  // zero for a silent voice, so FadeFrame still frees it, and the floor on the time prevents a
  // division by zero.
  _fadeRate[slot] =
      std::max(volume, 0.01f) / std::max(std::isfinite(seconds) ? seconds : 0.0f, 0.01f);
}

void VoicePool::Stop(Voice voice) {
  if (!Owns(voice)) return;
  const auto slot = static_cast<std::size_t>(voice.Slot);
  _sources[slot].Stop();
  _voices->Release(voice);
  _held[slot] = Voice::None();
  _fadeRate[slot] = 0.0f;
}

void VoicePool::StopAll() {
  // Unused slots hold None, which Stop ignores.
  for (std::size_t slot = 0; slot < _held.size(); ++slot) Stop(_held[slot]);
}

void VoicePool::FadeFrame(float dt) {
  if (!_voices || !std::isfinite(dt) || dt < 0.0f) return;
  for (std::size_t slot = 0; slot < _held.size(); ++slot) {
    const Voice voice = _held[slot];
    if (!_voices->Owns(voice)) continue;
    platform::AudioVoice& source = _sources[slot];
    if (_fadeRate[slot] > 0.0f) {
      const float volume = std::max(0.0f, source.Volume() - dt * _fadeRate[slot]);
      source.SetVolume(volume);
      // Reaching zero frees the slot, loops included; the check below passes over loops.
      if (volume <= 0.0f) {
        Stop(voice);
        continue;
      }
    }
    // A paused one-shot is not finished: previews pause and resume theirs.
    if (!source.Loop() && !source.Playing() && !source.Paused()) Stop(voice);
  }
}

void VoicePool::OnFrame() { FadeFrame(platform::Time::UnscaledDeltaTime()); }

}  // namespace presentation

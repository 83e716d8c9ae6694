#pragma once
// A fixed number of two-dimensional sources ("Voice 0", "Voice 1", ...) and
// the allocator that shares them out. Distance and direction arrive baked
// into each voice's volume and pan; the pool only plays, moves, fades and
// frees them.
#include <memory>
#include <optional>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "presentation/audio/Voice.h"
#include "presentation/kit/CueCatalog.h"

namespace presentation {

class VoicePool final : public platform::Component {
 public:
  // Makes `count` child objects, each with a silent source.
  void Build(int count);

  Voice Play(const CueSpec& spec, const platform::AudioClipPtr& clip, platform::AudioGroup group,
             float volume, float pitch, float pan);
  // Ignored while the voice fades out.
  void Set(Voice voice, float volume, float pan);
  void SetPitch(Voice voice, float pitch);
  void Pause(Voice voice, bool paused);
  // Wraps a time far into a loop onto the clip.
  void Seek(Voice voice, double seconds);
  // Silent after `seconds` whatever the volume.
  void FadeOut(Voice voice, float seconds);
  void Stop(Voice voice);
  void StopAll();
  bool Owns(Voice voice) const noexcept;

  // Fades, and frees every finished one-shot; each frame on unscaled time.
  void FadeFrame(float dt);

  int Capacity() const noexcept { return static_cast<int>(_sources.size()); }
  const VoiceAllocator* Allocator() const noexcept { return _voices ? &*_voices : nullptr; }
  // The source of an owned voice, else null (tests and the mixer's readers).
  const platform::AudioVoice* Source(Voice voice) const noexcept;
  float FadeRate(Voice voice) const noexcept;

 protected:
  void OnFrame() override;

 private:
  std::vector<platform::AudioVoice> _sources;
  std::optional<VoiceAllocator> _voices;
  std::vector<Voice> _held;
  std::vector<float> _fadeRate;
};

}  // namespace presentation

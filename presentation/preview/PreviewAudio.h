#pragma once
// The sound of one card preview: its own cue map, loop and pulse trackers over the
// preview world's events, thinned and scheduled by the game's rules, played
// on the audio host's preview voice pool. A card preview is mixed 6 dB under
// the game and centred. While inaudible it does no work and holds no voices;
// every change of audibility starts from silence.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "presentation/audio/AudioView.h"
#include "presentation/audio/CueMap.h"
#include "presentation/audio/ICueVoices.h"
#include "presentation/audio/LoopTracker.h"
#include "presentation/audio/PulseTracker.h"
#include "presentation/audio/SoundRules.h"
#include "presentation/kit/CueCall.h"

namespace game {
class GameLoop;
}

namespace presentation {

class PreviewSandbox;

class PreviewAudio final : public ICueVoices {
 public:
  enum class Heard : std::int32_t { Card = 0, Camera = 1 };

  // Raised with the key of every preview voice that starts.
  static std::function<void(std::string_view)> Played;
  static constexpr float QuietDb = -6.0f;
  static constexpr float FadeSeconds = 0.2f;
  static constexpr std::size_t PruneAbove = 64;

  PreviewAudio(AudioView& host, PreviewSandbox& sandbox, Heard heard);
  ~PreviewAudio() override;
  PreviewAudio(const PreviewAudio&) = delete;
  PreviewAudio& operator=(const PreviewAudio&) = delete;

  // The selected card while it is not locked, else -1.
  static int AudibleCard(int selection, bool locked, int cards) noexcept;
  // On the live audio host; none without one or without its preview pool.
  static std::unique_ptr<PreviewAudio> Create(PreviewSandbox& sandbox, Heard heard);

  bool Audible() const noexcept { return _audible; }
  // A change stops everything; the same value does nothing.
  void SetAudible(bool audible);
  Heard HeardAs() const noexcept { return _heard; }

  VoicePool* Pool() override;
  Voice Play(std::string_view key, std::optional<platform::Vector3> at, int ownerId,
             float pitchScale, float gainDb) override;
  void Place(Voice voice, std::string_view key, platform::Vector3 at, int ownerId,
             float gainDb) override;
  platform::Vector3 ListenerPoint() override;
  Mix MixFor(std::string_view key, std::optional<platform::Vector3> at, int ownerId);

  // After the preview world advanced, with its loop, the caster's id and
  // the frame time.
  void Step(game::GameLoop& loop, int casterId, float seconds);
  void Stop();

  // The pieces of a frame (tests).
  void Dispatch(const CueCall& call);
  void RunScheduled();
  void Interrupt(int source);
  double Now() const noexcept { return _now; }
  std::size_t PendingCount() const noexcept { return _pending.size(); }
  std::size_t HeldCount() const noexcept { return _holds.size(); }
  std::span<const Voice> Voices() const noexcept { return _mine; }
  LoopTracker& Loops() noexcept { return _loops; }
  PulseTracker& Pulses() noexcept { return _pulses; }

 private:
  struct Held {
    double EndsAt;
    Voice Handle;
    int Source;
  };

  void Fire(const CueCall& call, float late);
  void FadeOut(Voice voice);
  float DistanceTo(const CueCall& call, platform::Vector3 listener) const;

  platform::Ref<AudioView> _host;
  PreviewSandbox& _sandbox;
  Heard _heard;
  CueMap _cues;
  PulseTracker _pulses;
  LoopTracker _loops;
  std::vector<CueCall> _frame;
  std::vector<CueCall> _calls;
  std::vector<std::pair<double, CueCall>> _pending;
  std::vector<Held> _holds;
  std::vector<Voice> _mine;
  double _now = 0.0;
  bool _audible = false;
};

}  // namespace presentation

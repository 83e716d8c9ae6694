#pragma once
// The room-clear pay roll-up in sound, in step with the HUD's numbers: a
// run of rising coin clinks while the gold counts, a landing clink when it
// is done, and a looping experience sweep whose pitch follows the bar's
// fill and which pauses while the bar rests on a level-up. Centred, owned
// by nobody.
#include <cstdint>

#include "presentation/audio/Voice.h"
#include "presentation/kit/ClearRollup.h"

namespace presentation {

class AudioView;

class PayAudio {
 public:
  static constexpr int MaxCoins = 12;
  static constexpr double CoinPitchRise = 0.12;
  static constexpr double SweepPitchRise = 0.15;
  static constexpr double SweepTailSeconds = 0.4;
  static constexpr float SweepFadeSeconds = 0.2f;

  explicit PayAudio(AudioView& audio) : _audio(audio) {}

  void Begin(const RollupStart& roll, double now);
  void Stop();
  void StopSweep();
  void Update(double now);

  bool Rolling() const noexcept { return _start >= 0.0; }
  int Coins() const noexcept { return _coins; }
  bool Landed() const noexcept { return _landed; }
  Voice Sweep() const noexcept { return _sweep; }

 private:
  AudioView& _audio;
  RollupStart _roll;
  double _start = -1.0;
  int _coins = 0;
  bool _landed = false;
  Voice _sweep = Voice::None();
};

}  // namespace presentation

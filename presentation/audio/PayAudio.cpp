/*
 * Turns the age of a roll into sounds. Begin stores the roll and its start time, and each Update
 * works out from the age alone which clink is due and how the sweep should sound, so a late frame
 * catches up instead of drifting. The roll ends once the gold has landed and any sweep has passed
 * its end; a negative _start then makes Update return at once.
 */
#include "presentation/audio/PayAudio.h"

#include <algorithm>
#include <optional>

#include "presentation/audio/AudioView.h"
#include "presentation/audio/VoicePool.h"
#include "presentation/kit/CueCatalog.h"

namespace presentation {

void PayAudio::Begin(const RollupStart& roll, double now) {
  StopSweep();
  _start = now;
  _coins = 0;
  _roll = roll;
  // Without gold there is nothing to land, so no clink plays.
  _landed = roll.GoldGain < 1;
}

void PayAudio::Stop() {
  _start = -1.0;
  StopSweep();
}

void PayAudio::StopSweep() {
  VoicePool* pool = _audio.Pool();
  if (pool != nullptr && pool->Owns(_sweep)) pool->FadeOut(_sweep, SweepFadeSeconds);
  _sweep = Voice::None();
}

void PayAudio::Update(double now) {
  if (_start < 0.0) return;
  const double age = now - _start;
  if (!_landed) {
    const std::int32_t gain = _roll.GoldGain;
    const std::int32_t shown = ClearRollup::Gold(0, gain, age);
    if (age >= ClearRollup::GoldSeconds) {
      _audio.Play(Cues::RunPayCoinLand, std::nullopt, 0, 1.0f, 0.0f);
      _landed = true;
    } else {
      const int n = std::min(gain, MaxCoins);
      // Scaled in 64 bits, since n times shown can overflow 32. With gain 100 and 50 shown, 12 *
      // 50 / 100 makes 6 due, pitched 1.06.
      const int due = gain > 0 ? static_cast<int>(static_cast<std::int64_t>(n) * shown / gain) : 0;
      // Several clinks due in one frame sound as one, pitched for the last.
      if (due > _coins) {
        _coins = due;
        const double pitch = 1.0 + CoinPitchRise * due / n;
        _audio.Play(Cues::RunPayCoin, std::nullopt, 0, static_cast<float>(pitch), 0.0f);
      }
    }
  }
  if (_roll.XpGain > 0) {
    const double end = ClearRollup::XpSeconds(_roll.LevelBefore, _roll.XpBefore, _roll.XpGain) +
                       ClearRollup::XpDelay;
    if (age >= ClearRollup::XpDelay && age < end) {
      std::int32_t level = 0;
      double fill = 0.0;
      ClearRollup::Xp(_roll.LevelBefore, _roll.XpBefore, _roll.XpGain, age, level, fill);
      VoicePool* pool = _audio.Pool();
      // A voice the pool no longer owns is started again while the sweep is still running.
      if (pool != nullptr && !pool->Owns(_sweep))
        _sweep = _audio.Play(Cues::RunPayXp, std::nullopt, 0, 1.0f, 0.0f);
      if (pool != nullptr && pool->Owns(_sweep)) {
        pool->Pause(_sweep,
                    ClearRollup::Holding(_roll.LevelBefore, _roll.XpBefore, _roll.XpGain, age));
        pool->SetPitch(_sweep, static_cast<float>(1.0 + SweepPitchRise * fill));
      }
    }
    if (age < end) return;
    StopSweep();
  }
  if (_landed) _start = -1.0;
}

}  // namespace presentation

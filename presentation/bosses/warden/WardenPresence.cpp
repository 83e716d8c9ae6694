/*
 * Works out each frame how dissolved and how sunk the Warden is, from its state, its rift and the
 * time since it last emerged. Update must run first, since it stores the emergence tick and length
 * that CoreRise and Landing measure from. A teleport's landing and an ordinary emergence share
 * those two fields, and the length tells them apart.
 */
#include "presentation/bosses/warden/WardenPresence.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenFacing.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/core/records/EnemyState.h"

namespace presentation {

using WardenViewShared::Clamp01;

// A teleport's landing rises faster than an emergence out of a rift.
constexpr float kLandingSeconds = 0.4f;

float WardenPresence::Update(const sim::WardenState& record, const sim::EnemyState& enemy, int tick,
                             float warning, bool settled, WardenFacing& facing) {
  const sim::AiState& ai = record.Ai;
  const WardenLook::WardenClip clip = WardenLook::Clip(ai.State);
  const bool gone = WardenLook::GoneUntilLanding(ai.State, enemy.Position, record.Rift);
  if (_wasTeleporting && !gone) {
    // Landed: the emergence starts over and the facing snaps again.
    _emergeTick = tick;
    facing.Snap();
    _emergeSeconds = kLandingSeconds;
  }
  _wasTeleporting = gone;
  Ease(record.Staggered(tick) ? 1.0f : 0.0f, settled);
  float dissolve = 0.0f;
  // The sink has already run out, so progress is taken as 0 rather than read from a step.
  if (clip == WardenLook::WardenClip::Sink && ai.StateStartTick >= record.SinkEndTick) {
    _stepping = false;
    dissolve = gone ? WardenLook::TeleportDissolve(0.0f) : WardenLook::StepDissolve(0.0f);
  } else {
    _stepping = WardenLook::Stepping(ai, tick);
    const float progress = _stepping ? WardenLook::StepOut(ai, warning) : 0.0f;
    dissolve = gone                                   ? WardenLook::TeleportDissolve(progress)
               : clip == WardenLook::WardenClip::Sink ? WardenLook::SinkDissolve(progress)
                                                      : WardenLook::StepDissolve(progress);
  }
  if (record.InRift()) {
    if (!_stepping) dissolve = 1.0f;
    // The phase is held inside the rift, except on the first update, when there is no earlier one
    // to hold.
    if (!_shownSeeded) _shown = record.Phase;
  } else {
    _shown = record.Phase;
  }
  _shownSeeded = true;
  float sink = 0.95f * _slumpEase + 1.6f * dissolve;
  if (clip == WardenLook::WardenClip::Emerge) {
    // Overrides a landing noted above; a state without a length falls back to the standard
    // emergence time.
    _emergeTick = ai.StateStartTick;
    const float seconds = StateClock::Seconds(ai);
    _emergeSeconds = seconds > 0.0f ? seconds : WardenLook::EmergeSeconds();
  }
  const float e = WardenLook::Emerge(_emergeTick, warning, _emergeSeconds);
  if (e >= 0.0f && e < 1.0f) {
    // Starts 4.2 deeper and rises quickly at first: halfway through, about 0.91 is left. The max
    // below lets the emergence add to the dissolve but never lower it.
    sink += 4.2f * std::pow(1.0f - e, 2.2f);
    dissolve = std::max(dissolve, 1.0f - WardenLook::Edge(0.0f, 0.8f, e));
  }
  _sink = sink;
  _dissolve = dissolve;
  return dissolve;
}

// A full slump takes 0.2 seconds at 5 a second. The linear value is what moves; the smoothed copy
// is derived from it each time.
void WardenPresence::Ease(float target, bool settled) {
  if (!settled) {
    _slump = target;
  } else {
    const float step = 5.0f * platform::Time::DeltaTime();
    _slump = _slump < target ? std::min(target, _slump + step) : std::max(target, _slump - step);
  }
  const float s = Clamp01(_slump);
  _slumpEase = s * s * (3.0f - 2.0f * s);
}

float WardenPresence::CoreRise(float warning) const {
  const float t = _emergeSeconds * WardenLook::Emerge(_emergeTick, warning, _emergeSeconds);
  if (!(t >= 0.0f && t < _emergeSeconds + 0.6f)) return 1.0f;
  // The cores lag the body: with a 0.4 second landing they start at 0.24 seconds and are fully up
  // at 1.0. Outside that span they count as risen.
  const float x = Clamp01((t - 0.6f * _emergeSeconds) / (0.4f * _emergeSeconds + 0.6f));
  return x * x * (3.0f - 2.0f * x);
}

float WardenPresence::Landing(float at) const {
  // An exact compare works because Update stores this same constant.
  if (_emergeSeconds != kLandingSeconds) return -1.0f;
  return WardenLook::Emerge(_emergeTick, at, kLandingSeconds);
}

}  // namespace presentation

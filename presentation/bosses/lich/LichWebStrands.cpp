#include "presentation/bosses/lich/LichWebStrands.h"

#include <cmath>

#include "presentation/bosses/lich/LichLook.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace T = sim::Tuning;

void LichWebStrands::Cache(const sim::BossState& s) {
  if (s.Ai.StateStartTick == _startSeen && _lines > 0) return;
  _lines = 0;
  _startSeen = s.Ai.StateStartTick;
  for (std::size_t i = 0; i + 1 < s.Marks.size() && _lines < Most; i += 2) {
    _from[static_cast<std::size_t>(_lines)] = s.Marks[i];
    _to[static_cast<std::size_t>(_lines)] = s.Marks[i + 1];
    ++_lines;
  }
}

void LichWebStrands::Flash(BossTelegraphs* guide, const sim::BossState* boss, float now,
                           float seconds) {
  constexpr float NoTime = -std::numeric_limits<float>::infinity();
  if (_struckAt == NoTime) return;
  const float t = (now - _struckAt) / seconds;
  if (t >= 1.0f) {
    _struckAt = NoTime;
    return;
  }
  if (boss == nullptr || _lines == 0 || guide == nullptr) return;
  const platform::Color colour = LichLook::StrikeFlash(t);
  const float fade = std::pow(1.0f - t, 1.3f);
  const sim::SimScalar rw = T::LichWebWidth / 2;
  for (int k = 0; k < _lines; ++k)
    guide->Paint(BossTelegraphs::LaneClip(From(k), To(k), rw, boss->Seat, T::BossArenaRadius),
                 colour, 0.6f * (1.0f - t), fade, true);
}

void LichWebStrands::Clear() noexcept {
  _lines = 0;
  _struckAt = -std::numeric_limits<float>::infinity();
}

}  // namespace presentation

// The glide's ease and the wake's owed puffs.
#include <algorithm>
#include <cmath>

#include "game/world/SimSpace.h"
#include "presentation/bosses/lich/LichGlideWake.h"
#include "presentation/bosses/lich/LichTornado.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/RandomPoints.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;
namespace T = sim::Tuning;

// Turns the distance the drawn centre moves between calls into an eased glide and a debt of wake
// puffs, then pays that debt out as particles. Measure runs before Wake in a frame, since Wake
// spends the carry and reads the glide that Measure leaves.
void LichGlideWake::Measure(const sim::BossState& state, sim::StateId stateId, Vec2 centre,
                            float dt) {
  const bool gliding = stateId.Attack == AiAttack::None &&
                       (stateId.Stage == AiStage::Idle || stateId.Stage == AiStage::Chase) &&
                       state.Lich.Gliding;
  float target = 0.0f;
  const float speed = F(T::LichGlideSpeed);
  if (_hadCentre && gliding) {
    const float d = F(Vec2::Distance(centre, _lastCentre));
    // A speed of three glides or more counts as a jump, not gliding, and leaves the target at
    // zero.
    if (dt > 0.0001f && d / dt < 3.0f * speed) target = Clamp01(d / dt / speed);
    if (d < 1.0f) _wakeCarry += d;
  }
  _lastCentre = centre;
  _hadCentre = true;
  // Limits the change to 6 per second, so a full swing from 0 to 1 takes about a sixth of a
  // second.
  _glide += std::clamp(target - _glide, -GlideEase * dt, GlideEase * dt);
}

void LichGlideWake::Wake(LichPuffs& puffs, platform::ParticleSystem* burst,
                         const sim::BossState& state, Vec2 centre, float shown, bool inRift) {
  _wakeEmitted = 0;
  const int m = static_cast<int>(std::floor(WakePerMetre * _wakeCarry));
  // Paid before the early return, so puffs owed while hidden, or beyond WakeMax, are dropped and
  // never burst out later. A carry of 0.25 gives m = 2 and leaves about 0.028.
  _wakeCarry -= static_cast<float>(m) / WakePerMetre;
  if (inRift || m < 1 || _glide < 0.15f || shown < 0.5f || burst == nullptr) return;
  const Vector3 d = WorldDir(state.Facing);
  const Vector3 base = game::SimSpace::ToWorld(centre, 0.35f) - 0.9f * d;
  platform::EmitParams p;
  const int n = std::min(m, WakeMax);
  for (int i = 0; i < n; ++i) {
    const Vector3 u = InsideUnitSphere();
    const float k = Dice().Range(0.4f, 1.1f);
    p.Position = base + Vector3(0.9f * u.x, 0.35f * std::abs(u.y), 0.9f * u.z);
    p.Velocity =
        Vector3(0.4f * u.x - k * d.x, 0.25f + 0.3f * std::abs(u.y) - k * d.y, 0.4f * u.z - k * d.z);
    burst->Emit(p, 1);
  }
  _wakeEmitted = n;
  if (Dice().Value() < 0.35f * _glide)
    puffs.Glints(base + platform::Axes::Up * 0.3f, 2, 0.6f, 0.8f);
}

}  // namespace presentation

// The Forge view's furnace effects each frame: the vent's suction, the back
// vents' jets, the overheat's leaks and the exhaust pulse's front.
#include <algorithm>
#include <cmath>

#include "platform/core/MathTypes.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

void ForgeView::VentEffects(const sim::BossState& boss, sim::Vec2 centre, bool winding, float wind,
                            float M, float L, float J, bool tell, bool pulsing, bool staggered,
                            float fine, float dt) {
  using sim::AiAttack;
  using sim::AiStage;
  const ForgeVents::Systems fx{_parts.Inhale.Get(), _parts.CrackSmoke.Get(), _parts.CrackFire.Get(),
                               _parts.RimSparks.Get(), _parts.ExhaustFlame.Get()};
  const sim::StateId state = boss.Ai.State;
  const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  const platform::Vector3 at = Transform().Position();
  const platform::Vector3 f = Transform().Rotation() * platform::Axes::Forward;
  const platform::Quaternion yaw =
      platform::AngleAxis(std::atan2(f.x, f.z) * 57.29578f, platform::Axes::Up);
  if (winding && state.Attack == AiAttack::FurnaceVent) {
    const int tier = sim::WardenRules::BossTier(boss.Encounter);
    const auto& pulls = sim::Tuning::VentPullRangeTier;
    const float pull = sim::ToSingle(
        sim::Tuning::Tier(pulls, std::clamp(tier, 1, static_cast<int>(pulls.size()))));
    _vents.Inhale(fx, at, yaw, wind, pull, dt);
  }
  const bool venting = M > 0.0f || state == sim::StateId(AiAttack::Overheat, AiStage::Stand);
  const platform::Transform* chest =
      _rig != nullptr && _rig->Alive() ? &_rig->Bone("Chest") : nullptr;
  _vents.Vent(fx, venting, L, fine, tickSeconds, chest, ColossusRig::RestPosition("Chest"), dt);
  if (tell && !staggered) _vents.ShudderLeaks(fx, at, M, J, dt);
  if (pulsing) {
    const float front = ForgeLook::PulseRadius(boss, fine - 1.0f);
    if (PulseFade(boss, centre, front) > 0.0f)
      _vents.PulseFront(fx, centre, boss.Seat, front, sim::ToSingle(sim::Tuning::ExhaustPulseBand),
                        sim::ToSingle(sim::Tuning::BossArenaRadius),
                        sim::ToSingle(sim::ForgeAttacks::ExhaustPulseSpeed(boss)), dt);
  }
}

}  // namespace presentation

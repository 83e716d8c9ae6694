// The Forge view's strike effects: what a finished wind-up plays when it
// lands (slam, forging slam, sweep, furnace vent), the sweep one-shot fitted
// to the sweep's reach and arc, and the drip under a stuck hammer.
#include <algorithm>
#include <span>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "presentation/bosses/forge/ForgeView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

namespace {

using sim::AiAttack;
using sim::BossAttack;

// Plays what a finished wind-up leaves behind. Resolved picks the effect by _windAttack and aims
// it by _windFacing, so both must still describe the wind-up that has just ended; the impact and
// shake callbacks are optional. A sweep's effect is then fitted to the tier's reach and arc by
// walking the played object and its children. StuckCue is separate and only moves the drip while
// the slam recovers.
sim::SimScalar AtTier(std::span<const sim::SimScalar> table, int tier) {
  return sim::Tuning::Tier(table, std::clamp(tier, 1, static_cast<int>(table.size())));
}

// Reshapes the circular emitters of one object, then calls itself on each child, so nested systems
// get the same reach and arc.
void Fit(platform::GameObject& object, float reach, float degrees) {
  for (const auto& component : object.Components()) {
    auto* system = dynamic_cast<platform::ParticleSystem*>(component.get());
    if (system == nullptr || system->Shape().Type != platform::ShapeType::Circle) continue;
    const bool sparks = object.Name() == "Sparks";
    platform::ShapeModule shape = system->Shape();
    shape.Arc = degrees;
    // Centres the arc on 90 degrees whatever its width: 120 degrees starts at 30 and ends at 150,
    // while 180 starts at 0.
    shape.Rotation = platform::Vector3(0.0f, 0.0f, 90.0f - degrees / 2.0f);
    // Both radii stay inside the reach: for a reach of 5 the sparks get 4.1 and the others 4.3.
    shape.Radius = reach * (sparks ? 0.82f : 0.86f);
    shape.RadiusThickness = sparks ? 0.55f : 0.86f;
    system->SetShape(shape);
    if (!system->Emission().Bursts.empty()) {
      platform::EmissionModule emission = system->Emission();
      // The count follows the size of the sweep, measured against a reach of 5 and 180 degrees, so
      // density stays similar: 5 and 120 degrees keep two thirds of the burst.
      emission.Bursts.front().Count = platform::MinMaxCurve(
          (reach / 5.0f) * (degrees / 180.0f) * emission.Bursts.front().Count.ConstantMax);
      system->SetEmission(std::move(emission));
    }
    // Clearing and restarting drops particles already born from the old shape.
    system->Clear(false);
    system->Play(false);
  }
  platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) Fit(t.Child(i).GameObject(), reach, degrees);
}

}  // namespace

// The hammer counts as stuck only in the recovery of HammerSlam, not after GreatForging.
bool ForgeView::Stuck(sim::StateId state) noexcept {
  return state == sim::StateId(AiAttack::HammerSlam, sim::AiStage::Recovery);
}

void ForgeView::Resolved(const sim::EnemyState& body, const sim::BossState& boss, int tier) {
  const sim::Vec2 p = body.Position;
  const sim::Vec2 f = _windFacing;
  // The shake strength is looked up by attack, while the effect's size is passed in, so the two
  // slams share these steps.
  const auto slam = [&](sim::Vec2 at, AiAttack attack, float scale) {
    if (_onImpact) _onImpact(at, FeedbackRules::ShakeTier::None, 1.0f);
    if (_onShake) _onShake(at, ForgeLook::ShakeOf(attack));
    Play(_parts.SlamFx, at, f, scale, 0.0f);
  };
  switch (_windAttack) {
    case BossAttack::HammerSlam:
      slam(ForgeLook::HammerImpact(p, f), AiAttack::HammerSlam, 1.0f);
      break;
    case BossAttack::GreatForging:
      // The first mark is where the forging lands; with no marks, front() would be invalid, so the
      // point is worked out from place and facing.
      slam(boss.Marks.empty() ? ForgeLook::Impact(p, f) : boss.Marks.front(),
           AiAttack::GreatForging, 1.2f);
      break;
    case BossAttack::ForgeSweep: {
      if (_onShake) _onShake(p, ForgeLook::ShakeOf(AiAttack::ForgeSweep));
      // Play may return no object, and then there is nothing to fit.
      if (platform::GameObject* played = Play(_parts.SweepFx, p, f, 1.0f, 0.0f))
        FitSweep(*played, sim::ToSingle(AtTier(sim::Tuning::ForgeSweepReachTier, tier)),
                 sim::ToSingle(AtTier(sim::Tuning::ForgeSweepDegreesTier, tier)));
      break;
    }
    case BossAttack::FurnaceVent:
      if (_onImpact) _onImpact(p, FeedbackRules::ShakeTier::None, 1.0f);
      if (_onShake) _onShake(p, ForgeLook::ShakeOf(AiAttack::FurnaceVent));
      // The effect is scaled against a radius of 7: a tier with radius 7 plays at size 1, and 10.5
      // at 1.5.
      Play(_parts.VentFx, p, f,
           sim::ToSingle(AtTier(sim::Tuning::VentRadiusTier, tier) / sim::SimScalar(7)), 0.0f);
      break;
    default:
      break;
  }
}

void ForgeView::FitSweep(platform::GameObject& played, float reach, float degrees) {
  Fit(played, reach, degrees);
}

void ForgeView::StuckCue(sim::StateId state) {
  platform::Transform* hammer = _parts.Hammer.Get();
  platform::ParticleSystem* drip = _parts.Drip.Get();
  // Outside the stuck state, or with the hammer hidden, the drip stays where it was.
  if (!Stuck(state) || hammer == nullptr || drip == nullptr ||
      !hammer->GameObject().ActiveInHierarchy())
    return;
  const platform::Vector3 at = hammer->Position();
  const platform::Vector3 up = hammer->Up();
  // The drip sits 2.6 along the hammer's up axis but at a fixed height of 0.6, so the hammer's
  // tilt moves it only sideways.
  drip->Transform().SetPosition(platform::Vector3(at.x + 2.6f * up.x, 0.6f, at.z + 2.6f * up.z));
}

}  // namespace presentation

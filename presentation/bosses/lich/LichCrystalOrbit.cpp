/*
 * Places the Lich's crystals each frame as a turning ring that reacts to its attacks, intro and
 * stagger. Place is the entry: it takes the ring's shape from Pace, adds to the running turn, lets
 * TrackLaunch update the spiral's blend, then moves, turns and scales each crystal. The ring
 * position comes first, and the spear fan and the spiral launch are blended over it in that order.
 * Turn and launch blend carry over between frames, so Place should run once a frame. Bind must
 * first be given the same number of crystals.
 */
#include "presentation/bosses/lich/LichCrystalOrbit.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using namespace LichViewShared;

using platform::Quaternion;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::SimScalar;
using sim::Vec2;
namespace T = sim::Tuning;

namespace {

// Here t is the share of the way, clamped to 0 to 1, not a distance.
Vector3 MoveToward(Vector3 from, Vector3 to, float t) { return from + (to - from) * Clamp01(t); }

}  // namespace

void LichCrystalOrbit::Bind(std::size_t crystals) { _at.assign(crystals, Vector3(0.0f)); }

// Layers are applied in order: the attack sets the base, the intro scales it, and the stagger
// slows it. The slump comes last, so it draws whatever radius resulted toward 1.9.
LichCrystalOrbit::Ring LichCrystalOrbit::Pace(const Frame& f) const {
  Ring ring;
  ring.Speed = LichLook::OrbitDegrees;
  const AiAttack attack = f.Id.Attack;
  const AiStage stage = f.Id.Stage;
  if (attack == AiAttack::RimeSpiral && (stage == AiStage::WindUp || stage == AiStage::Active)) {
    // The spin-up follows the wind-up and holds through the active stage. At Phase 0.5 the speed
    // is 4.5 times the usual and the radius 3.125.
    const float s = stage == AiStage::WindUp ? Clamp01(f.Phase) : 1.0f;
    ring.Speed = LichLook::OrbitDegrees * (1.0f + 7.0f * s);
    ring.Radius = 2.5f * (1.0f + 0.5f * s);
  } else if (attack == AiAttack::AbsoluteWinter && stage != AiStage::Recovery) {
    ring.Speed = 152.0f;
    ring.Radius = 0.9f;
    ring.Height = 6.0f;
  } else if (attack == AiAttack::IceSpearVolley && stage == AiStage::WindUp) {
    // The factor 1.6 completes the gathering at 0.625 of the wind-up, leaving the fan in place for
    // the rest.
    ring.Gather = Smooth(1.6f * f.Phase);
  }
  // A negative IntroSince means no intro is playing. Otherwise o swells between 0.1 and 0.9 s of
  // the pose and dies away by 1.2 s, drawing the ring in and up, while b throws it outward.
  if (f.IntroSince >= 0.0f) {
    const float s = f.IntroSince - LichLook::IntroPoseSince;
    const float o =
        s >= 0.0f ? Smooth((s - 0.1f) / 0.8f) * (1.0f - Smooth((s - 0.9f) / 0.3f)) : 0.0f;
    const float b = LichLook::IntroBurst(f.IntroSince);
    ring.Speed *= 1.0f + 5.0f * o + 3.0f * b;
    ring.Radius *= 1.0f - 0.4f * Clamp01(o) + 1.4f * b;
    ring.Height += 2.0f * o;
  }
  if (stage == AiStage::Staggered) {
    ring.Stagger = LichLook::SlumpShare(f.Since, f.Seconds);
    ring.Speed *= 1.0f - 0.85f * ring.Stagger;
    ring.Slump = Clamp01(ring.Stagger);
  }
  float r = 1.0f;
  // After the volley the crystals are hidden for 0.2 s, then regrow until 1.1 s; at 0.65 s r is
  // 0.5.
  if (stage == AiStage::Recovery && attack == AiAttack::IceSpearVolley) {
    r = Clamp01((f.Since - 0.2f) / 0.9f);
    ring.Hidden = f.Since < 0.2f;
  }
  ring.Regrow = Smooth(r);
  ring.Radius += (1.9f - ring.Radius) * ring.Slump;
  return ring;
}

float LichCrystalOrbit::TrackLaunch(const Frame& f) {
  const AiStage stage = f.Id.Stage;
  const sim::LichState& lich = f.State.Lich;
  float target = 0.0f;
  const int spiralTicks = T::Ticks(T::LichSpiralSeconds);
  if (f.Id.Attack == AiAttack::RimeSpiral && lich.SpinSign != 0 &&
      lich.SpinStart.LengthSquared().Raw > MinSpinRaw) {
    if (stage == AiStage::WindUp) {
      target = Smooth((f.Phase - 0.3f) / 0.6f);
      // Each stage works out the start of the active stage from the ticks it has: the end of the
      // wind-up, its own start, or the recovery's start less the spiral's length.
      _launchStart = f.State.Ai.StateEndTick;
    } else if (stage == AiStage::Active) {
      target = 1.0f;
      _launchStart = f.State.Ai.StateStartTick;
    } else if (stage == AiStage::Recovery) {
      target = 1.0f - Smooth(2.0f * f.Since);
      _launchStart = f.State.Ai.StateStartTick - spiralTicks;
    }
    // Recorded only while the target is above zero, so the blend can fade out with the last
    // launch's direction, tier and sign after the state has moved on.
    if (target > 0.0f) {
      _launchFrom = lich.SpinStart.Normalized();
      _launchTier = f.Tier;
      _launchSign = lich.SpinSign;
    }
  }
  // Rises with the target at once but falls by at most a full share per 0.4 s: from 1 with Dt 0.1
  // it drops to 0.75. An interrupted spiral thus eases back to the ring.
  _launch = target >= _launch ? target : std::max(target, _launch - f.Dt / 0.4f);
  // Capped at one second past the spiral's end, so the launcher pattern stands still while the
  // blend fades.
  return std::min(f.Tick, static_cast<float>(_launchStart + spiralTicks + T::Ticks(SimScalar(1))));
}

void LichCrystalOrbit::Place(std::span<const platform::Ref<platform::MeshRenderer>> crystals,
                             Vector3 P, const Frame& f) {
  if (crystals.empty() || _at.size() != crystals.size()) return;
  const int n = static_cast<int>(crystals.size());
  const Ring ring = Pace(f);
  // The angle is accumulated rather than computed from time, so a change of speed never makes the
  // ring jump.
  _turn += ring.Speed * f.Dt;
  const int c = T::Tier(T::IceSpearCountTier, f.Tier);
  const float launchTick = TrackLaunch(f);
  const float k = ring.Stagger;
  const float tilt = 48.0f + 34.0f * std::min(k, 1.0f);
  const float spin = 90.0f * f.Time * (1.0f - k);
  const float bodyRadius = F(f.Body.Radius);
  const SimScalar fan = T::IceSpearFanDegrees;
  for (int i = 0; i < n; ++i) {
    platform::MeshRenderer* crystal = crystals[static_cast<std::size_t>(i)].Get();
    if (crystal == nullptr) continue;
    const float a = 360.0f * static_cast<float>(i) / static_cast<float>(n) + _turn;
    const float ar = glm::radians(a);
    float y = P.y + ring.Height + 0.2f * std::sin(1.8f * f.Time + 1.3f * static_cast<float>(i));
    // Slumping blends toward fixed heights of 0.35, 0.43 and 0.51 by index, which drop the body's
    // height and the bobbing.
    y += (0.35f + 0.08f * static_cast<float>(i % 3) - y) * ring.Slump;
    Vector3 position(P.x + ring.Radius * std::sin(ar), y, P.z + ring.Radius * std::cos(ar));
    Quaternion rotation = platform::Euler(0.0f, a, 0.0f) * platform::Euler(tilt, 0.0f, 0.0f) *
                          platform::Euler(0.0f, spin + 40.0f * static_cast<float>(i), 0.0f);
    if (ring.Gather > 0.0f) {
      float angle = 0.0f;
      // At least two spears are needed, or the division by c - 1 would be by zero. With three
      // spears over 60 degrees the angles are -30, 0 and 30; crystals beyond the count share the
      // last angle, 0.5 m farther out.
      if (c >= 2)
        angle = F(-fan / SimScalar(2) + fan * SimScalar(std::min(i, c - 1)) / SimScalar(c - 1));
      const Vector3 d = WorldDir(LichView::Rotate(f.State.Facing, angle));
      const Vector3 point = Vector3(P.x, 0.0f, P.z) + platform::Axes::Up * 2.4f +
                            d * (bodyRadius + 0.9f + (i >= c ? 0.5f : 0.0f));
      position = MoveToward(position, point, ring.Gather);
      rotation = glm::slerp(rotation, platform::FromToRotation(platform::Axes::Up, d),
                            Clamp01(ring.Gather));
    }
    float reformScale = 1.0f;
    if (_launch > 0.0f) {
      float reform = 1.0f;
      const float angle =
          LichLook::SpiralLauncher(_launchStart, _launchTier, launchTick, n, i, reform);
      const Vector3 d =
          WorldDir(LichView::Rotate(_launchFrom, angle * static_cast<float>(_launchSign)));
      const Vector3 point = Vector3(P.x, 1.0f, P.z) + d * (bodyRadius + LaunchOut);
      position = MoveToward(position, point, _launch);
      rotation =
          glm::slerp(rotation, platform::FromToRotation(platform::Axes::Up, d), Clamp01(_launch));
      // The launcher's scale counts only as far as the launch is blended in: a blend of 0.5 with
      // reform 0.2 gives 0.6.
      reformScale = 1.0f + Clamp01(_launch) * (reform - 1.0f);
    }
    _at[static_cast<std::size_t>(i)] = position;
    crystal->Transform().SetPosition(position);
    crystal->Transform().SetRotation(rotation);
    // The larger of stagger and Shown is used, so a stagger brings the crystals into view even
    // while Shown is low. Even indices are drawn larger than odd ones.
    const float size = ring.Hidden ? 0.0f
                                   : reformScale * ring.Regrow * std::max(k, f.Shown) *
                                         (i % 2 == 0 ? 1.35f : 1.05f);
    // The scale never reaches zero, and at a size of 0.01 or below the renderer is switched off
    // instead.
    crystal->Transform().SetLocalScale(Vector3(std::max(size, 0.001f)));
    const bool on = size > 0.01f;
    if (crystal->Enabled() != on) crystal->SetEnabled(on);
  }
}

}  // namespace presentation

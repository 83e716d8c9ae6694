/*
 * Decides how far the rift under the body and the landing rift are open, and draws both each
 * frame. While the Warden is away on a teleport both follow its progress directly; otherwise the
 * body rift eases toward a target and the landing rift closes behind it. The eased amount carries
 * over between frames, so the two modes join without a jump.
 */
#include "presentation/bosses/warden/WardenRifts.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenPresence.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

namespace {

using WardenViewShared::Clamp01;

float Smooth(float x) { return x * x * (3.0f - 2.0f * x); }

}  // namespace

void WardenRifts::Bind(const platform::MeshRenderer& footprint, platform::Transform& shapes) {
  if (_body.Get() == nullptr) _body = &WardenRift::Create(footprint, &shapes, "WardenBodyRift");
  if (_landing.Get() == nullptr)
    _landing = &WardenRift::Create(footprint, &shapes, "WardenLandingRift");
}

// Opens fully in 0.25 seconds and closes in 0.3. A dt of 0 skips the easing and takes the target
// at once.
float WardenRifts::Settle(float target, float dt) const noexcept {
  if (dt <= 0.0f) return target;
  if (_amount < target) return std::min(target, _amount + 4.0f * dt);
  return std::max(target, _amount - 3.3333333f * dt);
}

void WardenRifts::Draw(const sim::WardenState& state, sim::Vec2 p, int tick, float alpha, float dt,
                       float clock, const WardenPresence& presence, float phaseAt) {
  WardenRift* rift = _body.Get();
  if (rift == nullptr) return;
  WardenRift* landing = _landing.Get();
  const float at = static_cast<float>(tick) + alpha;
  const sim::AiState& ai = state.Ai;
  if (!WardenLook::GoneUntilLanding(ai.State, p, state.Rift)) {
    const float rise = presence.Landing(at);
    if (landing != nullptr) {
      // Outside the landing's rise the rift is still drawn, with an opening of 0, so it does not
      // stay as last drawn.
      const float open = rise >= 0.0f && rise < 1.0f
                             ? Smooth(Clamp01(WardenLook::TeleportLandingClose(rise)))
                             : 0.0f;
      landing->Draw(p, open, clock, 0.0f);
    }
    float target = 0.0f;
    // A shimmer outranks stepping and sets its own opening, until its end tick.
    if (WardenLook::Clip(ai.State) == WardenLook::WardenClip::Shimmer && tick < ai.StateEndTick)
      target = WardenLook::ChangeRift(std::max(0.0f, StateClock::Phase(ai, at)));
    else if (presence.Stepping())
      target = 1.0f;
    _amount = Settle(target, dt);
    const float t = platform::Time::ScaledTime() - phaseAt;
    // A ripple that dies out over one second: its swing is at most 14 percent, and 7 at half a
    // second. It multiplies the smoothed opening, so an open rift can briefly pass 1.
    const float pulse =
        t >= 0.0f && t < 1.0f ? 1.0f + (1.0f - t) * 0.14f * std::sin(22.0f * t) : 1.0f;
    rift->Draw(p, pulse * Smooth(Clamp01(_amount)), clock, 0.0f);
    return;
  }
  const float progress = std::max(0.0f, StateClock::Phase(ai, at));
  // Set without Settle, as the departure has its own curve; after the landing, Settle goes on from
  // this value.
  _amount = WardenLook::TeleportDepartRift(progress);
  rift->Draw(p, Smooth(Clamp01(_amount)), clock, 0.0f);
  if (landing != nullptr)
    landing->Draw(WardenLook::LandingSpot(state),
                  Smooth(Clamp01(WardenLook::TeleportLandingRift(progress))), clock, 0.0f);
}

// The stored amount is kept, so a later Draw with a positive dt eases on from it.
void WardenRifts::Close() {
  for (WardenRift* rift : {_landing.Get(), _body.Get()})
    if (rift != nullptr) rift->Draw(sim::Vec2{}, 0.0f, 0.0f, 0.0f);
}

}  // namespace presentation

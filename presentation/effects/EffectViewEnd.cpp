// The effect view's end: its particles stopped, the end feedback played,
// and the confirmed burst's impact drawn, ended and discarded.
#include <algorithm>

#include "game/session/GameLoop.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewShared.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/effects/storm/StrikeSplash.h"

namespace presentation {

using platform::ParticleSystem;
using sim::Body;
using namespace EffectViewShared;

void EffectView::StopParticles(bool cut) {
  const ParticleSystem* explosion = _authored.Explosion.Get();
  Walk(Transform(), [&](platform::GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    EachSystemOf(object, [&](ParticleSystem& system) {
      if (Under(system.Transform(), explosion)) return;
      system.Stop(false, cut ? platform::ParticleStopBehavior::StopEmittingAndClear
                             : platform::ParticleStopBehavior::StopEmitting);
    });
  });
}

void EffectView::End(bool confirmedBurst) {
  if (_ended) return;
  _ended = true;
  _domeEndAt = Now();
  if (StormGroundSparks* sparks = _stormSparks.Get()) sparks->Rest();
  if (_state != nullptr)
    if (StrikeSplash* splash = GameObject().GetComponent<StrikeSplash>())
      splash->SizePulse(*_state);
  // Ground-leaving areas stay long enough for their ground to fade.
  if (EffectLook::PersistentGround(_state.get()))
    _authored.LingerSeconds = std::max(_authored.LingerSeconds, 0.4f);
  if (_state == nullptr) {
    if (_reusable) {
      _returnAt = Now();
      Recycle();
    } else {
      platform::Destroy(GameObject());
    }
    return;
  }
  Place();
  // A backdraft takes the wall's ground at once; a beam handing off to its
  // lance leaves nothing behind.
  const bool cut = _loop != nullptr && (EffectLook::Backdrafts(World(), _state.get()) ||
                                        EffectLook::HandsOffToLance(World(), _state.get()));
  _groundFadeAt = Now();
  _groundCut = cut;
  // A shown area mark fades with the ground before the view goes.
  if (_areaMarkOn) _authored.LingerSeconds = std::max(_authored.LingerSeconds, GroundFadeSeconds);
  StopParticles(cut);
  if (cut)
    if (platform::Light* light = _authored.Light.Get()) {
      light->SetIntensity(0.0f);
      light->SetEnabled(false);
    }
  if (platform::Renderer* footprint = _authored.Footprint.Get()) {
    // A ramped hot edge lingers on the ground and fades; any other
    // footprint goes at once.
    const bool blast =
        _state->EndReason == sim::EndReason::Fired && EffectLook::FillsBlast(_state.get());
    if (!blast && _state->Ramps && _authored.RampedEdgeColour.a > 0.0f)
      _hotEdgeFadeAt = Now();
    else
      footprint->SetEnabled(false);
  }
  if (platform::LineRenderer* beam = _authored.Beam.Get()) beam->SetEnabled(false);
  for (const auto& ref : _authored.HideOnEnd)
    if (platform::Renderer* renderer = ref.Get()) renderer->SetEnabled(false);
  if (ParticleSystem* explosion = _authored.Explosion.Get();
      explosion != nullptr && _state->EndReason == sim::EndReason::Fired) {
    if (!confirmedBurst) {
      // What Play(true) starts, in its order, with no list of each object's systems made.
      explosion->Play(false);
      for (int i = 0; i < explosion->Transform().ChildCount(); ++i)
        Walk(explosion->Transform().Child(i), [](platform::GameObject& object) {
          EachSystemOf(object, [](ParticleSystem& system) { system.Play(false); });
        });
    }
    if (platform::Light* light = _authored.Light.Get()) {
      light->SetIntensity(_ownerAlpha * _authored.LightIntensity * 3.0f);
      light->SetEnabled(true);
    }
  }
  if (_state->EndReason == sim::EndReason::Fired && _state->Body == Body::Burst) EmitBlastFill();
  if (confirmedBurst) return;
  if (_reusable)
    _returnAt = Now() + _authored.LingerSeconds;
  else if (platform::Application::Playing())
    _destroyAt = Now() + _authored.LingerSeconds;
}

void EffectView::StartConfirmedBurstImpact(const sim::EffectState& state) {
  _state = state.Clone();
  _confirmedBurstAge = -1.0f;
  _confirmedBurstImpact = true;
  End(true);
  if (MeteorFall* fall = GameObject().GetComponent<MeteorFall>()) fall->ConfirmLanding(state);
}

void EffectView::DrawConfirmedBurstImpact(float age) {
  ParticleSystem* explosion = _authored.Explosion.Get();
  if (explosion == nullptr || age == _confirmedBurstAge) return;
  if (_confirmedBurstAge < 0.0f || age < _confirmedBurstAge)
    explosion->Simulate(age, true, true);
  else
    explosion->Simulate(age - _confirmedBurstAge, true, false);
  _confirmedBurstAge = age;
  if (platform::Light* light = _authored.Light.Get()) {
    light->SetIntensity(_authored.LightIntensity * 3.0f * _ownerAlpha *
                        std::clamp(1.0f - age, 0.0f, 1.0f));
    light->SetEnabled(light->Intensity() > 0.0f);
  }
}

void EffectView::EndFromConfirmedState(const sim::EffectState& state) {
  _state = state.Clone();
  End();
}

std::shared_ptr<sim::EffectState>& EffectView::Retained() {
  // Reused only while no one else (an overlap mark) holds it: they keep what
  // they were given.
  if (_retained != nullptr && _retained.use_count() > 1) _retained = nullptr;
  return _retained;
}

void EffectView::DiscardConfirmedBurst() { Discard(); }

void EffectView::Discard() {
  _ended = true;
  if (_reusable) {
    _returnAt = Now();
    Recycle();
    return;
  }
  GameObject().SetActive(false);
  platform::Destroy(GameObject());
}

}  // namespace presentation

/*
 * Turns gameplay calls into parameter, trigger and state changes on one animator, checking first
 * that the controller has what it is about to touch. Layer 0 carries movement, attacks, poses and
 * death, while layer 1 carries casts and channels. A dead character ignores casts, hits, poses and
 * pins, and SetDead is the call that switches between the two modes. It also takes the cast layer
 * out of sight at death and brings it back on revival.
 */
#include "presentation/kit/CharacterAnimator.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/NameHash.h"
#include "platform/core/Log.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"

namespace presentation {

using platform::StringToHash;

// Parameters and states are looked up separately, so equal names give equal ids: CastTrigger and
// CastState are the same number. The compiler can't tell them apart, so a caller must pass each to
// the call of its kind.
const std::int32_t CharacterAnimator::SpeedParameter = StringToHash("Speed");
const std::int32_t CharacterAnimator::DeadParameter = StringToHash("Dead");
const std::int32_t CharacterAnimator::CastTrigger = StringToHash("Cast");
const std::int32_t CharacterAnimator::HitTrigger = StringToHash("Hit");
const std::int32_t CharacterAnimator::DashTrigger = StringToHash("Dash");
const std::int32_t CharacterAnimator::AttackTrigger = StringToHash("Attack");
const std::int32_t CharacterAnimator::SpellTrigger = StringToHash("Spell");
const std::int32_t CharacterAnimator::CastState = StringToHash("Cast");
const std::int32_t CharacterAnimator::SpellState = StringToHash("Spell");
const std::int32_t CharacterAnimator::ChannelState = StringToHash("Channel");
const std::int32_t CharacterAnimator::EmptyState = StringToHash("Empty");
const std::int32_t CharacterAnimator::RiseState = StringToHash("Rise");
const std::int32_t CharacterAnimator::FidgetState = StringToHash("Fidget");
const std::int32_t CharacterAnimator::AttackState = StringToHash("Attack");
const std::int32_t CharacterAnimator::LocomotionState = StringToHash("Locomotion");
const std::int32_t CharacterAnimator::DeathState = StringToHash("Death");
const std::int32_t CharacterAnimator::PoseRush = StringToHash("Rush");
const std::int32_t CharacterAnimator::PoseRecoil = StringToHash("Hit");
const std::int32_t CharacterAnimator::PoseDuck = StringToHash("Duck");
const std::int32_t CharacterAnimator::PoseJump = StringToHash("Jump");
const std::int32_t CharacterAnimator::PoseTuck = StringToHash("JumpIdle");
const std::int32_t CharacterAnimator::PoseLand = StringToHash("JumpLand");

void CharacterAnimator::OnCreate() {
  if (_animator.Get() == nullptr) {
    platform::Log::Error("Animation", "CharacterAnimator has no Animator assigned.", this);
    SetEnabled(false);
  }
}

void CharacterAnimator::Rewind() noexcept {
  // Clearing the held flag matters as much as clearing death: otherwise the next SetDead(false)
  // would write back a layer weight saved before the rewind.
  _dead = false;
  _channelling = false;
  _castWeightHeld = false;
  _castWeight = 1.0f;
  if (platform::Animator* animator = _animator.Get()) animator->Rewind();
}

bool CharacterAnimator::Usable() const {
  const platform::Animator* a = _animator.Get();
  return Enabled() && a != nullptr && a->HasController();
}

bool CharacterAnimator::Has(std::int32_t parameter) const {
  return Usable() && _animator->HasParameter(parameter);
}

bool CharacterAnimator::HasCastLayer() const {
  // The count is tested first so that the name is never asked of a layer that does not exist.
  // Unlike LayerHasChannel, this goes by the layer's name and not by its states.
  return Usable() && _animator->LayerCount() > 1 && _animator->LayerName(CastLayerIndex) == "Cast";
}

bool CharacterAnimator::LayerHasChannel() const {
  return Usable() && _animator->LayerCount() >= 2 &&
         _animator->HasState(CastLayerIndex, ChannelState);
}

void CharacterAnimator::Drive(float speed) { Drive(speed, platform::Time::DeltaTime()); }

void CharacterAnimator::Drive(float speed, float deltaTime) {
  if (Has(SpeedParameter)) _animator->SetFloat(SpeedParameter, speed, DampSeconds, deltaTime);
}

void CharacterAnimator::SetPlaybackSpeed(float speed) {
  if (Enabled() && _animator.Get() != nullptr) _animator->SetSpeed(speed);
}

// Death is not checked here, only that the parameter exists; Cast, Hit, Dash, Attack and CastSlot
// add that check.
void CharacterAnimator::Trigger(std::int32_t id) {
  if (Has(id)) _animator->SetTrigger(id);
}

void CharacterAnimator::ResetIfPresent(std::int32_t id) {
  if (Has(id)) _animator->ResetTrigger(id);
}

void CharacterAnimator::Cast() {
  if (!_dead) Trigger(CastTrigger);
}
void CharacterAnimator::Hit() {
  if (!_dead) Trigger(HitTrigger);
}
void CharacterAnimator::Dash() {
  if (!_dead) Trigger(DashTrigger);
}
void CharacterAnimator::Attack() {
  if (!_dead) Trigger(AttackTrigger);
}

void CharacterAnimator::CastSlot(int slot, bool startsChannel) {
  // A cast that opens a channel sets no trigger when the layer has a channel state, because
  // Channel fades that state in itself and the trigger would compete with it.
  if (_dead || (startsChannel && LayerHasChannel())) return;
  if (slot != 0 && Has(SpellTrigger))
    Trigger(SpellTrigger);
  else
    Trigger(CastTrigger);
}

void CharacterAnimator::Channel(bool on) {
  if (!LayerHasChannel()) return;
  platform::Animator& a = *_animator;
  if (on && !_dead) {
    // A trigger stays set until a transition uses it, so a cast left waiting could pull the layer
    // out of the channel.
    ResetIfPresent(CastTrigger);
    ResetIfPresent(SpellTrigger);
    const auto current = a.GetCurrentStateInfo(CastLayerIndex);
    const auto next = a.GetNextStateInfo(CastLayerIndex);
    // A spell counts as playing while it blends in or plays, but not once it blends out. The
    // channel doesn't cut it short; _channelling still turns true, and a later Channel(true) can
    // start the fade.
    const bool spellPlaying = next.IsName(SpellState) ||
                              (current.IsName(SpellState) && !a.IsInTransition(CastLayerIndex));
    if (!current.IsName(ChannelState) && !next.IsName(ChannelState) && !spellPlaying)
      a.CrossFadeInFixedTime(ChannelState, ChannelFadeIn, CastLayerIndex);
  } else if (_channelling) {
    // Reached only if a channel was on, so Channel(false) during an ordinary cast leaves that cast
    // alone.
    if (a.HasState(CastLayerIndex, EmptyState))
      a.CrossFadeInFixedTime(EmptyState, ChannelFadeOut, CastLayerIndex);
  }
  _channelling = on && !_dead;
}

void CharacterAnimator::PinCast(float normalizedTime) {
  if (!Enabled() || _dead || _animator.Get() == nullptr || _animator->LayerCount() <= 1) return;
  if (_animator->HasState(CastLayerIndex, CastState))
    _animator->Play(CastState, CastLayerIndex, normalizedTime);
}

void CharacterAnimator::CancelAttack() {
  if (!Enabled() || _animator.Get() == nullptr) return;
  // The waiting trigger is cleared even for a dead character; only the blend back to locomotion is
  // skipped.
  ResetIfPresent(AttackTrigger);
  if (_dead || !_animator->HasController()) return;
  const auto current = _animator->GetCurrentStateInfo(0);
  const auto next = _animator->GetNextStateInfo(0);
  const bool attacking = current.IsName(AttackState) || next.IsName(AttackState);
  if (attacking && _animator->HasState(0, LocomotionState))
    _animator->CrossFadeInFixedTime(LocomotionState, AttackCancelBlendSeconds, 0);
}

void CharacterAnimator::PoseTo(std::int32_t state, float blendSeconds, float normalizedOffset) {
  if (!Usable() || _dead || !_animator->HasState(0, state)) return;
  _animator->CrossFadeInFixedTime(state, blendSeconds, 0, normalizedOffset);
}

bool CharacterAnimator::InState(std::int32_t state) const {
  if (!Usable()) return false;
  return _animator->GetCurrentStateInfo(0).IsName(state) ||
         _animator->GetNextStateInfo(0).IsName(state);
}

void CharacterAnimator::Pin(std::int32_t state, float normalizedTime) {
  if (!Usable() || _dead || !_animator->HasState(0, state)) return;
  _animator->Play(state, 0, normalizedTime);
}

void CharacterAnimator::Release(float blendSeconds) {
  if (!Usable() || _dead) return;
  // A controller with a rise state goes back to locomotion by its own transitions.
  if (_animator->HasState(0, RiseState) || !_animator->HasState(0, LocomotionState)) return;
  _animator->CrossFadeInFixedTime(LocomotionState, blendSeconds, 0);
}

void CharacterAnimator::SetDead(bool dead) {
  // Recorded before the enabled check, so Dead() follows the last call even on a disabled driver.
  _dead = dead;
  if (!Enabled()) return;
  if (Has(DeadParameter)) _animator->SetBool(DeadParameter, dead);
  if (HasCastLayer()) {
    platform::Animator& a = *_animator;
    if (!dead) {
      if (_castWeightHeld) {
        a.SetLayerWeight(CastLayerIndex, _castWeight);
        _castWeightHeld = false;
      }
      return;
    }
    // With a channel state the cast layer keeps its weight and fades to Empty. Without one the
    // layer's weight drops to zero, which hides whatever it is playing at once.
    if (a.HasState(CastLayerIndex, ChannelState)) {
      _channelling = false;
      const auto current = a.GetCurrentStateInfo(CastLayerIndex);
      const auto next = a.GetNextStateInfo(CastLayerIndex);
      // No fade starts if the layer already rests in Empty or is on its way there, so repeated
      // SetDead(true) calls don't restart it.
      if (!next.IsName(EmptyState) &&
          (!current.IsName(EmptyState) || a.IsInTransition(CastLayerIndex)) &&
          a.HasState(CastLayerIndex, EmptyState))
        a.CrossFadeInFixedTime(EmptyState, DeathCastFadeOut, CastLayerIndex);
    } else {
      if (!_castWeightHeld) {
        // Saved on the first death call only. A second one would read back the zero written below,
        // and revival would then restore zero.
        _castWeight = a.GetLayerWeight(CastLayerIndex);
        _castWeightHeld = true;
        if (a.HasState(CastLayerIndex, EmptyState)) a.Play(EmptyState, CastLayerIndex, 0.0f);
      }
      a.SetLayerWeight(CastLayerIndex, 0.0f);
    }
  } else if (!dead) {
    return;
  }
  if (!dead) return;
  // Triggers left set at death could otherwise fire when the character is revived.
  for (const std::int32_t trigger :
       {CastTrigger, SpellTrigger, HitTrigger, DashTrigger, AttackTrigger})
    ResetIfPresent(trigger);
}

bool CharacterAnimator::DeathAnimationComplete() const {
  const platform::Animator* a = _animator.Get();
  // With no death to play, the answer is true at once, even for a living character, so a caller
  // waiting on it isn't held up for good.
  if (!Enabled() || a == nullptr || !a->Live() || !a->HasController() ||
      !a->HasParameter(DeadParameter) || !a->HasState(0, DeathState))
    return true;
  if (!_dead) return false;
  const auto current = a->GetCurrentStateInfo(0);
  if (!current.IsName(DeathState)) return false;
  // A zero-length state has no progress to wait for; otherwise 1.0 means one full play.
  return current.Length <= 0.0f || current.NormalizedTime >= 1.0f;
}

float CharacterAnimator::PlanarSpeed(platform::Vector3 v) noexcept {
  return std::sqrt(v.x * v.x + v.z * v.z);
}

void CharacterAnimator::EachReference(platform::ReferenceWalk& walk) { walk(_animator); }

}  // namespace presentation

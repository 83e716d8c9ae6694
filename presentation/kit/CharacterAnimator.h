#pragma once
// Drives an animator for player characters and enemies. Views never talk to
// the animator directly: this driver only touches the parameters and states
// the controller has, so one driver serves controllers of different shapes.
#include <cstdint>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"

namespace presentation {

class CharacterAnimator final : public platform::Component {
 public:
  static const std::int32_t SpeedParameter;
  static const std::int32_t DeadParameter;
  static const std::int32_t CastTrigger;
  static const std::int32_t HitTrigger;
  static const std::int32_t DashTrigger;
  static const std::int32_t AttackTrigger;
  static const std::int32_t SpellTrigger;
  static const std::int32_t CastState;
  static const std::int32_t SpellState;
  static const std::int32_t ChannelState;
  static const std::int32_t EmptyState;
  static const std::int32_t RiseState;
  static const std::int32_t FidgetState;
  static const std::int32_t AttackState;
  static const std::int32_t LocomotionState;
  static const std::int32_t DeathState;
  static const std::int32_t PoseRush;
  static const std::int32_t PoseRecoil;
  static const std::int32_t PoseDuck;
  static const std::int32_t PoseJump;
  static const std::int32_t PoseTuck;
  static const std::int32_t PoseLand;

  static constexpr int CastLayerIndex = 1;
  static constexpr float ChannelFadeIn = 0.25f;
  static constexpr float ChannelFadeOut = 0.25f;
  static constexpr float DeathCastFadeOut = 0.1f;
  static constexpr float AttackCancelBlendSeconds = 0.15f;

  // Without an animator the driver reports it once and stays disabled.
  explicit CharacterAnimator(platform::Animator* animator = nullptr) : _animator(animator) {}
  platform::Animator* Animator() const noexcept { return _animator.Get(); }
  float DampSeconds = 0.08f;
  void EachReference(platform::ReferenceWalk& walk) override;

  void Drive(float speed);
  void Drive(float speed, float deltaTime);
  void SetPlaybackSpeed(float speed);
  void Trigger(std::int32_t id);
  void ResetIfPresent(std::int32_t id);
  void Cast();
  void Hit();
  void Dash();
  void Attack();
  void CastSlot(int slot, bool startsChannel);
  void Channel(bool on);
  void PinCast(float normalizedTime);
  void CancelAttack();
  void PoseTo(std::int32_t state, float blendSeconds, float normalizedOffset);
  bool InState(std::int32_t state) const;
  void Pin(std::int32_t state, float normalizedTime);
  void Release(float blendSeconds);
  void SetDead(bool dead);
  bool Dead() const noexcept { return _dead; }
  bool Channelling() const noexcept { return _channelling; }
  bool DeathAnimationComplete() const;
  // The driver and its animator as a new copy starts them.
  void Rewind() noexcept;
  static float PlanarSpeed(platform::Vector3 velocity) noexcept;

 protected:
  void OnCreate() override;

 private:
  bool Usable() const;
  bool Has(std::int32_t parameter) const;
  bool LayerHasChannel() const;
  bool HasCastLayer() const;

  platform::Ref<platform::Animator> _animator;
  bool _dead = false;
  bool _channelling = false;
  bool _castWeightHeld = false;
  float _castWeight = 1.0f;
};

}  // namespace presentation

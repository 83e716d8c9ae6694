#pragma once
// The Library Hound's pose record and the pure curves that give its pose for a
// moment of the fight; the rig lays its gait and foot planting over it.
#include "platform/core/MathTypes.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"

namespace presentation {

struct HoundPose {
  platform::Vector3 Body{0.0f};     // metres: x sideways, y up, z forward
  platform::Vector3 Angles{0.0f};   // degrees: pitch (negative rears up), yaw, roll
  platform::Vector3 Head{0.0f};     // degrees
  platform::Vector3 Tail{0.0f};     // degrees
  platform::Vector3 LeftPaw{0.0f};  // metres
  float Jaw = 0.0f;                 // degrees
  float Tuck = 0.0f;
  float Airborne = 0.0f;
  float Energy = 0.0f;
  float Drive = 0.0f;
  float FootTurn = 0.0f;

  static HoundPose Rest() noexcept;
  // t is clamped to 0..1; the angle fields turn the shorter way.
  static HoundPose Blend(const HoundPose& a, const HoundPose& b, float t) noexcept;
  static float MixAngles(float a, float b, float t) noexcept;
  static platform::Vector3 MixAngles(platform::Vector3 a, platform::Vector3 b, float t) noexcept;
  friend bool operator==(const HoundPose&, const HoundPose&) = default;
};

namespace HoundPoseMotion {

// Hermite smooth step of x clamped to 0..1.
float Ease(float x) noexcept;

HoundPose Load(sim::BossAttack attack) noexcept;
HoundPose Contact(sim::BossAttack attack) noexcept;
HoundPose ChargeLoad() noexcept;
HoundPose LaunchFlip() noexcept;
HoundPose Howl() noexcept;
HoundPose Summon() noexcept;

// The run until the last 0.05 s of a charge, then the brake.
HoundPose ChargeDrive(float remaining) noexcept;
HoundPose Wind(sim::BossAttack attack, float p, float duration) noexcept;
HoundPose Active(sim::BossAttack attack, float p) noexcept;
HoundPose Recovery(sim::BossAttack attack, float seconds) noexcept;
HoundPose Intro(float progress) noexcept;

// The pose for one frame. strikeSeconds is the time since the last strike
// (negative for none) and struck its attack; burstPhase the frenzy dash's
// phase or negative.
HoundPose Evaluate(sim::AiStage stage, sim::BossAttack attack, float progress, float duration,
                   float strikeSeconds, sim::BossAttack struck, float burstPhase) noexcept;

}  // namespace HoundPoseMotion

}  // namespace presentation

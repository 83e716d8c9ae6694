#pragma once
// The Warden's procedural stances: for each attack family a wind-up pose the
// body eases into, a strike pose it snaps into and a recovery back to rest,
// as a pure function of the time to (or since) the strike.
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/WardenState.h"

namespace presentation {

class WardenStance {
 public:
  enum class Kind : int {
    None = 0,
    Coil = 1,
    Overhead = 2,
    Channel = 3,
    Sky = 4,
    Crouch = 5,
    Gather = 6,
    Collapse = 7,
  };

  // A shoulder's turn, degrees.
  struct Arm {
    float Pitch = 0.0f;
    float Yaw = 0.0f;
    float Roll = 0.0f;
    static Arm Lerp(const Arm& a, const Arm& b, float t) noexcept;
    friend bool operator==(const Arm&, const Arm&) = default;
  };

  struct Pose {
    float AbdomenPitch = 0.0f;
    float AbdomenYaw = 0.0f;
    float TorsoPitch = 0.0f;
    float TorsoYaw = 0.0f;
    float NeckPitch = 0.0f;
    Arm Left;
    Arm Right;
    // Weight of the "Duck" pose, 0..1.
    float Crouch = 0.0f;
    // Fraction added to the model's scale.
    float Swell = 0.0f;
    // Tremor amplitude.
    float Shudder = 0.0f;
    static const Pose Rest;
    static Pose Lerp(const Pose& a, const Pose& b, float t) noexcept;
    friend bool operator==(const Pose&, const Pose&) = default;
  };

  static constexpr float InSeconds = 0.4f;
  static constexpr float SnapSeconds = 0.16f;
  static constexpr float RecoverSeconds = 0.6f;
  static constexpr float SlamPlantSeconds = 0.12f;
  static constexpr float SweepFollowThroughSeconds = 0.14f;
  static constexpr float CastRecoilSeconds = 0.12f;
  static constexpr float SkyFollowThroughSeconds = 0.14f;
  static constexpr float NovaPlantSeconds = 0.18f;

  static Kind Of(sim::WardenAttack attack) noexcept;
  // The hold's wind-up collapses; the rest of the hold stands still.
  static Kind Of(sim::StateId state, sim::WardenAttack attack) noexcept;
  // No stance plays the animator's attack clip.
  static bool UsesClip(Kind kind) noexcept;
  static float RecoveryDuration(Kind kind) noexcept;
  static Pose Wind(Kind kind) noexcept;
  static Pose Strike(Kind kind) noexcept;
  static float Ease(float t) noexcept;
  // secondsToStrike is negative after the strike, +infinity while its time
  // is not yet known (the wind-up pose is then held).
  static Pose At(Kind kind, float secondsToStrike, float windSeconds) noexcept;
  // Back to rest from a wind-up that ended without a strike.
  static Pose Release(const Pose& from, float since) noexcept;
  static float Tremor(float shudder, float closeness, float time) noexcept;

 private:
  static Pose SkyRecovery(float since) noexcept;
  static Pose CastRecovery(float since) noexcept;
  static Pose SweepRecovery(float since) noexcept;
};

}  // namespace presentation

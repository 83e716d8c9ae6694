#pragma once
// The animator component: runs a controller on the bones under its object.
// Each frame (after the other components' frame hooks, so parameters set
// there count this frame) it applies the pending play or cross-fade of each
// layer, starts the first transition whose conditions hold, advances the
// states, and poses the bones: layers in order, each blended over the ones
// below by its weight. A bone no layer animates this frame is left as it
// is, and after-frame hooks may still set any bone by hand.
//
// Parameters and states are addressed by name hash (StringToHash). Setting
// a parameter or playing a state the controller lacks changes nothing; in
// strict mode it throws UnknownNameError naming it.
#include <cstdint>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace platform {

// A layer's state as last advanced. NameHash is 0 for "no state".
struct AnimatorStateInfo {
  std::int32_t NameHash = 0;
  // Elapsed over length; keeps growing past 1 (a looping clip wraps only
  // when sampled).
  float NormalizedTime = 0.0f;
  float Length = 0.0f;
  bool Loop = false;
  bool IsName(std::int32_t hash) const noexcept { return NameHash != 0 && NameHash == hash; }
};

class Animator final : public Component {
 public:
  // After the game's frame hooks, before the views' after-frame hooks.
  static constexpr int ExecutionOrder = 1000;

  // Binds the controller to the bones under this object (found by name,
  // inactive ones included) and starts each layer in its default state
  // with every parameter at its initial value; the bones' local values now
  // are their rest pose. Throws ArgumentError naming a bone the rig lacks.
  void SetController(ControllerPtr controller);
  const ControllerPtr& Controller() const noexcept { return _controller; }
  bool HasController() const noexcept { return _controller != nullptr; }

  bool HasParameter(std::int32_t hash) const noexcept;
  bool HasState(int layer, std::int32_t hash) const noexcept;

  void SetFloat(std::int32_t hash, float value);
  // Moves the float toward `value` as a critically damped spring that from
  // rest covers all but 1/2000 of the gap in `dampTime`, never past it;
  // a dampTime of 0 or less sets it at once, a deltaTime of 0 or less
  // changes nothing.
  void SetFloat(std::int32_t hash, float value, float dampTime, float deltaTime);
  float GetFloat(std::int32_t hash) const;
  void SetBool(std::int32_t hash, bool value);
  bool GetBool(std::int32_t hash) const;
  // A trigger stays set until a transition that tests it fires.
  void SetTrigger(std::int32_t hash);
  void ResetTrigger(std::int32_t hash);
  bool IsTriggerSet(std::int32_t hash) const;

  int LayerCount() const noexcept;
  // Empty for a layer the controller lacks.
  std::string LayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  // Clamped to 0..1.
  void SetLayerWeight(int layer, float weight);

  // At the next update: the state posed at exactly `normalizedTime` (time
  // runs on from the update after), any transition dropped; played every
  // frame, it holds a pose.
  void Play(std::int32_t state, int layer = 0, float normalizedTime = 0.0f);
  // At the next update: a blend over `seconds` from the layer's state (the
  // one with more weight, when already blending) to `state` starting at
  // `normalizedOffset`.
  void CrossFadeInFixedTime(std::int32_t state, float seconds, int layer = 0,
                            float normalizedOffset = 0.0f);

  AnimatorStateInfo GetCurrentStateInfo(int layer) const;
  // NameHash 0 unless the layer is blending.
  AnimatorStateInfo GetNextStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  // The next state's share of the layer's blend, 0..1; 0 when not blending.
  float TransitionProgress(int layer) const;

  // Playback speed; scales state time and transitions alike. Negative
  // values count as 0.
  float Speed() const noexcept { return _speed; }
  void SetSpeed(float speed) noexcept;

  // One step of `deltaTime` seconds (times the speed) and the pose it
  // gives; the frame hook calls it with the frame's scaled delta.
  void Update(float deltaTime);
  // Back to how the controller starts it (parameters at their defaults, each
  // layer in its default state at its authored weight, nothing pending), in
  // place: a body kept for another life is set so without a new controller.
  // The bones are the caller's to put back.
  void Rewind() noexcept;

 protected:
  void OnFrame() override;

 private:
  struct Playback {
    int State = -1;
    float Time = 0.0f;  // normalised
  };
  enum class Command : std::uint8_t { None, Play, CrossFade };
  struct LayerRun {
    float Weight = 1.0f;
    Playback Current;
    Playback Next;
    bool Blending = false;
    float Elapsed = 0.0f;
    float Duration = 0.0f;
    Command Pending = Command::None;
    int PendingState = -1;
    float PendingTime = 0.0f;
    float PendingSeconds = 0.0f;
  };
  struct ParameterValue {
    float Float = 0.0f;
    float Velocity = 0.0f;
    bool Bool = false;
  };
  // One bone's channels and how much of each is set.
  struct Channels {
    Vector3 Position{0.0f};
    Quaternion Rotation = IdentityRotation;
    Vector3 Scale{1.0f};
    float PositionWeight = 0.0f;
    float RotationWeight = 0.0f;
    float ScaleWeight = 0.0f;
  };

  int Parameter(std::int32_t hash, ParameterType type) const;
  const LayerRun* Run(int layer) const;
  LayerRun* Run(int layer);
  int StateFor(std::int32_t hash, int layer) const;
  AnimatorStateInfo InfoOf(int layer, const Playback& playback) const;
  bool Holds(const AnimatorController::Transition& transition, const LayerRun& run) const;
  void Step(int layer, LayerRun& run, float deltaTime);
  void Sample(int layer, const Playback& playback, float weight);
  void Pose();

  ControllerPtr _controller;
  std::vector<ParameterValue> _values;
  std::vector<LayerRun> _layers;
  std::vector<Ref<platform::Transform>> _bones;
  std::vector<Channels> _rest;
  std::vector<Channels> _pose;
  std::vector<Channels> _layerPose;
  std::vector<int> _consumed;
  float _speed = 1.0f;
};

}  // namespace platform

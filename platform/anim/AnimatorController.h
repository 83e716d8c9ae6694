#pragma once
// An animator controller, built in code: parameters (float, bool, trigger),
// layers with a weight, each with named states that play clips, and
// transitions between states (or from any state) on conditions and exit
// times. Building checks every name against the controller and the rig,
// and refuses what cannot play; the built controller is immutable and shared
// by every animator that runs it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

class Transform;

enum class ParameterType : std::uint8_t { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string Name;
  std::int32_t Hash = 0;
  ParameterType Type = ParameterType::Float;
  float DefaultFloat = 0.0f;
  bool DefaultBool = false;
};

// If and IfNot test a bool (If also a trigger); Greater and Less a float
// against the threshold.
enum class ConditionMode : std::uint8_t { If, IfNot, Greater, Less };

struct AnimatorCondition {
  std::string Parameter{};
  ConditionMode Mode = ConditionMode::If;
  float Threshold = 0.0f;
};

// What a transition is given. An empty From is "any state" (never to the
// state it is in). Exit time and offset are normalised times of the source
// and destination; the duration is in seconds.
struct AnimatorTransitionDef {
  std::string From{};
  std::string To{};
  std::vector<AnimatorCondition> Conditions{};
  bool HasExitTime = false;
  float ExitTime = 1.0f;
  float Duration = 0.0f;
  float Offset = 0.0f;
};

class AnimatorController {
 public:
  // A clip's curve for one of the controller's bones.
  struct Track {
    int Bone = 0;
    const BoneTrack* Curves = nullptr;
  };
  struct State {
    std::string Name;
    std::int32_t Hash = 0;
    ClipPtr Clip;  // none: the state poses nothing
    std::vector<Track> Tracks;
    float Length() const noexcept { return Clip ? Clip->Length() : 0.0f; }
  };
  struct Condition {
    int Parameter = 0;
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0.0f;
  };
  struct Transition {
    int From = -1;  // -1: any state
    int To = 0;
    std::vector<Condition> Conditions;
    bool HasExitTime = false;
    float ExitTime = 1.0f;
    float Duration = 0.0f;
    float Offset = 0.0f;
  };
  struct Layer {
    std::string Name;
    std::int32_t Hash = 0;
    float Weight = 1.0f;
    int DefaultState = -1;
    std::vector<State> States;
    std::vector<Transition> Transitions;
  };

  const std::string& Name() const noexcept { return _name; }

  int ParameterCount() const noexcept { return static_cast<int>(_parameters.size()); }
  const std::vector<AnimatorParameter>& Parameters() const noexcept { return _parameters; }
  // The index of the parameter with that hash, or -1.
  int FindParameter(std::int32_t hash) const noexcept;
  bool HasParameter(std::int32_t hash) const noexcept { return FindParameter(hash) >= 0; }

  int LayerCount() const noexcept { return static_cast<int>(_layers.size()); }
  // Throws ArgumentError outside 0..LayerCount()-1.
  const Layer& LayerAt(int layer) const;
  // The index of the state with that hash on the layer, or -1 (also for a
  // layer the controller lacks).
  int FindState(int layer, std::int32_t hash) const noexcept;
  bool HasState(int layer, std::int32_t hash) const noexcept { return FindState(layer, hash) >= 0; }

  // Every bone some clip animates, each once; tracks index into it.
  const std::vector<std::string>& Bones() const noexcept { return _bones; }

 private:
  friend class AnimatorControllerBuilder;
  AnimatorController() = default;

  std::string _name;
  std::vector<AnimatorParameter> _parameters;
  std::vector<Layer> _layers;
  std::vector<std::string> _bones;
};

using ControllerPtr = std::shared_ptr<const AnimatorController>;

// Collects a controller's parts; states and transitions go to the layer
// added last, and a layer's first state is its default.
class AnimatorControllerBuilder {
 public:
  explicit AnimatorControllerBuilder(std::string name);

  AnimatorControllerBuilder& AddFloat(std::string name, float initial = 0.0f);
  AnimatorControllerBuilder& AddBool(std::string name, bool initial = false);
  AnimatorControllerBuilder& AddTrigger(std::string name);
  AnimatorControllerBuilder& AddLayer(std::string name, float weight = 1.0f);
  AnimatorControllerBuilder& AddState(std::string name, ClipPtr clip = nullptr);
  AnimatorControllerBuilder& SetDefaultState(std::string name);
  AnimatorControllerBuilder& AddTransition(AnimatorTransitionDef transition);

  // Throws ArgumentError naming what is wrong: a clip's bone that `rig` (or
  // a descendant, inactive ones included) does not carry, a transition from
  // or to a state its layer lacks, a condition on a parameter the controller
  // lacks or of the wrong kind, a transition with neither a condition nor an
  // exit time, a repeated name, or a state outside any layer.
  ControllerPtr Build(const Transform& rig) const;

 private:
  struct PendingLayer {
    std::string Name;
    float Weight = 1.0f;
    std::string DefaultState;
    std::vector<std::pair<std::string, ClipPtr>> States;
    std::vector<AnimatorTransitionDef> Transitions;
  };

  std::string _name;
  std::vector<AnimatorParameter> _parameters;
  std::vector<PendingLayer> _layers;
  std::string _misplaced;  // a state or transition given before any layer
};

// The bone named `name` at or under `root`, depth first, inactive ones
// included; nullptr when there is none.
Transform* FindBone(const Transform& root, const std::string& name);

}  // namespace platform

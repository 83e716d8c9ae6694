/*
 * Gathers the parts of an animator controller as given, then turns them into an immutable
 * controller that is searched by name hash. The builder's Add calls only record; hashing, name
 * resolution and checks wait for Build. Build takes the parameters first, then each layer in turn,
 * states before transitions, because conditions refer to parameters by index and transitions to
 * states by index. The first fault throws ArgumentError, and the half-built controller goes away
 * with its shared_ptr.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/NameHash.h"
#include "platform/core/Errors.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

const char* KindName(ParameterType type) {
  switch (type) {
    case ParameterType::Float:
      return "float";
    case ParameterType::Bool:
      return "bool";
    case ParameterType::Trigger:
      return "trigger";
  }
  return "?";
}

// The last line is reached only for If, so "not a float" there means a bool or a trigger. A
// trigger under IfNot is refused.
bool Fits(ConditionMode mode, ParameterType type) {
  if (mode == ConditionMode::Greater || mode == ConditionMode::Less)
    return type == ParameterType::Float;
  if (mode == ConditionMode::IfNot) return type == ParameterType::Bool;
  return type != ParameterType::Float;
}

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

// Tests the root before its children, so when two bones share a name the first one met depth first
// wins. The const_cast lets a caller that holds a const tree get a bone it can change.
Transform* FindBone(const Transform& root, const std::string& name) {
  if (root.Name() == name) return const_cast<Transform*>(&root);
  for (int i = 0; i < root.ChildCount(); ++i)
    if (Transform* found = FindBone(root.Child(i), name)) return found;
  return nullptr;
}

// Build refuses repeated hashes, so at most one entry matches. Build itself calls this to resolve
// conditions, once the parameters are all in place.
int AnimatorController::FindParameter(std::int32_t hash) const noexcept {
  for (std::size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i].Hash == hash) return static_cast<int>(i);
  return -1;
}

const AnimatorController::Layer& AnimatorController::LayerAt(int layer) const {
  // The range is checked while the index is still signed; cast first, -1 would become a huge
  // index.
  if (layer < 0 || layer >= LayerCount())
    throw ArgumentError("Controller '" + _name + "' has no layer " + std::to_string(layer) + ".");
  return _layers[static_cast<std::size_t>(layer)];
}

// Answers -1 for a bad layer where LayerAt would throw, since this method is noexcept.
int AnimatorController::FindState(int layer, std::int32_t hash) const noexcept {
  if (layer < 0 || layer >= LayerCount()) return -1;
  const auto& states = _layers[static_cast<std::size_t>(layer)].States;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].Hash == hash) return static_cast<int>(i);
  return -1;
}

AnimatorControllerBuilder::AnimatorControllerBuilder(std::string name) : _name(std::move(name)) {}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddFloat(std::string name, float initial) {
  // The hash stays 0 here; Build computes it on its own copy of the parameter.
  _parameters.push_back({.Name = std::move(name),
                         .Hash = 0,
                         .Type = ParameterType::Float,
                         .DefaultFloat = initial,
                         .DefaultBool = false});
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddBool(std::string name, bool initial) {
  _parameters.push_back({.Name = std::move(name),
                         .Hash = 0,
                         .Type = ParameterType::Bool,
                         .DefaultFloat = 0.0f,
                         .DefaultBool = initial});
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddTrigger(std::string name) {
  _parameters.push_back({.Name = std::move(name),
                         .Hash = 0,
                         .Type = ParameterType::Trigger,
                         .DefaultFloat = 0.0f,
                         .DefaultBool = false});
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddLayer(std::string name, float weight) {
  _layers.push_back({.Name = std::move(name),
                     .Weight = weight,
                     .DefaultState = {},
                     .States = {},
                     .Transitions = {}});
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddState(std::string name, ClipPtr clip) {
  if (_layers.empty()) {
    // Only the first misplaced part is remembered, and adding a layer later does not clear it. The
    // chain of calls can go on, and Build then reports the earliest mistake.
    if (_misplaced.empty()) _misplaced = "state '" + name + "'";
    return *this;
  }
  _layers.back().States.emplace_back(std::move(name), std::move(clip));
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::SetDefaultState(std::string name) {
  if (_layers.empty()) {
    if (_misplaced.empty()) _misplaced = "default state '" + name + "'";
    return *this;
  }
  // Kept as a name until Build, so the state may be added after this call. An empty name counts as
  // not set.
  _layers.back().DefaultState = std::move(name);
  return *this;
}

AnimatorControllerBuilder& AnimatorControllerBuilder::AddTransition(
    AnimatorTransitionDef transition) {
  if (_layers.empty()) {
    if (_misplaced.empty()) _misplaced = "transition to '" + transition.To + "'";
    return *this;
  }
  _layers.back().Transitions.push_back(std::move(transition));
  return *this;
}

// Leaves the builder unchanged, so it can be called again, for instance with another rig, and
// gives a separate controller each time.
ControllerPtr AnimatorControllerBuilder::Build(const Transform& rig) const {
  const std::string where = "Controller '" + _name + "': ";
  auto refuse = [&](const std::string& why) { throw ArgumentError(where + why); };
  if (!_misplaced.empty()) refuse(_misplaced + " comes before any layer.");

  // The constructor is private and open to this class as a friend; std::make_shared could not
  // reach it.
  std::shared_ptr<AnimatorController> built(new AnimatorController());
  built->_name = _name;
  for (const AnimatorParameter& given : _parameters) {
    AnimatorParameter parameter = given;
    parameter.Hash = StringToHash(parameter.Name);
    // Compares hashes rather than names because look-ups see only the hash: two different names
    // that collide are refused as well.
    for (const AnimatorParameter& earlier : built->_parameters)
      if (earlier.Hash == parameter.Hash)
        refuse("parameter '" + parameter.Name + "' repeats '" + earlier.Name + "'.");
    built->_parameters.push_back(std::move(parameter));
  }

  // Gives a bone's index in the controller's shared list, appending it when first seen. Tracks for
  // "Hip", "Arm", "Hip" get 0, 1, 0, so clips that move the same bone share one index.
  auto boneIndex = [&](const std::string& bone) {
    auto& bones = built->_bones;
    auto found = std::find(bones.begin(), bones.end(), bone);
    if (found != bones.end()) return static_cast<int>(found - bones.begin());
    bones.push_back(bone);
    return static_cast<int>(bones.size() - 1);
  };

  for (const PendingLayer& pending : _layers) {
    AnimatorController::Layer layer;
    layer.Name = pending.Name;
    layer.Hash = StringToHash(pending.Name);
    // The finite test is needed besides the range: NaN compares false both with < 0 and with > 1
    // and would slip through.
    if (!Finite(pending.Weight) || pending.Weight < 0.0f || pending.Weight > 1.0f)
      refuse("layer '" + pending.Name + "' has a weight outside 0..1.");
    layer.Weight = pending.Weight;
    for (const AnimatorController::Layer& earlier : built->_layers)
      if (earlier.Hash == layer.Hash) refuse("layer '" + pending.Name + "' repeats.");
    for (const auto& [name, clip] : pending.States) {
      AnimatorController::State state;
      state.Name = name;
      state.Hash = StringToHash(name);
      for (const auto& earlier : layer.States)
        if (earlier.Hash == state.Hash)
          refuse("state '" + name + "' repeats on layer '" + layer.Name + "'.");
      // A copy, so a clip changed after the build cannot pull tracks from
      // under the controller.
      if (clip) state.Clip = std::make_shared<const AnimationClip>(*clip);
      if (state.Clip)
        for (const BoneTrack& track : state.Clip->Tracks()) {
          if (FindBone(rig, track.Bone) == nullptr)
            refuse("clip '" + state.Clip->Name() + "' of state '" + name + "' names bone '" +
                   track.Bone + "', which the rig '" + rig.Name() + "' lacks.");
          // Curves points into the copied clip, which state.Clip keeps alive. Moving the state
          // into the layer moves the pointer to the clip and not the clip, so the address stays
          // good.
          state.Tracks.push_back({.Bone = boneIndex(track.Bone), .Curves = &track});
        }
      layer.States.push_back(std::move(state));
    }
    // Searches the layer still being built, so it is usable only once the states are in and before
    // the layer is moved into the controller.
    auto stateIndex = [&](const std::string& name) {
      for (std::size_t i = 0; i < layer.States.size(); ++i)
        if (layer.States[i].Name == name) return static_cast<int>(i);
      return -1;
    };
    // A layer without states keeps -1. Otherwise index 0 stands unless a default was named, and a
    // named one that is not found is refused rather than falling back to 0.
    if (!layer.States.empty()) layer.DefaultState = 0;
    if (!pending.DefaultState.empty()) {
      layer.DefaultState = stateIndex(pending.DefaultState);
      if (layer.DefaultState < 0)
        refuse("layer '" + layer.Name + "' starts in state '" + pending.DefaultState +
               "', which the layer lacks.");
    }
    for (const AnimatorTransitionDef& def : pending.Transitions) {
      const std::string label = "transition '" +
                                (def.From.empty() ? std::string("Any State") : def.From) + " -> " +
                                def.To + "' on layer '" + layer.Name + "'";
      AnimatorController::Transition transition;
      // An empty From keeps the index at -1, which means any state. A given name that is not found
      // would also yield -1, so it has to be refused here or a misspelt source would fire from
      // everywhere.
      if (!def.From.empty()) {
        transition.From = stateIndex(def.From);
        if (transition.From < 0)
          refuse(label + " comes from state '" + def.From + "', which the layer lacks.");
      }
      transition.To = stateIndex(def.To);
      if (transition.To < 0)
        refuse(label + " goes to state '" + def.To + "', which the layer lacks.");
      if (def.Conditions.empty() && !def.HasExitTime)
        refuse(label + " has neither a condition nor an exit time.");
      // Only the duration must not be negative. Exit time and offset need just be finite, so an
      // exit time of 2.5 passes; it is checked even when HasExitTime is false.
      if (!Finite(def.Duration) || def.Duration < 0.0f || !Finite(def.ExitTime) ||
          !Finite(def.Offset))
        refuse(label + " has a negative or non-finite time.");
      for (const AnimatorCondition& given : def.Conditions) {
        // The whole parameter list is already built, so it does not matter whether the parameter
        // was added to the builder before or after this transition.
        const int parameter = built->FindParameter(StringToHash(given.Parameter));
        if (parameter < 0)
          refuse(label + " tests parameter '" + given.Parameter + "', which the controller lacks.");
        const ParameterType type = built->_parameters[static_cast<std::size_t>(parameter)].Type;
        if (!Fits(given.Mode, type))
          refuse(label + " tests " + KindName(type) + " '" + given.Parameter +
                 "' in a way that kind cannot be tested.");
        // Stores the index, which stays valid because the parameter list no longer changes.
        transition.Conditions.push_back(
            {.Parameter = parameter, .Mode = given.Mode, .Threshold = given.Threshold});
      }
      transition.HasExitTime = def.HasExitTime;
      transition.ExitTime = def.ExitTime;
      transition.Duration = def.Duration;
      transition.Offset = def.Offset;
      layer.Transitions.push_back(std::move(transition));
    }
    built->_layers.push_back(std::move(layer));
  }
  return built;
}

}  // namespace platform

/*
 * Plays a controller's layers of states on the bones of a rig. Callers set parameters and leave
 * play or fade requests, which are only stored; each update then steps every layer, clears the
 * triggers that were used, and poses the bones. Stepping picks transitions and moves playback
 * times, while posing samples the clips into a per-layer buffer, lays the layers over the rest
 * pose in order and writes the result to the transforms. Parameter values, layer runs and bones
 * are held in vectors parallel to the controller's own lists, so a controller must be set before
 * anything plays.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/ext/quaternion_common.hpp>

#include "platform/anim/NameHash.h"
#include "platform/core/Errors.h"
#include "platform/core/StrictNames.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

// The damped float's spring rate times its damp time: from rest the gap
// left after dampTime is (1 + 10) e^-10, about 1/2000 of where it began.
constexpr float DampRate = 10.0f;

const char* KindName(ParameterType type) {
  switch (type) {
    case ParameterType::Float:
      return "animator float parameter";
    case ParameterType::Bool:
      return "animator bool parameter";
    case ParameterType::Trigger:
      return "animator trigger";
  }
  return "animator parameter";
}

// How the controller starts a parameter's value and a layer's run (the
// animator's own record types).
template <class Value>
Value Initial(const AnimatorParameter& parameter) noexcept {
  // A trigger starts unset whatever default its parameter carries.
  return {.Float = parameter.DefaultFloat,
          .Velocity = 0.0f,
          .Bool = parameter.Type != ParameterType::Trigger && parameter.DefaultBool};
}

template <class Run, class Layer>
Run Initial(const Layer& layer) noexcept {
  Run run;
  run.Weight = layer.Weight;
  run.Current = {.State = layer.DefaultState, .Time = 0.0f};
  return run;
}

// Folds one more sample into a running weighted average. The first sample replaces the value
// outright, so whatever an earlier layer or update left there has no effect. For example, 0 at
// weight 0.7 and then 10 at 0.3 mixes by 0.3 / 1.0 and gives 3.
void Blend(Vector3& value, float& weight, Vector3 added, float share) {
  value = weight > 0.0f ? glm::mix(value, added, share / (weight + share)) : added;
  weight += share;
}

void Blend(Quaternion& value, float& weight, Quaternion added, float share) {
  value = weight > 0.0f ? glm::slerp(value, added, share / (weight + share)) : added;
  weight += share;
}

}  // namespace

// Finds every bone before changing any member, so a missing bone throws with the previous
// controller still in force. The bones' local transforms at this moment become the rest pose, so
// setting a controller on a rig that is already posed takes that pose as rest. Null clears
// everything.
void Animator::SetController(ControllerPtr controller) {
  std::vector<Ref<platform::Transform>> bones;
  if (controller)
    for (const std::string& name : controller->Bones()) {
      platform::Transform* bone = FindBone(Transform(), name);
      if (bone == nullptr)
        throw ArgumentError("Animator on '" + GameObject().Name() + "': controller '" +
                            controller->Name() + "' animates bone '" + name + "', which the rig '" +
                            GameObject().Name() + "' lacks.");
      bones.emplace_back(bone);
    }
  _controller = std::move(controller);
  _bones = std::move(bones);
  _rest.assign(_bones.size(), Channels{});
  for (std::size_t b = 0; b < _bones.size(); ++b) {
    const platform::Transform& bone = *_bones[b];
    _rest[b].Position = bone.LocalPosition();
    _rest[b].Rotation = bone.LocalRotation();
    _rest[b].Scale = bone.LocalScale();
  }
  _pose = _rest;
  _layerPose = _rest;
  _values.clear();
  _layers.clear();
  _consumed.clear();
  if (!_controller) return;
  for (const AnimatorParameter& parameter : _controller->Parameters())
    _values.push_back(Initial<ParameterValue>(parameter));
  for (int i = 0; i < _controller->LayerCount(); ++i)
    _layers.push_back(Initial<LayerRun>(_controller->LayerAt(i)));
  // One entry per parameter is the usual limit, but two layers can use the same trigger in one
  // update, so the list may hold duplicates and grow past this.
  _consumed.reserve(_values.size());
}

// Puts values, layer weights and playback back to the controller's defaults by overwriting
// elements in place, with no allocation. Weights given through SetLayerWeight and requests not yet
// applied are lost, while the speed stays. The bones themselves move only at the next Update.
void Animator::Rewind() noexcept {
  std::copy(_rest.begin(), _rest.end(), _pose.begin());
  std::copy(_rest.begin(), _rest.end(), _layerPose.begin());
  _consumed.clear();
  if (!_controller) return;
  const auto& parameters = _controller->Parameters();
  for (std::size_t i = 0; i < _values.size() && i < parameters.size(); ++i)
    _values[i] = Initial<ParameterValue>(parameters[i]);
  for (std::size_t i = 0; i < _layers.size(); ++i)
    _layers[i] = Initial<LayerRun>(_controller->LayerAt(static_cast<int>(i)));
}

bool Animator::HasParameter(std::int32_t hash) const noexcept {
  return _controller && _controller->HasParameter(hash);
}

bool Animator::HasState(int layer, std::int32_t hash) const noexcept {
  return _controller && _controller->HasState(layer, hash);
}

// Gives the index into _values, which runs parallel to the controller's parameters. An unknown
// hash, or a parameter of another type, is reported through StrictNames and then yields -1, which
// the setters ignore and the getters turn into zero or false.
int Animator::Parameter(std::int32_t hash, ParameterType type) const {
  const int index = _controller ? _controller->FindParameter(hash) : -1;
  if (index < 0) {
    StrictNames::Check("animator parameter", HashName(hash));
    return -1;
  }
  if (_controller->Parameters()[static_cast<std::size_t>(index)].Type != type) {
    StrictNames::Check(KindName(type), HashName(hash));
    return -1;
  }
  return index;
}

void Animator::SetFloat(std::int32_t hash, float value) {
  const int index = Parameter(hash, ParameterType::Float);
  if (index < 0) return;
  auto& slot = _values[static_cast<std::size_t>(index)];
  slot.Float = value;
  // A direct set drops the spring's speed, so a later damped call starts from rest.
  slot.Velocity = 0.0f;
}

void Animator::SetFloat(std::int32_t hash, float value, float dampTime, float deltaTime) {
  const int index = Parameter(hash, ParameterType::Float);
  if (index < 0) return;
  auto& slot = _values[static_cast<std::size_t>(index)];
  // Written as a negated test so that NaN also lands here and sets the value at once.
  if (!(dampTime > 0.0f)) {
    slot.Float = value;
    slot.Velocity = 0.0f;
    return;
  }
  if (!(deltaTime > 0.0f)) return;
  // The exact step of a critically damped spring, so the frame length does
  // not change where it ends up.
  const float omega = DampRate / dampTime;
  // The spring works on the gap to the target. Going from 1 to 0 with a damp time of 1 s and a
  // step of 0.1 s, omega is 10, drive 10 and decay e^-1, so the new gap is 2 x 0.368 = 0.736 and
  // the velocity -3.68.
  const float gap = slot.Float - value;
  const float drive = slot.Velocity + omega * gap;
  const float decay = std::exp(-omega * deltaTime);
  float nextGap = (gap + drive * deltaTime) * decay;
  float nextVelocity = (slot.Velocity - omega * drive * deltaTime) * decay;
  // Speed kept from an earlier target can carry the value past the new one, or away from it when
  // it is already there. Either case stops it on the target.
  if (nextGap * gap < 0.0f || (gap == 0.0f && nextGap != 0.0f)) {
    nextGap = 0.0f;
    nextVelocity = 0.0f;
  }
  slot.Float = value + nextGap;
  slot.Velocity = nextVelocity;
}

float Animator::GetFloat(std::int32_t hash) const {
  const int index = Parameter(hash, ParameterType::Float);
  return index < 0 ? 0.0f : _values[static_cast<std::size_t>(index)].Float;
}

void Animator::SetBool(std::int32_t hash, bool value) {
  const int index = Parameter(hash, ParameterType::Bool);
  if (index >= 0) _values[static_cast<std::size_t>(index)].Bool = value;
}

bool Animator::GetBool(std::int32_t hash) const {
  const int index = Parameter(hash, ParameterType::Bool);
  return index >= 0 && _values[static_cast<std::size_t>(index)].Bool;
}

// A trigger is held in the Bool slot and stays set across updates until a transition conditioned
// on it is taken, or until it is reset.
void Animator::SetTrigger(std::int32_t hash) {
  const int index = Parameter(hash, ParameterType::Trigger);
  if (index >= 0) _values[static_cast<std::size_t>(index)].Bool = true;
}

void Animator::ResetTrigger(std::int32_t hash) {
  const int index = Parameter(hash, ParameterType::Trigger);
  if (index >= 0) _values[static_cast<std::size_t>(index)].Bool = false;
}

bool Animator::IsTriggerSet(std::int32_t hash) const {
  const int index = Parameter(hash, ParameterType::Trigger);
  return index >= 0 && _values[static_cast<std::size_t>(index)].Bool;
}

// The pointer reaches into _layers, so it holds only until SetController rebuilds them. Without a
// controller the list is empty and every index is out of range.
const Animator::LayerRun* Animator::Run(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(_layers.size())) {
    StrictNames::Check("animator layer", std::to_string(layer));
    return nullptr;
  }
  return &_layers[static_cast<std::size_t>(layer)];
}

Animator::LayerRun* Animator::Run(int layer) {
  // The cast is sound because this overload runs on a non-const animator; it exists to share the
  // range check.
  return const_cast<LayerRun*>(std::as_const(*this).Run(layer));
}

int Animator::LayerCount() const noexcept { return _controller ? _controller->LayerCount() : 0; }

std::string Animator::LayerName(int layer) const {
  // A run exists only while a controller is set, so the controller needs no check of its own here.
  return Run(layer) != nullptr ? _controller->LayerAt(layer).Name : std::string();
}

float Animator::GetLayerWeight(int layer) const {
  const LayerRun* run = Run(layer);
  return run != nullptr ? run->Weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (LayerRun* run = Run(layer))
    run->Weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

int Animator::StateFor(std::int32_t hash, int layer) const {
  const int state = _controller ? _controller->FindState(layer, hash) : -1;
  if (state < 0) StrictNames::Check("animator state", HashName(hash));
  return state;
}

// Only records the request; the layer's next Step carries it out. A later Play or cross-fade
// before that update replaces this one.
void Animator::Play(std::int32_t state, int layer, float normalizedTime) {
  LayerRun* run = Run(layer);
  if (run == nullptr) return;
  const int index = StateFor(state, layer);
  if (index < 0) return;
  run->Pending = Command::Play;
  run->PendingState = index;
  run->PendingTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
}

// The fade is in seconds but the offset is in normalised time of the target state. A fade of zero
// seconds becomes a straight cut in Step.
void Animator::CrossFadeInFixedTime(std::int32_t state, float seconds, int layer,
                                    float normalizedOffset) {
  LayerRun* run = Run(layer);
  if (run == nullptr) return;
  const int index = StateFor(state, layer);
  if (index < 0) return;
  run->Pending = Command::CrossFade;
  run->PendingState = index;
  run->PendingTime = std::isfinite(normalizedOffset) ? normalizedOffset : 0.0f;
  run->PendingSeconds = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

// The time is passed on unwrapped, so it also counts passes: 2.25 in a looping state is a quarter
// into the third.
AnimatorStateInfo Animator::InfoOf(int layer, const Playback& playback) const {
  if (playback.State < 0) return {};
  const auto& state = _controller->LayerAt(layer).States[static_cast<std::size_t>(playback.State)];
  return {.NameHash = state.Hash,
          .NormalizedTime = playback.Time,
          .Length = state.Length(),
          .Loop = state.Clip && state.Clip->Loop()};
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
  const LayerRun* run = Run(layer);
  return run != nullptr ? InfoOf(layer, run->Current) : AnimatorStateInfo{};
}

AnimatorStateInfo Animator::GetNextStateInfo(int layer) const {
  const LayerRun* run = Run(layer);
  return run != nullptr && run->Blending ? InfoOf(layer, run->Next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
  const LayerRun* run = Run(layer);
  return run != nullptr && run->Blending;
}

float Animator::TransitionProgress(int layer) const {
  const LayerRun* run = Run(layer);
  if (run == nullptr || !run->Blending || run->Duration <= 0.0f) return 0.0f;
  return std::clamp(run->Elapsed / run->Duration, 0.0f, 1.0f);
}

void Animator::SetSpeed(float speed) noexcept {
  // Playback cannot run backwards: negative and non-finite speeds become 0, which freezes it.
  _speed = std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f;
}

// All conditions must pass, and a transition with neither conditions nor an exit time holds at
// once. The exit time is compared with the unwrapped playback time, so once a looping state has
// passed 0.9, an exit time of 0.9 holds on every later pass too.
bool Animator::Holds(const AnimatorController::Transition& transition, const LayerRun& run) const {
  if (transition.HasExitTime && run.Current.Time < transition.ExitTime) return false;
  for (const auto& condition : transition.Conditions) {
    const ParameterValue& value = _values[static_cast<std::size_t>(condition.Parameter)];
    switch (condition.Mode) {
      case ConditionMode::If:
        if (!value.Bool) return false;
        break;
      case ConditionMode::IfNot:
        if (value.Bool) return false;
        break;
      case ConditionMode::Greater:
        if (!(value.Float > condition.Threshold)) return false;
        break;
      case ConditionMode::Less:
        if (!(value.Float < condition.Threshold)) return false;
        break;
    }
  }
  return true;
}

void Animator::Step(int layer, LayerRun& run, float deltaTime) {
  const auto& def = _controller->LayerAt(layer);
  // Starts a blend, or cuts straight over when there is no time to blend, so Blending is never set
  // with a zero Duration.
  auto begin = [&](Playback next, float seconds) {
    run.Next = next;
    run.Elapsed = 0.0f;
    run.Duration = seconds;
    run.Blending = seconds > 0.0f;
    if (!run.Blending) {
      run.Current = next;
      run.Next = {};
    }
  };

  // A state played at a time is posed at exactly that time this update,
  // so playing it every frame holds the pose.
  bool hold = false;
  if (run.Pending == Command::Play) {
    hold = true;
    run.Current = {.State = run.PendingState, .Time = run.PendingTime};
    run.Next = {};
    run.Blending = false;
  } else if (run.Pending == Command::CrossFade) {
    // A blend cut short goes on from whichever state it had more of.
    if (run.Blending && run.Elapsed * 2.0f >= run.Duration) run.Current = run.Next;
    begin({.State = run.PendingState, .Time = run.PendingTime}, run.PendingSeconds);
  }
  // Cleared so that a request acts on one update only.
  run.Pending = Command::None;

  // Transitions are weighed only outside a blend, so a running blend is broken off by Play or a
  // cross-fade, never by a condition.
  if (!run.Blending && run.Current.State >= 0) {
    // Transitions from any state first, then the state's own, each in the
    // order added.
    const AnimatorController::Transition* taken = nullptr;
    for (int pass = 0; pass < 2 && taken == nullptr; ++pass)
      for (const auto& transition : def.Transitions) {
        const bool any = transition.From < 0;
        // An any-state transition into the current state is skipped, since it would otherwise
        // restart that state on each update while its conditions held.
        if (pass == 0 ? (!any || transition.To == run.Current.State)
                      : transition.From != run.Current.State)
          continue;
        if (!Holds(transition, run)) continue;
        taken = &transition;
        break;
      }
    if (taken != nullptr) {
      // Triggers are only noted here. Update clears them after every layer has stepped, so one
      // trigger can move several layers in the same update.
      for (const auto& condition : taken->Conditions)
        if (_controller->Parameters()[static_cast<std::size_t>(condition.Parameter)].Type ==
            ParameterType::Trigger)
          _consumed.push_back(condition.Parameter);
      begin({.State = taken->To, .Time = taken->Offset}, taken->Duration);
      // The hold belonged to the state that Play asked for; the one now entered advances as usual.
      hold = false;
    }
  }

  auto advance = [&](Playback& playback) {
    if (playback.State < 0) return;
    const float length = def.States[static_cast<std::size_t>(playback.State)].Length();
    // Playback time is in clip lengths: 0.5 s in a 2 s state adds 0.25. A state without length
    // stays where it is, which also avoids dividing by zero.
    if (length > 0.0f) playback.Time += deltaTime / length;
  };
  if (!hold) advance(run.Current);
  if (run.Blending) {
    // Both sides keep moving during a blend, so the next state takes over below at the time it has
    // reached and does not start again.
    advance(run.Next);
    run.Elapsed += deltaTime;
    if (run.Elapsed >= run.Duration) {
      run.Current = run.Next;
      run.Next = {};
      run.Blending = false;
    }
  }
}

// Adds one state's curves to the layer buffer at the given weight. A state without a clip adds
// nothing, so during a blend with it the channel weights stay below 1 and the layer covers what
// lies beneath only in part.
void Animator::Sample(int layer, const Playback& playback, float weight) {
  if (playback.State < 0 || weight <= 0.0f) return;
  const auto& state = _controller->LayerAt(layer).States[static_cast<std::size_t>(playback.State)];
  if (!state.Clip) return;
  const float time = state.Clip->TimeAt(playback.Time);
  for (const auto& track : state.Tracks) {
    Channels& channels = _layerPose[static_cast<std::size_t>(track.Bone)];
    const BoneTrack& curves = *track.Curves;
    // An empty curve evaluates to zero or identity, so blending it in would drag the bone there.
    if (!curves.Position.Empty())
      Blend(channels.Position, channels.PositionWeight, curves.Position.Evaluate(time), weight);
    if (!curves.Rotation.Empty())
      Blend(channels.Rotation, channels.RotationWeight, curves.Rotation.Evaluate(time), weight);
    if (!curves.Scale.Empty())
      Blend(channels.Scale, channels.ScaleWeight, curves.Scale.Evaluate(time), weight);
  }
}

// Starts from rest and lays each layer over the result of those before it, so later layers win at
// full weight. The transforms are touched only at the end, once per channel.
void Animator::Pose() {
  for (std::size_t b = 0; b < _pose.size(); ++b) _pose[b] = _rest[b];
  for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer) {
    const LayerRun& run = _layers[static_cast<std::size_t>(layer)];
    if (run.Weight <= 0.0f) continue;
    // Clearing the weights is enough, as the first Blend into a channel overwrites its old value.
    for (Channels& channels : _layerPose) {
      channels.PositionWeight = 0.0f;
      channels.RotationWeight = 0.0f;
      channels.ScaleWeight = 0.0f;
    }
    const float progress = run.Blending && run.Duration > 0.0f
                               ? std::clamp(run.Elapsed / run.Duration, 0.0f, 1.0f)
                               : 0.0f;
    Sample(layer, run.Current, 1.0f - progress);
    if (run.Blending) Sample(layer, run.Next, progress);
    for (std::size_t b = 0; b < _pose.size(); ++b) {
      const Channels& above = _layerPose[b];
      Channels& out = _pose[b];
      if (above.PositionWeight > 0.0f) {
        // The layer's share is its own weight times how much of the channel its states filled. At
        // weight 0.5, a quarter into a blend where only the next state moves this bone, it goes
        // 0.5 x 0.25 = 0.125 of the way. The cap absorbs rounding when both states add up to
        // slightly over 1.
        out.Position = glm::mix(out.Position, above.Position,
                                run.Weight * std::min(1.0f, above.PositionWeight));
        // In _pose the weight is just a mark that some layer animated the channel.
        out.PositionWeight = 1.0f;
      }
      if (above.RotationWeight > 0.0f) {
        out.Rotation = glm::slerp(out.Rotation, above.Rotation,
                                  run.Weight * std::min(1.0f, above.RotationWeight));
        out.RotationWeight = 1.0f;
      }
      if (above.ScaleWeight > 0.0f) {
        out.Scale =
            glm::mix(out.Scale, above.Scale, run.Weight * std::min(1.0f, above.ScaleWeight));
        out.ScaleWeight = 1.0f;
      }
    }
  }
  for (std::size_t b = 0; b < _pose.size(); ++b) {
    const Channels& out = _pose[b];
    platform::Transform* bone = _bones[b].Get();
    if (bone == nullptr) continue;
    // A channel that no layer animated this update is not written, so the bone keeps the value it
    // has and does not return to rest.
    if (out.PositionWeight > 0.0f) bone->SetLocalPosition(out.Position);
    if (out.RotationWeight > 0.0f) bone->SetLocalRotation(out.Rotation);
    if (out.ScaleWeight > 0.0f) bone->SetLocalScale(out.Scale);
  }
}

void Animator::Update(float deltaTime) {
  if (!_controller) return;
  // A bad or negative frame time counts as zero. Requests, transitions and posing still run then,
  // only without time passing.
  const float step = std::isfinite(deltaTime) ? std::max(0.0f, deltaTime) * _speed : 0.0f;
  _consumed.clear();
  for (int layer = 0; layer < static_cast<int>(_layers.size()); ++layer)
    Step(layer, _layers[static_cast<std::size_t>(layer)], step);
  // This must follow the loop over all layers; clearing inside it would hide a trigger from the
  // layers after the one that used it.
  for (int parameter : _consumed) _values[static_cast<std::size_t>(parameter)].Bool = false;
  Pose();
}

void Animator::OnFrame() { Update(Time::DeltaTime()); }

}  // namespace platform

#include "platform/input/RebindOperation.h"

#include <algorithm>
#include <utility>

#include "platform/core/Time.h"
#include "platform/input/Action.h"
#include "platform/input/ControlPath.h"
#include "platform/input/InputState.h"

namespace platform {

RebindOperation::RebindOperation(Action& action, int bindingIndex)
    : _action(&action), _index(bindingIndex) {
  action.BindingAt(bindingIndex);  // checks the index
}

RebindOperation::~RebindOperation() { Stop(); }

RebindOperation& RebindOperation::WithControlsHavingToMatch(std::string path) {
  _include.push_back(std::move(path));
  return *this;
}

RebindOperation& RebindOperation::WithControlsExcluding(std::string path) {
  _exclude.push_back(std::move(path));
  return *this;
}

RebindOperation& RebindOperation::OnMatchWaitForAnother(float seconds) {
  _wait = seconds > 0.0f ? seconds : 0.0f;
  return *this;
}

RebindOperation& RebindOperation::WithCancelingThrough(std::string path) {
  _cancelPath = std::move(path);
  return *this;
}

RebindOperation& RebindOperation::OnComplete(Callback callback) {
  _onComplete = std::move(callback);
  return *this;
}

RebindOperation& RebindOperation::OnCancel(Callback callback) {
  _onCancel = std::move(callback);
  return *this;
}

void RebindOperation::Start() {
  if (_started || _completed || _canceled) return;
  _started = true;
  InputState::Get().Rebinds.push_back(this);
}

void RebindOperation::Stop() {
  auto& running = InputState::Get().Rebinds;
  running.erase(std::remove(running.begin(), running.end(), this), running.end());
}

void RebindOperation::Cancel() {
  if (_completed || _canceled) return;
  _canceled = true;
  Stop();
  if (_onCancel) {
    const Callback callback = _onCancel;
    callback(*this);
  }
}

bool RebindOperation::Candidate(const Control& control) const {
  if (!control.IsButton()) return false;
  if (!_include.empty() &&
      std::none_of(_include.begin(), _include.end(),
                   [&](const std::string& path) { return ControlPath::Matches(path, control); }))
    return false;
  return std::none_of(_exclude.begin(), _exclude.end(),
                      [&](const std::string& path) { return ControlPath::Matches(path, control); });
}

void RebindOperation::Poll() {
  if (!_started || _completed || _canceled) return;
  for (const Device* device : InputState::Get().All)
    for (const Control& control : device->Controls()) {
      if (!control.WasPressedThisFrame()) continue;
      if (!_cancelPath.empty() && ControlPath::Matches(_cancelPath, control)) {
        Cancel();
        return;
      }
      if (_candidate == nullptr && Candidate(control)) {
        _candidate = &control;
        _candidateAt = Time::RealTime();
      }
    }
  if (_candidate == nullptr || Time::RealTime() - _candidateAt < static_cast<double>(_wait)) return;
  _action->ApplyBindingOverride(_index, _candidate->Path());
  _completed = true;
  Stop();
  if (_onComplete) {
    const Callback callback = _onComplete;
    callback(*this);
  }
}

}  // namespace platform

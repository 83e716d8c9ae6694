#pragma once
// Listens for the control a player presses and binds it to one binding of
// an action. Candidates are button controls pressed after the start that
// match one of the required paths (any control when none is given) and none
// of the excluded ones. After a first candidate it waits the given time (on
// the real clock) before it completes with that candidate. Pressing the
// cancelling control cancels. The operation must not outlive its action.
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Action;
class Control;

class RebindOperation {
 public:
  using Callback = std::function<void(RebindOperation&)>;

  RebindOperation(Action& action, int bindingIndex);
  ~RebindOperation();
  RebindOperation(const RebindOperation&) = delete;
  RebindOperation& operator=(const RebindOperation&) = delete;

  RebindOperation& WithControlsHavingToMatch(std::string path);
  RebindOperation& WithControlsExcluding(std::string path);
  RebindOperation& OnMatchWaitForAnother(float seconds);
  RebindOperation& WithCancelingThrough(std::string path);
  // Each is called last, so it may destroy the operation.
  RebindOperation& OnComplete(Callback callback);
  RebindOperation& OnCancel(Callback callback);

  void Start();
  // Cancels an operation that has not finished (started or not).
  void Cancel();

  bool Started() const noexcept { return _started; }
  bool Completed() const noexcept { return _completed; }
  bool Canceled() const noexcept { return _canceled; }
  Action& Target() const noexcept { return *_action; }
  int BindingIndex() const noexcept { return _index; }
  // The control it completed with, or the candidate it waits on.
  const Control* Selected() const noexcept { return _candidate; }

  // For the input system: looks at this frame's presses.
  void Poll();

 private:
  bool Candidate(const Control& control) const;
  void Stop();

  Action* _action;
  int _index;
  std::vector<std::string> _include;
  std::vector<std::string> _exclude;
  std::string _cancelPath;
  float _wait = 0.0f;
  Callback _onComplete;
  Callback _onCancel;
  const Control* _candidate = nullptr;
  double _candidateAt = 0.0;
  bool _started = false;
  bool _completed = false;
  bool _canceled = false;
};

}  // namespace platform

/*
 * Each function returns a pending operation whose source a scheduler callback holds and ends,
 * resuming continuations at once instead of a frame later.
 */
#include "platform/core/Async.h"

namespace platform::Asyncs {

Async<Unit> NextFrame() {
  AsyncSource<Unit> source;
  Scheduler::NextFrame([source] { source.Succeed(Unit{}, AsyncResume::Now); });
  return source.Operation();
}

Async<Unit> Delay(float seconds, DelayClock clock) {
  AsyncSource<Unit> source;
  Scheduler::After(
      seconds, [source] { source.Succeed(Unit{}, AsyncResume::Now); }, {}, clock);
  return source.Operation();
}

}  // namespace platform::Asyncs

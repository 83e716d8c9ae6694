#pragma once
// Continuations on the main thread. Work queued for the next frame (from any
// thread) and work whose delay has passed runs after the frame pass of a
// later frame; end-of-frame work runs after the immediate-GUI pass of the
// current frame (of the next one when queued between frames or by
// end-of-frame work). Work with an owner is dropped once the owner is
// destroyed. Work that throws is logged.
#include <cstdint>
#include <functional>

#include "platform/core/Ref.h"

namespace platform {

enum class DelayClock : std::int32_t { Scaled = 0, Unscaled = 1 };

namespace Scheduler {

using Work = std::function<void()>;

// The only one that may be called from another thread (owner-less there).
void NextFrame(Work work, Ref<Object> owner = {});
void EndOfFrame(Work work, Ref<Object> owner = {});
// Runs in the first frame whose clock has passed now + seconds.
void After(float seconds, Work work, Ref<Object> owner = {}, DelayClock clock = DelayClock::Scaled);

// For the frame driver.
void BeginFrame() noexcept;
void RunFrameWork();
void RunEndOfFrame();
void Reset();

}  // namespace Scheduler

}  // namespace platform

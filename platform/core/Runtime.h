#pragma once
// The frame driver that backends call. One frame, in order:
//   BeginFrame(dt)   the clocks advance;
//   (the backend updates input here)
//   RunFrame()       first-frame hooks, frame hooks, next-frame and delayed
//                    continuations, after-frame hooks, immediate-GUI hooks,
//                    end-of-frame continuations, then deferred destruction,
//                    a requested scene load and a requested quit.
#include <functional>
#include <string_view>

namespace platform::Runtime {

// A fresh process: every object destroyed (with its hooks), every clock,
// queue, scene, layer name, load hook and setting back to its start.
void Reset();

// Starts playing: the before-first-scene hooks, the first scene (none when
// empty), then the after-first-scene hooks. Once per run; later calls do
// nothing.
void Start(std::string_view firstScene);
bool Started() noexcept;

void BeginFrame(double realDeltaSeconds);
void RunFrame();

// Every live component hears OnQuit, every object is destroyed, and the
// application stops playing.
void Quit();

// Application notices, delivered at once to every live component.
void NotifyFocus(bool focused);
void NotifyPause(bool paused);

// The immediate-GUI pass's frame: `begin` runs right before the pass and
// `end` right after it (before end-of-frame work), every played frame. A
// backend sets them for its overlay; Reset keeps them. Empty: none.
void SetGuiPass(std::function<void()> begin, std::function<void()> end);

}  // namespace platform::Runtime

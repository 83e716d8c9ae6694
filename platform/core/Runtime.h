#pragma once
// The frame driver that backends call. One frame, in order:
//   BeginFrame(dt)   the clocks advance;
//   (the backend updates input here)
//   RunFrame()       first-frame hooks, frame hooks, next-frame and delayed
//                    continuations, after-frame hooks, immediate-GUI hooks,
//                    end-of-frame continuations, then deferred destruction,
//                    a requested scene load and a requested quit.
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

}  // namespace platform::Runtime

#pragma once
// Named profiler counters. A counter exists once something registers it: the
// game's markers at start-up, an engine backend for the timings it can supply.
// Samples within a frame are summed; EndFrame latches the sums so a recorder
// reads the last finished frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The engine's own counters, by role. A backend that can time one registers
// it under this name and samples it every frame; the rest stay unoffered.
namespace EngineCounters {
inline constexpr std::string_view MainThread = "Main Thread";
inline constexpr std::string_view RenderThread = "Render Thread";
inline constexpr std::string_view Gpu = "GPU Frame Time";
inline constexpr std::string_view PlayerLoop = "PlayerLoop";
inline constexpr std::string_view FullCollection = "GC.Collect";
inline constexpr std::string_view PresentWait = "Gfx.PresentFrame";
inline constexpr std::string_view TargetFrameWait = "WaitForTargetFPS";
inline constexpr std::string_view AllocatedBytes = "GC Allocated In Frame";
inline constexpr std::string_view IncrementalCollection = "GC.IncrementalCollect";
}  // namespace EngineCounters

class ProfilerCounters {
 public:
  // The id of the counter of that name, made on first use.
  static std::int32_t Register(std::string_view name);
  // -1 when no counter of that name is offered.
  static std::int32_t Find(std::string_view name);
  static std::vector<std::string> Available();
  static void Sample(std::int32_t id, std::int64_t value) noexcept;
  static void EndFrame() noexcept;
  // The last finished frame's sum; false when that frame had no sample.
  static bool TryLast(std::int32_t id, std::int64_t& value) noexcept;
  // Forgets every counter (tests).
  static void Reset();
};

// Times a span of work into the counter of its name, in stopwatch
// nanoseconds.
class ProfilerMarker {
 public:
  explicit ProfilerMarker(std::string_view name);
  std::int64_t Begin() const noexcept;
  void End(std::int64_t begun) const noexcept;
  const std::string& Name() const noexcept { return _name; }

 private:
  std::string _name;
  std::int32_t _id;
};

// Reads one counter by name; invalid when no such counter is offered.
class ProfilerRecorder {
 public:
  ProfilerRecorder() = default;
  explicit ProfilerRecorder(std::string_view name) : _id(ProfilerCounters::Find(name)) {}
  bool Valid() const noexcept { return _id >= 0; }
  // -1 when invalid or without a sample.
  std::int64_t Value() const noexcept;
  void Dispose() noexcept { _id = -1; }

 private:
  std::int32_t _id = -1;
};

}  // namespace platform

/*
 * Adds up samples per named counter during a frame; EndFrame then publishes the totals, which stay
 * readable until the next EndFrame. A marker turns the time between Begin and End into a
 * nanosecond sample, and a recorder reads the last finished frame. All of them share one table, in
 * which a counter's id is its index.
 */
#include "platform/core/Profiler.h"

#include "platform/core/Stopwatch.h"

namespace platform {

namespace {

struct Counter {
  std::string Name;
  std::int64_t Sum = 0;
  std::int32_t Samples = 0;
  std::int64_t Last = 0;
  bool LastSampled = false;
};

std::vector<Counter>& Counters() {
  static std::vector<Counter> counters;
  return counters;
}

}  // namespace

// A name already known gives back its existing id, so markers with equal names add into one
// counter.
std::int32_t ProfilerCounters::Register(std::string_view name) {
  const std::int32_t found = Find(name);
  if (found >= 0) return found;
  auto& counters = Counters();
  counters.push_back(Counter{.Name = std::string(name)});
  return static_cast<std::int32_t>(counters.size() - 1);
}

std::int32_t ProfilerCounters::Find(std::string_view name) {
  const auto& counters = Counters();
  for (std::size_t i = 0; i < counters.size(); ++i)
    if (counters[i].Name == name) return static_cast<std::int32_t>(i);
  return -1;
}

std::vector<std::string> ProfilerCounters::Available() {
  std::vector<std::string> names;
  for (const auto& counter : Counters()) names.push_back(counter.Name);
  return names;
}

void ProfilerCounters::Sample(std::int32_t id, std::int64_t value) noexcept {
  auto& counters = Counters();
  if (id < 0 || static_cast<std::size_t>(id) >= counters.size()) return;
  counters[id].Sum += value;
  ++counters[id].Samples;
}

void ProfilerCounters::EndFrame() noexcept {
  for (auto& counter : Counters()) {
    counter.Last = counter.Sum;
    // Tells a frame whose samples summed to 0 from a frame with no samples, for which TryLast
    // returns false.
    counter.LastSampled = counter.Samples > 0;
    counter.Sum = 0;
    counter.Samples = 0;
  }
}

bool ProfilerCounters::TryLast(std::int32_t id, std::int64_t& value) noexcept {
  const auto& counters = Counters();
  if (id < 0 || static_cast<std::size_t>(id) >= counters.size()) return false;
  if (!counters[id].LastSampled) return false;
  value = counters[id].Last;
  return true;
}

// Ids start again from 0 after this, so names must be registered anew before sampling.
void ProfilerCounters::Reset() { Counters().clear(); }

ProfilerMarker::ProfilerMarker(std::string_view name)
    : _name(name), _id(ProfilerCounters::Register(name)) {}

std::int64_t ProfilerMarker::Begin() const noexcept { return Stopwatch::Timestamp(); }

void ProfilerMarker::End(std::int64_t begun) const noexcept {
  const std::int64_t ticks = Stopwatch::Timestamp() - begun;
  // Working in double keeps the product with 1e9 from overflowing 64 bits; at 10,000,000 ticks a
  // second, 25 ticks become 2500 ns.
  const double ns = static_cast<double>(ticks) * 1e9 / static_cast<double>(Stopwatch::Frequency());
  ProfilerCounters::Sample(_id, static_cast<std::int64_t>(ns));
}

// Gives -1 when there is nothing to read, leaving 0 to mean a sampled total of zero.
std::int64_t ProfilerRecorder::Value() const noexcept {
  std::int64_t value = -1;
  if (!Valid() || !ProfilerCounters::TryLast(_id, value)) return -1;
  return value;
}

}  // namespace platform

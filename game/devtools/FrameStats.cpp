/*
 * Frame gathers samples while the runner is in a stress run, and Finish turns them once into a
 * summary, writes it and asks the program to quit. The window is measured in game time, while each
 * sample holds the frame's cost, so the number of samples depends on the step and not on a fixed
 * count. A worst-room run has its own, longer window.
 */
#include "game/devtools/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "game/diagnostics/WorstRoomStress.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/sys/DataFolder.h"
#include "sim/core/SimWorld.h"

namespace game {

FrameStatsSummary FrameStatsSummary::From(std::span<const float> frameMs, float averageEnemies,
                                          float averageEffects) {
  FrameStatsSummary summary;
  summary.AverageEnemies = averageEnemies;
  summary.AverageEffects = averageEffects;
  // Without frames the averages passed in are kept and Frames stays 0, which makes Passes false.
  if (frameMs.empty()) return summary;
  std::vector<float> sorted(frameMs.begin(), frameMs.end());
  std::sort(sorted.begin(), sorted.end());
  double sum = 0;
  for (float ms : sorted) sum += ms;
  const auto count = static_cast<std::int64_t>(sorted.size());
  summary.AverageMs = static_cast<float>(sum / static_cast<double>(count));
  // The nearest rank as an index: 150 frames give ceil(148.5) - 1 = 148, the 149th smallest time.
  const auto p99 = static_cast<std::int64_t>(std::ceil(static_cast<double>(count) * 0.99)) - 1;
  summary.P99Ms = sorted[static_cast<std::size_t>(std::max<std::int64_t>(0, p99))];
  summary.WorstMs = sorted.back();
  summary.Frames = static_cast<std::int32_t>(count);
  return summary;
}

std::string FrameStatsSummary::ToString() const {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer,
                "frames %d\naverage %.2f ms (pass <= %.1f)\np99 %.2f ms (pass <= %.1f)\n"
                "worst %.2f ms\nenemies %.1f\neffects %.1f\nresult %s\n",
                Frames, static_cast<double>(AverageMs), static_cast<double>(PassAverageMs),
                static_cast<double>(P99Ms), static_cast<double>(PassP99Ms),
                static_cast<double>(WorstMs), static_cast<double>(AverageEnemies),
                static_cast<double>(AverageEffects), Passes() ? "PASS" : "FAIL");
  return buffer;
}

FrameStats::FrameStats(const SimRunner* runner, std::filesystem::path folder)
    : _runner(runner), _folder(std::move(folder)) {
  _frameMs.reserve(4096);
}

void FrameStats::Frame(float gameSeconds, float costSeconds) {
  if (_done || _runner == nullptr) return;
  // Returning before _elapsed advances means that the warm-up starts only once a stress run has
  // its loop.
  if (!_runner->Stress() || _runner->Loop() == nullptr) return;
  _elapsed += gameSeconds;
  const bool worst = _runner->WorstRoom();
  const float warmUp = worst ? WorstRoomWarmUpSeconds : WarmUpSeconds;
  const float end = warmUp + (worst ? WorstRoomRecordSeconds : RecordSeconds);
  // The frame that reaches the warm-up is itself recorded. A normal run records from 3 s to 13 s,
  // a worst-room run from 70 s to 90 s.
  if (_elapsed < warmUp) return;
  _frameMs.push_back(costSeconds * 1000.0f);
  const sim::SimWorld& world = _runner->Loop()->World();
  _enemies += static_cast<double>(world.Enemies.size());
  _effects += static_cast<double>(world.Effects.size());
  if (_elapsed >= end) Finish();
}

void FrameStats::Finish() {
  if (_done) return;
  // Set before the work, so a second call does nothing even if writing the file throws.
  _done = true;
  // At least 1, so calling Finish before any sample divides by one instead of zero.
  const double n = static_cast<double>(std::max<std::size_t>(1, _frameMs.size()));
  const FrameStatsSummary summary = FrameStatsSummary::From(
      _frameMs, static_cast<float>(_enemies / n), static_cast<float>(_effects / n));
  std::string text = summary.ToString();
  if (const WorstRoomStress* worst = _runner != nullptr ? _runner->Worst() : nullptr) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "worst room: peak enemies %d, peak hazards %d, peak snapshot %d bytes\n",
                  worst->PeakEnemies, worst->PeakHazards, worst->PeakSnapshotBytes);
    text += line;
  }
  platform::Log::Info({}, "Velmora stress run:\n" + text, nullptr);
  std::filesystem::path folder = _folder;
  if (folder.empty()) folder = platform::DataFolder::Resolve().parent_path();
  if (folder.empty()) folder = ".";
  std::filesystem::create_directories(folder);
  _file = folder / "stress.txt";
  std::ofstream out(_file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes the buffer, so the test that follows also catches a failure of the last write;
  // the throw then comes before Quit.
  out.close();
  if (!out) throw std::runtime_error("Could not write " + _file.string());
  platform::Application::Quit();
}

}  // namespace game

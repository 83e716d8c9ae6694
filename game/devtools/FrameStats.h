#pragma once
// Frame times of a stress run: after a warm-up every frame's duration and the
// world's enemy and effect counts are recorded for a fixed time, then a
// pass/fail summary goes to "stress.txt" and the log, and the program quits.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace game {

class SimRunner;

struct FrameStatsSummary {
  static constexpr float PassAverageMs = 8.3f;
  static constexpr float PassP99Ms = 16.7f;

  float AverageMs = 0;
  float P99Ms = 0;
  float WorstMs = 0;
  std::int32_t Frames = 0;
  float AverageEnemies = 0;
  float AverageEffects = 0;

  bool Passes() const noexcept {
    return Frames > 0 && AverageMs <= PassAverageMs && P99Ms <= PassP99Ms;
  }
  static FrameStatsSummary From(std::span<const float> frameMs, float averageEnemies,
                                float averageEffects);
  std::string ToString() const;
};

class FrameStats {
 public:
  static constexpr float WarmUpSeconds = 3;
  static constexpr float RecordSeconds = 10;
  static constexpr float WorstRoomWarmUpSeconds = 70;
  static constexpr float WorstRoomRecordSeconds = 20;

  // The file goes beside the data folder unless a folder is given.
  explicit FrameStats(const SimRunner* runner, std::filesystem::path folder = {});

  // Once per frame with the unscaled frame time, which both advances the
  // warm-up and is what the frame cost.
  void Frame(float unscaledDeltaSeconds) { Frame(unscaledDeltaSeconds, unscaledDeltaSeconds); }
  // Once per frame where the game steps a fixed time whatever the frame cost
  // (headless): the warm-up runs on the game's time, so the room has filled
  // alike on a fast machine and a slow one, and the frame's cost is recorded.
  void Frame(float gameSeconds, float costSeconds);
  void Finish();
  bool Done() const noexcept { return _done; }
  std::span<const float> FrameMs() const noexcept { return _frameMs; }
  const std::filesystem::path& File() const noexcept { return _file; }

 private:
  const SimRunner* _runner;
  std::filesystem::path _folder;
  std::filesystem::path _file;
  std::vector<float> _frameMs;
  float _elapsed = 0;
  double _enemies = 0;
  double _effects = 0;
  bool _done = false;
};

}  // namespace game

#pragma once
// Times every frame while a hitch capture runs: one row of counts and timings
// per frame in a ring, windows cut around the slowest frame and the longest
// gap in a guest's host state, and CSV and text files at the end. Costly work
// all over the game opens a Measure scope; with no capture it does nothing.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Profiler.h"
#include "platform/core/Stopwatch.h"
#include "sim/core/SimEvent.h"

namespace sim {
class SimWorld;
}

namespace game {

class FrameSpikeProbe {
 public:
  // Each value is the index of the counter of the same name.
  enum class Timing : std::int32_t {
    Simulation = 4,
    Runner = 5,
    View = 6,
    EnemyPreparation = 23,
    Network = 24,
    RoomBuild = 27,
    EnemyColdSpawn = 28,
    Audio = 29,
  };

  static constexpr int Capacity = 8192;
  static constexpr int CounterCount = 30;
  static const std::array<std::string_view, CounterCount> Names;

  struct Row {
    std::int32_t frame = 0, tick = 0, enemies = 0, effects = 0, hazards = 0, events = 0, gen0 = 0,
                 gen1 = 0, gen2 = 0, dashes = 0;
    double seconds = 0, frameMs = 0, wallMs = 0;
    std::int32_t floor = 0, room = 0, stateSequence = 0, recovery = 0, guestReady = 0, wave = 0,
                 waveCount = 0, waveStartTick = 0, spawnWarnings = 0, enemySpawns = 0;
    double presentationTick = 0, stateAgeMs = 0;
    std::int64_t utcMs = 0, corrections = 0, replacedStates = 0, roomBuild = 0, main = 0,
                 render = 0, gpu = 0, playerLoop = 0, simulation = 0, runner = 0, view = 0,
                 snapshot = 0, gc = 0, present = 0, target = 0, alloc = 0, hit = 0, spawn = 0,
                 death = 0, fx = 0, attack = 0, other = 0, overlap = 0, hazardsTime = 0,
                 players = 0, chains = 0, reactions = 0, enemyPreparation = 0, authorityNetwork = 0,
                 incrementalGc = 0, dashVisual = 0, enemyColdSpawn = 0, audioUpdate = 0;
  };

  // The host-authority link as the runner sees it; the default is no link.
  struct AuthorityLink {
    bool Active = false;
    bool Guest = false;
    bool Ready = false;
    std::int32_t Sequence = 0;
    std::int32_t Recovery = 0;
    double StateAgeMs = -1;
    std::int64_t Corrections = 0;
    std::int64_t ReplacedStates = 0;
  };

  // What the frame's end shows of the engine and the loop.
  struct FrameState {
    std::int32_t Frame = 0;
    double Seconds = 0;
    std::int64_t UtcMs = 0;
    // The world the frame ended on (none: no session) with the frame's events
    // and the tick the views showed (NaN: the world's own).
    const sim::SimWorld* World = nullptr;
    std::span<const sim::SimEvent> Events;
    double PresentationTick = 0;
    AuthorityLink Link;
  };

  // What a session shows of itself at a frame's end; the session's runner
  // is one, found through the hook the session layer installs.
  class FrameSource {
   public:
    virtual void Describe(FrameState& state) const = 0;

   protected:
    ~FrameSource() = default;
  };

  class TimingScope {
   public:
    TimingScope() noexcept = default;
    TimingScope(FrameSpikeProbe* owner, Timing kind) noexcept
        : _owner(owner),
          _index(static_cast<std::int32_t>(kind)),
          _start(platform::Stopwatch::Timestamp()) {}
    ~TimingScope() {
      if (_owner != nullptr)
        _owner->_frameTimes[_index] += platform::Stopwatch::Timestamp() - _start;
    }
    TimingScope(const TimingScope&) = delete;
    TimingScope& operator=(const TimingScope&) = delete;

   private:
    FrameSpikeProbe* _owner = nullptr;
    std::int32_t _index = 0;
    std::int64_t _start = 0;
  };

  // Closed when the returned scope ends, however it ends.
  [[nodiscard]] static TimingScope Measure(Timing kind) noexcept {
    if (_rolling == nullptr) return {};
    return {_rolling, kind};
  }

  // A probe in hitch mode that captures from now on.
  static std::unique_ptr<FrameSpikeProbe> BeginRolling();
  static FrameSpikeProbe* Rolling() noexcept { return _rolling; }

  FrameSpikeProbe();
  ~FrameSpikeProbe();
  FrameSpikeProbe(const FrameSpikeProbe&) = delete;
  FrameSpikeProbe& operator=(const FrameSpikeProbe&) = delete;

  void Initialize(bool watchForHitches);
  bool HasFrames() const noexcept { return _written > 0; }
  std::int64_t Written() const noexcept { return _written; }

  // The frame's update pass: completes the pending row and records it.
  void Update(double unscaledDeltaSeconds, bool focused);
  // After all updates: builds the pending row from the loop's world.
  void AfterUpdates(const FrameState& state);
  // Records a finished row as the update pass would (tests, tools).
  void Record(const Row& row, bool focused);

  // Writes the files beside summaryPath and closes; later calls do nothing.
  void Finish(const std::string& summaryPath);

  enum class Marker : std::int32_t {
    DashVisual,
    Simulation,
    Runner,
    View,
    Snapshot,
    Hit,
    Spawn,
    Death,
    Fx,
    Attack,
    Other,
    Overlaps,
    Hazards,
    Players,
    Chains,
    Reactions,
    EnemyPreparation,
    EnemyColdSpawn,
    AudioUpdate,
    AuthorityNetwork,
    RoomBuild,
  };
  static Marker EventTiming(sim::SimEventType type) noexcept;
  // One marker per event type, "Velmora.Event." and the type's name, made on
  // first use; a value past the last type throws std::out_of_range.
  static const platform::ProfilerMarker& TypeTiming(sim::SimEventType type);

  // Ring slots, for tests.
  const Row& Slot(int index) const noexcept { return _rows[index]; }

  class HitchWindow {
   public:
    static constexpr int Before = 240;
    static constexpr int After = 60;
    HitchWindow();
    void Observe(double severity, std::int64_t written, const std::vector<Row>& rows);
    void Save(std::int64_t written, const std::vector<Row>& rows);
    // False when no window was cut.
    bool Export(const std::string& path, std::int64_t written, const std::vector<Row>& rows);
    int Count() const noexcept { return _count; }

   private:
    std::vector<Row> _saved;
    double _peak = 0;
    std::int64_t _trigger = -1;
    int _count = 0;
  };

 private:
  std::int64_t Duration(int index) const noexcept;
  std::int64_t Value(int index) const noexcept;

  static inline FrameSpikeProbe* _rolling = nullptr;

  std::vector<Row> _rows;
  std::int64_t _written = 0;
  std::array<platform::ProfilerRecorder, CounterCount> _counters{};
  std::array<std::int64_t, CounterCount> _frameTimes{};
  Row _previous{};
  std::int64_t _lastFrameStart = 0;
  bool _closed = false;
  bool _hitchMode = false;
  std::unique_ptr<HitchWindow> _slowFrame;
  std::unique_ptr<HitchWindow> _stateGap;
};

// The name the measure sites were first written with.
using FrameKind = FrameSpikeProbe::Timing;

}  // namespace game

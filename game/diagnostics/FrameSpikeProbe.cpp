/*
 * Records one row of timings and game state per frame in a ring buffer and writes it out as CSV. A
 * row is built in two halves: AfterUpdates stores the state at the end of a frame, and the next
 * Update adds the times measured up to then and passes the row to Record. In hitch mode two
 * windows also watch each recorded row and keep the rows around the slowest frame and the longest
 * state gap, even after the ring has overwritten them. Finish closes the probe, after which Update
 * does nothing.
 */
#include "game/diagnostics/FrameSpikeProbe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/runs/waves/WaveDirector.h"

namespace game {

namespace {

constexpr std::string_view kLineEnd = "\n";

// The game's own markers, made once so their counters are offered.
const std::vector<platform::ProfilerMarker>& Markers() {
  static const std::vector<platform::ProfilerMarker> markers = [] {
    std::vector<platform::ProfilerMarker> made;
    for (std::string_view name : FrameSpikeProbe::Names)
      if (name.starts_with("Velmora.")) made.emplace_back(name);
    return made;
  }();
  return markers;
}

void AppendInt(std::string& text, std::int64_t value) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
  text.append(buffer, static_cast<std::size_t>(n));
}

void AppendFixed(std::string& text, double value, int digits) {
  char buffer[64];
  const int n = std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
  text.append(buffer, static_cast<std::size_t>(n));
}

// The names must stay in the order in which AppendRow writes the values: nothing checks them
// against each other, and a field added in one place only would shift the columns after it.
constexpr std::string_view kHeader =
    "frame,seconds,frameMs,tick,enemies,effects,hazards,events,gen0,gen1,gen2,mainNs,renderNs,"
    "gpuNs,playerLoopNs,simNs,runnerNs,viewNs,snapshotNs,gcNs,presentNs,targetNs,allocatedBytes,"
    "hitNs,spawnNs,deathNs,fxNs,attackNs,otherNs,overlapNs,hazardsNs,playersNs,chainsNs,"
    "reactionsNs,enemyPreparationNs,wallMs,authorityNetworkNs,incrementalGcNs,dashVisualNs,"
    "dashes,utcMs,floor,room,presentationTick,stateSequence,recovery,guestReady,stateAgeMs,"
    "corrections,replacedStates,roomBuildNs,wave,waveCount,waveStartTick,spawnWarnings,"
    "enemySpawns,enemyColdSpawnNs,audioUpdateNs";

void AppendRow(std::string& text, const FrameSpikeProbe::Row& r) {
  const auto i = [&text](std::int64_t v) {
    AppendInt(text, v);
    text += ',';
  };
  const auto f = [&text](double v, int digits) {
    AppendFixed(text, v, digits);
    text += ',';
  };
  i(r.frame);
  f(r.seconds, 6);
  f(r.frameMs, 6);
  // An initializer list needs a single element type, so the narrower fields are widened to 64
  // bits.
  for (std::int64_t v : {std::int64_t{r.tick},
                         std::int64_t{r.enemies},
                         std::int64_t{r.effects},
                         std::int64_t{r.hazards},
                         std::int64_t{r.events},
                         std::int64_t{r.gen0},
                         std::int64_t{r.gen1},
                         std::int64_t{r.gen2},
                         r.main,
                         r.render,
                         r.gpu,
                         r.playerLoop,
                         r.simulation,
                         r.runner,
                         r.view,
                         r.snapshot,
                         r.gc,
                         r.present,
                         r.target,
                         r.alloc,
                         r.hit,
                         r.spawn,
                         r.death,
                         r.fx,
                         r.attack,
                         r.other,
                         r.overlap,
                         r.hazardsTime,
                         r.players,
                         r.chains,
                         r.reactions,
                         r.enemyPreparation})
    i(v);
  f(r.wallMs, 6);
  for (std::int64_t v : {r.authorityNetwork, r.incrementalGc, r.dashVisual, std::int64_t{r.dashes},
                         r.utcMs, std::int64_t{r.floor}, std::int64_t{r.room}})
    i(v);
  f(r.presentationTick, 3);
  for (std::int64_t v :
       {std::int64_t{r.stateSequence}, std::int64_t{r.recovery}, std::int64_t{r.guestReady}})
    i(v);
  f(r.stateAgeMs, 3);
  for (std::int64_t v :
       {r.corrections, r.replacedStates, r.roomBuild, std::int64_t{r.wave},
        std::int64_t{r.waveCount}, std::int64_t{r.waveStartTick}, std::int64_t{r.spawnWarnings},
        std::int64_t{r.enemySpawns}, r.enemyColdSpawn})
    i(v);
  // The last column is written directly because the helpers above end each value with a comma.
  AppendInt(text, r.audioUpdate);
  text += '\n';
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Could not create " + path.string());
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the check so that an error in flushing is noticed too. Empty text still creates
  // the file.
  out.close();
  if (!out) throw std::runtime_error("Could not write " + path.string());
}

// Rows first to end - 1 of the ring, oldest first.
void WriteFrames(const std::filesystem::path& path, const std::vector<FrameSpikeProbe::Row>& rows,
                 std::int64_t first, std::int64_t count, bool ring) {
  std::string text;
  text.reserve(1'048'576);
  text += kHeader;
  text += kLineEnd;
  for (std::int64_t n = 0; n < count; ++n) {
    // Counts rows since the start of the recording; for the ring the remainder gives the slot. A
    // window's saved rows already lie in order from 0 and need none.
    const std::int64_t index = first + n;
    AppendRow(text,
              rows[static_cast<std::size_t>(ring ? index % FrameSpikeProbe::Capacity : index)]);
  }
  WriteText(path, text);
}

}  // namespace

// The position is the counter's identity: Update reads the values by these indices, so 4 is the
// simulation tick and 29 the audio update. Inserting a name in the middle would shift the later
// ones into the wrong columns; a new one belongs at the end, with CounterCount and Update changed
// to match.
const std::array<std::string_view, FrameSpikeProbe::CounterCount> FrameSpikeProbe::Names = {
    platform::EngineCounters::MainThread,
    platform::EngineCounters::RenderThread,
    platform::EngineCounters::Gpu,
    platform::EngineCounters::PlayerLoop,
    "Velmora.SimTick",
    "Velmora.Runner",
    "Velmora.WorldView",
    "Velmora.SnapshotMeasure",
    platform::EngineCounters::FullCollection,
    platform::EngineCounters::PresentWait,
    platform::EngineCounters::TargetFrameWait,
    platform::EngineCounters::AllocatedBytes,
    "Velmora.HitEvent",
    "Velmora.SpawnEvent",
    "Velmora.DeathEvent",
    "Velmora.FxEvent",
    "Velmora.AttackEvent",
    "Velmora.OtherEvent",
    "Velmora.Overlaps",
    "Velmora.Hazards",
    "Velmora.Players",
    "Velmora.ChainEvent",
    "Velmora.ReactionEvent",
    "Velmora.EnemyPreparation",
    "Velmora.AuthorityNetwork",
    platform::EngineCounters::IncrementalCollection,
    "Velmora.DashVisual",
    "Velmora.RoomBuild",
    "Velmora.EnemyColdSpawn",
    "Velmora.AudioUpdate",
};

// The caller owns the probe; the static pointer only refers to it. Finish or the destructor clears
// it, and only if it still points to that probe, so a newer one is left in place.
std::unique_ptr<FrameSpikeProbe> FrameSpikeProbe::BeginRolling() {
  auto probe = std::make_unique<FrameSpikeProbe>();
  probe->Initialize(true);
  _rolling = probe.get();
  return probe;
}

// The ring gets its full size up front, so recording a frame never allocates and each remainder by
// Capacity is a valid slot.
FrameSpikeProbe::FrameSpikeProbe() : _rows(Capacity) {}

FrameSpikeProbe::~FrameSpikeProbe() {
  if (_rolling == this) _rolling = nullptr;
  for (auto& counter : _counters) counter.Dispose();
}

void FrameSpikeProbe::Initialize(bool watchForHitches) {
  _hitchMode = watchForHitches;
  if (watchForHitches) {
    _slowFrame = std::make_unique<HitchWindow>();
    _stateGap = std::make_unique<HitchWindow>();
  }
  // Comes before the recorders are opened by name, since the game's own counters are offered only
  // once their markers exist.
  Markers();
  for (int i = 0; i < CounterCount; ++i) _counters[i] = platform::ProfilerRecorder(Names[i]);
}

std::int64_t FrameSpikeProbe::Value(int index) const noexcept { return _counters[index].Value(); }

// In hitch mode the time comes from the probe's own stopwatch ticks instead of the profiler. At a
// frequency of 10,000,000 a tick is 100 ns, so 25,000 ticks give 2,500,000 ns. Update must read it
// before clearing the ticks.
std::int64_t FrameSpikeProbe::Duration(int index) const noexcept {
  if (!_hitchMode) return Value(index);
  const double ns = 1e9 / static_cast<double>(platform::Stopwatch::Frequency()) *
                    static_cast<double>(_frameTimes[index]);
  return static_cast<std::int64_t>(ns);
}

void FrameSpikeProbe::AfterUpdates(const FrameState& state) {
  // Emptied first, so a frame without a world cannot repeat the state of an earlier one. Its frame
  // number stays 0, which tells Update to record nothing.
  _previous = Row{};
  if (state.World == nullptr) return;
  const sim::SimWorld& world = *state.World;
  Row& row = _previous;
  row.frame = state.Frame;
  row.tick = world.Tick;
  row.seconds = state.Seconds;
  row.enemies = static_cast<std::int32_t>(world.Enemies.size());
  row.effects = static_cast<std::int32_t>(world.Effects.size());
  row.hazards = static_cast<std::int32_t>(world.Hazards.size());
  const std::span<const sim::SimEvent> events = state.Events;
  row.events = static_cast<std::int32_t>(events.size());
  row.utcMs = state.UtcMs;
  if (const sim::RunState* run = world.Run.get()) {
    row.floor = run->Floor;
    row.room = run->Room;
  }
  const double presentation = state.PresentationTick;
  // NaN stands for no presentation tick; the simulation's own tick is used then.
  row.presentationTick = std::isnan(presentation) ? world.Tick : presentation;
  if (const sim::WaveDirector* director = world.Director()) {
    // The column counts waves from one: Wave() of 0 is written as 1. Without a director the start
    // tick is -1, which cannot be mistaken for tick 0.
    row.wave = director->Wave() + 1;
    row.waveCount = director->WaveCount();
    row.waveStartTick = director->WaveStartTick();
  } else {
    row.waveStartTick = -1;
  }
  // guestReady has three values: 1 for a guest that is ready, 0 for one that is not, and -1 for a
  // host or a game without a link. Record looks for state gaps only at 1. The state age is -1
  // without a link, so that 0 can mean a fresh state.
  const AuthorityLink& link = state.Link;
  if (link.Active && link.Guest) {
    row.stateSequence = link.Sequence;
    row.recovery = link.Recovery;
    row.guestReady = link.Ready ? 1 : 0;
  } else {
    row.stateSequence = link.Active ? link.Sequence : 0;
    row.recovery = 0;
    row.guestReady = -1;
  }
  row.stateAgeMs = link.Active ? link.StateAgeMs : -1;
  row.corrections = link.Corrections;
  row.replacedStates = link.Active ? link.ReplacedStates : 0;
  for (const sim::SimEvent& event : events) {
    if (event.Type == sim::SimEventType::EnemySpawned) ++row.enemySpawns;
    if (event.Type == sim::SimEventType::PlayerDashed) ++row.dashes;
    if (event.Type == sim::SimEventType::SpawnWarning) ++row.spawnWarnings;
  }
}

void FrameSpikeProbe::Update(double unscaledDeltaSeconds, bool focused) {
  if (_closed) return;
  const std::int64_t now = platform::Stopwatch::Timestamp();
  const std::int64_t before = _lastFrameStart;
  _lastFrameStart = now;
  // The first call has no earlier start to measure from, and a frame without a world has no state.
  // The ticks gathered meanwhile are dropped, or they would be added to the next recorded row.
  if (_previous.frame == 0 || before == 0) {
    _frameTimes.fill(0);
    return;
  }
  // The copy pairs the state of the frame that has just ended with the times read now.
  Row row = _previous;
  row.frameMs = unscaledDeltaSeconds * 1000.0;
  // Measured from one Update to the next by the stopwatch, apart from the engine's delta. With a
  // frequency of 10,000,000, a difference of 250,000 ticks gives 25 ms.
  row.wallMs = static_cast<double>(now - before) * 1000.0 /
               static_cast<double>(platform::Stopwatch::Frequency());
  row.main = Value(0);
  row.render = Value(1);
  row.gpu = Value(2);
  row.playerLoop = Value(3);
  row.simulation = Duration(4);
  row.runner = Duration(5);
  row.view = Duration(6);
  row.snapshot = Value(7);
  row.gc = Value(8);
  row.present = Value(9);
  row.target = Value(10);
  row.alloc = Value(11);
  row.hit = Value(12);
  row.spawn = Value(13);
  row.death = Value(14);
  row.fx = Value(15);
  row.attack = Value(16);
  row.other = Value(17);
  row.overlap = Value(18);
  row.hazardsTime = Value(19);
  row.players = Value(20);
  row.chains = Value(21);
  row.reactions = Value(22);
  row.enemyPreparation = Duration(23);
  row.authorityNetwork = Duration(24);
  row.incrementalGc = Value(25);
  row.dashVisual = Value(26);
  row.roomBuild = Duration(27);
  row.enemyColdSpawn = Duration(28);
  row.audioUpdate = Duration(29);
  _frameTimes.fill(0);
  Record(row, focused);
}

// The row is stored before the count goes up, so the windows find the newest row at written - 1.
// Once the ring is full each row replaces the oldest.
void FrameSpikeProbe::Record(const Row& row, bool focused) {
  _rows[static_cast<std::size_t>(_written % Capacity)] = row;
  ++_written;
  if (!_slowFrame) return;
  // Frames in the background or outside a floor do not count as hitches. A frame qualifies from
  // 100 ms and a guest's state age from 200 ms; otherwise the severity is 0. The windows are still
  // called then, because they also wait for the rows that follow a trigger.
  const bool inRun = focused && row.floor > 0;
  _slowFrame->Observe(inRun && row.wallMs >= 100 ? row.wallMs : 0, _written, _rows);
  _stateGap->Observe(inRun && row.guestReady == 1 && row.stateAgeMs >= 200 ? row.stateAgeMs : 0,
                     _written, _rows);
}

void FrameSpikeProbe::Finish(const std::string& summaryPath) {
  if (_closed) return;
  _closed = true;
  if (_rolling == this) _rolling = nullptr;
  std::filesystem::path folder = std::filesystem::path(summaryPath).parent_path();
  // A bare file name has no parent path; the files then go to the current folder.
  if (folder.empty()) folder = ".";
  WriteText(folder / "sim-paths.csv", {});
  std::string text;
  text += "simPaths schema=1 enabled=False timestampFrequency=";
  AppendInt(text, platform::Stopwatch::Frequency());
  text += " capacity=2048 rows=0 droppedTicks=0 phaseTimes=exclusive operationTimes=inclusive";
  text += kLineEnd;
  text += _hitchMode ? "runtimeTimers=True" : "runtimeTimers=False";
  text += kLineEnd;
  for (int i = 0; i < CounterCount; ++i) {
    text += Names[i];
    // Validity is asked while the recorders are still open; they are disposed of only after this
    // list is written.
    text += _counters[i].Valid() ? " valid=True" : " valid=False";
    text += kLineEnd;
  }
  WriteText(folder / "frame-spike-counters.txt", text);
  for (auto& counter : _counters) counter.Dispose();
  // After Capacity + 5 frames the oldest row kept is number 5, and Capacity rows are written from
  // there: the last, number Capacity + 4, lies in slot 4. Before the ring is full, it starts at 0
  // and writes just the rows there are.
  WriteFrames(folder / "frame-spikes.csv", _rows, std::max<std::int64_t>(0, _written - Capacity),
              std::min<std::int64_t>(_written, Capacity), true);
  if (_hitchMode) {
    _slowFrame->Export((folder / "longest-frame.csv").string(), _written, _rows);
    _stateGap->Export((folder / "longest-state-gap.csv").string(), _written, _rows);
  }
}

// Builds one marker per event type on the first call, using the number where a type has no name.
// PassiveProc has to remain the highest value: at() throws for a type beyond it.
const platform::ProfilerMarker& FrameSpikeProbe::TypeTiming(sim::SimEventType type) {
  static const std::vector<platform::ProfilerMarker> markers = [] {
    constexpr int last = static_cast<int>(sim::SimEventType::PassiveProc);
    std::vector<platform::ProfilerMarker> made;
    made.reserve(last + 1);
    for (int value = 0; value <= last; ++value) {
      const std::string_view name = sim::NameOf(static_cast<sim::SimEventType>(value));
      made.emplace_back("Velmora.Event." +
                        (name.empty() ? std::to_string(value) : std::string(name)));
    }
    return made;
  }();
  return markers.at(static_cast<std::size_t>(static_cast<std::int32_t>(type)));
}

// Sorts event types into the few groups that have a counter of their own. A type not listed here
// is timed as Other.
FrameSpikeProbe::Marker FrameSpikeProbe::EventTiming(sim::SimEventType type) noexcept {
  using T = sim::SimEventType;
  switch (type) {
    case T::EffectSpawned:
    case T::EffectEnded:
      return Marker::Fx;
    case T::EnemySpawned:
      return Marker::Spawn;
    case T::EnemyHit:
      return Marker::Hit;
    case T::EnemyDied:
      return Marker::Death;
    case T::EnemyExploded:
    case T::Reaction:
    case T::PlayerExploded:
      return Marker::Reactions;
    case T::TelegraphStarted:
    case T::EnemyAttacked:
      return Marker::Attack;
    case T::ArcStruck:
    case T::ShockSpread:
    case T::PlayerShockSpread:
      return Marker::Chains;
    default:
      return Marker::Other;
  }
}

// Keeps the rows around the worst moment seen so far, with room for those before it, the trigger
// itself and those after it.
FrameSpikeProbe::HitchWindow::HitchWindow() : _saved(Before + 1 + After) {}

void FrameSpikeProbe::HitchWindow::Observe(double severity, std::int64_t written,
                                           const std::vector<Row>& rows) {
  // Only a strictly worse value triggers. The peak is kept after saving, so after 150 ms a later
  // 130 is ignored while 200 replaces the saved rows. A worse frame during the wait moves the
  // trigger and starts the wait again.
  if (severity > _peak) {
    _peak = severity;
    _trigger = written - 1;
  }
  // Saves once the last following row exists. For a trigger at row 40 that is row 40 + After,
  // present when written reaches 41 + After.
  if (_trigger >= 0 && _trigger + After < written) Save(written, rows);
}

void FrameSpikeProbe::HitchWindow::Save(std::int64_t written, const std::vector<Row>& rows) {
  // Both ends are clamped: a trigger at row 3 has at most three rows before it, and a recording
  // that stops early has fewer after it. The rows are copied out because the ring will reuse their
  // slots.
  const std::int64_t first = std::max<std::int64_t>(0, _trigger - Before);
  const std::int64_t end = std::min<std::int64_t>(written, _trigger + After + 1);
  for (std::int64_t i = first; i < end; ++i)
    _saved[static_cast<std::size_t>(i - first)] = rows[static_cast<std::size_t>(i % Capacity)];
  _count = static_cast<int>(end - first);
  // Ends the wait, so the window is not saved again until a worse value comes.
  _trigger = -1;
}

bool FrameSpikeProbe::HitchWindow::Export(const std::string& path, std::int64_t written,
                                          const std::vector<Row>& rows) {
  // A hitch near the end may still be waiting for its following rows; it is saved with those there
  // are. If nothing ever triggered, no file is written and the result is false.
  if (_trigger >= 0) Save(written, rows);
  if (_count <= 0) return false;
  WriteFrames(path, _saved, 0, _count, false);
  return true;
}

}  // namespace game

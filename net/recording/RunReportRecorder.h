#pragma once
// Watches one run on the peer that steps the simulation and turns what
// happens into its end-of-run report. Read takes each tick's events right
// after the step; the recorder keeps a damage tally, a record per player,
// who applied each status an enemy has now and a checkpoint per room,
// recaptures the builds whenever something may have changed them, and
// freezes the report on the tick the run is over. From then on Read does
// nothing and Report answers copies of the frozen report.
//
// A hub world or a practice run is never recorded (CanRecord).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "net/recording/RunReport.h"
#include "net/recording/RunTally.h"
#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"

namespace sim {
class RunState;
class SimWorld;
}  // namespace sim

namespace net {

class RunReportRecorder {
 public:
  // A player's display name; none falls back to "Player {id}".
  using NameLookup = std::function<std::optional<std::string>(int playerId)>;

  // The world must outlive the recorder. Throws ArgumentNullException
  // ("world") without a world, ArgumentException ("world") without a run or
  // in practice, and ArgumentException ("runId") for a blank run id. The
  // name and effect lookups may be empty; the effect lookup should also find
  // the effects that ended in the tick being read.
  RunReportRecorder(const sim::SimWorld* world, std::string version, std::string runId,
                    NameLookup playerName, RunTally::EffectLookup findEffect);

  // On a game loop: reads every tick's events as the loop's after-step
  // hook hands them over, and finds effects through the loop (ended ones
  // included). Throws ArgumentNullException ("loop") without a loop. Loop
  // offers World(), FindEffect(id) and AfterStep's Add and Remove.
  template <class Loop>
  RunReportRecorder(Loop* loop, std::string version, std::string runId, NameLookup playerName)
      : RunReportRecorder(WorldOf(loop), std::move(version), std::move(runId),
                          std::move(playerName), [loop](int id) { return loop->FindEffect(id); }) {
    const int hook =
        loop->AfterStep.Add([this](std::span<const sim::SimEvent> events) { Read(events); });
    _unsubscribe = [loop, hook] { loop->AfterStep.Remove(hook); };
  }

  RunReportRecorder(const RunReportRecorder&) = delete;
  RunReportRecorder& operator=(const RunReportRecorder&) = delete;
  ~RunReportRecorder() { Dispose(); }

  // Leaves the loop's after-step hook; nothing for a recorder made on a
  // world. The loop must still be alive.
  void Dispose();

  static bool CanRecord(const sim::RunState* run) noexcept;

  // One tick's events, in emission order. A tick already read is ignored.
  void Read(std::span<const sim::SimEvent> events);

  // The final report has been frozen.
  bool Closed() const noexcept { return _frozen.has_value(); }

  // A copy of the frozen report, or before the run is over one built now.
  RunReport Report();
  RunReport Snapshot() { return Report(); }

 private:
  RunReportPlayer& Player(std::int32_t id);
  void CaptureBuilds();
  void CaptureStatuses();
  void Own(int enemyId, sim::StatusKind status, int owner);
  std::vector<RunReportPlayer> Players();
  void SaveCheckpoint(std::int32_t floor, std::int32_t room, std::int32_t tick, bool cleared);
  RunReport BuildReport();

  template <class Loop>
  static const sim::SimWorld* WorldOf(Loop* loop) {
    if (loop == nullptr) throw sim::ArgumentNullException("loop");
    return &loop->World();
  }

  std::function<void()> _unsubscribe;
  // Never null; a world keeps its run once it has one.
  const sim::SimWorld* _world = nullptr;
  NameLookup _name;
  RunTally::EffectLookup _findEffect;
  RunTally::OrbitOwnerLookup _orbitOwner;
  RunTally _tally;
  std::map<std::int32_t, RunReportPlayer> _players;
  // The unattributed record, made with the recorder and kept aside until
  // something is first credited to nobody (a chill mid-fight), so it joins
  // the players without a record made then; a report without it lists none.
  std::map<std::int32_t, RunReportPlayer>::node_type _unattributed;
  void Fill(RunReportPlayer& record, std::int32_t id);
  // Who applied each status an enemy has now: (enemy id, status) to player
  // id, sorted by key; a flat list with room for a crowded fight's, so
  // statuses coming and going allocate nothing.
  struct StatusOwner {
    std::pair<int, sim::StatusKind> Key;
    int Owner = 0;
  };
  static constexpr std::size_t StatusOwnerRoom = 256;
  std::vector<StatusOwner>::iterator OwnerAt(std::pair<int, sim::StatusKind> key);
  std::vector<StatusOwner> _statusOwners;
  std::vector<RunReportCheckpoint> _checkpoints;
  std::string _version;
  std::string _id;
  std::int32_t _coverage = 0;
  std::int32_t _lastTick = -1;
  std::int32_t _floor = 0;
  std::int32_t _room = 0;
  std::int32_t _clearedFloor = 0;
  std::int32_t _clearedRoom = 0;
  bool _roomCleared = false;
  std::optional<RunReport> _frozen;
  std::string _endedUtc;
};

}  // namespace net

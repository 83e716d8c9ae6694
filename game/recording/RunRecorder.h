#pragma once
// Turns a run being played into a recording: the game loop hands it each
// tick's commands before the step (Step) and the world after it (Stepped);
// RunEdits reports arrivals, removals and seat claims made between ticks.
// Records gather in a reused buffer; every 300th tick, at the run's end and
// when the recording is closed they go to the sink as a chunk that ends with
// a checkpoint. Any failure stops the recording quietly, keeping its text in
// Failure; the run itself is never disturbed. One thread only: the one that
// steps the world.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "game/recording/IRunRecordingSink.h"
#include "net/authority/host/IAuthorityRunEdits.h"
#include "net/recording/RunRecordWriter.h"
#include "net/recording/RunRecordingFormat.h"
#include "sim/core/PlayerCommand.h"

namespace sim {
class SimWorld;
class Simulation;
struct PlayerState;
}  // namespace sim

namespace game {

class RunRecorder {
 public:
  // Hands the encoded header to the sink at once; a null sink throws
  // ArgumentNullException("sink"). The recorder owns the sink.
  RunRecorder(const net::RunRecordingHeader& header, std::unique_ptr<IRunRecordingSink> sink);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  // The recorder attached to a world (the table does not own it), or null.
  static std::shared_ptr<RunRecorder> For(const sim::SimWorld* world);
  static void Attach(const sim::SimWorld& world, const std::shared_ptr<RunRecorder>& recorder);
  static void Detach(const sim::SimWorld* world);

  void Step(std::span<const sim::PlayerCommand> commands);
  void Stepped(const sim::SimWorld& world);
  void Arrived(std::int32_t actorId, sim::ClassId cls);
  void Removed(std::int32_t actorId);
  void Seat(const net::RunRecordingSeat& seat);
  // Writes the end only once the world's run is over.
  void Ended(const sim::SimWorld& world);
  // Flushes what is pending and writes a Closed end while active; always
  // detaches.
  void Close(const sim::SimWorld& world);

  bool Active() const noexcept { return _active; }
  // The text of the failure that stopped the recording, else none.
  const std::optional<std::string>& Failure() const noexcept { return _failure; }

  // Tests: the records not yet handed to the sink, and the sink.
  const net::RunRecordWriter& Records() const noexcept { return _records; }
  const IRunRecordingSink& Sink() const noexcept { return *_sink; }

 private:
  template <class Write>
  void Guarded(Write&& write, bool testSink = true);
  void Flush(const sim::SimWorld& world);
  void Finish(const sim::SimWorld& world);
  void Fail(std::string why);
  void Dispose() noexcept;

  std::unique_ptr<IRunRecordingSink> _sink;
  net::RunRecordWriter _records;
  bool _active = true;
  std::optional<std::string> _failure;
};

// The edits of a running run that also reach its recording.
namespace RunEdits {

// Errors of the simulation propagate, and then nothing is recorded.
sim::PlayerState& Arrive(sim::Simulation& simulation, std::int32_t actorId, sim::ClassId cls);
// False, with nothing recorded, when nobody was removed. A removal that
// ends the run also ends its recording.
bool Remove(sim::SimWorld& world, std::int32_t actorId);

}  // namespace RunEdits

// The authority host's edits of its bound world, recorded as the runner's
// own are, so a party run's recording replays what the host stepped.
class RecordedRunEdits final : public net::IAuthorityRunEdits {
 public:
  sim::PlayerState& Arrive(sim::Simulation& simulation, std::int32_t actorId,
                           sim::ClassId cls) override;
  bool Remove(sim::SimWorld& world, std::int32_t actorId) override;
  void Seat(const sim::SimWorld& world, std::int32_t seatId, std::int32_t actorId,
            bool bot) override;
};

}  // namespace game

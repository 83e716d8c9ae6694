/*
 * Verify drives the whole replay: it starts a simulation from the header's seeds and hands each
 * chunk the reader inflates to a single Replay object, so the limits and flags that span chunks
 * carry over. Replay throws IllegalRecordException for a record that may not stand where it does,
 * but reports a disagreeing checkpoint through Mismatch. Verdicts are finished in Done, which
 * fills them from the world as far as it was replayed. Verify, Replay and Done share one table of
 * occupants, keyed by actor id, which becomes the verdict's list only in Done.
 */
#include "net/recording/RunVerifier.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>

#include "net/recording/RunRecordParser.h"
#include "net/recording/RunRecordingReader.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace net {

std::string_view NameOf(RunVerdictKind kind) noexcept {
  switch (kind) {
    case RunVerdictKind::Verified:
      return "Verified";
    case RunVerdictKind::Incomplete:
      return "Incomplete";
    case RunVerdictKind::CheckpointMismatch:
      return "CheckpointMismatch";
    case RunVerdictKind::StartMismatch:
      return "StartMismatch";
    case RunVerdictKind::IllegalRecord:
      return "IllegalRecord";
    case RunVerdictKind::Corrupt:
      return "Corrupt";
    case RunVerdictKind::UnknownFormat:
      return "UnknownFormat";
    case RunVerdictKind::FingerprintMismatch:
      return "FingerprintMismatch";
  }
  // Reached only by a value outside the enum, since every named kind returns above.
  return "";
}

namespace RunVerifier {
namespace {

using Table = std::map<std::int32_t, RunOccupancy>;

// Called only with a status that ended the reading badly: Ok and End are handled before it, and
// default would make them Corrupt. A recording that merely stops short is Incomplete, not Corrupt.
RunVerdictKind ReadFailure(RunRecordingReadStatus status) {
  switch (status) {
    case RunRecordingReadStatus::Truncated:
      return RunVerdictKind::Incomplete;
    case RunRecordingReadStatus::UnknownFormat:
      return RunVerdictKind::UnknownFormat;
    default:
      return RunVerdictKind::Corrupt;
  }
}

// The first mention of an actor makes its entry, and writing the id each time means a new entry
// does not keep the default 0. Map references stay good while other entries are added.
RunOccupancy& Occupant(Table& table, std::int32_t actorId) {
  RunOccupancy& occupant = table[actorId];
  occupant.ActorId = actorId;
  return occupant;
}

// Overwrites kind and claimed id but leaves the spans alone, so a later seat record for the same
// actor replaces the claim and keeps the history of presence.
void Claim(Table& table, const RunRecordingSeat& seat) {
  RunOccupancy& occupant = Occupant(table, seat.ActorId);
  occupant.Kind = seat.Kind;
  occupant.ClaimedPlayerId = seat.ClaimedPlayerId;
}

// Ends the last span only if it is still open. A player removed at tick 250 keeps To = 250 when
// Done closes everyone at tick 900, and an actor without spans is left as it is.
void Close(RunOccupancy& occupant, std::int32_t tick) {
  if (!occupant.Spans.empty() && occupant.Spans.back().To == -1) occupant.Spans.back().To = tick;
}

// Keeps the furthest room cleared, comparing floors first: after floor 2 room 1, clearing floor 1
// room 9 changes nothing, while floor 2 room 3 moves it on.
void Cleared(RunVerdict& verdict, const sim::RunState& run) {
  if (run.Floor > verdict.ClearedFloor ||
      (run.Floor == verdict.ClearedFloor && run.Room > verdict.ClearedRoom)) {
    verdict.ClearedFloor = run.Floor;
    verdict.ClearedRoom = run.Room;
  }
}

// Without a simulation only the kind and detail are set, and the fields about the world keep their
// defaults. With one, they describe the last replayed state, whatever the verdict.
RunVerdict& Done(RunVerdict& verdict, RunVerdictKind kind, const sim::Simulation* simulation,
                 Table& table, std::string detail) {
  verdict.Kind = kind;
  verdict.Detail = std::move(detail);
  if (simulation == nullptr) return verdict;
  const sim::SimWorld& world = simulation->World();
  // Must come before the copy below, or actors still present would be listed with To = -1.
  for (auto& [actor, occupant] : table) Close(occupant, world.Tick);
  verdict.Occupancy.clear();
  // The map is walked in key order, which gives the list its order by actor id.
  for (auto& [actor, occupant] : table) verdict.Occupancy.push_back(occupant);
  verdict.FinalHash = WorldHash::Of(world);
  verdict.AvatarAlive = std::any_of(world.Players.begin(), world.Players.end(),
                                    [](const auto& player) { return player->Alive(); });
  if (world.Run != nullptr) {
    verdict.RunOver = world.Run->Over;
    verdict.ElapsedTicks = world.Run->SurvivedTicks(world.Tick);
    verdict.Floor = world.Run->Floor;
    verdict.Room = world.Run->Room;
  }
  return verdict;
}

namespace F = RunRecordingFormat;

// Every header seat names a starting player of the replayed run, once, under
// a seat id of its own.
void CheckSeats(const sim::SimWorld& world, const std::vector<RunRecordingSeat>& seats) {
  for (std::size_t i = 0; i < seats.size(); ++i) {
    const RunRecordingSeat& seat = seats[i];
    bool known = seat.SeatId >= 1 && seat.Kind <= RunSeatKind::Bot &&
                 world.FindPlayer(seat.ActorId) != nullptr;
    // Compares with the earlier seats only, which meets each pair once, and stops at the first
    // clash because known turns false.
    for (std::size_t j = 0; known && j < i; ++j)
      known = seats[j].SeatId != seat.SeatId && seats[j].ActorId != seat.ActorId;
    if (!known)
      throw IllegalRecordException("The header's " + seat.ToString() + " is no seat of the run.");
  }
}

// Applies records to the simulation in the order they were written. One object serves the whole
// recording: the edits since the last step and the checkpoint flag run on across chunk borders,
// while the step and edit counts of a chunk start at 0 in each call of Chunk.
class Replay {
 public:
  Replay(RunVerdict& verdict, Table& table, IRunReplayObserver* observer)
      : _verdict(verdict), _table(table), _observer(observer) {}

  // The records of one inflated chunk.
  void Chunk(sim::Simulation& simulation, const std::vector<std::uint8_t>& chunk) {
    sim::SimWorld& world = simulation.World();
    int steps = 0;
    int chunkEdits = 0;
    std::size_t offset = 0;
    while (offset < chunk.size()) {
      // The record's first byte, kept for the messages because TryRead moves offset on.
      const std::size_t at = offset;
      if (!RunRecordParser::TryRead(chunk, chunk.size(), offset, _record))
        throw IllegalRecordException("An unreadable record at byte " + std::to_string(at) +
                                     " of a chunk.");
      if (_record.Kind == RunRecordKind::Arrive || _record.Kind == RunRecordKind::Remove ||
          _record.Kind == RunRecordKind::Seat) {
        // Counted before the record is applied, so the edit over the limit never touches the
        // world; exactly MaxEditsBetweenSteps edits still pass.
        if (++_editsSinceStep > F::MaxEditsBetweenSteps)
          throw IllegalRecordException("More than " + std::to_string(F::MaxEditsBetweenSteps) +
                                       " edit records between two steps, at byte " +
                                       std::to_string(at) + " of a chunk.");
        if (++chunkEdits > F::MaxEditsPerChunk)
          throw IllegalRecordException("More than " + std::to_string(F::MaxEditsPerChunk) +
                                       " edit records in a chunk, at byte " + std::to_string(at) +
                                       " of a chunk.");
        // After an edit the next checkpoint is no longer a repeat, so one is allowed again.
        _checkpointed = false;
      }
      switch (_record.Kind) {
        case RunRecordKind::Step:
          // Checked before the step, so an illegal command never reaches the simulation.
          Commands(world, at);
          Step(simulation, steps);
          _editsSinceStep = 0;
          _checkpointed = false;
          break;
        case RunRecordKind::Arrive: {
          // Asked before Arrive, so that it tells whether the actor was a member beforehand and
          // not what the arrival made of it.
          const bool member = world.Run != nullptr && world.Run->For(_record.ActorId) != nullptr;
          try {
            simulation.Arrive(_record.ActorId, _record.Class);
          } catch (const std::exception& e) {
            // Rethrown as an illegal record, because the general handler in Verify would call the
            // failure Corrupt.
            throw IllegalRecordException("Arrival of actor " + std::to_string(_record.ActorId) +
                                         ": " + e.what());
          }
          Occupant(_table, _record.ActorId)
              .Spans.push_back(RunPresence{.From = world.Tick, .To = -1, .Rejoin = member});
          break;
        }
        case RunRecordKind::Remove:
          if (!world.RemovePlayer(_record.ActorId))
            throw IllegalRecordException("Removal of absent actor " +
                                         std::to_string(_record.ActorId) + ".");
          // The entry stays in the table with its span closed; a later arrival of the same actor
          // adds a second span.
          Close(Occupant(_table, _record.ActorId), world.Tick);
          break;
        case RunRecordKind::Seat:
          // Asks for membership of the run, not for presence in the world as the header's seats
          // are asked.
          if (_record.Seat.SeatId < 1 || world.Run == nullptr ||
              world.Run->For(_record.Seat.ActorId) == nullptr)
            throw IllegalRecordException("A seat record for " + _record.Seat.ToString() +
                                         ", no seat of the run, at byte " + std::to_string(at) +
                                         " of a chunk.");
          Claim(_table, _record.Seat);
          break;
        case RunRecordKind::Checkpoint:
          // One checkpoint per replayed state: hashing the world is the
          // costly part, so a run of them is refused before it is paid for.
          if (_checkpointed)
            throw IllegalRecordException("A second checkpoint at tick " +
                                         std::to_string(world.Tick) + ", at byte " +
                                         std::to_string(at) + " of a chunk.");
          _checkpointed = true;
          // The ticks are compared first, so a checkpoint for another tick fails without the world
          // being hashed.
          if (_record.Tick != world.Tick || _record.Hash != WorldHash::Of(world)) {
            _mismatch = "Checkpoint " + std::to_string(_record.Tick) +
                        " does not match the replayed world.";
            // Returns instead of throwing, so Verify can tell a mismatch from an illegal record.
            // The rest of the chunk is not read, and the world stays at the tick that disagreed.
            return;
          }
          break;
      }
    }
    // Of two neighbouring chunks at least one must step. Step, edits only, step is accepted; two
    // chunks of edits in a row are refused at the end of the second.
    if (steps > 0) {
      _steplessChunks = 0;
    } else if (++_steplessChunks > 1) {
      throw IllegalRecordException("A second chunk without a step.");
    }
  }

  // Set when a checkpoint disagreed; the replay stops there.
  const std::string& Mismatch() const noexcept { return _mismatch; }

 private:
  // Every command is a present player's, one per player and step.
  void Commands(const sim::SimWorld& world, std::size_t at) {
    // Holds the players already commanded in this step; clearing keeps its storage for the next
    // one.
    _commanded.clear();
    for (const sim::PlayerCommand& command : _record.Commands) {
      const std::int32_t player = command.PlayerId;
      if (world.FindPlayer(player) == nullptr)
        throw IllegalRecordException("A command for absent actor " + std::to_string(player) +
                                     " in the step at byte " + std::to_string(at) + " of a chunk.");
      if (std::find(_commanded.begin(), _commanded.end(), player) != _commanded.end())
        throw IllegalRecordException("Two commands for actor " + std::to_string(player) +
                                     " in the step at byte " + std::to_string(at) + " of a chunk.");
      _commanded.push_back(player);
    }
  }

  // Both refusals come before the simulation is stepped, so the verdict then describes the state
  // after the last legal step.
  void Step(sim::Simulation& simulation, int& steps) {
    const sim::SimWorld& world = simulation.World();
    if (world.Run != nullptr && world.Run->Over)
      throw IllegalRecordException("A step after the run is over.");
    // Tested before the increment: ChunkTicks steps fit in a chunk and the next one is refused.
    if (steps == RunRecordingFormat::ChunkTicks)
      throw IllegalRecordException("A chunk of more than " +
                                   std::to_string(RunRecordingFormat::ChunkTicks) + " steps.");
    ++steps;
    const std::vector<sim::SimEvent> events = simulation.Step(_record.Commands);
    // Counted only once the step has returned, so a step that throws is not included.
    ++_verdict.ReplayedTicks;
    // Floor and room are taken from the run as it stands after the whole step, not from the event.
    for (const sim::SimEvent& e : events)
      if (e.Type == sim::SimEventType::RoomCleared && world.Run != nullptr)
        Cleared(_verdict, *world.Run);
    // The events live only until this method returns; an observer that needs them later must copy
    // them.
    if (_observer != nullptr) _observer->Stepped(world, events);
  }

  RunVerdict& _verdict;
  Table& _table;
  IRunReplayObserver* _observer;
  RunRecord _record;  // reused: a step's commands keep their storage
  std::vector<std::int32_t> _commanded;
  // Empty as long as no checkpoint has disagreed, which is what Verify tests after each chunk.
  std::string _mismatch;
  int _editsSinceStep = 0;
  // Chunks without a step in a row; a chunk that steps sets it back to 0.
  int _steplessChunks = 0;
  bool _checkpointed = false;  // no step or edit since the last checkpoint
};

}  // namespace

RunVerdict Verify(std::istream& recording, const FingerprintFilter& acceptFingerprint,
                  IRunReplayObserver* observer) {
  RunVerdict verdict;
  Table table;
  // Declared outside the try so that the handlers can still fill the verdict from the world
  // reached. It is null until the header has passed its first checks.
  std::unique_ptr<sim::Simulation> simulation;
  try {
    RunRecordingReader reader(recording);
    std::optional<RunRecordingHeader> header;
    const RunRecordingReadStatus read = reader.ReadHeader(header);
    if (read != RunRecordingReadStatus::Ok)
      return Done(verdict, ReadFailure(read), nullptr, table, "The header could not be read.");
    // Stored before the filter runs, so a FingerprintMismatch verdict still carries the header.
    verdict.Header = header;
    if (acceptFingerprint && !acceptFingerprint(header->Fingerprint))
      return Done(verdict, RunVerdictKind::FingerprintMismatch, nullptr, table,
                  "Fingerprint '" + header->Fingerprint + "' is not this verifier's.");

    if (header->BuildKind > RunBuildKind::Editor)
      throw IllegalRecordException("The header's build kind " +
                                   std::to_string(static_cast<int>(header->BuildKind)) +
                                   " is not defined.");
    simulation = std::make_unique<sim::Simulation>(nullptr, header->WorldSeed);
    sim::RunState& run = simulation->StartRun(header->RunSeed, header->Classes);
    sim::SimWorld& world = simulation->World();
    // Needs the started run, because the seats are looked up among its players.
    CheckSeats(world, header->Seats);
    // Bots are marked before the start hash is taken below, so it is the world with this done that
    // is compared.
    for (const RunRecordingSeat& seat : header->Seats)
      if (seat.Kind == RunSeatKind::Bot) run.SetBotActor(seat.ActorId);
    if (WorldHash::Of(world) != header->StartHash)
      return Done(verdict, RunVerdictKind::StartMismatch, simulation.get(), table,
                  "The start world does not match the header's hash.");

    // Filled only after the start hash has matched, so a StartMismatch verdict lists no occupants.
    // To keeps its default of -1, which marks the player as present.
    for (const auto& player : world.Players)
      Occupant(table, player->Id).Spans.push_back(RunPresence{.From = run.StartTick});
    for (const RunRecordingSeat& seat : header->Seats) Claim(table, seat);
    // If Started throws, Ended is not called, since the guard below does not exist yet.
    if (observer != nullptr) observer->Started(*simulation);
    // Left on every way out of the replay, before the simulation it reads is destroyed.
    struct EndedOnLeaving {
      IRunReplayObserver* Observer;
      const sim::SimWorld& World;
      // On a return this runs after Done has filled the verdict; on an exception it runs while the
      // stack unwinds, before the handler calls Done.
      ~EndedOnLeaving() {
        if (Observer != nullptr) Observer->Ended(World);
      }
    } ended{observer, world};

    Replay replay(verdict, table, observer);
    // Declared outside the loop because the checks after it still read the last frame.
    RunRecordingFrame frame;
    RunRecordingReadStatus status;
    while ((status = reader.Next(frame)) == RunRecordingReadStatus::Ok) {
      replay.Chunk(*simulation, *frame.Chunk);
      if (!replay.Mismatch().empty()) {
        verdict.FirstMismatchTick = world.Tick;
        return Done(verdict, RunVerdictKind::CheckpointMismatch, simulation.get(), table,
                    replay.Mismatch());
      }
    }
    // Must come before ReadFailure, which would turn a Truncated status into Incomplete although
    // the end frame had been reached.
    if (frame.Type == RunRecordingFrameType::End && status != RunRecordingReadStatus::End)
      return Done(verdict, RunVerdictKind::Corrupt, simulation.get(), table,
                  "Bytes follow the end frame.");
    if (status == RunRecordingReadStatus::End) {
      if (frame.EndReason > RunEndReason::Closed)
        throw IllegalRecordException("An end record of undefined reason " +
                                     std::to_string(static_cast<int>(frame.EndReason)) + ".");
      // Set before the comparison, so a mismatch at the end still reports the reason the recording
      // gave.
      verdict.EndReason = frame.EndReason;
      if (frame.EndTick != world.Tick || frame.EndHash != WorldHash::Of(world)) {
        verdict.FirstMismatchTick = world.Tick;
        return Done(verdict, RunVerdictKind::CheckpointMismatch, simulation.get(), table,
                    "The end record does not match the replayed world.");
      }
      // The reason is a claim about the replayed run, bound like its hash.
      const bool over = world.Run != nullptr && world.Run->Over;
      // The two must agree both ways: a run that is over needs RunOver, and one that is not needs
      // another reason.
      if (over != (frame.EndReason == RunEndReason::RunOver))
        throw IllegalRecordException(over
                                         ? "The end record says Closed, but the run is over."
                                         : "The end record says RunOver, but the run is not over.");
      return Done(verdict, RunVerdictKind::Verified, simulation.get(), table, {});
    }
    return Done(verdict, ReadFailure(status), simulation.get(), table,
                "The recording stops early (" + std::string(NameOf(status)) + ").");
  } catch (const IllegalRecordException& e) {
    // Stays -1 when the record was refused before a simulation existed, as with an undefined build
    // kind.
    verdict.FirstMismatchTick = simulation != nullptr ? simulation->World().Tick : -1;
    return Done(verdict, RunVerdictKind::IllegalRecord, simulation.get(), table, e.Message());
  } catch (const std::exception& e) {
    // Exceptions thrown by the reader or by a simulation step end here, with the world's state
    // reported if there is one.
    return Done(verdict, RunVerdictKind::Corrupt, simulation.get(), table, e.what());
  } catch (...) {
    return Done(verdict, RunVerdictKind::Corrupt, simulation.get(), table,
                "The replay failed for an unknown reason.");
  }
}

}  // namespace RunVerifier
}  // namespace net

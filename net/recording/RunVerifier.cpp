#include "net/recording/RunVerifier.h"

#include <exception>
#include <map>
#include <memory>

#include "net/recording/RunRecordParser.h"
#include "net/recording/RunRecordingReader.h"
#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"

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
  return "";
}

namespace RunVerifier {
namespace {

using Table = std::map<std::int32_t, RunOccupancy>;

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

RunOccupancy& Occupant(Table& table, std::int32_t actorId) {
  RunOccupancy& occupant = table[actorId];
  occupant.ActorId = actorId;
  return occupant;
}

void Claim(Table& table, const RunRecordingSeat& seat) {
  RunOccupancy& occupant = Occupant(table, seat.ActorId);
  occupant.Kind = seat.Kind;
  occupant.ClaimedPlayerId = seat.ClaimedPlayerId;
}

void Close(RunOccupancy& occupant, std::int32_t tick) {
  if (!occupant.Spans.empty() && occupant.Spans.back().To == -1) occupant.Spans.back().To = tick;
}

void Cleared(RunVerdict& verdict, const sim::RunState& run) {
  if (run.Floor > verdict.ClearedFloor ||
      (run.Floor == verdict.ClearedFloor && run.Room > verdict.ClearedRoom)) {
    verdict.ClearedFloor = run.Floor;
    verdict.ClearedRoom = run.Room;
  }
}

RunVerdict& Done(RunVerdict& verdict, RunVerdictKind kind, const sim::Simulation* simulation,
                 Table& table, std::string detail) {
  verdict.Kind = kind;
  verdict.Detail = std::move(detail);
  if (simulation == nullptr) return verdict;
  const sim::SimWorld& world = simulation->World();
  for (auto& [actor, occupant] : table) Close(occupant, world.Tick);
  verdict.Occupancy.clear();
  for (auto& [actor, occupant] : table) verdict.Occupancy.push_back(occupant);
  verdict.FinalHash = WorldHash::Of(world);
  if (world.Run != nullptr) {
    verdict.RunOver = world.Run->Over;
    verdict.ElapsedTicks = world.Run->SurvivedTicks(world.Tick);
  }
  return verdict;
}

class Replay {
 public:
  Replay(RunVerdict& verdict, Table& table, IRunReplayObserver* observer)
      : _verdict(verdict), _table(table), _observer(observer) {}

  // The records of one inflated chunk.
  void Chunk(sim::Simulation& simulation, const std::vector<std::uint8_t>& chunk) {
    sim::SimWorld& world = simulation.World();
    int steps = 0;
    std::size_t offset = 0;
    while (offset < chunk.size()) {
      const std::size_t at = offset;
      if (!RunRecordParser::TryRead(chunk, chunk.size(), offset, _record))
        throw IllegalRecordException("An unreadable record at byte " + std::to_string(at) +
                                     " of a chunk.");
      switch (_record.Kind) {
        case RunRecordKind::Step:
          Step(simulation, steps);
          break;
        case RunRecordKind::Arrive: {
          const bool member = world.Run != nullptr && world.Run->For(_record.ActorId) != nullptr;
          try {
            simulation.Arrive(_record.ActorId, _record.Class);
          } catch (const std::exception& e) {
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
          Close(Occupant(_table, _record.ActorId), world.Tick);
          break;
        case RunRecordKind::Seat:
          Claim(_table, _record.Seat);
          break;
        case RunRecordKind::Checkpoint:
          if (_record.Tick != world.Tick || _record.Hash != WorldHash::Of(world)) {
            _mismatch = "Checkpoint " + std::to_string(_record.Tick) +
                        " does not match the replayed world.";
            return;
          }
          break;
      }
    }
  }

  // Set when a checkpoint disagreed; the replay stops there.
  const std::string& Mismatch() const noexcept { return _mismatch; }

 private:
  void Step(sim::Simulation& simulation, int& steps) {
    const sim::SimWorld& world = simulation.World();
    if (world.Run != nullptr && world.Run->Over)
      throw IllegalRecordException("A step after the run is over.");
    if (steps == RunRecordingFormat::ChunkTicks)
      throw IllegalRecordException("A chunk of more than " +
                                   std::to_string(RunRecordingFormat::ChunkTicks) + " steps.");
    ++steps;
    const std::vector<sim::SimEvent> events = simulation.Step(_record.Commands);
    ++_verdict.ReplayedTicks;
    for (const sim::SimEvent& e : events)
      if (e.Type == sim::SimEventType::RoomCleared && world.Run != nullptr)
        Cleared(_verdict, *world.Run);
    if (_observer != nullptr) _observer->Stepped(world, events);
  }

  RunVerdict& _verdict;
  Table& _table;
  IRunReplayObserver* _observer;
  RunRecord _record;  // reused: a step's commands keep their storage
  std::string _mismatch;
};

}  // namespace

RunVerdict Verify(std::istream& recording, const FingerprintFilter& acceptFingerprint,
                  IRunReplayObserver* observer) {
  RunVerdict verdict;
  Table table;
  std::unique_ptr<sim::Simulation> simulation;
  try {
    RunRecordingReader reader(recording);
    std::optional<RunRecordingHeader> header;
    const RunRecordingReadStatus read = reader.ReadHeader(header);
    if (read != RunRecordingReadStatus::Ok)
      return Done(verdict, ReadFailure(read), nullptr, table, "The header could not be read.");
    verdict.Header = header;
    if (acceptFingerprint && !acceptFingerprint(header->Fingerprint))
      return Done(verdict, RunVerdictKind::FingerprintMismatch, nullptr, table,
                  "Fingerprint '" + header->Fingerprint + "' is not this verifier's.");

    simulation = std::make_unique<sim::Simulation>(nullptr, header->WorldSeed);
    sim::RunState& run = simulation->StartRun(header->RunSeed, header->Classes);
    for (const RunRecordingSeat& seat : header->Seats)
      if (seat.Kind == RunSeatKind::Bot) run.SetBotActor(seat.ActorId);
    sim::SimWorld& world = simulation->World();
    if (WorldHash::Of(world) != header->StartHash)
      return Done(verdict, RunVerdictKind::StartMismatch, simulation.get(), table,
                  "The start world does not match the header's hash.");

    for (const auto& player : world.Players)
      Occupant(table, player->Id).Spans.push_back(RunPresence{.From = run.StartTick});
    for (const RunRecordingSeat& seat : header->Seats) Claim(table, seat);
    if (observer != nullptr) observer->Started(*simulation);

    Replay replay(verdict, table, observer);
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
    if (status == RunRecordingReadStatus::End) {
      verdict.EndReason = frame.EndReason;
      if (frame.EndTick == world.Tick && frame.EndHash == WorldHash::Of(world))
        return Done(verdict, RunVerdictKind::Verified, simulation.get(), table, {});
      verdict.FirstMismatchTick = world.Tick;
      return Done(verdict, RunVerdictKind::CheckpointMismatch, simulation.get(), table,
                  "The end record does not match the replayed world.");
    }
    return Done(verdict, ReadFailure(status), simulation.get(), table,
                "The recording stops early (" + std::string(NameOf(status)) + ").");
  } catch (const IllegalRecordException& e) {
    verdict.FirstMismatchTick = simulation != nullptr ? simulation->World().Tick : -1;
    return Done(verdict, RunVerdictKind::IllegalRecord, simulation.get(), table, e.Message());
  } catch (const std::exception& e) {
    return Done(verdict, RunVerdictKind::Corrupt, simulation.get(), table, e.what());
  } catch (...) {
    return Done(verdict, RunVerdictKind::Corrupt, simulation.get(), table,
                "The replay failed for an unknown reason.");
  }
}

}  // namespace RunVerifier
}  // namespace net

/*
 * Gathers a run's events in _records and passes them to the sink in chunks, each closed by a
 * checkpoint of the tick and world hash. A process-wide table under a mutex maps a world's address
 * to its recorder, so the edit functions can reach it from the world alone. Writes to the records
 * or the sink go through Guarded, which turns an exception into a stopped recording. Finishing,
 * failing and destruction all end in Dispose, which releases the sink.
 */
#include "game/recording/RunRecorder.h"

#include <exception>
#include <map>
#include <mutex>

#include "net/wire/WorldHash.h"
#include "sim/Simulation.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"

namespace game {
namespace {

constexpr int kChunkTicks = net::RunRecordingFormat::ChunkTicks;

// Keyed by address and never owning: a recorder leaves the table when it
// finishes or is destroyed, so a later world at the same address finds none.
struct AttachedTable {
  std::mutex Mutex;
  // Once a recorder is gone its entry locks to null, so For answers as if there were no entry.
  std::map<const sim::SimWorld*, std::weak_ptr<RunRecorder>> Entries;
};

AttachedTable& Attached() {
  static AttachedTable table;
  return table;
}

bool RunOver(const sim::SimWorld& world) { return world.Run != nullptr && world.Run->Over; }

}  // namespace

RunRecorder::RunRecorder(const net::RunRecordingHeader& header,
                         std::unique_ptr<IRunRecordingSink> sink)
    : _sink(std::move(sink)) {
  // A null sink throws out of the constructor, but a failed header write does not: it leaves an
  // inactive recorder with Failure set.
  if (_sink == nullptr) throw sim::ArgumentNullException("sink");
  Guarded([&] { _sink->WriteHeader(net::RunRecordingFormat::EncodeHeader(header)); });
}

RunRecorder::~RunRecorder() {
  // Destroying a recorder that is still active releases the sink without a WriteEnd call.
  Dispose();
  AttachedTable& table = Attached();
  std::lock_guard lock(table.Mutex);
  // When a shared_ptr owned this recorder, its weak pointers have already expired here, so the
  // null test is what removes its own entry. The same test sweeps out other dead entries.
  std::erase_if(table.Entries, [this](const auto& entry) {
    const std::shared_ptr<RunRecorder> held = entry.second.lock();
    return held == nullptr || held.get() == this;
  });
}

std::shared_ptr<RunRecorder> RunRecorder::For(const sim::SimWorld* world) {
  if (world == nullptr) return nullptr;
  AttachedTable& table = Attached();
  std::lock_guard lock(table.Mutex);
  const auto found = table.Entries.find(world);
  return found != table.Entries.end() ? found->second.lock() : nullptr;
}

void RunRecorder::Attach(const sim::SimWorld& world, const std::shared_ptr<RunRecorder>& recorder) {
  AttachedTable& table = Attached();
  std::lock_guard lock(table.Mutex);
  // Replaces an earlier recorder's entry for this world without closing that recorder.
  table.Entries[&world] = recorder;
}

void RunRecorder::Detach(const sim::SimWorld* world) {
  if (world == nullptr) return;
  AttachedTable& table = Attached();
  std::lock_guard lock(table.Mutex);
  table.Entries.erase(world);
}

template <class Write>
void RunRecorder::Guarded(Write&& write, bool testSink) {
  // Dispose resets _sink, so this test also keeps the callbacks from using a null sink after a
  // failure.
  if (!_active) return;
  try {
    write();
  } catch (const std::exception& e) {
    Fail(e.what());
    return;
  }
  // A sink can fail without throwing, so its flag is polled after the write. Step turns the poll
  // off, as it only touches the buffer; such a failure then surfaces at the next call that polls.
  if (testSink && _sink->Failed()) Fail("The recording sink failed.");
}

void RunRecorder::Step(std::span<const sim::PlayerCommand> commands) {
  Guarded([&] { _records.Step(commands); }, false);
}

void RunRecorder::Stepped(const sim::SimWorld& world) {
  if (!_active) return;
  // The end is tested before the chunk boundary. With 300-tick chunks, a run that ends on tick 600
  // goes to Ended, which flushes once and writes the end.
  if (RunOver(world))
    Ended(world);
  else if (world.Tick % kChunkTicks == 0)
    Flush(world);
}

void RunRecorder::Arrived(std::int32_t actorId, sim::ClassId cls) {
  Guarded([&] { _records.Arrive(actorId, cls); });
}

void RunRecorder::Removed(std::int32_t actorId) {
  Guarded([&] { _records.Remove(actorId); });
}

void RunRecorder::Seat(const net::RunRecordingSeat& seat) {
  Guarded([&] { _records.Seat(seat); });
}

void RunRecorder::Flush(const sim::SimWorld& world) {
  Guarded([&] {
    // The checkpoint must be in the buffer before Bytes is taken. Clearing right after WriteChunk
    // is allowed because a sink copies or consumes the records before it returns.
    _records.Checkpoint(world.Tick, net::WorldHash::Of(world));
    _sink->WriteChunk(_records.Bytes());
    _records.Clear();
  });
}

void RunRecorder::Ended(const sim::SimWorld& world) {
  // Both Stepped and RunEdits::Remove call this, so a repeat after the recording has stopped must
  // do nothing.
  if (!_active || !RunOver(world)) return;
  Flush(world);
  Guarded(
      [&] { _sink->WriteEnd(net::RunEndReason::RunOver, world.Tick, net::WorldHash::Of(world)); });
  Finish(world);
}

void RunRecorder::Close(const sim::SimWorld& world) {
  if (_active) {
    // With nothing pending, no chunk is written that would hold only a checkpoint.
    if (_records.Length() > 0) Flush(world);
    Guarded(
        [&] { _sink->WriteEnd(net::RunEndReason::Closed, world.Tick, net::WorldHash::Of(world)); });
  }
  Finish(world);
}

void RunRecorder::Finish(const sim::SimWorld& world) {
  // Another recorder may have been attached to this world since, and its entry must stay.
  if (For(&world).get() == this) Detach(&world);
  Dispose();
}

void RunRecorder::Fail(std::string why) {
  _failure = std::move(why);
  // The table entry remains after a failure; callers still find this recorder, and its calls do
  // nothing.
  Dispose();
}

void RunRecorder::Dispose() noexcept {
  // Cleared first and unconditionally, so the recorder counts as stopped even if the sink throws
  // below. A second call finds no sink and returns.
  _active = false;
  if (_sink == nullptr) return;
  try {
    _sink->Dispose();
  } catch (...) {
    // The sink reports its own failures; disposal must not reach the game loop.
  }
  _sink.reset();
}

namespace RunEdits {

sim::PlayerState& Arrive(sim::Simulation& simulation, std::int32_t actorId, sim::ClassId cls) {
  sim::PlayerState& player = simulation.Arrive(actorId, cls);
  if (const auto recorder = RunRecorder::For(&simulation.World())) recorder->Arrived(actorId, cls);
  return player;
}

bool Remove(sim::SimWorld& world, std::int32_t actorId) {
  if (!world.RemovePlayer(actorId)) return false;
  if (const auto recorder = RunRecorder::For(&world)) {
    recorder->Removed(actorId);
    // A removal can end the run between ticks, so the end is checked here instead of waiting for
    // Stepped. While the run goes on, this returns at once.
    recorder->Ended(world);
  }
  return true;
}

}  // namespace RunEdits

sim::PlayerState& RecordedRunEdits::Arrive(sim::Simulation& simulation, std::int32_t actorId,
                                           sim::ClassId cls) {
  return RunEdits::Arrive(simulation, actorId, cls);
}

bool RecordedRunEdits::Remove(sim::SimWorld& world, std::int32_t actorId) {
  return RunEdits::Remove(world, actorId);
}

void RecordedRunEdits::Seat(const sim::SimWorld& world, std::int32_t seatId, std::int32_t actorId,
                            bool bot) {
  // Without an attached recorder the claim is simply not recorded.
  if (const auto recorder = RunRecorder::For(&world))
    recorder->Seat(
        net::RunRecordingSeat{.SeatId = seatId,
                              .ActorId = actorId,
                              .Kind = bot ? net::RunSeatKind::Bot : net::RunSeatKind::Human,
                              .ClaimedPlayerId = {}});
}

}  // namespace game

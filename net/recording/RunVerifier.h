#pragma once
// Decides whether a recording describes a run that really happened: rebuilds
// the start world from the header, checks its hash, replays every step and
// edit through a private Simulation, and compares every checkpoint and the
// end with the replayed world. Nothing in the file can make Verify throw;
// every outcome is a verdict carrying what was learned up to it. Verify
// shares no state, so recordings may be verified on several threads at once.
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/recording/RunRecordingFormat.h"
#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"

namespace sim {
class SimWorld;
class Simulation;
}  // namespace sim

namespace net {

enum class RunVerdictKind : std::uint8_t {
  Verified = 0,
  Incomplete = 1,
  CheckpointMismatch = 2,
  StartMismatch = 3,
  IllegalRecord = 4,
  Corrupt = 5,
  UnknownFormat = 6,
  FingerprintMismatch = 7,
};

std::string_view NameOf(RunVerdictKind kind) noexcept;

struct RunPresence {
  std::int32_t From = 0;
  std::int32_t To = -1;  // -1 while present
  bool Rejoin = false;   // already a member of the run when it arrived
  friend bool operator==(const RunPresence&, const RunPresence&) = default;
};

struct RunOccupancy {
  std::int32_t ActorId = 0;
  RunSeatKind Kind = RunSeatKind::Human;
  std::string ClaimedPlayerId;
  std::vector<RunPresence> Spans;
};

struct RunVerdict {
  RunVerdictKind Kind = RunVerdictKind::Verified;
  std::int32_t FirstMismatchTick = -1;
  std::int32_t ReplayedTicks = 0;
  bool RunOver = false;
  bool AvatarAlive = false;  // any player avatar alive in the last replayed world
  std::optional<RunEndReason> EndReason;
  std::int32_t ClearedFloor = 0;
  std::int32_t ClearedRoom = 0;
  std::int32_t ElapsedTicks = 0;
  std::int32_t Floor = 0, Room = 0;  // where the last replayed world's run stood
  std::uint64_t FinalHash = 0;
  std::vector<RunOccupancy> Occupancy;  // by actor id
  std::optional<RunRecordingHeader> Header;
  std::string Detail;  // empty for Verified
};

class IRunReplayObserver {
 public:
  virtual ~IRunReplayObserver() = default;
  // Once the start world has matched, before the first frame.
  virtual void Started(sim::Simulation& simulation) = 0;
  virtual void Stepped(const sim::SimWorld& world, std::span<const sim::SimEvent> events) = 0;
  // Once the replay has stopped, whatever its verdict, while its world still lives: what an
  // observer keeps of the world it must take here, for the simulation is gone when Verify returns.
  // It must not throw.
  virtual void Ended(const sim::SimWorld& world) noexcept { (void)world; }
};

namespace RunVerifier {

// A record that may not occur where it does.
class IllegalRecordException : public sim::Exception {
 public:
  using sim::Exception::Exception;
};

using FingerprintFilter = std::function<bool(std::string_view fingerprint)>;

// Without a filter every fingerprint is accepted; observer may be null.
RunVerdict Verify(std::istream& recording, const FingerprintFilter& acceptFingerprint = {},
                  IRunReplayObserver* observer = nullptr);

}  // namespace RunVerifier
}  // namespace net

#pragma once
// Takes the records of an inflated chunk one by one. Bad bytes are never
// thrown: TryRead answers false and the replay calls the record illegal.
// Commands pass the command codec's guarded decode (TryRead), and a seat
// record's kind must be defined.
#include <cstdint>
#include <span>
#include <vector>

#include "net/recording/RunRecordingFormat.h"
#include "sim/core/PlayerCommand.h"

namespace net {

struct RunRecord {
  RunRecordKind Kind{};
  std::vector<sim::PlayerCommand> Commands;  // Step
  std::int32_t ActorId = 0;                  // Arrive, Remove
  sim::ClassId Class{};                      // Arrive
  RunRecordingSeat Seat;                     // Seat
  std::int32_t Tick = 0;                     // Checkpoint
  std::uint64_t Hash = 0;                    // Checkpoint
};

namespace RunRecordParser {

// The record at offset within the first length bytes of buffer. On success
// offset moves past it; on failure it stays. record's storage is reused.
bool TryRead(std::span<const std::uint8_t> buffer, std::size_t length, std::size_t& offset,
             RunRecord& record);

}  // namespace RunRecordParser
}  // namespace net

#pragma once
// Game records: the byte body of one piece of the world, sized, checked,
// written into a bounded buffer and read back from exactly its bytes. A
// record body carries neither its kind nor its length; the frame does.
// Readers fill the caller's object in place and may leave it half written
// on failure, so callers read into staging objects.
#include <cstdint>
#include <span>

#include "net/wire/BytePrimitives.h"
#include "sim/core/RunState.h"
#include "sim/core/records/PracticeState.h"

namespace sim {
class SkillTree;
}

namespace net {

enum class GameRecordKind : std::int32_t {
  World = 1,
  Player = 2,
  Enemy = 3,
  Effect = 4,
  Hostile = 5,
  EnemyDelivery = 6,
  Pickup = 7,
  Hazard = 8,
  PendingSplit = 9,
  Effigy = 10,
  Orbit = 11,
  RecentBurst = 12,
  Warden = 13,
  Boss = 14,
  RoomContext = 15,
  Run = 16,
  RunPlayer = 17,
  RunStats = 18,
  Practice = 19,
  Director = 20,
  Hub = 21,
  ConfirmedEffectEnd = 22,
  ConfirmedRoomOutcome = 23,
};

}  // namespace net

namespace net::WorldSnapshot {

inline constexpr int MaxGameRecordBytes = 262144;
inline constexpr int RunRecordBytes = 50;
// The deepest floor a snapshot may name. No run comes near it; the bound keeps
// a hostile peer's floor from sizing a room's waves and orders past memory.
inline constexpr std::int32_t DeepestFloor = 9999;

void RequireGameBuffer(std::span<const std::uint8_t> buffer, int offset, int count);
Cursor GameCursor(std::span<const std::uint8_t> buffer, int offset, int count);
int FinishGameRecord(const Cursor& cursor, int count);
void RequirePositiveId(int id);

// A record writer's steps after sizing: bounds, the kind's check, the body,
// then the length the size promised.
template <class Check, class Body>
int WriteCheckedRecord(int size, std::span<std::uint8_t> buffer, int offset, Check check,
                       Body body) {
  RequireGameBuffer(buffer, offset, size);
  check();
  const int start = offset;
  body(buffer, offset);
  if (offset - start != size) throw sim::InvalidOperationException("Game record size mismatch");
  return size;
}

// A record reader's steps: into the caller's object, the kind's check after
// the body, then exactly count bytes.
template <class R, class Body, class Check>
int ReadCheckedRecord(R* into, std::span<const std::uint8_t> buffer, int offset, int count,
                      Body body, Check check) {
  if (into == nullptr) throw sim::ArgumentNullException("into");
  Cursor at = GameCursor(buffer, offset, count);
  body(at, *into);
  check(*into);
  return FinishGameRecord(at, count);
}

// Kind 16: the run's scalars.
void RequireGameRunScalars(const sim::RunState* run);
int GameRecordBytes(const sim::RunState& run);
int WriteGameRecord(const sim::RunState& run, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(sim::RunState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);

// Kind 17: a run member; its stat sheet is rebuilt only when what it depends on changed.
void RequireGameMember(const sim::RunPlayer& member);
int GameRecordBytes(const sim::RunPlayer* member);
int WriteGameRecord(const sim::RunPlayer& member, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(sim::RunPlayer* member, std::span<const std::uint8_t> buffer, int offset,
                       int count, const sim::SkillTree* tree, bool rebuildSheet);

// Kind 18: the run's statistics.
int GameRecordBytes(const sim::RunStats* stats);
int WriteGameRecord(const sim::RunStats& stats, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(sim::RunStats* stats, std::span<const std::uint8_t> buffer, int offset,
                       int count);

// Kind 19: the practice room.
int GameRecordBytes(const sim::PracticeState& practice);
int WriteGameRecord(const sim::PracticeState& practice, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(sim::PracticeState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);

}  // namespace net::WorldSnapshot

namespace net {
std::string_view NameOf(GameRecordKind kind) noexcept;
}

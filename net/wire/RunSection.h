#pragma once
// The run's byte form: the run section of a world snapshot, and the member,
// statistics and practice bodies that also travel as game records. Readers
// build new objects (or fill the caller's) and check everything before the
// caller restores any of it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/wire/BytePrimitives.h"
#include "sim/core/RunState.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/PracticeState.h"

namespace sim {
class RoomPoints;
}

namespace net::WorldSnapshot {

inline constexpr int SpecBytes = 44;
inline constexpr int KitBytes = 136;
inline constexpr int RunPlayerBytes = 315;
inline constexpr int PracticeSpawnBytes = 28;
inline constexpr int DummyMeterBytes = 380;

void WriteSpec(std::span<std::uint8_t> buffer, int& offset, const sim::RoomSpec& spec);
sim::RoomSpec ReadSpec(Cursor& cursor);

int BytesForRun(const sim::RunState& run);
void WriteRun(std::span<std::uint8_t> buffer, int& offset, const sim::RunState& run);
// A fixed-arena run takes arena, which the wire does not carry.
std::unique_ptr<sim::RunState> ReadRun(Cursor& cursor,
                                       std::shared_ptr<const sim::RoomPoints> arena);
void RequireRestorableRun(const sim::RunState& run);

void RequireKnownReward(const sim::RoomSpec& spec, const std::string& what);
void RequireKnownRelic(sim::RelicId relic, const std::string& what);
void RequireKnownAbility(sim::AbilityId ability, const std::string& what, bool noneIsHonest);

int RunPlayerBytesFor(const sim::RunPlayer& member);
void WriteRunPlayer(std::span<std::uint8_t> buffer, int& offset, const sim::RunPlayer& member);
std::unique_ptr<sim::RunPlayer> ReadRunPlayer(Cursor& cursor);
void WriteKit(std::span<std::uint8_t> buffer, int& offset, const sim::RunPlayer& member);
// True when the facets, their tiers or the might stacks changed.
bool ReadKit(Cursor& cursor, sim::RunPlayer& member);
void RequireKit(const sim::RunPlayer& member);
bool Draftable(sim::AbilityId ability);
// Kits::NextCardLevel in as many steps as the member has overflow levels.
std::int64_t OwedCardLevel(const sim::RunPlayer& member);

int StatsBytes(const sim::RunStats& stats);
void WriteStats(std::span<std::uint8_t> buffer, int& offset, const sim::RunStats& stats);
void ReadStats(Cursor& cursor, sim::RunStats& stats);

void ReadGameRelics(Cursor& cursor, std::vector<sim::RelicId>& into);

int PracticeBytes(const sim::PracticeState& practice);
void WritePractice(std::span<std::uint8_t> buffer, int& offset, const sim::PracticeState& practice);
std::unique_ptr<sim::PracticeState> ReadPractice(Cursor& cursor);
void RequireGamePractice(const sim::PracticeState& practice);

}  // namespace net::WorldSnapshot

/*
 * Declares three layers over the same states: BytesFor, Write and Read work on bare sections,
 * RequireRestorable judges values, and the game record overloads combine both. Write functions
 * take the buffer with a running offset, while Read functions advance a Cursor.
 */
#pragma once
// The Warden's and the element bosses' fights as game records and snapshot
// sections; every boss body carries the Lich's state, a Library Hound's also
// the Hound's.
#include <cstdint>
#include <span>

#include "net/wire/BytePrimitives.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/WardenState.h"

namespace net::WorldSnapshot {

// Element sizes handed to the wire helpers for the Lich's Frost and History lists; they have to
// change together with the layout of those elements.
inline constexpr int FrostPatchBytes = 45;
inline constexpr int TraceHistoryBytes = 332;
// Limits an orb's hit clocks and the Hound's trail and impact hit lists, each on its own.
inline constexpr int MaxHoundHitIds = 16;

int WardenBytesFor(const sim::WardenState& w);
void WriteWarden(std::span<std::uint8_t> buffer, int& offset, const sim::WardenState& w);
void ReadWardenInto(Cursor& at, sim::WardenState& w);
int BossBytesFor(const sim::BossState& b);
void WriteBoss(std::span<std::uint8_t> buffer, int& offset, const sim::BossState& b);
void ReadBossInto(Cursor& at, sim::BossState& b);
int LichBytesFor(const sim::LichState& l);
void WriteLich(std::span<std::uint8_t> buffer, int& offset, const sim::LichState& l);
void ReadLich(Cursor& at, sim::LichState& l);
int HoundBytesFor(const sim::HoundState& s);
void WriteHound(std::span<std::uint8_t> buffer, int& offset, const sim::HoundState& s);
void ReadHound(Cursor& at, sim::HoundState& s);

// These return normally when the state is acceptable and throw ArgumentOutOfRangeException
// otherwise.
void RequireRestorableWarden(const sim::WardenState& w);
void RequireRestorableBoss(const sim::BossState& b);
void RequireRestorableLich(const sim::LichState& l);
void RequireGameRecord(const sim::WardenState& record);
void RequireGameRecord(const sim::BossState& record);

// Kinds 13 and 14.
int GameRecordBytes(const sim::WardenState* record);
// Record overloads take pointers and throw ArgumentNullException when asked to size or write null.
int GameRecordBytes(const sim::BossState* record);
int WriteGameRecord(const sim::WardenState* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::BossState* record, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(sim::WardenState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::BossState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);

}  // namespace net::WorldSnapshot

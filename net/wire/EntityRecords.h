/*
 * Declares how players, enemies and effects are sized, written, read and checked, both as sections
 * of a snapshot and as stand-alone game records. Plain write and read functions move a buffer
 * offset or cursor along, so records can follow one another. The game record overloads take a
 * pointer and a window of bytes instead, and build on those plain functions.
 */
#pragma once
// Players, enemies and effects as game records and snapshot sections, and
// the AI and chain blocks that the enemy and boss records embed.
#include <cstdint>
#include <span>

#include "net/wire/BytePrimitives.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"

namespace net::WorldSnapshot {

inline constexpr int AiBytes = 10;
inline constexpr int ChainBytes = 24;
// The snapshot form without an Unyielding end. A game record stores its three status ends as
// absolute ticks, which accounts for the 6 bytes more in PlayerGameBytes, and a set Unyielding end
// adds 4: 314, 320, 324.
inline constexpr int PlayerBytes = 314;
inline constexpr int PlayerGameBytes = 320;
inline constexpr int MaxPlayerGameBytes = 324;
// An enemy always takes exactly this many bytes, and both the snapshot and the game record rely on
// it without measuring.
inline constexpr int EnemyBytes = 515;
// Used to check an effect count while reading. The size of a given effect comes from
// EffectBytesFor, since its id lists vary.
inline constexpr int EffectBytes = 295;

void WriteAi(std::span<std::uint8_t> buffer, int& offset, const sim::AiState& ai);
sim::AiState ReadAi(Cursor& at);
void WriteChain(std::span<std::uint8_t> buffer, int& offset, const sim::ChainState& c);
sim::ChainState ReadChain(Cursor& at);

// A game record passes tick 0 and absolute statuses; a snapshot section the
// world's tick and status ticks relative to it.
int PlayerBytesFor(const sim::PlayerState& p, int tick, bool absoluteStatuses);
void WritePlayer(std::span<std::uint8_t> buffer, int& offset, const sim::PlayerState& p, int tick,
                 bool absoluteStatuses);
void ReadPlayerInto(Cursor& at, sim::PlayerState& p, int tick, bool absoluteStatuses);
void WriteEnemy(std::span<std::uint8_t> buffer, int& offset, const sim::EnemyState& e);
void ReadEnemyInto(Cursor& at, sim::EnemyState& e);
int EffectBytesFor(const sim::EffectState& f);
void WriteEffect(std::span<std::uint8_t> buffer, int& offset, const sim::EffectState& f);
void ReadEffectInto(Cursor& at, sim::EffectState& f, bool rejectDuplicateIds);

void RequireGameRecord(const sim::PlayerState& record);
void RequireGameRecord(const sim::EnemyState& record);
void RequireGameRecord(const sim::EffectState& record);

// Kinds 2 to 4.
int GameRecordBytes(const sim::PlayerState* record);
int GameRecordBytes(const sim::EnemyState* record);
int GameRecordBytes(const sim::EffectState* record);
int WriteGameRecord(const sim::PlayerState* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::EnemyState* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::EffectState* record, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(sim::PlayerState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::EnemyState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::EffectState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);

}  // namespace net::WorldSnapshot

/*
 * Declares two layers over the same byte layouts, plus the validators they share. The lower layer
 * takes a running offset or a Cursor by reference and moves it past what it handled, so sections
 * can be chained one after another. The upper layer takes its offset by value and returns a byte
 * count, leaving the caller to advance. A record is sized by GameRecordBytes, written by
 * WriteGameRecord and read back with the count that its frame supplied.
 */
#pragma once
// The world's minor entities as game records (shots, deliveries, pickups,
// hazards, pending splits, effigies, orbits, recent bursts) and the barrel
// section, with the validators that other records and the snapshot share.
// Body functions are the snapshot's sections; the record functions add the
// bounded buffer, the kind's check and the exact length.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/wire/BytePrimitives.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RecentBurst.h"

namespace net::WorldSnapshot {

// These lengths must match the field lists in the bodies. When a field is added without raising
// its constant, WriteGameRecord for kinds 5 to 10 throws a size mismatch instead of sending the
// record.
inline constexpr int HostileBytes = 112;
inline constexpr int EnemyDeliveryBytes = 72;
inline constexpr int PickupBytes = 32;
inline constexpr int HazardBytes = 81;
inline constexpr int PendingSplitBytes = 48;
inline constexpr int EffigyBytes = 98;
// Not the length of a whole orbit record, since two lists travel with the scalars; use
// GameRecordBytes for that.
inline constexpr int OrbitBytes = 53;
// Size of one element in an orbit's Marks list.
inline constexpr int OrbitMarkBytes = 12;
inline constexpr int RecentBurstBytes = 60;
inline constexpr int BarrelSpotBytes = 36;
// The most spots ReadBarrels accepts. At 36 bytes each, a full section carries 12 * 36 = 432 bytes
// of spots besides the tick and the count.
inline constexpr int MaxBarrelSpots = 12;

// The section writers do not validate the entity as a whole; RequireGameRecord does that on the
// record path. offset ends just past the last byte written.
void WriteHostile(std::span<std::uint8_t> buffer, int& offset, const sim::HostileState& s);
void ReadHostileInto(Cursor& at, sim::HostileState& s);
void WriteEnemyDelivery(std::span<std::uint8_t> buffer, int& offset,
                        const sim::EnemyDeliveryState& record);
void ReadEnemyDeliveryInto(Cursor& at, sim::EnemyDeliveryState& record);
void WritePickup(std::span<std::uint8_t> buffer, int& offset, const sim::PickupState& p);
void ReadPickupInto(Cursor& at, sim::PickupState& p);
void WriteHazard(std::span<std::uint8_t> buffer, int& offset, const sim::HazardState& h);
void ReadHazardInto(Cursor& at, sim::HazardState& h);
void WritePendingSplit(std::span<std::uint8_t> buffer, int& offset, const sim::PendingSplit& s);
// Throws unless Children is 1 to 8, even when used as a bare section.
void ReadPendingSplitInto(Cursor& at, sim::PendingSplit& s);
void WriteEffigy(std::span<std::uint8_t> buffer, int& offset, const sim::EffigyState& e);
void ReadEffigyInto(Cursor& at, sim::EffigyState& e);
void WriteOrbit(std::span<std::uint8_t> buffer, int& offset, const sim::OrbitState& o);
void ReadOrbitInto(Cursor& at, sim::OrbitState& o);
void WriteRecentBurst(std::span<std::uint8_t> buffer, int& offset, const sim::RecentBurst& b);
sim::RecentBurst ReadRecentBurst(Cursor& at);

// The length WriteBarrels will use for the same spots; an empty list still takes room for the tick
// and the count.
int BarrelBytesFor(const std::vector<sim::BarrelSpot>& spots);
void WriteBarrels(std::span<std::uint8_t> buffer, int& offset,
                  const std::vector<sim::BarrelSpot>& spots, int refillTick);
// Refills spots in place and returns the refill tick.
int ReadBarrels(Cursor& at, std::vector<sim::BarrelSpot>& spots);

// The RequireGameRecord overloads return silently or throw. They run before a write and after a
// read.
void RequireGameRecord(const sim::HostileState& record);
void RequireGameRecord(const sim::EnemyDeliveryState& record);
void RequireGameRecord(const sim::PickupState& record);
void RequireGameRecord(const sim::HazardState& record);
void RequireGameRecord(const sim::PendingSplit& record);
void RequireGameRecord(const sim::EffigyState& record);
void RequireGameRecord(const sim::OrbitState& record);
void RequireGameRecentBurst(const sim::RecentBurst& record);
// Throws for an undefined kind, a RiftEruption, an OrbitalDrop whose enemy is not in the catalog,
// or a Lava that ends before its LiveTick.
void RequireRestorableHazard(const sim::HazardState& h);
// what is the subject of the error text, as in "Orbital Drop names no enemy in the catalog".
void RequireKnownKind(sim::EnemyKind kind, const std::string& what);
// Throws on a channel slot out of range, a slot whose ability is not in the catalog, or a channel
// running from an empty slot.
void RequireCastable(const sim::PlayerState& player);

// Kinds 5 to 11. A missing record is an ArgumentNullException ("record" or
// "into"); a failed read leaves into partly overwritten.
int GameRecordBytes(const sim::HostileState* record);
int GameRecordBytes(const sim::EnemyDeliveryState* record);
int GameRecordBytes(const sim::PickupState* record);
int GameRecordBytes(const sim::HazardState* record);
int GameRecordBytes(const sim::PendingSplit* record);
int GameRecordBytes(const sim::EffigyState* record);
// The one size among kinds 5 to 11 that depends on the record's contents.
int GameRecordBytes(const sim::OrbitState* record);
// The write overloads return the bytes written, which equals GameRecordBytes for the same record.
// Validation failures throw before the buffer is changed.
int WriteGameRecord(const sim::HostileState* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::EnemyDeliveryState* record, std::span<std::uint8_t> buffer,
                    int offset);
int WriteGameRecord(const sim::PickupState* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::HazardState* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::PendingSplit* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::EffigyState* record, std::span<std::uint8_t> buffer, int offset);
int WriteGameRecord(const sim::OrbitState* record, std::span<std::uint8_t> buffer, int offset);
// count is the exact body length: a body that uses fewer bytes than count is refused, as is one
// that needs more.
int ReadGameRecordInto(sim::HostileState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::EnemyDeliveryState* into, std::span<const std::uint8_t> buffer,
                       int offset, int count);
int ReadGameRecordInto(sim::PickupState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::HazardState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::PendingSplit* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::EffigyState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int ReadGameRecordInto(sim::OrbitState* into, std::span<const std::uint8_t> buffer, int offset,
                       int count);

// Kind 12: a value, so nothing can be missing.
int GameRecordBytes(const sim::RecentBurst& record);
int WriteGameRecord(const sim::RecentBurst& record, std::span<std::uint8_t> buffer, int offset);
// Returns the burst by value, so a failed read has no caller's object to spoil.
sim::RecentBurst ReadGameRecentBurst(std::span<const std::uint8_t> buffer, int offset, int count);

}  // namespace net::WorldSnapshot

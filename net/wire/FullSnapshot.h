#pragma once
// The whole world as one snapshot, from which another simulation continues
// exactly where this one stood. Reading checks every count, id, enum and
// cross-reference on fresh objects before the world changes at all.
#include <cstdint>
#include <memory>
#include <span>

namespace sim {
class SimWorld;
class RoomPoints;
}  // namespace sim

namespace net::WorldSnapshot {

inline constexpr int MaxSnapshotOrbits = 4;
// Values play never produces are refused, so a world read from a peer's
// bytes is safe to step: a player's id is a seat (1 to 4), its health and
// maximum health lie in 0 to MaxPlayerHealth, an enemy's speed in 0 to
// MaxEnemySpeed metres a second, each part of its knockback velocity within
// MaxEnemyKnockback metres a second either way, and its radius in 0 to
// MaxEnemyRadius metres.
inline constexpr int MaxPlayerId = 4;
inline constexpr int MaxPlayerHealth = 1000000;
inline constexpr int MaxEnemySpeed = 100;
inline constexpr int MaxEnemyKnockback = 1000;
inline constexpr int MaxEnemyRadius = 16;

int BytesFor(const sim::SimWorld* world);
// Returns BytesFor(world); nothing is written when the buffer is too small.
int Write(const sim::SimWorld* world, std::span<std::uint8_t> buffer, int offset);
// Over the rest of the buffer; every failure reaches the caller. arena is
// needed only for a fixed-arena run.
void Read(sim::SimWorld* into, std::span<const std::uint8_t> buffer, int offset, int& consumed,
          std::shared_ptr<const sim::RoomPoints> arena);
// Over at most available bytes; a refused snapshot is false, consumed 0 and
// the world as it was.
bool TryRead(sim::SimWorld* into, std::span<const std::uint8_t> buffer, int offset, int available,
             int& consumed, std::shared_ptr<const sim::RoomPoints> arena);
void ReadCore(sim::SimWorld* into, std::span<const std::uint8_t> buffer, int offset, int available,
              std::shared_ptr<const sim::RoomPoints> arena, int& consumed);

}  // namespace net::WorldSnapshot

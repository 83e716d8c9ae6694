#pragma once
// Which room the world is in, as a game record: the run's identity, the
// current spec and the door offers, and, where the room cannot be
// regenerated from the seed, its geometry and arena points. A guest keeps
// what an apply built in a cache while the room stays the same.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "net/wire/WorldRecords.h"
#include "sim/core/Shapes.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/DoorSlots.h"

namespace sim {
class FlowField;
class RoomLayout;
class RoomPoints;
class RoomShape;
class RunState;
class SimWorld;
class SkillTree;
}  // namespace sim

namespace net {

struct GameRoomGeometry {
  std::vector<sim::Box> Walls;
  int OuterCount = 0;
  std::optional<sim::Circle> Bound;
  std::vector<sim::Box> Openings;
};

struct GameArenaPoints {
  sim::Vec2 PlayerSpawn{};
  sim::Vec2 ServicePoint{};
  sim::Vec2 RewardPoint{};
  std::vector<sim::Vec2> EnemySpawns;
  std::vector<sim::DoorSlot> Doors;
};

// Reused from publish to publish; lists are refilled, never replaced.
struct GameRoomContextRecord {
  bool HasRun = false;
  bool Generated = false;
  bool Practice = false;
  bool HasExplicitGeometry = false;
  int RunSeed = 0;
  int Floor = 0;
  int Room = 0;
  int LayoutSeed = 0;
  sim::RoomSpec Current{};
  std::vector<sim::RoomSpec> Offer;
  GameRoomGeometry Geometry;
  GameArenaPoints Arena;
};

class GameRoomContextCache {
 public:
  GameRoomContextCache() = default;
  // Invalid again; the identity and the build count stay.
  void Clear();

  const sim::SimWorld* Owner = nullptr;
  bool Valid = false;
  GameRoomContextRecord Identity;
  std::shared_ptr<const sim::RoomLayout> Layout;
  std::shared_ptr<const sim::RoomShape> ExplicitShape;
  std::shared_ptr<const sim::RoomPoints> Arena;
  std::shared_ptr<sim::FlowField> Flow;
  std::optional<std::vector<std::uint8_t>> Frost;
  int FrostCells = 0;
  int GeometryBuilds = 0;
};

}  // namespace net

namespace net::WorldSnapshot {

inline constexpr int RoomContextBytes = 68;
inline constexpr int MaxRoomOffers = 3;
inline constexpr int MaxFixedRoomDoors = 3;
inline constexpr int DoorBytes = 38;
inline constexpr int BoxBytes = 32;

void CaptureGameRoomContextInto(GameRoomContextRecord* record, const sim::SimWorld* world);
int GameRecordBytes(const GameRoomContextRecord& record);
int WriteGameRecord(const GameRoomContextRecord& record, std::span<std::uint8_t> buffer,
                    int offset);
int ReadGameRecordInto(GameRoomContextRecord* record, std::span<const std::uint8_t> buffer,
                       int offset, int count);
void RequireGameRoomContext(const GameRoomContextRecord& record);
void RequireGameGeometry(const GameRoomGeometry& geometry);
void RequireGameBox(const sim::Box& box);
void RequireGamePoint(sim::Vec2 point);
void CopyGameGeometry(GameRoomGeometry& into, const sim::RoomShape* shape);
void CopyGameArena(GameArenaPoints& into, const sim::RoomPoints* arena);
// True when the cache was rebuilt.
bool ApplyGameRoomContext(sim::SimWorld* world, const GameRoomContextRecord& record,
                          const GameWorldRecord& root, GameRoomContextCache& cache);
bool SameGameRoomIdentity(const GameRoomContextRecord& a, const GameRoomContextRecord& b);
bool SameGameGeometry(const GameRoomGeometry& a, const sim::RoomShape& b);
bool SameGameGeometry(const GameRoomGeometry& a, const GameRoomGeometry& b);
void CopyGameRoomIdentity(GameRoomContextRecord& into, const GameRoomContextRecord& record);
std::shared_ptr<const sim::RoomShape> SelectGameRoomShape(const GameRoomContextCache& cache,
                                                          GameRoomShapeMode mode);
sim::RunState& EnsureGameRun(sim::SimWorld& world, const GameRoomContextRecord& record,
                             std::shared_ptr<const sim::SkillTree> tree);

}  // namespace net::WorldSnapshot

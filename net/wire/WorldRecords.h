#pragma once
// The world's roots as game records: the world record (tick, ids, random
// state, flow grid, roots present, room shape mode, grates, barrels), the
// hub and the wave director. A host captures them from its world; a guest
// applies checked records to its own.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "net/wire/BytePrimitives.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/WaveDirectorState.h"

namespace sim {
class SimWorld;
class HubState;
class WaveDirector;
}  // namespace sim

namespace net {

// Which shape the world's room is: one carried in the room context record,
// the generated layout's open shape, or its sealed one.
enum class GameRoomShapeMode : std::uint8_t {
  Explicit = 0,
  Open = 1,
  Sealed = 2,
};
std::string_view NameOf(GameRoomShapeMode mode) noexcept;

// Lists are refilled in place, never replaced, so one record serves every
// publish.
struct GameWorldRecord {
  int Tick = 0;
  int NextId = 1;
  std::uint32_t RandomState = 0;
  sim::SimScalar EnemyScale{};
  int FlowBuiltTick = 0;
  int FlowColumns = 0;
  int FlowRows = 0;
  sim::Vec2 FlowOrigin{};
  int NextLavaTick = 0;
  int NextStrikeTick = 0;
  bool HasRun = false;
  bool HasHub = false;
  bool HasDirector = false;
  bool HasPractice = false;  // only inside a run
  GameRoomShapeMode ShapeMode = GameRoomShapeMode::Explicit;
  std::vector<std::int32_t> FlowSeeds{};  // ascending
  std::vector<sim::Vec2> Grates{};
  int NextBarrelRefillTick = 0;
  std::vector<sim::BarrelSpot> BarrelSpots{};

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Tick", self.Tick...);
    v("NextId", self.NextId...);
    v("RandomState", self.RandomState...);
    v("EnemyScale", self.EnemyScale...);
    v("FlowBuiltTick", self.FlowBuiltTick...);
    v("FlowColumns", self.FlowColumns...);
    v("FlowRows", self.FlowRows...);
    v("FlowOrigin", self.FlowOrigin...);
    v("NextLavaTick", self.NextLavaTick...);
    v("NextStrikeTick", self.NextStrikeTick...);
    v("HasRun", self.HasRun...);
    v("HasHub", self.HasHub...);
    v("HasDirector", self.HasDirector...);
    v("HasPractice", self.HasPractice...);
    v("ShapeMode", self.ShapeMode...);
    v("FlowSeeds", self.FlowSeeds...);
    v("Grates", self.Grates...);
    v("NextBarrelRefillTick", self.NextBarrelRefillTick...);
    v("BarrelSpots", self.BarrelSpots...);
  }
};

// Declared in wire order, so its field list is its body.
struct GameHubRecord {
  sim::Vec2 Portal{};
  sim::SimScalar RunGateRadius{};
  bool HasPractice = false;
  sim::Vec2 PracticePortal{};  // zero without a practice portal
  sim::Vec2 PracticeFacing{};
  int CountdownEndTick = 0;
  int VotedZone = -1;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Portal", self.Portal...);
    v("RunGateRadius", self.RunGateRadius...);
    v("HasPractice", self.HasPractice...);
    v("PracticePortal", self.PracticePortal...);
    v("PracticeFacing", self.PracticeFacing...);
    v("CountdownEndTick", self.CountdownEndTick...);
    v("VotedZone", self.VotedZone...);
  }
};

struct GameDirectorRecord {
  std::optional<sim::WaveDirectorState> State;
};

}  // namespace net

namespace net::WorldSnapshot {

inline constexpr int WorldRecordBytes = 77;
inline constexpr int HubRecordBytes = 65;
inline constexpr int MaxGameFlowCells = 65536;
inline constexpr int PendingOrderBytes = 29;

void CaptureGameWorldInto(GameWorldRecord* record, const sim::SimWorld* world);
int GameRecordBytes(const GameWorldRecord& record);
int WriteGameRecord(const GameWorldRecord& record, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(GameWorldRecord* record, std::span<const std::uint8_t> buffer, int offset,
                       int count);
void RequireGameWorld(const GameWorldRecord& record);
// The flow grid, the roots present and the shape mode are the room context's
// and the frame's to check; this moves the rest.
void ApplyGameWorld(sim::SimWorld* world, const GameWorldRecord& record);

void CaptureGameHubInto(GameHubRecord* record, const sim::HubState* hub);
int GameRecordBytes(const GameHubRecord& record);
int WriteGameRecord(const GameHubRecord& record, std::span<std::uint8_t> buffer, int offset);
int ReadGameRecordInto(GameHubRecord* record, std::span<const std::uint8_t> buffer, int offset,
                       int count);
void RequireGameHub(const GameHubRecord& record);
// No record: no hub. A hub whose layout is unchanged keeps its identity.
void ApplyGameHub(sim::SimWorld* world, const GameHubRecord* record);

void CaptureGameDirectorInto(GameDirectorRecord* record, const sim::WaveDirector* director);
int GameRecordBytes(const GameDirectorRecord& record);
int WriteGameRecord(const GameDirectorRecord& record, std::span<std::uint8_t> buffer, int offset);
// A refused record leaves the previous state in place.
int ReadGameRecordInto(GameDirectorRecord* record, std::span<const std::uint8_t> buffer, int offset,
                       int count);
int BytesForDirector(const sim::WaveDirectorState& state);
void WriteDirector(std::span<std::uint8_t> buffer, int& offset,
                   const sim::WaveDirectorState& state);
sim::WaveDirectorState ReadDirector(Cursor& at);
void RequireRestorableDirector(const sim::WaveDirectorState& state);
void ApplyGameDirector(sim::SimWorld* world, const GameDirectorRecord* record);

}  // namespace net::WorldSnapshot

#pragma once
// A generated room handed around as one record: its plan, grid, collision
// shapes, doors, spawn and service points, dressing and stamps. Generation
// sets the four settable members once right after construction; from then on
// the layout is shared and never changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/space/DoorSlots.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/space/WallRun.h"

namespace sim {

// The numbers below travel in snapshots: never renumber.

enum class RoomSize : std::int32_t {
  Normal = 0,
  Large = 1,  // the boss room
};

// The plan of a room.
enum class RoomArchetype : std::int32_t {
  Arena = 0,
  LongHall = 1,
  LShape = 2,
  Cross = 3,
  Plain = 4,  // the fallback
  Round = 5,  // boss rooms
};

// The plan's name as logs and the room tool print it.
constexpr std::string_view ArchetypeName(RoomArchetype archetype) {
  switch (archetype) {
    case RoomArchetype::Arena:
      return "Arena";
    case RoomArchetype::LongHall:
      return "LongHall";
    case RoomArchetype::LShape:
      return "LShape";
    case RoomArchetype::Cross:
      return "Cross";
    case RoomArchetype::Plain:
      return "Plain";
    case RoomArchetype::Round:
      return "Round";
  }
  return "Unknown";
}

enum class StampKind : std::int32_t {
  Pillar = 0,
  PillarPair = 1,
  LowWall = 2,
  Rubble = 3,
  Dais = 4,
  Prop = 5,
  PropLine = 6,
  Large = 7,
  LargeLong = 8,
  WallShelf = 9,
};

enum class DressingKind : std::int32_t {
  WallRun = 0,
  Corner = 1,
  Stamp = 2,
  FloorDecal = 3,
};

// One stamp as placed: its footprint laid with its origin at (Column, Row),
// extending north when Vertical, else east.
struct PlacedStamp {
  StampKind Kind = StampKind::Pillar;
  int Column = 0;
  int Row = 0;
  bool Vertical = false;

  constexpr PlacedStamp() noexcept = default;
  constexpr PlacedStamp(StampKind kind, int column, int row, bool vertical) noexcept
      : Kind(kind), Column(column), Row(row), Vertical(vertical) {}

  friend constexpr bool operator==(const PlacedStamp&, const PlacedStamp&) = default;
};

// A decorative slot for the room view.
struct DressingSlot {
  DressingKind Kind = DressingKind::WallRun;
  Vec2 Position{};
  Vec2 Direction{};
  SimScalar Length{};
  WallSide Side = WallSide::North;
  sim::StampKind Stamp = sim::StampKind::Pillar;  // meaningful for Stamp slots
  int Variant = 0;

  constexpr DressingSlot() noexcept = default;
  constexpr DressingSlot(DressingKind kind, Vec2 position, Vec2 direction, SimScalar length,
                         WallSide side, sim::StampKind stamp, int variant) noexcept
      : Kind(kind),
        Position(position),
        Direction(direction),
        Length(length),
        Side(side),
        Stamp(stamp),
        Variant(variant) {}

  friend constexpr bool operator==(const DressingSlot&, const DressingSlot&) = default;
};

class RoomLayout {
 public:
  // What a layout is made from, named where it is made.
  struct Parts {
    int Seed = 0;
    bool Fallback = false;
    RoomArchetype Archetype = RoomArchetype::Arena;
    RoomSize Size = RoomSize::Normal;
    RoomTheme Theme = RoomTheme::Sanctum;
    RoomReward Reward = RoomReward::None;
    std::shared_ptr<const RoomGrid> Grid{};
    std::shared_ptr<const RoomShape> Shape{};
    Vec2 PlayerSpawn{};
    std::vector<Vec2> EnemySpawns{};
    DoorSlot Entry{};
    std::vector<DoorSlot> Doors{};
    bool HasService = false;
    Box ServiceBox{};     // ignored without a service
    Vec2 ServicePoint{};  // ignored without a service
    Vec2 RewardPoint{};
    std::vector<DressingSlot> Dressing{};
    std::vector<PlacedStamp> Stamps{};
  };

  explicit RoomLayout(Parts parts);

  const int Seed;  // the sub-seed the layout was assembled from
  const bool Fallback;
  const RoomArchetype Archetype;
  const RoomSize Size;
  const RoomTheme Theme;
  // 0 to 2: the theme's look variant for the view; -1 keeps the base look.
  int IdentityIndex = 0;
  const RoomReward Reward;
  const std::shared_ptr<const RoomGrid> Grid;
  // All doorways open.
  const std::shared_ptr<const RoomShape> Shape;
  const Vec2 PlayerSpawn;
  const std::vector<Vec2> EnemySpawns;
  const DoorSlot Entry;
  // The exits in offer order.
  const std::vector<DoorSlot> Doors;
  // One per exit, in the same order; none until generation sets them.
  std::optional<std::vector<RoomSpec>> Offers;
  const bool HasService;
  const Box ServiceBox;     // all zero without a service
  const Vec2 ServicePoint;  // (0, 0) without a service
  const Vec2 RewardPoint;
  const std::vector<DressingSlot> Dressing;
  const std::vector<PlacedStamp> Stamps;  // in placement order
  // One per slot of [entry, exits in order]; all zero for a flush slot.
  std::vector<Box> Seals;
  // Every non-flush doorway closed by its seal; null when no slot has one.
  std::shared_ptr<const RoomShape> SealedShape;

  // The exits only, never the entry.
  std::shared_ptr<const RoomPoints> ToPoints() const;
};

}  // namespace sim

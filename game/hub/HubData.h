#pragma once
// The hub courtyard's layout asset: positions in float metres on the ground
// plane (x, y), turned into simulation values on every read, so the asset
// stays what its editor wrote.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/hub/Footprint.h"
#include "game/hub/HubPoints.h"
#include "platform/core/MathTypes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class RoomShape;
}

namespace game {

// A rectangle as the asset keeps it.
struct HubRect {
  float MinX = 0.0f;
  float MinY = 0.0f;
  float MaxX = 0.0f;
  float MaxY = 0.0f;
};

class HubData {
 public:
  struct Wall {
    platform::Vector2 Min{};
    platform::Vector2 Max{};
  };

  // Every field at once, for layouts built in code. A missing optional
  // station is absent; footprints apply exactly when plinths are given.
  struct Settings {
    std::vector<Wall> Walls;
    std::vector<platform::Vector2> Pedestals;
    std::optional<platform::Vector2> Waystone;
    std::optional<platform::Vector2> Ledger;
    std::optional<std::vector<platform::Vector2>> PedestalPlinths;
    platform::Vector2 PlayerSpawn{};
    platform::Vector2 Rift{};
    float PedestalRadius = 0.0f;
    HubRect RiftFootprint{};
    HubRect WaystoneFootprint{};
    HubRect LedgerFootprint{};
    std::optional<platform::Vector2> PracticePortal;
    platform::Vector2 PracticeFacing{};
    float RunGateRadius = 0.0f;
    float WaystoneRadius = 0.0f;
    std::optional<platform::Vector2> Companions;
    HubRect CompanionsFootprint{};
    std::optional<platform::Vector2> Wardrobe;
    HubRect WardrobeFootprint{};
  };

  // Metres from the waystone, along x toward x = 0, where a solo player
  // arriving by the waystone appears.
  static constexpr float WaystoneArrivalOffset = 1.2f;

  void Configure(const Settings& settings);

  sim::Vec2 PlayerSpawn() const;
  sim::Vec2 Portal() const;
  sim::Vec2 PracticePortal() const;
  sim::Vec2 PracticeFacing() const;
  sim::Vec2 Waystone() const;
  sim::Vec2 Ledger() const;
  sim::Vec2 Companions() const;
  sim::Vec2 Wardrobe() const;
  sim::SimScalar RunGateRadius() const;
  float WaystoneRadius() const { return _waystoneRadius; }
  std::span<const Wall> Walls() const { return _walls; }
  bool HasWaystone() const { return _hasWaystone; }
  bool HasPracticePortal() const { return _hasPracticePortal; }
  bool HasCompanions() const { return _hasCompanions; }
  bool HasWardrobe() const { return _hasWardrobe; }
  bool HasLedger() const { return _hasLedger; }
  sim::Vec2 WaystoneArrival() const;

  // The walls as the hub world's shape, every wall an outer one.
  std::shared_ptr<const sim::RoomShape> ToShape() const;
  HubPoints ToPoints() const;

  static Footprint BoxOf(HubRect rect);

 private:
  std::vector<Wall> _walls;
  platform::Vector2 _playerSpawn{};
  std::vector<platform::Vector2> _pedestals;
  platform::Vector2 _rift{};
  float _runGateRadius = 0.0f;
  bool _hasWaystone = false;
  platform::Vector2 _waystone{};
  float _waystoneRadius = 0.0f;
  bool _hasLedger = false;
  platform::Vector2 _ledger{};
  bool _hasFootprints = false;
  std::vector<platform::Vector2> _pedestalPlinths;
  float _pedestalRadius = 0.0f;
  HubRect _riftFootprint{};
  HubRect _waystoneFootprint{};
  HubRect _ledgerFootprint{};
  bool _hasPracticePortal = false;
  platform::Vector2 _practicePortal{};
  platform::Vector2 _practiceFacing{};
  bool _hasCompanions = false;
  platform::Vector2 _companions{};
  HubRect _companionsFootprint{};
  bool _hasWardrobe = false;
  platform::Vector2 _wardrobe{};
  HubRect _wardrobeFootprint{};
};

}  // namespace game

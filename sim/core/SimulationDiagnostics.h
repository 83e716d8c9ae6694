#pragma once
// Hooks for a profiler. The simulation never calls them itself, so a world
// steps identically with or without observers.
#include <cstdint>
#include <functional>

namespace sim {

enum class SimProfilePhase : std::int32_t {
  End = 0,
  Setup = 1,
  RunActions = 2,
  HubCommands = 3,
  Movement = 4,
  Hub = 5,
  Casting = 6,
  Effects = 7,
  Ultimates = 8,
  Contacts = 9,
  Hits = 10,
  Statuses = 11,
  Enemies = 12,
  EnemySupport = 13,
  Warden = 14,
  Bosses = 15,
  Hostiles = 16,
  Hazards = 17,
  EnemyReactions = 18,
  Effigies = 19,
  Orbit = 20,
  Cleanup = 21,
  Director = 22,
  Practice = 23,
  RunProgress = 24,
  Events = 25,
  EnemyFlow = 26,
  EnemyCrowdTargets = 27,
  EnemyCrowdPairs = 28,
  EnemyUpdates = 29,
  EnemyAllyFlow = 30,
};

enum class SimProfileOperation : std::int32_t {
  NavigationRefresh = 0,
  NavigationQuery = 1,
  GridBuild = 2,
  FieldBuild = 3,
  VisibilityBuild = 4,
  VisibilityQuery = 5,
  FlowRebuild = 6,
  StartWindUp = 7,
  AimCharge = 8,
  SweepHitsWall = 9,
  LineOfSight = 10,
  SpawnPoint = 11,
  SpawnEnemy = 12,
  FieldQuery = 13,
  GridQuery = 14,
  FieldSeed = 15,
  FieldFlood = 16,
  FlowFlood = 17,
  DashRecovery = 18,
};

namespace SimulationDiagnostics {

// Empty means no observer. Process-wide; whoever swaps them restores them.
extern std::function<void(SimProfilePhase)> Observer;
extern std::function<void(SimProfileOperation, bool)> OperationObserver;

void Phase(SimProfilePhase phase);

// Brackets one costly operation: (operation, true) when made and
// (operation, false) when it goes out of scope, both to the observer that was
// current when it was made.
class OperationScope {
 public:
  explicit OperationScope(SimProfileOperation operation);
  ~OperationScope();

  OperationScope(const OperationScope&) = delete;
  OperationScope& operator=(const OperationScope&) = delete;

 private:
  SimProfileOperation _operation;
  std::function<void(SimProfileOperation, bool)> _observer;
};

}  // namespace SimulationDiagnostics

}  // namespace sim

#pragma once
// The worst-room stress scene: a generated run staged in its hardest room (or
// a boss room) with four scripted players who cannot die, restaged whenever
// the room is cleared, and the peaks of what the room held.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
class BotParty;
class Simulation;
class SimWorld;
}  // namespace sim

namespace game {

class WorstRoomStress {
 public:
  static constexpr int Floor = 14;
  static constexpr int Room = 5;
  static constexpr int RunSeed = 1337;
  static constexpr int SnapshotSampleTicks = 30;
  static constexpr float WarmUpSeconds = 70;
  static constexpr float RecordSeconds = 20;

  // bots replaces seats 2 to 4 by bots (and implies kits).
  WorstRoomStress(std::int32_t seed, std::optional<sim::EnemyKind> boss, bool kit, bool bots);
  ~WorstRoomStress();
  WorstRoomStress(const WorstRoomStress&) = delete;
  WorstRoomStress& operator=(const WorstRoomStress&) = delete;

  sim::Simulation& Sim() noexcept { return *_sim; }
  int LocalPlayerId() const noexcept { return _localPlayerId; }
  const std::optional<sim::EnemyKind>& Boss() const noexcept { return _boss; }
  bool Kit() const noexcept { return _kit; }
  bool HasBots() const noexcept { return _bots != nullptr; }
  // 0 is off; only code sets it.
  int DashScenario = 0;

  int PeakEnemies = 0;
  int PeakHazards = 0;
  int PeakSnapshotBytes = 0;

  void BeforeStep(sim::SimWorld& world);
  // Throws InvalidOperationException without bots.
  const std::vector<sim::PlayerCommand>& BotCommands(const sim::SimWorld& world);
  const std::vector<sim::PlayerCommand>& DashCommands(const sim::SimWorld& world);
  void Stage();
  // The first floor from 13 to 16 of the boss's theme; throws
  // InvalidOperationException when none has it.
  static int BossFloor(std::int32_t runSeed, sim::EnemyKind boss);

 private:
  std::unique_ptr<sim::Simulation> _sim;
  std::optional<sim::EnemyKind> _boss;
  bool _kit = false;
  int _localPlayerId = 0;
  std::unique_ptr<sim::BotParty> _bots;
  std::vector<sim::PlayerCommand> _humanCommands;
  std::vector<sim::PlayerCommand> _dashCommands;
};

}  // namespace game

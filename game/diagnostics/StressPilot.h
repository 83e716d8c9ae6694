#pragma once
// Scripted casters and enemies for the stress scenes: every caster holds all
// four spells while its aim turns, and the sandbox is topped up to 40 enemies.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "sim/core/BotTheme.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/ids/ClassId.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
class SimWorld;
class Simulation;
struct PlayerState;
}  // namespace sim

namespace game {

struct StressPilot {
  static constexpr int EnemyCount = 40;
  static constexpr int CasterCount = 16;
  static constexpr int SpawnsPerTick = 4;
  static constexpr float AimRadius = 7;
  static constexpr float AimTurnPerTick = 0.05f;
  static constexpr float CasterRing = 3;

  struct RosterEntry {
    sim::EnemyKind Kind;
    sim::EnemyModifier Modifier;
  };
  using Loadout = std::array<sim::AbilityId, 4>;

  static constexpr int KitUltimateTicks = 600;
  static constexpr int KitDashTicks = 90;
  static constexpr float KitTurnPerTick = 0.02f;

  static const std::array<Loadout, 6> CasterLoadouts;
  static const std::array<sim::ClassId, 4> KitClassIds;
  static const std::array<sim::BotTheme, 4> KitThemes;
  static const std::array<std::string_view, 4> KitStrings;
  static const std::array<RosterEntry, EnemyCount>& Roster();

  static const Loadout& LoadoutFor(int index) { return CasterLoadouts[index % 6]; }
  static sim::Vec2 CasterPosition(sim::Vec2 spawn, int index);
  static sim::Vec2 EnemyPosition(std::span<const sim::Vec2> spawns, sim::Vec2 playerSpawn,
                                 int index);
  static sim::PlayerCommand Command(const sim::PlayerState& player, int index, int tick);
  // Refills into: one command per world player, in the world's order.
  static void Commands(const sim::SimWorld& world, std::vector<sim::PlayerCommand>& into);

  // The kit seats also walk in a slow circle, dash now and then and keep
  // their ultimate held.
  static sim::PlayerCommand KitCommand(const sim::PlayerState& player, int index, int tick);
  static void KitCommands(const sim::SimWorld& world, std::vector<sim::PlayerCommand>& into);
  static std::array<sim::ClassId, 4> KitClasses() { return KitClassIds; }
  // Throws InvalidOperationException for a kit text that does not parse.
  static void GrantKits(sim::Simulation& sim);
  static void KitBeforeStep(sim::SimWorld& world);
};

// The open arena of the stress sandbox: the local caster and 16 scripted ones,
// kept full with enemies, everyone invulnerable.
class Sandbox {
 public:
  static const StressPilot::Loadout Loadout;

  Sandbox(sim::Vec2 playerSpawn, std::vector<sim::Vec2> enemySpawns);
  sim::PlayerState& AddPlayer(sim::SimWorld& world);
  void BeforeStep(sim::SimWorld& world);
  void TopUpEnemies(sim::SimWorld& world);
  int RosterIndex() const noexcept { return _rosterIndex; }

 private:
  sim::Vec2 _playerSpawn;
  std::vector<sim::Vec2> _enemySpawns;
  int _rosterIndex = 0;
};

}  // namespace game

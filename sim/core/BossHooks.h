#pragma once
// What the layers below the boss fights ask of a fight, as one table indexed
// by enemy kind. Each fight fills the entries of its kinds once, at start-up
// (RegisterBossFights, called by the tick driver), so the record, combat,
// enemies and runs name no fight. An empty hook is the plain answer of a kind
// without a fight: nothing happens, false, zero or no solids.
//
// Determinism: the tables are filled once per process, with the same
// pointers, before any world steps, and only read after; a hook's result
// depends on the world alone. Passes over every kind run in kind order.
#include <cstdint>
#include <span>

#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

class SimWorld;
class AiMachine;
struct StateRow;
struct BossState;
struct EnemyState;
struct HostileState;
struct EnemyAttackDecl;
enum class CoverKind : std::int32_t;

struct BossHooks {
  // ----- The fight's life (room entry, practice) -----
  void (*Begin)(SimWorld& world, EnemyKind kind, int floor, Vec2 seat, int encounter) = nullptr;
  // Drops the running fight; the body is left alone.
  void (*End)(SimWorld& world) = nullptr;
  // The running fight was taken from a snapshot: its lists grow to their most
  // as Begin grows them, so that its attacks allocate nothing after.
  void (*Restored)(SimWorld& world) = nullptr;

  // ----- Its state machine, built once per process -----
  const AiMachine& (*Machine)() = nullptr;

  // ----- BossState's views that read the machine -----
  const StateRow& (*Row)(const BossState& s) = nullptr;
  bool (*Untouchable)(const BossState& s, int t) = nullptr;
  int (*AttackEnd)(const BossState& s) = nullptr;

  // ----- Hits on the kind's bodies -----
  // After a hit took `lost` health from the body.
  void (*Damaged)(SimWorld& world, EnemyState& body, SimScalar lost, DamageGroup group,
                  int ownerId) = nullptr;
  bool (*Invulnerable)(const SimWorld& world, const EnemyState& enemy) = nullptr;
  bool (*Ignores)(const SimWorld& world, const EnemyState& enemy, StatusKind status) = nullptr;
  bool (*Staggered)(const SimWorld& world, const EnemyState& enemy) = nullptr;
  // The damage of that owner does not count against the enemy now.
  bool (*Nullified)(const SimWorld& world, const EnemyState& enemy, int ownerId) = nullptr;
  SimScalar (*HealthFloor)(const SimWorld& world, const EnemyState& enemy) = nullptr;
  // Where status damage stops while no health floor holds.
  SimScalar (*StatusFloor)(const SimWorld& world, const EnemyState& enemy) = nullptr;

  // ----- The arena's standing pieces, while the kind is the world's element boss -----
  // In everyone's way, enemies included.
  std::span<const Obb> (*Shelves)(const SimWorld& world) = nullptr;
  // In the way of players, their shots and casts only.
  std::span<const Obb> (*Walls)(const SimWorld& world) = nullptr;

  // ----- Boss shots in flight; each hook picks out its own shots -----
  void (*ShotFlew)(SimWorld& world, HostileState& shot, SimScalar before) = nullptr;
  void (*ShotEnded)(SimWorld& world, HostileState& shot) = nullptr;

  // An empty entry for a kind no fight registered.
  static const BossHooks& For(EnemyKind kind) noexcept;
  // Replaces the kind's entry; start-up only.
  static void Register(EnemyKind kind, const BossHooks& hooks);

  // How a boss's own enemy-attack cover covers a body; contact comes in as
  // the body's first point.
  using CoverTest = bool (*)(const EnemyAttackDecl& decl, const Capsule& body, Vec2& contact);
  // nullptr for a cover kind no fight registered.
  static CoverTest Cover(CoverKind kind) noexcept;
  static void RegisterCover(CoverKind kind, CoverTest test);

  // Fails with InvalidOperationException for a kind without a fight.
  static void BeginFight(SimWorld& world, EnemyKind kind, int floor, Vec2 seat, int encounter);
  // The kind's End, when it has one; the caller knows the fight runs.
  static void EndFight(SimWorld& world, EnemyKind kind);
  // Ends the Warden's fight, then the element boss's, whichever run.
  static void EndFights(SimWorld& world);
  // Each kind's shot hook, in kind order.
  static void NotifyShotFlew(SimWorld& world, HostileState& shot, SimScalar before);
  static void NotifyShotEnded(SimWorld& world, HostileState& shot);
};

}  // namespace sim

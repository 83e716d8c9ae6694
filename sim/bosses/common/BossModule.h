#pragma once
// An element boss's attack module as the shared driver (BossSystem) sees it:
// one entry of hooks per boss kind, filled by that fight's own registration,
// so the driver names no fight and a new fight is one more entry.
//
// The first block is the dispatch contract every module answers. The rest are
// the fight's own steps at fixed points of the driver's tick; an empty one
// means the fight does nothing there (or takes the plain answer named below).
#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

class SimWorld;
struct BossState;
struct EnemyState;

struct BossModule {
  // An attack that gathers before its wind-up: the state it gathers in, the
  // event that announces it (with Seconds as its amount), and whether a
  // wind-up begun again in that state goes on into the wind-up proper.
  struct Gathering {
    StateId State{};
    SimEventType Event = SimEventType::BossRising;
    SimScalar Seconds{};
    sim::Element Element = sim::Element::None;
    bool ThenWindUp = false;
  };

  // ----- The dispatch contract -----
  bool (*Condition)(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) = nullptr;
  bool (*TurnsFirst)(BossAttack attack) = nullptr;
  // Leaves the pick in s.TargetId; the result is not used.
  int (*PickTarget)(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack,
                    int exclude) = nullptr;
  // Empty: no attack of the fight is single-target.
  bool (*SingleTarget)(BossAttack attack) = nullptr;
  void (*Start)(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) = nullptr;
  // Empty: the body turns toward a living target at the fixed rate.
  void (*StepTurn)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;
  void (*Run)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;
  int (*Resolve)(SimWorld& w, BossState& s, EnemyState& body, BossAttack attack) = nullptr;

  // The fight's own lists grown to their most, after the driver's
  // (BossSystem::Reserve); empty: its attacks fill only the driver's.
  void (*Reserve)(SimWorld& w, BossState& s) = nullptr;

  // ----- The fight's own steps, in the order of the driver's tick -----
  // First thing of every tick with a living body.
  void (*Environment)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;
  // What moves on its own (in the rift too), after the machine settles.
  void (*Carriers)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;
  // The stagger has just run out.
  void (*Recovered)(BossState& s) = nullptr;
  // The stagger meter between hits.
  void (*Meter)(SimWorld& w, BossState& s) = nullptr;
  // Between attacks, once the machine may have gone back to Idle.
  void (*Reposition)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;
  // A step of the fight's own that may take the tick (true when it did).
  bool (*OwnStep)(SimWorld& w, BossState& s, EnemyState& body, bool paused) = nullptr;
  // Before the attack flow; true ends the tick without walking.
  bool (*TakesOver)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;
  // Each tick of a Turn stage, before the turn itself.
  void (*Turning)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;

  // ----- Walking and the machine's turns, for the shared AI and movement -----
  // Where the body walks when it is not side-stepping, unsticking or
  // stomping; empty: it stalks its focus.
  Vec2 (*WalkGoal)(SimWorld& w, BossState& s, const EnemyState& body) = nullptr;
  // After a walk while idle or chasing, from where the body stood before it.
  void (*Walked)(SimWorld& w, BossState& s, const EnemyState& body, Vec2 from) = nullptr;
  // The body is back in Idle after an attack: a gap between attacks begins.
  void (*GapStarted)(SimWorld& w, BossState& s) = nullptr;
  // An interrupt ends the state the body was in, before the next is entered.
  void (*Interrupted)(SimWorld& w, BossState& s, EnemyState& body, StateId current) = nullptr;
  // A Teleport state has run out: the fight lands the body.
  void (*TeleportEnded)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;
  // The ticks of the ultimate's first state where the fight times it itself.
  int (*UltimateTicks)(const EnemyState& body, const BossState& s) = nullptr;
  // The ticks of a later stage of the running attack where the fight times
  // it itself; negative: the machine's row.
  int (*StageTicks)(const BossState& s, StateId state) = nullptr;

  // ----- Links, wind-ups and the ultimate -----
  // A chain's first link has begun: the fight's own counters.
  void (*Counted)(BossState& s, BossAttack attack) = nullptr;
  bool (*Gathers)(BossAttack attack, Gathering& gathering) = nullptr;
  void (*BeginUltimate)(SimWorld& w, BossState& s, EnemyState& body) = nullptr;

  // ----- Stagger -----
  // The meter's threshold (a share of the body's health) for damage from
  // that owner; zero when the damage does not fill it.
  SimScalar (*StaggerThreshold)(SimWorld& w, BossState& s, EnemyState& body, int ownerId) = nullptr;
  // True while the meter cannot fill.
  bool (*Steady)(const BossState& s) = nullptr;

  // ----- The fight's end -----
  void (*PhaseEnded)(SimWorld& w, BossState& s) = nullptr;
  // Before the Dead state is entered, then after it (the body may be missing).
  void (*Dying)(SimWorld& w, BossState& s) = nullptr;
  void (*Died)(SimWorld& w, BossState& s, EnemyState* body) = nullptr;
  // The fight is dropped from outside (w.Boss is still set).
  void (*End)(SimWorld& w) = nullptr;

  // Fails with InvalidOperationException for a kind no fight registered.
  static const BossModule& For(EnemyKind kind);
  // nullptr for a kind no fight registered.
  static const BossModule* Find(EnemyKind kind) noexcept;
  // Replaces the kind's entry. Called at start-up only (RegisterBossFights).
  static void Register(EnemyKind kind, const BossModule& module);
};

}  // namespace sim

#pragma once
// Runs an element boss's table-driven machine: entering states with their
// lengths, clean-up when an attack is left, interrupts, the timed steps of
// the opening, seat steps, dazes and teleports.
#include "sim/core/ids/AiTypes.h"
#include "sim/core/tuning/BossSequence.h"

namespace sim {

class SimWorld;
class AiMachine;
struct StateRow;
struct EnemyState;
struct BossState;

namespace BossAi {

const AiMachine& Machine(const BossState& s);
// Fails from the machine when it lacks the current state.
const StateRow& Row(const BossState& s);

// durationTicks < 0 asks for the row's default length; a caller-resolved row
// then fails with InvalidOperationException.
void Enter(SimWorld& world, BossState& s, StateId next, int durationTicks = -1);
// Called only by Enter.
void Exit(SimWorld& world, BossState& s, StateId leaving, StateId next);
bool Interrupt(SimWorld& world, BossState& s, EnemyState& body, AiTrigger trigger);
// The timed transitions; once per tick.
void Settle(SimWorld& world, BossState& s, EnemyState& body);

bool CanWalk(const BossState& s, int t);
bool Untouchable(const BossState& s, int t);
// The tick the current attack's remaining stages end, 0 outside an attack.
int AttackEnd(const BossState& s);

using BossSequence::IsOpeningStage;

// The attack-less Gathering, Dash and Reform rows a fight moves in (the
// Hound's zaps): going back to Idle from one begins no gap between attacks.
constexpr bool IsBurst(StateId state) noexcept {
  return state.Attack == AiAttack::None &&
         (state.Stage == AiStage::Dash || state.Stage == AiStage::Reform ||
          state.Stage == AiStage::Gathering);
}

}  // namespace BossAi

}  // namespace sim

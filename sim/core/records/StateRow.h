#pragma once
// One state of a kind's state machine: what a body may do in it, how long it
// lasts and where triggers send it. A record, so the boss's own views can
// read the row their machine answers.
#include <optional>
#include <utility>
#include <vector>

#include "sim/core/ids/AiTypes.h"

namespace sim {

struct StateRow {
  StateId Id{};
  StateDuration Duration = StateDuration::Open();
  sim::Can Can = sim::Can::None;        // what the body may do in this state
  bool Targeted = false;                // the body may be targeted and hit
  bool HoldsPlayers = false;            // the state holds players in place
  sim::Can Needs = sim::Can::None;      // losing one of these breaks the state
  std::optional<StateId> OnTimeout{};   // replaces the attack's next stage
  std::vector<Interrupt> Interrupts{};  // in priority order

  StateRow() = default;
  StateRow(StateId id, StateDuration duration, sim::Can can, bool targeted, bool holdsPlayers,
           std::vector<Interrupt> interrupts = {})
      : Id(id),
        Duration(std::move(duration)),
        Can(can),
        Targeted(targeted),
        HoldsPlayers(holdsPlayers),
        Interrupts(std::move(interrupts)) {}
};

}  // namespace sim

/*
 * Lets a test name just the event fields it cares about in an EventFields, which Event then copies
 * into a SimEvent.
 */
#pragma once
// Events for tests, built from the fields they need by name, in the order
// SimEvent declares them.
#include "sim/core/SimEnums.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"

namespace net_testing {

// C++ takes designated initializers only in declaration order, so moving a member breaks callers
// that name several.
struct EventFields {
  sim::SimEventType Type = sim::SimEventType::AbilityCast;
  int Subject = 0;
  int Other = 0;
  sim::SimScalar Amount{};
  sim::Element Element = sim::Element::None;
  sim::ReactedState Reaction = sim::ReactedState::None;
  sim::AbilityId Ability = sim::AbilityId::None;
  sim::StatusKind Status = sim::StatusKind::None;
  sim::DamageGroup Group = sim::DamageGroup::Direct;
  int Owner = 0;
  sim::SimScalar ReactionAmount{};
};

// Copies field by field, so a member added to EventFields has no effect until it is copied here
// too.
inline sim::SimEvent Event(const EventFields& f) {
  sim::SimEvent e;
  e.Type = f.Type;
  e.Subject = f.Subject;
  e.Other = f.Other;
  e.Amount = f.Amount;
  e.Element = f.Element;
  e.Reaction = f.Reaction;
  e.Ability = f.Ability;
  e.Status = f.Status;
  e.Group = f.Group;
  e.Owner = f.Owner;
  e.ReactionAmount = f.ReactionAmount;
  return e;
}

}  // namespace net_testing

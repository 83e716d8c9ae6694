#pragma once
// One change to one stat of a player, limited by its scope to the uses it
// applies to. The numbers travel in saves and recordings: never renumber.
#include <cstdint>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatId.h"

namespace sim {

// A key the scope does not use keeps its default.
struct Modifier {
  StatId Stat = StatId::Damage;
  ModKind Kind = ModKind::Increased;
  SimScalar Value;
  ScopeKind Scope = ScopeKind::All;
  sim::Element Element = sim::Element::None;
  sim::Element OtherElement = sim::Element::None;
  AbilityId Ability = AbilityId::None;
  ReactedState Reaction = ReactedState::None;
  StatusKind Status = StatusKind::None;
  AbilityForm Form = AbilityForm::None;

  static constexpr Modifier Increased(StatId stat, SimScalar fraction) noexcept {
    return All(stat, ModKind::Increased, fraction);
  }
  static constexpr Modifier More(StatId stat, SimScalar multiplier) noexcept {
    return All(stat, ModKind::More, multiplier);
  }
  static constexpr Modifier Flat(StatId stat, SimScalar amount) noexcept {
    return All(stat, ModKind::Flat, amount);
  }

  // Copies with the same stat, kind and value, every key reset, then the
  // scope and its own keys set.
  constexpr Modifier ForElement(sim::Element element) const noexcept {
    return With(ScopeKind::Element, element, sim::Element::None, AbilityId::None,
                ReactedState::None, StatusKind::None, AbilityForm::None);
  }
  constexpr Modifier ForPair(sim::Element a, sim::Element b) const noexcept {
    return With(ScopeKind::ElementPair, a, b, AbilityId::None, ReactedState::None, StatusKind::None,
                AbilityForm::None);
  }
  constexpr Modifier ForAbility(AbilityId ability) const noexcept {
    return With(ScopeKind::Ability, sim::Element::None, sim::Element::None, ability,
                ReactedState::None, StatusKind::None, AbilityForm::None);
  }
  constexpr Modifier ForReaction(ReactedState reaction) const noexcept {
    return With(ScopeKind::Reaction, sim::Element::None, sim::Element::None, AbilityId::None,
                reaction, StatusKind::None, AbilityForm::None);
  }
  constexpr Modifier ForBasicAttack() const noexcept { return Keyless(ScopeKind::BasicAttack); }
  constexpr Modifier ForQAndE() const noexcept { return Keyless(ScopeKind::QAndE); }
  constexpr Modifier ForStatus(StatusKind status) const noexcept {
    return With(ScopeKind::Status, sim::Element::None, sim::Element::None, AbilityId::None,
                ReactedState::None, status, AbilityForm::None);
  }
  constexpr Modifier ForAbilities() const noexcept { return Keyless(ScopeKind::Abilities); }
  constexpr Modifier ForForm(AbilityForm form) const noexcept {
    return With(ScopeKind::Form, sim::Element::None, sim::Element::None, AbilityId::None,
                ReactedState::None, StatusKind::None, form);
  }
  constexpr Modifier ForUltimates() const noexcept { return Keyless(ScopeKind::Ultimates); }

  // Whether the modifier applies to that use; a scope outside the known
  // ones applies to nothing.
  bool Matches(const StatContext& context) const;

  friend constexpr bool operator==(const Modifier&, const Modifier&) = default;

 private:
  static constexpr Modifier All(StatId stat, ModKind kind, SimScalar value) noexcept {
    Modifier m;
    m.Stat = stat;
    m.Kind = kind;
    m.Value = value;
    return m;
  }
  constexpr Modifier With(ScopeKind scope, sim::Element element, sim::Element other,
                          AbilityId ability, ReactedState reaction, StatusKind status,
                          AbilityForm form) const noexcept {
    Modifier m = All(Stat, Kind, Value);
    m.Scope = scope;
    m.Element = element;
    m.OtherElement = other;
    m.Ability = ability;
    m.Reaction = reaction;
    m.Status = status;
    m.Form = form;
    return m;
  }
  constexpr Modifier Keyless(ScopeKind scope) const noexcept {
    return With(scope, sim::Element::None, sim::Element::None, AbilityId::None, ReactedState::None,
                StatusKind::None, AbilityForm::None);
  }
};

}  // namespace sim

/*
 * Decides whether a modifier applies to one use of a stat, by testing the context against the key
 * or the slots that the modifier's scope names. Two helpers fix which abilities count as ultimates
 * and which reactions count as pairs. Matching changes nothing, and a scope outside the listed
 * cases falls through to false.
 */
#include "sim/core/stats/Modifier.h"

#include "sim/core/catalogs/AbilityCatalog.h"

namespace sim {

namespace {

constexpr bool IsUltimate(AbilityId ability) noexcept {
  return ability == AbilityId::Inferno || ability == AbilityId::Whiteout ||
         ability == AbilityId::Tempest;
}

constexpr bool IsPairReaction(ReactedState reaction) noexcept {
  return reaction == ReactedState::Plasma || reaction == ReactedState::Steam ||
         reaction == ReactedState::Blizzard;
}

}  // namespace

bool Modifier::Matches(const StatContext& context) const {
  switch (Scope) {
    case ScopeKind::All:
      return true;
    case ScopeKind::Element:
      return context.Element == Element;
    case ScopeKind::ElementPair:
      return context.Element == Element || context.Element == OtherElement;
    case ScopeKind::Ability:
      return context.Ability == Ability;
    case ScopeKind::Reaction:
      // A pair reaction's bonus also strengthens the triple reaction.
      if (context.Reaction == ReactedState::None) return false;
      if (context.Reaction == Reaction) return true;
      // This works one way: a Plasma bonus matches a Velmora context, but a Velmora bonus does not
      // match a Plasma context.
      return context.Reaction == ReactedState::Velmora && IsPairReaction(Reaction);
    case ScopeKind::BasicAttack:
      return context.Slot == 0;
    case ScopeKind::QAndE:
      return context.Slot == 2 || context.Slot == 3;
    case ScopeKind::Status:
      // Without the None test, a modifier with no status key would match a use that has no status.
      return context.Status != StatusKind::None && context.Status == Status;
    case ScopeKind::Abilities:
      // An ultimate counts as an ability cast whatever slot it came from.
      return (context.Slot >= 1 && context.Slot <= 3) || IsUltimate(context.Ability);
    case ScopeKind::Form:
      return Form != AbilityForm::None && AbilityForms::Of(context.Ability) == Form;
    case ScopeKind::Ultimates:
      return IsUltimate(context.Ability);
  }
  return false;
}

}  // namespace sim

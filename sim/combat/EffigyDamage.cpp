// Hits on an effigy, and Lifeline: the share of its owner's hits it takes.
#include <cstddef>

#include "sim/combat/CastingSystem.h"
#include "sim/combat/EffectReactions.h"
#include "sim/combat/EffigySystem.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/combat/StatusSystem.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/FacetId.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/stats/Builds.h"
#include "sim/core/stats/StatContext.h"
#include "sim/core/stats/StatId.h"
#include "sim/core/stats/StatSheet.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EffigySystem {

namespace {

// The match is by address, not by Id. Deal uses it to ignore an effigy that End has already taken
// off the list, for instance when two hits of one tick reach the same statue.
bool InWorld(const SimWorld& world, const EffigyState& effigy) {
  for (const auto& e : world.Effigies)
    if (e.get() == &effigy) return true;
  return false;
}

// Only the Velmora reaction uses c; every other one is worked out from the amount and b alone, so
// callers may pass whatever c they hold.
SimScalar ReactedAmount(ReactedState reacted, SimScalar amount, SimScalar b, SimScalar c) {
  return reacted == ReactedState::Velmora ? EffectReactions::Reacted(amount, b, c)
                                          : EffectReactions::Reacted(amount, b);
}

}  // namespace

SimScalar LifelineReach(const SimWorld& world, const PlayerState* player,
                        const EffigyState* effigy) {
  // The null tests come first because the later terms read through both pointers. Cover is already
  // gone at EndTick itself, the same tick on which Step stops treating the effigy as live.
  if (player == nullptr || !player->Alive() || effigy == nullptr || !effigy->Alive() ||
      world.Tick >= effigy->EndTick ||
      CastingSystem::Facet(world, player->Id, FacetId::Lifeline) <= SimScalar::Zero)
    return SimScalar::Zero;
  const StatContext context(Element::Frost, AbilityId::IceEffigy, effigy->CastSlot,
                            ReactedState::None, StatusKind::None);
  // The base reach of 10 goes through the owner's Area stat, in the context of the slot the effigy
  // was cast from.
  return Builds::SheetFor(world, player->Id).Value(StatId::Area, 10, context);
}

bool LifelineActive(const SimWorld& world, const PlayerState* player, const EffigyState* effigy) {
  const SimScalar reach = LifelineReach(world, player, effigy);
  // Without this test a reach of zero would still cover a player standing exactly on the effigy,
  // since 0 <= 0 holds below.
  if (reach <= SimScalar::Zero) return false;
  return (player->Position - effigy->Position).LengthSquared() <= reach * reach;
}

// The facet's value is the share to move. With a share of 0.3 and a hit of 100, Deal is offered
// 30; if it absorbs all of it the player takes 70, and if it can absorb only 12 the player takes
// 88.
SimScalar RedirectDamage(SimWorld& world, PlayerState& player, EnemyState* attacker,
                         SimScalar amount) {
  const SimScalar f = CastingSystem::Facet(world, player.Id, FacetId::Lifeline);
  if (f <= SimScalar::Zero) return amount;
  EffigyState* effigy = OwnedBy(world, player.Id);
  if (!LifelineActive(world, &player, effigy)) return amount;
  // The chill has to happen here, because Deal is given no attacker for a redirected hit and so
  // skips its own.
  if (attacker != nullptr && attacker->Targetable())
    StatusSystem::Chill(world, *attacker, effigy->OwnerId);
  return amount - Deal(world, *effigy, nullptr, amount * f, player.Id);
}

SimScalar Deal(SimWorld& world, EffigyState& effigy, EnemyState* attacker, SimScalar amount,
               int redirectedFrom) {
  if (amount <= SimScalar::Zero || !effigy.Alive() || !InWorld(world, effigy))
    return SimScalar::Zero;
  const SimScalar factor = PlayerSystem::BastionFactor(world, effigy.Position);
  SimScalar taken = amount * factor;
  // A redirected hit takes no more than the health left, and the rest stays with the player.
  // Dividing by the factor turns health back into incoming damage: with factor 0.5, health 10 and
  // amount 40, taken is 20, so amount becomes 10 / 0.5 = 20 and the other 20 goes back.
  if (redirectedFrom != 0 && taken > effigy.Health) {
    amount = effigy.Health / factor;
    taken = effigy.Health;
  }
  // A hit the factor cuts to nothing still counts as absorbed in full, so a redirected share does
  // not return to the player.
  if (taken <= SimScalar::Zero) return amount;
  // Running out of health does not remove the effigy here; Step finds it no longer alive and ends
  // it as Spent.
  effigy.Health -= taken;
  SimEvent hit{.Type = SimEventType::EffigyHit,
               .Subject = effigy.Id,
               .Other = attacker != nullptr ? attacker->Id : 0,
               .Position = effigy.Position,
               .Amount = taken};
  hit.Owner = redirectedFrom;
  world.Emit(hit);
  if (attacker != nullptr && attacker->Alive() && attacker->Ward <= SimScalar::Zero)
    StatusSystem::Chill(world, *attacker, effigy.OwnerId);
  return amount;
}

void Hit(SimWorld& world, EffigyState& effigy, EnemyState* attacker, SimScalar amount,
         ReactedState reacted, SimScalar b, SimScalar c) {
  if (reacted != ReactedState::None) amount = ReactedAmount(reacted, amount, b, c);
  Deal(world, effigy, attacker, amount, 0);
}

void HitFromArea(SimWorld& world, EffigyState& effigy, SimScalar amount, sim::Element element,
                 bool ticking, int selfId, SimScalar whole, PartnerSide side, AttackShape shape) {
  if (WardenShelters::InAnyNovaCircle(world, effigy.Position)) return;
  const EnemyReaction r =
      EnemyReactionSystem::Reaction(world, side, element, shape, ticking, selfId,
                                    Capsule::Circle(effigy.Position, Tuning::EffigyRadius));
  if (r.Reaction != ReactedState::None) {
    // When the amount is a part of a larger hit, the reaction is worked out on the whole and then
    // scaled to that part. For an amount of 5 out of 20 whose whole reacts to 30, the result is 30
    // * (5 / 20) = 7.5, so the parts add up to one reaction of the whole.
    const SimScalar base = whole > SimScalar::Zero ? whole : amount;
    const SimScalar reacted = ReactedAmount(r.Reaction, base, r.B, r.C);
    amount =
        whole > SimScalar::Zero && base > SimScalar::Zero ? reacted * (amount / base) : reacted;
  }
  Deal(world, effigy, nullptr, amount, 0);
}

}  // namespace sim::EffigySystem

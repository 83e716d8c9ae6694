/*
 * Announces each reaction as an event, then writes the partner's hit value and the reaction onto
 * what reacted. The Reacted formulas turn such stored values into a raised value.
 */
#include "sim/combat/EffectReactions.h"

#include "sim/core/ReactionRules.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::EffectReactions {

namespace {

// Enemy shots credit no player.
int OwnerOf(const IReactor& reactor) {
  return dynamic_cast<const HostileState*>(&reactor) != nullptr ? SimEvent::WorldOwner : 0;
}

void EmitReaction(SimWorld& world, int subject, sim::Element element, int owner, int other,
                  sim::Element otherElement, ReactedState reaction, Vec2 contact) {
  SimEvent event{
      .Type = SimEventType::Reaction, .Subject = subject, .Other = other, .Position = contact};
  event.Element = element;
  event.Reaction = reaction;
  event.OtherElement = otherElement;
  event.Owner = owner;
  world.Emit(event);
}

}  // namespace

void Resolve(SimWorld& world, EffectState& a, EffectState& b, Vec2 contact) {
  const ReactedState state = ReactionRules::For(a.Element, b.Element);
  EmitReaction(world, a.Id, a.Element, 0, b.Id, b.Element, state, contact);
  // Both values are read before either effect is changed, then stored crosswise: a keeps b's
  // strength and b keeps a's.
  const SimScalar va = a.HitValueAt(world.Tick);
  const SimScalar vb = b.HitValueAt(world.Tick);
  Transform(a, state, vb);
  Transform(b, state, va);
}

// Changes only reactor; partner is read for its id, element and hit value.
void Resolve(SimWorld& world, IReactor& reactor, const Partner& partner, Vec2 contact) {
  const sim::Element element = reactor.GetElement();
  const sim::Element otherElement = partner.Element();
  const ReactedState state = ReactionRules::For(element, otherElement);
  EmitReaction(world, reactor.GetId(), element, OwnerOf(reactor), partner.Id(), otherElement, state,
               contact);
  reactor.SetReactionB(Partners::HitValue(world, partner));
  reactor.SetReacted(state);
}

void ResolveVelmora(SimWorld& world, IReactor& reacted, const Partner& met, Vec2 contact) {
  EmitReaction(world, reacted.GetId(), reacted.GetElement(), OwnerOf(reacted), met.Id(),
               met.Element(), ReactedState::Velmora, contact);
  // Goes into C so that the first partner's value in B survives; the three-value formula needs
  // both.
  reacted.SetReactionC(Partners::HitValue(world, met));
  reacted.SetReacted(ReactedState::Velmora);
}

void ResolveVelmora(SimWorld& world, IReactor& reacted, EffectState& met, Vec2 contact) {
  ResolveVelmora(world, reacted, Partner::Of(met), contact);
}

void Transform(EffectState& effect, ReactedState state, SimScalar b) {
  if (effect.Body != sim::Body::Projectile) return;
  effect.ReactionB = b;
  effect.Reacted = state;
  effect.HasReacted = true;
}

// The bonus follows the partner's part of the sum: a of 10 and b of 30 give 10 * (1 + 0.75 *
// ReactionShare). A sum of zero or less returns a and avoids the division.
SimScalar Reacted(SimScalar a, SimScalar b) {
  const SimScalar sum = a + b;
  if (sum <= SimScalar::Zero) return a;
  return a * (SimScalar::One + (Tuning::ReactionShare * b) / sum);
}

// Both partners count together against the whole: 10, 10 and 20 give 10 * (1 + 0.75 *
// VelmoraShare).
SimScalar Reacted(SimScalar a, SimScalar b, SimScalar c) {
  const SimScalar sum = (a + b) + c;
  if (sum <= SimScalar::Zero) return a;
  return a * (SimScalar::One + (Tuning::VelmoraShare * (b + c)) / sum);
}

}  // namespace sim::EffectReactions

/*
 * Works out a ring orb's look by running the simulation's own partner search around the orb's hit
 * shape. Classify first makes sure that the orb, its orbit and its owner are all there, then
 * searches for one area and, if that is found, for a second.
 */
#include "presentation/effects/OrbReactions.h"

#include <memory>

#include "sim/combat/OrbitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/OrbitState.h"

namespace presentation {

const sim::EffectState& OrbReactions::Carrier() {
  // Built on the first call and shared as const afterwards, so sampling orbs tick after tick
  // builds no new state.
  static const std::shared_ptr<const sim::EffectState> carrier = [] {
    auto e = std::make_shared<sim::EffectState>();
    e->Source = sim::AbilityId::CinderOrbit;
    e->Element = sim::Element::Fire;
    e->Body = sim::Body::Summon;
    return e;
  }();
  return *carrier;
}

BeamSample OrbReactions::Classify(const sim::SimWorld* world, const sim::OrbitState* orbit,
                                  int orb) {
  if (world == nullptr || orbit == nullptr || orb < 0 || orb >= orbit->OrbCount ||
      sim::OrbitSystem::Thrown(*orbit, orb))
    return {};
  // The partner search takes the world's own record, so find it there.
  sim::OrbitState* held = nullptr;
  for (const auto& candidate : world->Orbits)
    if (candidate.get() == orbit) held = candidate.get();
  const sim::PlayerState* owner = nullptr;
  if (held == nullptr || !sim::OrbitSystem::Live(*world, *held, owner) || owner == nullptr)
    return {};
  const sim::Capsule shape = sim::Partners::OrbOf(*world, *held, orb, *owner).OrbShape;
  const sim::EffectState& carrier = Carrier();
  const sim::Partner first = sim::Partners::FirstArea(*world, carrier, shape, false);
  if (first.IsNone()) return {};
  // The second search is handed the first partner's element. When it finds an area too, the look
  // is Velmora whatever the two elements are.
  const sim::Partner second =
      sim::Partners::FirstArea(*world, carrier, shape, first.Element(), false);
  if (second.IsNone())
    return {sim::ReactionRules::For(sim::Element::Fire, first.Element()), first.Element(),
            sim::Element::None};
  return {sim::ReactedState::Velmora, first.Element(), second.Element()};
}

}  // namespace presentation

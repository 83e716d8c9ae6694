#pragma once
// The other side of an elemental reaction, whatever it is, and the one search
// that finds it. The first partner found decides the reaction, so the order
// of the search is a rule of the game.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "sim/combat/OrbitSystem.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/SimWorld.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/HazardKinds.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/Partner.h"
#include "sim/core/records/RecentBurst.h"

namespace sim {

class SimWorld;
struct PlayerState;
class RunState;

namespace Partners {

// The first partner touching shape, or Partner::None. exclude is an element
// the partner may not have; selfId an id it may not have (the searcher);
// alsoTouching a second capsule it must touch as well.
Partner First(const SimWorld& world, PartnerSide side, sim::Element element, const Capsule& shape,
              std::optional<sim::Element> exclude, bool oneShots, int selfId,
              const Capsule* alsoTouching);
Partner FirstArea(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                  bool oneShots);
Partner FirstArea(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                  std::optional<sim::Element> exclude, bool oneShots);
Partner FirstAreaFor(const SimWorld& world, const EffectState& effect, const Capsule& shape,
                     const Capsule& body, bool oneShots);

bool TouchesAlso(const SimWorld& world, const Partner& partner, const Capsule* alsoTouching);
bool Touches(const SimWorld& world, const Partner& partner, const Capsule& shape, Vec2& contact);
// The run whose fighting room has frost on its floor, or null.
const RunState* FloorFrost(const SimWorld& world);
// True only where the frost partner touches no shape: no boss, no floor frost.
bool FrostNowhere(const SimWorld& world);
bool Touches(const SimWorld& world, const Partner& partner, const Capsule& shape, int tick,
             Vec2& contact);
// Touches for a caller that reads contact only when it is true: a capsule
// partner out of the shape's reach on its box is turned away unmeasured.
bool Reaches(const SimWorld& world, const Partner& partner, const Capsule& shape, Vec2& contact);
Capsule ShapeOf(const Partner& partner, int tick);
// ShapeOf of the hazard's partner.
Capsule ShapeOf(const HazardState& hazard, int tick);
Partner OrbOf(const SimWorld& world, OrbitState& orbit, int orb, const PlayerState& owner);
// Visits the partner of every orb still circling a live owner, in orbit and
// orb order, until visit returns true; whether one did.
template <class Visit>
bool AnyOrb(const SimWorld& world, Visit&& visit) {
  for (std::size_t i = 0; i < world.Orbits.size(); ++i) {
    OrbitState& orbit = *world.Orbits[i];
    const PlayerState* owner = nullptr;
    if (!OrbitSystem::Live(world, orbit, owner)) continue;
    for (int orb = 0; orb < orbit.OrbCount; ++orb)
      if (!OrbitSystem::Thrown(orbit, orb) && visit(OrbOf(world, orbit, orb, *owner))) return true;
  }
  return false;
}

// True only where no orb of the orbit can reach the shape (ReachBox::Apart
// for each), and only within a few million ticks of the orbit's start, where
// its orbs are placed without failing.
bool OrbitOutOfReach(const SimWorld& world, const OrbitState& orbit, const PlayerState& owner,
                     const Capsule& shape);
// AnyOrb for a visit that turns away every orb out of the shape's reach
// (ReachBox::Touch, Reaches): an orbit out of reach is passed over unplaced.
template <class Visit>
bool AnyOrbNear(const SimWorld& world, const Capsule& shape, Visit&& visit) {
  for (std::size_t i = 0; i < world.Orbits.size(); ++i) {
    OrbitState& orbit = *world.Orbits[i];
    const PlayerState* owner = nullptr;
    if (!OrbitSystem::Live(world, orbit, owner)) continue;
    if (OrbitOutOfReach(world, orbit, *owner, shape)) continue;
    for (int orb = 0; orb < orbit.OrbCount; ++orb)
      if (!OrbitSystem::Thrown(orbit, orb) && visit(OrbOf(world, orbit, orb, *owner))) return true;
  }
  return false;
}

// The boss's ground this tick (the Forge's cracks during Great Forging, the
// Hound's live lightning trail), each as an enemy-attack partner.
int GroundCount(const SimWorld& world);
// Whether ground partner index exists now; partner is cleared first.
bool GroundAt(const SimWorld& world, int index, Partner& partner);
// The element every ground partner has this tick (the cracks' fire, the
// trail's storm), or None without ground: a search that turns that element
// away skips making the partners.
sim::Element GroundElement(const SimWorld& world);
// Visits this tick's ground partners in order until visit returns true;
// whether one did.
template <class Visit>
bool AnyGround(const SimWorld& world, Visit&& visit) {
  const int count = GroundCount(world);
  for (int i = 0; i < count; ++i) {
    Partner partner = Partner::None;
    if (GroundAt(world, i, partner) && visit(partner)) return true;
  }
  return false;
}

// Live, given whether the hazard's kind ticks.
inline bool LiveAs(const HazardState& hazard, int tick, bool ticks) {
  return ticks ? hazard.LiveTick <= tick && tick < hazard.EndTick : tick == hazard.LiveTick;
}
// Whether the hazard can be a partner at the tick; asked of every hazard
// for every shape that looks for one, so it is made in place.
inline bool Live(const HazardState& hazard, int tick) {
  return LiveAs(hazard, tick, HazardKinds::Ticks(hazard.Kind));
}
// Damage per second of a ticking hazard; 0 for the others.
SimScalar Dps(const HazardState& hazard);
// The partner's strength as one hit.
SimScalar HitValue(const SimWorld& world, const Partner& partner);
// The strength the ticking area self takes from the partner per tick.
SimScalar TickB(const SimWorld& world, const EffectState& self, const Partner& partner);
inline sim::Element ElementOf(const HazardState& hazard) {
  return HazardKinds::ElementOf(hazard.Kind);
}

}  // namespace Partners

}  // namespace sim

#pragma once
// Where the Rift Warden's fight shelters players: the Velmora Nova's safe
// circles and the rift hold's domes. Pure reads of the fight's record, kept
// here because hits, hazards and statuses ask them; the rest of WardenRules
// and WardenDomes belongs to the fight (sim/bosses/warden).
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct PlayerState;
struct WardenState;
}  // namespace sim

namespace sim::WardenShelters {

bool InNovaCircle(const SimWorld& world, const PlayerState& player);
bool NovaCirclesUp(const WardenState* s);
// A nova circle or a standing dome.
bool InAnyNovaCircle(const SimWorld& world, Vec2 at);
bool TouchesNovaCircle(const SimWorld& world, Vec2 at, SimScalar radius);
bool NovaShields(const SimWorld& world, const PlayerState& player);

}  // namespace sim::WardenShelters

namespace sim::WardenShelters {

// state may be null.
bool Covers(const WardenState* state, Vec2 at);

}  // namespace sim::WardenShelters

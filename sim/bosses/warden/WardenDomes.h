#pragma once
// The rift hold's three domes: placed around the rift when an element's
// attacks are done, tracked while players stand in them (all three held opens
// the Warden's shell), and, when the hold runs out, the collapse rings that
// burst from them.
#include "sim/combat/WardenShelters.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/WardenState.h"

namespace sim {

class SimWorld;
struct EnemyState;

namespace WardenDomes {

// Room for the domes and the seats and effigies their collapse strikes,
// kept from the encounter's start.
void Reserve(WardenState& state);
void Place(SimWorld& world, WardenState& state);
Vec2 OnCircle(const WardenState& state, SimScalar degrees);
bool Open(const WardenState& state) noexcept;
void Track(SimWorld& world, WardenState& state);
void Burst(SimWorld& world, WardenState& state, EnemyState& body);
void StepCollapse(SimWorld& world, WardenState& state, EnemyState& body);
void Clear(SimWorld& world, WardenState& state);
SimScalar CollapseSpeed(int floor);
SimScalar CollapseRadius(const WardenState& state, int tick);
bool Spared(const WardenState& state, int ring, Vec2 at);
int CollapseKey(int ring, int id);

}  // namespace WardenDomes

}  // namespace sim

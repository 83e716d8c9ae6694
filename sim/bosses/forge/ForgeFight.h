#pragma once
// The Forge Colossus as a plug-in: its one registration, and the vent it
// steps as its own step of the shared driver's tick.
namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace sim::ForgeFight {

// Fills the Forge's entries; RegisterBossFights calls it.
void Register();

// After enough attacks the Colossus stands still, then lets out its exhaust
// in widening pulses. True while the vent takes the tick.
bool StepVent(SimWorld& w, BossState& s, EnemyState& body, bool paused);

}  // namespace sim::ForgeFight

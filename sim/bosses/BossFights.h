#pragma once
// Every boss fight the simulation knows, plugged in once.
namespace sim {

// Each fight fills its own entries of the hook tables. The tick driver calls
// this before a world is made; later calls do nothing. Registration runs in
// the order listed in the .cpp, from one thread, so no two start-ups differ.
void RegisterBossFights();

}  // namespace sim

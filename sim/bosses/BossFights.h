#pragma once
// Every boss fight the simulation knows, plugged in once.
namespace sim {

// Each fight fills its own entries of the hook tables (BossHooks for the
// layers below, BossModule for the element-boss driver). The tick driver
// calls this when it makes a simulation, before the first step; later calls
// do nothing. The fights register in the order listed in the .cpp, on one
// thread, so no two start-ups differ; nothing reads that order.
void RegisterBossFights();

}  // namespace sim

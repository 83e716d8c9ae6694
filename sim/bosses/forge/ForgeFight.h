#pragma once
// The Forge Colossus as a plug-in: its one registration.
namespace sim::ForgeFight {

// Fills the Forge's entries; RegisterBossFights calls it.
void Register();

}  // namespace sim::ForgeFight

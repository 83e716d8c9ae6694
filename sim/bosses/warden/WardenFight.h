#pragma once
// The Rift Warden as a plug-in: its one registration.
namespace sim::WardenFight {

// Fills the Warden's entries; RegisterBossFights calls it.
void Register();

}  // namespace sim::WardenFight

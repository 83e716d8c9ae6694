#pragma once
// The Catacomb Lich as a plug-in: its one registration.
namespace sim::LichFight {

// Fills the Lich's entries; RegisterBossFights calls it.
void Register();

}  // namespace sim::LichFight

#pragma once
// The Library Hound as a plug-in: its one registration.
namespace sim::HoundFight {

// Fills the Hound's entries; RegisterBossFights calls it.
void Register();

}  // namespace sim::HoundFight

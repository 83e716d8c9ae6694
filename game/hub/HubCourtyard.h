#pragma once
// The "Hub" scene's layout, built in code as every stand-in asset is: a
// walled courtyard of 24 m with the three pedestals in class order, the rift
// inside its run gate, the practice portal, waystone, ledger, companion
// seats and wardrobe, each with its reach shape.
#include "game/hub/HubData.h"

namespace game {

const HubData& HubCourtyard();

}  // namespace game

#include "sim/bosses/BossFights.h"

#include "sim/bosses/forge/ForgeFight.h"
#include "sim/bosses/hound/HoundFight.h"
#include "sim/bosses/lich/LichFight.h"
#include "sim/bosses/warden/WardenFight.h"

namespace sim {

namespace {

bool RegisterAll() {
  WardenFight::Register();
  ForgeFight::Register();
  LichFight::Register();
  HoundFight::Register();
  return true;
}

}  // namespace

void RegisterBossFights() {
  // A function-local static: filled once, and a second thread waits for the first.
  [[maybe_unused]] static const bool registered = RegisterAll();
}

}  // namespace sim

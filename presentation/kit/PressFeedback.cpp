/*
 * Decides from the current world state whether a press may play its pose early, and keeps one
 * expiry tick per key for predictions already played. The readiness checks only read the world;
 * noting and consuming predictions is left to the caller.
 */
#include "presentation/kit/PressFeedback.h"

#include <algorithm>

#include "sim/combat/BossRules.h"
#include "sim/combat/RecastRules.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/runs/FloorIntroRules.h"

namespace presentation {

bool PredictedPoses::Consume(int key, int tick) noexcept {
  if (key < 0 || key >= Keys) return false;
  int& until = _untilTick[static_cast<std::size_t>(key)];
  // The expiry tick is inclusive: a prediction noted until 10 is consumed at 10 but not at 11.
  // Emptying the key lets it match only once.
  if (until < tick) return false;
  until = None;
  return true;
}

namespace PressFeedback {

bool Held(const sim::SimWorld& world, const sim::PlayerState* player) {
  // Holds are tested for the coming tick, while roots and cooldowns below compare with the current
  // one.
  const int next = world.Tick + 1;
  if (sim::FloorIntroRules::Active(&world, sim::SimScalar(next))) return true;
  if (sim::BossRules::HoldsPlayers(world, next)) return true;
  return player != nullptr && sim::ReviveRules::RisingAt(world, player->Id, next);
}

bool CastPoseReady(const sim::SimWorld& world, const sim::PlayerState* player, int slot) {
  if (player == nullptr || slot < 0 || slot > 3 || !player->Alive()) return false;
  const auto s = static_cast<std::size_t>(slot);
  const int ability = static_cast<int>(player->Slots[s]);
  if (ability == 0) return false;
  if (world.Tick < player->RootedUntilTick || Held(world, player)) return false;
  if (world.Tick < player->CooldownReadyTick[s]) return false;
  if (sim::HoldRules::SlotHeld(world, player->Id, slot)) return false;
  if (player->ChannelEffectId == 0) return true;
  // During a channel, slot 0 and beam abilities are refused; other slots may still pose.
  return slot != 0 && sim::AbilityCatalog::Get(player->Slots[s]).Body != sim::Body::Beam;
}

bool DashPoseReady(const sim::SimWorld& world, const sim::PlayerState* player) {
  return player != nullptr && player->Alive() && player->DashCharges > 0 &&
         world.Tick >= player->DashEndTick && world.Tick >= player->RootedUntilTick &&
         !Held(world, player);
}

// With input speed 5 and drawn speed 3, it gives 5 inside the window and 3 from its end on.
float RunSpeed(float inputSpeed, float drawnSpeed, float sinceInputChanged, float window) noexcept {
  return sinceInputChanged < window ? std::max(inputSpeed, drawnSpeed) : drawnSpeed;
}

}  // namespace PressFeedback

}  // namespace presentation

// A player leaving the world: what it owns in the room goes with it, and its
// run seat is parked for a return; a run left without avatars ends.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "sim/combat/EffigySystem.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/runs/RunSystem.h"

namespace sim {

bool SimWorld::RemovePlayer(int playerId) {
  const auto at = std::find_if(Players.begin(), Players.end(),
                               [playerId](const auto& player) { return player->Id == playerId; });
  if (at == Players.end()) return false;
  std::shared_ptr<const PlayerState> avatar = std::move(*at);
  Players.erase(at);
  EffigySystem::RemoveOwnedBy(*this, playerId);
  OrbitSystem::RemoveOwnedBy(*this, playerId);

  Emit(
      SimEvent{.Type = SimEventType::PlayerLeft, .Subject = playerId, .Position = avatar->Position},
      avatar, nullptr);

  if (playerId >= 1 && playerId <= EnemyState::SeatCount) {
    const auto seat = static_cast<std::size_t>(playerId - 1);
    for (const auto& enemy : Enemies) {
      enemy->BurnStored[seat] = SimScalar::Zero;
      enemy->BurnTicksLeft[seat] = 0;
      enemy->BurnSources[seat] = AbilityId::None;
    }
  }

  _flow->Rebuild(Players, Tick);

  if (!Run) return true;
  if (RunPlayer* member = Run->For(playerId)) {
    member->Away = true;
    member->Vote = -1;
    member->ReviverId = 0;
    member->ReviveTicks = 0;
    member->RingEnteredTick.fill(0);
    member->ImmuneEndTick = 0;
    member->HeldCharge = avatar->UltimateCooldown;
    member->HeldHealth = avatar->Alive() ? avatar->Health : Tuning::ReviveHealth;
    member->HeldSlots = avatar->Slots;
  }
  // The last member's avatar gone: nobody is left to play the run.
  if (!Run->Over) {
    const bool anyoneHere =
        std::any_of(Run->Players.begin(), Run->Players.end(),
                    [this](const auto& m) { return FindPlayer(m->PlayerId) != nullptr; });
    if (!anyoneHere) RunSystem::End(*this, *Run);
  }
  return true;
}

}  // namespace sim

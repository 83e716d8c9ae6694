/*
 * Moves the revive of each fallen run member on by one tick per Step while a fight is running
 * outside the practice room. Progress notes when each living ally entered the ring, takes the one
 * there longest as reviver and counts ticks for them. That state lives in RunPlayer, and
 * Revival::Revive clears it once the count reaches the need.
 */
#include "sim/combat/ReviveSystem.h"

#include <cstddef>

#include "sim/combat/BossRules.h"
#include "sim/combat/Revival.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::ReviveSystem {

namespace {

bool InRing(const PlayerState& ally, const PlayerState& fallen) {
  const Vec2 d = ally.Position - fallen.Position;
  const SimScalar r = Tuning::RevivePickupRadius;
  // Far allies are out before squaring, so distant positions cannot overflow.
  if (SimMath::Abs(d.X) > r || SimMath::Abs(d.Y) > r) return false;
  return d.LengthSquared() <= r * r;
}

void Announce(SimWorld& world, SimEventType type, const PlayerState& fallen, int other,
              SimScalar amount = SimScalar::Zero) {
  world.Emit(SimEvent{.Type = type,
                      .Subject = fallen.Id,
                      .Other = other,
                      .Position = fallen.Position,
                      .Amount = amount});
}

void Progress(SimWorld& world, PlayerState& fallen, RunPlayer& member) {
  const int tick = world.Tick;
  const int need = Tuning::ReviveTicksFor(world, &member);

  int chosen = 0;
  int earliest = 0;
  // Index k stands for player id k + 1, and an entry of 0 means not in the ring. Leaving erases
  // the entry, so an ally who returns queues from the new tick.
  for (std::size_t k = 0; k < member.RingEnteredTick.size(); ++k) {
    const PlayerState* ally = world.FindPlayer(static_cast<int>(k) + 1);
    int& entered = member.RingEnteredTick[k];
    if (ally != nullptr && ally->Alive() && InRing(*ally, fallen)) {
      if (entered == 0) entered = tick;
    } else {
      entered = 0;
    }
    // Strictly earlier wins, so equal ticks keep the lower seat.
    if (entered != 0 && (chosen == 0 || entered < earliest)) {
      chosen = static_cast<int>(k) + 1;
      earliest = entered;
    }
  }

  // A change of reviver starts the count again. The reset event goes out before the ticks are
  // cleared because it carries the share reached, such as 45 of 180 as 0.25.
  if (chosen != member.ReviverId) {
    if (member.ReviverId != 0) {
      Announce(world, SimEventType::ReviveReset, fallen, member.ReviverId,
               SimScalar(member.ReviveTicks) / SimScalar(need));
    }
    member.ReviverId = chosen;
    member.ReviveTicks = 0;
    if (chosen == 0) return;
    Announce(world, SimEventType::ReviveStarted, fallen, chosen);
  }
  if (chosen == 0) return;

  member.ReviveTicks += 1;
  if (member.ReviveTicks >= need) Revival::Revive(world, fallen, chosen);
}

}  // namespace

void Step(SimWorld& world) {
  const RunState* run = world.Run.get();
  if (run == nullptr || run->Over || run->Phase != RoomPhase::Fighting || Revival::InPractice(*run))
    return;
  // Progress is paused here, not lost, as neither ring entries nor counts are touched.
  if (BossRules::HoldsPlayers(world, world.Tick)) return;
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (player.Alive()) continue;
    RunPlayer* member = world.Run->For(player.Id);
    if (member != nullptr) Progress(world, player, *member);
  }
}

}  // namespace sim::ReviveSystem

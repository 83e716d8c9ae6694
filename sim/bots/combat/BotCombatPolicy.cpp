#include "sim/bots/combat/BotCombatPolicy.h"

#include "sim/core/SimMath.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"

namespace sim::BotCombatPolicy {

// Least form until the full policy replaces it: keep half the firing cap,
// close in from beyond it and stop a metre inside it.
EngagementBand Band(const SimWorld& /*world*/, const PlayerState& /*player*/, SimScalar firingCap) {
  const SimScalar near = firingCap / 2;
  return EngagementBand(near, firingCap, firingCap, SimMath::Max(near, firingCap - 1));
}

// Least form until the full policy replaces it: the primary, at the target,
// within the default firing distance.
Buttons ButtonsFor(const SimWorld& /*world*/, const PlayerState& player, const EnemyState* target,
                   BotAimMemory& /*aim*/, Vec2& aimPoint, RecastIntents& /*recasts*/) {
  if (target == nullptr || !target->Alive()) return Buttons::None;
  const Vec2 offset = target->Position - player.Position;
  if (offset.LengthSquared() > DefaultFiringDistanceCap * DefaultFiringDistanceCap)
    return Buttons::None;
  aimPoint = target->Position;
  return Buttons::Primary;
}

Buttons RetreatButtons(const PlayerState& player, Buttons pressed, RecastIntents recasts) {
  Buttons kept = pressed & ~Buttons::Ultimate;
  for (int slot = 1; slot < PlayerState::SlotCount; ++slot) {
    const Buttons button = PlayerState::ButtonFor(slot);
    if (!HasAny(kept & button) || recasts.Item(slot) != 0) continue;
    const AbilityDef* ability = nullptr;
    const bool casterBurst = AbilityCatalog::TryGet(player.Slots[slot], ability) &&
                             ability->Body == Body::Burst && ability->Origin == BurstOrigin::Caster;
    if (!casterBurst && player.Slots[slot] != AbilityId::IceEffigy) kept &= ~button;
  }
  return kept;
}

// Least form until the full policy replaces it: no punish seat.
bool PunishSeatFor(const SimWorld& /*world*/, const PlayerState& /*player*/, Vec2& seat,
                   std::int32_t /*botMask*/) {
  seat = Vec2::Zero;
  return false;
}

// Least form until the full policy replaces it: no seat to dash to.
bool SeatToDashTo(const SimWorld& /*world*/, const PlayerState& /*player*/,
                  std::int32_t /*partyBots*/, Vec2& seat) {
  seat = Vec2::Zero;
  return false;
}

// Least form until the full policy replaces it: no dome is owed.
bool OwesDome(const SimWorld& /*world*/, const PlayerState& /*player*/, std::int32_t /*botMask*/) {
  return false;
}

// Least form until the full policy replaces it: never wades.
bool WadesThroughSlag(const SimWorld& /*world*/, const PlayerState& /*player*/,
                      std::int32_t /*partyBots*/) {
  return false;
}

// Least form until the full policy replaces it: no shield blocks.
bool MatchingShieldBlocksPrimary(const SimWorld& /*world*/, const PlayerState& /*player*/,
                                 const EnemyState& /*target*/) {
  return false;
}

// Least form until the full policy replaces it: the buttons pass through.
Buttons ProtectPartyFromBarrels(const SimWorld& /*world*/, const PlayerState& /*player*/,
                                Vec2 /*aim*/, Buttons held, RecastIntents& /*recasts*/) {
  return held;
}

// Least form until the full policy replaces it: no barrel is protected.
bool NearProtectedBarrel(const SimWorld& /*world*/, Capsule /*capsule*/) { return false; }

}  // namespace sim::BotCombatPolicy

#pragma once
// What a bot does in a fight: the band it keeps from its target, the buttons
// it presses, the boss seats it must take and the barrels it must spare.
#include <cstdint>

#include "sim/bots/combat/BotEngagement.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class BotAimMemory;
class SimWorld;
struct EnemyState;
struct PlayerState;

namespace BotCombatPolicy {

inline constexpr SimScalar DefaultFiringDistanceCap = 12;

EngagementBand Band(const SimWorld& world, const PlayerState& player, SimScalar firingCap);

// target may be null: nothing to fight. May move aimPoint and set recasts.
Buttons ButtonsFor(const SimWorld& world, const PlayerState& player, const EnemyState* target,
                   BotAimMemory& aim, Vec2& aimPoint, RecastIntents& recasts);

Buttons RetreatButtons(const PlayerState& player, Buttons pressed, RecastIntents recasts);

bool PunishSeatFor(const SimWorld& world, const PlayerState& player, Vec2& seat,
                   std::int32_t botMask);
bool SeatToDashTo(const SimWorld& world, const PlayerState& player, std::int32_t partyBots,
                  Vec2& seat);
bool OwesDome(const SimWorld& world, const PlayerState& player, std::int32_t botMask);
bool WadesThroughSlag(const SimWorld& world, const PlayerState& player, std::int32_t partyBots);
bool MatchingShieldBlocksPrimary(const SimWorld& world, const PlayerState& player,
                                 const EnemyState& target);

Buttons ProtectPartyFromBarrels(const SimWorld& world, const PlayerState& player, Vec2 aim,
                                Buttons held, RecastIntents& recasts);
bool NearProtectedBarrel(const SimWorld& world, Capsule capsule);

}  // namespace BotCombatPolicy
}  // namespace sim

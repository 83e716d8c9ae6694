#pragma once
// Every boss attack that is being telegraphed or is under way, as bot threat
// shapes: where the blow lands, how wide it is and in which ticks it hurts.
// Reads the fight records and the room only. An attack keeps one id on every
// tick of its telegraph, so the bots' reaction delay counts from its start.
#include <cstdint>
#include <vector>

#include "sim/bots/threat/BotThreat.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct BossState;
struct EnemyState;
struct HostileState;
struct WardenState;

namespace BotBossPerception {

// Appends the shapes of the current boss attacks: the element boss first,
// then the Warden.
void Append(const SimWorld& world, std::vector<BotThreat>& list);
// -(source x 2^32) - epoch - 1, the epoch read unsigned: negative for any
// positive source, so it never meets an enemy's own id.
std::int64_t Key(int source, int epoch);
// The key of the volley telegraph a Warden shard continues; 0 for any other shot.
std::int64_t ShardAnnouncement(const SimWorld& world, const HostileState& shot);
void Circle(std::vector<BotThreat>& list, std::int64_t id, Vec2 centre, SimScalar radius, int live,
            int end);
void Lane(std::vector<BotThreat>& list, std::int64_t id, Vec2 a, Vec2 b, SimScalar radius, int live,
          int end);
// Where a line attack of that radius stops against the walls and live solids.
Vec2 End(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius);

void Warden(const SimWorld& world, const WardenState& warden, const EnemyState& body,
            std::vector<BotThreat>& list);
void CollapseRings(const SimWorld& world, const WardenState& warden, const EnemyState& body,
                   std::vector<BotThreat>& list);
void Forge(const SimWorld& world, const BossState& boss, const EnemyState& body,
           std::vector<BotThreat>& list);
void Lich(const SimWorld& world, const BossState& boss, const EnemyState& body,
          std::vector<BotThreat>& list);
void Tornado(const SimWorld& world, const BossState& boss, std::vector<BotThreat>& list);
void Hound(const SimWorld& world, const BossState& boss, const EnemyState& body,
           std::vector<BotThreat>& list);

}  // namespace BotBossPerception
}  // namespace sim

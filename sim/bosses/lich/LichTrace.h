#pragma once
// The Rime Trace: the Lich remembers where each player has been and sends a
// frost wave along each player's recent path.
#include <vector>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct LichState;
struct TraceHistory;
struct TracePath;
}  // namespace sim

namespace sim::LichTrace {

inline constexpr SimScalar WaveRadius = SimScalar(1);

// Samples the players' positions; every tick of the fight once the Lich is out.
void Record(SimWorld& w, BossState& s);
const TraceHistory* HistoryOf(const LichState& s, int playerId);
// Oldest first, then `now`, without repeated points.
std::vector<Vec2> PathOf(const LichState& s, int playerId, Vec2 now);
// The same written over `points`, whose storage is kept.
void PathInto(const LichState& s, int playerId, Vec2 now, std::vector<Vec2>& points);
void Freeze(SimWorld& w, BossState& s);
Vec2 HeadingOf(const std::vector<Vec2>& points, Vec2 facing);
Vec2 PointAt(const TracePath& path, SimScalar distance);
SimScalar PathLength(const TracePath& path);
void Start(SimWorld& w, BossState& s, EnemyState& body);
void Step(SimWorld& w, BossState& s, EnemyState& body);
void Cross(SimWorld& w, BossState& s, EnemyState& body, TracePath& path, Vec2 a, Vec2 b,
           SimScalar amount, SimScalar before);

}  // namespace sim::LichTrace

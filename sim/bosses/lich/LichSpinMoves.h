#pragma once
// The Catacomb Lich's Rime Spiral (a turning stream of frost lines) and Frost
// Tornado (a chasing vortex that pulls, pulses and trails frost).
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
struct LichState;
struct HostileState;
}  // namespace sim

namespace sim::LichSpinMoves {

inline constexpr SimScalar TornadoRadius = 2;  // the core
inline constexpr int SteerFan = 10;
inline constexpr SimScalar SteerClear = SimScalar::FromRaw(3865470464);  // 0.9

// Draws line 0's direction and the turning sense, at the wind-up's start.
void StartSpiral(SimWorld& w, BossState& s);
int SpiralLines(int tier);
// The tick line k leaves.
int SpiralLineTick(int activeStart, int tier, int k);
int SpiralLineTick(const BossState& s, int k);
void StepSpiral(SimWorld& w, BossState& s, EnemyState& body);
void FireLine(SimWorld& w, BossState& s, EnemyState& body, int k);

void StartTornado(SimWorld& w, BossState& s, EnemyState& body);
void StepTornado(SimWorld& w, BossState& s, EnemyState& body);
// body may be null (the Lich is gone).
void EndTornado(SimWorld& w, BossState& s, EnemyState* body);
// One chase step around the room's walls; keeps turning to one side until
// the straight way is clear again.
Vec2 SteerStep(SimWorld& w, LichState& s, Vec2 from, Vec2 target, SimScalar step);
SimScalar PullRange(const BossState& s);

// Frost traces of the spiral lines, from the shots system.
void LineFlew(SimWorld& w, const HostileState& shot, SimScalar before);
void LineEnded(SimWorld& w, const HostileState& shot);

}  // namespace sim::LichSpinMoves

// The Catacomb Lich's telegraphs.
#include <limits>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/lich/LichSpinMoves.h"
#include "sim/bosses/lich/LichTrace.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/boss/BotBossPerception.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BotBossPerception {
namespace {

// Stands for a threat with no known end. Adding ticks to it would overflow an int.
constexpr int kNoDeadline = std::numeric_limits<int>::max();

// Lanes from the body's rim out across the arena, stopped by the first wall or solid.
void RadialLane(const SimWorld& world, std::vector<BotThreat>& list, std::int64_t id,
                const EnemyState& body, Vec2 direction, SimScalar radius, int live, int end) {
  // The direction must have length 1, or both the step to the rim and the reach of the lane would
  // be scaled by it.
  const Vec2 start = body.Position + direction * body.Radius;
  const Vec2 far = start + direction * (2 * Tuning::BossArenaRadius);
  Lane(list, id, start, End(world, start, far, radius), radius, live, end);
}

// Covers attacks whose full shape is known during the wind-up. They all strike on the tick it ends
// and last one tick. RimeSpiral, RimeTrace and Shatter fall to the default here and are handled by
// the caller's other steps.
void LichWindUp(const SimWorld& world, const BossState& boss, const EnemyState& body,
                std::vector<BotThreat>& list) {
  const std::int64_t k = Key(body.Id, boss.WindUpStartTick);
  const int live = boss.Ai.StateEndTick;
  const int tier = WardenRules::BossTier(boss.Encounter);
  switch (boss.Attack()) {
    case BossAttack::IceSpearVolley: {
      const int n = Tuning::Tier(Tuning::Table(Tuning::IceSpearCountTier), tier);
      const SimScalar fan = Tuning::IceSpearFanDegrees;
      for (int j = 0; j < n; ++j) {
        // The spears are spread evenly over the fan, centred on the facing. Three spears get minus
        // half the fan, 0 and plus half. A single spear goes straight ahead, which also avoids
        // dividing by n - 1 = 0.
        const SimScalar angle = n == 1 ? SimScalar::Zero : -fan / 2 + fan * j / (n - 1);
        RadialLane(world, list, k, body, BossGeometry::Rotate(boss.Facing, angle),
                   Tuning::IceSpearRadius, live, live + 1);
      }
      break;
    }
    case BossAttack::FrostTornado:
      Circle(list, k, body.Position, LichSpinMoves::TornadoRadius, live, live + 1);
      break;
    case BossAttack::PillarWeb:
      // Marks come in pairs, one for each end of a web; an unpaired last mark is ignored.
      for (std::size_t i = 0; i + 1 < boss.Marks.size(); i += 2)
        Lane(list, k, boss.Marks[i], boss.Marks[i + 1], Tuning::LichWebWidth / 2, live, live + 1);
      break;
    default:
      break;
  }
}

void Spiral(const SimWorld& world, const BossState& boss, const EnemyState& body,
            std::vector<BotThreat>& list) {
  const LichState& lich = boss.Lich;
  const AiStage stage = boss.Ai.State.Stage;
  // Without a spin sign every line would fall on the first direction, and a zero SpinStart has no
  // direction to normalize, so nothing is reported until both are set.
  if (boss.Attack() != BossAttack::RimeSpiral ||
      (stage != AiStage::WindUp && stage != AiStage::Active) || lich.SpinSign == 0 ||
      lich.SpinStart == Vec2::Zero)
    return;
  const bool windUp = stage == AiStage::WindUp;
  // The firing schedule counts from the change from wind-up to active: the end of the former, or
  // the start of the latter.
  const int base = windUp ? boss.Ai.StateEndTick : boss.Ai.StateStartTick;
  const int tier = WardenRules::BossTier(boss.Encounter);
  const int lines = LichSpinMoves::SpiralLines(tier);
  const Vec2 first = lich.SpinStart.Normalized();
  const SimScalar half = Tuning::LichSpiralWidth / 2;
  // Only lines due within half a second are shown, so a bot does not dodge
  // the whole turn at once.
  const int soon = Tuning::Ticks(SimScalar(1) / 2);
  // Once active, lines that have already fired are skipped by starting at LinesFired.
  for (int i = windUp ? 0 : lich.LinesFired; i < lines; ++i) {
    const int fire = LichSpinMoves::SpiralLineTick(base, tier, i);
    if (i != 0 && fire - world.Tick > soon) break;
    const Vec2 direction =
        BossGeometry::Rotate(first, SimScalar(i * lich.SpinSign) * Tuning::LichSpiralStepDegrees);
    // The firing tick is part of the id, so lines due on different ticks are separate threats, and
    // each keeps its id from call to call.
    RadialLane(world, list, Key(body.Id, fire), body, direction, half, fire, fire + 1);
  }
}

// Follows each path leg by leg. walked is the path length before the current leg, and distance
// divided by the trace speed gives the tick at which the wave gets there.
void Trace(const SimWorld& world, const BossState& boss, std::vector<BotThreat>& list) {
  const AiStage stage = boss.Ai.State.Stage;
  if (boss.Attack() != BossAttack::RimeTrace ||
      (stage != AiStage::WindUp && stage != AiStage::Active))
    return;
  const bool windUp = stage == AiStage::WindUp;
  const int base = windUp ? boss.Ai.StateEndTick : boss.Ai.StateStartTick;
  for (const TracePath& path : boss.Lich.Paths) {
    SimScalar walked{};
    for (std::size_t k = 1; k < path.Points.size(); ++k) {
      const Vec2 a = path.Points[k - 1];
      const Vec2 b = path.Points[k];
      const SimScalar len = Vec2::Distance(a, b);
      // A leg of no length adds nothing to walked and would cause a division by zero below.
      if (len <= SimScalar::Zero) continue;
      // Cuts off what the wave has already passed. With legs of 4 and 6 and a Front of 5, the
      // first leg is dropped as 5 is not below 4; the second starts at (5 - 4) / 6, a sixth of the
      // way along.
      const SimScalar front = windUp ? walked : SimMath::Max(walked, path.Front);
      if (front < walked + len) {
        const Vec2 from = a + (b - a) * (front - walked) / len;
        // The leg turns dangerous when the wave reaches its remaining start, but never earlier
        // than now. It ends one tick after the wave reaches the far point.
        const int live =
            SimMath::Max(world.Tick, base + Tuning::Ticks(front / Tuning::LichTraceSpeed));
        const int end = base + 1 + Tuning::Ticks((walked + len) / Tuning::LichTraceSpeed);
        // All legs of one path carry the same id, the path's SourceId.
        Lane(list, std::int64_t{path.SourceId}, from, b, LichTrace::WaveRadius, live, end);
      }
      walked += len;
    }
  }
}

void Chain(const SimWorld& world, const LichState& lich, std::vector<BotThreat>& list) {
  if (!lich.ChainAlive()) return;
  const int tick = world.Tick;
  // A nonzero pause tick means the chain is holding still, so no projectile is reported. The same
  // goes for a target that can't be found.
  if (lich.ChainPauseEndTick == 0)
    if (const PlayerState* target = world.FindPlayer(lich.ChainTargetId))
      list.push_back(BotThreat::Projectile(Key(lich.ChainId, lich.ChainTargetId), lich.ChainAt,
                                           target->Position, Tuning::LichChainRadius,
                                           Tuning::LichChainSpeed, tick, kNoDeadline));
  // The chain may jump to anyone that close, paused or not.
  list.push_back(BotThreat::Keepaway(Key(lich.ChainId, 0), lich.ChainAt, Tuning::LichChainJumpRange,
                                     tick, tick + 18));
}

}  // namespace

// Runs each source in turn, and each appends its own threats. The tornado and the chain are
// checked without regard to the present attack or stage, so they are still reported while the boss
// does something else.
void Lich(const SimWorld& world, const BossState& boss, const EnemyState& body,
          std::vector<BotThreat>& list) {
  const AiState& ai = boss.Ai;
  const LichState& lich = boss.Lich;
  const int live = ai.StateEndTick;
  const std::int64_t k = Key(body.Id, boss.WindUpStartTick);
  const bool windUp = ai.State.Stage == AiStage::WindUp;
  if (windUp) LichWindUp(world, boss, body, list);
  Spiral(world, boss, body, list);
  // Every frost patch on the ground becomes a blast of its own shape, all on the tick the wind-up
  // ends.
  if (windUp && boss.Attack() == BossAttack::Shatter)
    for (const FrostPatch& patch : lich.Frost)
      list.emplace_back(k, LichFrost::Blast(patch), live, live + 1, true, std::nullopt);
  // The walls burst when the fuse runs out. Each is given as a lane from end to end, half its
  // length to either side of the centre along its axis.
  if (boss.Attack() == BossAttack::RimeWall && ai.State.Stage == AiStage::Fuse) {
    const SimScalar half = Tuning::LichWallLength / 2;
    for (const RimeWall& wall : lich.Walls)
      Lane(list, Key(body.Id, ai.StateStartTick), wall.Centre - wall.Axis * half,
           wall.Centre + wall.Axis * half, Tuning::LichWallBlastHalf, live, live + 1);
  }
  Trace(world, boss, list);
  if (ai.State.Attack == AiAttack::AbsoluteWinter &&
      (ai.State.Stage == AiStage::Gathering || ai.State.Stage == AiStage::Bursting)) {
    // Both stages count from the moment the gathering turns into the burst, so the window is not
    // moved along as ticks pass.
    const int base = ai.State.Stage == AiStage::Gathering ? ai.StateEndTick : ai.StateStartTick;
    list.push_back(BotThreat::Winter(Key(body.Id, base), boss.Seat, lich.WinterSeat, boss.Pillars,
                                     base, base + Tuning::Ticks(Tuning::UltimateWindowSeconds)));
  }
  if (lich.TornadoAlive() && world.Tick < lich.TornadoEndTick) Tornado(world, boss, list);
  Chain(world, lich, list);
}

// Takes the nearest living player as the one being chased and reports the core and the wider pull
// as two threats with separate ids. On equal distances the player earlier in the list is kept.
void Tornado(const SimWorld& world, const BossState& boss, std::vector<BotThreat>& list) {
  const LichState& lich = boss.Lich;
  const int tick = world.Tick;
  const Vec2 at = lich.TornadoAt;
  const PlayerState* target = nullptr;
  SimScalar d{};
  for (const auto& p : world.Players) {
    if (!p->Alive()) continue;
    const SimScalar distance = Vec2::Distance(p->Position, at);
    if (target == nullptr || distance < d) {
      target = p.get();
      d = distance;
    }
  }
  const SimScalar range = LichSpinMoves::PullRange(boss);
  const std::int64_t id = lich.TornadoId;
  const std::int64_t zone = Key(lich.TornadoId, 0);
  // With nobody alive, or a target exactly at the centre, there is no direction to chase in, so
  // both threats are reported as standing still.
  if (target == nullptr || d <= SimScalar::Zero) {
    Circle(list, id, at, LichSpinMoves::TornadoRadius, tick, lich.TornadoEndTick);
    list.push_back(BotThreat::Keepaway(zone, at, range, tick, lich.TornadoEndTick));
    return;
  }
  const Vec2 direction = (target->Position - at).Normalized();
  // As far as it can chase before it ends, never past the target and its pull.
  const SimScalar travel = SimMath::Min(
      Tuning::LichTornadoSpeed * Tuning::TickSeconds * (lich.TornadoEndTick - tick), d + range);
  // With 6 units of chase left, a target 4 away and a pull of 3, the path is min(6, 4 + 3) = 6
  // long; with 10 units left it is cut to 7.
  const Vec2 to = at + direction * travel;
  list.push_back(BotThreat::Chaser(id, at, to, LichSpinMoves::TornadoRadius,
                                   Tuning::LichTornadoSpeed, tick, lich.TornadoEndTick));
  list.push_back(BotThreat::MovingKeepaway(zone, at, to, range, Tuning::LichTornadoSpeed, tick,
                                           lich.TornadoEndTick));
}

}  // namespace sim::BotBossPerception

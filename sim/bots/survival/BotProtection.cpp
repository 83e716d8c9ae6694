#include "sim/bots/survival/BotProtection.h"

#include "sim/bosses/warden/WardenRules.h"
#include "sim/bots/motion/BotForecastGeometry.h"
#include "sim/bots/motion/BotTornadoPull.h"
#include "sim/bots/motion/BotVentPull.h"
#include "sim/combat/Collision.h"
#include "sim/combat/MomentumRules.h"
#include "sim/combat/PlayerSystem.h"
#include "sim/combat/ReviveRules.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/RunState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BotProtection {
namespace {

int ImmuneEnd(const SimWorld& world, const PlayerState& player) {
  const RunState* run = world.Run.get();
  return ReviveRules::ImmunityEndTick(run != nullptr ? run->For(player.Id) : nullptr, player);
}

Vec2 WindOf(const BotNovaCover& cover, bool up, const PlayerState& player, int immuneEnd,
            int tick) {
  if (!up || tick < player.DashEndTick || tick < immuneEnd) return Vec2::Zero;
  return cover.Wind;
}

}  // namespace

bool Cover(std::span<const BotThreat> threats, int tick, BotNovaCover& cover) {
  for (const BotThreat& threat : threats) {
    if (!threat.Nova.Up(tick)) continue;
    cover = threat.Nova;
    return true;
  }
  cover = BotNovaCover{};
  return false;
}

Vec2 Wind(const SimWorld& world, const PlayerState& player, std::span<const BotThreat> threats,
          int tick) {
  BotNovaCover cover{};
  const bool up = Cover(threats, tick, cover);
  return WindOf(cover, up, player, ImmuneEnd(world, player), tick);
}

SimScalar PenetrationPrepared(const BotThreat& threat, Vec2 point, SimScalar radius, int tick,
                              Element /*element*/, const BotNovaCover& cover) {
  if (cover.Present() && cover.Any(point)) return SimScalar::Zero;
  if (!threat.Nova.Present()) return threat.Penetration(point, radius, tick);
  return SimMath::Max(SimScalar::Zero,
                      Vec2::Distance(point, threat.Nova.Dome) - Tuning::NovaSafeRadius);
}

SimScalar Penetration(const SimWorld& world, const PlayerState& player,
                      std::span<const BotThreat> threats, const BotThreat& threat, Vec2 point,
                      SimScalar radius, int tick) {
  BotNovaCover cover{};
  Cover(threats, tick, cover);
  return PenetrationPrepared(threat, point, radius, tick,
                             WardenRules::ClassElementOf(world, player.Id), cover);
}

void ForecastCore(const SimWorld& world, const PlayerState& player,
                  std::span<const BotThreat> threats, Vec2 origin, Vec2 move, SimScalar speed,
                  int tick, std::span<Vec2> points, BotForecastGeometry& geometry,
                  std::span<const SimScalar> speeds) {
  if (points.empty()) return;
  points[0] = origin;
  BotNovaCover first{};
  const bool windActive = Cover(threats, tick, first);
  const BotVentPull vent(world, player);
  BotTornadoPull tornado(world, player);
  int count = 0;
  const std::span<const Collision::Body> bodies = geometry.ForWalking(world, player, count);
  const std::span<const Obb> walls = geometry.Walls;
  const int immuneEnd = windActive ? ImmuneEnd(world, player) : 0;
  const RoomShape& room = *world.Room();
  Vec2 p = origin;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const int t = tick + static_cast<int>(i);
    if (t == player.DashEndTick)
      p = PlayerSystem::DashRecoveryPoint(world, player, p, bodies, count, walls);
    if (t >= player.RootedUntilTick && !ReviveRules::RisingAt(world, player.Id, t)) {
      const SimScalar s = speeds.size() > i ? speeds[i] : speed;
      p = Collision::MoveCircleAmong(room, p, move * s * Tuning::TickSeconds, Tuning::PlayerRadius,
                                     bodies, count, walls);
    }
    if (windActive) {
      BotNovaCover cover{};
      const bool up = Cover(threats, t, cover);
      const Vec2 wind = WindOf(cover, up, player, immuneEnd, t);
      if (wind != Vec2::Zero)
        p = Collision::MoveCircleAmong(room, p, wind * Tuning::TickSeconds, Tuning::PlayerRadius,
                                       geometry.Bodies, geometry.Count);
    }
    if (vent.Present()) p = vent.Apply(world, p, t);
    if (tornado.Present()) p = tornado.Apply(world, p, t);
    points[i] = p;
  }
}

bool WalkingSpeedChangesWithin(const SimWorld& world, const PlayerState& player, int tick,
                               int horizon) {
  const auto endsWithin = [&](int end) { return tick < end && end - tick <= horizon; };
  if (endsWithin(player.ChillEndTick) || endsWithin(player.RallyEndTick)) return true;
  const RunState* run = world.Run.get();
  if (run == nullptr || run->MomentumKills <= 0) return false;
  const int k = run->MomentumLastKillTick;
  const int window = MomentumRules::WindowTicks();
  return k > 0 && k + window >= tick && k + window < tick + horizon;
}

void PrepareWalkingSpeeds(const SimWorld& world, const PlayerState& player, const StatSheet& sheet,
                          int tick, std::span<SimScalar> speeds) {
  if (speeds.size() < 2) return;
  for (std::size_t i = 1; i < speeds.size(); ++i) {
    const int t = tick + static_cast<int>(i);
    speeds[i] =
        PlayerSystem::WalkSpeedAt(world, player, sheet, MomentumRules::SpeedFactorAt(world, t), t);
  }
}

bool SafeHoldPrepared(const SimWorld& world, const PlayerState& player, const PlayerState& body,
                      std::span<const BotThreat> threats, Vec2 goal, SimScalar speed, int need,
                      bool preserveHold, BotForecastGeometry& geometry) {
  constexpr int Steps = 600;
  constexpr SimScalar Margin = SimScalar::FromRaw(SimScalar::Scale / 5);
  const RoomShape& room = *world.Room();
  int count = 0;
  const std::span<const Collision::Body> bodies = geometry.ForWalking(world, player, count);
  const std::span<const Obb> walls = geometry.Walls;
  const BotVentPull vent(world, player);
  BotTornadoPull tornado(world, player);
  const int immuneEnd = ImmuneEnd(world, player);
  const Element element = WardenRules::ClassElementOf(world, player.Id);
  Vec2 position = player.Position;
  int held = 0;
  for (int a = 0; a <= Steps; ++a) {
    const int t = world.Tick + a;
    BotNovaCover cover{};
    const bool up = Cover(threats, t, cover);
    if (a > 0) {
      if (t == player.DashEndTick)
        position = PlayerSystem::DashRecoveryPoint(world, player, position, bodies, count, walls);
      const Vec2 heading = (goal - position).Normalized();
      const Vec2 wind = WindOf(cover, up, player, immuneEnd, t);
      Vec2 move = heading;
      if (wind != Vec2::Zero && speed > SimScalar::Zero && t >= player.RootedUntilTick) {
        Vec2 desired = (goal - position) / Tuning::TickSeconds;
        if (desired.LengthSquared() > speed * speed) desired = heading * speed;
        move = ((desired - wind) / speed).ClampLength(SimScalar::One);
      }
      if (t >= player.RootedUntilTick && !ReviveRules::RisingAt(world, player.Id, t))
        position = Collision::MoveCircleAmong(room, position, move * speed * Tuning::TickSeconds,
                                              Tuning::PlayerRadius, bodies, count, walls);
      if (wind != Vec2::Zero)
        position = Collision::MoveCircleAmong(room, position, wind * Tuning::TickSeconds,
                                              Tuning::PlayerRadius, bodies, count);
      if (vent.Present()) position = vent.Apply(world, position, t);
      if (tornado.Present()) position = tornado.Apply(world, position, t);
    }
    const bool inReach = Vec2::Distance(position, body.Position) <= Tuning::RevivePickupRadius;
    if (preserveHold && !inReach) return false;
    if (!inReach)
      held = 0;
    else if (a > 0)
      ++held;
    for (const BotThreat& threat : threats) {
      if (!threat.WorthDash || t < threat.LiveTick || t >= threat.EndTick) continue;
      if (PenetrationPrepared(threat, position, Tuning::PlayerRadius + Margin, t, element, cover) >
          SimScalar::Zero)
        return false;
    }
    if (held >= need) return true;
  }
  return false;
}

}  // namespace sim::BotProtection

/*
 * Turns the current state of the boss fights into threat shapes with the ticks in which they hurt.
 * Append checks that a boss's body is present, alive and able to threaten, then hands it to the
 * builder for its kind, which adds to the caller's list. Wind-ups are predicted from the tick
 * their state ends, while running rings are rebuilt from their radius on the current tick. Ids
 * come from Key, fed with a tick that stays fixed during the attack, so a shape built anew on the
 * next tick is still recognised as the same threat. The world is only read, and nothing is
 * remembered between calls.
 */
#include "sim/bots/boss/BotBossPerception.h"

#include <limits>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/forge/ForgeAttacks.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenDomes.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/combat/WardenShelters.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BotBossPerception {
namespace {

// The largest int, for threats without a last tick. Compare with it but do not add to it, since
// even one more tick would overflow.
constexpr int kNoDeadline = std::numeric_limits<int>::max();

// Shapes for an attack still winding up, with the blow expected on the tick the state ends. A
// wind-up ending on tick 500 gives an instant blow the ticks 500 and 501. Thunder Call and the
// nova circle are built in Warden, because they outlast the wind-up.
void WardenWindUp(const SimWorld& world, const WardenState& s, const EnemyState& body,
                  std::vector<BotThreat>& list) {
  const std::int64_t k = Key(body.Id, s.WindUpStartTick);
  const int live = s.Ai.StateEndTick;
  const Vec2 p = body.Position;
  switch (s.Attack()) {
    case WardenAttack::EmberRain:
      for (const Vec2 mark : s.Marks)
        Circle(list, k, mark, Tuning::EmberRainRadius, live, live + 1);
      break;
    case WardenAttack::FlameSweep:
      list.push_back(
          BotThreat::Flame(k, p, s.Facing, WardenRules::FlameGapThickness(s.Encounter), live));
      break;
    case WardenAttack::ShardVolley: {
      const int n = WardenRules::ShardCount(s.Encounter);
      const RoomShape& room = *world.Room();
      for (int i = 0; i < n; ++i) {
        // Spreads the shards evenly about the facing, in half steps so that even counts work too.
        // With five shards the steps are -4, -2, 0, 2 and 4 over a divisor of 8, so the outer two
        // fly half the fan angle to either side. A single shard has step 0 and takes the facing
        // directly, which avoids dividing by 2n - 2 = 0.
        const int step = 2 * i - (n - 1);
        const Vec2 direction =
            step == 0 ? s.Facing
                      : BossGeometry::Rotate(
                            s.Facing, SimScalar(step) * Tuning::ShardFanDegrees / (2 * n - 2));
        const Vec2 start = p + direction * body.Radius;
        // The range counts from the body's edge, and a wall in the way shortens it.
        Vec2 stop = start + direction * Tuning::WardenShardRange;
        Vec2 hit{};
        if (Collision::SweepHitsWall(room, start, stop, Tuning::ShotRadius, hit, false)) stop = hit;
        list.push_back(BotThreat::Projectile(k, start, stop, Tuning::ShotRadius, Tuning::ShotSpeed,
                                             live, kNoDeadline));
      }
      break;
    }
    case WardenAttack::GlacialRing:
      // Keyed by the release tick instead of the wind-up's start, since Warden keys running fronts
      // by their start ticks. A front that starts on the predicted tick therefore keeps its id.
      list.push_back(BotThreat::GlacialRing(Key(body.Id, live), p, Tuning::GlacialRingFrom,
                                            WardenRules::RingSpeed(s.Floor),
                                            WardenRules::RingThickness(s.Encounter) / 2, live, live,
                                            live + WardenAttacks::RingSpanTicksFrom(s, p) + 1));
      break;
    case WardenAttack::ArcLines: {
      const int n = WardenRules::ArcLineCount(s.Encounter);
      const SimScalar half = Tuning::ArcLineWidth / 2;
      for (int i = 0; i < n; ++i) {
        // The lines divide the full circle evenly from the aim: four of them lie at 0, 90, 180 and
        // 270 degrees.
        const Vec2 direction = BossGeometry::Rotate(s.Aim, SimScalar(i * 360) / n);
        const Vec2 start = p + direction * body.Radius;
        // Unlike the shard range, this length is measured from the body's centre, so the part
        // inside the body counts towards it.
        const Vec2 far = p + direction * Tuning::ArcLineLength;
        Lane(list, k, start, End(world, start, far, half), half, live, live + 1);
      }
      break;
    }
    case WardenAttack::RiftSlam:
      list.push_back(BotThreat::Sector(k, p, s.Facing, Tuning::RiftSlamReach,
                                       WardenRules::SlamDegrees(s.Encounter), live, live + 1,
                                       SimScalar::Zero));
      break;
    case WardenAttack::RimLash:
      // A standing ring given by its middle radius and half its width. An inner edge of 2 and a
      // reach of 6, for example, would give radius 4 and half width 2. Speed zero keeps it in
      // place.
      list.push_back(BotThreat::Ring(
          k, p, (Tuning::RimLashInner + Tuning::WardenReach) / 2, SimScalar::Zero,
          (Tuning::WardenReach - Tuning::RimLashInner) / 2, world.Tick, live, live + 1));
      break;
    default:
      break;
  }
}

}  // namespace

// Each pair of source and epoch gets its own id: the epoch fills the low 32 bits and cannot spill
// into the next source's range. Key(2, 100) is -8589934592 - 100 - 1 = -8589934693.
std::int64_t Key(int source, int epoch) {
  // Unsigned arithmetic wraps as two's complement on every compiler.
  const std::uint64_t shifted = static_cast<std::uint64_t>(static_cast<std::int64_t>(source)) << 32;
  const std::uint64_t key = 0 - shifted - std::uint64_t{static_cast<std::uint32_t>(epoch)} - 1;
  return static_cast<std::int64_t>(key);
}

// Rebuilds the id WardenWindUp gave the volley, so a shard in flight counts as the threat already
// announced. This holds only while the volley is still the Warden's current attack.
std::int64_t ShardAnnouncement(const SimWorld& world, const HostileState& shot) {
  const WardenState* warden = world.Warden.get();
  if (!shot.Shard || warden == nullptr || warden->EnemyId != shot.OwnerId ||
      warden->Attack() != WardenAttack::ShardVolley)
    return 0;
  return Key(shot.OwnerId, warden->WindUpStartTick);
}

void Circle(std::vector<BotThreat>& list, std::int64_t id, Vec2 centre, SimScalar radius, int live,
            int end) {
  list.emplace_back(id, sim::Capsule::Circle(centre, radius), live, end, true, std::nullopt);
}

// A capsule has round ends, so the lane reaches one radius beyond both a and b.
void Lane(std::vector<BotThreat>& list, std::int64_t id, Vec2 a, Vec2 b, SimScalar radius, int live,
          int end) {
  list.emplace_back(id, sim::Capsule(a, b, radius), live, end, true, std::nullopt);
}

// The world must have a room. When nothing is hit, stop holds no result and the full end point is
// returned.
Vec2 End(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius) {
  Vec2 stop{};
  const std::span<const Obb> solids = RoomSolids::Live(world, RoomSolids::Empty);
  return Collision::SweepHitsWall(*world.Room(), from, to, radius, stop, true, solids) ? stop : to;
}

void Append(const SimWorld& world, std::vector<BotThreat>& list) {
  if (const BossState* boss = world.Boss.get()) {
    const EnemyState* body = world.FindEnemy(boss->EnemyId);
    const AiStage stage = boss->Ai.State.Stage;
    if (body != nullptr && body->Alive() && boss->RiftStage() == 0 && stage != AiStage::Sunk &&
        stage != AiStage::Dead) {
      if (boss->Kind == EnemyKind::ForgeBoss)
        Forge(world, *boss, *body, list);
      else if (boss->Kind == EnemyKind::CatacombBoss)
        Lich(world, *boss, *body, list);
      else if (boss->Kind == EnemyKind::LibraryBoss)
        Hound(world, *boss, *body, list);
    }
  }
  if (const WardenState* warden = world.Warden.get()) {
    const EnemyState* body = world.FindEnemy(warden->EnemyId);
    // A submerged body is normally skipped, but not during a teleport: rings released earlier may
    // still be spreading, and they are centred on RingCentre, not on the body.
    if (body != nullptr && body->Alive() &&
        (!body->Submerged() || warden->Ai.State.Stage == AiStage::Teleport))
      Warden(world, *warden, *body, list);
  }
}

void Warden(const SimWorld& world, const WardenState& warden, const EnemyState& body,
            std::vector<BotThreat>& list) {
  CollapseRings(world, warden, body, list);
  const bool windingUp = warden.WindingUp();
  if (windingUp) WardenWindUp(world, warden, body, list);
  const int tick = world.Tick;
  const int end = warden.Ai.StateEndTick;

  // Marks[0] is the centre of the safe circle, hence the check for an empty list. The key uses the
  // wind-up's start both before and after the release, so the shelter keeps one id throughout.
  if (WardenShelters::NovaCirclesUp(&warden) && !warden.Marks.empty()) {
    // During the wind-up the window opens when the state ends; afterwards StateEndTick belongs to
    // a later state, so the start has to come from the attack itself.
    const int live = windingUp ? end : WardenAttacks::NovaWindowStartTick(warden);
    const Vec2 wind =
        BossGeometry::Rotate(Vec2(SimScalar(1), SimScalar::Zero), warden.NovaWindAngle) *
        Tuning::NovaWindSpeed;
    const BotNovaCover cover(warden.Marks[0], wind, warden.WindUpStartTick, live,
                             live + Tuning::Ticks(Tuning::UltimateWindowSeconds));
    list.push_back(
        BotThreat::NovaShelter(Key(body.Id, warden.WindUpStartTick), warden.Rift, cover));
  }

  // Each mark has its own landing tick, so some may still be due once the attack is active. A mark
  // is dropped from its landing tick on.
  if (warden.Attack() == WardenAttack::ThunderCall &&
      (windingUp || warden.Ai.State.Stage == AiStage::Active)) {
    for (int k = 0; k < static_cast<int>(warden.Marks.size()); ++k) {
      const int landing = WardenAttacks::ThunderLandTick(warden, k);
      if (tick >= landing) continue;
      Circle(list, Key(body.Id, WardenAttacks::ThunderLockTick(warden, k)),
             warden.Marks[static_cast<std::size_t>(k)], Tuning::ThunderCallRadius, landing,
             landing + 1);
    }
  }

  // No test of the current attack here: a ring is reported for as long as it runs, whatever the
  // Warden does next. Every front has its own start tick, and with it its own radius and end.
  if (WardenAttacks::RingRunning(warden, tick)) {
    const int fronts = WardenRules::RingCount(warden.Encounter);
    for (int f = 0; f < fronts; ++f) {
      if (!WardenAttacks::RingFrontRunning(warden, tick, f)) continue;
      const int start = WardenAttacks::RingFrontStartTick(warden, f);
      list.push_back(BotThreat::GlacialRing(
          Key(body.Id, start), warden.RingCentre, WardenAttacks::RingRadius(warden, tick, f),
          WardenRules::RingSpeed(warden.Floor), WardenRules::RingThickness(warden.Encounter) / 2,
          tick, tick, start + WardenAttacks::RingSpanTicks(warden) + 1));
    }
  }
}

// The rings that spread from the rift hold's domes, first predicted during the wind-up and then
// followed through the burst.
void CollapseRings(const SimWorld& world, const WardenState& warden, const EnemyState& body,
                   std::vector<BotThreat>& list) {
  if (warden.Ai.State.Attack != AiAttack::RiftHold) return;
  const SimScalar speed = ForgeAttacks::ExhaustPulseSpeed(warden.Floor);
  const SimScalar band = Tuning::ExhaustPulseBand;
  const AiState& ai = warden.Ai;
  if (ai.State.Stage == AiStage::WindUp) {
    const int live = ai.StateEndTick;
    const int end = live + 1 + Tuning::Ticks(ForgeAttacks::ExhaustPulseSeconds(warden.Floor));
    // Eight ids are set aside per tick, so up to eight domes stay distinct: tick 100 uses epochs
    // 800 to 807 and tick 101 begins at 808. The burst below uses the same formula, so a ring
    // keeps its id if the burst starts on the predicted tick and the origins keep the domes'
    // order.
    for (int i = 0; i < static_cast<int>(warden.HoldDomes.size()); ++i)
      list.push_back(
          BotThreat::Ring(Key(body.Id, i + 8 * live), warden.HoldDomes[static_cast<std::size_t>(i)],
                          Tuning::WardenDomeRadius + band / 2, speed, band / 2, live, live, end));
  } else if (ai.State.Stage == AiStage::Bursting) {
    const int tick = world.Tick;
    const SimScalar radius = WardenDomes::CollapseRadius(warden, tick);
    for (int i = 0; i < static_cast<int>(warden.CollapseOrigins.size()); ++i)
      list.push_back(BotThreat::Ring(Key(body.Id, i + 8 * ai.StateStartTick),
                                     warden.CollapseOrigins[static_cast<std::size_t>(i)], radius,
                                     speed, band / 2, tick, tick, ai.StateEndTick + 1));
  }
}

// Wind-ups are sized by the encounter's tier. Overheat is tested apart from the switch because it
// is read from the AI state's attack, and it is the one attack here that is still reported after
// its wind-up, as a spreading ring.
void Forge(const SimWorld& world, const BossState& boss, const EnemyState& body,
           std::vector<BotThreat>& list) {
  const AiState& ai = boss.Ai;
  const Vec2 p = body.Position;
  const SimScalar speed = ForgeAttacks::ExhaustPulseSpeed(boss);
  const SimScalar half = Tuning::ExhaustPulseBand / 2;
  if (ai.State.Stage == AiStage::WindUp) {
    const std::int64_t k = Key(body.Id, boss.WindUpStartTick);
    const int live = ai.StateEndTick;
    const int tier = WardenRules::BossTier(boss.Encounter);
    switch (boss.Attack()) {
      case BossAttack::FurnaceVent:
        Circle(list, k, p, Tuning::Tier(Tuning::Table(Tuning::VentRadiusTier), tier), live,
               live + 1);
        break;
      case BossAttack::SlagPour:
        for (const Vec2 mark : boss.Marks)
          Circle(list, k, mark, Tuning::SlagPourRadius, live, live + 1);
        break;
      case BossAttack::ForgeSweep:
        list.push_back(BotThreat::Sector(
            k, p, boss.Facing, Tuning::Tier(Tuning::Table(Tuning::ForgeSweepReachTier), tier),
            Tuning::Tier(Tuning::Table(Tuning::ForgeSweepDegreesTier), tier), live, live + 1,
            SimScalar::Zero));
        break;
      default:
        break;
    }
    if (ai.State.Attack == AiAttack::Overheat)
      list.push_back(
          BotThreat::Ring(Key(body.Id, live), p, Tuning::ForgeBodyRadius, speed, half, live, live,
                          live + Tuning::Ticks(ForgeAttacks::ExhaustPulseSeconds(boss.Floor)) + 1));
  } else if (ai.State.Stage == AiStage::Bursting && ai.State.Attack == AiAttack::Overheat) {
    const int tick = world.Tick;
    // Keyed by the burst's first tick, which matches the wind-up's key when the burst begins on
    // the tick predicted there.
    list.push_back(BotThreat::Ring(Key(body.Id, ai.StateStartTick), p,
                                   ForgeAttacks::ExhaustPulseRadius(boss, tick), speed, half, tick,
                                   tick, ai.StateEndTick + 1));
  }
}

}  // namespace sim::BotBossPerception

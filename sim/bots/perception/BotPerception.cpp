/*
 * Once per world tick this turns enemy attacks, boss threats, deliveries, hazards, lit barrels and
 * shots into capsules with a live and an end tick, and shows each to the bots after a reaction
 * delay. Refresh runs the passes, which hand their threats to Add; it notes the id as live, finds
 * or inherits the tick it was first seen, and publishes it once it is old enough. Forget must come
 * last, since inheriting needs ids that vanished this tick. Capture and Restore carry the
 * first-seen ticks across a saved world.
 */
#include "sim/bots/perception/BotPerception.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>

#include "sim/bots/boss/BotBossPerception.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyBodies.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/BarrelSpot.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/enemies/EnemyAttacks.h"
#include "sim/enemies/EnemySupportSystem.h"
#include "sim/enemies/ShieldWaveSystem.h"

namespace sim {
namespace {

// Barrels get ids by their index from the bottom of the range, away from the negated enemy ids
// that shield wave tells use.
constexpr std::int64_t kBarrelIdBase = std::numeric_limits<std::int64_t>::min();
constexpr SimScalar kBarrelRadius = 3;
// √2 as the raw the lava's square footprint is widened by.
constexpr SimScalar kLavaWidening = SimScalar::FromRaw(6074001000);

bool WorthDashing(HazardKind kind) {
  return kind != HazardKind::Rime && kind != HazardKind::IceTrail &&
         kind != HazardKind::FrostCreep && !EliteHazards::IsFrost(kind);
}

// The tick after which a lunge or rush has run its course.
int MoveEnd(const EnemyState& e, int tick) {
  const bool rushing = e.Rushing();
  // A rush runs to its attack point. A lunge has a fixed length, less what it has covered along
  // its direction; overshoot counts as nothing left.
  const SimScalar left =
      rushing ? Vec2::Distance(e.Position, e.AttackPoint)
              : SimMath::Max(SimScalar::Zero,
                             Tuning::LungeLength -
                                 Vec2::Dot(e.Position - e.AttackOrigin, e.AttackDirection));
  // A rush scales with the enemy's current speed: at 1.5 times its catalogue speed it charges at
  // 1.5 times ChargeSpeed. A lunge does not.
  SimScalar speed = rushing ? Tuning::ChargeSpeed * (e.Speed / EnemyCatalog::Get(e.Kind).Speed)
                            : Tuning::LungeSpeed;
  if (e.IsChilled(tick) && e.ChillFrostbound) speed = speed * (1 - e.ChillSlowNow());
  const SimScalar step = speed * Tuning::TickSeconds;
  // The zero check keeps a fully slowed enemy from dividing by zero.
  const int ticks = step > SimScalar::Zero ? static_cast<int>(SimMath::Ceiling(left / step)) : 1;
  // With 2.5 steps left at tick 100 the move takes 3 ticks, so a lunge ends at 104 and a rush at
  // 105.
  return tick + SimMath::Max(1, ticks) + 1 + (rushing ? 1 : 0);
}

// Hazards that are neither trail nor crack keep both ends at Position, which makes the capsule a
// circle.
Capsule HazardFootprint(const HazardState& h, int tick) {
  Vec2 end = h.Position;
  if (h.Kind == HazardKind::IceTrail || h.Kind == HazardKind::MoltenCrack ||
      h.Kind == HazardKind::ChargeTrail || EliteHazards::IsTrail(h.Kind)) {
    end = h.SegmentEnd;
  } else if (h.Kind == HazardKind::DormantCrack) {
    // A dormant crack covers just the part it has grown so far, clamped at its full segment.
    // AddHazards skips hazards before AppearTick, so the growth is not negative.
    const SimScalar grown =
        SimScalar(tick - h.AppearTick) * Tuning::TickSeconds * Tuning::GreatForgingGrowSpeed;
    end = h.Position + (h.SegmentEnd - h.Position).ClampLength(grown);
  }
  SimScalar radius = h.Radius;
  if (h.Kind == HazardKind::FrostCreep) radius = HazardSystem::CreepRadius(h, tick);
  // The round shape must reach the square's corners: a radius of 2 becomes about 2.83.
  if (h.Kind == HazardKind::Lava) radius = radius * kLavaWidening;
  return Capsule(h.Position, end, radius);
}

// Where the id's entry is or would go in the sorted first-seen list.
template <class Seen>
auto EntryAt(Seen& seen, std::int64_t id) {
  // This can return the end or the next higher id, so callers compare the id before they use the
  // entry.
  return std::lower_bound(seen.begin(), seen.end(), id,
                          [](const auto& entry, std::int64_t key) { return entry.first < key; });
}

struct RoomKey {
  int Seed;
  int Floor;
  int Room;
};

// The run's seed, floor and room; all zero without a run.
RoomKey RoomOf(const SimWorld& world) {
  const RunState* run = world.Run.get();
  if (run == nullptr) return {0, 0, 0};
  return {run->RunSeed, run->Floor, run->Room};
}

}  // namespace

void BotPerception::Refresh(const SimWorld& world) {
  const auto [seed, floor, room] = RoomOf(world);
  // A new room drops all first-seen ticks and kept waves, and the tick of -1 lets its clock start
  // lower than the last room's.
  if (seed != _seed || floor != _floor || room != _room) {
    _seen.clear();
    // A room's threats come and go through the same lists for all of its
    // fight: room for its busiest tick is made as it starts. A threat is an
    // enemy's attack, a boss's, a delivery, a hazard, a barrel or a shot, so
    // the most the world keeps room for of those bounds them.
    const std::size_t roomThreats = std::max<std::size_t>(
        128, world.Enemies.capacity() + world.EnemyDeliveries.capacity() +
                 world.Hazards.capacity() + world.BarrelSpots.size() + world.Hostiles.capacity());
    // What was seen holds the last tick's threats and this one's new ones.
    _seen.reserve(2 * roomThreats);
    _live.reserve(roomThreats);
    Threats.reserve(roomThreats);
    _previous.reserve(roomThreats);
    _bossScratch.reserve(roomThreats);
    // Room for a barrel room's solids, so a wave is kept without allocating.
    _waveSolids.reserve(std::max<std::size_t>(64, world.BarrelSpots.size()));
    _waves.fill(KeptWave{});
    _waveRoom.reset();
    _tick = -1;
    _seed = seed;
    _floor = floor;
    _room = room;
  }
  if (world.Tick < _tick)
    throw InvalidOperationException("Restore bot controller history when rewinding its world.");
  // A second call in the same tick must stop here, or the swap below would put this tick's threats
  // in the place of the last one's.
  if (world.Tick == _tick) return;
  _tick = world.Tick;
  // Last tick's published threats stay readable for Add's storm patch match, and both buffers keep
  // their capacity.
  std::swap(_previous, Threats);
  Threats.clear();
  _live.clear();

  AddEnemyAttacks(world);
  _bossScratch.clear();
  BotBossPerception::Append(world, _bossScratch);
  for (const BotThreat& threat : _bossScratch) Add(world, threat, 0);
  AddDeliveries(world);
  AddHazards(world);
  AddBarrels(world);
  AddShots(world);
  Forget();
}

void BotPerception::AddEnemyAttacks(const SimWorld& world) {
  const int tick = world.Tick;
  for (std::size_t i = 0; i < world.Enemies.size(); ++i) {
    const EnemyState& e = *world.Enemies[i];
    if (!e.Alive() || e.IsBoss() || EnemyKinds::IsObstacle(e.Kind)) continue;
    const bool windingUp = e.WindingUp();
    if (!windingUp && !e.Lunging() && !e.Rushing() && !e.Airborne()) continue;
    const int stateEnd = e.Ai.StateEndTick;
    // A wind-up strikes when its state ends, and a bombardment only after its flight on top; an
    // enemy already moving is dangerous now.
    const int live =
        windingUp
            ? stateEnd + (e.Attack == AttackKind::Bombard ? EnemySupportSystem::BombFlightTicks : 0)
            : tick;
    // The end lies at least one tick past the live tick, even when the state ended earlier.
    int end = SimMath::Max(live + 1, stateEnd + 1);
    if (e.Lunging() || e.Rushing()) end = SimMath::Max(end, MoveEnd(e, tick));
    // The wind-up and the move that follows share the enemy's id, so the reaction delay is not
    // served twice.
    Add(world, BotThreat(e.Id, EnemyAttacks::Shape(e, tick), live, end, true, std::nullopt), 0);

    if (!windingUp || e.Kind != EnemyKind::Shielder || e.ElementalAffinity == Element::None)
      continue;
    const Vec2 origin = e.AttackOrigin;
    const Vec2 waveEnd = WaveEnd(world, e);
    if (origin == waveEnd) continue;
    // Flight time shrinks with the path: a wave stopped at half of Reach takes half of
    // FlightTicks, rounded up, and at least one tick.
    const int flight =
        SimMath::Max(1, static_cast<int>(SimMath::Ceiling(Vec2::Distance(waveEnd, origin) /
                                                          ShieldWaveSystem::Reach *
                                                          ShieldWaveSystem::FlightTicks)));
    // The negated id keeps the wave's tell apart from the shielder's own attack; AddDeliveries
    // names the same id when the wave itself flies.
    Add(world, BotThreat::ShieldWaveTell(-std::int64_t{e.Id}, origin, waveEnd, stateEnd, flight),
        0);
  }
}

void BotPerception::AddDeliveries(const SimWorld& world) {
  const int tick = world.Tick;
  for (std::size_t i = 0; i < world.EnemyDeliveries.size(); ++i) {
    const EnemyDeliveryState& d = *world.EnemyDeliveries[i];
    if (d.Kind == EnemyDeliveryKind::Bombardment && d.ArrivalTick >= tick) {
      // The bomb continues its owner's wind-up: if that was first seen at tick 100 and the bomb
      // appears at 130, it still counts from 100.
      Add(world,
          BotThreat(d.Id, Capsule::Circle(d.Point, EnemySupportSystem::BlastRadius), d.ArrivalTick,
                    d.ArrivalTick + 1, true, std::nullopt),
          d.OwnerId);
    } else if (d.Kind == EnemyDeliveryKind::ShieldWave && d.ArrivalTick > tick) {
      Add(world, BotThreat::ShieldWave(d, tick), -std::int64_t{d.OwnerId});
    }
  }
}

void BotPerception::AddHazards(const SimWorld& world) {
  const int tick = world.Tick;
  for (std::size_t i = 0; i < world.Hazards.size(); ++i) {
    const HazardState& h = *world.Hazards[i];
    // A hazard still counts on its EndTick itself.
    if (h.EndTick < tick || h.ChargePending || tick < h.AppearTick) continue;
    Add(world,
        BotThreat(h.Id, HazardFootprint(h, tick), h.LiveTick,
                  SimMath::Max(h.LiveTick + 1, h.EndTick), WorthDashing(h.Kind), h.Kind),
        0);
  }
}

void BotPerception::AddBarrels(const SimWorld& world) {
  const int tick = world.Tick;
  for (std::size_t i = 0; i < world.BarrelSpots.size(); ++i) {
    const BarrelSpot& spot = world.BarrelSpots[i];
    if (spot.FuseTick == 0 || spot.FuseTick < tick) continue;
    // The id follows the index, so a spot must keep its place in the list to keep its first-seen
    // tick.
    Add(world,
        BotThreat(kBarrelIdBase + static_cast<std::int64_t>(i),
                  Capsule::Circle(spot.Position, kBarrelRadius), spot.FuseTick, spot.FuseTick + 1,
                  true, std::nullopt),
        0);
  }
}

void BotPerception::AddShots(const SimWorld& world) {
  const int tick = world.Tick;
  const RoomShape& room = *world.Room();
  const std::span<const Obb> solids = world.BarrelSpots.empty()
                                          ? RoomSolids::Empty
                                          : RoomSolids::EnemySolids(world, RoomSolids::Empty);
  for (std::size_t i = 0; i < world.Hostiles.size(); ++i) {
    const HostileState& shot = *world.Hostiles[i];
    if (shot.Dead) continue;
    // The path covers the range still left, and the sweep below cuts it short at the first wall or
    // solid.
    Vec2 end =
        shot.Position + shot.Direction * SimMath::Max(SimScalar::Zero, shot.Range - shot.Travelled);
    Vec2 stop{};
    if (Collision::SweepHitsWall(room, shot.Position, end, shot.Radius, stop, false, solids))
      end = stop;
    // A boss shard continues its volley's telegraph.
    const bool ownShot =
        !shot.Shard && shot.BossShot == BossShot::None && shot.ReflectedElement == Element::None;
    // An EndTick of zero or less sets no deadline.
    const int deadline = shot.EndTick > 0 ? shot.EndTick : std::numeric_limits<int>::max();
    Add(world,
        BotThreat::Projectile(shot.Id, shot.Position, end, shot.Radius, shot.Speed, tick, deadline),
        ownShot ? shot.OwnerId : BotBossPerception::ShardAnnouncement(world, shot));
  }
}

void BotPerception::Add(const SimWorld& world, const BotThreat& threat,
                        std::int64_t continuationOf) {
  const int tick = world.Tick;
  // This must precede the reaction check: Forget would otherwise drop a threat not yet published,
  // and its delay would start over each tick.
  _live.push_back(threat.Id);
  const auto at = EntryAt(_seen, threat.Id);
  int first = tick;
  if (at != _seen.end() && at->first == threat.Id) {
    first = at->second;
  } else {
    // Zero means the threat continues nothing. An earlier id no longer in the list leaves this
    // tick as the first.
    if (continuationOf != 0)
      if (const int* earlier = FirstSeen(continuationOf)) first = *earlier;
    // A storm patch is the strike that was just seen at the same spot.
    if (threat.Hazard == HazardKind::StormPatch) {
      // The patch has an id of its own, so the strike is matched by centre and radius among the
      // threats published last tick.
      for (const BotThreat& before : _previous) {
        if (before.Hazard != HazardKind::Strike || before.Shape.A != threat.Shape.A ||
            before.Shape.Radius != threat.Shape.Radius)
          continue;
        // After a room change _previous holds the old room's threats while _seen was emptied, so
        // this lookup can fail.
        if (const int* earlier = FirstSeen(before.Id)) {
          first = *earlier;
          break;
        }
      }
    }
    _seen.insert(at, {threat.Id, first});
  }
  // With a delay of 10 ticks, a threat first seen at 100 is published from 110 on.
  if (tick - first < ReactionTicks) return;
  Threats.push_back(threat);
}

// Previewed wave ends are reused for the same enemy, origin and direction while the room and its
// solids stay unchanged.
Vec2 BotPerception::WaveEnd(const SimWorld& world, const EnemyState& shielder) {
  // The solids are compared once a tick, however many shielders ask, and again if the room
  // changes.
  if (_wavesCheckedTick != world.Tick || _waveRoom != world.Room()) {
    _wavesCheckedTick = world.Tick;
    const std::span<const Obb> solids = EnemyBodies::detail::EnemySolids(world);
    const auto same = [](const Obb& a, const Obb& b) {
      return a.Centre == b.Centre && a.Axis == b.Axis && a.HalfLength == b.HalfLength &&
             a.HalfWidth == b.HalfWidth;
    };
    if (_waveRoom != world.Room() ||
        !std::equal(solids.begin(), solids.end(), _waveSolids.begin(), _waveSolids.end(), same)) {
      _waves.fill(KeptWave{});
      _waveRoom = world.Room();
      _waveSolids.assign(solids.begin(), solids.end());
    }
  }
  for (const KeptWave& kept : _waves)
    if (kept.Kept && kept.Enemy == shielder.Id && kept.Origin == shielder.AttackOrigin &&
        kept.Direction == shielder.AttackDirection)
      return kept.End;
  Vec2 origin{};
  Vec2 end{};
  ShieldWaveSystem::Preview(world, shielder, origin, end);
  // The slots are filled in a circle, so a new wave overwrites the oldest.
  _waves[_nextWave] =
      KeptWave{true, shielder.Id, shielder.AttackOrigin, shielder.AttackDirection, end};
  _nextWave = (_nextWave + 1) % _waves.size();
  return end;
}

// The pointer goes into _seen and dies with the next insert or resize, so Add copies the value
// first.
const int* BotPerception::FirstSeen(std::int64_t id) const {
  const auto at = EntryAt(_seen, id);
  return at != _seen.end() && at->first == id ? &at->second : nullptr;
}

void BotPerception::Forget() {
  std::sort(_live.begin(), _live.end());
  // Both lists run up by id, so one walk along the live ids answers every
  // entry in turn.
  auto live = _live.cbegin();
  std::size_t kept = 0;
  for (const std::pair<std::int64_t, int>& entry : _seen) {
    while (live != _live.cend() && *live < entry.first) ++live;
    // The live position stays put on a match, so repeated live ids do no harm: seen 3, 5, 9 with
    // live 5, 9, 9 keeps 5 and 9.
    if (live != _live.cend() && *live == entry.first) _seen[kept++] = entry;
  }
  _seen.resize(kept);
}

// The entries are copied into a new list, so later ticks leave a captured state unchanged.
BotPerceptionState BotPerception::Capture() const {
  auto seen = std::make_shared<std::vector<BotSeenThreat>>();
  seen->reserve(_seen.size());
  for (const auto& [id, first] : _seen) seen->push_back(BotSeenThreat{.Id = id, .Tick = first});
  return BotPerceptionState(_tick, _seed, _floor, _room, std::move(seen), std::nullopt,
                            std::nullopt);
}

void BotPerception::Restore(const SimWorld& world, const BotPerceptionState& state) {
  const auto [seed, floor, room] = RoomOf(world);
  if (state.Tick != world.Tick || state.Seed != seed || state.Floor != floor || state.Room != room)
    throw ArgumentException("Bot history must match the saved world tick, seed and room.", "state");
  _seen.clear();
  if (state.Seen != nullptr) {
    // A later entry for the same id replaces an earlier one.
    for (const BotSeenThreat& entry : *state.Seen) {
      const auto at = EntryAt(_seen, entry.Id);
      if (at != _seen.end() && at->first == entry.Id)
        at->second = entry.Tick;
      else
        _seen.insert(at, {entry.Id, entry.Tick});
    }
  }
  // Refresh below would return at once if the tick already matched the world's.
  _tick = -1;
  // The restored world may hold other solids at the tick they were checked.
  _wavesCheckedTick = -1;
  // Setting the key here keeps Refresh from taking this for a new room and clearing the entries
  // just restored.
  _seed = state.Seed;
  _floor = state.Floor;
  _room = state.Room;
  Threats.clear();
  _previous.clear();
  // Threats are not part of the state, so they are rebuilt from the world with the restored
  // first-seen ticks.
  Refresh(world);
}

}  // namespace sim

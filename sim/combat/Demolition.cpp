/*
 * Runs the explosive barrels of a room, from placement to blast and return. Enter picks the spots
 * and fills some of them; Damage wears a barrel down and lights its fuse; Step, run once per tick,
 * sets off the fuses that are due through Explode and brings barrels back after a cue. A blast
 * damages other barrels through Damage, so chains pass from fuse to fuse and not by recursion. All
 * state lives in the world's BarrelSpots and NextBarrelRefillTick, where a tick of 0 means that
 * nothing is pending.
 */
#include "sim/combat/Demolition.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "sim/combat/DamageTargets.h"
#include "sim/combat/HitSystem.h"
#include "sim/combat/Knockback.h"
#include "sim/combat/PlayerDamage.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimEvent.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimRandom.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/RoomSpec.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::Demolition {

namespace {

// The delay between a barrel's health reaching zero and its blast, and so also the gap between
// links of a chain.
constexpr int kFuseTicks = 30;
constexpr SimScalar kBarrelHealth = 40;
constexpr SimScalar kBlastDamage = 30;
// The distances below are measured between centres and go through Near, so a point exactly at the
// limit is allowed.
constexpr SimScalar kSafeDistance = 3;
constexpr SimScalar kEntryDistance = 5;
constexpr SimScalar kSpawnDistance = 3;
constexpr SimScalar kDoorDistance = 5;
constexpr SimScalar kEnemySpawnDistance = 2;
constexpr SimScalar kSpotSpacing = 4;
// Mixed into the layout seed so that placement does not replay the sequence the bare seed would
// give.
constexpr std::uint32_t kPlacementSalt = 0x4241524C;

// The sign is tested before the cast, which would turn a negative index into a huge one.
bool IsSpot(const SimWorld& world, int index) noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < world.BarrelSpots.size();
}

int FloorOf(const SimWorld& world) noexcept { return world.Run ? world.Run->Floor : 1; }

// The open floor cells whose whole 3 x 3 block is open, away from the doors,
// the spawn and the enemy spawns, in row-major order.
std::vector<Vec2> Candidates(const RoomLayout& layout) {
  std::vector<Vec2> candidates;
  if (layout.Grid == nullptr) return candidates;
  const RoomGrid& grid = *layout.Grid;
  // The outermost rows and columns are left out so that the 3 x 3 test below never reads beyond
  // the grid.
  for (int r = 1; r <= grid.Rows - 2; ++r) {
    for (int c = 1; c <= grid.Columns - 2; ++c) {
      if (!grid.IsPlain(c, r)) continue;
      bool open = true;
      for (int dr = -1; dr <= 1 && open; ++dr)
        for (int dc = -1; dc <= 1 && open; ++dc) open = grid.IsOpen(c + dc, r + dr);
      if (!open) continue;
      const Vec2 p = grid.Centre(c, r);
      if (Near(p, layout.Entry.Position, kEntryDistance) ||
          Near(p, layout.PlayerSpawn, kSpawnDistance))
        continue;
      bool dropped = false;
      for (const DoorSlot& door : layout.Doors)
        if (Near(p, door.Position, kDoorDistance)) dropped = true;
      for (const Vec2& spawn : layout.EnemySpawns)
        if (Near(p, spawn, kEnemySpawnDistance)) dropped = true;
      if (!dropped) candidates.push_back(p);
    }
  }
  return candidates;
}

// The shared refill time goes too, or a new room would inherit the wait of the last one.
void Forget(SimWorld& world) {
  world.BarrelSpots.clear();
  world.NextBarrelRefillTick = 0;
}

}  // namespace

SimScalar MaxHealth(int floor) { return kBarrelHealth * RunState::FloorMultiplier(floor); }

// Comparing squares avoids a root, and a point exactly at the distance is not near.
bool Near(Vec2 a, Vec2 b, SimScalar distance) {
  return (a - b).LengthSquared() < distance * distance;
}

// Asks only whether a living body overlaps the barrel's box. Safe also keeps players at a
// distance, so Safe guards the placing and the cue, and Clear the moment the barrel appears.
bool Clear(const SimWorld& world, Vec2 position) {
  const Obb body = Body(position);
  Vec2 push;
  for (const auto& player : world.Players)
    if (player->Alive() &&
        Geometry::CircleOverlapsObb(player->Position, Tuning::PlayerRadius, body, push))
      return false;
  for (const auto& enemy : world.Enemies)
    if (enemy->Alive() && Geometry::CircleOverlapsObb(enemy->Position, enemy->Radius, body, push))
      return false;
  return true;
}

bool Safe(const SimWorld& world, Vec2 position) {
  for (const auto& player : world.Players)
    if (player->Alive() && Near(player->Position, position, kSafeDistance)) return false;
  return Clear(world, position);
}

Vec2 Push(Vec2 away) {
  Vec2 unit = away.Normalized();
  // A player standing exactly on the blast point has no direction, so the push falls back to +X
  // instead of vanishing.
  if (unit == Vec2::Zero) unit = Vec2(SimScalar::One, SimScalar::Zero);
  return unit * (2 * Tuning::KnockbackDecay);
}

void Enter(SimWorld& world, const RunState& run) {
  // Clearing comes before the checks, so a room without barrels drops those of the room before.
  Forget(world);
  const int tier = run.Current.TierOf(RoomModifier::Demolition);
  if (2 * tier <= 0 || run.Layout == nullptr || run.BossRoom() || run.Practice != nullptr) return;
  const RoomLayout& layout = *run.Layout;

  std::vector<Vec2> candidates = Candidates(layout);
  // There are more spots than barrels, which leaves empty ones for refills: tier 2 allows 6 spots
  // and 4 barrels.
  const std::size_t most = static_cast<std::size_t>(2 * tier + 2);
  // A generator of its own makes the spots depend on the layout alone and leaves the world's
  // generator where it was.
  SimRandom g(static_cast<int>(static_cast<std::uint32_t>(layout.Seed) ^ kPlacementSalt));
  for (std::size_t index = 0; index < candidates.size() && world.BarrelSpots.size() < most;
       ++index) {
    const auto left = static_cast<std::uint32_t>(candidates.size() - index);
    // A shuffle done only as far as needed: each step swaps a random candidate from index onwards
    // into place. At least one is left inside the loop, so the modulus is never zero.
    const std::size_t j = index + g.NextUInt() % left;
    std::swap(candidates[index], candidates[j]);
    const Vec2 p = candidates[index];
    bool crowded = false;
    for (const BarrelSpot& spot : world.BarrelSpots)
      if (Near(p, spot.Position, kSpotSpacing)) crowded = true;
    // A crowded candidate is used up, so a small room may end with fewer spots than allowed.
    if (crowded) continue;
    BarrelSpot spot;
    spot.Position = p;
    world.BarrelSpots.push_back(spot);
  }

  const int spots = static_cast<int>(world.BarrelSpots.size());
  // One spot stays empty where possible. At tier 2, 6 spots give min(4, 5) = 4 barrels, 3 spots
  // give min(4, 2) = 2, and a single spot still gets its barrel.
  int n = SimMath::Min(2 * tier, SimMath::Max(1, spots - 1));
  const SimScalar health = MaxHealth(run.Floor);
  for (std::size_t i = 0; i < world.BarrelSpots.size() && n >= 1; ++i) {
    BarrelSpot& spot = world.BarrelSpots[i];
    // An unsafe spot does not use up a barrel; a later one may take it.
    if (!Safe(world, spot.Position)) continue;
    spot.Health = health;
    --n;
  }
}

// The first loop sets off due fuses and finds the earliest refill and any running cue. The rest
// moves a single refill forward, by starting its cue or by ending it.
void Step(SimWorld& world) {
  if (world.BarrelSpots.empty()) return;
  if (!world.Run || world.Run->Over || world.Director() == nullptr || world.WavesCleared()) {
    Forget(world);
    return;
  }
  const int tick = world.Tick;

  int due = -1;
  int dueTick = 0;
  int cueing = -1;
  // A blast may light or clear other spots, so every spot is read afresh.
  for (std::size_t i = 0; i < world.BarrelSpots.size(); ++i) {
    BarrelSpot spot = world.BarrelSpots[i];
    if (spot.FuseTick != 0 && tick >= spot.FuseTick) {
      spot.FuseTick = 0;
      spot.RefillTick = tick + RefillDelay;
      // Stored before the blast, because Explode writes to BarrelSpots and storing this copy
      // afterwards would undo its changes. The spot's health is already zero, so its own blast
      // cannot light it again.
      world.BarrelSpots[i] = spot;
      Explode(world, static_cast<int>(i), spot.Position);
    }
    // A refill counts as due one cue early, so the barrel can appear right at its RefillTick. On a
    // tie the lower index wins.
    if (spot.RefillTick != 0 && tick + CueDuration >= spot.RefillTick &&
        (due < 0 || spot.RefillTick < dueTick)) {
      due = static_cast<int>(i);
      dueTick = spot.RefillTick;
    }
    if (spot.CueTick != 0) cueing = static_cast<int>(i);
  }

  // The cue also waits for the shared refill time, so that it does not end before a barrel may
  // appear.
  if (due < 0 || tick + CueDuration < world.NextBarrelRefillTick) return;
  // The blasts hurt players and enemies, and nothing there may drop spots,
  // but a shorter list must not be read past its end.
  if (!IsSpot(world, due) || (cueing >= 0 && !IsSpot(world, cueing))) return;

  if (cueing < 0) {
    int chosen = -1;
    for (std::size_t i = 0; i < world.BarrelSpots.size() && chosen < 0; ++i) {
      const BarrelSpot& spot = world.BarrelSpots[i];
      // Another empty spot is preferred, so a barrel tends to return elsewhere. Spots awaiting
      // their own refill are passed over.
      if (!spot.Solid() && spot.RefillTick == 0 && static_cast<int>(i) != due &&
          Safe(world, spot.Position))
        chosen = static_cast<int>(i);
    }
    if (chosen < 0) {
      const BarrelSpot& self = world.BarrelSpots[static_cast<std::size_t>(due)];
      // With no other spot free, the barrel returns to its own; if that is blocked too, the next
      // tick tries again.
      if (self.Solid() || !Safe(world, self.Position)) return;
      chosen = due;
    }
    world.BarrelSpots[static_cast<std::size_t>(chosen)].CueTick = tick + CueDuration;
    return;  // the cue has just begun
  }

  BarrelSpot& cue = world.BarrelSpots[static_cast<std::size_t>(cueing)];
  BarrelSpot& waiting = world.BarrelSpots[static_cast<std::size_t>(due)];
  if (tick < cue.CueTick || tick < waiting.RefillTick || tick < world.NextBarrelRefillTick) return;
  if (Clear(world, cue.Position)) {
    // The wait ends on the spot that exploded, while the health goes to the cued one, so each
    // blast is repaid by one barrel. On a blocked spot the wait stays and the refill is not lost.
    waiting.RefillTick = 0;
    cue.Health = MaxHealth(world.Run->Floor);
    world.NextBarrelRefillTick = tick + RefillDelay;
  }
  // A cue that ends on a blocked spot brings nothing; the next tick cues again.
  cue.CueTick = 0;
}

// Only lowers health and lights the fuse; the blast is left to Step. Hits during the fuse are
// ignored, so they cannot restart it. Blast and barrel health grow by the same floor multiplier,
// so one blast leaves a full barrel at 10 of 40 and a second one lights it.
void Damage(SimWorld& world, int index, SimScalar amount) {
  if (!IsSpot(world, index)) return;
  BarrelSpot spot = world.BarrelSpots[static_cast<std::size_t>(index)];
  if (spot.Health <= SimScalar::Zero || amount <= SimScalar::Zero) return;
  spot.Health = SimMath::Max(SimScalar::Zero, spot.Health - amount);
  if (spot.Health == SimScalar::Zero) spot.FuseTick = world.Tick + kFuseTicks;
  world.BarrelSpots[static_cast<std::size_t>(index)] = spot;
}

void Explode(SimWorld& world, int index, Vec2 point) {
  const SimScalar amount = kBlastDamage * RunState::FloorMultiplier(FloorOf(world));
  world.Emit(SimEvent{.Type = SimEventType::BarrelExploded,
                      .Subject = BarrelTarget(index),
                      .Other = 0,
                      .Position = point,
                      .Amount = BlastRadius});

  // The count is fixed before the loop, so anyone added by the blast is not hit, and the second
  // test covers a list that shrinks.
  const std::size_t players = world.Players.size();
  for (std::size_t p = 0; p < players && p < world.Players.size(); ++p) {
    PlayerState& player = *world.Players[p];
    if (!player.Alive() || !Near(player.Position, point, BlastRadius)) continue;
    const bool landed = PlayerSystem::Damage(world, player, amount, 0, DamageGroup::Direct,
                                             Element::None, ReactedState::None, false);
    // The push needs damage that landed and a player who survived it.
    if (landed && player.Alive()) player.PushVelocity += Push(player.Position - point);
  }

  const std::size_t enemies = world.Enemies.size();
  for (std::size_t e = 0; e < enemies && e < world.Enemies.size(); ++e) {
    EnemyState& enemy = *world.Enemies[e];
    if (!enemy.Alive() || !Near(enemy.Position, point, BlastRadius)) continue;
    // Status damage from no owner: it can neither crit nor spread shock.
    HitSystem::DealDamage(world, enemy, {.Amount = amount, .Group = DamageGroup::Status});
    Knockback::FromPoint(world, enemy, point, BlastKnockback);
  }

  // Enemies were hit above; DamageObject passes them by.
  for (const DamageTargets::Target& target : DamageTargets::Within(world, point, BlastRadius))
    target.DamageObject(world, amount);
}

// Every solid barrel is tested and the smallest t along the path wins, so list order matters only
// on a tie, where the lower index stays.
int BarrelAtImpact(const SimWorld& world, Vec2 from, Vec2 to, SimScalar radius) {
  int best = -1;
  SimScalar bestT{};
  for (std::size_t i = 0; i < world.BarrelSpots.size(); ++i) {
    const BarrelSpot& spot = world.BarrelSpots[i];
    if (!spot.Solid()) continue;
    SimScalar t{};
    if (!Geometry::SegmentHitsObb(from, to, radius, Body(spot.Position), t)) continue;
    if (best < 0 || t < bestT) {
      best = static_cast<int>(i);
      bestT = t;
    }
  }
  return best;
}

bool TryGetTarget(const SimWorld& world, int targetId, BarrelSpot& spot) {
  // Undoes the complement: id -1 is barrel 0 and id -3 is barrel 2. Ids from 0 up belong to
  // enemies and are refused.
  const int index = ~targetId;
  if (targetId >= 0 || !IsSpot(world, index)) {
    spot = BarrelSpot{};
    return false;
  }
  // The spot is filled in even when the result is false because the barrel is not solid; a bad id
  // gives a default spot instead.
  spot = world.BarrelSpots[static_cast<std::size_t>(index)];
  return spot.Solid();
}

}  // namespace sim::Demolition

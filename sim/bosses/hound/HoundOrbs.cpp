/*
 * Runs the howl's orbs from aim to expiry. LockVolley stores a launch point and an aim point per
 * orb in s.Marks, Spawn later turns those pairs into flying orbs, and Tick moves them, bounces
 * them and passes each straight stretch to HitAlong. The marks must therefore stay untouched
 * between LockVolley and Spawn. Each orb borrows two hit lists from the world's pool, which go
 * back when it expires or when Clear runs.
 */
#include "sim/bosses/hound/HoundOrbs.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/core/Geometry.h"
#include "sim/core/ListPool.h"
#include "sim/core/RunState.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::HoundOrbs {

namespace {

constexpr SimScalar kFan = 50;         // degrees either side of the aim
constexpr SimScalar kJitter = 6;       // degrees
constexpr SimScalar kLeastOffset = 7;  // degrees off the aim line
// Only sets how far the aim mark lies from the launch mark. Spawn normalizes the difference, so
// this length does not affect the orb's speed.
constexpr SimScalar kAimLength = 12;
constexpr int kLegs = 4;

// Index of the body in the orb's hit lists, added when new.
std::size_t HitSlot(HoundOrb& orb, int id) {
  // HitPlayers and NextHitTicks run in parallel, so they must grow together. Effigy ids are kept
  // here too, and a new entry starts at tick 0 so that a first touch is not held back.
  for (std::size_t i = 0; i < orb.HitPlayers.size(); ++i)
    if (orb.HitPlayers[i] == id) return i;
  orb.HitPlayers.push_back(id);
  orb.NextHitTicks.push_back(0);
  return orb.HitPlayers.size() - 1;
}

// Whether the orb may hit the body now; starts its cooldown when so.
bool TakeHit(HoundOrb& orb, int id, int now) {
  const std::size_t slot = HitSlot(orb, id);
  // If a second were 60 ticks, a hit at tick 100 would block this body until 159 and allow it
  // again at 160. Other orbs keep their own cooldowns.
  if (now < orb.NextHitTicks[slot]) return false;
  orb.NextHitTicks[slot] = now + Tuning::Ticks(HoundRules::OrbHitCooldown);
  return true;
}

// Passing the point twice makes it a segment of no length. Comparing squares spares a root, and a
// distance equal to the reach counts as near.
bool Near(Vec2 from, Vec2 to, Vec2 at, SimScalar reach) {
  Vec2 a{}, b{};
  return Geometry::SegmentDistanceSquared(from, to, at, at, a, b) <= reach * reach;
}

// A seat and an effigy of its own each.
constexpr std::size_t kHitRoom = 2 * static_cast<std::size_t>(Tuning::MaxPlayers);

// A howl's orbs live OrbLifetime; the next howl's come no sooner than its
// wind-up after (a chain skips the recovery between links, never the
// wind-up), so at most lifetime / wind-up + 1 volleys fly at once.
std::size_t MostAlive(const BossState& s) {
  const int windUp = BossLadder::Ticks(Tuning::BossWindUp, s.Floor);
  // For example, a lifetime of 360 ticks and a wind-up of 100 give 3 + 1 = 4 volleys, or 16 orbs.
  // The wind-up must be at least one tick, as it is the divisor.
  const int volleys = Tuning::Ticks(HoundRules::OrbLifetime) / windUp + 1;
  return static_cast<std::size_t>(volleys * HoundRules::OrbCount);
}

void GiveBack(SimWorld& w, HoundOrb& orb) {
  w.Query.OrbHits.Return(std::move(orb.HitPlayers));
  w.Query.OrbHits.Return(std::move(orb.NextHitTicks));
}

// The list's items in a kept list, the list it came in let go.
void Adopt(ListPool<int>& kept, std::vector<int>& list) {
  std::vector<int> room = kept.Rent();
  room.assign(list.begin(), list.end());
  list.swap(room);
}

}  // namespace

void Reserve(SimWorld& w, BossState& s) {
  const std::size_t most = MostAlive(s);
  std::vector<HoundOrb>& orbs = s.Hound.Orbs;
  orbs.reserve(most);
  // Every list an orb holds comes from the keep, so that all of them fit its free list again.
  ListPool<int>& kept = w.Query.OrbHits;
  // Two lists per orb. This comes before the loop below, which already rents from the pool for
  // orbs that are in flight.
  kept.Keep(2 * most, kHitRoom);
  for (HoundOrb& orb : orbs) {
    Adopt(kept, orb.HitPlayers);
    Adopt(kept, orb.NextHitTicks);
  }
  Arena(w, s);
}

void Clear(SimWorld& w, BossState& s) {
  // The lists must go back first, as clearing the orbs destroys whatever they still hold.
  for (HoundOrb& orb : s.Hound.Orbs) GiveBack(w, orb);
  s.Hound.Orbs.clear();
}

const RoomShape& Arena(SimWorld& w, const BossState& s) {
  QueryScratch& kept = w.Query;
  // Rebuilt only when the room or the seat differs from the kept one, so Tick can ask for the
  // arena every tick at little cost. A rebuild replaces the shape that earlier references point
  // to.
  if (!kept.Arena.has_value() || kept.ArenaRoom != w.Room() || kept.ArenaSeat != s.Seat) {
    const RoomShape& room = *w.Room();
    kept.Arena.emplace(room.Walls, Circle(s.Seat, Tuning::BossArenaRadius), std::vector<Box>{},
                       room.OuterCount);
    kept.ArenaRoom = w.Room();
    kept.ArenaSeat = s.Seat;
  }
  return *kept.Arena;
}

void LockVolley(SimWorld& w, BossState& s, EnemyState& body) {
  const RoomShape& arena = Arena(w, s);
  // Spawn reads the volley from the first eight marks.
  s.Marks.clear();
  for (int i = 0; i < HoundRules::OrbCount; ++i) {
    // The four bases are -50, -16.67, 16.67 and 50 degrees. Jitter shifts each by up to 6 and the
    // clamp holds the outer ones inside the fan: 50 + 4 goes back to 50.
    const SimScalar base = -kFan + SimScalar(i) * SimScalar(100) / SimScalar(3);
    SimScalar offset = base + (w.Random.NextFloat() * SimScalar(2) - SimScalar::One) * kJitter;
    offset = SimMath::Clamp(offset, -kFan, kFan);
    // An offset too close to the aim line moves out on its own side, so -3 becomes -7; exactly 0
    // goes to 7.
    if (SimMath::Abs(offset) < kLeastOffset)
      offset = offset < SimScalar::Zero ? -kLeastOffset : kLeastOffset;
    const Vec2 dir = BossGeometry::Rotate(s.Aim, offset);
    const Vec2 edge = HoundRules::ArenaEdge(s.Seat, body.Position, dir, HoundRules::OrbRadius);
    // The orb normally starts just clear of the body. Near the arena edge the distance is cut so
    // that its centre stays within the shrunk circle, and room walls are dealt with after that.
    const SimScalar out =
        SimMath::Min(body.Radius + HoundRules::OrbRadius, Vec2::Distance(body.Position, edge));
    const Vec2 launch =
        Collision::PushOutOfWalls(arena, body.Position + dir * out, HoundRules::OrbRadius);
    s.Marks.push_back(launch);
    s.Marks.push_back(launch + dir * kAimLength);
  }
}

void Spawn(SimWorld& w, BossState& s, EnemyState& /*body*/) {
  const std::size_t pairs = std::min<std::size_t>(s.Marks.size(), 2 * HoundRules::OrbCount);
  for (std::size_t m = 0; m + 1 < pairs; m += 2) {
    HoundOrb orb;
    orb.HitPlayers = w.Query.OrbHits.Rent();
    orb.NextHitTicks = w.Query.OrbHits.Rent();
    orb.Position = s.Marks[m];
    orb.PreviousPosition = s.Marks[m];
    orb.Velocity = (s.Marks[m + 1] - s.Marks[m]).Normalized() * HoundRules::OrbSpeed;
    orb.SpawnTick = w.Tick;
    orb.EndTick = w.Tick + Tuning::Ticks(HoundRules::OrbLifetime);
    s.Hound.Orbs.push_back(std::move(orb));
  }
}

void Tick(SimWorld& w, BossState& s, EnemyState& body) {
  std::vector<HoundOrb>& orbs = s.Hound.Orbs;
  if (orbs.empty()) return;
  const RoomShape& shape = Arena(w, s);
  // Goes from the back so that an erase shifts only orbs already handled this tick.
  for (std::size_t i = orbs.size(); i-- > 0;) {
    if (w.Tick >= orbs[i].EndTick) {
      GiveBack(w, orbs[i]);
      orbs.erase(orbs.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    // This reference points into the vector, so nothing called during the legs may add or remove
    // orbs.
    HoundOrb& orb = orbs[i];
    orb.PreviousPosition = orb.Position;
    Vec2 delta = orb.Velocity * Tuning::TickSeconds;
    // Each leg runs to the nearest contact and leaves the rest of the step for the next one: a
    // contact at t = 0.25 leaves 75 percent. Whatever remains after the fourth leg is dropped.
    for (int leg = 0; leg < kLegs; ++leg) {
      SimScalar tW{}, tB{};
      bool flipX = false, flipY = false;
      Vec2 inward{};
      const bool wall = Collision::FirstWallEntry(shape, orb.Position, delta, tW, flipX, flipY,
                                                  HoundRules::OrbRadius, false);
      const bool bound =
          Collision::FirstBoundEntry(shape, orb.Position, delta, HoundRules::OrbRadius, tB, inward);
      const bool bounds = bound && (!wall || tB < tW);
      const SimScalar t = bounds ? tB : (wall ? tW : SimScalar::One);
      const Vec2 next = orb.Position + delta * t;
      HitAlong(w, s, body, orb, orb.Position, next);
      orb.Position = next;
      if (!wall && !bound) break;
      delta = delta * (SimScalar::One - t);
      if (bounds) {
        // Mirrors the motion about the inward normal, which must have unit length: a velocity of
        // (8, 0) against the normal (-1, 0) becomes (-8, 0). The remaining step and the velocity
        // both turn, or the next tick would undo the bounce.
        delta = delta - inward * (SimScalar(2) * Vec2::Dot(delta, inward));
        orb.Velocity = orb.Velocity - inward * (SimScalar(2) * Vec2::Dot(orb.Velocity, inward));
      } else {
        if (flipX) {
          delta.X = -delta.X;
          orb.Velocity.X = -orb.Velocity.X;
        }
        if (flipY) {
          delta.Y = -delta.Y;
          orb.Velocity.Y = -orb.Velocity.Y;
        }
      }
    }
  }
}

void HitAlong(SimWorld& w, const BossState& s, EnemyState& body, HoundOrb& orb, Vec2 from,
              Vec2 to) {
  const int now = w.Tick;
  const SimScalar playerReach = HoundRules::OrbRadius + Tuning::PlayerRadius;
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    // The distance test must come before TakeHit, which starts the cooldown; the other way round,
    // a miss would use it up. The same cooldown stops two legs of one tick from both hitting a
    // body.
    if (!p.Alive() || !Near(from, to, p.Position, playerReach)) continue;
    if (!TakeHit(orb, p.Id, now)) continue;
    LibraryAttacks::Hit(w, s, body, p, Tuning::HoundOrbDamage, Element::Storm,
                        AiAttack::ThunderHowl);
  }
  const SimScalar effigyReach = HoundRules::OrbRadius + Tuning::EffigyRadius;
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    if (!e.Alive() || !Near(from, to, e.Position, effigyReach)) continue;
    if (!TakeHit(orb, e.Id, now)) continue;
    LibraryAttacks::HitEffigy(w, s, body, e, Tuning::HoundOrbDamage, Element::Storm);
  }
  const SimScalar value = Tuning::HoundOrbDamage * RunState::BossFloorMultiplier(s.Floor);
  const EnemyAttackDecl decl =
      EnemyAttackDecl::Segment(body.Id, Element::Storm, from, to, HoundRules::OrbRadius, value,
                               false, value / HoundRules::OrbHitCooldown);
  EnemyReactionSystem::Declare(
      w, LibraryAttacks::MovingStrike(decl, orb.SpawnTick + 1 < now, from, HoundRules::OrbRadius));
}

}  // namespace sim::HoundOrbs

/*
 * Works out how far a body or a lane can go before something stops it. ClipTravel builds on
 * ClipStatic, which pulls the goal inside the arena circle with ClampArena and then sweeps for
 * walls with ClipWalls; standing stacks and living players can shorten the result further.
 * AlongToRim and LaneEnd instead cut a length along a given direction. The functions change
 * neither the world nor the boss, and report what stopped the move through reference parameters.
 */
#include "sim/bosses/hound/HoundRules.h"
#include "sim/bosses/hound/HoundShared.h"
#include "sim/bosses/hound/LibraryAttacks.h"
#include "sim/combat/BossRules.h"
#include "sim/combat/Collision.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::LibraryAttacks {

namespace {
// Sixteen halvings narrow the stopping point to 1/65536 of the first bracket, about 0.00015 for a
// distance of 10.
constexpr int kHalvings = 16;
}  // namespace

// The goal is pulled toward the seat, not back along the path, so the direction of travel can
// change. With a limit of 10, an offset of (12, 16) becomes (6, 8).
Vec2 ClampArena(const BossState& s, Vec2 to, SimScalar margin) {
  const Vec2 d = to - s.Seat;
  const SimScalar limit = Tuning::BossArenaRadius - margin - Tuning::BossWallMargin;
  if (d.Length() <= limit) return to;
  return s.Seat + d.Normalized() * limit;
}

Vec2 ClipWalls(const SimWorld& w, Vec2 from, Vec2 to, SimScalar radius, bool& wall) {
  wall = false;
  const Vec2 d = to - from;
  const SimScalar len = d.Length();
  // Leaving here also avoids dividing by a length of zero.
  if (len < HoundShared::NoMove) return from;
  const Vec2 dir = d / len;
  const RoomShape& room = *w.Room();
  Vec2 stop;
  if (!Collision::SweepHitsWall(room, from, to, radius, stop, true)) return to;
  wall = true;
  SimScalar lo = SimScalar::Zero;
  SimScalar hi = SimMath::Min(len, Vec2::Distance(from, stop));
  for (int i = 0; i < kHalvings; ++i) {
    const SimScalar mid = (lo + hi) * SimScalar::Decimal("0.5");
    Vec2 ignored;
    if (Collision::SweepHitsWall(room, from, from + dir * mid, radius, ignored, true))
      hi = mid;
    else
      lo = mid;
  }
  // The lower bound is a distance whose sweep found no wall, or zero if none did, so the result
  // never takes the upper one that may touch.
  return from + dir * lo;
}

Vec2 ClipStatic(const SimWorld& w, const BossState& s, const EnemyState& body, Vec2 from, Vec2 to,
                bool& wall) {
  // A charge may run up to the wall itself; every other move stays a margin short.
  SimScalar margin = body.Radius;
  // This cancels the margin ClampArena takes off. With an arena of 20, a body of 2 and a wall
  // margin of 0.5, a charge may reach 18 and other moves 17.5.
  if (s.Attack() == BossAttack::ThunderCharge) margin = margin - Tuning::BossWallMargin;
  return ClipWalls(w, from, ClampArena(s, to, margin), body.Radius, wall);
}

// The nearest obstacle wins, and at most one of wall, stack and player is reported. A tie keeps
// the one found earlier, and player is an index into Players, not an id.
Vec2 ClipTravel(const SimWorld& w, const BossState& s, const EnemyState& body, Vec2 to, bool& wall,
                int& stack, int& player) {
  const Vec2 from = body.Position;
  const Vec2 c = ClipStatic(w, s, body, from, to, wall);
  stack = -1;
  player = -1;
  const Vec2 d = c - from;
  const SimScalar len = d.Length();
  if (len < HoundShared::NoMove) return from;
  const Vec2 dir = d / len;
  SimScalar best = len;
  for (int i = 0; i < BossState::StackCount; ++i) {
    if (!BossRules::StackStanding(s, i, w.Tick)) continue;
    SimScalar u;
    if (Contact(from, dir, best, BossRules::StackCentre(s.Seat, i),
                body.Radius + Tuning::HoundStackRadius, u) &&
        u < best) {
      best = u;
      stack = i;
      wall = false;
    }
  }
  for (std::size_t k = 0; k < w.Players.size(); ++k) {
    const PlayerState& p = *w.Players[k];
    if (!p.Alive()) continue;
    SimScalar u;
    if (Contact(from, dir, best, p.Position, body.Radius + Tuning::PlayerRadius, u) && u < best) {
      best = u;
      player = static_cast<int>(k);
      stack = -1;
      wall = false;
    }
  }
  return from + dir * best;
}

// The direction must have length 1, since it is scaled by a distance. Walls, stacks and players
// are not looked at.
Vec2 AlongToRim(const BossState& s, const EnemyState& body, Vec2 from, Vec2 dir, SimScalar length) {
  const Vec2 edge = HoundRules::ArenaEdge(s.Seat, from, dir, body.Radius + Tuning::BossWallMargin);
  return from + dir * SimMath::Min(length, Vec2::Distance(from, edge));
}

Vec2 LaneEnd(const SimWorld& w, const BossState& s, Vec2 from, Vec2 dir, SimScalar length) {
  const Vec2 edge = HoundRules::ArenaEdge(s.Seat, from, dir, HoundRules::LineHalfWidth);
  const Vec2 end = from + dir * SimMath::Min(length, Vec2::Distance(from, edge));
  bool wall;
  return ClipWalls(w, from, end, HoundRules::LineHalfWidth, wall);
}

}  // namespace sim::LibraryAttacks

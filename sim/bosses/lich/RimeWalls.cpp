/*
 * Raises two walls of ice around each living player, keeps them solid for a while, then bursts
 * them. Raise stores the walls in LichState, moves players out of them and enters the fuse stage;
 * Burst strikes whoever is near a wall, removes them all and passes on to the strike stage. In
 * between, Live offers the walls as solid boxes to movement code, such as the tornado's pull.
 */
#include "sim/bosses/lich/RimeWalls.h"

#include <memory>
#include <vector>

#include "sim/bosses/common/BossAi.h"
#include "sim/bosses/common/BossGeometry.h"
#include "sim/bosses/lich/CatacombAttacks.h"
#include "sim/bosses/lich/LichHits.h"
#include "sim/bosses/lich/LichMomentEvent.h"
#include "sim/combat/Collision.h"
#include "sim/combat/EnemyReactionSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/core/Geometry.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/ids/AiTypes.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/LichState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::RimeWalls {

namespace {

constexpr SimScalar kDirectionFloor = SimScalar::FromRaw(4294);  // about 1e-6, squared length
// Tolerance for contact: Inside shrinks the circle by it, and Clear accepts a spot that is pushed
// by less.
constexpr SimScalar kInsideSlack = SimScalar::FromRaw(4294967);  // 0.001
constexpr SimScalar kRingStep = SimScalar::Decimal("0.25");
constexpr SimScalar kRingTurn = SimScalar::Decimal("22.5");
constexpr int kClearPasses = 6;
constexpr int kRings = 40;
constexpr int kRingPoints = 16;

// Both the declared danger and the hit test take their shape from here, so they agree. The rounded
// ends reach past the wall's own ends by the blast radius.
Capsule BlastOf(const RimeWall& wall) {
  const Vec2 half = wall.Axis * (Tuning::LichWallLength / SimScalar(2));
  return Capsule(wall.Centre - half, wall.Centre + half, Tuning::LichWallBlastHalf);
}

// Rebuilt only when the standing walls change, so callers can keep the span
// for the tick.
bool CacheMatches(const SolidLists& lists, const std::vector<RimeWall>& walls) {
  const std::vector<Obb>& kept = lists.RimeWalls;
  // Comparing sizes first also makes the indexed comparison below valid.
  if (!lists.RimeWallsBuilt || kept.size() != walls.size()) return false;
  for (std::size_t i = 0; i < walls.size(); ++i)
    if (kept[i].Centre != walls[i].Centre || kept[i].Axis != walls[i].Axis) return false;
  return true;
}

}  // namespace

// Movement counts before facing, so the walls go up where the player is heading. The length tests
// avoid normalising a vector with almost no length.
Vec2 HeadingOf(const PlayerState& player) {
  if (player.MoveVelocity.LengthSquared() > kDirectionFloor)
    return player.MoveVelocity.Normalized();
  if (player.Facing.LengthSquared() > kDirectionFloor) return player.Facing.Normalized();
  return Vec2(SimScalar::Zero, SimScalar::One);
}

// The corner lies ahead of the player and both arms run back from it, half the angle to either
// side, forming a V that opens towards the player. With heading (0, 1), distance 3 and a 90-degree
// angle, a player at the origin gets a corner at (0, 3) and arms 45 degrees either side of
// straight back.
void Footprint(Vec2 at, Vec2 heading, Vec2& corner, Vec2& armA, Vec2& armB) {
  const SimScalar half = Tuning::LichWallAngle / SimScalar(2);
  corner = at + heading * Tuning::LichWallAhead;
  armA = BossGeometry::Rotate(-heading, half);
  armB = BossGeometry::Rotate(-heading, -half);
}

void AddWall(LichState& s, Vec2 corner, Vec2 arm) {
  // Walls are stored by their middle, half a length along the arm from the corner.
  const Vec2 centre = corner + arm * (Tuning::LichWallLength / SimScalar(2));
  s.Walls.push_back(RimeWall{centre, arm});
  LichFrost::AddBox(s, centre, arm, Tuning::LichWallLength, Tuning::LichWallThickness);
}

void Raise(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  lich.Walls.clear();
  for (const std::shared_ptr<PlayerState>& p : w.Players) {
    if (!p->Alive()) continue;
    Vec2 corner{}, armA{}, armB{};
    Footprint(p->Position, HeadingOf(*p), corner, armA, armB);
    AddWall(lich, corner, armA);
    AddWall(lich, corner, armB);
  }
  // Taken only after every wall is up, because a player may be standing in a wall raised for
  // someone else. Moving players earlier would also shift the footprints still to be laid.
  const std::span<const Obb> solids = Live(w);
  const RoomShape& room = *w.Room();
  for (const std::shared_ptr<PlayerState>& p : w.Players)
    if (p->Alive()) p->Position = Clear(room, p->Position, solids);
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::WallsRaised);
  BossAi::Enter(w, s, StateId(AiAttack::RimeWall, AiStage::Fuse));
}

// Each target is tested against all walls together and struck at most once, even where blasts
// overlap.
void Burst(SimWorld& w, BossState& s, EnemyState& body) {
  LichState& lich = s.Lich;
  const SimScalar amount = Tuning::LichWallDamage * RunState::BossFloorMultiplier(s.Floor);
  LichMoments::Emit(w, body.Id, body.Position, LichMoment::WallsBurst, amount);
  for (const RimeWall& wall : lich.Walls) {
    const Capsule blast = BlastOf(wall);
    EnemyReactionSystem::Declare(w,
                                 EnemyAttackDecl::Segment(body.Id, Element::Frost, blast.A, blast.B,
                                                          Tuning::LichWallBlastHalf, amount, true));
  }
  const std::size_t players = w.Players.size();
  for (std::size_t i = 0; i < players; ++i) {
    PlayerState& p = *w.Players[i];
    if (p.Alive() && InBlast(lich, p.Position, Tuning::PlayerRadius))
      LichHits::Player(w, body, p, amount, AttackShape::Burst, AiAttack::RimeWall);
  }
  const std::size_t effigies = w.Effigies.size();
  for (std::size_t i = 0; i < effigies; ++i) {
    EffigyState& e = *w.Effigies[i];
    if (e.Alive() && InBlast(lich, e.Position, Tuning::EffigyRadius))
      LichHits::Effigy(w, body, e, amount, AttackShape::Burst);
  }
  // Must follow the hit tests, which read this list. Once it is empty, Live returns no solids and
  // the way is open again.
  lich.Walls.clear();
  CatacombAttacks::Strike(w, s, body, AiAttack::RimeWall);
}

// Returns a view into the cache in w.Query, not a copy, so it holds until the walls change and the
// boxes are rebuilt. With another kind of boss, or no walls, it is empty.
std::span<const Obb> Live(const SimWorld& w) {
  if (w.Boss == nullptr || w.Boss->Kind != EnemyKind::CatacombBoss) return {};
  const std::vector<RimeWall>& walls = w.Boss->Lich.Walls;
  if (walls.empty()) return {};
  SolidLists& lists = w.Query.Solids;
  if (CacheMatches(lists, walls)) return lists.RimeWalls;
  lists.RimeWalls.clear();
  for (const RimeWall& wall : walls)
    lists.RimeWalls.emplace_back(wall.Centre, wall.Axis, Tuning::LichWallLength / SimScalar(2),
                                 Tuning::LichWallThickness / SimScalar(2));
  lists.RimeWallsBuilt = true;
  return lists.RimeWalls;
}

// First pushes the circle out of the boxes and then out of the room's walls, up to six times,
// since leaving one can mean entering another. If that fails, it searches rings around the
// original point for a free spot, nearest ring first. If that fails too, the last pushed position
// is returned, which may still overlap a box.
Vec2 Clear(const RoomShape& room, Vec2 at, std::span<const Obb> solids) {
  const SimScalar radius = Tuning::PlayerRadius;
  Vec2 position = at;
  for (int pass = 0; pass < kClearPasses; ++pass) {
    for (const Obb& solid : solids) {
      Vec2 push{};
      if (Geometry::CircleOverlapsObb(position, radius, solid, push)) position = position + push;
    }
    position = Collision::PushOutOfWalls(room, position, radius);
    if (!Inside(position, radius, solids)) return position;
  }
  // Rings grow by 0.25 up to 10 units, with 16 points each, 22.5 degrees apart.
  for (int j = 1; j <= kRings; ++j) {
    const SimScalar ring = kRingStep * SimScalar(j);
    for (int k = 0; k < kRingPoints; ++k) {
      const Vec2 offset =
          BossGeometry::Rotate(Vec2(SimScalar::One, SimScalar::Zero), kRingTurn * SimScalar(k));
      const Vec2 point = at + offset * ring;
      const Vec2 pushed = Collision::PushOutOfWalls(room, point, radius, solids);
      // A point that is hardly moved by the push was already free. One pushed farther is rejected,
      // even if it ended somewhere free.
      if (Vec2::Distance(pushed, point) < kInsideSlack) return pushed;
    }
  }
  return position;
}

bool Inside(Vec2 position, SimScalar radius, std::span<const Obb> solids) {
  // The slightly smaller circle lets a player rest against a wall: at radius 0.5 the test uses
  // 0.499, so mere touching does not count as inside.
  const SimScalar shrunk = radius - kInsideSlack;
  for (const Obb& solid : solids) {
    Vec2 push{};
    if (Geometry::CircleOverlapsObb(position, shrunk, solid, push)) return true;
  }
  return false;
}

// Stops at the first wall whose blast reaches the target, which is why overlapping blasts do not
// add up.
bool InBlast(const LichState& s, Vec2 at, SimScalar radius) {
  const Capsule body = Capsule::Circle(at, radius);
  for (const RimeWall& wall : s.Walls) {
    Vec2 contact{};
    if (Geometry::Overlaps(body, BlastOf(wall), contact)) return true;
  }
  return false;
}

}  // namespace sim::RimeWalls

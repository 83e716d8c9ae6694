#pragma once
// Buffers the hit and query code reuses every tick, so that a warm world
// queries without allocating. Nothing here is lasting state: every user
// empties or overwrites what it takes before reading it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "sim/core/CrowdLists.h"
#include "sim/core/ListPool.h"
#include "sim/core/SegmentBox.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Turning.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/records/ProjectileContact.h"
#include "sim/core/space/RoomShape.h"

namespace sim {

struct EffectState;
struct EnemyState;
struct HazardState;

// A hazard that may react this tick, with the element and lasting flag the
// pair loop would otherwise ask for again for every partner, and whether it
// became live this tick or grew since the last: only a pair holding such a
// hazard can overlap anew.
struct HazardReactor {
  HazardState* Hazard;
  Element Of;
  bool Lasting;
  bool Changed;
};

// A live hazard with an element, as the area labelling tests it against
// every live area of a tick: labelling changes no hazard, so its shape and
// box hold for all of them.
struct LabelHazard {
  HazardState* Hazard;
  Capsule Shape;
  SegmentBox Box;
  Element Of;
  bool Lava;
};

template <class T>
std::vector<T> ReservedList(std::size_t count) {
  std::vector<T> list;
  list.reserve(count);
  return list;
}

// The room's solids that come and go, as the collision calls take them:
// each list is remade by the call that hands it out and read until that call
// comes again. Each is a function of the world's state alone, so what it
// holds never changes a result.
struct SolidLists {
  static constexpr std::size_t BarrelRoom = 12;
  // The live solids with the run's service box after them.
  std::vector<Obb> WithService{};
  // The barrels of a list of spots.
  std::vector<Obb> Barrels = ReservedList<Obb>(BarrelRoom);
  // The world's barrel bodies and the solid spots' positions they came from.
  std::vector<Vec2> BarrelAt = ReservedList<Vec2>(BarrelRoom);
  std::vector<Obb> BarrelBodies = ReservedList<Obb>(BarrelRoom);
  // The standing shelf stacks and what they were made from.
  std::vector<Obb> Shelves{};
  // What the next rebuild of Shelves writes before the two swap.
  std::vector<Obb> SpareShelves{};
  bool ShelvesBuilt = false;
  Vec2 ShelfSeat{};
  int ShelfMask = 0;
  Obb (*ShelfFootprint)(Vec2 seat, int index) = nullptr;
  // The Lich's standing rime walls.
  std::vector<Obb> RimeWalls{};
  bool RimeWallsBuilt = false;
};

struct QueryScratch {
  // The effects a fight's list has room for from its start (the world keeps
  // as many records for them). A list here that holds at most one entry per
  // effect is made as long, so only a tick busier than that grows it, once:
  // the room it grew is kept.
  static constexpr std::size_t RoomEffects = 128;
  static constexpr std::size_t RoomHazards = 256;

  // Only valid within the call that filled them; the lists own nothing.
  std::vector<std::tuple<EnemyState*, int, SimScalar>> MeteorTargets{};
  // Lists of enemies near a point and a projectile's contacts, lent out per query.
  ListPool<EnemyState*> Enemies{};
  ListPool<ProjectileContact> Contacts{};
  // Ids, points and hazards a strike or a boss's marking lists, lent out per call.
  ListPool<int> Ids{};
  ListPool<Vec2> Points{};
  ListPool<std::shared_ptr<HazardState>> HazardLists{};
  // The tick's dead that split, each with its children, until their splits are pending.
  std::vector<std::pair<std::shared_ptr<EnemyState>, int>> DueSplits{};
  // The live glacial fields a frost-imbued bolt passes through.
  std::vector<EffectState*> FrostFields = ReservedList<EffectState*>(RoomEffects);
  std::vector<CollisionBody> MeteorBlockers{};
  std::vector<CollisionBody> MoveBodies = std::vector<CollisionBody>(8);
  std::vector<CollisionBody> MoveObstacles = std::vector<CollisionBody>(4);
  // A boss's walk: the living players first, then the obstacles in the room.
  std::vector<CollisionBody> BossBodies = std::vector<CollisionBody>(8);
  std::array<SimScalar, 3> Fractions{};
  std::array<int, 3> Recipients{};
  // Each effect's reactions before the tick's contact pass.
  std::vector<ReactedState> Reacted = std::vector<ReactedState>(RoomEffects);
  // The area labelling's live areas, as effect indices, and their shapes
  // and boxes.
  std::vector<std::size_t> LabelAreas = ReservedList<std::size_t>(RoomEffects);
  std::vector<Capsule> LabelAreaShapes = ReservedList<Capsule>(RoomEffects);
  std::vector<SegmentBox> LabelAreaBoxes = ReservedList<SegmentBox>(RoomEffects);
  // The hazards those areas may be labelled with, room for as many as a
  // room may hold.
  std::vector<LabelHazard> LabelHazards = ReservedList<LabelHazard>(RoomHazards);
  // Hazard reactions' labelling: the hazards that may react this tick and
  // the Velmora trios already labelled, as hazard ids, and the pair loop's
  // bit masks, a word per 64 hazards. A room's start gives the reactors and
  // the masks room for every hazard it may hold; the trios have room for 64.
  std::vector<HazardReactor> Reactors = ReservedList<HazardReactor>(64);
  std::vector<std::array<int, 3>> ReactionTrios = ReservedList<std::array<int, 3>>(64);
  std::vector<std::uint64_t> ReactorMasks = std::vector<std::uint64_t>(6);
  // A boss's attack draw: what its phase allows, and of those what its chain
  // does not block. Room for every attack a boss declares.
  std::vector<BossAttack> BossPool = ReservedList<BossAttack>(16);
  std::vector<BossAttack> BossOpen = ReservedList<BossAttack>(16);
  // Per-player lists of a crowd too large for the stack: player movement's
  // and the best Frostwind bonus per player.
  std::vector<Vec2> MoveStart{};
  std::vector<Vec2> MoveStep{};
  std::vector<std::uint8_t> MoveMoving{};
  std::vector<std::uint8_t> MoveDashing{};
  std::vector<Vec2> MoveSeparation{};
  std::vector<int> FrostwindBest{};
  // A boss arena (the room's walls bounded by a circle round the boss's
  // seat) and what it was built from: it is rebuilt only when either changes,
  // not on every tick that tests against it.
  std::shared_ptr<const RoomShape> ArenaRoom{};
  Vec2 ArenaSeat{};
  std::optional<RoomShape> Arena{};
  // Remade by the solids' queries, which read a const world.
  mutable SolidLists Solids{};
  // The sines and cosines of the angles a tick turns by, asked for by
  // steering that reads a const world too.
  mutable Turning::TurnCache Turns{};
  // The enemy tick's per-enemy lists and pair grid.
  CrowdLists Crowd{};
  // The point lists of the Lich's frozen trace paths, kept between its
  // traces so that freezing one writes in a list already grown.
  std::vector<std::vector<Vec2>> TracePoints{};
  // The Library Hound's orbs' hit lists, kept from its fight's start: an orb
  // takes two as it spawns and gives them back as it ends.
  ListPool<int> OrbHits{};

  QueryScratch() = default;
  QueryScratch(const QueryScratch&) = delete;
  QueryScratch& operator=(const QueryScratch&) = delete;
};

}  // namespace sim

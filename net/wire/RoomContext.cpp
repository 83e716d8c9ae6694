/*
 * Turns the room a world is in into a game record, moves that record to and from bytes, and
 * rebuilds the room from it in a world. Capture fills the record, the write and read functions
 * keep one byte order, and RequireGameRoomContext checks the record when it is written, read or
 * applied. Apply regenerates the room from the run or builds it from the carried geometry and
 * arena points, then keeps the result in a GameRoomContextCache. While the record's identity stays
 * the same, later applies use the cached objects instead of building them again.
 */
#include "net/wire/RoomContext.h"

#include <limits>
#include <string>

#include "net/wire/GameRecords.h"
#include "net/wire/RunSection.h"
#include "net/wire/WireFields.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/Permafrost.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/space/RoomPoints.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/SkillTree.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/runs/RunSystem.h"

namespace net {

// Layout, shape and arena are shared pointers, so this drops only the cache's share, and a run
// that holds them keeps them alive.
void GameRoomContextCache::Clear() {
  Owner = nullptr;
  Valid = false;
  Layout = nullptr;
  ExplicitShape = nullptr;
  Arena = nullptr;
  Flow = nullptr;
  Frost.reset();
  FrostCells = 0;
}

}  // namespace net

namespace net::WorldSnapshot {

namespace {

using namespace sim;

[[noreturn]] void Fail(const char* message) { throw ArgumentException(message); }

// SimScalar keeps 32 fractional bits in Raw, so this is 8192 whole units in raw form.
constexpr std::int64_t CoordinateLimit = std::int64_t{8192} << 32;

std::int64_t N(std::size_t n) { return static_cast<std::int64_t>(n); }

int GeometryBytes(const GameRoomGeometry& g) {
  // The fixed 13 bytes are two list counts and the outer count at 4 each, plus a 1-byte flag for
  // the bound. The bound adds a 16-byte centre and an 8-byte radius. Two walls, one opening and a
  // bound give 13 + 96 + 24 = 133.
  return 13 + BoxBytes * static_cast<int>(g.Walls.size() + g.Openings.size()) +
         (g.Bound.has_value() ? 24 : 0);
}

int ArenaBytes(const GameArenaPoints& a) {
  // 56 is three 16-byte points and two 4-byte list counts. Two enemy spawns and one door give 56 +
  // 32 + 38 = 126.
  return 56 + 16 * static_cast<int>(a.EnemySpawns.size()) +
         DoorBytes * static_cast<int>(a.Doors.size());
}

// Decides whether arena bytes are on the wire at all. Size, writer, reader, check and identity
// compare all ask here, so they agree; capture spells out the same condition by hand.
bool CarriesArena(const GameRoomContextRecord& r) { return r.HasRun && !r.Generated; }

void WriteBoxes(std::span<std::uint8_t> buffer, int& offset, const std::vector<Box>& boxes) {
  WriteInt32(buffer, offset, static_cast<std::int32_t>(boxes.size()));
  for (const Box& box : boxes) {
    WriteVec2(buffer, offset, box.Min);
    WriteVec2(buffer, offset, box.Max);
  }
}

void ReadBoxes(Cursor& at, std::vector<Box>& boxes) {
  boxes.clear();
  const int count = at.Count(BoxBytes);
  for (int i = 0; i < count; ++i) {
    // The minimum is read in its own statement because C++ does not fix the order in which
    // arguments are evaluated; two reads inside one call could swap the corners.
    const Vec2 min = at.Vec();
    boxes.emplace_back(min, at.Vec());
  }
}

// Compares in list order, so the same boxes in another order count as different.
bool SameBoxes(const std::vector<Box>& a, const std::vector<Box>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Min != b[i].Min || a[i].Max != b[i].Max) return false;
  return true;
}

bool SameBound(const std::optional<Circle>& a, const std::optional<Circle>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Two empty bounds are equal. The values are read only when both are set, as the line above
  // rules out a mix.
  return !a.has_value() || (a->Centre == b->Centre && a->Radius == b->Radius);
}

bool SameDoor(const DoorSlot& a, const DoorSlot& b) {
  return a.Position == b.Position && a.Facing == b.Facing && a.Side == b.Side &&
         a.Flush == b.Flush && a.Bare == b.Bare;
}

bool SameArena(const GameArenaPoints& a, const GameArenaPoints& b) {
  if (a.PlayerSpawn != b.PlayerSpawn || a.ServicePoint != b.ServicePoint ||
      a.RewardPoint != b.RewardPoint || a.EnemySpawns != b.EnemySpawns ||
      a.Doors.size() != b.Doors.size())
    return false;
  for (std::size_t i = 0; i < a.Doors.size(); ++i)
    if (!SameDoor(a.Doors[i], b.Doors[i])) return false;
  return true;
}

// The enum is filled from wire bytes, which can hold any integer; only 0 to 3 pass.
void RequireWallSide(WallSide side) {
  const auto value = static_cast<std::int32_t>(side);
  if (value < 0 || value > 3)
    throw ArgumentOutOfRangeException("value", std::to_string(value),
                                      "Unknown game record selector");
}

// One field list for both directions: R is const under a WireWriter and mutable under a
// WireReader. The flags come first because they decide whether geometry and arena sections follow.
// Reordering the fields changes the format.
template <class Io, class R>
void ContextHead(Io& io, R& r) {
  io(r.HasRun);
  io(r.Generated);
  io(r.Practice);
  io(r.HasExplicitGeometry);
  io(r.RunSeed);
  io(r.Floor);
  io(r.Room);
  io(r.LayoutSeed);
}

// The doors are left to the caller, since the reader checks each one as it arrives.
template <class Io, class A>
void ArenaPoints(Io& io, A& a) {
  io(a.PlayerSpawn);
  io(a.ServicePoint);
  io(a.RewardPoint);
  io.List(a.EnemySpawns, Vec2Size);
}

// Rounds up and gives at least one cell. If a cell were 10 raw units, a length of 25 would give
// (25 + 9) / 10 = 3, and a length of 0 would give 1.
int CeilCells(SimScalar length) {
  const std::int64_t cell = Tuning::FlowCellSize.Raw;
  const std::int64_t raw = length.Raw;
  return static_cast<int>(std::max<std::int64_t>(1, (raw + cell - 1) / cell));
}

}  // namespace

// A null shape leaves the geometry empty, which the reader uses to wipe a reused record. The lists
// are cleared first because the copies below append to them.
void CopyGameGeometry(GameRoomGeometry& into, const RoomShape* shape) {
  into.Walls.clear();
  into.Openings.clear();
  into.Bound.reset();
  into.OuterCount = 0;
  if (shape == nullptr) return;
  into.Bound = shape->Bound;
  into.OuterCount = shape->OuterCount;
  into.Walls.insert(into.Walls.end(), shape->Walls.begin(), shape->Walls.end());
  into.Openings.insert(into.Openings.end(), shape->Openings.begin(), shape->Openings.end());
}

void CopyGameArena(GameArenaPoints& into, const RoomPoints* arena) {
  into.EnemySpawns.clear();
  into.Doors.clear();
  into.PlayerSpawn = into.ServicePoint = into.RewardPoint = Vec2::Zero;
  if (arena == nullptr) return;
  into.PlayerSpawn = arena->PlayerSpawn;
  into.ServicePoint = arena->ServicePoint;
  into.RewardPoint = arena->RewardPoint;
  into.EnemySpawns.insert(into.EnemySpawns.end(), arena->EnemySpawns.begin(),
                          arena->EnemySpawns.end());
  into.Doors.insert(into.Doors.end(), arena->Doors.begin(), arena->Doors.end());
}

void CaptureGameRoomContextInto(GameRoomContextRecord* record, const SimWorld* world) {
  if (record == nullptr) throw ArgumentNullException("record");
  if (world == nullptr) throw ArgumentNullException("world");
  GameRoomContextRecord& r = *record;
  const RunState* run = world->Run.get();
  // Every field is set on every capture, with zeros when there is no run, because a reused record
  // would otherwise keep values of an earlier room.
  r.HasRun = run != nullptr;
  r.Generated = run != nullptr && run->Generated;
  r.Practice = run != nullptr && run->Practice != nullptr;
  r.RunSeed = run != nullptr ? run->RunSeed : 0;
  r.Floor = run != nullptr ? run->Floor : 0;
  r.Room = run != nullptr ? run->Room : 0;
  r.LayoutSeed = run != nullptr ? run->LayoutSeed : 0;
  r.Current = run != nullptr ? run->Current : RoomSpec{};
  r.Offer.clear();
  if (run != nullptr) r.Offer.insert(r.Offer.end(), run->Offer.begin(), run->Offer.end());
  const RoomShape* shape = world->Room().get();
  const RoomLayout* layout = run != nullptr ? run->Layout.get() : nullptr;
  // No geometry is needed when the world stands in one of the layout's two shapes. The test is by
  // pointer, so an equal shape held in another object is still carried in full.
  if (layout != nullptr)
    r.HasExplicitGeometry = shape != layout->Shape.get() && shape != layout->SealedShape.get();
  else
    r.HasExplicitGeometry = shape != nullptr;
  CopyGameGeometry(r.Geometry, r.HasExplicitGeometry ? shape : nullptr);
  CopyGameArena(r.Arena, run != nullptr && !run->Generated ? run->Arena.get() : nullptr);
}

int GameRecordBytes(const GameRoomContextRecord& r) {
  // The sum is kept in 64 bits and checked before it is narrowed. A generated room with two offers
  // and no geometry takes 68 + 2 * 44 = 156 bytes.
  std::int64_t size = RoomContextBytes + N(SpecBytes) * N(r.Offer.size());
  if (r.HasExplicitGeometry) size += GeometryBytes(r.Geometry);
  if (CarriesArena(r)) size += ArenaBytes(r.Arena);
  if (size > std::numeric_limits<std::int32_t>::max()) throw OverflowException();
  return static_cast<int>(size);
}

void RequireGamePoint(Vec2 point) {
  // Both ends are inclusive. The bound also keeps later subtractions between corners far from
  // overflowing the 64-bit raw value.
  if (point.X.Raw < -CoordinateLimit || point.X.Raw > CoordinateLimit ||
      point.Y.Raw < -CoordinateLimit || point.Y.Raw > CoordinateLimit)
    Fail("Room coordinate outside bounded range");
}

void RequireGameBox(const Box& box) {
  RequireGamePoint(box.Min);
  RequireGamePoint(box.Max);
  // Equal edges pass, so a box may have no width or no height.
  if (box.Min.X > box.Max.X || box.Min.Y > box.Max.Y) Fail("Inverted room box");
}

// Gathers one extent over the walls and the bound, then limits the number of flow cells it would
// take. Openings are checked one by one but do not widen the extent.
void RequireGameGeometry(const GameRoomGeometry& g) {
  bool any = false;
  Vec2 low{};
  Vec2 high{};
  auto widen = [&](Vec2 min, Vec2 max) {
    // The first box sets the extent outright; starting from the zero vector would stretch a room
    // that lies away from the origin.
    low = any ? Vec2(std::min(low.X, min.X), std::min(low.Y, min.Y)) : min;
    high = any ? Vec2(std::max(high.X, max.X), std::max(high.Y, max.Y)) : max;
    any = true;
  };
  for (const Box& wall : g.Walls) {
    RequireGameBox(wall);
    widen(wall.Min, wall.Max);
  }
  for (const Box& opening : g.Openings) RequireGameBox(opening);
  if (g.OuterCount < 0 || g.OuterCount > static_cast<int>(g.Walls.size()))
    Fail("Invalid outer wall count");
  if (g.Bound.has_value()) {
    RequireGamePoint(g.Bound->Centre);
    if (g.Bound->Radius <= SimScalar::Zero || g.Bound->Radius > SimScalar(8192))
      Fail("Invalid room bound");
    const Vec2 r(g.Bound->Radius, g.Bound->Radius);
    widen(g.Bound->Centre - r, g.Bound->Centre + r);
  }
  if (!any) return;
  // One factor is widened first, so the product is formed in 64 bits.
  const std::int64_t cells = std::int64_t{CeilCells(high.X - low.X)} * CeilCells(high.Y - low.Y);
  if (cells > MaxGameFlowCells) Fail("Room geometry exceeds display grid budget");
}

void RequireGameRoomContext(const GameRoomContextRecord& r) {
  // Without a run there is no generated room and no practice, and a room that is not generated has
  // to bring its geometry. A generated room may carry geometry too, when its shape is not one of
  // its layout's.
  bool valid =
      (r.HasRun || (!r.Generated && !r.Practice)) &&
      (!r.HasRun || (r.Floor >= 1 && r.Floor <= DeepestFloor && r.Room >= 1 && r.Room <= 6)) &&
      (r.Generated || r.HasExplicitGeometry) &&
      r.Offer.size() <= static_cast<std::size_t>(MaxRoomOffers) &&
      (!CarriesArena(r) || r.Arena.Doors.size() <= static_cast<std::size_t>(MaxFixedRoomDoors));
  if (!valid) Fail("Invalid game room context");
  RequireGameEnum(r.Current.Reward);
  for (const RoomSpec& spec : r.Offer) RequireGameEnum(spec.Reward);
  if (r.HasExplicitGeometry) RequireGameGeometry(r.Geometry);
}

int WriteGameRecord(const GameRoomContextRecord& record, std::span<std::uint8_t> buffer,
                    int offset) {
  // ReadGameRecordInto repeats this field order and GameRecordBytes counts these bytes, so a new
  // field has to go into all three.
  return WriteCheckedRecord(
      GameRecordBytes(record), buffer, offset, [&record] { RequireGameRoomContext(record); },
      [&record](std::span<std::uint8_t> b, int& at) {
        const GameRoomContextRecord& r = record;
        WireWriter io(b, at);
        ContextHead(io, r);
        WriteSpec(b, at, r.Current);
        WriteInt32(b, at, static_cast<std::int32_t>(r.Offer.size()));
        for (const RoomSpec& spec : r.Offer) WriteSpec(b, at, spec);
        if (r.HasExplicitGeometry) {
          WriteBoxes(b, at, r.Geometry.Walls);
          io(r.Geometry.OuterCount);
          io(r.Geometry.Bound.has_value());
          if (r.Geometry.Bound.has_value()) {
            io(r.Geometry.Bound->Centre);
            io(r.Geometry.Bound->Radius);
          }
          WriteBoxes(b, at, r.Geometry.Openings);
        }
        if (CarriesArena(r)) {
          ArenaPoints(io, r.Arena);
          WriteInt32(b, at, static_cast<std::int32_t>(r.Arena.Doors.size()));
          for (const DoorSlot& d : r.Arena.Doors) {
            io(d.Position);
            io(d.Facing);
            io(d.Side);
            io(d.Flush);
            io(d.Bare);
          }
        }
      });
}

int ReadGameRecordInto(GameRoomContextRecord* record, std::span<const std::uint8_t> buffer,
                       int offset, int count) {
  return ReadCheckedRecord(
      record, buffer, offset, count,
      [](Cursor& at, GameRoomContextRecord& r) {
        WireReader io(at);
        ContextHead(io, r);
        r.Current = ReadSpec(at);
        const int offers = at.Count(SpecBytes);
        // Checked before the loop, so an oversized count ends the read before any offer is
        // decoded.
        if (offers > MaxRoomOffers) Fail("Too many room offers");
        r.Offer.clear();
        for (int i = 0; i < offers; ++i) r.Offer.push_back(ReadSpec(at));
        // The sections below are optional and doors are appended, so a reused record is emptied
        // first; otherwise it would keep walls or doors of the last room it held.
        CopyGameGeometry(r.Geometry, nullptr);
        CopyGameArena(r.Arena, nullptr);
        if (r.HasExplicitGeometry) {
          ReadBoxes(at, r.Geometry.Walls);
          io(r.Geometry.OuterCount);
          if (at.Bool()) {
            Circle bound;
            io(bound.Centre);
            io(bound.Radius);
            r.Geometry.Bound = bound;
          }
          ReadBoxes(at, r.Geometry.Openings);
        }
        if (CarriesArena(r)) {
          ArenaPoints(io, r.Arena);
          const int doors = at.Count(DoorBytes);
          if (doors > MaxFixedRoomDoors) Fail("Too many fixed room doors");
          for (int i = 0; i < doors; ++i) {
            DoorSlot d;
            io(d.Position);
            io(d.Facing);
            io(d.Side);
            RequireWallSide(d.Side);
            io(d.Flush);
            io(d.Bare);
            if (d.Bare && !d.Flush) Fail("Bare doors must be flush");
            r.Arena.Doors.push_back(d);
          }
        }
      },
      [](const GameRoomContextRecord& r) { RequireGameRoomContext(r); });
}

bool SameGameGeometry(const GameRoomGeometry& a, const GameRoomGeometry& b) {
  return a.OuterCount == b.OuterCount && SameBound(a.Bound, b.Bound) &&
         SameBoxes(a.Walls, b.Walls) && SameBoxes(a.Openings, b.Openings);
}

bool SameGameGeometry(const GameRoomGeometry& a, const RoomShape& b) {
  return a.OuterCount == b.OuterCount && SameBound(a.Bound, b.Bound) &&
         SameBoxes(a.Walls, b.Walls) && SameBoxes(a.Openings, b.Openings);
}

// Offers are not compared, so a change of offers alone does not force a rebuild. Asking
// CarriesArena about one side is enough because the flags are already known to match.
bool SameGameRoomIdentity(const GameRoomContextRecord& a, const GameRoomContextRecord& b) {
  if (a.HasRun != b.HasRun || a.Generated != b.Generated || a.Practice != b.Practice ||
      a.HasExplicitGeometry != b.HasExplicitGeometry || a.RunSeed != b.RunSeed ||
      a.Floor != b.Floor || a.Room != b.Room || a.LayoutSeed != b.LayoutSeed ||
      !(a.Current == b.Current))
    return false;
  if (a.HasExplicitGeometry && !SameGameGeometry(a.Geometry, b.Geometry)) return false;
  return !CarriesArena(a) || SameArena(a.Arena, b.Arena);
}

// Copies what SameGameRoomIdentity looks at and leaves Offer alone. A field added to one function
// belongs in the other.
void CopyGameRoomIdentity(GameRoomContextRecord& into, const GameRoomContextRecord& r) {
  into.HasRun = r.HasRun;
  into.Generated = r.Generated;
  into.Practice = r.Practice;
  into.HasExplicitGeometry = r.HasExplicitGeometry;
  into.RunSeed = r.RunSeed;
  into.Floor = r.Floor;
  into.Room = r.Room;
  into.LayoutSeed = r.LayoutSeed;
  into.Current = r.Current;
  into.Geometry = r.Geometry;
  into.Arena = r.Arena;
}

// Sealed and Open come from the generated layout, while Explicit leaves the switch for the check
// after it. A shape the mode needs but the cache lacks is an error, not a fallback to another
// shape.
std::shared_ptr<const RoomShape> SelectGameRoomShape(const GameRoomContextCache& cache,
                                                     GameRoomShapeMode mode) {
  switch (mode) {
    case GameRoomShapeMode::Sealed:
      if (cache.Layout == nullptr || cache.Layout->SealedShape == nullptr)
        Fail("Sealed room needs a layout");
      return cache.Layout->SealedShape;
    case GameRoomShapeMode::Open:
      if (cache.Layout == nullptr) Fail("Open room needs a layout");
      return cache.Layout->Shape;
    case GameRoomShapeMode::Explicit:
      break;
  }
  if (cache.ExplicitShape == nullptr) Fail("Explicit room geometry missing");
  return cache.ExplicitShape;
}

RunState& EnsureGameRun(SimWorld& world, const GameRoomContextRecord& /*record*/,
                        std::shared_ptr<const SkillTree> tree) {
  // A null tree means the full one. A run that holds another tree is replaced as a whole and loses
  // its other state; otherwise the existing run is kept.
  if (tree == nullptr) tree = SkillTree::Full();
  if (world.Run == nullptr || world.Run->Tree != tree)
    world.Run = std::make_unique<RunState>(nullptr, tree);
  return *world.Run;
}

bool ApplyGameRoomContext(SimWorld* world, const GameRoomContextRecord& record,
                          const GameWorldRecord& root, GameRoomContextCache& cache) {
  if (world == nullptr) throw ArgumentNullException("world");
  RequireGameRoomContext(record);
  RequireGameWorld(root);
  const bool explicitMode = root.ShapeMode == GameRoomShapeMode::Explicit;
  // Both records describe the same room and must agree. Explicit mode goes with carried geometry
  // and no other mode does; the sealed and open modes need a generated room to take their shape
  // from.
  if (root.HasRun != record.HasRun || root.HasPractice != record.Practice ||
      record.HasExplicitGeometry != explicitMode || (!explicitMode && !record.Generated))
    Fail("Room context disagrees with game roots");
  const bool reuse =
      cache.Valid && cache.Owner == world && SameGameRoomIdentity(cache.Identity, record);
  // Marked invalid before the work begins, so a throw during the rebuild leaves a cache that the
  // next apply will not reuse.
  if (!reuse) cache.Valid = false;

  RunState* run = nullptr;
  if (!record.HasRun) {
    world->Run = nullptr;
  } else {
    run = &EnsureGameRun(*world, record, nullptr);
    // Generate is handed this run further down, so its fields are set first. They are written on a
    // reused cache as well.
    run->RunSeed = record.RunSeed;
    run->Generated = record.Generated;
    run->Floor = record.Floor;
    run->Room = record.Room;
    run->LayoutSeed = record.LayoutSeed;
    run->Current = record.Current;
    if (!record.Practice)
      run->Practice = nullptr;
    else if (run->Practice == nullptr)
      run->Practice = std::make_unique<PracticeState>();
    Replace(run->Offer, record.Offer);
  }

  if (!reuse) {
    cache.Layout = nullptr;
    cache.Arena = nullptr;
    cache.Frost.reset();
    cache.FrostCells = 0;
    std::shared_ptr<const RoomShape> candidate;
    if (run != nullptr && record.Generated) {
      const RunSystem::GeneratedRoom room = RunSystem::Generate(*run);
      // The regenerated layout must report the seed the record carries, or the two sides would be
      // in different rooms.
      if (room.Layout->Seed != record.LayoutSeed) Fail("Generated room layout seed mismatch");
      cache.Layout = room.Layout;
      cache.Arena = room.Layout->ToPoints();
      run->Layout = cache.Layout;
      run->Arena = cache.Arena;
      // The run already has its layout and arena when it is passed on here. The frost it then
      // holds is kept in the cache for later applies.
      Permafrost::RestoreFrost(*run);
      cache.Frost = run->Frost;
      cache.FrostCells = run->FrostCells;
      candidate = room.Shape;
    } else if (run != nullptr) {
      const GameArenaPoints& a = record.Arena;
      cache.Arena = std::make_shared<RoomPoints>(a.PlayerSpawn, a.EnemySpawns, a.Doors,
                                                 a.ServicePoint, a.RewardPoint);
    }
    cache.ExplicitShape = nullptr;
    if (record.HasExplicitGeometry) {
      const GameRoomGeometry& g = record.Geometry;
      // Carried geometry that equals the regenerated shape shares that object, so no second one is
      // built.
      cache.ExplicitShape =
          candidate != nullptr && SameGameGeometry(g, *candidate)
              ? candidate
              : std::make_shared<RoomShape>(g.Walls, g.Bound, g.Openings, g.OuterCount);
    }
    cache.Flow = std::make_shared<FlowField>(*SelectGameRoomShape(cache, root.ShapeMode));
    cache.Owner = world;
    cache.Valid = true;
    ++cache.GeometryBuilds;
    CopyGameRoomIdentity(cache.Identity, record);
  }

  // The shape mode is not part of the identity, so the shape is selected on every apply, even from
  // a reused cache.
  const std::shared_ptr<const RoomShape> shape = SelectGameRoomShape(cache, root.ShapeMode);
  if (cache.Flow->Columns() != root.FlowColumns || cache.Flow->Rows() != root.FlowRows ||
      cache.Flow->Origin() != root.FlowOrigin)
    Fail("Room metadata and carried flow grid disagree");
  if (run != nullptr) {
    run->Layout = cache.Layout;
    run->Arena = cache.Arena;
    // Frost is copied back on every apply and replaces what the run held.
    if (cache.Frost.has_value()) {
      run->Frost = *cache.Frost;
      run->FrostCells = cache.FrostCells;
    }
    // Each offer needs a door slot in the arena: with two doors, two offers pass and three throw.
    if (run->Arena == nullptr || run->Offer.size() > run->Arena->Doors.size())
      Fail("Room offers exceed authored door slots");
  }
  // The world owns its flow field alone, so it gets a copy once per rebuild;
  // an unchanged room hands over nothing.
  if (!reuse || world->Room() != shape)
    world->RestoreRoom(shape, std::make_unique<FlowField>(*cache.Flow));
  return !reuse;
}

}  // namespace net::WorldSnapshot

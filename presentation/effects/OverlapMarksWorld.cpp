/*
 * Gathers the world's elemental areas into one flat list, finds the pairs and trios that react and
 * touch, and lays a mark over them. UpdateWorld drives it: a new tick or confirmed state brings a
 * full scan that adds and ends marks, and frames in between just move the marks there are.
 * WorldScratch carries the lists from step to step, and its ByKey index must be rebuilt after
 * Areas is refilled and before Find is used. Strikes go into Bursts instead, where a mark lives
 * until an end tick. KeptRoom supplies views, states and map nodes and takes the nodes back.
 */
#include <algorithm>
#include <cmath>

#include "game/session/GameLoop.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/OverlapMarks.h"
#include "presentation/looks/EffectLibrary.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/combat/HazardMaking.h"
#include "sim/combat/HazardSystem.h"
#include "sim/combat/LichFrost.h"
#include "sim/combat/OrbitSystem.h"
#include "sim/combat/Partners.h"
#include "sim/core/Geometry.h"
#include "sim/core/ReactionRules.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/core/tuning/TuningBosses.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningSpells.h"
#include "sim/runs/rooms/RoomGen.h"

namespace presentation {

using WorldKind = OverlapMarks::WorldKind;

// The pool's total is the four reactions' shares together, 4 * 512 = 2048 views. KeepPastShare
// then lets another 512 of a reaction be kept outside its share, which is where
// MostKeptPerReaction gets its 1024.
OverlapMarks::KeptRoom::KeptRoom() : Views(MostMarks, nullptr, MostPerReaction) {
  Views.KeepPastShare(MostPerReaction);
}

void OverlapMarks::KeptRoom::KeepRoom() {
  // Pointers only: what they hold is made when a peak first needs it.
  Nodes.reserve(MostMarks);
  // The reserved capacity is also the limit on what is kept: TakeState and Give compare size with
  // capacity, so neither list grows past it there. Before this call the capacity is zero and
  // nothing handed back is kept.
  States.reserve(MostMarks);
}

// Hands out a blank state. A use count of one means the list is the sole owner, so no mark or view
// can still be showing it; the state is then wiped in place and reused.
std::shared_ptr<sim::EffectState> OverlapMarks::KeptRoom::TakeState() {
  // A state still held elsewhere (a lingering view) keeps what it shows.
  for (std::shared_ptr<sim::EffectState>& state : States)
    if (state.use_count() == 1) {
      *state = sim::EffectState{};
      return state;
    }
  // All kept states are in use. The new one joins the list while there is room; past that it
  // belongs to its holders alone and is freed with the last of them.
  auto state = std::make_shared<sim::EffectState>();
  if (States.size() < States.capacity()) States.push_back(state);
  return state;
}

// Takes a node pulled out of a marks map. End or Discard the mark before this call, because
// emptying the node just drops its references.
void OverlapMarks::KeptRoom::Give(Marks::node_type node) {
  // Extracting a key the map does not hold yields an empty node, so callers may pass the result on
  // unchecked.
  if (node.empty()) return;
  // With the list full the node is freed when it goes out of scope, and NodesMade must drop with
  // it, or KeepAhead would count a node that no longer exists.
  if (Nodes.size() == Nodes.capacity()) {
    --NodesMade;
    return;
  }
  // Overwriting the mark lets go of its view and state now. If the node kept them, the state's use
  // count would stay above one and TakeState could not reuse it.
  node.mapped() = Mark{};
  Nodes.push_back(std::move(node));
}

// Puts a mark into the map by way of a kept node, allocating one if none is left. The key must not
// be in the map yet: the map would keep its old entry and the new mark would be lost.
void OverlapMarks::KeptRoom::Insert(Marks& marks, const MarkKey& key, Mark mark) {
  if (Nodes.empty()) {
    marks.emplace(key, std::move(mark));
    ++NodesMade;
    return;
  }
  Marks::node_type node = std::move(Nodes.back());
  Nodes.pop_back();
  // A node's key can be changed only while the node is outside a map, which is why it is set
  // before the insert.
  node.key() = key;
  node.mapped() = std::move(mark);
  marks.insert(std::move(node));
}

// Tops up the stock in steps of at most budget, so it can be called again until it returns zero.
// Views come first, then states, then nodes, all drawing on the same budget.
int OverlapMarks::KeptRoom::KeepAhead(const EffectLibrary& library, int least, int budget,
                                      int trioLeast) {
  int made = 0, wanted = 0;
  if (!Prepared) return made;
  // The triple reaction first: a crowd heaps its trios in a room's first
  // frames, before a frame's budget would reach it after the pairs.
  static constexpr sim::ReactedState Order[Reactions] = {
      sim::ReactedState::Velmora, sim::ReactedState::Steam, sim::ReactedState::Plasma,
      sim::ReactedState::Blizzard};
  for (const sim::ReactedState reaction : Order) {
    const std::string& name = library.OverlapMark(reaction);
    const int held = Held(name);
    const int floor = reaction == sim::ReactedState::Velmora ? std::max(least, trioLeast) : least;
    // The target is twice what is held, no lower than the floor and no higher than 1024. With
    // least 16 and 30 held the target is 60; if 10 spares are already waiting, 20 are missing.
    const int want = std::min(MostKeptPerReaction, std::max(floor, 2 * held));
    wanted += want;
    const int missing = want - held - Views.SpareCount(name);
    // Goes on to the next reaction even when the budget is spent, because wanted has to add up all
    // four targets before it sizes the states and nodes.
    if (missing <= 0 || made >= budget) continue;
    if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) continue;
    // Counts what was made by how far the spare count grew, so the budget is charged for the views
    // that came to exist rather than the number asked for.
    const int spares = Views.SpareCount();
    Views.PrepareSpares(name, std::min(missing, budget - made));
    made += Views.SpareCount() - spares;
  }
  // Every view held or ahead may show a mark at once, each with its state
  // and node (a fading view keeps its state a while).
  wanted = std::min(wanted, MostMarks);
  while (made < budget && static_cast<int>(States.size()) < wanted) {
    States.push_back(std::make_shared<sim::EffectState>());
    ++made;
  }
  // NodesMade includes nodes now sitting in marks, so this makes just the shortfall. The capacity
  // check keeps push_back from reallocating and so raising the limit that Give goes by.
  while (made < budget && NodesMade < wanted && Nodes.size() < Nodes.capacity()) {
    // A map node can be had only from a map, so a throwaway map makes one and gives it up.
    Marks one;
    one.emplace(MarkKey{}, Mark{});
    Nodes.push_back(one.extract(one.begin()));
    ++NodesMade;
    ++made;
  }
  return made;
}

// Binary search over ByKey, so it needs RebuildByKey to have run on the present Areas. The pointer
// is good until Areas is filled again; null means the area is gone.
const OverlapMarks::WorldArea* OverlapMarks::WorldScratch::Find(const AreaRef& ref) const {
  const auto found = std::lower_bound(
      ByKey.begin(), ByKey.end(), ref,
      [](const std::pair<AreaRef, int>& entry, const AreaRef& key) { return entry.first < key; });
  if (found == ByKey.end() || found->first != ref) return nullptr;
  return &Areas[static_cast<std::size_t>(found->second)];
}

// Indexes Areas by kind and key. If areas 3 and 7 share a key, sorting puts (key, 3) before (key,
// 7); the loop skips the first and keeps 7.
void OverlapMarks::WorldScratch::RebuildByKey() {
  ByKey.clear();
  for (std::size_t i = 0; i < Areas.size(); ++i)
    ByKey.emplace_back(AreaRef(Areas[i].Kind, Areas[i].Key), static_cast<int>(i));
  // Ties go by index, so the last of each run is the later area.
  std::sort(ByKey.begin(), ByKey.end());
  // Compacts in place. The write position never passes the read position, so no entry is
  // overwritten before it has been looked at.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < ByKey.size(); ++i) {
    if (i + 1 < ByKey.size() && ByKey[i + 1].first == ByKey[i].first) continue;
    ByKey[kept++] = ByKey[i];
  }
  ByKey.resize(kept);
}

// Finds a partner's count, adding it at zero when first asked. The reference lasts only until the
// next call, since adding an entry can move the whole vector.
int& OverlapMarks::WorldScratch::FrostCount(int partnerKey) {
  for (auto& [key, count] : FrostPerPartner)
    if (key == partnerKey) return count;
  FrostPerPartner.emplace_back(partnerKey, 0);
  return FrostPerPartner.back().second;
}

// Half extents in x and y, the bevel in z and a tag in w. A w of zero means the area has no box; 1
// marks a grate, 2 a run of frost cells and 3 a lich box, and the tests elsewhere ask whether w is
// above zero.
platform::Vector4 OverlapMarks::GrateBox(const sim::HazardState& hazard) {
  if (hazard.Kind != sim::HazardKind::Lava) return platform::Vector4(0.0f);
  const float r = sim::ToSingle(hazard.Radius);
  // The bevel is held to the half extent, so a very small grate does not get a bevel larger than
  // itself.
  return platform::Vector4(r, r, std::min(sim::ToSingle(sim::Tuning::GrateBevel), r), 1.0f);
}

// Describes a block of cells twice: as a capsule along its longer side for the overlap geometry,
// and as a box with the true half extents. Call it again whenever the area's rows or columns
// change.
void OverlapMarks::FrostRect(const sim::RoomGrid& grid, WorldArea& area) {
  const float h = sim::ToSingle(sim::RoomGrid::CellSize) * 0.5f;
  const sim::Vec2 b = grid.Centre(area.FirstColumn, area.FirstRow);
  const sim::Vec2 c = grid.Centre(area.LastColumn, area.LastRow);
  const sim::Vec2 m = (b + c) * sim::SimScalar::Decimal("0.5");
  // Half the distance between the end centres plus half a cell. With cells of size 1, a run of
  // four in one row gives fx = 0.5 + 1.5 = 2 and fy = 0.5, so d is 1.5 and the capsule's radius
  // 0.5. It reaches the ends of the block but rounds its corners.
  const float fx = h + std::fabs(sim::ToSingle(c.X - b.X)) * 0.5f;
  const float fy = h + std::fabs(sim::ToSingle(c.Y - b.Y)) * 0.5f;
  if (fx >= fy) {
    const sim::SimScalar d = sim::FromSingle(fx - fy);
    area.Shape =
        sim::Capsule(sim::Vec2(m.X - d, m.Y), sim::Vec2(m.X + d, m.Y), sim::FromSingle(fy));
  } else {
    const sim::SimScalar d = sim::FromSingle(fy - fx);
    area.Shape =
        sim::Capsule(sim::Vec2(m.X, m.Y - d), sim::Vec2(m.X, m.Y + d), sim::FromSingle(fx));
  }
  area.Box = platform::Vector4(fx, fy, 0.0f, 2.0f);
}

// A box patch keeps its half length as the length of B. Patches of another shape get a zero box,
// so the later code treats them as plain capsules.
platform::Vector4 OverlapMarks::LichBox(const sim::FrostPatch& patch) {
  if (patch.Shape != sim::FrostShape::Box) return platform::Vector4(0.0f);
  return platform::Vector4(sim::ToSingle(patch.B.Length()), sim::ToSingle(patch.HalfWidth), 0.0f,
                           3.0f);
}

OverlapMarks::WorldArea OverlapMarks::Bound(WorldArea area) {
  // An attack's cover can be a ring or a whole arena, and a lich patch has its own touch test, so
  // no bounding box is built from their Shape. They skip the quick rejection and go to the full
  // test.
  if (area.Kind == WorldKind::Attack || area.LichPatch.has_value()) {
    area.Bounded = false;
    return area;
  }
  // The small margin keeps rounding to float from rejecting a pair that just touches. For a frost
  // run the capsule's bounds equal those of the whole block, so the corners are inside as well.
  const float r = sim::ToSingle(area.Shape.Radius) + 0.05f;
  const float ax = sim::ToSingle(area.Shape.A.X), ay = sim::ToSingle(area.Shape.A.Y);
  const float bx = sim::ToSingle(area.Shape.B.X), by = sim::ToSingle(area.Shape.B.Y);
  area.Bounds = platform::Vector4(std::min(ax, bx) - r, std::min(ay, by) - r, std::max(ax, bx) + r,
                                  std::max(ay, by) + r);
  area.Bounded = true;
  return area;
}

// The key has to stay the same from tick to tick, since it goes into the mark's key. Ring fronts
// use their index and the winter attack uses 101.
void OverlapMarks::AddAttack(std::vector<WorldArea>& into, int key,
                             const sim::EnemyAttackDecl& decl) {
  WorldArea area;
  area.Kind = WorldKind::Attack;
  area.Key = key;
  area.Element = decl.Element;
  area.Shape = decl.Shape;
  area.Attack = decl;
  into.push_back(area);
}

// Adds the attacks that can react as areas: the warden's running ring fronts and the catacomb
// boss's winter burst. Both need their enemy to be found in the world still.
void OverlapMarks::CollectAttacks(const sim::SimWorld& world, float alpha,
                                  std::vector<WorldArea>& into) {
  const int tick = world.Tick;
  const float share = std::clamp(alpha, 0.0f, 1.0f);
  if (const sim::WardenState* warden = world.Warden.get();
      warden != nullptr && world.FindEnemy(warden->EnemyId) != nullptr &&
      sim::WardenAttacks::RingRunning(*warden, tick)) {
    // The band is narrowed by the player's radius on either side before it is turned into an
    // attack area.
    const sim::SimScalar half = sim::FromSingle(sim::ToSingle(
        sim::WardenAttacks::RingBandHalfWidth(warden->Encounter) - sim::Tuning::PlayerRadius));
    const int fronts = sim::WardenRules::RingCount(warden->Encounter);
    for (int front = 0; front < fronts; ++front) {
      // Fronts that are not running are passed over without renumbering the rest, so a front keeps
      // its key and its mark when another one ends.
      if (!sim::WardenAttacks::RingFrontRunning(*warden, tick, front)) continue;
      // The radius is blended between this tick and the next. With radii 4.0 and 4.2 and a share
      // of 0.5 the ring is placed at 4.1, which keeps its mark moving between ticks.
      const float r0 = sim::ToSingle(sim::WardenAttacks::RingRadius(*warden, tick, front));
      const float r1 = sim::ToSingle(sim::WardenAttacks::RingRadius(*warden, tick + 1, front));
      AddAttack(into, front,
                sim::EnemyAttackDecl::Ring(warden->EnemyId, sim::Element::Frost, warden->RingCentre,
                                           sim::FromSingle(r0 + (r1 - r0) * share), half,
                                           sim::SimScalar::Zero));
    }
  }
  const sim::BossState* boss = world.Boss.get();
  if (boss != nullptr && world.FindEnemy(boss->EnemyId) != nullptr &&
      boss->Kind == sim::EnemyKind::CatacombBoss &&
      boss->Ai.State.Attack == sim::AiAttack::AbsoluteWinter &&
      boss->Ai.State.Stage == sim::AiStage::Bursting)
    AddAttack(into, 101,
              sim::EnemyAttackDecl::Winter(boss->EnemyId, sim::Element::Frost, boss->Seat,
                                           boss->Lich.WinterSeat, boss->Pillars,
                                           sim::SimScalar::Zero, sim::SimScalar::Zero));
}

// Refills the list from nothing, in a fixed order of sources, with positions for the frame being
// drawn. Indices and pointers into the old list are void afterwards.
void OverlapMarks::CollectAreas(const sim::SimWorld& world, float alpha, const game::GameLoop* loop,
                                std::vector<WorldArea>& into) {
  into.clear();
  const int tick = world.Tick;
  const float share = std::clamp(alpha, 0.0f, 1.0f);
  for (const auto& hazard : world.Hazards) {
    if (hazard == nullptr) continue;
    const sim::Element element = sim::HazardKinds::ElementOf(hazard->Kind);
    // Hazards without an element, without ticking damage or not live at this tick are left out, so
    // they neither start a mark nor hold one.
    if (element == sim::Element::None || !sim::HazardKinds::Ticks(hazard->Kind) ||
        !sim::Partners::Live(*hazard, tick))
      continue;
    WorldArea area;
    area.Kind = WorldKind::Hazard;
    area.Key = hazard->Id;
    area.Element = element;
    // A creeping frost grows from tick to tick, so its radius is blended like a ring's; other
    // hazards take their shape at the tick as it is.
    if (hazard->Kind == sim::HazardKind::FrostCreep) {
      const float r0 = sim::ToSingle(sim::HazardSystem::CreepRadius(*hazard, tick));
      const float r1 = sim::ToSingle(sim::HazardSystem::CreepRadius(*hazard, tick + 1));
      area.Shape = sim::Capsule::Circle(hazard->Position, sim::FromSingle(r0 + (r1 - r0) * share));
    } else {
      area.Shape = sim::Partners::ShapeOf(*hazard, tick);
    }
    area.Box = GrateBox(*hazard);
    into.push_back(area);
  }
  const int ground = sim::Partners::GroundCount(world);
  const bool hound = world.Boss != nullptr && world.Boss->Kind == sim::EnemyKind::LibraryBoss;
  for (int i = 0; i < ground; ++i) {
    sim::Partner partner = sim::Partner::None;
    if (!sim::Partners::GroundAt(world, i, partner)) continue;
    WorldArea area;
    area.Kind = WorldKind::Hazard;
    // With the library boss the ground areas are keyed by their index above a base of their own,
    // otherwise by the source's key. The base keeps them apart from hazard ids, which share the
    // Hazard kind.
    area.Key = hound ? i + HoundTrailKeyBase : partner.Attack.SourceKey;
    area.Element = partner.Attack.Element;
    area.Shape = sim::Partners::ShapeOf(partner, tick);
    into.push_back(area);
  }
  const sim::RunState* run = world.Run.get();
  if (run != nullptr && run->Phase == sim::RoomPhase::Fighting && run->Layout != nullptr &&
      run->Layout->Grid != nullptr) {
    const sim::RoomGrid& grid = *run->Layout->Grid;
    const int columns = grid.Columns, rows = grid.Rows;
    // Where this pass's frost begins, so the search for a run to extend does not go through the
    // hazards before it.
    const std::size_t first = into.size();
    // The cell list must cover the whole grid before it is indexed by column + row * columns; a
    // shorter list means no frost areas. The product is taken in size_t.
    if (rows >= 1 && run->Frost.size() >= static_cast<std::size_t>(columns) * rows)
      for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns;) {
          if (run->Frost[static_cast<std::size_t>(column + row * columns)] == 0) {
            ++column;
            continue;
          }
          const int start = column;
          while (column + 1 < columns &&
                 run->Frost[static_cast<std::size_t>(column + 1 + row * columns)] != 0)
            ++column;
          // Keeps the run's last column and steps past it, so the inner loop goes on behind the
          // run.
          const int last = column++;
          // A run with the same first and last column as one ending in the row above extends it.
          // Columns 2 to 5 in rows 3 and 4 become one area of two rows, while columns 2 to 4 in
          // row 5 start a new one. Fewer areas mean fewer pairs and marks.
          WorldArea* extended = nullptr;
          for (std::size_t k = first; k < into.size(); ++k)
            if (into[k].Kind == WorldKind::Frost && into[k].LastRow == row - 1 &&
                into[k].FirstColumn == start && into[k].LastColumn == last) {
              extended = &into[k];
              break;
            }
          if (extended != nullptr) {
            extended->LastRow = row;
            FrostRect(grid, *extended);
            continue;
          }
          WorldArea area;
          area.Kind = WorldKind::Frost;
          // The key names the cell where the block starts, so a block that gains rows below keeps
          // its key and its marks.
          area.Key = FrostRunKeyBase + row * columns + start;
          area.Element = sim::Element::Frost;
          area.FirstRow = area.LastRow = row;
          area.FirstColumn = start;
          area.LastColumn = last;
          FrostRect(grid, area);
          into.push_back(area);
        }
  }
  for (const auto& effect : world.Effects) {
    if (effect == nullptr || effect->Dead || !effect->ReactsAsArea() ||
        effect->Element == sim::Element::None)
      continue;
    WorldArea area;
    area.Kind = WorldKind::PlayerArea;
    area.Key = effect->Id;
    area.OwnerId = effect->OwnerId;
    area.Element = effect->Element;
    // Takes the shape as drawn rather than as simulated, so the mark lies on the area the player
    // sees.
    area.Shape = Drawn(loop, *effect);
    into.push_back(area);
  }
  // Orbs turn by the drawn time, which may lie between ticks; without a loop the world's tick has
  // to do.
  const float motion = loop != nullptr ? loop->MotionTick() : static_cast<float>(tick);
  for (const auto& orbit : world.Orbits) {
    const sim::PlayerState* owner = nullptr;
    if (orbit == nullptr || !sim::OrbitSystem::Live(world, *orbit, owner) || owner == nullptr)
      continue;
    const sim::Vec2 centre =
        loop != nullptr ? loop->Interpolated(owner->Id, owner->Position) : owner->Position;
    for (int orb = 0; orb < orbit->OrbCount; ++orb) {
      if (sim::OrbitSystem::Thrown(*orbit, orb)) continue;
      WorldArea area;
      area.Kind = WorldKind::Cinder;
      // Gives an orbit's orbs eight keys of their own: orb 2 of orbit 5 gets 5 * 8 + 2 = 42. Orb
      // numbers must stay below 8, or they would run into the next orbit's keys.
      area.Key = orbit->Id * 8 + orb;
      area.OwnerId = owner->Id;
      area.Element = sim::Element::Fire;
      area.Shape = sim::Capsule::Circle(
          sim::OrbitSystem::OrbPosition(*orbit, orb, sim::FromSingle(motion), centre),
          orbit->HitRadius);
      into.push_back(area);
    }
  }
  CollectAttacks(world, alpha, into);
  // Lich patches have to stay last in the list. WorldPairs passes over them as the first of a
  // pair, so an area added after them would not be paired with them.
  if (world.Boss != nullptr && world.Boss->Kind == sim::EnemyKind::CatacombBoss) {
    const auto& patches = world.Boss->Lich.Frost;
    for (std::size_t i = 0; i < patches.size(); ++i) {
      WorldArea area;
      area.Kind = WorldKind::Frost;
      area.Key = LichFrostKeyBase + static_cast<int>(i);
      area.Element = sim::Element::Frost;
      area.Shape = sim::LichFrost::Footprint(patches[i]);
      area.Box = LichBox(patches[i]);
      area.LichPatch = patches[i];
      into.push_back(area);
    }
  }
}

// Says which kinds may share a mark, in either order. Two player areas are refused here, and an
// attack pairs only with hazards and frost.
bool OverlapMarks::Pairs(WorldKind x, WorldKind y) noexcept {
  if (x == WorldKind::PlayerArea && y == WorldKind::PlayerArea) return false;
  auto attackWith = [](WorldKind attack, WorldKind other) {
    return attack == WorldKind::Attack &&
           (other == WorldKind::PlayerArea || other == WorldKind::Cinder ||
            other == WorldKind::Attack);
  };
  return !attackWith(x, y) && !attackWith(y, x);
}

bool OverlapMarks::Apart(const platform::Vector4& a, const platform::Vector4& b) noexcept {
  // A box whose least x is not at or below its greatest counts as having no limits, so it is never
  // apart from anything. Written with a negation, the test also takes a NaN this way.
  if (!(a.x <= a.z) || !(b.x <= b.z)) return false;
  // Strict comparisons: boxes that share an edge, one ending at x = 3 and the other starting
  // there, still go on to the exact test.
  return a.z < b.x || b.z < a.x || a.w < b.y || b.w < a.y;
}

// Settles which area is a and which is b. Later steps rely on it: they look for an attack in b
// alone, and a pair carries one box, that of a.
void OverlapMarks::Order(WorldArea& a, WorldArea& b) {
  if (a.Kind == WorldKind::Attack) {
    std::swap(a, b);
    return;
  }
  if (b.Kind == WorldKind::Attack) return;
  const bool boxA = a.Box.w > 0.0f, boxB = b.Box.w > 0.0f;
  // Without an attack, a lich patch or the one boxed area moves to the front, and a player area
  // moves back unless the other has no box to give way to.
  if (b.LichPatch.has_value() || (boxB && !boxA) || (a.Kind == WorldKind::PlayerArea && !boxB))
    std::swap(a, b);
}

// Expects Order to have run on the two areas already. The bounds are compared only if both have
// them, as an unbounded area's Bounds hold nothing useful.
bool OverlapMarks::TouchOrdered(const sim::SimWorld& world, const WorldArea& a,
                                const WorldArea& b) {
  if (a.Bounded && b.Bounded && Apart(a.Bounds, b.Bounds)) return false;
  return TouchTest(world, a, b);
}

// Takes its areas by value because Order swaps them; the trio search passes references into the
// scratch list, which must keep its order.
bool OverlapMarks::Touch(const sim::SimWorld& world, WorldArea a, WorldArea b) {
  Order(a, b);
  return TouchOrdered(world, a, b);
}

// Picks the exact test by kind, and relies on the order of the two: an attack is looked for in b,
// frost cells and a grate's box in a.
bool OverlapMarks::TouchTest(const sim::SimWorld& world, const WorldArea& a, const WorldArea& b) {
  sim::Vec2 contact;
  if (b.Kind == WorldKind::Attack) {
    if (a.Kind == WorldKind::Frost) return FrostCovered(world, a, b.Attack);
    return b.Attack.Covers(a.Shape, contact);
  }
  if (a.Kind == WorldKind::Frost) return FrostTouches(world, a, b.Shape);
  if (a.Box.w <= 0.0f) return sim::Geometry::Overlaps(a.Shape, b.Shape, contact);
  // For a grate, takes the point of b's segment nearest the grate's centre and asks whether it
  // lies within b's radius of the grate's square.
  const sim::Vec2 p = sim::Geometry::ClosestPointOnSegment(b.Shape.A, b.Shape.B, a.Shape.A);
  return sim::HazardMaking::LavaDistance(a.Shape.A, sim::FromSingle(a.Box.x), p) <= b.Shape.Radius;
}

namespace {

// Null whenever the run, its layout or the grid is absent; callers then report no contact.
const sim::RoomGrid* GridOf(const sim::SimWorld& world) {
  const sim::RunState* run = world.Run.get();
  if (run == nullptr || run->Layout == nullptr) return nullptr;
  return run->Layout->Grid.get();
}

}  // namespace

// Tests a frost block cell by cell instead of using its capsule, whose rounded ends miss the
// corners. The first cell within the shape's radius settles it.
bool OverlapMarks::FrostTouches(const sim::SimWorld& world, const WorldArea& a,
                                const sim::Capsule& shape) {
  sim::Vec2 contact;
  if (a.LichPatch) return sim::LichFrost::Touches(*a.LichPatch, shape, contact);
  const sim::RoomGrid* grid = GridOf(world);
  if (grid == nullptr) return false;
  const sim::Vec2 size(sim::RoomGrid::CellSize, sim::RoomGrid::CellSize);
  for (int row = a.FirstRow; row <= a.LastRow; ++row)
    for (int column = a.FirstColumn; column <= a.LastColumn; ++column) {
      const sim::Vec2 centre = grid->Centre(column, row);
      const sim::Box box = sim::Box::FromCentre(centre, size);
      const sim::Vec2 near = sim::Geometry::ClosestPointOnSegment(shape.A, shape.B, centre);
      if (sim::Geometry::DistanceToBox(box, near) <= shape.Radius) return true;
    }
  return false;
}

// Covers takes a capsule, so each cell is tried as the circle that fits inside it, with a radius
// of half a cell.
bool OverlapMarks::FrostCovered(const sim::SimWorld& world, const WorldArea& a,
                                const sim::EnemyAttackDecl& decl) {
  sim::Vec2 contact;
  if (a.LichPatch) return sim::LichFrost::Covered(*a.LichPatch, decl, false, contact);
  const sim::RoomGrid* grid = GridOf(world);
  if (grid == nullptr) return false;
  const sim::SimScalar half = sim::RoomGrid::CellSize * sim::SimScalar::Decimal("0.5");
  for (int row = a.FirstRow; row <= a.LastRow; ++row)
    for (int column = a.FirstColumn; column <= a.LastColumn; ++column)
      if (decl.Covers(sim::Capsule::Circle(grid->Centre(column, row), half), contact)) return true;
  return false;
}

// Finds the pillar shadow to cut out of a winter mark, if one reaches the footprint. Without the
// attack's flag there is nothing to cut.
std::optional<sim::Capsule> OverlapMarks::Shadow(WorldScratch& scratch,
                                                 const sim::EnemyAttackDecl& winter,
                                                 const sim::Capsule& footprint) {
  if (!winter.Flag) return std::nullopt;
  // The six shadows depend only on the attack's origin and light, so they are worked out again
  // just when one of these changes or ResetWorld has dropped them.
  if (!scratch.Shelters || scratch.ShelterSeat != winter.Origin ||
      scratch.ShelterLight != winter.Light) {
    const std::array<sim::Vec2, 6> pillars = sim::RoomGen::GravePillars(winter.Origin);
    const sim::SimScalar radius = sim::FromSingle(
        sim::ToSingle(sim::Tuning::WinterShadowWidth * sim::SimScalar::Decimal("0.5")));
    std::array<sim::Capsule, 6> shelters;
    // A shadow runs from its pillar straight away from the light. With the light at (0, 0) and a
    // pillar at (3, 4) the direction is (0.6, 0.8), and the far end lies WinterShadowLength along
    // it.
    for (std::size_t i = 0; i < pillars.size(); ++i)
      shelters[i] = sim::Capsule(
          pillars[i],
          pillars[i] + (pillars[i] - winter.Light).Normalized() * sim::Tuning::WinterShadowLength,
          radius);
    scratch.Shelters = shelters;
    scratch.ShelterSeat = winter.Origin;
    scratch.ShelterLight = winter.Light;
  }
  const float reach = sim::ToSingle(footprint.Radius);
  // A mark carries one cut, so the first shadow in pillar order that comes within the footprint's
  // radius is taken.
  for (const sim::Capsule& shelter : *scratch.Shelters)
    if (RectDistance(shelter, footprint.A, footprint.B) <= reach) return shelter;
  return std::nullopt;
}

// Works out what a pair's mark needs to be drawn. The areas must already be in Order's order. Key,
// reaction and area references are left to the caller; false means there is no region to draw.
bool OverlapMarks::Place(WorldScratch& scratch, const WorldArea& a, const WorldArea& b,
                         WorldPair& into) {
  into.A = a.Shape;
  into.B = b.Shape;
  into.BoxA = a.Box;
  into.HollowB = 0.0f;
  into.Cut.reset();
  into.Third.reset();
  into.HasC = false;
  if (b.Kind == WorldKind::Attack && b.Attack.Cover == sim::CoverKind::ArenaMinusShadows) {
    into.Cut = Shadow(scratch, b.Attack, a.Shape);
  } else if (b.Kind == WorldKind::Attack && b.Attack.Cover == sim::CoverKind::Annulus) {
    // A hollow of zero stands for a solid shape, so a ring's inner radius is held above it. Radius
    // 2 with half width 0.5 gives 1.5, while radius 0.3 would give -0.2 and becomes 0.001.
    into.HollowB = std::max(sim::ToSingle(b.Attack.Radius - b.Attack.HalfWidth), 0.001f);
    return BandRegion(b.Attack, a.Shape, into.Min, into.Max);
  }
  return OverlapGeometry::TryGetBounds(a.Shape, b.Shape, into.Min, into.Max);
}

// Does for trios what Order and Place do for pairs. Areas already in its order come out unchanged,
// so the references stored with a mark can be passed in again between scans.
bool OverlapMarks::PlaceTriple(const WorldArea& x, const WorldArea& y, const WorldArea& z,
                               WorldPair& into) {
  const WorldArea* X = &x;
  const WorldArea* Y = &y;
  const WorldArea* Z = &z;
  auto boxed = [](const WorldArea* area) { return area->Box.w > 0.0f; };
  // A boxed area goes first and an attack second. From attack, player-sized circle and grate, the
  // grate swaps with the attack, which then moves from third to second place. TrioAllowed lets no
  // two attacks through, so one place for them is enough.
  if (boxed(Y) && !boxed(X)) std::swap(X, Y);
  if (boxed(Z) && !boxed(X)) std::swap(X, Z);
  if (X->Kind == WorldKind::Attack) std::swap(X, Y);
  if (Z->Kind == WorldKind::Attack) std::swap(Y, Z);
  into.Reaction = sim::ReactedState::Velmora;
  into.A = X->Shape;
  into.B = Y->Shape;
  into.BoxA = X->Box;
  into.Third = Z->Shape;
  into.HasC = true;
  into.AreaA = {X->Kind, X->Key};
  into.AreaB = {Y->Kind, Y->Key};
  into.AreaC = {Z->Kind, Z->Key};
  into.Cut.reset();
  into.HollowB = 0.0f;
  if (Y->Kind == WorldKind::Attack && Y->Attack.Cover == sim::CoverKind::Annulus)
    into.HollowB = std::max(sim::ToSingle(Y->Attack.Radius - Y->Attack.HalfWidth), 0.001f);
  return TryGetTripleRegion(X->Shape, Y->Shape, Z->Shape, into.Min, into.Max);
}

// Two player areas may belong to a trio if the third is something else, though Pairs refuses them
// as a pair. All other combinations must pass Pairs two by two.
bool OverlapMarks::TrioAllowed(const WorldArea& x, const WorldArea& y,
                               const WorldArea& z) noexcept {
  const bool px = x.Kind == WorldKind::PlayerArea, py = y.Kind == WorldKind::PlayerArea,
             pz = z.Kind == WorldKind::PlayerArea;
  if (px && py && pz) return false;
  auto allowed = [](WorldKind a, WorldKind b) {
    return (a == WorldKind::PlayerArea && b == WorldKind::PlayerArea) || Pairs(a, b);
  };
  return allowed(x.Kind, y.Kind) && allowed(x.Kind, z.Kind) && allowed(y.Kind, z.Kind);
}

// The same three areas give the same key in whatever order they were found. Hazard 3, player area
// 5 and cinder 42 become 24, 42 and 340, and the key is {-25, 42, 340}. Inverting the smallest
// makes it negative for keys from zero up, while a pair's key starts at 1 or more, so the two
// cannot collide in one map.
OverlapMarks::MarkKey OverlapMarks::TrioKey(const WorldArea& x, const WorldArea& y,
                                            const WorldArea& z) noexcept {
  std::array<int, 3> v{static_cast<int>(x.Kind) + x.Key * 8, static_cast<int>(y.Kind) + y.Key * 8,
                       static_cast<int>(z.Kind) + z.Key * 8};
  std::sort(v.begin(), v.end());
  return MarkKey{~v[0], v[1], v[2]};
}

// Insets the rim by 0.1 on the sides that are not friendly: hazard with player area gives (0.1,
// 0). Two hazards get no inset at all.
platform::Vector2 OverlapMarks::RimInset(WorldKind a, WorldKind b) noexcept {
  if (a == WorldKind::Hazard && b == WorldKind::Hazard) return platform::Vector2(0.0f);
  return platform::Vector2(Friendly(a) ? 0.0f : 0.1f, Friendly(b) ? 0.0f : 0.1f);
}

float OverlapMarks::WorldOpacity(const WorldPair& pair, const WorldScratch& scratch,
                                 const AlphaOf& alphaOf) {
  if (!alphaOf) return 1.0f;
  // Starts below zero so that an owner with an alpha of 0 still counts, and only a mark without
  // friendly areas falls back to 1.
  float best = -1.0f;
  auto consider = [&](const AreaRef& ref) {
    const WorldArea* found = scratch.Find(ref);
    if (found == nullptr || !Friendly(found->Kind)) return;
    best = std::max(best, alphaOf(found->OwnerId));
  };
  consider(pair.AreaA);
  consider(pair.AreaB);
  if (pair.HasC) consider(pair.AreaC);
  return best < 0.0f ? 1.0f : best;
}

// Refills Areas and collects the reacting pairs, then the trios built on them. The tests run from
// cheap to costly, because the loop goes over all pairs of areas.
void OverlapMarks::WorldPairs(const sim::SimWorld& world, float alpha, const game::GameLoop* loop,
                              WorldScratch& scratch) {
  scratch.Pairs.clear();
  scratch.PairAreas.clear();
  scratch.FrostPerPartner.clear();
  CollectAreas(world, alpha, loop, scratch.Areas);
  scratch.Traits.clear();
  scratch.Bounds.clear();
  for (WorldArea& area : scratch.Areas) {
    area = Bound(area);
    // Traits and Bounds run in step with Areas, index for index, so the loop below can reject most
    // candidates from small records without copying a WorldArea.
    scratch.Traits.push_back({area.Element, area.Kind, area.LichPatch.has_value()});
    scratch.Bounds.push_back(area.Bounded ? area.Bounds : Unbounded);
  }
  const int n = static_cast<int>(scratch.Areas.size());
  for (int i = 0; i < n; ++i) {
    // Patches are still met as j, since they come last in the list; two of them share an element
    // and could not react.
    if (scratch.Traits[static_cast<std::size_t>(i)].LichPatch) continue;
    for (int j = i + 1; j < n; ++j) {
      const Trait& ti = scratch.Traits[static_cast<std::size_t>(i)];
      const Trait& tj = scratch.Traits[static_cast<std::size_t>(j)];
      if (ti.Element == tj.Element || !Pairs(ti.Kind, tj.Kind)) continue;
      const sim::ReactedState reaction = sim::ReactionRules::For(ti.Element, tj.Element);
      if (reaction == sim::ReactedState::None) continue;
      if (Apart(scratch.Bounds[static_cast<std::size_t>(i)],
                scratch.Bounds[static_cast<std::size_t>(j)]))
        continue;
      // Copies, since Order may swap them while i and j must go on naming the places in the list.
      WorldArea a = scratch.Areas[static_cast<std::size_t>(i)];
      WorldArea b = scratch.Areas[static_cast<std::size_t>(j)];
      Order(a, b);
      if (a.Kind == WorldKind::Frost) {
        // Caps how many frost blocks mark one partner: an area lying over twelve runs shows the
        // first eight. The check comes before the exact test, and the count goes up only once a
        // pair is really placed.
        if (scratch.FrostCount(PartnerKey(b)) >= MaxFrostMarksPerPartner) continue;
      }
      WorldPair pair;
      if (!TouchOrdered(world, a, b) || !Place(scratch, a, b, pair)) continue;
      if (a.Kind == WorldKind::Frost) ++scratch.FrostCount(PartnerKey(b));
      // Packs both kinds into one number, then the two keys. Frost with a player area gives 2 + 1
      // * 8 + 1 = 11. The same pair gets the same key at the next scan, which is how its mark is
      // carried on.
      pair.Key = MarkKey{static_cast<int>(b.Kind) + static_cast<int>(a.Kind) * 8 + 1, a.Key, b.Key};
      pair.Reaction = reaction;
      pair.AreaA = {a.Kind, a.Key};
      pair.AreaB = {b.Kind, b.Key};
      scratch.Pairs.push_back(pair);
      // Kept in step with Pairs, so WorldTriples can go from pair p back to its two areas.
      scratch.PairAreas.emplace_back(i, j);
    }
  }
  WorldTriples(world, scratch);
}

// Extends each touching pair by an area of the element its reaction lacks. Needs Pairs, PairAreas,
// Areas and Bounds as WorldPairs has just left them.
void OverlapMarks::WorldTriples(const sim::SimWorld& world, WorldScratch& scratch) {
  scratch.Triples.clear();
  scratch.TripleKeys.clear();
  const std::size_t n = scratch.Areas.size();
  for (std::size_t p = 0; p < scratch.Pairs.size(); ++p) {
    const std::optional<sim::Element> missing =
        sim::ReactionRules::Missing(scratch.Pairs[p].Reaction);
    if (!missing) continue;
    const auto [i, j] = scratch.PairAreas[p];
    const WorldArea& ai = scratch.Areas[static_cast<std::size_t>(i)];
    const WorldArea& aj = scratch.Areas[static_cast<std::size_t>(j)];
    int placed = 0;
    for (std::size_t k = 0; k < n && placed < MaxTriosPerPair; ++k) {
      const WorldArea& ak = scratch.Areas[k];
      if (ak.Element != *missing) continue;
      if (Apart(scratch.Bounds[static_cast<std::size_t>(i)], scratch.Bounds[k]) ||
          Apart(scratch.Bounds[static_cast<std::size_t>(j)], scratch.Bounds[k]))
        continue;
      if (!TrioAllowed(ai, aj, ak)) continue;
      const MarkKey key = TrioKey(ai, aj, ak);
      // One trio can be reached from several of its pairs, so a key that has been dealt with is
      // not taken up again.
      if (std::find(scratch.TripleKeys.begin(), scratch.TripleKeys.end(), key) !=
          scratch.TripleKeys.end())
        continue;
      // The pair itself is known to touch, so just the two contacts with the third area are left
      // to test.
      if (!Touch(world, ai, ak) || !Touch(world, aj, ak)) continue;
      // Noted before the region is tried, so a trio without a common region is not worked out
      // again from its other pairs. It does not count towards the pair's limit of eight.
      scratch.TripleKeys.push_back(key);
      WorldPair trio;
      if (!PlaceTriple(ai, aj, ak, trio)) continue;
      trio.Key = key;
      scratch.Triples.push_back(trio);
      ++placed;
    }
  }
}

const sim::SimScalar OverlapMarks::BurstMarkSeconds = sim::SimScalar::Decimal("0.5");

// Turns a burst label into something to draw. The result is blanked first, as the caller uses one
// WorldPair for a whole batch of labels. False means no mark.
bool OverlapMarks::TryStrike(WorldScratch& scratch, const sim::BurstLabel& label, WorldPair& into) {
  into = WorldPair{};
  into.Reaction = label.Reaction;
  into.A = label.Footprint;
  into.B = label.Attack.Shape;
  if (label.Frost)
    into.BoxA = LichBox(*label.Frost);
  else if (label.Hazard != nullptr)
    into.BoxA = GrateBox(*label.Hazard);
  const sim::EnemyAttackDecl& decl = label.Attack;
  switch (decl.Cover) {
    case sim::CoverKind::Annulus:
      into.HollowB = std::max(sim::ToSingle(decl.Radius - decl.HalfWidth), 0.001f);
      // A ring's own band region serves for two areas; with a third, the ring goes on to the
      // triple region and keeps its hollow.
      if (!label.HasThird) return BandRegion(decl, label.Footprint, into.Min, into.Max);
      break;
    case sim::CoverKind::ArenaMinusShadows:
      into.Cut = Shadow(scratch, decl, label.Footprint);
      break;
    case sim::CoverKind::FlameSweep: {
      const sim::Capsule& f = label.Footprint;
      const sim::Vec2 nearest = sim::Geometry::ClosestPointOnSegment(f.A, f.B, decl.Origin);
      const sim::SimScalar near = (nearest - decl.Origin).Length();
      // The farthest point of a segment from any origin is one of its ends, so comparing the two
      // ends is enough.
      const sim::SimScalar far =
          std::max((f.A - decl.Origin).Length(), (f.B - decl.Origin).Length());
      sim::SimScalar inner, outer;
      if (!sim::WardenAttacks::FlameBandAt(near, far, f.Radius, decl.Gap, inner, outer))
        return false;
      // The sweep is drawn as the band that meets the footprint: a disc of the outer radius,
      // hollow up to the inner one. Without such a band there is no mark.
      into.B = sim::Capsule::Circle(decl.Origin, outer);
      into.HollowB = std::max(sim::ToSingle(inner), 0.001f);
      break;
    }
    default:
      break;
  }
  if (!label.HasThird) return OverlapGeometry::TryGetBounds(into.A, into.B, into.Min, into.Max);
  into.Third = label.Third;
  return TryGetTripleRegion(into.A, into.B, label.Third, into.Min, into.Max);
}

// These labels bring both shapes ready made, so there is no attack cover to work out, just the box
// and the region.
bool OverlapMarks::TryStrike(const sim::StrikeLabel& label, WorldPair& into) {
  into = WorldPair{};
  into.Reaction = label.Reaction;
  into.A = label.A;
  into.B = label.B;
  if (label.Frost)
    into.BoxA = LichBox(*label.Frost);
  else if (label.Grate != nullptr)
    into.BoxA = GrateBox(*label.Grate);
  if (!label.HasThird) return OverlapGeometry::TryGetBounds(into.A, into.B, into.Min, into.Max);
  into.Third = label.Third;
  return TryGetTripleRegion(into.A, into.B, label.Third, into.Min, into.Max);
}

// Show works on a map of marks, so the strike is made in the one-entry map One and then moved to
// Bursts. As strikes are not kept by key there, two on the same spot each get a mark of their own.
void OverlapMarks::ShowStrike(const game::GameLoop* loop, const EffectLibrary* library,
                              WorldScratch& scratch, const WorldPair& pair, int endTick) {
  scratch.One.clear();
  const MarkKey key{0, 0, 0};
  Show(loop, library, scratch.One, key, pair.Reaction, pair.Min, pair.HollowB, pair.BoxA,
       platform::Vector2(0.0f), 1.0f, pair.Max, pair.A, pair.B, pair.Third, nullptr, nullptr,
       nullptr, pair.Cut, &scratch.Room);
  Marks::node_type node = scratch.One.extract(key);
  // Show may have made nothing, in which case the node is empty. The mark is moved out first, so
  // Give blanks an entry that no longer owns the view.
  if (!node.empty()) scratch.Bursts.emplace_back(std::move(node.mapped()), endTick);
  scratch.Room.Give(std::move(node));
}

void OverlapMarks::ShowStrikes(const game::GameLoop* loop, const EffectLibrary* library,
                               WorldScratch& scratch) {
  if (loop == nullptr) return;
  const auto bursts = loop->FrameBurstLabels();
  const auto strikes = loop->FrameStrikeLabels();
  if (bursts.empty() && strikes.empty()) return;
  // At least one tick, so that a mark is not over before it has been shown.
  const int hold = std::max(1, sim::Tuning::Ticks(BurstMarkSeconds));
  const int now = loop->World().Tick;
  // The newest tick already shown, read once for both lists. Raising it inside the loops would
  // drop the other labels of the same tick.
  const int struck = scratch.StruckTick;
  WorldPair pair;
  for (const sim::BurstLabel& label : bursts) {
    // Skips labels shown on an earlier frame and those whose time is up. With a hold of 30, a
    // label from tick 100 can still start a mark at tick 129 but not at 130.
    if (label.Tick <= struck || now >= label.Tick + hold) continue;
    if (TryStrike(scratch, label, pair))
      ShowStrike(loop, library, scratch, pair, label.Tick + hold);
  }
  for (const sim::StrikeLabel& label : strikes) {
    if (label.Tick <= struck || now >= label.Tick + hold) continue;
    if (TryStrike(label, pair)) ShowStrike(loop, library, scratch, pair, label.Tick + hold);
  }
  // Reads the last label as the newest, so the lists have to be in tick order.
  if (!bursts.empty()) scratch.StruckTick = std::max(scratch.StruckTick, bursts.back().Tick);
  if (!strikes.empty()) scratch.StruckTick = std::max(scratch.StruckTick, strikes.back().Tick);
}

void OverlapMarks::EndStrikes(const sim::SimWorld& world, WorldScratch& scratch) {
  // Goes backwards because erase shifts the later entries down; going forwards would skip the one
  // after each erased mark. A mark whose view is already gone ends early.
  for (std::size_t i = scratch.Bursts.size(); i-- > 0;) {
    auto& [mark, end] = scratch.Bursts[i];
    if (world.Tick < end && mark.View.Get() != nullptr) continue;
    End(mark);
    scratch.Bursts.erase(scratch.Bursts.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Drops all marks at once, but the room keeps its stock and stays prepared, so the next marks
// still allocate little.
void OverlapMarks::ResetWorld(Marks& marks, WorldScratch& scratch) {
  while (!marks.empty()) {
    Marks::node_type node = marks.extract(marks.begin());
    Discard(node.mapped());
    scratch.Room.Give(std::move(node));
  }
  for (auto& [mark, end] : scratch.Bursts) Discard(mark);
  scratch.Bursts.clear();
  scratch.Shelters.reset();
  // A scanned tick of -1 makes UpdateWorld take its full scan next, which also records the new
  // loop and generation. Clearing the struck tick lets strikes show again after the tick has gone
  // back.
  scratch.ScannedTick = -1;
  scratch.StruckTick = -1;
}

void OverlapMarks::PrepareWorld(const sim::SimWorld& world, const EffectLibrary* library,
                                WorldScratch& scratch) {
  // Returns before Prepared is set, so in the hub, or without a library, UpdateWorld asks again on
  // the next frame.
  if (world.Hub() != nullptr || library == nullptr) return;
  KeptRoom& room = scratch.Room;
  room.Prepared = true;
  const int casters = std::max(1, static_cast<int>(world.Players.size()));
  // With three casters this is 3 * 4 = 12 views for each reaction, and room for 48 strike marks
  // over the four.
  const int each = std::min(KeptRoom::MostPerReaction, KeptRoom::PerCaster * casters);
  const auto most = static_cast<std::size_t>(each * KeptRoom::Reactions);
  room.KeepRoom();
  for (const sim::ReactedState reaction : KeptRoom::Kinds) {
    const std::string& name = library->OverlapMark(reaction);
    if (!name.empty() && platform::Assets::Detail::HasTemplate(name))
      room.Views.Prepare(name, each);
  }
  scratch.Bursts.reserve(most);
  scratch.Stale.reserve(KeptRoom::MostMarks);
  scratch.Areas.reserve(KeptRoom::MostAreas);
  scratch.Traits.reserve(KeptRoom::MostAreas);
  scratch.Bounds.reserve(KeptRoom::MostAreas);
  scratch.ByKey.reserve(KeptRoom::MostAreas);
}

// Run once a frame. It resets if the timeline has changed, prepares the room if needed, then scans
// or moves the marks, and handles strikes in either case.
void OverlapMarks::UpdateWorld(const game::GameLoop* loop, const EffectLibrary* library,
                               Marks& marks, WorldScratch& scratch, const AlphaOf& alphaOf) {
  if (loop == nullptr) return;
  const sim::SimWorld& world = loop->World();
  // Another loop, another generation or a tick that went back means the marks belong to a
  // different course of events, so none of them may be carried over.
  if (loop != scratch.ScannedLoop || loop->PresentationGeneration() != scratch.ScannedGeneration ||
      world.Tick < scratch.ScannedTick)
    ResetWorld(marks, scratch);
  if (!scratch.Room.Prepared) PrepareWorld(world, library, scratch);
  // The confirmed sequence is checked too, because the state can be replaced while the tick number
  // stays the same.
  if (world.Tick != scratch.ScannedTick ||
      loop->ConfirmedStateSequence != scratch.ScannedSequence) {
    scratch.ScannedTick = world.Tick;
    scratch.ScannedSequence = loop->ConfirmedStateSequence;
    scratch.ScannedGeneration = loop->PresentationGeneration();
    scratch.ScannedLoop = loop;
    scratch.Stale.clear();
    // The map is walked in key order, so Stale comes out sorted, as the lower_bound below
    // requires. Keys shown again are struck out, and what remains has lost its overlap.
    for (const auto& entry : marks) scratch.Stale.push_back(entry.first);
    WorldPairs(world, loop->Alpha(), loop, scratch);
    // Has to come after WorldPairs has refilled Areas and before the first show, because
    // WorldOpacity looks owners up through this index.
    scratch.RebuildByKey();
    auto show = [&](const WorldPair& pair) {
      const auto stale = std::lower_bound(scratch.Stale.begin(), scratch.Stale.end(), pair.Key);
      if (stale != scratch.Stale.end() && *stale == pair.Key) scratch.Stale.erase(stale);
      Show(loop, library, marks, pair.Key, pair.Reaction, pair.Min, pair.HollowB, pair.BoxA,
           RimInset(pair.AreaA.first, pair.AreaB.first), WorldOpacity(pair, scratch, alphaOf),
           pair.Max, pair.A, pair.B, pair.Third, nullptr, nullptr, nullptr, pair.Cut,
           &scratch.Room);
      // Show may leave no mark under the key, so it is looked up before the area references are
      // stored. The frames in between find the mark's areas through them.
      const auto found = marks.find(pair.Key);
      if (found == marks.end()) return;
      found->second.WorldA = pair.AreaA;
      found->second.WorldB = pair.AreaB;
      found->second.HasWorldC = pair.HasC;
      found->second.WorldC = pair.AreaC;
    };
    for (const WorldPair& pair : scratch.Pairs) show(pair);
    for (const WorldPair& pair : scratch.Triples) show(pair);
    for (const MarkKey& key : scratch.Stale) {
      Marks::node_type node = marks.extract(key);
      if (node.empty()) continue;
      // The mark is ended while it still holds its view; Give then empties the node.
      End(node.mapped());
      scratch.Room.Give(std::move(node));
    }
  } else if (!marks.empty()) {
    // Nothing new can have started or stopped touching within a tick, so the areas are collected
    // again at the new alpha and no pairs are tested.
    CollectAreas(world, loop->Alpha(), loop, scratch.Areas);
    scratch.RebuildByKey();
    for (auto& [key, mark] : marks) {
      const WorldArea* a = scratch.Find(mark.WorldA);
      const WorldArea* b = scratch.Find(mark.WorldB);
      // If one of its areas cannot be found, the mark stays as it was and the next scan decides
      // about it.
      if (a == nullptr || b == nullptr) continue;
      WorldPair pair;
      bool placed = false;
      if (mark.HasWorldC) {
        const WorldArea* c = scratch.Find(mark.WorldC);
        if (c == nullptr) continue;
        placed = PlaceTriple(*a, *b, *c, pair);
      } else {
        placed = Place(scratch, *a, *b, pair);
      }
      if (placed)
        OverlapMarks::Place(mark, pair.Min, pair.Max, pair.A, pair.B, pair.Third, pair.HollowB,
                            pair.BoxA, pair.Cut);
    }
  }
  // Strikes run on both paths, as their labels and end ticks do not depend on the scan.
  ShowStrikes(loop, library, scratch);
  EndStrikes(world, scratch);
}

}  // namespace presentation

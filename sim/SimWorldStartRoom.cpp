// Starting or restoring a room's fight: the world builds the room's wave director
// and the records its fight keeps.
#include <algorithm>
#include <cstddef>
#include <memory>

#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PendingHit.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/TrailSource.h"
#include "sim/core/space/EnemyNavigation.h"
#include "sim/core/space/RoomGrid.h"
#include "sim/core/space/RoomLayout.h"
#include "sim/runs/FloorIntroRules.h"
#include "sim/runs/waves/WaveDirector.h"

namespace sim {

namespace {

// A fight's hazards (storm strikes, lava, the grounds enemies leave) come and
// go all through it, with room for the Forge Colossus's great forging (up to
// 240 cracks at once).
constexpr std::size_t kRoomHazards = 256;
// So do the party's casts, the enemies' shots and deliveries (as many as
// SimWorld::DeliveryRecords), the bodies a boss throws down, and the events
// and outcomes each tick reports.
constexpr std::size_t kRoomEffects = QueryScratch::RoomEffects;
constexpr std::size_t kRoomShots = 64;
constexpr std::size_t kRoomBodies = 16;
constexpr std::size_t kTickEvents = 256;
// The busiest room's crowd is about a hundred bodies, all spawned in the
// fight's steady state.
constexpr std::size_t kRoomCrowd = 128;
// An area effect lists the partners it has been labelled with: the other
// areas, hazards, grounds and orbits it met, which in a busy fight run past a
// hundred; room for as many as the fight keeps hazards. An effect lists the
// enemies it struck too: room for the busiest crowd. Neither list has a bound
// over a long-lived effect's life: one that outgrows its room grows once, and
// its record keeps what it grew.
constexpr std::size_t kLabelledPartners = kRoomHazards;

}  // namespace

void SimWorld::KeepFightRecords() {
  // The records and lists of what comes and goes all through a fight are
  // made here.
  Spares.Hazards.Fill(kRoomHazards);
  Hazards.reserve(kRoomHazards);
  Spares.Effects.Fill(kRoomEffects, [](EffectState& effect) {
    effect.LabelledPartners.reserve(kLabelledPartners);
    effect.HitEnemies.Reserve(kRoomCrowd);
  });
  Spares.Hostiles.Fill(kRoomShots);
  Spares.Deliveries.Fill(DeliveryRecords);
  Spares.Enemies.Fill(CrowdRecords);
  Enemies.reserve(CrowdRecords);
  // A brood room's dead split after a delay, a few waiting at once; the
  // list of the dead that split holds at most a tick's dead.
  constexpr std::size_t kPendingSplits = 32;
  Spares.Splits.Fill(kPendingSplits);
  PendingSplits.reserve(kPendingSplits);
  Query.DueSplits.reserve(kRoomCrowd);
  Effects.reserve(kRoomEffects);
  Ended.reserve(kRoomEffects);
  Hostiles.reserve(kRoomShots);
  EnemyDeliveries.reserve(DeliveryRecords);
  Events.reserve(kTickEvents);
  RoomOutcomes.reserve(kTickEvents);
  PendingHits.reserve(kRoomShots);
  // A crowd's attacks and a shield wave's crescent segments, declared in one tick.
  EnemyAttackDecls.reserve(2 * kRoomCrowd);
  // One effigy stands per player, and the one it replaced may still be
  // shown fading out while the next is summoned.
  Spares.Effigies.Fill(2 * Players.size());
  // So does a player's orbit of cinders, which a view may still show
  // thrown while the next is cast.
  // An orbit marks each enemy its orbs strike for a turn and lists the
  // partners it was labelled with.
  constexpr std::size_t kOrbitMarks = 64;
  Spares.Orbits.Fill(2 * Players.size(), [](OrbitState& orbit) {
    orbit.Marks.reserve(kOrbitMarks);
    orbit.LabelledPartners.reserve(kLabelledPartners);
  });
  Effigies.reserve(Players.size());
  Orbits.reserve(Players.size());
  // A tick's labels, the bursts remembered for their reactions, the trails
  // the Warden's shards leave and the area hits of each cast group.
  StrikeLabels.reserve(kTickEvents);
  BurstLabels.reserve(kTickEvents);
  RecentBursts.reserve(kRoomEffects);
  TrailSources.reserve(kRoomShots);
  CastGroupHits.Reserve(4 * kRoomCrowd);

  // The lists a fight's queries rent, nested at most this deep (a hit that
  // spreads, inside a strike's own list).
  constexpr std::size_t kNestedLists = 4;
  // The enemy lists of a query near a point or a spreading shock hold at
  // most the room's crowd.
  Query.Enemies.Keep(kNestedLists, kRoomCrowd);
  // A shot's contacts hold at most the crowd too.
  Query.Contacts.Keep(kNestedLists, kRoomCrowd);
  // Every hazard of the room may react, with a word of each of the pair
  // loop's six masks per 64 of them.
  Query.Reactors.reserve(kRoomHazards);
  constexpr std::size_t kReactorMasks = 6 * ((kRoomHazards + 63) / 64);
  if (Query.ReactorMasks.size() < kReactorMasks) Query.ReactorMasks.resize(kReactorMasks);
  // A meteor pulls what it marked among the crowd, the crowd and the seats blocking.
  Query.MeteorTargets.reserve(kRoomCrowd);
  if (Query.MeteorBlockers.size() < Players.size() + kRoomCrowd)
    Query.MeteorBlockers.resize(Players.size() + kRoomCrowd);
  // A boss's markings list points up to one per open cell of the room's grid
  // (a pour's candidates), and a lava eruption orders every grate by id.
  std::size_t cells = 0;
  if (Run != nullptr && Run->Layout != nullptr && Run->Layout->Grid != nullptr)
    cells = static_cast<std::size_t>(Run->Layout->Grid->Rows * Run->Layout->Grid->Columns);
  Query.Points.Keep(kNestedLists, std::max(cells, kRoomHazards));
  Query.Ids.Keep(kNestedLists, std::max(Grates.size(), kRoomHazards));
  // A boss's burst walks the cracks it laid, held in a lent list.
  Query.HazardLists.Keep(kNestedLists, kRoomHazards);
  // A player's walk collides with every body of the crowd.
  if (Query.MoveBodies.size() < kRoomCrowd) Query.MoveBodies.resize(kRoomCrowd);
  // The bodies that enemies and a boss's walk steer round: the players, then
  // the obstacles in the room (the bodies a boss throws down among them).
  const std::size_t steered = Players.size() + kRoomBodies + 4;
  BodyScratch.reserve(steered);
  // An enemy's step steers round the seats and every solid a room is sized for.
  if (StepBodyScratch.size() < Players.size() + EnemyNavigation::kRoomSolids)
    StepBodyScratch.resize(Players.size() + EnemyNavigation::kRoomSolids);
  Query.BossBodies.reserve(steered);
}

WaveDirector& SimWorld::StartRoom(int room, std::span<const Vec2> spawnPoints, int floor,
                                  const RoomSpec& spec, bool boss) {
  // A generated run's roster depends on its seed alone; elsewhere the
  // world's generator state seeds it without being advanced.
  const std::int32_t seed =
      Run != nullptr && Run->Generated ? Run->RunSeed : static_cast<std::int32_t>(Random.State());
  SimRandom roster = WaveDirector::RosterRandom(seed, floor, room);

  // Only the run's own current room waits for the floor intro.
  int startTick = Tick;
  if (!boss && Run != nullptr && Run->Room == room && Run->Floor == floor)
    startTick += FloorIntroRules::DelayTicks(Run.get());

  // Planned before anything changes, so a plan that fails leaves the world as it was.
  auto director =
      std::make_unique<WaveDirector>(room, spawnPoints, roster, floor, spec, boss, startTick);
  for (const auto& enemy : Enemies) enemy->Wave = -1;
  KeepFightRecords();
  _directorView = director.get();
  _director = std::move(director);
  return *_directorView;
}

void SimWorld::RestoreDirector(const WaveDirectorState* state) {
  std::unique_ptr<WaveDirector> director =
      state != nullptr ? std::make_unique<WaveDirector>(state) : nullptr;
  _directorView = director.get();
  _director = std::move(director);
}

}  // namespace sim

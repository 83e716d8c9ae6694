// A guest's views follow the confirmed world, not the event list alone: the
// confirmed world runs ahead of the playback clock, so views are made for
// what it holds, its room outcomes are played once as the clock reaches
// them, and views of ids it lost stay until the clock reaches the loss.
#include <climits>

#include "game/session/GameLoop.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/core/WorldView.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/RunState.h"

namespace presentation {

namespace {

using sim::SimEvent;
using sim::SimEventType;

// The limit is exclusive: an outcome of tick 100 is still animated at playback tick 104.9 but not
// at 105.
constexpr int kLateOutcomeTicks = 5;

}  // namespace

bool WorldView::RetirementDue(const game::GameLoop& loop, int id, bool live,
                              std::map<int, int>& missing) {
  // Coming back to life in the confirmed world drops the stamp, so a later loss is timed afresh.
  if (live) {
    missing.erase(id);
    return false;
  }
  // try_emplace keeps the first stamp. Restamping on each call would move the deadline along with
  // the world, which runs ahead of playback. A view first missed at world tick 120 with playback
  // at 112 stays until playback reaches 120.
  const auto stamp = missing.try_emplace(id, loop.World().Tick).first;
  return loop.PresentationTick() >= stamp->second;
}

bool WorldView::OutcomeAnimated(bool sameBaseline, double playbackTick, int outcomeTick) noexcept {
  return sameBaseline && playbackTick - outcomeTick < kLateOutcomeTicks;
}

void WorldView::ObserveConfirmedRoom(const game::GameLoop& loop) {
  // Without a run the key holds nulls and zeros, so starting or losing a run also counts as a room
  // change.
  const sim::RunState* run = loop.World().Run.get();
  const ConfirmedRoom room{.Loop = &loop,
                           .Generation = loop.ConfirmedRoomGeneration,
                           .Run = run,
                           .Layout = run != nullptr ? run->Layout.get() : nullptr,
                           .Floor = run != nullptr ? run->Floor : 0,
                           .Room = run != nullptr ? run->Room : 0};
  if (room == _confirmedRoom) return;
  _confirmedRoom = room;
  ResetRoomPresentation();
}

void WorldView::SeedCurrentWorld(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  // This runs again on each new confirmed tick, so the spawn and show calls below also receive ids
  // that already have views.
  for (const auto& enemy : world.Enemies) {
    if (!enemy->Alive()) continue;
    SpawnEnemy(loop, enemy->Id, enemy->Position);
    // Bosses get no telegraph from seeding.
    if (enemy->WindingUp() && !enemy->IsBoss()) ShowTelegraph(loop, enemy->Id);
  }
  // On a loop that does not own the simulation, effects claimed by ConfirmedEffectEnd are skipped.
  for (const auto& effect : world.Effects)
    if (!effect->Dead && (loop.OwnsSimulation() || !net::ConfirmedEffectEnd::Owns(effect.get())))
      ShowEffect(loop, effect->Id, true);
  for (const auto& shot : world.Hostiles) ShowShot(loop, shot->Id);
}

void WorldView::ReconcileConfirmedWorld(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  // The world is walked again only when one of these stamps moved or the frame brought events. The
  // outcomes below are checked on every call, because the playback clock moves on between
  // confirmed states.
  if (_confirmedViewGeneration != loop.PresentationGeneration() ||
      _confirmedViewTick != world.Tick || _confirmedViewSequence != loop.ConfirmedStateSequence ||
      !loop.FrameEvents().empty()) {
    SeedCurrentWorld(loop);
    _confirmedViewGeneration = loop.PresentationGeneration();
    _confirmedViewTick = world.Tick;
    _confirmedViewSequence = loop.ConfirmedStateSequence;
  }
  ReconcileRoomOutcomes(loop);
  // A sinking the guest saw may be over in the confirmed world without the
  // rift-closing outcome ever playing.
  BossSeat::ReconcileSunkSeat(world, loop.PresentationTick());
}

void WorldView::ReconcileRoomOutcomes(const game::GameLoop& loop) {
  // Cleared before the early return, so hazard events of an earlier call are not kept.
  _guestHazardEvents.clear();
  if (loop.ConfirmedRoomOutcomes == nullptr) return;
  const sim::SimWorld& world = loop.World();
  const double tick = loop.PresentationTick();
  // Read once before the loop, and the stored baseline changes only after it, so every outcome
  // played in the first pass after a new baseline counts as not animated.
  const bool sameBaseline = _roomOutcomeBaseline == loop.ConfirmedBaselineGeneration;
  for (const net::ConfirmedRoomOutcome& confirmed : *loop.ConfirmedRoomOutcomes) {
    // The highest id played is the only record of progress, so ids must rise in tick order. An
    // outcome still ahead of the clock leaves the mark alone and is tried again on a later call.
    if (confirmed.Id <= _playedRoomOutcome) continue;
    const sim::RoomOutcome& outcome = confirmed.Outcome;
    if (tick < outcome.Tick) continue;
    _playedRoomOutcome = confirmed.Id;
    const bool animated = OutcomeAnimated(sameBaseline, tick, outcome.Tick);
    const SimEvent& e = outcome.Event;
    switch (e.Type) {
      case SimEventType::TelegraphCancelled: {
        // A newer wind-up keeps its telegraph.
        const sim::EnemyState* enemy = world.FindEnemy(e.Subject);
        // With a cancel at tick 100 and a wind-up begun at 104, the enemy is already on its next
        // attack, and handling the cancel would end the wrong telegraph.
        if (enemy != nullptr && enemy->WindingUp() && enemy->Ai.StateStartTick > outcome.Tick)
          break;
        HandleAttackEvent(loop, e);
        break;
      }
      case SimEventType::HostileEnded:
        EndShot(world, e, animated);
        break;
      // A late strike is dropped, but the end of a hazard is passed on however late it comes.
      case SimEventType::HazardStruck:
        if (animated) _guestHazardEvents.push_back(e);
        break;
      case SimEventType::HazardEnded:
        _guestHazardEvents.push_back(e);
        break;
      case SimEventType::DoorsOpened:
        break;
      // A phase change goes through all four handlers even when late, unlike the default case,
      // which drops late outcomes.
      case SimEventType::BossPhaseChanged:
        HandleAttackEvent(loop, e);
        HandleBossStaging(loop, e);
        HandleEnemyEvent(loop, e);
        HandleEvent(loop, e);
        break;
      default:
        if (!animated) break;
        HandleAttackEvent(loop, e);
        HandleBossStaging(loop, e);
        HandleEnemyEvent(loop, e);
        HandleEvent(loop, e);
        break;
    }
  }
  _roomOutcomeBaseline = loop.ConfirmedBaselineGeneration;
}

void WorldView::RetireMissingEnemies(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  _retiredViewIds.clear();
  // Ids are collected first and erased afterwards, since erasing inside this loop would invalidate
  // its iterator. A dead enemy still listed in the world counts as missing, and an entry whose
  // view is gone is retired without waiting.
  for (const auto& [id, view] : _enemies) {
    const sim::EnemyState* enemy = world.FindEnemy(id);
    if (view.Get() == nullptr ||
        RetirementDue(loop, id, enemy != nullptr && enemy->Alive(), _firstMissingEnemyTick))
      _retiredViewIds.push_back(id);
  }
  for (const int id : _retiredViewIds) {
    _firstMissingEnemyTick.erase(id);
    EndTelegraph(id);
    if (EnemyView* view = EnemyViewOf(id)) view->Discard();
    _enemies.erase(id);
  }
}

void WorldView::RetireConfirmedAttackViews(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  _retiredViewIds.clear();
  for (const auto& [id, view] : _telegraphs) {
    const sim::EnemyState* enemy = world.FindEnemy(id);
    // A telegraph lives only as long as the wind-up, so it can retire while its enemy fights on.
    const bool live = enemy != nullptr && enemy->Alive() && enemy->WindingUp();
    if (view.Get() == nullptr || RetirementDue(loop, id, live, _firstMissingTelegraphTick))
      _retiredViewIds.push_back(id);
  }
  for (const int id : _retiredViewIds) {
    _firstMissingTelegraphTick.erase(id);
    EndTelegraph(id);
  }
  _retiredViewIds.clear();
  for (const auto& [id, view] : _shots)
    if (view.Get() == nullptr || view->Ended() ||
        RetirementDue(loop, id, world.FindHostile(id) != nullptr, _firstMissingShotTick))
      _retiredViewIds.push_back(id);
  for (const int id : _retiredViewIds) {
    _firstMissingShotTick.erase(id);
    const auto found = _shots.find(id);
    // The lookup cannot fail, as the id was just taken from this map. Only a shot that has not
    // ended is cancelled; one that ended by itself just leaves the map.
    if (HostileView* view = found->second.Get(); view != nullptr && !view->Ended()) view->Cancel();
    _shots.erase(found);
  }
}

}  // namespace presentation

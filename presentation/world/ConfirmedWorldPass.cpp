// The guest's confirmed-world pass; see the header.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/BossSeat.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/EventRows.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/world/WorldView.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/PendingSplit.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"
#include "sim/runs/waves/WaveDirector.h"

namespace presentation {

namespace {

using sim::SimEvent;
using sim::SimEventType;

// Exclusive limit used by OutcomeAnimated, measured in ticks of the playback clock past the
// outcome.
constexpr int kLateOutcomeTicks = 5;
// A confirmed end shows this long after it; a meteor's impact longer.
constexpr int kEndVisibleTicks = 60;
// Ends first met within these many ticks still play their feedback.
constexpr double kFreshEndTicks = 3.0;
// Tighter than the freshness limit for moving effects: a meteor landing first met 2 or more ticks
// late is still drawn but does not shake the camera.
constexpr double kShakingImpactTicks = 2.0;
// A boulder that expired or hit a wall is still shown ending when its end is met this late, well
// beyond the freshness limit in ticks.
constexpr float kLateBoulderSeconds = 0.75f;

float TickSeconds() { return sim::ToSingle(sim::Tuning::TickSeconds); }

bool Contains(const std::vector<int>& ids, int id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void AddOnce(std::vector<int>& ids, int id) {
  if (!Contains(ids, id)) ids.push_back(id);
}

// A cleared room of a run that is not practice: its hazards end.
bool RoomCleared(const sim::SimWorld& world) {
  // Practice runs are excluded here, so a cleared practice room neither stamps the clear tick nor
  // ends its hazards in Reconcile.
  return world.Run != nullptr && world.Run->Phase == sim::RoomPhase::Cleared &&
         world.Run->Practice == nullptr;
}

// The end reason matters as much as the body: a burst that ended in another way is not treated as
// having gone off.
bool FiredBurst(const sim::EffectState& state) {
  return state.Body == sim::Body::Burst && state.EndReason == sim::EndReason::Fired;
}

}  // namespace

// Shared by all the retirement passes, each with its own stamp map. It never removes a stamp for a
// due id, so callers erase it when they retire the view.
bool ConfirmedWorldPass::RetirementDue(const game::GameLoop& loop, int id, bool live,
                                       std::map<int, int>& missing) {
  if (live) {
    missing.erase(id);
    return false;
  }
  // try_emplace leaves an existing stamp alone, so the wait is fixed at the first miss. An id
  // first missed at confirmed tick 120 while playback is at 112.5 stays until playback reaches
  // 120, though the confirmed tick has moved on by then. Overwriting the stamp would keep pushing
  // the retirement away.
  const auto stamp = missing.try_emplace(id, loop.World().Tick).first;
  return loop.PresentationTick() >= stamp->second;
}

// For an outcome at tick 100, playback at 104.9 still animates it and playback at 105 does not. A
// changed baseline turns animation off whatever the age.
bool ConfirmedWorldPass::OutcomeAnimated(bool sameBaseline, double playbackTick,
                                         int outcomeTick) noexcept {
  return sameBaseline && playbackTick - outcomeTick < kLateOutcomeTicks;
}

void ConfirmedWorldPass::BeginRoom() {
  // Outcomes with an id at or below this are skipped, so a value kept from the last room would
  // swallow the new room's low ids.
  _playedRoomOutcome = 0;
  _roomOutcomeBaseline = -1;
  _firstMissingShotTick.clear();
}

void ConfirmedWorldPass::BeginWorld() {
  _firstMissingEnemyTick.clear();
  _firstMissingTelegraphTick.clear();
  _firstMissingShotTick.clear();
  // Differs from a real confirmed tick, which makes the next Reconcile seed even if its generation
  // and sequence look unchanged.
  _confirmedViewTick = -1;
}

// A room is recognised by its loop, generation, run, layout, floor and room number together, so a
// change in one of them is enough to reset. Without a run, the run and layout are null and the
// numbers are 0, which compares as a state of its own.
void ConfirmedWorldPass::ObserveRoom(const game::GameLoop& loop) {
  const sim::RunState* run = loop.World().Run.get();
  const ConfirmedRoom room{.Loop = &loop,
                           .Generation = loop.ConfirmedRoomGeneration,
                           .Run = run,
                           .Layout = run != nullptr ? run->Layout.get() : nullptr,
                           .Floor = run != nullptr ? run->Floor : 0,
                           .Room = run != nullptr ? run->Room : 0};
  // The usual way out: everything below runs once per room change, not once per frame.
  if (room == _confirmedRoom) return;
  _confirmedRoom = room;
  _view.ResetRoomPresentation();
  _warnedSpawns.clear();
  _prunedSpawnWarningsAt = -1;
  // The largest value means that no clear has been seen yet; Reconcile stamps the tick only while
  // it still stands here.
  _firstClearedTick = std::numeric_limits<std::int32_t>::max();
  _confirmedClearHazards = false;
  _pendingEffigyEnds.clear();
  _pendingEffigySummons.clear();
  _firstMissingHazardTick.clear();
  // The last room's confirmed impacts and ends do not carry over.
  ClearBursts();
}

// The order matters. Seeding comes first, then outcomes the clock has reached, then retirement of
// what the confirmed world no longer holds. ReconcileEffects must run before RetireMissingEffects,
// which reads the burst ids it gathers.
void ConfirmedWorldPass::Reconcile(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  // Taken before the stored generation is overwritten below, because the player statuses at the
  // end of the pass still need to know whether it changed.
  const bool newGeneration = _confirmedViewGeneration != loop.PresentationGeneration();
  // Seeding is skipped when the confirmed state is the one already seeded from and the frame
  // brought no events. Events force it even when tick, sequence and generation all match.
  if (newGeneration || _confirmedViewTick != world.Tick ||
      _confirmedViewSequence != loop.ConfirmedStateSequence || !loop.FrameEvents().empty()) {
    _view.SeedCurrentWorld(loop);
    _confirmedViewGeneration = loop.PresentationGeneration();
    _confirmedViewTick = world.Tick;
    _confirmedViewSequence = loop.ConfirmedStateSequence;
  }
  if (_firstClearedTick == std::numeric_limits<std::int32_t>::max() && RoomCleared(world))
    _firstClearedTick = world.Tick;
  // Runs before the clear check below: if the doors' outcome plays in this pass, it sets the
  // cleared flag and the hazards are not ended a second time.
  ReconcileRoomOutcomes(loop);
  // The room's hazards end when the clock reaches its clear, even before
  // its doors' outcome plays.
  if (!_confirmedClearHazards && RoomCleared(world) &&
      loop.PresentationTick() >= _firstClearedTick) {
    EndHazards();
    _confirmedClearHazards = true;
  }
  ReconcileEffects(loop);
  RetireMissingEffects(loop);
  RetireMissingSplits(loop);
  // A sinking the guest saw may be over in the confirmed world without the
  // rift-closing outcome ever playing.
  BossSeat::ReconcileSunkSeat(world, loop.PresentationTick());
  _view.ReconcileBossWinds(loop, world);
  ReconcileOrbMarkers(loop);
  ReconcilePlayerStatuses(world, loop.PresentationTick(), newGeneration);
  RetireMissingHazards(loop);
}

// Ids are gathered in one walk and retired in a second, so the view map is not walked while its
// views are being retired. The same pattern recurs in the other retirement passes.
void ConfirmedWorldPass::RetireMissingHazards(const game::GameLoop& loop) {
  if (_view._hazards == nullptr || _view._hazards->Views().empty()) return;
  // The id and retirement lists are members used as scratch space: cleared at the start of a use,
  // they keep their capacity between frames.
  _confirmedHazardIds.clear();
  for (const auto& hazard : loop.World().Hazards)
    if (hazard != nullptr) _confirmedHazardIds.push_back(hazard->Id);
  _retiredViewIds.clear();
  for (const auto& [id, view] : _view._hazards->Views())
    if (RetirementDue(loop, id, Contains(_confirmedHazardIds, id), _firstMissingHazardTick))
      _retiredViewIds.push_back(id);
  for (const int id : _retiredViewIds) {
    _firstMissingHazardTick.erase(id);
    _view._hazards->RetireView(id);
  }
}

void ConfirmedWorldPass::EndHazards() {
  _firstMissingHazardTick.clear();
  // Ends the first drop until none is left, so it relies on End taking the drop out of the map. A
  // range loop would be walking a map that changes under it.
  if (OrbitalDropView* drops = _view._orbitalDrops.Get())
    while (!drops->Drops().empty()) drops->End(drops->Drops().begin()->first);
  if (_view._hazards != nullptr) _view._hazards->EndHazards();
}

// Ends one hazard in both places it may be shown, as an orbital drop and as a hazard view, and
// forgets its stamp so that the retirement pass does not act on an old miss.
void ConfirmedWorldPass::EndHazard(int hazardId, bool animate) {
  if (OrbitalDropView* drops = _view._orbitalDrops.Get()) drops->End(hazardId);
  _firstMissingHazardTick.erase(hazardId);
  // There may be no runner. The last argument to the hazard views is then false; with a loop it is
  // true when no living boss is found in the confirmed world.
  const game::GameLoop* loop =
      _view._setup.Runner != nullptr ? _view._setup.Runner->Loop() : nullptr;
  if (_view._hazards != nullptr)
    _view._hazards->EndHazard(hazardId, animate,
                              loop != nullptr && !HazardBindings::LivingBoss(loop->World()));
}

// The outcomes a guest plays its own way, in the types' order; every other
// outcome goes through the world view's dispatch when animated.
struct ConfirmedWorldPass::OutcomeRows {
  using Row = event_rows::Row<OutcomePlay>;
  using T = SimEventType;
  using P = ConfirmedWorldPass;
  // New rows must be placed in the order of the event types and name a type that counts as a room
  // outcome; the two assertions below stop the build otherwise.
  static constexpr std::array Rows{
      Row{T::TelegraphCancelled, &P::PlayCancelledTelegraph},
      Row{T::HostileEnded, &P::PlayShotEnd},
      Row{T::DoorsOpened, &P::PlayDoorsOpened},
      Row{T::HazardStruck, &P::PlayHazardStrike},
      Row{T::HazardEnded, &P::PlayHazardEnd},
      Row{T::EffigyEnded, &P::PlayEffigyEnd},
      Row{T::BossPhaseChanged, &P::PlayEvenUnanimated},
  };
  static_assert(event_rows::InOrder(Rows), "the rows follow the event types' order");
  static constexpr bool AllOutcomes = [] {
    for (const Row& row : Rows)
      if (!sim::RoomOutcome::Includes(row.Type)) return false;
    return true;
  }();
  static_assert(AllOutcomes, "every row is a room outcome");
  // The rows spread into a table looked up by event type. A type without a row yields null there,
  // which ReconcileRoomOutcomes replaces with PlayOutcome.
  static constexpr auto ByType = event_rows::Spread(Rows);
};

// Walks the confirmed outcomes and plays those that the clock has reached and that were not played
// before. The hazard events and both pending effigy lists describe this pass alone, so they are
// emptied even when there are no outcomes to read.
void ConfirmedWorldPass::ReconcileRoomOutcomes(const game::GameLoop& loop) {
  _guestHazardEvents.clear();
  _pendingEffigyEnds.clear();
  _pendingEffigySummons.clear();
  if (loop.ConfirmedRoomOutcomes == nullptr) return;
  const double tick = loop.PresentationTick();
  // Compared before the stored baseline is updated at the end. On the first pass after a new
  // baseline, all due outcomes therefore count as late and play without animation.
  const bool sameBaseline = _roomOutcomeBaseline == loop.ConfirmedBaselineGeneration;
  for (const net::ConfirmedRoomOutcome& confirmed : *loop.ConfirmedRoomOutcomes) {
    // Playing an outcome raises this mark to its id, so the list is relied on to come in id order
    // with ticks that do not go back. With 7 played, entries 1 to 7 are passed over and 8 is the
    // next candidate.
    if (confirmed.Id <= _playedRoomOutcome) continue;
    const sim::RoomOutcome& outcome = confirmed.Outcome;
    // Not due yet: the outcome is left unplayed for a later pass. An effigy's end at tick 130 seen
    // with the clock at 126.4 goes on the pending list now and plays once the clock reaches 130.
    if (tick < outcome.Tick) {
      // The effigy binding leaves these to the outcome.
      if (outcome.Event.Type == SimEventType::EffigyEnded)
        AddOnce(_pendingEffigyEnds, outcome.Event.Subject);
      else if (outcome.Event.Type == SimEventType::EffigySummoned)
        AddOnce(_pendingEffigySummons, outcome.Event.Subject);
      continue;
    }
    // Marked as played before the call and whether or not it is animated, so an outcome that comes
    // too late to show is used up, not tried again.
    _playedRoomOutcome = confirmed.Id;
    const bool animated = OutcomeAnimated(sameBaseline, tick, outcome.Tick);
    const OutcomePlay play = event_rows::Of(OutcomeRows::ByType, outcome.Event.Type);
    (this->*(play != nullptr ? play : &ConfirmedWorldPass::PlayOutcome))(loop, outcome, animated);
  }
  _roomOutcomeBaseline = loop.ConfirmedBaselineGeneration;
}

// The fallback for types without a row. These have nothing to undo when they come late, so an
// unanimated one is dropped here; the strike detail is handed on as null when the outcome carries
// none.
void ConfirmedWorldPass::PlayOutcome(const game::GameLoop& loop, const sim::RoomOutcome& outcome,
                                     bool animated) {
  if (animated)
    _view.Dispatch(loop, outcome.Event, outcome.Strike ? &*outcome.Strike : nullptr, outcome.Tick);
}

void ConfirmedWorldPass::PlayCancelledTelegraph(const game::GameLoop& loop,
                                                const sim::RoomOutcome& outcome, bool) {
  // A newer wind-up keeps its telegraph.
  const sim::EnemyState* enemy = loop.World().FindEnemy(outcome.Event.Subject);
  // Strictly later: a wind-up that began on the outcome's own tick is taken as the cancelled one.
  // With a cancel at tick 200, one begun at 200 loses its telegraph and one begun at 210 keeps it.
  if (enemy != nullptr && enemy->WindingUp() && enemy->Ai.StateStartTick > outcome.Tick) return;
  _view.Handle(loop, outcome.Event);
}

// Runs for late outcomes too, because the shot's view has to go either way; the flag is passed on
// for the view to use.
void ConfirmedWorldPass::PlayShotEnd(const game::GameLoop& loop, const sim::RoomOutcome& outcome,
                                     bool animated) {
  _view.EndShot(loop.World(), outcome.Event, animated, true);
}

void ConfirmedWorldPass::PlayDoorsOpened(const game::GameLoop&, const sim::RoomOutcome&, bool) {
  _view._pings.Board().EndBarrelAttacks();
  EndHazards();
  // Tells Reconcile that the clear has been dealt with, and keeps later strikes in this room out
  // of the hazard events.
  _confirmedClearHazards = true;
}

void ConfirmedWorldPass::PlayHazardStrike(const game::GameLoop& loop,
                                          const sim::RoomOutcome& outcome, bool animated) {
  if (!animated) return;
  // Once the room's hazards have ended, a strike is no longer queued for the hazard views, though
  // the patches it hit are still shattered below.
  if (!_confirmedClearHazards) _guestHazardEvents.push_back(outcome.Event);
  _view.ShatterConfirmedPatches(loop, outcome.Event);
}

void ConfirmedWorldPass::PlayHazardEnd(const game::GameLoop&, const sim::RoomOutcome& outcome,
                                       bool animated) {
  EndHazard(outcome.Event.Subject, animated);
}

void ConfirmedWorldPass::PlayEffigyEnd(const game::GameLoop& loop, const sim::RoomOutcome& outcome,
                                       bool animated) {
  _view.EndEffigy(loop.World(), outcome.Event, outcome.RetiredEffigy.get(), animated);
}

void ConfirmedWorldPass::PlayEvenUnanimated(const game::GameLoop& loop,
                                            const sim::RoomOutcome& outcome, bool) {
  _view.Handle(loop, outcome.Event);
}

// An enemy that is present but dead counts as missing, just like one that is gone. An entry whose
// view no longer exists is retired at once, without waiting for the clock.
void ConfirmedWorldPass::RetireEnemies(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  _retiredViewIds.clear();
  for (const auto& [id, view] : _view._enemies) {
    const sim::EnemyState* enemy = world.FindEnemy(id);
    if (view.Get() == nullptr ||
        RetirementDue(loop, id, enemy != nullptr && enemy->Alive(), _firstMissingEnemyTick))
      _retiredViewIds.push_back(id);
  }
  for (const int id : _retiredViewIds) {
    _firstMissingEnemyTick.erase(id);
    // The telegraph goes with the body, so that no wind-up marker is left standing for an enemy
    // that is no longer shown.
    _view._attacks.EndTelegraph(id);
    if (EnemyView* view = _view.EnemyViewOf(id)) view->Discard();
    _view._enemies.erase(id);
  }
}

// Telegraphs first, then shots, sharing one scratch list that is emptied in between. A telegraph
// lives only while its enemy is alive and winding up, so finishing the attack also starts its
// retirement.
void ConfirmedWorldPass::RetireAttackViews(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  _retiredViewIds.clear();
  for (const auto& [id, view] : _view._attacks.TelegraphViews()) {
    const sim::EnemyState* enemy = world.FindEnemy(id);
    const bool live = enemy != nullptr && enemy->Alive() && enemy->WindingUp();
    if (view.Get() == nullptr || RetirementDue(loop, id, live, _firstMissingTelegraphTick))
      _retiredViewIds.push_back(id);
  }
  for (const int id : _retiredViewIds) {
    _firstMissingTelegraphTick.erase(id);
    _view._attacks.EndTelegraph(id);
  }
  _retiredViewIds.clear();
  AttackViews::Shots& shots = _view._attacks.ShotViews();
  // A shot whose view has already ended is collected straight away; the playback clock holds back
  // only those still in flight.
  for (const auto& [id, view] : shots)
    if (view.Get() == nullptr || view->Ended() ||
        RetirementDue(loop, id, world.FindHostile(id) != nullptr, _firstMissingShotTick))
      _retiredViewIds.push_back(id);
  for (const int id : _retiredViewIds) {
    _firstMissingShotTick.erase(id);
    const auto found = shots.find(id);
    // Cancelling is for views cut off in flight. One that has already ended is just taken off the
    // map and left as it is.
    if (HostileView* view = found->second.Get(); view != nullptr && !view->Ended()) view->Cancel();
    shots.erase(found);
  }
}

}  // namespace presentation

namespace presentation {

// Looks the root up through its ref on each call, so a root that has been destroyed is replaced by
// a new one instead of being used.
platform::Transform& ConfirmedWorldPass::ImpactRoot() {
  if (platform::GameObject* root = _confirmedImpactRoot.Get()) return root->Transform();
  platform::GameObject& root =
      platform::GameObject::Create("Confirmed spell impacts", &_view.Transform());
  _confirmedImpactRoot = &root;
  return root.Transform();
}

// Works from two sources: the list of confirmed ends, which gives an effect's last state and end
// tick, and the effects still in the confirmed world. A meteor's landing is redrawn from its age
// on each pass, while other effects are resolved once and then left to their view.
void ConfirmedWorldPass::ReconcileEffects(const game::GameLoop& loop) {
  const double tick = loop.PresentationTick();
  // Rebuilt on each pass. An end that is too old or has left the list is missing from it, which is
  // what releases its impact view and its finished mark further down.
  _confirmedBurstIds.clear();
  if (loop.ConfirmedEffectEnds != nullptr) {
    for (const net::ConfirmedEffectEnd& end : *loop.ConfirmedEffectEnds) {
      if (end.State == nullptr) continue;
      const sim::EffectState& state = *end.State;
      const int id = state.Id;
      // Ticks of playback since the end, negative while the end still lies ahead of the clock.
      const double age = tick - end.Tick;
      const bool meteor = net::ConfirmedEffectEnd::IsMeteor(&state);
      if (age >= (meteor ? net::ConfirmedEffectEnd::MeteorVisibleTicks : kEndVisibleTicks))
        continue;
      // Added before the age is looked at, so an effect that has not ended at the playback clock
      // is listed too. RetireMissingEffects then counts it as live although the confirmed world
      // has already dropped it.
      AddOnce(_confirmedBurstIds, id);
      // For a boulder that started at 40 and ended at 70, a clock of 55.5 gives an age of -14.5,
      // so it is shown in flight. Before tick 40 nothing is shown.
      if (age < 0.0) {
        // Not ended yet at the playback clock: shown from its confirmed state.
        if ((state.IsBoulder() || FiredBurst(state)) && tick >= state.StartTick)
          _view.ShowEffect(loop, id, true, &state);
        continue;
      }
      if (meteor && state.EndReason == sim::EndReason::Fired) {
        // The first pass to meet this landing moves the view out of the effect map into the burst
        // map, where the ordinary retirement does not reach it. If no view can be had, nothing is
        // recorded and the next pass tries again.
        if (!_confirmedBurstViews.contains(id)) {
          _view.ShowEffect(loop, id, true, &state);
          const auto found = _view._effectViews.find(id);
          if (found == _view._effectViews.end()) continue;
          EffectView* view = found->second.Get();
          _view._effectViews.erase(found);
          if (view == nullptr) continue;
          _firstMissingEffectTick.erase(id);
          view->StartConfirmedBurstImpact(state);
          _confirmedBurstViews[id] = view;
          // One shake for a landing seen as it happens, none for a late one.
          if (age < kShakingImpactTicks &&
              (std::isnan(_lastBurstPlaybackTick) || end.Tick > _lastBurstPlaybackTick)) {
            const std::string label = "attack:" + std::string(sim::NameOf(state.Source));
            _view._shake.At(state.Position, EffectLook::ImpactTier(&state, false, &loop.World()),
                            label.c_str());
            ++_confirmedImpactShakes;
          }
        }
        // The entry exists by now, made either above or in an earlier pass. Drawing from the age
        // keeps the impact in step with the playback clock, also when it is first met late.
        if (EffectView* view = _confirmedBurstViews[id].Get())
          view->DrawConfirmedBurstImpact(static_cast<float>(age) * TickSeconds());
        continue;
      }
      // A meteor that ended without firing has no impact to show, so its view is discarded on the
      // spot.
      if (meteor) {
        if (const auto found = _view._effectViews.find(id); found != _view._effectViews.end()) {
          EffectView* view = found->second.Get();
          _view._effectViews.erase(found);
          if (view != nullptr) view->DiscardConfirmedBurst();
        }
        _firstMissingEffectTick.erase(id);
        continue;
      }
      // The end stays in the list for many ticks, so without this mark its ending and feedback
      // would be played again on each pass.
      if (Contains(_finishedConfirmedEffects, id)) continue;
      _finishedConfirmedEffects.push_back(id);
      ResolveMovingEffect(loop, state, age);
    }
  }
  // Stored after the loop because the shake test needs the previous pass's clock. With 99.5 before
  // and 100.4 now, a landing at tick 100 is new and shakes; had the clock been at 100.2 before, it
  // was already passed and does not.
  _lastBurstPlaybackTick = tick;
  // Effects appear when the playback clock reaches their start.
  for (const auto& effect : loop.World().Effects)
    if (effect != nullptr && !effect->Dead && net::ConfirmedEffectEnd::Owns(effect.get()) &&
        effect->StartTick <= tick)
      _view.ShowEffect(loop, effect->Id, true, effect.get());
  // Discards impacts whose end was not listed in this pass, because it passed the visible limit or
  // is no longer among the confirmed ends.
  for (auto it = _confirmedBurstViews.begin(); it != _confirmedBurstViews.end();) {
    if (Contains(_confirmedBurstIds, it->first)) {
      ++it;
      continue;
    }
    if (EffectView* view = it->second.Get()) view->DiscardConfirmedBurst();
    it = _confirmedBurstViews.erase(it);
  }
  // Forgets marks along with their ends, which keeps the list from growing for as long as the room
  // lasts.
  std::erase_if(_finishedConfirmedEffects,
                [this](int id) { return !Contains(_confirmedBurstIds, id); });
  // Drops the record of views that are gone, have no state or now show another id. The views
  // themselves are not touched, since they no longer belong to this end.
  for (auto it = _confirmedMovingEnds.begin(); it != _confirmedMovingEnds.end();) {
    const EffectView* view = it->second.Get();
    if (view != nullptr && view->State() != nullptr && view->State()->Id == it->first)
      ++it;
    else
      it = _confirmedMovingEnds.erase(it);
  }
}

// Called once per confirmed end for effects that are not meteors. It takes the view out of the
// effect map, ends or discards it, and gives feedback only if the end is fresh.
void ConfirmedWorldPass::ResolveMovingEffect(const game::GameLoop& loop,
                                             const sim::EffectState& state, double age) {
  const int id = state.Id;
  const float elapsed = static_cast<float>(age) * TickSeconds();
  // An end met on the first pass after a reset is never fresh.
  const bool fresh = age < kFreshEndTicks && !std::isnan(_lastBurstPlaybackTick);
  const bool lateBoulder =
      state.IsBoulder() && elapsed < kLateBoulderSeconds &&
      (state.EndReason == sim::EndReason::Expired || state.EndReason == sim::EndReason::Wall);
  const bool firedBurst = FiredBurst(state);
  // Asks for the view before the lookup below, so that an effect no earlier pass had shown can
  // still be seen ending.
  if (lateBoulder || (fresh && firedBurst)) _view.ShowEffect(loop, id, !firedBurst, &state);
  std::erase(_view._waveViews, id);
  _firstMissingEffectTick.erase(id);
  EffectView* view = nullptr;
  if (const auto found = _view._effectViews.find(id); found != _view._effectViews.end()) {
    view = found->second.Get();
    _view._effectViews.erase(found);
  }
  if (view != nullptr) {
    // No ending is played for an effect whose owner is gone, or for a fired burst met too late.
    // The pointer is cleared so that the feedback below does not use a discarded view.
    if (state.EndReason == sim::EndReason::OwnerGone || (firedBurst && !fresh)) {
      view->DiscardConfirmedBurst();
      view = nullptr;
    } else {
      view->EndFromConfirmedState(state);
      // Remembered so that a room change can still discard the view while its ending plays, now
      // that the effect map no longer holds it.
      _confirmedMovingEnds[id] = view;
    }
  }
  if (fresh)
    _view.ShowEffectEndFeedback(loop, id, &state, view, &ImpactRoot(), elapsed);
  else
    (void)EffectMoments::EndMark(state, _view.OwnerAlpha(&state), elapsed);
}

void ConfirmedWorldPass::RetireMissingEffects(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  _retiredEffectIds.clear();
  for (const auto& [id, view] : _view._effectViews) {
    const bool live = world.FindEffect(id) != nullptr || Contains(_confirmedBurstIds, id);
    if (RetirementDue(loop, id, live, _firstMissingEffectTick)) _retiredEffectIds.push_back(id);
  }
  // Wave views share the stamp map with the effect views, and AddOnce keeps an id found in both
  // from being retired twice.
  for (const int id : _view._waveViews)
    if (RetirementDue(loop, id, world.FindEffect(id) != nullptr, _firstMissingEffectTick))
      AddOnce(_retiredEffectIds, id);
  for (const int id : _retiredEffectIds) {
    _firstMissingEffectTick.erase(id);
    std::erase(_view._waveViews, id);
    const auto found = _view._effectViews.find(id);
    if (found == _view._effectViews.end()) continue;
    EffectView* view = found->second.Get();
    _view._effectViews.erase(found);
    if (view == nullptr) continue;
    const sim::EffectState* state = view->State();
    // These two are removed without an ending of their own; the confirmed ends handled in
    // ReconcileEffects are what show how they finished.
    if (net::ConfirmedEffectEnd::IsMeteor(state) || (state != nullptr && state->IsBoulder())) {
      view->DiscardConfirmedBurst();
    } else {
      view->End();
      // On a guest, the view playing its ending is tracked for DropEndViews. A peer that runs the
      // simulation itself does not track it.
      if (!loop.OwnsSimulation() && net::ConfirmedEffectEnd::Owns(state))
        _confirmedMovingEnds[id] = view;
    }
  }
}

void ConfirmedWorldPass::RetireMissingSplits(const game::GameLoop& loop) {
  if (_view._swelling.empty()) return;
  const sim::SimWorld& world = loop.World();
  _retiredViewIds.clear();
  // A swelling view is keyed by the parent's id and lives while at least one pending split still
  // names that parent.
  for (const auto& [id, view] : _view._swelling) {
    bool live = false;
    for (const auto& split : world.PendingSplits) live = live || split->ParentId == id;
    if (view.Get() == nullptr || RetirementDue(loop, id, live, _firstMissingSplitTick))
      _retiredViewIds.push_back(id);
  }
  for (const int id : _retiredViewIds) {
    const auto found = _view._swelling.find(id);
    if (EnemyView* view = found->second.Get()) view->Discard();
    _view._swelling.erase(found);
    _firstMissingSplitTick.erase(id);
  }
}

void ConfirmedWorldPass::ReconcileOrbMarkers(const game::GameLoop& loop) {
  const sim::SimWorld& world = loop.World();
  // The ended ids are part of the test so that they are still pruned below after the last pickup
  // and marker have gone.
  if (world.Pickups.empty() && _view._orbs.empty() && _view._endedOrbIds.empty()) return;
  _confirmedOrbIds.clear();
  for (const auto& pickup : world.Pickups) {
    _confirmedOrbIds.push_back(pickup->Id);
    _view.ShowOrbMarker(pickup->Id, pickup->Position);
  }
  // An ended id is remembered for as long as the confirmed world still holds its pickup, and
  // forgotten once the pickup is gone.
  std::erase_if(_view._endedOrbIds, [this](int id) { return !Contains(_confirmedOrbIds, id); });
  _retiredViewIds.clear();
  for (const auto& [id, marker] : _view._orbs)
    if (RetirementDue(loop, id, Contains(_confirmedOrbIds, id), _firstMissingOrbTick))
      _retiredViewIds.push_back(id);
  for (const int id : _retiredViewIds) {
    _firstMissingOrbTick.erase(id);
    _view.EndOrbMarker(id);
  }
}

// Hands each shown player both clocks, the confirmed tick and the playback tick cut to a whole
// number: 112.9 becomes 112. Players without a view are skipped.
void ConfirmedWorldPass::ReconcilePlayerStatuses(const sim::SimWorld& world, double playbackTick,
                                                 bool newBaseline) {
  for (const auto& player : world.Players)
    if (PlayerView* view = _view.PlayerViewOf(player->Id))
      view->ReconcileConfirmedStatuses(*player, world.Tick, static_cast<int>(playbackTick),
                                       newBaseline, _view._setup.Effects->ArcMaterial());
}

void ConfirmedWorldPass::ClearBursts() {
  DropEndViews();
  // Only a guest's views: a view bound to another loop than the one drawn
  // belongs to a loop that is gone.
  for (auto it = _view._effectViews.begin(); it != _view._effectViews.end();) {
    EffectView* view = it->second.Get();
    const game::GameLoop* bound = view != nullptr ? view->Loop() : nullptr;
    // A view is discarded if it is bound to another loop than the one drawn, or if its loop does
    // not own the simulation. Those with no loop, or showing an effect outside the confirmed-end
    // kinds, are left in the map.
    if (bound != nullptr && net::ConfirmedEffectEnd::Owns(view->State()) &&
        (bound != _view._drawn || !bound->OwnsSimulation())) {
      view->DiscardConfirmedBurst();
      _firstMissingEffectTick.erase(it->first);
      it = _view._effectViews.erase(it);
    } else {
      ++it;
    }
  }
}

// Uses only the pass's own refs and no loop, which is what lets it run when the loops may no
// longer exist.
void ConfirmedWorldPass::DropEndViews() {
  for (auto& [id, ref] : _confirmedBurstViews)
    if (EffectView* view = ref.Get()) view->DiscardConfirmedBurst();
  _confirmedBurstViews.clear();
  // The id is checked because a view may since have taken on another effect, which must not be
  // discarded on account of the old end.
  for (auto& [id, ref] : _confirmedMovingEnds)
    if (EffectView* view = ref.Get();
        view != nullptr && view->State() != nullptr && view->State()->Id == id)
      view->DiscardConfirmedBurst();
  _confirmedMovingEnds.clear();
  // Spawn warnings are parented to this root as well, so they go with it. Clearing the ref
  // afterwards makes ImpactRoot build a new one on next use.
  if (platform::GameObject* root = _confirmedImpactRoot.Get()) {
    root->SetActive(false);
    platform::Destroy(*root);
  }
  _confirmedImpactRoot = nullptr;
  _finishedConfirmedEffects.clear();
  _confirmedBurstIds.clear();
  // With no earlier clock to compare with, the next pass treats ends of moving effects as not
  // fresh. A meteor landing less than 2 ticks old may still shake.
  _lastBurstPlaybackTick = std::numeric_limits<double>::quiet_NaN();
  _retiredEffectIds.clear();
}

}  // namespace presentation

namespace presentation {

// Runs on the warning clock, not the playback clock used elsewhere in the pass. It does nothing
// without a wave director, a template name or a template of that name.
void ConfirmedWorldPass::DrawSpawnWarnings(const game::GameLoop& loop) {
  const sim::WaveDirector* director = loop.World().Director();
  const std::string& name = _view._setup.Effects->SpawnWarning;
  if (director == nullptr || name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  const float tick = loop.WarningTick();
  const int whole = static_cast<int>(std::floor(tick));
  // Pruning is needed once per whole tick. A key with appear tick 300 is dropped when the clock
  // reaches 300, and the range check below refuses that spawn from the same moment, so it is not
  // drawn again.
  if (whole != _prunedSpawnWarningsAt) {
    _prunedSpawnWarningsAt = whole;
    std::erase_if(_warnedSpawns, [whole](const WarnedSpawn& w) { return w.AppearTick <= whole; });
  }
  const int lead = sim::Tuning::Ticks(sim::Tuning::SpawnWarningSeconds);
  for (int i = 0; i < director->WarnedSpawnCount(); ++i) {
    const sim::WaveDirector::WarnedSpawn spawn = director->WarnedSpawnAt(i);
    if (spawn.OrbitalDrop) continue;
    // Ticks since the warning was due to start. With a lead of 60, a spawn at 300 is warned from
    // 240, and a clock of 252.5 gives 12.5; below 0 it is too early.
    const float since = tick - static_cast<float>(spawn.AppearTick - lead);
    if (since < 0.0f || tick >= static_cast<float>(spawn.AppearTick)) continue;
    // Tick, kind and point identify a spawn, not its index in the director's list. Two spawns
    // equal in all three share one warning.
    const WarnedSpawn key{spawn.AppearTick, spawn.Kind, spawn.Point};
    if (std::find(_warnedSpawns.begin(), _warnedSpawns.end(), key) != _warnedSpawns.end()) continue;
    // Recorded before the object is made, so a failed instantiation is not repeated on the
    // following frames and the reserve is asked to prepare this spawn once.
    _warnedSpawns.push_back(key);
    if (_view._reserve != nullptr) _view._reserve->Prepare(spawn.Kind);
    platform::GameObject* warning = platform::Assets::Instantiate(name, &ImpactRoot());
    if (warning == nullptr) continue;
    warning->Transform().SetPosition(game::SimSpace::ToWorld(spawn.Point, 0.04f));
    warning->SetActive(true);
    if (auto* shot = warning->GetComponent<OneShotEffect>()) {
      shot->Tint(EnemyLook::TelegraphColour);
      // A warning seen late starts part-way through.
      shot->Seek(since * TickSeconds());
    }
  }
}

}  // namespace presentation

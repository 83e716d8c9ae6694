#pragma once
// A guest's views follow the confirmed world, not the event list alone: the
// confirmed world runs ahead of the playback clock, so views are made for
// what it holds, its room outcomes are played once as the clock reaches
// them, and views of ids it lost stay until the clock reaches the loss.
// The pass keeps that memory; the world view that owns it keeps the views
// and is told, through its own calls, what to make, end and play.
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "presentation/effects/EffectView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/ids/EnemyKind.h"

namespace game {
class GameLoop;
}  // namespace game

namespace platform {
class Transform;
}  // namespace platform

namespace sim {
struct EffectState;
class RoomLayout;
class RunState;
class SimWorld;
}  // namespace sim

namespace presentation {

class WorldView;

class ConfirmedWorldPass {
 public:
  explicit ConfirmedWorldPass(WorldView& view) noexcept : _view(view) {}
  ConfirmedWorldPass(const ConfirmedWorldPass&) = delete;
  ConfirmedWorldPass& operator=(const ConfirmedWorldPass&) = delete;

  // A view whose id went missing from the confirmed world is due once the
  // playback clock reaches the confirmed tick it was first missed at;
  // `missing` keeps those stamps, dropped while the id is live.
  static bool RetirementDue(const game::GameLoop& loop, int id, bool live,
                            std::map<int, int>& missing);
  // A confirmed outcome is animated when no new baseline came in since the
  // last pass and the playback clock is less than 5 ticks past it.
  static bool OutcomeAnimated(bool sameBaseline, double playbackTick, int outcomeTick) noexcept;

  // Before the frame's events: a new confirmed room drops the last one's
  // presentation and this pass's memory of it.
  void ObserveRoom(const game::GameLoop& loop);
  // After the frame's events: seeding, outcomes, retirement.
  void Reconcile(const game::GameLoop& loop);
  void ReconcileRoomOutcomes(const game::GameLoop& loop);
  // Enemy bodies, telegraphs and shots whose ids the confirmed world lost.
  void RetireEnemies(const game::GameLoop& loop);
  void RetireAttackViews(const game::GameLoop& loop);
  // Enemy spawn warnings from the confirmed wave director, each drawn once,
  // a late one part-way through its one-shot.
  void DrawSpawnWarnings(const game::GameLoop& loop);

  // A new room: the host numbers its outcomes from 1 again.
  void BeginRoom();
  // A new world: no stamps of the last world's bodies, and the next pass seeds.
  void BeginWorld();
  // A view ended by its event is no longer missing.
  void ForgetShot(int id) { _firstMissingShotTick.erase(id); }
  void ForgetTelegraph(int id) { _firstMissingTelegraphTick.erase(id); }

  // Drops every view of a confirmed end, and a guest's views of effects
  // with confirmed ends; a simulating peer's views stay.
  void ClearBursts();
  // The confirmed impacts and moving ends and their root, and the pass's
  // memory of them; also on destruction, when the loops may be gone.
  void DropEndViews();
  // The parent of confirmed impacts, made on first use.
  platform::Transform& ImpactRoot();

  // The highest confirmed outcome id played in this room; 0 after a new one.
  int PlayedRoomOutcome() const noexcept { return _playedRoomOutcome; }
  // The room's hazards ended: it shows no unseen hazard after.
  bool HazardsEnded() const noexcept { return _confirmedClearHazards; }
  // The hazard strikes and ends due this frame, and the frame's barrel
  // blasts, for the hazard views.
  const std::vector<sim::SimEvent>& HazardEvents() const noexcept { return _guestHazardEvents; }
  void AddHazardEvent(const sim::SimEvent& e) { _guestHazardEvents.push_back(e); }
  void ClearHazardEvents() noexcept { _guestHazardEvents.clear(); }
  // Effigies whose confirmed summon or end is known but not due.
  const std::vector<int>& PendingEffigySummons() const noexcept { return _pendingEffigySummons; }
  const std::vector<int>& PendingEffigyEnds() const noexcept { return _pendingEffigyEnds; }
  int WarnedSpawnCount() const noexcept { return static_cast<int>(_warnedSpawns.size()); }
  int BurstCount() const noexcept { return static_cast<int>(_confirmedBurstViews.size()); }
  int MovingEndCount() const noexcept { return static_cast<int>(_confirmedMovingEnds.size()); }
  // Meteor landings that shook the camera as they were first seen.
  int ImpactShakes() const noexcept { return _confirmedImpactShakes; }

 private:
  struct ConfirmedRoom {
    const game::GameLoop* Loop = nullptr;
    std::int32_t Generation = 0;
    const sim::RunState* Run = nullptr;
    const sim::RoomLayout* Layout = nullptr;
    int Floor = 0;
    int Room = 0;
    bool operator==(const ConfirmedRoom&) const = default;
  };
  struct WarnedSpawn {
    int AppearTick = 0;
    sim::EnemyKind Kind{};
    sim::Vec2 Point{};
    bool operator==(const WarnedSpawn&) const = default;
  };

  // How one confirmed outcome is played, by its type's row: the kinds a
  // guest plays its own way have one, the rest the world view's dispatch.
  struct OutcomeRows;
  using OutcomePlay = void (ConfirmedWorldPass::*)(const game::GameLoop&, const sim::RoomOutcome&,
                                                   bool animated);
  void PlayOutcome(const game::GameLoop& loop, const sim::RoomOutcome& outcome, bool animated);
  void PlayCancelledTelegraph(const game::GameLoop& loop, const sim::RoomOutcome& outcome,
                              bool animated);
  void PlayShotEnd(const game::GameLoop& loop, const sim::RoomOutcome& outcome, bool animated);
  void PlayDoorsOpened(const game::GameLoop& loop, const sim::RoomOutcome& outcome, bool animated);
  void PlayHazardStrike(const game::GameLoop& loop, const sim::RoomOutcome& outcome, bool animated);
  void PlayHazardEnd(const game::GameLoop& loop, const sim::RoomOutcome& outcome, bool animated);
  void PlayEffigyEnd(const game::GameLoop& loop, const sim::RoomOutcome& outcome, bool animated);
  // A boss's phase change reaches the staging however late it is confirmed.
  void PlayEvenUnanimated(const game::GameLoop& loop, const sim::RoomOutcome& outcome,
                          bool animated);
  // Every hazard view ended (a cleared room); with a confirmed end, one.
  void EndHazards();
  void EndHazard(int hazardId, bool animate);
  // Effects, splitting corpses, orb markers, player statuses and hazards
  // against the confirmed world (the retirement rule, and the host's
  // confirmed ends).
  void ReconcileEffects(const game::GameLoop& loop);
  void ResolveMovingEffect(const game::GameLoop& loop, const sim::EffectState& state, double age);
  void RetireMissingEffects(const game::GameLoop& loop);
  void RetireMissingSplits(const game::GameLoop& loop);
  void ReconcileOrbMarkers(const game::GameLoop& loop);
  void ReconcilePlayerStatuses(const sim::SimWorld& world, double playbackTick, bool newBaseline);
  void RetireMissingHazards(const game::GameLoop& loop);

  WorldView& _view;
  ConfirmedRoom _confirmedRoom;
  // The confirmed state the last pass seeded from.
  int _confirmedViewTick = -1;
  std::int32_t _confirmedViewSequence = 0;
  std::int64_t _confirmedViewGeneration = -1;
  int _playedRoomOutcome = 0;
  std::int64_t _roomOutcomeBaseline = -1;
  int _firstClearedTick = std::numeric_limits<std::int32_t>::max();
  bool _confirmedClearHazards = false;
  std::vector<int> _pendingEffigyEnds;
  std::vector<int> _pendingEffigySummons;
  std::vector<sim::SimEvent> _guestHazardEvents;
  // The confirmed tick each missing id was first missed at, by kind.
  std::map<int, int> _firstMissingHazardTick;
  std::map<int, int> _firstMissingEnemyTick;
  std::map<int, int> _firstMissingTelegraphTick;
  std::map<int, int> _firstMissingShotTick;
  std::map<int, int> _firstMissingEffectTick;
  std::map<int, int> _firstMissingSplitTick;
  std::map<int, int> _firstMissingOrbTick;
  std::vector<int> _confirmedHazardIds;
  std::vector<int> _confirmedOrbIds;
  std::vector<int> _retiredViewIds;
  std::vector<int> _retiredEffectIds;
  std::map<int, platform::Ref<EffectView>> _confirmedBurstViews;
  std::map<int, platform::Ref<EffectView>> _confirmedMovingEnds;
  std::vector<int> _confirmedBurstIds;
  std::vector<int> _finishedConfirmedEffects;
  // NaN until the first confirmed-effect pass after a reset.
  double _lastBurstPlaybackTick = std::numeric_limits<double>::quiet_NaN();
  platform::Ref<platform::GameObject> _confirmedImpactRoot;
  int _confirmedImpactShakes = 0;
  std::vector<WarnedSpawn> _warnedSpawns;
  int _prunedSpawnWarningsAt = -1;
};

}  // namespace presentation

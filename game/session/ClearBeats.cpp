/*
 * Times the doors, service and pay-out beats that follow a cleared room. Observed worlds and their
 * events pass through ObserveCore, which starts a clear on a doors-opened event and then marks
 * each beat shown once its age or a door vote makes it due. A new world or a catch-up settles the
 * clock instead, so old beats count as shown without being reported as started. BeginFrame has to
 * run before Observe, since it wipes the started flags that Observe sets.
 */
#include "game/session/ClearBeats.h"

#include <algorithm>

#include "game/session/DoorVoteLook.h"
#include "game/session/GameLoop.h"
#include "sim/core/RunState.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace game {

namespace ClearBeats {

bool HasService(sim::RoomType type) noexcept {
  return type == sim::RoomType::Shop || type == sim::RoomType::Rest;
}

// In a shop the beats fall at 0.6, 1.2 and 1.8 seconds. In a combat room the pay-out moves up to
// 1.2 and the service time is infinite, so no age ever reaches it.
float At(ClearBeat beat, sim::RoomType type) noexcept {
  switch (beat) {
    case ClearBeat::Doors:
      return DoorsSeconds;
    case ClearBeat::Service:
      return HasService(type) ? ServiceSeconds : std::numeric_limits<float>::infinity();
    case ClearBeat::Pay:
      return HasService(type) ? ServicePaySeconds : PaySeconds;
  }
  return std::numeric_limits<float>::infinity();
}

bool Due(ClearBeat beat, sim::RoomType type, float age, bool voteStarted,
         bool doorsLocked) noexcept {
  // A vote can bring the doors forward but not the service or the pay-out, and locked doors hold
  // back this beat alone.
  if (beat == ClearBeat::Doors) {
    if (doorsLocked) return false;
    return voteStarted || age >= DoorsSeconds;
  }
  return age >= At(beat, type);
}

bool VoteStarted(const sim::SimWorld* world) {
  if (world == nullptr || world->Run == nullptr) return false;
  const sim::RunState* run = world->Run.get();
  // A running countdown is proof enough of a vote; otherwise one living player standing in an
  // offered door counts. InDoor leaves bots out.
  if (run->DoorCountdownEndTick != 0) return true;
  for (int door = 0; door < static_cast<int>(run->Offer.size()); ++door)
    for (const auto& player : world->Players)
      if (player->Alive() && DoorVoteLook::InDoor(player.get(), run, door)) return true;
  return false;
}

}  // namespace ClearBeats

// True only while the run still matches the floor, room and cleared phase last observed. Without
// that check, the flags of the previous room would answer for the next one.
bool ClearBeatClock::PayShownFor(const sim::SimWorld* world) const {
  return world != nullptr && world == _world && world->Run != nullptr &&
         SameObservedClear(world->Run.get()) && Shown(ClearBeat::Pay);
}

bool ClearBeatClock::SameObservedClear(const sim::RunState* run) const {
  return run != nullptr && _observedClear && run->Phase == sim::RoomPhase::Cleared &&
         run->Floor == _observedFloor && run->Room == _observedRoom;
}

void ClearBeatClock::BeginClear(std::int32_t tick, const sim::RunState* run) {
  _clearTick = tick;
  _firstUnlockedTick = Final;
  _type = run != nullptr ? run->Type() : sim::RoomType::Combat;
  _shown = {};
  _awaitingUnlock = run != nullptr && run->DoorsLocked;
}

void ClearBeatClock::RememberRoom(const sim::RunState* run) {
  _observedFloor = run != nullptr ? run->Floor : 0;
  _observedRoom = run != nullptr ? run->Room : 0;
  _observedClear = run != nullptr && run->Phase == sim::RoomPhase::Cleared;
}

// With _clearTick at Final, ObserveCore returns before its timed beats, so a settled clock can
// only show doors through an unlock.
void ClearBeatClock::Settle(const sim::SimWorld* world) {
  _clearTick = Final;
  _firstUnlockedTick = Final;
  const sim::RunState* run = world != nullptr ? world->Run.get() : nullptr;
  RememberRoom(run);
  _shown = {true, true, true};
  _awaitingUnlock = run != nullptr && run->DoorsLocked;
  // Locked doors still wait for their unlock.
  if (_awaitingUnlock) _shown[Index(ClearBeat::Doors)] = false;
}

void ClearBeatClock::Observe(const sim::SimWorld* world, std::span<const sim::SimEvent> events,
                             bool catchingUp) {
  if (world == nullptr) return;
  ObserveCore(world, events, catchingUp, world->Tick);
}

void ClearBeatClock::Observe(const GameLoop* loop, bool catchingUp) {
  // A catch-up suppresses presentation, yet its clears must still settle.
  if (loop == nullptr || (loop->PresentationSuppressed() && !catchingUp)) return;
  const sim::SimWorld* world = &loop->World();
  // _world starts as null, so the first world observed is settled too, even if its room was
  // cleared long before.
  if (loop->PresentationGeneration() != _presentationGeneration || world != _world) {
    _presentationGeneration = loop->PresentationGeneration();
    _world = world;
    Settle(world);
  }
  ObserveCore(world, loop->BookkeepingEvents(), catchingUp, loop->PresentationTick());
}

void ClearBeatClock::ObserveCore(const sim::SimWorld* world, std::span<const sim::SimEvent> events,
                                 bool catchingUp, double now) {
  if (world != _world) {
    _world = world;
    Settle(world);
  }
  const sim::RunState* run = world->Run.get();
  RememberRoom(run);
  for (const sim::SimEvent& e : events) {
    if (e.Type == sim::SimEventType::DoorsUnlocked && _awaitingUnlock && !catchingUp) {
      _awaitingUnlock = false;
      if (!Shown(ClearBeat::Doors)) {
        _shown[Index(ClearBeat::Doors)] = true;
        _started[Index(ClearBeat::Doors)] = true;
      }
    }
    // During a catch-up an unlock settles the clock just as an opening does, because the branch
    // above ignores it then.
    const bool clearEvent = e.Type == sim::SimEventType::DoorsOpened ||
                            (catchingUp && e.Type == sim::SimEventType::DoorsUnlocked);
    if (!clearEvent) continue;
    if (catchingUp || run == nullptr) {
      Settle(world);
      continue;
    }
    BeginClear(world->Tick, run);
  }
  const bool doorsLocked = run != nullptr && run->DoorsLocked;
  // Covers a lock that is gone from the run's state without an unlock event among those observed.
  // The doors show at once, with no 0.6 second wait.
  if (_awaitingUnlock && !doorsLocked) {
    _awaitingUnlock = false;
    _shown[Index(ClearBeat::Doors)] = true;
    if (!catchingUp) _started[Index(ClearBeat::Doors)] = true;
  }
  if (_clearTick == Final) return;
  // Ticks become seconds here: 18 ticks after the clear give 18 / 30 = 0.6, when the doors are
  // due. A presentation tick behind the clear tick gives age 0, not a negative one.
  const float age = static_cast<float>(std::max(0.0, now - _clearTick) / 30.0);
  const bool voteStarted = !Shown(ClearBeat::Doors) && ClearBeats::VoteStarted(world);
  for (ClearBeat beat : {ClearBeat::Doors, ClearBeat::Service, ClearBeat::Pay}) {
    if (Shown(beat)) continue;
    if (ClearBeats::Due(beat, _type, age, voteStarted, doorsLocked)) {
      _shown[Index(beat)] = true;
      _started[Index(beat)] = true;
    }
  }
}

}  // namespace game

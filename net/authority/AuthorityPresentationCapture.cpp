/*
 * Fills one batch from the world's observer callbacks and closes it tick by tick. During a step,
 * OnEvent and the two label callbacks serialise the objects concerned through the shared scratch
 * buffer and link them to their event or label by context index. EndTick must then run once for
 * that step: it compares the captured events with the returned list, and Finish adds what can be
 * known only once the step is over. The per-tick counters and the event floor tie these calls
 * together, so ClearBatch belongs between ticks. After a fault nothing is captured until
 * ResumeAfterBaseline attaches the observer again.
 */
#include "net/authority/AuthorityPresentationCapture.h"

#include <string>

#include "net/authority/AuthorityPresentationCodec.h"
#include "net/authority/AuthorityPresentationRecords.h"
#include "sim/core/Errors.h"
#include "sim/core/SimEvent.h"

namespace net {

namespace Records = AuthorityPresentationRecords;

namespace {

// The world may emit while a list is being compacted, so entries can be
// empty for the moment and the ordered searches of SimWorld cannot be used.
template <class T>
const T* FindIn(const sim::EntityList<T>& list, int id) {
  for (const auto& entry : list)
    if (entry && entry->Id == id) return entry.get();
  return nullptr;
}

}  // namespace

AuthorityPresentationCapture::AuthorityPresentationCapture(
    sim::SimWorld* world, std::int32_t phaseEpoch, const AuthorityPresentationLimits& limits)
    : _world(world), _batch(limits), _phaseEpoch(phaseEpoch) {
  if (world == nullptr) throw sim::ArgumentNullException("world");
  if (phaseEpoch < 1)
    throw sim::ArgumentOutOfRangeException(
        "phaseEpoch", std::to_string(phaseEpoch),
        "Specified argument was out of the range of valid values.");
  if (world->PresentationObserver() != nullptr)
    throw sim::InvalidOperationException("A presentation observer already owns this world");
  _scratch.resize(AuthorityPresentationBatch::MaxContextBytes);
  // A birth needs an event in the batch, so one slot per possible event is enough. The Frozen
  // objects are made here once and reused, as ResetTick drops only Live.
  _births.resize(static_cast<std::size_t>(limits.Events));
  for (Birth& birth : _births) birth.Frozen = std::make_unique<sim::HostileState>();
  _room = ReadRoom();
  _lastEndedTick = world->Tick;
  // Events already in the world's list were emitted before this observer was attached. EndTick
  // skips them as a prefix: with 3 ignored and 5 observed it expects a list of 8 and compares from
  // index 3.
  _ignoredEvents = static_cast<std::int32_t>(world->Events.size());
  Stamp();
  // Registered last, so that an exception above can't leave the world pointing at an object that
  // was never fully built.
  world->SetPresentationObserver(this);
}

AuthorityPresentationCapture::~AuthorityPresentationCapture() { Dispose(); }

// The layout alone identifies the room when the run has one. Otherwise floor and room number are
// compared beside the room object, so reuse of the same object for another room still counts as a
// change.
AuthorityPresentationCapture::RoomIdentity AuthorityPresentationCapture::ReadRoom() const noexcept {
  const sim::RunState* run = _world->Run.get();
  if (run != nullptr && run->Layout) return {run->Layout, 0, 0};
  if (run != nullptr) return {_world->Room(), run->Floor, run->Room};
  return {_world->Room(), 0, 0};
}

void AuthorityPresentationCapture::Stamp() noexcept {
  _batch.PhaseEpoch = _phaseEpoch;
  _batch.RoomGeneration = _roomGeneration;
  _batch.LastTick = _world->Tick;
}

// Releases the live shots so the capture doesn't keep them alive. The event floor may go to 0 here
// because Fault and ResumeAfterBaseline empty the batch as well; the ordinals are left alone.
void AuthorityPresentationCapture::ResetTick() noexcept {
  for (Birth& birth : _births) {
    birth.Live.reset();
    birth.Event = -1;
  }
  _birthCount = 0;
  _ignoredEvents = 0;
  _observedEvents = 0;
  _eventFloor = 0;
}

void AuthorityPresentationCapture::Fault() noexcept {
  // Counted only on the step from enabled to disabled, so a second call for the same failure adds
  // nothing.
  if (_enabled) ++_faults;
  _enabled = false;
  _batch.Clear(true);
  Stamp();
  ResetTick();
  if (_world != nullptr && _world->PresentationObserver() == this)
    _world->SetPresentationObserver(nullptr);
}

void AuthorityPresentationCapture::OnFault() { Fault(); }

void AuthorityPresentationCapture::CheckWorld(const sim::SimWorld& world) const {
  if (!_enabled || &world != _world)
    throw sim::InvalidOperationException("Presentation observer world mismatch");
}

// False means either no change or that the generation counter was exhausted and the capture
// faulted, so callers must look at _enabled afterwards.
bool AuthorityPresentationCapture::ObserveCurrentRoom() {
  const RoomIdentity now = ReadRoom();
  if (now == _room) return false;
  if (_roomGeneration == std::numeric_limits<std::int32_t>::max()) {
    Fault();
    return false;
  }
  _room = now;
  ++_roomGeneration;
  Stamp();
  return true;
}

template <class T>
int AuthorityPresentationCapture::AddRecord(const T& object) {
  // The scratch buffer holds one record at a time; its bytes must reach the batch before the next
  // record is written.
  const int size = Records::Write(object, _scratch);
  return _batch.AddContext(
      Records::Kind(object), Records::Id(object),
      std::span<const std::uint8_t>(_scratch.data(), static_cast<std::size_t>(size)));
}

// The batch ignores a reference the event already holds, so the same object may be attached by
// several routes, say as both subject and owner, without using up another reference.
template <class T>
int AuthorityPresentationCapture::Attach(int eventIndex, const T& object) {
  const int context = AddRecord(object);
  _batch.AddEventContext(eventIndex, context);
  return context;
}

// Looks the id up in each kind of list and attaches what it finds; an id below 1 or one found
// nowhere adds nothing. With deferHostile the shot itself is left out for Finish to attach, but
// its owner is still recorded now.
void AuthorityPresentationCapture::CaptureActor(int eventIndex, int id, bool deferHostile) {
  if (id < 1) return;
  const sim::SimWorld& w = *_world;
  if (const sim::EnemyState* enemy = FindIn(w.Enemies, id)) Attach(eventIndex, *enemy);
  if (const sim::EffectState* effect = FindIn(w.Effects, id)) {
    Attach(eventIndex, *effect);
  } else {
    // An effect that is no longer in the live list may still be among those ended, so its last
    // state can be recorded.
    for (const auto& ended : w.EndedEffects())
      if (ended && ended->Id == id) {
        Attach(eventIndex, *ended);
        break;
      }
  }
  for (const auto& shot : w.Hostiles) {
    if (!shot || shot->Id != id) continue;
    if (!deferHostile) Attach(eventIndex, *shot);
    if (const sim::EnemyState* owner = FindIn(w.Enemies, shot->OwnerId)) Attach(eventIndex, *owner);
    break;
  }
  for (const auto& e : w.Effigies)
    if (e && e->Id == id) Attach(eventIndex, *e);
  for (const auto& h : w.Hazards)
    if (h && h->Id == id) Attach(eventIndex, *h);
  for (const auto& o : w.Orbits)
    if (o && o->Id == id) Attach(eventIndex, *o);
  for (const auto& p : w.Pickups)
    if (p && p->Id == id) Attach(eventIndex, *p);
  for (const auto& d : w.EnemyDeliveries)
    if (d && d->Id == id) Attach(eventIndex, *d);
}

void AuthorityPresentationCapture::OnEvent(
    const sim::SimWorld& world, const sim::SimEvent& event,
    const std::shared_ptr<const sim::PlayerState>& retiredPlayer,
    const std::shared_ptr<const sim::EffigyState>& retiredEffigy) {
  CheckWorld(world);
  ObserveCurrentRoom();
  // The room check may just have faulted and cleared the batch; going on would write into a
  // disabled capture.
  if (!_enabled) return;
  // Ordinals number the events within one tick from 0: three events in tick 7 get 0, 1 and 2, and
  // the first in tick 8 gets 0 again.
  if (_ordinalTick != world.Tick) {
    _ordinalTick = world.Tick;
    _ordinal = 0;
  }
  const int ordinal = _ordinal++;
  const int index = _batch.AddEvent(_phaseEpoch, _roomGeneration, world.Tick, ordinal, event);
  // Raised only once the batch has taken the event, as EndTick uses this count to walk the stored
  // events.
  ++_observedEvents;
  for (const auto& player : world.Players)
    if (player) Attach(index, *player);
  if (world.Run) {
    Attach(index, *world.Run);
    for (const auto& member : world.Run->Players)
      if (member) Attach(index, *member);
  }
  if (retiredPlayer) Attach(index, *retiredPlayer);
  if (retiredEffigy) Attach(index, *retiredEffigy);
  const bool spawned = event.Type == sim::SimEventType::HostileSpawned;
  CaptureActor(index, event.Subject, spawned);
  CaptureActor(index, event.Other, false);
  CaptureActor(index, event.Owner, false);
  if (world.Boss) {
    Attach(index, *world.Boss);
    CaptureActor(index, world.Boss->EnemyId, false);
  }
  if (world.Warden) {
    Attach(index, *world.Warden);
    CaptureActor(index, world.Warden->EnemyId, false);
  }
  if (spawned) {
    for (const auto& shot : world.Hostiles) {
      if (!shot || shot->Id != event.Subject) continue;
      if (_birthCount == static_cast<int>(_births.size()))
        throw sim::InvalidOperationException("Presentation birth budget exceeded");
      Birth& birth = _births[static_cast<std::size_t>(_birthCount++)];
      birth.Event = index;
      // Shared ownership lets Finish read the shot even if the world drops it before the tick
      // ends.
      birth.Live = shot;
      const int size = Records::Write(*shot, _scratch);
      // Writing the record and reading it back copies the shot as it stands at its spawn event, so
      // later movement in the same tick doesn't show.
      WorldSnapshot::ReadGameRecordInto(birth.Frozen.get(), _scratch, 0, size);
      break;
    }
  }
  Stamp();
}

void AuthorityPresentationCapture::OnBurstLabel(const sim::SimWorld& world,
                                                const sim::BurstLabel& label) {
  CheckWorld(world);
  ObserveCurrentRoom();
  if (!_enabled) return;
  // Checked before AddRecord, so a full label list doesn't also cost a context that no label would
  // use.
  if (_batch.BurstCount() == _batch.Limits().Labels)
    throw sim::InvalidOperationException("Presentation burst-label budget exceeded");
  const int hazard = label.Hazard ? AddRecord(*label.Hazard) : -1;
  _batch.TryAddBurst(AuthorityPresentationBurst(_phaseEpoch, _roomGeneration, label, hazard));
  Stamp();
}

void AuthorityPresentationCapture::OnStrikeLabel(const sim::SimWorld& world,
                                                 const sim::StrikeLabel& label) {
  CheckWorld(world);
  ObserveCurrentRoom();
  if (!_enabled) return;
  if (_batch.StrikeCount() == _batch.Limits().Labels)
    throw sim::InvalidOperationException("Presentation strike-label budget exceeded");
  const int grate = label.Grate ? AddRecord(*label.Grate) : -1;
  _batch.TryAddStrike(AuthorityPresentationStrike(_phaseEpoch, _roomGeneration, label, grate));
  Stamp();
}

// Exceptions end here as a fault and a false result, so the caller's tick goes on. The tick mark
// moves forward even when disabled or failing.
bool AuthorityPresentationCapture::EndTick(const std::vector<sim::SimEvent>* events) {
  if (!_enabled) {
    _lastEndedTick = _world->Tick;
    return false;
  }
  try {
    // Exactly one step must have passed: after tick 41 only 42 is accepted. The null test comes
    // first because the size is read next, and the sum is widened so it can't overflow.
    if (events == nullptr || _world->Tick != _lastEndedTick + 1 ||
        static_cast<std::int64_t>(events->size()) !=
            static_cast<std::int64_t>(_ignoredEvents) + _observedEvents)
      throw sim::InvalidOperationException(
          "Presentation EndTick must match exactly one actual step");
    for (int k = 0; k < _observedEvents; ++k) {
      // The batch may still hold earlier ticks. With a floor of 10 and 3 ignored events, stored
      // event 10 is compared with list entry 3, 11 with 4, and so on.
      const AuthorityPresentationEvent captured = _batch.Event(_eventFloor + k);
      if (!AuthorityPresentationCodec::SameEvent(
              captured.Value, (*events)[static_cast<std::size_t>(_ignoredEvents + k)]))
        throw sim::InvalidOperationException(
            "Presentation events differ from the observed emission order");
    }
    Finish();
    return true;
  } catch (...) {
    Fault();
    _lastEndedTick = _world->Tick;
    return false;
  }
}

void AuthorityPresentationCapture::Finish() {
  for (int i = 0; i < _birthCount; ++i) {
    Birth& birth = _births[static_cast<std::size_t>(i)];
    // The simulation may still shape the shot after its spawn event.
    birth.Frozen->Speed = birth.Live->Speed;
    birth.Frozen->Radius = birth.Live->Radius;
    birth.Frozen->Range = birth.Live->Range;
    birth.Frozen->Shard = birth.Live->Shard;
    birth.Frozen->BossShot = birth.Live->BossShot;
    // Attached to the event that spawned the shot, whose index must still be valid; this is why
    // ClearBatch refuses while births are pending.
    Attach(birth.Event, *birth.Frozen);
    birth.Live.reset();
    birth.Event = -1;
  }
  _birthCount = 0;
  ObserveCurrentRoom();
  // The room check faults without throwing, so this turns it into a failure that EndTick reports.
  if (!_enabled) throw sim::InvalidOperationException("Presentation room generation overflow");
  for (const auto& effect : _world->EndedEffects()) {
    if (!effect) continue;
    if (_batch.EndedCount() == _batch.Limits().Ended)
      throw sim::InvalidOperationException("Presentation ended-effect budget exceeded");
    std::int32_t room = _roomGeneration;
    // The room may change after an effect ends within the same tick. If the end event was stored
    // under generation 4 and the room is now 5, the entry gets 4; without such an event it gets
    // the current one.
    for (int e = _batch.EventCount() - 1; e >= _eventFloor; --e) {
      const AuthorityPresentationEvent ev = _batch.Event(e);
      if (ev.Value.Type == sim::SimEventType::EffectEnded && ev.Value.Subject == effect->Id) {
        room = ev.RoomGeneration;
        break;
      }
    }
    const int context = AddRecord(*effect);
    _batch.TryAddEnded(AuthorityPresentationEnded{_phaseEpoch, room, _world->Tick, context});
  }
  _ignoredEvents = 0;
  _observedEvents = 0;
  _lastEndedTick = _world->Tick;
  // The next tick's events are stored from here on, whether or not the batch is cleared in
  // between.
  _eventFloor = _batch.EventCount();
  Stamp();
}

void AuthorityPresentationCapture::ClearBatch() {
  if (_observedEvents != 0 || _birthCount != 0)
    throw sim::InvalidOperationException("EndTick before clearing presentation data");
  // A disabled capture keeps its discontinuity mark through a clear, so the loss stays visible to
  // whoever reads the batch.
  _batch.Clear(!_enabled);
  _eventFloor = 0;
  Stamp();
}

void AuthorityPresentationCapture::ResumeAfterBaseline() {
  const sim::ISimPresentationObserver* holder = _world->PresentationObserver();
  if (holder != nullptr && holder != this)
    throw sim::InvalidOperationException("Another observer owns this world");
  ResetTick();
  _batch.Clear(false);
  // Must follow ResetTick, which sets this count to 0.
  _ignoredEvents = static_cast<std::int32_t>(_world->Events.size());
  _lastEndedTick = _world->Tick;
  _enabled = true;
  ObserveCurrentRoom();
  Stamp();
  _world->SetPresentationObserver(this);
}

void AuthorityPresentationCapture::SetPhaseEpoch(std::int32_t epoch) {
  if (epoch <= _phaseEpoch)
    throw sim::ArgumentOutOfRangeException(
        "epoch", std::to_string(epoch), "Specified argument was out of the range of valid values.");
  _phaseEpoch = epoch;
  _roomGeneration = 1;
  // Read before resuming, so the room check there sees no change and the generation stays at 1.
  _room = ReadRoom();
  // No longer matches the current tick, so ordinals start at 0 for the new epoch even within the
  // same tick.
  _ordinalTick = std::numeric_limits<std::int32_t>::min();
  ResumeAfterBaseline();
}

// The counter holds the next ordinal, so the last one given is one less: 2 after three events, and
// -1 if this tick has had none.
std::int32_t AuthorityPresentationCapture::OrdinalAtCurrentTick() const noexcept {
  return _ordinalTick == _world->Tick ? _ordinal - 1 : -1;
}

// May be called again, as the destructor does. It detaches only if this object is the registered
// observer, and leaves the batch contents readable.
void AuthorityPresentationCapture::Dispose() noexcept {
  if (_world != nullptr && _world->PresentationObserver() == this)
    _world->SetPresentationObserver(nullptr);
  ResetTick();
  _enabled = false;
}

}  // namespace net

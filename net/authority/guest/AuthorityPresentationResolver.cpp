/*
 * Decodes and caches the objects attached to a presentation event, and decides which events still
 * have to be shown. Bind checks an event against the displayed phase and room, then Use ties the
 * cache to that batch and revision; after that Find, BindWorld and the Try methods pull contexts
 * through Read, which decodes on first request. Decoding and copying share one scratch buffer, so
 * calls on one resolver must not overlap. The cursor at the end holds no objects: it asks a
 * resolver to bind an event and remembers the last tick and ordinal it let through.
 */
#include "net/authority/guest/AuthorityPresentationResolver.h"

#include <cstring>
#include <limits>

#include "sim/core/SimWorld.h"
#include "sim/core/space/FlowField.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/stats/SkillTree.h"

namespace net {

namespace {

// The world's lists hold shared pointers; the resolver owns the objects, so
// the event world borrows them without owning.
template <class T>
std::shared_ptr<T> Borrowed(T* object) {
  // The aliasing constructor with an empty owner gives a pointer that counts nothing and deletes
  // nothing. It is valid only while the slot keeps the object, so lists holding it must be emptied
  // before that slot is decoded again.
  return std::shared_ptr<T>(std::shared_ptr<T>(), object);
}

// Null means the variant holds another type or an empty pointer, which lets BindWorld try one type
// after another.
template <class T>
T* Held(AuthorityPresentationObject& object) {
  auto* held = std::get_if<std::unique_ptr<T>>(&object);
  return held != nullptr ? held->get() : nullptr;
}

// A copy through the object's game record, which the world then owns.
std::unique_ptr<sim::WardenState> CopyOf(const sim::WardenState& source,
                                         std::vector<std::uint8_t>& scratch) {
  auto copy = std::make_unique<sim::WardenState>();
  const int n = AuthorityPresentationRecords::Write(source, scratch);
  WorldSnapshot::ReadGameRecordInto(copy.get(), scratch, 0, n);
  return copy;
}

}  // namespace

// Slots and flags get their size here and never grow, which is why Use refuses a batch with more
// contexts than that.
AuthorityPresentationResolver::AuthorityPresentationResolver(
    const AuthorityPresentationLimits& limits, std::shared_ptr<const sim::SkillTree> tree)
    : _objects(static_cast<std::size_t>(limits.Contexts)),
      _decoded(static_cast<std::size_t>(limits.Contexts), false),
      _scratch(static_cast<std::size_t>(AuthorityPresentationBatch::MaxContextBytes)),
      _tree(tree != nullptr ? std::move(tree) : sim::SkillTree::Full()) {}

AuthorityPresentationResolver::~AuthorityPresentationResolver() = default;

AuthorityPresentationEvent AuthorityPresentationResolver::Current() const {
  if (_event < 0 || _batch == nullptr)
    throw sim::InvalidOperationException("No presentation event bound");
  return _batch->Event(_event);
}

// Pointer and revision together identify what is cached: the same batch object under a new
// revision has to be decoded anew. Only the flags are cleared, so old objects stay in their slots
// until Read replaces them. The capacity check comes first, so a refused batch leaves the previous
// cache usable.
void AuthorityPresentationResolver::Use(const AuthorityPresentationBatch& batch) {
  if (batch.ContextCount() > static_cast<int>(_objects.size()))
    throw sim::ArgumentException("Resolver context capacity exceeded");
  if (&batch == _batch && batch.Revision() == _revision) return;
  std::fill(_decoded.begin(), _decoded.end(), false);
  _batch = &batch;
  _revision = batch.Revision();
}

const AuthorityPresentationObject& AuthorityPresentationResolver::Read(int context) {
  const auto slot = static_cast<std::size_t>(context);
  if (_batch == nullptr || context < 0 || context >= _batch->ContextCount())
    throw sim::ArgumentOutOfRangeException("context", "No such presentation context.");
  if (!_decoded[slot]) {
    const AuthorityPresentationContext& c = _batch->Context(context);
    const std::span<const std::uint8_t> payload = _batch->Payload(context);
    // The record reader works on the scratch vector plus a length, so the payload is copied to its
    // front; bytes beyond that length are left over from earlier use.
    std::memcpy(_scratch.data(), payload.data(), payload.size());
    AuthorityPresentationRecords::Read(c.Kind, c.Id, _scratch, static_cast<int>(payload.size()),
                                       _objects[slot], _tree);
    // Set only after the reader returns: if it throws, the slot stays undecoded and the next call
    // tries again.
    _decoded[slot] = true;
  }
  return _objects[slot];
}

// Read runs first because the slot may be empty or hold an object from an earlier revision. Asking
// for the wrong type throws instead of returning null, since the caller already chose this context
// as a T.
template <class T>
const T* AuthorityPresentationResolver::Object(int context) {
  Read(context);
  T* object = Held<T>(_objects[static_cast<std::size_t>(context)]);
  if (object == nullptr)
    throw sim::InvalidOperationException("Presentation context holds another kind of object");
  return object;
}

// Scans the bound event's own context list, not the whole batch, so an object attached only to
// another event is not found. Kind and id must both match, because an enemy and an effect may
// carry the same number. Only the matching context is decoded.
template <class T>
const T* AuthorityPresentationResolver::Find(std::int32_t id) {
  if (_event < 0 || _batch == nullptr) return nullptr;
  // The probe exists only to select the Kind overload for T; its contents are not used further.
  const T probe{};
  const std::uint8_t kind = AuthorityPresentationRecords::Kind(probe);
  const AuthorityPresentationEvent e = _batch->Event(_event);
  for (int r = 0; r < e.ContextCount; ++r) {
    const int context = _batch->EventContext(_event, r);
    const AuthorityPresentationContext& c = _batch->Context(context);
    if (c.Kind == kind && c.Id == id) return Object<T>(context);
  }
  return nullptr;
}

// Earlier bindings are dropped before any check, so after a false answer Current throws, Find
// returns null and EventWorld is null. Use comes after the checks, so a rejected event does not
// cost the decoded cache.
bool AuthorityPresentationResolver::Bind(const AuthorityPresentationBatch* batch, int index,
                                         std::int32_t phaseEpoch, std::int32_t roomGeneration) {
  _worldBound = false;
  _event = -1;
  if (batch == nullptr || index < 0 || index >= batch->EventCount() || batch->Discontinuity())
    return false;
  const AuthorityPresentationEvent e = batch->Event(index);
  if (e.PhaseEpoch != phaseEpoch || e.RoomGeneration != roomGeneration) return false;
  Use(*batch);
  _event = index;
  return true;
}

bool AuthorityPresentationResolver::BindWorld(const AuthorityPresentationBatch* batch, int index,
                                              std::int32_t phaseEpoch, std::int32_t roomGeneration,
                                              const sim::SimWorld* display) {
  // With a null display the event itself stays bound, so Current and Find still work; only the
  // world is withheld.
  if (!Bind(batch, index, phaseEpoch, roomGeneration) || display == nullptr) return false;
  if (_eventWorld == nullptr)
    _eventWorld = std::make_unique<sim::SimWorld>(sim::RoomShape::Empty(), 1);
  sim::SimWorld& world = *_eventWorld;
  // The world is reused between events, and its lists still hold borrowed pointers from the last
  // one. They have to go before the Read calls below decode into the same slots.
  world.Players.clear();
  world.Enemies.clear();
  world.Effects.clear();
  world.Hostiles.clear();
  world.Effigies.clear();
  world.Hazards.clear();
  world.Orbits.clear();
  world.Pickups.clear();
  world.EnemyDeliveries.clear();
  world.Boss.reset();
  world.Warden.reset();
  world.Run.reset();
  const AuthorityPresentationEvent e = batch->Event(index);
  world.Tick = e.Tick;
  // The world needs a flow field with its shape; views never walk it, so one
  // is built only when the displayed shape changes.
  if (world.Room() != display->Room())
    world.RestoreRoom(display->Room(), std::make_unique<sim::FlowField>(*display->Room()));
  // Members are gathered first and attached after the loop, because a member's context may come
  // before the run's.
  std::vector<const sim::RunPlayer*> members;
  for (int r = 0; r < e.ContextCount; ++r) {
    const int context = batch->EventContext(index, r);
    Read(context);
    AuthorityPresentationObject& object = _objects[static_cast<std::size_t>(context)];
    if (auto* p = Held<sim::PlayerState>(object))
      world.Players.push_back(Borrowed(p));
    else if (auto* enemy = Held<sim::EnemyState>(object))
      world.Enemies.push_back(Borrowed(enemy));
    else if (auto* effect = Held<sim::EffectState>(object))
      world.Effects.push_back(Borrowed(effect));
    else if (auto* shot = Held<sim::HostileState>(object))
      world.Hostiles.push_back(Borrowed(shot));
    else if (auto* d = Held<sim::EnemyDeliveryState>(object))
      world.EnemyDeliveries.push_back(Borrowed(d));
    else if (auto* pickup = Held<sim::PickupState>(object))
      world.Pickups.push_back(Borrowed(pickup));
    else if (auto* hazard = Held<sim::HazardState>(object))
      world.Hazards.push_back(Borrowed(hazard));
    else if (auto* effigy = Held<sim::EffigyState>(object))
      world.Effigies.push_back(Borrowed(effigy));
    else if (auto* orbit = Held<sim::OrbitState>(object))
      world.Orbits.push_back(Borrowed(orbit));
    else if (auto* warden = Held<sim::WardenState>(object))
      world.Warden = CopyOf(*warden, _scratch);
    else if (auto* boss = Held<sim::BossState>(object))
      world.Boss = boss->Clone();
    else if (auto* run = Held<sim::RunState>(object))
      world.Run = run->Clone();
    else if (auto* member = Held<sim::RunPlayer>(object))
      members.push_back(member);
  }
  // The run is a clone, so replacing its members and layout here leaves the decoded slot as the
  // record gave it for other events that share the context. Members are cloned as well, since the
  // run owns its list. Without a run context, collected members are ignored.
  if (world.Run != nullptr) {
    sim::RunState& run = *world.Run;
    run.Players.clear();
    for (const sim::RunPlayer* member : members) run.Players.push_back(member->Clone());
    // Layout, seeds and position come from the displayed run, overriding whatever the record
    // decoded to.
    if (const sim::RunState* shown = display->Run.get()) {
      run.Arena = shown->Arena;
      run.Layout = shown->Layout;
      run.Generated = shown->Generated;
      run.RunSeed = shown->RunSeed;
      run.LayoutSeed = shown->LayoutSeed;
      run.Current = shown->Current;
      run.Floor = shown->Floor;
      run.Room = shown->Room;
    } else {
      run.Arena.reset();
      run.Layout.reset();
    }
  }
  // Set last, so if a reader throws halfway, EventWorld keeps answering null instead of showing a
  // partly filled world.
  _worldBound = true;
  return true;
}

// Copies by writing the game record and reading it back, so the result carries what the record
// carries. Passing an earlier copy as `into` reuses that object; a null source returns null and
// leaves `into` unwritten.
std::shared_ptr<sim::EffectState> AuthorityPresentationResolver::CopyEffect(
    const sim::EffectState* source, std::shared_ptr<sim::EffectState> into) {
  if (source == nullptr) return nullptr;
  if (into == nullptr) into = std::make_shared<sim::EffectState>();
  const int n = AuthorityPresentationRecords::Write(*source, _scratch);
  WorldSnapshot::ReadGameRecordInto(into.get(), _scratch, 0, n);
  return into;
}

std::shared_ptr<sim::HostileState> AuthorityPresentationResolver::CopyHostile(
    const sim::HostileState* source, std::shared_ptr<sim::HostileState> into) {
  if (source == nullptr) return nullptr;
  if (into == nullptr) into = std::make_shared<sim::HostileState>();
  const int n = AuthorityPresentationRecords::Write(*source, _scratch);
  WorldSnapshot::ReadGameRecordInto(into.get(), _scratch, 0, n);
  return into;
}

bool AuthorityPresentationResolver::TryEnded(const AuthorityPresentationBatch* batch, int index,
                                             std::int32_t phaseEpoch, std::int32_t roomGeneration,
                                             const sim::EffectState*& effect) {
  // The result is cleared up front, so every false answer leaves null. On success it points into a
  // resolver slot, unlike the cloned hazards of TryBurst and TryStrike, and has to be copied to be
  // kept.
  effect = nullptr;
  if (batch == nullptr || index < 0 || index >= batch->EndedCount() || batch->Discontinuity())
    return false;
  const AuthorityPresentationEnded entry = batch->Ended(index);
  if (entry.PhaseEpoch != phaseEpoch || entry.RoomGeneration != roomGeneration) return false;
  Use(*batch);
  effect = Object<sim::EffectState>(entry.Context);
  return true;
}

// A negative context stands for "no hazard" and gives null; a context of another kind still
// throws.
const sim::HazardState* AuthorityPresentationResolver::HazardOf(int context) {
  return context >= 0 ? Object<sim::HazardState>(context) : nullptr;
}

bool AuthorityPresentationResolver::TryBurst(const AuthorityPresentationBatch* batch, int index,
                                             std::int32_t phaseEpoch, std::int32_t roomGeneration,
                                             sim::BurstLabel& label) {
  label = {};
  if (batch == nullptr || index < 0 || index >= batch->BurstCount() || batch->Discontinuity())
    return false;
  const AuthorityPresentationBurst& entry = batch->Burst(index);
  if (entry.PhaseEpoch != phaseEpoch || entry.RoomGeneration != roomGeneration) return false;
  Use(*batch);
  label = entry.Value;
  // A label may outlive the frame, so it gets its own hazard.
  if (const sim::HazardState* hazard = HazardOf(entry.HazardContext))
    label.Hazard = hazard->Clone();
  return true;
}

bool AuthorityPresentationResolver::TryStrike(const AuthorityPresentationBatch* batch, int index,
                                              std::int32_t phaseEpoch, std::int32_t roomGeneration,
                                              sim::StrikeLabel& label) {
  label = {};
  if (batch == nullptr || index < 0 || index >= batch->StrikeCount() || batch->Discontinuity())
    return false;
  const AuthorityPresentationStrike& entry = batch->Strike(index);
  if (entry.PhaseEpoch != phaseEpoch || entry.RoomGeneration != roomGeneration) return false;
  Use(*batch);
  // The copied label is completed with its own clone of the hazard, so it does not depend on the
  // slot.
  label = entry.Value;
  if (const sim::HazardState* hazard = HazardOf(entry.HazardContext)) label.Grate = hazard->Clone();
  return true;
}

// The header's inline lookups call Find, but its body is only in this file, so each type they use
// needs an instantiation here. A new lookup without one fails at link time.
template const sim::PlayerState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::EnemyState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::EffectState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::HostileState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::EffigyState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::HazardState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::OrbitState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::PickupState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::EnemyDeliveryState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::RunPlayer* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::BossState* AuthorityPresentationResolver::Find(std::int32_t);
template const sim::WardenState* AuthorityPresentationResolver::Find(std::int32_t);

// ---- Cursor ----

void AuthorityPresentationCursor::SetDisplayRoom(std::int32_t phaseEpoch,
                                                 std::int32_t roomGeneration) {
  if (phaseEpoch < 1 || roomGeneration < 1)
    throw sim::ArgumentOutOfRangeException("phaseEpoch", "A displayed phase and room start at 1.");
  // Progress belongs to one phase and room. Naming the same pair again keeps it; any change starts
  // over at -1, so tick 0, ordinal 0 is accepted.
  if (phaseEpoch != _phase || roomGeneration != _room) _tick = _ordinal = -1;
  _phase = phaseEpoch;
  _room = roomGeneration;
}

void AuthorityPresentationCursor::ResetBaseline(std::int32_t phaseEpoch,
                                                std::int32_t roomGeneration,
                                                std::int32_t throughTick) {
  if (throughTick < 0)
    throw sim::ArgumentOutOfRangeException("throughTick", "A baseline tick cannot be negative.");
  // Has to run before the two assignments, because a room change resets tick and ordinal to -1.
  SetDisplayRoom(phaseEpoch, roomGeneration);
  _tick = throughTick;
  // The largest ordinal closes the whole baseline tick: after a baseline of 40, an event at (40,
  // 3) is refused and (41, 0) is accepted.
  _ordinal = std::numeric_limits<std::int32_t>::max();
}

bool AuthorityPresentationCursor::TryBind(const AuthorityPresentationBatch* batch, int index,
                                          AuthorityPresentationResolver& resolver) {
  if (!resolver.Bind(batch, index, _phase, _room)) return false;
  const AuthorityPresentationEvent e = resolver.Current();
  // After (40, 3), the events (40, 3) and (39, 9) are refused while (40, 4) passes. Gaps are not
  // noticed: accepting (40, 7) shuts out (40, 5), so callers must offer events in order.
  if (e.Tick < _tick || (e.Tick == _tick && e.Ordinal <= _ordinal)) return false;
  _tick = e.Tick;
  _ordinal = e.Ordinal;
  return true;
}

}  // namespace net

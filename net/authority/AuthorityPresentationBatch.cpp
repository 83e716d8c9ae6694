/*
 * Collects presentation events, ended entries, bursts and strikes in storage sized once from the
 * limits, together with the byte payloads they refer to. Payloads are interned: AddContext stores
 * equal bytes for the same kind and id once and returns an index that the other entries hold.
 * Clear empties the batch for reuse, CopyTo duplicates it with its indices unchanged, and
 * TryAppend merges another batch by translating that batch's context indices into its own.
 */
#include "net/authority/AuthorityPresentationBatch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sim/core/Errors.h"

namespace net {

namespace {

const char* const OutOfRange = "Specified argument was out of the range of valid values.";

// FNV-1a: each byte is mixed in before the multiplication. The hash speeds up the search in
// AddContext; equality is settled there by comparing bytes.
std::uint64_t Fnv(std::span<const std::uint8_t> bytes) noexcept {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const std::uint8_t b : bytes) hash = (hash ^ b) * 0x100000001B3ULL;
  return hash;
}

bool InRange(std::int32_t v, std::int32_t high) { return v >= 1 && v <= high; }

}  // namespace

AuthorityPresentationLimits::AuthorityPresentationLimits(std::int32_t events, std::int32_t contexts,
                                                         std::int32_t arenaBytes,
                                                         std::int32_t labels, std::int32_t ended)
    : Events(events), Contexts(contexts), ArenaBytes(arenaBytes), Labels(labels), Ended(ended) {
  if (!Valid()) throw sim::ArgumentOutOfRangeException("events", OutOfRange);
}

// Each limit must be at least 1. The arena's upper bound of 16777216 keeps its offsets well within
// 32 bits.
bool AuthorityPresentationLimits::Valid() const noexcept {
  return InRange(Events, 65536) && InRange(Contexts, 65536) && InRange(ArenaBytes, 16777216) &&
         InRange(Labels, 65536) && InRange(Ended, 65536);
}

AuthorityPresentationBurst::AuthorityPresentationBurst(std::int32_t phase, std::int32_t room,
                                                       const sim::BurstLabel& label,
                                                       std::int32_t hazardContext)
    : PhaseEpoch(phase), RoomGeneration(room), HazardContext(hazardContext), Value(label) {
  // The stored label keeps no pointer to the hazard; `HazardContext` carries the link as a context
  // index instead. The strike below treats its grate the same way.
  Value.Hazard = nullptr;
}

AuthorityPresentationStrike::AuthorityPresentationStrike(std::int32_t phase, std::int32_t room,
                                                         const sim::StrikeLabel& label,
                                                         std::int32_t hazardContext)
    : PhaseEpoch(phase), RoomGeneration(room), HazardContext(hazardContext), Value(label) {
  Value.Grate = nullptr;
}

std::int32_t AuthorityPresentationBatch::ContextKey::HashCode() const noexcept {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(Hash) ^ static_cast<std::uint32_t>(Hash >> 32) ^
      static_cast<std::uint32_t>(Id) ^ Kind ^ static_cast<std::uint32_t>(Length) * 397u);
}

AuthorityPresentationBatch::AuthorityPresentationBatch(const AuthorityPresentationLimits& limits)
    : _limits(limits) {
  if (!limits.Valid()) throw sim::ArgumentOutOfRangeException("events", OutOfRange);
  _events.resize(static_cast<std::size_t>(limits.Events));
  _contexts.resize(static_cast<std::size_t>(limits.Contexts));
  // Every event owns a fixed row of MaxContextsPerEvent references, so no allocation is needed
  // when references are added.
  _references.resize(static_cast<std::size_t>(limits.Events) * MaxContextsPerEvent);
  _ended.resize(static_cast<std::size_t>(limits.Ended));
  _bursts.resize(static_cast<std::size_t>(limits.Labels));
  _strikes.resize(static_cast<std::size_t>(limits.Labels));
  _arena.resize(static_cast<std::size_t>(limits.ArenaBytes));
  // Picks a power of two at least twice the context limit: 100 contexts give 256 slots. The power
  // of two lets HeadOf wrap with a mask, and because at most half the slots fill up, its search
  // reaches an empty one.
  std::size_t table = 2;
  while (table < 2 * static_cast<std::size_t>(limits.Contexts)) table *= 2;
  _heads.resize(table);
}

// Tests against the live count rather than the capacity, so an index kept from before a Clear
// throws until that many entries exist again.
void AuthorityPresentationBatch::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count)
    throw sim::ArgumentOutOfRangeException("index", std::to_string(index), OutOfRange);
}

const AuthorityPresentationContext& AuthorityPresentationBatch::Context(int index) const {
  CheckIndex(index, _contextCount);
  return _contexts[static_cast<std::size_t>(index)];
}

// The span views the arena directly. Contexts added after a Clear overwrite those bytes, so a
// caller that needs them longer must copy them.
std::span<const std::uint8_t> AuthorityPresentationBatch::Payload(int index) const {
  const AuthorityPresentationContext& c = Context(index);
  return std::span<const std::uint8_t>(_arena.data() + c.Offset,
                                       static_cast<std::size_t>(c.Length));
}

// Open addressing with linear probing. Returns the slot of this kind and id, or the empty slot
// where it belongs, which the caller must fill in. Slots aren't freed one at a time, since a hole
// would cut off keys stored further along; Clear resets the whole table.
AuthorityPresentationBatch::Head& AuthorityPresentationBatch::HeadOf(std::uint8_t kind,
                                                                     std::int32_t id) {
  const auto mask = static_cast<std::uint32_t>(_heads.size() - 1);
  std::uint32_t slot = (static_cast<std::uint32_t>(id) * 0x9E3779B1u ^
                        static_cast<std::uint32_t>(kind) * 0x85EBCA77u) &
                       mask;
  while (_heads[slot].Index != 0 && (_heads[slot].Kind != kind || _heads[slot].Id != id))
    slot = (slot + 1) & mask;
  return _heads[slot];
}

// Returns the index of an identical payload if this kind and id already has one, and otherwise
// appends it. Different payloads under one key form a chain, newest first.
int AuthorityPresentationBatch::AddContext(std::uint8_t kind, std::int32_t id,
                                           std::span<const std::uint8_t> payload) {
  if (kind == 0 || id < 0 || payload.empty() || payload.size() > MaxContextBytes)
    throw sim::ArgumentException("Invalid presentation context");
  const auto length = static_cast<std::int32_t>(payload.size());
  const std::uint64_t hash = Fnv(payload);
  Head& head = HeadOf(kind, id);
  for (int at = head.Index - 1; at >= 0; at = _contexts[static_cast<std::size_t>(at)].Next) {
    const AuthorityPresentationContext& c = _contexts[static_cast<std::size_t>(at)];
    // Length and hash rule out most candidates cheaply. The byte comparison is still needed, as
    // different payloads can share a hash.
    if (c.Length == length && c.Hash == hash &&
        std::memcmp(_arena.data() + c.Offset, payload.data(), payload.size()) == 0)
      return at;
  }
  // Comes after the search, so a payload already held is found even in a full batch. It also comes
  // before any write, so the throw leaves the batch and the head slot unchanged.
  if (_contextCount == _limits.Contexts || _limits.ArenaBytes - _arenaUsed < length)
    throw sim::InvalidOperationException("Presentation context budget exceeded");
  const int index = _contextCount;
  // Heads store the index plus one, with 0 meaning empty, so `head.Index - 1` is -1 for a new key
  // and ends the chain. If contexts 0 and 1 share a key, context 0 links to -1, context 1 links to
  // 0 and the head holds 2.
  _contexts[static_cast<std::size_t>(index)] =
      AuthorityPresentationContext{kind, id, length, _arenaUsed, head.Index - 1, hash};
  std::memcpy(_arena.data() + _arenaUsed, payload.data(), payload.size());
  _arenaUsed += length;
  head.Kind = kind;
  head.Id = id;
  head.Index = index + 1;
  ++_contextCount;
  return index;
}

AuthorityPresentationEvent AuthorityPresentationBatch::Event(int index) const {
  CheckIndex(index, _eventCount);
  return _events[static_cast<std::size_t>(index)];
}

// The event starts with no references, which hides whatever an earlier use left in its row. The
// returned index is what AddEventContext takes.
int AuthorityPresentationBatch::AddEvent(std::int32_t phase, std::int32_t roomGeneration,
                                         std::int32_t tick, std::int32_t ordinal,
                                         const sim::SimEvent& value) {
  if (_eventCount == _limits.Events)
    throw sim::InvalidOperationException("Presentation event budget exceeded");
  _events[static_cast<std::size_t>(_eventCount)] =
      AuthorityPresentationEvent{phase, roomGeneration, tick, ordinal, 0, value};
  return _eventCount++;
}

int AuthorityPresentationBatch::EventContext(int eventIndex, int reference) const {
  CheckIndex(eventIndex, _eventCount);
  const AuthorityPresentationEvent& e = _events[static_cast<std::size_t>(eventIndex)];
  if (reference < 0 || reference >= e.ContextCount)
    throw sim::ArgumentOutOfRangeException("reference", std::to_string(reference), OutOfRange);
  // Rows lie end to end, so event 3 starts at 3 * MaxContextsPerEvent.
  return _references[static_cast<std::size_t>(eventIndex) * MaxContextsPerEvent +
                     static_cast<std::size_t>(reference)];
}

void AuthorityPresentationBatch::AddEventContext(int eventIndex, int context) {
  CheckIndex(eventIndex, _eventCount);
  AuthorityPresentationEvent& e = _events[static_cast<std::size_t>(eventIndex)];
  std::int32_t* refs =
      _references.data() + static_cast<std::size_t>(eventIndex) * MaxContextsPerEvent;
  // A repeated reference is dropped before the budget test, so it is accepted even when the row is
  // full.
  for (int r = 0; r < e.ContextCount; ++r)
    if (refs[r] == context) return;
  if (e.ContextCount == MaxContextsPerEvent)
    throw sim::InvalidOperationException("Presentation event reference budget exceeded");
  refs[e.ContextCount++] = context;
}

AuthorityPresentationEnded AuthorityPresentationBatch::Ended(int index) const {
  CheckIndex(index, _endedCount);
  return _ended[static_cast<std::size_t>(index)];
}

const AuthorityPresentationBurst& AuthorityPresentationBatch::Burst(int index) const {
  CheckIndex(index, _burstCount);
  return _bursts[static_cast<std::size_t>(index)];
}

const AuthorityPresentationStrike& AuthorityPresentationBatch::Strike(int index) const {
  CheckIndex(index, _strikeCount);
  return _strikes[static_cast<std::size_t>(index)];
}

// A full list gives false here, where AddEvent and AddContext throw. Bursts and strikes follow the
// same rule, each with the whole `Labels` limit to itself.
bool AuthorityPresentationBatch::TryAddEnded(const AuthorityPresentationEnded& entry) {
  if (_endedCount == _limits.Ended) return false;
  _ended[static_cast<std::size_t>(_endedCount++)] = entry;
  return true;
}

bool AuthorityPresentationBatch::TryAddBurst(const AuthorityPresentationBurst& entry) {
  if (_burstCount == _limits.Labels) return false;
  AuthorityPresentationBurst& slot = _bursts[static_cast<std::size_t>(_burstCount++)];
  slot = entry;
  // `Value` may have been given a pointer again since the entry was constructed, so it is cleared
  // once more on the stored copy.
  slot.Value.Hazard = nullptr;
  return true;
}

bool AuthorityPresentationBatch::TryAddStrike(const AuthorityPresentationStrike& entry) {
  if (_strikeCount == _limits.Labels) return false;
  AuthorityPresentationStrike& slot = _strikes[static_cast<std::size_t>(_strikeCount++)];
  slot = entry;
  slot.Value.Grate = nullptr;
  return true;
}

// Resets the counts but keeps the storage. The heads must be wiped as well, or a lookup would
// follow indices from the previous contents. Phase, room and last tick stay as they were, and a
// true `discontinuity` makes TryAppend refuse this batch on either side.
void AuthorityPresentationBatch::Clear(bool discontinuity) {
  _eventCount = _contextCount = _endedCount = _burstCount = _strikeCount = 0;
  _arenaUsed = 0;
  std::fill(_heads.begin(), _heads.end(), Head{});
  _discontinuity = discontinuity;
  ++_revision;
}

void AuthorityPresentationBatch::CopyTo(AuthorityPresentationBatch* target) const {
  if (target == nullptr) throw sim::ArgumentNullException("target");
  if (target == this) return;
  // Equal limits guarantee that everything fits and that both head tables have the same size.
  if (!(target->_limits == _limits)) throw sim::ArgumentException("Presentation capacities differ");
  target->Clear(_discontinuity);
  target->PhaseEpoch = PhaseEpoch;
  target->RoomGeneration = RoomGeneration;
  target->LastTick = LastTick;
  // Only the live part of each array is copied. Context indices don't change, so the references,
  // chains and head table stay correct without being rebuilt.
  std::copy_n(_events.begin(), _eventCount, target->_events.begin());
  std::copy_n(_contexts.begin(), _contextCount, target->_contexts.begin());
  std::copy_n(_references.begin(), static_cast<std::size_t>(_eventCount) * MaxContextsPerEvent,
              target->_references.begin());
  std::copy_n(_arena.begin(), _arenaUsed, target->_arena.begin());
  std::copy_n(_ended.begin(), _endedCount, target->_ended.begin());
  std::copy_n(_bursts.begin(), _burstCount, target->_bursts.begin());
  std::copy_n(_strikes.begin(), _strikeCount, target->_strikes.begin());
  target->_heads = _heads;
  target->_eventCount = _eventCount;
  target->_contextCount = _contextCount;
  target->_endedCount = _endedCount;
  target->_burstCount = _burstCount;
  target->_strikeCount = _strikeCount;
  target->_arenaUsed = _arenaUsed;
}

// Merges `source` behind the current contents. Refusals come before the first change, so false
// leaves this batch as it was.
bool AuthorityPresentationBatch::TryAppend(const AuthorityPresentationBatch* source) {
  if (source == nullptr || source == this || source->_discontinuity || _discontinuity) return false;
  // A batch with contents accepts a source of the same phase and room whose last tick is no
  // earlier; an equal tick is allowed.
  if (!Empty() && (source->PhaseEpoch != PhaseEpoch || source->RoomGeneration != RoomGeneration ||
                   source->LastTick < LastTick))
    return false;
  const auto fits = [](std::int64_t used, std::int64_t more, std::int64_t limit) {
    return used + more <= limit;
  };
  // Checking every budget first keeps the adders below from running out halfway. Source contexts
  // count as if all were new, so the test can refuse a merge that would fit: with a limit of 10, 6
  // held and 5 incoming fail even if 3 are duplicates.
  if (!fits(_eventCount, source->_eventCount, _limits.Events) ||
      !fits(_contextCount, source->_contextCount, _limits.Contexts) ||
      !fits(_arenaUsed, source->_arenaUsed, _limits.ArenaBytes) ||
      !fits(_endedCount, source->_endedCount, _limits.Ended) ||
      !fits(_burstCount, source->_burstCount, _limits.Labels) ||
      !fits(_strikeCount, source->_strikeCount, _limits.Labels))
    return false;
  if (_appendMap.empty()) _appendMap.resize(static_cast<std::size_t>(_limits.Contexts));
  for (int i = 0; i < source->_contextCount; ++i) {
    const AuthorityPresentationContext& c = source->_contexts[static_cast<std::size_t>(i)];
    // Records where each source context ended up. If source context 0 equals context 7 here, the
    // map holds 7 at position 0. This must finish before the events and labels are translated.
    _appendMap[static_cast<std::size_t>(i)] = AddContext(c.Kind, c.Id, source->Payload(i));
  }
  for (int e = 0; e < source->_eventCount; ++e) {
    const AuthorityPresentationEvent& ev = source->_events[static_cast<std::size_t>(e)];
    const int index = AddEvent(ev.PhaseEpoch, ev.RoomGeneration, ev.Tick, ev.Ordinal, ev.Value);
    for (int r = 0; r < ev.ContextCount; ++r)
      AddEventContext(index, _appendMap[static_cast<std::size_t>(source->EventContext(e, r))]);
  }
  // A negative index refers to no context and passes through unchanged.
  const auto mapped = [this](std::int32_t context) {
    return context < 0 ? context : _appendMap[static_cast<std::size_t>(context)];
  };
  for (int i = 0; i < source->_endedCount; ++i) {
    AuthorityPresentationEnded entry = source->_ended[static_cast<std::size_t>(i)];
    entry.Context = mapped(entry.Context);
    // The result can be ignored because the room was checked above; the same holds for the bursts
    // and strikes.
    TryAddEnded(entry);
  }
  for (int i = 0; i < source->_burstCount; ++i) {
    AuthorityPresentationBurst entry = source->_bursts[static_cast<std::size_t>(i)];
    entry.HazardContext = mapped(entry.HazardContext);
    TryAddBurst(entry);
  }
  for (int i = 0; i < source->_strikeCount; ++i) {
    AuthorityPresentationStrike entry = source->_strikes[static_cast<std::size_t>(i)];
    entry.HazardContext = mapped(entry.HazardContext);
    TryAddStrike(entry);
  }
  // A batch that was empty takes its phase and room from the source. Otherwise they already match,
  // and only the last tick can move forward.
  PhaseEpoch = source->PhaseEpoch;
  RoomGeneration = source->RoomGeneration;
  LastTick = source->LastTick;
  ++_revision;
  return true;
}

}  // namespace net

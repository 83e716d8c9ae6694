/*
 * Hands out a fixed set of slots and gives each taker a handle of slot and generation. A claim
 * stamps the slot with the cue, a start time from a running counter and a new generation, so a
 * handle from an earlier claim stops matching once its slot is taken again. A slot is in use
 * exactly while its cue is non-empty, which is why an empty cue is turned away.
 */
#include "presentation/audio/Voice.h"

#include "platform/core/Errors.h"

namespace presentation {

VoiceAllocator::VoiceAllocator(int capacity) {
  if (capacity < 0) throw platform::ArgumentError("A voice allocator's capacity is 0 or more.");
  _slots.resize(static_cast<std::size_t>(capacity));
}

Voice VoiceAllocator::Claim(std::string_view cue, int maxVoices, int priority) {
  if (cue.empty()) return Voice::None();
  int slot = -1;
  // A cue at its cap replaces its own oldest sound, whatever the priorities and even while other
  // slots are free.
  if (CountOf(cue) >= maxVoices) slot = Oldest(cue);
  if (slot < 0) {
    slot = Free();
    if (slot < 0) {
      const int victim = Lowest();
      // An equal priority wins the slot: against a victim of 5, a request of 5 takes over and one
      // of 4 gets None.
      if (victim < 0 || priority < _slots[static_cast<std::size_t>(victim)].Priority)
        return Voice::None();
      slot = victim;
    }
  }
  SlotState& s = _slots[static_cast<std::size_t>(slot)];
  s.Cue = cue;
  s.Priority = priority;
  s.StartedAt = ++_clock;
  ++s.Generation;
  return Voice{slot, s.Generation};
}

int VoiceAllocator::CountOf(std::string_view cue) const noexcept {
  int count = 0;
  for (const SlotState& s : _slots)
    if (!s.Cue.empty() && s.Cue == cue) ++count;
  return count;
}

int VoiceAllocator::Oldest(std::string_view cue) const noexcept {
  int best = -1;
  for (int i = 0; i < Capacity(); ++i) {
    const SlotState& s = _slots[static_cast<std::size_t>(i)];
    if (s.Cue.empty() || s.Cue != cue) continue;
    if (best < 0 || s.StartedAt < _slots[static_cast<std::size_t>(best)].StartedAt) best = i;
  }
  return best;
}

int VoiceAllocator::Free() const noexcept {
  for (int i = 0; i < Capacity(); ++i)
    if (_slots[static_cast<std::size_t>(i)].Cue.empty()) return i;
  return -1;
}

int VoiceAllocator::Lowest() const noexcept {
  int best = -1;
  for (int i = 0; i < Capacity(); ++i) {
    const SlotState& s = _slots[static_cast<std::size_t>(i)];
    if (s.Cue.empty()) continue;
    if (best < 0) {
      best = i;
      continue;
    }
    const SlotState& b = _slots[static_cast<std::size_t>(best)];
    // Among equal priorities the sound that started first gives way.
    if (s.Priority < b.Priority || (s.Priority == b.Priority && s.StartedAt < b.StartedAt))
      best = i;
  }
  return best;
}

bool VoiceAllocator::Owns(Voice voice) const noexcept {
  if (voice.Slot < 0 || voice.Slot >= Capacity()) return false;
  const SlotState& s = _slots[static_cast<std::size_t>(voice.Slot)];
  return !s.Cue.empty() && s.Generation == voice.Generation;
}

void VoiceAllocator::Release(Voice voice) noexcept {
  // The generation stays as it is; the next claim raises it.
  if (Owns(voice)) _slots[static_cast<std::size_t>(voice.Slot)].Cue = {};
}

std::string_view VoiceAllocator::CueOf(int slot) const noexcept {
  if (slot < 0 || slot >= Capacity()) return {};
  return _slots[static_cast<std::size_t>(slot)].Cue;
}

}  // namespace presentation

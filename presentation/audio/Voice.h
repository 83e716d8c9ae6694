#pragma once
// Handles of playing sounds and the allocator that hands out the slots of a
// fixed pool: a per-key cap, then a free slot, then the lowest priority.
#include <cstdint>
#include <string_view>
#include <vector>

namespace presentation {

struct Voice {
  std::int32_t Slot = -1;
  std::int32_t Generation = 0;

  static constexpr Voice None() noexcept { return {}; }
  constexpr bool Valid() const noexcept { return Slot >= 0; }
  friend constexpr bool operator==(Voice, Voice) = default;
};

class VoiceAllocator {
 public:
  explicit VoiceAllocator(int capacity);

  // Voice::None when the request loses to every playing sound.
  Voice Claim(std::string_view cue, int maxVoices, int priority);
  int CountOf(std::string_view cue) const noexcept;
  int Oldest(std::string_view cue) const noexcept;
  int Free() const noexcept;
  int Lowest() const noexcept;
  bool Owns(Voice voice) const noexcept;
  void Release(Voice voice) noexcept;
  int Capacity() const noexcept { return static_cast<int>(_slots.size()); }
  std::string_view CueOf(int slot) const noexcept;

 private:
  struct SlotState {
    // Catalog keys are static strings; empty marks a free slot.
    std::string_view Cue;
    int Priority = 0;
    std::int64_t StartedAt = 0;
    std::int32_t Generation = 0;
  };
  std::vector<SlotState> _slots;
  std::int64_t _clock = 0;
};

}  // namespace presentation

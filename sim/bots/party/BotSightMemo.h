#pragma once
// The answers of the bots' sight test within one round of commands. The
// world stands still while the bots decide, and they ask the same lines
// again and again (a bot and its target, by target choice, flanking and
// retreat), so a line asked twice of the round's world is answered from
// here. Outside a round, or of another world, every question is asked of
// the world. A fixed table: a full run of slots is asked of the world too,
// and nothing is allocated after it is made.
#include <array>
#include <cstdint>

#include "sim/core/Vec2.h"

namespace sim {

class BotSightMemo {
 public:
  // A round lasts while the scope lives; what it learnt is dropped with it.
  class Round {
   public:
    Round(BotSightMemo& memo, const void* world) : _memo(memo) {
      ++_memo._round;
      _memo._world = world;
    }
    ~Round() { _memo._world = nullptr; }
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;

   private:
    BotSightMemo& _memo;
  };

  // ask(from, to) is the sight test in the world; its answer is kept for
  // the round.
  template <typename Ask>
  bool Sight(const void* world, Vec2 from, Vec2 to, const Ask& ask) {
    if (world == nullptr || world != _world) return ask(from, to);
    std::size_t slot = Hash(from, to) & (kSlots - 1);
    for (int probe = 0; probe < kProbes; ++probe, slot = (slot + 1) & (kSlots - 1)) {
      Entry& entry = _entries[slot];
      if (entry.Round != _round) {
        entry = {from, to, _round, ask(from, to)};
        return entry.Clear;
      }
      if (entry.From == from && entry.To == to) return entry.Clear;
    }
    return ask(from, to);
  }

 private:
  static constexpr std::size_t kSlots = 1024;
  static constexpr int kProbes = 8;
  struct Entry {
    Vec2 From{};
    Vec2 To{};
    std::uint64_t Round = 0;
    bool Clear = false;
  };

  static std::size_t Hash(Vec2 from, Vec2 to) {
    // The splitmix64 finaliser's multipliers over the four raw words.
    std::uint64_t h = static_cast<std::uint64_t>(from.X.Raw);
    h = (h ^ (h >> 31) ^ static_cast<std::uint64_t>(from.Y.Raw)) * 0xBF58476D1CE4E5B9u;
    h = (h ^ (h >> 29) ^ static_cast<std::uint64_t>(to.X.Raw)) * 0x94D049BB133111EBu;
    h = (h ^ (h >> 32) ^ static_cast<std::uint64_t>(to.Y.Raw)) * 0xBF58476D1CE4E5B9u;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }

  // Round 0 is no round's: a slot that never held an answer.
  std::uint64_t _round = 0;
  const void* _world = nullptr;
  std::array<Entry, kSlots> _entries{};
};

}  // namespace sim

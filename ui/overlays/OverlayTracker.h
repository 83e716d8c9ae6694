#pragma once
// What the enemy overlay remembers of each enemy between frames: when each
// status started its run, the last hit, the trailing bar and the kind it had
// while alive (for a hit that lands after it left the world).
#include <array>
#include <limits>
#include <vector>

#include "presentation/looks/EnemyStatusLook.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
struct EnemyState;
}

namespace ui {

class OverlayTracker {
 public:
  static constexpr int StatusCount = static_cast<int>(presentation::EnemyStatusLook::Order.size());

  class Entry {
   public:
    explicit Entry(int enemyId) noexcept : EnemyId(enemyId) { _startTicks.fill(-1); }

    int EnemyId;
    sim::EnemyKind Kind{};
    bool KindKnown = false;
    float LastHit = -std::numeric_limits<float>::infinity();
    float Trail = 1.0f;
    int StunEnd = 0;

    float HealthFill(const sim::EnemyState& enemy) noexcept;
    int StartTick(presentation::StatusVisual status) const noexcept;
    void SetStart(presentation::StatusVisual status, int tick) noexcept;
    int StartTickAt(int index) const noexcept;
    void SetStartAt(int index, int tick) noexcept;
    // -1 for a status outside the order.
    static int IndexOf(presentation::StatusVisual status) noexcept;

   private:
    std::array<int, StatusCount> _startTicks{};
    sim::SimScalar _health{};
    sim::SimScalar _maxHealth{};
    float _fill = 0.0f;
    bool _cached = false;
  };

  // Room for the enemies of a crowded room up front, so tracking a newcomer
  // in a fight takes no allocation.
  static constexpr std::size_t ReservedEntries = 128;

  OverlayTracker() { _entries.reserve(ReservedEntries); }

  // The reference holds until the next Get or Forget.
  Entry& Get(int enemyId);
  bool TryGet(int enemyId, Entry*& entry);
  void Hit(int enemyId, float now);
  void Applied(int enemyId, presentation::StatusVisual status, int tick);
  void Stunned(int enemyId, int tick, int end, int duration);
  static void Track(Entry& entry, presentation::StatusVisual active, int tick) noexcept;
  void Forget(int enemyId);
  std::size_t Count() const noexcept { return _entries.size(); }

 private:
  std::vector<Entry> _entries;  // sorted by enemy id
};

}  // namespace ui

#pragma once
// A snapshot of the run's kill streak, read by the combo meter each frame.
namespace sim {
class RunState;
}

namespace presentation {

class KillStreak {
 public:
  KillStreak() = default;
  KillStreak(int count, int lastKillTick) : _count(count), _lastKillTick(lastKillTick) {}
  void Set(int count, int lastKillTick) noexcept {
    _count = count;
    _lastKillTick = lastKillTick;
  }
  void Read(const sim::RunState* run) noexcept;
  // Seconds; minus infinity without a kill.
  float LastKill() const noexcept;
  int Count(float now) const noexcept;
  int Count(float now, int windowTicks) const noexcept;
  int Tier(float now) const noexcept;
  static int TierFor(int count) noexcept;

 private:
  int _count = 0;
  int _lastKillTick = 0;
};

}  // namespace presentation

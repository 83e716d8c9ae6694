#pragma once
// Whether the end-of-run summary of a party run is pending for the local
// player, which run it belongs to, and whether a guest may follow the host
// back into the hub. Asked every frame by the session runner and the party
// pump.
#include <cstdint>

namespace game {

struct AuthoritySummaryState {
  std::int32_t RunPhase = 0;  // 0: no summary
  std::int32_t Actor = 0;     // the local player's actor id in that run
  bool Ended = false;
  bool Dismissed = false;

  bool Pending() const noexcept { return RunPhase > 0 && Ended && !Dismissed; }
  bool CanEnterHub(std::int32_t phase, bool isHub, bool ready) const noexcept {
    return isHub && ready && Ended && Dismissed && RunPhase < phase;
  }
  bool Dismiss() noexcept {
    if (RunPhase <= 0 || !Ended || Dismissed) return false;
    Dismissed = true;
    return true;
  }
  void Begin(std::int32_t phase, std::int32_t actor) noexcept {
    RunPhase = phase;
    Actor = actor;
    Ended = Dismissed = false;
  }
  // Ended once the session moved past the run's phase, or the run is over.
  void Observe(std::int32_t phase, bool runOver) noexcept {
    if (RunPhase >= 1 && (RunPhase < phase || (RunPhase == phase && runOver))) Ended = true;
  }
  void Clear() noexcept { *this = {}; }
  void CopyFrom(const AuthoritySummaryState& other) noexcept { *this = other; }
};

}  // namespace game

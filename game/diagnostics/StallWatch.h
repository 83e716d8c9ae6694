#pragma once
// Notices lockstep stalls (frames the loop could not step for want of a
// peer's commands), keeps those of the last minute and writes the pacing
// report of the performance box and the stall log.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "net/transport/PartyTransport.h"

namespace game {

struct StallRecord {
  float At = 0;
  float Seconds = 0;
  std::int32_t Tick = 0;
  // 0 when no player was named.
  std::int32_t WaitedOn = 0;
  bool operator==(const StallRecord&) const = default;
};

class StallWatch {
 public:
  static constexpr float WindowSeconds = 60;
  static constexpr int ListedStalls = 5;

  // True when a stall ended in this frame, with ended filled.
  bool Frame(float now, bool stalled, std::int32_t tick, std::int32_t waitingOn,
             StallRecord& ended);
  std::string Report(float now, std::int32_t tick, std::int32_t lead, float stretch,
                     std::int32_t owed, std::span<const net::LinkRoundTrip> links,
                     const std::function<std::int32_t(std::int32_t)>& playerOfTransport) const;
  static std::string WaiterText(std::int32_t player);

  int CountInWindow() const noexcept { return static_cast<int>(_recent.size()); }
  float SecondsInWindow() const noexcept;
  bool InStall() const noexcept { return _inStall; }

 private:
  std::vector<StallRecord> _recent;
  bool _inStall = false;
  float _startedAt = 0;
  std::int32_t _tick = 0;
  std::int32_t _waitedOn = 0;
};

}  // namespace game

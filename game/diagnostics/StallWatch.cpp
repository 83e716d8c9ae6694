/*
 * Turns a per-frame stalled flag into finished stall records and a text report. Frame opens a
 * stall on the first stalled frame, closes it on the first unstalled one and drops old records on
 * the way. Report and the window totals only read what the last Frame call left, so Frame has to
 * run every frame, with a time that never decreases, for them to be current.
 */
#include "game/diagnostics/StallWatch.h"

#include <algorithm>
#include <cstdio>

namespace game {

namespace {

template <typename... Args>
void AppendFormat(std::string& text, const char* format, Args... args) {
  char buffer[256];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  // snprintf returns the length it wanted, not what fitted, so a 300-character line is cut to the
  // 255 characters held; a negative result appends nothing.
  if (n > 0)
    text.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1));
}

}  // namespace

bool StallWatch::Frame(float now, bool stalled, std::int32_t tick, std::int32_t waitingOn,
                       StallRecord& ended) {
  ended = {};
  // Records are stored in order of start time, so the expired ones form a prefix. Age counts from
  // the start of a stall: one begun at 10 s is dropped once now passes 70 s.
  const auto stale = std::find_if(_recent.begin(), _recent.end(), [now](const StallRecord& r) {
    return !(r.At < now - WindowSeconds);
  });
  _recent.erase(_recent.begin(), stale);
  if (stalled && !_inStall) {
    _startedAt = now;
    _inStall = true;
    _tick = tick;
    _waitedOn = waitingOn;
    return false;
  }
  if (stalled) {
    // A frame that names nobody keeps the last player named.
    if (waitingOn != 0) _waitedOn = waitingOn;
    return false;
  }
  if (!_inStall) return false;
  ended = StallRecord{
      .At = _startedAt, .Seconds = now - _startedAt, .Tick = _tick, .WaitedOn = _waitedOn};
  _inStall = false;
  _recent.push_back(ended);
  return true;
}

float StallWatch::SecondsInWindow() const noexcept {
  float sum = 0;
  for (const auto& record : _recent) sum += record.Seconds;
  return sum;
}

std::string StallWatch::WaiterText(std::int32_t player) {
  return player == 0 ? "?" : "P" + std::to_string(player);
}

std::string StallWatch::Report(
    float now, std::int32_t tick, std::int32_t lead, float stretch, std::int32_t owed,
    std::span<const net::LinkRoundTrip> links,
    const std::function<std::int32_t(std::int32_t)>& playerOfTransport) const {
  std::string text;
  AppendFormat(text, "tick %d   lead %d   stretch %.2f   owed %d\n", tick, lead,
               static_cast<double>(stretch), owed);
  text += "ping";
  if (links.empty()) text += "   -";
  for (const auto& link : links)
    AppendFormat(text, "   P%d %d ms", playerOfTransport ? playerOfTransport(link.TransportId) : 0,
                 link.RoundTripMs);
  text += '\n';
  AppendFormat(text, "stalls last %.0f s: %d, %.0f ms\n", static_cast<double>(WindowSeconds),
               CountInWindow(), static_cast<double>(SecondsInWindow()) * 1000.0);
  int listed = 0;
  // Newest first, at most ListedStalls lines, though the totals above cover the whole window.
  for (auto it = _recent.rbegin(); it != _recent.rend() && listed < ListedStalls; ++it, ++listed)
    AppendFormat(text, "  %.1f s ago   %.0f ms   tick %d   waited on %s\n",
                 static_cast<double>(now - it->At), static_cast<double>(it->Seconds) * 1000.0,
                 it->Tick, WaiterText(it->WaitedOn).c_str());
  if (_inStall)
    AppendFormat(text, "stalled now: %.0f ms on tick %d, waiting on %s\n",
                 static_cast<double>(now - _startedAt) * 1000.0, _tick,
                 WaiterText(_waitedOn).c_str());
  return text;
}

}  // namespace game

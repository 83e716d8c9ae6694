#pragma once
// Who is in a lockstep party: player ids 1..n in rank order (the host is 1),
// the transport id that speaks for each player, which player this machine is,
// and when each was last heard from. Main thread only; Dropped and Arrived are
// raised from inside Drop and Admit.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace net::lockstep {

class Session {
 public:
  static constexpr float DropTimeoutSeconds = 10.0f;
  static constexpr int MaxPlayers = 4;
  static constexpr int HostPlayerId = 1;
  static constexpr int NoPlayer = 0;

  Session(std::int32_t localPlayerId, bool isHost);

  // A machine joining a running party: the players as given (sorted, repeats
  // ignored, never heard) and the transport ids copied rank for rank.
  static Session Joining(std::int32_t localPlayerId, std::span<const std::int32_t> players,
                         std::span<const std::int32_t> transportIdsByRank);

  void Add(std::int32_t playerId);
  std::span<const std::int32_t> Players() const noexcept { return _players; }
  // Empty while unmapped.
  std::span<const std::int32_t> TransportIds() const noexcept {
    return _transportIds ? std::span<const std::int32_t>(*_transportIds)
                         : std::span<const std::int32_t>();
  }
  bool HasTransportIds() const noexcept { return _transportIds.has_value(); }

  void Admit(std::int32_t playerId);
  void Drop(std::int32_t playerId);

  void Heard(std::int32_t playerId, float atTime);
  void StartSilenceTimer(std::int32_t playerId, float from);
  void RestartSilenceTimers(float from);
  // The players other than the local one silent for at least `timeout`.
  std::span<const std::int32_t> Silent(float now, float timeout);

  void MapTransportIds(const std::vector<std::int32_t>* transportIdsByRank);
  void MapTransportIds(const std::vector<std::int32_t>& transportIdsByRank) {
    MapTransportIds(&transportIdsByRank);
  }
  std::int32_t SessionIdOf(std::int32_t transportId) const noexcept;
  std::int32_t NextPlayerId() const noexcept;

  std::optional<std::string> WhyArrivalCannotMap(std::int32_t playerId,
                                                 std::int32_t transportId) const;
  void MapArrival(std::int32_t playerId, std::int32_t transportId);
  std::optional<std::string> WhyRejoinCannotMap(std::int32_t playerId,
                                                std::int32_t transportId) const;
  void MapRejoin(std::int32_t playerId, std::int32_t transportId);

  void TakeSeat(std::int32_t playerId);

  std::int32_t LocalPlayerId() const noexcept { return _localPlayerId; }
  bool IsHost() const noexcept { return _isHost; }

  std::vector<std::function<void(std::int32_t)>> Dropped;
  std::vector<std::function<void(std::int32_t)>> Arrived;

 private:
  int IndexOf(std::int32_t playerId) const noexcept;
  void Insert(std::int32_t playerId);
  std::optional<std::string> TakenBy(std::int32_t transportId, const char* why) const;

  std::vector<std::int32_t> _players;
  std::vector<float> _lastHeard;
  std::optional<std::vector<std::int32_t>> _transportIds;
  std::vector<std::int32_t> _silent;
  std::int32_t _localPlayerId;
  bool _isHost;
};

}  // namespace net::lockstep

#pragma once
// The host's numbered state frames and, for each guest seat, its baseline
// (a copy of the last frame it acknowledged), recovery generation and what
// it was sent. Each guest's body is the VHGS header and the newest frame
// delta-coded against that guest's own baseline.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameProjection.h"
#include "net/authority/AuthorityScopes.h"

namespace net {

class AuthorityGamePublisher {
 public:
  struct Sent {
    std::int32_t Epoch = 0;
    std::int32_t Metadata = 0;
    std::int32_t Sequence = 0;
    std::int32_t Room = 0;
    bool operator==(const Sent&) const = default;
  };

  struct Peer {
    explicit Peer(const AuthorityGameLimits& limits, int historyFrames)
        : Baseline(limits), _sent(static_cast<std::size_t>(historyFrames)) {}
    AuthorityGamePeerKey Key{};
    bool Bound = false;
    std::int32_t Recovery = 0;
    std::int32_t LastRequest = 0;
    std::int32_t LastWritten = 0;
    std::int32_t AckRoom = 0;
    AuthorityGameFrame Baseline;
    std::vector<Sent> _sent;
    int _next = 0;

    void ClearBaseline();
  };

  static constexpr int DefaultHistory = 32;

  // ArgumentOutOfRangeException("session") for a session below 1 or a
  // history outside 2 to 64; OverflowException when the largest body does
  // not fit 32 bits.
  explicit AuthorityGamePublisher(std::int32_t session)
      : AuthorityGamePublisher(session, AuthorityGameLimits::Default(), DefaultHistory) {}
  AuthorityGamePublisher(std::int32_t session, const AuthorityGameLimits& limits,
                         int historyFrames);

  bool BindPeer(const AuthorityGamePeerKey& key);
  bool UnbindPeer(const AuthorityGamePeerKey& key);
  bool TryGetRecoveryGeneration(const AuthorityGamePeerKey& key, std::int32_t& recovery) const;
  bool RequestRecovery(const AuthorityGamePeerKey& key, std::int32_t requestSequence);
  bool ForceRecovery(const AuthorityGamePeerKey& key);
  bool TryGetAcknowledged(const AuthorityGamePeerKey& key, std::int32_t& phase, std::int32_t& room,
                          std::int32_t& sequence, std::int32_t& tick) const;

  bool TryPublish(const sim::SimWorld* world, std::int32_t epoch, std::int32_t metadataRevision,
                  std::int32_t roomGeneration, AuthorityGameFailure& failure) {
    return TryPublish(world, epoch, metadataRevision, roomGeneration, nullptr, nullptr, failure);
  }
  bool TryPublish(const sim::SimWorld* world, std::int32_t epoch, std::int32_t metadataRevision,
                  std::int32_t roomGeneration, const std::vector<ConfirmedEffectEnd>* effectEnds,
                  const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
                  AuthorityGameFailure& failure);
  bool TryWrite(const AuthorityGamePeerKey& key, std::span<std::uint8_t> bytes, int& length,
                AuthorityGameFailure& failure);
  bool TryAcknowledge(const AuthorityGamePeerKey& key, std::span<const std::uint8_t> bytes,
                      int length);

  std::int32_t Sequence() const noexcept { return _current != nullptr ? _current->Sequence : 0; }
  // The newest published frame, none before the first publish.
  const AuthorityGameFrame* Current() const noexcept { return _current; }
  // A frame by its sequence while the history still holds it: several may
  // be published between two looks at Current().
  const AuthorityGameFrame* Published(std::int32_t sequence) const noexcept;
  std::int32_t RoomGeneration() const noexcept { return _room; }
  std::int32_t MaximumPacketBytes() const noexcept { return _maximumPacketBytes; }
  std::int64_t FullPackets() const noexcept { return _fullPackets; }
  std::int64_t DeltaPackets() const noexcept { return _deltaPackets; }
  std::int64_t WrittenBytes() const noexcept { return _writtenBytes; }
  std::int64_t SkippedStates() const noexcept { return _skippedStates; }

 private:
  Peer* BoundPeer(const AuthorityGamePeerKey& key) noexcept;
  const Peer* BoundPeer(const AuthorityGamePeerKey& key) const noexcept;

  std::int32_t _session;
  AuthorityGameProjection _projection;
  AuthorityGameDeltaCodec _codec;
  std::vector<AuthorityGameFrame> _history;
  std::vector<std::int32_t> _rooms;
  std::vector<Peer> _peers;
  AuthorityGameFrame _capture;
  std::vector<std::uint8_t> _payload;
  AuthorityGameFrame* _current = nullptr;
  int _next = 0;
  std::int32_t _room = 0;
  std::int32_t _maximumPacketBytes = 0;
  std::int64_t _fullPackets = 0;
  std::int64_t _deltaPackets = 0;
  std::int64_t _writtenBytes = 0;
  std::int64_t _skippedStates = 0;
};

}  // namespace net

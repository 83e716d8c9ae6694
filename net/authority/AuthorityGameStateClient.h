#pragma once
// A guest's intake of the host's state messages for one admission: the
// client checks that a message is this guest's and newer than what it
// holds; the receiver decodes the frame against a baseline among the frames
// it applied and hands it to the read model. Only the decoder's baseline
// and integrity failures ask the host for recovery.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameDeltaCodec.h"
#include "net/authority/AuthorityGameInput.h"
#include "net/authority/AuthorityGameReadModel.h"
#include "net/authority/AuthorityScopes.h"

namespace net {

class AuthorityGameReceiver {
 public:
  AuthorityGameReceiver() : AuthorityGameReceiver(AuthorityGameLimits::Default(), 32) {}
  explicit AuthorityGameReceiver(const AuthorityGameLimits& limits)
      : AuthorityGameReceiver(limits, 32) {}
  // ArgumentOutOfRangeException("baselineHistory") outside 2 to 64.
  AuthorityGameReceiver(const AuthorityGameLimits& limits, int baselineHistory);

  bool TryReceive(std::span<const std::uint8_t> bytes, int length, AuthorityGameFailure& failure);
  const AuthorityGameFrame* RequestedBaseline(std::span<const std::uint8_t> bytes,
                                              int length) const;
  static std::int32_t HeaderInt(std::span<const std::uint8_t> bytes, int offset);

  AuthorityGameReadModel& ReadModel() noexcept { return *_readModel; }
  const AuthorityGameReadModel& ReadModel() const noexcept { return *_readModel; }
  sim::SimWorld& World() noexcept { return _readModel->World(); }
  bool Ready() const noexcept { return _readModel->Ready(); }
  std::int32_t AcknowledgedSequence() const noexcept {
    return _readModel->Ready() && _confirmed != nullptr ? _confirmed->Sequence : 0;
  }
  const AuthorityGameFrame* Confirmed() const noexcept { return _confirmed; }

  std::int64_t ReceivedBytes = 0;
  std::int64_t AcceptedPackets = 0;
  std::int64_t RejectedPackets = 0;
  std::int64_t IntegrityMismatches = 0;
  bool RecoveryRequired = false;

 private:
  AuthorityGameDeltaCodec _codec;
  std::unique_ptr<AuthorityGameReadModel> _readModel;
  std::vector<std::unique_ptr<AuthorityGameFrame>> _history;
  int _nextHistory = 0;
  AuthorityGameFrame* _confirmed = nullptr;
  std::unique_ptr<AuthorityGameFrame> _candidate;
};

class AuthorityGameStateClient {
 public:
  // ArgumentOutOfRangeException("session") for a session below 1 or an
  // invalid peer key; OverflowException when the payload buffer would not
  // fit 32 bits.
  AuthorityGameStateClient(std::int32_t session, const AuthorityGamePeerKey& peer,
                           const AuthorityGameLimits& limits, int historyFrames);

  bool TryReceiveWithReceipt(bool authenticatedHost, const AuthorityActionScope& scope,
                             std::int32_t actor, std::span<const std::uint8_t> bytes, int length,
                             AuthorityGameInputReceipt& receipt, AuthorityGameFailure& failure);
  bool TryReceiveAt(bool authenticatedHost, std::span<const std::uint8_t> bytes, int offset,
                    int length, AuthorityGameFailure& failure);
  bool TryReceive(bool authenticatedHost, std::span<const std::uint8_t> bytes, int length,
                  AuthorityGameFailure& failure) {
    return TryReceiveAt(authenticatedHost, bytes, 0, length, failure);
  }
  // 44, or 0 when there is nothing to acknowledge or no room.
  int WriteAcknowledgement(std::span<std::uint8_t> bytes) const;

  sim::SimWorld& World() noexcept { return _receiver.World(); }
  const AuthorityGameReceiver& Receiver() const noexcept { return _receiver; }
  const std::vector<ConfirmedEffectEnd>& EffectEnds() const noexcept {
    return _receiver.ReadModel().EffectEnds();
  }
  const std::vector<ConfirmedRoomOutcome>& RoomOutcomes() const noexcept {
    return _receiver.ReadModel().RoomOutcomes();
  }
  std::int32_t Sequence() const noexcept { return _receiver.AcknowledgedSequence(); }
  std::int32_t Epoch() const noexcept { return _receiver.ReadModel().Epoch(); }
  std::int32_t MetadataRevision() const noexcept {
    return _receiver.ReadModel().MetadataRevision();
  }
  bool RecoveryRequired() const noexcept { return _receiver.RecoveryRequired; }
  std::int64_t IntegrityMismatches() const noexcept { return _receiver.IntegrityMismatches; }

  std::int32_t RoomGeneration = 0;
  std::int32_t RecoveryGeneration = 0;
  bool ResetPresentation = false;

 private:
  std::int32_t _session;
  AuthorityGamePeerKey _peer;
  AuthorityGameReceiver _receiver;
  std::vector<std::uint8_t> _payload;
};

}  // namespace net

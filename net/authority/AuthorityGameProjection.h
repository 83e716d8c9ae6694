#pragma once
// The host's world as one state frame: a game record per entity or piece of
// world state in a fixed order, then as many of the newest confirmed effect
// ends and room outcomes as still fit. Every record is written into one
// shared scratch and copied, so a capture allocates nothing once the
// frames' arenas have grown.
#include <cstdint>
#include <span>
#include <vector>

#include "net/authority/AuthorityConfirmedOutcomes.h"
#include "net/authority/AuthorityGameFrame.h"
#include "net/wire/GameRecords.h"
#include "net/wire/RoomContext.h"
#include "net/wire/WorldRecords.h"

namespace sim {
class SimWorld;
}

namespace net {

class AuthorityGameProjection {
 public:
  static constexpr int ScratchBytes = 262144;

  AuthorityGameProjection() : AuthorityGameProjection(AuthorityGameLimits::Default()) {}
  explicit AuthorityGameProjection(const AuthorityGameLimits& limits);

  const AuthorityGameLimits& Limits() const noexcept { return _captureStaging.Limits(); }

  // On failure `destination` is untouched.
  bool TryCapture(const sim::SimWorld* world, std::int32_t epoch, std::int32_t metadataRevision,
                  std::int32_t sequence, AuthorityGameFrame* destination,
                  AuthorityGameFailure& failure) {
    return TryCapture(world, epoch, metadataRevision, sequence, destination, nullptr, nullptr,
                      failure);
  }
  bool TryCapture(const sim::SimWorld* world, std::int32_t epoch, std::int32_t metadataRevision,
                  std::int32_t sequence, AuthorityGameFrame* destination,
                  const std::vector<ConfirmedEffectEnd>* effectEnds,
                  const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
                  AuthorityGameFailure& failure);
  // The entity rows, each list in the world's order.
  bool TryCaptureEntities(const sim::SimWorld& world, AuthorityGameFrame& destination,
                          AuthorityGameFailure& failure);
  bool EntityRecordFits(const AuthorityGameFrame& destination, int bytes,
                        AuthorityGameFailure& failure) const;
  bool AppendCaptured(std::uint8_t kind, std::int32_t id, std::int32_t order, int bytes,
                      AuthorityGameFailure& failure);

 private:
  template <class R>
  bool Add(AuthorityGameFrame& into, GameRecordKind kind, std::int32_t id, std::int32_t order,
           const R& record, AuthorityGameFailure& failure);
  bool Capture(const sim::SimWorld& world, const std::vector<ConfirmedEffectEnd>* effectEnds,
               const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
               AuthorityGameFailure& failure);
  bool AddConfirmed(const std::vector<ConfirmedEffectEnd>* effectEnds,
                    const std::vector<ConfirmedRoomOutcome>* roomOutcomes,
                    AuthorityGameFailure& failure);

  std::vector<std::uint8_t> _gameRecordScratch;
  AuthorityGameFrame _captureStaging;
  GameWorldRecord _captureWorld;
  GameRoomContextRecord _captureRoom;
  GameHubRecord _captureHub;
  GameDirectorRecord _captureDirector;
};

}  // namespace net

#pragma once
// The prototype's guest: takes VHA1 frames and VHAW warnings, keeps the last
// 8 frames, estimates the host's clock, plays the world back a few ticks
// behind it, hands the host's events out in tick order, predicts its own
// mage with a simplified copy of the movement rules, fades corrections out
// and samples any entity with interpolation or a short extrapolation.
// Everything is made at construction; times are seconds of the caller's
// clock. The host-clock estimate runs on frames and warnings only: no timing
// probe feeds it, so the input lead is the default 6 ticks.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "net/authority/AuthorityGameInput.h"
#include "net/authority/prototype/AuthorityPredictionDiagnostics.h"
#include "net/authority/prototype/AuthorityReplication.h"
#include "net/authority/prototype/AuthorityWarnings.h"
#include "sim/core/Shapes.h"
#include "sim/core/records/CollisionBody.h"

namespace sim {
class RoomShape;
}

namespace net {

class AuthorityClient {
 public:
  static constexpr int History = 8;
  static constexpr int MaxPending = 128;
  static constexpr int EventRing = 512;
  static constexpr int DefaultLeadTicks = 6;

  explicit AuthorityClient(std::int32_t playerId);
  ~AuthorityClient();

  bool Receive(std::span<const std::uint8_t> bytes, int length, double now);
  void Predict(const AuthorityInput& input) { Predict(input, _receivedAt); }
  void Predict(const AuthorityInput& input, double now);
  void PumpPresentation(double now);
  bool Sample(std::int32_t id, double now, AuthorityEntity& entity);
  bool SampleWarning(int slot, double now, AuthorityEntity& entity);
  const AuthorityFrame& PresentationFrame(double now);
  void BeginRecovery();
  bool Stale(double now) const noexcept;
  std::int32_t EstimatedTick(double now) const noexcept;
  int InputLeadTicks(double now) const noexcept;
  std::int32_t TargetTick(double now, int batchOffset) const noexcept;

  const AuthorityFrame& Current() const noexcept {
    return *_frames[static_cast<std::size_t>(_head)];
  }
  bool HasFrame() const noexcept { return _framesUsed > 0; }
  sim::Vec2 PredictedPosition() const noexcept { return _predicted.Position(); }
  const AuthorityEntity& Predicted() const noexcept { return _predicted; }
  std::int32_t PredictedTick() const noexcept { return _predictedTick; }
  int QueuedEvents() const noexcept { return _eventCount; }
  int PendingInputs() const noexcept { return _pendingCount; }
  double InterpolationDelayTicks() const noexcept;
  double PlaybackTick() const noexcept { return _renderTick; }
  double ClockTick(double now) const noexcept { return Clock(now); }
  double JitterTicks() const noexcept { return _jitterTicks; }
  // The correction still shown at now, in world units.
  sim::Vec2 Correction(double now) const noexcept;
  std::int64_t WarningOverflow() const noexcept { return _warnings.Overflow; }

  AuthorityPredictionDiagnostics Diagnostics{};
  std::int64_t AcceptedWarnings = 0;
  std::int32_t EventAck = 0;
  std::int64_t DeliveredEvents = 0;
  std::int64_t DroppedPresentationEvents = 0;
  std::int64_t Corrections = 0;
  float MaxCorrection = 0;
  bool Recovering = true;
  std::int32_t RecoveryToken = 1;
  std::function<void(const AuthorityEvent&)> Event;

  // Both positions the same tag and at most 2 world units apart.
  static bool Continuous(const AuthorityEntity& a, const AuthorityEntity& b) noexcept;

 private:
  double Clock(double now) const noexcept;
  void AdvancePlayback(double now) noexcept;
  double CorrectionWeight(double now) const noexcept;
  void ClearDashForecast() noexcept;
  void AdvancePrediction(const AuthorityInput& input);
  void RecordPrediction(bool real) noexcept;
  void Move(const AuthorityInput& input);
  void BuildCollisionGeometry();
  sim::Vec2 ClearDashExit(sim::Vec2 from, sim::Vec2 direction) const;
  bool ScanDashExit(sim::Vec2 from, sim::Vec2 step, sim::Vec2& found) const;
  void Bracket(double tick, const AuthorityFrame*& older, const AuthorityFrame*& newer) const;
  void ClearEvents() noexcept;

  std::array<std::unique_ptr<AuthorityFrame>, History> _frames;
  std::unique_ptr<AuthorityFrame> _scratch;
  AuthorityReplication _baselines;
  std::array<AuthorityInput, MaxPending> _pending{};
  std::array<AuthorityEvent, EventRing> _events{};
  std::array<sim::CollisionBody, AuthorityFrame::MaxEntities> _clearanceBodies{};
  std::array<int, AuthorityFrame::MaxEntities> _clearanceOrder{};
  std::vector<sim::Box> _clearanceWalls;
  std::vector<sim::Box> _clearanceOpenings;
  std::shared_ptr<const sim::RoomShape> _clearanceRoom;
  int _solidCount = 0;
  int _eventHead = 0;
  int _eventCount = 0;
  std::int32_t _playerId = 0;
  int _head = 0;
  int _framesUsed = 0;
  int _pendingCount = 0;
  double _receivedAt = 0;
  double _clockTick = 0;
  double _clockTarget = 0;
  double _clockAt = 0;
  double _renderTick = 0;
  double _renderAt = 0;
  double _jitterTicks = 0;
  double _correctionAt = 0;
  std::int32_t _correctionX = 0;
  std::int32_t _correctionY = 0;
  AuthorityEntity _predicted{};
  std::int32_t _predictedPress = 0;
  std::int32_t _predictedTick = 0;
  AuthorityInput _dashForecast{};
  std::int32_t _dashForecastTick = 0;
  std::uint64_t _expectedInputMask = 0;
  AuthorityWarnings _warnings{false};
};

}  // namespace net

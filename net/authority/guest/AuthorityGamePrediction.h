#pragma once
// The guest's own mage answering its input at once although only the host
// simulates: a private copy of the guest's player moved by each input as it
// is sent (facing, walking speed, dashes, knockback decay, collision with the
// room, its live solids and the enemy bodies of the last confirmation), and,
// at each host state, restarted from the confirmed player with the inputs the
// host has not used replayed. The difference is shown as an offset that fades
// out, not as a jump. Only movement is predicted. Fixed arrays only.
#include <array>
#include <cstdint>
#include <memory>

#include "net/authority/AuthorityGameInput.h"
#include "sim/core/Shapes.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"
#include "sim/core/records/PlayerState.h"

namespace sim {
class SimWorld;
class StatSheet;
}  // namespace sim

namespace net {

// The largest correction a guest's prediction has made: what the display
// showed, what the host confirmed and what the caster and the bodies around
// it were doing then, for diagnosing a jump after the fact.
struct AuthorityGameCorrection {
  std::int32_t Sequence = 0;
  std::int32_t StateTick = 0;
  std::int32_t PredictedTick = 0;
  std::int32_t PendingBefore = 0;
  std::int32_t PendingAfter = 0;
  float Metres = 0;
  float RenderedMetres = 0;
  bool StopsPrediction = false;
  bool HasConfirmedForecast = false;
  float ConfirmedErrorMetres = 0;
  sim::Vec2 Before{};
  sim::Vec2 Corrected{};
  sim::Vec2 Confirmed{};
  sim::Vec2 Push{};
  std::int32_t PreviousBodies = 0;
  std::int32_t Bodies = 0;
  std::int32_t DashEndTick = 0;
  std::int32_t RootedUntilTick = 0;
  std::int32_t ChannelEffectId = 0;
  std::int32_t ChillEndTick = 0;
  float PreviousBodyGap = 0;
  float CurrentBodyGap = 0;
};

class AuthorityGamePrediction {
 public:
  static constexpr int MaxAheadTicks = 32;
  static constexpr double TickDuration = 1.0 / 30.0;
  static constexpr int PendingCapacity = 64;
  static constexpr int ForecastSlots = 64;
  static constexpr int BodyCapacity = 2048;
  static constexpr int WallCapacity = 256;

  AuthorityGamePrediction();

  bool Predict(const AuthorityInput& input, double now);
  bool Confirm(const sim::SimWorld* world, const AuthorityGameInputReceipt& receipt,
               std::int32_t room, std::int32_t recovery, double now, bool reset,
               double frameSeconds);
  sim::Vec2 Sample(double now) const;
  void Reset() noexcept;

  bool Active() const noexcept { return _active; }
  int PendingInputs() const noexcept { return _count; }
  std::int32_t ConfirmedSequence() const noexcept { return _sequence; }
  std::int32_t ActorId() const noexcept { return _player.Id; }
  sim::Vec2 Position() const noexcept { return _player.Position; }
  sim::Vec2 Facing() const noexcept { return _player.Facing; }
  const sim::PlayerState& Caster() const noexcept { return _player; }
  std::int32_t Tick() const noexcept { return _tick; }
  double CorrectionSeconds() const noexcept { return _correctionSeconds; }
  bool ForecastAt(std::int32_t tick, sim::Vec2& position) const noexcept;
  // Diagnostics: the smallest gap between a caster at `at` and the bodies of
  // the last confirmation; infinity without bodies.
  float NearestBodyGap(sim::Vec2 at) const noexcept;

  std::int64_t Corrections = 0;
  std::int64_t BaselinePlacements = 0;
  float MaxCorrection = 0;
  float MaxConfirmedError = 0;
  std::int64_t MatchedConfirmedForecasts = 0;
  std::int64_t UnmatchedConfirmedForecasts = 0;
  std::int64_t RejectedInputs = 0;
  AuthorityGameCorrection WorstCorrection;

 private:
  void Advance(const AuthorityInput& input);
  void Move(std::int32_t tick, const AuthorityInput& input);
  sim::Vec2 ClearDashExit(sim::Vec2 start) const;
  bool Scan(sim::Vec2 start, sim::Vec2 direction, sim::Vec2& clear) const;
  void RememberForecast() noexcept;
  sim::Vec2 Visual(double now, sim::Vec2 offset) const;
  std::span<const sim::Obb> Walls() const noexcept {
    return std::span<const sim::Obb>(_walls.data(), static_cast<std::size_t>(_wallCount));
  }

  std::array<AuthorityInput, PendingCapacity> _pending{};
  int _count = 0;
  std::array<sim::Vec2, ForecastSlots> _forecastPositions{};
  std::array<std::int32_t, ForecastSlots> _forecastTicks{};
  std::array<bool, ForecastSlots> _forecastValid{};
  sim::PlayerState _player;
  std::unique_ptr<std::array<sim::CollisionBody, BodyCapacity>> _bodies;
  int _bodyCount = 0;
  std::array<sim::Obb, WallCapacity> _walls{};
  int _wallCount = 0;
  const sim::SimWorld* _world = nullptr;
  AuthorityActionScope _scope{};
  std::int32_t _room = 0;
  std::int32_t _recovery = 0;
  const sim::StatSheet* _sheet = nullptr;
  std::int32_t _sequence = 0;
  std::int32_t _tick = 0;
  std::int32_t _press = 0;
  std::int32_t _lastInput = 0;
  sim::Vec2 _velocity{};
  sim::Vec2 _correction{};
  double _inputAt = 0;
  double _motionAt = 0;
  double _correctionAt = 0;
  double _correctionSeconds = 0.1;
  double _correctionEndAt = 0;
  bool _slowCorrection = false;
  bool _walking = false;
  bool _active = false;
  bool _confirmed = false;
};

}  // namespace net

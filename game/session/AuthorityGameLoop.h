#pragma once
// Drives a scene of a host-authority party over a GameLoop, one per scene.
// On the host it steps the simulation with the host session's commands,
// gives guests bodies as they become able to take part, and presents the
// captured batch of the ticks stepped in place of the raw events, handing
// the same batch to the network's journal for the guests. On a guest it
// shows the network's read-model world without stepping it: the newest host
// state goes into the pose interpolation, a buffered clock (poses, events)
// and an unbuffered one (warnings) advance, the local caster is predicted,
// and due presentation batches are replayed into the frame. Main thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "game/session/GameLoop.h"
#include "net/authority/AuthorityGameFrame.h"
#include "net/authority/AuthorityGameInput.h"
#include "net/authority/guest/AuthorityGamePlaybackClock.h"
#include "net/authority/host/AuthoritySeatTable.h"
#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace net {
class AuthorityGameInterpolation;
class AuthorityGameNetwork;
class AuthorityGamePrediction;
class AuthorityPresentationBatch;
}  // namespace net

namespace sim {
class Simulation;
}

namespace game {

class AuthorityGameLoop {
 public:
  static constexpr int MaxInputBurst = 8;
  static constexpr int MaxDueBatchesPerFrame = 16;
  // Never more than this many ticks of input ahead of the confirmed state.
  static constexpr int MaxInputAheadTicks = 32;

  // ArgumentNullException ("network"); ArgumentException "Invalid host
  // world/roster binding." ("sim") when the host session refuses the world.
  static std::unique_ptr<AuthorityGameLoop> Host(net::AuthorityGameNetwork* network,
                                                 sim::Simulation* sim,
                                                 std::span<const net::AuthoritySeatActor> actors);
  // ArgumentException "Guest requires accepted admission and a passive
  // world." ("network") without a read-model world.
  static std::unique_ptr<AuthorityGameLoop> Guest(net::AuthorityGameNetwork* network);
  ~AuthorityGameLoop();
  AuthorityGameLoop(const AuthorityGameLoop&) = delete;
  AuthorityGameLoop& operator=(const AuthorityGameLoop&) = delete;

  // One frame; answers the ticks stepped (0 on guests).
  int Advance(float deltaTime, double now);

  // Guest: the host tick of the next input; false when none is to be sent.
  bool TryInputTarget(double now, std::int32_t previousTarget, std::int32_t& target, bool& covered);
  static bool TryInputTarget(std::int32_t confirmedTick, double estimatedTick, int lead,
                             std::int32_t previousTarget, std::int32_t& target, bool& covered,
                             int coverageTicks);
  // A fixed lead of six ticks, at most twelve ahead.
  static bool TryInputTarget(std::int32_t confirmedTick, std::int32_t previousTarget,
                             std::int32_t& target);
  static int InputCoverageTicks(double frameSeconds) noexcept;
  static bool Held(std::int32_t lastTick, double renderTick, std::int32_t cueThroughTick) noexcept;
  static std::int32_t CueThroughAfter(std::int32_t cueThroughTick, std::int32_t lastTick) noexcept;

  bool PredictLocalInput(const net::AuthorityInput& input, double now);
  bool TryInputPlanningPosition(std::int32_t actor, double now, sim::Vec2& position);
  bool RefreshLocalPrediction(double now, double frameSeconds);
  void ResetLocalPrediction();
  bool RequiresGuestRebind() const noexcept;
  double InterpolationDelayTicks() const noexcept { return _playback.DelayTicks(); }
  double StateAgeMs(double now) const noexcept;
  bool IsHost() const noexcept { return _host; }
  void Dispose();

  // Host: the local input for (actor id, target tick), submitted as seat 1's.
  std::function<net::AuthorityInput(std::int32_t, std::int32_t)> ReadLocalInput;
  // Host: where arriving hub guests stand, one metre apart along x.
  sim::Vec2 HubSpawn{};
  // Guest: ticks the last frame covered (1 to 8).
  int InputCoverage = 1;
  net::AuthorityGameFailure LastPresentationFailure = net::AuthorityGameFailure::None;

  GameLoop& Loop() const noexcept { return *_loop; }
  // The loop for a scene runner that shows it.
  const std::shared_ptr<GameLoop>& SharedLoop() const noexcept { return _loop; }
  // Null on the host.
  net::AuthorityGamePrediction* LocalPrediction() const noexcept { return _prediction.get(); }
  net::AuthorityGameNetwork& Network() const noexcept { return *_network; }
  std::span<const net::AuthoritySeatActor> Actors() const noexcept { return _actors; }
  std::int32_t CueThroughTick() const noexcept { return _cueThroughTick; }

 private:
  explicit AuthorityGameLoop(net::AuthorityGameNetwork* network);
  std::optional<std::span<const sim::PlayerCommand>> ReadHostCommands();
  void AdmitHubGuests();
  int AdvanceHost(float deltaTime);
  int AdvanceGuest(float deltaTime, double now);
  bool TakesPart(const net::AuthoritySeatView& seat, bool hub) const;

  net::AuthorityGameNetwork* _network;
  CommandSource _commands;
  std::vector<net::AuthoritySeatActor> _actors;
  std::unique_ptr<net::AuthorityGameInterpolation> _poses;
  net::AuthorityGamePlaybackClock _playback{true};
  net::AuthorityGamePlaybackClock _warnings{false};
  std::int32_t _cueThroughTick = -1;
  std::int32_t _epoch = 0;
  bool _disposed = false;
  bool _host = false;
  std::int32_t _capturedSequence = 0;
  std::int32_t _nextActor = 1;
  std::int32_t _capturedPhase = 0;
  std::int32_t _capturedRoom = 0;
  std::int32_t _capturedRecovery = 0;
  std::int32_t _presentationRevision = -1;
  std::int32_t _presentationEvents = 0;
  std::int32_t _presentationEnded = 0;
  std::int32_t _presentationBursts = 0;
  std::int32_t _presentationStrikes = 0;
  std::int32_t _hostPresentationRoom = 0;
  std::int64_t _observedPresentationResets = 0;
  std::unique_ptr<net::AuthorityPresentationBatch> _duePresentation;
  double _lastNow = -1;
  double _receivedAt = -1;
  int _observeStep = 0;
  std::shared_ptr<GameLoop> _loop;
  std::unique_ptr<net::AuthorityGamePrediction> _prediction;
};

// Press edges of dash and ultimate between rendered frames, so a press is
// sent exactly once.
class AuthorityInputEdges {
 public:
  void Note(int frame, sim::Buttons pressed, bool neutral, bool blockCombat) noexcept;
  sim::Buttons Take(sim::Buttons held, bool blockCombat) noexcept;
  void Clear() noexcept;

 private:
  sim::Buttons _held = sim::Buttons::None;
  sim::Buttons _pending = sim::Buttons::None;
  int _frame = -1;
};

// Spell-button presses resent with the guest's inputs until the host
// acknowledges them or they expire.
class AuthorityCastPresses {
 public:
  static constexpr int Capacity = 8;

  sim::PlayerCommand Sample(const sim::PlayerCommand& command, sim::Buttons presses,
                            std::int32_t tick, std::int32_t room, std::int32_t acknowledged,
                            net::AuthorityCastPress& retry);
  void Clear() noexcept;
  int Count() const noexcept { return _count; }

 private:
  const net::AuthorityCastPress& At(int i) const noexcept {
    return _pending[static_cast<std::size_t>((_head + i) % Capacity)];
  }

  std::array<net::AuthorityCastPress, Capacity> _pending{};
  int _head = 0;
  int _count = 0;
  sim::Buttons _previous = sim::Buttons::None;
  std::int32_t _sequence = 0;
};

}  // namespace game

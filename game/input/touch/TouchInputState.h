#pragma once
// The touch controls' input, bridging two clocks: pointer events arrive at
// frame rate and in any number, while the simulation takes one command per
// tick. The basic attack is held while its finger rests; every other press
// is queued on release and sent one per tick, dashes first.
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "sim/core/PlayerCommand.h"
#include "sim/core/Vec2.h"

namespace game {

class TouchInputState {
 public:
  // Seconds on the unscaled clock a basic-attack finger rests before it fires.
  static constexpr double HoldSeconds = 0.18;
  static constexpr int QueueCapacity = 8;

  // Asked when a queued release is sent; false drops the release.
  using ReleasePredicate = std::function<bool()>;

  // One finger on an action button.
  struct Gesture {
    sim::Buttons Action = sim::Buttons::None;
    double Started = 0;
    sim::Vec2 Aim{};
    sim::Vec2 Offset{};  // Aim minus CasterPosition when Aim was last set
    bool Relative = false;
    bool Firing = false;
    bool CancelZone = false;
    bool FollowMoveForDash = false;
    bool PreserveAim = false;
    ReleasePredicate ReleaseAllowed{};
    int RecastId = 0;
  };

  // A press waiting to be sent.
  struct Release {
    sim::Buttons Action = sim::Buttons::None;
    sim::Vec2 Aim{};  // an offset from the caster when Relative
    bool Relative = false;
    bool FollowMoveForDash = false;
    bool PreserveAim = false;
    ReleasePredicate Allowed{};
    int RecastId = 0;
  };

  TouchInputState();

  // Throws ArgumentOutOfRangeException ("recastId") for a negative recast id
  // and ArgumentException ("action") unless the action is exactly one flag.
  void Begin(int pointer, sim::Buttons action, double now, sim::Vec2 aim, bool preserveAim,
             ReleasePredicate releaseAllowed, int recastId);
  void Adjust(int pointer, sim::Vec2 aim, bool dragged, bool cancelZone, bool relative);
  // Without a value, a finger lifted over the cancel zone cancels.
  void End(int pointer, double now, std::optional<bool> cancelOnRelease = std::nullopt);
  void Cancel(int pointer);
  void Clear();

  void SetMove(sim::Vec2 move);
  void SetAim(sim::Vec2 aim, bool relative);
  sim::Buttons TakePressed();
  void Advance(double now);

  // The command of one tick; fallbackAim is the aim last sent.
  sim::PlayerCommand Read(int playerId, sim::Vec2 casterPosition, sim::Vec2 fallbackAim);

  sim::Vec2 HeldMove() const noexcept { return _move; }
  sim::Vec2 AimPoint() const noexcept { return _aim; }
  bool HasAim() const noexcept { return _hasAim; }
  int PendingCount() const noexcept { return static_cast<int>(_releases.size()); }

  // Releases dropped because the queue was full.
  int RejectedReleases = 0;
  // The local caster's simulation position; the owner sets it before each use.
  sim::Vec2 CasterPosition{};

 private:
  void StartFiring(Gesture& gesture);

  // Ordered by pointer id, so every walk visits the fingers in one order.
  std::map<int, Gesture> _gestures;
  std::vector<Release> _releases;
  sim::Vec2 _move{};
  sim::Vec2 _movementFacing{};
  sim::Vec2 _aim{};
  sim::Vec2 _aimOffset{};
  bool _relativeAim = false;
  bool _hasAim = false;
  bool _basicLatched = false;
  sim::Vec2 _basicAim{};
  bool _basicRelative = false;
  int _basicRecastId = 0;
  sim::Buttons _previous = sim::Buttons::None;
  sim::Buttons _pressed = sim::Buttons::None;
};

}  // namespace game

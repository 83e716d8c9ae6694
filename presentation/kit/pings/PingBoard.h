#pragma once
// The live pings of the players: at most one each, for Lifetime seconds on
// the unscaled real-time clock, standing on the ground or following an
// enemy, the pinging player or a barrel. The world view owns the board and
// feeds it; the ground pings and the interface's badges read it, the
// interface through a const board.
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"

namespace sim {
class SimWorld;
}

namespace presentation {

struct LivePing {
  int PlayerId = 0;
  int Class = 0;
  platform::Vector3 World{0.0f};
  float Height = 0.0f;
  float Ring = 0.0f;
  int Callout = 0;
  float Born = 0.0f;
  int FollowEnemy = 0;
  int FollowPlayer = 0;
  // Barrel targets are negative.
  int FollowBarrel = 0;

  LivePing() = default;
  LivePing(int playerId, int classId, platform::Vector3 world, int callout, float born,
           int followEnemy, int followPlayer, float height, float ring, int followBarrel) noexcept
      : PlayerId(playerId),
        Class(classId),
        World(world),
        Height(height),
        Ring(ring),
        Callout(callout),
        Born(born),
        FollowEnemy(followEnemy),
        FollowPlayer(followPlayer),
        FollowBarrel(followBarrel) {}

  bool Follows() const noexcept {
    return FollowEnemy != 0 || FollowPlayer != 0 || FollowBarrel != 0;
  }
  LivePing At(platform::Vector3 world) const noexcept {
    LivePing copy = *this;
    copy.World = world;
    return copy;
  }
  // 1 until the last FadeSeconds of its life, then linearly to 0.
  float Alpha(float now) const noexcept;
  // Lifetime old or older: the board drops it at its next Live.
  bool Lapsed(float now) const noexcept;
};

class PingBoard {
 public:
  static inline float Lifetime = 4.0f;
  static constexpr float FadeSeconds = 0.5f;

  PingBoard() { _live.reserve(4); }

  // The frame's unscaled real time in seconds.
  static float Now() noexcept;

  void Place(int playerId, int classId, platform::Vector3 world, int callout, float now,
             int followEnemy, int followPlayer, float height, float ring, int followBarrel);
  // Drops the pings that are Lifetime old or older first.
  const std::vector<LivePing>& Live(float now);
  // Without dropping anything; a reader skips the Lapsed ones.
  const std::vector<LivePing>& All() const noexcept { return _live; }

  // Moves each enemy or player ping to the point `locate` gives; one that
  // gets none stays where it is. Barrel and ground pings never move.
  template <class Locate>
  void Follow(Locate&& locate) {
    for (LivePing& ping : _live) {
      if (ping.FollowEnemy == 0 && ping.FollowPlayer == 0) continue;
      if (const std::optional<platform::Vector3> at = locate(static_cast<const LivePing&>(ping)))
        ping.World = *at;
    }
  }
  void EndAttack(int target);
  void EndBarrelAttacks();
  void ReconcileAttackTargets(const sim::SimWorld& world);
  void Clear() noexcept { _live.clear(); }

  // Raised after every Place with the new ping; answers an id to remove.
  // Listening changes nothing the board holds, so a const board takes it.
  int AddPlaced(std::function<void(const LivePing&)> handler) const;
  void RemovePlaced(int id) const;
  // Expires with the board, so a listener that outlives it never calls it.
  std::weak_ptr<const int> Alive() const noexcept { return _alive; }

 private:
  std::vector<LivePing> _live;
  mutable std::vector<std::pair<int, std::function<void(const LivePing&)>>> _placed;
  mutable int _lastHandler = 0;
  std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
};

}  // namespace presentation

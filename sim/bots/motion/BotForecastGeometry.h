#pragma once
// What blocks a bot's forecast walker: the enemy bodies and the room's live
// solids, read once per decision and shared by every forecast of it. The
// arrays only grow, so a steady fight refreshes without allocating.
#include <array>
#include <span>
#include <vector>

#include "sim/bots/motion/BotTornadoPull.h"
#include "sim/core/Shapes.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/CollisionBody.h"

namespace sim {

class SimWorld;
struct PlayerState;

class BotForecastGeometry {
 public:
  std::vector<CollisionBody> Bodies;  // every walking blocker
  int Count = 0;                      // valid entries of Bodies
  // A copy of the live solids: the collision layer lends them from the
  // world's query scratch, which its next call may overwrite.
  std::vector<Obb> Walls;
  // Scratch of a forecast walk: the blockers it can reach, in their order.
  // Grows only, like Bodies.
  std::vector<CollisionBody> Near;

  // Grows the lists to the world's crowd; each tick, threats or not, so the
  // first threat of a fight finds them grown.
  void Keep(const SimWorld& world);
  void Refresh(const SimWorld& world);
  // The bodies that block this player's walking and their count; a player
  // who walks through enemies meets the obstacles only.
  std::span<const CollisionBody> ForWalking(const SimWorld& world, const PlayerState& player,
                                            int& count);

  // A forecast walk made since the last refresh, kept with its question:
  // the seats' plans ask some walks twice in a tick (a plan's winner again
  // for the imminent threats alone, a move asked that is also a candidate).
  // Only a walk no threat moves is kept; a walk is the same whatever asks it
  // again, so keeping one changes no answer.
  static constexpr int KeptSteps = 19;
  struct KeptWalk {
    const SimWorld* World = nullptr;
    const PlayerState* Player = nullptr;
    int WorldTick = 0;
    Vec2 Origin{};
    Vec2 Move{};
    SimScalar Speed{};
    int Tick = 0;
    int Length = 0;
    bool Paced = false;  // walks at Speeds, one a step
    std::array<SimScalar, KeptSteps> Speeds{};
    std::array<Vec2, KeptSteps> Points{};
    std::array<Vec2, KeptSteps> Track{};

    bool SameQuestion(const KeptWalk& other) const noexcept;
  };
  // The walk kept for the question, or null.
  const KeptWalk* FindWalk(const KeptWalk& question) const noexcept;
  // Keeps the walk while there is room (at most KeptWalks a refresh).
  void KeepWalk(const KeptWalk& walk);
  // Forgets the kept walks and chases, as a refresh does.
  void ForgetWalks() noexcept {
    _walkCount = 0;
    _chaseCount = 0;
  }
  // The tornado's chase of the walker's other player, shared by the
  // walker's walks since the refresh; null without room for another walker.
  BotTornadoPull::OtherChase* ChaseFor(const SimWorld& world, const PlayerState& player) noexcept;

 private:
  static constexpr int KeptWalks = 96;
  std::vector<CollisionBody> _obstacles;
  int _obstacleCount = -1;  // -1: not filled since the last refresh
  // Holds every walk a refresh may keep from the start, so a fight keeps walks without allocating.
  std::vector<KeptWalk> _walks = [] {
    std::vector<KeptWalk> walks;
    walks.reserve(KeptWalks);
    return walks;
  }();
  int _walkCount = 0;
  static constexpr int KeptChases = 4;
  std::array<BotTornadoPull::OtherChase, KeptChases> _chases{};
  int _chaseCount = 0;
};

}  // namespace sim

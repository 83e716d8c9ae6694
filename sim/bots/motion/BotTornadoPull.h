#pragma once
// The Catacomb Lich's frost tornado as a forecast sees it: each tick it chases
// the nearer of the walker and the nearest other player, then drags the
// walker toward itself. Apply changes the value, so one pull is walked
// through the forecast's ticks in order.
#include <array>

#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace sim {

class SimWorld;
struct PlayerState;

class BotTornadoPull {
 public:
  constexpr BotTornadoPull() noexcept = default;
  // Empty without a live tornado.
  BotTornadoPull(const SimWorld& world, const PlayerState& player);

  // Where the tornado goes step by step while it chases the walker's nearest
  // other player rather than the walker: the same for every walk of that
  // walker in a tick, so what one walk's steps found serves the next.
  struct OtherChase {
    static constexpr int Steps = 19;
    const SimWorld* World = nullptr;
    const PlayerState* Player = nullptr;
    int WorldTick = 0;
    int Placed = 0;    // At[0, Placed) known: where it is after that many chase steps
    int Measured = 0;  // Apart[0, Measured) known: how far the other player is from At
    std::array<Vec2, Steps> At{};
    std::array<SimScalar, Steps> Apart{};
  };
  // Walks the chase of the other player through the shared steps, kept by
  // the caller for this walker and tick (the tornado must be the one made
  // for them then); null walks every step alone.
  void Share(OtherChase* chase);

  constexpr bool Present() const noexcept { return _end > 0; }
  constexpr Vec2 At() const noexcept { return _at; }
  // Moves the tornado one tick, then gives the point after its pull.
  Vec2 Apply(const SimWorld& world, Vec2 point, int tick);

 private:
  Vec2 _at{};
  Vec2 _other{};
  bool _hasOther = false;
  bool _anyOther = false;
  SimScalar _range{};
  SimScalar _pullStep{};
  SimScalar _chaseStep{};
  SimScalar _contact{};
  int _end = 0;  // exclusive
  int _dashEnd = 0;
  int _immuneEnd = 0;
  int _from = 0;                 // acts only on later ticks
  OtherChase* _chase = nullptr;  // null once a step chased the walker
  int _chased = 0;               // chase steps taken along it
};

}  // namespace sim

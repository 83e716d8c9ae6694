#pragma once
// The Rime Trace as the Lich draws it: the paths' warning (each path
// simplified to the points that bend it, as polylines), the footprints,
// dashes and arrowhead the guide paints along them while it winds up, and
// the fronts running down the paths once it fires, raising clusters of
// rooted spikes at even stations. A plain object owned by the Lich view,
// which lends it what it draws with.
#include <array>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
struct BossState;
struct TracePath;
}  // namespace sim

namespace presentation {

class LichGraveSpikes;
class LichPuffs;

class LichRimeTrace {
 public:
  using Shape = BossTelegraphs::Shape;
  static constexpr float WaveSpikeEvery = 0.55f;
  static constexpr float RiseSeconds = 0.3f;
  static constexpr float FootEvery = 0.8f;
  static constexpr float FootStride = 0.25f;
  static constexpr int MaxFootprints = 64;

  // One front along a recorded path, sampled per world tick.
  struct Front {
    int Tick = 0;
    float Prev = 0.0f;
    float Cur = 0.0f;
    float Spiked = -0.275f;
    int Stations = 0;
  };

  // What the view lends: the loop (its clock and drawn positions), the grave
  // spikes and the puffs.
  struct Lent {
    const game::GameLoop* Loop = nullptr;
    LichGraveSpikes* Spikes = nullptr;
    LichPuffs* Puffs = nullptr;
  };

  // How far ahead of the drawn front spikes may already stand.
  static float Lead();
  void Reserve();
  // Appends the paths' warning shapes.
  void Telegraph(const sim::BossState& s, std::vector<Shape>& into);
  // Keeps the points that bend path and their distances along it.
  void PathPoints(const sim::TracePath& path);
  // The footprints, dashes and arrowhead of each path on guide, faded in by
  // the wind-up's phase.
  static void Footprints(BossTelegraphs& guide, const sim::BossState& s, float phase);
  // The fronts of the firing trace: spikes raised up to each, puffs at it;
  // fronts of paths gone are forgotten.
  void Waves(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s,
             sim::StateId state, float alpha, float dt);
  void ForgetFronts() { _fronts.clear(); }

  // The last simplified path: kept points and their distances along it.
  std::span<const sim::Vec2> Ahead() const noexcept { return _ahead; }
  std::span<const float> AheadAt() const noexcept { return _aheadAt; }
  const std::vector<std::pair<int, Front>>& Fronts() const noexcept { return _fronts; }

 private:
  static void Arrowhead(BossTelegraphs& guide, sim::Vec2 tip, sim::Vec2 dir, float length,
                        float spread, platform::Color colour, float fade);
  static void Cluster(const Lent& lent, sim::Vec2 p, sim::Vec2 dir, int station);

  std::vector<std::pair<int, Front>> _fronts;
  std::vector<int> _frontSeen;
  std::vector<sim::Vec2> _ahead;
  std::vector<float> _aheadAt;
  std::vector<sim::Vec2> _dropped;
  // Lent to the polylines; only grows, reused every frame. A deque, since
  // shapes already built this frame point into its arrays and a vector's
  // growth would move them.
  std::deque<std::array<platform::Vector4, BossTelegraphs::PolyMax>> _poly;
};

}  // namespace presentation

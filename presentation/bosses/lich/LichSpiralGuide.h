#pragma once
// The Rime Spiral's guides on the floor: the lanes still to fire, each shown
// half a second before its line, faint at first and full as it fires, and
// the lines in flight, each
// painted from its front to where it will stop and raising spikes along its
// wake. A plain object owned by the Lich view, which lends it what it
// draws with each frame.
#include <array>
#include <limits>
#include <utility>
#include <vector>

#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace game {
class GameLoop;
}

namespace sim {
class SimWorld;
struct BossState;
struct EnemyState;
}  // namespace sim

namespace presentation {

class BossTelegraphs;
class LichArenaReach;
class LichGraveSpikes;
class LichPuffs;

class LichSpiralGuide {
 public:
  static constexpr float LineSpikeEvery = 1.0f;
  static constexpr float LineSpikeSide = 0.3f;
  static constexpr float LaneLead = 0.5f;
  static constexpr float LaneFaint = 0.12f;
  static constexpr int LaneReachSlots = 28;

  // What the view lends: the loop (drawn positions), the guide painter, the
  // arena's reach, the grave spikes, the puffs and the Lich's enemy id.
  struct Lent {
    const game::GameLoop* Loop = nullptr;
    BossTelegraphs* Guide = nullptr;
    LichArenaReach* Arena = nullptr;
    LichGraveSpikes* Spikes = nullptr;
    LichPuffs* Puffs = nullptr;
    int EnemyId = 0;
  };

  void Reserve();
  // The lanes of the lines still to fire, from the body at centre.
  void Lanes(const Lent& lent, const sim::BossState& s, sim::StateId state,
             const sim::EnemyState& body, sim::Vec2 centre, int tier, float warningTick);
  // The Lich's spiral lines in the world: their lanes ahead and their
  // spikes behind; lines gone are forgotten.
  void Lines(const Lent& lent, const sim::SimWorld& world, const sim::BossState& s);
  // Forgets every line and the lanes' reach.
  void Clear();

  // Flat maps of the lines in flight: id and value.
  const std::vector<std::pair<int, float>>& LineSpiked() const noexcept { return _lineSpiked; }
  const std::vector<std::pair<int, float>>& LineReach() const noexcept { return _lineReach; }

 private:
  float LaneReach(const Lent& lent, const sim::BossState& s, int activeStart, sim::Vec2 centre,
                  sim::Vec2 start, int k, float half, sim::Vec2 from, sim::Vec2 dir);

  std::vector<std::pair<int, float>> _lineSpiked;
  std::vector<std::pair<int, float>> _lineReach;
  std::vector<int> _lineSeen;
  // The lanes' reach, kept while the active start tick, the body's place and
  // the spin's start stay.
  std::array<float, LaneReachSlots> _laneReach{};
  int _laneReachStart = std::numeric_limits<int>::min();
  sim::Vec2 _laneReachAt{};
  sim::Vec2 _laneReachFrom{};
};

}  // namespace presentation

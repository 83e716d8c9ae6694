#pragma once
// The Catacomb Lich's view. So far only its ground geometry: the wind-up
// shapes every attack warns with, ray reach against the arena wall and the
// grave pillars, the pillar ring it caches, and the simplified trace paths.
// The body, events and frost floor are still to come.
#include <array>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "presentation/bosses/staging/BossTelegraphs.h"
#include "sim/core/Vec2.h"
#include "sim/core/records/AiTypes.h"

namespace sim {
struct BossState;
struct EnemyState;
struct TracePath;
}  // namespace sim

namespace presentation {

class LichView {
 public:
  using Shape = BossTelegraphs::Shape;

  // Appends the ground shapes of the attack being wound up in state.
  void Describe(const sim::BossState& s, sim::StateId state, const sim::EnemyState& body,
                sim::Vec2 centre, int tier, std::vector<Shape>& into);
  static sim::Vec2 Rotate(sim::Vec2 v, float degrees);
  // Free length of a ray of a circle of radius, at most limit, metres.
  float Reach(const sim::BossState& state, sim::Vec2 from, sim::Vec2 dir, float limit,
              float radius);
  std::span<const sim::Vec2> Pillars(sim::Vec2 seat);
  void TraceTelegraph(const sim::BossState& s, std::vector<Shape>& into);
  void PathPoints(const sim::TracePath& path);

  // The last simplified path: kept points and their distances along it.
  std::span<const sim::Vec2> Ahead() const noexcept { return _ahead; }
  std::span<const float> AheadAt() const noexcept { return _aheadAt; }

 private:
  bool Blocked(sim::Vec2 from, sim::Vec2 dir, float d, float radius, sim::Vec2 seat,
               std::span<const sim::Vec2> pillars, float half) const;

  std::optional<std::array<sim::Vec2, 6>> _pillarsAt;
  sim::Vec2 _pillarSeat{};
  std::vector<sim::Vec2> _ahead;
  std::vector<float> _aheadAt;
  std::vector<sim::Vec2> _dropped;
  // Lent to the polylines; only grows, reused every frame.
  std::vector<std::array<platform::Vector4, BossTelegraphs::PolyMax>> _tracePoly;
};

}  // namespace presentation

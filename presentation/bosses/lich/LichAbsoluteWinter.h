#pragma once
// Absolute Winter as the Lich draws it: while it gathers, the whole arena
// is warned but the pillar shadows' holes; when it bursts, the unsheltered
// floor glows hostile under a blast, mist and snow that never fall inside a
// shadow; and the pillar shadows themselves, which take over from the
// pillars' own cast shadows for the attack. A plain object owned by the
// Lich view, with its own painter ("LichWinter").
#include <memory>
#include <span>
#include <vector>

#include "platform/core/MathTypes.h"
#include "platform/core/Transform.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/lich/LichPillarShadows.h"
#include "presentation/looks/BossTelegraphs.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace sim {
struct AiState;
struct BossState;
}  // namespace sim

namespace presentation {

class LichAbsoluteWinter {
 public:
  using Shape = BossTelegraphs::Shape;
  static constexpr float BlastSeconds = 0.45f;
  static constexpr float FadeSeconds = 0.45f;
  static constexpr float StormFrameCap = 0.1f;

  // What the view lends: the loop whose world gives the arena's seat, the
  // holder the shadows hang under, the burst mist and the glints the snow
  // is drawn with, and whether the wind-up was seen cancelled.
  struct Lent {
    const game::GameLoop* Loop = nullptr;
    platform::Transform* Holder = nullptr;
    platform::ParticleSystem* Mist = nullptr;
    platform::ParticleSystem* Snow = nullptr;
    bool CancelSeen = false;
  };

  // The painter, made once under shapes from the footprint prototype.
  void Bind(platform::MeshRenderer* prototype, platform::Transform& shapes);
  // Absolute Winter on the shown AI state at the warning tick: the arena
  // telegraphed around the shadow holes while it gathers, the storm while it
  // bursts, and the hand-over to the pillar shadows.
  void Draw(const Lent& lent, const sim::BossState& s, const sim::AiState& shown, float tick,
            std::span<const sim::Vec2> pillars);
  // The pillar shadows behind up to six pillars away from the light, at the
  // arena's seat (see LichPillarShadows::Show).
  void ShowShadows(const Lent& lent, std::span<const sim::Vec2> pillars, sim::Vec2 light,
                   float strength);
  // The painter cleared and the shadows ended.
  void Clear();
  void Destroy();

  // A point spread evenly over the disc of 0.88 x radius about the seat.
  static sim::Vec2 StormSpot(const sim::BossState& s, float radius);
  // A circling wind about the seat that drifts a little outward; none at it.
  static platform::Vector3 Swirl(platform::Vector3 seat, platform::Vector3 point, float speed);

  LichPillarShadows& Shadows() noexcept { return _shadows; }
  const LichPillarShadows& Shadows() const noexcept { return _shadows; }
  const BossTelegraphs* Painter() const noexcept { return _painter.get(); }
  const std::vector<Shape>& Shapes() const noexcept { return _one; }
  float StormMistCarry() const noexcept { return _stormMist; }
  float StormSnowCarry() const noexcept { return _stormSnow; }
  float BlastMistCarry() const noexcept { return _blastMist; }

 private:
  // One frame of the burst: the hostile tint with its pulses, the opening
  // blast of mist and the swirling mist and snow outside the shadows.
  void Storm(const Lent& lent, const sim::BossState& s, std::span<const sim::Vec2> pillars,
             sim::Vec2 light, float halfWidth, float elapsedTicks);
  static void StormMist(platform::ParticleSystem& mist, sim::Vec2 spot, platform::Vector3 velocity,
                        float life, float size, float alpha);

  std::unique_ptr<BossTelegraphs> _painter;
  std::vector<Shape> _one;
  float _stormMist = 0.0f;
  float _stormSnow = 0.0f;
  float _blastMist = 0.0f;
  LichPillarShadows _shadows;
};

}  // namespace presentation

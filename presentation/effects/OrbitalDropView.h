#pragma once
// Enemies arriving from the sky in rooms with the orbital drop modifier: the
// falling body over the last half of the spawn warning, removed when the
// enemy is really there, and the landing shock (an expanding ring, dust, a
// kick-up and a tinted impact). It reads the world and never writes it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderTypes.h"
#include "presentation/enemies/EnemyTemplates.h"
#include "presentation/enemies/EnemyTrajectoryView.h"
#include "sim/core/SimEvent.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/EnemyKind.h"

namespace game {
class GameLoop;
}

namespace presentation {

struct EffectLibrary;

class OrbitalDropView final : public platform::Component {
 public:
  static constexpr float DropHeight = 13.0f;
  static constexpr float RingTicks = 10.0f;
  static constexpr platform::Color Shock{1.0f, 0.78f, 0.42f, 1.0f};

  struct Drop {
    platform::Ref<platform::GameObject> Body;
    sim::Vec2 Position{};
    int LiveTick = 0;
    sim::EnemyKind Kind{};
    std::optional<int> MissingSinceTick;
  };

  // How high a body falling to its live tick is at motion tick t, for a
  // warning of `warning` ticks; none in the first half of the warning.
  static std::optional<float> BodyHeight(int liveTick, float t, int warning) noexcept;
  // The landing ring at `age` ticks after the strike: radius share, alpha, width.
  struct RingLook {
    float RadiusShare = 0.0f;
    float Alpha = 0.0f;
    float Width = 0.0f;
  };
  static RingLook RingAt(float age) noexcept;

  void Show(const game::GameLoop& loop, const EnemyTemplates* templates);
  void End(int id);
  void Clear();
  void Reconcile(const game::GameLoop& loop);
  void Impact(const sim::SimEvent& landed, double tick, const EffectLibrary* effects);
  EnemyTrajectoryView* Ring(const std::string& label);

  const std::map<int, Drop>& Drops() const noexcept { return _drops; }
  int RingCount() const noexcept { return static_cast<int>(_impacts.size()); }

 protected:
  void OnDestroy() override;

 private:
  struct Landing {
    platform::Ref<EnemyTrajectoryView> View;
    platform::Vector3 Point{0.0f};
    float Radius = 0.0f;
    double StartTick = 0.0;
  };

  std::map<int, Drop> _drops;
  std::vector<int> _finished;
  std::vector<Landing> _impacts;
};

}  // namespace presentation

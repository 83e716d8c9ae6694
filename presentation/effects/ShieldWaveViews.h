#pragma once
// A shielder's shield wave: while it winds up, the swept floor is painted as
// one polygon through a telegraph painter, filling with the wind-up; once
// released, a glowing crescent ribbon rolls from the shielder to the end
// point. Both are pooled and driven every frame by the delivery view.
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Ref.h"
#include "presentation/looks/BossTelegraphs.h"
#include "presentation/looks/EffectRibbon.h"
#include "sim/core/SimEnums.h"
#include "sim/core/Vec2.h"

namespace game {
class GameLoop;
}

namespace sim {
struct EnemyDeliveryState;
struct EnemyState;
}  // namespace sim

namespace presentation {

class TelegraphView;

class ShieldWaveView final : public platform::Component {
 public:
  static constexpr int Columns = 33;
  static constexpr int Rows = 13;
  static constexpr float TrailLength = 1.2f;
  static constexpr float CrestDepth = 0.24f;
  static constexpr float OpacityGain = 1.6f;

  void Show(const sim::EnemyDeliveryState& wave, float tick);

  EffectRibbon* Ribbon() const noexcept { return _ribbon.Get(); }
  // How far the crest has come, 0..1.
  float Shown() const noexcept { return _shown; }

 private:
  std::array<platform::Vector3, Columns> _arc{};
  platform::Ref<EffectRibbon> _ribbon;
  sim::Vec2 _direction{};
  bool _hasDirection = false;
  sim::Element _element = sim::Element::None;
  bool _hasElement = false;
  float _shown = 0.0f;
};

class ShieldWaveWarningView final : public platform::Component {
 public:
  static constexpr int BoundaryCount = 35;

  void Show(const game::GameLoop& loop, const sim::EnemyState& enemy,
            const TelegraphView* prototype);
  bool Finish(bool cancelled);

  const std::array<platform::Vector3, BoundaryCount>& Boundary() const noexcept {
    return _boundary;
  }
  BossTelegraphs* Look() const noexcept { return _look.get(); }
  float Progress() const noexcept { return _progress; }

 protected:
  void OnDisable() override;

 private:
  std::array<platform::Vector3, BoundaryCount> _boundary{};
  std::vector<BossTelegraphs::Shape> _shapes;
  // The warning polygon's points, which its shape refers to.
  std::vector<platform::Vector4> _poly;
  std::unique_ptr<BossTelegraphs> _look;
  float _progress = 0.0f;
};

}  // namespace presentation

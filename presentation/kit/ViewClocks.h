#pragma once
// Small pure helpers every body view shares: AI-state clocks at the view's
// fractional render tick, turning and motion per frame, the hit-spark rate
// gate and the pickup markers' look.
#include <utility>
#include <vector>

#include "platform/core/MathTypes.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AiTypes.h"

namespace presentation {

namespace StateClock {
inline constexpr float TurnFullSeconds = 0.35f;
// -1 without an end tick; 1 for a state of no length.
float Phase(const sim::AiState& ai, float renderTick) noexcept;
float Since(const sim::AiState& ai, float renderTick) noexcept;
float Seconds(const sim::AiState& ai) noexcept;
float TurnPivot(const sim::AiState& ai, float renderTick) noexcept;
float TurnCurve(float phase) noexcept;
}  // namespace StateClock

namespace ViewMotion {
inline constexpr float TeleportSpeed = 30.0f;
// Ground-plane speed; 0 for a jump faster than TeleportSpeed.
float Speed(platform::Vector3 from, platform::Vector3 to, float deltaTime) noexcept;
// The world rotation looking along a simulation direction; the fallback for
// one shorter than about 1e-3.
platform::Quaternion Facing(sim::Vec2 direction, platform::Quaternion fallback);
// The same turning speed at any frame rate.
platform::Quaternion Turn(platform::Quaternion current, platform::Quaternion target,
                          float sharpness, float deltaTime) noexcept;
platform::Vector2 SmoothVelocity(platform::Vector2 current, platform::Vector2 sample, float seconds,
                                 float deltaTime) noexcept;
// Opposite directions give `to`, never nothing.
sim::Vec2 Between(sim::Vec2 from, sim::Vec2 to, float alpha);
}  // namespace ViewMotion

// At most one hit spark per enemy in any tenth of a second. The last spark
// of each enemy is kept in storage made once for a crowded room's enemies,
// so a fight's hits and deaths allocate nothing.
class SparkGate {
 public:
  static constexpr float GapSeconds = 0.1f;
  // As many enemies as the worst room holds at once.
  static constexpr std::size_t KeptEnemies = 128;
  SparkGate() { _last.reserve(KeptEnemies); }
  bool Allow(int enemyId, float now);
  void Forget(int enemyId);

 private:
  std::vector<std::pair<int, float>> _last;
};

namespace RunMarkerLook {
inline constexpr float ReticleDiameter = 0.8f;
inline constexpr Colour OrbColour{0.65f, 1.0f, 0.75f, 1.0f};
float ScaleFor(float diameter) noexcept;
float OrbScale() noexcept;
}  // namespace RunMarkerLook

// Interpolates a facing between ticks; player and effect views keep one each.
class TickTurn {
 public:
  sim::Vec2 At(sim::Vec2 current, int tick, float alpha);
  void Reset() noexcept { _seen = false; }

 private:
  sim::Vec2 _from{};
  sim::Vec2 _to{};
  int _tick = 0;
  bool _seen = false;
};

}  // namespace presentation

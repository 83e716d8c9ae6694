#pragma once
// The bar rules shared by the enemy panels, the player bars and the practice
// labels: when a bar shows, how its trail drains, and what is on screen.
#include "platform/core/MathTypes.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {
struct EnemyState;
struct BossState;
}  // namespace sim

namespace ui {

struct HealthBarModel {
  static constexpr float TrailDelaySeconds = 0.4f;
  static constexpr float TrailDrainPerSecond = 1.5f;
  static constexpr float HeightAboveHead = 0.4f;
  static constexpr float ScreenMargin = 0.1f;

  // Seconds since a hit are plus infinity for an enemy never hit.
  static float Alpha(float secondsSinceHit) noexcept;
  static float Alpha(sim::EnemyKind kind, float secondsSinceHit) noexcept;
  static float Alpha(sim::EnemyKind kind, float secondsSinceHit, bool tomeWindow) noexcept;
  static float Alpha(sim::EnemyKind kind, float secondsSinceHit,
                     const sim::BossState* boss) noexcept;
  static float Trail(float trail, float fill, float secondsSinceHit, float deltaTime) noexcept;
  static bool OnScreen(platform::Vector3 viewport) noexcept;
  static float Fill(const sim::EnemyState& enemy) noexcept;
  static float Ward(const sim::EnemyState& enemy) noexcept;
  static float RingFraction(int startTick, int endTick, int tick) noexcept;
};

}  // namespace ui

/*
 * Pure functions that turn enemy state and timings into numbers for drawing a bar. The Alpha
 * overloads narrow step by step, from boss to tome window to kind to time since the hit, and yield
 * 0 or 1 with no fade between. Nothing is stored, so the caller keeps the trail and passes it back
 * each frame.
 */
#include "ui/overlays/HealthBarModel.h"

#include <algorithm>
#include <cmath>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace ui {

namespace {

float Share(sim::SimScalar part, sim::SimScalar whole) noexcept {
  // A maximum of zero or less gives an empty bar instead of a division by zero.
  if (whole <= sim::SimScalar::Zero) {
    return 0.0f;
  }
  return std::clamp(sim::ToSingle(part) / sim::ToSingle(whole), 0.0f, 1.0f);
}

}  // namespace

float HealthBarModel::Alpha(float secondsSinceHit) noexcept {
  return std::isinf(secondsSinceHit) && secondsSinceHit > 0.0f ? 0.0f : 1.0f;
}

float HealthBarModel::Alpha(sim::EnemyKind kind, float secondsSinceHit) noexcept {
  if (kind == sim::EnemyKind::Dummy || kind == sim::EnemyKind::Anvil ||
      kind == sim::EnemyKind::Tome) {
    return 1.0f;
  }
  return Alpha(secondsSinceHit);
}

float HealthBarModel::Alpha(sim::EnemyKind kind, float secondsSinceHit, bool tomeWindow) noexcept {
  // Only the Tome depends on the window; inside it the kind rule shows the bar even when never
  // hit.
  if (kind == sim::EnemyKind::Tome && !tomeWindow) {
    return 0.0f;
  }
  return Alpha(kind, secondsSinceHit);
}

float HealthBarModel::Alpha(sim::EnemyKind kind, float secondsSinceHit,
                            const sim::BossState* boss) noexcept {
  return Alpha(kind, secondsSinceHit, boss != nullptr && boss->InTomeWindow());
}

float HealthBarModel::Trail(float trail, float fill, float secondsSinceHit,
                            float deltaTime) noexcept {
  if (trail <= fill) {
    return fill;
  }
  if (secondsSinceHit < TrailDelaySeconds) {
    return trail;
  }
  return std::max(fill, trail - TrailDrainPerSecond * deltaTime);
}

bool HealthBarModel::OnScreen(platform::Vector3 viewport) noexcept {
  const auto within = [](float v) { return v >= -ScreenMargin && v <= 1.0f + ScreenMargin; };
  // A point behind the camera can still have x and y in range, hence the test on z.
  return viewport.z > 0.0f && within(viewport.x) && within(viewport.y);
}

float HealthBarModel::Fill(const sim::EnemyState& enemy) noexcept {
  return Share(enemy.Health, enemy.MaxHealth);
}

// Measured against maximum health, so 25 ward and 25 health fill equal lengths; ward above the
// maximum shows as full.
float HealthBarModel::Ward(const sim::EnemyState& enemy) noexcept {
  return Share(enemy.Ward, enemy.MaxHealth);
}

// The share of time left: from 100 to 160, tick 130 gives 0.5. It stays at 1 before the start and
// 0 after the end.
float HealthBarModel::RingFraction(int startTick, int endTick, int tick) noexcept {
  if (startTick >= endTick) {
    return 0.0f;
  }
  return std::clamp(static_cast<float>(endTick - tick) / static_cast<float>(endTick - startTick),
                    0.0f, 1.0f);
}

}  // namespace ui

/*
 * Checks the arithmetic behind enemy health bars: when a bar shows, how full it is, how its trail
 * drains, whether it is on screen and how much of a timed ring remains. The functions are static
 * and keep no state, so the caller supplies the elapsed times and the previous trail value. Each
 * test feeds them boundary values, where clamping and division by zero matter.
 */
#include "ui/overlays/HealthBarModel.h"

#include <gtest/gtest.h>

#include <limits>

#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"

namespace {

using sim::EnemyKind;
using ui::HealthBarModel;

// Stands for the time since the last hit of an enemy that has not been hit.
constexpr float Never = std::numeric_limits<float>::infinity();

TEST(HealthBarModel, AlphaShowsHitEnemiesAndTheAlwaysShownKinds) {
  sim::BossState reading;
  reading.Ai.State = sim::StateId(sim::AiAttack::PageHold, sim::AiStage::Stand);
  const sim::BossState idle;
  struct Case {
    EnemyKind kind;
    float since;
    const sim::BossState* boss;
    float alpha;
  };
  // Dummy and Anvil show without any hit. A Tome depends on its boss state alone: it shows while
  // reading and stays hidden when idle or without a state, even right after a hit.
  const Case cases[] = {
      {EnemyKind::Dummy, Never, nullptr, 1.0f}, {EnemyKind::Anvil, Never, nullptr, 1.0f},
      {EnemyKind::Tome, Never, &reading, 1.0f}, {EnemyKind::Tome, 0.0f, &idle, 0.0f},
      {EnemyKind::Tome, 0.0f, nullptr, 0.0f},   {EnemyKind::Dummy, 5.0f, &idle, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(HealthBarModel::Alpha(c.kind, c.since, c.boss), c.alpha)
        << static_cast<int>(c.kind) << " " << c.since;
  }
  // Without a kind, positive infinity alone hides the bar; 1000 seconds after a hit it is still
  // fully shown.
  EXPECT_FLOAT_EQ(HealthBarModel::Alpha(Never), 0.0f);
  EXPECT_FLOAT_EQ(HealthBarModel::Alpha(1000.0f), 1.0f);
  EXPECT_FLOAT_EQ(HealthBarModel::Alpha(-Never), 1.0f);
}

TEST(HealthBarModel, TrailHoldsThenDrains) {
  // The arguments are the old trail, the fill, the time since the hit and the frame time. The
  // trail holds until 0.4 s, then loses 1.5 per second: 0.9 - 1.5 * 0.1 = 0.75. From 0.6 it would
  // reach 0.45, so the fill at 0.5 stops it.
  EXPECT_FLOAT_EQ(HealthBarModel::Trail(0.3f, 0.5f, 0.0f, 0.1f), 0.5f);  // healed: follows up
  EXPECT_FLOAT_EQ(HealthBarModel::Trail(0.9f, 0.5f, 0.39f, 0.1f), 0.9f);
  EXPECT_FLOAT_EQ(HealthBarModel::Trail(0.9f, 0.5f, 0.4f, 0.1f), 0.75f);
  EXPECT_FLOAT_EQ(HealthBarModel::Trail(0.6f, 0.5f, 1.0f, 0.1f), 0.5f);  // never below the fill
}

TEST(HealthBarModel, OnScreenWithinTheMargin) {
  // The margin of 0.1 on each side is inclusive. Depth must be above zero, as a point behind the
  // camera can still project into the view.
  const std::pair<platform::Vector3, bool> cases[] = {
      {{0.5f, 0.5f, 1.0f}, true},   {{-0.1f, 1.1f, 0.1f}, true}, {{-0.11f, 0.5f, 1.0f}, false},
      {{0.5f, 1.11f, 1.0f}, false}, {{0.5f, 0.5f, 0.0f}, false}, {{0.5f, 0.5f, -2.0f}, false},
  };
  for (const auto& [viewport, on] : cases) {
    EXPECT_EQ(HealthBarModel::OnScreen(viewport), on)
        << viewport.x << "," << viewport.y << "," << viewport.z;
  }
}

TEST(HealthBarModel, FillWardAndRingShares) {
  sim::EnemyState enemy;
  EXPECT_FLOAT_EQ(HealthBarModel::Fill(enemy), 0.0f);  // no max health
  enemy.MaxHealth = sim::FromSingle(80.0f);
  enemy.Health = sim::FromSingle(20.0f);
  enemy.Ward = sim::FromSingle(120.0f);
  // 20 / 80 = 0.25. The ward is also measured against max health, 120 / 80 = 1.5, and capped at 1.
  EXPECT_FLOAT_EQ(HealthBarModel::Fill(enemy), 0.25f);
  EXPECT_FLOAT_EQ(HealthBarModel::Ward(enemy), 1.0f);
  enemy.Health = sim::FromSingle(-5.0f);
  EXPECT_FLOAT_EQ(HealthBarModel::Fill(enemy), 0.0f);

  // The share left at 130 is (160 - 130) / (160 - 100) = 0.5, held between 0 and 1 outside the
  // span. A span of no length gives 0 instead of dividing by zero.
  EXPECT_FLOAT_EQ(HealthBarModel::RingFraction(100, 160, 130), 0.5f);
  EXPECT_FLOAT_EQ(HealthBarModel::RingFraction(100, 160, 90), 1.0f);
  EXPECT_FLOAT_EQ(HealthBarModel::RingFraction(100, 160, 200), 0.0f);
  EXPECT_FLOAT_EQ(HealthBarModel::RingFraction(160, 160, 150), 0.0f);
}

}  // namespace

/*
 * Turns a room's modifiers and an enemy's state into timing cuts and a split chance. Both timing
 * functions go through CutPercent, which takes the tier from EnrageTier and then applies haste. No
 * state is kept between calls.
 */
#include "sim/core/records/ModifierEffects.h"

#include "sim/core/SimMath.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::ModifierEffects {

namespace {

// A supporter's haste cuts at least this much.
constexpr int kHasteCutPercent = 25;

int CutPercent(const RoomSpec* current, int tick, const EnemyState& enemy) {
  int cut = Tuning::Tier(Tuning::Table(Tuning::EnrageCutPercent), EnrageTier(current, enemy));
  // Haste and Enrage do not add up; the larger cut wins. The test stands outside EnrageTier, so
  // haste still speeds up a boss, whose tier is 0.
  if (tick < enemy.HastenedEndTick) cut = SimMath::Max(cut, kHasteCutPercent);
  return cut;
}

}  // namespace

int TierOf(const RoomSpec* current, RoomModifier kind) noexcept {
  return current != nullptr ? current->TierOf(kind) : 0;
}

SimScalar BroodChance(int broodTier, int hordeTier) {
  const SimScalar split = Tuning::Tier(Tuning::Table(Tuning::BroodSplitChance), broodTier);
  const SimScalar extra =
      SimScalar(Tuning::Tier(Tuning::Table(Tuning::HordeCountPercent), hordeTier)) / 100;
  // Dividing by the larger headcount keeps the expected number of splits level: a 0.3 chance with
  // 50 percent more enemies becomes 0.2.
  return split / (SimScalar::One + extra);
}

bool IsBoss(EnemyKind kind) noexcept {
  return kind == EnemyKind::Warden || kind == EnemyKind::ForgeBoss ||
         kind == EnemyKind::CatacombBoss || kind == EnemyKind::LibraryBoss;
}

int EnrageTier(const RoomSpec* current, const EnemyState& enemy) {
  if (IsBoss(enemy.Kind)) return 0;
  int tier = 0;
  const int t = TierOf(current, RoomModifier::Enrage);
  if (t >= 1 && enemy.Health < enemy.MaxHealth * Tuning::EnrageThreshold) tier = t;
  // An Enraged elite is at the top tier in any room and at any health.
  if (enemy.Modifier == EnemyModifier::Enraged)
    tier = SimMath::Max(tier, static_cast<int>(Tuning::EnrageCutPercent.size()));
  return tier;
}

int WindUpTicks(const RoomSpec* current, int tick, const EnemyState& enemy) {
  const int own = enemy.WindUpTicks;
  const int cut = CutPercent(current, tick, enemy);
  if (cut == 0) return own;
  // With a floor of 12 ticks and a cut of 50, an own value of 20 gives 10 and is raised to 12,
  // while 8 gives 4 and stays 8.
  const int shortened = SimMath::Max(1, Tuning::Percent(own, 100 - cut));
  // Never below the floor, and a wind-up already under it is never shortened.
  return SimMath::Max(SimMath::Min(own, Tuning::Ticks(Tuning::EnrageMinWindUp)), shortened);
}

int AttackIntervalTicks(const RoomSpec* current, int tick, const EnemyState& enemy) {
  return SimMath::Max(
      1, Tuning::Percent(enemy.AttackIntervalTicks, 100 - CutPercent(current, tick, enemy)));
}

}  // namespace sim::ModifierEffects

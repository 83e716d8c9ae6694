/*
 * Answers the combat rules that differ from boss to boss, and holds the geometry shared by boss
 * bodies and the stacks around a seat. Most queries fetch the hook table for the enemy's kind and
 * call one entry, with a null entry giving the neutral answer: false, or a floor of zero. Fight
 * state lives in the world's single Boss record, so code that needs it checks that record first.
 * Attack pools are filtered from a BossDef by tier, phase and signature use. Only PushOut changes
 * the world, by moving players.
 */
#include "sim/combat/BossRules.h"

#include <cstddef>

#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
#include "sim/core/BossHooks.h"
#include "sim/core/ScalarErrors.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/BossCatalog.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HoundState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"
#include "sim/core/tuning/Tuning.h"

namespace sim::BossRules {

namespace {

// Closer than this, a player on the body's centre is pushed along +x.
constexpr SimScalar PushCentreSlack = SimScalar::FromRaw(429497);  // 0.0001
// Added to the push so the player lands clear of the contact distance, not exactly on it where
// rounding could leave an overlap.
constexpr SimScalar PushMargin = SimScalar::FromRaw(0xCCCCCD0);    // 0.05

const BossHooks& HooksOf(const EnemyState& enemy) noexcept { return BossHooks::For(enemy.Kind); }

}  // namespace

// The id must match as well as the kind, because the world holds one Boss record and another enemy
// of a boss kind must not read it. The pointer is borrowed from world.Boss.
BossState* StateOf(SimWorld& world, const EnemyState& enemy) noexcept {
  if (!Is(enemy.Kind) || world.Boss == nullptr || world.Boss->EnemyId != enemy.Id) return nullptr;
  return world.Boss.get();
}

const BossState* StateOf(const SimWorld& world, const EnemyState& enemy) noexcept {
  if (!Is(enemy.Kind) || world.Boss == nullptr || world.Boss->EnemyId != enemy.Id) return nullptr;
  return world.Boss.get();
}

// Boss is asked first, and Warden only when there is no Boss record; the two answers are never
// combined.
bool HoldsPlayers(const SimWorld& world, int t) {
  if (world.Boss != nullptr) return world.Boss->HoldsPlayers(t);
  if (world.Warden != nullptr) return world.Warden->HoldsPlayers(t);
  return false;
}

bool Invulnerable(const SimWorld& world, const EnemyState& enemy) {
  const auto invulnerable = HooksOf(enemy).Invulnerable;
  return invulnerable != nullptr && invulnerable(world, enemy);
}

bool Ignores(const SimWorld& world, const EnemyState& enemy, StatusKind status) {
  const auto ignores = HooksOf(enemy).Ignores;
  return ignores != nullptr && ignores(world, enemy, status);
}

bool IgnoresControl(const EnemyState& enemy) noexcept { return IgnoresControl(enemy.Kind); }

bool Staggered(const SimWorld& world, const EnemyState& enemy) {
  const auto staggered = HooksOf(enemy).Staggered;
  return staggered != nullptr && staggered(world, enemy);
}

bool Nullified(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  const auto nullified = HooksOf(enemy).Nullified;
  return nullified != nullptr && nullified(world, enemy, ownerId);
}

SimScalar HealthFloor(const SimWorld& world, const EnemyState& enemy) {
  const auto floor = HooksOf(enemy).HealthFloor;
  return floor != nullptr ? floor(world, enemy) : SimScalar::Zero;
}

// A positive health floor wins for every damage group. StatusFloor is consulted only for status
// damage, and only when the health floor is not positive.
SimScalar DamageFloor(const SimWorld& world, const EnemyState& enemy, DamageGroup group) {
  const SimScalar floor = HealthFloor(world, enemy);
  if (floor > SimScalar::Zero) return floor;
  if (group != DamageGroup::Status) return SimScalar::Zero;
  const auto statusFloor = HooksOf(enemy).StatusFloor;
  return statusFloor != nullptr ? statusFloor(world, enemy) : SimScalar::Zero;
}

// Phase values are shifted down by one, so the phase of value 1 gets index 0. Rising throws
// instead of yielding an index.
int PhaseIndex(BossPhase phase) {
  if (phase == BossPhase::Rising) [[unlikely]]
    detail::ThrowArgumentOutOfRange("phase", "the intro has no phase index");
  return static_cast<int>(phase) - 1;
}

AiAttack UltimateOf(EnemyKind kind) noexcept {
  switch (kind) {
    case EnemyKind::Warden:
      return AiAttack::VelmoraNova;
    case EnemyKind::ForgeBoss:
      return AiAttack::GreatForging;
    case EnemyKind::CatacombBoss:
      return AiAttack::AbsoluteWinter;
    case EnemyKind::LibraryBoss:
      return AiAttack::StormCircuit;
    default:
      return AiAttack::None;
  }
}

std::vector<BossAttack> Pool(const BossDef& def, int tier, BossPhase phase, bool signatureUsed) {
  std::vector<BossAttack> pool;
  FillPool(def, tier, phase, signatureUsed, pool);
  return pool;
}

void FillPool(const BossDef& def, int tier, BossPhase phase, bool signatureUsed,
              std::vector<BossAttack>& into) {
  // Cleared before the Rising test, so a reused vector comes back empty and not with the last
  // phase's attacks.
  into.clear();
  if (phase == BossPhase::Rising) return;
  for (const BossAttackDef& attack : def.Attacks) {
    // Both limits are inclusive: an attack with UnlockTier 2 is left out at tier 1 and allowed
    // from tier 2 on.
    if (attack.UnlockTier > tier || attack.MinPhase > phase) continue;
    if (attack.Signature && signatureUsed) continue;
    into.push_back(attack.Attack);
  }
}

void PushOut(SimWorld& world, const EnemyState& body) {
  const SimScalar r = body.Radius + Tuning::PlayerRadius;
  const std::span<const Obb> shelves = RoomSolids::Shelves(world);
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive()) continue;
    const Vec2 offset = player.Position - body.Position;
    const SimScalar distance = offset.Length();
    if (distance >= r) continue;
    // An offset this short gives no dependable direction to normalize, so a fixed one is used.
    const Vec2 direction =
        distance < PushCentreSlack ? Vec2(SimScalar::One, SimScalar::Zero) : offset.Normalized();
    // With r = 1 and distance = 0.6 the push is 0.45, which aims for a distance of 1.05.
    const Vec2 push = direction * (r + PushMargin - distance);
    player.Position =
        Collision::MoveCircle(*world.Room(), player.Position, push, Tuning::PlayerRadius, shelves);
  }
}

Vec2 StackCentre(Vec2 seat, int i) {
  // Index 0 sits at 45 degrees, index 1 at 135, a quarter turn apart on the ring.
  const SimScalar degrees = SimScalar(45) + SimScalar(90) * i;
  const SimScalar radians = degrees * (SimMath::Pi / 180);
  return seat + Vec2(SimMath::Cos(radians), SimMath::Sin(radians)) * Tuning::HoundStackRing;
}

bool StackStanding(const BossState& state, int i, int t) {
  static_cast<void>(t);  // a toppled stack stands again only when its entry is cleared
  if (i < 0 || i >= BossState::StackCount) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  // Any nonzero entry counts as down, even once its tick has passed: an entry of 500 still reads
  // as down at tick 900.
  return state.StackDownUntilTick[static_cast<std::size_t>(i)] == 0;
}

// Returns how far the ray gets before the nearest standing stack, or length if none is hit. The
// quadratic has no leading coefficient, so dir must be a unit vector.
SimScalar StackRay(const SimWorld& world, Vec2 from, Vec2 dir, SimScalar length, SimScalar radius) {
  if (world.Boss == nullptr || world.Boss->Kind != EnemyKind::LibraryBoss) return length;
  const BossState& state = *world.Boss;
  // Growing the stack by the ray's radius lets a thick ray be tested as a thin line.
  const SimScalar reach = Tuning::HoundStackRadius + radius;
  for (int i = 0; i < BossState::StackCount; ++i) {
    if (!StackStanding(state, i, world.Tick)) continue;
    const Vec2 m = from - StackCentre(state.Seat, i);
    const SimScalar b = Vec2::Dot(m, dir);
    const SimScalar c = Vec2::Dot(m, m) - reach * reach;
    // The ray starts inside or touching this stack, so nothing can be nearer.
    if (c <= SimScalar::Zero) return SimScalar::Zero;
    const SimScalar discriminant = b * b - c;
    if (discriminant < SimScalar::Zero) continue;
    // The smaller root is the entry point. Starting 10 in front of a stack with reach 2: b = -10,
    // c = 96, discriminant 4, hit = 8. A stack behind the start gives a negative hit and is passed
    // over.
    const SimScalar hit = -b - SimMath::Sqrt(discriminant);
    if (hit >= SimScalar::Zero && hit < length) length = hit;
  }
  return length;
}

}  // namespace sim::BossRules

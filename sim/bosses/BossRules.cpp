/*
 * Answers what a world's bosses allow at this moment: whether a hit counts, how low health may
 * fall, which statuses are refused, which attacks are open and where a ray meets a standing stack.
 * Most answers start from StateOf, which ties an enemy to the one BossState of the world. The
 * warden keeps its state in a record of its own, so its cases are handed to WardenRules. An enemy
 * without a matching state mostly gets the neutral answer, such as a floor of zero. Only PushOut
 * changes the world, by moving players off a body.
 */
#include "sim/bosses/BossRules.h"

#include <array>
#include <cstddef>

#include "sim/bosses/ForgeAttacks.h"
#include "sim/bosses/HoundRules.h"
#include "sim/bosses/WardenDomes.h"
#include "sim/bosses/WardenRules.h"
#include "sim/combat/Collision.h"
#include "sim/combat/RoomSolids.h"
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
// Added beyond touching distance so rounding does not leave the pair still overlapping.
constexpr SimScalar PushMargin = SimScalar::FromRaw(0xCCCCCD0);    // 0.05

// Gives null for a missing and a dead player alike, so callers need one test for both.
const PlayerState* LivingPlayer(const SimWorld& world, int id) {
  const PlayerState* player = world.FindPlayer(id);
  return player != nullptr && player->Alive() ? player : nullptr;
}

// True means the hit is cancelled. While the boss makes its stand only a living owner inside the
// dome can hurt it; exactly on the radius still counts as inside.
bool OutsideTheDome(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  if (enemy.Kind != EnemyKind::CatacombBoss) return false;
  const BossState* state = StateOf(world, enemy);
  if (state == nullptr || !state->Standing()) return false;
  const PlayerState* player = LivingPlayer(world, ownerId);
  return player == nullptr || Vec2::Distance(player->Position, enemy.Position) > Tuning::LichStandDomeRadius;
}

// Like the dome, an owner who is dead or gone counts as outside the arc, so hits that outlive
// their owner do nothing here.
bool OutsideTheBackCone(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  if (enemy.Kind != EnemyKind::ForgeBoss) return false;
  const BossState* state = StateOf(world, enemy);
  if (state == nullptr || !state->BackConeOnly()) return false;
  const PlayerState* player = LivingPlayer(world, ownerId);
  return player == nullptr || !ForgeAttacks::InBackArc(*state, enemy, player->Position);
}

// Position plays no part: the owner only has to exist, even dead, and the domes have to be open.
bool OutsideTheHold(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  if (enemy.Kind != EnemyKind::Warden || world.Warden == nullptr || !world.Warden->InHold()) return false;
  return world.FindPlayer(ownerId) == nullptr || !WardenDomes::Open(*world.Warden);
}

// The tome window swaps the targets. While it is open tomes take hits and the library boss does
// not; while it is closed it is the other way round.
bool OutsideThePages(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  if (enemy.Kind == EnemyKind::Tome) {
    const bool window = world.Boss != nullptr && world.Boss->InTomeWindow();
    return !(window && world.FindPlayer(ownerId) != nullptr);
  }
  if (enemy.Kind == EnemyKind::LibraryBoss) {
    const BossState* state = StateOf(world, enemy);
    return state != nullptr && state->InTomeWindow();
  }
  return false;
}

bool IsWardenBody(const SimWorld& world, const EnemyState& enemy) {
  return enemy.Kind == EnemyKind::Warden && world.Warden != nullptr && world.Warden->EnemyId == enemy.Id;
}

}  // namespace

// The id is compared as well as the kind, so another enemy of a boss kind does not pick up this
// boss's state.
BossState* StateOf(SimWorld& world, const EnemyState& enemy) noexcept {
  if (!Is(enemy.Kind) || world.Boss == nullptr || world.Boss->EnemyId != enemy.Id) return nullptr;
  return world.Boss.get();
}

const BossState* StateOf(const SimWorld& world, const EnemyState& enemy) noexcept {
  if (!Is(enemy.Kind) || world.Boss == nullptr || world.Boss->EnemyId != enemy.Id) return nullptr;
  return world.Boss.get();
}

// The warden is asked only when the world has no Boss record.
bool HoldsPlayers(const SimWorld& world, int t) {
  if (world.Boss != nullptr) return world.Boss->HoldsPlayers(t);
  if (world.Warden != nullptr) return world.Warden->HoldsPlayers(t);
  return false;
}

bool Invulnerable(const SimWorld& world, const EnemyState& enemy) {
  if (enemy.Kind == EnemyKind::Warden) return WardenRules::Invulnerable(world, enemy);
  const BossState* state = StateOf(world, enemy);
  return state != nullptr && state->Untouchable(world.Tick);
}

bool Ignores(const SimWorld& world, const EnemyState& enemy, StatusKind status) {
  if (enemy.Kind == EnemyKind::Warden) return WardenRules::Ignores(world, enemy, status);
  if (!Is(enemy.Kind)) return false;
  // Blind and Freeze are refused at all times, even by a boss kind with no matching state; other
  // statuses are refused only while it is invulnerable.
  return status == StatusKind::Blind || status == StatusKind::Freeze || Invulnerable(world, enemy);
}

bool IgnoresControl(const EnemyState& enemy) noexcept { return IgnoresControl(enemy.Kind); }

bool Staggered(const SimWorld& world, const EnemyState& enemy) {
  if (enemy.Kind == EnemyKind::Warden) return WardenRules::Staggered(world, enemy);
  const BossState* state = StateOf(world, enemy);
  return state != nullptr && state->Staggered(world.Tick);
}

// Each test starts with its own enemy kinds and these do not overlap, so at most one can cancel a
// given hit and their order does not affect the result.
bool Nullified(const SimWorld& world, const EnemyState& enemy, int ownerId) {
  return OutsideTheDome(world, enemy, ownerId) || OutsideTheBackCone(world, enemy, ownerId) ||
         OutsideTheHold(world, enemy, ownerId) || OutsideThePages(world, enemy, ownerId);
}

// The health a boss cannot be brought below in its present phase, so one large hit cannot skip a
// phase. With 1000 maximum health and a line of 0.6, phase One stops at 600. Phase Three has no
// line and falls through to DeathFloor, which depends on whether the ultimate is done.
SimScalar HealthFloor(const SimWorld& world, const EnemyState& enemy) {
  if (enemy.Kind == EnemyKind::Warden) return WardenRules::HealthFloor(world, enemy);
  const BossState* state = StateOf(world, enemy);
  if (state == nullptr) return SimScalar::Zero;
  SimScalar line = SimScalar::Zero;
  switch (state->Phase) {
    case BossPhase::Rising: return SimScalar::Zero;
    case BossPhase::One: line = enemy.MaxHealth * Tuning::PhaseLine2; break;
    case BossPhase::Two: line = enemy.MaxHealth * Tuning::PhaseLine3; break;
    case BossPhase::Three: break;
  }
  if (line > SimScalar::Zero) return line;
  return WardenRules::DeathFloor(state->Encounter, PhaseIndex(state->Phase), state->UltimateDone);
}

SimScalar DamageFloor(const SimWorld& world, const EnemyState& enemy, DamageGroup group) {
  const SimScalar floor = HealthFloor(world, enemy);
  // A floor above zero holds for every damage group; only when there is none does status damage
  // get a floor of its own.
  if (floor > SimScalar::Zero) return floor;
  if (group != DamageGroup::Status) return SimScalar::Zero;
  // Rising is ruled out before PhaseIndex is called, because that throws for it.
  if (const BossState* state = StateOf(world, enemy); state != nullptr && state->Phase != BossPhase::Rising)
    return WardenRules::DamageFloor(state->Encounter, PhaseIndex(state->Phase), group);
  if (IsWardenBody(world, enemy) && world.Warden->Phase != WardenPhase::Rising)
    return WardenRules::DamageFloor(world.Warden->Encounter, WardenRules::PhaseIndex(world.Warden->Phase), group);
  return SimScalar::Zero;
}

// Callers must exclude Rising first; the later phases are shifted down by one.
int PhaseIndex(BossPhase phase) {
  if (phase == BossPhase::Rising) [[unlikely]]
    detail::ThrowArgumentOutOfRange("phase", "the intro has no phase index");
  return static_cast<int>(phase) - 1;
}

AiAttack UltimateOf(EnemyKind kind) noexcept {
  switch (kind) {
    case EnemyKind::Warden: return AiAttack::VelmoraNova;
    case EnemyKind::ForgeBoss: return AiAttack::GreatForging;
    case EnemyKind::CatacombBoss: return AiAttack::AbsoluteWinter;
    case EnemyKind::LibraryBoss: return AiAttack::StormCircuit;
    default: return AiAttack::None;
  }
}

// Keeps the order of the definition's attack list. An attack is left out while its tier is locked,
// before its first phase, or once the signature has been used if it is one. The intro yields an
// empty pool, so callers must cope with that.
std::vector<BossAttack> Pool(const BossDef& def, int tier, BossPhase phase, bool signatureUsed) {
  std::vector<BossAttack> pool;
  if (phase == BossPhase::Rising) return pool;
  for (const BossAttackDef& attack : def.Attacks) {
    if (attack.UnlockTier > tier || attack.MinPhase > phase) continue;
    if (attack.Signature && signatureUsed) continue;
    pool.push_back(attack.Attack);
  }
  return pool;
}

void PushOut(SimWorld& world, const EnemyState& body) {
  const SimScalar r = body.Radius + Tuning::PlayerRadius;
  std::span<const Obb> shelves = RoomSolids::Empty;
  if (world.Boss != nullptr && world.Boss->Kind == EnemyKind::LibraryBoss) {
    // StackStanding throws past StackCount, so RackCount must not be larger than it.
    std::array<bool, HoundState::RackCount> standing{};
    for (int i = 0; i < HoundState::RackCount; ++i)
      standing[static_cast<std::size_t>(i)] = StackStanding(*world.Boss, i, world.Tick);
    shelves = RoomSolids::Shelves(standing, world.Boss->Seat, HoundRules::RackFootprint);
  }
  for (std::size_t i = 0; i < world.Players.size(); ++i) {
    PlayerState& player = *world.Players[i];
    if (!player.Alive()) continue;
    const Vec2 offset = player.Position - body.Position;
    const SimScalar distance = offset.Length();
    if (distance >= r) continue;
    // An offset of almost zero has no usable direction to normalise, so a fixed one is taken.
    const Vec2 direction = distance < PushCentreSlack ? Vec2(SimScalar::One, SimScalar::Zero) : offset.Normalized();
    // With radii adding up to 2 and the player at 1.5, the push is 0.55, ending 0.05 clear of the
    // body.
    const Vec2 push = direction * (r + PushMargin - distance);
    // Goes through the collision move instead of setting the position, so walls and standing
    // shelves still stop a pushed player.
    player.Position = Collision::MoveCircle(*world.Room(), player.Position, push, Tuning::PlayerRadius, shelves);
  }
}

Vec2 StackCentre(Vec2 seat, int i) {
  // Stacks sit on the diagonals around the seat: 45 degrees for i = 0, 135 for i = 1 and so on.
  const SimScalar degrees = SimScalar(45) + SimScalar(90) * i;
  const SimScalar radians = degrees * (SimMath::Pi / 180);
  return seat + Vec2(SimMath::Cos(radians), SimMath::Sin(radians)) * Tuning::HoundStackRing;
}

bool StackStanding(const BossState& state, int i, int t) {
  static_cast<void>(t);  // a toppled stack stands again only when its entry is cleared
  if (i < 0 || i >= BossState::StackCount) [[unlikely]]
    detail::ThrowIndexOutOfRange();
  return state.StackDownUntilTick[static_cast<std::size_t>(i)] == 0;
}

// Shortens a ray to the first standing stack it meets, or returns `length` unchanged. `dir` must
// have unit length, as the quadratic leaves out its squared term. Starting 10 away and heading
// straight at a stack with reach 2: b is -10, c is 96, the discriminant is 4 and the hit is at 8.
SimScalar StackRay(const SimWorld& world, Vec2 from, Vec2 dir, SimScalar length, SimScalar radius) {
  if (world.Boss == nullptr || world.Boss->Kind != EnemyKind::LibraryBoss) return length;
  const BossState& state = *world.Boss;
  // Widening the stack by the ray's radius lets a thick ray be treated as a thin line.
  const SimScalar reach = Tuning::HoundStackRadius + radius;
  for (int i = 0; i < BossState::StackCount; ++i) {
    if (!StackStanding(state, i, world.Tick)) continue;
    const Vec2 m = from - StackCentre(state.Seat, i);
    const SimScalar b = Vec2::Dot(m, dir);
    const SimScalar c = Vec2::Dot(m, m) - reach * reach;
    // The start already touches or overlaps a stack, so nothing gets through, even when the ray
    // points away from it.
    if (c <= SimScalar::Zero) return SimScalar::Zero;
    const SimScalar discriminant = b * b - c;
    if (discriminant < SimScalar::Zero) continue;
    const SimScalar hit = -b - SimMath::Sqrt(discriminant);
    // A negative hit lies behind the start. Lowering `length` as the loop goes leaves the nearest
    // stack, whatever their order.
    if (hit >= SimScalar::Zero && hit < length) length = hit;
  }
  return length;
}

}  // namespace sim::BossRules

/*
 * Connects the Warden to the general boss code by filling a table of hooks and registering it
 * under its enemy kind. Most hooks point straight at the system and rules functions; the small
 * adapters here fit differing signatures or look up the Warden's state in the world first. The
 * flame sweep's cover test is registered separately, by cover kind.
 */
#include "sim/bosses/warden/WardenFight.h"

#include "sim/bosses/common/FightMachine.h"
#include "sim/bosses/warden/WardenAttacks.h"
#include "sim/bosses/warden/WardenDomes.h"
#include "sim/bosses/warden/WardenMachine.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/bosses/warden/WardenSystem.h"
#include "sim/core/BossHooks.h"
#include "sim/core/SimMath.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/core/records/EnemyState.h"

namespace sim::WardenFight {

namespace {

void Begin(SimWorld& world, EnemyKind, int floor, Vec2 seat, int encounter) {
  WardenSystem::BeginEncounter(world, floor, seat, encounter);
}

// Dereferences the Warden's state unchecked, so that state must already be back in the world when
// this hook runs.
void Restored(SimWorld& world) { WardenSystem::Reserve(*world.Warden); }

void Damaged(SimWorld& world, EnemyState& body, SimScalar lost, DamageGroup group, int) {
  WardenSystem::Fill(world, body, lost, group);
}

// During the rift hold only a player's hit counts, and only once every dome is held.
bool Nullified(const SimWorld& world, const EnemyState&, int ownerId) {
  // Outside a hold this hook blocks nothing.
  if (world.Warden == nullptr || !world.Warden->InHold()) return false;
  return world.FindPlayer(ownerId) == nullptr || !WardenDomes::Open(*world.Warden);
}

// Returns zero, meaning no floor, for any enemy other than the current Warden and while it is
// still rising.
SimScalar StatusFloor(const SimWorld& world, const EnemyState& enemy) {
  const WardenState* s = world.Warden.get();
  if (s == nullptr || s->EnemyId != enemy.Id || s->Phase == WardenPhase::Rising)
    return SimScalar::Zero;
  return WardenRules::DamageFloor(s->Encounter, WardenRules::PhaseIndex(s->Phase),
                                  DamageGroup::Status);
}

// Samples along the body no farther apart than its radius.
bool CoversFlameSweep(const EnemyAttackDecl& decl, const Capsule& body, Vec2& contact) {
  const Vec2 d = body.B - body.A;
  // The lower bound keeps the division below from hitting zero for a body without a radius.
  const SimScalar step = SimMath::Max(body.Radius, SimScalar::FromRaw(0x199999A0));  // 0.1
  const int n = static_cast<int>(d.Length() / step);
  // Takes n + 2 samples, both ends included. A length of 2.5 with radius 1 gives n = 2 and points
  // at 0, 1/3, 2/3 and 1, about 0.83 apart. A body of zero length tests A twice.
  for (int i = 0; i <= n + 1; ++i) {
    const Vec2 point = body.A + d * (SimScalar(i) / SimScalar(n + 1));
    if (WardenAttacks::InFlameSweep(decl.Facing, point - decl.Origin, body.Radius, decl.Gap)) {
      // The contact is the first covered sample counted from A, and it is left untouched when
      // nothing is covered.
      contact = point;
      return true;
    }
  }
  return false;
}

}  // namespace

void Register() {
  BossHooks hooks;
  hooks.Begin = Begin;
  hooks.End = WardenSystem::End;
  hooks.Restored = Restored;
  hooks.Machine = FightMachine<WardenMachine::Build>;
  hooks.Damaged = Damaged;
  hooks.Invulnerable = WardenRules::Invulnerable;
  hooks.Ignores = WardenRules::Ignores;
  hooks.Staggered = WardenRules::Staggered;
  hooks.Nullified = Nullified;
  hooks.HealthFloor = WardenRules::HealthFloor;
  hooks.StatusFloor = StatusFloor;
  hooks.ShotFlew = WardenSystem::ShardFlew;
  hooks.ShotEnded = WardenSystem::ShardEnded;
  BossHooks::Register(EnemyKind::Warden, hooks);
  BossHooks::RegisterCover(CoverKind::FlameSweep, CoversFlameSweep);
}

}  // namespace sim::WardenFight

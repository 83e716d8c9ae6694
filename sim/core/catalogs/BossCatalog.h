#pragma once
// The three element bosses, each guarding the boss room of one theme. The
// Rift Warden has no entry: its figures are Tuning values.
#include <string_view>
#include <vector>

#include "sim/core/SimEnums.h"
#include "sim/core/SimScalar.h"
#include "sim/core/ids/BossEnums.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim {

struct BossAttackDef {
  constexpr BossAttackDef(BossAttack attack, int unlockTier, BossPhase minPhase,
                          bool signature) noexcept
      : Attack(attack), UnlockTier(unlockTier), MinPhase(minPhase), Signature(signature) {}

  BossAttack Attack = BossAttack::None;
  int UnlockTier = 1;  // lowest boss tier (1 to 3) that uses it
  BossPhase MinPhase = BossPhase::One;
  bool Signature = false;  // the boss's ultimate attack
};

struct BossDef {
  EnemyKind Kind = EnemyKind::ForgeBoss;
  RoomTheme Theme = RoomTheme::Sanctum;
  sim::Element Element = sim::Element::None;
  std::string_view Key;  // "forge", "catacomb", "library"
  SimScalar Radius;
  SimScalar Speed;
  SimScalar TurnDegrees;      // deg/s
  SimScalar WalkConeDegrees;  // deg
  SimScalar WalkTurnDegrees;  // deg/s
  BossStaggerTrigger Stagger = BossStaggerTrigger::OverheatBackArc;
  std::vector<BossAttackDef> Attacks;
};

namespace BossCatalog {

// The first entry of that kind; def is nullptr when there is none.
bool TryGet(EnemyKind kind, const BossDef*& def);
// Throws ArgumentOutOfRangeException ("kind") when there is no entry, the
// Warden included.
const BossDef& Get(EnemyKind kind);

// The Warden and the three element bosses.
constexpr bool IsShipped(EnemyKind kind) noexcept {
  return kind == EnemyKind::Warden || kind == EnemyKind::ForgeBoss ||
         kind == EnemyKind::CatacombBoss || kind == EnemyKind::LibraryBoss;
}

// The Warden for Sanctum; throws ArgumentOutOfRangeException ("theme") for a
// theme without a boss.
EnemyKind ForTheme(RoomTheme theme);
// The entry's position, or -1 when the kind has none.
int Index(EnemyKind kind);
// Throws IndexOutOfRangeException outside 0 to 2.
EnemyKind AtIndex(int index);

}  // namespace BossCatalog

}  // namespace sim

/*
 * Keeps a table of three boss definitions, built on the first lookup and unchanged afterwards, and
 * searches it by kind, theme or position. The pointers and references it hands out lead straight
 * into that table, so callers may keep them while the process runs. The Warden has no row:
 * ForTheme names it as the Sanctum boss, while Get throws for it and Index gives -1.
 */
#include "sim/core/catalogs/BossCatalog.h"

#include <array>
#include <string>

#include "sim/core/Errors.h"
#include "sim/core/tuning/Tuning.h"

namespace sim {

namespace {

using Atk = BossAttack;
using Ph = BossPhase;

// The common case: usable from tier 1 and phase One, and not a signature attack. Entries that
// differ are written out in full in the table.
constexpr BossAttackDef Early(BossAttack attack) noexcept { return {attack, 1, Ph::One, false}; }

std::array<BossDef, 3> Build() {
  namespace T = Tuning;
  // The braces fill BossDef in member order, so inserting or moving a member there shifts the
  // values after it. Row order is the numbering that Index and AtIndex share: ForgeBoss 0,
  // CatacombBoss 1, LibraryBoss 2.
  return {{
      {EnemyKind::ForgeBoss,
       RoomTheme::Forge,
       Element::Fire,
       "forge",
       T::ForgeBodyRadius,
       T::ForgeWalkSpeed,
       T::ForgeTurnDegrees,
       T::ForgeWalkConeDegrees,
       T::ForgeWalkTurnDegrees,
       BossStaggerTrigger::OverheatBackArc,
       {Early(Atk::HammerSlam),
        Early(Atk::Stomp),
        Early(Atk::ForgeSweep),
        Early(Atk::SlagPour),
        Early(Atk::AnvilToss),
        Early(Atk::FurnaceVent),
        {Atk::GreatForging, 3, Ph::Three, true}}},
      {EnemyKind::CatacombBoss,
       RoomTheme::Catacomb,
       Element::Frost,
       "catacomb",
       T::LichBodyRadius,
       T::LichGlideSpeed,
       T::LichTurnDegrees,
       0,
       0,
       BossStaggerTrigger::Stand,
       {Early(Atk::IceSpearVolley),
        Early(Atk::RimeSpiral),
        Early(Atk::FrostTornado),
        Early(Atk::RimeTrace),
        Early(Atk::PillarWeb),
        Early(Atk::RimeWall),
        {Atk::AbsoluteWinter, 3, Ph::Three, true}}},
      {EnemyKind::LibraryBoss,
       RoomTheme::Library,
       Element::Storm,
       "library",
       T::HoundBodyRadius,
       T::HoundLopeSpeed,
       T::HoundTurnDegrees,
       0,
       0,
       BossStaggerTrigger::Tomes,
       {Early(Atk::ThunderCharge), Early(Atk::HoundBite), Early(Atk::ChargedSwipe),
        Early(Atk::Cutoff), Early(Atk::ThunderHowl), Early(Atk::BoltLines), Early(Atk::DoubleBack),
        Early(Atk::ChainLash)}},
  }};
}

const std::array<BossDef, 3>& Defs() {
  static const std::array<BossDef, 3> defs = Build();
  return defs;
}

}  // namespace

bool BossCatalog::TryGet(EnemyKind kind, const BossDef*& def) {
  for (const BossDef& entry : Defs()) {
    if (entry.Kind == kind) {
      def = &entry;
      return true;
    }
  }
  def = nullptr;
  return false;
}

const BossDef& BossCatalog::Get(EnemyKind kind) {
  const BossDef* def = nullptr;
  if (!TryGet(kind, def)) {
    throw ArgumentOutOfRangeException("kind", ToString(kind),
                                      "no element boss definition for this kind");
  }
  return *def;
}

EnemyKind BossCatalog::ForTheme(RoomTheme theme) {
  // Has to come before the scan: no row carries the Sanctum theme, so the loop would end in the
  // throw.
  if (theme == RoomTheme::Sanctum) return EnemyKind::Warden;
  for (const BossDef& def : Defs()) {
    if (def.Theme == theme) return def.Kind;
  }
  throw ArgumentOutOfRangeException("theme", ToString(theme), "no boss for this theme");
}

// Inverse of AtIndex for the three rows. The Warden passes IsShipped yet gives -1 here, and
// AtIndex throws on -1, so test the result before passing it on.
int BossCatalog::Index(EnemyKind kind) {
  const auto& defs = Defs();
  for (std::size_t i = 0; i < defs.size(); ++i) {
    if (defs[i].Kind == kind) return static_cast<int>(i);
  }
  return -1;
}

EnemyKind BossCatalog::AtIndex(int index) {
  const auto& defs = Defs();
  if (index < 0 || static_cast<std::size_t>(index) >= defs.size()) throw IndexOutOfRangeException();
  return defs[static_cast<std::size_t>(index)].Kind;
}

}  // namespace sim

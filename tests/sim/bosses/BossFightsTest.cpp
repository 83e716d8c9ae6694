#include "sim/bosses/BossFights.h"

#include <gtest/gtest.h>

#include "sim/core/BossHooks.h"
#include "sim/core/records/EnemyAttackDecl.h"
#include "sim/enemies/AiMachines.h"

namespace sim {
namespace {

// A fight that forgets a hook gets the plain answer silently, so every entry
// the layers below rely on is checked here.
TEST(RegisterBossFights, PlugsInEveryFight) {
  RegisterBossFights();
  RegisterBossFights();  // a second call changes nothing
  for (const EnemyKind kind :
       {EnemyKind::Warden, EnemyKind::ForgeBoss, EnemyKind::CatacombBoss, EnemyKind::LibraryBoss}) {
    SCOPED_TRACE(ToString(kind));
    const BossHooks& h = BossHooks::For(kind);
    EXPECT_TRUE(h.Begin && h.End && h.Machine && h.Damaged && h.Invulnerable && h.Ignores &&
                h.Staggered && h.Nullified && h.HealthFloor && h.StatusFloor);
    EXPECT_TRUE(AiMachines::Exists(kind));
    EXPECT_EQ(&AiMachines::For(kind), &h.Machine());
    EXPECT_EQ(h.Row != nullptr,
              kind != EnemyKind::Warden);  // BossState holds the element bosses only
  }
  EXPECT_TRUE(BossHooks::For(EnemyKind::LibraryBoss).Shelves != nullptr);
  EXPECT_TRUE(BossHooks::For(EnemyKind::CatacombBoss).Walls != nullptr);
  EXPECT_TRUE(BossHooks::For(EnemyKind::Warden).ShotFlew &&
              BossHooks::For(EnemyKind::CatacombBoss).ShotFlew);
  EXPECT_TRUE(BossHooks::For(EnemyKind::Tome).Damaged && BossHooks::For(EnemyKind::Tome).Nullified);
  EXPECT_NE(BossHooks::Cover(CoverKind::FlameSweep), nullptr);
  EXPECT_NE(BossHooks::Cover(CoverKind::ArenaMinusShadows), nullptr);
}

}  // namespace
}  // namespace sim

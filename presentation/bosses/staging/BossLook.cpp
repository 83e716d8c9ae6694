#include "presentation/bosses/staging/BossLook.h"

namespace presentation::BossLook {

std::string_view Name(sim::EnemyKind kind) noexcept {
  switch (kind) {
    case sim::EnemyKind::ForgeBoss:
      return "The Foundry Colossus";
    case sim::EnemyKind::CatacombBoss:
      return "The Rime Lich";
    case sim::EnemyKind::LibraryBoss:
      return "The Tome Hound";
    default:
      return "The Rift Warden";
  }
}

float Scale(sim::EnemyKind kind) noexcept {
  switch (kind) {
    case sim::EnemyKind::ForgeBoss:
      return 3.375f;
    case sim::EnemyKind::CatacombBoss:
      return 3.0f;
    default:
      return 1.0f;
  }
}

float HeadHeight(sim::EnemyKind kind) noexcept {
  switch (kind) {
    case sim::EnemyKind::ForgeBoss:
      return 5.4f;
    case sim::EnemyKind::CatacombBoss:
      return 5.3f;
    case sim::EnemyKind::LibraryBoss:
      return 4.2f;
    default:
      return 1.6f;
  }
}

}  // namespace presentation::BossLook

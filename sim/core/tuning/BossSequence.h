#pragma once
// The lengths of a boss's opening: the rift opens, the body emerges, the rift
// closes, the intro pose.
#include "sim/core/ids/AiTypes.h"
#include "sim/core/ids/EnemyKind.h"

namespace sim::BossSequence {

// The Warden and the three element bosses.
constexpr bool Applies(EnemyKind kind) noexcept {
  return kind == EnemyKind::Warden || kind == EnemyKind::ForgeBoss ||
         kind == EnemyKind::CatacombBoss || kind == EnemyKind::LibraryBoss;
}

// The four stages of the opening.
constexpr bool IsOpeningStage(AiStage stage) noexcept {
  return stage == AiStage::RiftOpening || stage == AiStage::Emerging || stage == AiStage::Intro ||
         stage == AiStage::RiftClosing;
}

// Fails with ArgumentOutOfRangeException ("stage") for any other stage.
int OpeningTicks(AiStage stage);

}  // namespace sim::BossSequence

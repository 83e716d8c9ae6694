#pragma once
// What every boss view and the HUD share about a boss kind's look: its
// title, its model scale and the height of its head.
#include <string_view>

#include "sim/core/catalogs/EnemyKind.h"

namespace presentation::BossLook {

// "The Rift Warden" for any kind that is not an element boss.
std::string_view Name(sim::EnemyKind kind) noexcept;
float Scale(sim::EnemyKind kind) noexcept;
float HeadHeight(sim::EnemyKind kind) noexcept;

}  // namespace presentation::BossLook

#pragma once
// The machine of every enemy kind, built once per process on first use and
// shared read-only by every simulation; a boss fight provides its own
// (BossHooks).
#include <array>

#include "sim/core/catalogs/EnemyKind.h"
#include "sim/enemies/AiMachine.h"

namespace sim::AiMachines {

// The regular kinds, in the order their machines are built.
inline constexpr std::array<EnemyKind, 12> RegularKinds{
    EnemyKind::Runner,   EnemyKind::SmallRunner, EnemyKind::Bruiser, EnemyKind::Spitter,
    EnemyKind::Shielder, EnemyKind::Leaper,      EnemyKind::Charger, EnemyKind::Dummy,
    EnemyKind::Anvil,    EnemyKind::Bombardier,  EnemyKind::Mender,  EnemyKind::Tome,
};

// Fails with InvalidOperationException when the kind has no machine. The
// reference stays valid for the life of the process.
const AiMachine& For(EnemyKind kind);
bool Exists(EnemyKind kind);

}  // namespace sim::AiMachines

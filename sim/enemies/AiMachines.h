#pragma once
// The machine of every enemy kind, built once per process on first use and
// shared read-only by every simulation; a boss fight provides its own
// (BossHooks).
#include <array>
#include <cstddef>

#include "sim/core/EnumFlags.h"
#include "sim/core/ids/EnemyKind.h"
#include "sim/enemies/AiMachine.h"

namespace sim::AiMachines {

// The regular kinds, in the order their machines are built.
inline constexpr std::array<EnemyKind, 12> RegularKinds{
    EnemyKind::Runner,   EnemyKind::SmallRunner, EnemyKind::Bruiser, EnemyKind::Spitter,
    EnemyKind::Shielder, EnemyKind::Leaper,      EnemyKind::Charger, EnemyKind::Dummy,
    EnemyKind::Anvil,    EnemyKind::Bombardier,  EnemyKind::Mender,  EnemyKind::Tome,
};

namespace detail {

// The regular machines by kind value as plain pointers, null for the others.
using Regulars = std::array<const AiMachine*, EnemyKinds::StorageCount>;
Regulars BuildRegulars();
const AiMachine& ForOther(EnemyKind kind);

// Inline, behind one first-use guard: every enemy asks for its machine every
// tick.
inline const Regulars& RegularMachines() {
  static const Regulars table = BuildRegulars();
  return table;
}

}  // namespace detail

// Fails with InvalidOperationException when the kind has no machine. The
// reference stays valid for the life of the process.
inline const AiMachine& For(EnemyKind kind) {
  const auto value = ToUnderlying(kind);
  if (value >= 0 && value < EnemyKinds::StorageCount) {
    if (const AiMachine* regular = detail::RegularMachines()[static_cast<std::size_t>(value)])
      return *regular;
  }
  return detail::ForOther(kind);
}
bool Exists(EnemyKind kind);
// Builds the regular machines now, so that no tick pays for their first use.
void Prepare();

}  // namespace sim::AiMachines

/*
 * Holds one table entry of hooks per storable enemy kind; Register writes it, and For and Find
 * read it, differing only in how they answer a kind without a module.
 */
#include "sim/bosses/common/BossModule.h"

#include <array>
#include <cstddef>
#include <string>

#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"

namespace sim {

namespace {

// Filled once at start-up, before any world steps, and only read after.
std::array<BossModule, EnemyKinds::StorageCount>& Table() {
  static std::array<BossModule, EnemyKinds::StorageCount> table{};
  return table;
}

bool Stored(EnemyKind kind) noexcept {
  const auto value = ToUnderlying(kind);
  return value >= 0 && value < EnemyKinds::StorageCount;
}

}  // namespace

const BossModule& BossModule::For(EnemyKind kind) {
  // A set Condition is what marks an entry as registered. A module stored without one is treated
  // as absent by both lookups, whatever other hooks it has.
  if (!Stored(kind) || Table()[static_cast<std::size_t>(ToUnderlying(kind))].Condition == nullptr)
      [[unlikely]]
    throw InvalidOperationException(ToString(kind) + " has no attack module");
  return Table()[static_cast<std::size_t>(ToUnderlying(kind))];
}

const BossModule* BossModule::Find(EnemyKind kind) noexcept {
  if (!Stored(kind)) return nullptr;
  const BossModule& module = Table()[static_cast<std::size_t>(ToUnderlying(kind))];
  return module.Condition != nullptr ? &module : nullptr;
}

// The entry is copied, and pointers handed out by Find stay valid because the table never moves.
void BossModule::Register(EnemyKind kind, const BossModule& module) {
  if (!Stored(kind)) [[unlikely]]
    throw ArgumentOutOfRangeException("kind", ToString(kind), "not an enemy kind");
  Table()[static_cast<std::size_t>(ToUnderlying(kind))] = module;
}

}  // namespace sim

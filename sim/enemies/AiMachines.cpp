/*
 * Owns the regular kinds' machines in one registry and finds a machine for any kind, asking the
 * boss hooks when the registry has none. The header's fast path reads a table of plain pointers
 * copied from that registry, and ForOther serves the kinds that table leaves null.
 */
#include "sim/enemies/AiMachines.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "sim/core/BossHooks.h"
#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"
#include "sim/enemies/EnemyMachines.h"

namespace sim::AiMachines {

namespace {

using Registry = std::array<std::shared_ptr<const AiMachine>, EnemyKinds::StorageCount>;

// The regular kinds only: each boss fight keeps its own machine.
Registry Build() {
  Registry byKind{};
  for (const EnemyKind kind : RegularKinds)
    byKind[static_cast<std::size_t>(ToUnderlying(kind))] =
        std::make_shared<const AiMachine>(EnemyMachines::Build(kind));
  return byKind;
}

const Registry& ByKind() {
  // Built by the first call, and the language makes concurrent first callers wait. The registry
  // owns the machines, so the pointers handed out rely on it staying alive and unchanged.
  static const Registry registry = Build();
  return registry;
}

const AiMachine* Find(EnemyKind kind) {
  const auto value = ToUnderlying(kind);
  // Checked before indexing, since the value may be negative or past the array.
  if (value < 0 || value >= EnemyKinds::StorageCount) return nullptr;
  if (const AiMachine* regular = ByKind()[static_cast<std::size_t>(value)].get()) return regular;
  const auto boss = BossHooks::For(kind).Machine;
  return boss != nullptr ? &boss() : nullptr;
}

}  // namespace

namespace detail {

Regulars BuildRegulars() {
  Regulars byKind{};
  for (std::size_t k = 0; k < byKind.size(); ++k) byKind[k] = ByKind()[k].get();
  return byKind;
}

const AiMachine& ForOther(EnemyKind kind) {
  const AiMachine* machine = Find(kind);
  if (machine == nullptr) [[unlikely]]
    throw InvalidOperationException(ToString(kind) + " has no state machine yet");
  return *machine;
}

}  // namespace detail

bool Exists(EnemyKind kind) { return Find(kind) != nullptr; }

void Prepare() { (void)detail::RegularMachines(); }

}  // namespace sim::AiMachines

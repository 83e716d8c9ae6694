#include "sim/enemies/AiMachines.h"

#include <cstddef>
#include <memory>
#include <string>

#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"
#include "sim/enemies/EnemyMachines.h"
#include "sim/bosses/warden/WardenMachine.h"
#include "sim/bosses/hound/LibraryMachine.h"
#include "sim/bosses/lich/LichMachine.h"
#include "sim/bosses/forge/ForgeMachine.h"

namespace sim::AiMachines {

namespace {

using Registry = std::array<std::shared_ptr<const AiMachine>, EnemyKinds::StorageCount>;

// The boss machines join here, after the regular kinds, once the boss fights
// provide them.
Registry Build() {
  Registry byKind{};
  for (const EnemyKind kind : RegularKinds)
    byKind[static_cast<std::size_t>(ToUnderlying(kind))] =
        std::make_shared<const AiMachine>(EnemyMachines::Build(kind));
  byKind[static_cast<std::size_t>(ToUnderlying(EnemyKind::Warden))] =
      std::make_shared<const AiMachine>(WardenMachine::Build());
  byKind[static_cast<std::size_t>(ToUnderlying(EnemyKind::LibraryBoss))] =
      std::make_shared<const AiMachine>(LibraryMachine::Build());
  byKind[static_cast<std::size_t>(ToUnderlying(EnemyKind::CatacombBoss))] =
      std::make_shared<const AiMachine>(LichMachine::Build());
  byKind[static_cast<std::size_t>(ToUnderlying(EnemyKind::ForgeBoss))] =
      std::make_shared<const AiMachine>(ForgeMachine::Build());
  return byKind;
}

const Registry& ByKind() {
  static const Registry registry = Build();
  return registry;
}

const AiMachine* Find(EnemyKind kind) {
  const auto value = ToUnderlying(kind);
  if (value < 0 || value >= EnemyKinds::StorageCount) return nullptr;
  return ByKind()[static_cast<std::size_t>(value)].get();
}

}  // namespace

const AiMachine& For(EnemyKind kind) {
  const AiMachine* machine = Find(kind);
  if (machine == nullptr) [[unlikely]]
    throw InvalidOperationException(ToString(kind) + " has no state machine yet");
  return *machine;
}

bool Exists(EnemyKind kind) { return Find(kind) != nullptr; }

}  // namespace sim::AiMachines

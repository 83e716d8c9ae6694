/*
 * Converts between the three separate attack enums and the shared AiAttack. The Of overloads index
 * a table by the enum's number, and the reverse functions search the same table and cast the
 * position back, so table order must match enum numbering. Regular attacks fail loudly on a miss,
 * while Warden and boss lookups answer None.
 */
#include "sim/core/records/AiAttacks.h"

#include <cstddef>
#include <string>

#include "sim/core/Errors.h"

namespace sim::AiAttacks {

namespace {

constexpr const char* GrewText = "the source enum grew without AiAttack growing";

template <class E, std::size_t N>
AiAttack Lookup(const std::array<AiAttack, N>& table, E value, const char* paramName) {
  // The sign is tested first because a negative index cast to size_t would become a huge number.
  const auto index = ToUnderlying(value);
  if (index < 0 || static_cast<std::size_t>(index) >= N) [[unlikely]]
    throw ArgumentOutOfRangeException(paramName, ToString(value), GrewText);
  return table[static_cast<std::size_t>(index)];
}

// The index of the attack in the table, or -1.
template <std::size_t N>
int IndexIn(const std::array<AiAttack, N>& table, AiAttack a) noexcept {
  for (std::size_t i = 0; i < N; ++i) {
    if (table[i] == a) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

AiAttack Of(AttackKind kind) { return Lookup(FromKind, kind, "kind"); }
AiAttack Of(WardenAttack attack) { return Lookup(FromWarden, attack, "attack"); }
AiAttack Of(BossAttack attack) { return Lookup(FromBoss, attack, "attack"); }

// Spit sits at position 2 of FromKind, so it comes back as AttackKind 2, which is Spit.
AttackKind ToAttackKind(AiAttack a) {
  const int index = IndexIn(FromKind, a);
  if (index < 0) [[unlikely]]
    throw ArgumentOutOfRangeException("a", ToString(a), "not a regular attack");
  return static_cast<AttackKind>(index);
}

WardenAttack ToWarden(AiAttack a) noexcept {
  if (a == AiAttack::None) return WardenAttack::None;
  const int index = IndexIn(FromWarden, a);
  // The -1 of a miss must not reach the cast, as it would make a value outside the enum.
  return index < 0 ? WardenAttack::None : static_cast<WardenAttack>(index);
}

BossAttack ToBoss(AiAttack a) noexcept {
  if (a == AiAttack::None) return BossAttack::None;
  const int index = IndexIn(FromBoss, a);
  return index < 0 ? BossAttack::None : static_cast<BossAttack>(index);
}

}  // namespace sim::AiAttacks

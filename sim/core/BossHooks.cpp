/*
 * Keeps the hook tables behind function-local statics and serves lookups from them. Register
 * stores a kind's entry and then rebuilds two compact lists of shot hooks, which the NotifyShot
 * functions walk instead of the whole kind table. Lookups outside a table's range fall back to an
 * empty entry or nullptr, while registrations outside it throw. The fight functions go through
 * For, so a kind without a fight needs no special case beyond a null hook.
 */
#include "sim/core/BossHooks.h"

#include <array>
#include <cstddef>
#include <string>

#include "sim/core/EnumFlags.h"
#include "sim/core/Errors.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EnemyAttackDecl.h"

namespace sim {

namespace {

// Room for every cover kind, the bosses' own among them.
constexpr int CoverSlots = 8;

using KindTable = std::array<BossHooks, EnemyKinds::StorageCount>;
using CoverTable = std::array<BossHooks::CoverTest, CoverSlots>;

// Filled at start-up, read after: see the header.
KindTable& Kinds() {
  // Built on the first call, so a registration made during static initialisation still finds a
  // constructed table.
  static KindTable table{};
  return table;
}

// The kinds' shot hooks in kind order, gathered at each registration: every
// shot in flight asks them each tick, and most kinds have none.
struct ShotHooks {
  std::array<decltype(BossHooks::ShotFlew), EnemyKinds::StorageCount> Flew{};
  std::array<decltype(BossHooks::ShotEnded), EnemyKinds::StorageCount> Ended{};
  std::size_t FlewCount = 0;
  std::size_t EndedCount = 0;
};

ShotHooks& Shots() {
  static ShotHooks hooks{};
  return hooks;
}

// Starts from empty lists each time, so registering a kind again replaces its shot hooks instead
// of adding them twice. If only kinds 2 and 5 have ShotFlew, they land in Flew[0] and Flew[1] and
// FlewCount is 2.
void GatherShots() {
  ShotHooks& shots = Shots();
  shots = ShotHooks{};
  for (const BossHooks& hooks : Kinds()) {
    if (hooks.ShotFlew != nullptr) shots.Flew[shots.FlewCount++] = hooks.ShotFlew;
    if (hooks.ShotEnded != nullptr) shots.Ended[shots.EndedCount++] = hooks.ShotEnded;
  }
}

CoverTable& Covers() {
  static CoverTable table{};
  return table;
}

// An enum variable can hold a number with no enumerator, so both ends are checked before the value
// becomes an array index.
bool Stored(EnemyKind kind) noexcept {
  const auto value = ToUnderlying(kind);
  return value >= 0 && value < EnemyKinds::StorageCount;
}

bool Stored(CoverKind kind) noexcept {
  const auto value = ToUnderlying(kind);
  return value >= 0 && value < CoverSlots;
}

}  // namespace

// The reference points into the table itself, so a later Register for the kind shows through it.
const BossHooks& BossHooks::For(EnemyKind kind) noexcept {
  static const BossHooks none{};
  return Stored(kind) ? Kinds()[static_cast<std::size_t>(ToUnderlying(kind))] : none;
}

void BossHooks::Register(EnemyKind kind, const BossHooks& hooks) {
  if (!Stored(kind)) [[unlikely]]
    throw ArgumentOutOfRangeException("kind", ToString(kind), "not an enemy kind");
  Kinds()[static_cast<std::size_t>(ToUnderlying(kind))] = hooks;
  GatherShots();
}

BossHooks::CoverTest BossHooks::Cover(CoverKind kind) noexcept {
  return Stored(kind) ? Covers()[static_cast<std::size_t>(ToUnderlying(kind))] : nullptr;
}

void BossHooks::RegisterCover(CoverKind kind, CoverTest test) {
  if (!Stored(kind)) [[unlikely]]
    throw ArgumentOutOfRangeException("kind", std::to_string(ToUnderlying(kind)),
                                      "not a cover kind");
  Covers()[static_cast<std::size_t>(ToUnderlying(kind))] = test;
}

void BossHooks::BeginFight(SimWorld& world, EnemyKind kind, int floor, Vec2 seat, int encounter) {
  const auto begin = For(kind).Begin;
  if (begin == nullptr) [[unlikely]]
    throw InvalidOperationException(ToString(kind) + " has no boss fight");
  begin(world, kind, floor, seat, encounter);
}

void BossHooks::EndFight(SimWorld& world, EnemyKind kind) {
  if (const auto end = For(kind).End) end(world);
}

void BossHooks::EndFights(SimWorld& world) {
  // The Warden's End runs before world.Boss is looked at, so the second test sees whatever the
  // first End left behind. EndFight takes the kind by value, so it stays usable even if the hook
  // drops the boss record.
  if (world.Warden != nullptr) EndFight(world, EnemyKind::Warden);
  if (world.Boss != nullptr) EndFight(world, world.Boss->Kind);
}

void BossHooks::NotifyShotFlew(SimWorld& world, HostileState& shot, SimScalar before) {
  const ShotHooks& shots = Shots();
  // The shot goes to each gathered hook, whichever kind registered it, so a hook has to recognise
  // its own shots.
  for (std::size_t i = 0; i < shots.FlewCount; ++i) shots.Flew[i](world, shot, before);
}

void BossHooks::NotifyShotEnded(SimWorld& world, HostileState& shot) {
  const ShotHooks& shots = Shots();
  for (std::size_t i = 0; i < shots.EndedCount; ++i) shots.Ended[i](world, shot);
}

}  // namespace sim

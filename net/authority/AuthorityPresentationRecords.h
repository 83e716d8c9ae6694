#pragma once
// Which world objects a presentation context may carry, under which record
// kind and key, and their bytes: exactly the game record the wire's record
// writers make for the object.
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <variant>

#include "net/wire/BossRecords.h"
#include "net/wire/EntityRecords.h"
#include "net/wire/GameRecords.h"
#include "net/wire/MinorRecords.h"
#include "sim/core/Errors.h"
#include "sim/core/RunState.h"
#include "sim/core/records/BossState.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/records/EffigyState.h"
#include "sim/core/records/EnemyDeliveryState.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/HazardState.h"
#include "sim/core/records/HostileState.h"
#include "sim/core/records/OrbitState.h"
#include "sim/core/records/PickupState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/records/WardenState.h"

namespace net {

// One decoded context, reused by the next read of the same kind.
using AuthorityPresentationObject =
    std::variant<std::monostate, std::unique_ptr<sim::PlayerState>,
                 std::unique_ptr<sim::EnemyState>, std::unique_ptr<sim::EffectState>,
                 std::unique_ptr<sim::HostileState>, std::unique_ptr<sim::EnemyDeliveryState>,
                 std::unique_ptr<sim::PickupState>, std::unique_ptr<sim::HazardState>,
                 std::unique_ptr<sim::EffigyState>, std::unique_ptr<sim::OrbitState>,
                 std::unique_ptr<sim::WardenState>, std::unique_ptr<sim::BossState>,
                 std::unique_ptr<sim::RunState>, std::unique_ptr<sim::RunPlayer>>;

namespace AuthorityPresentationRecords {

template <class T>
inline constexpr bool Supported =
    std::is_same_v<T, sim::PlayerState> || std::is_same_v<T, sim::EnemyState> ||
    std::is_same_v<T, sim::EffectState> || std::is_same_v<T, sim::HostileState> ||
    std::is_same_v<T, sim::EnemyDeliveryState> || std::is_same_v<T, sim::PickupState> ||
    std::is_same_v<T, sim::HazardState> || std::is_same_v<T, sim::EffigyState> ||
    std::is_same_v<T, sim::OrbitState> || std::is_same_v<T, sim::WardenState> ||
    std::is_same_v<T, sim::BossState> || std::is_same_v<T, sim::RunState> ||
    std::is_same_v<T, sim::RunPlayer>;

[[noreturn]] inline void Unsupported() {
  throw sim::ArgumentException("Unsupported presentation context");
}

template <class T>
std::uint8_t Kind(const T&) {
  GameRecordKind kind{};
  if constexpr (std::is_same_v<T, sim::PlayerState>)
    kind = GameRecordKind::Player;
  else if constexpr (std::is_same_v<T, sim::EnemyState>)
    kind = GameRecordKind::Enemy;
  else if constexpr (std::is_same_v<T, sim::EffectState>)
    kind = GameRecordKind::Effect;
  else if constexpr (std::is_same_v<T, sim::HostileState>)
    kind = GameRecordKind::Hostile;
  else if constexpr (std::is_same_v<T, sim::EnemyDeliveryState>)
    kind = GameRecordKind::EnemyDelivery;
  else if constexpr (std::is_same_v<T, sim::PickupState>)
    kind = GameRecordKind::Pickup;
  else if constexpr (std::is_same_v<T, sim::HazardState>)
    kind = GameRecordKind::Hazard;
  else if constexpr (std::is_same_v<T, sim::EffigyState>)
    kind = GameRecordKind::Effigy;
  else if constexpr (std::is_same_v<T, sim::OrbitState>)
    kind = GameRecordKind::Orbit;
  else if constexpr (std::is_same_v<T, sim::WardenState>)
    kind = GameRecordKind::Warden;
  else if constexpr (std::is_same_v<T, sim::BossState>)
    kind = GameRecordKind::Boss;
  else if constexpr (std::is_same_v<T, sim::RunState>)
    kind = GameRecordKind::Run;
  else if constexpr (std::is_same_v<T, sim::RunPlayer>)
    kind = GameRecordKind::RunPlayer;
  else
    Unsupported();
  return static_cast<std::uint8_t>(kind);
}

template <class T>
std::int32_t Id(const T& object) {
  if constexpr (std::is_same_v<T, sim::WardenState> || std::is_same_v<T, sim::BossState> ||
                std::is_same_v<T, sim::RunState>)
    return 0;
  else if constexpr (std::is_same_v<T, sim::RunPlayer>)
    return object.PlayerId;
  else if constexpr (Supported<T>)
    return object.Id;
  else
    Unsupported();
}

// Writes the object's game record at the start of `buffer`; its length.
template <class T>
int Write(const T& object, std::span<std::uint8_t> buffer) {
  if constexpr (std::is_same_v<T, sim::RunState> || std::is_same_v<T, sim::RunPlayer>)
    return WorldSnapshot::WriteGameRecord(object, buffer, 0);
  else if constexpr (Supported<T>)
    return WorldSnapshot::WriteGameRecord(&object, buffer, 0);
  else
    Unsupported();
}

// Decodes a record of `kind` from the first `count` bytes into `existing`
// (reused when it holds that type); its key id must be `id`. Throws
// "Unknown presentation context kind", "Presentation context key mismatch"
// or what the record's own reader throws.
void Read(std::uint8_t kind, std::int32_t id, std::span<const std::uint8_t> bytes, int count,
          AuthorityPresentationObject& existing, const std::shared_ptr<const sim::SkillTree>& tree);

}  // namespace AuthorityPresentationRecords

}  // namespace net

#pragma once
// The earlier in-process authority model's records: one flat entity record
// of 24 integers (16 fractional bits for positions, vectors, radii, health,
// speed and push) and the frame a host captures per guest and tick, which
// carries the presentation events of 8 integers that the live host's journal
// keeps (host/AuthorityEventJournal.h, with the quantiser both use). Nothing
// in the game uses these; they stand beside the live state road as a tested
// reference.
#include <array>
#include <cstdint>

#include "net/authority/host/AuthorityEventJournal.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"

namespace net {

enum class AuthorityKind : std::int32_t {
  Player = 1,
  Enemy = 2,
  Effect = 3,
  Hostile = 4,
  Hazard = 5,
  Wall = 6,
  BossMark = 7,
  AttackMark = 8,
  RoomBound = 9,
  DoorOpening = 10,
};

struct AuthorityEntity {
  static constexpr std::int32_t RoomBoundId = -2147483647 - 1;
  static constexpr std::int32_t FirstOpeningId = -2147483647;
  static constexpr std::int32_t TelegraphFlag = 1 << 24;
  static constexpr std::int32_t BlocksPlayerFlag = 1 << 25;
  static constexpr std::int32_t ImmediateDashFlag = 67108864;

  std::int32_t Id = 0;
  std::int32_t Tag = 0;
  std::int32_t X = 0, Y = 0;
  std::int32_t DX = 0, DY = 0;
  std::int32_t Radius = 0;
  std::int32_t Health = 0, MaxHealth = 0;
  std::int32_t TX = 0, TY = 0;
  std::int32_t Start = 0, End = 0;
  std::int32_t Aux = 0;
  std::int32_t Speed = 0;
  std::int32_t Root = 0;
  std::int32_t DashX = 0, DashY = 0;
  std::int32_t Gold = 0, Xp = 0, Level = 0;
  std::int32_t PushX = 0, PushY = 0;
  std::int32_t GeometryOrder = 0;

  static constexpr std::int32_t Q(std::int64_t raw) noexcept { return AuthorityQuantise(raw); }
  static constexpr std::int32_t Q(sim::SimScalar value) noexcept { return Q(value.Raw); }
  static sim::SimScalar U(std::int32_t value) noexcept {
    return sim::SimScalar::FromRaw(static_cast<std::int64_t>(value) * 65536);
  }
  static std::int32_t MakeTag(AuthorityKind category, int kind) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(category) |
                                     (static_cast<std::uint32_t>(kind) & 0xFFFFu) << 8);
  }

  int Category() const noexcept { return Tag & 0xFF; }
  int Kind() const noexcept { return (Tag >> 8) & 0xFFFF; }
  bool Telegraph() const noexcept { return (Tag & TelegraphFlag) != 0; }
  bool ImmediateDash() const noexcept {
    return Category() == static_cast<int>(AuthorityKind::Player) && (Tag & ImmediateDashFlag) != 0;
  }
  bool RoomMetadata() const noexcept {
    return Category() == static_cast<int>(AuthorityKind::RoomBound) ||
           Category() == static_cast<int>(AuthorityKind::DoorOpening);
  }
  bool BlocksPlayer() const noexcept {
    return Category() == static_cast<int>(AuthorityKind::Enemy) && (Tag & BlocksPlayerFlag) != 0 &&
           Health > 0;
  }
  sim::Vec2 Position() const noexcept { return {U(X), U(Y)}; }

  friend bool operator==(const AuthorityEntity&, const AuthorityEntity&) = default;
};

// One object, reused: the arrays are full size from the start.
struct AuthorityFrame {
  static constexpr int MaxEntities = 512;
  static constexpr int MaxEvents = 128;

  std::array<AuthorityEntity, MaxEntities> Entities{};
  std::array<AuthorityEvent, MaxEvents> Events{};
  std::int32_t Epoch = 0;
  std::int32_t Tick = 0;
  std::int32_t Ack = 0;
  std::int32_t EventFloor = 0;
  std::int32_t LatestEvent = 0;
  std::int32_t Count = 0;
  std::int32_t EventCount = 0;
  std::int32_t RecoveryToken = 0;
  std::int32_t PressAck = 0;
  std::uint64_t InputMask = 0;
  bool Reset = false;

  int IndexOf(std::int32_t id) const noexcept {
    for (int i = 0; i < Count; ++i)
      if (Entities[static_cast<std::size_t>(i)].Id == id) return i;
    return -1;
  }
  // The first entity with this id among the first Count, or false and a zero entity.
  bool Find(std::int32_t id, AuthorityEntity& entity) const noexcept {
    const int index = IndexOf(id);
    entity = index >= 0 ? Entities[static_cast<std::size_t>(index)] : AuthorityEntity{};
    return index >= 0;
  }
};

}  // namespace net

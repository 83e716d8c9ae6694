#pragma once
// One player avatar.
#include <array>
#include <cstdint>
#include <memory>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/catalogs/AbilityId.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {

struct PlayerState {
  static constexpr int SlotCount = 4;
  static constexpr int NoClass = -1;

  int Id = 0;
  Vec2 Position{};
  Vec2 AimPoint{};
  Vec2 Facing{SimScalar(0), SimScalar(1)};
  SimScalar Health = Tuning::PlayerHealth;  // down at 0
  SimScalar MaxHealth = Tuning::PlayerHealth;
  std::array<AbilityId, SlotCount> Slots{};  // Primary, Secondary, SlotQ, SlotE
  std::array<int, SlotCount> CooldownReadyTick{};
  int DashCharges = 2;
  int DashRechargeTicks = 0;
  int DashEndTick = 0;
  int InvulnerableEndTick = 0;
  std::uint8_t DodgedSourceKey = 0;
  bool DashDodged = false;
  Vec2 DashDirection{};
  int ChannelEffectId = 0;  // 0 for none
  int ChannelSlot = 0;
  SimScalar UltimateCooldown{};  // charge still needed; 0 = ready
  int TempestEndTick = 0;
  int TempestNextTick = 0;
  int TempestTargetId = 0;
  int TempestStreak = 0;
  int EchoTick = 0;
  int EchoLeft = 0;
  SimScalar Ward{};
  SimScalar RegainPool{};
  int RegainTicksLeft = 0;
  int RallyEndTick = 0;
  SimScalar RallySpeed = 1;
  SimScalar RallyDamage = 1;
  int FrostwindCooldownRemainders = 0;
  int UnyieldingEndTick = 0;
  int FrostShellReadyTick = 0;
  int VeilRefundReadyTick = 0;
  int RootedUntilTick = 0;
  int HubClass = NoClass;
  bool Ready = false;  // carried for the hub; the simulation never reads it
  Vec2 DashStart{};
  bool EmberPending = false;
  int ChillEndTick = 0;
  int ShockedEndTick = 0;
  SimScalar BurnStored{};
  int BurnTicksLeft = 0;
  int BurnNextTick = 0;
  int BlindEndTick = 0;
  int BrittleEndTick = 0;
  int VolatileEndTick = 0;
  SimScalar VolatileDamage{};
  Vec2 PushVelocity{};
  Vec2 MoveVelocity{};
  Buttons PreviousHeld = Buttons::None;
  Buttons ResetWaitsForPress = Buttons::None;

  PlayerState() = default;
  std::shared_ptr<PlayerState> Clone() const {
    return std::shared_ptr<PlayerState>(new PlayerState(*this));
  }

  bool Alive() const { return Health > SimScalar::Zero; }
  bool IsBurning() const { return BurnTicksLeft > 0; }
  bool IsBlind(int tick) const { return tick < BlindEndTick; }
  bool IsBrittle(int tick) const { return tick < BrittleEndTick; }
  bool IsVolatile(int tick) const { return VolatileEndTick != 0 && tick < VolatileEndTick; }
  // Slot 0 Primary, 1 Secondary, 2 SlotQ, 3 SlotE.
  static constexpr Buttons ButtonFor(int slot) noexcept { return static_cast<Buttons>(1 << slot); }

 private:
  PlayerState(const PlayerState&) = default;
};

}  // namespace sim

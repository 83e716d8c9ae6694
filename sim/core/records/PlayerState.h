/*
 * Holds one player's position, health, ability slots and timed states as values, naming effects
 * and targets by id rather than by pointer. Blind, brittle and volatile are stored as end ticks
 * that the query methods compare with the current tick, while burning is a count that has to be
 * run down. A new player is copied from another through Clone, and generic code reaches the fields
 * through Fields.
 */
#pragma once
// One player avatar.
#include <array>
#include <cstdint>
#include <memory>

#include "sim/core/PlayerCommand.h"
#include "sim/core/SimScalar.h"
#include "sim/core/Vec2.h"
#include "sim/core/ids/AbilityId.h"
#include "sim/core/tuning/TuningCore.h"

namespace sim {

struct PlayerState {
  // Sizes Slots and CooldownReadyTick alike, so index i stands for the same slot in both;
  // ButtonFor counts slots in the same order.
  static constexpr int SlotCount = 4;
  // -1 rather than 0, so a zeroed value does not read as no class.
  static constexpr int NoClass = -1;

  int Id = 0;
  Vec2 Position{};
  Vec2 AimPoint{};
  // Starts at length 1, so the player has a direction before anything sets one.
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
  // The private copy constructor makes passing a player by value a compile error outside this
  // struct, so a new copy takes an explicit Clone. It also rules out make_shared.
  std::shared_ptr<PlayerState> Clone() const {
    return std::shared_ptr<PlayerState>(new PlayerState(*this));
  }

  // Strictly above zero, so health that overshoots into the negative also counts as down.
  bool Alive() const { return Health > SimScalar::Zero; }
  // Only the count decides, so emptying BurnStored alone does not end a burn.
  bool IsBurning() const { return BurnTicksLeft > 0; }
  // The end tick is itself outside the state: with 120 stored, tick 119 is blind and tick 120 is
  // not. The initial 0 reads as over from tick 0 on.
  bool IsBlind(int tick) const { return tick < BlindEndTick; }
  bool IsBrittle(int tick) const { return tick < BrittleEndTick; }
  // 0 means none here and is tested on its own, so even a negative tick cannot match it.
  bool IsVolatile(int tick) const { return VolatileEndTick != 0 && tick < VolatileEndTick; }
  // Slot 0 Primary, 1 Secondary, 2 SlotQ, 3 SlotE.
  static constexpr Buttons ButtonFor(int slot) noexcept { return static_cast<Buttons>(1 << slot); }

  // An entry left out here is skipped by everything that walks the list.
  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Id", self.Id...);
    v("Position", self.Position...);
    v("AimPoint", self.AimPoint...);
    v("Facing", self.Facing...);
    v("Health", self.Health...);
    v("MaxHealth", self.MaxHealth...);
    v("Slots", self.Slots...);
    v("CooldownReadyTick", self.CooldownReadyTick...);
    v("DashCharges", self.DashCharges...);
    v("DashRechargeTicks", self.DashRechargeTicks...);
    v("DashEndTick", self.DashEndTick...);
    v("InvulnerableEndTick", self.InvulnerableEndTick...);
    v("DodgedSourceKey", self.DodgedSourceKey...);
    v("DashDodged", self.DashDodged...);
    v("DashDirection", self.DashDirection...);
    v("ChannelEffectId", self.ChannelEffectId...);
    v("ChannelSlot", self.ChannelSlot...);
    v("UltimateCooldown", self.UltimateCooldown...);
    v("TempestEndTick", self.TempestEndTick...);
    v("TempestNextTick", self.TempestNextTick...);
    v("TempestTargetId", self.TempestTargetId...);
    v("TempestStreak", self.TempestStreak...);
    v("EchoTick", self.EchoTick...);
    v("EchoLeft", self.EchoLeft...);
    v("Ward", self.Ward...);
    v("RegainPool", self.RegainPool...);
    v("RegainTicksLeft", self.RegainTicksLeft...);
    v("RallyEndTick", self.RallyEndTick...);
    v("RallySpeed", self.RallySpeed...);
    v("RallyDamage", self.RallyDamage...);
    v("FrostwindCooldownRemainders", self.FrostwindCooldownRemainders...);
    v("UnyieldingEndTick", self.UnyieldingEndTick...);
    v("FrostShellReadyTick", self.FrostShellReadyTick...);
    v("VeilRefundReadyTick", self.VeilRefundReadyTick...);
    v("RootedUntilTick", self.RootedUntilTick...);
    v("HubClass", self.HubClass...);
    v("Ready", self.Ready...);
    v("DashStart", self.DashStart...);
    v("EmberPending", self.EmberPending...);
    v("ChillEndTick", self.ChillEndTick...);
    v("ShockedEndTick", self.ShockedEndTick...);
    v("BurnStored", self.BurnStored...);
    v("BurnTicksLeft", self.BurnTicksLeft...);
    v("BurnNextTick", self.BurnNextTick...);
    v("BlindEndTick", self.BlindEndTick...);
    v("BrittleEndTick", self.BrittleEndTick...);
    v("VolatileEndTick", self.VolatileEndTick...);
    v("VolatileDamage", self.VolatileDamage...);
    v("PushVelocity", self.PushVelocity...);
    v("MoveVelocity", self.MoveVelocity...);
    v("PreviousHeld", self.PreviousHeld...);
    v("ResetWaitsForPress", self.ResetWaitsForPress...);
  }

 private:
  PlayerState(const PlayerState&) = default;
};
static_assert(sizeof(PlayerState) == 368,
              "a field was added: list it in PlayerState::Fields, then update this size");

}  // namespace sim

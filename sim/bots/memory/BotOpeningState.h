/*
 * Plain record of one seat's opening, cleanup, reaction and cast history, with no logic of its
 * own. BotAimMemory holds an array of these indexed by actor id, and BotAimState carries them in a
 * snapshot. The defaults mix 0, -1 and INT32_MIN, so clearing one means assigning a fresh object,
 * not zeroing its bytes.
 */
#pragma once
// One seat's opening on a target and its cast history, as the aim memory
// last observed them.
#include <array>
#include <cstdint>

#include "sim/core/SimScalar.h"
#include "sim/core/ids/AbilityId.h"

namespace sim {

struct BotOpeningState {
  std::int32_t Started = -1;
  // INT32_MIN is the same value as BotAimMemory::Never. Test for it before subtracting: at tick
  // 100 the difference would be 2147483748, which overflows a 32-bit integer.
  std::int32_t LastCast = INT32_MIN;
  // -1 means no slot, because 0 is a valid slot index.
  std::int32_t LastSlot = -1;
  std::int32_t LastBasic = INT32_MIN;
  std::int32_t LastAbility = 0;
  std::int32_t OfferedTarget = 0;
  std::int32_t CastTarget = 0;
  bool ObservingImpact = false;
  std::int32_t AssessmentUntil = 0;
  std::int32_t OpeningUsed = 0;
  bool FirstUse = false;
  std::int32_t ContactEffect = 0;
  std::int32_t ContactTick = -1;
  std::int32_t CleanupTarget = 0;
  std::int32_t CleanupStarted = 0;
  std::int32_t CleanupUntil = 0;
  std::int32_t CleanupCast = INT32_MIN;
  std::int32_t ReactionSetup = -1;
  std::int32_t ReactionPayload = -1;
  std::int32_t ReactionTarget = 0;
  std::int32_t ReactionUntil = 0;
  bool ReactionUsed = false;
  std::array<AbilityId, 4> Slots{};
  std::array<std::int32_t, 4> Cooldowns{};
  // All five values are spelled out because {-1} would set only the first entry and leave the
  // other four at 0.
  std::array<std::int32_t, 5> EligibleSince{-1, -1, -1, -1, -1};
  std::int32_t EligibleTick = INT32_MIN;
  std::int32_t Ultimate = 0;
  SimScalar Charge{};
  bool Active = false;

  template <class V, class... Self>
  static constexpr void Fields(V&& v, Self&... self) {
    v("Started", self.Started...);
    v("LastCast", self.LastCast...);
    v("LastSlot", self.LastSlot...);
    v("LastBasic", self.LastBasic...);
    v("LastAbility", self.LastAbility...);
    v("OfferedTarget", self.OfferedTarget...);
    v("CastTarget", self.CastTarget...);
    v("ObservingImpact", self.ObservingImpact...);
    v("AssessmentUntil", self.AssessmentUntil...);
    v("OpeningUsed", self.OpeningUsed...);
    v("FirstUse", self.FirstUse...);
    v("ContactEffect", self.ContactEffect...);
    v("ContactTick", self.ContactTick...);
    v("CleanupTarget", self.CleanupTarget...);
    v("CleanupStarted", self.CleanupStarted...);
    v("CleanupUntil", self.CleanupUntil...);
    v("CleanupCast", self.CleanupCast...);
    v("ReactionSetup", self.ReactionSetup...);
    v("ReactionPayload", self.ReactionPayload...);
    v("ReactionTarget", self.ReactionTarget...);
    v("ReactionUntil", self.ReactionUntil...);
    v("ReactionUsed", self.ReactionUsed...);
    v("Slots", self.Slots...);
    v("Cooldowns", self.Cooldowns...);
    v("EligibleSince", self.EligibleSince...);
    v("EligibleTick", self.EligibleTick...);
    v("Ultimate", self.Ultimate...);
    v("Charge", self.Charge...);
    v("Active", self.Active...);
  }

  friend constexpr bool operator==(const BotOpeningState&, const BotOpeningState&) = default;
};
// Padding follows the final bool, so a small field added after it may not change this number; list
// it in Fields regardless.
static_assert(sizeof(BotOpeningState) == 168,
              "a field was added: list it in BotOpeningState::Fields, then update this size");

}  // namespace sim

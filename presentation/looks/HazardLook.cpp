/*
 * Works out when a hazard's warning starts, how far it has run and how a patch fades at its end.
 * WarnedTick gives the start tick, which goes into Warning together with the live tick to get
 * progress from 0 to 1. The remaining functions classify a kind or pick its colour. Nothing is
 * stored, and times are in simulation ticks.
 */
#include "presentation/looks/HazardLook.h"

#include <algorithm>
#include <climits>

#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation::HazardLook {

using sim::HazardKind;

// An elite storm warns over its last 0.8 s.
constexpr int StormWarningTicks = 24;

int WarnedTick(HazardKind kind, int liveTick, int lavaTier, int volatileTier) {
  namespace T = sim::Tuning;
  switch (kind) {
    case HazardKind::Lava:
      // Without a lava tier there is no warning time: the start equals the live tick, which
      // Warning reads as complete.
      if (lavaTier < 1) return liveTick;
      return liveTick - T::Ticks(T::Tier(T::Table(T::LavaWarning), lavaTier));
    case HazardKind::Strike:
      return liveTick - T::Ticks(T::StrikeMarkSeconds);
    case HazardKind::DeathBlast:
      return liveTick -
             T::Ticks(T::Tier(T::Table(T::VolatileDeadFuse), std::clamp(volatileTier, 1, 5)));
    // The clamp keeps the tier within 1 to 5 for the table lookup, so a tier of 0 uses the first
    // entry.
    case HazardKind::EliteStormCircle:
    case HazardKind::EliteStormTrail:
      // INT_MAX passes through unchanged, so Warning returns 1. Subtracting the warning ticks
      // would leave a start far in the future and a progress of 0.
      if (liveTick == INT_MAX) return liveTick;
      return liveTick - StormWarningTicks;
    case HazardKind::OrbitalDrop:
      return liveTick - T::Ticks(T::SpawnWarningSeconds);
    default:
      return liveTick;
  }
}

float Warning(float tick, int warnedTick, int liveTick) {
  // Covers hazards with no warning and keeps the division below away from zero. Otherwise, a storm
  // live at 300 is warned from 276 and stands at 0.5 on tick 288.
  if (warnedTick >= liveTick) return 1.0f;
  const float t = (tick - static_cast<float>(warnedTick)) /
                  (static_cast<float>(liveTick) - static_cast<float>(warnedTick));
  return std::clamp(t, 0.0f, 1.0f);
}

float Warning(int tick, int warnedTick, int liveTick) {
  if (warnedTick >= liveTick) return 1.0f;
  // Doubles hold every int exactly and their difference can't overflow as int subtraction could.
  // The float overload takes fractional ticks instead.
  const double t =
      (static_cast<double>(tick) - warnedTick) / (static_cast<double>(liveTick) - warnedTick);
  return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

bool DrawnByBoss(HazardKind kind) {
  switch (kind) {
    case HazardKind::MoltenCrack:
    case HazardKind::StompArea:
    case HazardKind::AnvilCrush:
    case HazardKind::DormantCrack:
    case HazardKind::HammerCircle:
      return true;
    // A new kind counts as not drawn by the boss until it is listed above.
    default:
      return false;
  }
}

bool IsPatch(HazardKind kind) {
  switch (kind) {
    case HazardKind::Embers:
    case HazardKind::Rime:
    case HazardKind::Static:
    case HazardKind::IceTrail:
    case HazardKind::StormPatch:
    case HazardKind::FrostCreep:
    case HazardKind::EliteFirePatch:
    case HazardKind::EliteFrostPatch:
    case HazardKind::EliteFireTrail:
    case HazardKind::EliteFrostTrail:
      return true;
    default:
      return false;
  }
}

Colour Patch(HazardKind kind) {
  switch (kind) {
    case HazardKind::Rime:
    case HazardKind::IceTrail:
    case HazardKind::FrostCreep:
      return FrostRim;
    case HazardKind::Static:
    case HazardKind::StormPatch:
      return StrikeMark;
    default:
      return LavaEmber;
  }
}

float PatchFade(float tick, int endTick) {
  // The number of ticks in one second, so a patch stays at full strength until its last second. If
  // that were 30, a patch ending at 300 would be at 0.5 on tick 285 and at 0 from 300 on.
  const float ticks = static_cast<float>(sim::Tuning::Ticks(sim::SimScalar(1)));
  return std::clamp((static_cast<float>(endTick) - tick) / ticks, 0.0f, 1.0f);
}

float PatchFade(int tick, int endTick) {
  // The same fade for whole ticks, worked in doubles so that large tick numbers lose no precision
  // before the subtraction.
  const double ticks = sim::Tuning::Ticks(sim::SimScalar(1));
  return static_cast<float>(std::clamp((static_cast<double>(endTick) - tick) / ticks, 0.0, 1.0));
}

}  // namespace presentation::HazardLook

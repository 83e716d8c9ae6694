/*
 * Maps classes, callouts and enemy kinds to the colours, keys, heights and ring radii that pings
 * are drawn with. The functions keep no state of their own. A player id is resolved to its class
 * first, and enemy and caller rings both go through the one margin rule in RingRadius, so a change
 * there reaches both.
 */
#include "presentation/kit/pings/PingLook.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "presentation/kit/EnemyLook.h"
#include "presentation/kit/PlayerClasses.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation::PingLook {

Colour PlayerColour(sim::ClassId classId) noexcept {
  switch (classId) {
    case sim::ClassId::Pyromancer:
      return UiPalette::Fire.Ink;
    case sim::ClassId::Cryomancer:
      return UiPalette::Frost.Ink;
    // Any class other than the two above takes Storm, as in ClassKey, so colour and key agree.
    default:
      return UiPalette::Storm.Ink;
  }
}

Colour PlayerColour(int playerId) noexcept { return PlayerColour(PlayerClasses::Of(playerId)); }

Colour CalloutColour(sim::Callout callout) noexcept {
  switch (callout) {
    case sim::Callout::Rally:
      return UiPalette::CalloutRally;
    case sim::Callout::Attack:
      return UiPalette::Blood;
    case sim::Callout::Careful:
      return UiPalette::CritText;
    case sim::Callout::Retreat:
      return UiPalette::CalloutRetreat;
    default:
      return UiPalette::Bone;
  }
}

float Bob(float age) noexcept {
  // One full swing takes BobSeconds: at age 0.4 the sine peaks and gives 0.12, at 1.2 it gives
  // -0.12.
  return BobHeight * std::sin(age * 2.0f * std::numbers::pi_v<float> / BobSeconds);
}

float TargetTop(sim::EnemyKind kind) noexcept {
  return kind == sim::EnemyKind::Warden ? 6.0f : EnemyLook::HeadHeight(kind);
}

float SnapHeight(sim::EnemyKind kind) noexcept {
  // The Warden's 6.0 + 1.2 = 7.2 is cut to 4.8; a top under 3.6 keeps its full gap.
  return std::min(TargetTop(kind) + SnapAboveTop, MaxSnapHeight);
}

float RingRadius(float bodyRadius) noexcept { return bodyRadius + RingMargin; }

float RingRadius(sim::EnemyKind kind) {
  return RingRadius(sim::ToSingle(sim::EnemyCatalog::Get(kind).Radius));
}

float CallerRing() noexcept { return RingRadius(sim::ToSingle(sim::Tuning::PlayerRadius)); }

const char* ClassKey(sim::ClassId classId) noexcept {
  switch (classId) {
    case sim::ClassId::Pyromancer:
      return "fire";
    case sim::ClassId::Cryomancer:
      return "frost";
    default:
      return "storm";
  }
}

std::string Tag(int playerId) { return "P" + std::to_string(playerId); }

}  // namespace presentation::PingLook

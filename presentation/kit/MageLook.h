/*
 * Holds tuning numbers as inline constants, so every source that includes them works from the same
 * values. MageGait turns speed into walk and run shares with the two speeds, and MageProps times
 * the staff and hat with the fall, rise and hand windows. SpellsBurstToo is the exception: a
 * single variable that can change at run time and is shared by the whole program.
 */
#pragma once
// The mage's look constants, shared by the player view, the mage props and
// the staff glow, and the authoring values the mage template is built to.
#include "presentation/kit/FeedbackRules.h"

namespace presentation::MageLook {

// Mage props.
inline constexpr float PropMaxRate = 8.0f;
inline constexpr float FallFrom = 0.1f;
inline constexpr float FallTo = 0.95f;
inline constexpr float RiseFrom = 0.0f;
inline constexpr float RiseTo = 0.45f;
// Unlike the windows above, this pair is compared with the rise state's normalised time: the staff
// starts for the hand at 0.8 and is there by 0.97.
inline constexpr float HandFrom = 0.8f;
inline constexpr float HandTo = 0.97f;
// Height of the hat's arc at the midpoint of its flight, added to the straight path.
inline constexpr float HatArc = 0.25f;
inline constexpr float StaffFloorLift = 0.005f;

// Cast feedback.
inline constexpr float SpellSeconds = 0.954f;
inline constexpr float DashSeconds = 0.4f;
// When on, spell slots with a glow also throw the cast burst.
inline bool SpellsBurstToo = false;

constexpr float GlowSize(CastWeight weight) noexcept {
  return weight == CastWeight::Light ? 0.85f : weight == CastWeight::Heavy ? 1.15f : 1.0f;
}

// Staff glow.
inline constexpr float GlowGrowShare = 0.14f;
inline constexpr float GlowReleaseShare = 0.36f;
inline constexpr float GlowOrbStart = 0.55f;
inline constexpr float GlowOrbPeak = 0.9f;
inline constexpr float GlowHaloScale = 1.7f;
inline constexpr float GlowHaloAlpha = 0.55f;
inline constexpr float GlowTrailAlpha = 0.85f;
inline constexpr float GlowCoreWhite = 0.55f;
inline constexpr int GlowSwingMotes = 55;
inline constexpr int GlowSettleMotes = 30;
inline constexpr int GlowHeldMotes = 45;
inline constexpr float GlowChannelFade = 0.3f;
inline constexpr float GlowStopFade = 0.1f;

// Authoring values of the mage model and its animations.
inline constexpr float BodyScale = 0.9994f;
inline constexpr float HatScale = 0.8f;
inline constexpr float HatLift = 0.16f;
inline constexpr float HatPivot = 0.15f;
inline constexpr float StaffScale = 1.2f;
inline constexpr float StaffTiltOut = 10.0f;
inline constexpr float StaffTiltForward = 3.0f;
inline constexpr float StaffOffset = 0.06f;
inline constexpr float StaffGrip = 0.185f;
inline constexpr float ArmAbduct = 20.0f;
inline constexpr float FidgetAbductDelta = -8.0f;
inline constexpr int FidgetLoops = 3;
// RunSpeed must stay above a positive WalkSpeed, because MageGait divides by WalkSpeed and by
// their difference. A speed of 5 gives a full walk and a run share of (5 - 3) / 4 = 0.5.
inline constexpr float WalkSpeed = 3.0f;
inline constexpr float RunSpeed = 7.0f;
inline constexpr float HitBlendIn = 0.05f;
inline constexpr float DashBlendIn = 0.09f;
inline constexpr float DeathBlendIn = 0.1f;
inline constexpr float RiseSeconds = 1.2f;
inline constexpr float RiseBlendIn = 0.15f;
inline constexpr float RiseBlendOut = 0.2f;
inline constexpr float RiseMoveCutSpeed = 0.6f;
inline constexpr float CastIn = 0.03f;
inline constexpr float CastChain = 0.12f;
inline constexpr float CastOut = 0.1f;
inline constexpr float ChannelFadeIn = 0.25f;
inline constexpr float ChannelFadeOut = 0.25f;
inline constexpr float BasicAmplitude = 0.4f;
inline constexpr float SpellAmplitude = 0.7f;
inline constexpr float BasicPeakCap = 12.0f;
inline constexpr float SpellPeakCap = 15.0f;
inline constexpr float HoverOut = 0.1f;
inline constexpr float HatGap = 0.04f;
inline constexpr float HatFloorLift = 0.005f;
inline constexpr float StaffFloorSide = 1.5f;
inline constexpr float StaffFloorAhead = 0.45f;
inline constexpr int PropCurvePoints = 33;

}  // namespace presentation::MageLook

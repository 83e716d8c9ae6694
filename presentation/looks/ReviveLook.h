#pragma once
// Every revive look's constants: the rings and foot marks, the body light,
// the revival shaft, the player view's stand-up and the reviving player's
// shell.
#include "platform/core/MathTypes.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::ReviveLook {

// The rings under the downed and their fill sweep.
inline constexpr float DrainSeconds = 0.25f;
inline constexpr float FadeSeconds = 0.3f;
inline constexpr float CloseSeconds = 0.35f;
inline constexpr float CloseTo = 0.25f;
inline constexpr float IdleWidth = 0.12f;
inline constexpr float SweepWidth = 0.16f;
inline constexpr Colour IdleColour{0.09f, 0.075f, 0.06f, 0.55f};
inline constexpr Colour CrustColour{0.02f, 0.018f, 0.025f, 0.6f};
inline const Colour SweepColour{UiPalette::Ember.r * 1.1f, UiPalette::Ember.g * 1.05f,
                                UiPalette::Ember.b, 1.0f};
inline constexpr float SweepGlow = 0.45f;
inline constexpr float SweepHead = 0.7f;
inline constexpr int RingQueue = 2992;
inline constexpr float RingHeight = 0.06f;
// The downed body's light, from empty to full fill.
inline constexpr float BodyDim = 0.45f;
inline constexpr Colour BodyDimColour{0.05f, 0.05f, 0.07f, 1.0f};
inline constexpr float BodyGlow = 0.4f;
inline const Colour BodyGlowColour{UiPalette::Bone.r * 1.3f, UiPalette::Bone.g * 1.25f,
                                   UiPalette::Bone.b * 1.15f, 1.0f};
// The reviver's foot ring.
inline constexpr float FootRadius = 1.1f;
inline constexpr float FootWidth = 0.08f;
inline constexpr Colour FootColour{1.08f, 1.28f, 1.35f, 1.0f};
inline constexpr float MarkFadeInSeconds = 0.15f;
inline constexpr float MarkFadeOutSeconds = 0.2f;
inline constexpr float FootBrightness = 0.85f;
inline constexpr float LocalFootBrightness = 1.0f;

// Length of the revival look.
inline const float RiseSeconds = sim::ToSingle(sim::Tuning::ReviveRiseSeconds);
// When the revival peaks; the player view's rise flash starts then.
inline constexpr float RisePeak = 0.26f;
inline constexpr float ShaftTop = 9.0f;
inline constexpr float ShaftWidthFalling = 0.6f;
inline constexpr float ShaftWidthPeak = 1.8f;
inline constexpr float ShaftIntensity = 4.5f;
inline constexpr float ShaftFlowSpeed = 9.0f;
inline constexpr float ShaftBandsPerMetre = 0.7f;
// Delay of the player view's stand-up after a revive.
inline constexpr float StandDelay = 0.3f;
// Blend time of that stand-up's release.
inline const float StandSeconds = RiseSeconds - 0.3f;
// A revived player moving at least this fast stands up early.
inline constexpr float StandEarlySpeed = 0.6f;
inline constexpr float PoolReach = 1.6f;
inline constexpr float PoolWidth = 0.16f;
inline constexpr float PoolSeconds = 0.6f;
inline constexpr float RiseFlashSeconds = 0.5f;
inline constexpr float RiseLight = 6.0f;
inline const Colour RiseColour{UiPalette::Bone.r * 1.5f, UiPalette::Bone.g * 1.42f,
                               UiPalette::Bone.b * 1.25f, 1.0f};
// The untouchable shell of a reviving player.
inline constexpr float ShellHeight = 2.75f;
inline constexpr float ShellRadius = 1.12f;
inline constexpr float ShellCentre = 1.32f;
inline constexpr float ShellRiseStrength = 0.3f;
inline constexpr float ShellFootReach = 0.2f;
inline constexpr platform::Vector3 ShellCrownInHead{0.0f, 1.46f, -0.37f};
inline constexpr float ShellCrownMargin = 0.15f;
inline constexpr float ShellBrimUp = 0.4f;
inline constexpr float ShellBrimRadius = 1.1f;
inline constexpr float ShellUprightFrom = 0.85f;
inline constexpr float ShellUprightAt = 0.985f;
inline constexpr float ShellStrength = 0.6f;
inline constexpr float ShellBrightenSeconds = 0.2f;

}  // namespace presentation::ReviveLook

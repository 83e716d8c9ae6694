#pragma once
// What the Catacomb Lich's presentation shares: the body pose for each AI
// state (wind-ups, releases, the stand, the winter and the stagger), how poses
// blend and how casts enter and release, how present the body is while it
// vanishes, the opening's pose and clock, shake tiers, the spiral's turn and
// crystal launch, winter pillar shadows and the winter pulse. Pure: no scene,
// no state.
#include "platform/core/MathTypes.h"
#include "presentation/kit/FeedbackRules.h"
#include "presentation/kit/UiPalette.h"
#include "sim/core/ids/AiTypes.h"

namespace presentation::LichLook {

// ----- Sizes and timings -----
// The Lich model's uniform scale.
inline constexpr float Scale = 3.0f;
inline constexpr float Height = 4.8f;
inline constexpr float HeadHeight = 5.3f;
inline constexpr float Hover = 0.55f;
inline constexpr float Bob = 0.14f;
inline constexpr float BobSeconds = 3.1f;
inline constexpr float OrbitDegrees = 38.0f;
inline constexpr float SpiralTurnInSeconds = 0.35f;
inline constexpr float KneelSeconds = 0.35f;
inline constexpr float HoldSeconds = 0.45f;
inline constexpr float BackSeconds = 0.55f;
inline constexpr float WindInShare = 0.45f;
inline constexpr float ReformSeconds = 0.45f;
inline constexpr float IntroDepth = 6.0f;
inline constexpr float IntroRisePower = 1.8f;
inline constexpr float IntroRaiseAt = 0.1f;
inline constexpr float IntroCastAt = 0.9f;
inline constexpr float IntroSwingSeconds = 0.2f;
inline constexpr float IntroCastHold = 0.35f;
inline constexpr float IntroBackSeconds = 0.45f;
inline constexpr float WallRaiseShake = 1.0f;
inline constexpr float IntroPoseShake = 3.0f;
inline constexpr float ShadowFeather = 0.2f;
inline constexpr float DomeBase = 0.14f;
inline constexpr float DomeFresnel = 2.4f;
inline constexpr float DomeSpec = 0.9f;
inline constexpr float DomeCap = 0.25f;
inline constexpr float DomeFlashGain = 3.0f;
inline constexpr float DomeRiseSeconds = 0.3f;
inline constexpr float DomeFlashSeconds = 0.18f;
inline constexpr float OrbHeight = 1.2f;
inline constexpr float OrbCoreSize = 2.0f;
inline constexpr float OrbHaloSize = 4.0f;
inline constexpr float OrbTrailSize = 2.1f;
inline constexpr float OrbTrailSpacing = 0.14f;
inline constexpr float OrbTrailSeconds = 0.85f;
inline constexpr float ChainHitFlareSeconds = 0.22f;
inline constexpr float ChainHitFlareSize = 6.0f;

// Pillar shadows' stations along and across (metres), and the opening's
// pose and cast times (seconds from the opening's start).
extern const float ShadowFoot;
extern const float ShadowWhole;
extern const float ShadowAlongStations[5];
extern const float ShadowAcrossStations[4];
extern const float IntroPoseSince;
extern const float IntroCastSince;

// ----- Colours (over 1: brighter than white) -----
inline constexpr Colour FrostGlow{0.45f, 0.95f, 2.2f, 1.0f};
inline constexpr Colour EyeGlow{1.1f, 2.1f, 3.4f, 1.0f};
inline constexpr Colour LiveIce{0.75f, 1.25f, 1.9f, 0.85f};
inline constexpr Colour WinterShadow{0.03f, 0.06f, 0.17f, 0.78f};
inline constexpr Colour TraceSpikeMid{0.22f, 0.5f, 0.95f, 1.0f};
inline constexpr Colour TraceSpikeDeep{0.04f, 0.13f, 0.5f, 1.0f};
inline constexpr Colour StrikeHot{2.1f, 0.3f, 0.42f, 1.0f};
inline constexpr Colour Guide{0.7f, 1.05f, 1.5f, 0.62f};
inline constexpr Colour Footprint{0.82f, 0.95f, 1.15f, 0.8f};
inline constexpr Colour Swirl{0.55f, 0.9f, 1.45f, 0.38f};
inline constexpr Colour DomeFrost{0.4f, 0.85f, 1.7f, 0.4f};
inline constexpr Colour DomeRing{0.75f, 1.2f, 1.9f, 0.8f};
inline constexpr Colour OrbCore{2.4f, 2.8f, 3.2f, 1.0f};
inline constexpr Colour OrbHalo{0.4f, 0.7f, 1.2f, 0.6f};
inline constexpr Colour ChainTrail{1.0f, 1.0f, 1.0f, 0.17f};

// Hot at 0, through the blast colour, settling to live ice by 2/3.
Colour StrikeFlash(float t) noexcept;

// ----- Poses -----

// Arm directions in the body's frame (x right, y up, z forward), any length;
// lean and head tilt in degrees, sink in metres (negative lifts).
struct Pose {
  platform::Vector3 RightUpper{0.0f};
  platform::Vector3 RightFore{0.0f};
  platform::Vector3 LeftUpper{0.0f};
  platform::Vector3 LeftFore{0.0f};
  float Lean = 0.0f;
  float Sink = 0.0f;
  float Frost = 1.0f;
  float HeadTilt = 0.0f;
};

struct Inputs {
  sim::StateId State{};
  // 0..1, or -1 when the state has no end.
  float Phase = 0.0f;
  float Since = 0.0f;
  float Seconds = 0.0f;
  float Glide = 0.0f;
  float Time = 0.0f;
  float Conduct = 0.0f;
};

Pose Rest(float t) noexcept;
Pose GlidePose(float t) noexcept;
Pose SlumpPose(float t) noexcept;
Pose Kneel(float t) noexcept;
Pose Crossed() noexcept;
Pose Raised(float t) noexcept;
Pose Flung(float lean) noexcept;
Pose Conducting(float t) noexcept;
// fuse: the fuse's share, 0..1.
Pose Clenched(float fuse, float t) noexcept;
Pose WindPose(sim::AiAttack attack, float phase, float t) noexcept;
Pose Release(sim::AiAttack attack, float t) noexcept;
Pose Active(sim::AiAttack attack, float t) noexcept;
Pose WinterGather(float phase, float t) noexcept;

Pose For(const Inputs& in) noexcept;
// Arm vectors come out of unit length (slerped); the rest lerps.
Pose Blend(const Pose& a, const Pose& b, float share) noexcept;
Pose CastEntry(const Pose& carried, const Pose& target, float phase, float seconds) noexcept;
Pose Hold(const Pose& end, const Pose& rest, float since) noexcept;
float SlumpShare(float since, float seconds) noexcept;
float CastRelease(float phase, float seconds) noexcept;

// ----- Rules -----
float Presence(const sim::AiState& ai, float renderTick) noexcept;
// Seconds since the opening began, -1 outside it (the staging kit's clock).
float IntroSince(const sim::AiState& ai, bool opening, float renderTick);
Pose IntroPose(float since, float t) noexcept;
float IntroSunk(float since) noexcept;
float IntroBurst(float since) noexcept;
FeedbackRules::ShakeTier ShakeOf(sim::AiAttack attack) noexcept;
bool ReleasesVolley(sim::StateId was, sim::StateId now) noexcept;
// Degrees the spiral has turned by renderTick.
float SpiralTurn(int activeStart, int tier, float renderTick);
// Orbit degrees of crystal i while the spiral fires; reform is its re-form
// share (1 when whole).
float SpiralLauncher(int activeStart, int tier, float renderTick, int crystals, int i,
                     float& reform);
float ShadowAlpha(float along, float across) noexcept;
void ShadowRect(platform::Vector2 pillar, platform::Vector2 light, platform::Vector2& from,
                platform::Vector2& to, float& halfWidth) noexcept;
// elapsedTicks since the absolute winter's window opened.
float WinterPulse(float elapsedTicks);

}  // namespace presentation::LichLook

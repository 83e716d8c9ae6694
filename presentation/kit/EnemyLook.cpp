/*
 * Works out how an enemy is drawn from its kind, its AI state and its status effects: sizes,
 * outline, ward and ice fit, leap and swell motion, body colours, clip choice and clip timing. The
 * functions keep no state, so the same inputs give the same picture and a view can call them in
 * any order. Clip picks the animation, and ClipTime, Playback and StrikeSpeed then say where in it
 * to stand or how fast to run it.
 */
#include "presentation/kit/EnemyLook.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numbers>

#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/combat/BossRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/catalogs/EnemyCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation::EnemyLook {

namespace {

using platform::Vector3;
using sim::EnemyKind;

constexpr float kPi = std::numbers::pi_v<float>;
// In seconds. StrikeShare, StrikeSpeed and AttackImpactSeconds all rest on it, so the strike
// timing moves as one when it changes.
constexpr float kImpact = 0.4333333f;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
// Eases in and out, flat at both ends: 0.25 gives about 0.156 and 0.5 gives 0.5. Input outside 0
// to 1 is clamped first.
float Smooth(float x) noexcept {
  x = Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}

bool Near(Colour a, Colour b) noexcept {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // Compares squared distance, which saves a root: colours count as equal when less than 0.00001
  // apart over all four channels.
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

Colour Lerp(Colour a, Colour b, float t) noexcept {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

struct WardFit {
  Vector3 Centre;
  float Diameter;
};

WardFit FitWard(EnemyKind kind) noexcept {
  if (const auto box = BodyBounds(kind)) {
    const Vector3 size = box->Max - box->Min;
    const float diameter = std::max(1.15f * std::max(size.x, size.z), 0.75f * size.y);
    return {{(box->Min.x + box->Max.x) / 2.0f, box->Max.y + 0.04f - diameter / 2.0f,
             (box->Min.z + box->Max.z) / 2.0f},
            diameter};
  }
  const float s = BodyScale(kind);
  return {{0.0f, 0.8f * s, 0.0f}, 1.7f * s};
}

}  // namespace

// Colours may differ by a rounding error, but the strengths and the crack must match exactly.
bool BodyLook::operator==(const BodyLook& o) const noexcept {
  return Near(Tint, o.Tint) && Near(Rim, o.Rim) && TintStrength == o.TintStrength &&
         RimStrength == o.RimStrength && Crack == o.Crack;
}

std::size_t BodyLook::Hash() const noexcept {
  std::size_t h = 17;
  const float values[] = {Tint.r, Tint.g, Tint.b, Tint.a,      TintStrength, Rim.r,
                          Rim.g,  Rim.b,  Rim.a,  RimStrength, Crack};
  for (const float v : values) h = h * 31 + std::hash<float>{}(v);
  return h;
}

std::string BodyLook::ToString() const {
  char text[256];
  std::snprintf(text, sizeof text, "tint (%g, %g, %g, %g) x%g, rim (%g, %g, %g, %g) x%g, crack %g",
                Tint.r, Tint.g, Tint.b, Tint.a, TintStrength, Rim.r, Rim.g, Rim.b, Rim.a,
                RimStrength, Crack);
  return text;
}

float ShieldRadius() noexcept {
  // The division is done in the simulation's own number type and only the result becomes a float.
  return sim::ToSingle(sim::Tuning::ShieldSurfaceRadius / sim::SimScalar::FromRaw(0x173333333));
}

// An empty result is a normal answer for kinds without a listed box, and callers have to handle it
// as FitWard does.
std::optional<Bounds> BodyBounds(EnemyKind kind) noexcept {
  switch (kind) {
    case EnemyKind::Runner:
    case EnemyKind::SmallRunner:
      return Bounds{{-0.796f, 0.016f, -0.409f}, {0.834f, 1.627f, 0.531f}};
    case EnemyKind::Spitter:
      return Bounds{{-0.99f, 0.0f, -0.352f}, {0.99f, 1.631f, 0.683f}};
    case EnemyKind::Leaper:
      return Bounds{{-0.826f, 0.0f, -0.437f}, {0.856f, 1.614f, 1.091f}};
    case EnemyKind::Bruiser:
      return Bounds{{-0.941f, 0.0f, -0.351f}, {0.941f, 1.628f, 0.56f}};
    case EnemyKind::Shielder:
      return Bounds{{-0.864f, 0.0f, -0.319f}, {0.864f, 2.067f, 0.44f}};
    case EnemyKind::Charger:
      return Bounds{{-0.821f, 0.0f, -0.42f}, {0.821f, 1.631f, 0.599f}};
    default:
      return std::nullopt;
  }
}

float Scale(EnemyKind kind) noexcept {
  switch (kind) {
    case EnemyKind::SmallRunner:
      return 0.7f;
    case EnemyKind::Bruiser:
      return 1.6f;
    case EnemyKind::Shielder:
      return 1.45f;
    case EnemyKind::Leaper:
      return 1.0f;
    case EnemyKind::Charger:
      return 1.6f;
    case EnemyKind::Warden:
      return 3.75f;
    case EnemyKind::Mender:
      return 1.3f;
    case EnemyKind::ForgeBoss:
      return 3.375f;
    case EnemyKind::CatacombBoss:
      return 3.0f;
    default:
      return 1.0f;
  }
}

float BodyScale(EnemyKind kind) noexcept {
  // The divisor repeats the Shielder's value in Scale, so the two multiply to 1.85. Changing 1.45
  // in only one of the places would change the Shielder's final size.
  return kind == EnemyKind::Shielder ? 1.85f / 1.45f : 1.0f;
}

// The cases with their own number do not follow Scale, so resizing one of those kinds means
// adjusting its height here too. The rest derive it: a Bruiser stands at 1.6 times ModelHeight.
float HeadHeight(EnemyKind kind) noexcept {
  switch (kind) {
    case EnemyKind::Warden:
      return 2.6f;
    case EnemyKind::Tome:
      return TomeTop;
    case EnemyKind::ForgeBoss:
      return 5.4f;
    case EnemyKind::CatacombBoss:
      return 5.3f;
    case EnemyKind::LibraryBoss:
      return 4.2f;
    default:
      return BodyScale(kind) * Scale(kind) * ModelHeight;
  }
}

bool IsElite(EnemyKind kind) noexcept { return sim::EnemyCatalog::IsElite(kind); }
bool IsBoss(EnemyKind kind) noexcept { return sim::BossRules::Is(kind); }

float OutlineWidthOf(EnemyKind kind) noexcept {
  // The two named kinds come before the general boss test, which would otherwise give 0.1 to any
  // kind it accepts.
  if (kind == EnemyKind::Warden) return WardenOutlineWidth;
  if (kind == EnemyKind::LibraryBoss) return 0.035f;
  if (IsBoss(kind)) return 0.1f;
  return IsElite(kind) ? EliteOutlineWidth : OutlineWidth;
}

bool TryOutlineColour(game::EnemyOutlineColour choice, Colour& colour) noexcept {
  switch (choice) {
    case game::EnemyOutlineColour::Cream:
      colour = OutlineCream;
      return true;
    case game::EnemyOutlineColour::White:
      colour = OutlineWhite;
      return true;
    case game::EnemyOutlineColour::Yellow:
      colour = OutlineYellow;
      return true;
    case game::EnemyOutlineColour::Cyan:
      colour = OutlineCyan;
      return true;
    case game::EnemyOutlineColour::Off:
      colour = {0.0f, 0.0f, 0.0f, 0.0f};
      return false;
  }
  // Reached only by a value outside the listed choices, such as a bad stored number; it is drawn
  // in cream rather than not at all.
  colour = OutlineCream;
  return true;
}

float WardDiameter(EnemyKind kind) noexcept { return FitWard(kind).Diameter; }
Vector3 WardCentre(EnemyKind kind) noexcept { return FitWard(kind).Centre; }
Vector3 WardScale(EnemyKind kind) noexcept { return Vector3(FitWard(kind).Diameter / 2.0f); }

float IceWidth(EnemyKind kind) noexcept {
  return kind == EnemyKind::Charger || kind == EnemyKind::Bruiser ? 1.3f : 1.0f;
}

Vector3 IceBlockScale(EnemyKind kind) noexcept {
  const float s = BodyScale(kind);
  // Only the ground axes are widened, so a Charger's block is 1.3 by 1 by 1.3 and keeps its
  // height.
  return {s * IceWidth(kind), s, s * IceWidth(kind)};
}

std::optional<sim::Vec2> FixedFacing(EnemyKind kind) noexcept {
  if (kind == EnemyKind::Dummy) return sim::Vec2{sim::SimScalar(0), sim::SimScalar(-1)};
  return std::nullopt;
}

// The floor of 1.6 holds up to a radius of 0.4; a radius of 1 gives 2.8.
float MarkGroundSize(float r) noexcept { return std::max(1.6f, 2.0f * r + 0.8f); }

float LeapProgress(const sim::AiState& flight, float motionTick) noexcept {
  return std::max(0.0f, StateClock::Phase(flight, motionTick));
}

float LeapProgress(const sim::AiState& flight, int tick, float alpha) noexcept {
  // Drawing runs between the previous tick and this one: tick 100 with alpha 0.25 reads the clock
  // at 99.25. A flight that has not begun yet counts as 0.
  return std::max(0.0f, StateClock::Phase(flight, static_cast<float>(tick) - 1.0f + alpha));
}

// A parabola that is 0 at takeoff and landing and peaks at 1.8 halfway.
float LeapHeight(float p) noexcept { return 7.2f * p * (1.0f - p); }
// Tips from -12 at takeoff through 7 halfway to 26 at landing.
float LeapLean(float p) noexcept { return -12.0f + 38.0f * Smooth(p); }

Vector3 LeapLandingSquash(float phase) noexcept {
  phase = Clamp01(phase);
  float y;
  if (phase <= 0.2f)
    y = 1.0f + (0.78f - 1.0f) * Smooth(phase / 0.2f);
  else if (phase <= 0.6f)
    y = 0.78f + (1.06f - 0.78f) * Smooth((phase - 0.2f) / 0.4f);
  else
    y = 1.06f + (1.0f - 1.06f) * Smooth((phase - 0.6f) / 0.4f);
  // Keeps the volume constant, since side times side times y is 1. At the deepest squash y is 0.78
  // and the sides swell to about 1.13; at phase 1 all three are back to 1.
  const float side = 1.0f / std::sqrt(y);
  return {side, y, side};
}

float Hop(float t, float seconds) noexcept {
  // Half a sine wave, 0 at both ends and 1 in the middle. The test keeps a zero duration out of
  // the division.
  return seconds <= 0.0f ? 0.0f : std::sin(kPi * Clamp01(t / seconds));
}

platform::Quaternion StunOrbitRotation(float time) noexcept {
  // The tilt is applied first and the spin second, so the tilted ring itself swings round the
  // vertical. Swapped, the ring would turn within one fixed tilted plane. One unit of time is one
  // full turn.
  return platform::AngleAxis(time * 360.0f, platform::Axes::Up) *
         platform::AngleAxis(StunOrbitTilt, platform::Axes::Right);
}

Vector3 StunStarPosition(int i, float time) noexcept {
  const float a = 2.0f * kPi * static_cast<float>(i) / StunStarCount;
  // The stars are spread evenly on a circle of radius 0.5. The 1.3 times i shifts each one's
  // bobbing, so they do not rise and fall together.
  return {0.5f * std::cos(a), 0.06f * std::sin(2.0f * kPi * 1.5f * time + 1.3f * i),
          0.5f * std::sin(a)};
}

float SwellScale(float t) noexcept {
  if (t < 0.0f) return 1.0f;
  if (t > 1.0f) return 1.35f;
  // The square makes growth slow at first: halfway the scale is only 1.0875, and it meets the 1.35
  // above without a jump.
  return 1.0f + 0.35f * t * t;
}

float SwellWobble(float t, float age) noexcept {
  const float c = Clamp01(t);
  // Both the swing and its rate grow with t, from nothing to 9 and from 6 to 16 cycles per unit of
  // age.
  return 9.0f * c * std::sin(2.0f * kPi * age * (6.0f + 10.0f * c));
}

float SwellGlow(float t, float age) noexcept {
  if (t < 0.6f) return 0.0f;
  t = std::min(t, 1.0f);
  // Fades in from 0.6 so the glow does not pop. At t 0.8 the flicker runs between 0.225 and 0.45,
  // at t 1 between 0.45 and 0.9.
  return (0.75f + 0.25f * std::sin(2.0f * kPi * 18.0f * age)) * 0.9f * (t - 0.6f) / 0.4f;
}

BodyLook Body(StatusVisual s) noexcept {
  const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
  // Brittle is tested first because it replaces the other looks whole, and it is the only one that
  // shows cracks. Chilled and burning together share the body: frost tint, burning rim.
  if (Has(s, StatusVisual::Brittle)) return {BrittleTint, 0.6f, BrittleRim, 1.6f, 1.0f};
  const bool chilled = Has(s, StatusVisual::Chilled);
  const bool burning = Has(s, StatusVisual::Burning);
  if (chilled && burning) return {ElementPalette::Frost, 0.45f, BurnRim, 0.8f, 0.0f};
  if (chilled) return {ElementPalette::Frost, 0.45f, ChillRim, 1.3f, 0.0f};
  if (burning) return {white, 0.0f, BurnRim, 0.8f, 0.0f};
  return {white, 0.0f, white, 0.0f, 0.0f};
}

BodyLook Enraged(const BodyLook& look, bool brittle, float time) noexcept {
  const float pulse = Clamp01(0.5f - 0.5f * std::cos(2.0f * kPi * 2.6f * time));
  BodyLook out = look;
  out.Tint = Lerp(look.Tint, EnrageTint, 0.8f);
  // Taking the larger value means rage never weakens a tint that is already stronger. The pulse
  // alone moves between 0.35 and 0.65.
  out.TintStrength = std::max(look.TintStrength, 0.35f + 0.3f * pulse);
  // A brittle body keeps its own rim, so that state can still be read through the rage.
  if (!brittle) {
    out.Rim = EnrageTint;
    out.RimStrength = 0.4f + 1.2f * pulse;
  }
  return out;
}

BodyClip Clip(EnemyKind kind, const sim::AiState& state) noexcept {
  if (kind == EnemyKind::Dummy) return BodyClip::Locomotion;
  switch (state.State.Stage) {
    case sim::AiStage::WindUp:
      // Only a leap crouches; other attacks wind up with the strike clip.
      return state.State.Attack == sim::AiAttack::Leap ? BodyClip::Crouch : BodyClip::StrikeWindUp;
    case sim::AiStage::Active:
      return BodyClip::Strike;
    case sim::AiStage::Dead:
      return BodyClip::Dead;
    case sim::AiStage::Airborne:
      return BodyClip::Flight;
    case sim::AiStage::Rush:
      return BodyClip::Rush;
    default:
      return BodyClip::Locomotion;
  }
}

bool IsHeldPose(BodyClip clip) noexcept {
  return clip == BodyClip::Crouch || clip == BodyClip::Flight || clip == BodyClip::Rush;
}

std::optional<sim::ControlEffect> BodyPose(const sim::EnemyState& enemy, int tick,
                                           bool carried) noexcept {
  // The list order is the priority, because a body can hold one pose. Stunned and frozen at once
  // gives Stun here, while Overlays gathers the marks of both.
  for (const sim::ControlEffect effect :
       {sim::ControlEffect::Stun, sim::ControlEffect::Freeze, sim::ControlEffect::Carried})
    if (sim::ControlEffects::IsOn(enemy, effect, tick, carried)) return effect;
  return std::nullopt;
}

ControlOverlay Overlay(sim::ControlEffect effect) noexcept {
  switch (effect) {
    case sim::ControlEffect::Stun:
      return ControlOverlay::StunIcon;
    case sim::ControlEffect::Freeze:
      return ControlOverlay::IceBlock;
    default:
      return ControlOverlay::None;
  }
}

ControlOverlay Overlays(const sim::EnemyState& enemy, int tick, bool carried) noexcept {
  ControlOverlay set = ControlOverlay::None;
  for (const sim::ControlRow& row : sim::ControlEffects::Rows())
    if (sim::ControlEffects::IsOn(enemy, row.Effect, tick, carried))
      set = set | Overlay(row.Effect);
  return set;
}

bool Controlled(sim::Can denied) noexcept {
  // Both rights must be denied. Losing only movement, or only attack, does not count.
  return (denied & sim::Can::Move) == sim::Can::Move &&
         (denied & sim::Can::Attack) == sim::Can::Attack;
}

float Playback(BodyClip clip, std::optional<sim::ControlEffect> pose) noexcept {
  // Comes first so that a freeze stops any clip, including a wind-up or rush with its own speed.
  if (pose == sim::ControlEffect::Freeze) return 0.0f;
  if (clip == BodyClip::StrikeWindUp) return WindUpAnimatorSpeed;
  if (clip == BodyClip::Rush) return RushPlayback;
  return 1.0f;
}

float StrikeShare(EnemyKind kind) noexcept {
  switch (kind) {
    case EnemyKind::Bruiser:
    case EnemyKind::Spitter:
    case EnemyKind::Shielder:
    case EnemyKind::Charger:
    case EnemyKind::Bombardier:
    case EnemyKind::Mender:
      return 1.0f;
    default:
      break;
  }
  float w = 0.0f;
  for (const sim::EnemyDef& def : sim::EnemyCatalog::All())
    if (def.Kind == kind) {
      w = sim::ToSingle(def.WindUp);
      break;
    }
  // The part of the wind-up that the clip fills: a 1 second wind-up gives about 0.433, and one
  // shorter than the clip gives 1. A kind with no definition or no wind-up also gets 1.
  return w <= 0.0f ? 1.0f : Clamp01(kImpact / w);
}

float ClipTime(EnemyKind kind, BodyClip clip, float phase) noexcept {
  if (phase < 0.0f) return -1.0f;
  if (clip == BodyClip::StrikeWindUp) {
    const float share = StrikeShare(kind);
    // Until the last share of the wind-up there is no clip time to set, which -1 stands for. With
    // a share of 0.4 the clip starts at phase 0.6, reads 0.25 at phase 0.8 and ends at 0.5, the
    // strike's halfway point.
    if (phase < 1.0f - share) return -1.0f;
    if (share <= 0.0f) return 0.5f;
    return 0.5f * Clamp01((phase - (1.0f - share)) / share);
  }
  if (clip == BodyClip::Crouch || clip == BodyClip::Flight) return phase;
  return -1.0f;
}

float StrikeSpeed(EnemyKind /*kind*/, float secondsLeft) noexcept {
  // Stretches or squeezes the clip so that its impact falls when the time runs out: twice the
  // impact time left gives half speed. With no time left the cap stands in for a division by zero.
  return secondsLeft <= 0.0f ? MaxAttackSpeed : std::min(kImpact / secondsLeft, MaxAttackSpeed);
}

float AttackImpactSeconds(EnemyKind /*kind*/) noexcept { return kImpact; }

}  // namespace presentation::EnemyLook

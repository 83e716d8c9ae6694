/*
 * Turns the Warden's simulation state into numbers a view can draw: clip families, yaw steps,
 * poses, colours, rift openings and wave radii. Clip is the hub, since lighting, seams, dissolves
 * and landing spots first reduce the AI stage to a clip and then branch on it. Colour flows from
 * Core through LitBlend or Nth into Seam, and from there to Crack and CrackChase. Nothing here
 * keeps per-Warden state: a caller passes in ticks, times and the turn velocity, which TurnStep
 * updates. What lasts between calls is a set of function-local statics holding converted tuning
 * values and the flame band lists.
 */
#include "presentation/bosses/staging/WardenLook.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <utility>

#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/ViewClocks.h"
#include "sim/bosses/warden/WardenDomes.h"
#include "sim/bosses/warden/WardenRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/AiAttacks.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"

namespace presentation::WardenLook {

// The tuning value is converted on the first call and then kept, so a later change to it would not
// show. The other function-local statics in these functions behave the same way.
float EmergeSeconds() noexcept {
  static const float seconds = sim::ToSingle(sim::Tuning::BossEmergeSeconds);
  return seconds;
}

float WrappedDelta(float a, float b) noexcept {
  // fmod keeps the sign of its first argument, so d lies strictly between -360 and 360 and one
  // correction is enough. For a = 10 and b = 350, d is -340 and becomes 20. Exactly -180 becomes
  // 180, so a half turn has one answer.
  float d = std::fmod(a - b, 360.0f);
  if (d <= -180.0f) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return d;
}

WardenClip Clip(sim::StateId state) noexcept {
  using sim::AiStage;
  switch (state.Stage) {
    case AiStage::WindUp:
      return WardenClip::Wind;
    case AiStage::Active:
      return WardenClip::Hold;
    case AiStage::RiftOpening:
      return WardenClip::Hidden;
    case AiStage::Emerging:
      return WardenClip::Emerge;
    case AiStage::Sunk:
      return WardenClip::Sink;
    case AiStage::Staggered:
      return WardenClip::Slump;
    case AiStage::Dead:
      return WardenClip::Dead;
    case AiStage::ElementTelegraph:
      return WardenClip::Shimmer;
    case AiStage::RiftStep:
      return WardenClip::Step;
    case AiStage::Teleport:
      return WardenClip::Teleport;
    // Stages without a clip of their own, such as Intro, show the standing body.
    default:
      return WardenClip::Stand;
  }
}

float ClipTime(WardenClip clip, float phase) noexcept {
  if (phase < 0.0f || clip == WardenClip::Stand || clip == WardenClip::Sink ||
      clip == WardenClip::Dead)
    return -1.0f;
  return std::min(phase, 1.0f);
}

float TurnStep(float yaw, float target, float& velocity, float dt) noexcept {
  return TurnStep(yaw, target, velocity, dt, MaxTurnDegrees, TurnAcceleration, MaxLagDegrees);
}

// Speeds up, cruises and brakes toward target by the shorter way round. The caller must keep
// velocity between calls, and dt and acceleration must not be negative, because the clamp below
// needs ordered bounds. The returned yaw is not wrapped, so compare yaws through WrappedDelta.
float TurnStep(float yaw, float target, float& velocity, float dt, float maxSpeed,
               float acceleration, float maxLag) noexcept {
  const float delta = WrappedDelta(target, yaw);
  // The fastest speed from which the turn can still stop on the target.
  const float reach = std::min(maxSpeed, std::sqrt(2.0f * acceleration * std::abs(delta)));
  const float desired = delta < 0.0f ? -reach : reach;
  const float change = acceleration * dt;
  // Speed moves toward the desired one by a bounded change, so a reversed turn first slows through
  // zero instead of flipping at once.
  const float v = velocity + std::clamp(desired - velocity, -change, change);
  float next;
  // A step longer than the remaining angle lands on the target and clears the speed. Without this
  // the yaw would overshoot and swing around the target.
  if (std::abs(delta) < std::abs(v * dt)) {
    velocity = 0.0f;
    next = yaw + delta;
  } else {
    velocity = v;
    next = yaw + v * dt;
  }
  const float gap = WrappedDelta(target, next);
  // A target that runs ahead drags the yaw along: with target 90, next 1 and a lag of 20, the yaw
  // becomes 70. The velocity is left as it was, so the turn carries on from its own speed.
  if (std::abs(gap) > maxLag) next = target - (gap < 0.0f ? -maxLag : maxLag);
  return next;
}

int NearestLane(float aimDegrees, int lanes, float bearingDegrees) noexcept {
  int lane = 0;
  float best = std::numeric_limits<float>::max();
  for (int i = 0; i < lanes; ++i) {
    const float angle = aimDegrees + static_cast<float>(i) * 360.0f / static_cast<float>(lanes);
    const float e = std::abs(WrappedDelta(bearingDegrees, angle));
    // The small margin stops rounding noise from picking between equally near lanes. With four
    // lanes, aim 0 and bearing 45, lanes 0 and 1 are both 45 degrees away and lane 0 stays.
    if (e < best - 0.0001f) {
      best = e;
      lane = i;
    }
  }
  return lane;
}

float LeadLaneDegrees(float aimDegrees, int lanes, float bearingDegrees) noexcept {
  // Without lanes there is no spacing to divide by, so the aim itself is the lead. Otherwise the
  // result may pass 360, since it is not wrapped.
  if (lanes <= 0) return aimDegrees;
  return aimDegrees + static_cast<float>(NearestLane(aimDegrees, lanes, bearingDegrees)) * 360.0f /
                          static_cast<float>(lanes);
}

int GlowCount(const sim::WardenState* s, sim::WardenPhase phase) {
  if (s == nullptr || phase == sim::WardenPhase::Rising) return 0;
  return sim::WardenRules::ElementCount(s->Encounter, sim::WardenRules::PhaseIndex(phase));
}

bool IsLit(const sim::WardenState* s, int, int index, std::optional<sim::WardenPhase> shown) {
  if (s == nullptr) return false;
  // A caller may show a phase other than the state's own; the count below then follows the shown
  // phase, while the current element still comes from the state.
  const sim::WardenPhase phase = shown.value_or(s->Phase);
  if (phase == sim::WardenPhase::Rising) return false;
  const WardenClip clip = Clip(s->Ai.State);
  if (clip == WardenClip::Shimmer || clip == WardenClip::Step) return false;
  const int count = GlowCount(s, phase);
  // Counts how many places index lies after the current element, going round three. The added 3 is
  // needed because % can be negative in C++. With current 2 and count 2, index 2 gives 0 and index
  // 0 gives 1, both lit, while index 1 gives 2 and stays dark.
  return ((index - static_cast<int>(s->Current)) % 3 + 3) % 3 < count;
}

}  // namespace presentation::WardenLook

namespace presentation::WardenLook {

bool Winding(const sim::AiState& ai) noexcept { return ai.State.Stage == sim::AiStage::WindUp; }

bool Running(const sim::AiState& ai, sim::WardenAttack attack, int tick) noexcept {
  if (ai.State.Stage != sim::AiStage::Active) return false;
  if (attack == sim::WardenAttack::None) return false;
  // An open state has end tick 0, so it does not count as running at tick 0 or later.
  return ai.State.Attack == sim::AiAttacks::Of(attack) && tick < ai.StateEndTick;
}

bool Struck(sim::StateId after, sim::WardenAttack wound) noexcept {
  using sim::AiStage;
  if (after.Stage == AiStage::Sunk || after.Stage == AiStage::Staggered ||
      after.Stage == AiStage::Dead)
    return false;
  // A nova that follows another attack's wind-up has taken its place, so that wind-up did not
  // strike. A nova following its own wind-up did.
  return !(after.Attack == sim::AiAttack::VelmoraNova && wound != sim::WardenAttack::VelmoraNova);
}

bool InIntro(const sim::WardenState* s, float renderTick, float& poseSince) noexcept {
  poseSince = 0.0f;
  if (s == nullptr || !s->InOpening() || s->Ai.State.Stage != sim::AiStage::Intro) return false;
  // Negative while the camera still zooms in; IntroPose answers Rest for such times, so the value
  // can be passed straight on.
  poseSince = StateClock::Since(s->Ai, renderTick) - sim::ToSingle(sim::Tuning::BossZoomInSeconds);
  return true;
}

// Gathers over 0.5 s, holds until 0.63 s, roars by 0.75 s, holds until 1.1 s, then eases back to
// Rest. Neighbouring pieces meet at the same pose, so a changed time must be changed on both sides
// of its boundary.
WardenStance::Pose IntroPose(float t) noexcept {
  using Pose = WardenStance::Pose;
  const float b = sim::ToSingle(sim::Tuning::BossIntroPoseSeconds);
  const auto smooth = [](float x) {
    const float k = std::clamp(x, 0.0f, 1.0f);
    return k * k * (3.0f - 2.0f * k);
  };
  if (t <= 0.0f || t >= b) return Pose::Rest;
  if (t < 0.63f) return Pose::Lerp(Pose::Rest, IntroGather, smooth(t / 0.5f));
  if (t < 0.75f) {
    const float k = smooth((t - 0.63f) / 0.12f);
    // Squaring the eased share makes the roar start slowly and burst out late: halfway, at 0.69 s,
    // k is 0.5 and the blend only 0.25.
    return Pose::Lerp(IntroGather, IntroRoar, k * k);
  }
  if (t <= 1.1f) return IntroRoar;
  // Reached only for times between 1.1 and b, so the divisor is positive here.
  return Pose::Lerp(IntroRoar, Pose::Rest, smooth((t - 1.1f) / (b - 1.1f)));
}

WardenStance::Pose ThunderPose(bool winding, float since, float windSeconds) noexcept {
  if (!winding) return ThunderCall;
  // A 0.6 s wind-up raises the arms in 0.27 s; from about 0.89 s upward the 0.4 s limit applies.
  // The floor on the next line keeps a zero-length wind-up from dividing by zero.
  const float w = std::min(windSeconds * 0.45f, 0.4f);
  const float k = std::clamp(since / std::max(w, 0.01f), 0.0f, 1.0f);
  return WardenStance::Pose::Lerp(WardenStance::Pose::Rest, ThunderCall, k * k * (3.0f - 2.0f * k));
}

WardenStance::Pose WindPose(WardenStance::Kind kind, float clipTime, float seconds) noexcept {
  // Turns the elapsed share into seconds remaining: a quarter of the way through 2 s passes 1.5.
  // The -1 that ClipTime gives for an untimed clip clamps to 0 and so passes the full length.
  return WardenStance::At(kind, (1.0f - std::clamp(clipTime, 0.0f, 1.0f)) * seconds, seconds);
}

bool ChainEases(bool winding, bool carry, float since, float blendSeconds) noexcept {
  return winding && carry && since < blendSeconds;
}

// Yaw follows the sign of the pivot, while pitch and crouch use its size, so both directions lean
// alike. For p = -0.5 the torso yaws by -11 and pitches by 4. Crouch takes the larger value, so a
// pose that is already deeper is not raised.
WardenStance::Pose AddTurn(WardenStance::Pose pose, float p) noexcept {
  const float a = std::fabs(p);
  pose.Crouch = std::max(pose.Crouch, 0.18f * a);
  pose.TorsoYaw += 22.0f * p;
  pose.AbdomenYaw += 10.0f * p;
  pose.TorsoPitch += 8.0f * a;
  return pose;
}

float SecondsLeft(const sim::AiState& ai, float renderTick) noexcept {
  if (ai.StateEndTick == 0) return 0.0f;
  static const float tickSeconds = sim::ToSingle(sim::Tuning::TickSeconds);
  return (static_cast<float>(ai.StateEndTick) - renderTick) * tickSeconds;
}

int WindTicks(const sim::WardenState& s, int fallback) noexcept {
  // The fallback also covers a wind-up whose end tick is not after its start, so a length read
  // from the state is at least one tick.
  if (s.Ai.State.Stage == sim::AiStage::WindUp && s.Ai.StateStartTick < s.Ai.StateEndTick)
    return s.Ai.StateEndTick - s.Ai.StateStartTick;
  return fallback;
}

// The returned reference stays valid for the rest of the program, because lists are added but not
// removed. Calls must not overlap across threads, since a new gap changes the shared store without
// a lock.
const std::vector<FlameBand>& FlameBands(sim::SimScalar gap) {
  // A fight reads one or two gaps; each list is made once. A deque keeps the
  // lists already handed out in place when another gap is added.
  static std::deque<std::pair<std::int64_t, std::vector<FlameBand>>> kept;
  // The key is the raw fixed-point value, so the match is exact and needs no tolerance.
  for (const auto& [raw, bands] : kept)
    if (raw == gap.Raw) return bands;
  std::vector<FlameBand> bands;
  const sim::SimScalar reach = sim::Tuning::FlameSweepReach;
  const sim::SimScalar thickness = sim::Tuning::FlameSweepBandThickness;
  // A negative gap counts as zero, which makes the bands touch rather than overlap.
  const sim::SimScalar step = thickness + (gap > sim::SimScalar::Zero ? gap : sim::SimScalar::Zero);
  for (sim::SimScalar start = sim::Tuning::FlameSweepBandStart; start < reach;
       start = start + step) {
    // The last band is cut at the reach, so it can be thinner than the others.
    const sim::SimScalar outer = start + thickness < reach ? start + thickness : reach;
    bands.push_back({sim::ToSingle(start), sim::ToSingle(outer)});
    // A step that does not advance would loop forever, so the list ends after one band.
    if (step <= sim::SimScalar::Zero) break;
  }
  kept.emplace_back(gap.Raw, std::move(bands));
  return kept.back().second;
}

float ArcLaneHalfWidth(bool) noexcept {
  static const float half =
      sim::ToSingle(sim::Tuning::ArcLineWidth * sim::SimScalar::Decimal("0.5"));
  return half;
}

// Solves for the distance t at which from + t x direction lies on the circle, and takes the larger
// root. Starting 3 before the centre of a circle of radius 5, b is -3 and d is 25, giving 8. The
// direction must have unit length, since the quadratic leaves out its square.
float RayExit(sim::Vec2 from, sim::Vec2 direction, sim::Vec2 centre,
              sim::SimScalar radius) noexcept {
  const sim::Vec2 m = from - centre;
  const float b = sim::ToSingle(sim::Vec2::Dot(direction, m));
  const float r = sim::ToSingle(radius);
  const float mm = sim::ToSingle(sim::Vec2::Dot(m, m));
  const float d = b * b + r * r - mm;
  // NaN compares false with everything, so a caller has to test for it explicitly.
  if (d < 0.0f) return std::numeric_limits<float>::quiet_NaN();
  // A circle wholly behind the start would give a negative distance, which becomes 0.
  return std::max(std::sqrt(d) - b, 0.0f);
}

float NovaPulse(float progress, float time) noexcept {
  // Squaring holds the quickening back: at half progress the rate is 1.5 + 4.5 x 0.25 = 2.625. The
  // result stays between 0.12 and 0.32.
  const float p = std::min(progress * progress, 1.0f);
  return 0.12f + 0.2f * (0.5f + 0.5f * std::sin(6.2831853f * time * (1.5f + 4.5f * p)));
}

}  // namespace presentation::WardenLook

namespace presentation::WardenLook {

namespace {

using platform::Color;

float Clamp01(float v) noexcept { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
float Smooth(float t) noexcept {
  const float x = Clamp01(t);
  return x * x * (3.0f - 2.0f * x);
}
Color Mix(Color a, Color b, float t) noexcept { return a + (b - a) * t; }
float Frac(float v) noexcept { return v - std::floor(v); }
constexpr float kTau = 6.2831853f;

float Tick() noexcept {
  static const float seconds = sim::ToSingle(sim::Tuning::TickSeconds);
  return seconds;
}

// Steps k places round the elements numbered 0 to 2. Negative steps work too: from 0, a k of -1
// gives 2.
sim::Element Nth(sim::Element current, int k) noexcept {
  return static_cast<sim::Element>(((static_cast<int>(current) + k) % 3 + 3) % 3);
}

}  // namespace

// Rises to 1 while the body sinks and falls back to 0 while it comes up, meeting at 1 where
// progress equals the sink share. The share must lie between 0 and 1 for both divisions to hold.
// With a share of 0.4, progress 0.2 and 0.7 both give 0.5.
float StepDissolve(float progress) noexcept {
  if (progress <= 0.0f) return 0.0f;
  const float share = SinkShare();
  if (progress < share) return Smooth(progress / share);
  return 1.0f - Smooth((progress - share) / (1.0f - share));
}

// Fully dissolved from 45 % on; the body does not return within this value.
float TeleportDissolve(float progress) noexcept { return Smooth(progress / 0.45f); }

float SinkDissolve(float progress) noexcept { return Smooth(progress); }

bool Stepping(const sim::AiState& ai, int tick) noexcept {
  const WardenClip clip = Clip(ai.State);
  if (clip == WardenClip::Step || clip == WardenClip::Teleport) return true;
  return clip == WardenClip::Sink && tick < ai.StateEndTick;
}

float StepOut(const sim::AiState& ai, float tick) noexcept {
  const WardenClip clip = Clip(ai.State);
  if (clip == WardenClip::Step || clip == WardenClip::Teleport)
    return std::max(StateClock::Phase(ai, tick), 0.0f);
  // A sink is measured back from its end tick, not by the state's phase. With a 30-tick sink
  // ending at tick 100, tick 85 gives 0.5, and in a longer state the value stays 0 until tick 70.
  // From the end tick on it is 0, in line with Stepping.
  if (clip == WardenClip::Sink && tick < static_cast<float>(ai.StateEndTick)) {
    static const float sinkTicks =
        static_cast<float>(std::max(1, sim::Tuning::Ticks(sim::Tuning::BossSinkSeconds)));
    return Clamp01(1.0f - (static_cast<float>(ai.StateEndTick) - tick) / sinkTicks);
  }
  return 0.0f;
}

bool GoneUntilLanding(sim::StateId state, sim::Vec2 position, sim::Vec2 rift) noexcept {
  const WardenClip clip = Clip(state);
  if (clip == WardenClip::Teleport) return true;
  // The comparison is exact, so a stepping body counts as gone until its position is the rift
  // itself.
  return clip == WardenClip::Step && position != rift;
}

float TurnTilt(float yawVelocity) noexcept {
  // Rolls at most 4 degrees, against the sign of the turn. A pivot may turn faster than
  // MaxTurnDegrees, hence the clamp.
  return -4.0f * std::clamp(yawVelocity / MaxTurnDegrees, -1.0f, 1.0f);
}

float Edge(float a, float b, float x) noexcept {
  // Equal edges make a hard step instead of a division by zero. With a above b the ramp falls: for
  // a = 1 and b = 0, x = 0.25 eases from 0.75.
  if (b == a) return x < a ? 0.0f : 1.0f;
  return Smooth((x - a) / (b - a));
}

float Emerge(int emergeTick, float tick, float seconds) noexcept {
  // The lowest int marks that no emergence has been recorded. The result has no upper limit: 3 s
  // into a 2 s emergence gives 1.5, so a caller can tell that it is over.
  if (emergeTick == std::numeric_limits<int>::min()) return -1.0f;
  const float e = (tick - static_cast<float>(emergeTick)) * Tick() / std::max(seconds, 0.01f);
  return e < 0.0f ? -1.0f : e;
}

float SinkShare() noexcept {
  static const float share =
      sim::ToSingle(sim::Tuning::BossSinkSeconds / sim::Tuning::BossRiftStepSeconds);
  return share;
}

Color Core(sim::Element element) noexcept {
  switch (element) {
    case sim::Element::Storm:
      return ElementPalette::Storm;
    case sim::Element::Frost:
      return ElementPalette::Frost;
    case sim::Element::Fire:
      return Mix(ElementPalette::Fire, Color(1.0f, 0.2f, 0.06f, 1.0f), 0.55f);
    default:
      return Color(1.0f, 1.0f, 1.0f, 1.0f);
  }
}

Color UnlitCore(sim::Element element) noexcept {
  // A little of the element's hue stays in the dark grey, so an unlit core can still be told
  // apart.
  return Mix(Color(0.11f, 0.11f, 0.13f, 1.0f), Core(element), 0.08f);
}

sim::Element CoreElement(int index) noexcept { return static_cast<sim::Element>(index); }

float CoreGlow(const sim::WardenState* s, int tick, int index,
               std::optional<sim::WardenPhase> shown) {
  return IsLit(s, tick, index, shown) ? 1.0f : 0.0f;
}

float LitPulse(float time, int index) noexcept {
  // The index shifts each core by a third of a cycle, so the three do not swell together. Values
  // run from 0.88 to 1.12.
  return 1.0f +
         LitPulseDepth * std::sin(kTau * (LitPulseHertz * time + static_cast<float>(index) / 3.0f));
}

// fine is a time in ticks, with a fraction for render frames, and around shifts the three-element
// loop by a share of its length. Two elements fade back and forth over 3 s; three follow each
// other in a 4 s loop.
Color LitBlend(sim::Element current, int count, float fine, float around) noexcept {
  if (count < 2) return Core(current);
  if (count == 2) {
    const float m = 0.5f - 0.5f * std::cos(kTau * Tick() * fine / 3.0f);
    return Mix(Core(current), Core(Nth(current, 1)), m);
  }
  const float e = 3.0f * Frac(Tick() * fine * 0.25f + around);
  // Should rounding bring Frac up to 1, this keeps r at 2, and the blend then ends on the current
  // element, where the next loop begins.
  const int r = std::min(static_cast<int>(std::floor(e)), 2);
  // Each element holds for the first 35 % of its third and fades to the next over the rest.
  const float t = Smooth((e - static_cast<float>(r) - 0.35f) / 0.65f);
  return Mix(Core(Nth(current, r)), Core(Nth(current, r + 1)), t);
}

float SeamGlow(const sim::WardenState& s, int tick) noexcept {
  const float p = StateClock::Phase(s.Ai, static_cast<float>(tick));
  switch (Clip(s.Ai.State)) {
    case WardenClip::Step:
      // Dark for the whole sinking part of a step, then brightening as the body rises. A negative
      // phase counts as 0.
      return Smooth((std::max(p, 0.0f) - SinkShare()) / (1.0f - SinkShare()));
    case WardenClip::Shimmer:
      return 1.0f - Smooth(p);
    default:
      return 1.0f;
  }
}

Color Seam(sim::WardenPhase phase, Color colour, float glow) noexcept {
  Color c = colour;
  if (phase == sim::WardenPhase::Velmorance) {
    c.r += (NovaWhiteGold.r - c.r) * 0.35f;
    c.g += (NovaWhiteGold.g - c.g) * 0.35f;
    c.b += (NovaWhiteGold.b - c.b) * 0.35f;
  }
  const float g = Clamp01(glow);
  return Color(c.r * g, c.g * g, c.b * g, 1.0f);
}

Color Crack(const sim::WardenState* s, int tick, std::optional<sim::WardenPhase> shown,
            float alpha) {
  if (s == nullptr) return Color(0.0f, 0.0f, 0.0f, 1.0f);
  const sim::WardenPhase phase = shown.value_or(s->Phase);
  // While Rising no element counts as lit, so the current one is shown plainly, without seam glow
  // and at alpha 0.35.
  if (phase == sim::WardenPhase::Rising) {
    Color c = Core(s->Current);
    c.a = 0.35f;
    return c;
  }
  return Seam(phase,
              LitBlend(s->Current, GlowCount(s, phase), static_cast<float>(tick) + alpha, 0.0f),
              SeamGlow(*s, tick));
}

// Returns how many colours are in use. On 1 the three outputs are black and chase is 0, so they
// carry no usable colour. On 3, chase runs from 0 to 1 every 4 s, at the same rate as the
// three-element loop in LitBlend.
int CrackChase(const sim::WardenState* s, int tick, std::optional<sim::WardenPhase> shown,
               float alpha, Color& a, Color& b, Color& c, float& chase) {
  a = b = c = Color(0.0f, 0.0f, 0.0f, 1.0f);
  chase = 0.0f;
  if (s == nullptr) return 1;
  const sim::WardenPhase phase = shown.value_or(s->Phase);
  if (phase == sim::WardenPhase::Rising || GlowCount(s, phase) < 3) return 1;
  const float glow = SeamGlow(*s, tick);
  a = Seam(phase, Core(Nth(s->Current, 0)), glow);
  b = Seam(phase, Core(Nth(s->Current, 1)), glow);
  c = Seam(phase, Core(Nth(s->Current, 2)), glow);
  chase = Clamp01(Frac((static_cast<float>(tick) + alpha) * Tick() * 0.25f));
  return 3;
}

Color HeartFacet(const sim::WardenState& s, int tick, sim::WardenPhase shown, int facet) {
  const int count = GlowCount(&s, shown);
  if (count == 3) {
    const float e = 3.0f * Clamp01(Frac(Tick() * static_cast<float>(tick) * 0.25f));
    const int f = std::min(static_cast<int>(std::floor(e)), 2);
    // With three lit elements every facet shares one colour, held for three quarters of each third
    // and faded in the last quarter. At e = 0.875 the fade is halfway.
    const float h = Smooth(4.0f * (e - static_cast<float>(f) - 0.75f));
    return Mix(Core(Nth(s.Current, f)), Core(Nth(s.Current, f + 1)), h);
  }
  // With two elements, even facets take the current one and odd facets the next. A count of 0, as
  // while Rising, is raised to 1 to avoid a modulo by zero.
  return Core(Nth(s.Current, facet % std::max(count, 1)));
}

float HeartPulse(sim::WardenPhase phase, float time, float flare) noexcept {
  const float f = phase == sim::WardenPhase::Velmorance  ? 1.9f
                  : phase == sim::WardenPhase::Fractured ? 1.4f
                                                         : 1.0f;
  const float amp = phase == sim::WardenPhase::Velmorance ? 0.14f : 0.09f;
  return 1.0f + amp * std::sin(kTau * f * time) + 0.35f * Clamp01(flare);
}

// Runs from 1 at full health to 2.1 at none, so the seams burn brighter as the Warden weakens;
// SeamWidth grows alongside, up to 1.8.
float SeamStrength(float health01) noexcept { return 1.0f + 1.1f * (1.0f - Clamp01(health01)); }

float SeamWidth(float health01) noexcept { return 1.0f + 0.8f * (1.0f - Clamp01(health01)); }

platform::Vector3 CoreOffset(int index, float degrees) noexcept {
  const float theta = (static_cast<float>(index) * 120.0f + degrees) * (kTau / 360.0f);
  // The height swings twice per orbit, between 3.35 and 4.05, so the three cores do not circle in
  // a flat ring.
  return {OrbitRadius * std::cos(theta), OrbitHeight + 0.35f * std::sin(2.0f * theta),
          OrbitRadius * std::sin(theta)};
}

float OrbitAngle(float time) noexcept { return OrbitDegreesPerSecond * time; }

float Kneel(float secondsSince) noexcept {
  const float x = std::clamp(secondsSince / KneelSeconds, 0.0f, 1.0f);
  return x * x * (3.0f - 2.0f * x);
}

}  // namespace presentation::WardenLook

namespace presentation::WardenLook {

bool ShellUp(const sim::WardenState* s) noexcept { return s != nullptr && s->InHold(); }

bool AllDomesHeld(const sim::WardenState* s) noexcept {
  if (s == nullptr) return false;
  const std::size_t n = s->HoldDomes.size();
  // No domes means not held, so an empty hold cannot open the shell. Above 30 the shift below
  // would leave the range of an int.
  if (n < 1 || n > 30) return false;
  // DomesHeld has one bit per dome: three domes are all held at binary 111, which is 7.
  return s->DomesHeld == (1 << n) - 1;
}

bool ShellOpen(const sim::WardenState* s) noexcept { return ShellUp(s) && AllDomesHeld(s); }

bool ShellFlares(const sim::WardenState* s, sim::SimScalar amount) noexcept {
  return s != nullptr && s->InHold() && amount == sim::SimScalar(0);
}

namespace {
float Smooth01(float t) noexcept {
  const float x = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return x * x * (3.0f - 2.0f * x);
}
}  // namespace

// This, ShellBase and ShellRingAlpha share one easing, so the shell's parts fade together and
// reach 0 at the same moment.
float ShellAlpha(float open) noexcept { return 0.5f * (1.0f - Smooth01(open)); }
float ShellBase(float open) noexcept { return 0.2f * (1.0f - Smooth01(open)); }
float ShellRingAlpha(float open) noexcept { return 0.8f * (1.0f - Smooth01(open)); }

platform::Color TetherTone() noexcept {
  return platform::Color(DomeGold.r * 1.25f, DomeGold.g * 1.25f, DomeGold.b * 1.25f, 1.0f);
}

platform::Color Saturated(sim::Element element) noexcept {
  if (static_cast<int>(element) > static_cast<int>(sim::Element::Storm))
    return platform::Color(1.0f, 0.55f, 0.16f, 1.0f);
  const platform::Color c = Core(element);
  // Takes away most of the shared grey and rescales the strongest channel to 1. For (0.4, 0.6,
  // 0.8), lo is 0.32 and span 0.48, giving about (0.17, 0.58, 1). The floor on span keeps black
  // from dividing by zero.
  const float lo = 0.8f * std::min({c.r, c.g, c.b});
  const float span = std::max(std::max({c.r, c.g, c.b}) - lo, 1e-4f);
  return platform::Color((c.r - lo) / span, (c.g - lo) / span, (c.b - lo) / span, 1.0f);
}

platform::Color CollapseBand(sim::Element element) noexcept {
  const platform::Color c = Saturated(element);
  return platform::Color(c.r * 1.25f, c.g * 1.25f, c.b * 1.25f, 1.0f);
}

platform::Color CollapseHot(sim::Element element) noexcept {
  const platform::Color c = Saturated(element);
  return platform::Color(c.r * 3.4f, c.g * 3.4f, c.b * 3.4f, 1.0f);
}

// Blends the radii of the two ticks around fine: 12.25 lies a quarter of the way from tick 12 to
// tick 13. This keeps the ring moving smoothly between simulation steps.
float CollapseFront(const sim::WardenState& s, float fine) {
  const int k = static_cast<int>(std::floor(fine));
  const float a = sim::ToSingle(sim::WardenDomes::CollapseRadius(s, k));
  const float b = sim::ToSingle(sim::WardenDomes::CollapseRadius(s, k + 1));
  const float t = std::clamp(fine - static_cast<float>(k), 0.0f, 1.0f);
  return a + (b - a) * t;
}

}  // namespace presentation::WardenLook

namespace presentation::WardenLook {

namespace {
float Smooth01b(float t) noexcept {
  const float x = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return x * x * (3.0f - 2.0f * x);
}
}  // namespace

float SpikeScale(float thickness) noexcept {
  static const float first = sim::ToSingle(sim::Tuning::GlacialRingThicknessTier[0]);
  return thickness / first;
}

// x is how far the front has travelled, less SpikeLead. At thickness 2 and speed 5 the spike is
// fully up after 0.07 s, starts to sink at 0.4 s and is gone at 0.54 s.
float SpikeHeight(float age, float speed, float thickness) noexcept {
  const float x = age * speed - SpikeLead;
  if (x <= -SpikeLead || x >= thickness + SpikeLead) return 0.0f;
  if (x < 0.0f) return Smooth01b((x + SpikeLead) / SpikeLead);
  if (x <= thickness - SpikeLead) return 1.0f;
  // The 0.7 is twice SpikeLead, the distance from here to the cut-off above. Changing one without
  // the other would make the spike's height jump at the end.
  return Smooth01b(1.0f - (x - (thickness - SpikeLead)) / 0.7f);
}

float SpikeLaidAge(float radius, float row, float speed, float thickness) noexcept {
  // Age counts from when the front's outer edge comes within SpikeLead of the row, matching age 0
  // in SpikeHeight. With radius and row 10, speed 5 and thickness 2, it is 1.35 / 5 = 0.27 s.
  // Speed must be positive.
  return std::max(0.0f, (radius - (row - SpikeLead - 0.5f * thickness)) / speed);
}

float NovaWaveRadius(float age, float reach) noexcept {
  const float u = 1.0f - std::clamp(age / 0.6f, 0.0f, 1.0f);
  // The cubic makes the wave burst out and then slow: halfway through its time it has covered 87.5
  // % of the reach.
  return reach * (1.0f - u * u * u);
}

float NovaWaveRadius(float age, float reach, float seconds) noexcept {
  const float u = 1.0f - std::clamp(age / std::max(seconds, 0.001f), 0.0f, 1.0f);
  return reach * (1.0f - u * u * u);
}

float NovaWaveAge(float radius, float reach, float seconds) noexcept {
  if (reach <= 0.0f) return 0.0f;
  // Inverts the cubic in NovaWaveRadius: radius 8.75 of reach 10 gives half the time. A radius
  // beyond the reach gives the full time. A changed curve there needs the matching change here.
  return (1.0f - std::cbrt(std::clamp(1.0f - radius / reach, 0.0f, 1.0f))) * seconds;
}

float NovaDomeFlare(float age, float distance, float radius, float reach, float seconds) noexcept {
  // near and far are the times at which the front meets the dome's closest and farthest edges. If
  // the wave starts inside the dome, the negative radius clamps and the flare begins at age 0.
  const float near = reach > 0.0f ? NovaWaveAge(distance - radius, reach, seconds) : 0.0f;
  const float far = reach > 0.0f ? NovaWaveAge(distance + radius, reach, seconds) : 0.0f;
  if (age < near) return 0.0f;
  if (age <= far) return 1.0f;
  return std::exp(-5.0f * (age - far));
}

Color NovaWaveTint(sim::Element element) noexcept {
  const Color c = Core(element);
  const float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  // Pushes each channel away from the colour's brightness. A weak channel can fall below 0, hence
  // the floor; there is no upper limit.
  auto channel = [&](float v) { return std::max(0.0f, luma + (v - luma) * NovaWaveSaturation); };
  return Color(channel(c.r), channel(c.g), channel(c.b), 1.0f);
}

float UltimateSeconds() noexcept {
  static const float seconds = sim::ToSingle(sim::Tuning::UltimateWindowSeconds);
  return seconds;
}

}  // namespace presentation::WardenLook

namespace presentation::WardenLook {

namespace {
float Smooth01c(float t) noexcept {
  const float x = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
  return x * x * (3.0f - 2.0f * x);
}
}  // namespace

float ArcFaceDegreesPerSecond() noexcept {
  static const float speed = sim::ToSingle(sim::Tuning::ArcLineTrackDegreesPerSecond);
  return speed;
}

float ArcLockedYaw(float leadYaw, float offsetAtStart, float elapsed) noexcept {
  const float x = 1.0f - std::clamp(elapsed / ArcCatchUpSeconds, 0.0f, 1.0f);
  // offsetAtStart is the facing minus the lead yaw at the lock, so the first frame does not jump.
  // After 0.1 s a 12 degree offset is down to 3, and from 0.2 s the facing is the lead yaw.
  return leadYaw + offsetAtStart * x * x;
}

FeedbackRules::ShakeTier ShakeOf(sim::WardenAttack attack) noexcept {
  using sim::WardenAttack;
  using Tier = FeedbackRules::ShakeTier;
  switch (attack) {
    case WardenAttack::EmberRain:
    case WardenAttack::ShardVolley:
    case WardenAttack::GlacialRing:
    case WardenAttack::ThunderCall:
      return Tier::Small;
    case WardenAttack::FlameSweep:
    case WardenAttack::ArcLines:
    case WardenAttack::RiftSlam:
    case WardenAttack::RimLash:
      return Tier::Medium;
    case WardenAttack::VelmoraNova:
      return Tier::Heavy;
    // An attack missing from the cases above gives no shake, so a new one has to be listed here to
    // be felt.
    default:
      return Tier::None;
  }
}

sim::Vec2 LandingSpot(const sim::WardenState& s) noexcept {
  // Outside a step this gives TeleportTo whatever the clip, so the answer means something only
  // while a rift move is under way.
  return Clip(s.Ai.State) == WardenClip::Step ? s.Rift : s.TeleportTo;
}

float TeleportDepartRift(float progress) noexcept {
  // Closing starts at 60 %, after TeleportDissolve has finished at 45 %, so the body is gone
  // before its rift shuts.
  return Smooth01c(progress / 0.15f) * (1.0f - Smooth01c((progress - 0.6f) / 0.35f));
}

float TeleportLandingRift(float progress) noexcept { return Smooth01c((progress - 0.1f) / 0.9f); }

// Starts at 1, where TeleportLandingRift ends, so handing over from one to the other causes no
// jump. The rift stays open for the first 35 % of the rise.
float TeleportLandingClose(float rise) noexcept { return 1.0f - Smooth01c((rise - 0.35f) / 0.65f); }

float ChangeRift(float progress) noexcept {
  return Smooth01c((progress - ChangeRiftFrom) / (1.0f - ChangeRiftFrom));
}

float LashCrackInner() noexcept {
  static const float inner =
      sim::ToSingle(sim::Tuning::RimLashInner + sim::SimScalar(18) / sim::SimScalar(10));
  return inner;
}

float LashCrackOuter() noexcept {
  static const float outer =
      sim::ToSingle(sim::Tuning::BossArenaRadius - sim::SimScalar(18) / sim::SimScalar(10));
  return outer;
}

}  // namespace presentation::WardenLook

/*
 * Animates an orb from its simulation state: a scaled ball, short arcs crackling off it, streaks
 * that wind in as it charges, and spark bursts when it bounces or ends. A live frame settles the
 * scale first, then charge and flash, because the swell, windup and crackle steps all read those
 * shared members. The crackle comes last so that its arcs start from where the ball was just
 * moved. After the end the arcs fade on their own timer, and the component then stays disabled
 * until ResetForReuse.
 */
#include "presentation/effects/storm/StormOrb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "platform/assets/CopyHooks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/RandomPoints.h"
#include "presentation/looks/ArcHopView.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr int ArcPoints = 9;
constexpr int ArcForkPoints = 5;
constexpr float Tau = 2.0f * std::numbers::pi_v<float>;

float Uniform(float a, float b) { return platform::Random::Global().Range(a, b); }

// Picks points in a cube and keeps those inside the unit sphere, which makes all directions
// equally likely; normalising cube points directly would favour the corners. Points too near the
// centre are refused because they would divide by almost nothing. About half the tries succeed, so
// the upward fallback is very rare.
Vector3 UnitDirection() {
  platform::Random& random = platform::Random::Global();
  for (int tries = 0; tries < 16; ++tries) {
    const Vector3 v(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                    random.Range(-1.0f, 1.0f));
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared > 1e-4f && squared <= 1.0f) return v / std::sqrt(squared);
  }
  return Vector3(0.0f, 1.0f, 0.0f);
}

// Blends red, green and blue only and keeps the first colour's alpha. The share is not clamped
// here, so callers pass one between 0 and 1.
Color Toward(Color from, Color to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a};
}

float Length(Vector3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// Works on the squared charge, so most of the change comes late. Half charge gives 0.25: the beat
// is 0.9, the reach 0.85 and the width 1.075. Full charge gives 0.6, 0.4 and 1.3, so arcs strike
// faster, shorter and thicker, and fewer of them hit the floor. Width and white use the uncapped
// square.
StormOrb::Crackle StormOrb::CrackleAt(float charge) noexcept {
  const float c = charge * charge;
  const float capped = std::min(c, 1.0f);
  Crackle crackle;
  crackle.Beat = 1.0f - 0.4f * capped;
  crackle.Reach = 1.0f - 0.6f * capped;
  crackle.Floor = capped;
  crackle.FloorChance = FloorStrikeShare * (1.0f - 0.8f * capped);
  crackle.Width = 1.0f + 0.3f * c;
  crackle.White = 0.5f * c;
  return crackle;
}

// An authored radius of zero or less gives a scale of 1, and the floor of 0.05 stops a tiny radius
// from collapsing the orb.
float StormOrb::ScaleFor(float radius, float authoredRadius) noexcept {
  return authoredRadius > 0.0f ? std::max(radius / authoredRadius, 0.05f) : 1.0f;
}

// Compares against 98 percent of the old squared speed. At steady speed that means a turn of more
// than about 11 degrees; going straight, a slowdown of more than 2 percent counts as well. A stop
// does not count, nor does setting off from rest, where both sides are zero.
bool StormOrb::Bounced(bool seen, sim::Vec2 last, sim::Vec2 now) noexcept {
  if (!seen) return false;
  const sim::SimScalar lastSquared = last.LengthSquared();
  return sim::Vec2::Dot(now, last) < lastSquared * sim::SimScalar(98) / sim::SimScalar(100) &&
         now.LengthSquared() > sim::SimScalar::Zero;
}

Vector3 StormOrb::Centre() const { return Transform().Position() + Vector3(0.0f, _scale, 0.0f); }

const BoltLines* StormOrb::Arc(int i) const {
  return i >= 0 && i < ArcCount() ? _lines[static_cast<std::size_t>(i)].get() : nullptr;
}

const platform::LineRenderer* StormOrb::WindupArc(int i) const {
  return i >= 0 && i < WindupArcs ? _windupArcs[static_cast<std::size_t>(i)] : nullptr;
}

void StormOrb::OnCreate() {
  if (View.Get() == nullptr) View = GetComponent<EffectView>();
  Initialize();
}

// Once the materials are set: the template sets them after adding it.
void StormOrb::Initialize() {
  // Without a core material this returns before setting the flag, so a later call from
  // ResetForReuse or OnAfterFrame can still build the arcs.
  if (_initialized || Core == nullptr) return;
  _initialized = true;
  const int arcs = std::max(Arcs, 0);
  _lines.clear();
  _clocks.assign(static_cast<std::size_t>(arcs), 0.0f);
  _strength.assign(static_cast<std::size_t>(arcs), 0.0f);
  _ends.assign(static_cast<std::size_t>(arcs), Vector3(0.0f));
  for (int i = 0; i < arcs; ++i) {
    // Staggers the first strikes: with four arcs the clocks start at 0 and at minus a quarter, a
    // half and three quarters of a beat. Until its first strike an arc has strength 0 and so is
    // drawn with no alpha.
    _clocks[static_cast<std::size_t>(i)] =
        -ArcBeat * static_cast<float>(i) / static_cast<float>(std::max(arcs, 1));
    auto line =
        std::make_unique<BoltLines>(Transform(), Core, nullptr, ArcPoints, 1, ArcForkPoints);
    line->Hide();
    _lines.push_back(std::move(line));
  }
}

void StormOrb::ResetForReuse() {
  // Comes first so that the per-arc lists have their size before the loop below resets them.
  Initialize();
  SetEnabled(true);
  _deadFor = 0.0f;
  _jitterClock = 0.0f;
  _lastVelocity = {};
  // Keeps the next effect's first velocity from being compared with the last one's and taken for a
  // bounce.
  _seen = false;
  _fizzled = false;
  _flash = 0.0f;
  _charge = 0.0f;
  _scale = 1.0f;
  // Runs after charge and flash are zeroed, which puts both glows back to a scale of 1.
  Swell();
  HideWindup();
  const int arcs = static_cast<int>(_clocks.size());
  for (int i = 0; i < arcs; ++i) {
    const auto k = static_cast<std::size_t>(i);
    _clocks[k] = -ArcBeat * static_cast<float>(i) / static_cast<float>(std::max(arcs, 1));
    _strength[k] = 0.0f;
    _ends[k] = Vector3(0.0f);
    if (k < _lines.size()) {
      _lines[k]->ResetForReuse();
      _lines[k]->Hide();
    }
  }
}

void StormOrb::ArcTo(Vector3 chest) {
  const EffectView* view = View.Get();
  if (view == nullptr || Core == nullptr) return;
  const sim::EffectState* state = view->State();
  if (state == nullptr || state->Dead || view->Ended()) return;
  ArcHopView::Thin(Core, Halo, Centre(), chest, OrbColour(*view, *state));
}

// The owner's alpha is already multiplied in here. The crackle arcs use it this way, while the
// windup takes only red, green and blue and applies the owner's alpha itself.
Color StormOrb::OrbColour(const EffectView& view, const sim::EffectState& state) const {
  Color colour = state.Reacted != sim::ReactedState::None ? ElementPalette::For(state.Reacted)
                                                          : Lightning::Glow;
  colour.a *= view.OwnerAlpha();
  return colour;
}

void StormOrb::BurstAt(Vector3 point) {
  ++_bursts;
  for (std::size_t i = 0; i < Burst.size(); ++i) {
    platform::ParticleSystem* system = Burst[i].Get();
    if (system == nullptr) continue;
    if (!system->IsPlaying()) system->Play(true);
    platform::EmitParams emit;
    emit.Position = point;
    emit.ApplyShapeToPosition = true;
    // Counts pair with systems by index; a system beyond the list emits the default count.
    system->Emit(emit, i < BurstCounts.size() ? BurstCounts[i] : DefaultBurstCount);
  }
}

void StormOrb::Swell() {
  const float c2 = _charge * _charge;
  if (platform::Transform* core = CoreGlow.Get())
    core->SetLocalScale(Vector3(1.0f + ChargeSwell * c2 + FlashSwell * _flash));
  if (platform::Transform* glow = Glow.Get())
    glow->SetLocalScale(Vector3(1.0f + GlowChargeSwell * c2 + GlowFlashSwell * _flash));
}

void StormOrb::HideWindup() {
  for (platform::LineRenderer* line : _windupArcs)
    if (line != nullptr) line->SetEnabled(false);
  for (platform::LineRenderer* line : _windupGlows)
    if (line != nullptr) line->SetEnabled(false);
}

void StormOrb::OnAfterFrame() {
  const EffectView* view = View.Get();
  const sim::EffectState* state = view != nullptr ? view->State() : nullptr;
  if (state == nullptr || Core == nullptr) {
    HideWindup();
    return;
  }
  Initialize();
  const float delta = platform::Time::DeltaTime();
  const Color colour = OrbColour(*view, *state);
  if (state->Dead || view->Ended()) {
    HideWindup();
    // The flag limits the end to one burst. Its centre uses the scale of the last live frame,
    // since an ended frame returns before the scale is updated.
    if (!_fizzled) {
      _fizzled = true;
      BurstAt(Centre());
    }
    _deadFor += delta;
    for (auto& line : _lines) {
      if (_deadFor > FadeSeconds)
        line->Hide();
      else
        line->Show(ArcWidth, Lightning::Fading(colour, _deadFor / FadeSeconds), true);
    }
    if (_deadFor > FadeSeconds) SetEnabled(false);
    return;
  }
  // Size.
  _scale = ScaleFor(sim::ToSingle(state->Radius), AuthoredRadius);
  platform::Transform* ball = Ball.Get();
  if (ball != nullptr) {
    ball->SetLocalScale(Vector3(_scale));
    // With jitter on, the jitter step below places the ball instead; resetting it here would undo
    // the offset between jitter beats.
    if (!(Jitter > 0.0f)) ball->SetLocalPosition(Vector3(0.0f, _scale, 0.0f));
  }
  // Charge and swell.
  const game::GameLoop* loop = view->Loop();
  if (loop != nullptr) {
    _charge = EffectLook::DischargeCharge01(loop->EventWorld(), state, loop->FriendlyTick());
    _flash = EffectLook::DischargeFlash01(loop->EventWorld(), state, loop->FriendlyTick()) *
             game::Preferences::FlashScale();
  } else {
    _charge = 0.0f;
    _flash = 0.0f;
  }
  Swell();
  Windup(*state, colour, view->OwnerAlpha());
  // Bounce.
  if (Bounced(_seen, _lastVelocity, state->Velocity)) BurstAt(Centre());
  // Stored after the test above, so each frame is compared with the one before it.
  _lastVelocity = state->Velocity;
  _seen = true;
  // Jitter.
  if (ball != nullptr && Jitter > 0.0f) {
    _jitterClock -= delta;
    if (_jitterClock <= 0.0f) {
      _jitterClock = JitterEvery;
      ball->SetLocalPosition(Vector3(0.0f, _scale, 0.0f) + InsideUnitSphere() * (Jitter * _scale));
    }
  }
  CrackleArcs(*state, colour, delta);
}

// Each arc runs on its own clock. When the beat is up it picks a new end, brightness and path; on
// other frames it keeps its shape and moves with the ball.
void StormOrb::CrackleArcs(const sim::EffectState& state, Color colour, float delta) {
  if (_lines.empty()) return;
  const platform::Transform* ball = Ball.Get();
  const Vector3 start = ball != nullptr ? ball->Position() : Centre();
  const Crackle crackle = CrackleAt(_charge);
  const float beat = ArcBeat * crackle.Beat;
  const Vector3 p = Transform().Position();
  const float radius = sim::ToSingle(state.Radius);
  const float white = std::clamp(crackle.White + 0.6f * _flash, 0.0f, 1.0f);
  const float width = (crackle.Width + 0.6f * _flash) * ArcWidth;
  for (std::size_t i = 0; i < _lines.size(); ++i) {
    BoltLines& line = *_lines[i];
    _clocks[i] += delta;
    if (_clocks[i] >= beat) {
      _clocks[i] = 0.0f;
      Vector3 end;
      // A floor strike lands on a ring around the orb, slightly above the ground, at a distance
      // set by the simulation radius. Otherwise the arc ends in the air in a random direction: at
      // full charge and scale 1 that is 0.24 to 0.4 of ArcReach away.
      if (platform::Random::Global().Value() < crackle.FloorChance) {
        const float angle = Tau * platform::Random::Global().Value();
        const float distance = radius * Uniform(FloorStrikeFrom, FloorStrikeTo);
        end = p + Vector3(std::cos(angle) * distance, 0.05f, std::sin(angle) * distance);
      } else {
        end = start + UnitDirection() * (Uniform(0.6f, 1.0f) * crackle.Reach * ArcReach * _scale);
      }
      // Kept as an offset from the start, so the whole arc travels with the orb until its next
      // strike, floor strikes included.
      _ends[i] = end - start;
      const float r = Uniform(0.5f, 1.0f);
      // Charge lifts the random brightness toward 1: a roll of 0.6 with a floor of 0.5 gives 0.8,
      // and at full charge each arc is at full strength.
      _strength[i] = r + crackle.Floor * (1.0f - r);
      const float length = Length(_ends[i]);
      line.Jag(false, start, end, 0.22f * length, 0.4f * length, 0.0f, Vector3(0.0f));
    } else {
      line.Follow(start, start + _ends[i], Vector3(0.0f));
    }
    Color shown = Toward(colour, Lightning::Core, white);
    shown.a = colour.a * _strength[i];
    line.Show(width, shown, true);
  }
}

// Draws streaks that start out near the orb's radius at ground level and are pulled up and inward
// as the charge grows. The shape depends only on charge, scale, radius and position, with no clock
// of its own, so a charge that stands still gives a still picture.
void StormOrb::Windup(const sim::EffectState& state, Color colour, float ownerAlpha) {
  if (!(_charge > 0.0f)) {
    HideWindup();
    return;
  }
  // The lines are created on the first charge and then reused. Their points are in world space, so
  // although they are children of the orb they have to be rewritten each frame to follow it.
  if (_windupArcs[0] == nullptr) {
    for (int i = 0; i < WindupArcs; ++i) {
      auto make = [&](const char* name, const platform::MaterialPtr& material) {
        platform::GameObject& object = platform::GameObject::Create(name, &Transform());
        auto& line = object.AddComponent<platform::LineRenderer>();
        line.SetMaterial(material);
        line.SetUseWorldSpace(true);
        line.SetPositionCount(WindupPoints);
        line.SetCastShadows(false);
        line.SetReceiveShadows(false);
        line.SetEnabled(false);
        return &line;
      };
      _windupGlows[static_cast<std::size_t>(i)] =
          make("Windup glow", Halo != nullptr ? Halo : Core);
      _windupArcs[static_cast<std::size_t>(i)] = make("Windup arc", Core);
    }
  }
  const float q = std::clamp(_charge, 0.0f, 1.0f);
  const float b = Smooth(q);
  const float e = std::clamp(0.62f + 0.38f * b, 0.0f, 1.0f);
  const float alphaFactor = 0.7f + 0.3f * b;
  const float widthFactor = 0.045f + 0.05f * b;
  const float radius = sim::ToSingle(state.Radius);
  const Vector3 p = Transform().Position();
  const Color head = Toward(colour, Lightning::Core, e);
  for (int i = 0; i < WindupArcs; ++i) {
    const float fi = static_cast<float>(i);
    // Each arc starts a little after the one before: arc 0 grows at once and is complete at a
    // charge of about 0.74, while arc 2 starts near 0.13 and is complete near 0.87.
    const float l = std::clamp(1.35f * _charge - 0.085f * fi, 0.0f, 1.0f);
    // Reaches full alpha once the arc is a ninth grown, so it appears quickly but without a pop.
    const float alpha = Smooth(std::clamp(9.0f * l, 0.0f, 1.0f)) * alphaFactor * ownerAlpha;
    const float rho = radius * (0.82f + 0.05f * static_cast<float>(i % 3));
    const float sweep = 0.42f + 0.53f * l;
    const float u = 1.2566f * fi + 2.1f * _charge;
    const float h = 5.7f * fi;
    // The floor makes the phase move in steps, so the wobble holds its shape and then jumps, 17
    // times over a full charge.
    const float flicker = std::floor(17.0f * _charge) * 2.4f;
    for (int j = 0; j < WindupPoints; ++j) {
      // Runs from 0 at the tail to 1 at the head.
      const float w = static_cast<float>(j) / static_cast<float>(WindupPoints - 1);
      // The head is pulled in by the full growth and the tail by only 57 percent of it, which
      // slants the streak toward the orb.
      const float B = l * (0.57f + 0.43f * w);
      // The first sine is zero at both ends, so the wobble bends the middle and leaves head and
      // tail in place; it stays within 0.18 of the scale.
      const float E = _scale * std::sin(w * std::numbers::pi_v<float>) *
                      std::sin(h + 12.1f * static_cast<float>(j) + flicker) * 0.18f;
      // Slides from the outer radius toward 0.35 of the scale. At full growth the head arrives
      // there, at the height of the orb's centre.
      const float F = rho + (0.35f * _scale - rho) * B + E;
      // The head sits at the arc's own angle and the tail trails behind it by the sweep.
      const float a = u + (w - 1.0f) * sweep;
      _windupPoints[static_cast<std::size_t>(j)] = Vector3(
          p.x + std::cos(a) * F, p.y + E + (_scale - 0.12f) * B + 0.12f, p.z + std::sin(a) * F);
    }
    // Glow and arc share the one point buffer, so both must be painted before the next arc
    // overwrites it. The glow is the wider and fainter of the two and keeps the orb's colour,
    // while the arc's head is whitened.
    PaintWindup(*_windupGlows[static_cast<std::size_t>(i)], _windupGradient, colour, colour,
                alpha * 0.49f, 0.21f * _scale);
    PaintWindup(*_windupArcs[static_cast<std::size_t>(i)], _windupGradient, colour, head, alpha,
                widthFactor * _scale);
  }
}

// Takes its positions from the point buffer, which the caller must have filled. The alpha of the
// two colours is ignored: the line runs from clear at the tail to the given alpha at the head, and
// is switched off when that alpha is zero.
void StormOrb::PaintWindup(platform::LineRenderer& line, platform::Gradient& gradient, Color tail,
                           Color head, float alpha, float width) {
  _windupColors[0] = {Vector3(tail.r, tail.g, tail.b), 0.0f};
  _windupColors[1] = {Vector3(head.r, head.g, head.b), 1.0f};
  _windupAlpha[0] = {0.0f, 0.0f};
  _windupAlpha[1] = {alpha, 1.0f};
  gradient.AssignKeys(_windupColors, _windupAlpha);
  line.SetGradient(gradient);
  line.SetWidthMultiplier(width);
  for (int j = 0; j < WindupPoints; ++j)
    line.SetPosition(j, _windupPoints[static_cast<std::size_t>(j)]);
  line.SetEnabled(alpha > 0.0f);
}

void StormOrb::EachReference(platform::ReferenceWalk& walk) {
  walk(View);
  walk(Ball);
  walk(CoreGlow);
  walk(Glow);
  walk(Burst);
}

// Only authored fields are copied. The arcs are not built here: the copy makes its own from the
// copied count and material at its next Initialize.
void StormOrb::RegisterCopyHook() {
  platform::CopyHooks::Register<StormOrb>(
      [](const StormOrb& from, platform::GameObject& to, const platform::CopyMap&) -> StormOrb& {
        auto& made = to.AddComponent<StormOrb>();
        made.Core = from.Core;
        made.Halo = from.Halo;
        made.Jitter = from.Jitter;
        made.Arcs = from.Arcs;
        made.ArcWidth = from.ArcWidth;
        made.ArcReach = from.ArcReach;
        made.ArcBeat = from.ArcBeat;
        made.BurstCounts = from.BurstCounts;
        made.AuthoredRadius = from.AuthoredRadius;
        made.View = from.View;
        made.Ball = from.Ball;
        made.CoreGlow = from.CoreGlow;
        made.Glow = from.Glow;
        made.Burst = from.Burst;
        return made;
      });
}

}  // namespace presentation

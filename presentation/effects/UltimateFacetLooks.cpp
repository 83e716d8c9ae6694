/*
 * Builds the short-lived visuals of ultimate facets from simulation events and effect states. Line
 * looks create a fresh object through Stroke and hand WardenEffect a step function; surface looks
 * borrow a ribbon from the ChainEffectPool and rewrite its whole grid from the age on each step. A
 * step that returns false ends its effect. Steps outlive the call that made them, so they hold
 * copied values and checked references instead of the event or state. The particle pool and the
 * haze material are made on first use, shared by later effects and released by Dispose.
 */
#include "presentation/effects/UltimateFacetLooks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>
#include <utility>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Noise.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/LineRenderer.h"
#include "presentation/effects/EffectView.h"
#include "presentation/kit/AttackOneShotPool.h"
#include "presentation/kit/BoltLines.h"
#include "presentation/kit/EventRows.h"
#include "presentation/kit/Lightning.h"
#include "presentation/kit/OneShotEffect.h"
#include "presentation/kit/WardenEffect.h"
#include "presentation/looks/ChainEffectPool.h"
#include "presentation/looks/EffectLook.h"
#include "presentation/looks/EffectRibbon.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/EffectState.h"
#include "sim/core/tuning/TuningCore.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

constexpr float Pi = std::numbers::pi_v<float>;
constexpr Vector3 Up = platform::Axes::Up;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }
// Eases with zero slope at both ends; 0.25 gives 0.0625 * 2.5, about 0.156.
float Smooth(float x) noexcept {
  const float t = Clamp01(x);
  return t * t * (3.0f - 2.0f * t);
}
Color Rgba(float r, float g, float b, float a) noexcept { return Color(r, g, b, a); }
Color WithAlpha(Color colour, float alpha) noexcept {
  colour.a = alpha;
  return colour;
}
float TickSeconds() noexcept { return sim::ToSingle(sim::Tuning::TickSeconds); }

// Three bursts of 8 flames, 35 ms apart.
const std::vector<platform::Burst>& EruptionBursts() {
  // SpreadEruption overwrites the counts on each play, so what lasts from this table is the number
  // of bursts and their times.
  static const std::vector<platform::Burst> bursts{{.Time = 0.0f, .Count = 8.0f},
                                                   {.Time = 0.035f, .Count = 8.0f},
                                                   {.Time = 0.07f, .Count = 8.0f}};
  return bursts;
}

// Adds the object's own system first and then its children's, depth first.
void CollectSystems(platform::Transform& at, std::vector<platform::ParticleSystem*>& into) {
  if (auto* system = at.GameObject().GetComponent<platform::ParticleSystem>())
    into.push_back(system);
  for (int i = 0; i < at.ChildCount(); ++i) CollectSystems(at.Child(i), into);
}

// An object with the right name but no particle system does not end the search; its children and
// the following siblings are still tried. The first match in depth-first order wins.
const platform::ParticleSystem* NamedSystem(const platform::Transform& at, std::string_view name) {
  const platform::GameObject& object = at.GameObject();
  if (object.Name() == name)
    if (const auto* system = object.GetComponent<platform::ParticleSystem>()) return system;
  for (int i = 0; i < at.ChildCount(); ++i)
    if (const auto* found = NamedSystem(at.Child(i), name)) return found;
  return nullptr;
}

}  // namespace

// Depth runs from 0 at the front row to 1 at the back. Peak is a bell around depth 0.24, so row 3
// (0.25) has about 0.99 while row 6 (0.5) has about 0.02. Envelope is a half sine that is zero on
// the first and last rows, which lets both edges of the wave vanish softly.
std::array<UltimateFacetLooks::WaveRow, UltimateFacetLooks::WaveRows>
UltimateFacetLooks::BuildWaveProfile() noexcept {
  std::array<WaveRow, WaveRows> rows{};
  for (int i = 0; i < WaveRows; ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(WaveRows - 1);
    const float crest = (x - 0.24f) * 7.5f;
    rows[static_cast<std::size_t>(i)] = {x, std::exp(-crest * crest), std::sin(Pi * x)};
  }
  return rows;
}

// The values do not depend on the wave, so they are computed once and read for each column drawn.
const std::array<UltimateFacetLooks::WaveRow, UltimateFacetLooks::WaveRows>
    UltimateFacetLooks::WaveProfile = UltimateFacetLooks::BuildWaveProfile();

UltimateFacetLooks::UltimateFacetLooks(std::shared_ptr<const EffectLibrary> effects,
                                       platform::Transform* parent)
    : _effects(std::move(effects)), _parent(parent) {}

UltimateFacetLooks::~UltimateFacetLooks() = default;

// Stages up to 1 have no ring and give 0. Above that the radius grows linearly and stops at stage
// 4: stage 2 gives about 1.43, stage 3 about 1.77, and stage 4 or more 2.1.
float UltimateFacetLooks::RodRadius(int stage) noexcept {
  if (stage <= 1) return 0.0f;
  const float a = static_cast<float>(stage - 1) / 3.0f;
  return std::clamp(1.1f + a * (2.1f - 1.1f), 1.1f, 2.1f);
}

// The count follows the burst's area, so the flames stay about equally dense. Radius 3 gives 8;
// radius 1 would give 1 and is raised to 4; radius 5 would give 22 and is held at 20.
int UltimateFacetLooks::FlameBurstCount(float radius) noexcept {
  // Ties go to even: a radius of 2.25 gives 4.5 and so 4.
  const float n = std::nearbyint(8.0f * radius * radius / 9.0f);
  return static_cast<int>(std::clamp(n, 4.0f, 20.0f));
}

// Scales the colour's own alpha, unlike WithAlpha, which replaces it.
Color UltimateFacetLooks::Dim(Color colour, float alpha) noexcept {
  colour.a *= alpha;
  return colour;
}

// A fire wave travels for the effect's whole life, an icebreak wave for a fixed number of ticks.
// An event handled after the effect's start yields a positive Elapsed, so the wave appears already
// under way instead of lagging behind the simulation; an earlier event tick counts as zero.
UltimateFacetLooks::WaveTiming UltimateFacetLooks::TimingOf(const sim::EffectState& state,
                                                            int eventTick, bool fire) noexcept {
  const int travelTicks = fire ? state.EndTick - state.StartTick : IcebreakTravelTicks;
  const int late = std::max(0, eventTick - state.StartTick);
  return {static_cast<float>(travelTicks) * TickSeconds(), static_cast<float>(late) * TickSeconds(),
          fire ? FireDanceLook.Dissipate : IcebreakLook.Dissipate};
}

// The look of each facet event type, in the types' order.
struct UltimateFacetLooks::EventRows {
  using Row =
      event_rows::Row<platform::GameObject* (UltimateFacetLooks::*)(const sim::SimEvent&, float)>;
  using T = sim::SimEventType;
  using U = UltimateFacetLooks;
  // To give another event type a look, add its row at the place its type has in the enum; the
  // assertion below rejects a table that is out of order.
  static constexpr std::array Rows{
      Row{T::HeatShockPulse, &U::EruptionFor},
      Row{T::LightningRodStrike, &U::RodRingFor},
      Row{T::StormlineStrike, &U::StormlineFor},
  };
  static_assert(event_rows::InOrder(Rows), "the rows follow the event types' order");
  static constexpr auto ByType = event_rows::Spread(Rows);
};

// Null means nothing was drawn, either because the type has no row or because the chosen look
// declined the event.
platform::GameObject* UltimateFacetLooks::ForEvent(const sim::SimEvent& e, float alpha) {
  const auto look = event_rows::Of(EventRows::ByType, e.Type);
  return look != nullptr ? (this->*look)(e, alpha) : nullptr;
}

platform::GameObject* UltimateFacetLooks::StormlineFor(const sim::SimEvent& e, float alpha) {
  return Stormline(e.Position, e.SegmentEnd, alpha);
}

// Other carries the rod's stage. Stage 1 is turned away here because RodRadius would give it a
// ring of zero size.
platform::GameObject* UltimateFacetLooks::RodRingFor(const sim::SimEvent& e, float alpha) {
  if (e.Other <= 1) return nullptr;
  return Ring(game::SimSpace::ToWorld(e.Position, RingHeight), RodRadius(e.Other),
              Dim(RodColour, alpha), RodSeconds, RodWidth);
}

// Amount carries the eruption's radius.
platform::GameObject* UltimateFacetLooks::EruptionFor(const sim::SimEvent& e, float alpha) {
  return Eruption(e.Position, sim::ToSingle(e.Amount), alpha);
}

// A meteor that ended for a reason other than Fired gets no landing ring.
platform::GameObject* UltimateFacetLooks::FirestormLanded(const sim::EffectState& state,
                                                          float alpha) {
  if (state.EndReason != sim::EndReason::Fired || !EffectLook::IsFirestormMeteor(&state))
    return nullptr;
  return Ring(game::SimSpace::ToWorld(state.Position, RingHeight), sim::ToSingle(state.Radius),
              Dim(FirestormColour, alpha), FirestormSeconds, FirestormWidth);
}

// _poolAlive is the one owner of its flag, so resetting it expires the weak copies held by running
// eruptions, which then stop waiting for their bursts. With _effects gone, a later Stormline
// returns null and an Eruption draws its ribbon without particles.
void UltimateFacetLooks::Dispose() {
  if (_eruptionParticles) _eruptionParticles->Clear();
  _eruptionParticles.reset();
  _poolAlive.reset();
  _eruptionParts.clear();
  _stormlineGlow.reset();
  _stormlineCloud.reset();
  _effects.reset();
}

// Points are in world space, so the parent decides where the object belongs but does not shift the
// line. Width and positions are left to the caller.
platform::GameObject& UltimateFacetLooks::Stroke(const char* label, Color colour) {
  platform::GameObject& object = platform::GameObject::Create(label, _parent.Get());
  auto& line = object.AddComponent<platform::LineRenderer>();
  if (_effects != nullptr) line.SetMaterial(_effects->ArcMaterial());
  line.SetUseWorldSpace(true);
  line.SetCastShadows(false);
  line.SetReceiveShadows(false);
  line.SetColors(colour, colour);
  return object;
}

// The line closes itself, so the angles stop one step short of a full turn and the first point is
// not repeated.
void UltimateFacetLooks::SetRing(platform::LineRenderer& line, Vector3 centre, float radius) {
  line.SetLoop(true);
  line.SetPositionCount(RingPoints);
  for (int k = 0; k < RingPoints; ++k) {
    const float theta = 2.0f * Pi * static_cast<float>(k) / static_cast<float>(RingPoints);
    line.SetPosition(k, centre + Vector3(std::cos(theta), 0.0f, std::sin(theta)) * radius);
  }
}

// The ring keeps its radius and thins out: at half its life the width is half of `width`. The
// caller has already dimmed `colour`, so no separate alpha is passed.
platform::GameObject* UltimateFacetLooks::Ring(Vector3 point, float radius, Color colour,
                                               float seconds, float width) {
  platform::GameObject& object = Stroke("Facet impact ring", colour);
  auto* line = object.GetComponent<platform::LineRenderer>();
  SetRing(*line, point, radius);
  line->SetWidthMultiplier(width);
  // The step may run after the line has been destroyed, so it looks the line up through this
  // reference each time and ends when it is gone.
  const platform::Ref<platform::LineRenderer> held(line);
  WardenEffect::Run(object, [held, colour, seconds, width](float age) {
    platform::LineRenderer* ring = held.Get();
    if (ring == nullptr || age >= seconds) return false;
    const float t = age / seconds;
    ring->SetWidthMultiplier(width * (1.0f - t));
    const Color shown = Lightning::Fading(colour, t);
    ring->SetColors(shown, shown);
    return true;
  });
  return &object;
}

// Draws a scorched disc and a scatter of flame tongues on one ribbon grid, the disc in the first
// DiscColumns columns and each tongue in its own TongueColumns after them. The pooled particle
// burst is an extra: without its template the ribbon plays alone.
platform::GameObject* UltimateFacetLooks::Eruption(sim::Vec2 centre, float radius, float alpha) {
  const Vector3 origin = game::SimSpace::ToWorld(centre, EruptionHeight);
  ChainEffectPool& pool = ChainEffectPool::At(origin);
  EffectRibbon& ribbon = pool.TakeRibbon("Heat Shock eruption", EruptionRows, EruptionColumns);
  ribbon.Transform().SetPosition(origin);
  ribbon.SetAdditive(false);
  // The shape varies with the place and not with a random generator, so an eruption at the same
  // centre has the same outline and tongues each time.
  const float seed = 1.73f * sim::ToSingle(centre.X) + 4.13f * sim::ToSingle(centre.Y);

  if (_effects != nullptr && !_effects->FireFlare.empty() &&
      platform::Assets::Detail::HasTemplate(_effects->FireFlare)) {
    // The flag is made together with the pool, so it stands for the pool's lifetime.
    if (!_eruptionParticles) {
      _eruptionParticles = std::make_unique<AttackOneShotPool>(_effects->FireFlare, *_parent.Get());
      _poolAlive = std::make_shared<bool>(true);
    }
    if (OneShotEffect* burst = _eruptionParticles->Play(origin, platform::IdentityRotation)) {
      burst->Transform().SetParent(&ribbon.Transform(), true);
      burst->Fade(alpha * 0.8f);
      SpreadEruption(*burst, radius);
    }
  }

  // If no pool was ever made this copy is empty and counts as expired, so the ribbon ends at
  // EruptionSeconds without waiting for particles.
  const std::weak_ptr<bool> poolAlive = _poolAlive;
  EffectRibbon* drawn = &ribbon;
  ribbon.Play(&pool, [drawn, poolAlive, origin, radius, alpha, seed](float age) {
    if (age >= EruptionSeconds) {
      drawn->SetVisible(false);
      // The burst rides the ribbon: keep it out of the pool until it is done.
      return !poolAlive.expired() && age < EruptionBurstSeconds;
    }
    // Ramps in over 0.025 s, then eases from 0.7 towards 0.2 of alpha across the first second; at
    // 0.5 s it stands at 0.45.
    const float fade = alpha * Clamp01(age / 0.025f) * (0.7f - 0.5f * Smooth(Clamp01(age)));
    // The tongues rise to full height at 0.225 s and are flat again from 0.45 s.
    const float swell = std::sin(Pi * Clamp01(age / 0.45f));
    for (int c = 0; c < DiscColumns; ++c) {
      const float angle = 2.0f * Pi * static_cast<float>(c) / 64.0f;
      const float cs = std::cos(angle), sn = std::sin(angle);
      const Vector3 direction(cs, 0.0f, sn);
      // The noise is sampled along a circle, so the ragged rim meets itself after a full turn:
      // column 0 and a column 64 steps on get the same value.
      const float n = platform::Noise::Perlin(3.5f * cs + seed, 3.5f * sn + 9.0f);
      const float k = 0.86f + 0.14f * n;
      // The seam columns keep the disc apart from the tongues on the grid.
      const float seam = c % 64 == 0 ? 0.0f : 1.0f;
      drawn->Set(0, c, origin, Rgba(0.8f, 0.15f, 0.015f, 0.85f * fade * seam));
      drawn->Set(1, c, origin + direction * (0.84f * k * radius),
                 Rgba(0.25f, 0.055f, 0.012f, 0.9f * fade * seam));
      // The outermost row has zero alpha, which fades the rim out instead of cutting it.
      drawn->Set(2, c, origin + direction * (k * radius), Rgba(0.06f, 0.035f, 0.025f, 0.0f));
    }
    for (int d = 0; d < Tongues; ++d) {
      const float df = static_cast<float>(d);
      // Successive tongues turn by the golden angle, and the square root below spaces them by
      // area, so they cover the disc evenly without lining up or crowding the middle. The first
      // sits at about 0.12 of the radius.
      const float beta = 2.399963f * df + seed;
      const Vector3 base = origin + Vector3(std::cos(beta), 0.0f, std::sin(beta)) *
                                        (std::sqrt((df + 0.5f) / 24.0f) * 0.82f * radius);
      // Lies between 0.3 and 1, so at full swell the tongues are 0.53 to 0.95 high.
      const float w = 0.65f + 0.35f * std::sin(7.13f * df + seed);
      const float height = swell * (0.35f + 0.6f * w);
      const float width = radius * (0.15f + 0.035f * w);
      for (int i = 0; i < TongueColumns; ++i) {
        // Starts the six-cornered ring one corner early: column 0 lands on corner 5 and column 1
        // on corner 0. The first and last columns are transparent, so the strip joining one tongue
        // to the next on the grid is not seen.
        const int m = (i + 5) % 6;
        const float mf = static_cast<float>(m);
        const float jitter = std::sin(2.13f * df + 3.7f * mf + seed);
        const float reach = width * (0.75f + 0.25f * jitter);
        const float gamma = 0.73f * df + 2.0f * Pi * mf / 6.0f;
        const Vector3 offset = Vector3(std::cos(gamma), 0.0f, std::sin(gamma)) * reach;
        Vector3 s = base + offset - origin;
        const float length = glm::length(s);
        // Pulls the foot inside 0.98 of the radius. The bottom row adds at most 0.035 of the
        // tongue's width to that, so the flames still end within the eruption's radius.
        if (length > 0.98f * radius) s *= 0.98f * radius / length;
        const float a = i == 0 || i == TongueColumns - 1 ? 0.0f : fade;
        const float q = 0.075f + 0.04f * static_cast<float>(i % 3);
        const int column = DiscColumns + TongueColumns * d + i;
        // Every column of a tongue shares this top point, which closes the grid into a pointed
        // flame. The second row sits at 15% of the height and the third on the ground, slightly
        // further out.
        drawn->Set(0, column, base + Up * height, Rgba(0.16f, 0.11f, 0.075f, a));
        drawn->Set(1, column, origin + s + Up * (0.15f * height), Rgba(q, q * 0.65f, q * 0.45f, a));
        drawn->Set(2, column, origin + s + offset * 0.035f, Rgba(1.3f, 0.3f, 0.025f, 0.7f * a));
      }
    }
    drawn->Draw();
    return true;
  });
  ribbon.SetRenderQueue(EruptionQueue);
  return &ribbon.GameObject();
}

// Fits a pooled burst to this eruption's radius. Instances are reused, so their systems and
// authored colours are looked up once and kept by address, and the values that depend on the
// radius are set again on each play.
void UltimateFacetLooks::SpreadEruption(OneShotEffect& burst, float radius) {
  BurstParts& parts = _eruptionParts[&burst];
  if (parts.Owner.Get() != &burst) {
    // First use of this instance (or a new one at a freed one's address).
    parts = BurstParts{};
    parts.Owner = &burst;
    std::vector<platform::ParticleSystem*> found;
    CollectSystems(burst.Transform(), found);
    const platform::GameObject* authored = platform::Assets::Template(_effects->FireFlare);
    for (platform::ParticleSystem* system : found) {
      parts.Systems.emplace_back(system);
      const platform::ParticleSystem* source =
          authored != nullptr ? NamedSystem(authored->Transform(), system->GameObject().Name())
                              : nullptr;
      // The colour is read from the template where a system of the same name exists, because the
      // instance has already been through Fade by now. Systems and Authored grow together, so one
      // index serves both.
      parts.Authored.push_back((source != nullptr ? source : system)->Main().StartColor.ColorMax);
      if (system->GameObject().Name() == "Flames") {
        platform::EmissionModule emission = system->Emission();
        emission.Bursts = EruptionBursts();
        system->SetEmission(std::move(emission));
      }
    }
  }
  const int flames = FlameBurstCount(radius);
  for (std::size_t i = 0; i < parts.Systems.size(); ++i) {
    platform::ParticleSystem* system = parts.Systems[i].Get();
    if (system == nullptr) continue;
    // Each system is stopped and emptied before its modules change and restarted at the end, so no
    // particle emitted with the previous settings stays in view.
    system->Stop(false);
    system->Clear(false);
    const std::string& name = system->GameObject().Name();
    if (name == "Flames") {
      platform::ShapeModule shape = system->Shape();
      shape.Type = platform::ShapeType::Circle;
      shape.Rotation = Vector3(90.0f, 0.0f, 0.0f);
      // The same 0.82 share bounds the ribbon's tongues, so the particle flames rise from the same
      // area.
      shape.Radius = 0.82f * radius;
      shape.RadiusThickness = 1.0f;
      system->SetShape(shape);
      platform::MainModule main = system->Main();
      main.StartSize = platform::MinMaxCurve(1.6f, 2.6f);
      main.StartLifetime = platform::MinMaxCurve(0.35f, 0.55f);
      system->SetMain(std::move(main));
      platform::EmissionModule emission = system->Emission();
      // The count applies to each of the three bursts, so a radius of 3 gives 24 flames in all.
      for (platform::Burst& b : emission.Bursts) b.Count = static_cast<float>(flames);
      system->SetEmission(std::move(emission));
    } else if (name == "Embers") {
      platform::ShapeModule shape = system->Shape();
      shape.Radius = 0.72f * radius;
      system->SetShape(shape);
      platform::MainModule main = system->Main();
      main.StartSpeed = platform::MinMaxCurve(5.0f, 8.0f);
      main.GravityModifier = 1.2f;
      system->SetMain(std::move(main));
    } else if (name == "Flash" || name == "Flare") {
      platform::MainModule main = system->Main();
      main.StartSize = (name == "Flash" ? 1.8f : 1.0f) * radius;
      const Color authored = parts.Authored[i];
      // Starts from the stored colour and not the system's current one; otherwise each reuse would
      // multiply the alpha by 0.3 again.
      main.StartColor = platform::MinMaxGradient(WithAlpha(authored, authored.a * 0.3f));
      system->SetMain(std::move(main));
    }
    system->Play(false);
  }
}

// Built on first use and then shared by later stormlines. Until the library and its arc material
// are available it returns the empty pointer and stores nothing, so a later call tries again.
const platform::MaterialPtr& UltimateFacetLooks::StormlineGlow() {
  if (_stormlineGlow || _effects == nullptr) return _stormlineGlow;
  const platform::MaterialPtr arc = _effects->ArcMaterial();
  if (!arc) return _stormlineGlow;
  _stormlineCloud =
      std::make_shared<platform::Texture2D>("Stormline electric haze", HazeWidth, HazeHeight);
  _stormlineCloud->SetWrap(platform::WrapMode::Clamp);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(HazeWidth * HazeHeight * 4));
  for (int j = 0; j < HazeHeight; ++j)
    for (int i = 0; i < HazeWidth; ++i) {
      const float a = static_cast<float>(i) / static_cast<float>(HazeWidth - 1);
      // Full strength except in the outer seventeenth at either end, where the haze falls to zero.
      const float edge = Clamp01(17.0f * std::min(a, 1.0f - a));
      const float c = 2.0f * static_cast<float>(j) / static_cast<float>(HazeHeight - 1) - 1.0f;
      // Brightest on the centre line and zero from about 0.93 of the way to either side, so the
      // border rows are empty and clamped sampling has no bright edge to smear.
      const float d = Clamp01(1.0f - 1.08f * std::fabs(c));
      const float n = Clamp01(platform::Noise::Perlin(17.0f * a, 2.7f * c + 9.6f));
      const float e = Clamp01(d * edge * (0.52f + 0.68f * n));
      // On the centre line away from the ends, noise of 0.5 gives 0.86 and so a byte of 219. All
      // four channels take this value, so colour and alpha fade together.
      const auto value = static_cast<std::uint8_t>(255.0f * e);
      const auto at = static_cast<std::size_t>((j * HazeWidth + i) * 4);
      for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = value;
    }
  _stormlineCloud->SetPixels(0, 0, HazeWidth, HazeHeight, bytes.data());
  // Works on a copy, so the texture and settings below do not change the arc material that the
  // other strokes use.
  _stormlineGlow = std::make_shared<platform::Material>(*arc);
  _stormlineGlow->SetTexture("_MainTex", _stormlineCloud);
  _stormlineGlow->SetFloat("_Intensity", 2.9f);
  _stormlineGlow->SetFloat("_Core", 0.28f);
  return _stormlineGlow;
}

// Layers a flat haze band, a jagged bolt and thinner lashes along the segment, driven by one step
// function. A segment without length is refused, as it has no direction to draw along.
platform::GameObject* UltimateFacetLooks::Stormline(sim::Vec2 from, sim::Vec2 to, float alpha) {
  if (_effects == nullptr || from == to) return nullptr;
  const platform::MaterialPtr arc = _effects->ArcMaterial();
  if (!arc) return nullptr;
  const Vector3 a = game::SimSpace::ToWorld(from, StormlineHeight);
  const Vector3 b = game::SimSpace::ToWorld(to, StormlineHeight);
  const Color start(0.58f, 0.31f, 1.0f, 0.9f * alpha);
  platform::GameObject& glow = Stroke("Stormline discharge", start);
  // The points are in world space, so this rotation does not move them. It turns the object's Z
  // axis upright, and with the TransformZ alignment below the band lies flat on the floor instead
  // of facing the camera.
  glow.Transform().SetLocalRotation(platform::Euler(90.0f, 0.0f, 0.0f));
  auto* line = glow.GetComponent<platform::LineRenderer>();
  line->SetMaterial(StormlineGlow());
  line->SetAlignment(platform::LineAlignment::TransformZ);
  line->SetPositionCount(2);
  line->SetPosition(0, a);
  line->SetPosition(1, b);
  line->SetWidthCurve(
      platform::WidthCurve({{0.0f, 0.64f}, {0.25f, 1.0f}, {0.75f, 1.0f}, {1.0f, 0.64f}}));
  line->SetWidthMultiplier(StormlineWidth);

  // Held by shared pointer because the step function captures it, and that keeps the bolt alive
  // until the effect is over.
  auto core = std::make_shared<BoltLines>(glow.Transform(), arc, _effects->ArcHalo(), 17, 4, 9);
  core->SetOpacity(alpha);
  core->Jag(true, a, b, 0.92f, 1.6666667f, 0.0f, Vector3(0.0f));
  const Vector3 span = b - a;
  const float length = glm::length(span);
  // Two different points can still be almost equal, so a tiny span gives a zero direction instead
  // of a division by nearly nothing.
  const Vector3 direction = length > 1e-5f ? span / length : Vector3(0.0f);
  const Vector3 side = glm::cross(Up, direction);
  auto lashes = std::make_shared<BoltLines>(glow.Transform(), arc, nullptr, 17, 0, 5);
  lashes->SetOpacity(alpha);
  // Starts on one side of the line and ends on the other, so the lashes cross the main bolt
  // instead of running beside it.
  lashes->Jag(false, a + side * 0.56f, b - side * 0.45333335f, 1.44f, 0.0f, 0.0f, Vector3(0.0f));

  const platform::Ref<platform::LineRenderer> held(line);
  WardenEffect::Run(glow, [held, core, lashes, start](float age) {
    platform::LineRenderer* band = held.Get();
    if (band == nullptr || age >= StormlineSeconds) return false;
    const float t = age / StormlineSeconds;
    band->SetWidthMultiplier(StormlineWidth * (1.0f - 0.13f * Clamp01(t)));
    const Color shown = Lightning::Fading(start, t);
    band->SetColors(shown, shown);
    core->Show(0.56f - 0.38f * Clamp01(t), Lightning::Fading(Lightning::Glow, t), true);
    // Runs through the fade 1.6 times as fast, so the lashes reach its end at 62.5% of the
    // discharge while the core goes on.
    lashes->Show(0.22f, Lightning::Fading(Lightning::Core, Clamp01(1.6f * t)), false);
    return true;
  });
  return &glow;
}

// Draws spiralling gusts that are drawn into the view's centre. They have no set duration and last
// until the view is gone or its state is missing or dead.
platform::GameObject* UltimateFacetLooks::GlacialDraw(const EffectView& view, float ownerAlpha) {
  if (view.State() == nullptr) return nullptr;
  std::array<platform::Ref<platform::LineRenderer>, Gusts> lines;
  platform::GameObject* first = nullptr;
  const platform::WidthCurve width({{0.0f, 0.0f}, {0.4f, 0.75f}, {0.82f, 1.0f}, {1.0f, 0.05f}});
  for (int g = 0; g < Gusts; ++g) {
    platform::GameObject& object = Stroke("Whiteout spiral", platform::Colors::White);
    auto* line = object.GetComponent<platform::LineRenderer>();
    line->SetPositionCount(GustPoints);
    line->SetWidthCurve(width);
    lines[static_cast<std::size_t>(g)] = line;
    // The other gusts hang under the first, so a single step function and a single returned object
    // stand for the whole group.
    if (first == nullptr)
      first = &object;
    else
      object.Transform().SetParent(&first->Transform(), true);
  }
  const platform::Ref<const EffectView> held(&view);
  const auto step = [held, lines, ownerAlpha](float age) {
    const EffectView* shown = held.Get();
    if (shown == nullptr || shown->State() == nullptr || shown->State()->Dead) return false;
    // Centre and radius are read again on each step, so the spirals follow an effect that moves or
    // changes size.
    const Vector3 centre = shown->Transform().Position();
    const float radius = sim::ToSingle(shown->State()->Radius);
    for (int g = 0; g < Gusts; ++g) {
      platform::LineRenderer* line = lines[static_cast<std::size_t>(g)].Get();
      if (line == nullptr) continue;
      // Two groups of three, half a cycle apart.
      const float raw = 0.97f * age + 0.5f * static_cast<float>(g / 3);
      const float c = raw - std::floor(raw);
      // Zero at both ends of the cycle, which hides the jump when a gust wraps from the centre
      // back to the rim.
      const float envelope = std::sin(Pi * Clamp01(c)) * ownerAlpha;
      line->SetWidthMultiplier(0.47f - 0.29f * std::min(c, 1.0f));
      line->SetColors(Rgba(0.4f, 0.7f, 0.87f, 0.24f * envelope),
                      Rgba(0.78f, 0.92f, 1.0f, 0.88f * envelope));
      for (int k = 0; k < GustPoints; ++k) {
        // Runs from 1 at the first point, the faint outer tail, to 0 at the last point, the bright
        // head.
        const float d = 1.0f - static_cast<float>(k) / static_cast<float>(GustPoints - 1);
        const float angle =
            3.5f * age + 2.0943952f * static_cast<float>(g % 3) + 2.6f * c - 1.6f * d;
        // The head starts at the rim and closes in to 0.08 of the radius as c nears 1, with the
        // tail up to 0.33 further out. The cap keeps the whole gust within the radius.
        const float reach = radius * std::min(1.06f - 0.98f * c + 0.33f * d, 1.0f);
        line->SetPosition(k, centre + Up * (0.3f + 0.16f * d) +
                                 Vector3(std::cos(angle), 0.0f, std::sin(angle)) * reach);
      }
    }
    return true;
  };
  // Laid at once, so no frame shows the gusts folded at the origin.
  step(0.0f);
  WardenEffect::Run(*first, step);
  return first;
}

platform::GameObject* UltimateFacetLooks::FireDance(const sim::EffectState& state, int eventTick,
                                                    float alpha) {
  return ElementalWave(state, eventTick, alpha, true, nullptr);
}

// `drawn` is asked on each step and the wave ends as soon as it answers false; an empty one is not
// consulted.
platform::GameObject* UltimateFacetLooks::IcebreakWave(const sim::EffectState& state, int eventTick,
                                                       float alpha, Drawn drawn) {
  return ElementalWave(state, eventTick, alpha, false, std::move(drawn));
}

// Both waves share the timing, the ribbon and the column painter, and differ in the path of the
// front: fire spreads as an arc around the origin, ice advances as a line across the direction. A
// state without a direction draws nothing.
platform::GameObject* UltimateFacetLooks::ElementalWave(const sim::EffectState& state,
                                                        int eventTick, float alpha, bool fire,
                                                        Drawn drawn) {
  if (state.Direction == sim::Vec2::Zero) return nullptr;
  const Vector3 origin = game::SimSpace::ToWorld(state.Position, WaveHeight);
  const Vector3 forward = game::SimSpace::ToWorld(state.Direction, 0.0f);
  const Vector3 across = glm::cross(Up, forward);
  ChainEffectPool& pool = ChainEffectPool::At(origin);
  EffectRibbon& ribbon =
      pool.TakeRibbon(fire ? "Fire Dance wave" : "Icebreak wave", WaveRows, WaveColumns);
  ribbon.Transform().SetPosition(origin);
  ribbon.SetAdditive(false);
  const WaveTiming timing = TimingOf(state, eventTick, fire);
  const WaveLook look = fire ? FireDanceLook : IcebreakLook;
  const float radius = sim::ToSingle(state.Radius);
  const float length = sim::ToSingle(state.Length);
  EffectRibbon* shown = &ribbon;
  // The state is only a reference here and may change or go away, so the measurements are captured
  // by value.
  ribbon.Play(&pool, [shown, timing, look, radius, length, origin, forward, across, alpha, fire,
                      drawn = std::move(drawn)](float age) {
    const float t = timing.Elapsed + age;
    if (t >= timing.Travel + timing.Dissipate || (drawn && !drawn())) return false;
    // With no travel time the front stands at full reach at once, which also avoids dividing by
    // zero. With 0.5 s of travel and 0.1 s already elapsed, an age of 0.15 s gives 0.5.
    const float p = timing.Travel > 0.0f ? Clamp01(t / timing.Travel) : 1.0f;
    const float q = Clamp01((t - timing.Travel) / timing.Dissipate);
    const float fade = 0.85f * alpha * (1.0f - Smooth(q));
    const float reach = radius + p * length;
    for (int k = 0; k < WaveColumns; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(WaveColumns - 1);
      const float f = 2.0f * u - 1.0f;
      Vector3 point, outward;
      float trail = look.Trail;
      if (fire) {
        // An arc of ±60° around the dancer.
        const float theta = Pi / 3.0f * f;
        outward = forward * std::cos(theta) + across * std::sin(theta);
        point = origin + outward * reach;
        // Close to the origin the trail is shortened, so the back of the arc does not cross over
        // the centre.
        trail = std::min(trail, 0.85f * reach);
      } else {
        // A front bowed back at its ends.
        const float along = p * length - 0.215f * f * f * radius;
        // The ends, at f of -1 and 1, lag 0.215 of the radius behind the middle.
        point = origin + forward * along + across * (f * radius);
        outward = forward;
      }
      // The lead of 0.24 of the trail matches the depth where the profile peaks, so the brightest
      // part of the wave lies on `point` itself.
      DrawWaveColumn(*shown, k, u, point, outward, trail, 0.24f * trail, t, fade, look.Body,
                     look.Crest);
    }
    shown->Draw();
    return true;
  });
  return &ribbon.GameObject();
}

// Writes one column of a wave from front to back; ShieldWaveView uses it too. It only sets
// vertices, so the caller has to draw the ribbon once all columns are in.
void UltimateFacetLooks::DrawWaveColumn(EffectRibbon& ribbon, int column, float u, Vector3 point,
                                        Vector3 outward, float trail, float lead, float age,
                                        float fade, Color body, Color crest) {
  const float f = 2.0f * u - 1.0f;
  // The wave's ends fade out.
  const float edge = Smooth(Clamp01(3.6f * (1.0f - std::fabs(f)))) * fade;
  const float lift = 1.0f - f * f;
  for (int r = 0; r < WaveRows; ++r) {
    const WaveRow& row = WaveProfile[static_cast<std::size_t>(r)];
    // The noise moves with age and differs along the wave, so height and opacity flicker together.
    const float n =
        Clamp01(platform::Noise::Perlin(11.0f * u + 4.0f * age, 7.0f * age + 3.8f * row.Depth));
    // In the middle of the wave, at the crest with noise of 0.5, the height is 0.4 * 0.93, about
    // 0.37; at the ends it is zero.
    const Vector3 at = point + outward * (lead - trail * row.Depth) +
                       Up * (lift * (0.04f + 0.36f * row.Peak) * (0.68f + 0.5f * n));
    const Color mixed = body + (crest - body) * Clamp01(0.92f * row.Peak);
    // Replaces the alpha of the body and crest colours, which therefore has no effect; the opacity
    // comes from the edge fade, the row profile and the noise.
    const float alpha = edge * row.Envelope * (0.38f + 0.74f * row.Peak) * (0.48f + 0.66f * n);
    ribbon.Set(r, column, at, Color(mixed.r, mixed.g, mixed.b, alpha));
  }
}

}  // namespace presentation

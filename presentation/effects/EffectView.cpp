#include "presentation/effects/EffectView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/core/AimLine.h"
#include "presentation/core/ElementPalette.h"
#include "presentation/core/ParticleSizes.h"
#include "presentation/effects/BodyAreaMark.h"
#include "presentation/effects/EffectLibrary.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/FiringLineTrail.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/looks/storm/StormOrb.h"
#include "presentation/looks/storm/StrikeSplash.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Color;
using platform::ParticleSystem;
using platform::Vector3;
using sim::Body;

namespace {

// The squared raw length below which a line half counts as none (about 1e-6).
constexpr std::int64_t NoLine = 4294;

bool HasLine(sim::Vec2 half) {
  const sim::SimScalar squared = half.X * half.X + half.Y * half.Y;
  return squared.Raw > NoLine;
}

Color Dimmed(Color colour, float factor) noexcept { return colour * factor; }

platform::Gradient Dimmed(const platform::Gradient& gradient, float factor) {
  auto colours = gradient.ColorKeys();
  for (auto& key : colours) key.Rgb *= factor;
  auto alphas = gradient.AlphaKeys();
  for (auto& key : alphas) key.Alpha *= factor;
  platform::Gradient out;
  out.SetKeys(colours, alphas);
  return out;
}

platform::MinMaxGradient Dimmed(const platform::MinMaxGradient& value, float factor) {
  platform::MinMaxGradient out = value;
  switch (value.Mode) {
    case platform::GradientMode::OneColor:
      out.ColorMax = Dimmed(value.ColorMax, factor);
      break;
    case platform::GradientMode::TwoColors:
      out.ColorMin = Dimmed(value.ColorMin, factor);
      out.ColorMax = Dimmed(value.ColorMax, factor);
      break;
    case platform::GradientMode::TwoGradients:
      out.GradientMin = Dimmed(value.GradientMin, factor);
      out.GradientMax = Dimmed(value.GradientMax, factor);
      break;
    case platform::GradientMode::OneGradient:
    case platform::GradientMode::RandomColor:
      out.GradientMax = Dimmed(value.GradientMax, factor);
      break;
  }
  return out;
}

void SetStartColour(ParticleSystem& system, const platform::MinMaxGradient& colour) {
  platform::MainModule main = system.Main();
  main.StartColor = colour;
  system.SetMain(main);
}

template <class Visit>
void Walk(platform::Transform& at, Visit visit) {
  visit(at.GameObject());
  for (int i = 0; i < at.ChildCount(); ++i) Walk(at.Child(i), visit);
}

bool Under(const platform::Transform& child, const ParticleSystem* root) {
  return root != nullptr && (&child == &root->Transform() || child.IsChildOf(root->Transform()));
}

// The shared growth and fade of discharge pulses, built on first use.
struct PulseCurves {
  platform::SizeOverLifetimeModule Size;
  platform::ColorOverLifetimeModule Colour;
};
const PulseCurves& PulseFor(const ParticleSizes::PulseTimeline& pulse) {
  static const PulseCurves curves = [&] {
    PulseCurves made;
    made.Size.Enabled = true;
    made.Size.Size = pulse.SizeCurve();
    made.Colour.Enabled = true;
    made.Colour.Color = platform::MinMaxGradient(pulse.Alpha());
    return made;
  }();
  return curves;
}

}  // namespace

struct EffectView::Snapshot {
  struct System {
    platform::Ref<ParticleSystem> Ref;
    platform::MinMaxGradient StartColour;
  };
  struct Object {
    platform::Ref<platform::GameObject> Ref;
    Vector3 Position{0.0f};
    platform::Quaternion Rotation = platform::IdentityRotation;
    Vector3 Scale{1.0f};
    bool Active = true;
  };
  struct Drawn {
    platform::Ref<platform::Renderer> Ref;
    bool Enabled = true;
    platform::PropertyBlock Block;
  };
  std::vector<System> Systems;
  std::vector<Object> Objects;
  std::vector<Drawn> Renderers;
};

EffectView::EffectView() = default;
EffectView::EffectView(Authored authored) : _authored(std::move(authored)) {}
EffectView::~EffectView() = default;

float EffectView::Now() const { return platform::Time::ScaledTime(); }

const sim::SimWorld* EffectView::World() const {
  return _loop != nullptr ? &_loop->World() : nullptr;
}

const sim::SimWorld* EffectView::EventWorld() const {
  if (_loop == nullptr) return nullptr;
  const sim::SimWorld* bound = _loop->EventWorld();
  return bound != nullptr ? bound : &_loop->World();
}

sim::Vec2 EffectView::FootprintSize(const sim::EffectState& e) {
  if (e.IsOverlapRegion) return {e.LineHalf.X * 2, e.LineHalf.Y * 2};
  const sim::SimScalar half = e.LineHalf.Length();
  return {half * 2 + e.Radius * 2, e.Radius * 2};
}

float EffectView::FootprintYaw(sim::Vec2 lineHalf) {
  if (!HasLine(lineHalf)) return 0.0f;
  return std::atan2(-sim::ToSingle(lineHalf.Y), sim::ToSingle(lineHalf.X)) * 57.29578f;
}

int EffectView::BurstFallTicks(const sim::EffectState& burst) {
  if (!EffectLook::MeteorFragment(&burst)) {
    if (EffectLook::IsFirestormMeteor(&burst)) return 12;
    const sim::AbilityDef* definition = nullptr;
    if (sim::AbilityCatalog::TryGet(burst.Source, definition)) {
      const int delay = sim::Tuning::Ticks(definition->Delay);
      if (delay >= 1) return delay;
    }
  }
  return std::max(0, burst.FireTick - burst.StartTick);
}

float EffectView::BurstProgress(const sim::EffectState& burst, float renderTick) {
  const int n = BurstFallTicks(burst);
  if (n <= 0) return 1.0f;
  const float start = static_cast<float>(burst.FireTick - n);
  return std::clamp((renderTick - start) / static_cast<float>(n), 0.0f, 1.0f);
}

void EffectView::Show(const game::GameLoop* loop, const sim::EffectState& state, float ownerAlpha) {
  _loop = loop;
  _actorId = state.Id;
  // The live record is shared, so the view follows it without copying; one
  // of a guest's retained event world is copied, since the loop's resolver
  // overwrites it when it decodes that slot again.
  _state = nullptr;
  if (loop != nullptr) _state = loop->RetainEffectForView(state, Retained());
  if (_state == nullptr) _state = state.Clone();
  Begin(ownerAlpha);
  if (_ownerAlpha > 0.0f && _state->ImbuedFreezeSeconds > sim::SimScalar::Zero && !_state->Dead)
    EffectMoments::FrostImbueTrail(this);
}

void EffectView::ShowOverlap(const game::GameLoop* loop,
                             std::shared_ptr<const sim::EffectState> state, float ownerAlpha) {
  _loop = loop;
  _actorId = state != nullptr ? state->Id : 0;
  _state = std::move(state);
  if (_state == nullptr) return;
  Begin(ownerAlpha);
}

void EffectView::Begin(float ownerAlpha) {
  if (StormGroundSparks* sparks = _stormSparks.Get()) sparks->Rest();
  const sim::SimWorld* world = World();
  _look = EffectLook::Elemental(*_state, world);
  _block.Clear();
  _reactionPoint.reset();
  _shownAt = Now();
  _fadedInDone = _authored.FadeInSeconds <= 0.0f;
  _ended = false;
  _destroyAt = -1.0f;
  _groundFadeAt = -1.0f;
  _groundCut = false;
  RememberAuthored();
  _ownerAlpha = std::clamp(ownerAlpha, 0.0f, 1.0f);
  _facing.Reset();
  _emberAttached = false;
  _lance = EffectLook::ChargedLance(_state.get());
  _lanceTurn.Reset();
  _beamSpans.Clear();
  _pending.clear();
  _flashRunning = false;
  ShowDome();
  Shape();
  Tint();
  DimUntinted();
  Place();
  ResetHeldLayers();
  _breathSeen = -1;
  StartGrowth();
  if (EffectLook::IsDischarge(world, _state.get())) {
    const ParticleSizes::PulseTimeline pulse = EffectMoments::DischargePulse;
    Retime(&pulse);
    EffectMoments::Discharge(_groundLibrary, _state.get(), _ownerAlpha);
  } else {
    Retime(nullptr);
    if (EffectLook::IsDetonation(world, _state.get()))
      EffectMoments::Detonation(_groundLibrary, _state.get(), _ownerAlpha);
  }
  const ParticleSystem* explosion = _authored.Explosion.Get();
  Walk(Transform(), [&](platform::GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) {
      if (Under(system->Transform(), explosion) || !system->Main().PlayOnAwake) continue;
      system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
      system->Play(false);
    }
  });
  _moving = _state->Body == Body::Zone && (_state->Velocity.X != sim::SimScalar::Zero ||
                                           _state->Velocity.Y != sim::SimScalar::Zero);
  PrepareGround();
  if (EffectLook::IsFirestormMeteor(_state.get()))
    if (platform::Renderer* footprint = _authored.Footprint.Get()) footprint->SetEnabled(false);
}

void EffectView::RememberAuthored() {
  if (_authoredRead) return;
  _authoredRead = true;
  if (const platform::Renderer* dome = _authored.Dome.Get()) {
    const platform::MaterialPtr material = dome->SharedMaterial();
    _domeAuthoredOpacity = material != nullptr ? material->GetFloat("_Opacity") : 1.0f;
    _domeAuthoredScale = dome->Transform().LocalScale();
  }
  if (const platform::Light* light = _authored.Light.Get()) {
    _authoredLightColour = light->LightColor();
    _authoredLightRange = light->Range();
  } else {
    _authoredLightColour = platform::Colors::White;
    _authoredLightRange = 0.0f;
  }
  for (const auto& ref : _authored.Tinted)
    _authoredTinted.push_back(ref.Get() != nullptr ? ref.Get()->Main().StartColor
                                                   : platform::MinMaxGradient());
  for (const auto& ref : _authored.RadiusSized)
    _authoredSizes.push_back(ref.Get() != nullptr ? ref.Get()->Main().StartSize
                                                  : platform::MinMaxCurve(1.0f));
  for (const auto& ref : _authored.RadiusRings) {
    const ParticleSystem* ring = ref.Get();
    _authoredRingRadii.push_back(ring != nullptr ? ring->Shape().Radius : 0.0f);
    const bool burst = ring != nullptr && !ring->Emission().Bursts.empty();
    _authoredRingCounts.push_back(burst ? ring->Emission().Bursts.front().Count.ConstantMax : 0.0f);
  }
}

void EffectView::Shape() {
  const sim::EffectState& s = *_state;
  const float before = _shapedRadius;
  _shapedRadius = sim::ToSingle(s.Radius);
  _shapedLineHalf = s.LineHalf;
  _shapedLength = s.Length;
  _shapedOnce = true;
  const sim::Vec2 size = FootprintSize(s);
  float sizeX = sim::ToSingle(size.X), sizeY = sim::ToSingle(size.Y);
  if (s.IsOverlapRegion)
    Transform().SetRotation(platform::IdentityRotation);
  else if (s.Body != Body::Projectile && s.Body != Body::Beam)
    Transform().SetRotation(platform::AngleAxis(FootprintYaw(s.LineHalf), platform::Axes::Up));
  if (platform::Renderer* footprint = _authored.Footprint.Get()) {
    const bool edged = !(s.Body == Body::Burst && EffectLook::GlowMarker(s.Source));
    const float ring =
        !edged ? 0.0f
        : _authored.EdgeOnly
            ? (_authored.EdgeWidthOverride > 0.0f ? _authored.EdgeWidthOverride : EdgeOnlyRing)
            : DefaultRing;
    if (s.IsOverlapRegion) {
      const float pad = 2.0f * (1.5f * ring + OverlapSoftPadMargin);
      sizeX += pad;
      sizeY += pad;
    }
    footprint->Transform().SetLocalScale(Vector3(sizeX, sizeY, 1.0f));
    const float progress =
        s.Body == Body::Burst && _loop != nullptr ? BurstProgress(s, _loop->World().Tick, 0.0f)
        : s.Body == Body::Burst ? BurstProgress(s, static_cast<float>(s.StartTick))
                                : 1.0f;
    _block.SetVector("_Size", platform::Vector4(sizeX, sizeY, 0.0f, 0.0f));
    _block.SetFloat("_Progress", progress);
    _block.SetFloat("_FillMode", s.Body == Body::Burst && HasLine(s.LineHalf) ? 1.0f : 0.0f);
    _block.SetFloat("_SoftEdge", 1.0f);
    _block.SetFloat("_Ring", ring);
    _block.SetFloat("_Fill", !edged               ? 0.0f
                             : s.IsOverlapRegion  ? 0.5f
                             : _authored.EdgeOnly ? 0.0f
                                                  : DefaultFill);
    _block.SetFloat("_Body", edged ? 0.0f : GlowBodyOpacity);
    _block.SetFloat("_Flash", edged ? 0.0f : progress);
    _block.SetFloat("_Intersect", s.IsOverlapRegion ? 1.0f : 0.0f);
    _shownProgress = progress;
    if (s.IsOverlapRegion) WriteOverlap();
    WriteFootprint();
  }
  // Area emitters spread over the footprint, their rate by its area.
  const bool fits = _look == EffectLook::ElementView::Line && EffectLook::BodyCarriesArea(&s);
  _areaBaseRates.assign(_authored.AreaEmitters.size(), 0.0f);
  for (std::size_t i = 0; i < _authored.AreaEmitters.size(); ++i) {
    ParticleSystem* emitter = _authored.AreaEmitters[i].Get();
    if (emitter == nullptr) continue;
    const float base =
        i < _authored.AreaRates.size() ? _authored.AreaRates[i] : _authored.AreaEmissionRate;
    float rate = 0.0f;
    if (s.Body == Body::Beam) {
      platform::ShapeModule shape = emitter->Shape();
      const float length = sim::ToSingle(s.Length);
      shape.Scale = Vector3(0.3f, 0.3f, length);
      emitter->SetShape(shape);
      rate = base * length;
    } else if (fits) {
      FitCapsule(i, sizeX, sizeY);
      rate = base * sizeX * sizeY;
    } else {
      Unfit(i);
      platform::ShapeModule shape = emitter->Shape();
      shape.Scale = Vector3(sizeX, 0.1f, sizeY);
      emitter->SetShape(shape);
      rate = base * sizeX * sizeY;
    }
    _areaBaseRates[i] = std::max(rate, 0.0f);
    emitter->SetRateOverTime(platform::MinMaxCurve(_areaBaseRates[i]));
  }
  SizeByRadius();
  ShapeExplosion(sizeX, sizeY, HasLine(s.LineHalf));
  if (!(before == _shapedRadius)) WakeHeldLayers(_authored.RadiusSized);
  if (platform::Light* light = _authored.Light.Get()) {
    const float reach = std::max(sizeX, sizeY) + 2.0f;
    const float beam = s.Body == Body::Beam ? sim::ToSingle(s.Length) : 0.0f;
    light->SetRange(std::max({_authoredLightRange, reach, beam}));
  }
  if (platform::LineRenderer* beam = _authored.Beam.Get()) {
    beam->SetWidthMultiplier(std::max(2.0f * sim::ToSingle(s.Radius), 0.2f));
    // Only a line material that reads its length is told it.
    if (const platform::MaterialPtr material = beam->SharedMaterial();
        material != nullptr && material->HasProperty("_Length")) {
      platform::PropertyBlock block;
      beam->SwapPropertyBlock(block);
      block.SetFloat("_Length", sim::ToSingle(s.Length));
      beam->SwapPropertyBlock(block);
    }
  }
}

void EffectView::SizeByRadius() {
  const float scale = _shapedRadius / std::max(_authored.AuthoredRadius, 0.01f);
  for (std::size_t i = 0; i < _authored.RadiusSized.size(); ++i)
    if (ParticleSystem* system = _authored.RadiusSized[i].Get()) {
      platform::MainModule main = system->Main();
      main.StartSize = ParticleSizes::Scaled(_authoredSizes[i], scale);
      system->SetMain(main);
    }
  for (std::size_t i = 0; i < _authored.RadiusRings.size(); ++i)
    if (ParticleSystem* ring = _authored.RadiusRings[i].Get()) {
      platform::ShapeModule shape = ring->Shape();
      shape.Radius = scale * _authoredRingRadii[i];
      ring->SetShape(shape);
      platform::EmissionModule emission = ring->Emission();
      if (!emission.Bursts.empty() && _authoredRingCounts[i] > 0.0f) {
        emission.Bursts.front().Count =
            platform::MinMaxCurve(std::max(1.0f, std::nearbyint(scale * _authoredRingCounts[i])));
        ring->SetEmission(emission);
      }
    }
}

void EffectView::Tint() {
  const sim::EffectState& s = *_state;
  const Color colour = ElementPalette::For(s.Element, s.Reacted);
  _shownReaction = s.Reacted;
  // Authored colours come back here, so a burn heats them again.
  _burnShown = -1.0f;
  const bool authoredLook = _authored.ElementLook && s.Reacted == sim::ReactedState::None;
  for (std::size_t i = 0; i < _authored.Tinted.size(); ++i)
    if (ParticleSystem* system = _authored.Tinted[i].Get()) {
      platform::MinMaxGradient start =
          authoredLook ? _authoredTinted[i] : platform::MinMaxGradient(colour);
      if (_ownerAlpha < 1.0f) start = Dimmed(start, _ownerAlpha);
      SetStartColour(*system, start);
    }
  if (platform::Light* light = _authored.Light.Get()) {
    light->SetColor(authoredLook ? _authoredLightColour : colour);
    light->SetIntensity(_ownerAlpha * _authored.LightIntensity);
    light->SetEnabled(true);
  }
  const Color override = _authored.EdgeColourOverride;
  Color footprint =
      override.a > 0.0f ? Color(override.r, override.g, override.b, colour.a) : colour;
  _footprintColour = footprint * _ownerAlpha;
  if (_authored.Footprint.Get() != nullptr) {
    Color written = _footprintColour;
    if (_authored.FadeInSeconds > 0.0f)
      written.a *= std::clamp((Now() - _shownAt) / _authored.FadeInSeconds, 0.0f, 1.0f);
    _block.SetColor("_Color", written);
    WriteFootprint();
  }
  // A beam's rigs follow its spans, placed with it.
  if (s.Body == Body::Beam) return;
  SwitchRig(_authored.SteamRig, s.Reacted == sim::ReactedState::Steam);
  SwitchRig(_authored.PlasmaRig, s.Reacted == sim::ReactedState::Plasma);
  SwitchRig(_authored.BlizzardRig, s.Reacted == sim::ReactedState::Blizzard);
  SwitchRig(_authored.VelmoraRig, s.Reacted == sim::ReactedState::Velmora);
}

void EffectView::TintBurn(float heat) {
  const sim::EffectState& s = *_state;
  if (!_authored.ElementLook || s.Reacted != sim::ReactedState::None) return;
  if (_authoredTinted.size() != _authored.Tinted.size()) return;
  for (std::size_t i = 0; i < _authored.Tinted.size(); ++i)
    if (ParticleSystem* system = _authored.Tinted[i].Get()) {
      platform::MinMaxGradient start = Heated(_authoredTinted[i], heat * BurnHeat);
      if (_ownerAlpha < 1.0f) start = Dimmed(start, _ownerAlpha);
      SetStartColour(*system, start);
    }
}

void EffectView::SwitchRig(const Systems& rig, bool on) {
  for (const auto& ref : rig) {
    ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    if (on && !system->IsEmitting()) system->Play(true);
    if (!on && system->IsPlaying())
      system->Stop(true, platform::ParticleStopBehavior::StopEmittingAndClear);
  }
}

void EffectView::DimUntinted() {
  if (_ownerAlpha >= 1.0f) return;
  Walk(Transform(), [&](platform::GameObject& object) {
    for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) {
      const bool tinted = std::any_of(_authored.Tinted.begin(), _authored.Tinted.end(),
                                      [system](const auto& ref) { return ref.Get() == system; });
      if (!tinted) SetStartColour(*system, Dimmed(system->Main().StartColor, _ownerAlpha));
    }
  });
}

void EffectView::Place() {
  const sim::EffectState& s = *_state;
  if (_lance && _loop != nullptr) {
    PlaceLance();
    return;
  }
  sim::Vec2 point = s.Position;
  const bool still = _ended || (s.Body == Body::Zone && !_moving) ||
                     (s.Body == Body::Burst && !sim::PulseRules::FollowsCaster(s));
  if (!still && _loop != nullptr) point = _loop->Interpolated(s.Id, s.Position);
  switch (s.Body) {
    case Body::Projectile: {
      sim::Vec2 facing = s.Direction;
      if (_loop != nullptr && !_loop->OwnsSimulation() && !s.Dead &&
          (s.HomingHeading.X != sim::SimScalar::Zero || s.HomingHeading.Y != sim::SimScalar::Zero))
        facing = _loop->InterpolatedFacing(s.Id, s.Direction);
      Transform().SetPosition(game::SimSpace::ToWorld(point, ProjectileHeight));
      Transform().SetRotation(ViewMotion::Facing(facing, Transform().Rotation()));
      break;
    }
    case Body::Beam: {
      // A beam on its caster rides the caster's drawn hand. From its own
      // pose it would lead the caster on its first tick, which has no pose
      // before it.
      if (!still && _loop != nullptr) {
        const sim::SimWorld* world = EventWorld();
        const sim::PlayerState* owner = world != nullptr ? world->FindPlayer(s.OwnerId) : nullptr;
        if (owner != nullptr && owner->Alive() && owner->Position == s.Position)
          point = _loop->Interpolated(owner->Id, owner->Position);
      }
      sim::Vec2 facing = s.Direction;
      if (!_ended && _loop != nullptr)
        facing = _loop->OwnsSimulation()
                     ? _facing.At(s.Direction, _loop->World().Tick, _loop->Alpha())
                     : _loop->InterpolatedFacing(s.Id, s.Direction);
      const Vector3 origin = game::SimSpace::ToWorld(point, BeamHeight);
      const Vector3 axis = game::SimSpace::ToWorld(facing, 0.0f);
      const Vector3 end = origin + axis * sim::ToSingle(s.Length);
      Transform().SetPosition((origin + end) * 0.5f);
      Transform().SetRotation(ViewMotion::Facing(facing, Transform().Rotation()));
      PlaceBeam(origin, axis, end);
      break;
    }
    default: {
      const Vector3 at = game::SimSpace::ToWorld(point, GroundHeight);
      const Vector3 now = Transform().Position();
      if (glm::dot(at - now, at - now) >= 1e-10f) Transform().SetPosition(at);
      break;
    }
  }
}

void EffectView::BeamColours(const BeamSpan& span, Color& start, Color& end) {
  if (span.State == sim::ReactedState::Velmora) {
    ElementPalette::Braid(span.First, span.Second, start, end);
    return;
  }
  start = end = ElementPalette::For(span.State);
}

void EffectView::PlaceBeam(Vector3 origin, Vector3 axis, Vector3 end) {
  const sim::EffectState& s = *_state;
  const float length = std::max(sim::ToSingle(s.Length), 0.01f);
  const std::vector<BeamSpan>& spans =
      _loop != nullptr ? _beamSpans.Read(EventWorld(), &s) : _beamSpans.Spans();
  if (platform::LineRenderer* beam = _authored.Beam.Get()) {
    BeamSpans::EdgePoints(spans, length, BeamEdge, _beamEdges);
    const int count = static_cast<int>(_beamEdges.size()) + 2;
    beam->SetUseWorldSpace(true);
    if (beam->PositionCount() != count) beam->SetPositionCount(count);
    beam->SetPosition(0, origin);
    for (int i = 0; i + 2 < count; ++i)
      beam->SetPosition(i + 1, origin + axis * _beamEdges[static_cast<std::size_t>(i)]);
    beam->SetPosition(count - 1, end);
    BeamPaint::Fill(_beamGradient, spans, length, ElementPalette::For(s.Element), &BeamColours);
    beam->SetGradient(_beamGradient);
  }
  PlaceRig(_authored.SteamRig, sim::ReactedState::Steam, length);
  PlaceRig(_authored.PlasmaRig, sim::ReactedState::Plasma, length);
  PlaceRig(_authored.BlizzardRig, sim::ReactedState::Blizzard, length);
  PlaceRig(_authored.VelmoraRig, sim::ReactedState::Velmora, length);
}

void EffectView::PlaceRig(const Systems& rig, sim::ReactedState state, float length) {
  BeamSpan span;
  const bool on = BeamSpans::Longest(_beamSpans.Spans(), state, span);
  SwitchRig(rig, on);
  if (!on) return;
  const float z = (span.From + span.To) * 0.5f - length * 0.5f;
  for (const auto& ref : rig)
    if (ParticleSystem* system = ref.Get()) {
      Vector3 local = system->Transform().LocalPosition();
      local.z = z;
      system->Transform().SetLocalPosition(local);
    }
}

void EffectView::PlaceLance() {
  const sim::EffectState& s = *_state;
  const sim::SimScalar length = s.LineHalf.Length();
  sim::Vec2 direction{};
  if (length > sim::FromSingle(1e-6f)) direction = s.LineHalf.NormalizedBy(length);
  sim::Vec2 start = s.Position - s.LineHalf;
  if (!_ended && !s.Dead) {
    const sim::SimWorld* world = EventWorld();
    const sim::PlayerState* owner = world != nullptr ? world->FindPlayer(s.OwnerId) : nullptr;
    if (owner != nullptr && owner->Alive()) start = _loop->Interpolated(owner->Id, owner->Position);
    sim::Vec2 aim;
    if (LanceAim::TryLocal(_loop, _local, &s, 0, {}, aim))
      direction = aim;
    else if (_loop->OwnsSimulation())
      direction = _lanceTurn.At(direction, world != nullptr ? world->Tick : 0, _loop->Alpha());
    else
      direction = _loop->InterpolatedFacing(s.Id, direction);
  }
  _lanceStart = start;
  _lanceDirection = direction;
  Transform().SetPosition(game::SimSpace::ToWorld(start + direction * length, GroundHeight));
  Transform().SetRotation(platform::AngleAxis(FootprintYaw(direction), platform::Axes::Up));
}

void EffectView::Retime(const ParticleSizes::PulseTimeline* pulse) {
  if ((pulse != nullptr) == _retimed) return;
  if (_authoredLifetimes.size() != _authored.RadiusSized.size()) {
    _authoredLifetimes.clear();
    _authoredSizeCurves.clear();
    _authoredColourCurves.clear();
    for (const auto& ref : _authored.RadiusSized) {
      const ParticleSystem* system = ref.Get();
      _authoredLifetimes.push_back(system != nullptr ? system->Main().StartLifetime
                                                     : platform::MinMaxCurve(1.0f));
      _authoredSizeCurves.push_back(system != nullptr ? system->Settings().SizeOverLifetime
                                                      : platform::SizeOverLifetimeModule{});
      _authoredColourCurves.push_back(system != nullptr ? system->Settings().ColorOverLifetime
                                                        : platform::ColorOverLifetimeModule{});
    }
  }
  _retimed = pulse != nullptr;
  for (std::size_t i = 0; i < _authored.RadiusSized.size(); ++i) {
    ParticleSystem* system = _authored.RadiusSized[i].Get();
    if (system == nullptr) continue;
    platform::MainModule main = system->Main();
    if (pulse != nullptr) {
      const PulseCurves& curves = PulseFor(*pulse);
      main.StartLifetime = platform::MinMaxCurve(pulse->Gone);
      system->SetMain(main);
      system->SetSizeOverLifetime(curves.Size);
      system->SetColorOverLifetime(curves.Colour);
    } else {
      main.StartLifetime = _authoredLifetimes[i];
      system->SetMain(main);
      system->SetSizeOverLifetime(_authoredSizeCurves[i]);
      system->SetColorOverLifetime(_authoredColourCurves[i]);
    }
  }
}

void EffectView::WriteFootprint() {
  if (platform::Renderer* footprint = _authored.Footprint.Get())
    footprint->SetPropertyBlock(_block);
}

void EffectView::WriteOverlap() {
  const sim::EffectState& s = *_state;
  const sim::Vec2 centre = s.Position;
  auto capsule = [&](const sim::Capsule& c) {
    return platform::Vector4(sim::ToSingle(c.A.X - centre.X), sim::ToSingle(c.A.Y - centre.Y),
                             sim::ToSingle(c.B.X - centre.X), sim::ToSingle(c.B.Y - centre.Y));
  };
  _block.SetVector("_CapsuleA", capsule(s.OverlapA));
  _block.SetVector("_CapsuleB", capsule(s.OverlapB));
  platform::Vector4 radii(sim::ToSingle(s.OverlapA.Radius), sim::ToSingle(s.OverlapB.Radius), 0.0f,
                          0.0f);
  if (_overlapThird) {
    radii.z = sim::ToSingle(_overlapThird->Radius);
    radii.w = 1.0f;
    _block.SetVector("_CapsuleC", capsule(*_overlapThird));
    _block.SetColor("_ColorA", ElementPalette::Deepened(ElementPalette::Fire));
    _block.SetColor("_ColorB", ElementPalette::Deepened(ElementPalette::Frost));
    _block.SetColor("_ColorC", ElementPalette::Deepened(ElementPalette::Storm));
  } else if (_overlapCut) {
    radii.z = sim::ToSingle(_overlapCut->Radius);
    radii.w = 2.0f;
    _block.SetVector("_CapsuleC", capsule(*_overlapCut));
  }
  _block.SetVector("_Radii", radii);
  _block.SetFloat("_HollowB", _overlapHollow);
  _block.SetVector("_BoxA", _overlapBox);
  _block.SetVector("_RimInset",
                   platform::Vector4(_overlapRimInset.x, _overlapRimInset.y, 0.0f, 0.0f));
  _overlapWritten = true;
  _overlapStamp = OverlapStampNow();
}

OverlapStamp EffectView::OverlapStampNow() const {
  const sim::EffectState& s = *_state;
  const std::optional<sim::Capsule>& c = _overlapThird ? _overlapThird : _overlapCut;
  return OverlapStamp(s.Position, s.OverlapA, s.OverlapB, c.value_or(sim::Capsule{}), c.has_value(),
                      _overlapHollow, _overlapBox.x, _overlapBox.y, _overlapBox.z, _overlapBox.w);
}

void EffectView::StopParticles(bool cut) {
  const ParticleSystem* explosion = _authored.Explosion.Get();
  Walk(Transform(), [&](platform::GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    for (ParticleSystem* system : object.GetComponents<ParticleSystem>()) {
      if (Under(system->Transform(), explosion)) continue;
      system->Stop(false, cut ? platform::ParticleStopBehavior::StopEmittingAndClear
                              : platform::ParticleStopBehavior::StopEmitting);
    }
  });
}

void EffectView::End(bool confirmedBurst) {
  if (_ended) return;
  _ended = true;
  _domeEndAt = Now();
  if (StormGroundSparks* sparks = _stormSparks.Get()) sparks->Rest();
  if (_state != nullptr)
    if (StrikeSplash* splash = GameObject().GetComponent<StrikeSplash>())
      splash->SizePulse(*_state);
  // Ground-leaving areas stay long enough for their ground to fade.
  if (EffectLook::PersistentGround(_state.get()))
    _authored.LingerSeconds = std::max(_authored.LingerSeconds, 0.4f);
  if (_state == nullptr) {
    if (_reusable) {
      _returnAt = Now();
      Recycle();
    } else {
      platform::Destroy(GameObject());
    }
    return;
  }
  Place();
  // A backdraft takes the wall's ground at once; a beam handing off to its
  // lance leaves nothing behind.
  const bool cut = _loop != nullptr && (EffectLook::Backdrafts(World(), _state.get()) ||
                                        EffectLook::HandsOffToLance(World(), _state.get()));
  _groundFadeAt = Now();
  _groundCut = cut;
  // A shown area mark fades with the ground before the view goes.
  if (_areaMarkOn) _authored.LingerSeconds = std::max(_authored.LingerSeconds, GroundFadeSeconds);
  StopParticles(cut);
  if (cut)
    if (platform::Light* light = _authored.Light.Get()) {
      light->SetIntensity(0.0f);
      light->SetEnabled(false);
    }
  if (platform::Renderer* footprint = _authored.Footprint.Get()) {
    // A ramped hot edge lingers on the ground and fades; any other
    // footprint goes at once.
    const bool blast =
        _state->EndReason == sim::EndReason::Fired && EffectLook::FillsBlast(_state.get());
    if (!blast && _state->Ramps && _authored.RampedEdgeColour.a > 0.0f)
      _hotEdgeFadeAt = Now();
    else
      footprint->SetEnabled(false);
  }
  if (platform::LineRenderer* beam = _authored.Beam.Get()) beam->SetEnabled(false);
  for (const auto& ref : _authored.HideOnEnd)
    if (platform::Renderer* renderer = ref.Get()) renderer->SetEnabled(false);
  if (ParticleSystem* explosion = _authored.Explosion.Get();
      explosion != nullptr && _state->EndReason == sim::EndReason::Fired) {
    if (!confirmedBurst) explosion->Play(true);
    if (platform::Light* light = _authored.Light.Get()) {
      light->SetIntensity(_ownerAlpha * _authored.LightIntensity * 3.0f);
      light->SetEnabled(true);
    }
  }
  if (_state->EndReason == sim::EndReason::Fired && _state->Body == Body::Burst) EmitBlastFill();
  if (confirmedBurst) return;
  if (_reusable)
    _returnAt = Now() + _authored.LingerSeconds;
  else if (platform::Application::Playing())
    _destroyAt = Now() + _authored.LingerSeconds;
}

void EffectView::StartConfirmedBurstImpact(const sim::EffectState& state) {
  _state = state.Clone();
  _confirmedBurstAge = -1.0f;
  _confirmedBurstImpact = true;
  End(true);
  if (MeteorFall* fall = GameObject().GetComponent<MeteorFall>()) fall->ConfirmLanding(state);
}

void EffectView::DrawConfirmedBurstImpact(float age) {
  ParticleSystem* explosion = _authored.Explosion.Get();
  if (explosion == nullptr || age == _confirmedBurstAge) return;
  if (_confirmedBurstAge < 0.0f || age < _confirmedBurstAge)
    explosion->Simulate(age, true, true);
  else
    explosion->Simulate(age - _confirmedBurstAge, true, false);
  _confirmedBurstAge = age;
  if (platform::Light* light = _authored.Light.Get()) {
    light->SetIntensity(_authored.LightIntensity * 3.0f * _ownerAlpha *
                        std::clamp(1.0f - age, 0.0f, 1.0f));
    light->SetEnabled(light->Intensity() > 0.0f);
  }
}

void EffectView::EndFromConfirmedState(const sim::EffectState& state) {
  _state = state.Clone();
  End();
}

std::shared_ptr<sim::EffectState>& EffectView::Retained() {
  // Reused only while no one else (an overlap mark) holds it: they keep what
  // they were given.
  if (_retained != nullptr && _retained.use_count() > 1) _retained = nullptr;
  return _retained;
}

void EffectView::DiscardConfirmedBurst() {
  _ended = true;
  if (_reusable) {
    _returnAt = Now();
    Recycle();
    return;
  }
  GameObject().SetActive(false);
  platform::Destroy(GameObject());
}

void EffectView::SetReactionPoint(platform::Vector3 point) {
  if (!_reactionPoint) _reactionPoint = point;
}

void EffectView::ShowReacted(sim::Element element, sim::ReactedState reacted,
                             platform::Transform& root) {
  if (reacted == sim::ReactedState::None) return;
  const Color colour = ElementPalette::For(element, reacted);
  for (const auto& ref : _authored.Tinted)
    if (ParticleSystem* system = ref.Get())
      SetStartColour(*system, platform::MinMaxGradient(colour));
  auto wake = [&root](const Systems& rig) {
    for (const auto& ref : rig)
      if (ParticleSystem* system = ref.Get())
        for (platform::Transform* at = &system->Transform(); at != nullptr && at != &root;
             at = at->Parent())
          if (!at->GameObject().ActiveSelf()) at->GameObject().SetActive(true);
  };
  const Systems* rigs[4] = {&_authored.SteamRig, &_authored.PlasmaRig, &_authored.BlizzardRig,
                            &_authored.VelmoraRig};
  const sim::ReactedState kinds[4] = {sim::ReactedState::Steam, sim::ReactedState::Plasma,
                                      sim::ReactedState::Blizzard, sim::ReactedState::Velmora};
  for (int i = 0; i < 4; ++i) {
    if (kinds[i] == reacted) wake(*rigs[i]);
    SwitchRig(*rigs[i], kinds[i] == reacted);
  }
}

void EffectView::SetOverlapThird(const sim::Capsule& capsule) { _overlapThird = capsule; }
void EffectView::SetOverlapHollow(float radius) { _overlapHollow = radius; }
void EffectView::SetOverlapBox(platform::Vector4 box) { _overlapBox = box; }
void EffectView::SetOverlapCut(std::optional<sim::Capsule> capsule) { _overlapCut = capsule; }

void EffectView::SetOverlapRimInset(platform::Vector2 inset) {
  const platform::Vector2 d = inset - _overlapRimInset;
  if (glm::dot(d, d) <= 1e-10f) return;
  _overlapRimInset = inset;
  _overlapWritten = false;
}

void EffectView::SetOverlapOpacity(float alpha) {
  if (_state == nullptr || !_state->IsOverlapRegion || alpha == _ownerAlpha) return;
  _ownerAlpha = std::clamp(alpha, 0.0f, 1.0f);
  Tint();
}

void EffectView::EnableReuse() {
  if (_reusable) return;
  _reusable = true;
  _snapshot = std::make_unique<Snapshot>();
  Walk(Transform(), [&](platform::GameObject& object) {
    platform::Transform& at = object.Transform();
    _snapshot->Objects.push_back(
        {&object, at.LocalPosition(), at.LocalRotation(), at.LocalScale(), object.ActiveSelf()});
    for (platform::Renderer* renderer : object.GetComponents<platform::Renderer>()) {
      _snapshot->Renderers.push_back({renderer, renderer->Enabled(), renderer->GetPropertyBlock()});
      if (auto* system = dynamic_cast<ParticleSystem*>(renderer))
        _snapshot->Systems.push_back({system, system->Main().StartColor});
    }
  });
}

void EffectView::PrepareDischarge() {
  RememberAuthored();
  const ParticleSizes::PulseTimeline pulse = EffectMoments::DischargePulse;
  Retime(&pulse);
  _reuseReady = true;
  GameObject().SetActive(false);
}

void EffectView::Recycle() {
  if (!_reusable || !_ended || _reuseReady || _returnAt < 0.0f || Now() < _returnAt) return;
  if (_snapshot != nullptr)
    for (const auto& entry : _snapshot->Systems)
      if (ParticleSystem* system = entry.Ref.Get())
        system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
  _loop = nullptr;
  _state = nullptr;
  _local = nullptr;
  _groundLibrary = nullptr;
  _reuseReady = true;
  if (MeteorFall* fall = GameObject().GetComponent<MeteorFall>()) fall->ResetForReuse();
  if (StormOrb* orb = GameObject().GetComponent<StormOrb>()) orb->ResetForReuse();
  GameObject().SetActive(false);
}

void EffectView::RestoreForReuse() {
  if (!_reuseReady) throw std::logic_error("A live or fading effect cannot be reused.");
  if (_snapshot != nullptr) {
    for (const auto& entry : _snapshot->Systems)
      if (ParticleSystem* system = entry.Ref.Get()) {
        system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
        SetStartColour(*system, entry.StartColour);
      }
    for (const auto& entry : _snapshot->Objects)
      if (platform::GameObject* object = entry.Ref.Get()) {
        platform::Transform& at = object->Transform();
        at.SetLocalPosition(entry.Position);
        at.SetLocalRotation(entry.Rotation);
        at.SetLocalScale(entry.Scale);
        if (object != &GameObject()) object->SetActive(entry.Active);
      }
    for (const auto& entry : _snapshot->Renderers)
      if (platform::Renderer* renderer = entry.Ref.Get()) {
        renderer->SetEnabled(entry.Enabled);
        renderer->SetPropertyBlock(entry.Block);
      }
  }
  if (MeteorFall* fall = GameObject().GetComponent<MeteorFall>()) fall->ResetForReuse();
  if (StormOrb* orb = GameObject().GetComponent<StormOrb>()) orb->ResetForReuse();
  _returnAt = -1.0f;
  _destroyAt = -1.0f;
  _reuseReady = false;
  _ended = false;
  _confirmedBurstImpact = false;
  _confirmedBurstAge = -1.0f;
  _reactionPoint.reset();
  _overlapThird.reset();
  _overlapCut.reset();
  _overlapHollow = 0.0f;
  _overlapRimInset = platform::Vector2(0.0f);
  _overlapBox = platform::Vector4(0.0f);
  _overlapWritten = false;
  _facing.Reset();
  _shapedOnce = false;
  _shapedRadius = std::nanf("");
  _shownProgress = -1.0f;
  GameObject().SetActive(true);
}

void EffectView::OnAfterFrame() { DrawFrame(); }

const BodyAreaMark* EffectView::AreaMark() const noexcept {
  return _areaMarkOn && _areaMark != nullptr && _areaMark->Shown() ? _areaMark.get() : nullptr;
}

float EffectView::GroundOpacity() const noexcept {
  if (!_ended || _groundFadeAt < 0.0f) return 1.0f;
  if (_groundCut) return 0.0f;
  return 1.0f - std::clamp((Now() - _groundFadeAt) / GroundFadeSeconds, 0.0f, 1.0f);
}

void EffectView::AttachEmberArc() {
  _emberAttached = true;
  const std::string& name = _groundLibrary->EmberArc;
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  FiringLineTrail::Attach(this, platform::Assets::Template(name), _ownerAlpha);
}

void EffectView::DrawFrame() {
  if (_reusable) Recycle();
  if (_reuseReady) return;
  if (!_reusable && _destroyAt >= 0.0f && Now() >= _destroyAt) {
    _destroyAt = -1.0f;
    platform::Destroy(GameObject());
    return;
  }
  if (!_ended && _loop != nullptr) {
    const auto& effects = _loop->World().Effects;
    const auto found = std::lower_bound(effects.begin(), effects.end(), _actorId,
                                        [](const auto& effect, int id) { return effect->Id < id; });
    if (found != effects.end() && (*found)->Id == _actorId && found->get() != _state.get())
      _state = *found;
  }
  if (_state == nullptr) return;
  HoldLayers();
  DrawDome();
  PumpEruption();
  DrawBlastFlash();
  const float dt = platform::Time::DeltaTime();
  platform::Light* light = _authored.Light.Get();
  if (_ended) {
    if (_confirmedBurstImpact) return;
    DrawGround(dt);
    if (light != nullptr) {
      const float step = _authored.LightIntensity * 3.0f * dt;
      light->SetIntensity(std::max(0.0f, light->Intensity() - step));
      light->SetEnabled(light->Intensity() > 0.0f && !EffectLook::GroundAlone(_state.get()));
    }
    FadeHotEdge();
    return;
  }
  const sim::EffectState& s = *_state;
  if (s.Reacted != _shownReaction) Tint();
  if (!_emberAttached && s.FiringLine && s.Body == Body::Projectile && _groundLibrary != nullptr)
    AttachEmberArc();
  if (!_shapedOnce || sim::ToSingle(s.Radius) != _shapedRadius || s.LineHalf != _shapedLineHalf ||
      s.Length != _shapedLength)
    Shape();
  else if (s.IsOverlapRegion && _authored.Footprint.Get() != nullptr &&
           OverlapStamp::NeedsRewrite(_overlapWritten, _overlapStamp, OverlapStampNow())) {
    WriteOverlap();
    WriteFootprint();
  }
  if (s.Ramps && _loop != nullptr) HeatEdge(RampShare());
  if (EffectLook::EscalatesBurn(&s) && _loop != nullptr)
    EscalateBurn(EffectLook::DeepeningColdRamp01(&s, _loop->VisualTick()));
  if (!_fadedInDone) {
    const float share = std::clamp((Now() - _shownAt) / _authored.FadeInSeconds, 0.0f, 1.0f);
    if (_authored.Footprint.Get() != nullptr) {
      Color faded = _footprintColour;
      faded.a *= share;
      _block.SetColor("_Color", faded);
      WriteFootprint();
    }
    if (share >= 1.0f) _fadedInDone = true;
  }
  Place();
  GrowStep();
  Breathe(s);
  DrawGround(dt);
  if (light != nullptr) {
    float ramp = 0.0f;
    if (_loop != nullptr && (EffectLook::DeepensCold(&s) || EffectLook::EscalatesBurn(&s)))
      ramp = EffectLook::DeepeningColdRamp01(&s, _loop->VisualTick());
    const float target = _authored.LightIntensity * _ownerAlpha * (1.0f + 0.8f * ramp);
    const float step = 2.0f * _authored.LightIntensity * dt;
    const float now = light->Intensity();
    light->SetIntensity(now + std::clamp(target - now, -step, step));
    light->SetEnabled(!EffectLook::GroundAlone(&s));
  }
  const bool moving = s.Body == Body::Zone && (s.Velocity.X != sim::SimScalar::Zero ||
                                               s.Velocity.Y != sim::SimScalar::Zero);
  if (_moving && !moving) Flare();
  _moving = moving;
  if (s.Body == Body::Burst && _loop != nullptr)
    if (_authored.Footprint.Get() != nullptr) {
      const float progress = BurstProgress(s, _loop->FriendlyTick());
      if (progress != _shownProgress) {
        _shownProgress = progress;
        _block.SetFloat("_Progress", progress);
        if (EffectLook::GlowMarker(s.Source)) _block.SetFloat("_Flash", progress);
        WriteFootprint();
      }
    }
}

void EffectView::OnDestroy() {
  _snapshot.reset();
  ReleaseGround();
}

void RegisterEffectViewCopyHook() {
  platform::CopyHooks::Register<EffectView>(
      [](const EffectView& from, platform::GameObject& to, const platform::CopyMap&)
          -> EffectView& { return to.AddComponent<EffectView>(from.Authoring()); },
      [](const EffectView& from, EffectView& to, const platform::CopyMap& map) {
        EffectView::Authored a = from.Authoring();
        for (auto* list :
             {&a.Tinted, &a.AreaEmitters, &a.RadiusSized, &a.RadiusRings, &a.HeldLayers, &a.Breath,
              &a.Struck, &a.SteamRig, &a.PlasmaRig, &a.BlizzardRig, &a.VelmoraRig})
          for (auto& ref : *list) ref = map.Map(ref);
        for (auto* list : {&a.HideOnEnd, &a.LegacyGroundParts})
          for (auto& ref : *list) ref = map.Map(ref);
        a.Explosion = map.Map(a.Explosion);
        a.Light = map.Map(a.Light);
        a.Footprint = map.Map(a.Footprint);
        a.Beam = map.Map(a.Beam);
        a.Dome = map.Map(a.Dome);
        to.SetAuthoring(std::move(a));
      });
}

}  // namespace presentation

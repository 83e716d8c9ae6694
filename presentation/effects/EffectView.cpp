/*
 * Shows one sim effect as a scene object, from its first frame through its ending to its reuse.
 * Show binds the effect's record, and Begin resets the state of the showing, shapes and tints the
 * parts and starts the particles. DrawFrame then follows the live record, reshapes when the size
 * changes, and moves the fades, light and progress on. Sizes and rates are worked out from
 * authored values, so repeated shaping does not add up. A reusable view passes through Recycle,
 * which retires it, and RestoreForReuse, which puts its snapshot back and activates it again.
 */
#include "presentation/effects/EffectView.h"
#include "presentation/enemies/HostileView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/CopyHooks.h"
#include "platform/assets/Templates.h"
#include "platform/core/Application.h"
#include "platform/core/Random.h"
#include "platform/core/References.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/BodyAreaMark.h"
#include "presentation/effects/EffectMoments.h"
#include "presentation/effects/EffectViewShared.h"
#include "presentation/effects/FiringLineTrail.h"
#include "presentation/effects/MeteorFall.h"
#include "presentation/effects/ReuseReset.h"
#include "presentation/effects/storm/StormBolt.h"
#include "presentation/effects/storm/StormOrb.h"
#include "presentation/effects/storm/StrikeSplash.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/kit/AimLine.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/kit/ParticleSizes.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TelegraphView.h"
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
using namespace EffectViewShared;

namespace {

// The squared raw length below which a line half counts as none (about 1e-6).
constexpr std::int64_t NoLine = 4294;

bool HasLine(sim::Vec2 half) {
  const sim::SimScalar squared = half.X * half.X + half.Y * half.Y;
  return squared.Raw > NoLine;
}

// The shared growth and fade of discharge pulses, built on first use.
struct PulseCurves {
  platform::SizeOverLifetimeModule Size;
  platform::ColorOverLifetimeModule Colour;
};
const PulseCurves& PulseFor(const ParticleSizes::PulseTimeline& pulse) {
  // The static is filled from the pulse of the first call and handed out unchanged after that,
  // which holds as long as callers of Retime pass the same DischargePulse.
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

// An icy shot's lance is a frost view: its reaction shows on its own rigs.
void ShowReactedOnLance(platform::GameObject& lance, sim::Element element,
                        sim::ReactedState reacted) {
  if (EffectView* view = lance.GetComponent<EffectView>())
    view->ShowReacted(element, reacted, lance.Transform());
}

[[maybe_unused]] const bool LanceReactionsInstalled =
    (HostileView::ShowReactedOnLance = &ShowReactedOnLance, true);

}  // namespace

// What TakeSnapshot saves and RestoreForReuse puts back. Parts are held through Ref, as a child
// may be destroyed while the view lives, and each one is checked before it is restored.
struct EffectView::Snapshot {
  struct System {
    platform::Ref<ParticleSystem> Ref;
    platform::MinMaxGradient StartColour;
    platform::ParticleSettings Settings;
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
  // Showings change some of it (an ending's linger).
  Authored Authoring;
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

// The ground size an effect covers. An overlap region is its plain box. Other effects are a
// capsule about a line: a half line of 2 with a radius of 1 gives 6 long and 2 wide, and without a
// line the result is a square of one diameter.
sim::Vec2 EffectView::FootprintSize(const sim::EffectState& e) {
  if (e.IsOverlapRegion) return {e.LineHalf.X * 2, e.LineHalf.Y * 2};
  const sim::SimScalar half = e.LineHalf.Length();
  return {half * 2 + e.Radius * 2, e.Radius * 2};
}

// How many ticks before FireTick the burst's progress starts. A Firestorm meteor uses a fixed 12,
// other bursts their ability's delay when it is at least one tick. Fragments, unknown abilities
// and shorter delays use the span from StartTick to FireTick, with zero as the least.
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

// Counts back from FireTick, not forward from StartTick, so the progress is full exactly on
// firing. With FireTick 100 and 20 fall ticks, tick 90 gives 0.5. A burst without fall time counts
// as full.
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
  // Without a loop, or when the loop retains nothing for this state, the view takes its own clone,
  // so _state is set before Begin reads it.
  if (_state == nullptr) _state = state.Clone();
  Begin(ownerAlpha);
  // A bolt is imbued in flight, after it was shown: the frame looks for it.
  _frostWakeStarted = false;
}

// Starts a showing. The order matters: RememberAuthored reads the authored values before Shape and
// Tint overwrite them, and the particles are restarted after shaping, tinting and placing, so that
// they are born with the right size, colour and position.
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
  // The steps above changed settings that particles take at birth, so each active system that
  // plays on awake is cleared and restarted. Systems under the explosion are left out of this
  // restart.
  Walk(Transform(), [&](platform::GameObject& object) {
    if (!object.ActiveInHierarchy()) return;
    EachSystemOf(object, [&](ParticleSystem& system) {
      if (Under(system.Transform(), explosion) || !system.Main().PlayOnAwake) return;
      system.Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
      system.Play(false);
    });
  });
  _moving = _state->Body == Body::Zone && (_state->Velocity.X != sim::SimScalar::Zero ||
                                           _state->Velocity.Y != sim::SimScalar::Zero);
  PrepareGround();
  if (EffectLook::IsFirestormMeteor(_state.get()))
    if (platform::Renderer* footprint = _authored.Footprint.Get()) footprint->SetEnabled(false);
}

// Reads the authored look once per object, since later showings find values already changed. Each
// list gets an entry even for a missing part, because the entries are matched by index with the
// authored lists.
void EffectView::RememberAuthored() {
  if (_authoredRead) return;
  _authoredRead = true;
  _areaBaseRates.reserve(_authored.AreaEmitters.size());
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

// Fits the parts to the effect's current size. Begin calls it, and DrawFrame calls it again
// whenever the radius, line or length changes, so values are derived from the authored ones and
// not from what a part holds now.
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
    Transform().SetRotation(
        platform::AngleAxis(TelegraphView::FootprintYaw(s.LineHalf), platform::Axes::Up));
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
    // Four cases, in order: a glow marker has no fill and uses _Body and _Flash instead, an
    // overlap region is half filled, an edge-only look is empty, and the rest take DefaultFill.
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
    // An emitter's own rate wins over the shared one. It counts per square unit of the footprint's
    // box, or per unit of length for a beam: a base of 2 on a 3 by 4 footprint gives 24.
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
  // Written as a negated equality so that NaN counts as a change: RestoreForReuse stores NaN in
  // _shapedRadius, and the first shaping after it then wakes the held layers.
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
      // Swapping the block out, editing it and swapping it back keeps the other properties already
      // set on the beam.
      platform::PropertyBlock block;
      beam->SwapPropertyBlock(block);
      block.SetFloat("_Length", sim::ToSingle(s.Length));
      beam->SwapPropertyBlock(block);
    }
  }
}

// Scales start sizes, ring radii and burst counts by the radius relative to the authored one. A
// radius of 3 on a look authored for 2 gives 1.5, so a burst of 12 becomes 18, while a count that
// would round to 0 stays at 1. The floor of 0.01 guards the division against an authored radius of
// zero.
void EffectView::SizeByRadius() {
  const float scale = _shapedRadius / std::max(_authored.AuthoredRadius, 0.01f);
  for (std::size_t i = 0; i < _authored.RadiusSized.size(); ++i)
    if (ParticleSystem* system = _authored.RadiusSized[i].Get())
      system->SetStartSize(ParticleSizes::Scaled(_authoredSizes[i], scale));
  for (std::size_t i = 0; i < _authored.RadiusRings.size(); ++i)
    if (ParticleSystem* ring = _authored.RadiusRings[i].Get()) {
      platform::ShapeModule shape = ring->Shape();
      shape.Radius = scale * _authoredRingRadii[i];
      ring->SetShape(shape);
      if (!ring->Emission().Bursts.empty() && _authoredRingCounts[i] > 0.0f)
        ring->SetBurstCount(0, platform::MinMaxCurve(
                                   std::max(1.0f, std::nearbyint(scale * _authoredRingCounts[i]))));
    }
}

// Switches the radius-sized systems between their own timing and the pulse's. A call that asks for
// the current mode returns at once. The authored curves are saved before the first change, since
// afterwards the systems hold the pulse.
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

// The first point wins until Begin or RestoreForReuse clears it.
void EffectView::SetReactionPoint(platform::Vector3 point) {
  if (!_reactionPoint) _reactionPoint = point;
}

// Recolours the tinted systems and turns on the one rig that belongs to the reaction, switching
// the other rigs off. None returns early and leaves the look as it is, so it does not undo an
// earlier reaction.
void EffectView::ShowReacted(sim::Element element, sim::ReactedState reacted,
                             platform::Transform& root) {
  if (reacted == sim::ReactedState::None) return;
  const Color colour = ElementPalette::For(element, reacted);
  for (const auto& ref : _authored.Tinted)
    if (ParticleSystem* system = ref.Get()) system->SetStartColor(colour);
  // A system does not show below an inactive parent, so each inactive object from the system up
  // to, but not including, root is activated before SwitchRig runs.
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

// The snapshot has to be taken before a showing changes anything. The flag keeps a second call
// from replacing it with values that a showing has altered.
void EffectView::EnableReuse() {
  if (_reusable) return;
  _reusable = true;
  TakeSnapshot();
}

void EffectView::TakeSnapshot() {
  _snapshot = std::make_unique<Snapshot>();
  _snapshot->Authoring = _authored;
  Walk(Transform(), [&](platform::GameObject& object) {
    platform::Transform& at = object.Transform();
    _snapshot->Objects.push_back(
        {&object, at.LocalPosition(), at.LocalRotation(), at.LocalScale(), object.ActiveSelf()});
    for (platform::Renderer* renderer : object.GetComponents<platform::Renderer>()) {
      _snapshot->Renderers.push_back({renderer, renderer->Enabled(), renderer->GetPropertyBlock()});
      if (auto* system = dynamic_cast<ParticleSystem*>(renderer))
        _snapshot->Systems.push_back({system, system->Main().StartColor, system->Settings()});
    }
  });
}

// Prepares a discharge view ahead of its use. Retiming comes before the snapshot, so a restore
// brings back pulse settings that agree with _retimed, and the next Retime with a pulse has
// nothing to do. The view is left inactive until RestoreForReuse.
void EffectView::PrepareDischarge() {
  RememberAuthored();
  RoomForLargestArea();
  const ParticleSizes::PulseTimeline pulse = EffectMoments::DischargePulse;
  Retime(&pulse);
  // Warmed discharges come back with the pulse they were retimed to.
  TakeSnapshot();
  _reuseReady = true;
  GameObject().SetActive(false);
}

void EffectView::PrepareAhead() {
  EnableReuse();
  RememberAuthored();
  RoomForLargestArea();
  // Filled at the first shaping.
  _areaBaseRates.reserve(_authored.AreaEmitters.size());
  if (StormBolt* bolt = GameObject().GetComponent<StormBolt>()) bolt->Prepare();
  _reuseReady = true;
  GameObject().SetActive(false);
}

void EffectView::RoomForLargestArea() {
  // An area emitter's rate follows the footprint, so one wide enough fills
  // its maximum count: a view made ahead takes that room with its build
  // rather than growing it in the fight at its first showings.
  for (const auto& ref : _authored.AreaEmitters)
    if (ParticleSystem* emitter = ref.Get()) emitter->ReserveForMaximum();
}

// Retires a reusable view once it has ended and its return time has come; a negative _returnAt
// means that no time is set. Particles are cleared and the record and loop are let go here, while
// the snapshot is put back later, in RestoreForReuse.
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

namespace {

void ResetLooks(const platform::Transform& at) {
  for (const auto& component : at.GameObject().Components())
    if (auto* look = dynamic_cast<ReuseReset*>(component.get())) look->ResetForReuse();
  for (int i = 0; i < at.ChildCount(); ++i) ResetLooks(at.Child(i));
}

}  // namespace

// Puts the snapshot back, clears what the last showing left and activates the object. It throws
// for a view that neither Recycle nor a Prepare method has marked ready, as that one could still
// be on screen.
void EffectView::RestoreForReuse() {
  if (!_reuseReady) throw std::logic_error("A live or fading effect cannot be reused.");
  if (_snapshot != nullptr) {
    _authored = _snapshot->Authoring;
    for (const auto& entry : _snapshot->Systems)
      if (ParticleSystem* system = entry.Ref.Get()) {
        system->Stop(false, platform::ParticleStopBehavior::StopEmittingAndClear);
        system->SetSettings(entry.Settings);
        SetStartColour(*system, entry.StartColour);
        system->Reset(platform::Random::Global().NextUInt());
      }
    for (const auto& entry : _snapshot->Objects)
      if (platform::GameObject* object = entry.Ref.Get()) {
        platform::Transform& at = object->Transform();
        at.SetLocalPosition(entry.Position);
        at.SetLocalRotation(entry.Rotation);
        at.SetLocalScale(entry.Scale);
        // The root is left out here and activated on the last line, so the tree does not come
        // alive before its parts and fields are restored.
        if (object != &GameObject()) object->SetActive(entry.Active);
      }
    for (const auto& entry : _snapshot->Renderers)
      if (platform::Renderer* renderer = entry.Ref.Get()) {
        renderer->SetEnabled(entry.Enabled);
        renderer->SetPropertyBlock(entry.Block);
      }
  }
  // Every look beside the view that learns as it shows (a meteor's fall, an
  // orb's arcs, a bolt that switched itself off, an ultimate's ring, floor
  // and stages) starts again as a fresh copy would.
  ResetLooks(Transform());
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

// Stays at 1 until the effect has ended and a fade is set, then falls in a straight line over
// GroundFadeSeconds: halfway through it is 0.5. With _groundCut the ground goes to 0 at once
// instead.
float EffectView::GroundOpacity() const noexcept {
  if (!_ended || _groundFadeAt < 0.0f) return 1.0f;
  if (_groundCut) return 0.0f;
  return 1.0f - std::clamp((Now() - _groundFadeAt) / GroundFadeSeconds, 0.0f, 1.0f);
}

void EffectView::AttachEmberArc() {
  // Set before the checks, so a missing name or template is not looked up again every frame.
  _emberAttached = true;
  const std::string& name = _groundLibrary->EmberArc;
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return;
  FiringLineTrail::Attach(this, platform::Assets::Template(name), _ownerAlpha);
}

// Retiring and destruction come first, as nothing may be drawn after them. An ended effect takes a
// shorter path: its layers and flash still move on, and its ground and light too unless a burst
// impact was confirmed, but its shape, place and progress stay as they were.
void EffectView::DrawFrame() {
  if (_reusable) Recycle();
  if (_reuseReady) return;
  if (!_reusable && _destroyAt >= 0.0f && Now() >= _destroyAt) {
    _destroyAt = -1.0f;
    platform::Destroy(GameObject());
    return;
  }
  if (!_ended && _loop != nullptr) {
    // The binary search needs Effects sorted by ascending Id. When the world holds another record
    // object for the same id, the view moves over to it; when the id is gone, it keeps the last
    // record.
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
      // Three times the authored intensity per second, so a light at that intensity is out after a
      // third of a second.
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
  // Exact comparison works because both sides come from the same conversion of the sim value. An
  // overlap region of unchanged size may still need its overlap values written again, which its
  // stamp tells.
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
    // FadeInSeconds is above zero here, since Begin marks the fade as done otherwise. The colour
    // is still written in the frame where share reaches 1, so the footprint ends at its full
    // alpha.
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
  // Comes after Place, because the wake reads the view's transform for its starting point. The
  // flag limits it to one wake per showing.
  if (!_frostWakeStarted && _ownerAlpha > 0.0f && s.ImbuedFreezeSeconds > sim::SimScalar::Zero &&
      !s.Dead) {
    _frostWakeStarted = true;
    EffectMoments::FrostImbueTrail(this);
  }
  GrowStep();
  Breathe(s);
  DrawGround(dt);
  if (light != nullptr) {
    float ramp = 0.0f;
    if (_loop != nullptr && (EffectLook::DeepensCold(&s) || EffectLook::EscalatesBurn(&s)))
      ramp = EffectLook::DeepeningColdRamp01(&s, _loop->VisualTick());
    // A full burn or cold ramp raises the target to 1.8 times the authored intensity. The light
    // moves by twice that authored intensity per second, so without a ramp a full rise from dark
    // takes half a second.
    const float target = _authored.LightIntensity * _ownerAlpha * (1.0f + 0.8f * ramp);
    const float step = 2.0f * _authored.LightIntensity * dt;
    const float now = light->Intensity();
    light->SetIntensity(now + std::clamp(target - now, -step, step));
    light->SetEnabled(!EffectLook::GroundAlone(&s));
  }
  const bool moving = s.Body == Body::Zone && (s.Velocity.X != sim::SimScalar::Zero ||
                                               s.Velocity.Y != sim::SimScalar::Zero);
  // Flares in the frame where a moving zone comes to rest. Begin sets _moving, so a zone that
  // stood still from the start does not flare.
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

// A copy receives the authored parts alone and starts without the record, loop or snapshot of the
// view it came from.
void RegisterEffectViewCopyHook() {
  // The authored parts go across as they are; the copy points them at its own.
  platform::CopyHooks::Register<EffectView>([](const EffectView& from, platform::GameObject& to,
                                               const platform::CopyMap&) -> EffectView& {
    return to.AddComponent<EffectView>(from.Authoring());
  });
}

// Hands the references in the authored parts to the walk. A new part has to be added here too, or
// a copied view would keep pointing at the parts of the object it was copied from.
void EffectView::EachReference(platform::ReferenceWalk& walk) {
  Authored& a = _authored;
  for (auto* list :
       {&a.Tinted, &a.AreaEmitters, &a.RadiusSized, &a.RadiusRings, &a.HeldLayers, &a.Breath,
        &a.Struck, &a.SteamRig, &a.PlasmaRig, &a.BlizzardRig, &a.VelmoraRig})
    walk(*list);
  for (auto* list : {&a.HideOnEnd, &a.LegacyGroundParts}) walk(*list);
  walk(a.Explosion);
  walk(a.Light);
  walk(a.Footprint);
  walk(a.Beam);
  walk(a.Dome);
}

}  // namespace presentation

// Lasting ground of player zones and auras drawn by an elemental ground
// surface, the storm trail an orb leaves joined into one ribbon drawn by its
// oldest zone, the storm ground's sparks and a body's area mark.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "presentation/effects/BodyAreaMark.h"
#include "presentation/effects/EffectView.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/enemies/hazards/HostileGroundUnion.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/TrailStrip.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::ParticleSystem;
using platform::Vector3;

// Scratch list shared by all views. JoinTrail fills it and empties it again before returning, so
// no pointer into the world's effects outlives the call.
std::vector<const sim::EffectState*> EffectView::TrailZones;

namespace {

// The tolerance is a millionth of the larger size, so 5 and 5.000001 count as equal. Its tiny
// floor only matters near zero. The -1 that marks an unset size never matches a real one.
bool SameSize(float a, float b) noexcept {
  const float tolerance =
      std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::min());
  return std::abs(a - b) <= tolerance;
}

// The argument reaches from the centre to one end, hence the doubling: a half of (3, 4) gives a
// length of 10.
float LineLength(sim::Vec2 half) {
  const float x = sim::ToSingle(half.X), y = sim::ToSingle(half.Y);
  return 2.0f * std::sqrt(x * x + y * y);
}

void SwitchOff(const std::vector<platform::Ref<platform::Renderer>>& parts,
               platform::Renderer* footprint) {
  for (const auto& ref : parts)
    if (platform::Renderer* part = ref.Get()) part->SetEnabled(false);
  if (footprint != nullptr) footprint->SetEnabled(false);
}

}  // namespace

// Gives the sparks only while their own object is switched on. PrepareStormSparks switches it off
// for effects that do not want them, so callers need no second test.
StormGroundSparks* EffectView::StormSparks() const noexcept {
  StormGroundSparks* sparks = _stormSparks.Get();
  return sparks != nullptr && sparks->GameObject().ActiveSelf() ? sparks : nullptr;
}

// Brings the ground in line with a newly shown state, which must already be set. The marks and
// sparks are settled before the early return, because they can be needed, or need hiding, even
// when the effect has no lasting ground.
void EffectView::PrepareGround() {
  const sim::EffectState& s = *_state;
  // A surface is kept only if the view is reusable and the surface was made from the same library.
  // Otherwise it is disposed here and built afresh below.
  const bool keep =
      _reusable && _groundSurface != nullptr && _preparedGroundLibrary == _groundLibrary;
  if (!keep && _groundSurface != nullptr) {
    _groundSurface->Dispose();
    _groundSurface.reset();
  }
  // The mesh stays for the next shape to rewrite.
  _groundRadius = -1.0f;
  // With both sizes negative, the next ShapeGroundMesh cannot take its early exit. It therefore
  // rewrites the mesh and hands it back to a kept surface.
  _groundLength = -1.0f;
  _groundFadeAt = -1.0f;
  _groundSpread = 1.0f;
  _groundCut = false;
  // A kept surface may still hold the last effect's ribbon.
  _trailDrawn = false;
  _trailBuilt.clear();
  const bool alone = _groundLibrary != nullptr && EffectLook::GroundAlone(&s);
  // Also runs when the last show silenced the motes and this one does not, since that call is what
  // switches them on again.
  if (alone || _groundAlone) SilenceMotes(alone);
  PrepareStormSparks(s);
  PrepareAreaMark(s);
  if (_groundLibrary == nullptr || !EffectLook::PersistentGround(&s)) {
    // A kept surface of another kind of effect would draw a stale floor.
    if (_groundSurface != nullptr) {
      _groundSurface->Dispose();
      _groundSurface.reset();
    }
    return;
  }
  // The mesh has to exist before the surface, whose constructor takes it.
  ShapeGroundMesh(s);
  if (_groundSurface == nullptr)
    _groundSurface = std::make_unique<ElementalGroundSurface>(&Transform(), s.Element,
                                                              *_groundLibrary, _groundMesh);
  _groundSurface->SetUnion(HostileGroundUnion::FindFriendly(_loop, s.Element));
  _preparedGroundLibrary = _groundLibrary;
  SetGroundSpread(1.0f);
  SwitchOff(_authored.LegacyGroundParts, _authored.Footprint.Get());
  // Draws at once with a time step of zero, so the ground is already right before the first
  // regular update.
  DrawGround(0.0f);
}

void EffectView::SilenceMotes(bool alone) {
  _groundAlone = alone;
  // The particle systems are collected once and kept as references that may go null. Systems added
  // below the view afterwards are not in the list.
  if (!_motesGathered) {
    _motesGathered = true;
    std::vector<platform::Transform*> stack{&Transform()};
    while (!stack.empty()) {
      platform::Transform* at = stack.back();
      stack.pop_back();
      for (ParticleSystem* system : at->GameObject().GetComponents<ParticleSystem>())
        _moteRenderers.emplace_back(system);
      for (int i = 0; i < at->ChildCount(); ++i) stack.push_back(&at->Child(i));
    }
  }
  const StormGroundSparks* sparks = _stormSparks.Get();
  for (const auto& ref : _moteRenderers) {
    ParticleSystem* system = ref.Get();
    if (system == nullptr) continue;
    // The storm sparks hang below this view and may have been collected with the rest. They are
    // run by PrepareStormSparks and must keep playing when the ground stands alone.
    if (sparks != nullptr && system->Transform().IsChildOf(sparks->Transform())) continue;
    // Clearing without children is enough, because each system below the view has its own entry in
    // the list.
    if (alone) system->Clear(false);
    system->SetEnabled(!alone);
  }
  if (alone)
    if (platform::Light* light = _authored.Light.Get()) light->SetEnabled(false);
}

// The sparks are made the first time an effect wants them and then only switched on and off. They
// are put to rest before either, so nothing from the last show carries over.
void EffectView::PrepareStormSparks(const sim::EffectState& state) {
  const bool wanted = _groundLibrary != nullptr && !_groundLibrary->StormGroundSparks.empty() &&
                      EffectLook::StormGroundExtras(&state);
  StormGroundSparks* sparks = _stormSparks.Get();
  if (wanted && sparks == nullptr) {
    platform::GameObject* made =
        platform::Assets::Instantiate(_groundLibrary->StormGroundSparks, &Transform());
    if (made != nullptr && (sparks = made->GetComponent<StormGroundSparks>()) != nullptr) {
      made->SetName("Storm ground sparks");
      sparks->SetRenderQueue(StormGroundSparks::RenderQueue);
      _stormSparks = sparks;
    }
  }
  if (sparks == nullptr) return;
  sparks->Rest();
  sparks->GameObject().SetActive(wanted);
}

// The mark is built on first need and kept. An effect without a body area hides it, while one that
// has it also turns the footprint off, as the mark shows the area instead.
void EffectView::PrepareAreaMark(const sim::EffectState& state) {
  _areaMarkOn = _groundLibrary != nullptr && EffectLook::BodyCarriesArea(&state);
  if (_areaMarkOn && _areaMark == nullptr)
    _areaMark = std::make_unique<BodyAreaMark>(Transform(), _groundLibrary);
  if (_areaMark == nullptr) return;
  if (!_areaMarkOn) {
    _areaMark->Hide();
    return;
  }
  _areaMark->Element = state.Element;
  if (platform::Renderer* footprint = _authored.Footprint.Get()) footprint->SetEnabled(false);
  DrawAreaMark(state);
}

void EffectView::DrawAreaMark(const sim::EffectState& state) {
  if (!_areaMarkOn || _areaMark == nullptr) return;
  _areaMark->Size(sim::ToSingle(state.Radius), LineLength(state.LineHalf));
  float opacity = GroundOpacity();
  // The fade-in multiplies the ground's own opacity: 0.2 seconds into a fade-in of 0.5 the mark
  // has 0.4 of it. A fade-in of zero skips the step and so the division.
  if (_authored.FadeInSeconds > 0.0f)
    opacity *= std::clamp((Now() - _shownAt) / _authored.FadeInSeconds, 0.0f, 1.0f);
  const float heat = EffectLook::EscalatesBurn(&state) && _loop != nullptr
                         ? EffectLook::DeepeningColdRamp01(&state, _loop->VisualTick())
                         : 0.0f;
  _areaMark->Draw(opacity, _ownerAlpha, heat);
}

// Rewrites the view's mesh only when the radius or length has changed, so it is cheap to call on
// each draw. The stored sizes must describe the mesh now in use; whoever puts another mesh on the
// surface has to invalidate them.
void EffectView::ShapeGroundMesh(const sim::EffectState& state) {
  const float radius = sim::ToSingle(state.Radius);
  const float length = LineLength(state.LineHalf);
  if (_groundMesh != nullptr && SameSize(_groundRadius, radius) && SameSize(_groundLength, length))
    return;
  _groundRadius = radius;
  _groundLength = length;
  // The seed depends on the id alone, so a growing ground keeps its seed from one rewrite to the
  // next. The unsigned product wraps, and its odd factor gives different ids different seeds.
  const auto seed = static_cast<std::uint32_t>(static_cast<std::uint32_t>(state.Id) * 2654435761u);
  // The view's own mesh is rewritten as it grows and when it is shown
  // again: only a view's first shape makes one.
  if (_groundMesh == nullptr)
    _groundMesh = ElementalGroundSurface::Shape(state.Element, radius, length, seed);
  else
    ElementalGroundSurface::Shape(*_groundMesh, state.Element, radius, length, seed);
  // The capsule is built from its start; the view sits at its centre.
  // The other channels keep their length, so they stay as shaped.
  static std::vector<Vector3> positions;
  // Kept between calls to reuse their memory and refilled each time. They are shared by all views,
  // so shaping must stay on one thread.
  static std::vector<Vector3> normals;
  positions.assign(_groundMesh->Positions().begin(), _groundMesh->Positions().end());
  normals.assign(_groundMesh->Normals().begin(), _groundMesh->Normals().end());
  // For a length of 10 each point moves back by 5, so a line running from 0 to 10 comes to run
  // from -5 to 5. The shift is right only because Shape has just rewritten the points; done twice
  // it would move the ground off its centre.
  for (Vector3& p : positions) p.x -= length * 0.5f;
  _groundMesh->WriteVertices(positions, normals, {}, {});
  _groundMesh->RecalculateBounds();
  if (_groundSurface != nullptr) _groundSurface->SetMesh(_groundMesh);
}

// Once the effect has ended the spread stays where it was, and the ground leaves at that size.
void EffectView::SetGroundSpread(float spread) {
  if (_groundSurface == nullptr || _ended) return;
  _groundSpread = std::clamp(spread, 0.0f, 1.0f);
  const float s = _groundSpread;
  for (const auto& ref : _groundSurface->LayerRefs())
    if (platform::MeshRenderer* layer = ref.Get()) layer->Transform().SetLocalScale({s, 1.0f, s});
  // The outlines take the spread on x and y, where the layers take it on x and z.
  for (const auto& ref : _groundSurface->OutlineRefs())
    if (platform::LineRenderer* line = ref.Get()) line->Transform().SetLocalScale({s, s, 1.0f});
}

void EffectView::DrawGround(float dt) {
  const sim::EffectState& s = *_state;
  DrawAreaMark(s);
  if (_groundSurface == nullptr) return;
  const float radius = sim::ToSingle(s.Radius);
  // JoinTrail does more than choose a case: for a leader it may also rebuild the ribbon, its
  // points and _groundRadius, which the sparks then use.
  switch (JoinTrail(s)) {
    case TrailPart::Leader:
      PlayStormSparks(_trailBuilt, _groundRadius, dt);
      break;
    case TrailPart::Follower:
      // The leader's ribbon already covers this zone's ground. Drawing it here as well would lay
      // the same ground down twice.
      _groundSurface->Hide();
      if (StormGroundSparks* sparks = _stormSparks.Get()) sparks->Rest();
      return;
    case TrailPart::None:
      // The surface still holds the ribbon mesh. Dropping the radius forces ShapeGroundMesh to put
      // the zone's own shape back.
      if (_trailDrawn) {
        _trailDrawn = false;
        _trailBuilt.clear();
        _groundRadius = -1.0f;
      }
      ShapeGroundMesh(s);
      if (_stormSparks.Get() != nullptr) {
        _sparkSpine.clear();
        _sparkSpine.push_back(game::SimSpace::ToWorld(s.Position - s.LineHalf, GroundHeight));
        // A line of almost no length leaves a single point, so the sparks get a spot and not a
        // segment whose ends coincide.
        if (s.LineHalf.LengthSquared().Raw > 4294)
          _sparkSpine.push_back(game::SimSpace::ToWorld(s.Position + s.LineHalf, GroundHeight));
        PlayStormSparks(_sparkSpine, radius, dt);
      }
      break;
  }
  // The age follows the simulation's visual tick when there is a loop, so the surface keeps step
  // with the simulation. Without one it uses the view's clock.
  const float age =
      _loop != nullptr ? _loop->VisualTick() * sim::ToSingle(sim::Tuning::TickSeconds) : Now();
  _groundSurface->Chill = EffectLook::DeepensCold(&s) && _loop != nullptr
                              ? EffectLook::DeepeningColdRamp01(&s, _loop->VisualTick())
                              : 0.0f;
  _groundSurface->Draw(age, GroundOpacity(), _ownerAlpha);
  // Repeated on each draw, so a part switched on since the last one does not show through the
  // surface.
  SwitchOff(_authored.LegacyGroundParts, _authored.Footprint.Get());
}

void EffectView::PlayStormSparks(std::span<const Vector3> spine, float radius, float dt) {
  StormGroundSparks* sparks = StormSparks();
  if (sparks == nullptr) return;
  if (_ended) {
    sparks->Rest();
    return;
  }
  sparks->Play(spine, radius, dt, _ownerAlpha);
}

// Finds the living zones of the same cast and makes the one with the lowest id the leader. That
// view alone draws the ribbon; the others are followers. When the leader's zone dies, the next
// lowest id takes over on its next draw.
EffectView::TrailPart EffectView::JoinTrail(const sim::EffectState& state) {
  if (_loop == nullptr || !EffectLook::JoinsTrail(&state)) return TrailPart::None;
  const sim::SimWorld& world = _loop->World();
  TrailZones.clear();
  for (const auto& effect : world.Effects)
    if (effect != nullptr && !effect->Dead && effect->CastGroup == state.CastGroup &&
        EffectLook::JoinsTrail(effect.get()))
      TrailZones.push_back(effect.get());
  // An ended view never leads. While other zones live it hides and leaves the ground to their
  // ribbon; as the last one it falls back to its own shape, which can then fade.
  if (_ended) {
    const bool any = !TrailZones.empty();
    TrailZones.clear();
    return any ? TrailPart::Follower : TrailPart::None;
  }
  if (TrailZones.empty()) return TrailPart::None;
  std::sort(TrailZones.begin(), TrailZones.end(), ById);
  if (TrailZones.front()->Id != state.Id) {
    TrailZones.clear();
    return TrailPart::Follower;
  }
  _trailPoints.clear();
  const sim::EffectState& first = *TrailZones.front();
  // The ribbon takes the start of the first zone and then the end of each, so three zones give
  // four points.
  _trailPoints.push_back(game::SimSpace::ToWorld(first.Position - first.LineHalf, 0.0f));
  for (const sim::EffectState* zone : TrailZones)
    _trailPoints.push_back(game::SimSpace::ToWorld(zone->Position + zone->LineHalf, 0.0f));
  const int lastId = TrailZones.back()->Id;
  TrailZones.clear();
  // The cast group is also the id of the effect that lays the trail. While that effect lives and
  // its newest zone is the last one here, the ribbon's tip follows its interpolated position and
  // does not jump from tick to tick.
  if (const sim::EffectState* head = world.FindEffect(state.CastGroup);
      head != nullptr && !head->Dead && head->TrailId == lastId)
    _trailPoints.back() =
        game::SimSpace::ToWorld(_loop->Interpolated(head->Id, head->Position), 0.0f);
  const float radius = sim::ToSingle(state.Radius);
  // The sizes are compared before the points, so std::equal never reads past the shorter list.
  // Points closer than 0.0001 count as unmoved, which spares a rebuild for a trail at rest.
  const bool same =
      _trailDrawn && _trailBuilt.size() == _trailPoints.size() && SameSize(_groundRadius, radius) &&
      std::equal(
          _trailBuilt.begin(), _trailBuilt.end(), _trailPoints.begin(),
          [](const Vector3& a, const Vector3& b) { return glm::dot(a - b, a - b) <= 1e-8f; });
  if (same) return TrailPart::Leader;
  _trailBuilt.assign(_trailPoints.begin(), _trailPoints.end());
  _groundRadius = radius;
  // A ribbon has no single length. The negative value keeps ShapeGroundMesh from taking a matching
  // radius as proof that the zone's own mesh is in use.
  _groundLength = -1.0f;
  if (_trailMesh == nullptr) _trailMesh = std::make_shared<platform::Mesh>("Charged Trail ribbon");
  TrailStrip::Build(*_trailMesh, _trailPoints, radius, Transform(), _trailSmooth);
  _groundSurface->SetMesh(_trailMesh);
  _trailDrawn = true;
  return TrailPart::Leader;
}

void EffectView::ReleaseGround() {
  // The surface goes before the meshes it draws with.
  if (_groundSurface != nullptr) _groundSurface->Dispose();
  _groundSurface.reset();
  if (_areaMark != nullptr) _areaMark->Dispose();
  _groundMesh.reset();
  _trailMesh.reset();
}

}  // namespace presentation

// The effect view's placing each frame: where the effect stands and faces,
// a beam laid from origin to end with its colours, a reaction rig and a lance.
#include <algorithm>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/Transform.h"
#include "presentation/effects/EffectView.h"
#include "presentation/effects/EffectViewShared.h"
#include "presentation/kit/AimLine.h"
#include "presentation/kit/ElementPalette.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/combat/RecastRules.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/PlayerState.h"

namespace presentation {

using platform::Color;
using platform::ParticleSystem;
using platform::Vector3;
using sim::Body;
using namespace EffectViewShared;

// Each drawn frame takes the effect's point from the state or from the loop's interpolation, then
// places the view by the kind of body. A lance needs the loop, so without one it falls through to
// the ordinary placing.
void EffectView::Place() {
  const sim::EffectState& s = *_state;
  if (_lance && _loop != nullptr) {
    PlaceLance();
    return;
  }
  sim::Vec2 point = s.Position;
  // These stand where the simulation put them: an ended effect, a zone that is not moving and a
  // burst that does not follow its caster. The rest take the loop's interpolated position, so they
  // don't step from tick to tick.
  const bool still = _ended || (s.Body == Body::Zone && !_moving) ||
                     (s.Body == Body::Burst && !sim::PulseRules::FollowsCaster(s));
  if (!still && _loop != nullptr) point = _loop->Interpolated(s.Id, s.Position);
  switch (s.Body) {
    case Body::Projectile: {
      // The state's own direction is the default. The interpolated facing is used only when this
      // loop does not own the simulation, the shot is alive and its homing heading is not zero.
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
        // Exact equality of the two positions is what tells that the beam sits on its caster. A
        // beam standing elsewhere, or one whose owner is dead or gone, keeps its own interpolated
        // point.
        if (owner != nullptr && owner->Alive() && owner->Position == s.Position)
          point = _loop->Interpolated(owner->Id, owner->Position);
      }
      sim::Vec2 facing = s.Direction;
      // An ended beam keeps the state's last direction. A running one is smoothed by tick and
      // alpha where the simulation is owned here, and by the loop's interpolated facing elsewhere.
      if (!_ended && _loop != nullptr)
        facing = _loop->OwnsSimulation()
                     ? _facing.At(s.Direction, _loop->World().Tick, _loop->Alpha())
                     : _loop->InterpolatedFacing(s.Id, s.Direction);
      const Vector3 origin = game::SimSpace::ToWorld(point, BeamHeight);
      const Vector3 axis = game::SimSpace::ToWorld(facing, 0.0f);
      const Vector3 end = origin + axis * sim::ToSingle(s.Length);
      // The view sits at the beam's middle, not at its origin: a beam of length 10 has its centre
      // 5 along the axis. PlaceRig counts on this when it turns a distance from the origin into a
      // local z.
      Transform().SetPosition((origin + end) * 0.5f);
      Transform().SetRotation(ViewMotion::Facing(facing, Transform().Rotation()));
      PlaceBeam(origin, axis, end);
      break;
    }
    default: {
      const Vector3 at = game::SimSpace::ToWorld(point, GroundHeight);
      const Vector3 now = Transform().Position();
      // The limit is a squared distance, so a move shorter than 0.00001 writes nothing and a
      // standing effect leaves its transform untouched. Rotation is not set in this branch.
      if (glm::dot(at - now, at - now) >= 1e-10f) Transform().SetPosition(at);
      break;
    }
  }
}

// Given to BeamPaint::Fill as the colour of one span. Velmora braids its two elements and so may
// differ between start and end; another state gives both ends one colour.
void EffectView::BeamColours(const BeamSpan& span, Color& start, Color& end) {
  if (span.State == sim::ReactedState::Velmora) {
    ElementPalette::Braid(span.First, span.Second, start, end);
    return;
  }
  start = end = ElementPalette::For(span.State);
}

void EffectView::PlaceBeam(Vector3 origin, Vector3 axis, Vector3 end) {
  const sim::EffectState& s = *_state;
  // The floor keeps the length used for the edges, the gradient and the rigs above zero. The end
  // point passed in still comes from the unfloored length.
  const float length = std::max(sim::ToSingle(s.Length), 0.01f);
  // Reading refreshes the spans that PlaceRig later takes from `_beamSpans`, so this must come
  // before the rigs are placed. Without a loop the spans last read are drawn again.
  const std::vector<BeamSpan>& spans =
      _loop != nullptr ? _beamSpans.Read(EventWorld(), &s) : _beamSpans.Spans();
  if (platform::LineRenderer* beam = _authored.Beam.Get()) {
    BeamSpans::EdgePoints(spans, length, BeamEdge, _beamEdges);
    // The line has a point for each inner edge plus its two ends: with two edges it has four
    // points, origin at 0, edges at 1 and 2, end at 3.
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

// Shows one reaction's rig on the longest span with that state, or switches it off and leaves it
// where it was when Longest finds none.
void EffectView::PlaceRig(const Systems& rig, sim::ReactedState state, float length) {
  BeamSpan span;
  const bool on = BeamSpans::Longest(_beamSpans.Spans(), state, span);
  SwitchRig(rig, on);
  if (!on) return;
  // The span's middle, measured from the beam's centre. On a beam of length 10, a span from 2 to 6
  // has its middle at 4, so the rig goes to 4 - 5 = -1.
  const float z = (span.From + span.To) * 0.5f - length * 0.5f;
  for (const auto& ref : rig)
    if (ParticleSystem* system = ref.Get()) {
      Vector3 local = system->Transform().LocalPosition();
      local.z = z;
      system->Transform().SetLocalPosition(local);
    }
}

// `LineHalf` runs from the line's middle to one end, so `length` is half the lance. With position
// (5, 0) and half (3, 0) the start is (2, 0), and start + direction * 3 puts the view back at the
// middle. Place has already checked that `_loop` is set.
void EffectView::PlaceLance() {
  const sim::EffectState& s = *_state;
  const sim::SimScalar length = s.LineHalf.Length();
  sim::Vec2 direction{};
  // A half line this short has no usable direction and is not divided by its length; the direction
  // then stays zero unless an aim replaces it below.
  if (length > sim::FromSingle(1e-6f)) direction = s.LineHalf.NormalizedBy(length);
  sim::Vec2 start = s.Position - s.LineHalf;
  if (!_ended && !s.Dead) {
    const sim::SimWorld* world = EventWorld();
    const sim::PlayerState* owner = world != nullptr ? world->FindPlayer(s.OwnerId) : nullptr;
    // While the lance is live it starts from its living owner's drawn position, so it moves with
    // the caster between ticks.
    if (owner != nullptr && owner->Alive()) start = _loop->Interpolated(owner->Id, owner->Position);
    sim::Vec2 aim;
    // The local aim comes first, if there is one. Otherwise the direction is smoothed by tick and
    // alpha where the simulation is owned here, or interpolated by the loop.
    if (LanceAim::TryLocal(_loop, _local, &s, 0, {}, aim))
      direction = aim;
    else if (_loop->OwnsSimulation())
      direction = _lanceTurn.At(direction, world != nullptr ? world->Tick : 0, _loop->Alpha());
    else
      direction = _loop->InterpolatedFacing(s.Id, direction);
  }
  // Kept as drawn this frame, which can differ from the start and direction in the state.
  _lanceStart = start;
  _lanceDirection = direction;
  Transform().SetPosition(game::SimSpace::ToWorld(start + direction * length, GroundHeight));
  Transform().SetRotation(
      platform::AngleAxis(TelegraphView::FootprintYaw(direction), platform::Axes::Up));
}

}  // namespace presentation

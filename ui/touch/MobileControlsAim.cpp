// Aiming by drag from an action button: the gesture, its preview and its
// cancel area.
#include "ui/touch/MobileControls.h"

#include <algorithm>
#include <cmath>

#include "game/input/touch/TouchTargeting.h"
#include "game/profile/Preferences.h"
#include "game/session/GameLoop.h"
#include "game/session/SimRunner.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Panel.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/catalogs/AbilityCatalog.h"
#include "sim/core/records/EnemyState.h"
#include "sim/core/records/PlayerState.h"
#include "sim/core/tuning/TuningCore.h"
#include "ui/touch/MobileControlsDetail.h"
#include "ui/touch/MobilePointerControl.h"

namespace ui {

using platform::Rect;
namespace EffectLook = presentation::EffectLook;

using namespace mobile_controls;

namespace {

float Magnitude(Vector2 v) noexcept { return std::sqrt(v.x * v.x + v.y * v.y); }

// Keeps the direction and cuts only the length. With a max of 44, (30, 40) is 50 long and comes
// back as (26.4, 35.2). Shorter vectors, zero among them, come back unchanged.
Vector2 Shortened(Vector2 v, float max) noexcept {
  const float length = Magnitude(v);
  return length > max && length > 0.0f ? v * (max / length) : v;
}

// Callers pass the direction to keep when v has none, so a zero vector is never normalized.
sim::Vec2 UnitOr(sim::Vec2 v, sim::Vec2 fallback) {
  return v == sim::Vec2::Zero ? fallback : v.Normalized();
}

sim::Vec2 Scaled(sim::Vec2 v, float k) {
  const sim::SimScalar f = sim::FromSingle(k);
  return {v.X * f, v.Y * f};
}

// Rectangles that only share an edge do not overlap, because the comparisons are strict.
bool Overlaps(const Rect& a, const Rect& b) noexcept {
  return a.X < b.XMax() && a.XMax() > b.X && a.Y < b.YMax() && a.YMax() > b.Y;
}

}  // namespace

// Index 4 has no catalog entry, so it gets a definition built here, whose reach of 6 is the
// distance Resolve uses for it. The other indices, 0 to 3 and 5, go through the catalog. An empty
// slot or an index out of range returns false with out untouched, and AimBegin then starts
// nothing.
bool MobileControls::AbilityDefFor(int index, sim::AbilityDef& out) const {
  if (index == 4) {
    out = sim::AbilityDef();
    out.Body = sim::Body::Projectile;
    out.Reach = sim::SimScalar(6);
    return true;
  }
  if (index < 0 || index > 5) return false;
  const sim::AbilityId id = Ability(index);
  if (id == sim::AbilityId::None) return false;
  out = sim::AbilityCatalog::Get(id);
  return true;
}

// The result points into _aims, so do not keep it past the AimEnd that erases the entry.
const MobileControls::AimGesture* MobileControls::AimFor(int pointer) const {
  const auto it = _aims.find(pointer);
  return it != _aims.end() ? &it->second : nullptr;
}

// Starts one gesture per pointer: it stores the gesture, finds the starting aim, lays the wheel
// under the finger, opens the touch on the input and finally runs UpdateAim once, so the thumb and
// the aim are right before the first move. A press that fails the checks below changes nothing.
void MobileControls::AimBegin(int index, int pointer, Vector2 position) {
  game::LocalPlayerInput* in = _input.Get();
  sim::AbilityDef ability;
  if (!_shown || in == nullptr || _world == nullptr || _player == nullptr || in->TouchBlocked() ||
      !AbilityDefFor(index, ability))
    return;
  Show(*_ping, false);
  DisarmPing();
  const sim::SimWorld& world = *_world;
  const sim::PlayerState& player = *_player;
  AimGesture g;
  g.Index = index;
  g.Pointer = pointer;
  g.Action = Actions[static_cast<std::size_t>(index)];
  g.Ability = ability;
  g.Landing = g.Current = position;
  // Only indices 0 to 3 can have a recast. For 4 and 5 both flags stay false and RecastId is 0,
  // which later code reads as "no recast".
  g.UntargetedRecast = index < 4 && EffectLook::UntargetedRecast(world, player, index);
  g.Steers = g.UntargetedRecast && EffectLook::SteersChannel(player, index);
  g.RecastId = index < 4 ? EffectLook::RecastId(world, player, index, world.Tick) : 0;
  g.StartWorld = &world;
  g.StartPlayer = &player;
  // A second press with the same pointer id replaces the old gesture. From here on the stored copy
  // must be used, since g has been moved from.
  AimGesture& gesture = _aims.insert_or_assign(pointer, std::move(g)).first->second;
  // Resolve reads Targeting, so it has to be filled first. An untargeted recast has nothing to
  // resolve and starts from the player's present aim point.
  if (!gesture.UntargetedRecast) RefreshTargeting(gesture);
  const sim::Vec2 start = gesture.UntargetedRecast ? player.AimPoint : Resolve(gesture);

  // A ground gesture places a point inside the range, so how far the thumb sits from the wheel's
  // centre matters. The others choose a direction or nothing.
  gesture.Ground = !gesture.UntargetedRecast && index != 4 &&
                   !game::TouchTargeting::Directional(gesture.Targeting) &&
                   !game::TouchTargeting::SelfCentred(gesture.Targeting);
  // Scale and wheel size are taken once, at the press, so the wheel keeps its size for the whole
  // gesture. Higher sensitivity shortens the travel to full range: at 2 it is 22 and the radius is
  // 42.
  gesture.Scale = game::Preferences::TouchScale();
  gesture.WheelTravel = gesture.Ground ? 44.0f / game::Preferences::TouchAimSensitivity() : 44.0f;
  gesture.WheelRadius = gesture.WheelTravel + 20.0f;
  // The camera's right vector is flattened onto the ground, so that dragging right aims to the
  // right of the screen however the camera is turned. With no camera, or a vector that flattens to
  // zero, ScreenRight keeps its initial value.
  if (ViewCamera != nullptr) {
    const platform::Vector3 right = ViewCamera->Transform().Right();
    const sim::Vec2 flat{sim::FromSingle(right.x), sim::FromSingle(right.z)};
    if (flat != sim::Vec2::Zero) gesture.ScreenRight = flat.Normalized();
  }
  // A quarter turn of ScreenRight: (1, 0) gives (0, 1).
  gesture.ScreenUp = {-gesture.ScreenRight.Y, gesture.ScreenRight.X};
  // The pin is where the starting aim lies on the wheel. With a range of 6 and a travel of 44, a
  // target 3 units to the screen's right gives (22, 0). The y part is negated because panel y
  // grows downwards, and the small minimum keeps a zero range from dividing by zero.
  if (gesture.Ground) {
    const sim::Vec2 l = start - player.Position;
    const float r = std::max(1e-6f, sim::ToSingle(game::TouchTargeting::Range(gesture.Targeting)));
    const float k = gesture.WheelTravel / r;
    gesture.InitialPin = {k * sim::ToSingle(sim::Vec2::Dot(l, gesture.ScreenRight)),
                          -k * sim::ToSingle(sim::Vec2::Dot(l, gesture.ScreenUp))};
  }
  // The wheel is shifted back by the pin so the finger lands on the starting aim instead of the
  // centre. A press at (500, 300) with pin (22, 0) and scale 1.5 puts the centre at (467, 300).
  gesture.WheelCentre = position - gesture.InitialPin * gesture.Scale;
  MobilePointerControl& control = *_controls[static_cast<std::size_t>(index)];
  Element& ring = *_aimRings[static_cast<std::size_t>(index)];
  // The ring is styled in the control's own units, so here the pin and radius are not multiplied
  // by the scale, unlike the wheel centre above.
  const Vector2 finger =
      control.PanelToLocal(position) - Vector2{control.Layout().X, control.Layout().Y};
  ring.SetStyle("left", Length::Px(finger.x - gesture.InitialPin.x - gesture.WheelRadius));
  ring.SetStyle("top", Length::Px(finger.y - gesture.InitialPin.y - gesture.WheelRadius));
  ring.SetStyle("width", Length::Px(2.0f * gesture.WheelRadius));
  ring.SetStyle("height", Length::Px(2.0f * gesture.WheelRadius));
  Show(ring, true);
  // Index 0 has no cancel area, and a steering gesture has its own rule in AimEnd.
  if (index != 0 && !gesture.Steers) PlaceCancel(gesture.WheelCentre, gesture.WheelRadius);

  game::TouchInputState::ReleasePredicate allowed;
  // The input gets this test along with the touch. It holds only while the world and player are
  // the ones from the press and the same recast is still on offer. The two captured start pointers
  // are compared, never dereferenced.
  if (gesture.RecastId != 0) {
    const int recast = gesture.RecastId;
    const sim::SimWorld* startWorld = &world;
    const sim::PlayerState* startPlayer = &player;
    allowed = [this, recast, startWorld, startPlayer, index] {
      if (_world != startWorld || _player != startPlayer || _world == nullptr) return false;
      const game::SimRunner* runner = _runner.Get();
      // The recast is tested at the later of the world's tick and the next command's tick. At
      // world tick 100 with the next command due at 103, it must still be there at 103.
      const int tick =
          std::max(_world->Tick, runner != nullptr ? runner->NextLocalCommandTick() : 0);
      return EffectLook::RecastId(*_world, *_player, index, tick) == recast;
    };
  }
  // Begin has to come before UpdateAim, which adjusts or cancels the touch by this pointer id.
  in->Touch().Begin(pointer, gesture.Action, _aimTime(), start,
                    gesture.UntargetedRecast && !gesture.Steers, std::move(allowed),
                    gesture.RecastId);
  UpdateAim(gesture);
}

// Only Current moves. Landing stays at the press, so the drag is measured from there and not from
// the last move.
void MobileControls::AimMove(int pointer, Vector2 position) {
  const auto it = _aims.find(pointer);
  if (it == _aims.end()) return;
  it->second.Current = position;
  UpdateAim(it->second);
}

// The release point goes through UpdateAim first, so the input holds the final aim before the
// touch is ended or cancelled. The visual clean-up after that runs even when there is no input.
void MobileControls::AimEnd(int pointer, Vector2 position) {
  const auto it = _aims.find(pointer);
  if (it == _aims.end()) return;
  AimGesture& gesture = it->second;
  gesture.Current = position;
  UpdateAim(gesture);
  if (game::LocalPlayerInput* in = _input.Get()) {
    // A steering drag has already passed its direction on through Adjust, so its release is
    // cancelled, while a plain tap ends normally. Otherwise a gesture is dropped if UpdateAim
    // cancelled it or it ends in the cancel area. Index 0 is left out because the area may be
    // showing for another finger.
    const bool cancel = gesture.Steers
                            ? gesture.Dragged
                            : gesture.Cancelled || (gesture.Index != 0 && InCancel(position));
    if (cancel)
      in->Touch().Cancel(pointer);
    else
      in->Touch().End(pointer, _aimTime(), false);
  }
  const auto at = static_cast<std::size_t>(gesture.Index);
  _controls[at]->RemoveClass("mobile-control--aiming");
  Show(*_aimRings[at], false);
  // The gesture reference dies with this erase, so everything that reads it comes before. The
  // cancel area is shared between fingers and is hidden only when the last gesture is gone.
  _aims.erase(it);
  if (_aims.empty()) Show(*_cancel, false);
}

// Targeting is worked out at most once per tick for the same world and player, however many moves
// arrive in between.
void MobileControls::RefreshTargeting(AimGesture& gesture) {
  if (_world == nullptr || _player == nullptr) return;
  if (gesture.TargetingTick == _world->Tick && gesture.CachedWorld == _world &&
      gesture.CachedPlayer == _player)
    return;
  // Another world can be at the same tick number as the old one, so the tick alone would let
  // Resolve return a target from the previous world. Resetting it forces a new search.
  if (gesture.CachedWorld != _world || gesture.CachedPlayer != _player)
    gesture.AssistedTick = INT_MIN;
  gesture.CachedWorld = _world;
  gesture.CachedPlayer = _player;
  gesture.TargetingTick = _world->Tick;
  if (gesture.Index == 4) {
    gesture.Targeting = gesture.Ability;
    return;
  }
  // Index 5 is not one of the four slots and is passed as -1.
  const int slot = gesture.Index < 4 ? gesture.Index : -1;
  gesture.Targeting = EffectLook::Targeting(
      *_world, *_player, gesture.Ability, slot,
      gesture.RecastId != 0 ? std::optional<int>(gesture.RecastId) : std::nullopt);
}

// Gives the aim used without manual adjustment. The caller must have checked _world and _player
// and refreshed Targeting.
sim::Vec2 MobileControls::Resolve(AimGesture& gesture) {
  const sim::PlayerState& player = *_player;
  // Index 4 follows the held stick, then the player's facing, then the last aimed direction. From
  // (2, 3) facing (1, 0) with the stick at rest, the result is (8, 3).
  if (gesture.Index == 4) {
    const game::LocalPlayerInput* in = _input.Get();
    const sim::Vec2 held = in != nullptr ? in->Touch().HeldMove() : sim::Vec2::Zero;
    const sim::Vec2 direction =
        held != sim::Vec2::Zero ? held.Normalized() : UnitOr(player.Facing, _lastDirection);
    return player.Position + direction * sim::SimScalar(6);
  }
  if (game::TouchTargeting::SelfCentred(gesture.Targeting)) return player.Position;
  // The target search runs once per tick. The fallbacks further down are computed on every call,
  // because _lastDirection can change within a tick.
  if (gesture.AssistedTick != _world->Tick) {
    const game::TouchTarget target =
        game::TouchTargeting::Resolve(*_world, player, gesture.Targeting, _lastDirection);
    gesture.AssistedTick = _world->Tick;
    gesture.TargetId = target.EnemyId;
    gesture.AssistedPoint = target.AimPoint;
  }
  // An id of 0 means the search found no enemy.
  if (gesture.TargetId != 0) return gesture.AssistedPoint;
  if (game::TouchTargeting::Directional(gesture.Targeting))
    return game::TouchTargeting::Along(player.Position, _lastDirection, gesture.Targeting);
  return player.Position;
}

// Runs for the press, each move and the release. It first drops a gesture whose recast has gone,
// then handles the two recast kinds, which return early, and last the ordinary aim with its
// assisted point, cancel area and preview.
void MobileControls::UpdateAim(AimGesture& gesture) {
  game::LocalPlayerInput* in = _input.Get();
  if (_player == nullptr || _world == nullptr || in == nullptr || gesture.Cancelled) return;
  const sim::PlayerState& player = *_player;
  const auto at = static_cast<std::size_t>(gesture.Index);
  MobilePointerControl& control = *_controls[at];
  // The recast offered at the press has ended or changed, so the release must not turn into a
  // different cast. The entry is marked and not erased, since AimEnd still uses it after this
  // call. Later moves stop at the Cancelled check above.
  if (gesture.RecastId != 0 &&
      EffectLook::RecastId(*_world, player, gesture.Index, _world->Tick) != gesture.RecastId) {
    gesture.Cancelled = true;
    in->Touch().Cancel(gesture.Pointer);
    control.RemoveClass("mobile-control--aiming");
    return;
  }
  const Vector2 delta = gesture.Current - gesture.Landing;
  const float length = Magnitude(delta);
  Element& thumb = *_aimThumbs[at];
  // WheelTravel + 20 is the ring's radius, so a zero vector lands in the middle. The clamp keeps
  // the thumb inside the ring: with a travel of 44, (60, 0) is placed at left 108, top 64.
  const auto placeThumb = [&](Vector2 v) {
    const Vector2 shown = Shortened(v, gesture.WheelTravel);
    thumb.SetStyle("left", Length::Px(shown.x + gesture.WheelTravel + 20.0f));
    thumb.SetStyle("top", Length::Px(shown.y + gesture.WheelTravel + 20.0f));
  };
  // Steering begins once the finger has gone beyond 24 scaled units, 36 at scale 1.5, and stays on
  // even if the finger returns. Until then the aim keeps to the last direction.
  if (gesture.Steers) {
    if (length > 24.0f * gesture.Scale + 0.001f) gesture.Dragged = true;
    control.EnableClass("mobile-control--aiming", gesture.Dragged);
    placeThumb(delta / gesture.Scale);
    if (gesture.Dragged) _lastDirection = UnitOr(ProjectDelta(delta), _lastDirection);
    gesture.Aim = game::TouchTargeting::Along(player.Position, _lastDirection, gesture.Ability);
    in->Touch().Adjust(gesture.Pointer, gesture.Aim, gesture.Dragged, false, true);
    return;
  }
  // Dragging cannot change the aim here. It follows the player's own aim point, and the finger's
  // position only decides whether the cast is cancelled.
  if (gesture.UntargetedRecast) {
    const bool cancel = InCancel(gesture.Current);
    control.RemoveClass("mobile-control--aiming");
    gesture.Aim = player.AimPoint;
    in->Touch().Adjust(gesture.Pointer, gesture.Aim, false, cancel, false);
    _cancel->EnableClass("mobile-cancel--active", cancel);
    return;
  }
  RefreshTargeting(gesture);
  const bool dash = gesture.Index == 4;
  const bool directional = dash || game::TouchTargeting::Directional(gesture.Targeting);
  // Choosing a direction needs a longer drag than placing a point. Dragged is never reset, so
  // coming back to the press point still counts as a drag.
  const float deadZone = directional ? 24.0f : 12.0f;
  if (length > deadZone * gesture.Scale + 0.001f) gesture.Dragged = true;
  const float range = sim::ToSingle(game::TouchTargeting::Range(gesture.Targeting));
  sim::Vec2 offset{};
  if (directional) {
    const float s = game::Preferences::TouchScale();
    // Reach grows with the drag: range 6, sensitivity 1, scale 1 and a drag of 22 give 3 units.
    // Nothing limits it to the range at this step.
    const float k = range * (game::Preferences::TouchAimSensitivity() * length / (44.0f * s));
    const sim::Vec2 ground = ProjectDelta(delta);
    if (ground != sim::Vec2::Zero) offset = Scaled(ground.Normalized(), k);
  } else {
    // The drag maps straight onto the wheel. With range 6, travel 44 and scale 1, a drag of (11,
    // -22) gives 1.5 units right and 3 up. The up part is subtracted because panel y grows
    // downwards.
    const float k = range / gesture.WheelTravel;
    offset = Scaled(gesture.ScreenRight, delta.x / gesture.Scale * k) -
             Scaled(gesture.ScreenUp, delta.y / gesture.Scale * k);
  }
  const bool selfCentred = game::TouchTargeting::SelfCentred(gesture.Targeting);
  control.EnableClass("mobile-control--aiming",
                      (gesture.Ground || gesture.Dragged) && !selfCentred);
  Vector2 thumbAt = delta / gesture.Scale;
  // Until the dead zone is passed the thumb rests on the pin, so a slightly unsteady finger does
  // not move it off the assisted target.
  if (gesture.Ground)
    thumbAt = gesture.InitialPin + (gesture.Dragged ? delta / gesture.Scale : Vector2{0.0f});
  placeThumb(thumbAt);
  // Once the adjustment is manual, the assisted point is not looked up and no target search runs.
  const sim::Vec2 assisted = gesture.Adjustment.Manual ? sim::Vec2::Zero : Resolve(gesture);
  sim::Vec2 aim;
  // A dragged index 4 takes only the direction of the offset, so its length does not matter.
  // Undragged, it passes through Adjustment with the point from Resolve.
  if (dash && gesture.Dragged)
    aim = game::TouchTargeting::Along(player.Position, UnitOr(offset, _lastDirection),
                                      gesture.Targeting);
  else
    aim = gesture.Adjustment.Update(assisted, offset, gesture.Dragged, player.Position,
                                    gesture.Targeting);
  // Tested afresh on every update, so sliding out of the area brings the aim and its preview back.
  const bool cancel = gesture.Index != 0 && InCancel(gesture.Current);
  in->Touch().Adjust(gesture.Pointer, aim, gesture.Dragged, cancel, directional);
  gesture.Aim = aim;
  // All gestures share this direction, and it seeds the next aim that finds no target. An aim on
  // the player's own position leaves it as it was.
  _lastDirection = UnitOr(aim - player.Position, _lastDirection);
  _cancel->EnableClass("mobile-cancel--active", cancel);
  if (cancel)
    _aimPreview.Clear();
  else
    ShowAimPreview(gesture);
}

// Drawn from the caster's interpolated position, so the preview stays with the figure on screen
// between ticks. Clearing first means an early return leaves no old shape behind.
void MobileControls::ShowAimPreview(const AimGesture& gesture) {
  _aimPreview.Clear();
  if (gesture.Cancelled || _world == nullptr || _player == nullptr) return;
  const sim::PlayerState& player = *_player;
  const sim::Vec2 caster = _boundLoop != nullptr
                               ? _boundLoop->Interpolated(player.Id, player.Position)
                               : player.Position;
  const sim::AbilityDef& targeting = gesture.Targeting;
  const bool selfCentred = game::TouchTargeting::SelfCentred(targeting);
  if (!selfCentred) _aimPreview.ShowRange(caster, game::TouchTargeting::Range(targeting));
  const sim::Vec2 aim = PreviewAim(_boundLoop, *_world, player, targeting, gesture.TargetId,
                                   gesture.Adjustment.Manual, gesture.Aim);
  const platform::Color colour = presentation::SkillAimPreview::Colour;
  if (gesture.Index == 4) {
    _aimPreview.ShowCapsule(caster, aim, sim::Tuning::PlayerRadius, colour);
    return;
  }
  // The footprint is the effect the cast would make, from the drawn caster.
  _previewCaster.Id = player.Id;
  _previewCaster.Position = caster;
  _previewCaster.Facing = player.Facing;
  const int slot = gesture.Index < 4 ? gesture.Index : -1;
  const std::shared_ptr<sim::EffectState> effect = EffectLook::TargetPreview(
      *_world, _previewCaster, gesture.Ability, slot, aim,
      gesture.RecastId != 0 ? std::optional<int>(gesture.RecastId) : std::nullopt);
  // With no effect to show, a range ring drawn above still stays.
  if (effect == nullptr) return;
  const sim::EffectState& e = *effect;
  // A non-zero LineHalf marks a line-shaped effect. One that also moves is shown as the area it
  // sweeps.
  const bool line = e.LineHalf != sim::Vec2::Zero;
  if (line && e.Velocity != sim::Vec2::Zero) {
    _aimPreview.ShowSweptLine(e.Position, EffectLook::SweptWallPreviewEnd(*_world, e), e.LineHalf,
                              e.Radius, colour);
    return;
  }
  // Very thin effects are widened so they can be seen: a radius of 0.05 is drawn as 0.12.
  const sim::SimScalar radius = std::max(e.Radius, sim::FromSingle(0.12f));
  // Equal ends draw a plain circle. The branches below stretch it, and the line test comes before
  // the Body tests, so a line keeps its shape whatever its Body.
  sim::Vec2 from = e.Position, to = e.Position;
  if (line) {
    from = e.Position - e.LineHalf;
    to = e.Position + e.LineHalf;
  } else if (e.Body == sim::Body::Projectile) {
    to = EffectLook::ProjectilePreviewEnd(*_world, _previewCaster, gesture.Ability, e);
  } else if (e.Body == sim::Body::Beam) {
    to = e.Position + e.Direction * e.Length;
  } else if (game::TouchTargeting::Directional(targeting)) {
    to = game::TouchTargeting::Along(caster, aim - caster, targeting);
  }
  _aimPreview.ShowCapsule(from, to, radius, colour);
}

Rect MobileControls::CancelBounds(Vector2 origin, Rect viewport, std::span<const Rect> occupied,
                                  bool mirrored, float scale, float wheelRadius) {
  // Places on the side away from the action cluster are tried first: left normally, right when
  // mirrored. All eight directions are tried at the near distance before the far one, and the
  // first free place wins.
  const float h = mirrored ? 1.0f : -1.0f;
  const std::array<Vector2, 8> directions{
      Vector2{h, -1.0f},    Vector2{h, 0.0f},   Vector2{h, 1.0f},  Vector2{0.0f, 1.0f},
      Vector2{0.0f, -1.0f}, Vector2{-h, -1.0f}, Vector2{-h, 1.0f}, Vector2{-h, 0.0f}};
  const float z = 72.0f * scale;
  // From the wheel's centre: its radius, half the zone's side of 72, and a gap of 56. A radius of
  // 64 at scale 1 gives 156, then 228 for the second round.
  const float first = (wheelRadius + 36.0f + 56.0f) * scale;
  const float grow = 8.0f * scale;
  for (float distance : {first, first + 72.0f * scale}) {
    for (Vector2 d : directions) {
      // Dividing by the magnitude keeps diagonals at the same distance: (-1, -1) at 156 becomes
      // about (-110.3, -110.3).
      const Vector2 centre = origin + d * (distance / Magnitude(d));
      const Rect candidate{centre.x - z * 0.5f, centre.y - z * 0.5f, z, z};
      if (candidate.X < viewport.X || candidate.Y < viewport.Y ||
          candidate.XMax() > viewport.XMax() || candidate.YMax() > viewport.YMax())
        continue;
      bool free = true;
      for (const Rect& o : occupied)
        free = free && !Overlaps(candidate, {o.X - grow, o.Y - grow, o.Width + 2.0f * grow,
                                             o.Height + 2.0f * grow});
      if (free) return candidate;
    }
  }
  // An empty rectangle means no place was free, and PlaceCancel then hides the area.
  return {};
}

void MobileControls::PlaceCancel(Vector2 panelPosition, float wheelRadius) {
  _cancelAvailable = true;
  const Rect safeBox = _safe->Layout();
  if (OwnerPanel() == nullptr || safeBox.Width <= 0.0f || safeBox.Height <= 0.0f) return;
  const Vector2 corner{safeBox.X, safeBox.Y};
  std::vector<Rect> occupied;
  // Bounds are taken with their transforms, since the controls are scaled, and then moved into the
  // safe box's coordinates, where the search takes place.
  const auto add = [&](const Element& e) {
    Rect r = e.PanelTransform().Bounds(e.Layout());
    r.X -= corner.x;
    r.Y -= corner.y;
    occupied.push_back(r);
  };
  add(*_navigation);
  add(*_stick);
  for (const MobilePointerControl* c : _controls)
    if (Displayed(*c) && !c->HasClass("mobile-control--empty")) add(*c);
  // LayoutPass gives the safe box the full panel width but only the safe height. Sideways the
  // limit is therefore the safe area's own X, while its top is 0.
  const Rect viewport = _hasGeometry
                            ? Rect{_lastSafeArea.X, 0.0f, _lastSafeArea.Width, _lastSafeArea.Height}
                            : Rect{0.0f, 0.0f, safeBox.Width, safeBox.Height};
  const Rect zone =
      CancelBounds(panelPosition - corner, viewport, occupied, game::Preferences::TouchMirrored(),
                   game::Preferences::TouchScale(), wheelRadius);
  _cancel->SetStyle("left", Length::Px(zone.X));
  _cancel->SetStyle("top", Length::Px(zone.Y));
  _cancel->SetStyle("width", Length::Px(zone.Width));
  _cancel->SetStyle("height", Length::Px(zone.Height));
  _cancelAvailable = zone.Width > 0.0f;
  // The styles above are relative to the safe box. The stored zone is in panel coordinates,
  // because that is what InCancel compares pointer positions with.
  _cancelZone = {zone.X + corner.x, zone.Y + corner.y, zone.Width, zone.Height};
  Show(*_cancel, _cancelAvailable);
}

// Only the circle inside the zone counts. In a zone of 72, a point 30 right and 30 down from the
// centre is in the rectangle but outside the radius of 36.
bool MobileControls::InCancel(Vector2 position) const {
  if (!_cancelAvailable || _cancelZone.Width <= 0.0f) return false;
  const Rect& r = _cancelZone;
  if (!r.Contains(position.x, position.y)) return false;
  const float radius = r.Width * 0.5f;
  return SquaredDistance(position, {r.X + radius, r.Y + r.Height * 0.5f}) <= radius * radius;
}

// Moves the simulated aim to where things are drawn. An assisted target is followed at its
// interpolated position, and if that enemy is no longer found the aim point is used instead.
sim::Vec2 MobileControls::PreviewAim(const game::GameLoop* loop, const sim::SimWorld& world,
                                     const sim::PlayerState& caster,
                                     const sim::AbilityDef& targeting, int targetId, bool manual,
                                     sim::Vec2 aim) {
  const sim::Vec2 drawn =
      loop != nullptr ? loop->Interpolated(caster.Id, caster.Position) : caster.Position;
  if (game::TouchTargeting::SelfCentred(targeting)) return drawn;
  if (!manual && targetId != 0)
    if (const sim::EnemyState* enemy = world.FindEnemy(targetId)) {
      const sim::Vec2 at =
          loop != nullptr ? loop->Interpolated(targetId, enemy->Position) : enemy->Position;
      return game::TouchTargeting::ClampAim(drawn, targeting, at);
    }
  // The aim shifts with the caster: simulated at (10, 0) but drawn at (9.8, 0), an aim of (14, 0)
  // becomes (13.8, 0) before clamping.
  return game::TouchTargeting::ClampAim(drawn, targeting, aim + (drawn - caster.Position));
}

}  // namespace ui

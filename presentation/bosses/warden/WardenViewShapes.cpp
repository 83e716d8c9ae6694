// The Warden view's warning shapes: the quads they are drawn on and the
// builders of each shape in the telegraph shader's axes.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/warden/WardenView.h"
#include "presentation/bosses/warden/WardenViewShared.h"
#include "presentation/effects/EffectView.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/space/RoomShape.h"
#include "sim/core/tuning/TuningBossStaging.h"
#include "sim/core/tuning/TuningCore.h"
#include "sim/core/tuning/TuningFunctions.h"
#include "sim/core/tuning/TuningSpells.h"

namespace presentation {

using platform::Vector4;
using sim::SimScalar;
using sim::Vec2;
using namespace WardenViewShared;

namespace {

// Turns attack geometry into Desc records, each holding a centre, full size, yaw and shape
// parameters, and builds the paired fill and rim quads they are shown on. Positions and sizes stay
// in sim scalars, while angles and shader parameters become floats. Offsets to walls or holes are
// measured from the shape's centre, so the centre has to be settled before they are worked out.
// The functions returning drawn bands go through the same builders and read the edges back, so
// their answers follow any change to the shapes.
Vec2 Midpoint(Vec2 a, Vec2 b) {
  const SimScalar half = SimScalar::FromRaw(1LL << 31);
  return (a + b) * half;
}

}  // namespace

// Makes two copies of the prototype under one root, which starts hidden. The rim gets its own
// material in a separate queue; with no shared material, both copies keep what they were cloned
// with.
WardenQuad::WardenQuad(const platform::MeshRenderer& prototype, platform::Transform& parent) {
  platform::GameObject& root = platform::GameObject::Create("WardenShape", &parent);
  Root = &root;
  const platform::MaterialPtr material = prototype.SharedMaterial();
  Fill = Make(prototype, root.Transform(), "Fill", material);
  Rim = Make(prototype, root.Transform(), "Rim",
             material != nullptr ? DangerLook::Queued(material, DangerLook::RimQueue) : nullptr);
  root.SetActive(false);
}

// Returns null when the copy has no renderer, which Place and Paint both check for.
platform::MeshRenderer* WardenQuad::Make(const platform::MeshRenderer& prototype,
                                         platform::Transform& root, const char* name,
                                         platform::MaterialPtr material) {
  platform::GameObject& copy = platform::Assets::Instantiate(prototype.GameObject(), &root);
  copy.SetName(name);
  // Copies stay active themselves, so switching the root is enough to show or hide the pair.
  copy.SetActive(true);
  copy.Transform().SetLocalPosition(platform::Vector3(0.0f));
  auto* renderer = copy.GetComponent<platform::MeshRenderer>();
  if (renderer != nullptr) {
    if (material != nullptr) renderer->SetMaterial(std::move(material));
    renderer->SetEnabled(true);
    renderer->SetCastShadows(false);
    renderer->SetReceiveShadows(false);
  }
  return renderer;
}

void WardenQuad::SetActive(bool active) const {
  // Compares first, so repeating the same state every frame costs no further call to the object.
  if (platform::GameObject* root = Root.Get(); root != nullptr && root->ActiveSelf() != active)
    root->SetActive(active);
}

float WardenView::ShardHalfWidth() {
  static const float half = F(sim::Tuning::ShotRadius);
  return half;
}

// A capsule as long as it is wide has no straight part and so is round. Radius 1.5 gives a 3 by 3
// quad.
WardenView::Desc WardenView::Circle(Vec2 centre, SimScalar radius) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(radius * SimScalar(2), radius * SimScalar(2));
  d.Shape = DangerLook::ShapeCapsule;
  return d;
}

// Size and yaw come from the shared telegraph layout, so this lane matches other capsule warnings.
// The fill runs along its length.
WardenView::Desc WardenView::Lane(Vec2 from, Vec2 to, SimScalar halfWidth) {
  const TelegraphView::Footprint f = TelegraphView::Layout(sim::Capsule(from, to, halfWidth));
  Desc d;
  d.Centre = Midpoint(from, to);
  d.Size = Vec2(S(f.Size.x), S(f.Size.y));
  d.Yaw = f.Yaw;
  d.Shape = DangerLook::ShapeCapsule;
  d.FillMode = DangerLook::FillAlong;
  return d;
}

// Draws a lane that ends on the curved wall, or a plain capsule if it stops short. Direction must
// be unit length, since the dot product below is used as a distance.
WardenView::Desc WardenView::ArcLane(Vec2 from, Vec2 direction, Vec2 simEnd, SimScalar halfWidth,
                                     Vec2 wallCentre, SimScalar wallRadius) {
  const float a = WardenLook::RayExit(from, direction, wallCentre, wallRadius);
  const float len = F(Vec2::Dot(direction, simEnd - from));
  // NaN means the ray found no exit. With the wall 10 away, a lane of length 8 falls back to a
  // capsule, while one of length 12 is clipped; the 0.001 margin lets a lane ending right at the
  // wall count as reaching it.
  if (std::isnan(a) || len < a - 0.001f) return Lane(from, simEnd, halfWidth);
  const Vec2 side(-direction.Y, direction.X);
  const Vec2 edge = side * halfWidth;
  float f = a;
  // On a curved wall the lane's two sides can exit farther out than its middle. Taking the
  // farthest exit makes the quad long enough for its full width, leaving the excess to be clipped.
  for (const Vec2 start : {from + edge, from - edge}) {
    const float exit = WardenLook::RayExit(start, direction, wallCentre, wallRadius);
    if (!std::isnan(exit)) f = std::max(f, exit);
  }
  Desc d;
  d.Centre = from + direction * S(f * 0.5f);
  d.Size = Vec2(S(f), halfWidth * SimScalar(2));
  d.Yaw = TelegraphView::FootprintYaw(direction);
  d.Shape = DangerLook::ShapeLaneClip;
  d.FillMode = DangerLook::FillAlong;
  d.Radii.x = F(wallRadius);
  const Vec2 o = wallCentre - d.Centre;
  // The wall's centre, measured along and across the lane. From the origin along +X with f = 10
  // and a wall around the origin, the quad's centre is (5, 0) and this is (-5, 0).
  d.HoleA = Vector4(F(Vec2::Dot(o, direction)), F(Vec2::Dot(o, side)), 0.0f, 0.0f);
  return d;
}

// The quad covers the whole circle and the cosine selects the wedge. The angle is half the
// opening: pass 45 for a 90 degree sector.
WardenView::Desc WardenView::Sector(Vec2 centre, Vec2 direction, SimScalar reach,
                                    float halfArcDegrees) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(reach * SimScalar(2), reach * SimScalar(2));
  d.Yaw = TelegraphView::FootprintYaw(direction);
  d.Shape = DangerLook::ShapeSector;
  d.ArcCos = std::cos(halfArcDegrees * kRadians);
  return d;
}

WardenView::Desc WardenView::Ring(Vec2 centre, SimScalar radius, SimScalar thickness) {
  const SimScalar half = SimScalar::FromRaw(1LL << 31);
  // Despite its name this is the outer diameter: radius 5 and thickness 1 give 11. Corner carries
  // the band's thickness.
  const SimScalar outer = (radius + thickness * half) * SimScalar(2);
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(outer, outer);
  d.Shape = DangerLook::ShapeRing;
  d.ArcCos = 1.0f;
  d.Corner = F(thickness);
  return d;
}

// Takes the two edges where Ring takes a middle radius and thickness; inner must not exceed outer
// or the thickness turns negative.
WardenView::Desc WardenView::Annulus(Vec2 centre, SimScalar inner, SimScalar outer,
                                     float fillMode) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(outer * SimScalar(2), outer * SimScalar(2));
  d.Shape = DangerLook::ShapeRing;
  d.ArcCos = 1.0f;
  d.Corner = F(outer - inner);
  d.FillMode = fillMode;
  return d;
}

WardenView::Desc WardenView::FlameBand(Vec2 centre, Vec2 facing, float inner, float outer) {
  // Half the sweep angle, computed on first use and kept for later calls.
  static const float arcCos =
      std::cos(F(sim::Tuning::FlameSweepDegrees * SimScalar::FromRaw(1LL << 31)) * kRadians);
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(S(2.0f * outer), S(2.0f * outer));
  d.Yaw = TelegraphView::FootprintYaw(facing);
  d.Shape = DangerLook::ShapeBand;
  d.ArcCos = arcCos;
  d.Corner = outer - inner;
  d.Radii.x = inner;
  // The full sweep reach, the same for each band whatever its own outer edge.
  d.Radii.y = F(sim::Tuning::FlameSweepReach);
  return d;
}

WardenView::Desc WardenView::GlacialPath(Vec2 centre, SimScalar to) {
  return Annulus(centre, sim::Tuning::GlacialRingFrom, to, DangerLook::FillOutward);
}

WardenView::Desc WardenView::Arena(Vec2 centre, SimScalar radius, std::span<const Vec2> safe) {
  Desc d;
  d.Centre = centre;
  d.Size = Vec2(radius * SimScalar(2), radius * SimScalar(2));
  d.Shape = DangerLook::ShapeArena;
  Vector4* holes[3] = {&d.HoleA, &d.HoleB, &d.HoleC};
  // At most three safe spots fit; further entries are ignored, and unused slots keep their
  // defaults.
  for (std::size_t i = 0; i < 3; ++i) {
    if (i < safe.size()) {
      d.Radii[static_cast<int>(i)] = F(sim::Tuning::NovaSafeRadius);
      const Vec2 o = safe[i] - centre;
      *holes[i] = Vector4(F(o.X), F(o.Y), 0.0f, 0.0f);
    }
  }
  return d;
}

// Positive degrees turn +X towards +Y: (1, 0) by 90 gives (0, 1). Length is kept apart from
// rounding, so unit directions stay usable as such.
Vec2 WardenView::Rotate(Vec2 direction, float degrees) {
  const float c = std::cos(degrees * kRadians);
  const float s = std::sin(degrees * kRadians);
  const float x = F(direction.X);
  const float y = F(direction.Y);
  return Vec2(S(c * x - s * y), S(s * x + c * y));
}

// Yaw turns the opposite way to Rotate, so undoing it takes these signs. At yaw 90 an offset of
// (-2, 0) becomes (0, -2).
platform::Vector2 WardenView::WallInShapeAxes(Vec2 centre, float yaw, Vec2 wall) {
  const float dx = F(wall.X - centre.X);
  const float dy = F(wall.Y - centre.Y);
  const float c = std::cos(yaw * kRadians);
  const float s = std::sin(yaw * kRadians);
  return {c * dx - s * dy, s * dx + c * dy};
}

// A room with a bound decides the disc; otherwise it is the boss arena radius around the rift.
// Both outputs are set on either path.
void WardenView::ArenaDisc(const sim::SimWorld& world, Vec2 rift, Vec2& centre, SimScalar& radius) {
  if (world.Room() != nullptr && world.Room()->Bound.has_value()) {
    centre = world.Room()->Bound->Centre;
    radius = world.Room()->Bound->Radius;
    return;
  }
  centre = rift;
  radius = sim::Tuning::BossArenaRadius;
}

// Gives inner edge, thickness and full reach: edges 2 and 3 yield 2, 1 and the reach.
platform::Vector3 WardenView::FlameBandDrawn(float inner, float outer) {
  const Desc d = FlameBand(Vec2{}, Vec2(SimScalar(1), SimScalar(0)), inner, outer);
  return {d.Radii.x, d.Corner, d.Radii.y};
}

// Gives outer radius and thickness, so radius 5 and thickness 1 yield 5.5 and 1.
platform::Vector2 WardenView::GlacialBandDrawn(float radius, float thickness) {
  const Desc d = Ring(Vec2{}, S(radius), S(thickness));
  return {F(d.Size.X) * 0.5f, d.Corner};
}

platform::Vector2 WardenView::GlacialPathDrawn(SimScalar to) {
  const Desc d = GlacialPath(Vec2{}, to);
  const float outer = F(d.Size.X) * 0.5f;
  return {outer - d.Corner, outer};
}

platform::Vector2 WardenView::GlacialPathDrawn() {
  return GlacialPathDrawn(sim::Tuning::GlacialRingTo);
}

}  // namespace presentation

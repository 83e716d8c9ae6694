/*
 * Turns attack areas into flat quads on the ground and keeps them visible for a short fade after
 * they end. The static builders only fill in Shape values; drawing starts when Telegraph gets a
 * list of them. The keyed Telegraph retires the old list on a key change, then hands over to the
 * unkeyed one, which updates _live or turns it into a Fading entry and paints live shapes before
 * fading ones. Paint claims pooled quads in order, _drawn counting them, and HideFrom switches off
 * the rest. Fades expire only inside Telegraph, so it must keep being called, even with an empty
 * list, until Showing is false.
 */
#include "presentation/bosses/staging/BossTelegraphs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/staging/DangerLook.h"
#include "presentation/bosses/staging/TelegraphView.h"
#include "presentation/effects/EffectView.h"
#include "presentation/enemies/EnemyLook.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

platform::Vector4 Offset(sim::Vec2 a, sim::Vec2 b) noexcept {
  return platform::Vector4(sim::ToSingle(a.X), sim::ToSingle(a.Y), sim::ToSingle(b.X),
                           sim::ToSingle(b.Y));
}

// The unit direction of v; (1, 0) when v is too short to have one.
sim::Vec2 Direction(sim::Vec2 v) {
  // Raw has 32 fractional bits, so 42 is a squared length of about 1e-8: anything shorter than
  // roughly 0.0001 counts as having no direction and is never normalised.
  if (v.LengthSquared().Raw <= 42) return sim::Vec2(sim::SimScalar::One, sim::SimScalar::Zero);
  return v.Normalized();
}

// A quarter turn counter-clockwise: (1, 0) gives (0, 1). Paired with Direction it makes the two
// axes on which LaneClip and SectorClip measure their offsets.
sim::Vec2 Left(sim::Vec2 d) noexcept { return sim::Vec2(-d.Y, d.X); }

sim::SimScalar Twice(sim::SimScalar v) noexcept { return v + v; }

}  // namespace

BossTelegraphs::Shape BossTelegraphs::Circle(sim::Vec2 centre, sim::SimScalar radius) {
  Shape s;
  s.Centre = centre;
  s.Size = sim::Vec2(Twice(radius), Twice(radius));
  s.Kind = DangerLook::ShapeCapsule;
  return s;
}

BossTelegraphs::Shape BossTelegraphs::Lane(sim::Vec2 from, sim::Vec2 to, sim::SimScalar halfWidth) {
  // FromRaw(2LL << 32) is the number 2, so half runs from one end to the middle. The length gains
  // a halfWidth at both ends for the round caps: from (0, 0) to (6, 0) with halfWidth 1 gives
  // centre (3, 0) and size 8 by 2.
  const sim::Vec2 half = (to - from) / sim::SimScalar::FromRaw(2LL << 32);
  Shape s;
  s.Centre = from + half;
  s.Size = sim::Vec2(Twice(half.Length()) + Twice(halfWidth), Twice(halfWidth));
  s.Yaw = TelegraphView::Layout(sim::Capsule(from, to, halfWidth)).Yaw;
  s.Kind = DangerLook::ShapeCapsule;
  s.FillMode = DangerLook::FillAlong;
  return s;
}

BossTelegraphs::Shape BossTelegraphs::LaneClip(sim::Vec2 from, sim::Vec2 to,
                                               sim::SimScalar halfWidth, sim::Vec2 wallCentre,
                                               sim::SimScalar wallRadius) {
  Shape s = Lane(from, to, halfWidth);
  const sim::Vec2 d = Direction(to - from);
  // The wall's centre is measured from the middle of the lane, then split into a part along the
  // lane and a part to its left. A lane from (0, 0) to (0, 4) with the wall centred on (0, 0) has
  // w = (0, -2) and d = (0, 1), which stores A = (-2, 0).
  const sim::Vec2 w = wallCentre - s.Centre;
  s.Kind = DangerLook::ShapeLaneClip;
  s.Corner = sim::ToSingle(halfWidth);
  s.A = platform::Vector4(sim::ToSingle(sim::Vec2::Dot(w, d)),
                          sim::ToSingle(sim::Vec2::Dot(w, Left(d))), 0.0f, 0.0f);
  s.Radii = platform::Vector4(sim::ToSingle(wallRadius), 0.0f, 0.0f, 0.0f);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::Sector(sim::Vec2 centre, sim::Vec2 direction,
                                             sim::SimScalar reach, float halfArcDegrees) {
  Shape s;
  s.Centre = centre;
  s.Size = sim::Vec2(Twice(reach), Twice(reach));
  s.Yaw = EffectView::FootprintYaw(direction);
  s.Kind = DangerLook::ShapeSector;
  // The factor turns degrees into radians; a half arc of 60 degrees stores 0.5, and a wider arc
  // stores a smaller cosine.
  s.ArcCos = std::cos(halfArcDegrees * 0.0174532925f);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::SectorClip(sim::Vec2 origin, sim::Vec2 aim,
                                                 float halfArcDegrees, sim::SimScalar halfWidth,
                                                 sim::Vec2 seat, sim::SimScalar radius) {
  const sim::Vec2 d = Direction(aim);
  // The far side of the seat's circle lies at distance + radius from origin, so this reach covers
  // the circle from any aim, with halfWidth to spare. With the seat 3 away, radius 10 and
  // halfWidth 0.5 the reach is 13.5 and the quad 27 across.
  const sim::SimScalar reach = sim::Vec2::Distance(origin, seat) + radius + halfWidth;
  Shape s = Sector(origin, d, reach, halfArcDegrees);
  const sim::Vec2 toSeat = seat - origin;
  s.Kind = DangerLook::ShapeSectorClip;
  s.Corner = sim::ToSingle(halfWidth);
  s.A = platform::Vector4(sim::ToSingle(sim::Vec2::Dot(toSeat, d)),
                          sim::ToSingle(sim::Vec2::Dot(toSeat, Left(d))), 0.0f, 0.0f);
  s.Radii = platform::Vector4(sim::ToSingle(radius), 0.0f, 0.0f, 0.0f);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::Ring(sim::Vec2 centre, sim::SimScalar radius,
                                           sim::SimScalar thickness) {
  // The band straddles the radius, half its thickness on either side. Radius 5 and thickness 1
  // give an outer diameter of 11 and a Corner of 1; the min below keeps the band from being
  // thicker than the whole ring.
  const float outer = 2.0f * (sim::ToSingle(radius) + sim::ToSingle(thickness) / 2.0f);
  Shape s;
  s.Centre = centre;
  s.Size = sim::Vec2(sim::FromSingle(outer), sim::FromSingle(outer));
  s.Kind = DangerLook::ShapeRing;
  s.ArcCos = 1.0f;
  s.Corner = std::min(sim::ToSingle(thickness), outer);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::RingWalled(sim::Vec2 centre, sim::SimScalar radius,
                                                 sim::SimScalar thickness, sim::Vec2 wallCentre,
                                                 sim::SimScalar wallRadius) {
  Shape s = Ring(centre, radius, thickness);
  const sim::Vec2 w = wallCentre - centre;
  // Ring leaves Yaw at 0, so this offset stays in plain x and y, unlike the turned offsets of
  // LaneClip.
  s.Wall =
      platform::Vector4(sim::ToSingle(w.X), sim::ToSingle(w.Y), sim::ToSingle(wallRadius), 0.0f);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::Polyline(std::span<const sim::Vec2> points,
                                               std::span<const float> at, int first,
                                               float halfWidth, float origin, float reach,
                                               std::span<platform::Vector4> buffer) {
  const int n = static_cast<int>(points.size()) - first;
  // A first at or past the end makes n zero or negative and used 0, so no point is read and the
  // bounds stay at zero. A longer path is cut off after PolyMax points; first itself must not be
  // negative.
  const int used = std::clamp(n, 0, PolyMax);
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  for (int i = 0; i < used; ++i) {
    const sim::Vec2 p = points[static_cast<std::size_t>(first + i)];
    const float x = sim::ToSingle(p.X);
    const float y = sim::ToSingle(p.Y);
    minX = i == 0 ? x : std::min(minX, x);
    maxX = i == 0 ? x : std::max(maxX, x);
    minY = i == 0 ? y : std::min(minY, y);
    maxY = i == 0 ? y : std::max(maxY, y);
  }
  const float cx = (minX + maxX) / 2.0f;
  const float cy = (minY + maxY) / 2.0f;
  const int slots = std::min(PolyMax, static_cast<int>(buffer.size()));
  for (int i = 0; i < slots; ++i) {
    const auto k = static_cast<std::size_t>(first + i);
    // Points are stored relative to the middle of their bounding box, which becomes Centre, with
    // the path distance in z. A point without an entry in at gets distance 0, and slots past the
    // path are zeroed so that nothing from an earlier use of the buffer remains.
    buffer[static_cast<std::size_t>(i)] =
        i < used
            ? platform::Vector4(sim::ToSingle(points[k].X) - cx, sim::ToSingle(points[k].Y) - cy,
                                k < at.size() ? at[k] : 0.0f, 0.0f)
            : platform::Vector4(0.0f);
  }
  Shape s;
  s.Centre = sim::Vec2(sim::FromSingle(cx), sim::FromSingle(cy));
  // Room for the line's half width plus 0.1 on each side of the box. Points spanning 0 to 4 in x
  // with halfWidth 0.5 give a width of 5.2.
  const float margin = 2.0f * (halfWidth + 0.1f);
  s.Size =
      sim::Vec2(sim::FromSingle(margin + (maxX - minX)), sim::FromSingle(margin + (maxY - minY)));
  s.Kind = DangerLook::ShapePolyline;
  s.Corner = halfWidth;
  s.FillMode = DangerLook::FillAlong;
  // The shape only points into the caller's buffer, and _live and _fading keep copies of the shape
  // between calls. The buffer must therefore stay alive until the shape's closing fade is over.
  s.Poly = buffer.first(static_cast<std::size_t>(slots));
  s.PolyInfo = platform::Vector4(static_cast<float>(used), origin, std::max(reach, 0.001f), 0.0f);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::ArenaShadows(sim::Vec2 centre, sim::SimScalar radius,
                                                   std::span<const sim::Vec2> pillars,
                                                   sim::Vec2 light, float length, float halfWidth) {
  // A missing pillar is cast far outside any arena.
  const auto pillar = [&](std::size_t i) {
    return i < pillars.size() ? pillars[i] - centre
                              : sim::Vec2(sim::SimScalar::FromRaw(10000LL << 32),
                                          sim::SimScalar::FromRaw(10000LL << 32));
  };
  Shape s;
  s.Centre = centre;
  s.Size = sim::Vec2(Twice(radius), Twice(radius));
  s.Kind = DangerLook::ShapeArenaShadows;
  // The six pillar offsets are packed two to a vector, as x, y, x, y. Pillars past the sixth are
  // ignored.
  s.A = Offset(pillar(0), pillar(1));
  s.B = Offset(pillar(2), pillar(3));
  s.C = Offset(pillar(4), pillar(5));
  const sim::Vec2 l = light - centre;
  s.Radii = platform::Vector4(sim::ToSingle(l.X), sim::ToSingle(l.Y), length, halfWidth);
  return s;
}

float BossTelegraphs::BodyOf(const Shape& shape) noexcept {
  // Each layer lets the same share through, and n layers multiply to 0.45. Two layers get about
  // 0.33 each: 0.67 * 0.67 is 0.45, leaving 0.55 covered. Zero or one layer takes 0.55 directly.
  if (shape.Layers > 1) return 1.0f - std::pow(0.45f, 1.0f / static_cast<float>(shape.Layers));
  return 0.55f;
}

BossTelegraphs::BossTelegraphs(platform::MeshRenderer* prototype, platform::Transform& parent,
                               std::string name)
    : _prototype(prototype) {
  platform::GameObject& root = platform::GameObject::Create(std::move(name), &parent);
  root.Transform().SetLocalPosition(Vector3(0.0f));
  _root = root;
}

platform::MeshRenderer* BossTelegraphs::Quad(int index) const {
  if (index < 0 || index >= QuadCount()) return nullptr;
  return _quads[static_cast<std::size_t>(index)].Get();
}

// Hands out the quad at _drawn and moves _drawn on, cloning the prototype only when the pool has
// run out. Erasing a dead entry shifts the later ones down, so an index given to Quad may name
// another renderer after the next paint. Returns null when the prototype or the root is gone, or
// when the clone has no renderer.
platform::MeshRenderer* BossTelegraphs::TakeQuad() {
  // Quads destroyed behind the painter's back are dropped and made again.
  while (_drawn < QuadCount() && !_quads[static_cast<std::size_t>(_drawn)])
    _quads.erase(_quads.begin() + _drawn);
  if (_drawn < QuadCount()) return _quads[static_cast<std::size_t>(_drawn++)].Get();
  platform::MeshRenderer* prototype = _prototype.Get();
  platform::GameObject* root = _root.Get();
  if (prototype == nullptr || root == nullptr) return nullptr;
  platform::GameObject& copy =
      platform::Assets::Instantiate(prototype->GameObject(), &root->Transform());
  copy.SetName("Telegraph quad");
  // The clone hangs under the root, so it is given the prototype's rotation explicitly.
  copy.Transform().SetLocalRotation(prototype->Transform().Rotation());
  auto* quad = copy.GetComponent<platform::MeshRenderer>();
  if (quad == nullptr) {
    platform::Destroy(copy);
    return nullptr;
  }
  quad->SetCastShadows(false);
  quad->SetReceiveShadows(false);
  _quads.emplace_back(quad);
  ++_drawn;
  return quad;
}

void BossTelegraphs::Paint(const Shape& shape, Color colour, float progress, float flash,
                           float alpha, float grow) {
  platform::MeshRenderer* quad = TakeQuad();
  // Without a quad the shape is skipped and the rest of the pass carries on.
  if (quad == nullptr) return;
  quad->GameObject().SetActive(true);
  const Vector3 centre = game::SimSpace::ToWorld(shape.Centre, TelegraphView::Lift);
  // The floor keeps a shape of zero size from giving the quad a zero scale.
  const float w = std::max(sim::ToSingle(shape.Size.X), 1e-3f) * grow;
  const float d = std::max(sim::ToSingle(shape.Size.Y), 1e-3f) * grow;
  quad->Transform().SetPosition(centre);
  quad->Transform().SetLocalScale(Vector3(w, d, 1.0f));
  // One block serves every quad. Clearing it first keeps polygon points set for one shape from
  // carrying over to the next, which may not set them.
  _block.Clear();
  _block.SetColor("_Color", Color(colour.r, colour.g, colour.b, colour.a * alpha));
  _block.SetVector("_Size", platform::Vector4(w, d, 0.0f, 0.0f));
  _block.SetFloat("_Shape", shape.Kind);
  _block.SetFloat("_Progress", progress);
  _block.SetFloat("_Flash", flash);
  _block.SetFloat("_Part", 0.0f);
  if (shape.Kind == PolygonKind) {
    // Offsets scale with the quad so a popping polygon swells as a whole.
    _block.SetVector("_PolyInfo",
                     platform::Vector4(shape.PolyInfo.x, shape.PolyInfo.y * grow,
                                       shape.PolyInfo.z * grow, shape.PolyInfo.w * grow));
    const int count =
        std::min<int>(static_cast<int>(shape.Poly.size()), platform::DangerShaders::PolyPoints);
    for (int i = 0; i < count; ++i)
      _block.SetVector(platform::DangerShaders::PolyPoint(i),
                       shape.Poly[static_cast<std::size_t>(i)] * grow);
  }
  quad->SetPropertyBlock(_block);
}

// Quads are switched off rather than destroyed, so TakeQuad can hand them out again; Paint
// switches them back on.
void BossTelegraphs::HideFrom(int used) {
  for (int i = used; i < QuadCount(); ++i)
    if (platform::MeshRenderer* quad = _quads[static_cast<std::size_t>(i)].Get())
      quad->GameObject().SetActive(false);
}

void BossTelegraphs::Telegraph(std::span<const Shape> shapes, Color colour, float progress,
                               float secondsLeft, bool cancelled, int key) {
  // The old warning has to move out before the other overload overwrites _live. If the key changes
  // while shapes is empty, _live is already empty by then, so the old warning takes only this
  // outgoing fade and gets no pop or shatter.
  if (_hasKey && key != _key && !_live.empty()) {
    Fading out;
    out.Shapes = std::move(_live);
    out.Colour = _liveColour;
    out.Progress = _liveProgress;
    out.Since = platform::Time::ScaledTime();
    out.Seconds = OutgoingSeconds;
    out.Kind = 0;
    _fading.push_back(std::move(out));
    _live.clear();
  }
  _hasKey = true;
  _key = key;
  Telegraph(shapes, colour, progress, secondsLeft, cancelled);
}

void BossTelegraphs::Telegraph(std::span<const Shape> shapes, Color colour, float progress,
                               float secondsLeft, bool cancelled) {
  const float now = platform::Time::ScaledTime();
  // Runs once per warning: _live is empty afterwards, so further empty calls just advance the
  // fades. The shapes keep the progress they last had, and cancelled matters only on the call that
  // ends them.
  if (shapes.empty() && !_live.empty()) {
    // The live warning ends: a pop when its attack went off, a shatter when not.
    Fading end;
    end.Shapes = std::move(_live);
    end.Colour = cancelled ? EnemyLook::CancelColour : _liveColour;
    end.Progress = _liveProgress;
    end.Since = now;
    end.Seconds = cancelled ? ShatterSeconds : PopSeconds;
    end.Kind = cancelled ? 2 : 1;
    _fading.push_back(std::move(end));
    _live.clear();
  } else if (!shapes.empty()) {
    _live.assign(shapes.begin(), shapes.end());
    _liveColour = colour;
    _liveProgress = Clamp01(progress);
  }
  // Each pass claims quads again from the start of the pool, so what is left beyond _drawn at the
  // end is stale and gets hidden.
  _drawn = 0;
  const float flash = TelegraphView::CommitFlash(secondsLeft);
  for (const Shape& shape : _live) Paint(shape, _liveColour, _liveProgress, flash, 1.0f, 1.0f);
  // Expired fades go before painting, so a finished one is never drawn at zero alpha and takes no
  // quad.
  std::erase_if(_fading, [now](const Fading& f) { return now - f.Since >= f.Seconds; });
  for (const Fading& f : _fading) {
    const float t = Clamp01((now - f.Since) / f.Seconds);
    const float alpha = 1.0f - t;
    // A pop swells by up to 12 percent and a shatter shrinks by up to 8. A pop 0.04 s into its
    // 0.16 s has t = 0.25, so alpha 0.75, grow 1.03 and flash 0.75; a shatter halfway through has
    // grow 0.96 and no flash.
    const float grow = f.Kind == 1 ? 1.0f + 0.12f * t : (f.Kind == 2 ? 1.0f - 0.08f * t : 1.0f);
    const float pop = f.Kind == 1 ? 1.0f - t : 0.0f;
    for (const Shape& shape : f.Shapes) Paint(shape, f.Colour, f.Progress, pop, alpha, grow);
  }
  HideFrom(_drawn);
}

// Checks the clock itself, since a fade that has run out stays in _fading until the next Telegraph
// call.
bool BossTelegraphs::Showing() const {
  if (!_live.empty()) return true;
  const float now = platform::Time::ScaledTime();
  return std::any_of(_fading.begin(), _fading.end(),
                     [now](const Fading& f) { return now - f.Since < f.Seconds; });
}

// Ends everything at once without a fade. The quads stay pooled but hidden, and with the key
// forgotten the next keyed call starts fresh.
void BossTelegraphs::Clear() {
  _live.clear();
  _fading.clear();
  _hasKey = false;
  _drawn = 0;
  HideFrom(0);
}

}  // namespace presentation

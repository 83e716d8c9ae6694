/*
 * Builds ground warning shapes from simulation coordinates and paints them through pooled quads.
 * The shape builders fill a Shape whose offsets lie in the quad's own frame; Draw, Paint and
 * Shadow then take a quad from a pool, place it and write the shape into its renderers' property
 * blocks. One shared block is swapped in and out of each renderer while it is written. Telegraph
 * is meant to run every frame, with an empty list too, because the pop, shatter and outgoing fades
 * advance inside it from shapes kept from earlier frames. Painted marks follow their own cycle of
 * BeginPaint, Paint and EndPaint.
 */
#include "presentation/looks/BossTelegraphs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game/profile/Preferences.h"
#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/kit/EnemyLook.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/TelegraphView.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

namespace {

using platform::Color;
using platform::Vector3;

float Clamp01(float x) noexcept { return std::clamp(x, 0.0f, 1.0f); }

// Packs two points into one shader vector, a in the first two components and b in the last two.
platform::Vector4 Offset(sim::Vec2 a, sim::Vec2 b) noexcept {
  return platform::Vector4(sim::ToSingle(a.X), sim::ToSingle(a.Y), sim::ToSingle(b.X),
                           sim::ToSingle(b.Y));
}

// The unit direction of v; (1, 0) when v is too short to have one.
sim::Vec2 Direction(sim::Vec2 v) {
  // Tests the squared length in raw fixed-point units, so a vector that is zero or nearly so never
  // reaches Normalized.
  if (v.LengthSquared().Raw <= 42) return sim::Vec2(sim::SimScalar::One, sim::SimScalar::Zero);
  return v.Normalized();
}

// A quarter turn from x toward y: (1, 0) becomes (0, 1). With d as the length axis this gives the
// quad's second axis.
sim::Vec2 Left(sim::Vec2 d) noexcept { return sim::Vec2(-d.Y, d.X); }

sim::SimScalar Twice(sim::SimScalar v) noexcept { return v + v; }

}  // namespace

// A circle is a capsule whose length equals its width: radius 3 gives a 6 by 6 quad, and Yaw can
// stay 0.
BossTelegraphs::Shape BossTelegraphs::Circle(sim::Vec2 centre, sim::SimScalar radius) {
  Shape s;
  s.Centre = centre;
  s.Size = sim::Vec2(Twice(radius), Twice(radius));
  s.Kind = DangerLook::ShapeCapsule;
  return s;
}

// The quad covers the segment plus a rounded end of halfWidth on both sides. From (0, 0) to (10,
// 0) with halfWidth 1, the centre is (5, 0) and the size 12 by 2.
BossTelegraphs::Shape BossTelegraphs::Lane(sim::Vec2 from, sim::Vec2 to, sim::SimScalar halfWidth) {
  // The raw value is 2 in fixed point with 32 fractional bits.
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
  // Starts from the plain lane to share its centre, size, yaw and along-the-lane fill; just the
  // kind and the clip values change below.
  Shape s = Lane(from, to, halfWidth);
  const sim::Vec2 d = Direction(to - from);
  const sim::Vec2 w = wallCentre - s.Centre;
  s.Kind = DangerLook::ShapeLaneClip;
  s.Corner = sim::ToSingle(halfWidth);
  // The wall centre seen from the lane's centre, turned into the lane's frame. For a lane from (0,
  // 0) to (0, 10) and a wall centred on (3, 5), w is (3, 0), d is (0, 1) and the result is (0,
  // -3).
  s.A = platform::Vector4(sim::ToSingle(sim::Vec2::Dot(w, d)),
                          sim::ToSingle(sim::Vec2::Dot(w, Left(d))), 0.0f, 0.0f);
  s.Radii = platform::Vector4(sim::ToSingle(wallRadius), 0.0f, 0.0f, 0.0f);
  return s;
}

// The quad spans the full circle of the reach, not just the wedge, so the sector's tip sits at the
// quad's centre and turning by Yaw swings it about that tip.
BossTelegraphs::Shape BossTelegraphs::Sector(sim::Vec2 centre, sim::Vec2 direction,
                                             sim::SimScalar reach, float halfArcDegrees) {
  Shape s;
  s.Centre = centre;
  s.Size = sim::Vec2(Twice(reach), Twice(reach));
  s.Yaw = TelegraphView::FootprintYaw(direction);
  s.Kind = DangerLook::ShapeSector;
  // Stores the cosine of the half angle, after turning degrees into radians: a half arc of 60
  // degrees gives 0.5.
  s.ArcCos = std::cos(halfArcDegrees * 0.0174532925f);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::SectorClip(sim::Vec2 origin, sim::Vec2 aim,
                                                 float halfArcDegrees, sim::SimScalar halfWidth,
                                                 sim::Vec2 seat, sim::SimScalar radius) {
  // The same d sets the yaw and the projections below, so both agree on one frame even when aim
  // has no length.
  const sim::Vec2 d = Direction(aim);
  // Distance plus radius is the farthest any point of the seat's circle can be from origin, so the
  // quad covers the circle whatever the aim. At distance 8, radius 10 and halfWidth 1 the reach is
  // 19.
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
  // The outer diameter, with the thickness centred on the radius: radius 5 and thickness 1 give
  // 11.
  const float outer = 2.0f * (sim::ToSingle(radius) + sim::ToSingle(thickness) / 2.0f);
  Shape s;
  s.Centre = centre;
  s.Size = sim::Vec2(sim::FromSingle(outer), sim::FromSingle(outer));
  s.Kind = DangerLook::ShapeRing;
  s.ArcCos = 1.0f;
  // For a radius of zero or more the outer diameter is at least the thickness, so this cap takes
  // effect just for a negative radius.
  s.Corner = std::min(sim::ToSingle(thickness), outer);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::RingWalled(sim::Vec2 centre, sim::SimScalar radius,
                                                 sim::SimScalar thickness, sim::Vec2 wallCentre,
                                                 sim::SimScalar wallRadius) {
  Shape s = Ring(centre, radius, thickness);
  const sim::Vec2 w = wallCentre - centre;
  // Ring leaves Yaw at 0, so the plain offset needs no turning into the quad's frame, unlike the
  // wall offset in LaneClip.
  s.Wall =
      platform::Vector4(sim::ToSingle(w.X), sim::ToSingle(w.Y), sim::ToSingle(wallRadius), 0.0f);
  return s;
}

BossTelegraphs::Shape BossTelegraphs::Polyline(std::span<const sim::Vec2> points,
                                               std::span<const float> at, int first,
                                               float halfWidth, float origin, float reach,
                                               std::span<platform::Vector4> buffer) {
  const int n = static_cast<int>(points.size()) - first;
  // A first beyond the end makes n negative; the clamp turns that into an empty path instead of a
  // bad index.
  const int used = std::clamp(n, 0, PolyMax);
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  // Finds the path's bounding box. The first point seeds all four bounds, otherwise a path far
  // from the origin would stretch its box back to (0, 0).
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
  // Points become offsets from the box centre. Slots past the last used point are zeroed, so a
  // buffer used again keeps nothing of a longer earlier path, and a point with no entry in at gets
  // distance 0.
  for (int i = 0; i < slots; ++i) {
    const auto k = static_cast<std::size_t>(first + i);
    buffer[static_cast<std::size_t>(i)] =
        i < used
            ? platform::Vector4(sim::ToSingle(points[k].X) - cx, sim::ToSingle(points[k].Y) - cy,
                                k < at.size() ? at[k] : 0.0f, 0.0f)
            : platform::Vector4(0.0f);
  }
  Shape s;
  s.Centre = sim::Vec2(sim::FromSingle(cx), sim::FromSingle(cy));
  // Room for the line's half width plus 0.1 on each side. A path spanning x 2 to 10 with halfWidth
  // 0.5 gets a width of 8 + 1.2 = 9.2.
  const float margin = 2.0f * (halfWidth + 0.1f);
  s.Size =
      sim::Vec2(sim::FromSingle(margin + (maxX - minX)), sim::FromSingle(margin + (maxY - minY)));
  s.Kind = DangerLook::ShapePolyline;
  s.Corner = halfWidth;
  s.FillMode = DangerLook::FillAlong;
  // LivePass keeps copies of shapes for its fades, and those copies still point here. The buffer
  // must therefore outlive the fades, and rewriting it changes what they draw.
  s.Poly = buffer.first(static_cast<std::size_t>(slots));
  // Carries the point count, the start of the fill and its length; the length is kept above zero.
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
  s.A = Offset(pillar(0), pillar(1));
  s.B = Offset(pillar(2), pillar(3));
  s.C = Offset(pillar(4), pillar(5));
  const sim::Vec2 l = light - centre;
  // Radii holds no radii here: it carries the light's offset from the centre, then the shadow
  // length and half width.
  s.Radii = platform::Vector4(sim::ToSingle(l.X), sim::ToSingle(l.Y), length, halfWidth);
  return s;
}

float BossTelegraphs::BodyOf(const Shape& shape) noexcept {
  // Solves for the opacity that leaves 0.45 showing through after all layers. With 2 layers each
  // gets 1 - sqrt(0.45), about 0.33, and two of them let through 0.67 * 0.67 = 0.45, the same as
  // one body of 0.55.
  if (shape.Layers > 1) return 1.0f - std::pow(0.45f, 1.0f / static_cast<float>(shape.Layers));
  return 0.55f;
}

namespace {

float OwnFlash(const BossTelegraphs::Shape& shape) {
  // Once the shape has begun to fade, the flash follows Fade down; until then it comes from the
  // time left.
  const float v = shape.Fade < 1.0f ? shape.Fade : TelegraphView::CommitFlash(shape.Left);
  return DangerLook::Flash(v, game::Preferences::FlashScale());
}

bool AllOwn(std::span<const BossTelegraphs::Shape> shapes) {
  // The empty test matters because all_of answers true for an empty list.
  return !shapes.empty() && std::all_of(shapes.begin(), shapes.end(),
                                        [](const BossTelegraphs::Shape& s) { return s.Own; });
}

// The most values one paint sets on a renderer: the shape's thirteen, a
// polyline's points and their info, and a part's own seven.
constexpr std::size_t QuadValues = 13 + platform::DangerShaders::PolyPoints + 1 + 7;

platform::MeshRenderer* Clone(const platform::MeshRenderer& prototype, platform::GameObject& root,
                              const char* name, const platform::MaterialPtr& material) {
  platform::GameObject& copy =
      platform::Assets::Instantiate(prototype.GameObject(), &root.Transform());
  copy.SetName(name);
  copy.Transform().SetLocalPosition(Vector3(0.0f));
  // Keeps the prototype's own tilt; the root carries the position and yaw, so the two turns stay
  // apart.
  copy.Transform().SetLocalRotation(prototype.Transform().LocalRotation());
  auto* renderer = copy.GetComponent<platform::MeshRenderer>();
  if (renderer == nullptr) return nullptr;
  renderer->SetMaterial(material);
  renderer->SetCastShadows(false);
  renderer->SetReceiveShadows(false);
  platform::PropertyBlock block = renderer->GetPropertyBlock();
  block.Reserve(QuadValues);
  renderer->SetPropertyBlock(std::move(block));
  return renderer;
}

}  // namespace

BossTelegraphs::Quad BossTelegraphs::Quad::Make(const platform::MeshRenderer& prototype,
                                                platform::Transform& parent,
                                                const std::string& name) {
  Quad q;
  platform::GameObject& root = platform::GameObject::Create(name, &parent);
  // The root is switched off before its clones are made, so a pooled quad stays unseen until a
  // draw switches it on.
  root.SetActive(false);
  q.Root = root;
  const platform::MaterialPtr fill = prototype.SharedMaterial();
  // Rim and Front share one material in the rim queue, while Fill keeps the prototype's own
  // material.
  const platform::MaterialPtr rim = DangerLook::Queued(fill, DangerLook::RimQueue);
  q.Fill = Clone(prototype, root, "Fill", fill);
  q.Rim = Clone(prototype, root, "Rim", rim);
  q.Front = Clone(prototype, root, "Front", rim);
  // PaintQuad switches this renderer by the shape's Front value. Shadow never touches it, so in
  // the shadow pool it stays off from here on.
  if (platform::MeshRenderer* front = q.Front.Get()) front->SetEnabled(false);
  return q;
}

// The derived names read _name, not the moved-from parameter, which relies on _name being declared
// before them in the class.
BossTelegraphs::BossTelegraphs(platform::MeshRenderer* prototype, platform::Transform& parent,
                               std::string name)
    : _prototype(prototype),
      _parent(&parent),
      _name(std::move(name)),
      _paintedName(_name + "Live"),
      _shadowName(_name + "Shadow") {}

// Adds quads and never removes any. Without a prototype or parent the pool keeps its size, so
// callers check the size again before indexing.
void BossTelegraphs::Grow(std::vector<Quad>& pool, std::size_t count, const std::string& name) {
  platform::MeshRenderer* prototype = _prototype.Get();
  platform::Transform* parent = _parent.Get();
  if (prototype == nullptr || parent == nullptr) return;
  while (pool.size() < count) pool.push_back(Quad::Make(*prototype, *parent, name));
}

void BossTelegraphs::Reserve(int live, int painted, int shadows) {
  if (!HasPrototype()) return;
  // A pool made ahead leaves the stream as a fight that grew its own would
  // find it.
  const platform::Random stream = platform::Random::Global();
  // A negative count becomes 0; cast directly it would turn into a huge size.
  const auto count = [](int n) { return static_cast<std::size_t>(std::max(n, 0)); };
  Grow(_telegraph, count(live), _name);
  Grow(_outgoing, count(live), _name);
  Grow(_painted, count(painted), _paintedName);
  Grow(_shadows, count(shadows), _shadowName);
  _last.reserve(count(live));
  _outShapes.reserve(count(live));
  platform::Random::Global() = stream;
}

void BossTelegraphs::Place(const Quad& quad, const Shape& shape, float lift) const {
  platform::GameObject* root = quad.Root.Get();
  if (root == nullptr) return;
  root->Transform().SetPosition(game::SimSpace::ToWorld(shape.Centre, lift));
  root->Transform().SetRotation(platform::AngleAxis(shape.Yaw, platform::Axes::Up));
  // The size scales the three renderers and not the root, so it applies along the quad's local
  // axes, inside the prototype's rotation.
  const Vector3 scale(sim::ToSingle(shape.Size.X), sim::ToSingle(shape.Size.Y), 1.0f);
  for (const auto* r : {&quad.Fill, &quad.Rim, &quad.Front})
    if (platform::MeshRenderer* renderer = r->Get()) renderer->Transform().SetLocalScale(scale);
}

// Writes into _block, so it must run between the two swaps that lend it a renderer's values.
void BossTelegraphs::SetShape(const Shape& shape, Color colour, float flash) {
  _block.SetColor("_Color", colour);
  _block.SetVector("_Size", platform::Vector4(sim::ToSingle(shape.Size.X),
                                              sim::ToSingle(shape.Size.Y), 0.0f, 0.0f));
  _block.SetFloat("_Flash", flash);
  _block.SetFloat("_Bead", -1.0f);
  _block.SetFloat("_Shape", shape.Kind);
  _block.SetFloat("_ArcCos", shape.ArcCos);
  _block.SetFloat("_Corner", shape.Corner);
  _block.SetFloat("_FillMode", shape.FillMode);
  _block.SetVector("_Radii", shape.Radii);
  _block.SetVector("_WallClip", shape.Wall);
  _block.SetVector("_CapsuleA", shape.A);
  _block.SetVector("_CapsuleB", shape.B);
  _block.SetVector("_CapsuleC", shape.C);
  // A shape without points leaves any earlier path's points in the block, beside the newly written
  // _Shape.
  if (!shape.Poly.empty()) {
    const std::size_t count =
        std::min<std::size_t>(shape.Poly.size(), platform::DangerShaders::PolyPoints);
    for (std::size_t i = 0; i < count; ++i)
      _block.SetVector(platform::DangerShaders::PolyPoint(static_cast<int>(i)), shape.Poly[i]);
    _block.SetVector("_PolyInfo", shape.PolyInfo);
  }
}

// Fill takes the body, progress and flash; Front repeats the shape with body and flash at zero and
// just the front's strength; Rim draws the outline in its own colour.
void BossTelegraphs::PaintQuad(const Quad& quad, const Shape& shape, Color fill, float progress,
                               float flash, Color rim) {
  // Each renderer's own block is traded into the shared one, written and
  // traded back, so values a step does not write keep their last setting.
  if (platform::MeshRenderer* r = quad.Fill.Get()) {
    // The swaps come in pairs. Leaving between them would strand this renderer's values in _block
    // and hand them to the next one painted.
    r->SwapPropertyBlock(_block);
    SetShape(shape, fill, flash);
    _block.SetFloat("_Progress", progress);
    _block.SetFloat("_Fill", DangerLook::EnemyFill);
    _block.SetFloat("_Body", BodyOf(shape));
    _block.SetFloat("_BodyLevel", DangerLook::EnemyBodyLevel);
    _block.SetFloat("_Stripe", 0.0f);
    _block.SetFloat("_Front", 0.0f);
    _block.SetFloat("_Part", DangerLook::PartFill);
    r->SwapPropertyBlock(_block);
  }
  if (platform::MeshRenderer* r = quad.Front.Get()) {
    r->SetEnabled(shape.Front > 0.0f);
    if (shape.Front > 0.0f) {
      r->SwapPropertyBlock(_block);
      SetShape(shape, fill, 0.0f);
      _block.SetFloat("_Progress", progress);
      _block.SetFloat("_Fill", 0.0f);
      _block.SetFloat("_Body", 0.0f);
      _block.SetFloat("_BodyLevel", DangerLook::EnemyBodyLevel);
      _block.SetFloat("_Stripe", 0.0f);
      _block.SetFloat("_Front", shape.Front);
      _block.SetFloat("_Part", DangerLook::PartFill);
      r->SwapPropertyBlock(_block);
    }
  }
  if (platform::MeshRenderer* r = quad.Rim.Get()) {
    r->SetEnabled(true);
    r->SwapPropertyBlock(_block);
    SetShape(shape, rim, flash);
    _block.SetFloat("_Part", DangerLook::PartRim);
    _block.SetFloat("_Ring", DangerLook::RimWidth);
    _block.SetFloat("_RimLevel", DangerLook::RimLevel);
    r->SwapPropertyBlock(_block);
  }
}

void BossTelegraphs::Draw(std::vector<Quad>& pool, std::span<const Shape> shapes, Color colour,
                          float progress, float flash, float fade, float cancel) {
  Grow(pool, shapes.size(), _name);
  // Grow may have added nothing, so the loop stays within both lists.
  const std::size_t n = std::min(pool.size(), shapes.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Shape& shape = shapes[i];
    const Quad& quad = pool[i];
    platform::GameObject* root = quad.Root.Get();
    if (root == nullptr) continue;
    root->SetActive(true);
    const bool accent = shape.Accent.a > 0.0f;
    Place(quad, shape, accent ? AccentLift : ShapeLift);
    const Color c = accent ? shape.Accent : colour;
    // The fades multiply: colour alpha 0.8, an own Fade of 0.5 and a pass fade of 0.5 give 0.2.
    // The rim is derived from this alpha, so it dims along with the fill.
    const float alpha = c.a * (shape.Own ? shape.Fade : 1.0f) * fade;
    // An Own shape shows the stronger of its own flash and the pass's flash scaled by its Fade.
    const float f = shape.Own ? std::max(OwnFlash(shape), shape.Fade * flash) : flash;
    const float p = shape.Own ? shape.Progress : progress;
    PaintQuad(quad, shape, Color(c.r, c.g, c.b, alpha), p, f,
              DangerLook::HostileRimAt(alpha, cancel));
  }
  // Switches off quads left from a longer list: with 5 in the pool and 3 shapes, the last two go
  // dark.
  Hide(pool, shapes.size());
}

void BossTelegraphs::Telegraph(std::span<const Shape> shapes, Color colour, float progress,
                               float secondsLeft, bool cancelled) {
  // Key 0 is a key like any other: repeated calls continue one warning, while coming from a
  // different key counts as a change.
  Telegraph(shapes, colour, progress, secondsLeft, cancelled, 0);
}

void BossTelegraphs::Telegraph(std::span<const Shape> shapes, Color colour, float progress,
                               float secondsLeft, bool cancelled, int key) {
  // The live pass goes first because it may hand the old shapes to the outgoing pass, which then
  // draws them in the same frame, or drop them through Clear.
  LivePass(shapes, colour, progress, secondsLeft, cancelled, key);
  OutgoingPass();
}

void BossTelegraphs::LivePass(std::span<const Shape> shapes, Color colour, float progress,
                              float secondsLeft, bool cancelled, int key) {
  Flash = 0.0f;
  if (!HasPrototype()) return;
  const float now = platform::Time::ScaledTime();
  const float scale = std::max(0.0f, game::Preferences::FlashScale());
  if (shapes.empty()) {
    // True on the first empty frame after a live one. The cancelled flag is read just then; its
    // value on later empty frames changes nothing.
    if (_hadLive) {
      _hadLive = false;
      _ending = cancelled ? Ending::Shatter : Ending::Pop;
      _endingStart = now;
    }
    switch (_ending) {
      case Ending::None:
        Hide(_telegraph, 0);
        return;
      case Ending::Pop: {
        const float t = (now - _endingStart) / PopSeconds;
        // Shapes that all carry their own Fade have handled their own ending, so they get no pop.
        // Otherwise, 0.075 s into the 0.15 s pop, t is 0.5 and both flash and opacity are halved.
        if (!AllOwn(_last) && t < 1.0f) {
          Draw(_telegraph, _last, _lastColour, 1.0f, scale * Clamp01(1.0f - t), 1.0f - t, 0.0f);
          return;
        }
        Clear();
        return;
      }
      case Ending::Shatter: {
        const float t = (now - _endingStart) / ShatterSeconds;
        if (t >= 1.0f) {
          Clear();
          return;
        }
        // Reaches the full cancel colour a third of the way through, about 0.07 s into 0.2 s,
        // while the opacity keeps falling to the end.
        const float c = Clamp01(3.0f * t);
        const Color blended = _lastColour + (EnemyLook::CancelColour - _lastColour) * c;
        // Replaces the time left that was frozen at the cancel, so the flash of an Own shape at
        // full Fade no longer depends on how close it was to landing.
        for (Shape& shape : _last) shape.Left = 1.0f;
        // Progress stays where the cancel caught it, unlike the pop, which draws the shapes
        // filled.
        Draw(_telegraph, _last, blended, _lastProgress, 0.0f, 1.0f - t, c);
        return;
      }
    }
    return;
  }
  // Must run before _last is overwritten below, since _last still holds the previous key's shapes
  // here. A second change during a fade replaces the shapes already going out and restarts the
  // clock.
  if (_hadLive && key != _key && !_last.empty() && !AllOwn(_last)) {
    _outShapes.assign(_last.begin(), _last.end());
    _outColour = _lastColour;
    _outStart = now;
  }
  _key = key;
  _hadLive = true;
  // New shapes cut short any pop or shatter still running.
  _ending = Ending::None;
  _last.assign(shapes.begin(), shapes.end());
  _lastColour = colour;
  _lastProgress = progress;
  Flash = scale * Clamp01(TelegraphView::CommitFlash(secondsLeft));
  // The published Flash is the strongest among the shared flash and those of the Own shapes.
  for (const Shape& shape : shapes)
    if (shape.Own) Flash = std::max(Flash, OwnFlash(shape));
  Draw(_telegraph, shapes, colour, progress, Flash, 1.0f, 0.0f);
}

void BossTelegraphs::OutgoingPass() {
  if (_outShapes.empty()) return;
  const float t = (platform::Time::ScaledTime() - _outStart) / OutgoingSeconds;
  // Also ends the fade when the prototype has gone, so the kept shapes are not held on to.
  if (t >= 1.0f || !HasPrototype()) {
    _outShapes.clear();
    Hide(_outgoing, 0);
    return;
  }
  const float scale = std::max(0.0f, game::Preferences::FlashScale());
  Draw(_outgoing, _outShapes, _outColour, 1.0f, scale * Clamp01(1.0f - t), 1.0f - t, 0.0f);
}

// Takes the next unused quad, so the order of calls since BeginPaint decides which quad a mark
// gets. The mark is drawn with full progress, and its Accent and Own values are not read.
void BossTelegraphs::Paint(const Shape& shape, Color colour, float flash, float fade,
                           bool hostile) {
  if (!HasPrototype()) return;
  Grow(_painted, _paintedUsed + 1, _paintedName);
  if (_painted.size() <= _paintedUsed) return;
  const Quad& quad = _painted[_paintedUsed++];
  platform::GameObject* root = quad.Root.Get();
  if (root == nullptr) return;
  root->SetActive(true);
  Place(quad, shape, ShapeLift);
  const float alpha = colour.a * fade;
  const Color fill(colour.r, colour.g, colour.b, alpha);
  // A mark that is not hostile uses its fill colour for the rim as well.
  PaintQuad(quad, shape, fill, 1.0f, flash, hostile ? DangerLook::HostileRimAt(alpha, 0.0f) : fill);
}

// Hides marks painted in an earlier round but not in this one; without it they would stay on the
// ground.
void BossTelegraphs::EndPaint() { Hide(_painted, _paintedUsed); }

// The caller owns the slot number, and a shadow stays as last set until its slot is written again.
// A high slot also creates every quad below it.
void BossTelegraphs::Shadow(int slot, const Shape& shape, float alpha) {
  if (!HasPrototype() || slot < 0) return;
  const auto index = static_cast<std::size_t>(slot);
  Grow(_shadows, index + 1, _shadowName);
  if (_shadows.size() <= index) return;
  const Quad& quad = _shadows[index];
  platform::GameObject* root = quad.Root.Get();
  if (root == nullptr) return;
  root->SetActive(alpha > ShadowFloor);
  // The root is already off at this point, so a hidden shadow skips placing and painting.
  if (alpha <= ShadowFloor) return;
  Place(quad, shape, ShadowLift);
  if (platform::MeshRenderer* r = quad.Fill.Get()) {
    r->SwapPropertyBlock(_block);
    SetShape(shape, Color(0.0f, 0.0f, 0.0f, alpha), 0.0f);
    _block.SetFloat("_Progress", 0.0f);
    _block.SetFloat("_Fill", 0.0f);
    // The alpha also serves as the body strength, with fill, progress and body level at zero,
    // leaving a flat black shape.
    _block.SetFloat("_Body", alpha);
    _block.SetFloat("_BodyLevel", 0.0f);
    _block.SetFloat("_Stripe", 0.0f);
    _block.SetFloat("_Part", DangerLook::PartFill);
    r->SwapPropertyBlock(_block);
  }
  if (platform::MeshRenderer* r = quad.Rim.Get()) r->SetEnabled(false);
}

// Outgoing shapes need no test of their own: they start beside a live warning, and Clear drops
// them when its ending finishes.
bool BossTelegraphs::Showing() const noexcept { return _hadLive || _ending != Ending::None; }

int BossTelegraphs::DrawnQuads() const {
  int count = 0;
  for (const auto* pool : {&_telegraph, &_outgoing})
    for (const Quad& q : *pool)
      if (const platform::GameObject* root = q.Root.Get(); root != nullptr && root->ActiveSelf())
        ++count;
  return count;
}

// Here from is the index of the first quad to hide; a value at or past the pool's size hides
// nothing.
void BossTelegraphs::Hide(std::vector<Quad>& pool, std::size_t from) {
  for (std::size_t i = from; i < pool.size(); ++i)
    if (platform::GameObject* root = pool[i].Root.Get()) root->SetActive(false);
}

// Hides all four pools, painted marks and shadows included, and LivePass calls it when an ending
// finishes. Marks drawn earlier in that frame go dark until painted again. The quads themselves
// stay for reuse.
void BossTelegraphs::Clear() {
  _last.clear();
  _outShapes.clear();
  _hadLive = false;
  _ending = Ending::None;
  Flash = 0.0f;
  for (auto* pool : {&_telegraph, &_outgoing, &_painted, &_shadows}) Hide(*pool, 0);
}

void BossTelegraphs::Free(std::vector<Quad>& pool) {
  // Destroying the root takes its three clones along; a root that has already gone is skipped.
  for (const Quad& q : pool)
    if (platform::GameObject* root = q.Root.Get()) platform::Destroy(*root);
  pool.clear();
}

// Empties the pools but leaves the kept shapes, key and ending as they are; Clear resets the
// shapes and the ending. A later draw can grow the pools again.
void BossTelegraphs::Destroy() {
  for (auto* pool : {&_telegraph, &_outgoing, &_painted, &_shadows}) Free(*pool);
  _paintedUsed = 0;
}

}  // namespace presentation

/*
 * Builds the element tree of the title picture and animates it from an absolute time. The
 * constructor places the pieces once, in percentages of an art frame; FitArtwork sizes that frame
 * in pixels whenever the backdrop's layout changes, and the pieces follow. Tick writes styles for
 * the drift, glow and zoom, and passes the time to the orbits, motes and banners, which store it
 * and mark themselves for repaint. Their paint callbacks derive the shapes from that stored time,
 * so no motion accumulates between frames. Tick scales the drift by the rectangle FitArtwork
 * leaves in _artRect, so the fit should come first.
 */
#include "ui/menu/TitleBackdrop.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/UiPalette.h"
#include "ui/menu/TitleArt.h"

namespace ui {

using platform::Color;
using platform::Vector2;
using platform::ui::Element;
using platform::ui::Painter;
using platform::ui::PickingMode;
using presentation::UiPalette;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr float TwoPi = 2.0f * Pi;

// Smoothstep with clamped input: the slope is zero at both ends, so the zoom starts and stops
// gently. 0.25 gives 0.0625 * 2.5 = 0.15625.
float Smooth(float x) noexcept {
  const float t = std::clamp(x, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

Color WithAlpha(Color c, float alpha) noexcept {
  c.a = alpha;
  return c;
}

std::string Percent(float value) { return std::to_string(value) + "%"; }

// Absolute, in percentages of the art frame of the parent.
template <class T>
T& Place(T& element, float left, float top, float width, float height) {
  element.SetStyle("position", "absolute");
  // Percentages refer to the parent, so the parent must span the whole art frame. A left of 835
  // becomes 835 / 1672 * 100, about 49.94%.
  element.SetStyle("left", Percent(left / TitleBackdrop::ArtWidth * 100.0f));
  element.SetStyle("top", Percent(top / TitleBackdrop::ArtHeight * 100.0f));
  element.SetStyle("width", Percent(width / TitleBackdrop::ArtWidth * 100.0f));
  element.SetStyle("height", Percent(height / TitleBackdrop::ArtHeight * 100.0f));
  element.SetPicking(PickingMode::Ignore);
  return element;
}

// A and B are the half axes before tilting, in units of a box 260 wide. Tilt is in radians; Speed
// is the bead's angular speed, and its sign gives the direction that the trail in Paint relies on.
struct Ring {
  float A, B, CentreY, Tilt, Speed, Start;
};
constexpr std::array<Ring, 2> Rings{{
    {74.0f, 20.0f, 101.0f, -0.15f, 0.85f, 0.0f},
    {87.0f, 27.0f, 121.0f, 0.18f, -0.65f, 2.7f},
}};

// Corners in art units, in order round the outline. StoneTriangles refers to them by position, so
// adding or moving a corner means checking the triangles as well.
constexpr std::array<Vector2, TitleBackdrop::StoneFace::PointCount> StonePoints{{
    {1267.5f, 186.0f}, {1307.0f, 199.5f}, {1331.0f, 261.0f}, {1324.0f, 271.0f}, {1343.5f, 297.0f},
    {1353.5f, 351.5f}, {1344.5f, 363.0f}, {1368.0f, 387.0f}, {1371.0f, 418.0f}, {1384.0f, 493.0f},
    {1389.0f, 535.5f}, {1376.0f, 560.5f}, {1362.0f, 573.5f}, {1319.0f, 576.5f}, {1275.5f, 558.5f},
    {1275.5f, 480.0f}, {1283.5f, 441.0f}, {1284.5f, 384.0f}, {1286.0f, 354.5f}, {1286.0f, 308.5f},
    {1257.0f, 275.0f}, {1247.5f, 256.5f}, {1252.0f, 194.0f},
}};

constexpr std::array<std::array<std::uint32_t, 3>, TitleBackdrop::StoneFace::TriangleCount>
    StoneTriangles{{
        {22, 0, 1},   {22, 1, 2},   {22, 2, 3},   {22, 3, 4},   {22, 4, 5},   {22, 5, 6},
        {6, 7, 8},    {22, 6, 8},   {22, 8, 9},   {22, 9, 10},  {22, 10, 11}, {11, 12, 13},
        {11, 13, 14}, {11, 14, 15}, {11, 15, 16}, {11, 16, 17}, {11, 17, 18}, {11, 18, 19},
        {22, 11, 19}, {22, 19, 20}, {20, 21, 22},
    }};

struct LightPlace {
  float Left, Top, Size;
};
// Boxes in art units, which may overhang the frame. The first is centred on (1124 + 110, 257 +
// 110) = (1234, 367), the point the departure zoom grows from, and Breathe holds that same index
// steady.
constexpr std::array<LightPlace, TitleBackdrop::LightCount> LightPlaces{{
    {1124.0f, 257.0f, 220.0f},
    {852.0f, -50.0f, 200.0f},
    {1505.0f, 60.0f, 200.0f},
    {416.0f, 650.0f, 200.0f},
    {776.0f, 255.0f, 210.0f},
    {1510.0f, 440.0f, 220.0f},
}};

void Circle(Painter& painter, Vector2 centre, float radius, Color colour) {
  if (radius <= 0.0f || colour.a <= 0.0f) return;
  painter.FillColor = colour;
  painter.BeginPath();
  painter.Arc(centre, radius, 0.0f, TwoPi);
  painter.ClosePath();
  painter.Fill();
}

float Fraction(float x) noexcept { return x - std::floor(x); }

bool HasPicture(const Element& element) { return !element.Resolved().BackgroundImage.empty(); }

// A mesh sampling a picture, in the painter's units.
void PaintTextured(Painter& painter, const std::string& picture, const TitleBackdrop::Mesh& mesh) {
  if (picture.empty() || mesh.Indices.empty()) return;
  platform::ui::MeshWriter& out = painter.Output();
  out.UsePicture(picture);
  // Mesh indices count from zero, but the writer may already hold vertices, so each index is
  // shifted by the count found here.
  const std::uint32_t first = out.VertexCount();
  for (const TitleBackdrop::MeshVertex& v : mesh.Vertices) out.Vertex(v.Position, v.Tint, v.Uv);
  for (std::size_t i = 0; i + 2 < mesh.Indices.size(); i += 3)
    out.Triangle(first + mesh.Indices[i], first + mesh.Indices[i + 1], first + mesh.Indices[i + 2]);
  out.UsePicture({});
}

}  // namespace

// ---- motes ----

TitleBackdrop::CrystalMotes::CrystalMotes() : Element("title-motes") {
  SetPicking(PickingMode::Ignore);
  OnPaint([this](Painter& painter) { Paint(painter); });
}

void TitleBackdrop::CrystalMotes::Tick(float time) {
  _time = time;
  MarkDirtyRepaint();
}

void TitleBackdrop::CrystalMotes::Paint(Painter& painter) const {
  const float k = Layout().Width / 320.0f;
  if (k <= 0.0f) return;
  const float t = _time;
  for (int i = 0; i < 10; ++i) {
    const float fi = static_cast<float>(i);
    // A repeatable pseudo-random number in 0..1 for mote i. It must not depend on the time, or the
    // motes would jump about between frames.
    const float q = Fraction(4375.5f * std::sin(17.13f * fi + 2.1f));
    // Progress through the mote's life, which lasts 4.5 to 7.5 time units and then wraps. Because
    // e is zero at both ends, the jump from the top back to the bottom happens while the mote is
    // invisible.
    const float d = Fraction(0.183f * fi + t / (4.5f + 3.0f * q));
    const float e = std::sin(Pi * d);
    const float f = std::sin(2.4f * fi + 0.9f * t);
    const Vector2 centre =
        k * Vector2(70.0f + 180.0f * q + f * (9.0f + 9.0f * d), 335.0f - 285.0f * d);
    Circle(painter, centre, k * (3.5f + q), WithAlpha(UiPalette::Ember, 0.1f * e));
    const Color core =
        WithAlpha(i % 3 == 0 ? UiPalette::IntroGlint : UiPalette::CritText, 0.42f * e);
    Circle(painter, centre, k * (0.85f + 0.8f * q), core);
    if (i % 4 == 0 && core.a > 0.0f) {
      painter.StrokeColor = core;
      painter.LineWidth = 0.8f * k;
      painter.BeginPath();
      painter.MoveTo(centre - Vector2(0.0f, 4.0f * k));
      painter.LineTo(centre + Vector2(0.0f, 4.0f * k));
      painter.Stroke();
    }
  }
}

// ---- lights ----

TitleBackdrop::SoftLight::SoftLight() : Element("title-light") {
  SetPicking(PickingMode::Ignore);
  OnPaint([this](Painter& painter) {
    const platform::Rect box = Layout();
    if (box.Width <= 0.0f || box.Height <= 0.0f) return;
    const float cx = box.Width * 0.5f;
    const float cy = box.Height * 0.5f;
    platform::ui::MeshWriter& out = painter.Output();
    // A triangle fan whose rim has zero alpha, so interpolation fades the colour outwards. The
    // pulsing comes from the opacity and scale styles set in Tick, so this shape needs no repaint
    // for it.
    const std::uint32_t centre = out.Vertex({cx, cy}, UiPalette::Ember);
    std::array<std::uint32_t, RimVertices> rim{};
    for (int i = 0; i < RimVertices; ++i) {
      const float a = TwoPi * static_cast<float>(i) / RimVertices;
      rim[static_cast<std::size_t>(i)] = out.Vertex({cx + cx * std::cos(a), cy + cy * std::sin(a)},
                                                    WithAlpha(UiPalette::Ember, 0.0f));
    }
    for (std::size_t i = 0; i < rim.size(); ++i)
      out.Triangle(centre, rim[i], rim[(i + 1) % rim.size()]);
  });
}

// ---- orbits ----

TitleBackdrop::CrystalOrbit::CrystalOrbit(bool front)
    : Element(front ? "title-orbit-front" : "title-orbit-back"), _front(front) {
  SetPicking(PickingMode::Ignore);
  OnPaint([this](Painter& painter) { Paint(painter); });
}

void TitleBackdrop::CrystalOrbit::Tick(float time) {
  _time = time;
  MarkDirtyRepaint();
}

// Rotates the ellipse point by the tilt, which sways by up to 0.055 radians either way, then moves
// it to the ring's centre. Both orbit elements need the same time, or their halves would not meet.
Vector2 TitleBackdrop::CrystalOrbit::Point(int ring, float angle, float time, float k) noexcept {
  const Ring& r = Rings[static_cast<std::size_t>(ring)];
  const float tau = r.Tilt + 0.055f * std::sin(0.3f * time + static_cast<float>(ring));
  const float c = std::cos(tau);
  const float s = std::sin(tau);
  return k * Vector2(c * r.A * std::cos(angle) + 130.0f - s * r.B * std::sin(angle),
                     c * r.B * std::sin(angle) + r.CentreY + s * r.A * std::cos(angle));
}

// Segments 0 to 23 are the front and 24 to 47 the back, so each is drawn by exactly one of the two
// orbit elements. The 0.06 shift keeps segments 0 and 24 off the zero crossing, where rounding
// would pick the side.
bool TitleBackdrop::CrystalOrbit::FrontSegment(int j) noexcept {
  return std::sin(TwoPi * static_cast<float>(j) / Segments + 0.06f) >= 0.0f;
}

void TitleBackdrop::CrystalOrbit::Paint(Painter& painter) const {
  const float k = Layout().Width / 260.0f;
  if (k <= 0.0f) return;
  const float t = _time;
  painter.Cap = platform::ui::LineCap::Round;
  for (int i = 0; i < 2; ++i) {
    const Ring& r = Rings[static_cast<std::size_t>(i)];
    const float theta = r.Start + r.Speed * t;
    for (int j = 0; j < Segments; ++j) {
      if (FrontSegment(j) != _front) continue;
      const float phi = TwoPi * static_cast<float>(j) / Segments;
      const float phiNext = TwoPi * static_cast<float>(j + 1) / Segments;
      // Angle the bead has covered since passing this segment, wrapped into one turn. The
      // subtraction is reversed for ring 1 because its Speed is negative. The trail f is 1 at the
      // bead, about 0.09 one radian behind it, and near 0 just ahead, where d approaches a full
      // turn.
      float d = i == 0 ? theta - phi : phi - theta;
      d = d - TwoPi * std::floor(d / TwoPi);
      const float f = std::exp(-2.4f * d);
      const float wave = 0.5f + 0.5f * std::sin(2.0f * phi + static_cast<float>(i));
      const float shimmer = 0.35f + 0.65f * wave * wave;
      const Vector2 a = Point(i, phi, t, k);
      const Vector2 b = Point(i, phiNext, t, k);
      painter.StrokeColor = WithAlpha(UiPalette::Ember, shimmer * (0.025f + 0.055f * f));
      painter.LineWidth = k * (3.0f + f);
      painter.BeginPath();
      painter.MoveTo(a);
      painter.LineTo(b);
      painter.Stroke();
      painter.StrokeColor = WithAlpha(UiPalette::CritText, shimmer * (0.09f + 0.27f * f));
      painter.LineWidth = k * (0.65f + 0.35f * f);
      painter.BeginPath();
      painter.MoveTo(a);
      painter.LineTo(b);
      painter.Stroke();
    }
    const bool beadFront = std::sin(theta) >= 0.0f;
    if (beadFront == _front)
      Circle(painter, Point(i, theta, t, k), 1.35f * k, WithAlpha(UiPalette::IntroGlint, 0.55f));
  }
}

// ---- banners ----

TitleBackdrop::BannerCloth::BannerCloth(float phase) : Element("title-banner"), _phase(phase) {
  AddClass("m-title-banner");
  SetPicking(PickingMode::Ignore);
  // The picture is the cloth's texture, not a flat background.
  SetPaintsPicture(true);
  OnPaint([this](Painter& painter) {
    const platform::Rect box = Layout();
    Build(box.Width, box.Height, _phase, _time, _mesh);
    PaintTextured(painter, Resolved().BackgroundImage, _mesh);
  });
}

void TitleBackdrop::BannerCloth::Tick(float time) {
  _time = time;
  MarkDirtyRepaint();
}

TitleBackdrop::Mesh TitleBackdrop::BannerCloth::Build(float width, float height, float phase,
                                                      float time) {
  Mesh mesh;
  Build(width, height, phase, time, mesh);
  return mesh;
}

void TitleBackdrop::BannerCloth::Build(float width, float height, float phase, float time,
                                       Mesh& mesh) {
  mesh.Vertices.clear();
  mesh.Indices.clear();
  if (width <= 0.0f || height <= 0.0f) return;
  mesh.Vertices.reserve(Rows * Columns);
  for (int r = 0; r < Rows; ++r) {
    const float v = static_cast<float>(r) / (Rows - 1);
    // Squaring v pins the top edge: row 0 gets no sway, billow or shading, the middle row a weight
    // of 0.25 and the hem the full amount.
    const float w = v * v;
    for (int c = 0; c < Columns; ++c) {
      const float u = static_cast<float>(c) / (Columns - 1);
      const float g = std::sin(phase + 3.2f * v + 1.05f * time);
      const float m = std::sin(phase + 5.0f * v + 1.8f * time);
      const float n = std::sin(phase + 5.0f * v + 1.4f * time);
      const float e = std::sin(4.0f * v + TwoPi * u + 1.4f * time);
      // Proportional to the width: a banner 95 pixels wide swings its hem by at most 9 + 2.5 =
      // 11.5 pixels.
      const float sway = width * w * (9.0f * g + 2.5f * m) / 95.0f;
      const float billow = w * std::sin(Pi * u) * n;
      const float shade = 1.0f - 0.07f * w * (e + 1.0f);
      const Color glint = UiPalette::IntroGlint;
      // The cloth samples an inner part of the picture, with U from 130/724 to 603/724. V is
      // flipped because it grows upwards while the rows go down.
      mesh.Vertices.push_back(MeshVertex{
          .Position = {sway + u * width + 3.0f * billow, v * height + 2.0f * billow},
          .Uv = {(130.0f + 473.0f * u) / 724.0f, 1.0f - (74.0f + 1997.0f * v) / 2172.0f},
          .Tint = {glint.r * shade, glint.g * shade, glint.b * shade, glint.a},
      });
    }
  }
  mesh.Indices.reserve((Rows - 1) * (Columns - 1) * 6);
  for (int r = 0; r < Rows - 1; ++r)
    for (int c = 0; c < Columns - 1; ++c) {
      // Two triangles per cell share a diagonal. The first cell, a = 0, gives 0, 1, 9 and 1, 10,
      // 9.
      const auto a = static_cast<std::uint32_t>(Columns * r + c);
      mesh.Indices.insert(mesh.Indices.end(),
                          {a, a + 1, a + Columns, a + 1, a + Columns + 1, a + Columns});
    }
}

// ---- stone ----

TitleBackdrop::StoneFace::StoneFace(Element& art) : Element("title-stone"), _art(&art) {
  SetPicking(PickingMode::Ignore);
  OnPaint([this](Painter& painter) {
    const platform::Rect box = Layout();
    // Paints a cut-out of the artwork's own picture over the orbits, so the rings seem to pass
    // behind the stone. Without that picture nothing is drawn. _art is not owned and must outlive
    // this element.
    PaintTextured(painter, _art->Resolved().BackgroundImage, Build(box.Width, box.Height));
  });
}

TitleBackdrop::Mesh TitleBackdrop::StoneFace::Build(float width, float height) {
  Mesh mesh;
  if (width <= 0.0f || height <= 0.0f) return mesh;
  // Position and picture coordinate come from the same point, so the cut-out lines up with an
  // artwork picture that fills the frame. (1267.5, 186) samples U = 0.758 and V = 1 - 0.198 =
  // 0.802.
  for (const Vector2 p : StonePoints)
    mesh.Vertices.push_back(MeshVertex{
        .Position = {p.x / ArtWidth * width, p.y / ArtHeight * height},
        .Uv = {p.x / ArtWidth, 1.0f - p.y / ArtHeight},
        .Tint = UiPalette::IntroGlint,
    });
  for (const auto& tri : StoneTriangles)
    mesh.Indices.insert(mesh.Indices.end(), tri.begin(), tri.end());
  return mesh;
}

// ---- the backdrop ----

TitleBackdrop::TitleBackdrop() : Element("title-art") {
  TitleArt::Register();
  AddClass("m-title-backdrop");
  SetPicking(PickingMode::Ignore);
  SetClipsChildren(true);
  auto& art = Make<Element>("title-artwork");
  _art = &art;
  art.AddClass("m-title-art");
  art.SetPicking(PickingMode::Ignore);
  art.SetStyle("position", "absolute");
  // The same point as OriginX and OriginY, written as text; change them together.
  art.SetStyle("transform-origin", "73.8% 39%");
  art.OnPaint([&art](Painter& painter) {
    // Without the sheet's picture the same art is drawn live.
    if (!HasPicture(art)) TitleArt::PaintArt(painter, art.Layout().Width, art.Layout().Height);
  });
  // The order of creation is the depth order: banners, the crystal group, the stone over it, then
  // the lights. Within the group, the crystal has to come between the back and front orbits.
  _banners[0] = &Place(art.Make<BannerCloth>(0.0f), 835.0f, 16.0f, 95.0f, 295.0f);
  _banners[1] = &Place(art.Make<BannerCloth>(2.3f), 1592.0f, 220.0f, 124.0f, 450.0f);
  // Spans the full frame so that Place's percentages hold inside it, and one translate moves the
  // orbits, crystal and motes together.
  _magic = &Place(art.Make<Element>("title-magic"), 0.0f, 0.0f, ArtWidth, ArtHeight);
  _backOrbit = &Place(_magic->Make<CrystalOrbit>(false), 1104.0f, 276.0f, 260.0f, 220.0f);
  _crystal = &Place(_magic->Make<Element>("title-crystal"), 1116.0f, 243.0f, 238.0f, 238.0f);
  _crystal->AddClass("m-title-crystal");
  _crystal->OnPaint([crystal = _crystal](Painter& painter) {
    if (!HasPicture(*crystal))
      TitleArt::PaintCrystal(painter, crystal->Layout().Width, crystal->Layout().Height);
  });
  _frontOrbit = &Place(_magic->Make<CrystalOrbit>(true), 1104.0f, 276.0f, 260.0f, 220.0f);
  _motes = &Place(_magic->Make<CrystalMotes>(), 1074.0f, 180.0f, 320.0f, 360.0f);
  _stone = &Place(art.Make<StoneFace>(art), 0.0f, 0.0f, ArtWidth, ArtHeight);
  for (int i = 0; i < LightCount; ++i) {
    const LightPlace& p = LightPlaces[static_cast<std::size_t>(i)];
    _lights[static_cast<std::size_t>(i)] =
        &Place(art.Make<SoftLight>(), p.Left, p.Top, p.Size, p.Size);
  }
  _lightOpacity.fill(0.12f);
  _lightScale.fill(1.0f);
  OnLayoutChanged([this](Element&, platform::Rect, platform::Rect) { FitArtwork(); });
}

// The larger ratio covers both directions, and the overflow is split evenly. A 1672 x 1880
// backdrop gives s = max(1, 2) = 2, so the art is 3344 x 1880 at X = -836, Y = 0.
platform::Rect TitleBackdrop::CoverRect(float width, float height) noexcept {
  const float s = std::max(width / ArtWidth, height / ArtHeight);
  const float w = ArtWidth * s;
  const float h = ArtHeight * s;
  return {(width - w) * 0.5f, (height - h) * 0.5f, w, h};
}

void TitleBackdrop::FitArtwork() {
  const platform::Rect box = Layout();
  _artRect = CoverRect(box.Width, box.Height);
  _art->SetStyle("left", std::to_string(_artRect.X) + "px");
  _art->SetStyle("top", std::to_string(_artRect.Y) + "px");
  _art->SetStyle("width", std::to_string(_artRect.Width) + "px");
  _art->SetStyle("height", std::to_string(_artRect.Height) + "px");
}

// Needed when the clock restarts: a _nextTick left from a longer run would make Tick return early
// until the time caught up. It also undoes the departure zoom.
void TitleBackdrop::ResetMotion() {
  _nextTick = 0.0f;
  _artScale = 1.0f;
  _art->SetStyle("scale", "1");
}

// The three sine weights add up to 1, so v stays in 0..1, opacity in 0.08..0.32 and scale in
// 0.94..1.08. Phases differ by index, which keeps the lights from pulsing together.
void TitleBackdrop::Breathe(int index, float time, float& opacity, float& scale) noexcept {
  if (index == 0) {
    opacity = 0.12f;
    scale = 1.0f;
    return;
  }
  const float fi = static_cast<float>(index);
  const float p = 2.13f * fi;
  const float a = std::sin(p + (0.55f + 0.035f * fi) * time);
  const float b = std::sin(0.97f * time + 1.7f * p);
  const float c = std::sin(1.43f * time + p);
  const float v = 0.5f + 0.5f * (0.6f * a + 0.25f * b + 0.15f * c);
  opacity = 0.08f + 0.24f * v;
  scale = 0.94f + 0.14f * v;
}

void TitleBackdrop::Tick(float time, float departure) {
  // Limits updates to about 30 per time unit, except during a departure, when each call is
  // applied. After a tick at 1.0, a call at 1.02 is skipped and one at 1.04 goes through.
  if (departure <= 0.0f && time < _nextTick) return;
  _nextTick = time + TickSeconds;
  // Pixels per art unit, with a floor of 0.1 for a tiny frame. At k = 2 the group drifts up to 6
  // pixels vertically.
  const float k = std::max(_artRect.Height / ArtHeight, 0.1f);
  _magicOffset = {0.8f * k * std::sin(0.55f * time), 3.0f * k * std::sin(0.85f * time)};
  _magic->SetStyle("translate", _magicOffset);
  _crystalOpacity = 0.97f + 0.03f * std::sin(0.8f * time);
  _crystal->SetStyle("opacity", _crystalOpacity);
  _backOrbit->Tick(time);
  _frontOrbit->Tick(time);
  _motes->Tick(time);
  for (int i = 0; i < LightCount; ++i) {
    const auto at = static_cast<std::size_t>(i);
    Breathe(i, time, _lightOpacity[at], _lightScale[at]);
    _lights[at]->SetStyle("opacity", _lightOpacity[at]);
    _lights[at]->SetStyle("scale", platform::Vector2(_lightScale[at]));
  }
  _banners[0]->Tick(time);
  _banners[1]->Tick(time);
  // A departure of 0.5 gives 1 + 0.085 * 0.5 = 1.0425; from 1 upwards the scale holds at 1.085.
  _artScale = 1.0f + DepartureZoom * Smooth(departure);
  _art->SetStyle("scale", platform::Vector2(_artScale));
}

}  // namespace ui

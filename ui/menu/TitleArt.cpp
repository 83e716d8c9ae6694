/*
 * Paints three pictures as coloured triangles and paths, and registers each as a texture made on
 * demand. Register passes every painter to RegisterOne, whose loader runs it against a Bake:
 * geometry gathers in a mesh, and each layer break rasterises that mesh and empties it. Called
 * directly, the same painters draw into the caller's Painter, with the caller's break or none.
 * Brush turns fixed art units into the box's own units, so one set of coordinates serves all
 * sizes. The painters change the Painter's colours, line width and, in one case, cap without
 * restoring them.
 */
#include "ui/menu/TitleArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/assets/Assets.h"
#include "platform/assets/Rasteriser.h"
#include "platform/ui/paint/MeshWriter.h"
#include "platform/ui/paint/Painter.h"
#include "presentation/kit/UiPalette.h"
#include "ui/menu/TitleBackdrop.h"

namespace ui::TitleArt {

using platform::Color;
using platform::Vector2;
using platform::ui::MeshWriter;
using platform::ui::Painter;
using presentation::UiPalette;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

// The clamp matters to Stone, where a vertex outside the measured range would otherwise push the
// colour past its end points.
Color Mix(Color a, Color b, float t) noexcept { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Replaces the alpha and does not multiply it, so a colour that was already translucent loses its
// old value.
Color Alpha(Color c, float a) noexcept {
  c.a = a;
  return c;
}

// Places art units of a w x h box and breaks between layers.
struct Brush {
  Painter& P;
  // Box units per art unit. A 1254-wide bake of the 1672-wide artwork gives 0.75, so a radius of
  // 30 becomes 22.5.
  float Sx, Sy;
  LayerBreak Layer;
  void* Context;
  Vector2 At(float x, float y) const noexcept { return {x * Sx, y * Sy}; }
  // A null callback is allowed and makes this a no-op, which is how the painters run with their
  // default arguments.
  void Break() const {
    if (Layer != nullptr) Layer(Context);
  }
  MeshWriter& Out() const noexcept { return P.Output(); }

  // A band from y0 to y1 across the box, top colour to bottom colour.
  void Band(float x0, float x1, float y0, float y1, Color top, Color bottom) const {
    // Corners run clockwise from the top left, and both triangles share the diagonal a-c. Colour
    // varies only from top to bottom because each row's two vertices have the same one.
    MeshWriter& out = Out();
    const auto a = out.Vertex(At(x0, y0), top);
    const auto b = out.Vertex(At(x1, y0), top);
    const auto c = out.Vertex(At(x1, y1), bottom);
    const auto d = out.Vertex(At(x0, y1), bottom);
    out.Triangle(a, b, c);
    out.Triangle(a, c, d);
  }
  // A soft ellipse: the centre colour falling to nothing at the rim.
  void Glow(Vector2 centre, float rx, float ry, Color colour) const {
    MeshWriter& out = Out();
    constexpr int Rim = 32;
    const auto mid = out.Vertex(At(centre.x, centre.y), colour);
    // Taken after the centre vertex is added, so it is the index of the first rim vertex; taken
    // earlier, every triangle would be off by one.
    const std::uint32_t first = out.VertexCount();
    for (int i = 0; i < Rim; ++i) {
      const float a = 2.0f * Pi * static_cast<float>(i) / Rim;
      // The rim keeps the centre's colour and loses only its alpha, so the glow fades out without
      // shifting towards another colour. Going through At stretches the ellipse with the box.
      out.Vertex(At(centre.x + rx * std::cos(a), centre.y + ry * std::sin(a)), Alpha(colour, 0.0f));
    }
    // The remainder closes the fan: at i = 31 the triangle joins rim vertex 31 to rim vertex 0.
    for (int i = 0; i < Rim; ++i)
      out.Triangle(mid, first + static_cast<std::uint32_t>(i),
                   first + static_cast<std::uint32_t>((i + 1) % Rim));
  }
  template <std::size_t N>
  void Shape(const std::array<Vector2, N>& points, Color colour) const {
    // Needs at least one point, since points[0] is read unconditionally. The fill colour stays set
    // afterwards.
    P.FillColor = colour;
    P.BeginPath();
    P.MoveTo(At(points[0].x, points[0].y));
    for (std::size_t i = 1; i < N; ++i) P.LineTo(At(points[i].x, points[i].y));
    P.ClosePath();
    P.Fill();
  }
  void Disc(Vector2 centre, float radius, Color colour) const {
    P.FillColor = colour;
    P.BeginPath();
    // The radius uses the horizontal scale alone, so a disc stays round in a box of other
    // proportions while its centre still moves with both scales.
    P.Arc(At(centre.x, centre.y), radius * Sx, 0.0f, 2.0f * Pi);
    P.ClosePath();
    P.Fill();
  }
  void Line(Vector2 a, Vector2 b, float width, Color colour) const {
    P.StrokeColor = colour;
    // Width also follows the horizontal scale only. The cap is not set here, so a line takes
    // whatever cap the painter has at that moment.
    P.LineWidth = width * Sx;
    P.BeginPath();
    P.MoveTo(At(a.x, a.y));
    P.LineTo(At(b.x, b.y));
    P.Stroke();
  }
};

// Repeatable noise from 0 up to 1: the same i and salt give the same value, so a repaint puts the
// stars in the same places. Different salts give one star unrelated values for position, size and
// brightness.
float Hash(int i, int salt) noexcept {
  const float s = std::sin(static_cast<float>(i) * 12.9898f + static_cast<float>(salt) * 78.233f);
  const float v = s * 43758.5453f;
  // Subtracting the floor also handles negative values: -2.25 gives -2.25 + 3 = 0.75.
  return v - std::floor(v);
}

// The stone pillar in the artwork's own triangulation, lit on the side that
// faces the crystal.
void Stone(const Brush& b, float w, float h) {
  // The mesh is built for the box size, so its positions are already in box units and go to the
  // writer without At.
  const ui::TitleBackdrop::Mesh stone = ui::TitleBackdrop::StoneFace::Build(w, h);
  const Color lit = UiPalette::Hex(0x9C7452);
  const Color mid = UiPalette::Hex(0x4B3F49);
  const Color dark = UiPalette::Hex(0x221D29);
  MeshWriter& out = b.Out();
  // The writer may already hold vertices when no break empties it, so the stone's own indices have
  // to be offset by this count.
  const std::uint32_t first = out.VertexCount();
  for (const auto& v : stone.Vertices) {
    // Back to art units, because the shading limits below are given in them.
    const float x = v.Position.x / b.Sx;
    const float y = v.Position.y / b.Sy;
    // 0 at x = 1247.5, the edge facing the crystal, and 1 at x = 1389; down likewise runs from 0
    // at y = 186 to 1 at y = 576.5.
    const float across = (x - 1247.5f) / 141.5f;
    const float down = (y - 186.0f) / 390.5f;
    // Two ramps that meet in mid at 0.45, so there is no step in colour. At across = 0.225 the
    // stone is halfway from lit to mid.
    Color c =
        across < 0.45f ? Mix(lit, mid, across / 0.45f) : Mix(mid, dark, (across - 0.45f) / 0.55f);
    c = Mix(c, dark, 0.35f * down);
    out.Vertex(v.Position, c);
  }
  // Testing i + 2 skips an incomplete last triple and copes with an empty mesh, where size() - 2
  // would wrap round.
  for (std::size_t i = 0; i + 2 < stone.Indices.size(); i += 3)
    out.Triangle(first + stone.Indices[i], first + stone.Indices[i + 1],
                 first + stone.Indices[i + 2]);
  b.Break();
  // Cracks and the crystal's rim light on the near edge.
  const Color crack = Alpha(UiPalette::Hex(0x16121C), 0.8f);
  b.Line({1292, 232}, {1308, 296}, 2.5f, crack);
  b.Line({1308, 296}, {1298, 338}, 2.0f, crack);
  b.Line({1322, 410}, {1346, 468}, 2.5f, crack);
  b.Line({1300, 500}, {1334, 530}, 2.0f, crack);
  // An open outline from the foot of the near edge up to its top; the brighter stroke after the
  // loop carries on from its last point.
  const std::array<Vector2, 8> rim{{{1275.5f, 558.5f},
                                    {1275.5f, 480.0f},
                                    {1283.5f, 441.0f},
                                    {1284.5f, 384.0f},
                                    {1286.0f, 308.5f},
                                    {1257.0f, 275.0f},
                                    {1247.5f, 256.5f},
                                    {1252.0f, 194.0f}}};
  for (std::size_t i = 0; i + 1 < rim.size(); ++i)
    b.Line(rim[i], rim[i + 1], 3.0f, Alpha(UiPalette::Ember, 0.55f));
  b.Line({1252.0f, 194.0f}, {1267.5f, 186.0f}, 3.0f, Alpha(UiPalette::CritText, 0.6f));
  b.Break();
}

}  // namespace

void PaintArt(Painter& painter, float w, float h, LayerBreak layer, void* context) {
  // An empty box would give a zero scale, by which Stone later divides.
  if (w <= 0.0f || h <= 0.0f) return;
  const Brush b{painter, w / TitleBackdrop::ArtWidth, h / TitleBackdrop::ArtHeight, layer, context};
  constexpr float W = TitleBackdrop::ArtWidth;
  constexpr float H = TitleBackdrop::ArtHeight;
  // Night sky, warming towards the horizon.
  b.Band(0, W, 0, 430, UiPalette::Hex(0x090C1B), UiPalette::Hex(0x1B1934));
  // Starts with the colour the upper band ends in, so the seam at 430 does not show.
  b.Band(0, W, 430, 700, UiPalette::Hex(0x1B1934), UiPalette::Hex(0x4A2D3A));
  b.Break();
  for (int i = 0; i < 90; ++i) {
    // Multiplying the height value by itself crowds the stars towards the top: 0.5 gives 130 units
    // down instead of 260.
    const Vector2 at{Hash(i, 1) * W, Hash(i, 2) * Hash(i, 2) * 520.0f};
    const float r = 0.8f + 1.4f * Hash(i, 3);
    // Every seventh star, 13 of the 90, takes the warmer colour. Alpha runs from 0.35 to 0.9.
    b.Disc(at, r,
           Alpha(i % 7 == 0 ? UiPalette::CritText : UiPalette::Bone, 0.35f + 0.55f * Hash(i, 4)));
  }
  b.Break();
  b.Glow({360, 150}, 120, 120, Alpha(UiPalette::Bone, 0.16f));
  b.Break();
  b.Disc({360, 150}, 30, UiPalette::Hex(0xE9E0CC, 0.92f));
  b.Break();
  b.Disc({350, 142}, 8, UiPalette::Hex(0xB8AE9C, 0.5f));
  b.Disc({371, 163}, 5, UiPalette::Hex(0xB8AE9C, 0.45f));
  b.Break();
  // The crystal's light over the courtyard.
  b.Glow({1235, 362}, 560, 430, Alpha(UiPalette::Ember, 0.30f));
  b.Break();
  b.Shape(std::array<Vector2, 11>{{{0, 590},
                                   {150, 540},
                                   {330, 575},
                                   {520, 500},
                                   {700, 560},
                                   {880, 520},
                                   {1060, 575},
                                   {1450, 530},
                                   {1672, 560},
                                   {1672, 700},
                                   {0, 700}}},
          UiPalette::Hex(0x2A2239));
  b.Break();
  // The nearer ridge reaches down to 740, and the floor painted next covers it from 700, so no gap
  // opens between them.
  b.Shape(std::array<Vector2, 9>{{{0, 660},
                                  {220, 620},
                                  {460, 665},
                                  {700, 612},
                                  {960, 660},
                                  {1240, 625},
                                  {1672, 650},
                                  {1672, 740},
                                  {0, 740}}},
          UiPalette::Hex(0x1B1626));
  b.Break();
  // The courtyard floor with the crystal's pool of light.
  b.Band(0, W, 700, H, UiPalette::Hex(0x211A26), UiPalette::Hex(0x0A080D));
  b.Break();
  b.Glow({1235, 720}, 420, 80, Alpha(UiPalette::Ember, 0.22f));
  b.Break();
  for (int i = 0; i < 6; ++i) {
    const float y = 760.0f + 30.0f * static_cast<float>(i);
    b.Line({0, y}, {W, y + 6.0f}, 1.5f, Alpha(UiPalette::StoneHi, 0.05f));
  }
  b.Break();
  // A ruined arch on the left and a broken column.
  const Color ruin = UiPalette::Hex(0x141019);
  // The three ruin shapes share one opaque colour, so their order does not matter and they need no
  // break between them.
  b.Shape(std::array<Vector2, 4>{{{110, 330}, {185, 330}, {190, 780}, {105, 780}}}, ruin);
  b.Shape(std::array<Vector2, 4>{{{430, 330}, {505, 330}, {510, 780}, {425, 780}}}, ruin);
  b.Shape(
      std::array<Vector2, 6>{
          {{640, 470}, {690, 455}, {705, 500}, {712, 780}, {632, 780}, {636, 520}}},
      ruin);
  b.Break();
  // Flat ends keep the arch's stroke from bulging into the pillars' sides. The setting stays, so
  // the lines in Stone use it too.
  painter.Cap = platform::ui::LineCap::Butt;
  painter.StrokeColor = ruin;
  painter.LineWidth = 62.0f * b.Sx;
  painter.BeginPath();
  // With y pointing down, Pi to 2 Pi passes over the top. The ends land at x = 147.5 and 467.5,
  // the middles of the two pillar tops, and at y = 340, 10 units below those tops, so arch and
  // pillars overlap.
  painter.Arc(b.At(307.5f, 340.0f), 160.0f * b.Sx, Pi, 2.0f * Pi);
  painter.Stroke();
  b.Break();
  // Beams the banners hang from.
  const Color beam = UiPalette::Hex(0x2E2633);
  b.Shape(std::array<Vector2, 4>{{{790, 4}, {975, 4}, {975, 18}, {790, 18}}}, beam);
  b.Shape(std::array<Vector2, 4>{{{1560, 206}, {1672, 206}, {1672, 222}, {1560, 222}}}, beam);
  b.Shape(std::array<Vector2, 4>{{{1560, 222}, {1576, 222}, {1580, 940}, {1556, 940}}}, beam);
  b.Break();
  // Last, so the pillar covers everything behind it.
  Stone(b, w, h);
}

void PaintBanner(Painter& painter, float w, float h, LayerBreak layer, void* context) {
  if (w <= 0.0f || h <= 0.0f) return;
  // In the banner's own pixels of a 724 x 2172 layout.
  const Brush b{painter, w / 724.0f, h / 2172.0f, layer, context};
  constexpr float X0 = 130.0f, X1 = 603.0f, Y0 = 74.0f, Y1 = 2071.0f;
  constexpr float Mid = (X0 + X1) * 0.5f;
  // Depth of the notch in the lower edge: its tip is at 2071 - 230 = 1841.
  constexpr float Tail = 230.0f;
  MeshWriter& out = b.Out();
  const Color top = UiPalette::Hex(0x8C2A27);
  const Color bottom = UiPalette::Hex(0x45101A);
  const auto p0 = out.Vertex(b.At(X0, Y0), top);
  const auto p1 = out.Vertex(b.At(X1, Y0), top);
  const auto p2 = out.Vertex(b.At(X1, Y1), bottom);
  const auto p3 = out.Vertex(b.At(Mid, Y1 - Tail), Mix(top, bottom, 0.85f));
  const auto p4 = out.Vertex(b.At(X0, Y1), bottom);
  // A fan from a top corner stays inside the cloth despite the notch. Started from a lower corner,
  // it would fill the notch in.
  out.Triangle(p0, p1, p2);
  out.Triangle(p0, p2, p3);
  out.Triangle(p0, p3, p4);
  b.Break();
  // The gold edging, inset from the cloth's outline.
  const Color gold = Alpha(UiPalette::Ember, 0.9f);
  constexpr float In = 34.0f;
  // The first point is repeated at the end, so the loop over neighbouring pairs also draws the
  // closing side.
  const std::array<Vector2, 6> edge{{{X0 + In, Y0 + 70},
                                     {X1 - In, Y0 + 70},
                                     {X1 - In, Y1 - 60},
                                     {Mid, Y1 - Tail - 50},
                                     {X0 + In, Y1 - 60},
                                     {X0 + In, Y0 + 70}}};
  for (std::size_t i = 0; i + 1 < edge.size(); ++i) b.Line(edge[i], edge[i + 1], 14.0f, gold);
  b.Break();
  // The rod at the top and a band beneath it.
  b.Band(X0, X1, Y0, Y0 + 48, UiPalette::Hex(0x3A2A1E), UiPalette::Hex(0x1E150F));
  b.Band(X0 + In, X1 - In, Y0 + 150, Y0 + 176, gold, Alpha(UiPalette::Hex(0xA8661E), 0.9f));
  b.Break();
  // The sigil: the crystal within a ring.
  const Vector2 sigil{Mid, 640.0f};
  b.Glow(sigil, 200, 200, Alpha(UiPalette::CritText, 0.25f));
  b.Break();
  // The ring is stroked on the painter directly, as Brush has only filled circles; width and
  // radius therefore need scaling by hand.
  painter.StrokeColor = gold;
  painter.LineWidth = 16.0f * b.Sx;
  painter.BeginPath();
  painter.Arc(b.At(sigil.x, sigil.y), 150.0f * b.Sx, 0.0f, 2.0f * Pi);
  painter.ClosePath();
  painter.Stroke();
  b.Break();
  b.Shape(
      std::array<Vector2, 4>{
          {{Mid, sigil.y - 120}, {Mid + 62, sigil.y}, {Mid, sigil.y + 120}, {Mid - 62, sigil.y}}},
      UiPalette::CritText);
  b.Break();
  // The upper right quarter of the crystal, translucent, so it needs the break before it to blend
  // over the amber.
  b.Shape(std::array<Vector2, 3>{{{Mid, sigil.y - 120}, {Mid + 62, sigil.y}, {Mid, sigil.y}}},
          Alpha(UiPalette::Bone, 0.7f));
  b.Break();
  // Folds down the cloth.
  for (int i = 1; i < 4; ++i) {
    // Folds at the quarter points 248.25, 366.5 and 484.75. They end at 1771, above the notch at
    // 1841, so the middle one stays on the cloth.
    const float x = X0 + (X1 - X0) * static_cast<float>(i) / 4.0f;
    b.Line({x, Y0 + 220}, {x, Y1 - 300}, 10.0f, Alpha(UiPalette::Hex(0x1A0608), 0.25f));
  }
  b.Break();
}

void PaintCrystal(Painter& painter, float w, float h, LayerBreak layer, void* context) {
  if (w <= 0.0f || h <= 0.0f) return;
  // Laid out in a 100 x 100 square; the 256-pixel bake scales it by 2.56.
  const Brush b{painter, w / 100.0f, h / 100.0f, layer, context};
  b.Glow({50, 47}, 50, 50, Alpha(UiPalette::Ember, 0.45f));
  b.Break();
  const std::array<Vector2, 6> rim{{{50, 7}, {71, 31}, {65, 70}, {50, 93}, {35, 70}, {29, 31}}};
  const Vector2 centre{50, 45};
  const Color bright = UiPalette::CritText;
  const Color deep = UiPalette::Hex(0x7E3C0C);
  // One brightness for each facet, where facet i spans rim[i] to rim[i + 1]. The upper left facet,
  // index 5, is brightest and the lower right one, index 2, darkest.
  const std::array<float, 6> light{0.95f, 0.5f, 0.22f, 0.35f, 0.62f, 1.0f};
  MeshWriter& out = b.Out();
  const auto mid = out.Vertex(b.At(centre.x, centre.y), Alpha(UiPalette::Bone, 0.97f));
  for (std::size_t i = 0; i < rim.size(); ++i) {
    const std::size_t j = (i + 1) % rim.size();
    // Each facet adds its own pair of rim vertices. Shared ones would blend neighbouring facets
    // and lose the hard edges: facet 0 ends at 0.95 x 0.7 = 0.665, while facet 1 starts from the
    // same point at 0.5.
    const auto p = out.Vertex(b.At(rim[i].x, rim[i].y), Mix(deep, bright, light[i]));
    const auto q = out.Vertex(b.At(rim[j].x, rim[j].y), Mix(deep, bright, light[i] * 0.7f));
    out.Triangle(mid, p, q);
  }
  b.Break();
  b.Glow(centre, 14, 16, Alpha(UiPalette::IntroGlint, 0.85f));
  b.Break();
  for (const Vector2 p : rim) b.Line(centre, p, 0.6f, Alpha(UiPalette::Bone, 0.28f));
  for (std::size_t i = 0; i < rim.size(); ++i)
    b.Line(rim[i], rim[(i + 1) % rim.size()], 1.1f, Alpha(UiPalette::Bone, 0.6f));
  b.Break();
  b.Line({40, 22}, {44, 30}, 1.4f, Alpha(UiPalette::IntroGlint, 0.9f));
  b.Break();
}

namespace {

struct Bake {
  MeshWriter Mesh;
  platform::Rasteriser Canvas;
  Bake(int w, int h) : Canvas(w, h) {}
  // Static with an untyped context so that it fits LayerBreak; the context has to be the Bake
  // itself.
  static void Flush(void* context) {
    auto* self = static_cast<Bake*>(context);
    if (!self->Mesh.Indices().empty()) self->Mesh.Bake(self->Canvas);
    // Without this, each flush would rasterise the earlier layers again and translucent ones would
    // build up. It also means that vertex indices taken before a break are not to be used after
    // it.
    self->Mesh.Clear();
  }
};

template <class Paint>
void RegisterOne(std::string_view name, int w, int h, Paint paint) {
  const std::string asset(name);
  // A texture already registered under this name is kept, which makes repeated calls harmless.
  if (platform::Assets::Has(platform::AssetKind::Texture, asset)) return;
  // Captures by value, because the loader can run long after this function's locals are gone.
  platform::Assets::Register<platform::Texture>(asset, [asset, w, h, paint] {
    // Declared before the painter, which writes into its mesh and so must not outlive it.
    Bake bake(w, h);
    Painter painter(bake.Mesh);
    paint(painter, static_cast<float>(w), static_cast<float>(h), &Bake::Flush,
          static_cast<void*>(&bake));
    // Catches geometry left after a painter's last break. The three painters here end with one, so
    // the mesh is then empty and nothing is drawn twice.
    Bake::Flush(&bake);
    return std::static_pointer_cast<platform::Texture>(bake.Canvas.ToTexture(asset));
  });
}

}  // namespace

void Register() {
  // These are this namespace's pixel sizes, not the TitleBackdrop ones that PaintArt divides by:
  // 1254 / 1672 and 705 / 940 both give 0.75, so circles and strokes keep their proportions.
  RegisterOne(ArtPicture, ArtWidth, ArtHeight, &PaintArt);
  RegisterOne(BannerPicture, BannerWidth, BannerHeight, &PaintBanner);
  RegisterOne(CrystalPicture, CrystalSize, CrystalSize, &PaintCrystal);
}

}  // namespace ui::TitleArt

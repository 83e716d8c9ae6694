/*
 * Turns lines of points into flat ribbon meshes and makes the textures and materials they are
 * drawn with. Builder gathers ribbons in its lists, and To trades those lists with a mesh, so
 * Clear must come before the next refill. Mesh and textures agree that u runs across a ribbon from
 * edge to edge and v along its length. Textures and materials are made once and shared, while Tint
 * and Paint vary the colour per renderer through property blocks.
 */
#include "presentation/bosses/forge/CrackRibbons.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <glm/common.hpp>

#include "platform/assets/Assets.h"
#include "presentation/enemies/hazards/HazardView.h"
#include "presentation/looks/EffectLibrary.h"

namespace presentation {

using platform::Color;
using platform::Vector2;
using platform::Vector3;

namespace {

// Raw fixed-point values count 2^32 to the unit, so a raw 6442450944 is 1.5.
constexpr double Unit = 4294967296.0;
// Limits on squared lengths: a segment shorter than about 0.0001 has no usable direction, and two
// unit directions whose sum is shorter than about 0.001 are taken as a reversal.
constexpr double TinySquared = 42.0 / Unit;
constexpr double CancelSquared = 4294.0 / Unit;
constexpr float Pi = 3.14159265f;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }
float Ease(float t) noexcept { return t * t * (3.0f - 2.0f * t); }
// A tent across the ribbon: 0 at both edges, 1 in the middle.
float Centre(float u) noexcept { return 1.0f - std::abs(2.0f * u - 1.0f); }

struct D2 {
  double x = 0.0, y = 0.0;
};

D2 Of(sim::Vec2 v) noexcept {
  return {static_cast<double>(v.X.Raw) / Unit, static_cast<double>(v.Y.Raw) / Unit};
}
D2 Minus(D2 a, D2 b) noexcept { return {a.x - b.x, a.y - b.y}; }
double Squared(D2 a) noexcept { return a.x * a.x + a.y * a.y; }
D2 Unit2(D2 a) noexcept {
  const double l = std::sqrt(Squared(a));
  return l > 0.0 ? D2{a.x / l, a.y / l} : D2{};
}

// The chain point's tangent and its cosine to the incoming direction.
void Tangent(D2 in, D2 out, D2& tangent, double& miter) noexcept {
  // A segment too short to point anywhere borrows its neighbour's direction, so a repeated point
  // does not kink the ribbon.
  const D2 dIn = Squared(in) > TinySquared ? Unit2(in) : Unit2(out);
  const D2 dOut = Squared(out) > TinySquared ? Unit2(out) : dIn;
  const D2 sum{dIn.x + dOut.x, dIn.y + dOut.y};
  // On a full reversal the two directions cancel and their sum means nothing, so the incoming one
  // is kept. Otherwise the cosine is that of half the turn: 0.707 for a right angle.
  tangent = Squared(sum) < CancelSquared ? dIn : Unit2(sum);
  miter = tangent.x * dIn.x + tangent.y * dIn.y;
}

// Knuth's subtractive generator: the glint specks look the same every run.
class Subtractive {
 public:
  explicit Subtractive(int seed) {
    int mj = 161803398 - std::abs(seed);
    _state[55] = mj;
    int mk = 1;
    for (int i = 1; i < 55; ++i) {
      // 21 and 55 share no factor, so the steps land on each of 1 to 54 once; entry 0 is left out
      // throughout.
      const auto ii = static_cast<std::size_t>((21 * i) % 55);
      _state[ii] = mk;
      mk = mj - mk;
      if (mk < 0) mk += INT_MAX;
      mj = _state[ii];
    }
    for (int k = 1; k < 5; ++k)
      for (std::size_t i = 1; i < 56; ++i) {
        _state[i] -= _state[1 + (i + 30) % 55];
        if (_state[i] < 0) _state[i] += INT_MAX;
      }
  }
  double Next() {
    if (++_next >= 56) _next = 1;
    if (++_nextP >= 56) _nextP = 1;
    int v = _state[_next] - _state[_nextP];
    // Keeps the result below 1.
    if (v == INT_MAX) --v;
    if (v < 0) v += INT_MAX;
    _state[_next] = v;
    return v * (1.0 / INT_MAX);
  }

 private:
  std::array<int, 56> _state{};
  std::size_t _next = 0;
  std::size_t _nextP = 21;
};

platform::TexturePtr Make(const char* name, int w, int h, Color (*pixel)(float u, float v)) {
  auto texture = std::make_shared<platform::Texture2D>(name, w, h);
  texture->SetFilter(platform::FilterMode::Bilinear);
  // The platform wraps both ways alike; rows repeat along the ribbon and
  // the ribbon's edges are transparent, so a repeat across costs nothing.
  texture->SetWrap(platform::WrapMode::Repeat);
  for (int i = 0; i < h; ++i)
    for (int j = 0; j < w; ++j)
      texture->SetPixel(j, i,
                        pixel((static_cast<float>(j) + 0.5f) / static_cast<float>(w),
                              (static_cast<float>(i) + 0.5f) / static_cast<float>(h)));
  return texture;
}

Color BandPixel(float u, float) {
  // The floor of 0.3 fills the band between its two edge lines; the rim has no floor and shows the
  // lines alone.
  return {0.0f, 0.0f, 0.0f, std::max(CrackRibbons::BandEdge(u), 0.3f)};
}
Color RimPixel(float u, float) { return {0.0f, 0.0f, 0.0f, CrackRibbons::BandEdge(u)}; }
Color SeamPixel(float u, float) { return {std::pow(Clamp01(Centre(u)), 1.15f), 1.0f, 0.0f, 1.0f}; }
Color CharPixel(float u, float v) {
  // The waves make 3 and 7 whole turns over v, so the ragged edge meets itself where the texture
  // repeats.
  const float wave =
      Centre(u) + 0.12f * std::sin(6.0f * Pi * v) + 0.07f * std::sin(14.0f * Pi * v + 1.3f);
  return {0.0f, 0.0f, 0.0f, Clamp01(Ease(Clamp01(1.6f * Clamp01(wave))))};
}
Color GlintPixel(float u, float v) {
  // One of the 64 specks per row of the 64-row texture; the clamp keeps v = 1 inside the table.
  const int row = std::clamp(static_cast<int>(std::floor(64.0f * v)), 0, 63);
  return {Clamp01(1.0f - 1.4f * std::abs(2.0f * u - 1.0f)) *
              CrackRibbons::Specks()[static_cast<std::size_t>(row)],
          0.45f, 0.0f, 1.0f};
}

platform::MaterialPtr Find(const std::string& name) {
  if (name.empty() || !platform::Assets::Has(platform::AssetKind::Material, name)) return nullptr;
  return platform::Assets::Find<platform::Material>(name);
}

void SetIf(platform::Material& m, const char* name, float value) {
  // A material without the property is left as it is.
  if (m.HasProperty(name)) m.SetFloat(name, value);
}

platform::MaterialPtr Copy(const platform::MaterialPtr& from, const char* name, int queue,
                           const char* texture) {
  // Works on a copy, so the queue, texture and values set here do not reach the source material.
  auto made = std::make_shared<platform::Material>(*from);
  made->SetName(name);
  made->SetQueue(queue);
  if (made->HasProperty("_MainTex")) made->SetTexture("_MainTex", CrackRibbons::Texture(texture));
  // Tiling goes back to one to one because the mesh's own v already sets the repeat.
  if (made->HasProperty("_MainTex_ST"))
    made->SetVector("_MainTex_ST", platform::Vector4(1.0f, 1.0f, 0.0f, 0.0f));
  return made;
}

platform::MaterialPtr Crusted(const platform::MaterialPtr& crust, const char* name, int queue,
                              const char* texture) {
  auto made = Copy(crust, name, queue, texture);
  // Stills the crust: its glow, flow and drift are set to zero where it has them.
  SetIf(*made, "_Glow", 0.0f);
  SetIf(*made, "_Flow", 0.0f);
  if (made->HasProperty("_Drift")) made->SetVector("_Drift", platform::Vector4(0.0f));
  return made;
}

platform::MaterialPtr Glowing(const platform::MaterialPtr& glow, const char* name,
                              const char* texture, float intensity) {
  auto made = Copy(glow, name, 2988, texture);
  SetIf(*made, "_Intensity", intensity);
  SetIf(*made, "_Cooled", 1.0f);
  return made;
}

}  // namespace

float CrackRibbons::BandEdge(float u) noexcept {
  // Peaks where Centre is 0.12, at u = 0.06 and 0.94, and fades out 0.07 to either side. At u =
  // 0.08 Centre is 0.16, which gives 1 - 0.04 / 0.07 = 0.43.
  return Clamp01(1.0f - std::abs(Centre(u) - 0.12f) / 0.07f);
}

const std::array<float, 64>& CrackRibbons::Specks() {
  static const std::array<float, 64> specks = [] {
    std::array<float, 64> out{};
    Subtractive rng(SpeckSeed);
    // About 22 in 100 specks are bright, from 0.55 up to 1, and the rest stay at 0.06. A bright
    // speck draws a second number, so changing the threshold shifts the specks after it too.
    for (float& s : out)
      s = rng.Next() < 0.22 ? 0.55f + 0.45f * static_cast<float>(rng.Next()) : 0.06f;
    return out;
  }();
  return specks;
}

// The first call makes all five textures; an unknown name gives null.
platform::TexturePtr CrackRibbons::Texture(const char* name) {
  static const platform::TexturePtr band = Make("BlastBand", 64, 2, BandPixel);
  static const platform::TexturePtr rim = Make("BlastBandRim", 64, 2, RimPixel);
  static const platform::TexturePtr seam = Make("MoltenSeam", 64, 2, SeamPixel);
  static const platform::TexturePtr fissure = Make("CharFissure", 64, 64, CharPixel);
  static const platform::TexturePtr glints = Make("EmberGlints", 16, 64, GlintPixel);
  for (const platform::TexturePtr* t : {&band, &rim, &seam, &fissure, &glints})
    if ((*t)->Name() == name) return *t;
  return nullptr;
}

CrackRibbons::Materials CrackRibbons::For(const EffectLibrary* effects) {
  // Kept across calls. The crust and glow halves are filled separately, and a half whose source
  // material was not found is tried again on the next call. Once made, a half no longer depends on
  // the library passed in.
  static Materials made;
  if (effects == nullptr) return {};
  if (made.Band == nullptr)
    if (const platform::MaterialPtr crust = Find(effects->LavaCrust)) {
      made.Band = Crusted(crust, "BlastBand (run time)", 2984, "BlastBand");
      made.BandRim = Crusted(crust, "BlastBandRim (run time)", 3010, "BlastBandRim");
      made.Char = Crusted(crust, "CharFissure (run time)", 2985, "CharFissure");
      if (made.Char->HasProperty("_Color"))
        made.Char->SetColor("_Color", Color(0.17f, 0.12f, 0.1f, 1.0f));
      if (made.Char->HasProperty("_Char"))
        made.Char->SetColor("_Char", Color(0.015f, 0.01f, 0.008f, 1.0f));
      made.Molten = HazardView::MoltenMaterial(crust);
    }
  if (made.Seam == nullptr)
    if (const platform::MaterialPtr glow = Find(effects->LavaGlow)) {
      made.Seam = Glowing(glow, "MoltenSeamGlow (run time)", "MoltenSeam", 2.4f);
      made.Glints = Glowing(glow, "EmberGlints (run time)", "EmberGlints", 1.6f);
    }
  return made;
}

float CrackRibbons::Miter(sim::Vec2 before, sim::Vec2 at, sim::Vec2 after) {
  D2 tangent;
  double m = 1.0;
  // Uses the same tangent rule as Builder::Add, so it gives the cosine by which a corner there is
  // widened.
  Tangent(Minus(Of(at), Of(before)), Minus(Of(after), Of(at)), tangent, m);
  return static_cast<float>(m);
}

void CrackRibbons::Builder::Add(std::span<const sim::Vec2> points, std::span<const float> halves,
                                std::span<const float> alphas) {
  // Uneven spans are cut to the shortest, and a single point draws nothing.
  const std::size_t n = std::min({points.size(), halves.size(), alphas.size()});
  if (n < 2) return;
  const auto base = static_cast<std::uint32_t>(_vertices.size());
  double along = 0.0;
  for (std::size_t k = 0; k < n; ++k) {
    const D2 p = Of(points[k]);
    // An end point uses its one segment as both incoming and outgoing, so the ribbon is cut square
    // there.
    const D2 in = k == 0 ? Minus(Of(points[1]), Of(points[0])) : Minus(p, Of(points[k - 1]));
    const D2 out = k + 1 == n ? in : Minus(Of(points[k + 1]), p);
    D2 tangent;
    double m = 1.0;
    Tangent(in, out, tangent, m);
    if (k > 0) along += std::sqrt(Squared(in));
    const float h = std::max(halves[k], 0.01f);
    const float s = std::min(h, EdgeSoft);
    const float a = Clamp01(alphas[k]);
    // Corners are pushed out to keep the ribbon's width: 1 / 0.707 = 1.41 at a right angle. The
    // limit of 2 stops a sharp turn from growing a long spike.
    const double widen = 1.0 / std::max(m, 0.5);
    // Four vertices across: a clear outer pair and a filled inner pair, with the soft edge between
    // them. For h = 0.3 and s = 0.1 they lie at -0.4, -0.2, 0.2 and 0.4 with u at 0, 0.25, 0.75
    // and 1. Since s never exceeds h, the inner pair can meet but not cross.
    const std::array<float, 4> offsets{-(h + s), -(h - s), h - s, h + s};
    const std::array<float, 4> us{0.0f, s / (h + s), h / (h + s), 1.0f};
    // Rounds alpha down to a whole step of 255: 0.5 becomes 127 / 255.
    const float inner = std::floor(a * 255.0f) / 255.0f;
    for (std::size_t j = 0; j < 4; ++j) {
      const double o = static_cast<double>(offsets[j]) * widen;
      // The ribbon lies in the plane y = 0, with the points' second coordinate as z; the offset
      // runs along the tangent turned by a right angle.
      _vertices.emplace_back(static_cast<float>(p.x - tangent.y * o), 0.0f,
                             static_cast<float>(p.y + tangent.x * o));
      _colours.emplace_back(1.0f, 1.0f, 1.0f, j == 0 || j == 3 ? 0.0f : inner);
      // Half the distance walked, so the texture repeats every 2 units however the points are
      // spaced.
      _uvs.emplace_back(us[j], static_cast<float>(along * 0.5));
    }
  }
  for (std::uint32_t k = 0; k + 1 < n; ++k)
    for (std::uint32_t j = 0; j < 3; ++j) {
      // Three quads per segment join this point's four vertices to the next point's. Counting from
      // `base` keeps ribbons added earlier in the lists unjoined to this one.
      const std::uint32_t v = base + 4 * k + j;
      _triangles.insert(_triangles.end(), {v, v + 4, v + 1, v + 1, v + 4, v + 5});
    }
}

void CrackRibbons::Builder::Clear() noexcept {
  _vertices.clear();
  _colours.clear();
  _uvs.clear();
  _triangles.clear();
}

void CrackRibbons::Builder::Reserve(platform::Mesh& mesh, std::size_t points) {
  // To trades the lists for the mesh's, so one pass would leave half the storage unsized. The
  // second reserves the lists that came back. The mesh is left empty.
  for (int twice = 0; twice < 2; ++twice) {
    Clear();
    _vertices.reserve(4 * points);
    _colours.reserve(4 * points);
    _uvs.reserve(4 * points);
    _triangles.reserve(18 * points);
    To(mesh);
  }
}

void CrackRibbons::Builder::To(platform::Mesh& mesh) {
  Vector3 lo(0.0f);
  Vector3 hi(0.0f);
  if (!_vertices.empty()) {
    // Starting from the first vertex keeps the origin out of the bounds; with no vertices they are
    // a point at the origin.
    lo = hi = _vertices.front();
    for (const Vector3& v : _vertices) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
  }
  // Trading lists: the mesh takes this frame's, the builder keeps the old
  // storage to refill.
  mesh.SwapDynamic(_vertices, _colours, _uvs, _triangles, platform::Bounds::FromMinMax(lo, hi));
}

void CrackRibbons::Tint(platform::Renderer* renderer, platform::PropertyBlock& block, float heat,
                        float alpha) {
  if (renderer == nullptr) return;
  // The renderer's block is swapped out, changed and swapped back, so its other properties survive
  // and the caller's block ends with its own contents.
  renderer->SwapPropertyBlock(block);
  block.SetColor("_Color", Color(heat, heat, heat, alpha));
  renderer->SwapPropertyBlock(block);
}

void CrackRibbons::Paint(platform::Renderer* renderer, platform::PropertyBlock& block, Color colour,
                         float alpha) {
  if (renderer == nullptr) return;
  renderer->SwapPropertyBlock(block);
  block.SetColor("_Color", Color(colour.r, colour.g, colour.b, alpha));
  // `_Char` takes the same colour at full alpha, so `alpha` acts through `_Color` alone.
  block.SetColor("_Char", Color(colour.r, colour.g, colour.b, 1.0f));
  renderer->SwapPropertyBlock(block);
}

}  // namespace presentation

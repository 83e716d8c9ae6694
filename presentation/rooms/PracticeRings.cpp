/*
 * Builds flat ring and number meshes at run time and shows them while a practice run has a layout.
 * Step runs each frame: Make creates the child renderers the first time, the parent transform
 * moves to the ring centre when the layout changes, and the renderers are switched on or off
 * together. Strength and the half-ring choice may be set before or after Make, which reads the
 * stored values. _meshes runs parallel to _rings, and SetHalf relies on that to swap each mesh by
 * index.
 */
#include "presentation/rooms/PracticeRings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/session/SimRunner.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/text/GlyphAtlas.h"
#include "sim/core/RunState.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/records/PracticeState.h"
#include "sim/core/tuning/TuningShop.h"
#include "sim/runs/practice/PracticeArena.h"

namespace presentation {

namespace {

// The atlas keeps this many pixels clear around each glyph.
constexpr int AtlasMargin = 1;

platform::Color Scaled(platform::Color c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

}  // namespace

PracticeRings::~PracticeRings() = default;

// Rounds rather than truncates, so a quotient that lands just under a whole number keeps its last
// ring: 15 m by 3 m gives 5 even if the division yields 4.9999.
int PracticeRings::Count() noexcept {
  const double n = sim::ToSingle(sim::Tuning::PracticeRingMax) /
                   static_cast<double>(sim::ToSingle(sim::Tuning::PracticeRingStep));
  return static_cast<int>(std::nearbyint(n));
}

float PracticeRings::Radius(int ring) noexcept {
  return sim::ToSingle(sim::Tuning::PracticeRingStep * sim::SimScalar(ring + 1));
}

std::string PracticeRings::Label(int ring) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f m", static_cast<double>(Radius(ring)));
  return text;
}

// Centres the number on the -z side, the side a half ring keeps, just inside the line. For the 3 m
// ring that is 3 - 0.08 - 0.3 - 0.35 = 2.27 m from the centre.
platform::Vector3 PracticeRings::LabelOffset(int ring) noexcept {
  return {0.0f, 0.0f, -(Radius(ring) - LineWidth / 2.0f - TextGap - TextHeight / 2.0f)};
}

bool PracticeRings::Showing(const sim::RunState* run) noexcept {
  return run != nullptr && run->Practice != nullptr && run->Layout != nullptr;
}

// Walks the angle from 0 to 2 pi, or from pi to 2 pi for a half, where the sine and so z are
// negative. On a full ring the last vertex pair repeats the first position, so the coordinate
// along the band can end at its full length instead of jumping back to 0.
void PracticeRings::Annulus(platform::Mesh& mesh, float radius, float width, int segments,
                            bool half) {
  const float pi = std::numbers::pi_v<float>;
  // A half of 200 segments gets 100, which keeps the same angle per segment; the floor of 1 keeps
  // the division by segments valid.
  if (half) segments = std::max(1, segments / 2);
  segments = std::max(1, segments);
  const float span = half ? pi : 2.0f * pi;
  const float start = half ? pi : 0.0f;
  const float outer = radius + width / 2.0f;
  const float inner = radius - width / 2.0f;
  std::vector<platform::Vector3> positions;
  std::vector<platform::Vector2> uvs;
  std::vector<std::uint32_t> triangles;
  positions.reserve(static_cast<std::size_t>(segments + 1) * 2);
  uvs.reserve(positions.capacity());
  triangles.reserve(static_cast<std::size_t>(segments) * 6);
  for (int i = 0; i <= segments; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(segments);
    const float angle = start + span * t;
    const float cs = std::cos(angle), sn = std::sin(angle);
    positions.emplace_back(cs * outer, 0.0f, sn * outer);
    positions.emplace_back(cs * inner, 0.0f, sn * inner);
    // Both edges use the mean radius, so the coordinate stays equal across the band: a 3 m half
    // ring ends at about 9.42.
    uvs.emplace_back(span * radius * t, 0.0f);
    uvs.emplace_back(span * radius * t, 1.0f);
  }
  // Wound to face up in this engine's frame.
  for (int i = 0; i < segments; ++i) {
    const auto k = static_cast<std::uint32_t>(2 * i);
    triangles.insert(triangles.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
  }
  mesh.Clear();
  mesh.SetPositions(std::move(positions));
  mesh.SetUv0(std::move(uvs));
  mesh.SetSubmeshCount(1);
  mesh.SetIndices(0, std::move(triangles));
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
}

platform::MeshPtr PracticeRings::Annulus(float radius, float width, int segments, bool half) {
  char name[48];
  std::snprintf(name, sizeof name, "Practice Ring %.0f", static_cast<double>(radius));
  auto mesh = std::make_shared<platform::Mesh>(name);
  Annulus(*mesh, radius, width, segments, half);
  return mesh;
}

platform::MeshPtr PracticeRings::EngravedText(platform::GlyphAtlas& font, std::string_view text,
                                              float capHeight) {
  if (font.Texture() == nullptr) return nullptr;
  // Every glyph first, so the atlas has its final size when the uvs are read.
  std::vector<platform::Glyph> glyphs;
  for (const char c : text) glyphs.push_back(font.Get(static_cast<unsigned char>(c), false));
  // A glyph with neither advance nor width is taken as missing, and the whole text is refused
  // rather than drawn with a gap. A space is exempt, as it has no shape.
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    if (glyphs[i].Advance <= 0.0f && glyphs[i].Width == 0 && text[i] != ' ') return nullptr;
  // Metres per atlas pixel, taking capitals as 0.7 of the pixel size: at 100 pixels and a 0.7 m
  // cap height, f is 0.01.
  const float f = capHeight / (static_cast<float>(font.PixelSize()) * 0.7f);
  const float p = static_cast<float>(AtlasMargin);
  const float aw = static_cast<float>(font.Texture()->Width());
  const float ah = static_cast<float>(font.Texture()->Height());
  std::vector<platform::Vector3> vertices;
  std::vector<platform::Vector2> uvs;
  std::vector<std::uint32_t> triangles;
  float pen = 0.0f;
  for (const platform::Glyph& g : glyphs) {
    if (g.Width >= 1 && g.Height >= 1) {
      // The quad and its texture window both grow by the margin on every side, so the glyph keeps
      // its scale and its edges have clear pixels to blend into.
      const float left = pen + f * (static_cast<float>(g.BearingX) - p);
      const float right = left + f * (static_cast<float>(g.Width) + 2.0f * p);
      const float top = f * (static_cast<float>(g.BearingY) + p);
      const float bottom = top - f * (static_cast<float>(g.Height) + 2.0f * p);
      const auto s = static_cast<std::uint32_t>(vertices.size());
      vertices.insert(
          vertices.end(),
          {{left, 0.0f, bottom}, {left, 0.0f, top}, {right, 0.0f, top}, {right, 0.0f, bottom}});
      const float u0 = (static_cast<float>(g.X) - p) / aw;
      const float u1 = (static_cast<float>(g.X + g.Width) + p) / aw;
      const float v0 = (static_cast<float>(g.Y) - p) / ah;
      const float v1 = (static_cast<float>(g.Y + g.Height) + p) / ah;
      uvs.insert(uvs.end(), {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
      // Faces up in this engine's frame.
      triangles.insert(triangles.end(), {s, s + 1, s + 2, s, s + 2, s + 3});
    }
    pen += f * g.Advance;
  }
  // pen now holds the full text width, so taking off half of it and half the cap height brings the
  // origin to the middle.
  for (platform::Vector3& v : vertices) {
    v.x -= pen / 2.0f;
    v.z -= capHeight / 2.0f;
  }
  auto mesh = std::make_shared<platform::Mesh>("Practice Number " + std::string(text));
  mesh->SetPositions(std::move(vertices));
  mesh->SetUv0(std::move(uvs));
  mesh->SetSubmeshCount(1);
  mesh->SetIndices(0, std::move(triangles));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

platform::MeshRenderer& PracticeRings::Flat(const std::string& name, platform::MeshPtr mesh,
                                            const platform::MaterialPtr& material,
                                            platform::Vector3 at) {
  auto& object = platform::GameObject::Create(name, &Transform());
  object.Transform().SetLocalPosition(at);
  auto& renderer = object.AddComponent<platform::MeshRenderer>(std::move(mesh), material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  renderer.SetEnabled(false);
  return renderer;
}

void PracticeRings::Make() {
  if (!_rings.empty()) return;
  for (int i = 0; i < Count(); ++i) {
    const std::string label = Label(i);
    platform::MeshPtr mesh = Annulus(Radius(i), BandWidth, Segments, _half);
    _meshes.push_back(mesh);
    _rings.emplace_back(&Flat("Ring " + label, mesh, _setup.Material, {0.0f, 0.0f, 0.0f}));
    // A missing font or glyph costs only the number; the ring stays. Indexes into _numbers
    // therefore need not match those of _rings.
    if (_setup.Font == nullptr) continue;
    platform::MeshPtr text = EngravedText(*_setup.Font, label, TextHeight);
    if (text == nullptr) continue;
    _textMeshes.push_back(text);
    // The number starts 0.38 m inside the mean radius while the band reaches 0.45 m in, so the 2
    // mm lift keeps the overlap from flickering.
    _numbers.emplace_back(&Flat("Number " + label, text, _setup.Engrave,
                                LabelOffset(i) + platform::Vector3(0.0f, 0.002f, 0.0f)));
  }
  Paint();
}

void PracticeRings::Paint() {
  // Strength scales red, green and blue but not alpha, and the crust is not scaled, so dimming
  // leaves the dark parts and the alphas alone.
  const auto paint = [](float s) {
    platform::PropertyBlock block;
    block.SetColor("_Core", Scaled(Core, s));
    block.SetColor("_Color", Scaled(Molten, s));
    block.SetColor("_Glow", Scaled(Glow, s));
    block.SetColor("_Crust", Crust);
    block.SetFloat("_BandWidth", BandWidth);
    block.SetFloat("_LineWidth", LineWidth);
    return block;
  };
  for (const auto& ring : _rings)
    if (platform::MeshRenderer* r = ring.Get()) r->SetPropertyBlock(paint(_strength));
  if (_setup.Font == nullptr || _setup.Font->Texture() == nullptr) return;
  for (const auto& number : _numbers)
    if (platform::MeshRenderer* r = number.Get()) {
      // At strength 0.5 the numbers are painted at 0.5 x 0.8 = 0.4.
      platform::PropertyBlock block = paint(_strength * NumberStrength);
      block.SetTexture("_MainTex", _setup.Font->Texture());
      r->SetPropertyBlock(std::move(block));
    }
}

void PracticeRings::SetStrength(float strength) {
  _strength = strength;
  if (!_rings.empty()) Paint();
}

void PracticeRings::SetHalf(bool half) {
  if (half == _half) return;
  _half = half;
  for (std::size_t i = 0; i < _rings.size(); ++i) {
    _meshes[i] = Annulus(Radius(static_cast<int>(i)), BandWidth, Segments, _half);
    if (platform::MeshRenderer* r = _rings[i].Get()) r->SetMesh(_meshes[i]);
  }
}

std::vector<platform::MeshRenderer*> PracticeRings::Rings() const {
  std::vector<platform::MeshRenderer*> out;
  for (const auto& r : _rings)
    if (r.Get() != nullptr) out.push_back(r.Get());
  return out;
}

std::vector<platform::MeshRenderer*> PracticeRings::Numbers() const {
  std::vector<platform::MeshRenderer*> out;
  for (const auto& r : _numbers)
    if (r.Get() != nullptr) out.push_back(r.Get());
  return out;
}

void PracticeRings::Step() {
  const sim::RunState* run = _setup.Runner != nullptr ? _setup.Runner->Run() : nullptr;
  const bool showing = Showing(run);
  if (showing) {
    Make();
    if (run->Layout.get() != _placedFor) {
      _placedFor = run->Layout.get();
      Transform().SetPosition(
          game::SimSpace::ToWorld(sim::PracticeArena::RingCentre(*run->Layout), Lift));
      Transform().SetRotation(platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }
  } else {
    // Forgotten so the next practice run places the rings afresh, even if its layout lands at the
    // same address.
    _placedFor = nullptr;
  }
  // The first ring stands for all: if it exists and already has the wanted state, the loops are
  // skipped. Before Make the list is empty and the loops below simply do nothing.
  if (showing == _shown && !_rings.empty() && _rings.front().Get() != nullptr &&
      _rings.front().Get()->Enabled() == showing)
    return;
  _shown = showing;
  for (const auto& ring : _rings)
    if (platform::MeshRenderer* r = ring.Get(); r != nullptr && r->Enabled() != showing)
      r->SetEnabled(showing);
  for (const auto& number : _numbers)
    if (platform::MeshRenderer* r = number.Get(); r != nullptr && r->Enabled() != showing)
      r->SetEnabled(showing);
}

void PracticeRings::OnDestroy() {
  _meshes.clear();
  _textMeshes.clear();
}

}  // namespace presentation

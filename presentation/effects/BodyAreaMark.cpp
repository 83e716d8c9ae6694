/*
 * Draws a capsule-shaped area on the ground as a filled mesh with an outline. The constructor
 * builds both parts hidden, Size shapes them, and Draw sets colour and visibility. The objects
 * hang under the given parent and are held through handles that are checked before use, so drawing
 * or hiding after Dispose does nothing.
 */
#include "presentation/effects/BodyAreaMark.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/enemies/hazards/ElementalGroundSurface.h"
#include "presentation/looks/DangerLook.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/HazardLook.h"

namespace presentation {

namespace {

constexpr float Pi = 3.14159265f;

// The tolerance is relative for values above 1 and absolute below.
bool Near(float a, float b) noexcept {
  return std::fabs(a - b) <= 1e-6f * std::max({1.0f, std::fabs(a), std::fabs(b)});
}

// Blends the colour channels only; alpha stays that of a, and Draw sets its own afterwards.
platform::Color Lerp(platform::Color a, platform::Color b, float t) noexcept {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

}  // namespace

// One material serves all marks. A failed shader lookup returns null without being remembered, so
// the next mark tries again.
platform::MaterialPtr BodyAreaMark::FillMaterial() {
  static platform::MaterialPtr shared;
  if (shared != nullptr) return shared;
  platform::ShaderPtr shader;
  try {
    shader = platform::Shaders::Find(platform::DangerShaders::DangerLine);
  } catch (const platform::UnknownNameError&) {
    shader = nullptr;
  }
  if (shader == nullptr) return nullptr;
  shared = std::make_shared<platform::Material>(shader, "Body area fill");
  shared->SetQueue(FillQueue);
  return shared;
}

platform::Color BodyAreaMark::RimColour(sim::Element element) noexcept {
  switch (element) {
    case sim::Element::Fire:
      return HazardLook::Lava;
    case sim::Element::Frost:
      return HazardLook::FrostRim;
    default:
      return HazardLook::StrikeMark;
  }
}

BodyAreaMark::BodyAreaMark(platform::Transform& parent, const EffectLibrary* library)
    : _linePoints(OutlinePoints) {
  platform::GameObject& root = platform::GameObject::Create("Body area mark");
  root.Transform().SetParent(&parent, false);
  root.Transform().SetLocalPosition(platform::Axes::Up * 0.042f);
  _root = &root;
  platform::GameObject& fill = platform::GameObject::Create("Body area fill");
  fill.Transform().SetParent(&root.Transform(), false);
  _mesh = std::make_shared<platform::Mesh>("Body area capsule");
  auto& renderer = fill.AddComponent<platform::MeshRenderer>(_mesh, FillMaterial());
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  _fill = &renderer;
  platform::MaterialPtr arc = library != nullptr ? library->ArcMaterial() : nullptr;
  // The line gets a material queued for decals; without a library it is passed on as null.
  if (arc != nullptr) arc = DangerLook::Queued(arc, DangerLook::DecalQueue);
  platform::LineRenderer& rim =
      ElementalGroundSurface::NewOutline(root.Transform(), "Body area outline", std::move(arc));
  rim.Transform().SetLocalPosition(platform::Axes::Up * 0.001f);
  // Remembered because Draw scales the width from this base each time, so heat does not build up
  // over calls.
  _rimWidth = rim.WidthMultiplier();
  _rim = &rim;
  Hide();
}

BodyAreaMark::~BodyAreaMark() { Dispose(); }

bool BodyAreaMark::Shown() const noexcept {
  const platform::MeshRenderer* fill = _fill.Get();
  return fill != nullptr && fill->Enabled();
}

// length is the distance between the cap centres, so 0 gives a circle. Nearly unchanged sizes
// return early and keep the mesh, which makes repeated calls cheap.
void BodyAreaMark::Size(float radius, float length) {
  radius = std::max(radius, 0.01f);
  length = std::max(length, 0.0f);
  if (Near(radius, _radius) && Near(length, _length)) return;
  _radius = radius;
  _length = length;
  // The outline sits 0.05 inside the area: radius 1 and length 4 give r = 0.95 and h = 2, with the
  // tips at x = 2.95 and -2.95.
  const float r = std::max(radius - 0.05f, 0.01f);
  const float h = length * 0.5f;
  for (int i = 0; i <= CapSegments; ++i) {
    // This cap sweeps from -90 to 90 degrees around +h and the other from 90 to 270 around -h.
    // Stored one after the other they form a single loop, whose straight sides are the jumps
    // between the caps.
    const float a = static_cast<float>(i) * Pi / CapSegments - Pi * 0.5f;
    _loop[static_cast<std::size_t>(i)] = {h + r * std::cos(a), 0.0f, r * std::sin(a)};
    const float b = static_cast<float>(i) * Pi / CapSegments + Pi * 0.5f;
    _loop[static_cast<std::size_t>(CapSegments + 1 + i)] = {r * std::cos(b) - h, 0.0f,
                                                            r * std::sin(b)};
  }
  if (_mesh != nullptr) {
    std::vector<platform::Vector3> positions;
    positions.reserve(OutlinePoints + 1);
    // Vertex 0 is the centre of a triangle fan, so loop point i becomes vertex i + 1.
    positions.emplace_back(0.0f);
    positions.insert(positions.end(), _loop.begin(), _loop.end());
    std::vector<std::uint32_t> indices;
    indices.reserve(OutlinePoints * 3);
    for (std::uint32_t k = 0; k + 1 < OutlinePoints; ++k)
      indices.insert(indices.end(), {0u, k + 2, k + 1});
    // Closes the fan from the last loop point back to the first, in the same winding as the
    // triangles above.
    indices.insert(indices.end(), {0u, 1u, static_cast<std::uint32_t>(OutlinePoints)});
    _mesh->SetPositions(std::move(positions));
    _mesh->SetNormals(std::vector<platform::Vector3>(OutlinePoints + 1, platform::Axes::Up));
    _mesh->SetIndices(0, std::move(indices));
    _mesh->RecalculateBounds();
  }
  ++_builds;
  if (platform::LineRenderer* rim = _rim.Get()) {
    // The line takes the ground's z as its own y, unlike the mesh, which lies in x and z.
    for (std::size_t i = 0; i < _loop.size(); ++i) _linePoints[i] = {_loop[i].x, _loop[i].z, 0.0f};
    rim->SetPositions(_linePoints);
  }
}

// The two opacities multiply, so 0.5 and 0.5 show at 0.25. Nothing appears until Size has given a
// positive radius. Heat moves tint, fill alpha and rim width together towards their hot values.
void BodyAreaMark::Draw(float opacity, float ownerOpacity, float heat) {
  const float a = std::clamp(opacity, 0.0f, 1.0f) * std::clamp(ownerOpacity, 0.0f, 1.0f);
  const bool show = a > 0.001f && _radius > 0.0f;
  platform::MeshRenderer* fill = _fill.Get();
  platform::LineRenderer* rim = _rim.Get();
  if (fill != nullptr) fill->SetEnabled(show);
  if (rim != nullptr) rim->SetEnabled(show);
  if (!show) return;
  const float t = std::clamp(heat, 0.0f, 1.0f);
  const platform::Color tint = Lerp(RimColour(Element), HotRim, t);
  _fillColour = tint;
  _fillColour.a = a * (FillAlpha + (HotFillAlpha - FillAlpha) * t);
  if (fill != nullptr) {
    // The swaps belong together: the second hands back the block that the first took out, now with
    // the new colour.
    fill->SwapPropertyBlock(_block);
    _block.SetColor("_Color", _fillColour);
    fill->SwapPropertyBlock(_block);
  }
  if (rim != nullptr) {
    rim->SetWidthMultiplier(_rimWidth * (1.0f + (HotRimWidth - 1.0f) * t));
    platform::Color line = tint;
    // The rim keeps the full combined opacity; only the fill is thinned by its own alpha.
    line.a = a;
    rim->SetColors(line, line);
  }
}

void BodyAreaMark::Hide() {
  if (platform::MeshRenderer* fill = _fill.Get()) fill->SetEnabled(false);
  if (platform::LineRenderer* rim = _rim.Get()) rim->SetEnabled(false);
}

// May run repeatedly, since the cleared root handle makes a later call, including the
// destructor's, skip the destruction.
void BodyAreaMark::Dispose() {
  if (platform::GameObject* root = _root.Get()) platform::Destroy(*root);
  _root = nullptr;
  _fill = nullptr;
  _rim = nullptr;
  _mesh.reset();
}

}  // namespace presentation

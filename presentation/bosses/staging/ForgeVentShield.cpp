/*
 * Raises a partial dome around a boss, keeps it on the boss and lowers it again. Step drives it:
 * it moves _rise toward 0 or 1, has Build create the objects when they are first needed, then
 * writes pose, scale and colours for the frame. Struck just records a time, which the next Step
 * turns into a fading flash. The static mesh methods work on a dome of radius 0.5 at the origin,
 * so the transform's scale alone sets the real size.
 */
#include "presentation/bosses/staging/ForgeVentShield.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/assets/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Vector3;

namespace {

constexpr float Radians = 3.14159265f / 180.0f;

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Half the covered arc, measured from the facing: a stagger arc of 120 degrees would give 180 - 60
// = 120, leaving the rear 120 open. The value is worked out on the first call and kept.
float ForgeVentShield::HalfArc() {
  static const float half = 180.0f - sim::ToSingle(sim::Tuning::ForgeStaggerArcDegrees) / 2.0f;
  return half;
}

// Azimuth 0 points along +z and 90 along +x; elevation 90 is the top. OnDome(90, 0) gives (0.5, 0,
// 0).
Vector3 ForgeVentShield::OnDome(float azimuth, float elevation) noexcept {
  const float a = azimuth * Radians;
  const float e = elevation * Radians;
  return Vector3(std::sin(a) * std::cos(e), std::sin(e), std::cos(a) * std::cos(e)) * 0.5f;
}

// Appends a grid of (up + 1) rows by (across + 1) corners to whatever the lists already hold, so
// several patches can share one mesh. Indices start from the corner count found on entry; without
// that offset a second patch would draw the first one's corners.
void ForgeVentShield::Patch(std::vector<Vector3>& corners, std::vector<std::uint32_t>& faces,
                            float fromAzimuth, float toAzimuth, float fromElevation,
                            float toElevation, int across, int up) {
  if (up < 0) return;
  const auto base = static_cast<std::uint32_t>(corners.size());
  for (int i = 0; i <= up; ++i) {
    const float e = fromElevation + (toElevation - fromElevation) *
                                        Clamp01(up > 0 ? static_cast<float>(i) / up : 0.0f);
    for (int j = 0; j <= across; ++j) {
      const float a = fromAzimuth + (toAzimuth - fromAzimuth) *
                                        Clamp01(across > 0 ? static_cast<float>(j) / across : 0.0f);
      corners.push_back(OnDome(a, e));
    }
  }
  // With up at 0 the single row of corners stays in the list but no faces are made.
  if (up <= 0) return;
  const auto stride = static_cast<std::uint32_t>(across + 1);
  const auto v = [&](int i, int j) {
    return base + static_cast<std::uint32_t>(i) * stride + static_cast<std::uint32_t>(j);
  };
  // Two triangles per cell, sharing the diagonal from v(i + 1, j) to v(i, j + 1). With 48 across
  // the stride is 49, so cell (1, 0) of a first patch uses corners 49, 98, 50 and 50, 98, 99.
  for (int i = 0; i < up; ++i)
    for (int j = 0; j < across; ++j)
      faces.insert(faces.end(),
                   {v(i, j), v(i + 1, j), v(i, j + 1), v(i, j + 1), v(i + 1, j), v(i + 1, j + 1)});
}

// The dome is centred on the origin, so a corner's own direction is its outward normal. A corner
// at the origin gets a zero normal instead of a division by zero.
platform::MeshPtr ForgeVentShield::Finish(std::string name, std::vector<Vector3> corners,
                                          std::vector<std::uint32_t> faces) {
  std::vector<Vector3> normals;
  normals.reserve(corners.size());
  for (const Vector3& c : corners) {
    const float length = glm::length(c);
    normals.push_back(length > 0.0f ? c / length : Vector3(0.0f));
  }
  auto mesh = std::make_shared<platform::Mesh>(std::move(name));
  mesh->SetPositions(std::move(corners));
  mesh->SetNormals(std::move(normals));
  mesh->SetIndices(0, std::move(faces));
  mesh->RecalculateBounds();
  return mesh;
}

platform::MeshPtr ForgeVentShield::ShellMesh(float halfArcDegrees) {
  const float half = std::clamp(halfArcDegrees, 0.0f, 180.0f);
  std::vector<Vector3> corners;
  std::vector<std::uint32_t> faces;
  // 49 x 13 = 637 corners and 48 x 12 x 6 = 3456 indices. The first and last columns are separate
  // corners even at 180 degrees, where they coincide, and the whole top row falls on the apex.
  corners.reserve((ArcSegments + 1) * (Rings + 1));
  faces.reserve(ArcSegments * Rings * 6);
  Patch(corners, faces, -half, half, 0.0f, 90.0f, ArcSegments, Rings);
  return Finish("ForgeVentShell", std::move(corners), std::move(faces));
}

platform::MeshPtr ForgeVentShield::EdgeMesh(float halfArcDegrees) {
  const float half = std::clamp(halfArcDegrees, 0.0f, 180.0f);
  std::vector<Vector3> corners;
  std::vector<std::uint32_t> faces;
  // The side strips lie inside the covered arc: a half arc of 120 puts them at 117.5 to 120 and
  // -120 to -117.5. The third patch follows the ground from elevation 0 to 2.5 and overlaps their
  // feet.
  Patch(corners, faces, half - EdgeDegrees, half, 0.0f, 90.0f, 1, EdgeRings);
  Patch(corners, faces, -half, -half + EdgeDegrees, 0.0f, 90.0f, 1, EdgeRings);
  Patch(corners, faces, -half, half, 0.0f, BandDegrees, ArcSegments, 1);
  return Finish("ForgeVentShellEdge", std::move(corners), std::move(faces));
}

platform::MeshRenderer& ForgeVentShield::Part(const std::string& name, platform::MeshPtr mesh,
                                              platform::MaterialPtr material,
                                              platform::Transform& parent) {
  platform::GameObject& object = platform::GameObject::Create(name);
  object.Transform().SetParent(&parent, false);
  auto& renderer =
      object.AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(material));
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  return renderer;
}

// Returns true once the shell exists. A missing parent or material gives false with nothing
// created, so Step can try again next frame. Meshes are kept apart from the objects and reused if
// the objects have to be made again.
bool ForgeVentShield::Build() {
  if (_shell.Get() != nullptr) return true;
  platform::Transform* parent = _parent.Get();
  if (parent == nullptr) return false;
  if (!platform::Assets::Has(platform::AssetKind::Material, MaterialName)) return false;
  const platform::MaterialPtr material = platform::Assets::Find<platform::Material>(MaterialName);
  if (material == nullptr) return false;
  if (_shellMesh == nullptr) _shellMesh = ShellMesh(HalfArc());
  if (_edgeMesh == nullptr) _edgeMesh = EdgeMesh(HalfArc());
  platform::MeshRenderer& shell = Part("ForgeVentShield", _shellMesh, material, *parent);
  // The edge hangs under the shell, so Step poses, scales and switches both through the shell's
  // transform.
  platform::MeshRenderer& edge =
      Part("ForgeVentShieldEdge", _edgeMesh, material, shell.Transform());
  _shell = &shell.Transform();
  _shellRenderer = &shell;
  _edgeRenderer = &edge;
  return true;
}

void ForgeVentShield::Step(bool up, sim::Vec2 centre, sim::Vec2 facing, float dt) {
  // The largest change this frame: a dt of 0.05 s allows 0.25, so a full rise takes 0.2 s. A
  // negative dt counts as zero.
  const float most = std::max(0.0f, dt) / RiseSeconds;
  _rise += std::clamp((up ? 1.0f : 0.0f) - _rise, -most, most);
  platform::Transform* shell = _shell.Get();
  // A lowered shell is switched off and kept for the next rise. Returning before Build also means
  // a shield that is never raised creates no objects.
  if (_rise <= 0.0f) {
    if (shell != nullptr && shell->GameObject().ActiveSelf()) shell->GameObject().SetActive(false);
    return;
  }
  if (!Build()) return;
  // Read again, because Build may just have created the shell.
  shell = _shell.Get();
  if (!shell->GameObject().ActiveSelf()) shell->GameObject().SetActive(true);
  shell->SetPosition(game::SimSpace::ToWorld(centre, 0.04f));
  const Vector3 d = game::SimSpace::ToWorld(facing, 0.0f);
  // A facing of almost no length cannot be normalised, so the shell keeps its last rotation.
  if (glm::dot(d, d) > 1e-8f)
    shell->SetRotation(glm::quatLookAtLH(glm::normalize(d), platform::Axes::Up));
  const float x = Clamp01(_rise);
  // Smoothstep eases both ends of the rise: _rise 0.25 gives a height of about 0.156, and 0.5
  // gives 0.5.
  const float h = x * x * (3.0f - 2.0f * x);
  const float size = 2.0f * Radius;
  // The mesh has radius 0.5, so a scale of 13 makes the 6.5 radius. Only the height grows with the
  // rise, and its floor of one hundredth keeps the vertical scale from reaching zero.
  shell->SetLocalScale(Vector3(size, std::max(h, 0.01f) * size, size));

  // Falls from 1 at the strike to 0 after 0.18 s; 0.09 s in, c is 0.5 and the gain 2.5. The
  // far-past starting value of _flashAt clamps to 0, so a new shield shows no flash.
  const float c = Clamp01(1.0f - (platform::Time::ScaledTime() - _flashAt) / FlashSeconds);
  _gain = 1.0f + FlashGain * c;
  Apply(_shellRenderer.Get(),
        platform::Color(Ember.r * _gain, Ember.g * _gain, Ember.b * _gain, Ember.a * h),
        Base + 0.45f * c, Spec * (1.0f + c), Cap + 0.3f * c);
  Apply(_edgeRenderer.Get(),
        platform::Color(Edge.r * _gain, Edge.g * _gain, Edge.b * _gain, Edge.a * h), 1.0f, 0.0f,
        0.0f);
}

// A strike while the shell is fully down is dropped, so it cannot flash on the next rise. A strike
// during a flash restarts it.
void ForgeVentShield::Struck() {
  if (_rise > 0.0f) _flashAt = platform::Time::ScaledTime();
}

// The first swap brings the renderer's block into _block, the second hands it back filled, so one
// member serves both renderers. All six values are written each time, leaving nothing from an
// earlier call.
void ForgeVentShield::Apply(platform::Renderer* renderer, platform::Color colour, float base,
                            float spec, float cap) {
  if (renderer == nullptr) return;
  renderer->SwapPropertyBlock(_block);
  _block.SetColor("_Color", colour);
  _block.SetFloat("_Flash", 0.0f);
  _block.SetFloat("_Base", base);
  _block.SetFloat("_FresnelPower", Fresnel);
  _block.SetFloat("_Spec", spec);
  _block.SetFloat("_Cap", cap);
  renderer->SwapPropertyBlock(_block);
}

// _rise is left as it was, so a later Step that still has a rise above zero builds the shell and
// meshes anew.
void ForgeVentShield::Destroy() {
  if (platform::Transform* shell = _shell.Get()) platform::Destroy(shell->GameObject());
  _shell = nullptr;
  _shellRenderer = nullptr;
  _edgeRenderer = nullptr;
  _shellMesh.reset();
  _edgeMesh.reset();
}

}  // namespace presentation

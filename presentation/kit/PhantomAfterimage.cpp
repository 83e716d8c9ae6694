/*
 * Shows short-lived body ghosts from a fixed pool, each a baked body with a ground ring as its
 * child. The constructor builds them switched off, and Play takes the next one, bakes the pose and
 * paints it at age zero. Update must then run with times from the same clock as Play's, repainting
 * active ghosts and switching them off when their time is up. Body and ring are painted in turn
 * through one shared property block.
 */
#include "presentation/kit/PhantomAfterimage.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "platform/render/SkinnedMeshRenderer.h"

namespace presentation {

PhantomAfterimage::PhantomAfterimage(const std::vector<platform::Ref<platform::Renderer>>& body,
                                     platform::MaterialPtr shell) {
  _pool.resize(PoolSize);
  // Without a shell or a body the pool keeps its size but its ghosts have no root, which Play and
  // Update check for and skip.
  if (shell == nullptr || body.empty()) return;
  _ringMesh = RingMesh();
  for (Ghost& ghost : _pool) {
    platform::GameObject& root = platform::GameObject::Create("PhantomAfterimage");
    ghost.Build(root, body, shell, "PhantomBaked");
    platform::GameObject& ring = platform::GameObject::Create("Ring", &root.Transform());
    auto& ringRenderer = ring.AddComponent<platform::MeshRenderer>(_ringMesh, shell);
    ringRenderer.SetCastShadows(false);
    ringRenderer.SetReceiveShadows(false);
    ghost.Ring = &ring;
    ghost.RingRenderer = &ringRenderer;
    root.SetActive(false);
  }
  // Every part takes the one property a paint writes now, so the first dash
  // of a fight paints into blocks with room; each showing paints first.
  _block.SetColor("_Color", Tint);
  for (Ghost& ghost : _pool) {
    for (const auto& ref : ghost.Renderers)
      if (platform::MeshRenderer* part = ref.Get()) part->SetPropertyBlock(_block);
    if (platform::MeshRenderer* renderer = ghost.RingRenderer.Get())
      renderer->SetPropertyBlock(_block);
  }
}

PhantomAfterimage::~PhantomAfterimage() { Dispose(); }

// A flat band with outer radius 1 and inner radius 0.82, so the scale Paint sets is also the outer
// radius. Each step adds an inner vertex at 2i and an outer one at 2i + 1.
platform::MeshPtr PhantomAfterimage::RingMesh() {
  constexpr int segments = 32;
  std::vector<platform::Vector3> positions;
  std::vector<platform::Vector3> normals;
  std::vector<std::uint32_t> indices;
  for (int i = 0; i < segments; ++i) {
    const float a = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / segments;
    positions.emplace_back(0.82f * std::cos(a), 0.0f, 0.82f * std::sin(a));
    positions.emplace_back(std::cos(a), 0.0f, std::sin(a));
    normals.insert(normals.end(), 2, platform::Axes::Up);
  }
  for (std::uint32_t i = 0; i < segments; ++i) {
    // The wrap joins segment 31 back to segment 0, closing the ring without duplicate vertices.
    const std::uint32_t j = (i + 1) % segments;
    indices.insert(indices.end(), {2 * i, 2 * i + 1, 2 * j, 2 * j, 2 * i + 1, 2 * j + 1});
  }
  auto mesh = std::make_shared<platform::Mesh>("PhantomRing");
  mesh->SetPositions(std::move(positions));
  mesh->SetNormals(std::move(normals));
  mesh->SetIndices(0, std::move(indices));
  mesh->RecalculateBounds();
  return mesh;
}

float PhantomAfterimage::Progress(float age) noexcept {
  return std::clamp(age / Seconds, 0.0f, 1.0f);
}

// Eases out: at 0.15 s p is 0.5 and the drift is 0.3 * 0.5 * 1.5 = 0.225, three quarters of the
// way at half time.
float PhantomAfterimage::Drift(float age) noexcept {
  const float p = age / Seconds;
  if (p < 0.0f) return 0.0f;
  if (p > 1.0f) return DriftMetres;
  return DriftMetres * p * (2.0f - p);
}

// Falls from 1 to 0, a little faster than linear: halfway it is 0.5 * 0.85 = 0.425.
float PhantomAfterimage::Opacity(float age) noexcept {
  const float p = Progress(age);
  return (1.0f - p) * (1.0f - 0.3f * p);
}

void PhantomAfterimage::Play(platform::Vector3 feet, platform::Vector3 facing, float now,
                             const Colour* tint) {
  // Ghosts are taken in turn, so a fourth Play within 0.3 s restarts the oldest one even if it is
  // still showing.
  Ghost& ghost = _pool[static_cast<std::size_t>(_next)];
  _next = (_next + 1) % PoolSize;
  if (ghost.Root.Get() == nullptr) return;
  const float ground = facing.x * facing.x + facing.z * facing.z;
  // A facing with almost no ground length cannot be normalized, so the ghost then drifts along
  // negative z.
  ghost.Back = ground > 1e-4f ? -glm::normalize(platform::Vector3(facing.x, 0.0f, facing.z))
                              : platform::Vector3(0.0f, 0.0f, -1.0f);
  ghost.Feet = feet;
  ghost.Born = now;
  ghost.Tint = tint != nullptr ? *tint : Tint;
  platform::Transform& root = ghost.Root->Transform();
  // The root starts at the origin because Paint sets its position to the drift offset alone, not
  // to the feet plus an offset.
  root.SetPosition(platform::Vector3(0.0f));
  root.SetRotation(platform::IdentityRotation);
  root.SetLocalScale(platform::Vector3(1.0f));
  ghost.Root->SetActive(true);
  ghost.Take();
  if (ghost.Ring.Get() != nullptr)
    ghost.Ring->Transform().SetPosition(feet + platform::Axes::Up * 0.06f);
  Paint(ghost, 0.0f);
}

void PhantomAfterimage::Update(float now) {
  for (Ghost& ghost : _pool) {
    if (ghost.Root.Get() == nullptr || !ghost.Root->ActiveSelf()) continue;
    const float age = now - ghost.Born;
    if (age >= Seconds)
      ghost.Root->SetActive(false);
    else
      Paint(ghost, age);
  }
}

void PhantomAfterimage::Paint(Ghost& ghost, float age) {
  ghost.Root->Transform().SetPosition(ghost.Back * Drift(age));
  _block.Clear();
  Colour body = ghost.Tint;
  body.a *= Opacity(age);
  _block.SetColor("_Color", body);
  for (const auto& ref : ghost.Renderers)
    if (platform::MeshRenderer* part = ref.Get(); part != nullptr && part->Enabled())
      part->SetPropertyBlock(_block);
  const float p = Progress(age);
  // The ring widens with the same ease-out: halfway, e is 0.75 and the scale 0.4 + 0.6 * 0.75 =
  // 0.85.
  const float e = std::clamp(p * (2.0f - p), 0.0f, 1.0f);
  const float scale = RingFrom + (RingTo - RingFrom) * e;
  if (ghost.Ring.Get() != nullptr) {
    ghost.Ring->Transform().SetLocalScale({scale, 1.0f, scale});
    // Set again after the root has moved, since the ring is its child and would otherwise drift
    // back with the body.
    ghost.Ring->Transform().SetPosition(ghost.Feet + platform::Axes::Up * 0.06f);
  }
  _block.Clear();
  Colour ring = ghost.Tint;
  ring.a = (1.0f - p) * 0.8f * ghost.Tint.a;
  _block.SetColor("_Color", ring);
  if (platform::MeshRenderer* renderer = ghost.RingRenderer.Get())
    renderer->SetPropertyBlock(_block);
}

void PhantomAfterimage::Dispose() {
  for (Ghost& ghost : _pool)
    if (platform::GameObject* root = ghost.Root.Get()) platform::Destroy(*root);
  _pool.clear();
  // Refilled with empty ghosts so that Play's index stays valid after disposal; a repeated call
  // finds no roots to destroy.
  _pool.resize(PoolSize);
  _ringMesh = nullptr;
}

}  // namespace presentation

/*
 * Builds a grid mesh on its own game object and refills it from stored positions and colours at
 * each draw. Create is the way in, because it runs Build, and the drawing, playing and material
 * calls use the mesh and material without checking for them. A user writes vertices with Set, then
 * calls Draw to upload them. Once Play has stored a step, OnAfterFrame runs it with the ribbon's
 * age until it answers false, and then hands the ribbon to its pool or deactivates it.
 */
#include "presentation/looks/EffectRibbon.h"

#include <algorithm>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/looks/ChainEffectPool.h"

namespace presentation {

using platform::Vector3;

EffectRibbon& EffectRibbon::Create(platform::Transform* parent, const std::string& name, int rows,
                                   int columns) {
  platform::GameObject& object = platform::GameObject::Create(name, parent);
  object.Transform().SetLocalPosition(Vector3(0.0f));
  object.Transform().SetLocalRotation(platform::IdentityRotation);
  if (parent != nullptr) object.SetLayer(parent->GameObject().Layer());
  auto& ribbon = object.AddComponent<EffectRibbon>(rows, columns);
  ribbon.Build();
  return ribbon;
}

// Sizes below 1 become 1. A single row or column still stores vertices but yields no triangles, so
// nothing shows.
EffectRibbon::EffectRibbon(int rows, int columns)
    : _rows(std::max(1, rows)), _columns(std::max(1, columns)) {}

void EffectRibbon::Build() {
  // A second call would otherwise add another renderer to the same object.
  if (_mesh) return;
  const std::size_t n = static_cast<std::size_t>(_rows * _columns);
  _vertices.assign(n, Vector3(0.0f));
  _colours.assign(n, platform::Color(1.0f));
  _indices.clear();
  for (int r = 0; r + 1 < _rows; ++r)
    for (int c = 0; c + 1 < _columns; ++c) {
      const auto a = static_cast<std::uint32_t>(r * _columns + c);
      const auto w = static_cast<std::uint32_t>(_columns);
      // Two triangles per cell, wound the same way. In a grid 3 columns wide, the first cell has a
      // = 0 and w = 3, giving 0,1,3 and 1,4,3.
      _indices.insert(_indices.end(), {a, a + 1, a + w, a + 1, a + w + 1, a + w});
    }
  _mesh = std::make_shared<platform::Mesh>(GameObject().Name());
  _mesh->MarkDynamic();
  _upPositions = _vertices;
  _upColours = _colours;
  _upIndices = _indices;
  _mesh->SwapDynamic(_upPositions, _upColours, _upUv, _upIndices, platform::Bounds{});
  platform::DangerShaders::Register();
  _material = std::make_shared<platform::Material>(platform::DangerShaders::ParticleTex,
                                                   GameObject().Name());
  _material->SetFloat("_SoftFade", 0.0f);
  auto& renderer = GameObject().AddComponent<platform::MeshRenderer>(_mesh, _material);
  renderer.SetCastShadows(false);
  renderer.SetReceiveShadows(false);
  _renderer = renderer;
}

void EffectRibbon::Set(int row, int column, Vector3 position, platform::Color colour) {
  if (row < 0 || row >= _rows || column < 0 || column >= _columns) return;
  const auto i = static_cast<std::size_t>(row * _columns + column);
  _vertices[i] = position;
  _colours[i] = colour;
}

// Turns the stored world positions into local ones in place, so every vertex must be Set again
// before the next Draw; one left over would be transformed twice.
void EffectRibbon::Draw() {
  const platform::Matrix4 toLocal = Transform().WorldToLocal();
  Vector3 low(0.0f), high(0.0f);
  for (std::size_t i = 0; i < _vertices.size(); ++i) {
    const platform::Vector4 p = toLocal * platform::Vector4(_vertices[i], 1.0f);
    _vertices[i] = Vector3(p);
    // The first vertex seeds both corners, so the bounds don't stretch to the origin when the grid
    // lies away from it.
    low = i == 0 ? _vertices[i] : glm::min(low, _vertices[i]);
    high = i == 0 ? _vertices[i] : glm::max(high, _vertices[i]);
  }
  // The swap trades these buffers away, so they are refilled in full each time while the stored
  // arrays stay intact.
  _upPositions = _vertices;
  _upColours = _colours;
  _upIndices = _indices;
  _upUv.clear();
  _mesh->SwapDynamic(_upPositions, _upColours, _upUv, _upIndices,
                     platform::Bounds::FromMinMax(low, high));
  if (platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(true);
}

void EffectRibbon::SetVisible(bool visible) {
  if (platform::MeshRenderer* renderer = _renderer.Get()) renderer->SetEnabled(visible);
}

bool EffectRibbon::Visible() const {
  const platform::MeshRenderer* renderer = _renderer.Get();
  return renderer != nullptr && renderer->Enabled() && GameObject().ActiveInHierarchy();
}

void EffectRibbon::Play(ChainEffectPool* pool, Step step) {
  _pool = pool;
  _step = std::move(step);
  _born = platform::Time::ScaledTime();
  // Overrides an earlier SetRenderQueue, so a played ribbon that needs another queue must set it
  // after Play.
  _material->SetQueue(PlayedQueue);
  // Stays hidden until the step's first Draw enables the renderer, so the shape from an earlier
  // use doesn't flash up.
  SetVisible(false);
  GameObject().SetActive(true);
}

void EffectRibbon::SetRenderQueue(int queue) { _material->SetQueue(queue); }

// One adds the ribbon to what is behind it; OneMinusSrcAlpha blends over it. Play leaves this
// setting alone, so it carries over to the next use.
void EffectRibbon::SetAdditive(bool additive) {
  _material->SetFloat("_DstBlend",
                      static_cast<float>(additive ? platform::BlendFactor::One
                                                  : platform::BlendFactor::OneMinusSrcAlpha));
}

void EffectRibbon::OnAfterFrame() {
  if (!_step) return;
  if (_step(platform::Time::ScaledTime() - _born)) return;
  // Cleared before the hand-over, so the captured state is destroyed and Playing() is already
  // false when the pool receives the ribbon.
  _step = nullptr;
  auto* pool = static_cast<ChainEffectPool*>(_pool.Get());
  if (pool != nullptr)
    pool->Return(*this, _rows, _columns);
  else
    GameObject().SetActive(false);
}

void EffectRibbon::OnDestroy() {
  _mesh.reset();
  _material.reset();
}

}  // namespace presentation

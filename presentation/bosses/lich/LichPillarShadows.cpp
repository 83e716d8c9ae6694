/*
 * Lays flat, dark strips on the floor behind the pillars, pointing away from a light, in place of
 * the shadows the pillars' own renderers cast. Show makes each strip on first use, has Build
 * reshape it when the light or seat changes, and fades all of them through one shared material.
 * HidePillars switches the pillars' real shadow casting off and later puts back what it found. End
 * hides the strips but keeps them for reuse, while Destroy also gives up the objects, meshes and
 * material.
 */
#include "presentation/bosses/lich/LichPillarShadows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/lich/LichLook.h"
#include "presentation/bosses/lich/LichViewShared.h"
#include "presentation/kit/ShownRoom.h"
#include "sim/core/SimScalarFloat.h"

namespace presentation {

using namespace LichViewShared;

using platform::Vector2;
using platform::Vector3;
using sim::Vec2;

namespace {

// A vertex colour as the mesh stores it, 8 bits a channel.
float Byte(float v) noexcept { return std::round(Clamp01(v) * 255.0f) / 255.0f; }

// The alpha argument replaces the tint's own. Rounding matches the stored byte: 0.78 becomes
// 199/255.
platform::Color ShadowColour(float alpha) {
  const platform::Color c = LichLook::WinterShadow;
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha)};
}

// Saves each renderer's flag before clearing it, down through all children, so one that never cast
// a shadow is not switched on at restore. Running it twice without a restore would save the
// cleared flags, which HidePillars prevents.
void Casters(platform::GameObject& object,
             std::vector<std::pair<platform::Ref<platform::Renderer>, bool>>& into) {
  for (platform::Renderer* r : object.GetComponents<platform::Renderer>()) {
    into.emplace_back(r, r->CastShadows());
    r->SetCastShadows(false);
  }
  platform::Transform& t = object.Transform();
  for (int i = 0; i < t.ChildCount(); ++i) Casters(t.Child(i).GameObject(), into);
}

}  // namespace

void LichPillarShadows::Show(platform::Transform* holder, std::span<const Vec2> pillars, Vec2 light,
                             Vec2 seat, float strength) {
  // Hiding only disables the renderers. The remembered light and seat stay as they were, so
  // showing again under the same ones needs no rebuild.
  if (pillars.empty() || strength <= 0.001f || holder == nullptr) {
    for (const auto& shadow : _strips)
      if (platform::MeshRenderer* r = shadow.Get()) r->SetEnabled(false);
    return;
  }
  if (_material == nullptr) {
    platform::DangerShaders::Register();
    const platform::ShaderPtr shader =
        platform::Shaders::Find(platform::DangerShaders::ParticleTex);
    // The material stays null here, so the next call looks for the shader again.
    if (shader == nullptr) return;
    _material = std::make_shared<platform::Material>(shader, MaterialName);
    _material->SetQueue(Queue);
    _material->SetFloat("_SoftFade", 0.0f);
    // Plain alpha blending: this shader does not premultiply, so a source
    // factor of one would tint the floor even at zero strength.
    _material->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    _material->SetFloat("_DstBlend", static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
  }
  // Compared before the new values are stored. Pillar positions are not part of the test, so an
  // existing strip is reshaped only when the light or seat moves.
  const bool unchanged = light == _light && seat == _seat;
  _light = light;
  _seat = seat;
  const int count = std::min(Count, static_cast<int>(pillars.size()));
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    // An empty handle means the strip was not made yet or its object is gone; either way it is
    // created and built here, even if the light is unchanged.
    platform::MeshRenderer* renderer = _strips[k].Get();
    if (renderer == nullptr) {
      platform::GameObject& object = platform::GameObject::Create(Name, holder);
      _meshes[k] = std::make_shared<platform::Mesh>(Name);
      renderer = &object.AddComponent<platform::MeshRenderer>(_meshes[k], _material);
      renderer->SetCastShadows(false);
      renderer->SetReceiveShadows(false);
      _strips[k] = renderer;
      Build(*_meshes[k], object.Transform(), pillars[k], light);
    } else if (!unchanged) {
      Build(*_meshes[k], renderer->Transform(), pillars[k], light);
    }
    renderer->SetEnabled(true);
  }
  // Strength goes into the shared material and not the vertices, so a fade touches no mesh.
  _material->SetColor(ColourId, {1.0f, 1.0f, 1.0f, Clamp01(strength)});
}

void LichPillarShadows::Build(platform::Mesh& mesh, platform::Transform& at, Vec2 pillar,
                              Vec2 light) {
  // Main thread only: the scratch lists trade storage with the meshes.
  static std::vector<Vector3> positions;
  static std::vector<platform::Color> colours;
  static std::vector<Vector2> uv;
  static std::vector<std::uint32_t> indices;
  // The swap at the end can hand back lists holding a mesh's former contents, so each build must
  // empty them first.
  positions.clear();
  colours.clear();
  uv.clear();
  indices.clear();

  // The simulation's own direction, so the strip lies on its rectangle.
  const Vec2 away = (pillar - light).Normalized();
  const Vector2 d(sim::ToSingle(away.X), sim::ToSingle(away.Y));
  // d turned a quarter: for d (1, 0), n is (0, 1). Along-distances use d and across-distances use
  // n.
  const Vector2 n(-d.y, d.x);
  // With no rotation and a scale of one, the vertices can be written as plain offsets from the
  // pillar along the floor's axes.
  at.SetPosition(game::SimSpace::ToWorld(pillar, ShadowLift));
  at.SetRotation(platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  at.SetLocalScale(Vector3(1.0f));
  const auto local = [](Vector2 p, float lift) { return Vector3(p.x, lift, p.y); };

  const float alpha = LichLook::WinterShadow.a;
  for (float a : LichLook::ShadowAlongStations)
    for (float c : LichLook::ShadowAcrossStations) {
      positions.push_back(local(d * a + n * c, 0.0f));
      // The soft edges come from vertex alpha, which is blended between neighbouring stations.
      colours.push_back(ShadowColour(alpha * Clamp01(LichLook::ShadowAlpha(a, c))));
    }
  for (std::uint32_t j = 0; j + 1 < 5; ++j)
    for (std::uint32_t k = 1; k < 4; ++k) {
      // Vertices lie in five rows of four, so p sits in row j and q directly beyond it. For j 0
      // and k 1, p is 0 and q is 4, giving triangles 0, 4, 1 and 1, 4, 5. The literal 5 and 4 must
      // match the station arrays.
      const std::uint32_t p = k - 1 + 4 * j, q = k - 1 + 4 * (j + 1);
      indices.insert(indices.end(), {p, q, p + 1, p + 1, q, q + 1});
    }

  // The foot: the half of an octagon hugging the pillar's square that faces
  // away from the light, so the shadow starts at the stone.
  const float radius = LichLook::ShadowFoot / 0.9238795f;
  std::array<Vector2, 8> octagon{};
  for (int i = 0; i < 8; ++i) {
    const float angle = (22.5f + 45.0f * static_cast<float>(i)) * 3.14159265f / 180.0f;
    octagon[static_cast<std::size_t>(i)] = Vector2(std::cos(angle), std::sin(angle)) * radius;
  }
  std::array<Vector2, 16> kept{};
  int m = 0;
  // Clips the octagon to the half where the distance along d is not negative. Each edge adds its
  // start if that is kept, plus the crossing point if its ends lie on opposite sides, so 16 slots
  // are always enough.
  for (int i = 1; i <= 8; ++i) {
    const Vector2 from = octagon[static_cast<std::size_t>(i - 1)];
    const Vector2 to = octagon[static_cast<std::size_t>(i % 8)];
    const float h = from.x * d.x + from.y * d.y;
    const float l = to.x * d.x + to.y * d.y;
    if (h >= 0.0f) kept[static_cast<std::size_t>(m++)] = from;
    // The signs differ here, so h - l cannot be zero. With h 3 and l -1 the crossing lies three
    // quarters of the way along the edge.
    if ((h >= 0.0f) != (l >= 0.0f))
      kept[static_cast<std::size_t>(m++)] = from + (to - from) * (h / (h - l));
  }
  if (m > 2) {
    Vector2 centre(0.0f);
    for (int i = 0; i < m; ++i) centre += kept[static_cast<std::size_t>(i)];
    centre /= static_cast<float>(m);
    const auto first = static_cast<std::uint32_t>(positions.size());
    // The object already sits at ShadowLift, so only the difference is added to bring the foot to
    // FootLift.
    const float lift = FootLift - ShadowLift;
    positions.push_back(local(centre, lift));
    colours.push_back(ShadowColour(0.9f * alpha));
    for (int i = 0; i < m; ++i) {
      positions.push_back(local(kept[static_cast<std::size_t>(i)], lift));
      colours.push_back(ShadowColour(0.9f * alpha));
    }
    // A fan around the centre; the remainder closes it, so with six points the last triangle joins
    // point 6 to point 1.
    for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(m); ++k)
      indices.insert(indices.end(),
                     {first, first + k, first + 1 + (k % static_cast<std::uint32_t>(m))});
  }

  // The strip's grid has always added vertices by now, so front() is valid. The bounds must be
  // taken before the swap gives the lists away.
  Vector3 low = positions.front(), high = positions.front();
  for (const Vector3& p : positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  mesh.SwapDynamic(positions, colours, uv, indices, platform::Bounds::FromMinMax(low, high));
}

void LichPillarShadows::HidePillars(bool hide) {
  // Makes repeated calls harmless, so the casters are gathered once per hide.
  if (hide == _pillarsHidden) return;
  if (hide) {
    const int frame = platform::Time::FrameCount();
    // Until the pillars are found the flag stays false and each call tries again, but the room is
    // searched at most once every PillarLookEvery frames.
    if (frame - _pillarLookFrame < PillarLookEvery) return;
    _pillarLookFrame = frame;
    const ShownRoom* room = ShownRoom::Find();
    if (room == nullptr || room->GravePillarPieces().empty()) return;
    _pillarCasters.clear();
    for (platform::GameObject* pillar : room->GravePillarPieces())
      if (pillar != nullptr && !pillar->Destroying()) Casters(*pillar, _pillarCasters);
    _pillarsHidden = true;
    return;
  }
  // A renderer destroyed in the meantime comes back null and is skipped.
  for (const auto& [renderer, cast] : _pillarCasters)
    if (platform::Renderer* r = renderer.Get()) r->SetCastShadows(cast);
  _pillarCasters.clear();
  _pillarsHidden = false;
  // Sets the last look far in the past, so the next hide can search at once as long as
  // PillarLookEvery is no more than 1000.
  _pillarLookFrame = -1000;
}

void LichPillarShadows::End() {
  // The empty pillar list sends Show down its hiding path, where the other arguments go unused.
  Show(nullptr, {}, Vec2::Zero, _seat, 0.0f);
  HidePillars(false);
}

void LichPillarShadows::Destroy() {
  // The pillars get their shadows back first, while the saved list is still there. With the
  // handles cleared below, a later Show builds everything afresh.
  HidePillars(false);
  for (auto& shadow : _strips) {
    if (platform::MeshRenderer* r = shadow.Get()) platform::Destroy(r->GameObject());
    shadow = nullptr;
  }
  for (auto& mesh : _meshes) mesh.reset();
  _material.reset();
}

}  // namespace presentation

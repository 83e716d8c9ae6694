// Absolute Winter's pillar shadows: six soft, dark strips on the floor behind
// the grave pillars, laid over the rectangles the simulation shelters
// players in, while the pillars' own engine shadows are switched off so no
// other shadow reads as shelter.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "game/session/GameLoop.h"
#include "game/world/SimSpace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Objects.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/render/shaders/DangerShaders.h"
#include "presentation/bosses/lich/LichView.h"
#include "presentation/core/ViewClocks.h"
#include "presentation/rooms/RoomView.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/SimWorld.h"
#include "sim/core/records/BossState.h"
#include "sim/core/tuning/BossLadder.h"
#include "sim/core/tuning/Tuning.h"

namespace presentation {

using platform::Vector2;
using platform::Vector3;
using sim::AiAttack;
using sim::AiStage;
using sim::Vec2;

namespace {

float Clamp01(float v) noexcept { return std::clamp(v, 0.0f, 1.0f); }

// A vertex colour as the mesh stores it, 8 bits a channel.
float Byte(float v) noexcept { return std::round(Clamp01(v) * 255.0f) / 255.0f; }

platform::Color ShadowColour(float alpha) {
  const platform::Color c = LichLook::WinterShadow;
  return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(alpha)};
}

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

void LichView::Winter(const sim::BossState& s, const sim::AiState& shown, float tick) {
  const bool winter = shown.State.Attack == AiAttack::AbsoluteWinter;
  const bool gathering = winter && shown.State.Stage == AiStage::Gathering;
  const bool bursting = winter && shown.State.Stage == AiStage::Bursting;
  float progress = 1.0f;
  if (gathering) {
    const float w = sim::ToSingle(sim::BossLadder::UltimateWindUp(s.Floor));
    progress = w > 0.0f ? Clamp01(StateClock::Since(shown, tick) / w) : 1.0f;
  }
  const std::span<const Vec2> pillars = s.Pillars ? Pillars(s.Seat) : std::span<const Vec2>();
  const bool inWinter = gathering || bursting;
  WinterShadows(inWinter ? pillars : std::span<const Vec2>(), s.Lich.WinterSeat,
                gathering ? Clamp01(3.0f * progress) : 1.0f);
  HidePillarShadows(inWinter);
}

void LichView::WinterShadows(std::span<const Vec2> pillars, Vec2 light, float strength) {
  platform::Transform* holder = Shapes();
  if (pillars.empty() || strength <= 0.001f || holder == nullptr) {
    for (const auto& shadow : _shadows)
      if (platform::MeshRenderer* r = shadow.Get()) r->SetEnabled(false);
    return;
  }
  if (_shadowMaterial == nullptr) {
    platform::DangerShaders::Register();
    const platform::ShaderPtr shader =
        platform::Shaders::Find(platform::DangerShaders::ParticleTex);
    if (shader == nullptr) return;
    _shadowMaterial = std::make_shared<platform::Material>(shader, WinterShadowMaterialName);
    _shadowMaterial->SetQueue(WinterShadowQueue);
    _shadowMaterial->SetFloat("_SoftFade", 0.0f);
    // Plain alpha blending: this shader does not premultiply, so a source
    // factor of one would tint the floor even at zero strength.
    _shadowMaterial->SetFloat("_SrcBlend", static_cast<float>(platform::BlendFactor::SrcAlpha));
    _shadowMaterial->SetFloat("_DstBlend",
                              static_cast<float>(platform::BlendFactor::OneMinusSrcAlpha));
  }
  const sim::SimWorld* world = _loop != nullptr ? &_loop->World() : nullptr;
  const Vec2 seat = world != nullptr && world->Boss != nullptr ? world->Boss->Seat : Vec2::Zero;
  const bool unchanged = light == _shadowLight && seat == _shadowSeat;
  _shadowLight = light;
  _shadowSeat = seat;
  const int count = std::min(WinterShadowCount, static_cast<int>(pillars.size()));
  for (int i = 0; i < count; ++i) {
    const auto k = static_cast<std::size_t>(i);
    platform::MeshRenderer* renderer = _shadows[k].Get();
    if (renderer == nullptr) {
      platform::GameObject& object = platform::GameObject::Create(WinterShadowName, holder);
      _shadowMeshes[k] = std::make_shared<platform::Mesh>(WinterShadowName);
      renderer = &object.AddComponent<platform::MeshRenderer>(_shadowMeshes[k], _shadowMaterial);
      renderer->SetCastShadows(false);
      renderer->SetReceiveShadows(false);
      _shadows[k] = renderer;
      BuildShadow(*_shadowMeshes[k], object.Transform(), pillars[k], light);
    } else if (!unchanged) {
      BuildShadow(*_shadowMeshes[k], renderer->Transform(), pillars[k], light);
    }
    renderer->SetEnabled(true);
  }
  _shadowMaterial->SetColor(ShadowColourId, {1.0f, 1.0f, 1.0f, Clamp01(strength)});
}

void LichView::BuildShadow(platform::Mesh& mesh, platform::Transform& at, Vec2 pillar, Vec2 light) {
  // Main thread only: the scratch lists trade storage with the meshes.
  static std::vector<Vector3> positions;
  static std::vector<platform::Color> colours;
  static std::vector<Vector2> uv;
  static std::vector<std::uint32_t> indices;
  positions.clear();
  colours.clear();
  uv.clear();
  indices.clear();

  // The simulation's own direction, so the strip lies on its rectangle.
  const Vec2 away = (pillar - light).Normalized();
  const Vector2 d(sim::ToSingle(away.X), sim::ToSingle(away.Y));
  const Vector2 n(-d.y, d.x);
  at.SetPosition(game::SimSpace::ToWorld(pillar, ShadowLift));
  at.SetRotation(platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
  at.SetLocalScale(Vector3(1.0f));
  const auto local = [](Vector2 p, float lift) { return Vector3(p.x, lift, p.y); };

  const float alpha = LichLook::WinterShadow.a;
  for (float a : LichLook::ShadowAlongStations)
    for (float c : LichLook::ShadowAcrossStations) {
      positions.push_back(local(d * a + n * c, 0.0f));
      colours.push_back(ShadowColour(alpha * Clamp01(LichLook::ShadowAlpha(a, c))));
    }
  for (std::uint32_t j = 0; j + 1 < 5; ++j)
    for (std::uint32_t k = 1; k < 4; ++k) {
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
  for (int i = 1; i <= 8; ++i) {
    const Vector2 from = octagon[static_cast<std::size_t>(i - 1)];
    const Vector2 to = octagon[static_cast<std::size_t>(i % 8)];
    const float h = from.x * d.x + from.y * d.y;
    const float l = to.x * d.x + to.y * d.y;
    if (h >= 0.0f) kept[static_cast<std::size_t>(m++)] = from;
    if ((h >= 0.0f) != (l >= 0.0f))
      kept[static_cast<std::size_t>(m++)] = from + (to - from) * (h / (h - l));
  }
  if (m > 2) {
    Vector2 centre(0.0f);
    for (int i = 0; i < m; ++i) centre += kept[static_cast<std::size_t>(i)];
    centre /= static_cast<float>(m);
    const auto first = static_cast<std::uint32_t>(positions.size());
    const float lift = FootLift - ShadowLift;
    positions.push_back(local(centre, lift));
    colours.push_back(ShadowColour(0.9f * alpha));
    for (int i = 0; i < m; ++i) {
      positions.push_back(local(kept[static_cast<std::size_t>(i)], lift));
      colours.push_back(ShadowColour(0.9f * alpha));
    }
    for (std::uint32_t k = 1; k <= static_cast<std::uint32_t>(m); ++k)
      indices.insert(indices.end(),
                     {first, first + k, first + 1 + (k % static_cast<std::uint32_t>(m))});
  }

  Vector3 low = positions.front(), high = positions.front();
  for (const Vector3& p : positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  mesh.SwapDynamic(positions, colours, uv, indices, platform::Bounds::FromMinMax(low, high));
}

void LichView::HidePillarShadows(bool hide) {
  if (hide == _pillarShadowsHidden) return;
  if (hide) {
    const int frame = platform::Time::FrameCount();
    if (frame - _pillarLookFrame < PillarLookEvery) return;
    _pillarLookFrame = frame;
    const RoomView* room = RoomView::Find();
    if (room == nullptr || room->GravePillarPieces().empty()) return;
    _pillarCasters.clear();
    for (platform::GameObject* pillar : room->GravePillarPieces())
      if (pillar != nullptr && !pillar->Destroying()) Casters(*pillar, _pillarCasters);
    _pillarShadowsHidden = true;
    return;
  }
  for (const auto& [renderer, cast] : _pillarCasters)
    if (platform::Renderer* r = renderer.Get()) r->SetCastShadows(cast);
  _pillarCasters.clear();
  _pillarShadowsHidden = false;
  _pillarLookFrame = -1000;
}

void LichView::EndWinterShadows() {
  WinterShadows({}, Vec2::Zero, 0.0f);
  HidePillarShadows(false);
}

void LichView::DestroyWinterShadows() {
  HidePillarShadows(false);
  for (auto& shadow : _shadows) {
    if (platform::MeshRenderer* r = shadow.Get()) platform::Destroy(r->GameObject());
    shadow = nullptr;
  }
  for (auto& mesh : _shadowMeshes) mesh.reset();
  _shadowMaterial.reset();
}

}  // namespace presentation

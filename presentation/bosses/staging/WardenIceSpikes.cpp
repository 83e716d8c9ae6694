/*
 * Lays rows of ice spikes along a growing ring and draws them until their life runs out. Ring
 * moves a row cursor outwards and has LayRow add spikes with a birth time; Draw derives each
 * spike's height from its age and removes the expired ones. Both sides compute the life from speed
 * and thickness, so Ring and Draw need the same values.
 */
#include "presentation/bosses/staging/WardenIceSpikes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "game/world/SimSpace.h"
#include "platform/assets/Templates.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Graphics.h"
#include "platform/render/Renderer.h"
#include "presentation/bosses/staging/WardenLook.h"
#include "presentation/bosses/staging/WardenStrikes.h"
#include "presentation/bosses/staging/WardenStrikesShared.h"
#include "presentation/kit/RandomPoints.h"
#include "presentation/looks/EffectLibrary.h"
#include "presentation/looks/EffectLook.h"
#include "sim/core/SimScalarFloat.h"
#include "sim/core/tuning/TuningBossStaging.h"

namespace presentation {

using platform::Vector3;
using sim::Vec2;
using namespace WardenStrikesShared;

int WardenIceSpikes::RowSpikes(float rho) noexcept {
  // Radius 3 gives 37.7, so 38 spikes; radius 0.5 gives 6, and the floor of 8 applies.
  return std::max(8, static_cast<int>(std::nearbyint(4.0f * 3.14159265f * rho)));
}

bool WardenIceSpikes::Look() {
  if (_mesh != nullptr && _ice != nullptr) return true;
  // A failed search is not repeated, and Clear does not reset the flag, so this object then lays
  // no spikes.
  if (_lookSought) return false;
  _lookSought = true;
  if (_fx == nullptr) return false;
  const std::string& name =
      _fx->ElementalView(sim::Element::Frost, EffectLook::ElementView::Piercing);
  if (name.empty() || !platform::Assets::Detail::HasTemplate(name)) return false;
  const platform::GameObject* original = platform::Assets::Template(name);
  const platform::Transform* shard =
      original != nullptr ? original->Transform().Find("Shard") : nullptr;
  const auto* renderer =
      shard != nullptr ? shard->GameObject().GetComponent<platform::MeshRenderer>() : nullptr;
  if (renderer == nullptr) return false;
  _mesh = renderer->SharedMesh();
  _ice = renderer->SharedMaterial();
  return _mesh != nullptr && _ice != nullptr;
}

void WardenIceSpikes::Ring(bool running, Vec2 centre, float radius, float speed, float thickness,
                           float to) {
  if (!running) {
    _nextRow = -1.0f;
    return;
  }
  if (_nextRow < 0.0f) _nextRow = sim::ToSingle(sim::Tuning::GlacialRingFrom);
  const float limit = radius + 0.5f * thickness + WardenLook::SpikeLead;
  // Rows lie a quarter of the thickness apart. The floor of 0.01 keeps the loop advancing when the
  // thickness is 0.
  const float step = std::max(0.25f * thickness, 0.01f);
  // A long frame can pass several rows at once. Each gets its own laid age, so late rows appear as
  // far along as their radius calls for.
  while (_nextRow <= to && _nextRow <= limit) {
    LayRow(centre, _nextRow, WardenLook::SpikeLaidAge(radius, _nextRow, speed, thickness), speed,
           thickness);
    _nextRow += step;
  }
}

void WardenIceSpikes::LayRow(Vec2 centre, float rho, float laidAge, float speed, float thickness) {
  // The same life as in Draw: thickness 1 at speed 5 lasts 1.7 / 5 = 0.34 s. An older row would be
  // dropped before it was seen.
  if (!Look() || speed <= 0.0f || laidAge >= (thickness + 0.7f) / speed) return;
  const int n = RowSpikes(rho);
  const std::string* flash =
      _fx != nullptr ? &_fx->ImpactOf(sim::Element::Frost, EffectLook::ElementView::Projectile)
                     : nullptr;
  const float phase = Dice().Range(0.0f, 360.0f);
  const float now = NowS();
  const float slice = 360.0f / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float jitter = Dice().Range(-0.3f, 0.3f);
    // Each spike moves at most 0.3 of a slice from the middle of its own, so neighbours stay at
    // least 0.4 of a slice apart.
    const Vec2 d = Unit(phase + (static_cast<float>(i) + 0.5f) * slice + jitter * slice);
    const Vec2 p = centre + d * sim::FromSingle(rho);
    if (!_owner->InsideWall(p)) continue;
    const Vector3 o = game::SimSpace::ToWorld(d, 0.0f);
    const Vector3 r = 0.15f * InsideUnitSphere();
    // Removes the outward part of the random lean, so chance cannot cancel the inward tilt.
    const Vector3 lean = r - o * std::max(0.0f, glm::dot(o, r));
    Vector3 axis = platform::Axes::Up - LeanIn * o + lean;
    const float len = glm::length(axis);
    axis = len > 1e-5f ? axis / len : Vector3(0.0f);
    Spike spike;
    spike.Base = game::SimSpace::ToWorld(p, 0.0f);
    // The axis becomes the shard's local z, which is why Draw puts the height into the z scale.
    spike.Rotation = len > 1e-5f ? glm::quatLookAtLH(axis, o) : platform::IdentityRotation;
    spike.Size = Dice().Range(Size.x, Size.y) * (i % 3 == 0 ? 1.15f : 1.0f);
    spike.Born = now - laidAge;
    _spikes.push_back(spike);
    if (i % 24 == 0 && flash != nullptr)
      _owner->Flash(*flash, game::SimSpace::ToWorld(p, 0.4f), 1.1f, nullptr);
  }
}

void WardenIceSpikes::Draw(float speed, float thickness) {
  if (_mesh == nullptr || _ice == nullptr || speed <= 0.0f) {
    _spikes.clear();
    return;
  }
  const float life = (thickness + 0.7f) / speed;
  const float now = NowS();
  // Runs backwards because removal moves the last spike into the gap; that one has already been
  // handled, so none is skipped.
  for (std::size_t k = _spikes.size(); k-- > 0;) {
    const Spike& spike = _spikes[k];
    const float age = now - spike.Born;
    if (age >= life) {
      _spikes[k] = _spikes.back();
      _spikes.pop_back();
      continue;
    }
    const float h = WardenLook::SpikeHeight(age, speed, thickness);
    // Too flat to draw but still within its life, so it stays in the list.
    if (h <= 0.001f) continue;
    const float w = 0.25f + 0.75f * Clamp01(h);
    const Vector3 scale(spike.Size * Width * w, spike.Size * Width * w, spike.Size * h);
    // A flat spike starts 0.2 below its base; at half height it is 0.1 below.
    const Vector3 at = spike.Base - platform::Axes::Up * (0.2f * (1.0f - h));
    const platform::Matrix4 m = glm::translate(platform::Matrix4(1.0f), at) *
                                glm::mat4_cast(spike.Rotation) *
                                glm::scale(platform::Matrix4(1.0f), scale);
    platform::Graphics::DrawMesh(_mesh, m, _ice, 0);
  }
}

// Also resets the row cursor, so a ring still running would start again from its first row.
void WardenIceSpikes::Clear() {
  _spikes.clear();
  _nextRow = -1.0f;
}

}  // namespace presentation

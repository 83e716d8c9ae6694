/*
 * Gathers light candidates while a room is built, then hands the winners to a small pool of reused
 * point lights. Begin resets the state and stores the kit, Add queues candidates, and Commit
 * scores them and picks greedily. That order matters: Add drops its input while there is no kit,
 * and scoring needs the final focus. Clear keeps the light objects, and _count tells how many of
 * them are in use.
 */
#include "presentation/rooms/RoomClusterLighting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "presentation/kit/ThemeKit.h"

namespace presentation {

RoomClusterLighting::RoomClusterLighting() {
  _sources.reserve(64);
  _lights.reserve(MaxLights);
  _selected.reserve(MaxLights);
}

void RoomClusterLighting::Begin(const ThemeKit* kit, std::uint32_t seed, platform::Vector3 focus) {
  Clear();
  _kit = kit;
  _seed = seed;
  _focus = focus;
}

void RoomClusterLighting::Add(platform::Vector3 localPosition, int priority) {
  if (_kit == nullptr || priority < 1 || !_kit->ClusterLighting) return;
  _sources.push_back({localPosition, priority, 0.0f});
  if (priority == 3) _focus = localPosition;
}

// Rounding to hundredths gives nearly equal positions the same hash, so x = 1.234 counts as 123.
// Height is ignored, and the unsigned casts let the products wrap.
int RoomClusterLighting::Jitter(std::uint32_t seed, platform::Vector3 position) noexcept {
  const auto rx = static_cast<std::int32_t>(std::nearbyint(position.x * 100.0f));
  const auto rz = static_cast<std::int32_t>(std::nearbyint(position.z * 100.0f));
  std::uint32_t h = seed ^ (static_cast<std::uint32_t>(rx) * 73856093u) ^
                    (static_cast<std::uint32_t>(rz) * 19349663u);
  h ^= h >> 13;
  h *= 1274126177u;
  h ^= h >> 16;
  return static_cast<int>(h % 251u);
}

// Exactly 4 m apart is allowed. A chosen source is near itself, which keeps Commit from picking it
// twice.
bool RoomClusterLighting::NearSelected(platform::Vector3 point) const {
  for (const platform::Vector3& s : _selected) {
    const float dx = s.x - point.x, dz = s.z - point.z;
    if (dx * dx + dz * dz < 16.0f) return true;
  }
  return false;
}

void RoomClusterLighting::Commit(int budget) {
  if (_kit == nullptr || !_kit->ClusterLighting) return;
  for (Source& s : _sources) {
    const platform::Vector3 d = s.Position - _focus;
    // Priority dominates at room scale, while jitter can overturn distance: at equal priority, 10
    // m with jitter 200 (+100) beats 3 m with jitter 50 (+41).
    s.Score = static_cast<float>(s.Priority) * 100000.0f - glm::dot(d, d) +
              static_cast<float>(Jitter(_seed, s.Position));
  }
  const int limit = std::clamp(budget, 0, MaxLights);
  while (_count < limit) {
    const Source* best = nullptr;
    for (const Source& s : _sources)
      if (!NearSelected(s.Position) && (best == nullptr || s.Score > best->Score)) best = &s;
    if (best == nullptr) break;
    _selected.push_back(best->Position);
    if (_count >= static_cast<int>(_lights.size())) {
      auto& object = platform::GameObject::Create(std::string(LightName), &Transform());
      _lights.emplace_back(&object.AddComponent<platform::Light>(platform::LightType::Point));
    }
    platform::Light* light = _lights[static_cast<std::size_t>(_count)].Get();
    if (light != nullptr) {
      light->Transform().SetLocalPosition(best->Position);
      light->SetColor(_kit->ClusterColor);
      light->SetIntensity(_kit->ClusterIntensity);
      light->SetRange(_kit->ClusterRange);
      light->SetShadows(platform::LightShadows::None);
      light->SetEnabled(Live());
    }
    ++_count;
  }
}

void RoomClusterLighting::Clear() {
  _count = 0;
  _sources.clear();
  _selected.clear();
  SetLit(false);
}

// Lights from index _count upwards are left over from a fuller room and stay dark.
void RoomClusterLighting::SetLit(bool active) {
  for (std::size_t i = 0; i < _lights.size(); ++i)
    if (platform::Light* light = _lights[i].Get())
      light->SetEnabled(active && static_cast<int>(i) < _count);
}

}  // namespace presentation

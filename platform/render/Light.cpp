#include "platform/render/Light.h"

#include <algorithm>
#include <array>
#include <bit>
#include <glm/geometric.hpp>

#include "platform/core/Objects.h"
#include "platform/core/Transform.h"

namespace platform {

Vector3 Light::Direction() const { return Transform().Forward(); }

namespace Lights {

Light* KeyLight() {
  for (Light* light : Objects::FindAll<Light>())
    if (light->Live() && light->Type() == LightType::Directional) return light;
  return nullptr;
}

std::vector<PointLightAt> LivePointLights() {
  std::vector<PointLightAt> lights;
  LivePointLights(lights);
  return lights;
}

void LivePointLights(std::vector<PointLightAt>& lights) {
  lights.clear();
  // Read off the kept set of every light: a live light is enabled on an
  // object active in the hierarchy, so nothing else need be asked of it.
  const std::vector<Lifecycle::Member>& members = Objects::Detail::Candidates<Light>();
  // Room for every light (in steps of powers of two): one switched on never
  // grows the list, only one made does.
  if (lights.capacity() < members.size()) lights.reserve(std::bit_ceil(members.size()));
  for (const Lifecycle::Member& member : members) {
    if (!member.MaybeLive) continue;
    auto* light = static_cast<Light*>(member.Match);
    if (light->Live() && !light->Destroying() && light->Type() == LightType::Point &&
        light->Intensity() > 0.0f)
      lights.push_back({light, light->Transform().Position(), light->Range()});
  }
}

namespace {

// A draw takes at most eight lights, so a small insertion list beats a sort;
// ties keep creation order (a later light goes after every equal one).
template <class Out>
void Pick(const Bounds& bounds, const std::vector<PointLightAt>& candidates,
          std::vector<Out>& chosen) {
  struct Candidate {
    Light* light;
    float distance;
  };
  std::array<Candidate, Light::MaxPointLights> nearest{};
  int count = 0;
  for (const PointLightAt& candidate : candidates) {
    Light* light = candidate.Light;
    const Vector3 p = candidate.Position;
    const Vector3 gap = p - glm::clamp(p, bounds.Min(), bounds.Max());
    // Most lights of a crowded room are far from any one draw: those plainly
    // out of range (by a margin past any rounding of the root) are passed
    // over without one, and the rest are measured as before.
    const float squared = glm::dot(gap, gap);
    if (squared > candidate.Range * candidate.Range * 1.001f) continue;
    const float distance = glm::length(gap);
    if (distance > candidate.Range) continue;
    int at = count;
    while (at > 0 && nearest[static_cast<std::size_t>(at - 1)].distance > distance) --at;
    if (at >= Light::MaxPointLights) continue;
    for (int i = std::min(count, Light::MaxPointLights - 1); i > at; --i)
      nearest[static_cast<std::size_t>(i)] = nearest[static_cast<std::size_t>(i - 1)];
    nearest[static_cast<std::size_t>(at)] = {light, distance};
    count = std::min(count + 1, Light::MaxPointLights);
  }
  chosen.clear();
  // Room for the most a draw takes at once, so a kept list that holds a
  // different count each frame grows once rather than step by step.
  if (count > 0 && chosen.capacity() < static_cast<std::size_t>(Light::MaxPointLights))
    chosen.reserve(Light::MaxPointLights);
  for (int i = 0; i < count; ++i) chosen.push_back(nearest[static_cast<std::size_t>(i)].light);
}

}  // namespace

void PointLightsFor(const Bounds& bounds, const std::vector<PointLightAt>& candidates,
                    std::vector<const Light*>& chosen) {
  Pick(bounds, candidates, chosen);
}

std::vector<Light*> PointLightsFor(const Bounds& bounds) {
  std::vector<Light*> chosen;
  Pick(bounds, LivePointLights(), chosen);
  return chosen;
}

}  // namespace Lights

}  // namespace platform

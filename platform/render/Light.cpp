#include "platform/render/Light.h"

#include <algorithm>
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

std::vector<Light*> ShiningPointLights() {
  std::vector<Light*> shining;
  for (Light* light : Objects::FindAll<Light>())
    if (light->Live() && light->Type() == LightType::Point && light->Intensity() > 0.0f)
      shining.push_back(light);
  return shining;
}

void PointLightsFor(const Bounds& bounds, const std::vector<Light*>& shining,
                    std::vector<Light*>& chosen) {
  struct Candidate {
    Light* light;
    float distance;
  };
  std::vector<Candidate> reaching;
  for (Light* light : shining) {
    const Vector3 p = light->Transform().Position();
    const Vector3 nearest = glm::clamp(p, bounds.Min(), bounds.Max());
    const float distance = glm::length(p - nearest);
    if (distance <= light->Range()) reaching.push_back({light, distance});
  }
  std::stable_sort(reaching.begin(), reaching.end(),
                   [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
  chosen.clear();
  for (const Candidate& c : reaching) {
    if (static_cast<int>(chosen.size()) == Light::MaxPointLights) break;
    chosen.push_back(c.light);
  }
}

std::vector<Light*> PointLightsFor(const Bounds& bounds) {
  std::vector<Light*> chosen;
  PointLightsFor(bounds, ShiningPointLights(), chosen);
  return chosen;
}

}  // namespace Lights

}  // namespace platform
